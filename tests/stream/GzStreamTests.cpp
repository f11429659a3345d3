/*
 * Checks the byte stream buffer gzstreambuf, which reads and writes plain and gzip files, and the
 * streams gzstreambase and gzstream on top of it. WriteBytes and ReadBytes take a file through
 * open, transfer and close, while zlib's own calls and the gzip tool act as second writer and
 * reader, so an error made alike in both directions still shows. Failures appear in different
 * places, and the tests keep them apart: a null result from open or close, a line on standard
 * output when the system cannot open the file, and read_failed after the end for damaged data.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <zlib.h>

#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/stream/StreamTestSupport.h"
#include "core/objects/gzstream.h"

namespace
{

std::string SomeBytes(size_t n)
{
    std::string bytes;
    // Multiplying by 7 steps through all byte values, and i / 251 shifts the pattern so that it
    // does not repeat every 256 bytes. A lost, doubled or swapped block therefore changes the
    // content.
    for (size_t i = 0; i < n; ++i)
        bytes.push_back(char((i * 7 + i / 251) & 0xFF));
    return bytes;
}

bool WriteBytes(const std::string& path, const std::string& bytes, bool compress)
{
    gzstreambuf buffer;
    if (buffer.open(Wide(path).c_str(), std::ios_base::out, compress) == nullptr)
        return false;
    // The result is kept until the buffer is closed, because bytes still held in memory may reach
    // the file only then. Success needs both the full count and a close that is not null.
    bool all = buffer.sputn(bytes.data(), std::streamsize(bytes.size())) == std::streamsize(bytes.size());
    return buffer.close() != nullptr && all;
}

std::string ReadBytes(const std::string& path, bool compress = true)
{
    gzstreambuf buffer;
    if (buffer.open(Wide(path).c_str(), std::ios_base::in, compress) == nullptr)
        return "<not open>";
    std::string bytes;
    // c must be an int: byte 0xFF arrives as 255 and differs from EOF, whereas in a signed char it
    // would end the loop early.
    for (int c = buffer.sbumpc(); c != EOF; c = buffer.sbumpc())
        bytes.push_back(char(c));
    return bytes;
}

// Compresses with zlib directly, not through the buffer under test. The file must be closed before
// it is read, since gzclose writes the last data and the trailer.
std::string GzipBytes(const std::string& bytes)
{
    TempFolder folder;
    std::string path = folder.Path() + "z.gz";
    gzFile file = gzopen(path.c_str(), "wb9");
    gzwrite(file, bytes.data(), unsigned(bytes.size()));
    gzclose(file);
    return ReadFileBytes(path);
}
}

TEST(GzStream, PlainWriteHoldsExactlyTheBytes)
{
    TempFolder folder;
    std::string path = folder.Path() + "abc.txt";
    ASSERT_TRUE(WriteBytes(path, "abc", false));
    EXPECT_EQ("abc", ReadFileBytes(path));

    std::string big = SomeBytes(100000);
    ASSERT_TRUE(WriteBytes(path, big, false));
    EXPECT_EQ(big, ReadFileBytes(path));
}

TEST(GzStream, CompressedWriteIsAGzipFileTheToolReads)
{
    TempFolder folder;
    std::string path = folder.Path() + "abc.gz";
    ASSERT_TRUE(WriteBytes(path, "abc", true));
    std::string file = ReadFileBytes(path);
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ('\x1F', file[0]);
    EXPECT_EQ('\x8B', file[1]);
    EXPECT_EQ("abc", ReadBytes(path));

    // The skip leaves the test at once, so the checks that need no tool come before it.
    if (!HaveGzipTool())
        GTEST_SKIP() << "no gzip tool on this machine";
    std::string out;
    ASSERT_TRUE(GunzipWithTool(path, &out));
    EXPECT_EQ("abc", out);

    std::string big = SomeBytes(300000);
    ASSERT_TRUE(WriteBytes(path, big, true));
    ASSERT_TRUE(GunzipWithTool(path, &out));
    EXPECT_EQ(big, out);
}

TEST(GzStream, ReadsPlainAndCompressedFilesAlike)
{
    TempFolder folder;
    std::string content = SomeBytes(50000);
    std::string plain = folder.WriteFile("plain.bin", content);
    std::string packed = folder.WriteFile("packed.bin", GzipBytes(content));
    EXPECT_EQ(content, ReadBytes(plain));
    EXPECT_EQ(content, ReadBytes(packed));
    // The compress flag makes no difference to reading.
    EXPECT_EQ(content, ReadBytes(packed, false));
    // Nor does the gzip signature alone make a file compressed.
    std::string fake = folder.WriteFile("fake.bin", "\x1F");
    // The single byte 1F is only the first half of the signature 1F 8B, so it has to come back as
    // plain content.
    EXPECT_EQ("\x1F", ReadBytes(fake));
}

TEST(GzStream, EmptyFileEndsAtOnce)
{
    TempFolder folder;
    std::string path = folder.WriteFile("empty", "");
    gzstreambuf buffer;
    ASSERT_NE(nullptr, buffer.open(Wide(path).c_str(), std::ios_base::in, true));
    // sgetc only looks and sbumpc takes; both must report the end, again and again.
    EXPECT_EQ(EOF, buffer.sgetc());
    EXPECT_EQ(EOF, buffer.sbumpc());
}

TEST(GzStream, CutGzipGivesWhatDecompressesThenEnds)
{
    TempFolder folder;
    std::string content(200000, 'x');
    for (size_t i = 0; i < content.size(); i += 3)
        content[i] = char('a' + i % 26);
    std::string packed = GzipBytes(content);
    std::string path = folder.WriteFile("cut.gz", packed.substr(0, packed.size() / 2));
    testing::internal::CaptureStdout();
    std::string got = ReadBytes(path);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_LT(got.size(), content.size());
    // How much can be decompressed depends on where the cut falls, so only a true beginning of the
    // content is required. ReadBytes does not look at read_failed; the test of damaged data does.
    EXPECT_EQ(content.substr(0, got.size()), got);
}

TEST(GzStream, RefusedModesReturnNullSilently)
{
    TempFolder folder;
    std::string path = folder.WriteFile("x", "x");
    const std::ios_base::openmode refused[] = {
        std::ios_base::out | std::ios_base::app,
        std::ios_base::out | std::ios_base::ate,
        std::ios_base::in | std::ios_base::ate,
        std::ios_base::in | std::ios_base::out,
    };
    for (std::ios_base::openmode mode : refused)
    {
        for (bool compress : {false, true})
        {
            // A new buffer for each attempt, so that no earlier open can influence the refusal.
            // The refusal has to come before the file is opened for writing, which would empty it.
            gzstreambuf buffer;
            testing::internal::CaptureStdout();
            EXPECT_EQ(nullptr, buffer.open(Wide(path).c_str(), mode, compress)) << int(mode);
            EXPECT_EQ("", testing::internal::GetCapturedStdout());
            EXPECT_FALSE(buffer.is_open());
        }
    }
    EXPECT_EQ("x", ReadFileBytes(path)) << "a refused open must not touch the file";
}

TEST(GzStream, AFailedOpenNamesItsFileAndTheReason)
{
    TempFolder folder;
    gzstreambuf buffer;
    // The message goes to standard output. strerror supplies the expected reason, so the test does
    // not depend on the system's wording.
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, buffer.open(Wide(folder.Path() + "missing").c_str(), std::ios_base::in, true));
    EXPECT_EQ("gzstreambuf::open: could not open \"" + folder.Path() + "missing\" for reading: " +
                  std::strerror(ENOENT) + "\n",
              testing::internal::GetCapturedStdout());

    for (bool compress : {false, true})
    {
        gzstreambase stream;
        testing::internal::CaptureStdout();
        stream.open(Wide(folder.Path() + "no/such/folder").c_str(), std::ios_base::out, compress);
        EXPECT_EQ("gzstreambuf::open: could not open \"" + folder.Path() + "no/such/folder\" for writing: " +
                      std::strerror(ENOENT) + "\n",
                  testing::internal::GetCapturedStdout())
            << compress;
        // The buffer reports a failed open by returning null, and the stream has to turn that into
        // its bad state.
        EXPECT_TRUE(stream.bad());
    }
}

TEST(GzStream, StepsBackOverTheLastBytesOfThePreviousBlock)
{
    TempFolder folder;
    std::string content = SomeBytes(20000);
    std::string path = folder.WriteFile("blocks", content);
    gzstreambuf buffer;
    ASSERT_NE(nullptr, buffer.open(Wide(path).c_str(), std::ios_base::in, true));
    size_t position = 0;
    int refills = 0;
    while (buffer.sbumpc() != EOF)
    {
        ++position;
        // in_avail is 0 exactly at a block end: the next read refills.
        if (buffer.in_avail() == 0 && position < content.size())
        {
            // Refills the buffer but takes nothing, so position is still the index of the next
            // byte. At the end of the file there is no refill, hence the size check above.
            ASSERT_NE(EOF, buffer.sgetc());
            ++refills;
            for (int back = 1; back <= gzstreambuf::kPutBackLength; ++back)
            {
                int c = buffer.sungetc();
                ASSERT_NE(EOF, c);
                // The first step back gives content[position - 1], the last content[position -
                // kPutBackLength]; the first block must be at least that long.
                EXPECT_EQ(static_cast<unsigned char>(content[position - back]), c);
            }
            // Takes the same bytes again so that position and the buffer agree for the outer loop.
            for (int back = 0; back < gzstreambuf::kPutBackLength; ++back)
                buffer.sbumpc();
        }
    }
    EXPECT_EQ(content.size(), position);
    // Without a single refill the checks in the loop would never run and the test would prove
    // nothing.
    EXPECT_GE(refills, 1);
}

TEST(GzStream, SecondOpenKeepsTheFirstFile)
{
    TempFolder folder;
    std::string first = folder.Path() + "first";
    std::string second = folder.Path() + "second";
    gzstream stream;
    stream.open(Wide(first).c_str(), std::ios_base::out, false);
    ASSERT_TRUE(stream.is_open());
    stream.open(Wide(second).c_str(), std::ios_base::out, false);
    EXPECT_TRUE(stream.bad());
    EXPECT_TRUE(stream.is_open());
    // The refused open left the stream bad, and a bad stream ignores output; the first file is
    // still open underneath.
    stream.clear();
    stream << "one";
    stream.close();
    EXPECT_EQ("one", ReadFileBytes(first));
    EXPECT_FALSE(FileExistsOnDisk(second));
}

TEST(GzStream, CloseOfAClosedBuffer)
{
    gzstreambuf buffer;
    EXPECT_EQ(nullptr, buffer.close());
    gzstreambase stream;
    stream.close();
    // The buffer answers null for a file that is not open, but the stream must not treat that as
    // an error.
    EXPECT_TRUE(stream.good());
}

TEST(GzStream, SyncReachesTheFileWhileOpen)
{
    TempFolder folder;
    for (bool compress : {false, true})
    {
        std::string path = folder.Path() + (compress ? "synced.gz" : "synced.txt");
        gzstreambuf buffer;
        ASSERT_NE(nullptr, buffer.open(Wide(path).c_str(), std::ios_base::out, compress));
        buffer.sputn("hello", 5);
        // For gzip the sync has to push out what the compressor holds back, while the file still
        // lacks its trailer. Writing must be able to go on afterwards.
        EXPECT_EQ(0, buffer.pubsync());
        // Another reader sees the bytes before the file is closed.
        EXPECT_EQ("hello", ReadBytes(path)) << compress;
        buffer.sputn(" world", 6);
        ASSERT_NE(nullptr, buffer.close());
        EXPECT_EQ("hello world", ReadBytes(path)) << compress;
    }
}

TEST(GzStream, ByteIOStreamReadsAndWrites)
{
    TempFolder folder;
    std::string path = folder.Path() + "lines.gz";
    {
        // The inner block ends the stream's life before the file is read, so that the compressed
        // data is complete.
        gzstream out;
        out.open(Wide(path).c_str(), std::ios_base::out, true);
        out << "first line\nsecond " << 42 << "\n";
    }
    gzstream in;
    in.open(Wide(path).c_str(), std::ios_base::in, true);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ("first line", line);
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ("second 42", line);
    EXPECT_FALSE(std::getline(in, line));
}

TEST(GzStream, DamagedCompressedDataIsAFailedReadNotAnEnd)
{
    TempFolder folder;
    std::string content;
    // The remainders keep changing, so the text does not shrink to almost nothing and the damage
    // hits real data. The largest product, 19999 * 7919, is about 158 million and fits an int.
    for (int i = 0; i < 20000; ++i)
        content += std::to_string(i * 7919 % 10007) + "\n";
    for (const GzipDamageCase& c : GzipDamageCases(content))
    {
        const std::string path = folder.WriteFile("case.gz", c.bytes);
        testing::internal::CaptureStdout();
        gzstreambuf buffer;
        ASSERT_NE(nullptr, buffer.open(Wide(path).c_str(), std::ios_base::in, false)) << c.label;
        std::string got;
        for (int ch = buffer.sbumpc(); ch != EOF; ch = buffer.sbumpc())
            got.push_back(char(ch));
        EXPECT_EQ("", testing::internal::GetCapturedStdout()) << c.label;
        // sbumpc gives EOF for a damaged file as well as for a complete one, so only read_failed
        // tells them apart.
        EXPECT_EQ(c.fails, buffer.read_failed()) << c.label;
        if (!c.fails)
        {
            EXPECT_EQ(content, got) << c.label;
        }
        // Nothing more comes after the end, whichever it was.
        EXPECT_EQ(EOF, buffer.sgetc()) << c.label;
        EXPECT_EQ(c.fails, buffer.read_failed()) << c.label;
    }
}
