/*
 * Runs GFileRef and the file functions around it against real files in a temporary folder. The
 * tests follow a reference from its path through opening, copying and closing its stream, then
 * cover queries, folder listing and deletion. Others check relative paths, the search for a
 * referenced file, unique and default names, and the movie paths read from a document. The last
 * one follows partial files across two processes. Results are mostly checked on the disk itself,
 * by reading bytes back or asking whether a path still exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/foundation/GAssert.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{

// lstat looks at the link itself, so a link whose target is gone still counts as existing. The
// deletion tests depend on this.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Strings from the build's Support folder.
class FileRefTest : public ::testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    TempFolder fFolder;
};

const std::ios_base::openmode kIn = std::ios_base::in | std::ios_base::binary;
}

TEST_F(FileRefTest, ConstructionAsksWhetherThePathIsAFolder)
{
    // The path is looked up on the disk when the reference is made, although kind 0 says nothing
    // about folders.
    GFileRef folder(fFolder.WidePath(), 0);
    EXPECT_TRUE(folder.IsDirectory());
    GFileRef file(Wide(fFolder.WriteFile("a.txt", "a")), 0);
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_EQ(L"a.txt", file.GetFileName());
    // The folder part keeps its trailing "/", as the temporary folder's own path does.
    EXPECT_EQ(fFolder.WidePath(), file.GetFolder());
    EXPECT_EQ(kFileEncodingUTF8, file.GetEncoding());

    // SetPath changes nothing but the path.
    folder.SetStationery(true);
    // The path now names a file, yet IsDirectory still gives the remembered answer. Code that
    // moves a reference to another path needs SetPathAndKind to have it looked up again, and that
    // call also clears the stationery flag.
    folder.SetPath(file.GetPath());
    EXPECT_TRUE(folder.IsDirectory());
    EXPECT_TRUE(folder.IsStationery());
    folder.SetPathAndKind(file.GetPath(), 0);
    EXPECT_FALSE(folder.IsDirectory());
    EXPECT_FALSE(folder.IsStationery());
}

TEST_F(FileRefTest, CopiesNeverShareTheStream)
{
    GFileRef source(Wide(fFolder.Path() + "out.txt"), 0);
    source.SetEncoding(kFileEncodingWindows1252);
    source.SetStationery(true);
    ASSERT_TRUE(source.OSOpenFStream(std::ios_base::out, false));

    // A copy takes the path, encoding and stationery flag but starts without a stream; the source
    // keeps its own open.
    GFileRef copy(source);
    EXPECT_EQ(nullptr, copy.GetStream());
    EXPECT_EQ(source.GetPath(), copy.GetPath());
    EXPECT_EQ(kFileEncodingWindows1252, copy.GetEncoding());
    EXPECT_TRUE(copy.IsStationery());
    EXPECT_TRUE(source.IsStreamOpen());

    // Assigning into a reference with an open stream deletes that stream.
    GFileRef target(Wide(fFolder.Path() + "other.txt"), 7);
    // Kind 7 and an open stream give the assignment something to replace: the kind must become the
    // source's 0 and the stream must go.
    ASSERT_TRUE(target.OSOpenFStream(std::ios_base::out, false));
    *target.GetStream() << L"written";
    target = source;
    EXPECT_EQ(nullptr, target.GetStream());
    EXPECT_EQ(0, target.GetKind());
    EXPECT_EQ("written", ReadFileBytes(fFolder.Path() + "other.txt")) << "deleting the stream closes the file";
    EXPECT_TRUE(source.IsStreamOpen());
}

TEST_F(FileRefTest, ClearClosesTheStreamAndKeepsTheEncoding)
{
    GFileRef ref(Wide(fFolder.Path() + "c.gz"), 0);
    ref.SetEncoding(kFileEncodingLatin1);
    ASSERT_TRUE(ref.OSOpenFStream(std::ios_base::out, true));
    *ref.GetStream() << L"zipped";
    // Clear has to finish the compressed data as it closes, or the reader below could not get the
    // text back.
    ref.Clear();
    EXPECT_EQ(nullptr, ref.GetStream());
    EXPECT_TRUE(ref.GetPath().empty());
    EXPECT_FALSE(ref.IsDirectory());
    EXPECT_EQ(kFileEncodingLatin1, ref.GetEncoding());

    GFileRef reader(Wide(fFolder.Path() + "c.gz"), 0);
    // The reader asks for no compression and still gets "zipped", so reading recognises gzip data
    // by itself.
    ASSERT_TRUE(reader.OSOpenFStream(kIn, false));
    std::wstring text;
    std::getline(*reader.GetStream(), text);
    EXPECT_EQ(L"zipped", text);
}

TEST_F(FileRefTest, OpenRefusesCompressionWithAppendOrReadWrite)
{
    std::string path = fFolder.WriteFile("m.txt", "abc");
    // Each mode asks for more than plain reading or writing: both at once, appending, or starting
    // at the end.
    const std::ios_base::openmode refused[] = {
        std::ios_base::in | std::ios_base::out,
        std::ios_base::out | std::ios_base::app,
        std::ios_base::out | std::ios_base::ate,
    };
    for (std::ios_base::openmode mode : refused)
    {
        GFileRef ref(Wide(path), 0);
        TraceCapture trace;
        EXPECT_FALSE(ref.OSOpenFStream(mode, true)) << int(mode);
        EXPECT_EQ(nullptr, ref.GetStream());
        EXPECT_NE(cppstring::npos, trace.Text().find(L"zlib can not be used with append or read/write modes"));
        // Without compression the byte layer refuses them too, silently.
        TraceCapture quiet;
        EXPECT_FALSE(ref.OSOpenFStream(mode, false)) << int(mode);
        EXPECT_EQ(nullptr, ref.GetStream());
        EXPECT_EQ(cppstring::npos, quiet.Text().find(L"zlib"));
    }
    // The refusals come before the file is touched: none of the six attempts truncated it or added
    // to it.
    EXPECT_EQ("abc", ReadFileBytes(path));

    GFileRef reader(Wide(path), 0);
    // For reading, the compression flag is accepted on a file that is not compressed.
    EXPECT_TRUE(reader.OSOpenFStream(std::ios_base::in, true));
    EXPECT_TRUE(reader.IsStreamOpen());
    reader.OSCloseFStream();
    EXPECT_EQ(nullptr, reader.GetStream());
    EXPECT_FALSE(reader.IsStreamOpen());
    // Closing a reference that has no stream is allowed and does nothing.
    reader.OSCloseFStream();
}

TEST_F(FileRefTest, OpenFailuresLeaveNoStream)
{
    GFileRef empty;
    EXPECT_FALSE(empty.OSOpenFStream(kIn, false));
    EXPECT_EQ(nullptr, empty.GetStream());

    GFileRef missing(Wide(fFolder.Path() + "missing.txt"), 0);
    // Keeps whatever the failed open prints out of the test's output; the text itself is not
    // checked.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(missing.OSOpenFStream(kIn, false));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, missing.GetStream());
}

TEST_F(FileRefTest, StreamTakesTheReferenceEncoding)
{
    GFileRef ref(Wide(fFolder.WriteFile("cp.txt", "\x80")), 0);
    ref.SetEncoding(kFileEncodingWindows1252);
    ASSERT_TRUE(ref.OSOpenFStream(kIn, false));
    // Byte 0x80 is the euro sign in Windows-1252 and is not valid alone in UTF-8, so this
    // character shows that the encoding set before opening reached the stream.
    EXPECT_EQ(L'\x20AC', ref.GetStream()->get());
}

TEST_F(FileRefTest, Queries)
{
    std::string file = fFolder.WriteFile("size.bin", std::string(1234, 'x'));
    GFileRef ref(Wide(file), 0);
    EXPECT_TRUE(ref.OSExists());
    EXPECT_EQ(1234u, ref.OSGetFileSize());
    EXPECT_FALSE(ref.OSIsReadOnly());
    EXPECT_TRUE(ref.OSGetFolderEntries().empty()) << "a file has no entries";
    // Creating a file that already exists counts as success, unlike creating a folder that exists.
    EXPECT_TRUE(ref.OSCreateFile(0));

    GFileRef missing(Wide(fFolder.Path() + "nothing"), 0);
    EXPECT_FALSE(missing.OSExists());
    // A path that names nothing counts as read-only, while the empty reference below does not.
    // Callers that test for read-only must not take it as proof that the file exists.
    EXPECT_TRUE(missing.OSIsReadOnly());
    EXPECT_EQ(0u, missing.OSGetFileSize());
    EXPECT_FALSE(missing.OSDelete());

    GFileRef empty;
    EXPECT_FALSE(empty.OSExists());
    EXPECT_FALSE(empty.OSIsDirectory());
    EXPECT_FALSE(empty.OSIsReadOnly());
    EXPECT_EQ(0u, empty.OSGetFileSize());
    EXPECT_FALSE(empty.OSDelete());
    EXPECT_FALSE(empty.OSCreateFolder());
    EXPECT_TRUE(empty.OSGetFolderEntries().empty());

    // The size of a link is the link's own.
    std::string link = fFolder.Path() + "link";
    ASSERT_EQ(0, symlink(file.c_str(), link.c_str()));
    // For a symbolic link the system reports the length of the target path, so the expected size
    // is that of the string in file, not 1234.
    EXPECT_EQ(file.size(), GFileRef(Wide(link), 0).OSGetFileSize());
}

TEST_F(FileRefTest, FoldersAreMadeListedAndDeleted)
{
    GFileRef folder(Wide(fFolder.Path() + "tree"), 0);
    ASSERT_TRUE(folder.OSCreateFolder());
    EXPECT_FALSE(folder.OSCreateFolder()) << "it exists already";
    EXPECT_TRUE(folder.OSIsDirectory());
    fFolder.WriteFile("tree/a.txt", "a");
    fFolder.WriteFile("tree/b.txt", "b");
    fFolder.WriteFile("tree/sub/deeper/c.txt", "c");

    std::vector<cppstring> entries = folder.OSGetFolderEntries();
    // The system lists a folder in no fixed order, so the names are sorted before comparing.
    std::sort(entries.begin(), entries.end());
    // Direct children by bare name: "sub" is listed but not what lies below it, and "." and ".."
    // are left out.
    EXPECT_EQ((std::vector<cppstring>{L"a.txt", L"b.txt", L"sub"}), entries);

    // Deletes the folder with all its contents, down to sub/deeper/c.txt.
    EXPECT_TRUE(folder.OSDelete());
    EXPECT_FALSE(Exists(fFolder.Path() + "tree"));
}

TEST_F(FileRefTest, DeletingATreeNeverFollowsLinks)
{
    std::string outside = fFolder.Path() + "outside/";
    fFolder.WriteFile("outside/keep.txt", "keep");
    fFolder.WriteFile("outside/inner/keep2.txt", "keep");
    std::string lonely = fFolder.WriteFile("lonely.txt", "keep");

    fFolder.WriteFile("tree/file.txt", "x");
    fFolder.WriteFile("tree/sub/file.txt", "x");
    std::string tree = fFolder.Path() + "tree/";
    // Three links that a careless walk would get wrong: one to a folder whose files must survive,
    // one to a file from inside a subfolder, and one to nothing. The last must be removed as well,
    // or the tree would not be empty and could not go.
    ASSERT_EQ(0, symlink(outside.c_str(), (tree + "folderLink").c_str()));
    ASSERT_EQ(0, symlink(lonely.c_str(), (tree + "sub/fileLink").c_str()));
    ASSERT_EQ(0, symlink((fFolder.Path() + "gone").c_str(), (tree + "dangling").c_str()));

    GFileRef ref(Wide(tree), 0);
    EXPECT_TRUE(ref.OSDelete());
    EXPECT_FALSE(Exists(tree));
    EXPECT_EQ("keep", ReadFileBytes(outside + "keep.txt"));
    EXPECT_EQ("keep", ReadFileBytes(outside + "inner/keep2.txt"));
    EXPECT_EQ("keep", ReadFileBytes(lonely));

    // A link given itself, even with a trailing "/", is removed as a link.
    std::string link = fFolder.Path() + "direct";
    // With a trailing "/" the system resolves the link to the folder behind it, so the slash must
    // be dropped before the path is examined. Otherwise the contents of outside would be deleted.
    ASSERT_EQ(0, symlink(outside.c_str(), link.c_str()));
    EXPECT_TRUE(GFileRef(Wide(link + "/"), 0).OSDelete());
    EXPECT_FALSE(Exists(link));
    // The link is made again to check OSRemoveFolderTree, called directly, for the same rule.
    ASSERT_EQ(0, symlink(outside.c_str(), link.c_str()));
    EXPECT_TRUE(OSRemoveFolderTree(link + "/"));
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ("keep", ReadFileBytes(outside + "keep.txt"));
}

TEST_F(FileRefTest, DeleteFolderContentsKeepsTheFolderAndWhatLinksPointTo)
{
    std::string outside = fFolder.Path() + "outside/";
    fFolder.WriteFile("outside/keep.txt", "keep");
    fFolder.WriteFile("tmp/a.txt", "x");
    fFolder.WriteFile("tmp/sub/b.txt", "x");
    std::string tmp = fFolder.Path() + "tmp";
    // One link at the top and one in a subfolder, so that both levels of the walk must remove the
    // link and spare its target.
    ASSERT_EQ(0, symlink(outside.c_str(), (tmp + "/link").c_str()));
    ASSERT_EQ(0, symlink((outside + "keep.txt").c_str(), (tmp + "/sub/fileLink").c_str()));

    DeleteFolderContents(Wide(tmp));   // no trailing "/"
    EXPECT_TRUE(Exists(tmp));
    EXPECT_TRUE(GFileRef(Wide(tmp), 0).OSGetFolderEntries().empty());
    EXPECT_EQ("keep", ReadFileBytes(outside + "keep.txt"));
    // An empty path is accepted; the call just has to return.
    DeleteFolderContents(L"");
}

// The base is a document's path, so its last part is dropped first. From /home/u/docs/ to
// /home/u/data/x.txt the shared part is /home/u/, and the one folder left over gives one "../".
// Whole folder names are compared: /a/bc/ and /a/b share /a/ alone, hence "../b". An empty base
// returns the target unchanged.
TEST(GetRelativePath, Table)
{
    // No application object is needed.
    struct Case
    {
        const wchar_t* base;
        const wchar_t* target;
        const wchar_t* relative;
    } cases[] = {
        {L"/home/u/docs/run.cmbl", L"/home/u/data/x.txt", L"../data/x.txt"},
        {L"/home/u/docs/run.cmbl", L"/home/u/docs/x.txt", L"x.txt"},
        {L"/a/b/x.cmbl", L"/a/b/c/y.txt", L"c/y.txt"},
        {L"/a/B/x.cmbl", L"/a/b/y.txt", L"../b/y.txt"},   // letter case counts
        {L"/x/y/z/doc.cmbl", L"/p/q.txt", L"../../../p/q.txt"},
        {L"/a/bc/x", L"/a/b", L"../b"},
        {L"", L"/a/b.txt", L"/a/b.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cppstring(c.relative), GetRelativePath(c.base, c.target)) << c.base << " -> " << c.target;
}

// The base loses its last part, then each "../" takes one more folder away. From /a/b/ two steps
// reach the root, and further ones stay there, so four also give /x. A base with no folder gives
// an empty result.
TEST(ResolveRelativePath, Table)
{
    struct Case
    {
        const wchar_t* base;
        const wchar_t* relative;
        const wchar_t* resolved;
    } cases[] = {
        {L"/home/u/docs/run.cmbl", L"../data/x.txt", L"/home/u/data/x.txt"},
        {L"/a/b/doc", L"../../x", L"/x"},
        {L"/a/b/doc", L"../../../../x", L"/x"},
        {L"/a/b/doc", L"x.txt", L"/a/b/x.txt"},
        {L"nofolder", L"x.txt", L""},
        {L"a/doc", L"../../x", L"x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cppstring(c.resolved), ResolveRelativePath(c.base, c.relative)) << c.base << " + " << c.relative;

    // The inverse of GetRelativePath.
    cppstring base = L"/home/u/docs/run.cmbl", target = L"/home/u/data/deep/x.txt";
    // The path in between is "../data/deep/x.txt".
    EXPECT_EQ(target, ResolveRelativePath(base, GetRelativePath(base, target)));
}

TEST_F(FileRefTest, FindReferencedFileTriesFourPlaces)
{
    std::string docFolder = fFolder.Path() + "docs/";
    GFileRef document(Wide(fFolder.WriteFile("docs/run.cmbl", "doc")), 0);
    std::string absolute = fFolder.WriteFile("abs/movie.mov", "m");
    std::string relative = fFolder.WriteFile("rel/movie.mov", "m");
    std::string beside = fFolder.WriteFile("docs/movie.mov", "m");
    std::string top = fFolder.WriteFile("top/movie.mov", "m");
    // Stands in for the program's top-level folder, the last of the four places searched.
    ScopedTopLevelFolder topFolder(Wide(fFolder.Path() + "top/"));

    // The order is the absolute path, the path relative to the document, the document's folder,
    // and the top-level folder. All four files exist at first; deleting the one just found makes
    // the next call fall through to the next place.
    EXPECT_EQ(Wide(absolute), FindReferencedFile(document, L"../rel/movie.mov", Wide(absolute)).GetPath());
    EXPECT_EQ(Wide(relative), FindReferencedFile(document, L"../rel/movie.mov", L"/nowhere/movie.mov").GetPath());
    unlink(relative.c_str());
    EXPECT_EQ(Wide(beside), FindReferencedFile(document, L"../rel/movie.mov", L"/nowhere/movie.mov").GetPath());
    unlink(beside.c_str());
    GFileRef found = FindReferencedFile(document, L"../rel/movie.mov", L"/nowhere/movie.mov");
    EXPECT_EQ(Wide(top), found.GetPath());
    EXPECT_FALSE(found.IsDirectory());
    unlink(top.c_str());
    // None exists: the last one tried.
    EXPECT_EQ(Wide(top), FindReferencedFile(document, L"../rel/movie.mov", L"/nowhere/movie.mov").GetPath());
}

TEST_F(FileRefTest, UniqueFileNames)
{
    cppstring d = fFolder.WidePath();
    // These names are taken. Each case below asks for a path and expects the first free name.
    for (const char* name : {"run.txt", "run1.txt", "run7.txt", "take007.txt", "123.txt", "plain", "big4294967296.t",
                             "huge99999999999999999999.t"})
        fFolder.WriteFile(name, "x");
    // A number at the end of the name is counted up and the extension kept. run.txt has none, so
    // counting starts at 1, which is taken, and gives run2.txt. For take007.txt the number 7 is
    // written without its zeros, and take7.txt is free. When the digits are too many to count, a 1
    // is put after them.
    struct Case
    {
        const wchar_t* path;
        const wchar_t* unique;
    } cases[] = {
        {L"new.txt", L"new.txt"},
        {L"run.txt", L"run2.txt"},
        {L"run7.txt", L"run8.txt"},
        {L"take007.txt", L"take7.txt"},
        {L"123.txt", L"124.txt"},
        {L"plain", L"plain1"},
        // Runs beyond 32 bits count on; runs too long to count are text.
        {L"big4294967296.t", L"big4294967297.t"},
        {L"huge99999999999999999999.t", L"huge999999999999999999991.t"},
    };
    for (const Case& c : cases)
    {
        GFileRef ref = GetUniqueFileRef(d + c.path);
        EXPECT_EQ(d + c.unique, ref.GetPath()) << c.path;
        EXPECT_FALSE(ref.OSExists());
    }
    // A dot in a folder name is not an extension.
    fFolder.WriteFile("v1.2/notes", "x");
    // Looking for the last dot in the whole path would take ".2/notes" for the extension and
    // number the folder.
    EXPECT_EQ(d + L"v1.2/notes1", GetUniqueFileRef(d + L"v1.2/notes").GetPath());
}

TEST_F(FileRefTest, UniqueFileNameNeedsAFolderAndAName)
{
    // The error report goes into a top-level folder of this test's own.
    fFolder.WriteFile("top/Linux/tmp/.keep", "");
    std::string support = ConvertWideToUTF8(TestTopLevelFolder()) + "Support";
    // The replaced top-level folder has no strings of its own, so Support is linked in from the
    // build.
    ASSERT_EQ(0, symlink(support.c_str(), (fFolder.Path() + "top/Support").c_str()));
    ScopedTopLevelFolder top(Wide(fFolder.Path() + "top/"));
    ScriptedDialogs dialogs;
    ThrowingProcessExit exitHook;
    EXPECT_THROW(GetUniqueFileRef(L"nofolder.txt"), ProcessExit);
    // The first failure leaves assertion state behind. It is reset so that the second call is
    // reported in its own right, which the count of two dialogs confirms.
    ResetAssertStateForTesting();
    // This path has a folder, but nothing stands before the extension.
    EXPECT_THROW(GetUniqueFileRef(fFolder.WidePath() + L".txt"), ProcessExit);
    EXPECT_EQ(2u, dialogs.Shown().size());
}

TEST_F(FileRefTest, DefaultFileNames)
{
    cppstring name = GetStringByKey(L"IDSX_FILE_DEFAULT_NAME");
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name + L".cmbl", GetDefaultFileNameForType(kFileKindDocument));
    EXPECT_EQ(name + L".txt", GetDefaultFileNameForType(kFileKindExportText));
    EXPECT_EQ(name + L".gmbl", GetDefaultFileNameForType(kFileKindLoggerDocument));
    // Kinds without a fixed extension keep the dot, as do the out-of-range numbers 6 and -1.
    EXPECT_EQ(name + L".", GetDefaultFileNameForType(kFileKindMovie));
    EXPECT_EQ(name + L".", GetDefaultFileNameForType(kFileKindImage));
    EXPECT_EQ(name + L".csv", GetDefaultFileNameForType(kFileKindExportCSV));
    EXPECT_EQ(name + L".", GetDefaultFileNameForType(6));
    EXPECT_EQ(name + L".", GetDefaultFileNameForType(-1));
}

TEST_F(FileRefTest, MatchingFileNames)
{
    for (const char* name : {"fw1.bin", "fw2.bin", "FW3.bin", "fw10.bin", "notes.txt"})
        fFolder.WriteFile(name, "x");
    GFileRef folder(fFolder.WidePath(), 0);
    std::vector<cppstring> names = GetMatchingFileNames(folder, L"fw?.bin", false);
    std::sort(names.begin(), names.end());
    // "?" stands for exactly one character, which rules out fw10.bin, and letter case counts,
    // which rules out FW3.bin.
    EXPECT_EQ((std::vector<cppstring>{L"fw1.bin", L"fw2.bin"}), names);

    std::vector<cppstring> full = GetMatchingFileNames(folder, L"*.txt", true);
    EXPECT_EQ((std::vector<cppstring>{fFolder.WidePath() + L"notes.txt"}), full);

    GFileRef file(fFolder.WidePath() + L"notes.txt", 0);
    // The reference names a file rather than a folder, so even "*" matches nothing.
    EXPECT_TRUE(GetMatchingFileNames(file, L"*", false).empty());
}

TEST_F(FileRefTest, DocumentMoviePathsFromPlainAndGzipDocuments)
{
    ScopedAppBrain brain;
    // Mixes both kinds of line end and splits the second entry over two lines, so that its end
    // marker is missing from the line where it starts.
    std::string text = "<Document>\r\n"
                       "  <QTAbsolutePath>/movies/one.mov</QTAbsolutePath>\r\n"
                       "  <Other>nothing</Other>\n"
                       "\n"
                       "<QTAbsolutePath>/movies/caf\xC3\xA9.mov\n"
                       "</QTAbsolutePath><QTAbsolutePath>/movies/three.mov</QTAbsolutePath>\n";
    // The end marker is looked for from the start of the line: one that comes
    // before the start marker does not count, and the line's rest is taken.
    std::vector<cppstring> expected = {L"/movies/one.mov", L"/movies/caf\xE9.mov",
                                       L"/movies/three.mov</QTAbsolutePath>"};
    std::string plain = fFolder.WriteFile("plain.cmbl", text);
    EXPECT_EQ(expected, GetDocumentMoviePaths(Wide(plain)));

    GFileRef packed(Wide(fFolder.Path() + "packed.cmbl"), 0);
    ASSERT_TRUE(packed.OSOpenFStream(std::ios_base::out, true));
    *packed.GetStream() << ConvertUTF8ToWide(text);
    // Closing completes the gzip data; the file is read back from the disk right after.
    packed.OSCloseFStream();
    // A gzip file starts with these two bytes, so the next check really does read a compressed
    // document.
    EXPECT_EQ("\x1F\x8B", ReadFileBytes(fFolder.Path() + "packed.cmbl").substr(0, 2));
    EXPECT_EQ(expected, GetDocumentMoviePaths(packed.GetPath()));

    EXPECT_TRUE(GetDocumentMoviePaths(fFolder.WidePath() + L"missing.cmbl").empty());
}

TEST_F(FileRefTest, OpenCFile)
{
    std::string path = fFolder.Path() + "c.bin";
    FILE* out = OSOpenCFile(Wide(path), true);
    ASSERT_NE(nullptr, out);
    std::fputs("bytes", out);
    std::fclose(out);
    FILE* in = OSOpenCFile(Wide(path), false);
    ASSERT_NE(nullptr, in);
    char buffer[8] = {};
    // With an item size of 1, fread returns the number of bytes, and the short count of 5 is the
    // whole file.
    EXPECT_EQ(5u, std::fread(buffer, 1, sizeof(buffer), in));
    std::fclose(in);
    EXPECT_EQ(nullptr, OSOpenCFile(Wide(fFolder.Path() + "none"), false));
}

// A partial file of a write still running is never taken for a stale one:
// neither by a later write in this process nor by one in another process.
TEST(PartialFiles, ARunningWritesFileStaysWhileItsStaleNeighboursGo)
{
    TempFolder folder;
    // The name has the form of a partial file for doc.cmbl: a dot, the name, and a six-character
    // ending.
    const std::string stale = folder.WriteFile(".doc.cmbl.Stale1", "<Document>");
    std::string running;
    // One call does two things: it removes stale partial files of the same target and makes a new
    // one, whose path it returns through the last argument.
    const int fd = OSMakePartialFile(folder.Path() + "doc.cmbl", "file", O_WRONLY, 0600, &running);
    ASSERT_GE(fd, 0);
    // Closing the descriptor does not end the write. The file counts as running until
    // OSEndPartialFile is called with its path.
    close(fd);
    EXPECT_FALSE(Exists(stale));

    std::string later;
    const int laterFD = OSMakePartialFile(folder.Path() + "doc.cmbl", "file", O_WRONLY, 0600, &later);
    ASSERT_GE(laterFD, 0);
    close(laterFD);
    EXPECT_TRUE(Exists(running)) << "a write of this process";

    // The child starts with a copy of this process's memory, including its record of the running
    // writes, and therefore has to drop that record first.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Another process knows nothing of this one's writes but their locks.
        OSEndPartialFile(running);
        OSEndPartialFile(later);
        std::string other;
        const int otherFD = OSMakePartialFile(folder.Path() + "doc.cmbl", "file", O_WRONLY, 0600, &other);
        // _exit leaves without running the test program's exit handlers or flushing output buffers
        // copied from the parent. The result travels in the exit status, as a check failing in the
        // child would not count here.
        _exit(otherFD >= 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Exists(running)) << "a write of this process, seen from another";
    EXPECT_TRUE(Exists(later));

    // Once the write has ended, its file left behind is stale.
    OSEndPartialFile(running);
    std::string next;
    // This call now finds one file whose write has ended and one still running, and must tell them
    // apart.
    const int nextFD = OSMakePartialFile(folder.Path() + "doc.cmbl", "file", O_WRONLY, 0600, &next);
    ASSERT_GE(nextFD, 0);
    close(nextFD);
    EXPECT_FALSE(Exists(running));
    EXPECT_TRUE(Exists(later));
    for (const std::string& path : {later, next})
    {
        OSEndPartialFile(path);
        unlink(path.c_str());
    }
}
