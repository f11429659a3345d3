// Fixtures of the suites that open and import document files: a top-level
// folder of the test's own (its temporary folder receives the error
// reports), an application object, files written by the test, and scripted
// answers for every dialog.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

// Toolkit responses the scripts use.
constexpr int kYes = -8;
constexpr int kNo = -9;

// The shipped support files in a top-level folder of the test's own.
class OwnTopLevelFolder
{
public:
    OwnTopLevelFolder()
    {
        namespace fs = std::filesystem;
        fs::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", fFolder.Path() + "Support",
                 fs::copy_options::recursive);
        fs::create_directories(TempPath());
        fScope.reset(new ScopedTopLevelFolder(fFolder.WidePath()));
    }
    std::string TempPath() const { return fCache.TempPath(); }

private:
    TempFolder fFolder;
    ScopedCacheHome fCache{fFolder.Path() + "cache"};
    std::unique_ptr<ScopedTopLevelFolder> fScope;
};

// Every chooser ends with the path the test sets (empty: cancelled).
class ScriptedChooser
{
public:
    ScriptedChooser() : fPath(std::make_shared<cppstring>())
    {
        auto path = fPath;
        auto count = fCount = std::make_shared<int>(0);
        SetChosenPathHook([path, count](const GShownDialog&) {
            ++*count;
            return *path;
        });
    }
    ~ScriptedChooser() { SetChosenPathHook(nullptr); }
    void Choose(const std::string& path) { *fPath = ConvertUTF8ToWide(path); }
    int Count() const { return *fCount; }

private:
    std::shared_ptr<cppstring> fPath;
    std::shared_ptr<int> fCount;
};

class DocumentFilesTest : public ::testing::Test
{
protected:
    DocumentFilesTest() : fDocument(GetAppBrain()->GetDocument()) {}
    ~DocumentFilesTest() override { DeliverAllPendingMessages(); }

    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }

    std::string WriteText(const std::string& name, const cppstring& text) const
    {
        return fFiles.WriteFile(name, ConvertWideToUTF8(text));
    }
    std::string WriteGzip(const std::string& name, const std::string& bytes) const
    {
        const std::string path = fFiles.Path() + name;
        gzFile file = gzopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, file);
        if (file == nullptr)
            return path;
        gzwrite(file, bytes.data(), unsigned(bytes.size()));
        gzclose(file);
        return path;
    }
    // The document as a save would write it.
    cppstring SavedText()
    {
        std::wostringstream out;
        fDocument->WriteToXMBLStream(&out);
        return out.str();
    }
    // OpenFile as the Open command calls it, on the path.
    bool Open(const std::string& path, bool asStartupFile = false, cppstring name = cppstring())
    {
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        return fDocument->OpenFile(&ref, asStartupFile, name, false);
    }
    // The document is new and usable: one page, no changes, the blank name.
    void ExpectFreshDocument(const std::string& label)
    {
        EXPECT_EQ(1u, fDocument->GetPageCount()) << label;
        EXPECT_NE(nullptr, fDocument->GetCurrentPage()) << label;
        EXPECT_FALSE(fDocument->Modified) << label;
        EXPECT_EQ(S(L"IDSX_BLANK"), fDocument->FileName) << label;
        EXPECT_EQ(cppstring(), fDocument->FileRef.GetPath()) << label;
        // Neither the former data nor any of the file's are left (a new
        // document may start with an empty data set).
        for (GStdObject* child : World()->GetChildren())
        {
            auto* dataSet = dynamic_cast<GDataSet*>(child);
            ASSERT_NE(nullptr, dataSet) << label;
            EXPECT_NE(L"Before", dataSet->GetName()) << label;
            EXPECT_TRUE(dataSet->IsEmpty()) << label << ": " << dataSet->GetName();
        }
    }
    GDataWorld* World() const { return GetAppBrain()->GetDataWorld(); }

    OwnTopLevelFolder fTop;
    ScopedAppBrain fBrain;
    TempFolder fFiles;
    GDocument* fDocument;
};

// The dialogs of one kind, in order.
inline std::vector<GShownDialog> OfKind(const std::vector<GShownDialog>& shown, const cppstring& kind)
{
    std::vector<GShownDialog> found;
    for (const GShownDialog& dialog : shown)
        if (dialog.kind == kind)
            found.push_back(dialog);
    return found;
}
