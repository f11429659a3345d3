// Names of data objects, upper case, placeholders, file names and characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GInlineHelpers.h"
#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/texts2/Texts2TestSupport.h"

namespace
{
// Checks the text helpers for names, numbers and characters by comparing their results with
// literals or with strings from the shipped table. The fixture supplies those strings and an
// application object, and the separator is looked up in the table, so the expectations follow the
// shipped text instead of repeating it. The hex, digit and number format tests need no such setup
// and run without the fixture. The last test loads the strings itself but creates no application
// object, in order to reach the path that ends the program.
class NameTest : public ShippedTextsWithAppTest
{
protected:
    cppstring Separator() const { return GetStringByKey(L"IDSX_SEPARATOR"); }
};
}

TEST_F(NameTest, MakeValidNameRemovesSeparatorAndQuotes)
{
    EXPECT_EQ(L"Run 1Time", MakeValidName(L"Run 1" + Separator() + L"Time"));
    EXPECT_EQ(L"say hi", MakeValidName(L"say \"hi\""));
    EXPECT_EQ(L"Temperature", MakeValidName(L"Temperature"));
    // A name from which nothing is left becomes the blank-name string, never an empty text. Three
    // quotes, a separator with a quote, and an empty input all end there.
    EXPECT_EQ(GetStringByKey(L"IDSX_BLANK_NAME"), MakeValidName(L"\"\"\""));
    EXPECT_EQ(GetStringByKey(L"IDSX_BLANK_NAME"), MakeValidName(Separator() + L"\""));
    EXPECT_EQ(GetStringByKey(L"IDSX_BLANK_NAME"), MakeValidName(L""));
}

TEST_F(NameTest, SplitNameAndNumber)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* base;
        // 0 also stands for "no number found"; the base is then the whole text, trailing blank
        // included.
        int32_t number;
    };
    const Case cases[] = {
        {L"Run 12", L"Run", 12},
        {L"Latest Run 3", L"Latest Run", 3},   // only the last blank counts
        {L"Run", L"Run", 0},
        {L"Run 12 ", L"Run 12 ", 0},           // ends in a blank
        {L"Run twelve", L"Run twelve", 0},
        {L"Run -4", L"Run", -4},
        {L"Run 99999999999", L"Run 99999999999", 0},   // no 32-bit number
        {L"", L"", 0},
    };
    for (const Case& c : cases)
    {
        // No case expects 77, so a call that left the number unwritten would fail, even where 0 is
        // expected.
        int32_t number = 77;
        EXPECT_EQ(c.base, SplitNameAndNumber(c.text, &number)) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(c.number, number) << ConvertWideToUTF8(c.text);
    }
    EXPECT_EQ(L"Run", SplitNameAndNumber(L"Run 5"));   // no place for the number
}

TEST_F(NameTest, UppercaseAndCaselessComparison)
{
    EXPECT_EQ(L"JAN 5, ABC-Z", ConvertToUppercase(L"jan 5, aBc-z"));
    EXPECT_TRUE(IsEqualIgnoringCase(L"Volts", L"vOLTS"));
    EXPECT_TRUE(IsEqualIgnoringCase(L"", L""));
    // One text is the beginning of the other, so a comparison that stopped at the shorter length
    // would wrongly call them equal.
    EXPECT_FALSE(IsEqualIgnoringCase(L"Volt", L"Volts"));
    EXPECT_FALSE(IsEqualIgnoringCase(L"mV", L"mA"));
}

TEST_F(NameTest, IllegalNameCharacters)
{
    // The separator and the double quote are the characters MakeValidName takes out. An empty name
    // counts as legal here, although MakeValidName replaces it with the blank name.
    EXPECT_TRUE(HasIllegalNameCharacters(L"a" + Separator() + L"b"));
    EXPECT_TRUE(HasIllegalNameCharacters(L"6\" ruler"));
    EXPECT_FALSE(HasIllegalNameCharacters(L"Run 1 Time"));
    EXPECT_FALSE(HasIllegalNameCharacters(L""));
}

TEST_F(NameTest, ExtractPlaceholderText)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* templateText;
        const wchar_t* expected;
    };
    // The template is split at the placeholder into a prefix and a suffix. The suffix need not end
    // the name: "Trial %N% (" still gives "7", and "warm)" is ignored. In "abxb" the last "b" is
    // at index 3, behind the two-character prefix, which leaves "x"; in "abc" it is at index 1,
    // inside the prefix.
    const Case cases[] = {
        {L"Run 12", L"Run %N%", L"12"},
        {L"Trial 7 (warm)", L"Trial %N% (warm)", L"7"},
        {L"Trial 7 (warm)", L"Trial %N% (", L"7"},
        {L"Latest", L"Run %N%", L""},                  // the prefix is missing
        {L"Run 3", L"Run %N% done", L""},              // the suffix is missing
        {L"Run 3", L"Run 3", L""},                      // no placeholder in the template
        {L"x (a) (b)", L"%N% (", L"x (a)"},              // the last suffix counts
        {L"abc", L"ab%N%b", L"c"},                       // suffix found before the prefix ends: the rest
        {L"abxb", L"ab%N%b", L"x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExtractPlaceholderText(c.name, c.templateText, L"%N%"))
            << ConvertWideToUTF8(c.name) << " / " << ConvertWideToUTF8(c.templateText);
}

TEST_F(NameTest, DisallowedFileNameCharactersAreReplacedInPlace)
{
    cppstring text = L"a/b\\c:d*e?f\"g<h>i|j";
    cppstring result = ReplaceDisallowedFileNameCharacters(text);
    EXPECT_EQ(L"a_b_c_d_e_f_g_h_i_j", result);
    // The argument itself must have changed; a function that only returned a corrected copy would
    // pass the line above and fail here. Each of the nine characters is replaced by one
    // underscore, so the length stays 19.
    EXPECT_EQ(result, text);

    cppstring plain = L"Run 1.txt";
    EXPECT_EQ(L"Run 1.txt", ReplaceDisallowedFileNameCharacters(plain));
    EXPECT_EQ(L"Run 1.txt", plain);
}

TEST_F(NameTest, PlainTextForCharacters)
{
    EXPECT_EQ(L"1/2", GetPlainTextForCharacter(0x00BD));
    EXPECT_EQ(L"1/4", GetPlainTextForCharacter(0x00BC));
    EXPECT_EQ(L"S^", GetPlainTextForCharacter(0x0160));
    EXPECT_EQ(L"^2", GetPlainTextForCharacter(0x00B2));
    EXPECT_EQ(L"<", GetPlainTextForCharacter(L'<'));
    for (uint16_t code : {0x00B0, 0x00B5, 0x00B1, 0x00AB, 0x00BB, 0x00B7, 0x03C0, 0x00A9, 0x00AE})
        EXPECT_EQ(L"x", GetPlainTextForCharacter(code)) << code;
    // Empty text is the answer for a plain letter as well as for an accented one, so it does not
    // tell the two apart.
    EXPECT_EQ(L"", GetPlainTextForCharacter(L'A'));
    EXPECT_EQ(L"", GetPlainTextForCharacter(0x00E9));
}

TEST(HexStringTest, Values)
{
    struct Case
    {
        const wchar_t* text;
        int32_t value;
    };
    // The digits fill a 32-bit pattern that is then read as signed, which is why FFFFFFFF gives -1
    // and 80000000 the smallest value. With nine digits the leading 1 is pushed out. "1fz9" stops
    // at the z: 1 * 16 + 15 = 31.
    const Case cases[] = {
        {L"ff", 255}, {L"FF", 255}, {L"10", 16}, {L"", 0}, {L"7fffffff", 2147483647},
        {L"FFFFFFFF", -1}, {L"80000000", INT32_MIN}, {L"1ff", 511},
        {L"123456789", 0x23456789},   // the last eight digits count
        {L"1fz9", 31},                // digits up to the first other character
        {L"xyz", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ConvertHexStringToInt(c.text)) << ConvertWideToUTF8(c.text);
}

TEST(DigitStringTest, OnlyDigits)
{
    EXPECT_TRUE(IsAllDecimalDigits(L"0123"));
    EXPECT_TRUE(IsAllDecimalDigits(L"7"));
    // Signs, blanks and a decimal point all disqualify a text, and so does having no digit at all.
    // The last entry is a digit of another script, so only 0 to 9 count.
    for (const wchar_t* text : {L"", L"12a", L" 12", L"12 ", L"-3", L"+3", L"1.5", L"\x0663"})
        EXPECT_FALSE(IsAllDecimalDigits(text)) << ConvertWideToUTF8(text);
}

TEST(HexDigitCharTest, DigitsThenLowerCaseLettersThenZero)
{
    // Values above 15 give '0', so an unmasked argument cannot produce a character outside the hex
    // digits.
    const std::pair<uint32_t, wchar_t> cases[] = {{0, L'0'}, {9, L'9'}, {10, L'a'}, {15, L'f'}, {16, L'0'}, {0xFFFFFFFFu, L'0'}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, HexDigitChar(c.first)) << c.first;
    // The text utilities write with it.
    EXPECT_EQ(L"00af", ConvertNumberToHexString(0xAF, false));
    // 0xB0 and 176 are the same character; the flag only selects hexadecimal or decimal notation.
    EXPECT_EQ(L"&#xb0;", MakeCharacterEscape(0xB0, true));
    EXPECT_EQ(L"&#176;", MakeCharacterEscape(176, false));
}

TEST(NumberFormatModeTest, ScientificWinsThenDecimalPlacesThenSignificantFigures)
{
    EXPECT_EQ(4, GetNumberFormatMode(true, true));
    EXPECT_EQ(4, GetNumberFormatMode(false, true));
    EXPECT_EQ(1, GetNumberFormatMode(true, false));
    EXPECT_EQ(2, GetNumberFormatMode(false, false));
}

TEST(UppercaseTest, WithoutApplicationObjectTheAssertionEndsTheProgram)
{
    StringsFolder strings(StringsFolder::Shipped{});
    ScriptedDialogs dialogs;
    // Turns the end of the program into a ProcessExit exception, which the test can catch and then
    // go on to look at the dialogs.
    ThrowingProcessExit exit;
    testing::internal::CaptureStdout();
    ASSERT_EQ(nullptr, GetAppBrain());
    EXPECT_THROW(ConvertToUppercase(L"abc"), ProcessExit);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(L"AppError", dialogs.Shown().back().kind);
}
