// File › Export As through the menu manager, of a document saved and opened
// again by File › Open: the file chooser offers the document's own name with
// the export's extension, in the document's folder, as Save As offers it.
#include "tests/gui_menus/MenuTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
class ExportAsCommand : public MenuManagerTest
{
protected:
    ExportAsCommand()
    {
        GDataSet* run = World()->NewDataSet(L"Run 1");
        AddNamedColumn(run, L"Time", {0.0, 30.0, 60.0});
        AddNamedColumn(run, L"Temperature", {80.5, 74.25, 69.0});
    }
    ~ExportAsCommand() override { SetChosenPathHook(nullptr); }

    // File › Save As to the path, then File › Open of it.
    void SaveAsAndOpen(const std::string& path)
    {
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        {
            ScriptedDialogs dialogs;
            ChooseMenuItem(fMenus, "FILE", "FSas");
        }
        SetChosenPathHook(nullptr);
        OpenWithMenu(path);
    }
    // File › Open of the path.
    void OpenWithMenu(const std::string& path)
    {
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        {
            ScriptedDialogs dialogs;
            ChooseMenuItem(fMenus, "FILE", "FOpN");
        }
        SetChosenPathHook(nullptr);
    }
    // The export command chosen, its chooser answered with the name it
    // offers in the folder it offers; the chooser as it was shown.
    GShownDialog ExportTakingTheOffer(const char* command)
    {
        SetChosenPathHook([](const GShownDialog& shown) { return shown.detail + shown.text; });
        ScriptedDialogs dialogs;
        ChooseMenuItem(fMenus, "FILE", command);
        SetChosenPathHook(nullptr);
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        return dialogs.Shown().empty() ? GShownDialog() : dialogs.Shown().front();
    }
    static std::string Contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempFolder fFolder;
};

TEST_F(ExportAsCommand, AnOpenedDocumentOffersItsOwnNameWithTheExportsExtension)
{
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFolder.Path() + "cooling.cmbl"));
    ASSERT_EQ(Document()->GetFileNameForDisplay(), L"cooling.cmbl") << "the saved file is open";
    struct Case
    {
        const char* command;
        const wchar_t* offered;
    };
    const Case cases[] = {{"ExTx", L"cooling.txt"}, {"ExCS", L"cooling.csv"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        const GShownDialog chooser = ExportTakingTheOffer(c.command);
        EXPECT_EQ(chooser.kind, L"FileChooser");
        EXPECT_EQ(ConvertWideToUTF8(chooser.text), ConvertWideToUTF8(c.offered));
        EXPECT_EQ(ConvertWideToUTF8(chooser.detail), fFolder.Path()) << "beside the document";
        // Taking the offer writes the data there, the document untouched.
        const std::string written = Contents(fFolder.Path() + ConvertWideToUTF8(c.offered));
        EXPECT_NE(written.find("Temperature"), std::string::npos) << written;
        EXPECT_NE(written.find("74.25"), std::string::npos) << written;
    }
    EXPECT_EQ(Document()->GetFileNameForDisplay(), L"cooling.cmbl");
    EXPECT_TRUE(std::filesystem::exists(fFolder.Path() + "cooling.cmbl"));
}

// A lesson kept as a template, opened by File › Open: an export, and Save As,
// offer the default name in the documents folder, never the lesson's name or
// its folder (the last one chosen).
TEST_F(ExportAsCommand, AnOpenedLessonOffersNeitherItsNameNorItsFolder)
{
    const std::string lessons = fFolder.Path() + "lessons/";
    std::filesystem::create_directories(lessons);
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(lessons + "cooling.cmbl"));
    {
        // The note that the file is written again as a template.
        ScriptedDialogs dialogs;
        Document()->Message(kMsgSaveAsStationery, nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(OpenWithMenu(lessons + "cooling.cmbl"));
    ASSERT_TRUE(Document()->Stationery) << "the lesson opened as a template";
    struct Case
    {
        const char* command;
        int32_t kind;
    };
    const Case cases[] = {{"ExTx", kFileKindExportText}, {"ExCS", kFileKindExportCSV}, {"FSas", kFileKindDocument}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        SetChosenPathHook([](const GShownDialog&) { return cppstring(); });
        ScriptedDialogs dialogs;
        ChooseMenuItem(fMenus, "FILE", c.command);
        SetChosenPathHook(nullptr);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"FileChooser");
        EXPECT_EQ(ConvertWideToUTF8(dialogs.Shown()[0].text), ConvertWideToUTF8(GetDefaultFileNameForType(c.kind)));
        EXPECT_EQ(ConvertWideToUTF8(dialogs.Shown()[0].detail), ConvertWideToUTF8(GetUserDocumentsFolder()));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lessons), {}), 1) << "nothing written beside it";
    EXPECT_TRUE(Document()->Stationery);
}

// A document never saved offers the default name.
TEST_F(ExportAsCommand, ADocumentNeverSavedOffersTheDefaultName)
{
    SetChosenPathHook([](const GShownDialog&) { return cppstring(); });
    ScriptedDialogs dialogs;
    ChooseMenuItem(fMenus, "FILE", "ExTx");
    SetChosenPathHook(nullptr);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_FILE_DEFAULT_NAME") + L".txt");
}
}   // namespace
