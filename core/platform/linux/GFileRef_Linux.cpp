#include "core/objects/GFileRef.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "core/platform/linux/GGLib.h"
#include <glib/gstdio.h>

#include "core/foundation/GHooks.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

namespace
{
std::string ToSystemPath(const cppstring& path) { return ConvertWideToUTF8(path); }

// The path without trailing "/" (the root stays "/"), so that a link named
// with a trailing "/" is still seen as the link itself.
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsLink(const std::string& utf8Path)
{
    struct stat info;
    return lstat(WithoutTrailingSlash(utf8Path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void ShowAccessError(const cppstring& newPath)
{
    cppstring text = GetStringByKey(L"IDSX_CANT_ACCESS_FILE");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_CANT_ACCESS_FILE_ERROR_SUB"), ConvertLongToString(-1));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_CANT_ACCESS_FILE_NAME_SUB"), newPath);
    MessageBox(text);
}

bool RenameTo(GFileRef& ref, const cppstring& newPath)
{
    if (std::rename(ToSystemPath(ref.GetPath()).c_str(), ToSystemPath(newPath).c_str()) == 0)
    {
        ref.SetPath(newPath);
        return true;
    }
    ShowAccessError(newPath);
    return false;
}
}

bool GFileRef::OSExists() const
{
    if (fPath.empty())
        return false;
    return g_file_test(ToSystemPath(fPath).c_str(), G_FILE_TEST_EXISTS);
}

bool GFileRef::OSIsDirectory() const
{
    if (fPath.empty())
        return false;
    return g_file_test(ToSystemPath(fPath).c_str(), G_FILE_TEST_IS_DIR);
}

bool GFileRef::OSIsSymbolicLink() const
{
    if (fPath.empty())
        return false;
    return IsLink(ToSystemPath(fPath));
}

bool GFileRef::OSIsReadOnly() const
{
    if (fPath.empty())
        return false;
    return g_access(ToSystemPath(fPath).c_str(), W_OK) != 0;
}

uint32_t GFileRef::OSGetFileSize() const
{
    if (fPath.empty())
        return 0;
    struct stat info;
    if (lstat(ToSystemPath(fPath).c_str(), &info) != 0)
        return 0;
    return uint32_t(info.st_size);
}

bool GFileRef::OSDelete()
{
    if (fPath.empty())
        return false;
    std::string path = ToSystemPath(fPath);
    if (IsLink(path))
        return unlink(WithoutTrailingSlash(path).c_str()) == 0;
    OSEndPartialFile(path);
    if (OSIsDirectory())
        return OSRemoveFolderTree(path);
    return std::remove(path.c_str()) == 0;
}

bool GFileRef::OSCreateFolder()
{
    if (fPath.empty())
        return false;
    return mkdir(ToSystemPath(fPath).c_str(), 0777) == 0;
}

std::vector<cppstring> GFileRef::OSGetFolderEntries() const
{
    std::vector<cppstring> entries;
    if (fPath.empty())
        return entries;
    GDir* folder = g_dir_open(ToSystemPath(fPath).c_str(), 0, nullptr);
    if (folder == nullptr)
        return entries;
    while (const gchar* name = g_dir_read_name(folder))
        entries.push_back(ConvertUTF8ToWide(std::string(name)));
    g_dir_close(folder);
    return entries;
}

bool GFileRef::OSCreateFile(int32_t) { return true; }

void GFileRef::OSReset() {}

void GFileRef::OSCopyPlatformData(const GFileRef&) {}

bool OSRemoveFolderTree(const std::string& utf8Path)
{
    if (IsLink(utf8Path))
        return unlink(WithoutTrailingSlash(utf8Path).c_str()) == 0;
    GDir* folder = g_dir_open(utf8Path.c_str(), 0, nullptr);
    if (folder != nullptr)
    {
        while (const gchar* name = g_dir_read_name(folder))
        {
            gchar* full = g_build_filename(utf8Path.c_str(), name, nullptr);
            bool keepGoing = true;
            if (IsLink(full))
                unlink(full);   // never followed
            else if (g_file_test(full, G_FILE_TEST_IS_DIR))
                keepGoing = OSRemoveFolderTree(full);
            else
                std::remove(full);
            g_free(full);
            if (!keepGoing)
                break;
        }
        g_dir_close(folder);
    }
    return g_rmdir(utf8Path.c_str()) == 0;
}

FILE* OSOpenCFile(const cppstring& path, bool forWriting)
{
    return std::fopen(ConvertWideToUTF8(path).c_str(), forWriting ? "wb" : "rb");
}

bool GFileRef::OSOpenFStream(std::ios_base::openmode mode, bool compress)
{
    if (compress && ((mode & std::ios_base::ate) || (mode & std::ios_base::app) ||
                     ((mode & std::ios_base::in) && (mode & std::ios_base::out))))
    {
        Trace(L"zlib can not be used with append or read/write modes", "GFileRef_Linux", "OSOpenFStream", __LINE__);
        return false;
    }
    // A stream left attached by the caller is closed first.
    OSCloseFStream();
    fStream = new GTLXStream();
    if (fPath.empty())
    {
        DeleteStream();
        return false;
    }
    fStream->fBuffer.encoding = fEncoding;
    // Reading always goes through the decompressing layer, which reads a
    // plain file unchanged.
    fStream->fBuffer.compress = (mode & std::ios_base::out) ? compress : true;
    fStream->fBuffer.Open(fPath.c_str(), mode);
    if (fStream->fBuffer.IsOpen())
        return true;
    DeleteStream();
    return false;
}

void GFileRef::OSCloseFStream()
{
    if (fStream == nullptr)
        return;
    if (IsStreamOpen())
        fStream->fBuffer.Close();
    DeleteStream();
}

bool GFileRef::OSRename(const cppstring& newName)
{
    if (fPath.empty())
        return true;
    return RenameTo(*this, GetFolder() + newName);
}

bool GFileRef::OSMoveToFolder(const GFileRef& destination)
{
    if (fPath.empty())
        return true;
    return RenameTo(*this, destination.GetFolder() + GetFileName());
}

namespace
{
// The path with every link, "." and ".." resolved; empty when it cannot be.
cppstring RealPath(const std::string& utf8Path)
{
    char* resolved = realpath(utf8Path.c_str(), nullptr);
    if (resolved == nullptr)
        return cppstring();
    cppstring result = ConvertUTF8ToWide(std::string(resolved));
    std::free(resolved);
    return result;
}

// The g_mkstemp pattern of a hidden file beside the target: "." and the
// target's name (the fallback for an empty one), then ".XXXXXX".  ownLeaf
// tells whether the target's own name is in it.
std::string PatternBeside(const std::string& target, const char* fallbackLeaf, bool* ownLeaf)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    const bool own = !leaf.empty() && leaf.size() <= 200;
    // The name stays well inside the file system's limit.
    if (!own)
        leaf = fallbackLeaf;
    *ownLeaf = own;
    return folder + "." + leaf + ".XXXXXX";
}

bool IsOwnRegular(const struct stat& info);

// The partial files of writes running now in this process, each with a
// descriptor that holds a lock on it, so that no cleanup, here or in another
// process of the program, removes it.
std::mutex gPartialFilesMutex;
std::map<std::string, int> gPartialFiles;

constexpr size_t kPatternLetters = 6;

bool IsPatternLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Removes the files that cut-short writes of the pattern left: regular files
// of the user's own named as the pattern with six letters or digits in place
// of its "X"s, when no write holds them.  The caller holds the mutex.
void RemoveStalePartialFiles(const std::string& pattern)
{
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (leaf.size() <= kPatternLetters)
        return;
    const std::string prefix = leaf.substr(0, leaf.size() - kPatternLetters);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFD = dirfd(dir);
    while (const struct dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() != leaf.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool letters = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            letters = letters && IsPatternLetter(name[i]);
        if (!letters || gPartialFiles.count(folder + name) != 0)
            continue;
        const int fd = openat(dirFD, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && IsOwnRegular(info) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            (void)unlinkat(dirFD, name.c_str(), 0);
        close(fd);
    }
    closedir(dir);
}
}

int OSMakePartialFile(const std::string& target, const char* fallbackLeaf, int flags, int mode, std::string* partial)
{
    bool ownLeaf = false;
    std::string pattern = PatternBeside(target, fallbackLeaf, &ownLeaf);
    std::lock_guard<std::mutex> lock(gPartialFilesMutex);
    // A fallback name is shared by other targets' writes: nothing of it goes.
    if (ownLeaf)
        RemoveStalePartialFiles(pattern);
    const int fd = g_mkstemp_full(&pattern[0], flags | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    const int held = open(pattern.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (held >= 0 && flock(held, LOCK_EX | LOCK_NB) != 0)
    {
        close(held);
        gPartialFiles[pattern] = -1;
    }
    else
        gPartialFiles[pattern] = held;
    *partial = std::move(pattern);
    return fd;
}

void OSEndPartialFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gPartialFilesMutex);
    const std::map<std::string, int>::iterator found = gPartialFiles.find(path);
    if (found == gPartialFiles.end())
        return;
    if (found->second >= 0)
        close(found->second);
    gPartialFiles.erase(found);
}

namespace
{
// File systems that cannot sync (EINVAL, EROFS) have lost nothing.
bool SyncToDisk(int fd) { return fsync(fd) == 0 || (errno != EIO && errno != ENOSPC && errno != EDQUOT); }
}

cppstring OSResolveReplacedPath(const cppstring& path)
{
    const std::string utf8 = ToSystemPath(path);
    if (!IsLink(utf8))
        return path;
    const cppstring resolved = RealPath(utf8);
    // A link to nothing is replaced itself.
    return resolved.empty() ? path : resolved;
}

cppstring OSCreateFileBeside(const cppstring& path)
{
    const std::string utf8 = ToSystemPath(path);
    std::string pattern;
    // Created exclusively: an existing file or link of that name is never used.
    const int fd = OSMakePartialFile(utf8, "document", O_WRONLY, 0666, &pattern);
    if (fd < 0)
        return cppstring();
    struct stat info;
    if (stat(utf8.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        (void)fchmod(fd, info.st_mode & 07777);
    close(fd);
    return ConvertUTF8ToWide(pattern);
}

bool OSSyncFileToDisk(const cppstring& path)
{
    const int fd = open(ToSystemPath(path).c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = SyncToDisk(fd);
    close(fd);
    return synced;
}

bool OSReplaceFile(const cppstring& fromPath, const cppstring& toPath)
{
    const std::string to = ToSystemPath(toPath);
    const std::string from = ToSystemPath(fromPath);
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    OSEndPartialFile(from);
    // The new name itself reaches the disk.
    const size_t slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : to.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        (void)fsync(fd);
        close(fd);
    }
    return true;
}

namespace
{
// Raw bytes to an open descriptor; the file-write seam may refuse a write.
class DescriptorOutBuffer : public std::streambuf
{
public:
    explicit DescriptorOutBuffer(int fd) : fFD(fd) { setp(fBuffer, fBuffer + sizeof fBuffer); }
    bool Failed() const { return fFailed; }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof()))
        {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        const char* next = pbase();
        const size_t count = size_t(pptr() - pbase());
        if (count > 0 && !FileWriteAllowedByHook(count))
            fFailed = true;
        size_t left = fFailed ? 0 : count;
        while (left > 0)
        {
            const ssize_t written = write(fFD, next, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                fFailed = true;
                break;
            }
            next += written;
            left -= size_t(written);
        }
        setp(fBuffer, fBuffer + sizeof fBuffer);
        return !fFailed;
    }

    int fFD;
    bool fFailed = false;
    char fBuffer[65536];
};

// Raw bytes from an open descriptor.
class DescriptorInBuffer : public std::streambuf
{
public:
    explicit DescriptorInBuffer(int fd) : fFD(fd) { setg(fBuffer, fBuffer, fBuffer); }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        ssize_t got;
        do
            got = read(fFD, fBuffer, sizeof fBuffer);
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return traits_type::eof();
        setg(fBuffer, fBuffer, fBuffer + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    int fFD;
    char fBuffer[65536];
};

int64_t gOwnUserForTesting = -1;

uid_t OwnUser() { return gOwnUserForTesting >= 0 ? uid_t(gOwnUserForTesting) : geteuid(); }

bool IsOwnRegular(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == OwnUser(); }

void FillIdentity(const struct stat& info, GFileIdentity* identity)
{
    identity->device = uint64_t(info.st_dev);
    identity->inode = uint64_t(info.st_ino);
    identity->changeSeconds = int64_t(info.st_ctim.tv_sec);
    identity->changeNanoseconds = int64_t(info.st_ctim.tv_nsec);
}
}

bool OSGetFileIdentity(const cppstring& path, GFileIdentity* identity)
{
    struct stat info;
    if (path.empty() || lstat(ToSystemPath(path).c_str(), &info) != 0)
        return false;
    if (identity != nullptr)
        FillIdentity(info, identity);
    return true;
}

void OSSetOwnUserIDForTesting(int64_t uid) { gOwnUserForTesting = uid; }

bool OSIsOwnRegularFile(const cppstring& path)
{
    struct stat info;
    return !path.empty() && lstat(ToSystemPath(path).c_str(), &info) == 0 && IsOwnRegular(info);
}

bool OSMakePrivateFolder(const cppstring& path)
{
    std::string folder = ToSystemPath(path);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.size() < 2 || folder[0] != '/')
        return false;
    const std::string parent = folder.substr(0, folder.rfind('/'));
    if (!parent.empty() && g_mkdir_with_parents(parent.c_str(), 0700) != 0)
        return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // Opened without following a link, so that what is checked is what is there.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // The folder is the process's own: the user the process runs as.
    bool own = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
    if (own && (info.st_mode & 077) != 0)
        own = fchmod(fd, 0700) == 0;
    close(fd);
    return own;
}

namespace
{
// The mark's file opened without following a link, made when missing: a
// regular file of the user's, else -1.
int OpenInUseMarkFile(const cppstring& path, bool make)
{
    if (path.empty())
        return -1;
    const int fd =
        open(ToSystemPath(path).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (make ? O_CREAT : 0), S_IRUSR | S_IWUSR);
    struct stat info;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !IsOwnRegular(info)))
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Whole-file locks of the open file, not of the process: two handles of one
// process are two holders.
struct flock WholeFileLock(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// The paths of the marks held, by handle.
std::map<int, std::string>& HeldMarks()
{
    static std::map<int, std::string> marks;
    return marks;
}
std::mutex gHeldMarksMutex;

// The open file is the one the path names now.
bool NamesOpenFile(const std::string& path, int fd)
{
    struct stat named;
    struct stat open;
    return lstat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}
}   // namespace

int OSTakeInUseMark(const cppstring& path)
{
    // A holder that lets go last removes the file under a write lock: a
    // mark taken on a file removed meanwhile is taken again on the new one.
    constexpr int kTries = 8;
    for (int tries = 0; tries < kTries; ++tries)
    {
        const int fd = OpenInUseMarkFile(path, true);
        if (fd < 0)
            return -1;
        struct flock lock = WholeFileLock(F_RDLCK);
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0 && NamesOpenFile(ToSystemPath(path), fd))
        {
            std::lock_guard<std::mutex> guard(gHeldMarksMutex);
            HeldMarks()[fd] = ToSystemPath(path);
            return fd;
        }
        close(fd);
    }
    return -1;
}

void OSLetGoInUseMark(int handle)
{
    if (handle < 0)
        return;
    std::string path;
    {
        std::lock_guard<std::mutex> guard(gHeldMarksMutex);
        auto held = HeldMarks().find(handle);
        if (held == HeldMarks().end())
            return;
        path = held->second;
        HeldMarks().erase(held);
    }
    // The last holder takes the file away.
    struct flock lock = WholeFileLock(F_WRLCK);
    if (fcntl(handle, F_OFD_SETLK, &lock) == 0 && NamesOpenFile(path, handle))
        unlink(path.c_str());
    close(handle);
}

bool OSIsInUseByAnother(const cppstring& path, int ownHandle)
{
    bool own = false;
    if (ownHandle >= 0)
    {
        std::lock_guard<std::mutex> guard(gHeldMarksMutex);
        auto held = HeldMarks().find(ownHandle);
        own = held != HeldMarks().end() && held->second == ToSystemPath(path);
    }
    if (!own)
        ownHandle = -1;
    const int fd = own ? ownHandle : OpenInUseMarkFile(path, false);
    if (fd < 0)
        return false;
    // A holder's shared lock stands in the way of a whole-file write lock;
    // the handle's own does not.
    struct flock lock = WholeFileLock(F_WRLCK);
    const bool asked = fcntl(fd, F_OFD_GETLK, &lock) == 0;
    if (fd != ownHandle)
        close(fd);
    return asked && lock.l_type != F_UNLCK;
}

cppstring OSCreateUniqueFile(const cppstring& folder, const cppstring& start, const cppstring& end)
{
    std::string path = ToSystemPath(folder);
    if (path.empty())
        return cppstring();
    if (path.back() != '/')
        path += '/';
    const std::string tail = ToSystemPath(end);
    path += ToSystemPath(start) + "-XXXXXX" + tail;
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    // mkstemps creates the file exclusively, for the user alone.
    const int fd = mkstemps(name.data(), int(tail.size()));
    if (fd < 0)
        return cppstring();
    close(fd);
    return ConvertUTF8ToWide(name.data());
}

cppstring OSGetCanonicalPath(const cppstring& path)
{
    return path.empty() ? cppstring() : RealPath(ToSystemPath(path));
}

bool OSWriteOwnFileReplacing(const cppstring& path, const std::function<bool(std::ostream&)>& writer,
                             GFileIdentity* written)
{
    const std::string target = ToSystemPath(path);
    if (target.empty() || target.back() == '/')
        return false;
    std::string newPath;
    // O_CREAT | O_EXCL come with it: never an existing file, never through a link.
    const int fd = OSMakePartialFile(target, "file", O_WRONLY | O_NOFOLLOW, 0600, &newPath);
    if (fd < 0)
        return false;
    struct PartialEnd
    {
        const std::string& path;
        ~PartialEnd() { OSEndPartialFile(path); }
    } partialEnd{newPath};
    bool good = false;
    {
        DescriptorOutBuffer buffer(fd);
        std::ostream out(&buffer);
        good = writer(out);
        out.flush();
        good = good && !out.fail() && !buffer.Failed();
    }
    good = good && SyncToDisk(fd);
    const bool placed = good && std::rename(newPath.c_str(), target.c_str()) == 0;
    // The identity once in place: the rename changes the status time.
    struct stat info;
    good = placed && fstat(fd, &info) == 0;
    if (close(fd) != 0)
        good = false;
    if (!good)
    {
        // A file put in place whose write was not confirmed goes too.
        unlink(placed ? target.c_str() : newPath.c_str());
        return false;
    }
    if (written != nullptr)
        FillIdentity(info, written);
    return true;
}

bool OSReadOwnFile(const cppstring& path, const std::function<void(std::istream&)>& reader)
{
    if (path.empty())
        return false;
    const int fd = open(ToSystemPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !IsOwnRegular(info))
    {
        close(fd);
        return false;
    }
    {
        DescriptorInBuffer buffer(fd);
        std::istream in(&buffer);
        reader(in);
    }
    close(fd);
    return true;
}
