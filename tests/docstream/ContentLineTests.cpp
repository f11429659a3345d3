// A tag's content read line by line: the same text as GetTagContent gives,
// cut at line ends, with a limit on each line and none on the whole.
#include <sstream>
#include <vector>

#include "tests/docstream/DocStreamTestSupport.h"
#include "core/objects/GFileIO.h"

namespace
{
struct LineReading
{
    std::vector<cppstring> lines;
    int nextTag = 0;
    bool damaged = false;
};

// The lines of the first tag's content, and the tag that follows.
LineReading ReadContentLines(const cppstring& text, size_t lineLimit = kMaxTagLineLength)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"");
    reader.SetLineLimit(lineLimit);
    LineReading reading;
    if (reader.GetNextTag() < 0)
        return reading;
    while (const cppstring* line = reader.GetNextContentLine())
        reading.lines.push_back(*line);
    // Once ended, the content stays ended.
    if (reader.GetNextContentLine() != nullptr)
        reading.lines.push_back(L"<more after the end>");
    reading.damaged = reader.HasReadError();
    reading.nextTag = reader.GetNextTag();
    return reading;
}

// The same from GetTagContent, its text cut at "\n" and "\r", empty lines
// passed over.
LineReading SplitWholeContent(const cppstring& text)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"");
    LineReading reading;
    if (reader.GetNextTag() < 0)
        return reading;
    const cppstring content = reader.GetTagContent(0);
    cppstring line;
    for (wchar_t c : content + L"\n")
    {
        if (c != L'\n' && c != L'\r')
            line.push_back(c);
        else if (!line.empty())
        {
            reading.lines.push_back(line);
            line.clear();
        }
    }
    reading.damaged = reader.HasReadError();
    reading.nextTag = reader.GetNextTag();
    return reading;
}
}   // namespace

TEST_F(DocStreamTest, ContentLinesAreTheWholeContentCutIntoLines)
{
    const cppstring texts[] = {
        L"<ColumnCells>\n1\n2\n    </ColumnCells><Page>",
        L"<ColumnCells>1\r\n\r\n2\r3</ColumnCells>",
        L"<ColumnCells></ColumnCells><ID>",
        L"<ColumnCells>\n\n\n</ColumnCells>",
        // Tag-like text of other names is content, also across line ends.
        L"<ColumnCells>a</Other>b\nc</ColumnCells>",
        L"<ColumnCells>x<y\n<<\n<\nz</ColumnCells>",
        L"<ColumnCells>p</abc\ndef>q\n</ColumnCells>",
        L"<ColumnCells>a</ColumnCellsX>b</ColumnCell>c</ColumnCells>",
        L"<ColumnCells>Z1 2:&#60;/ColumnCells></ColumnCells>",
        // The first end tag of the current name ends the content.
        L"<ColumnCells>1\n</ColumnCells>2\n</ColumnCells>",
        // The stream ends inside the content, in a piece of a tag, or
        // right after a "<".
        L"<ColumnCells>1\n2",
        L"<ColumnCells>1\n2</Col",
        L"<ColumnCells>1\n2</Col\numns",
        L"<ColumnCells>1\n2<",
    };
    for (const cppstring& text : texts)
    {
        const LineReading byLine = ReadContentLines(text);
        const LineReading whole = SplitWholeContent(text);
        EXPECT_EQ(byLine.lines, whole.lines) << text;
        EXPECT_EQ(byLine.nextTag, whole.nextTag) << text;
        EXPECT_FALSE(byLine.damaged) << text;
    }
    EXPECT_EQ(ReadContentLines(L"<ColumnCells>a</Other>b\nc</ColumnCells>").lines,
              (std::vector<cppstring>{L"a</Other>b", L"c"}));
}

TEST_F(DocStreamTest, OnlyEachLineIsLimited)
{
    // Far more content than one tag may hold, in short lines.
    cppstring text = L"<ColumnCells>\n";
    for (int i = 0; i < 200; ++i)
        text += L"12345\n";
    text += L"</ColumnCells><ID>";
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"");
    reader.SetLimits(100, 100);
    reader.SetLineLimit(5);
    ASSERT_EQ(reader.GetNextTag(), kTagColumnCells);
    size_t count = 0;
    while (reader.GetNextContentLine() != nullptr)
        ++count;
    EXPECT_EQ(count, 200u);
    EXPECT_FALSE(reader.HasReadError());
    EXPECT_EQ(reader.GetNextTag(), kTagID);

    // One line beyond the limit, in plain text or in a tag-like piece, is
    // damage: the read ends.
    const cppstring overlong[] = {
        L"<ColumnCells>1\n123456\n2</ColumnCells><ID>",
        L"<ColumnCells>1\n</ABCDEFGHIJKLMNOPQRSTU>\n2</ColumnCells><ID>",
    };
    for (const cppstring& damaged : overlong)
    {
        const LineReading reading = ReadContentLines(damaged, 5);
        EXPECT_TRUE(reading.damaged) << damaged;
        EXPECT_EQ(reading.lines, std::vector<cppstring>{L"1"}) << damaged;
        EXPECT_EQ(reading.nextTag, kTagEndOfStream) << damaged;
    }
}
