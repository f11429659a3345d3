#include "core/foundation/GTrace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

void OSTrace(const cppstring& text)
{
    std::string bytes = ConvertWideToUTF8(text);
    // As a C string: an embedded null ends the text.  One write keeps the line whole.
    std::fwrite(bytes.c_str(), 1, std::strlen(bytes.c_str()), stdout);
}

// --- The log file ---------------------------------------------------------------

namespace
{
// Names tried for one log file: name.ext, name_2.ext, ... name_<this>.ext.
constexpr int kMaxLogFileCopies = 1000;

std::string CandidateName(const std::string& name, int copy)
{
    if (copy <= 1)
        return name;
    size_t dot = name.rfind('.');
    std::string counter = "_" + std::to_string(copy);
    return dot == std::string::npos ? name + counter : name.substr(0, dot) + counter + name.substr(dot);
}

bool SameFile(int descriptor, const std::string& path)
{
    struct stat opened, named;
    return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens the stream on the file that the descriptor holds, never on whatever
// the name may point to by then.
bool OpenStreamOnDescriptor(GTLXStream& stream, int descriptor, const std::string& path)
{
    std::string held = "/proc/self/fd/" + std::to_string(descriptor);
    if (access(held.c_str(), W_OK) == 0 && stream.fBuffer.Open(ConvertUTF8ToWide(held).c_str(), std::ios_base::out))
        return true;
    // Without /proc: by name, kept only when the name still is the created file.
    if (!stream.fBuffer.Open(ConvertUTF8ToWide(path).c_str(), std::ios_base::out))
        return false;
    if (SameFile(descriptor, path))
        return true;
    stream.fBuffer.Close();
    return false;
}
}

cppstring OSGetLogFileName()
{
    cppstring name = GetApplicationName() + L" Log (" + OSGetDateTimeText() + L").txt";
    name = ReplaceAll(name, GetStringByKey(L"IDSX_SEPARATOR"), L" ");
    name = ReplaceAll(name, L" ", L"_");
    name = ReplaceAll(name, L"/", L"_");
    name = ReplaceAll(name, L":", L"-");
    return name;
}

bool OSOpenNewLogFile(GTLXStream& stream, const cppstring& name, cppstring* openedName)
{
    std::string base = ConvertWideToUTF8(name);
    for (int copy = 1; copy <= kMaxLogFileCopies; ++copy)
    {
        std::string path = CandidateName(base, copy);
        // Exclusive creation never follows a symbolic link and never reuses a file.
        int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool opened = OpenStreamOnDescriptor(stream, descriptor, path);
        close(descriptor);
        if (!opened)
        {
            unlink(path.c_str());
            return false;
        }
        if (openedName)
            *openedName = ConvertUTF8ToWide(path);
        return true;
    }
    return false;
}
