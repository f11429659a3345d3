#include <sstream>

#include "tests/docstream/DocStreamTestSupport.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GTLXStream.h"

TEST_F(DocStreamTest, ValueElementIsOneIndentedLine)
{
    std::wostringstream out;
    gTagNestingLevel = 1;
    WriteStartTag(&out, kTagID, false);
    out << L"12 ";
    WriteEndTag(&out, kTagID, false);
    EXPECT_EQ(out.str(), L"  <ID>12 </ID>\n");
    EXPECT_EQ(gTagNestingLevel, 1);
    gTagNestingLevel = 0;
}

TEST_F(DocStreamTest, ObjectElementOpensAndClosesALevel)
{
    std::wostringstream out;
    gTagNestingLevel = 0;
    WriteStartTag(&out, kTagDataSet, true);
    EXPECT_EQ(gTagNestingLevel, 1);
    WriteStartTag(&out, kTagDataSetName, false);
    out << L"Run 1";
    WriteEndTag(&out, kTagDataSetName, false);
    WriteStartTag(&out, kTagDataColumn, true);
    WriteStartTag(&out, kTagVisible, false);
    out << 1;
    WriteEndTag(&out, kTagVisible, false);
    WriteEndTag(&out, kTagDataColumn, true);
    WriteEndTag(&out, kTagDataSet, true);
    EXPECT_EQ(out.str(), L"<DataSet>\n"
                         L"  <DataSetName>Run 1</DataSetName>\n"
                         L"  <DataColumn>\n"
                         L"    <Visible>1</Visible>\n"
                         L"  </DataColumn>\n"
                         L"</DataSet>\n");
    EXPECT_EQ(gTagNestingLevel, 0);
}

TEST_F(DocStreamTest, LevelsBelowOneAreNotIndented)
{
    std::wostringstream out;
    gTagNestingLevel = 0;
    WriteEndTag(&out, kTagDocument, true);
    EXPECT_EQ(gTagNestingLevel, -1);
    WriteStartTag(&out, kTagID, false);
    out << L"3";
    WriteEndTag(&out, kTagID, false);
    EXPECT_EQ(out.str(), L"</Document>\n<ID>3</ID>\n");
    gTagNestingLevel = 0;
}

TEST_F(DocStreamTest, ReaderConstructionResetsTheLevel)
{
    gTagNestingLevel = 7;
    std::wistringstream in(L"");
    GFileIO reader(&in, 0, L"");
    EXPECT_EQ(gTagNestingLevel, 0);
}

// The bytes on disk are exactly the text, UTF-8, complete once the stream is
// closed; the writer never flushes on its own.
TEST_F(DocStreamTest, FileGetsExactlyTheWrittenBytes)
{
    TempFolder folder;
    GFileRef ref(folder.WidePath() + L"doc.cmbl", 0);
    ASSERT_TRUE(ref.OSOpenFStream(std::ios_base::out, false));
    std::wostream* out = ref.GetStream();
    gTagNestingLevel = 0;
    WriteStartTag(out, kTagDocument, true);
    WriteStartTag(out, kTagDataSetName, false);
    *out << L"Caf\u00e9 \u20ac";
    WriteEndTag(out, kTagDataSetName, false);
    WriteEndTag(out, kTagDocument, true);
    ref.OSCloseFStream();
    EXPECT_EQ(ReadFileBytes(folder.Path() + "doc.cmbl"),
              "<Document>\n  <DataSetName>Caf\xc3\xa9 \xe2\x82\xac</DataSetName>\n</Document>\n");
}

TEST_F(DocStreamTest, MissingStreamEndsTheProgram)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exitHook;
    EXPECT_THROW(WriteStartTag(nullptr, kTagID, false), ProcessExit);
}

namespace
{
// Counts the flushes that reach it.
class CountingBuffer : public std::wstringbuf
{
public:
    int syncs = 0;

protected:
    int sync() override
    {
        ++syncs;
        return std::wstringbuf::sync();
    }
};
}

TEST_F(DocStreamTest, LineEndsDoNotFlush)
{
    CountingBuffer buffer;
    std::wostream out(&buffer);
    gTagNestingLevel = 0;
    WriteStartTag(&out, kTagDataSet, true);
    for (int i = 0; i < 100; ++i)
    {
        WriteStartTag(&out, kTagID, false);
        out << i;
        WriteEndTag(&out, kTagID, false);
    }
    WriteEndTag(&out, kTagDataSet, true);
    EXPECT_EQ(buffer.syncs, 0);
    EXPECT_EQ(buffer.str().substr(0, 25), L"<DataSet>\n  <ID>0</ID>\n  ");
}
