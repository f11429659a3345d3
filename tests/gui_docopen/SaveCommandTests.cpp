// The document's save commands as its message handler runs them: Save,
// Save As and Save as Stationery.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include <cstdio>

#include "core/foundation/GUtils.h"

namespace
{
class SaveCommands : public DocumentFilesTest
{
protected:
    bool Written(const std::string& path) const { return !ReadFileBytes(path).empty(); }
    std::string Stored(const std::string& path) const
    {
        // The saved file may be compressed; the document stream reads both.
        cppstring text;
        ReadFileIntoString(ConvertUTF8ToWide(path), text);
        return ConvertWideToUTF8(text);
    }
    void Name(const std::string& path)
    {
        fDocument->FileRef = GFileRef(ConvertUTF8ToWide(path), 0);
        fDocument->FileName = fDocument->FileRef.GetFileName();
    }
    ScriptedChooser fChooser;
};

TEST_F(SaveCommands, SaveWritesTheOwnFileOrAsksForOne)
{
    const std::string own = fFiles.Path() + "own.cmbl";
    Name(own);
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(0, fDocument->Message(kMsgSaveFile, nullptr));
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_TRUE(Written(own));
    }
    fDocument->FileName = S(L"IDSX_BLANK");
    const std::string chosen = fFiles.Path() + "chosen.cmbl";
    fChooser.Choose(chosen);
    for (int message : {kMsgSaveFile, kMsgSaveFileAs})
    {
        std::remove(chosen.c_str());
        ScriptedDialogs dialogs;
        EXPECT_EQ(0, fDocument->Message(message, nullptr));
        EXPECT_EQ(1u, OfKind(dialogs.Shown(), L"FileChooser").size()) << message;
        EXPECT_TRUE(Written(chosen)) << message;
    }
}

TEST_F(SaveCommands, StationeryOfAnUntitledDocumentNeedsAName)
{
    fDocument->FileName = S(L"IDSX_BLANK");
    fChooser.Choose("");
    {
        ScriptedDialogs dialogs({kOK, kCancel});
        EXPECT_EQ(0, fDocument->Message(kMsgSaveAsStationery, nullptr));
        const std::vector<GShownDialog> boxes = OfKind(dialogs.Shown(), L"MessageBox");
        ASSERT_EQ(1u, boxes.size()) << "save-as was cancelled: nothing more";
        EXPECT_EQ(S(L"IDSX_STATIONERY_NEEDS_FILE_NAME"), boxes[0].text);
    }

    const std::string chosen = fFiles.Path() + "template.cmbl";
    fChooser.Choose(chosen);
    ScriptedDialogs dialogs;
    fDocument->Message(kMsgSaveAsStationery, nullptr);
    std::vector<cppstring> texts;
    for (const GShownDialog& shown : OfKind(dialogs.Shown(), L"MessageBox"))
        texts.push_back(shown.text);
    EXPECT_EQ((std::vector<cppstring>{S(L"IDSX_STATIONERY_NEEDS_FILE_NAME"), S(L"IDSX_STATIONERY_NOT_WRITABLE")}),
              texts);
    EXPECT_NE(std::string::npos, Stored(chosen).find("<Stationery>1</Stationery>"));
}

TEST_F(SaveCommands, StationeryOfANamedDocumentIsWrittenInPlace)
{
    const std::string own = fFiles.Path() + "own.cmbl";
    Name(own);
    ScriptedDialogs dialogs;
    fDocument->Message(kMsgSaveAsStationery, nullptr);
    const std::vector<GShownDialog> boxes = OfKind(dialogs.Shown(), L"MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(S(L"IDSX_STATIONERY_NOT_WRITABLE"), boxes[0].text);
    EXPECT_TRUE(OfKind(dialogs.Shown(), L"FileChooser").empty());
    EXPECT_NE(std::string::npos, Stored(own).find("<Stationery>1</Stationery>"));
}
}
