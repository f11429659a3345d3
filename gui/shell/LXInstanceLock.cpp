#include "gui/shell/LXInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"

namespace
{
// Letters, digits, ".", "-" and "_" as they are; anything else as "_".
std::string FileNamePart(const std::string& text)
{
    std::string part;
    for (char c : text)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        part += plain ? c : '_';
    }
    return part.empty() ? std::string("_") : part;
}

// The login session: its ID, else the display it shows on.
std::string SessionName()
{
    for (const char* variable : {"XDG_SESSION_ID", "DISPLAY"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != 0)
            return value;
    }
    return "none";
}

std::string HostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return "localhost";
    return name;
}

// The user's runtime folder's own folder for the program, else the
// program's folder in the user's cache folder; empty without either.
std::string LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
    {
        std::string folder = runtime;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        folder += "/kelmora/";
        if (OSMakePrivateFolder(ConvertUTF8ToWide(folder)))
            return folder;
    }
    return ConvertWideToUTF8(OSGetTempFolder());
}
}   // namespace

LXInstanceLock::~LXInstanceLock()
{
    if (fDescriptor >= 0)
        close(fDescriptor);
}

std::string LXInstanceLock::LockPath()
{
    const std::string folder = LockFolder();
    if (folder.empty())
        return std::string();
    return folder + "instance-" + FileNamePart(HostName()) + "-" + FileNamePart(SessionName()) + ".lock";
}

bool LXInstanceLock::Take()
{
    if (fDescriptor >= 0)
        return true;
    const std::string path = LockPath();
    if (path.empty())
        return true;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
    {
        if (fd >= 0)
            close(fd);
        Trace(L"The lock of a running copy cannot be made: " + ConvertUTF8ToWide(path), "LXInstanceLock", "Take",
              __LINE__);
        return true;
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &lock) != 0)
    {
        const int error = errno;
        close(fd);
        // Held by a running copy; anything else tells nothing.
        return error != EAGAIN && error != EACCES;
    }
    // For a person who looks: the copy that holds it.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0)
        (void)!pwrite(fd, pid.data(), pid.size(), 0);
    fDescriptor = fd;
    return true;
}
