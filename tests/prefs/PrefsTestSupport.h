// A preferences home folder of the test's own, an application object and the
// shipped strings, so that no test reads or writes the user's preferences.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

// Points the preferences at a home folder for the life of the object.
class ScopedPrefsHome
{
public:
    explicit ScopedPrefsHome(const TempFolder& home) { OSSetPreferencesHomeFolder(home.WidePath()); }
    ~ScopedPrefsHome() { OSSetPreferencesHomeFolder(cppstring()); }
};

class PrefsTest : public ::testing::Test
{
protected:
    std::string PrefsPath() const { return fHome.Path() + ".Talbrix/Vantelo/prefs.ini"; }
    void WritePrefs(const std::string& text) const { fHome.WriteFile(".Talbrix/Vantelo/prefs.ini", text); }
    std::string ReadPrefs() const { return ReadFileBytes(PrefsPath()); }
    // A prefs.ini text of the section "Application" with the running version.
    std::string PrefsText(const std::string& lines) const
    {
        return "\n[Application]\n" + lines + "VERSION=" + ConvertWideToUTF8(GetAppPrefs()->ApplicationVersion) + "\n";
    }
    std::string Top() const { return ConvertWideToUTF8(TestTopLevelFolder()); }

    TempFolder fHome;
    ScopedPrefsHome fHomeOverride{fHome};
    // The person's documents folder, the default folder.
    TempFolder fDocuments;
    ScopedVariable fDocumentsVariable{"XDG_DOCUMENTS_DIR", fDocuments.Path().c_str()};
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain{fHome.WidePath()};
    TempFolder fFiles;
};
