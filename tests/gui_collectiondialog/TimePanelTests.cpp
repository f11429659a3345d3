// The collection dialog's time-based page: the texts of the rate in both
// forms by unit, the near-misses of 30 and 60, a rate of 0, a change of unit,
// sampling at zero with a rotary sensor, continuous collection and typed
// characters that cannot belong to a number.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GUtils.h"
#include "tests/gui_collectiondialog/CollectionDialogHost.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using P = GDataCollectionTimePanel;

// These tests open the collection dialog on a caller's record, act on its time page as a person
// would, and compare three things: the texts shown, the working record from Work(), and the
// caller's record after OK. Typing a rate or a time per sample rewrites the other entry and the
// working DeltaT, which is held in seconds whatever unit is shown. The caller's record is checked
// only after PressOK. The fixture's destructor deletes the sensors in its body, which runs before
// fBrain is destroyed, so the coordinator can still be reached there.
class TimePanel : public ::testing::Test
{
protected:
    ~TimePanel() override { Coordinator()->DeleteAllSensors(); }
    GMBLBrain* Coordinator() const { return GetAppBrain()->GetMBLBrain(); }
    ScopedAppBrain fBrain;
};

// Rate texts use the rate decimals of the unit when the page is filled, and
// the time-per-sample decimals after the person types either form, a rate
// never more than seven significant digits (a longer one does not fit its
// entry).  A unit outside 0 to 3 is shown as the nearest.
TEST_F(TimePanel, TheDecimalsOfTheRateTextsFollowTheUnit)
{
    const struct
    {
        // The unit goes into the record as given, while the conversions below use the row. For -2
        // and 7 the two differ: they select rows 0 and 3.
        int32_t unit;
        int row;
        // One sample every 3 units is a rate of 1/3, cut to seven decimals in rows 0 and 1, six in
        // row 2 and five in row 3.
        const wchar_t* rateOfAThird;      // filled: rate decimals
        // A typed rate of 7 gives 1/7 of a unit per sample, shown with 2, 5, 7 or 9 decimals for
        // rows 0 to 3.
        const wchar_t* seventh;           // typed: time-per-sample decimals
        // Differs from the column before only in row 3, where nine decimals would give 0.142857143
        // and the limit of seven significant digits leaves 0.1428571.
        const wchar_t* rateOfASeventh;    // the same, as a rate
    } cases[] = {
        {0, 0, L"0.3333333", L"0.14", L"0.14"},
        {1, 1, L"0.3333333", L"0.14286", L"0.14286"},
        {2, 2, L"0.333333", L"0.1428571", L"0.1428571"},
        {3, 3, L"0.33333", L"0.142857143", L"0.1428571"},
        {-2, 0, L"0.3333333", L"0.14", L"0.14"},
        {7, 3, L"0.33333", L"0.142857143", L"0.1428571"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.unit);
        GCollectionRecord caller;
        caller.TimeUnit = c.unit;
        caller.MaxDuration = ConvertTimeUnitsToSeconds(100.0, c.row);
        caller.DeltaT = ConvertTimeUnitsToSeconds(3.0, c.row);
        CollectionDialogHost dialog(&caller);
        EXPECT_EQ(c.row, dialog.host.Get(P::kTimeUnitComboID).activeRow);
        EXPECT_EQ(L"100", dialog.Text(P::kLengthEditID));
        EXPECT_EQ(c.rateOfAThird, dialog.Text(P::kRateEditID));
        EXPECT_EQ(L"3", dialog.Text(P::kPeriodEditID));
        // 100 units at 3 units a sample hold 33 whole intervals, and the sample at the start makes
        // 34.
        EXPECT_EQ(L"34", dialog.Text(P::kSamplesLabelID));

        dialog.host.UserType(P::kRateEditID, L"7");
        EXPECT_EQ(c.seventh, dialog.Text(P::kPeriodEditID));
        // The record keeps the full 1/7 although the entry shows it rounded; reading DeltaT back
        // from the text would lose precision, most of all in row 0 with its 0.14.
        EXPECT_DOUBLE_EQ(ConvertTimeUnitsToSeconds(1.0 / 7.0, c.row), dialog.Work().DeltaT);
        dialog.host.UserType(P::kPeriodEditID, L"7");
        EXPECT_EQ(c.rateOfASeventh, dialog.Text(P::kRateEditID));
        EXPECT_EQ(L"7", dialog.Text(P::kPeriodEditID)) << "the typed text stays";
        EXPECT_DOUBLE_EQ(ConvertTimeUnitsToSeconds(7.0, c.row), dialog.Work().DeltaT);
    }
}

TEST_F(TimePanel, NearMissesOf30And60AreShownRoundByUnit)
{
    const struct
    {
        int32_t unit;
        const wchar_t* period;
        // The plain quotients are 1/0.0167 = 59.88024 and 1/0.0333 = 30.03003. Unit 1 snaps them
        // to 60 and 30. Unit 2 leaves 30.03003 and only traces it, and unit 0 shows two decimals
        // with no snapping.
        const wchar_t* rate;
        const wchar_t* trace;   // null: no rounding trace
    } cases[] = {
        {1, L"0.0167", L"60", L"DataCollectionTimePanel::Rounded samples/minute from 59.988002 to 60"},
        {1, L"0.0333", L"30", L"DataCollectionTimePanel::Rounded samples/sec to 30"},
        {2, L"0.0333", L"30.03003", L"DataCollectionTimePanel::Possible rounding error - Minutes30.03003"},
        {0, L"0.0167", L"59.88", nullptr},
        {0, L"0.0333", L"30.03", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.period) + " in unit " + std::to_string(c.unit));
        GCollectionRecord caller;
        caller.TimeUnit = c.unit;
        CollectionDialogHost dialog(&caller);
        // Capturing starts once the dialog is filled, so the text found here comes from the typing
        // and not from the opening.
        TraceCapture trace;
        dialog.host.UserType(P::kPeriodEditID, c.period);
        EXPECT_EQ(c.rate, dialog.Text(P::kRateEditID));
        if (c.trace != nullptr)
        {
            EXPECT_NE(cppstring::npos, trace.Text().find(c.trace)) << trace.Text();
        }
        else
        {
            // Searching for the bare class name rules out every trace with that prefix, not just
            // the rounding ones listed above.
            EXPECT_EQ(cppstring::npos, trace.Text().find(L"DataCollectionTimePanel")) << trace.Text();
        }
    }
}

TEST_F(TimePanel, ARateOf60PerSecondIsShownAsTypedAfterTheDialogIsOpenedAgain)
{
    GCollectionRecord caller;
    {
        // The inner scope destroys the first dialog before the second opens, so the caller's
        // record is what carries the setting over.
        CollectionDialogHost dialog(&caller);
        dialog.host.UserType(P::kPeriodEditID, L"0.0167");
        ASSERT_EQ(L"60", dialog.Text(P::kRateEditID));
        ASSERT_TRUE(dialog.PressOK());
    }
    EXPECT_DOUBLE_EQ(0.0167, caller.DeltaT) << "only the text is rounded";
    // Here the capture must come before the dialog is built, because the rounding under test
    // happens while the page is being filled.
    TraceCapture trace;
    CollectionDialogHost reopened(&caller);
    EXPECT_EQ(L"60", reopened.Text(P::kRateEditID));
    EXPECT_NE(cppstring::npos, trace.Text().find(L"DataCollectionTimePanel::Rounded samples/minute from 59.988002 to 60"))
        << "seven digits give 59.88024";
}

TEST_F(TimePanel, ARateOrATimePerSampleOfZeroCountsAsOneSamplePerUnit)
{
    for (int32_t unit : {1, 2})
    {
        SCOPED_TRACE(unit);
        GCollectionRecord caller;
        caller.TimeUnit = unit;
        // Starts away from one sample per unit, so the DeltaT expected below can only result from
        // typing the 0.
        caller.DeltaT = 0.25;
        CollectionDialogHost dialog(&caller);
        dialog.host.UserType(P::kRateEditID, L"0");
        // A rate of 0 has no reciprocal, so the page falls back to one unit per sample. The typed
        // 0 itself is left in its entry.
        EXPECT_EQ(L"1", dialog.Text(P::kPeriodEditID));
        EXPECT_EQ(L"0", dialog.Text(P::kRateEditID));
        EXPECT_DOUBLE_EQ(ConvertTimeUnitsToSeconds(1.0, unit), dialog.Work().DeltaT);

        // Moves DeltaT to a quarter of a unit first. Without this step it would still be one unit
        // from the check above, and typing a time per sample of 0 would prove nothing.
        dialog.host.UserType(P::kRateEditID, L"4");
        dialog.host.UserType(P::kPeriodEditID, L"0");
        EXPECT_EQ(L"1", dialog.Text(P::kRateEditID));
        EXPECT_EQ(L"0", dialog.Text(P::kPeriodEditID));
        EXPECT_DOUBLE_EQ(ConvertTimeUnitsToSeconds(1.0, unit), dialog.Work().DeltaT);
    }
}

TEST_F(TimePanel, ChangingTheUnitReadsTheTypedTextsInTheNewUnit)
{
    GCollectionRecord caller;
    CollectionDialogHost dialog(&caller);
    dialog.host.UserType(P::kLengthEditID, L"10");
    dialog.host.UserType(P::kRateEditID, L"2");
    // 10 units at half a unit per sample are 20 intervals, hence 21 samples.
    EXPECT_EQ(L"21", dialog.Text(P::kSamplesLabelID));
    dialog.host.UserSelectRow(P::kTimeUnitComboID, kTimeUnitMinutes);
    EXPECT_EQ(kTimeUnitMinutes, dialog.Work().TimeUnit);
    // The entries keep their numbers and the seconds change: 10 becomes 10 minutes = 600 s, and
    // half a minute per sample becomes 30 s. 600 / 30 + 1 is again 21, so the count stays.
    EXPECT_DOUBLE_EQ(600.0, dialog.Work().MaxDuration);
    EXPECT_DOUBLE_EQ(30.0, dialog.Work().DeltaT);
    EXPECT_EQ(L"0.5", dialog.Text(P::kPeriodEditID));
    EXPECT_EQ(L"10", dialog.Text(P::kLengthEditID));
    EXPECT_EQ(L"2", dialog.Text(P::kRateEditID));
    EXPECT_EQ(L"21", dialog.Text(P::kSamplesLabelID));
    EXPECT_EQ(ReplaceAll(S(L"IDSX_SAMPLES_PER_UNIT"), S(L"IDSX_SAMPLES_PER_UNIT_SUB"),
                         GetTimeUnitName(kTimeUnitMinutes, false, false)),
              dialog.Text(P::kSamplesPerUnitLabelID));
    EXPECT_EQ(ReplaceAll(S(L"IDSX_UNITS_PER_SAMPLE"), S(L"IDSX_UNITS_PER_SAMPLE_SUB"),
                         GetTimeUnitName(kTimeUnitMinutes, false, true)),
              dialog.Text(P::kUnitsPerSampleLabelID));
    ASSERT_TRUE(dialog.PressOK());
    EXPECT_EQ(kTimeUnitMinutes, caller.TimeUnit);
    EXPECT_DOUBLE_EQ(600.0, caller.MaxDuration);
    EXPECT_DOUBLE_EQ(30.0, caller.DeltaT);
    EXPECT_EQ(21u, caller.NumSamples);
}

TEST_F(TimePanel, SampleAtZeroFollowsTriggeringAndARotarySensor)
{
    const struct
    {
        bool rotary;
        bool triggering;
        bool checked;
        bool sensitive;
        // Can differ from the box: triggering alone unticks and greys the box but leaves the flag
        // true, while triggering with a rotary sensor clears the flag as well.
        bool stored;   // the working record's flag once the page is filled
    } cases[] = {
        {false, false, true, true, true},
        {false, true, false, false, true},
        {true, false, true, false, true},
        {true, true, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.rotary ? "rotary" : "no rotary") + (c.triggering ? ", triggering" : ""));
        // Both rotary rows attach a sensor, so the one from the row before is removed to leave
        // each row with its own set.
        Coordinator()->DeleteAllSensors();
        if (c.rotary)
            AttachSensor(Coordinator(), L"RM", 1, 1);
        // The sensor has to be attached before the dialog is constructed, since the page's state
        // is read straight after construction.
        GCollectionRecord caller;
        caller.TriggerEnabled = c.triggering;
        CollectionDialogHost dialog(&caller);
        EXPECT_EQ(c.checked, dialog.host.Get(P::kSampleAtZeroCheckID).active);
        EXPECT_EQ(c.sensitive, dialog.host.Get(P::kSampleAtZeroCheckID).enabled);
        EXPECT_EQ(c.stored, dialog.Work().SampleAtZero);
    }
}

TEST_F(TimePanel, OKOfAContinuousRunStoresTheThresholdSettingAsTheSampleCount)
{
    const struct
    {
        const char* setting;
        // A fraction is cut off, not rounded (2500.9 gives 2500), and text that is no number falls
        // back to 10000.
        uint32_t samples;
    } cases[] = {{"2500", 2500u}, {"2500.9", 2500u}, {"many", 10000u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        // Declared in the loop so that the setting covers both the opening and OK, and ends with
        // its row.
        ScopedSupportSetting setting("IDSX_CONTINUOUS_NUM_POINT_THRESHOLD", c.setting);
        GCollectionRecord caller;
        CollectionDialogHost dialog(&caller);
        dialog.host.UserClick(P::kContinuousCheckID);
        ASSERT_TRUE(dialog.Work().Continuous);
        ASSERT_TRUE(dialog.PressOK());
        EXPECT_TRUE(caller.Continuous);
        EXPECT_EQ(c.samples, caller.NumSamples);
    }
}

// A run past the sample cap shows its count in three figures; OK stores the
// capped count, not the label's reading.
TEST_F(TimePanel, OKOfARunPastTheCapStoresTheCappedCount)
{
    GCollectionRecord caller;
    CollectionDialogHost dialog(&caller);
    dialog.host.UserType(P::kLengthEditID, L"1000000000000");
    dialog.host.UserType(P::kRateEditID, L"1");
    // The exact count would be 10^12 + 1, a thousand times the 1,000,000,000 that OK stores.
    EXPECT_EQ(L"1.00E+12", dialog.Text(P::kSamplesLabelID));
    ASSERT_TRUE(dialog.PressOK());
    EXPECT_EQ(1000000000u, caller.NumSamples);
}

// The view builds no repeat or oversampling check: OK keeps what a stored
// document had there.
TEST_F(TimePanel, OKKeepsTheFieldsOfChecksThePageDoesNotShow)
{
    GCollectionRecord caller;
    caller.Repeat = true;
    caller.Oversampling = true;
    // Outside 0 to 3, so the page takes the nearest unit, hours. The 7200 s then read as 2, and
    // 7200 / 360 + 1 gives the 21 samples checked at the end.
    caller.TimeUnit = 7;
    caller.MaxDuration = 7200.0;
    caller.DeltaT = 360.0;
    CollectionDialogHost dialog(&caller);
    EXPECT_EQ(L"2", dialog.Text(P::kLengthEditID));
    ASSERT_TRUE(dialog.PressOK());
    EXPECT_TRUE(caller.Repeat);
    EXPECT_TRUE(caller.Oversampling);
    EXPECT_EQ(kTimeUnitHours, caller.TimeUnit) << "shown and stored as hours";
    EXPECT_DOUBLE_EQ(7200.0, caller.MaxDuration);
    EXPECT_EQ(21u, caller.NumSamples);
}

TEST_F(TimePanel, APasteWithTwoBadCharactersLosesOnlyTheFirst)
{
    GCollectionRecord caller;
    CollectionDialogHost dialog(&caller);
    dialog.host.UserType(P::kLengthEditID, L"1x2y");
    // One change removes one bad character: the x goes and the y stays. The number is read up to
    // the y, so the duration is already 12.
    EXPECT_EQ(L"12y", dialog.Text(P::kLengthEditID));
    EXPECT_DOUBLE_EQ(12.0, dialog.Work().MaxDuration);
    // The next change removes the y that was left, which joins the digits on either side of it
    // into 125.
    dialog.host.UserType(P::kLengthEditID, L"12y5");
    EXPECT_EQ(L"125", dialog.Text(P::kLengthEditID));
    EXPECT_DOUBLE_EQ(125.0, dialog.Work().MaxDuration);
}
}   // namespace
