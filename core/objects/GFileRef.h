// A reference to one file or folder by its full path, with the one text
// stream that may be open on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ios>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"

class GTLXStream;

// File kinds of the choosers and of default file names.
enum
{
    kFileKindDocument = 0,
    kFileKindExportText = 1,
    kFileKindLoggerDocument = 2,
    kFileKindMovie = 3,
    kFileKindImage = 4,
    kFileKindExportCSV = 5
};

// Text encodings of a stream opened on a reference.
enum
{
    kFileEncodingLatin1 = 0,
    kFileEncodingUTF8 = 1,
    kFileEncodingWindows1252 = 2
};

class GFileRef
{
public:
    GFileRef();
    GFileRef(const cppstring& path, int32_t kind);
    GFileRef(const GFileRef& other);
    GFileRef& operator=(const GFileRef& other);
    virtual ~GFileRef();

    virtual void OSReset();
    virtual void SetPath(const cppstring& path);

    // A path from outside: is-directory is asked from the file system.
    static GFileRef GFileRefFromPath(const cppstring& path) { return GFileRef(path, 0); }

    void SetPathAndKind(const cppstring& path, int32_t kind);
    void Clear();

    const cppstring& GetPath() const { return fPath; }
    cppstring GetFileName() const;
    cppstring GetFolder() const;
    int32_t GetKind() const { return fKind; }
    int32_t GetEncoding() const { return fEncoding; }
    void SetEncoding(int32_t encoding) { fEncoding = encoding; }
    bool IsDirectory() const { return fIsDirectory; }
    void SetIsDirectory(bool isDirectory) { fIsDirectory = isDirectory; }
    bool IsStationery() const { return fStationery; }
    void SetStationery(bool stationery) { fStationery = stationery; }

    // The attached stream, or null.
    GTLXStream* GetStream() const { return fStream; }
    bool IsStreamOpen() const;

    // --- Operating-system operations (platform half) ---
    bool OSExists() const;
    bool OSIsDirectory() const;
    bool OSIsReadOnly() const;
    // True when the path itself is a symbolic link (a trailing "/" is ignored).
    bool OSIsSymbolicLink() const;
    uint32_t OSGetFileSize() const;
    bool OSDelete();
    bool OSCreateFolder();
    std::vector<cppstring> OSGetFolderEntries() const;
    bool OSCreateFile(int32_t creator);
    void OSCopyPlatformData(const GFileRef& other);
    // Creates, sets up and opens the reference's stream.
    bool OSOpenFStream(std::ios_base::openmode mode, bool compress);
    void OSCloseFStream();
    bool OSRename(const cppstring& newName);
    bool OSMoveToFolder(const GFileRef& destination);

private:
    void DeleteStream();

    int32_t fKind = 0;
    int32_t fEncoding = kFileEncodingUTF8;
    GTLXStream* fStream = nullptr;
    cppstring fPath;
    bool fIsDirectory = false;
    bool fStationery = false;
};

// Removes a folder with everything in it; never follows a symbolic link.
bool OSRemoveFolderTree(const std::string& utf8Path);
FILE* OSOpenCFile(const cppstring& path, bool forWriting);

cppstring GetRelativePath(const cppstring& basePath, const cppstring& targetPath);
cppstring ResolveRelativePath(const cppstring& basePath, const cppstring& relativePath);
GFileRef FindReferencedFile(const GFileRef& documentRef, const cppstring& relativePath, const cppstring& absolutePath);
GFileRef GetUniqueFileRef(const cppstring& path);
// The extension (without its dot) of a file of the kind; empty for none.
cppstring GetFileExtensionForType(int32_t kind);
cppstring GetDefaultFileNameForType(int32_t kind);
void DeleteFolderContents(const cppstring& folderPath);
std::vector<cppstring> GetMatchingFileNames(const GFileRef& folderRef, const cppstring& pattern, bool withFolder);
// The text between the start tag and the end tag of "QTAbsolutePath" of
// every line holding the start tag (the rest of the line without an end
// tag after it), in order.
std::vector<cppstring> ReadQTAbsolutePaths(std::wistream& document);
// The same of the document file (plain or gzip); empty when it cannot be read.
std::vector<cppstring> GetDocumentMoviePaths(const cppstring& documentPath);

// Writing a file in place of another in one step (platform half).  The file
// is written beside its target, then put in the target's place, so that the
// target is either the old file or the whole new one.
//
// The path a write replaces: the file that a symbolic link names (the link
// stays), else the path itself.
cppstring OSResolveReplacedPath(const cppstring& path);
// A new empty file beside the path, never an existing file or link, with
// the permissions of the file at the path when there is one; its path, or
// empty when the folder takes no new file.
cppstring OSCreateFileBeside(const cppstring& path);
// Writes the file's data through to the disk; false when the disk refused.
bool OSSyncFileToDisk(const cppstring& path);
// Puts the file at fromPath in the place of toPath in one step; false, and
// nothing changed, when that is not possible.
bool OSReplaceFile(const cppstring& fromPath, const cppstring& toPath);
// The partial file of a write to the target: a new hidden file beside it,
// "." + the target's name (the fallback for an empty or very long one) + "."
// + six letters or digits, open with the flags and mode; its descriptor, or
// -1, and its path in *partial.  For the target's own name, the files that
// cut-short writes of the same target left go first: regular files of the
// user's own of that pattern, except those of writes still running (in this
// process or another of the program's).  The new file counts as running
// until OSEndPartialFile, OSReplaceFile or OSDelete.
int OSMakePartialFile(const std::string& target, const char* fallbackLeaf, int flags, int mode, std::string* partial);
void OSEndPartialFile(const std::string& path);

// Files of the program's own folders (platform half).  None of these follows
// a symbolic link.
//
// The identity of a file: another file put at the same path has another
// (the status-change time tells a new file that reuses a freed inode).
struct GFileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t changeSeconds = 0;
    int64_t changeNanoseconds = 0;
    bool operator==(const GFileIdentity& other) const
    {
        return device == other.device && inode == other.inode && changeSeconds == other.changeSeconds &&
               changeNanoseconds == other.changeNanoseconds;
    }
    bool operator!=(const GFileIdentity& other) const { return !(*this == other); }
};
// The identity of what the path itself names (a link is not followed); false
// when nothing is there.
bool OSGetFileIdentity(const cppstring& path, GFileIdentity* identity);
// The path itself is a regular file (not a link) of the user running the
// program.
bool OSIsOwnRegularFile(const cppstring& path);
// Tests: the files of this user ID count as the user's own in place of the
// effective user's (a negative ID puts the effective user back), so that a
// test's own files stand for another user's.
void OSSetOwnUserIDForTesting(int64_t uid);
// Makes the folder (and any missing folder above it) for the user alone and
// checks it: a folder, no link, the user's own; a folder of the user's that
// others may reach is closed to them.  False when it is not so.
bool OSMakePrivateFolder(const cppstring& path);
// A mark that a file is in use by its holder until the holder lets go of it
// or ends, however it ends: a shared lock on the file at the path, which is
// made for the user alone when missing (a link there is never followed); the
// last holder to let go removes it.  Each handle counts as a holder of its
// own, even in one process.  The handle, or -1 when the lock cannot be taken.
int OSTakeInUseMark(const cppstring& path);
void OSLetGoInUseMark(int handle);
// True when a holder other than the handle given (-1: none) has the mark on
// the file at the path.
bool OSIsInUseByAnother(const cppstring& path, int ownHandle);
// Creates a new empty file in the folder, for the user alone, named the
// start, a unique part and the end; its path, or empty when it could not be
// made.
cppstring OSCreateUniqueFile(const cppstring& folder, const cppstring& start, const cppstring& end);
// The absolute path with every link, "." and ".." resolved; empty when it
// cannot be resolved (nothing is there).
cppstring OSGetCanonicalPath(const cppstring& path);
// Writes raw bytes into a new file beside the path, created exclusively, for
// the user alone, and puts it in the path's place (a link there is replaced,
// never followed) once the writer answered true and every byte reached the
// disk; the new file's identity goes to written.  False, with the path as it
// was, when anything failed.
bool OSWriteOwnFileReplacing(const cppstring& path, const std::function<bool(std::ostream&)>& writer,
                             GFileIdentity* written);
// Opens the path for raw bytes only when it is a regular file of the user
// (never through a link) and hands it to the reader; false when it could not
// be opened so.
bool OSReadOwnFile(const cppstring& path, const std::function<void(std::istream&)>& reader);
