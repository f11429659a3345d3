// A top-level folder of its own with strings files written by the test, or a
// copy of the shipped support files, for the life of the object.  The string
// table is emptied on entry and on exit, so the next lookup loads again.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

// The markers that finishing the texts needs.
inline const char* const kStringsMarkers =
    "IDSX_AMPERSAND_SUB \"~\"\n"
    "IDSX_OK_DONE_SUB \"%OKDONE%\"\n"
    "IDSX_OK_REPLACEMENT \"OK\"\n"
    "IDSX_APPNAME_SUB \"%APPNAME%\"\n";

class StringsFolder
{
public:
    // Writes the three strings files (a null text leaves that file out).
    StringsFolder(const char* localizable, const char* userSettings, const char* english)
    {
        Prepare();
        if (localizable)
            fFolder.WriteFile("Support/LocalizableStrings.txt", localizable);
        if (userSettings)
            fFolder.WriteFile("Support/UserSettings.txt", userSettings);
        if (english)
            fFolder.WriteFile("Support/EnglishStrings.txt", english);
        Enter();
    }

    // A copy of the shipped support files; extra lines go at the end of the
    // last strings file.
    struct Shipped
    {
        std::string extraEnglish;
    };
    explicit StringsFolder(const Shipped& shipped)
    {
        Prepare();
        std::filesystem::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", fFolder.Path() + "Support",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        if (!shipped.extraEnglish.empty())
        {
            std::string path = fFolder.Path() + "Support/EnglishStrings.txt";
            std::string text = ReadFileBytes(path) + "\n" + shipped.extraEnglish + "\n";
            fFolder.WriteFile("Support/EnglishStrings.txt", text);
        }
        Enter();
    }

    ~StringsFolder()
    {
        fTop.reset();
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }

    const TempFolder& Folder() const { return fFolder; }
    std::string Path() const { return fFolder.Path(); }
    std::string SupportPath() const { return fFolder.Path() + "Support/"; }
    std::string TempPath() const { return fCache.TempPath(); }

private:
    void Prepare()
    {
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        std::filesystem::create_directories(fFolder.Path() + "Support");
        std::filesystem::create_directories(TempPath());
    }
    void Enter() { fTop.reset(new ScopedTopLevelFolder(fFolder.WidePath())); }

    TempFolder fFolder;
    ScopedCacheHome fCache{fFolder.Path() + "cache"};
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

inline std::string Narrow(const cppstring& text) { return ConvertWideToUTF8(text); }

// For death-test statements: the folder is removed when the process ends,
// since the ending skips the destructors on the stack.
inline void RemoveAtProcessExit(const StringsFolder& folder)
{
    std::string path = folder.Path();
    SetProcessExitHook([path](int) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    });
}
