/*
 * Drives GFileIO over short in-memory streams and real files, and checks the tag codes, contents,
 * traces and log lines that come out. GetNextTag moves to the next tag and answers its code;
 * GetTagContent or FlushTag then consumes everything up to the matching end tag. RecordingObject
 * stands in for a stored object, so the tests can see what ReadFromFile hands to ProcessTag and
 * where each nested loop stops. The reader keeps its position in the stream, so the calls must
 * follow the order of the text.
 */
#include <memory>
#include <sstream>
#include <vector>

#include "tests/docstream/DocStreamTestSupport.h"
#include "core/objects/GFileIO.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileIOObject.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GTLXStream.h"

namespace
{
// The codes GetNextTag answers until the end of the stream (at most 20).
std::vector<int> TagCodesOf(const cppstring& text)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"");
    std::vector<int> codes;
    // The cap keeps a reader that never reaches the end from hanging the test; the list then lacks
    // the closing end-of-stream code and the comparison fails.
    for (int i = 0; i < 20; ++i)
    {
        codes.push_back(reader.GetNextTag());
        if (codes.back() == kTagEndOfStream)
            break;
    }
    return codes;
}
}

TEST_F(DocStreamTest, ReaderCodes)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<int> codes;
    };
    // Names match exactly, so a lower-case id or a trailing space gives the unknown code. End tags
    // share one code whatever their name, even an empty one. Stray text between tags is skipped,
    // and a tag cut off by the end of the stream still counts as one unknown tag. In the last case
    // the second bracket does not start a new tag: it becomes part of the name, which is then
    // unknown.
    const Case cases[] = {
        {L"", {kTagEndOfStream}},
        {L"   \n  ", {kTagEndOfStream}},
        {L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document>", {kTagDocument, kTagEndOfStream}},
        {L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", {kTagEndOfStream}},
        {L"<id>", {kTagUnknown, kTagEndOfStream}},
        {L"<ID >", {kTagUnknown, kTagEndOfStream}},
        {L"<>", {kTagUnknown, kTagEndOfStream}},
        {L"</ID></Whatever></>", {kTagEndTag, kTagEndTag, kTagEndTag, kTagEndOfStream}},
        {L"stray text <Stop> more\n  <Page>", {kTagStop, kTagPage, kTagEndOfStream}},
        {L"<DataSetNa", {kTagUnknown, kTagEndOfStream}},
        {L"<", {kTagUnknown, kTagEndOfStream}},
        {L"<<ID>", {kTagUnknown, kTagEndOfStream}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagCodesOf(c.text), c.codes) << "stream: " << c.text;
}

// The name is kept without its brackets but with the slash of an end tag, and it is available for
// unknown tags too.
TEST_F(DocStreamTest, CurrentTagNameIsTheTextOfTheTag)
{
    std::wistringstream in(L"<Foo bar></DataSet>");
    GFileIO reader(&in, 0, L"");
    EXPECT_EQ(reader.GetNextTag(), kTagUnknown);
    EXPECT_EQ(reader.GetCurrentTagName(), cppstring(L"Foo bar"));
    EXPECT_EQ(reader.GetNextTag(), kTagEndTag);
    EXPECT_EQ(reader.GetCurrentTagName(), cppstring(L"/DataSet"));
}

// The declaration has an entry in the tag table, so a plain lookup would find it; the reader must
// skip it and go on to the ID tag.
TEST_F(DocStreamTest, DeclarationCodeIsNeverAnswered)
{
    EXPECT_EQ(TagCodesOf(MakeStartTagText(kTagXMLDeclaration) + L"<ID>"),
              (std::vector<int>{kTagID, kTagEndOfStream}));
}

TEST_F(DocStreamTest, ContentRules)
{
    struct Case
    {
        const wchar_t* text;       // starts with the tag whose content is read
        const wchar_t* content;
        int nextTag;               // what follows the content
    };
    // Nesting is not counted: with a Name inside a Name, the inner end tag closes the outer
    // content, the stray c is skipped and the last end tag comes next. Content is returned
    // untrimmed and inner tags stay in it as text. When the stream stops inside an end tag, the
    // part read is given back with a closing bracket added, so a cut-off /I returns as a complete
    // tag.
    const Case cases[] = {
        {L"<ID>12 </ID>", L"12 ", kTagEndOfStream},
        {L"<TextText>\n  a b \n</TextText><Page>", L"\n  a b \n", kTagPage},
        {L"<TextText>x<Font><Size>9</Size></Font>y</TextText>", L"x<Font><Size>9</Size></Font>y", kTagEndOfStream},
        // The first end tag of the current name ends the content.
        {L"<ID>1</ID>2</ID>", L"1", kTagEndTag},
        {L"<Name>a<Name>b</Name>c</Name>", L"a<Name>b", kTagEndTag},
        // An end tag of another name is kept.
        {L"<ID>a</Foo>b</ID>", L"a</Foo>b", kTagEndOfStream},
        {L"<ID>a<", L"a<", kTagEndOfStream},
        {L"<ID>a</I", L"a</I>", kTagEndOfStream},
        {L"<ID>abc", L"abc", kTagEndOfStream},
        {L"<ID></ID>", L"", kTagEndOfStream},
        {L"<ID><?x?></ID>", L"<?x?>", kTagEndOfStream},
    };
    for (const Case& c : cases)
    {
        std::wistringstream in(c.text);
        GFileIO reader(&in, 0, L"");
        const int tag = reader.GetNextTag();
        // Codes in the table start at 0, while unknown and end tags are negative (-2 and -1), so
        // this confirms that the case starts with a known tag.
        ASSERT_GE(tag, 0) << c.text;
        EXPECT_EQ(reader.GetTagContent(tag), cppstring(c.content)) << c.text;
        EXPECT_EQ(reader.GetNextTag(), c.nextTag) << c.text;
        // Running into the end of the stream, even in the middle of a tag, does not count as a
        // read error.
        EXPECT_FALSE(reader.HasReadError());
    }
}

TEST_F(DocStreamTest, FlushTagTracesWhatItPassesOver)
{
    TraceCapture trace;
    std::wistringstream in(L"<Foo>12</Foo><ID>3</ID>");
    GFileIO reader(&in, 0, L"");
    const int tag = reader.GetNextTag();
    ASSERT_EQ(tag, kTagUnknown);
    // An unknown tag has no table name, so its end is found by the text of the tag itself. The end
    // tag must be consumed as well, or the next call would answer kTagEndTag instead of kTagID.
    reader.FlushTag(tag);
    EXPECT_NE(trace.Text().find(L"Ignoring tag -2 <Foo> contents: 12"), cppstring::npos) << trace.Text();
    EXPECT_EQ(reader.GetNextTag(), kTagID);
}

TEST_F(DocStreamTest, FlushAtTheEndTracesNothing)
{
    TraceCapture trace;
    std::wistringstream in(L"");
    GFileIO reader(&in, 0, L"");
    reader.FlushTag(reader.GetNextTag());
    EXPECT_EQ(trace.Text().find(L"Ignoring tag"), cppstring::npos);
}

namespace
{
// A stored object that records what its reading loop hands it.
class RecordingObject : public GFileIOObject
{
public:
    // The return value steers ReadFromFile. False for an ordinary tag makes the loop flush it with
    // its contents; true for the end tag finishes the object. A tag answered with true must have
    // had its content consumed here, or the loop would meet the leftovers.
    bool ProcessTag(GFileIO* reader, int tag) override
    {
        tags.push_back(tag);
        switch (tag)
        {
        case kTagDataSetName:
            name = reader->GetTagContent(tag);
            return true;
        case kTagDataColumn:
            children.push_back(std::make_unique<RecordingObject>());
            // Must be set before ReadFromFile, because the child's loop runs to its end inside
            // that call.
            children.back()->answerEndTag = answerEndTag;
            children.back()->ReadFromFile(reader);
            return true;
        case kTagEndTag:
            return answerEndTag;
        default:
            return false;
        }
    }
    void BeginReadFromFile() override { ++begun; }

    // Holds the codes in order of arrival, including those answered with false.
    std::vector<int> tags;
    cppstring name;
    int begun = 0;
    bool answerEndTag = true;
    std::vector<std::unique_ptr<RecordingObject>> children;
};
}

TEST_F(DocStreamTest, ReadFromFileReadsNestedObjects)
{
    TraceCapture trace;
    std::wistringstream in(L"<DataSet>\n"
                           L"  <DataSetName>Run 1</DataSetName>\n"
                           L"  <Mystery>a<b>c</b>d</Mystery>\n"
                           L"  <DataColumn>\n"
                           L"    <DataSetName>x</DataSetName>\n"
                           L"  </DataColumn>\n"
                           L"  <ID>4</ID>\n"
                           L"</DataSet>\n"
                           L"<Page>");
    GFileIO reader(&in, 0, L"");
    // The object's own start tag is taken by the caller; ReadFromFile begins with what follows it.
    ASSERT_EQ(reader.GetNextTag(), kTagDataSet);
    RecordingObject set;
    set.ReadFromFile(&reader);
    EXPECT_EQ(set.begun, 1);
    // Only one end tag appears here, because the child's loop consumed the one of DataColumn.
    EXPECT_EQ(set.tags, (std::vector<int>{kTagDataSetName, kTagUnknown, kTagDataColumn, kTagID, kTagEndTag}));
    EXPECT_EQ(set.name, cppstring(L"Run 1"));
    ASSERT_EQ(set.children.size(), 1u);
    EXPECT_EQ(set.children[0]->name, cppstring(L"x"));
    EXPECT_EQ(set.children[0]->tags, (std::vector<int>{kTagDataSetName, kTagEndTag}));
    // Unknown and unhandled tags are passed over whole, and traced.
    EXPECT_NE(trace.Text().find(L"Ignoring tag -2 <Mystery> contents: a<b>c</b>d"), cppstring::npos);
    EXPECT_NE(trace.Text().find(L"Ignoring tag 236 <ID> contents: 4"), cppstring::npos);
    // The loop ends at the object's end tag; the rest is left to the owner.
    EXPECT_EQ(reader.GetNextTag(), kTagPage);
}

TEST_F(DocStreamTest, ReadFromFileEndsAtStopAndAtTheEnd)
{
    {
        std::wistringstream in(L"<DataSetName>a</DataSetName><Stop>End of GUIObjects</Stop><DataSetName>b</DataSetName>");
        GFileIO reader(&in, 0, L"");
        RecordingObject first;
        first.ReadFromFile(&reader);
        // Stop ends the loop although ProcessTag answers false for it. Its text and end tag are
        // passed over too; otherwise the second object would receive that end tag first and finish
        // before reading b.
        EXPECT_EQ(first.tags, (std::vector<int>{kTagDataSetName, kTagStop}));
        RecordingObject second;
        second.ReadFromFile(&reader);
        EXPECT_EQ(second.name, cppstring(L"b"));
        EXPECT_EQ(second.tags, (std::vector<int>{kTagDataSetName, kTagEndOfStream}));
    }
    {
        std::wistringstream in(L"<DataSetName>a</DataSetName>");
        GFileIO reader(&in, 0, L"");
        RecordingObject object;
        object.ReadFromFile(&reader);
        EXPECT_EQ(object.tags, (std::vector<int>{kTagDataSetName, kTagEndOfStream}));
    }
}

// An end tag answered with false is flushed like any other tag. Nothing closes it, so its content
// runs to the end of the stream and swallows the DataSetName that follows. The child sees just its
// end tag, and the owner is left with the end-of-stream code.
TEST_F(DocStreamTest, UnansweredEndTagTakesTheRestOfTheStream)
{
    TraceCapture trace;
    std::wistringstream in(L"<DataColumn></DataColumn><DataSetName>lost</DataSetName>");
    GFileIO reader(&in, 0, L"");
    RecordingObject owner;
    owner.answerEndTag = false;
    owner.ReadFromFile(&reader);
    ASSERT_EQ(owner.children.size(), 1u);
    EXPECT_EQ(owner.children[0]->tags, (std::vector<int>{kTagEndTag}));
    EXPECT_NE(trace.Text().find(L"Ignoring tag -1 </DataColumn> contents: <DataSetName>lost</DataSetName>"),
              cppstring::npos)
        << trace.Text();
    EXPECT_EQ(owner.tags, (std::vector<int>{kTagDataColumn, kTagEndOfStream}));
}

namespace
{
// Reads "<ID>12" and then takes the content the given number of times, with
// a log file open; returns what was logged.
std::string LogOfContentReads(int reads)
{
    TempFolder folder;
    GTLXStream* log = new GTLXStream();
    // EXPECT rather than ASSERT, since GoogleTest's fatal checks work only in functions returning
    // void.
    EXPECT_TRUE(log->fBuffer.Open((folder.WidePath() + L"log.txt").c_str(), std::ios_base::out));
    SetLogStream(log);
    EXPECT_TRUE(IsLogFileOpen());
    {
        std::wistringstream in(L"<ID>12");
        GFileIO reader(&in, 0, L"");
        EXPECT_EQ(reader.GetNextTag(), kTagID);
        for (int i = 0; i < reads; ++i)
            EXPECT_EQ(reader.GetTagContent(kTagID), cppstring(i == 0 ? L"12" : L""));
    }
    // The log has to be closed before the file is read, so that buffered text has reached the
    // disk, and so that later tests do not write to it.
    CloseLogFile();
    return ReadFileBytes(folder.Path() + "log.txt");
}
}

TEST_F(DocStreamTest, SecondEndOfStreamIsLoggedOnce)
{
    // The first read reaches the end but still returns 12, which is normal and not logged. The
    // second finds nothing and is logged; the third and fourth add no further line.
    EXPECT_EQ(LogOfContentReads(1).find("Unexpected eof"), std::string::npos);
    const std::string logged = LogOfContentReads(4);
    const size_t first = logged.find("Unexpected eof in GFileIO::GetTagContent");
    ASSERT_NE(first, std::string::npos) << logged;
    EXPECT_EQ(logged.find("Unexpected eof", first + 1), std::string::npos) << logged;
}

TEST_F(DocStreamTest, ReadsBackWhatTheWriterWrote)
{
    std::wostringstream out;
    // The nesting level is a global shared by the tag writers, so it is reset in case earlier
    // writing left it changed.
    gTagNestingLevel = 0;
    WriteStartTag(&out, kTagDataSet, true);
    WriteStartTag(&out, kTagDataSetName, false);
    out << L" spaced  \n value ";
    WriteEndTag(&out, kTagDataSetName, false);
    WriteEndTag(&out, kTagDataSet, true);

    std::wistringstream in(out.str());
    GFileIO reader(&in, 0, L"");
    ASSERT_EQ(reader.GetNextTag(), kTagDataSet);
    RecordingObject set;
    set.ReadFromFile(&reader);
    // The value must come back with its spaces and line break intact, so nothing may be written
    // between the inner tags and the text.
    EXPECT_EQ(set.name, cppstring(L" spaced  \n value "));
    EXPECT_EQ(reader.GetNextTag(), kTagEndOfStream);
}

TEST_F(DocStreamTest, ReadsAGzipDocumentFromAFile)
{
    TempFolder folder;
    GFileRef ref(folder.WidePath() + L"doc.gmbl", 0);
    ASSERT_TRUE(ref.OSOpenFStream(std::ios_base::out, true));
    gTagNestingLevel = 0;
    WriteStartTag(ref.GetStream(), kTagDataSet, true);
    WriteStartTag(ref.GetStream(), kTagDataSetName, false);
    *ref.GetStream() << L"\u00e9t\u00e9";
    WriteEndTag(ref.GetStream(), kTagDataSetName, false);
    WriteEndTag(ref.GetStream(), kTagDataSet, true);
    ref.OSCloseFStream();
    // These two bytes open every gzip file, which proves that the data was compressed. The stream
    // is closed first so that all of it is on disk.
    EXPECT_EQ(ReadFileBytes(folder.Path() + "doc.gmbl").substr(0, 2), std::string("\x1f\x8b"));

    // Reading passes false and the text still comes back, so compression does not have to be
    // announced when opening for input.
    ASSERT_TRUE(ref.OSOpenFStream(std::ios_base::in, false));
    GFileIO reader(ref.GetStream(), 0, L"");
    ASSERT_EQ(reader.GetNextTag(), kTagDataSet);
    RecordingObject set;
    set.ReadFromFile(&reader);
    EXPECT_EQ(set.name, cppstring(L"\u00e9t\u00e9"));
    ref.OSCloseFStream();
}

TEST_F(DocStreamTest, CharsetSetsTheFileStreamsEncoding)
{
    TempFolder folder;
    const std::string path = folder.WriteFile("doc.cmbl", "<Document>");
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    ASSERT_TRUE(ref.OSOpenFStream(std::ios_base::in, false));
    GFileIO reader(ref.GetStream(), 0, L"");
    struct Case
    {
        const wchar_t* text;
        int32_t encoding;
    };
    // The charset name is searched for within the text and is case-sensitive, so lower-case
    // windows-1252 gives 0. UTF-8 wins when both names occur. One reader serves all the cases, so
    // the 0 after an earlier 1 or 2 also shows that an unrecognised name resets the encoding.
    const Case cases[] = {
        {L"Windows-1252", 2}, {L"UTF-8", 1}, {L"ISO-8859-1", 0}, {L"windows-1252", 0},
        {L"UTF-8 Windows-1252", 1}, {L"x Windows-1252 y", 2}, {L"", 0},
    };
    for (const Case& c : cases)
    {
        reader.SetStreamEncodingFromText(c.text);
        EXPECT_EQ(ref.GetStream()->fBuffer.encoding, c.encoding) << c.text;
    }
    ref.OSCloseFStream();

    // Other streams, and no stream, are left alone.
    std::wistringstream in(L"");
    GFileIO memoryReader(&in, 0, L"");
    memoryReader.SetStreamEncodingFromText(L"UTF-8");
    GFileIO noStream(nullptr, 0, L"");
    noStream.SetStreamEncodingFromText(L"UTF-8");
}

TEST_F(DocStreamTest, ReaderCanOwnItsStream)
{
    auto* in = new std::wistringstream(L"<ID>1</ID>");
    GFileIO reader(in, 0, L"");
    reader.SetOwnsStream(true);
    EXPECT_EQ(reader.GetNextTag(), kTagID);
}   // the sanitizer reports a leak if the stream is not deleted
