/*
 * Takes GTLXStream, a wide character stream over plain or gzip files, through real files in both
 * directions. Text passes through fBuffer, which encodes it as UTF-8 on writing and decodes it by
 * the chosen encoding on reading. WrittenBytes writes with the stream and looks at the raw bytes,
 * ReadWholeFile reads given files, and Utf8 is a separate encoder to compare with. The settings
 * live in fBuffer: the tests set compress before Open and the mark flag after it. Many reading
 * tests place sequences around the end of a refill, where a character can be split between two
 * blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/foundation/GCodecvtUTF8.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/stream/StreamTestSupport.h"
#include "tests/support/UTF8SequenceCases.h"

namespace
{

const std::ios_base::openmode kOut = std::ios_base::out;
const std::ios_base::openmode kIn = std::ios_base::in | std::ios_base::binary;

// Writes the text through a wide stream and gives the file's bytes.
std::string WrittenBytes(const cppstring& text, int32_t encoding = 1, bool writeMark = false)
{
    TempFolder folder;
    std::string path = folder.Path() + "out.txt";
    {
        // The stream has to be gone before the file is read back, because its last characters may
        // still be in memory until then.
        GTLXStream stream;
        stream.fBuffer.encoding = encoding;
        EXPECT_TRUE(stream.fBuffer.Open(Wide(path).c_str(), kOut));
        // An opened stream writes no mark by itself; setting the flag to 0 asks for one.
        if (writeMark)
            SetByteOrderMarkFlag(stream.fBuffer.state, 0);
        stream << text;
        EXPECT_TRUE(stream.good());
    }
    return ReadFileBytes(path);
}

// A hand-made UTF-8 form, independent of the code under test.
std::string Utf8(const cppstring& text)
{
    std::string out;
    for (wchar_t wc : text)
    {
        // The code is used as it is, with no check for surrogates or codes above U+10FFFF, so the
        // text must hold real characters only.
        uint32_t c = uint32_t(wc);
        if (c < 0x80)
            out.push_back(char(c));
        else if (c < 0x800)
        {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else
        {
            // For U+1F600 the shifts give 0, 1F, 18 and 0, hence the bytes F0 9F 98 80.
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

cppstring MixedText(size_t n)
{
    const wchar_t samples[] = {L'a', L'\xE9', L'\x20AC', L'\n', L'Z', L'\x3A9', L'\x1F600', L' ', L'\xFFFD'};
    cppstring text;
    // The samples take one to four bytes each, and i / 7 shifts their order: i = 0, 1, 2 picks
    // samples 0, 5 and 1, and i = 7 picks 36 % 9 = 0. Zero must not become a sample, because it
    // writes no byte and the text would not come back whole.
    for (size_t i = 0; i < n; ++i)
        text.push_back(samples[(i * 5 + i / 7) % (sizeof(samples) / sizeof(samples[0]))]);
    return text;
}
}

TEST(TLXStream, WritesUTF8WithoutAMark)
{
    EXPECT_EQ("\xC3\xA9", WrittenBytes(L"\xE9"));
    EXPECT_EQ("\xE2\x82\xAC", WrittenBytes(L"\x20AC"));
    EXPECT_EQ("A\xF0\x9F\x98\x80z", WrittenBytes(L"A\U0001F600z"));
    // The encoding only matters for reading.
    EXPECT_EQ("\xC3\xA9", WrittenBytes(L"\xE9", 0));
    EXPECT_EQ("\xC3\xA9", WrittenBytes(L"\xE9", 2));
}

TEST(TLXStream, ZeroCharacterWritesNoByte)
{
    cppstring text = L"a";
    // Added on its own because a zero inside the literal would end it. Such a character is dropped
    // without making the stream fail.
    text.push_back(L'\0');
    text += L"b";
    EXPECT_EQ("ab", WrittenBytes(text));
}

TEST(TLXStream, MarkAskedForGoesBeforeTheFirstCharacterOnce)
{
    // The four-byte character after the A shows that the mark is not repeated. In the next check
    // it comes first, so mark and character take seven bytes together.
    EXPECT_EQ("\xEF\xBB\xBF" "A\xF0\x9F\x98\x80", WrittenBytes(L"A\U0001F600", 1, true));
    EXPECT_EQ("\xEF\xBB\xBF\xF0\x9F\x98\x80", WrittenBytes(L"\U0001F600", 1, true));
}

TEST(TLXStream, LongTextIsWrittenByteForByte)
{
    cppstring text = MixedText(100003);
    EXPECT_EQ(Utf8(text), WrittenBytes(text));

    // Character by character through put() gives the same bytes.
    TempFolder folder;
    std::string path = folder.Path() + "put.txt";
    {
        GTLXStream stream;
        ASSERT_TRUE(stream.fBuffer.Open(Wide(path).c_str(), kOut));
        // The same text goes in one character at a time here and in one insertion above; the place
        // where the buffer fills up must not matter in either case.
        for (wchar_t c : text)
            stream.put(c);
    }
    EXPECT_EQ(Utf8(text), ReadFileBytes(path));
}

TEST(TLXStream, FlushReachesTheFile)
{
    TempFolder folder;
    for (bool compress : {false, true})
    {
        std::string path = folder.Path() + (compress ? "f.gz" : "f.txt");
        GTLXStream stream;
        stream.fBuffer.compress = compress;
        ASSERT_TRUE(stream.fBuffer.Open(Wide(path).c_str(), kOut));
        stream << L"caf\xE9" << std::flush;
        // A second stream reads the file while the first still has it open. In the gzip case there
        // is no trailer yet, but the flushed text must already be readable.
        EXPECT_EQ(L"caf\xE9", ReadWholeFile(path)) << compress;
        stream << L" au lait";
        // Closing writes the rest, and the earlier flush must not have damaged the file for what
        // follows.
        stream.fBuffer.Close();
        EXPECT_EQ(L"caf\xE9 au lait", ReadWholeFile(path)) << compress;
    }
}

TEST(TLXStream, GzipRoundTripTheToolReads)
{
    TempFolder folder;
    std::string path = folder.Path() + "doc.cmbl";
    cppstring text = MixedText(50000);
    {
        GTLXStream stream;
        stream.fBuffer.compress = true;
        ASSERT_TRUE(stream.fBuffer.Open(Wide(path).c_str(), kOut));
        stream << text;
    }
    EXPECT_EQ("\x1F\x8B", ReadFileBytes(path).substr(0, 2));
    EXPECT_EQ(text, ReadWholeFile(path));

    // Skipping ends the test here, so the checks that need no tool have already run.
    if (!HaveGzipTool())
        GTEST_SKIP() << "no gzip tool on this machine";
    std::string bytes;
    ASSERT_TRUE(GunzipWithTool(path, &bytes));
    EXPECT_EQ(Utf8(text), bytes);
}

TEST(TLXStream, ReadsPlainAndGzipFilesAlike)
{
    TempFolder folder;
    cppstring text = MixedText(3000);
    std::string plain = folder.WriteFile("plain.txt", Utf8(text));
    std::string packed = folder.Path() + "packed.txt";
    {
        GTLXStream stream;
        stream.fBuffer.compress = true;
        ASSERT_TRUE(stream.fBuffer.Open(Wide(packed).c_str(), kOut));
        stream << text;
    }
    // Both names end in .txt and both reads set the same compress flag, so only the content can
    // tell the two kinds apart.
    EXPECT_EQ(text, ReadWholeFile(plain));
    EXPECT_EQ(text, ReadWholeFile(packed));
}

TEST(TLXStream, SequenceAcrossTheRefillBoundaryIsDecodedWhole)
{
    TempFolder folder;
    // A refill takes 255 bytes: put the euro sign's three bytes on every
    // position around that boundary.
    for (size_t prefix = 250; prefix <= 256; ++prefix)
    {
        // With 252 letters the euro sign just fits into the first refill. With 253 two of its
        // bytes are in the first and one in the second, with 254 one and two, so the bytes already
        // read must be kept for the next refill. From 255 on it lies wholly in the second.
        std::string bytes = std::string(prefix, 'a') + "\xE2\x82\xAC" + "b";
        std::string path = folder.WriteFile("edge" + std::to_string(prefix), bytes);
        EXPECT_EQ(cppstring(prefix, L'a') + L"\x20AC" L"b", ReadWholeFile(path)) << prefix;
    }
    // And a long run of multi-byte characters, which cross boundaries everywhere.
    cppstring text;
    for (int i = 0; i < 2000; ++i)
        text += L"\x20AC\x1F600\xE9";
    EXPECT_EQ(text, ReadWholeFile(folder.WriteFile("long", Utf8(text))));
}

TEST(TLXStream, BadBytesBecomeReplacementCharacters)
{
    TempFolder folder;
    // A bad part ends where a new character can start: in x C3 C3 A9 y only the first C3 is
    // replaced, and the second one forms a character with A9. A sequence cut by the end of the
    // file gives one U+FFFD, however many of its bytes are there.
    struct Case
    {
        std::string bytes;
        cppstring text;
    } cases[] = {
        {"A\x80" "B", L"A\xFFFD" L"B"},
        {"\x80" "AB", L"\xFFFD" L"AB"},
        {"\xE2" "AB", L"\xFFFD" L"AB"},
        {"x\xC3\xC3\xA9y", L"x\xFFFD\xE9y"},
        {"A\xE2\x82", L"A\xFFFD"},
        {"\xE2", L"\xFFFD"},
        {"\xF0\x9F\x98", L"\xFFFD"},
    };
    int n = 0;
    for (const Case& c : cases)
        EXPECT_EQ(c.text, ReadWholeFile(folder.WriteFile("bad" + std::to_string(n++), c.bytes))) << c.bytes;

    // Nothing after a bad byte is lost, also far past the first refill.
    std::string bytes = std::string(300, 'a') + "\xFF" + std::string(300, 'b') + "\xBF" + std::string(10, 'c');
    cppstring expected = cppstring(300, L'a') + L"\xFFFD" + cppstring(300, L'b') + L"\xFFFD" + cppstring(10, L'c');
    // Has to exist before the read, whose trace output it collects.
    TraceCapture trace;
    EXPECT_EQ(expected, ReadWholeFile(folder.WriteFile("many", bytes)));
    // The message appears once although two bytes were replaced, so it must not be traced for each
    // replacement.
    EXPECT_EQ(1u, CountOccurrences(trace.Text(), L"BAD conversion .... returning traits::eof \n"));
    EXPECT_NE(cppstring::npos, trace.Text().find(L"GTLXStream underflow("));
}

TEST(TLXStream, TheStandardsSequencesReadWithOneReplacementPerIllFormedPart)
{
    // Each sequence alone and cut by a refill's boundary (255 bytes) at
    // every place.
    TempFolder folder;
    int n = 0;
    for (const UTF8SequenceCase& c : UTF8SequenceCases())
        for (size_t prefix : {0, 249, 250, 251, 252, 253, 254})
        {
            // The first refill ends after 255 - prefix bytes of the case: after 6 for 249, after 1
            // for 254. With prefix 0 the case is read from the start of the file. The counter
            // gives each file its own name.
            const std::string path = folder.WriteFile("seq" + std::to_string(n++), std::string(prefix, 'a') + c.bytes);
            EXPECT_EQ(cppstring(prefix, L'a') + c.text, ReadWholeFile(path)) << c.name << " after " << prefix;
        }
}

TEST(TLXStream, MarkIsLookedForOnlyWhenAsked)
{
    TempFolder folder;
    std::string path = folder.WriteFile("bom.txt", "\xEF\xBB\xBF" "caf\xC3\xA9");
    // Opened as a document is: the mark is a character.
    EXPECT_EQ(L"\xFEFF" L"caf\xE9", ReadWholeFile(path));
    // As the text import opens it (Windows-1252, flag cleared): passed over, read as UTF-8.
    EXPECT_EQ(L"caf\xE9", ReadWholeFile(path, 2, true));
    // Without a mark the import keeps its encoding.
    EXPECT_EQ(L"caf\xC3\xA9", ReadWholeFile(folder.WriteFile("nobom.txt", "caf\xC3\xA9"), 2, true));
    // Too short to be tested; the flag still becomes 1.
    GTLXStream stream;
    ASSERT_TRUE(stream.fBuffer.Open(Wide(folder.WriteFile("two", "\xEF\xBB")).c_str(), kIn));
    // Nothing has been read since Open, so the encoding and the flag set here already apply to the
    // first refill.
    stream.fBuffer.encoding = 0;
    SetByteOrderMarkFlag(stream.fBuffer.state, 0);
    // Two bytes cannot hold the three-byte mark, so they are ordinary input and encoding 0 gives
    // each byte as the character of the same code.
    EXPECT_EQ(L"\xEF\xBB", ReadAll(stream));
    EXPECT_EQ(1u, GetByteOrderMarkFlag(stream.fBuffer.state));
}

TEST(TLXStream, SingleByteEncodings)
{
    TempFolder folder;
    std::string path = folder.WriteFile("narrow.txt", "\x80\x81\xE9");
    // The unassigned byte 0x81 gives a zero character, not a U+FFFD, and the reading goes on
    // behind it.
    EXPECT_EQ(cppstring(L"\x20AC") + wchar_t(0) + L"\xE9", ReadWholeFile(path, 2));
    EXPECT_EQ(L"\x80\x81\xE9", ReadWholeFile(path, 0));
}

TEST(TLXStream, EncodingChangeAppliesFromTheNextRefill)
{
    TempFolder folder;
    // The letters fill the first refill exactly, so E9 is the first byte of the second one.
    std::string bytes = std::string(255, 'a') + "\xE9";
    GTLXStream stream;
    ASSERT_TRUE(stream.fBuffer.Open(Wide(folder.WriteFile("switch", bytes)).c_str(), kIn));
    // This get fills the buffer under the old encoding; 254 letters are then waiting there already
    // converted. E9 is converted after the change and becomes a character, where UTF-8 would see a
    // cut sequence.
    EXPECT_EQ(L'a', stream.get());
    stream.fBuffer.encoding = 2;
    cppstring rest = ReadAll(stream);
    EXPECT_EQ(cppstring(254, L'a') + L"\xE9", rest);
}

TEST(TLXStream, LinesAndCharacters)
{
    TempFolder folder;
    GTLXStream stream;
    ASSERT_TRUE(stream.fBuffer.Open(Wide(folder.WriteFile("lines", "one\ntw\xC3\xB6\n")).c_str(), kIn));
    std::wstring line;
    // widen needs a working character type facet in the stream's locale; the getline below without
    // a delimiter uses it by itself.
    ASSERT_TRUE(std::getline(stream, line, stream.widen('\n')));
    EXPECT_EQ(L"one", line);
    EXPECT_EQ(L't', stream.get());
    ASSERT_TRUE(std::getline(stream, line));
    EXPECT_EQ(L"w\xF6", line);
    // The file ends right after the last newline. get finds no character, which sets fail along
    // with eof.
    EXPECT_EQ(std::char_traits<wchar_t>::eof(), stream.get());
    EXPECT_TRUE(stream.eof());
    EXPECT_TRUE(stream.fail());
}

TEST(TLXStream, SeekingFails)
{
    TempFolder folder;
    GTLXStream stream;
    ASSERT_TRUE(stream.fBuffer.Open(Wide(folder.WriteFile("s", "abc")).c_str(), kIn));
    // tellg only hands back the buffer's -1 and leaves the state as it is, so the failure checked
    // below comes from seekg.
    EXPECT_EQ(std::streampos(-1), stream.tellg());
    stream.seekg(1);
    EXPECT_TRUE(stream.fail());
}

TEST(TLXStream, RefusedModesDoNotOpen)
{
    TempFolder folder;
    std::string path = folder.WriteFile("m", "abc");
    const std::ios_base::openmode refused[] = {
        std::ios_base::out | std::ios_base::app,
        std::ios_base::out | std::ios_base::ate,
        std::ios_base::in | std::ios_base::out,
    };
    for (std::ios_base::openmode mode : refused)
    {
        // Each mode gets a stream of its own, and the file must keep its content: a refusal may
        // not come after an open that empties it.
        GTLXStream stream;
        EXPECT_FALSE(stream.fBuffer.Open(Wide(path).c_str(), mode)) << int(mode);
        EXPECT_FALSE(stream.fBuffer.IsOpen());
    }
    EXPECT_EQ("abc", ReadFileBytes(path));
}

TEST(TLXStream, SecondOpenIsRefusedAndKeepsTheFirstFile)
{
    TempFolder folder;
    std::string first = folder.Path() + "first";
    std::string second = folder.Path() + "second";
    GTLXStream stream;
    ASSERT_TRUE(stream.fBuffer.Open(Wide(first).c_str(), kOut));
    stream << L"1";
    // Open is called on the buffer, not on the stream, so its refusal leaves the stream's state
    // good and the next insertion works without a clear().
    EXPECT_FALSE(stream.fBuffer.Open(Wide(second).c_str(), kOut));
    EXPECT_TRUE(stream.fBuffer.IsOpen());
    stream << L"2";
    EXPECT_EQ(0, stream.fBuffer.Close());
    EXPECT_EQ("12", ReadFileBytes(first));
    EXPECT_FALSE(FileExistsOnDisk(second));
}

TEST(TLXStream, WritingWhileClosedFails)
{
    GTLXStream never;
    // The flush makes sure that the failure shows even if a character were only stored at first.
    never << L"x" << std::flush;
    EXPECT_TRUE(never.bad());

    TempFolder folder;
    std::string path = folder.Path() + "closed";
    GTLXStream stream;
    ASSERT_TRUE(stream.fBuffer.Open(Wide(path).c_str(), kOut));
    stream << L"x";
    EXPECT_EQ(0, stream.fBuffer.Close());
    // Closing a second time is no error and gives 0 again.
    EXPECT_EQ(0, stream.fBuffer.Close());
    stream << L"y" << std::flush;
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ("x", ReadFileBytes(path));
}

TEST(TLXStream, ReadStreamDoesNotWriteAndViceVersa)
{
    TempFolder folder;
    std::string path = folder.WriteFile("r", "abc");
    {
        GTLXStream reader;
        ASSERT_TRUE(reader.fBuffer.Open(Wide(path).c_str(), kIn));
        // The text must not get into the file by way of the read buffer; the stream turns bad and
        // the file is checked after it is gone.
        reader << L"zzz" << std::flush;
        EXPECT_TRUE(reader.bad());
    }
    EXPECT_EQ("abc", ReadFileBytes(path));

    GTLXStream writer;
    ASSERT_TRUE(writer.fBuffer.Open(Wide(folder.Path() + "w").c_str(), kOut));
    EXPECT_EQ(std::char_traits<wchar_t>::eof(), writer.get());
}

TEST(TLXStream, RefusedWriteMakesTheStreamBad)
{
    if (!FileExistsOnDisk("/dev/full"))
        GTEST_SKIP() << "no full device";
    GTLXStream stream;
    // This device can be opened, but every write to it fails as if the disk were full, so the
    // error appears only when the flush sends the bytes out.
    ASSERT_TRUE(stream.fBuffer.Open(L"/dev/full", kOut));
    stream << L"lost" << std::flush;
    EXPECT_TRUE(stream.bad());
    // Close gives 0 here as well, so the loss is known only from the stream's bad state, which has
    // to be checked.
    EXPECT_EQ(0, stream.fBuffer.Close());
}

TEST(TLXStream, DamagedCompressedDataLeavesTheStreamBadNotAtItsEnd)
{
    TempFolder folder;
    std::string content;
    for (int i = 0; i < 20000; ++i)
        content += "<ID>" + std::to_string(i) + "</ID>\n";
    for (const GzipDamageCase& c : GzipDamageCases(content))
    {
        const std::string path = folder.WriteFile("case.cmbl", c.bytes);
        GTLXStream stream;
        ASSERT_TRUE(stream.fBuffer.Open(Wide(path).c_str(), kIn)) << c.label;
        // The loop in ReadAll stops in the same way at the true end and at damaged data, and what
        // came before the damage is returned.
        const cppstring text = ReadAll(stream);
        EXPECT_TRUE(stream.eof()) << c.label;
        // eof is set in each of the cases, so a reader that must not take a damaged document for a
        // complete one has to ask for bad.
        EXPECT_EQ(c.fails, stream.bad()) << c.label;
        EXPECT_EQ(c.fails, stream.fBuffer.HasReadFailed()) << c.label;
        if (!c.fails)
        {
            EXPECT_EQ(Wide(content), text) << c.label;
        }
    }
}
