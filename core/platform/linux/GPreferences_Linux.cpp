/*
 * Stores preferences in an ini file below the user's home folder and works out the default file
 * references and the version text. Single reads and writes touch only the ini data held by the
 * GPreferences object; OSLoadPreferencesFile fills that data from disk, and OSSavePreferencesFile
 * writes it back. Changes made in between last only if a save follows. Each save also stamps the
 * application version, which the next load compares to decide whether the default references are
 * set anew.
 */
#include "core/resources/GPreferences.h"

#include <cstdio>
#include <mutex>

#include "core/platform/linux/GGLib.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

// Passed to GetIniValue as the fallback, so a missing key can be told from one stored with an
// empty value. A preference with exactly this text would read as missing.
const char* const kPrefMissingValueMarker = "&^*&^()(*42";

namespace
{
const char* const kVendorFolder = ".Talbrix";
const char* const kProductFolder = "Vantelo";
const char* const kPrefsFileName = "prefs.ini";
const wchar_t* const kVersionFileName = L"version.dat";
const wchar_t* const kVersionKey = L"DOSTRANE_MBL_APP_VERSION";
const wchar_t* const kVersionPref = L"VERSION";
// The first line of the version file is read up to this many characters.
constexpr size_t kMaxVersionLine = 127;

// Guards gHomeFolder, which is copied out under the lock so that no caller keeps a reference to a
// string another thread may change.
std::mutex gHomeMutex;
std::string gHomeFolder;   // empty: the user's home folder

std::string HomeFolder()
{
    {
        std::lock_guard<std::mutex> lock(gHomeMutex);
        if (!gHomeFolder.empty())
            return gHomeFolder;
    }
    // The string belongs to GLib and must not be freed.
    const gchar* home = g_get_home_dir();
    return home ? home : "";
}

std::string PreferencesFolder()
{
    // GLib allocates the joined path, hence the copy and the g_free; the closing nullptr ends the
    // argument list.
    gchar* folder = g_build_filename(HomeFolder().c_str(), kVendorFolder, kProductFolder, nullptr);
    std::string path = folder;
    g_free(folder);
    return path;
}

std::string SectionName(int32_t section) { return ConvertWideToUTF8(GetPreferenceSectionName(section)); }
}

void OSSetPreferencesHomeFolder(const cppstring& folder)
{
    std::lock_guard<std::mutex> lock(gHomeMutex);
    // Affects paths built from now on; data already loaded stays as it is. An empty text goes back
    // to the user's home folder.
    gHomeFolder = ConvertWideToUTF8(folder);
}

std::string OSGetPreferencesFilePath()
{
    gchar* path = g_build_filename(PreferencesFolder().c_str(), kPrefsFileName, nullptr);
    std::string result = path;
    g_free(path);
    return result;
}

bool OSReadPreference(GPreferences* prefs, cppstring& text, int32_t section, const cppstring& key)
{
    std::string value =
        GetIniValue(prefs->GetIniData(), SectionName(section), ConvertWideToUTF8(key), kPrefMissingValueMarker);
    // On a missing key the caller's text is left untouched, so a default put there beforehand
    // survives.
    if (value == kPrefMissingValueMarker)
        return false;
    text = ConvertUTF8ToWide(value);
    return true;
}

void OSWritePreference(GPreferences* prefs, int32_t section, const cppstring& key, const cppstring& value)
{
    std::string narrowKey = ConvertWideToUTF8(key);
    SetIniValue(prefs->GetIniData(), SectionName(section), narrowKey.c_str(), ConvertWideToUTF8(value));
}

bool OSReadFileRefPreference(GPreferences* prefs, int32_t section, const cppstring& key, GFileRef* ref)
{
    cppstring path;
    if (!OSReadPreference(prefs, path, section, key))
        return false;
    // The kind of every reference is 0 already; is-directory stays as it was.
    ref->SetPath(path);
    return true;
}

void OSWriteFileRefPreference(GPreferences* prefs, int32_t section, const cppstring& key, const GFileRef* ref)
{
    // A null reference leaves the stored path alone instead of clearing it.
    if (ref != nullptr)
        OSWritePreference(prefs, section, key, ref->GetPath());
}

void OSLoadPreferencesFile(GPreferences* prefs)
{
    std::string path = OSGetPreferencesFilePath();
    std::printf("Prefs file: %s\n", path.c_str());
    // Brings the line out at once even when the output goes to a pipe or file, where it would be
    // buffered.
    std::fflush(stdout);
    prefs->GetIniData() = ReadIniFile(path);

    cppstring version;
    // True on a first run and after a version change: with "1.2" stored and "1.3" running, both
    // references are replaced while other preferences are kept. ApplicationVersion has to be set
    // before the load for this comparison to work.
    if (!OSReadPreference(prefs, version, kPrefSectionApplication, kVersionPref) ||
        version != prefs->ApplicationVersion)
    {
        GFileRef startup;
        OSGetDefaultStartupFileRef(prefs, &startup);
        OSWriteFileRefPreference(prefs, kPrefSectionApplication, L"StartupFileRef", &startup);
        GFileRef folder;
        OSGetDefaultFolderFileRef(prefs, &folder);
        OSWriteFileRefPreference(prefs, kPrefSectionApplication, L"DefaultFolderRef", &folder);
    }
}

bool OSSavePreferencesFile(GPreferences* prefs)
{
    OSWritePreference(prefs, kPrefSectionApplication, kVersionPref, prefs->ApplicationVersion);
    // Private to the user: other users have no business reading it.
    if (g_mkdir_with_parents(PreferencesFolder().c_str(), 0700) != 0)
        return false;
    return WriteIniFile(prefs->GetIniData(), OSGetPreferencesFilePath());
}

void OSGetDefaultStartupFileRef(GPreferences*, GFileRef* ref)
{
    OSAssert(ref != nullptr, "GPreferences_Linux", "OSGetDefaultStartupFileRef", __LINE__);
    ref->SetPath(OSGetTopLevelFolder() + GetStringByKey(L"IDSX_STARTUP_FILENAME"));
}

void OSGetDefaultFolderFileRef(GPreferences*, GFileRef* ref)
{
    OSAssert(ref != nullptr, "GPreferences_Linux", "OSGetDefaultFolderFileRef", __LINE__);
    // The person's own documents folder: the installation's folders are
    // the program's, often not writable, and shared by every user.
    ref->SetPath(GetUserDocumentsFolder());
    ref->SetIsDirectory(true);
}

cppstring OSGetApplicationVersion()
{
    // The two parts are joined without a separator, so the folder text has to end with one.
    cppstring path = OSGetSupportFolder() + kVersionFileName;
    GFileRef file(path, 0);
    // Failure is reported in the returned text itself: an error message with the path filled in
    // takes the place of the version.
    if (!file.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false))
        return ReplaceAll(GetStringByKey(L"IDSX_VERSION_ERROR"), GetStringByKey(L"IDSX_VERSION_ERROR_SUB"), path);

    cppstring line;
    wchar_t c;
    // The length is tested before the read, so no character is taken beyond the limit.
    while (line.size() < kMaxVersionLine && file.GetStream()->get(c) && c != L'\n')
        line += c;
    file.OSCloseFStream();
    // The file is opened as binary, so a line ending in CR LF still carries its CR here.
    if (!line.empty() && line.back() == L'\r')
        line.pop_back();

    size_t found = line.find(kVersionKey);
    // A line without the key counts as the version as a whole.
    if (found == cppstring::npos)
        return line;
    // The extra 1 skips the separator after the key. For "DOSTRANE_MBL_APP_VERSION=3.1" the key
    // has 24 characters, so the text from index 25 on, "3.1", is returned.
    size_t start = found + WideStringLength(kVersionKey) + 1;
    // When the line ends right after the key, start lies beyond its end and substr would throw, so
    // an empty text is returned.
    return start < line.size() ? line.substr(start) : cppstring();
}
