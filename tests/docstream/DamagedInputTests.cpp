/*
 * Checks that a reader given overlong or unending input stops after a bounded amount, reports the
 * damage and then answers at once. EndlessBuffer supplies input that has no end and counts what
 * was taken, so a missing limit would show as a test that hangs or a count that is too high.
 * Reading ties such a buffer to a stream and a GFileIO, and ReadingObject adds nested reading
 * loops. Tests on finite text check the exact borders of the limits.
 */
#include <memory>
#include <sstream>
#include <vector>

#include "tests/docstream/DocStreamTestSupport.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileIOObject.h"

namespace
{
// A stream without end: a prefix, then one character repeated forever.
class EndlessBuffer : public std::wstreambuf
{
public:
    EndlessBuffer(const cppstring& prefix, wchar_t fill) : fPrefix(prefix), fChunk(4096, fill)
    {
        // The read area points into the object's own copy of the prefix, so the buffer must not be
        // copied or moved while in use.
        setg(&fPrefix[0], &fPrefix[0], &fPrefix[0] + fPrefix.size());
    }
    // Areas already used up, plus the part taken from the present one.
    uint64_t Delivered() const { return fDelivered + uint64_t(gptr() - eback()); }

protected:
    int_type underflow() override
    {
        // The stream calls this only when the present area is used up, so its whole length counts
        // as delivered. This must happen before setg replaces the area.
        fDelivered += uint64_t(egptr() - eback());
        // Offers the same block again each time and does not report an end, so only the reader's
        // own limits can stop a read.
        setg(&fChunk[0], &fChunk[0], &fChunk[0] + fChunk.size());
        return traits_type::to_int_type(fChunk[0]);
    }

private:
    cppstring fPrefix;
    cppstring fChunk;
    uint64_t fDelivered = 0;
};

class Reading
{
public:
    Reading(const cppstring& prefix, wchar_t fill) : fBuffer(prefix, fill), fStream(&fBuffer), fReader(&fStream, 0, L"")
    {
    }
    // The order of these three members matters: they are built in this order, and each later one
    // takes the address of the one before.
    EndlessBuffer fBuffer;
    std::wistream fStream;
    GFileIO fReader;
};

class ReadingObject : public GFileIOObject
{
public:
    bool ProcessTag(GFileIO* reader, int tag) override
    {
        tags.push_back(tag);
        if (tag == kTagDataSetName)
        {
            reader->GetTagContent(tag);
            return true;
        }
        if (tag == kTagDataColumn)
        {
            // The child reads on from the same reader, so its tags go into its own list and the
            // outer list holds one level only.
            ReadingObject child;
            child.ReadFromFile(reader);
            return true;
        }
        return tag == kTagEndTag;
    }
    std::vector<int> tags;
};
}

TEST_F(DocStreamTest, OverlongTagNameEndsTheRead)
{
    Reading r(L"<ID>1</ID><", L'A');
    ASSERT_EQ(r.fReader.GetNextTag(), kTagID);
    EXPECT_EQ(r.fReader.GetTagContent(kTagID), cppstring(L"1"));
    EXPECT_EQ(r.fReader.GetNextTag(), kTagEndOfStream);
    EXPECT_TRUE(r.fReader.HasReadError());
    // The name reported for the error is cut at the limit, not dropped.
    EXPECT_EQ(r.fReader.GetReadErrorTagName(), cppstring(kMaxTagNameLength, L'A'));
    // The prefix has 11 characters; one more than the longest name is enough to see that the limit
    // is passed.
    EXPECT_LE(r.fBuffer.Delivered(), 11 + kMaxTagNameLength + 1);
    // Every later call answers at once.
    EXPECT_EQ(r.fReader.GetNextTag(), kTagEndOfStream);
    EXPECT_EQ(r.fReader.GetTagContent(kTagID), cppstring());
}

TEST_F(DocStreamTest, LoweredLimitsApply)
{
    std::wistringstream in(L"<ID>12345</ID><ID>123456</ID>");
    GFileIO reader(&in, 0, L"");
    // The first limit is for content, the second for names. "12345" just fits into 5 and "123456"
    // does not; "ID" fits into 2, while "Page" fails with "Pa" kept.
    reader.SetLimits(5, 2);
    ASSERT_EQ(reader.GetNextTag(), kTagID);
    EXPECT_EQ(reader.GetTagContent(kTagID), cppstring(L"12345"));
    ASSERT_EQ(reader.GetNextTag(), kTagID);
    EXPECT_EQ(reader.GetTagContent(kTagID), cppstring());
    EXPECT_TRUE(reader.HasReadError());

    std::wistringstream names(L"<ID><Page>");
    GFileIO nameReader(&names, 0, L"");
    nameReader.SetLimits(5, 2);
    EXPECT_EQ(nameReader.GetNextTag(), kTagID);
    EXPECT_EQ(nameReader.GetNextTag(), kTagEndOfStream);
    EXPECT_EQ(nameReader.GetReadErrorTagName(), cppstring(L"Pa"));
}

TEST_F(DocStreamTest, NameOfTheLongestAllowedLengthIsRead)
{
    std::wistringstream in(L"<" + cppstring(kMaxTagNameLength, L'B') + L"><ID>");
    GFileIO reader(&in, 0, L"");
    // A name of exactly the limit is merely unknown, not damage, and reading goes on after it.
    EXPECT_EQ(reader.GetNextTag(), kTagUnknown);
    EXPECT_EQ(reader.GetNextTag(), kTagID);
    EXPECT_FALSE(reader.HasReadError());
}

TEST_F(DocStreamTest, OverlongContentEndsTheRead)
{
    Reading r(L"<TextText>", L'x');
    ASSERT_EQ(r.fReader.GetNextTag(), kTagTextText);
    // Overlong content comes back empty, not cut short, so HasReadError is needed to tell it from
    // an empty tag.
    EXPECT_EQ(r.fReader.GetTagContent(kTagTextText), cppstring());
    EXPECT_TRUE(r.fReader.HasReadError());
    EXPECT_EQ(r.fReader.GetReadErrorTagName(), cppstring(L"TextText"));
    EXPECT_LE(r.fBuffer.Delivered(), 10 + kMaxTagContentLength + 1);
    EXPECT_EQ(r.fReader.GetNextTag(), kTagEndOfStream);
}

TEST_F(DocStreamTest, OverlongEndTagInsideContentEndsTheRead)
{
    Reading r(L"<TextText>ab</", L'y');
    r.fReader.SetLimits(1000, 100);
    ASSERT_EQ(r.fReader.GetNextTag(), kTagTextText);
    EXPECT_EQ(r.fReader.GetTagContent(kTagTextText), cppstring());
    EXPECT_TRUE(r.fReader.HasReadError());
    // The prefix has 14 characters. The bound uses the content limit of 1000, not the name limit
    // of 100, since a piece that looks like a tag is still content here.
    EXPECT_LE(r.fBuffer.Delivered(), 14u + 1000 + 1);
}

// Nested objects reading a damaged stream all leave their loops.
TEST_F(DocStreamTest, DamagedStreamEndsEveryReadingLoop)
{
    Reading r(L"<DataColumn><DataColumn><DataSetName>", L'z');
    r.fReader.SetLimits(1000, 100);
    ReadingObject top;
    top.ReadFromFile(&r.fReader);
    EXPECT_TRUE(r.fReader.HasReadError());
    // The top object hands the first DataColumn to a child, which hands the second to its own
    // child, where the name overruns its limit. The error stays in the shared reader, so each
    // level gets kTagEndOfStream next and leaves its loop.
    EXPECT_EQ(top.tags, (std::vector<int>{kTagDataColumn, kTagEndOfStream}));
}

TEST_F(DocStreamTest, EndlessLineEndsTheRead)
{
    Reading r(L"<ColumnCells>1\n", L'7');
    r.fReader.SetLineLimit(1000);
    ASSERT_EQ(r.fReader.GetNextTag(), kTagColumnCells);
    const cppstring* line = r.fReader.GetNextContentLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(*line, L"1");
    // Null also marks the normal end of the content, so only HasReadError tells the two apart.
    EXPECT_EQ(r.fReader.GetNextContentLine(), nullptr);
    EXPECT_TRUE(r.fReader.HasReadError());
    EXPECT_EQ(r.fReader.GetReadErrorTagName(), cppstring(L"ColumnCells"));
    // Characters are taken a block at a time, and no block after the one
    // that passes the limit.
    EXPECT_LE(r.fBuffer.Delivered(), 15u + 1000 + 4096);
    EXPECT_EQ(r.fReader.GetNextTag(), kTagEndOfStream);
}
