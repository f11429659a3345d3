// A file that is not a document is offered to the text import.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include "core/data/GColumn.h"
#include "core/sources/GTextImportReader.h"
#include "gui/menus/LXMenuManager.h"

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
    // Its quoted field makes it a comma-separated file: the first line names the columns.
    EXPECT_EQ(0u, whole.find("opened\nYesNo\n\xC3\xA9t\xC3\xA9: 1.000000 4.000000 \xF0\x9F\x8C\x8D\n")) << whole;
    for (size_t bytes : {1u, 2u, 3u, 5u})
        EXPECT_EQ(whole, columns(bytes)) << bytes << " bytes a block";
}

namespace
{
// File › Open through the menu manager, the chooser giving the path.
class OpenedByTheMenu : public DocumentFilesTest
{
protected:
    OpenedByTheMenu() { fDocument->SetModified(false); }
    ~OpenedByTheMenu() override { GTextImportReader::SetBlockBytes(0); }

    // The dialogs the open showed after the chooser, by kind and text (the
    // question answered Yes); then the columns of every data set, each
    // "name:" and its cells.
    std::string OpenWithMenu(const std::string& path)
    {
        GetAppBrain()->GetDocument()->SetModified(false);
        fChooser.Choose(path);
        std::string shown;
        {
            ScriptedDialogs dialogs({kOK, kYes});
            fMenus.ActivateHandler("FOpN");
            DeliverAllPendingMessages();
            for (const GShownDialog& dialog : dialogs.Shown())
                if (dialog.kind != L"FileChooser")
                    shown += ConvertWideToUTF8(dialog.kind + L": " + dialog.text) + "\n";
        }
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
    }
    // Lines of two numbers, at least that many bytes.
    static std::string Lines(size_t bytes)
    {
        std::string text;
        for (int i = 0; text.size() < bytes; ++i)
            text += std::to_string(i) + "\t" + std::to_string(i * 2) + "\n";
        return text;
    }
    // The UTF-16 bytes of the text, after their byte-order mark.
    static std::string UTF16(const cppstring& text, bool bigEndian)
    {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        auto unit = [&](uint32_t u) {
            const char high = char(u >> 8), low = char(u & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        };
        for (wchar_t c : text)
        {
            if (uint32_t(c) < 0x10000)
                unit(uint32_t(c));
            else
            {
                unit(0xD800 + ((uint32_t(c) - 0x10000) >> 10));
                unit(0xDC00 + ((uint32_t(c) - 0x10000) & 0x3FF));
            }
        }
        return bytes;
    }
    ScriptedChooser fChooser;
    LXMenuManager fMenus;
};
}   // namespace

// A UTF-16 file says so by its byte-order mark: it is read as UTF-16,
// whichever byte order and whatever blocks the file is read in, and gives
// what the same text gives in UTF-8.
TEST_F(OpenedByTheMenu, AUTF16TextImportsAsItsUTF8Twin)
{
    const cppstring text = L"Zeit\tTemp\u00E9rature\r\n0\t21.5\r\n1\t\U0001F321 \u20AC\r\n2\t23\r\n";
    const std::string twin = OpenWithMenu(fFiles.WriteFile("twin.txt", ConvertWideToUTF8(text)));
    ASSERT_EQ(twin, "YesNo: " + ConvertWideToUTF8(S(L"IDSX_FILE_ERROR")) +
                        "\nColumn: Zeit 0.000000 1.000000 2.000000\n"
                        "Column 2: Temp\xC3\xA9rature 21.500000 \xF0\x9F\x8C\xA1 \xE2\x82\xAC 23.000000\n");
    for (bool bigEndian : {false, true})
        for (size_t block : {0u, 1u, 3u})
        {
            GTextImportReader::SetBlockBytes(block);
            EXPECT_EQ(OpenWithMenu(fFiles.WriteFile("utf16.txt", UTF16(text, bigEndian))), twin)
                << (bigEndian ? "big" : "little") << "-endian, blocks of " << block;
        }
}

// A code unit that is no whole character becomes U+FFFD; the rest stays.
TEST_F(OpenedByTheMenu, AnIllFormedUTF16UnitBecomesTheReplacementCharacter)
{
    std::string bytes = UTF16(L"a\tb\n1\t", false) + std::string("\x00\xD8", 2) + UTF16(L"x\n2\t3\n", false).substr(2);
    const std::string shown = OpenWithMenu(fFiles.WriteFile("lone.txt", bytes));
    EXPECT_NE(shown.find("\nColumn 2: b \xEF\xBF\xBDx 3.000000\n"), std::string::npos) << shown;
    // An odd last byte is half a unit.
    const std::string odd = OpenWithMenu(fFiles.WriteFile("odd.txt", UTF16(L"a\tb\n1\t2\n", false) + "3"));
    EXPECT_NE(odd.find("\nColumn: a 1.000000 \xEF\xBF\xBD\n"), std::string::npos) << odd;
}

// A file that is no text is refused at once, with a message that says it is
// neither a document nor a text file: never offered to the import.
TEST_F(OpenedByTheMenu, AFileThatIsNoTextIsRefused)
{
    const char header[] = "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x01\x00\x00\x00\x00\xC8\x08\x06\x00\x00\x00";
    const std::string png(header, sizeof header - 1);
    struct Case
    {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"photo.cmbl", png},
        {"nul.txt", std::string("0\t1\n1\t\x00\n", 7)},
        // A spreadsheet's archive.
        {"results.xlsx", std::string("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00", 15)},
        {"nul16.txt", UTF16(cppstring(L"0\t1\n1\t") + L'\0' + L"\n", false)},
        // Text for more than the first block read, then a NUL; a NUL as the last byte.
        {"late-nul.txt", Lines(70000) + std::string(1, '\0') + "\n"},
        {"last-nul.txt", Lines(200000) + std::string(1, '\0')},
    };
    for (const Case& c : cases)
    {
        const std::string path = fFiles.WriteFile(c.name, c.bytes);
        const std::string shown = OpenWithMenu(path);
        const cppstring message = ReplaceAll(S(L"IDSX_FILE_NEITHER_DOCUMENT_NOR_TEXT"), S(L"IDSX_FILE_OPEN_FAILED_NAME"),
                                             ConvertUTF8ToWide(path));
        EXPECT_EQ(shown, "MessageBox: " + ConvertWideToUTF8(message) + "\n") << c.name;
        ExpectFreshDocument(c.name);
    }
    // Windows-1252 text is text.
    const std::string latin = OpenWithMenu(fFiles.WriteFile("latin.txt", "Temp\xE9rature\n21\n"));
    EXPECT_EQ(latin.find("YesNo: "), 0u) << latin;
    EXPECT_NE(latin.find("Temp\xC3\xA9rature"), std::string::npos) << latin;
}

// A read of the file that fails at any point of its import (a failing disk, a
// stick pulled out) is told as a file that could not be read, and the open
// ends with a new document that holds no change: the open asks nothing more,
// and neither does File › New after it.
TEST_F(OpenedByTheMenu, AFailedImportLeavesANewDocumentWithoutChanges)
{
    const std::string path = fFiles.WriteFile("chg.txt", "t\tT\n0\t21.5\n1\t22\n2\t22.5\n3\t23\n");
    const std::string question = "YesNo: " + ConvertWideToUTF8(S(L"IDSX_FILE_ERROR")) + "\n";
    const std::string cannotRead =
        "MessageBox: " +
        ConvertWideToUTF8(ReplaceAll(S(L"IDSX_TEXT_IMPORT_CANNOT_READ"), S(L"IDSX_TEXT_IMPORT_FILE_SUB"), L"chg.txt")) +
        "\n";
    // Small blocks: every pass over the file reads it more than once.
    GTextImportReader::SetBlockBytes(5);
    int refusedReads = 0;
    for (int failing = 1;; ++failing)
    {
        SCOPED_TRACE("reads from the " + std::to_string(failing) + "th on fail");
        ASSERT_LT(failing, 500) << "the import reads without end";
        auto reads = std::make_shared<int>(0);
        SetFileReadHook([reads, failing](size_t) { return ++*reads < failing; });
        const std::string shown = OpenWithMenu(path);
        SetFileReadHook(nullptr);
        if (*reads < failing)
        {
            // No read was refused: the whole file came in.
            EXPECT_EQ(shown.find(question), 0u) << shown;
            EXPECT_NE(shown.find(" 22.500000 "), std::string::npos) << shown;
            break;
        }
        ++refusedReads;
        EXPECT_EQ(shown, question + cannotRead);
        ExpectFreshDocument("after the failed import");
        ScriptedDialogs none({}, kCancel);
        fMenus.ActivateHandler("FNew");
        DeliverAllPendingMessages();
        EXPECT_TRUE(none.Shown().empty()) << ConvertWideToUTF8(none.Shown().front().text);
    }
    EXPECT_GT(refusedReads, 4) << "reads of every pass were refused";
}
