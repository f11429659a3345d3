// A file that is not a document is offered to the text import.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include "core/data/GColumn.h"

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
