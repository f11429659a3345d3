/*
 * Checks how a GFontSpec is filled with defaults, written as tagged text, read back, compared and
 * assigned, along with the standard size table, the HTML style pairs and two user settings. The
 * fixture's helpers turn a record into text and text into a record through streams in memory, so a
 * round trip touches no font file. Records are compared with ==, which skips the colour's alpha
 * and index, so tests that care about those two check them separately. The settings tests stand
 * outside the fixture because they must edit a private copy of the Support files before any string
 * is loaded.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/resources/GFontSpec.h"
#include "gui/shell/LXToolkitUtils.h"
#include "tests/resources/ResourcesTestSupport.h"

namespace
{
class FontSpecTest : public ResourcesTest
{
protected:
    // The nesting level is a global that sets the indentation of written tags. Starting from 0
    // puts the Font tag at column 0 and its sub-tags two spaces in, which the exact text
    // comparison relies on.
    FontSpecTest() { gTagNestingLevel = 0; }

    // Reads one Font element (its start tag first) into the record.
    static void ReadFont(const cppstring& text, GFontSpec& font)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"font");
        // Taking the start tag here matters, since ReadFromFile expects the reader to stand just
        // inside the element. A failed ASSERT leaves this helper only; the calling test goes on
        // with the record unread.
        ASSERT_EQ(reader.GetNextTag(), int(kTagFont));
        font.ReadFromFile(&reader);
    }
    static cppstring Font(const cppstring& subTags) { return L"<Font>\n" + subTags + L"</Font>\n"; }

    static cppstring Written(const GFontSpec& font)
    {
        std::wostringstream out;
        font.WriteToXMBLStream(&out);
        return out.str();
    }

    // The tests need a name that no installed family has, because an installed one would be kept
    // instead of being replaced.
    static cppstring MissingFamily() { return L"No Such Family Kelmora 7"; }
};
}

TEST_F(FontSpecTest, DefaultRecord)
{
    GFontSpec font;
    EXPECT_EQ(font.Size, 12);
    EXPECT_EQ(font.Justification, kJustifyLeft);
    EXPECT_EQ(font.VerticalJustification, 0);
    for (bool style : font.Styles)
        EXPECT_FALSE(style);
    EXPECT_EQ(font.Family, kFontFamilySansSerif);
    EXPECT_EQ(font.Color.red, 0);
    EXPECT_EQ(font.Color.green, 0);
    EXPECT_EQ(font.Color.blue, 0);
    EXPECT_EQ(font.Color.alpha, 0xffff);
    EXPECT_EQ(font.Color.index, 0);
    EXPECT_EQ(font.Name, OSDefaultFontName());
    EXPECT_FALSE(font.Name.empty());
    EXPECT_EQ(font.ExtraValue, 0);
    EXPECT_EQ(font.Rotation, 0.0);

    GFontSpec fixed = GetDefaultFontSpec(true);
    EXPECT_EQ(fixed.Family, kFontFamilyMonospace);
    // Once the family is set back, the records compare equal, so the fixed-width default differs
    // from the plain one in no other compared field.
    fixed.Family = kFontFamilySansSerif;
    EXPECT_TRUE(fixed == font);
}

TEST_F(FontSpecTest, SetDefaultFontSpecKeepsAlphaAndIndex)
{
    GFontSpec font;
    font.Size = 30;
    font.Styles[kFontStyleItalic] = true;
    font.Color = GColor(1, 2, 3, 0x1234, 17);
    font.ExtraValue = 9;
    font.Rotation = 45;
    font.Name.clear();
    SetDefaultFontSpec(font, false);
    // Equality says nothing about alpha and index, so this line alone would pass whatever became
    // of them. The two checks after it show that the reset leaves 0x1234 and 17 in place.
    EXPECT_TRUE(font == GFontSpec());
    EXPECT_EQ(font.Color.alpha, 0x1234);
    EXPECT_EQ(font.Color.index, 17);
}

TEST_F(FontSpecTest, StoredFormOfTheDefaultRecord)
{
    GFontSpec font;
    // The colour puts its channels before the bar, then alpha and index, all in hex. ExtraValue
    // has no line of its own.
    EXPECT_EQ(Written(font), L"<Font>\n"
                             L"  <Size> 12 </Size>\n"
                             L"  <Justification> 0 </Justification>\n"
                             L"  <VerticalJustification> 0 </VerticalJustification>\n"
                             L"  <Styles> 0 0 0 0 0 0 </Styles>\n"
                             L"  <Family> 3 </Family>\n"
                             L"  <Color>0x0 0x0 0x0| 0xffff 0x0</Color>\n"
                             L"  <Name>" +
                                 font.Name +
                                 L"</Name>\n"
                                 L"  <Rotation>0</Rotation>\n"
                                 L"</Font>\n");
    // Each start tag must be matched by an end tag in the count, or whatever is written next would
    // be indented wrongly.
    EXPECT_EQ(gTagNestingLevel, 0);

    GFontSpec back;
    // Spoiling two fields first means the equality below can hold only if the reader really set
    // them from the text.
    back.Size = 99;
    back.Name.clear();
    ReadFont(Written(font), back);
    EXPECT_TRUE(back == font);
}

TEST_F(FontSpecTest, EveryFieldButTheExtraValueRoundTrips)
{
    GFontSpec font;
    font.Size = 36;
    font.Justification = kJustifyRight;
    font.VerticalJustification = 2;
    font.Styles[kFontStyleBold] = true;
    font.Styles[kFontStyleExtra2] = true;
    font.Styles[kFontStyleStrikethrough] = true;
    font.Family = kFontFamilySerif;
    font.Color = GColor(0x1234, 0xabcd, 0x10, 0x8000, 5);
    font.Rotation = 90;
    font.ExtraValue = 4;
    const cppstring text = Written(font);
    EXPECT_NE(text.find(L"<Styles> 1 0 0 0 1 1 </Styles>"), cppstring::npos) << text;
    EXPECT_NE(text.find(L"<Color>0x1234 0xabcd 0x10| 0x8000 0x5</Color>"), cppstring::npos) << text;
    EXPECT_NE(text.find(L"<Rotation>90</Rotation>"), cppstring::npos) << text;

    GFontSpec back;
    ReadFont(text, back);
    EXPECT_EQ(back.ExtraValue, 0);   // never stored
    // ExtraValue takes part in ==, so it is filled in by hand to let the comparison cover the
    // remaining fields.
    back.ExtraValue = 4;
    EXPECT_TRUE(back == font);
    // The text holds 0x8000 and 0x5, yet the target keeps the values it was constructed with,
    // because reading takes only the three channels.
    EXPECT_EQ(back.Color.alpha, 0xffff);
    EXPECT_EQ(back.Color.index, 0);
}

TEST_F(FontSpecTest, StylesReading)
{
    struct Case
    {
        const wchar_t* content;
        bool styles[kNumFontStyles];
    };
    // Any nonzero number turns a flag on, so "2 -1" gives two true flags. Reading stops at the
    // first thing that is not a number: "0 1 x 1 1 1" sets flag 1 and leaves the last four off. A
    // seventh number is ignored.
    const Case cases[] = {
        {L" 1 0 1 0 0 1 ", {true, false, true, false, false, true}},
        {L"1 1", {true, true, false, false, false, false}},
        {L"", {false, false, false, false, false, false}},
        {L"0 1 x 1 1 1", {false, true, false, false, false, false}},
        {L"2 -1 0 0 0 7 1", {true, true, false, false, false, true}},
    };
    for (const Case& c : cases)
    {
        GFontSpec font;
        // All flags start on, so a flag that the text does not mention must be actively cleared to
        // pass.
        for (bool& style : font.Styles)
            style = true;
        ReadFont(Font(L"<Styles>" + cppstring(c.content) + L"</Styles>\n"), font);
        for (int i = 0; i < kNumFontStyles; ++i)
            EXPECT_EQ(font.Styles[i], c.styles[i]) << ConvertWideToUTF8(c.content) << " flag " << i;
    }
}

TEST_F(FontSpecTest, OtherSubTagsReading)
{
    GFontSpec font;
    font.Color = GColor(9, 9, 9, 0x4000, 12);
    // Numbers may have leading blanks and trailing text, so "  18pt" gives 18, and text without a
    // number gives 0. The unknown Mystery element must be skipped together with its nested tag, or
    // the tags after it would be misread.
    ReadFont(Font(L"<Size>  18pt</Size>\n<Mystery><Deep>1</Deep></Mystery>\n<Justification>x</Justification>\n"
                  L"<Family> 1 </Family>\n<Color>0xffff 0x0 0x3333| 0x10 0x2</Color>\n<Rotation>-12.5</Rotation>\n"),
             font);
    EXPECT_EQ(font.Size, 18);
    EXPECT_EQ(font.Justification, 0);
    EXPECT_EQ(font.Family, kFontFamilyMonospace);
    EXPECT_EQ(font.Color.red, 0xffff);
    EXPECT_EQ(font.Color.green, 0);
    EXPECT_EQ(font.Color.blue, 0x3333);
    EXPECT_EQ(font.Color.alpha, 0x4000);   // only the channels are taken
    EXPECT_EQ(font.Color.index, 12);
    EXPECT_EQ(font.Rotation, -12.5);
}

TEST_F(FontSpecTest, NameReading)
{
    const std::vector<cppstring>& families = GetFontFamilyNames();
    ASSERT_FALSE(families.empty());
    const cppstring installed = families.back();

    GFontSpec font;
    ReadFont(Font(L"<Name>" + installed + L"</Name>\n"), font);
    EXPECT_EQ(font.Name, installed);
    // A family that is not installed is replaced by the default font, while the empty name further
    // down is kept empty and gets no such replacement.
    ReadFont(Font(L"<Name>" + MissingFamily() + L"</Name>\n"), font);
    EXPECT_EQ(font.Name, OSDefaultFontName());
    ReadFont(Font(L"<Name></Name>\n"), font);
    EXPECT_EQ(font.Name, L"");
}

TEST_F(FontSpecTest, ComparisonAndCopy)
{
    GFontSpec a;
    a.Color = GColor(1, 2, 3, 0xffff, 0);
    GFontSpec b = a;
    EXPECT_EQ(b.Color.alpha, 0xffff);
    b.Color.alpha = 7;
    b.Color.index = -1;
    EXPECT_TRUE(a == b);

    GFontSpec c;
    c.Color.alpha = 0x100;
    c.Color.index = 30;
    // Assignment copies the channels but not alpha or index, so replacing a record's contents does
    // not change its opacity. Code that needs an exact copy of the colour must set those two
    // itself.
    c = a;
    EXPECT_TRUE(c == a);
    EXPECT_EQ(c.Color.alpha, 0x100);   // the target keeps its own
    EXPECT_EQ(c.Color.index, 30);
    EXPECT_EQ(c.Color.red, 1);

    GFontSpec extra = a;
    extra.ExtraValue = 1;
    EXPECT_FALSE(extra == a);
    GFontSpec styled = a;
    styled.Styles[kFontStyleExtra1] = true;
    EXPECT_TRUE(styled != a);
    GFontSpec named = a;
    named.Name = L"sans";
    EXPECT_FALSE(named == a);

    GFontSpec lost;
    ReadFont(Font(L"<Rotation>tilted</Rotation>\n"), lost);
    EXPECT_TRUE(std::isnan(lost.Rotation));
    // An unreadable rotation becomes NaN, which is unequal even to itself, so such a record never
    // equals its own copy.
    EXPECT_FALSE(lost == lost);
}

TEST_F(FontSpecTest, StandardSizes)
{
    const int32_t sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    // This has to be an ASSERT: with a larger count, the loop would read past the end of the local
    // array.
    ASSERT_EQ(sizeof(sizes) / sizeof(sizes[0]), size_t(kNumStandardFontSizes));
    for (int32_t i = 0; i < kNumStandardFontSizes; ++i)
    {
        EXPECT_EQ(GetStandardFontSize(i), sizes[i]);
        EXPECT_EQ(FindStandardFontSizeIndex(sizes[i]), i);
    }
    EXPECT_EQ(FindStandardFontSizeIndex(12), 4);
    EXPECT_EQ(FindStandardFontSizeIndex(13), -1);
    EXPECT_EQ(GetStandardFontSize(15), 72);
}

TEST_F(FontSpecTest, HTMLStyleTags)
{
    GFontSpec font;
    EXPECT_TRUE(font.GetHTMLStyleTags().empty());
    font.Styles[kFontStyleItalic] = true;
    font.Styles[kFontStyleStrikethrough] = true;
    // Strikethrough adds no pair. The order is fixed as bold, italic, underline, whichever flag
    // was set first.
    EXPECT_EQ(font.GetHTMLStyleTags(), (std::vector<GHTMLStylePair>{{L"<i>", L"</i>"}}));
    font.Styles[kFontStyleUnderline] = true;
    font.Styles[kFontStyleBold] = true;
    EXPECT_EQ(font.GetHTMLStyleTags(),
              (std::vector<GHTMLStylePair>{{L"<b>", L"</b>"}, {L"<i>", L"</i>"}, {L"<u>", L"</u>"}}));
}

TEST_F(FontSpecTest, MissingStreamOrReaderEndsTheProgram)
{
    // The dialogs object collects the error messages, and each ThrowingProcessExit turns the end
    // of the process into an exception the test can catch. Three failures give three messages, the
    // last naming ProcessTag.
    ScriptedDialogs dialogs;
    GFontSpec font;
    {
        ThrowingProcessExit exit;
        EXPECT_THROW(font.WriteToXMBLStream(nullptr), ProcessExit);
    }
    {
        ThrowingProcessExit exit;
        EXPECT_THROW(font.ReadFromFile(nullptr), ProcessExit);
    }
    {
        ThrowingProcessExit exit;
        EXPECT_THROW(font.ProcessTag(nullptr, kTagSize), ProcessExit);
    }
    ASSERT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_NE(dialogs.Shown()[2].text.find(L"GFontSpec, ProcessTag,"), cppstring::npos);
}

TEST(FontSettings, DefaultFontFallsBackToTheFirstInstalledFamily)
{
    SupportCopy support;
    // The shipped definition is dropped first so that the appended one is the only one. RemoveKey
    // ends each kept line with a newline, so the new key starts on a line of its own.
    support.RemoveKey("UserSettings.txt", "IDSX_DEFAULT_FONT_LINUX");
    support.WriteSupportFile("UserSettings.txt", ReadFileBytes(support.SupportPath() + "UserSettings.txt") +
                                                     "IDSX_DEFAULT_FONT_LINUX \"No Such Family Kelmora 7\"\n");
    ASSERT_FALSE(GetFontFamilyNames().empty());
    EXPECT_EQ(OSDefaultFontName(), GetFontFamilyNames().front());
    EXPECT_EQ(GFontSpec().Name, GetFontFamilyNames().front());
}

// The justification setting is read once per process, so each case runs in
// a process of its own.
TEST(FontSettings, JustificationSetting)
{
    // This style starts the test program afresh for each child, so no setting read earlier in the
    // parent is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* text;
        int32_t justification;
    };
    // The match is exact: a capital letter or a trailing blank makes the word unknown, and unknown
    // words give 0, the same as "left".
    const Case cases[] = {{"left", 0}, {"center", 1}, {"right", 2}, {"Center", 0}, {"right ", 0}};
    for (const Case& c : cases)
    {
        // _exit runs no destructors, so the inner block ends the life of the Support copy before
        // the result is reported. The child's only message to the parent is its exit code: 0 when
        // both records have the expected justification, otherwise 1.
        EXPECT_EXIT(
            {
                bool ok = false;
                {
                    SupportCopy support;
                    support.RemoveKey("UserSettings.txt", "IDSX_TEXT_JUSTIFICATION_DEFAULT");
                    support.WriteSupportFile("UserSettings.txt",
                                             ReadFileBytes(support.SupportPath() + "UserSettings.txt") +
                                                 "IDSX_TEXT_JUSTIFICATION_DEFAULT \"" + c.text + "\"\n");
                    ok = GFontSpec().Justification == c.justification && GetDefaultFontSpec(true).Justification ==
                                                                              c.justification;
                }
                _exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.text;
    }
}
