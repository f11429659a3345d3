// Texts and expression names between the display language and English.
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/texts2/Texts2TestSupport.h"

namespace
{
std::string WithMarkers(const std::string& lines) { return std::string(kStringsMarkers) + lines; }

// Spanish-like display texts; the English twins in the English file.
const std::string kLocalized = WithMarkers(
    "IDSX_LOCALIZED_LANGUAGE \"_SPANISH\"\n"
    "IDSX_A_UNITS \"Tiempo\"\n"          // no twin
    "IDSX_B_TIME \"Tiempo\"\n"
    "IDSX_C_CLOCK \"Tiempo\"\n"
    "IDSX_VOLTAGE \"Tensi&#243;n\"\n"
    "IDSX_sin \"seno\"\n"
    "IDSX_sinh \"senh\"\n"
    "IDSX_ln \"log\"\n"
    "IDSX_log \"lnd\"\n"
    "IDSX_sqrt \"raiz\"\n"
    "IDSX_last_function \"\"\n"
    "IDSX_PI \"&#960;\"\n"
    "IDSX_G \"gr\"\n"
    "IDSX_USER_PARAMETER_LAST \"\"\n");
// Each key is that of a display text plus _ENGLISH. IDSX_A_UNITS is left without one on purpose,
// and so are the language entry and the two empty texts that close the runs of functions and
// constants. Keep the twins in the order of the display texts, because BuildNameTranslationTable
// pairs two runs by position.
const std::string kEnglish =
    "IDSX_B_TIME_ENGLISH \"Time\"\n"
    "IDSX_C_CLOCK_ENGLISH \"Clock\"\n"
    "IDSX_VOLTAGE_ENGLISH \"Voltage\"\n"
    "IDSX_sin_ENGLISH \"sin\"\n"
    "IDSX_sinh_ENGLISH \"sinh\"\n"
    "IDSX_ln_ENGLISH \"ln\"\n"
    "IDSX_log_ENGLISH \"log\"\n"
    "IDSX_sqrt_ENGLISH \"sqrt\"\n"
    "IDSX_PI_ENGLISH \"pi\"\n"
    "IDSX_G_ENGLISH \"g\"\n";

class LanguageTest : public testing::Test
{
protected:
    // The strings are loaded as a member before the body runs. The reset then drops conversions
    // remembered from an earlier test, which would otherwise answer with that test's texts.
    LanguageTest() : fStrings(kLocalized.c_str(), "", kEnglish.c_str()) { ResetTextConversionCachesForTesting(); }
    // Resets once more so that these made-up translations do not reach the next test.
    ~LanguageTest() override { ResetTextConversionCachesForTesting(); }

    StringsFolder fStrings;
};
}

TEST_F(LanguageTest, DisplayTextAndEnglishTwin)
{
    // The file writes the accented letter as &#243;, which is decimal for U+00F3, so the match
    // also shows that the table decodes such references.
    EXPECT_EQ(L"Voltage", ConvertLocalizedTextToEnglish(L"Tensi\u00F3n"));
    EXPECT_EQ(L"Tensi\u00F3n", ConvertEnglishTextToLocalized(L"Voltage"));
    // Asked again, from the cache.
    EXPECT_EQ(L"Voltage", ConvertLocalizedTextToEnglish(L"Tensi\u00F3n"));
    EXPECT_EQ(L"Tensi\u00F3n", ConvertEnglishTextToLocalized(L"Voltage"));
}

TEST_F(LanguageTest, TextWithoutMatchComesBackUnchanged)
{
    EXPECT_EQ(L"Pressure", ConvertLocalizedTextToEnglish(L"Pressure"));
    EXPECT_EQ(L"Pressure", ConvertEnglishTextToLocalized(L"Pressure"));
    EXPECT_EQ(L"", ConvertLocalizedTextToEnglish(L""));
}

TEST_F(LanguageTest, KeysOfTheWrongSideArePassedOver)
{
    // "Voltage" is only the text of a twin, which has no twin of its own.
    EXPECT_EQ(L"Voltage", ConvertLocalizedTextToEnglish(L"Voltage"));
    // The display text belongs to a key without the English suffix.
    EXPECT_EQ(L"Tensi\u00F3n", ConvertEnglishTextToLocalized(L"Tensi\u00F3n"));
}

// "Tiempo" stands under three keys. IDSX_A_UNITS comes first but has no twin and is passed over,
// so IDSX_B_TIME decides and gives "Time". The way there and back therefore need not end where it
// began: "Clock" becomes "Tiempo", and "Tiempo" becomes "Time".
TEST_F(LanguageTest, FirstKeyInKeyOrderWithATwinDecides)
{
    EXPECT_EQ(L"Time", ConvertLocalizedTextToEnglish(L"Tiempo"));
    EXPECT_EQ(L"Tiempo", ConvertEnglishTextToLocalized(L"Clock"));
}

// sin is the beginning of sinh. If it were replaced first, sinh(x) would turn into senoh(x), so
// longer names have to go before shorter ones.
TEST_F(LanguageTest, FunctionNamesLongestFirst)
{
    EXPECT_EQ(L"senh(x)+seno(x)+raiz(x)", ConvertEnglishFunctionNamesToLocalized(L"sinh(x)+sin(x)+sqrt(x)"));
    EXPECT_EQ(L"sinh(x)+sin(x)+sqrt(x)", ConvertLocalizedFunctionNamesToEnglish(L"senh(x)+seno(x)+raiz(x)"));
}

TEST_F(LanguageTest, InsertedNamesAreNotTranslatedAgain)
{
    // English ln is shown as log, English log as lnd: the lnd put in for log
    // must not have its ln translated afterwards.
    EXPECT_EQ(L"log(2)*lnd(3)", ConvertEnglishFunctionNamesToLocalized(L"ln(2)*log(3)"));
    // The same trap the other way: the longer lnd is replaced first by log, which is also the
    // display name of ln. Replacing in plain passes would give ln(2)*ln(3).
    EXPECT_EQ(L"ln(2)*log(3)", ConvertLocalizedFunctionNamesToEnglish(L"log(2)*lnd(3)"));
}

// Replacement looks at characters only, neither at word limits nor at quotes: the sin inside
// "using" becomes seno, which gives "usenog".
TEST_F(LanguageTest, NamesInsideLongerWordsAreReplacedToo)
{
    EXPECT_EQ(L"\"usenog\"+seno(t)", ConvertEnglishFunctionNamesToLocalized(L"\"using\"+sin(t)"));
}

TEST_F(LanguageTest, ConstantNames)
{
    EXPECT_EQ(L"2*\u03C0*gr", ConvertEnglishConstantNamesToLocalized(L"2*pi*g"));
    EXPECT_EQ(L"2*pi*g", ConvertLocalizedConstantNamesToEnglish(L"2*\u03C0*gr"));
}

TEST_F(LanguageTest, TranslationTableOrder)
{
    // The exchange sort leaves equal lengths in its own order: a, b, cc by
    // localized length gives cc, b, a (not the stable cc, a, b).
    StringsFolder run((std::string(kStringsMarkers) + "IDSX_T0 \"a\"\nIDSX_T1 \"b\"\nIDSX_T2 \"cc\"\nIDSX_T_END \"\"\n"
                                                      "IDSX_E0 \"A1\"\nIDSX_E1 \"B22\"\nIDSX_E2 \"C\"\n")
                          .c_str(),
                      "", "");
    // The run goes from first up to but not including end, so IDSX_T_END only closes it. The entry
    // at first + i is paired with the one at english + i: T0 with E0, T1 with E1, T2 with E2.
    int32_t first = GetStringIndexByKey(L"IDSX_T0");
    int32_t end = GetStringIndexByKey(L"IDSX_T_END");
    int32_t english = GetStringIndexByKey(L"IDSX_E0");

    // The last argument chooses the length to sort by, longest first: false takes the localized
    // names, true the English ones. Here a and cc change places, as cc is longer, and b stays in
    // the middle.
    GNameTranslationTable byLocalized = BuildNameTranslationTable(first, end, english, false);
    // Has to be an ASSERT, because the lines below index the table.
    ASSERT_EQ(3u, byLocalized.size());
    EXPECT_EQ(L"cc", byLocalized[0].localized);
    EXPECT_EQ(L"C", byLocalized[0].english);
    EXPECT_EQ(L"b", byLocalized[1].localized);
    EXPECT_EQ(L"B22", byLocalized[1].english);
    EXPECT_EQ(L"a", byLocalized[2].localized);

    // By English length A1 has 2, B22 has 3 and C has 1. Exchanging A1 and B22 is enough to give
    // B22, A1, C.
    GNameTranslationTable byEnglish = BuildNameTranslationTable(first, end, english, true);
    ASSERT_EQ(3u, byEnglish.size());
    EXPECT_EQ(L"B22", byEnglish[0].english);
    EXPECT_EQ(L"A1", byEnglish[1].english);
    EXPECT_EQ(L"C", byEnglish[2].english);

    // With first equal to end the run is empty, and so is the table.
    EXPECT_TRUE(BuildNameTranslationTable(first, first, english, true).empty());
}

// Without the closing marker the token of 1 would be the beginning of the token of 10, and putting
// back name 1 would spoil the place kept for name 10.
TEST(ReplacementTokenTest, ClosingMarkerKeepsTokensApart)
{
    EXPECT_EQ(L"!@#$%^&:|1!@#$%^&:|", MakeReplacementToken(1));
    EXPECT_EQ(L"!@#$%^&:|10!@#$%^&:|", MakeReplacementToken(10));
    EXPECT_EQ(cppstring::npos, MakeReplacementToken(10).find(MakeReplacementToken(1)));
}

// The table does hold a twin for "Tension", so the text stays as it is because the display
// language is English, not for want of a match.
TEST(EnglishLanguageTest, WholeTextsStayAsTheyAre)
{
    StringsFolder strings(WithMarkers("IDSX_LOCALIZED_LANGUAGE \"_ENGLISH\"\nIDSX_VOLTAGE \"Tension\"\n").c_str(), "",
                          "IDSX_VOLTAGE_ENGLISH \"Voltage\"\n");
    // There is no fixture here, so the test itself clears the caches, once after loading its
    // strings and once at the end.
    ResetTextConversionCachesForTesting();
    EXPECT_EQ(L"Tension", ConvertLocalizedTextToEnglish(L"Tension"));
    EXPECT_EQ(L"Voltage", ConvertEnglishTextToLocalized(L"Voltage"));
    ResetTextConversionCachesForTesting();
}

TEST(ShippedLanguageTest, ConstantRunsMatch)
{
    StringsFolder strings(StringsFolder::Shipped{});
    ResetTextConversionCachesForTesting();
    int32_t first = GetStringIndexByKey(L"IDSX_PI");
    int32_t end = GetStringIndexByKey(L"IDSX_USER_PARAMETER_LAST");
    int32_t english = GetStringIndexByKey(L"IDSX_PI_ENGLISH");
    // An empty run would make the check of its length below pass without testing anything.
    ASSERT_LT(first, end);
    // The English run is read by position and must be as long as the display run. This makes sure
    // that its last entry still lies within the table.
    ASSERT_LE(size_t(english + (end - first)), GetStringTableSize());
    EXPECT_EQ(L"2*pi", ConvertEnglishConstantNamesToLocalized(L"2*pi"));
    ResetTextConversionCachesForTesting();
}
