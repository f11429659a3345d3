/*
 * Checks how preference values turn into stored text and back, and how the application version is
 * taken from a version file. The conversion tests write typed variables through WritePreference
 * into the in-memory store of a GPreferences and compare the raw text, or plant raw text and read
 * it back. The version tests build a temporary top-level folder, point the program at it and then
 * ask for the version. Expected assertion failures are caught as ProcessExit, with the dialogs
 * scripted and the assert state reset before the next failing call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GColor.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace
{
// The fallback "<missing>" lets a test tell an absent key from one stored with an empty value,
// which comes back as "".
std::string Stored(const GPreferences& prefs, const std::string& key)
{
    return GetIniValue(prefs.GetIniData(), "Application", key, "<missing>");
}

// Plants raw text in the store without going through a conversion, so the read tests can use text
// that a write would not produce, such as "12 apples".
void Store(GPreferences& prefs, const std::string& key, const std::string& value)
{
    SetIniValue(prefs.GetIniData(), "Application", key.c_str(), value);
}
}

// --- The conversion codes -----------------------------------------------------------

TEST_F(PrefsTest, WrittenTextOfEachCode)
{
    GPreferences prefs;
    bool flag = true;
    int32_t number = -42;
    // Sixteen digits go in and twelve significant ones are expected out: 1234567.891234567 becomes
    // 1234567.89123, seven digits before the point and five after it.
    double real = 1234567.891234567;
    cppstring text = L"t\xE9xt";
    int8_t character = 'Q';
    // Above 2147483647 on purpose. If any code treated these four bytes as signed, the text would
    // be -294967296 instead of 4000000000.
    uint32_t big = 4000000000u;
    int32_t small = -7;
    GIDVector ids = {12, 7, 40};
    GIDList idList = {5, 3};
    GIntRect rect(-1, 2, 30, 40);
    WritePreference(&prefs, L"Flag", &flag, kPrefTypeBool);
    WritePreference(&prefs, L"Int", &number, kPrefTypeInt);
    WritePreference(&prefs, L"Int20", &number, kPrefTypeInt20);
    WritePreference(&prefs, L"Real", &real, kPrefTypeReal);
    WritePreference(&prefs, L"Text", &text, kPrefTypeString);
    WritePreference(&prefs, L"Char", &character, kPrefTypeChar);
    // The code number is appended to the key, giving UnsignedAsReal6, UnsignedAsReal8 and so on,
    // so each code has its own entry and a failure points at one of them.
    for (int32_t type : {6, 8, 13, 16})
        WritePreference(&prefs, L"UnsignedAsReal" + ConvertLongToString(type), &big, type);
    for (int32_t type : {9, 10, 15})
        WritePreference(&prefs, L"IntAsReal" + ConvertLongToString(type), &small, type);
    WritePreference(&prefs, L"Unsigned", &big, kPrefTypeUnsigned);
    WritePreference(&prefs, L"IDs", &ids, kPrefTypeIDVector);
    WritePreference(&prefs, L"IDList", &idList, kPrefTypeIDList);
    WritePreference(&prefs, L"Rect", &rect, kPrefTypeIntRect);

    EXPECT_EQ("1", Stored(prefs, "Flag"));
    EXPECT_EQ("-42", Stored(prefs, "Int"));
    EXPECT_EQ("-42", Stored(prefs, "Int20"));
    EXPECT_EQ("1234567.89123", Stored(prefs, "Real"));
    EXPECT_EQ("t\xC3\xA9xt", Stored(prefs, "Text"));
    EXPECT_EQ("Q", Stored(prefs, "Char"));
    for (const char* type : {"6", "8", "13", "16"})
        EXPECT_EQ("4000000000", Stored(prefs, std::string("UnsignedAsReal") + type));
    for (const char* type : {"9", "10", "15"})
        EXPECT_EQ("-7", Stored(prefs, std::string("IntAsReal") + type));
    EXPECT_EQ("4000000000", Stored(prefs, "Unsigned"));
    // ID collections are written as their count, then each element, with a blank after every
    // number, the last included. The rectangle below has neither a count nor a final blank.
    EXPECT_EQ("3 12 7 40 ", Stored(prefs, "IDs"));
    EXPECT_EQ("2 5 3 ", Stored(prefs, "IDList"));
    EXPECT_EQ("-1 2 30 40", Stored(prefs, "Rect"));
}

TEST_F(PrefsTest, ReadTextOfEachCode)
{
    GPreferences prefs;
    // Two UTF-8 bytes form the first character, U+00E9, and a z follows. The read must decode
    // first and then keep one character: taking the first byte would give 0xC3, not 0xE9.
    Store(prefs, "Char", "\xC3\xA9z");
    Store(prefs, "EmptyChar", "");
    Store(prefs, "Unsigned", "12 apples");
    // The fraction is cut off toward zero, so -7.9 reads as -7. Rounding or flooring would give
    // -8.
    Store(prefs, "IntAsReal", "-7.9");
    Store(prefs, "IDs", "2 9 8");
    // The leading 0 is the count, so the 5 behind it is not taken. The target list starts as {1}
    // to show that a read replaces the old elements instead of adding to them.
    Store(prefs, "IDList", "0 5");
    Store(prefs, "Real", "2.5E-3");
    Store(prefs, "Infinite", GetNarrowStringByKey(L"IDSX_NOT_A_NUMBER"));

    int8_t character = 0;
    ReadPreference(&prefs, L"Char", &character, kPrefTypeChar);
    EXPECT_EQ(int8_t(0xE9), character);
    character = 'x';
    ReadPreference(&prefs, L"EmptyChar", &character, kPrefTypeChar);
    EXPECT_EQ(0, character);
    uint32_t unsignedValue = 0;
    ReadPreference(&prefs, L"Unsigned", &unsignedValue, kPrefTypeUnsigned);
    EXPECT_EQ(12u, unsignedValue);
    int32_t intValue = 0;
    ReadPreference(&prefs, L"IntAsReal", &intValue, kPrefTypeIntAsReal);
    EXPECT_EQ(-7, intValue);
    GIDVector ids;
    ReadPreference(&prefs, L"IDs", &ids, kPrefTypeIDVector);
    EXPECT_EQ((GIDVector{9, 8}), ids);
    GIDList idList = {1};
    ReadPreference(&prefs, L"IDList", &idList, kPrefTypeIDList);
    EXPECT_TRUE(idList.empty());
    double real = 0;
    ReadPreference(&prefs, L"Real", &real, kPrefTypeReal);
    EXPECT_EQ(0.0025, real);
    ReadPreference(&prefs, L"Infinite", &real, kPrefTypeReal);
    EXPECT_TRUE(std::isnan(real));

    // A missing key leaves the member exactly as it was.
    intValue = 77;
    EXPECT_FALSE(ReadPreference(&prefs, L"Absent", &intValue, kPrefTypeInt));
    EXPECT_EQ(77, intValue);
}

TEST_F(PrefsTest, ColorCodeRoundTrip)
{
    GPreferences prefs;
    GColor color(0x1234, 0xABCD, 0x0001, 0x8000, kColorIndexCustom);
    WritePreference(&prefs, L"Color", &color, kPrefTypeColor);
    GColor back;
    EXPECT_TRUE(ReadPreference(&prefs, L"Color", &back, kPrefTypeColor));
    EXPECT_EQ(color, back);
    // Alpha is compared on its own, so the test does not depend on the equality operator looking
    // at it.
    EXPECT_EQ(0x8000, back.alpha);
}

TEST_F(PrefsTest, NotANumberIsWrittenAsTheLocalizedText)
{
    GPreferences prefs;
    double value = NAN;
    WritePreference(&prefs, L"Real", &value, kPrefTypeReal);
    EXPECT_EQ(GetNarrowStringByKey(L"IDSX_NOT_A_NUMBER"), Stored(prefs, "Real"));
}

// The key exists here, but its value is the marker. The read must return false and leave the
// caller's text alone, just as for an absent key.
TEST_F(PrefsTest, MarkerValueReadsAsMissing)
{
    GPreferences prefs;
    Store(prefs, "FooterComment", kPrefMissingValueMarker);
    cppstring text = L"kept";
    EXPECT_FALSE(OSReadPreference(&prefs, text, kPrefSectionApplication, L"FooterComment"));
    EXPECT_EQ(L"kept", text);
}

TEST_F(PrefsTest, FileReferenceReadKeepsTheFolderFlag)
{
    GPreferences prefs;
    Store(prefs, "Ref", "/some/where");
    GFileRef ref;
    // The flag is set before the read, and the stored text holds a path only. The read must
    // therefore fill in the path without resetting what the caller said about the reference.
    ref.SetIsDirectory(true);
    EXPECT_TRUE(OSReadFileRefPreference(&prefs, kPrefSectionApplication, L"Ref", &ref));
    EXPECT_EQ(L"/some/where", ref.GetPath());
    EXPECT_TRUE(ref.IsDirectory());
    EXPECT_EQ(0, ref.GetKind());
    // No reference: nothing is written.
    OSWriteFileRefPreference(&prefs, kPrefSectionApplication, L"Other", nullptr);
    EXPECT_EQ("<missing>", Stored(prefs, "Other"));
}

// Runs one test body for each type code that neither the read nor the write accepts.
class BadTypeCode : public PrefsTest, public ::testing::WithParamInterface<int32_t>
{
};

TEST_P(BadTypeCode, FailsAnAssertion)
{
    GPreferences prefs;
    int32_t member = 0;
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // GoogleTest allows one stderr capture at a time. It is ended before the ASSERT below, which
    // leaves the function on failure and would otherwise keep the capture open for later tests.
    testing::internal::CaptureStderr();
    EXPECT_THROW(ReadPreference(&prefs, L"UndoLevels", &member, GetParam()), ProcessExit);
    // The reset after each expected failure lets the next call fail as a first assertion would.
    // Both calls must show a dialog of their own, in the order read, then write.
    ResetAssertStateForTesting();
    EXPECT_THROW(WritePreference(&prefs, L"UndoLevels", &member, GetParam()), ProcessExit);
    ResetAssertStateForTesting();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(2u, dialogs.Shown().size());
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"ReadPreference"));
    EXPECT_NE(cppstring::npos, dialogs.Shown()[1].text.find(L"WritePreference"));
    // The rejected write must stop before it touches the store, so no entry for the key may
    // appear.
    EXPECT_EQ("<missing>", Stored(prefs, "UndoLevels"));
}

INSTANTIATE_TEST_SUITE_P(Codes, BadTypeCode, ::testing::Values(7, 17, 21, -1));

// Both functions must refuse a null reference by failing an assertion. The dialogs are matched by
// order: the first belongs to the startup file call, the second to the folder call.
TEST_F(PrefsTest, DefaultReferencesNeedAReference)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStderr();
    EXPECT_THROW(OSGetDefaultStartupFileRef(GetAppPrefs(), nullptr), ProcessExit);
    ResetAssertStateForTesting();
    EXPECT_THROW(OSGetDefaultFolderFileRef(GetAppPrefs(), nullptr), ProcessExit);
    ResetAssertStateForTesting();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(2u, dialogs.Shown().size());
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"GPreferences_Linux"));
    EXPECT_NE(cppstring::npos, dialogs.Shown()[1].text.find(L"OSGetDefaultFolderFileRef"));
}

// --- The version file ----------------------------------------------------------------

class VersionFileTest : public ::testing::Test
{
protected:
    // A top-level folder whose Support holds the shipped strings and sensor
    // map (an application object reads it) and the given version file.
    void UseVersionFile(const std::string* bytes)
    {
        std::string support = ConvertWideToUTF8(TestTopLevelFolder()) + "Support/";
        for (const char* name : {"LocalizableStrings.txt", "UserSettings.txt", "EnglishStrings.txt", "sensormap.xml"})
            fTopFolder.WriteFile(std::string("Support/") + name, ReadFileBytes(support + name));
        // A null pointer means that no version file is made, while a pointer to an empty string
        // makes an empty one. The two differ: an empty file gives an empty version, an absent file
        // gives the error text.
        if (bytes)
            fTopFolder.WriteFile("Support/version.dat", *bytes);
        fTop.reset(new ScopedTopLevelFolder(fTopFolder.WidePath()));
    }

    TempFolder fHome;
    ScopedPrefsHome fHomeOverride{fHome};
    TempFolder fTopFolder;
    // Held by pointer because the override can start only after a test has chosen its file.
    // Declared last, it is destroyed first, while the folder it points to still exists.
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

struct VersionCase
{
    const char* bytes;
    const wchar_t* version;
};

class VersionLines : public VersionFileTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(VersionLines, GiveTheVersion)
{
    std::string bytes = GetParam().bytes;
    UseVersionFile(&bytes);
    EXPECT_EQ(cppstring(GetParam().version), OSGetApplicationVersion());
}

// Only the first line counts. If the key occurs in it, the version is what follows the key and one
// separator character, be it '=', ':' or a blank; otherwise the whole line is the version. So
// "3.2.1 (build 7)" wins over the key on line two, and a key with nothing behind it gives an empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Lines, VersionLines,
    ::testing::Values(VersionCase{"DOSTRANE_MBL_APP_VERSION=3.1\n", L"3.1"},
                      VersionCase{"DOSTRANE_MBL_APP_VERSION 3.1\nsecond line\n", L"3.1"},
                      VersionCase{"DOSTRANE_MBL_APP_VERSION:3.1 beta\r\n", L"3.1 beta"},
                      VersionCase{"  DOSTRANE_MBL_APP_VERSION=2.0", L"2.0"},
                      VersionCase{"3.2.1 (build 7)\nDOSTRANE_MBL_APP_VERSION=9\n", L"3.2.1 (build 7)"},
                      VersionCase{"release DOSTRANE_MBL_APP_VERSION", L""},
                      VersionCase{"DOSTRANE_MBL_APP_VERSION=", L""},
                      VersionCase{"caf\xC3\xA9", L"caf\xE9"}, VersionCase{"", L""}));

// 130 digits go in and 127 come out: the excess is dropped without an error.
TEST_F(VersionFileTest, OnlyTheFirst127CharactersOfTheLineCount)
{
    std::string bytes = std::string(130, '7') + "\n";
    UseVersionFile(&bytes);
    EXPECT_EQ(cppstring(127, L'7'), OSGetApplicationVersion());
}

TEST_F(VersionFileTest, MissingFileGivesTheErrorTextWithThePath)
{
    UseVersionFile(nullptr);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    cppstring version = OSGetApplicationVersion();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    cppstring path = fTopFolder.WidePath() + L"Support/version.dat";
    EXPECT_EQ(ReplaceAll(GetStringByKey(L"IDSX_VERSION_ERROR"), GetStringByKey(L"IDSX_VERSION_ERROR_SUB"), path),
              version);
    // If the error text had no placeholder, the comparison above would still hold, as both sides
    // would be the same unreplaced text. This check proves that the path got in.
    EXPECT_NE(cppstring::npos, version.find(path));
}

TEST_F(VersionFileTest, ShippedVersionFileNamesAVersion)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    std::string shipped = ReadFileBytes(ConvertWideToUTF8(TestTopLevelFolder()) + "Support/version.dat");
    ASSERT_EQ(0u, shipped.find("DOSTRANE_MBL_APP_VERSION")) << shipped;
    cppstring version = OSGetApplicationVersion();
    EXPECT_FALSE(version.empty());
    // The text for an absent file names the path, which ends in version.dat. Finding that here
    // would mean that an error message was taken for a version.
    EXPECT_EQ(cppstring::npos, version.find(L"version.dat"));
    EXPECT_EQ(cppstring::npos, version.find_first_of(L" \r\n"));
}

TEST_F(VersionFileTest, PreferencesHoldTheVersionFromConstruction)
{
    std::string bytes = "DOSTRANE_MBL_APP_VERSION=4.5.6\n";
    UseVersionFile(&bytes);
    // The application object must be built after the version file is in place, since its
    // preferences take the version when they are constructed.
    ScopedAppBrain brain;
    EXPECT_EQ(L"4.5.6", GetAppPrefs()->ApplicationVersion);
}
