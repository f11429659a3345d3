// Texts of documents and text files that hold ill-formed UTF-8, opened by
// File › Open: each ill-formed part reads as one U+FFFD (an overlong form
// never as the character it would spell), the rest of the text as it is,
// and File › Save As writes what was read.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include "core/data/GColumn.h"
#include "core/foundation/GCodecvtUTF8.h"
#include "core/foundation/GUtils.h"
#include "core/pageobjects/GUIText.h"
#include "core/sources/GTextImportReader.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/UTF8SequenceCases.h"

namespace
{
constexpr int kChooserOK = -5;

class IllFormedText : public DocumentFilesTest
{
protected:
    // File › Open of the path (the chooser's OK, then the answers), no
    // message box.
    void OpenByMenu(const std::string& path, std::vector<int> answers = {})
    {
        fChooser.Choose(path);
        answers.insert(answers.begin(), kChooserOK);
        ScriptedDialogs dialogs(answers);
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FOpN"));
        DeliverAllPendingMessages();
        for (const GShownDialog& shown : dialogs.Shown())
        {
            EXPECT_NE(L"MessageBox", shown.kind) << ConvertWideToUTF8(shown.text);
        }
    }
    // File › Save As into the path; the text it wrote, as the document stream reads it.
    cppstring SaveAs(const std::string& path)
    {
        fChooser.Choose(path);
        {
            ScriptedDialogs dialogs;
            EXPECT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FSas"));
        }
        cppstring text;
        ReadFileIntoString(ConvertUTF8ToWide(path), text);
        return text;
    }
    static std::string Fixture(const std::string& name) { return TestSourceFolder() + "tests/gui_docopen/data/" + name; }
    // The texts of the objects of the type on every page.
    std::vector<cppstring> Texts(int type) const
    {
        std::vector<cppstring> texts;
        for (uint32_t id : fDocument->GetObjectIDsOfTypeOnAllPages(type))
            if (auto* text = dynamic_cast<GUIText*>(FindObjectByID(id)))
                texts.push_back(text->styledText.m_text);
        return texts;
    }
    GColumn* ColumnWithUnits(const cppstring& units) const
    {
        for (GStdObject* set : World()->GetChildren())
            for (GStdObject* child : set->GetChildren())
                if (auto* column = dynamic_cast<GColumn*>(child))
                    if (column->GetUnits() == units)
                        return column;
        return nullptr;
    }
    static bool Holds(const std::vector<cppstring>& texts, const cppstring& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    ScriptedChooser fChooser;
    LXMenuManager fMenus;
};

// Each sequence of the standard as a column's name: what File › Open reads,
// Save As writes and File › Open reads again.
TEST_F(IllFormedText, EachSequenceInAColumnNameOpensWithOneReplacementPerIllFormedPart)
{
    const std::vector<UTF8SequenceCase> cases = UTF8SequenceCases();
    GDataSet* run = World()->NewDataSet(L"Run 1");
    for (size_t i = 0; i < cases.size(); ++i)
        run->NewColumn(L"Q" + ConvertUnsignedLongToString(uint32_t(i)) + L"Q")->AppendValue(double(i));
    std::string saved = ConvertWideToUTF8(SaveAs(fFiles.Path() + "named.cmbl"));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const std::string token = ">Q" + std::to_string(i) + "Q<";
        const size_t at = saved.find(token);
        ASSERT_NE(std::string::npos, at) << token;
        // Each name of its own: a data set makes a repeated name unique.
        saved.replace(at + 1, token.size() - 2, cases[i].bytes + " " + std::to_string(i));
    }
    const std::string path = fFiles.WriteFile("sequences.cmbl", saved);
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(path));
    auto expectNames = [&](const char* when) {
        GDataSet* opened = World()->GetDataSet(L"Run 1");
        ASSERT_NE(nullptr, opened) << when;
        for (size_t i = 0; i < cases.size(); ++i)
        {
            GColumn* column = nullptr;
            for (GStdObject* child : opened->GetChildren())
                if (auto* c = dynamic_cast<GColumn*>(child))
                    if (!c->GetCells().empty() && c->GetCells()[0].value == double(i))
                        column = c;
            ASSERT_NE(nullptr, column) << cases[i].name << " " << when;
            EXPECT_EQ(cases[i].text + L" " + std::to_wstring(i), column->GetName()) << cases[i].name << " " << when;
        }
    };
    expectNames("at open");
    ASSERT_NO_FATAL_FAILURE(SaveAs(fFiles.Path() + "again.cmbl"));
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(fFiles.Path() + "again.cmbl"));
    expectNames("after Save As");
}

// The three documents of the fault report: one text of each changed.
TEST_F(IllFormedText, AnOverlongSlashOpensAsReplacementCharactersAndIsNeverSavedAsASlash)
{
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(Fixture("text-overlong.cmbl")));
    const cppstring read = L"pe\uFFFD\uFFFDak";
    ASSERT_TRUE(Holds(Texts(kStdTypePageTextAnnotation), read));
    EXPECT_FALSE(Holds(Texts(kStdTypePageTextAnnotation), L"pe/ak"));
    const cppstring saved = SaveAs(fFiles.Path() + "overlong.cmbl");
    EXPECT_EQ(cppstring::npos, saved.find(L"pe/ak"));
    EXPECT_NE(cppstring::npos, saved.find(read));
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(fFiles.Path() + "overlong.cmbl"));
    EXPECT_TRUE(Holds(Texts(kStdTypePageTextAnnotation), read));
}

TEST_F(IllFormedText, AnEncodedSurrogateOpensAsReplacementCharactersAndTheRestOfItsTextStays)
{
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(Fixture("text-surrogate.cmbl")));
    const cppstring read = L"Page 1: a pendulum, \u00e9t\u00e9 \uFFFD\uFFFD\uFFFD <&> \"q\"\nsecond line\ttab";
    ASSERT_TRUE(Holds(Texts(kStdTypePageText), read));
    ASSERT_NO_FATAL_FAILURE(SaveAs(fFiles.Path() + "surrogate.cmbl"));
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(fFiles.Path() + "surrogate.cmbl"));
    EXPECT_TRUE(Holds(Texts(kStdTypePageText), read));
}

TEST_F(IllFormedText, ANoncharacterInAColumnsUnitsIsKept)
{
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(Fixture("units-noncharacter.cmbl")));
    EXPECT_NE(nullptr, ColumnWithUnits(L"V\uFFFEu"));
    ASSERT_NO_FATAL_FAILURE(SaveAs(fFiles.Path() + "noncharacter.cmbl"));
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(fFiles.Path() + "noncharacter.cmbl"));
    EXPECT_NE(nullptr, ColumnWithUnits(L"V\uFFFEu"));
}

// A text file offered to the import: well-formed UTF-8 is read as such, in
// blocks of any size; a file with an ill-formed part is read as
// Windows-1252, one character a byte, so an overlong form never reads as
// the character it would spell.
TEST_F(IllFormedText, ATextFileIsReadAsUTF8OnlyWhenItIsWellFormed)
{
    int n = 0;
    for (const UTF8SequenceCase& c : UTF8SequenceCases())
    {
        SCOPED_TRACE(c.name);
        const std::string path = fFiles.WriteFile("run" + std::to_string(n++) + ".txt",
                                                  "Time\t" + c.bytes + "\n0\t5\n1\t6\n");
        cppstring expected = c.text;
        if (!c.wellFormed)
        {
            expected.clear();
            for (char byte : c.bytes)
            {
                const wchar_t wide = Windows1252ToUnicode(static_cast<unsigned char>(byte));
                expected += wide != 0 ? wide : wchar_t(static_cast<unsigned char>(byte));
            }
        }
        for (size_t block : {0u, 1u, 3u})
        {
            fDocument->SetModified(false);
            GTextImportReader::SetBlockBytes(block);
            ASSERT_NO_FATAL_FAILURE(OpenByMenu(path, {kYes}));
            GTextImportReader::SetBlockBytes(0);
            // The first line is the column's first cell, a text.
            GColumn* read = nullptr;
            for (GStdObject* set : World()->GetChildren())
                for (GStdObject* child : set->GetChildren())
                    if (auto* column = dynamic_cast<GColumn*>(child))
                        if (column->GetCells().size() == 3 && column->GetCells()[2].value == 6.0)
                            read = column;
            ASSERT_NE(nullptr, read) << block << " bytes a block";
            const cppstring text = read->GetCells()[0].text;
            EXPECT_EQ(expected, text) << block << " bytes a block";
            EXPECT_EQ(cppstring::npos, text.find_first_of(L"/<")) << block << " bytes a block";
        }
    }
}
}   // namespace
