/*
 * Supplies the platform services the rest of the program calls: folders, private files, system
 * description, byte conversion, clock, sleep and beep. Paths are built as UTF-8 for the system
 * calls and returned as wide strings. Kernel release, sleeping, yielding, file writing and beeping
 * ask a hook first, so a simulation can answer in the system's place. Time queries start from
 * ClockNow, which splits one microsecond clock. The folder functions build on the top-level
 * folder, which has to be set before they give useful paths.
 */
#include "core/foundation/GUtils.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "core/platform/linux/GGLib.h"
#include <gdk/gdk.h>

#include "core/foundation/GHooks.h"
#include "core/foundation/GKernelRelease.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GTextUtils.h"

// --- Folders and system description ----------------------------------------

namespace
{
// Guards gTopLevelFolder; the getter copies the string while holding it, so no reference to the
// shared text leaves the lock.
std::mutex gFolderMutex;
cppstring gTopLevelFolder;

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of a folder, sorted by their bytes.
std::vector<std::string> SortedFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    if (dir == nullptr)
        return names;
    while (const gchar* name = g_dir_read_name(dir))
        names.push_back(name);
    g_dir_close(dir);
    // The directory is read in no promised order; sorting makes the choice of release file the
    // same on each run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string KernelRelease()
{
    std::string release;
    OSGetKernelRelease(&release);
    // When uname fails the release is empty and only the line end remains.
    return release + "\n";
}
}

bool OSGetKernelRelease(std::string* release)
{
    bool ok = false;
    // If the hook answers, its own success flag is the result and uname is not called.
    if (KernelReleaseByHook(release, &ok))
        return ok;
    struct utsname info;
    if (uname(&info) != 0)
    {
        release->clear();
        return false;
    }
    *release = info.release;
    return true;
}

cppstring OSGetTopLevelFolder()
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    return gTopLevelFolder;
}

void OSSetTopLevelFolder(const cppstring& folder)
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    gTopLevelFolder = folder;
}

// The name is appended without a separator, so the top-level folder must end with a slash:
// "/opt/app/" gives "/opt/app/Support/".
cppstring OSGetSupportFolder() { return OSGetTopLevelFolder() + L"Support/"; }
namespace
{
// A path without the slashes at its end ("/" stays).
std::string WithoutEndSlashes(std::string path)
{
    // "/home/a//" becomes "/home/a"; the size test keeps "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The user's cache folder, without an end slash: XDG_CACHE_HOME when it is
// an absolute path, else ".cache" in the home folder; empty when there is
// neither.
std::string UserCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return WithoutEndSlashes(cache);
    const char* home = std::getenv("HOME");
    // A HOME that is unset or relative is passed over for the one GLib finds, which must be
    // absolute as well.
    if (home == nullptr || home[0] != '/')
        home = g_get_home_dir();
    if (home == nullptr || home[0] != '/')
        return std::string();
    const std::string folder = WithoutEndSlashes(home);
    // A home of "/" is emptied first, giving "/.cache" and not "//.cache".
    return (folder == "/" ? std::string() : folder) + "/.cache";
}
}

// Only names the place and creates nothing; empty when no cache folder can be determined.
cppstring OSGetTempFolderPlace()
{
    const std::string base = UserCacheFolder();
    return base.empty() ? cppstring() : ConvertUTF8ToWide(base + "/kelmora/");
}

// Creates the folder when needed; an empty result means there is no usable temporary folder, and
// callers must test for it.
cppstring OSGetTempFolder()
{
    const cppstring folder = OSGetTempFolderPlace();
    return !folder.empty() && OSMakePrivateFolder(folder) ? folder : cppstring();
}
namespace
{
bool WriteAllBytes(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers
        // the other 6. An interrupted call is repeated, while zero counts as failure so that the
        // loop cannot run forever.
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}
}

// Returns the path of the finished file, or an empty string after a failure. The reason is stored
// only on failure, and only when the caller passed a place for it.
cppstring OSCreatePrivateFile(const cppstring& folder, const cppstring& prefix, const cppstring& suffix,
                              const std::string& bytes, cppstring* failure)
{
    const std::string end = ConvertWideToUTF8(suffix);
    // mkostemps overwrites the six X's in this buffer, so afterwards it holds the real name. They
    // must stand directly before the suffix, whose length is counted in UTF-8 bytes: for ".txt" it
    // is 4.
    std::string path = ConvertWideToUTF8(folder + prefix) + "XXXXXX" + end;
    // O_EXCL with O_NOFOLLOW: a file or link already there is never opened.
    const int fd = mkostemps(&path[0], int(end.size()), O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        if (failure != nullptr)
            *failure = ConvertUTF8ToWide(std::strerror(errno));
        return cppstring();
    }
    // Sets owner read and write exactly, whatever the umask was; a failure here is treated like a
    // failed write.
    bool written = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // The error number is saved at once, because later calls may overwrite errno.
    int error = written ? 0 : errno;
    // The file system may refuse the bytes through its seam, as a full disk would.
    if (written && !(FileWriteAllowedByHook(bytes.size()) && FileWriteAllowedByHook(0)))
    {
        written = false;
        error = ENOSPC;
    }
    if (written && !WriteAllBytes(fd, bytes))
    {
        written = false;
        error = errno;
    }
    // The descriptor is closed on success and failure alike. A close can report a write error that
    // came late, but it does not replace an earlier error.
    if (close(fd) != 0 && written)
    {
        written = false;
        error = errno;
    }
    if (!written)
    {
        // A partly written file is not left behind.
        unlink(path.c_str());
        if (failure != nullptr)
            *failure = ConvertUTF8ToWide(std::strerror(error != 0 ? error : EIO));
        return cppstring();
    }
    return ConvertUTF8ToWide(path);
}

cppstring OSGetIconsFolder() { return OSGetTopLevelFolder() + L"Linux/Support/icons/"; }
cppstring OSGetHelpFolder() { return OSGetTopLevelFolder() + L"Linux/Support/help/"; }

// The folder must end with a slash, as names are appended directly. The result is the description,
// a colon and the kernel release, ending with a line end.
cppstring OSGetOSDescriptionFromFolder(const cppstring& etcFolder)
{
    std::string folder = ConvertWideToUTF8(etcFolder);

    // The first name holding "-release", up to and including it.
    static const std::string kRelease = "-release";
    // Used when no name in the folder matches or the folder cannot be opened.
    std::string releaseName = "lsb-release";
    for (const std::string& name : SortedFolderNames(folder))
    {
        size_t found = name.find(kRelease);
        if (found != std::string::npos)
        {
            // Text after "-release" is cut off, so "abc-release.d" makes "abc-release" the file to
            // read.
            releaseName = name.substr(0, found + kRelease.size());
            break;
        }
    }

    std::string content = ReadBytes(folder + releaseName);
    static const std::string kDescriptionKey = "DISTRIB_DESCRIPTION=\"";
    // Without the key the whole file content serves as the description; an unreadable file leaves
    // it empty.
    std::string description = content;
    size_t key = content.find(kDescriptionKey);
    if (key != std::string::npos)
    {
        size_t start = key + kDescriptionKey.size();
        size_t quote = content.find('"', start);
        // Takes the text between the quotes; if the closing one is missing, everything to the end
        // of the file.
        description = content.substr(start, quote == std::string::npos ? std::string::npos : quote - start);
    }

    return ConvertUTF8ToWide(description) + L": " + ConvertUTF8ToWide(KernelRelease());
}

cppstring OSGetOSDescription() { return OSGetOSDescriptionFromFolder(L"/etc/"); }

cppstring OSGetUserName()
{
    const gchar* name = g_get_user_name();
    return name ? ConvertUTF8ToWide(name) : cppstring();
}

cppstring OSGetUSBDriverVersionText() { return cppstring(); }

// --- Numbers and their bytes ----------------------------------------------
// This platform is little-endian: memory order is least significant first.

bool OSConvertBytesToInt(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, int32_t* out)
{
    if (out == nullptr)
        return false;
    const uint8_t bytes[4] = {b0, b1, b2, b3};
    // Copying the bytes avoids alignment and aliasing trouble. The first byte is the least
    // significant: 0, 1, 0, 0 gives 256.
    std::memcpy(out, bytes, 4);
    return true;
}

bool OSConvertBytesToFloat(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, float* out)
{
    static_assert(sizeof(float) == 4, "IEEE 754 single precision");
    if (out == nullptr)
        return false;
    const uint8_t bytes[4] = {b0, b1, b2, b3};
    std::memcpy(out, bytes, 4);
    return true;
}

namespace
{
// The value must point to at least 4 bytes. All four targets are checked before any is written, so
// a refusal changes nothing.
bool SpreadBytes(const void* value, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3)
{
    if (b0 == nullptr || b1 == nullptr || b2 == nullptr || b3 == nullptr)
        return false;
    uint8_t bytes[4];
    std::memcpy(bytes, value, 4);
    *b0 = bytes[0];
    *b1 = bytes[1];
    *b2 = bytes[2];
    *b3 = bytes[3];
    return true;
}
}

bool OSConvertIntToBytes(int32_t value, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3)
{
    return SpreadBytes(&value, b0, b1, b2, b3);
}

bool OSConvertFloatToBytes(float value, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3)
{
    return SpreadBytes(&value, b0, b1, b2, b3);
}

bool HostToLittleEndian16Bytes(uint16_t value, uint8_t* low, uint8_t* high)
{
    if (low == nullptr || high == nullptr)
        return false;
    uint8_t bytes[2];
    // For 0x1234 the low byte is 0x34 and the high byte 0x12.
    std::memcpy(bytes, &value, 2);
    *low = bytes[0];
    *high = bytes[1];
    return true;
}

bool StoreTwoBytes(uint8_t first, uint8_t second, uint16_t* out)
{
    if (out == nullptr)
        return false;
    // The first byte is the low one: 0x34 then 0x12 gives 0x1234.
    const uint8_t bytes[2] = {first, second};
    std::memcpy(out, bytes, 2);
    return true;
}

// Host order is already little-endian, so this and the next three functions leave the bits
// unchanged.
uint32_t HostToLittleEndian32(uint32_t value) { return value; }
int16_t LittleEndianToHost16(uint16_t value) { return int16_t(value); }
float FloatToHost(float value) { return value; }
double DoubleToHost(double value) { return value; }

// --- Clock, time and sleep --------------------------------------------------

namespace
{
// Now, split into whole seconds and microseconds (rounded toward the past).
void ClockNow(int64_t* seconds, int64_t* micros)
{
    int64_t now = GetClockMicroseconds();
    int64_t s = now / 1000000;
    int64_t us = now % 1000000;
    // Division cuts toward zero, so a time before the epoch needs a correction: -1 microsecond
    // gives 0 and -1, then -1 second and 999999 microseconds.
    if (us < 0)
    {
        us += 1000000;
        --s;
    }
    *seconds = s;
    *micros = us;
}

// The local calendar fields of now.
struct tm LocalNow()
{
    int64_t seconds = 0, micros = 0;
    ClockNow(&seconds, &micros);
    time_t t = time_t(seconds);
    struct tm fields;
    std::memset(&fields, 0, sizeof fields);
    // localtime_r need not read the zone settings itself. This call also fills timezone and
    // tzname, which OSGetTimeZoneInfo reads afterwards.
    tzset();
    localtime_r(&t, &fields);
    return fields;
}

cppstring TimeOfDayText(const struct tm& fields)
{
    char buffer[16];
    // The hour is not padded but the minute is: five past nine is "9:05".
    snprintf(buffer, sizeof buffer, "%d:%02d", fields.tm_hour, fields.tm_min);
    return ConvertUTF8ToWide(buffer);
}
}

uint32_t OSGetMilliseconds()
{
    int64_t seconds = 0, micros = 0;
    ClockNow(&seconds, &micros);
    // Computed in 64 bits, then cut to 32, so the value wraps about every 49.7 days. Take
    // differences in unsigned arithmetic, which stays right across one wrap.
    return uint32_t(uint64_t(seconds) * 1000u + uint64_t(micros / 1000));
}

double OSGetSeconds() { return OSGetMilliseconds() / 1000.0; }

time_t OSGetTime()
{
    int64_t seconds = 0, micros = 0;
    ClockNow(&seconds, &micros);
    return time_t(seconds);
}

// The result lies in the C library's storage, which a later call may overwrite; copy the fields to
// keep them.
struct tm* OSLocalTime(const time_t* seconds) { return localtime(seconds); }

void OSSleepMilliseconds(int milliseconds)
{
    if (SleepByHook(milliseconds))
        return;
    // Zero or a negative time returns at once.
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void OSYieldMilliseconds(int milliseconds)
{
    if (YieldByHook(milliseconds))
        return;
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void OSGetTimeZoneInfo(bool* daylight, int* offsetSeconds, cppstring* standardName, cppstring* daylightName)
{
    // The C library's rules of the local zone (TZ), not the clock's zone record,
    // which is zero on most systems.
    struct tm fields = LocalNow();
    if (daylight)
        *daylight = fields.tm_isdst > 0;
    if (offsetSeconds)
        *offsetSeconds = int(timezone);
    // Null outputs are skipped, so a caller asks only for what it needs. The offset above is in
    // seconds west of UTC without daylight time: a zone one hour east gives -3600.
    if (standardName)
        *standardName = ConvertUTF8ToWide(tzname[0] ? tzname[0] : "");
    if (daylightName)
        *daylightName = ConvertUTF8ToWide(tzname[1] ? tzname[1] : "");
}

cppstring OSGetTimeOfDayText() { return TimeOfDayText(LocalNow()); }

cppstring OSGetDateTimeText()
{
    struct tm fields = LocalNow();
    char date[32];
    // Month, day and two-digit year, as in "03/09/24 9:05" once the time is added.
    size_t len = strftime(date, sizeof date, "%D", &fields);
    return ConvertUTF8ToWide(std::string(date, len)) + L" " + TimeOfDayText(fields);
}

// --- Hooks that other platforms fill ----------------------------------------

void OSNoteOutOfMemory(const std::exception&) {}
void OSReportFileException(const std::exception&) {}
void OSSetDefaultFolder(const GFileRef&) {}

namespace
{
// Null until SetKeepAwakeHook is called; until then preventing and allowing sleep do nothing.
void (*gKeepAwakeHook)(bool) = nullptr;
}

void SetKeepAwakeHook(void (*hook)(bool preventing)) { gKeepAwakeHook = hook; }

void OSPreventSleep()
{
    if (gKeepAwakeHook != nullptr)
        gKeepAwakeHook(true);
}

void OSAllowSleep()
{
    if (gKeepAwakeHook != nullptr)
        gKeepAwakeHook(false);
}
void OSResetFloatingPointState() {}
bool OSUseAsciiDeltaSymbol() { return false; }
void OSBoostThreadPriority(int) {}
int OSGetThreadPriority() { return 1; }
void OSYield() {}

void OSBeep()
{
    if (BeepByHook())
        return;
    // gdk_beep needs a display, so without one there is no sound.
    if (gdk_display_get_default() != nullptr)
        gdk_beep();
}
