// The digital meter: value texts, the alarm and its bell, colours, the
// two-line text, the options record and the stored form.
#include "tests/graphranges/MeterTestSupport.h"

#include <sstream>

#include "core/objects/GFileIO.h"
#include "core/math/GTreeNode.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/resources/GUnitConversions.h"
#include "core/resources/GXColor.h"

namespace
{

// Feeds a digital meter with values, option records and messages, and reads the outcome from its
// text, alarm flag, layout, colours and drawn pixels. The meter is linked to the force column,
// whose precision, units and colour shape what it shows, so many tests adjust the column before
// the meter. Some results depend on order: the text layout is settled only by drawing, and a units
// conversion takes effect only after the message that announces it.
class DigitalMeterTest : public MeterTest
{
protected:
    DigitalMeterTest()
    {
        meter = AddMeter<GUIDigitalMeter>();
        meter->SetColumnID(force->GetID());
    }
    GUIDigitalMeter* meter = nullptr;
};

TEST_F(DigitalMeterTest, ValueTextsFollowTheColumnsPrecisionAndKind)
{
    struct Case
    {
        int precision;
        bool decimals;
        bool scientific;
        double value;
        const wchar_t* text;
    };
    // With decimals set, the precision counts places after the point: 3.14159 at 2 gives 3.14, and
    // 2.6 at 0 rounds to 3. Without it, the precision counts significant digits, so 3 also gives
    // 3.14. Values that are not finite give an empty text.
    const Case cases[] = {
        {2, true, false, 3.14159, L"3.14"},
        {3, false, false, 3.14159, L"3.14"},
        {0, true, false, 2.6, L"3"},
        {2, true, false, std::nan(""), L""},
        {2, true, false, INFINITY, L""},
    };
    for (const Case& c : cases)
    {
        force->SetPrecisionDecimal(c.decimals);
        force->SetPrecision(c.precision);
        force->forceScientific = c.scientific;
        meter->SetValue(c.value);
        EXPECT_EQ(meter->m_valueText, c.text) << c.value;
    }
    force->SetPrecisionDecimal(true);
    force->SetPrecision(2);
    force->forceScientific = true;
    // 31415.9 is 3.14159 times ten to the fourth. Only the exponent is looked for, so the test
    // does not depend on how the mantissa is written.
    meter->SetValue(31415.9);
    EXPECT_NE(meter->m_valueText.find(L"E+04"), cppstring::npos) << meter->m_valueText;

    GColumn* words = NewColumn(run, L"Labels");
    for (const wchar_t* text : {L"red", L"green", L"blue"})
        words->AppendText(text);
    words->SetDataType(kColumnDataText);
    meter->SetColumnID(words->GetID());
    // For a text column the value is a row index with its fraction cut off: 2.9 becomes 2, the
    // third cell. Rounding would give 3, which lies past the three cells.
    meter->SetValue(2.9);
    EXPECT_EQ(meter->m_valueText, L"blue");
    meter->SetValue(3.0);
    EXPECT_EQ(meter->m_valueText, L"") << "past the cells";
}

TEST_F(DigitalMeterTest, TheBellRingsOnceEachTimeTheAlarmComesOn)
{
    BellCounter bell;
    SGUIDigitalMeterDlgOptions options = meter->GetSGUIDigitalMeterDlgOptions();
    options.alarmEnabled = true;
    options.alarmAbove = true;
    options.alarmValue = 5.0;
    options.alertSound = true;
    meter->SetSGUIDigitalMeterDlgOptions(options);
    // One decimal place keeps the samples apart as texts; with none, 4.9 and 5.0 would both read
    // 5.
    force->SetPrecision(1);
    std::vector<bool> on;
    // With the limit at 5.0 the alarm is off at 4.9, comes on at 5.0 because equality counts,
    // stays on at 5.2 without a second ring, goes off at 4.8 and comes on again at 5.1. That makes
    // two rings.
    for (double v : {4.9, 5.0, 5.2, 4.8, 5.1})
    {
        meter->SetValue(v);
        on.push_back(meter->m_alarmOn);
    }
    EXPECT_EQ(bell.rings, 2);
    EXPECT_EQ(on, (std::vector<bool>{false, true, true, false, true}));
    EXPECT_EQ(meter->GetFillColor(), GetStandardColor(2));
    // The same text again is no crossing.
    meter->SetValue(5.1);
    EXPECT_EQ(bell.rings, 2);

    options.alarmAbove = false;
    meter->SetSGUIDigitalMeterDlgOptions(options);
    // 5.0 also set the alarm above, so the limit itself belongs to both directions.
    meter->SetValue(5.0);
    EXPECT_TRUE(meter->m_alarmOn) << "a value equal to the limit sets the alarm below";
    options.alarmEnabled = false;
    // Disabling the alarm clears its state at once, without waiting for another value.
    meter->SetSGUIDigitalMeterDlgOptions(options);
    EXPECT_FALSE(meter->m_alarmOn);
}

TEST_F(DigitalMeterTest, TextAndFillColoursFollowTheColumnTheBackgroundAndTheAlarm)
{
    const GColor blue = GetStandardColor(25);
    const GColor black = GetStandardColor(46);
    const GColor white = GetStandardColor(41);
    force->SetColor(blue);
    EXPECT_EQ(meter->GetTextColor(), blue);
    // The flag is set directly so that the colour rules can be checked without a value or a limit.
    meter->m_alarmOn = true;
    EXPECT_EQ(meter->GetTextColor(), white) << "a coloured text turns white on the red box";
    // Black text takes precedence over the white that an alarm would give.
    meter->m_blackText = true;
    EXPECT_EQ(meter->GetTextColor(), black);
    meter->m_blackText = false;
    meter->m_alarmOn = false;
    meter->SetBackgroundColor(blue);
    EXPECT_EQ(meter->GetTextColor(), white) << "text in the background's colour";
    meter->SetBackgroundColor(white);
    // White on white is the opposite case of the one before: the text falls back to black, since
    // white would be invisible.
    force->SetColor(white);
    EXPECT_EQ(meter->GetTextColor(), black);
    // The background already has standard colour 2, the usual alarm fill, so the alarm would not
    // stand out; the fill switches to colour 27 instead.
    meter->SetBackgroundColor(GetStandardColor(2));
    meter->m_alarmOn = true;
    EXPECT_EQ(meter->GetFillColor(), GetStandardColor(27)) << "red turns cobalt";
}

TEST_F(DigitalMeterTest, TheTextFillsTheBoxOnOneLineOrTwo)
{
    // A move or resize by the mouse stores the bounds and reports the change.
    auto Resize = [this](const GRealRect& r) {
        // The old bounds must be read before SetXBounds replaces them, because XBoundsChanged is
        // given both the old and the new rectangle.
        const GRealRect old = meter->GetXBounds();
        meter->SetXBounds(r);
        meter->XBoundsChanged(old, r);
    };
    force->SetPrecision(1);
    meter->SetValue(3.0);
    ASSERT_EQ(meter->GetDisplayLines().size(), 2u);
    EXPECT_EQ(meter->GetDisplayLines()[1], L"3.0 N");
    Resize(GRealRect(0.0, 0.0, 1.5, 2.0));
    // Layout 2 means not chosen yet. The next drawing settles it as 0 for two lines or 1 for one
    // line.
    EXPECT_EQ(meter->m_textLayout, 2);
    {
        // The images are the bounds at 72 pixels per unit: 1.5 by 2.0 gives 108 by 144, and 5.0 by
        // 0.6 gives 360 by 43.2, rounded up to 44 further down.
        GraphImage image(108, 144);
        Draw(meter, image);
        EXPECT_EQ(meter->m_textLayout, 0) << "a tall box takes two lines";
        EXPECT_GT(image.Ink(8, 0, 100, 72), 20) << "the name in the upper half";
        EXPECT_GT(image.Ink(8, 72, 100, 144), 20) << "the value in the lower half";
    }
    // A move keeps the layout, a new width chooses again.
    Resize(GRealRect(1.0, 1.0, 2.5, 3.0));
    EXPECT_EQ(meter->m_textLayout, 0);
    Resize(GRealRect(0.0, 0.0, 5.0, 0.6));
    EXPECT_EQ(meter->m_textLayout, 2);
    GraphImage wide(360, 44);
    Draw(meter, wide);
    EXPECT_EQ(meter->m_textLayout, 1);
}

TEST_F(DigitalMeterTest, AnAlarmedMeterDrawsARedBox)
{
    SGUIDigitalMeterDlgOptions options = meter->GetSGUIDigitalMeterDlgOptions();
    options.alarmEnabled = true;
    options.alarmValue = 1.0;
    meter->SetSGUIDigitalMeterDlgOptions(options);
    // The direction is left as the meter supplies it. A value of 2.0 sets the alarm at a limit of
    // 1.0 only when the alarm works above the limit.
    meter->SetValue(2.0);
    meter->SetXBounds(GRealRect(0.0, 0.0, 2.5, 1.0));
    GraphImage image(180, 72);
    Draw(meter, image);
    EXPECT_EQ(image.RGB(3, 3), 0xFF0033u & 0xFFFFFFu) << "standard colour 2 fills the box";
}

TEST_F(DigitalMeterTest, TheOptionsRecordAndTheStoredFormKeepTheSettings)
{
    SGUIDigitalMeterDlgOptions options = meter->GetSGUIDigitalMeterDlgOptions();
    EXPECT_EQ(options.columnName, force->GetName());
    // The record refers to its column by name. Applying it looks the name up and links the column
    // found, which is why the ID is compared afterwards.
    options.columnName = temp->GetFullName();
    options.blackText = true;
    options.alarmEnabled = true;
    options.alarmAbove = false;
    options.alarmValue = -2.5;
    options.alertSound = true;
    options.shortName = true;
    options.transparent = true;
    meter->SetSGUIDigitalMeterDlgOptions(options);
    EXPECT_EQ(meter->m_columnID, temp->GetID());

    std::wostringstream text;
    meter->WriteToXMBLStream(&text);
    std::wistringstream input(text.str());
    GFileIO reader(&input, 0, L"meter");
    // The reader has to take the opening tag before ReadFromFile, which then reads the meter's
    // content from that position.
    ASSERT_EQ(reader.GetNextTag(), kTagPageMeter);
    auto* read = AddMeter<GUIDigitalMeter>();
    read->ReadFromFile(&reader);
    EXPECT_EQ(read->m_columnID, temp->GetID());
    EXPECT_TRUE(read->m_blackText);
    EXPECT_TRUE(read->m_alarmEnabled);
    EXPECT_FALSE(read->m_alarmAbove);
    EXPECT_EQ(read->m_alarmValue, -2.5);
    EXPECT_TRUE(read->m_alertSound);
    EXPECT_TRUE(read->m_useShortName);
    EXPECT_TRUE(read->IsBackgroundTransparent());

    // A cleared apply flag leaves the setting alone.
    options.applyAlarmValue = false;
    options.alarmValue = 100.0;
    read->SetSGUIDigitalMeterDlgOptions(options);
    EXPECT_EQ(read->m_alarmValue, -2.5);
}

TEST_F(DigitalMeterTest, AUnitsChangeConvertsTheAlarmLimit)
{
    GUnitConversion conversion;
    conversion.Tree = ParseExpression(L"x*9/5+32");
    ASSERT_NE(conversion.Tree, nullptr);
    GUnitsChangeRecord record;
    record.columnID = force->GetID();
    record.conversion = &conversion;
    meter->m_alarmValue = 100.0;
    meter->Message(kMsgUnitsConverted, &record);
    EXPECT_EQ(meter->m_alarmValue, 100.0) << "without 327 first nothing changes";
    // This message marks the meter for one conversion. Then 100 becomes 100*9/5+32 = 212; if the
    // mark stayed set, the repeated message would turn 212 into 413.6.
    meter->Message(kMsgSensorUnitsAboutToSwitch, nullptr);
    meter->Message(kMsgUnitsConverted, &record);
    EXPECT_NEAR(meter->m_alarmValue, 212.0, 1e-9);
    meter->Message(kMsgUnitsConverted, &record);
    EXPECT_NEAR(meter->m_alarmValue, 212.0, 1e-9) << "the mark is used once";
    // The test parsed the expression and frees it, after the last message whose record points to
    // it.
    DeleteTree(conversion.Tree);
}

}  // namespace
