// A file that is not a document is offered to the text import.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include "core/data/GColumn.h"
#include "core/sources/GTextImportReader.h"

namespace
{
class TextFallback : public DocumentFilesTest
{
protected:
    TextFallback()
    {
        fText = fFiles.WriteFile("cooling.txt", "0\t80\n1\t76\n2\t73\n");
        World()->NewDataSet(L"Before");
        fDocument->SetModified(false);
    }
    // The column whose last cell holds the value, in any data set.
    GColumn* FindColumnEndingIn(double value) const
    {
        for (GStdObject* set : World()->GetChildren())
            for (GStdObject* child : set->GetChildren())
                if (auto* column = dynamic_cast<GColumn*>(child))
                    if (!column->GetCells().empty() && column->GetCells().back().value == value)
                        return column;
        return nullptr;
    }
    std::string fText;
};

TEST_F(TextFallback, YesImportsTheTextIntoANewDocument)
{
    // The document had a file of its own before.
    fDocument->FileRef = GFileRef(ConvertUTF8ToWide(fFiles.Path() + "before.cmbl"), 0);
    ScriptedDialogs dialogs({kYes});
    ASSERT_TRUE(Open(fText));
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(L"YesNo", dialogs.Shown()[0].kind);
    EXPECT_EQ(S(L"IDSX_FILE_ERROR"), dialogs.Shown()[0].text);

    GColumn* temperature = FindColumnEndingIn(73.0);
    ASSERT_NE(nullptr, temperature);
    ASSERT_EQ(3u, temperature->GetCells().size());
    EXPECT_EQ(76.0, temperature->GetCells()[1].value);
    for (GStdObject* child : World()->GetChildren())
        EXPECT_NE(L"Before", dynamic_cast<GDataSet*>(child)->GetName());
    EXPECT_EQ(1u, fDocument->GetPageCount());

    // Named after the file but not bound to it: a save never writes a
    // document over the text file.
    EXPECT_EQ(L"cooling.txt", fDocument->FileName);
    EXPECT_EQ(cppstring(), fDocument->FileRef.GetPath());
    EXPECT_FALSE(fDocument->LoadedFromFile);
}

TEST_F(TextFallback, NoGivesANewEmptyDocument)
{
    ScriptedDialogs dialogs({kNo});
    ASSERT_TRUE(Open(fText));
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(nullptr, FindColumnEndingIn(73.0));
    ExpectFreshDocument("declined");
}

TEST_F(TextFallback, AFailedImportGivesANewEmptyDocument)
{
    // Blank lines only: the import tells why and takes nothing.
    const std::string words = fFiles.WriteFile("blank.txt", "\n\n\n");
    ScriptedDialogs dialogs({kYes}, kOK);
    ASSERT_TRUE(Open(words));
    EXPECT_GE(dialogs.Shown().size(), 2u) << "the question, then the import's own report";
    ExpectFreshDocument("failed import");
}
}

// Opened as text and read a few bytes at a time, a file whose characters and
// line ends the blocks cut gives the columns that one block gives.
TEST_F(TextFallback, ATextReadInTinyBlocksGivesTheColumnsOfOneBlock)
{
    const std::string path = fFiles.WriteFile(
        "tiny.csv", "\xC3\xA9t\xC3\xA9,\"a\r\nb\",\xE2\x82\xAC\r\n1,2,3\r\n4,\"5\",6\r\n\xF0\x9F\x8C\x8D,7,8\n");
    auto columns = [&](size_t bytes) {
        // The import before is not a change to keep.
        GetAppBrain()->GetDocument()->SetModified(false);
        GTextImportReader::SetBlockBytes(bytes);
        ScriptedDialogs dialogs({kYes});
        const bool opened = Open(path);
        GTextImportReader::SetBlockBytes(0);
        std::string shown = opened ? "opened\n" : "refused\n";
        for (const GShownDialog& shownDialog : dialogs.Shown())
            shown += ConvertWideToUTF8(shownDialog.kind) + "\n";
        for (GStdObject* set : World()->GetChildren())
            for (GStdObject* child : set->GetChildren())
                if (auto* column = dynamic_cast<GColumn*>(child))
                {
                    shown += ConvertWideToUTF8(column->GetName()) + ":";
                    for (const GCell& cell : column->GetCells())
                        shown += " " + (cell.kind == kCellKindText ? ConvertWideToUTF8(cell.text)
                                                                    : std::to_string(cell.value));
                    shown += "\n";
                }
        return shown;
    };
    const std::string whole = columns(0);
    EXPECT_EQ(0u, whole.find("opened\nYesNo\nColumn: \xC3\xA9t\xC3\xA9 ")) << whole;
    EXPECT_NE(std::string::npos, whole.find(" 4.000000 \xF0\x9F\x8C\x8D\n")) << whole;
    for (size_t bytes : {1u, 2u, 3u, 5u})
        EXPECT_EQ(whole, columns(bytes)) << bytes << " bytes a block";
}
