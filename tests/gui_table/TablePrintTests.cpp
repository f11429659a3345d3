// A table's data printed through the print dialog into a PDF file: the
// pages, the repeated headers and row numbers read back with the poppler
// tools, the question before a long print and the message without data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/table/GUITable.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

// Prints a small table to a file and judges the result from that file. The fixture answers the
// request for a path with a file in its own temporary folder, and the helpers run command-line
// tools on that same path. Scripted dialogs must be in place before printing starts; they supply
// the answers and record what was shown. Where printing should not happen, the absence of the file
// is the proof.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// What a command wrote to its standard output.
std::string CommandOutput(const std::string& command)
{
    // Stays empty when the command cannot be started or writes nothing; the exit status is not
    // looked at.
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

size_t Occurrences(const std::string& text, const std::string& word)
{
    size_t n = 0;
    // The search resumes one character on, so overlapping matches count: "aa" is found twice in
    // "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Sets up a table with two columns and no rows; a test that needs data fills them. The raw
// pointers are not deleted here.
class TablePrintTest : public ::testing::Test
{
protected:
    TablePrintTest()
    {
        page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
        run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Cooling");
        time = run->NewColumn(L"Time");
        temperature = run->NewColumn(L"Temperature");
        temperature->SetUnits(L"degC");
        table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        page->AppendChild(table);
        table->SetXBounds(GRealRect(0.5, 0.5, 4.0, 4.0));
        table->SetShownColumns({time->GetID(), temperature->GetID()}, true);
        SetPrintJobHook(nullptr);
        // The hook holds this fixture's address, so the destructor has to remove it before the
        // folder goes.
        SetChosenPathHook([this](const GShownDialog&) { return fFolder.WidePath() + L"table.pdf"; });
    }
    ~TablePrintTest() override
    {
        SetChosenPathHook(nullptr);
        ClearPendingInvalidations();
        DrainEvents();
    }
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
        {
            time->AppendValue(i);
            // Row i holds i and 1000.5 + i and is printed with number i + 1, so the tenth row
            // reads 10, 9, 1009.5.
            temperature->AppendValue(1000.5 + i);
        }
    }
    std::string Output() const { return fFolder.Path() + "table.pdf"; }
    // Gives -1 when there is no file or no page line in the output, which no expected page count
    // can match.
    int Pages() const
    {
        std::smatch found;
        const std::string info = CommandOutput("pdfinfo '" + Output() + "' 2>/dev/null");
        static const std::regex pages("Pages:\\s+([0-9]+)");
        return std::regex_search(info, found, pages) ? std::stoi(found[1]) : -1;
    }
    // The layout option keeps a printed row on one line, so a row number can be matched beside its
    // values; the lone dash sends the text to standard output.
    std::string Text() const { return CommandOutput("pdftotext -layout '" + Output() + "' - 2>/dev/null"); }

    ScopedAppBrain fBrain;
    TempFolder fFolder;
    GPage* page = nullptr;
    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* temperature = nullptr;
    GUITable* table = nullptr;
};

TEST_F(TablePrintTest, AShortTablePrintsOnOnePageWithItsHeadersAndRowNumbers)
{
    Fill(10);
    // Index 3 is the cell with 1003.5, looked for below: a struck-out value is still printed.
    temperature->SetCellState(3, kCellStateStruckOut);
    ScriptedDialogs dialogs;
    // Sent as a message to the application, where the other tests call the table directly.
    EXPECT_EQ(fBrain.Get()->Message(kMsgPrintTableData, nullptr), 0);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << "the print dialog only";
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GtkPrintUnixDialog");
    // The table must not hold on to its printer once the job is over.
    EXPECT_EQ(table->GetPrinter(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(Output()));
    EXPECT_EQ(Pages(), 1);
    const std::string text = Text();
    for (const char* word : {"Cooling", "Time", "Temperature", "(degC)", "1009.5", "1003.5"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    // The word boundary keeps a longer number ending in 10 from matching.
    EXPECT_TRUE(std::regex_search(text, std::regex("\\b10\\s+9\\s+1009\\.5")))
        << "row number 10 beside its values\n" << text;
}

TEST_F(TablePrintTest, ALongPrintIsAskedForAndRepeatsTheHeadersOnEveryPage)
{
    Fill(400);
    // No: nothing prints.
    {
        // GTK's response for No. The question is then the only dialog, and no file may appear.
        ScriptedDialogs dialogs({-9});
        table->PrintTableData();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const cppstring question = dialogs.Shown()[0].text;
        // The placeholder must have been replaced by a number, which the next check looks for.
        EXPECT_EQ(question.find(L"%PAGES%"), cppstring::npos);
        EXPECT_TRUE(std::regex_search(std::string(question.begin(), question.end()), std::regex("on [0-9]+ pages")))
            << std::string(question.begin(), question.end());
        EXPECT_FALSE(std::filesystem::exists(Output()));
    }
    // Yes: the print dialog, then every page.
    ScriptedDialogs dialogs({-8});
    table->PrintTableData();
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].kind, L"GtkPrintUnixDialog");
    const int pages = Pages();
    EXPECT_GE(pages, 3);
    const std::string text = Text();
    EXPECT_GE(int(Occurrences(text, "Temperature")), pages) << "a header on every page";
    // The last of 400 rows has i = 399, hence 1399.5 beside row number 400.
    EXPECT_NE(text.find("1399.5"), std::string::npos) << "the last value";
    EXPECT_TRUE(std::regex_search(text, std::regex("\\b400\\s+399\\s+1399\\.5"))) << "the last row number";
}

TEST_F(TablePrintTest, ATableWithoutDataSaysSoAndPrintsNothing)
{
    // Fill is not called: the columns exist but have no rows, so the message takes the place of
    // the print dialog.
    ScriptedDialogs dialogs;
    table->PrintTableData();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_NO_DATA_FOR_TABLE"));
    EXPECT_FALSE(std::filesystem::exists(Output()));
    EXPECT_EQ(table->GetPrinter(), nullptr);
}
}  // namespace
