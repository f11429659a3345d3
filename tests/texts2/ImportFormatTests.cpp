// Recognising an imported text file by its first lines, and counting fields.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/objects/GFileRef.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "tests/texts2/Texts2TestSupport.h"

namespace
{
class ImportFormatTest : public ShippedTextsTest
{
protected:
    // The kind of a file holding the bytes, read as the import reads it.
    int DetectInFile(const std::string& bytes)
    {
        // The counter gives each call its own file name, so the many cases of one test do not
        // write over each other.
        std::string path = fFiles.WriteFile("import" + std::to_string(++fCount) + ".txt", bytes);
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        // An ASSERT macro cannot be used in a function that returns a value. The failure is
        // therefore only recorded here, and the null check below stops the work.
        EXPECT_TRUE(ref.OSOpenFStream(std::ios_base::in, false));
        if (ref.GetStream() == nullptr)
            return -1;
        int kind = DetectTextImportFormat(*ref.GetStream());
        ref.OSCloseFStream();
        return kind;
    }
    // The markers are looked up by key, not written out, so the tests follow the string table. The
    // texts must be loaded before these are called.
    std::string OwnMarker() const { return GetNarrowStringByKey(L"IDSX_TALBRIX_FORMAT2"); }
    std::string OtherMarker() const { return GetNarrowStringByKey(L"IDSX_JQ_CONFIGURATION"); }

    TempFolder fFiles;
    int fCount = 0;
};
}

// A marker counts anywhere in the first line, not just at its start. With both markers in the line
// the own format wins, even when the other one comes first.
TEST_F(ImportFormatTest, Markers)
{
    EXPECT_EQ(kTextImportOwnFormat, DetectInFile(OwnMarker() + "\r\nRun 1\r\n"));
    EXPECT_EQ(kTextImportOwnFormat, DetectInFile("x " + OwnMarker() + " y\n"));
    EXPECT_EQ(kTextImportOwnFormat, DetectInFile(OtherMarker() + " " + OwnMarker() + "\n"));
    EXPECT_EQ(kTextImportConfiguration, DetectInFile("[" + OtherMarker() + "]\n1\t2\n"));
    // Only the first line counts.
    EXPECT_EQ(kTextImportPlainColumns, DetectInFile("Time\tTemp\n" + OwnMarker() + "\n"));
}

TEST_F(ImportFormatTest, HeaderOfTwoWholeNumbers)
{
    // Two counts alone do not make a header. The first line must hold exactly two fields of digits
    // only, so that -3 and 3.0 fail, and the next line that is not blank must hold something other
    // than whole numbers. "3\t2" before "1.5\t2.5" is a header; before "4\t5" it is an ordinary
    // row of data.
    struct Case
    {
        const char* bytes;
        int kind;
    };
    const Case cases[] = {
        {"3\t2\n1.5\t2.5\n", kTextImportHeaderCounts},
        {"3,2\n1.5,2.5\n", kTextImportHeaderCounts},
        {"3\t2\r\n\r\n\r\nTime\tTemp\r\n", kTextImportHeaderCounts},   // blank lines are passed over
        {"3\t2\n4\t5\n", kTextImportPlainColumns},                    // whole numbers only
        {"3\t2\n", kTextImportPlainColumns},                          // nothing follows
        {"3\t2", kTextImportPlainColumns},
        {"3 2\n1.5\n", kTextImportPlainColumns},                      // blanks do not separate
        {"3\t2\t1\n1.5\n", kTextImportPlainColumns},
        {"-3\t2\n1.5\n", kTextImportPlainColumns},
        {"3.0\t2\n1.5\n", kTextImportPlainColumns},
        {"\t3\t2\n1.5\n", kTextImportPlainColumns},                   // a leading separator: no fields
        {"3\t\t2\n1.5\n", kTextImportHeaderCounts},                   // a run of separators is one
        {"", kTextImportPlainColumns},
        {"\n3\t2\n1.5\n", kTextImportPlainColumns},                   // begins with a blank line
    };
    // The bytes go into the message, since they are what tells one row from another.
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, DetectInFile(c.bytes)) << c.bytes;
}

TEST_F(ImportFormatTest, CountFieldsLeavesTheStreamWhereItWas)
{
    struct Case
    {
        const wchar_t* text;
        int fields;
    };
    // A run of separators counts as one, so 1, tab, tab, 2 gives two fields. A separator at the
    // end adds no field: "1,2," gives 2. One at the start makes the whole line count as 0.
    const Case cases[] = {
        {L"1,2,3\nnext", 3}, {L"1\t\t2\nnext", 2}, {L"\t1\t2\nnext", 0}, {L"\nnext", 0},
        {L"a,b\r\nnext", 2}, {L"1,2,", 2},       {L"", 0},
    };
    for (const Case& c : cases)
    {
        std::wistringstream in(c.text);
        EXPECT_EQ(c.fields, CountFieldsInNextLine(in)) << ConvertWideToUTF8(c.text);
        // Reads straight from the stream's buffer: blanks and line ends are kept, unlike with >>,
        // and the flags of the stream play no part. Comparing with the full text shows that
        // counting used up nothing.
        std::wstring rest((std::istreambuf_iterator<wchar_t>(in)), std::istreambuf_iterator<wchar_t>());
        EXPECT_EQ(std::wstring(c.text), rest);
    }
}

// The first line has three fields and the second two, so an answer of 3 would mean that counting
// went back to the start of the stream instead of to the current position.
TEST_F(ImportFormatTest, CountFieldsFromTheMiddle)
{
    std::wistringstream in(L"a\tb\tc\n1,2\n");
    std::wstring first;
    std::getline(in, first);
    EXPECT_EQ(2, CountFieldsInNextLine(in));
    // The same answer a second time shows that the first count left the position alone; the
    // getline below must still get the whole line.
    EXPECT_EQ(2, CountFieldsInNextLine(in));
    std::wstring second;
    std::getline(in, second);
    EXPECT_EQ(L"1,2", second);
}
