// Fixtures of the printing tests: an application object with its document,
// the print jobs that reach the print dialog recorded in place of it, and
// pages with graphs, tables and other page objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/table/GUITable.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolOutput.h"

// One print job as it reached the print dialog, with the LargeText
// preference of that moment.
struct RecordedPrintJob
{
    GPrintJob job;
    bool largeText = false;
};

class PrintingTest : public ::testing::Test
{
protected:
    PrintingTest()
    {
        SetPrintJobHook([this](const GPrintJob& job) { fJobs.push_back({job, GetAppPrefs()->LargeText}); });
    }
    ~PrintingTest() override
    {
        SetPrintJobHook(nullptr);
        DeleteAllPendingMessages();
    }

    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    GPreferences* Prefs() const { return fBrain.Get()->GetPreferences(); }
    // The document's first page, made at start-up and current.
    GPage* FirstPage() const { return Document()->GetPageAt(0); }

    GPage* AddPage(const cppstring& title)
    {
        GPage* page = CreateDocumentPage(Document());
        Document()->AppendChild(page);
        SetTitle(page, title);
        return page;
    }
    static void SetTitle(GPage* page, const cppstring& title)
    {
        SPageOptions options = page->GetPageOptions();
        options.title = title;
        page->SetPageOptions(options);
    }
    template <class Object> Object* Add(GPage* page, bool selected)
    {
        auto* object = new Object(page);
        page->AppendChild(object);
        object->SetSelected(selected);
        return object;
    }
    GUIGraph2D* AddGraph(GPage* page, bool selected, int type = kStdTypePageGraphCartesian)
    {
        auto* graph = new GUIGraph2D(type, page);
        page->AppendChild(graph);
        graph->SetSelected(selected);
        return graph;
    }
    std::vector<uint32_t> PageIDs() const
    {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < Document()->GetPageCount(); ++i)
            ids.push_back(Document()->GetPageAt(i)->GetID());
        return ids;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    std::vector<RecordedPrintJob> fJobs;
};

// Any other page object, selectable like the graphs and tables.
class PlainPageObject : public GUIObject
{
public:
    explicit PlainPageObject(GStdObject* page) : GUIObject(kStdTypePageRectangle, page) {}
};

// Shows a new column of three values: a table without data prints nothing.
inline void ShowSomeTableData(GUITable* table)
{
    GDataSet* run = GetAppBrain()->GetDataWorld()->NewDataSet(L"Run");
    GColumn* column = run->NewColumn(L"X");
    for (int i = 0; i < 3; ++i)
        column->AppendValue(i);
    table->SetShownColumns({column->GetID()}, false);
}

// A word of a printed sheet with its box in points, as pdftotext lays it.
struct WordBox
{
    std::string word;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// The words of one sheet (counted from 1) of a PDF file.
inline std::vector<WordBox> PrintedWords(const std::string& pdf, int page)
{
    const std::string n = std::to_string(page);
    const std::string html = ToolOutput("pdftotext -bbox -f " + n + " -l " + n + " '" + pdf + "' - 2>/dev/null");
    std::vector<WordBox> words;
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1))
    {
        WordBox box;
        const auto number = [&](const char* name) {
            const size_t found = html.find(std::string(name) + "=\"", at);
            return found == std::string::npos ? 0.0 : std::atof(html.c_str() + found + std::strlen(name) + 2);
        };
        box.left = number("xMin");
        box.top = number("yMin");
        box.right = number("xMax");
        box.bottom = number("yMax");
        const size_t open = html.find('>', at);
        const size_t close = html.find("</word>", at);
        if (open != std::string::npos && close != std::string::npos && open < close)
            box.word = html.substr(open + 1, close - open - 1);
        words.push_back(box);
    }
    return words;
}

// The first printed word that reads `word`; a failure when none does.
inline WordBox FindPrintedWord(const std::vector<WordBox>& words, const std::string& word)
{
    for (const WordBox& box : words)
        if (box.word == word)
            return box;
    ADD_FAILURE() << "no " << word;
    return WordBox();
}
