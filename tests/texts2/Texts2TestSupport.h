// Fixtures of the text, time and log tests: pinned time zone and clock, a
// working folder of the test's own, and strings from the shipped files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/strings/StringsTestSupport.h"

// US Eastern time with its daylight-saving rules, written out so that no
// time-zone database is needed.
inline const char* const kEasternZone = "EST5EDT,M3.2.0,M11.1.0";

// The process works in the folder while the object lives.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const std::string& folder)
    {
        char* saved = getcwd(nullptr, 0);
        fSaved = saved ? saved : "/";
        std::free(saved);
        fEntered = chdir(folder.c_str()) == 0;
    }
    ~ScopedWorkingFolder()
    {
        if (chdir(fSaved.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << fSaved;
    }
    bool Entered() const { return fEntered; }

private:
    std::string fSaved;
    bool fEntered = false;
};

// The shipped strings, Eastern time, and no text conversion cached from an
// earlier test.
class ShippedTextsTest : public testing::Test
{
protected:
    ShippedTextsTest() : fStrings(StringsFolder::Shipped{}) { ResetTextConversionCachesForTesting(); }
    ~ShippedTextsTest() override { ResetTextConversionCachesForTesting(); }

    StringsFolder fStrings;
    ScopedTimeZone fZone{kEasternZone};
};

// The same with an application object (preferences, upper case, numbers).
class ShippedTextsWithAppTest : public ShippedTextsTest
{
protected:
    ScopedAppBrain fBrain;
};
