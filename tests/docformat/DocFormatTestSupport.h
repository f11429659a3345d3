// Fixtures of the document-file tests: an application object with its
// document and data world under a fixed clock, documents written to text or
// saved to files of a temporary folder, and read back as an open reads them.
#pragma once

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"

// The file-write hook for the life of the object.
class ScopedFileWriteHook
{
public:
    explicit ScopedFileWriteHook(GFileWriteHook hook) { SetFileWriteHook(std::move(hook)); }
    ~ScopedFileWriteHook() { SetFileWriteHook(nullptr); }
};

class DocFormatTest : public ::testing::Test
{
protected:
    DocFormatTest() : fSavedScreen(gScreenPixelRect), fSavedRadians(GetUseRadians())
    {
        GApplicationBrain* brain = fBrain.Get();
        fDocument = brain->GetDocument();
        if (fDocument == nullptr)
        {
            fDocument = new GDocument(brain, true);
            brain->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        }
        fWorld = brain->GetDataWorld();
        gScreenPixelRect = GIntRect(0, 0, 1280, 1024);
        SetUseRadians(true);
    }
    ~DocFormatTest() override
    {
        DeliverAllPendingMessages();
        fWorld->DeleteAllChildren();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        GetAppPrefs()->SetNumberLocale(std::locale::classic());
        gScreenPixelRect = fSavedScreen;
        SetUseRadians(fSavedRadians);
    }

    GDataSet* AddDataSet(const cppstring& name) { return fWorld->NewDataSet(name); }
    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values)
    {
        return AddNamedColumn(dataSet, name, values);
    }
    // A data set of one column with that many cells.
    GColumn* AddCells(uint32_t count)
    {
        GColumn* column = AddColumn(AddDataSet(L"Cells"), L"Values", {});
        for (uint32_t i = 0; i < count; ++i)
            column->AppendValue(double(i) * 0.5);
        return column;
    }
    void AddPage() { fDocument->AppendChild(CreateDocumentPage(fDocument)); }

    // The document element as the document writes it into a text stream.
    cppstring Write() const
    {
        std::wostringstream out;
        out.imbue(std::locale::classic());
        out.precision(12);
        fDocument->WriteToXMBLStream(&out);
        return out.str();
    }

    // Empties the document, its data and its sources, as an open does first.
    void Empty()
    {
        DeliverAllPendingMessages();
        fDocument->DeleteAllChildren();
        fWorld->DeleteAllChildren();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fDocument->UserParameters.clear();
        fDocument->CustomCurveFit.clear();
        fDocument->CustomCurveFitDescription.clear();
        fDocument->ParseOK = true;
    }

    // Reads the stream as an open reads a file: from the application
    // object, with the ID remap around it; the posted recomputes run.
    void ReadStream(std::wistream* stream)
    {
        fDocument->ParseOK = true;
        ClearObjectIDRemap();
        {
            GFileIO reader(stream, 0, L"test");
            fBrain.Get()->ReadFromFile(&reader);
        }
        ApplyObjectIDRemap();
        fDocument->EnsurePiParameter();
        fDocument->SetCurrentPageIndex(0, false);
        // The open gives every page the document's page bounds.
        for (GStdObject* page : fDocument->GetChildrenOfType(kStdTypePage))
            static_cast<GPage*>(page)->SetXBounds(fDocument->PageBounds);
        DeliverAllPendingMessages();
    }
    void ReadText(const cppstring& text)
    {
        std::wistringstream in(text);
        ReadStream(&in);
    }
    // Empties the document and reads the file in its place.
    void Reopen(const std::string& path)
    {
        Empty();
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        ref.SetEncoding(kFileEncodingUTF8);
        ASSERT_TRUE(ref.OSOpenFStream(std::ios_base::in, true));
        ReadStream(ref.GetStream());
        ref.OSCloseFStream();
    }

    // Saves the document to the file as Save does (progress shown, the
    // modified flag cleared); true when it was written.
    bool SaveTo(const std::string& path, int32_t mode = 0)
    {
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name;
        return fDocument->DoSaveCurrentFile(mode, false, &target, name, true, true);
    }

    // The names of the document's children, one per element, in order.
    static std::vector<std::string> TopLevelTags(const cppstring& text)
    {
        std::vector<std::string> tags;
        std::wistringstream in(text);
        cppstring line;
        while (std::getline(in, line))
            if (line.size() > 3 && line.compare(0, 3, L"  <") == 0 && line[3] != L'/')
                tags.push_back(ConvertWideToUTF8(line.substr(3, line.find(L'>') - 3)));
        return tags;
    }
    static std::vector<cppstring> Lines(const cppstring& text)
    {
        std::vector<cppstring> lines;
        std::wistringstream in(text);
        cppstring line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
    // The line of the document's child element with that tag.
    static cppstring TopLevelLine(const cppstring& text, const wchar_t* tag)
    {
        const cppstring start = cppstring(L"  <") + tag + L">";
        for (const cppstring& line : Lines(text))
            if (line.compare(0, start.size(), start) == 0)
                return line;
        return cppstring();
    }
    // The whole text of a file of the document stream, compressed or not.
    static cppstring ReadDocumentFile(const std::string& path)
    {
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        ref.SetEncoding(kFileEncodingUTF8);
        if (!ref.OSOpenFStream(std::ios_base::in, true))
            return cppstring();
        std::wostringstream text;
        text << ref.GetStream()->rdbuf();
        ref.OSCloseFStream();
        return text.str();
    }
    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    ScopedTimeZone fZone{"UTC"};
    ScopedClock fClock{1614848700};
    TempFolder fFiles;
    GDocument* fDocument = nullptr;
    GDataWorld* fWorld = nullptr;

private:
    GIntRect fSavedScreen;
    bool fSavedRadians;
};
