// The map page's marker records: each value escaped for the quoted script
// string it stands in, the placeholders filled line by line.
#include <gtest/gtest.h>

#include "core/foundation/GTextUtils.h"
#include "core/gps/GMapPageRecords.h"
#include "core/resources/GPreferences.h"
#include "tests/support/KelmoraTestSupport.h"

namespace map_page_records
{
// Numbers are written under the preferences' decimal separator.
class MapPageRecords : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

// Markup is escaped before the script characters. A line feed becomes a literal br tag, whose
// brackets must not be escaped in their turn, and a carriage return is dropped even where no line
// feed follows.
TEST_F(MapPageRecords, EveryTextIsEscapedAsHTMLThenAsAScriptString)
{
    // A character beyond sixteen bits needs two script escapes: U+1F5FA less 0x10000 is 0xF5FA,
    // whose upper ten bits, 0x3D, give D83D and whose lower ten, 0x1FA, give DDFA.
    const struct
    {
        cppstring typed, written;
    } cases[] = {
        {L"plain 1.5 m/s", L"plain 1.5 m/s"},
        {L"<b>&", L"&lt;b&gt;&amp;"},
        {L"say \"hi\" it's", L"say &quot;hi&quot; it&#39;s"},
        {L"a\\b", L"a\\\\b"},
        {L"one\r\ntwo\nthree\r", L"one<br>two<br>three"},
        {L"tab\there", L"tab\\u0009here"},
        {cppstring(L"nul") + wchar_t(0) + L"x", L"nul\\u0000x"},
        {L"\u2028\u2029\x7f", L"\\u2028\\u2029\\u007F"},
        {L"\U0001F5FA", L"\\uD83D\\uDDFA"},
        {L"</script><script>alert(1)</script>", L"&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.written, GMapPageRecords::EscapeForScriptString(c.typed)) << ConvertWideToUTF8(c.typed);
}

TEST_F(MapPageRecords, EachLineTakesItsNumberAndValueAndNothingIsReplacedTwice)
{
    GMapPageRecords::Texts texts;
    texts.numSub = L"#N";
    texts.valueSub = L"#V";
    texts.lines[0] = L"lon(#N,'#V');";
    texts.lines[1] = L"lat(#N,'#V');";
    texts.lines[2] = L"note(#N,'#V','#V');";
    texts.lines[3] = L"label(#N,'#V');";
    texts.lines[4] = L"open(#N,#N);";
    GMapPageRecords records(texts);
    const cppstring label = L"#N";
    // The text and the label contain the placeholders themselves and must come out unchanged. A
    // null label leaves out the label line and a false last argument the open line, so record 7
    // has three lines and record 8 all five.
    records.AppendRecord(7, -0.5, -33.8675, L"#V and #N", nullptr, false);
    records.AppendRecord(8, 151.2093, 1e-10, L"x", &label, true);
    EXPECT_EQ(cppstring(L"lon(7,'-0.500000000');lat(7,'-33.867500000');note(7,'#V and #N','#V and #N');"
                        L"lon(8,'151.209300000');lat(8,'0.000000000');note(8,'x','x');label(8,'#N');open(8,8);"),
              records.GetBlock());
}

TEST_F(MapPageRecords, CoordinatesKeepThePointUnderACommaSeparator)
{
    // The separator is put back below for whatever runs next; the check between is an EXPECT,
    // which continues after a failure and so reaches the restore.
    const wchar_t saved = GetAppPrefs()->DecimalSeparator;
    GetAppPrefs()->DecimalSeparator = L',';
    EXPECT_EQ(cppstring(L"-33.867500000"), GMapPageRecords::FormatCoordinate(-33.8675));
    GetAppPrefs()->DecimalSeparator = saved;
}
}   // namespace map_page_records
