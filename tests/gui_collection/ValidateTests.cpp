// Checking the collection settings: each fault shown in a message box, in
// order, and the code of the entry at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{

// NaN is not equal to anything, itself included, which is why the check for an unchanged record
// below makes an exception for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds an expected message the way the user sees it, with the placeholder stored under subKey
// replaced by the value, such as Mass in the text about a duplicate name.
cppstring Sub(const wchar_t* key, const wchar_t* subKey, const cppstring& value)
{
    return ReplaceAll(S(key), S(subKey), value);
}

// Keeps the order in which the boxes appeared, so comparing the result also checks the order of
// the faults.
std::vector<cppstring> Texts(const ScriptedDialogs& dialogs)
{
    std::vector<cppstring> texts;
    for (const GShownDialog& shown : dialogs.Shown())
        texts.push_back(shown.text);
    return texts;
}

class ValidateTest : public ::testing::Test
{
protected:
    // The body of the destructor runs before fBrain is destroyed, so the data world still exists
    // when its children are deleted.
    ~ValidateTest() override { World()->DeleteAllChildren(); }
    GDataWorld* World() const { return GetAppBrain()->GetDataWorld(); }
    GMBLBrain* Coordinator() const { return GetAppBrain()->GetMBLBrain(); }
    ScopedAppBrain fBrain;
};

// Each case starts from a default record, changes a few fields and expects both the returned code
// and the exact list of messages. The defaults are valid, so a reported fault comes from the
// fields the case sets.
TEST_F(ValidateTest, ValidateShowsEachFaultAndNamesTheEntry)
{
    const cppstring exceeds =
        Sub(L"IDSX_DELTAT_EXCEEDS_LENGTH", L"IDSX_DELTAT_EXCEEDS_LENGTH_TIME_UNIT_SUB", S(L"IDSX_SECONDS"));
    const struct
    {
        const char* what;
        std::function<void(GCollectionRecord&)> set;
        // Zero means no fault. When several faults are shown the code need not belong to the
        // first: length 0 with a NaN rate shows the length message first but returns 11, while a
        // bad length alone returns 12.
        int32_t code;
        std::vector<cppstring> messages;
    } cases[] = {
        {"the defaults", [](GCollectionRecord&) {}, 0, {}},
        {"length -1, period 1",
         [](GCollectionRecord& r) { r.MaxDuration = -1.0; },
         12,
         {S(L"IDSX_NON_POSITIVE_EXP_LENGTH"), exceeds}},
        {"period 20 for 10 s", [](GCollectionRecord& r) { r.DeltaT = 20.0; }, 12, {exceeds}},
        {"length 0 and a rate that is no number",
         [](GCollectionRecord& r) {
             r.MaxDuration = 0.0;
             r.DeltaT = kNaN;
         },
         11,
         {S(L"IDSX_NON_POSITIVE_EXP_LENGTH"), S(L"IDSX_NON_POSITIVE_SAMPLE_RATE")}},
        {"an infinite length", [](GCollectionRecord& r) { r.MaxDuration = HUGE_VAL; }, 12,
         {S(L"IDSX_NON_POSITIVE_EXP_LENGTH")}},
        {"a trigger level that is no number",
         [](GCollectionRecord& r) {
             r.TriggerEnabled = true;
             r.Trigger.TriggerValue = kNaN;
             // 50 is far more than the 11 points refused further down, yet only the trigger value
             // is reported. A bad trigger value therefore hides the fault in the number of points.
             r.Trigger.PreTriggerPoints = 50;
         },
         2,
         {S(L"IDSX_BAD_NUM_TRIGGER_VALUE")}},
        {"fast start skips the trigger checks",
         [](GCollectionRecord& r) {
             r.TriggerEnabled = true;
             // The same NaN level gives code 2 without this flag, so the 0 expected here is due to
             // fast start.
             r.FastStart = true;
             r.Trigger.TriggerValue = kNaN;
         },
         0,
         {}},
        {"as many points before the trigger as samples",
         [](GCollectionRecord& r) {
             r.TriggerEnabled = true;
             // The default 10 s at a period of 1 s gives 11 samples, counting the one at time
             // zero. 11 points before the trigger are already too many, so the limit is strict.
             r.Trigger.PreTriggerPoints = 11;
         },
         1,
         {Sub(L"IDSX_MORE_PRETRIGGER_THAN_SAMPLES", L"IDSX_MORE_PRETRIGGER_THAN_SAMPLES_SUB", L"11")}},
        {"a constant level without its name",
         [](GCollectionRecord& r) {
             r.TriggerEnabled = true;
             r.Trigger.UseConstant = true;
         },
         3,
         {S(L"IDSX_BAD_TRIGGER_CONSTANT_COMBO")}},
        {"trigger faults while triggering is off",
         [](GCollectionRecord& r) { r.Trigger.TriggerValue = kNaN; }, 0, {}},
        {"two event columns of one name",
         [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeEventsWithEntry;
             r.NumEWEColumns = 2;
             r.SetEWEColumnHeader(0, L"Mass", L"m", L"g");
             // The second column is the one at fault. It gives 8 when its name is taken, but 5
             // when its name is empty, as in the next case.
             r.SetEWEColumnHeader(1, L"Mass", L"m", L"g");
         },
         8,
         {Sub(L"IDSX_EWE_COLUMN_NAME_DUPLICATE", L"IDSX_EWE_COLUMN_NAME_DUPLICATE_SUB", L"Mass")}},
        {"an empty second event column",
         [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeEventsWithEntry;
             // Only the count is raised, so the second column still has its empty default name.
             r.NumEWEColumns = 2;
         },
         5,
         {S(L"IDSX_EMPTY_NAME_ERROR")}},
        {"a double quote in the first event column",
         [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeEventsWithEntry;
             r.SetEWEColumnHeader(0, L"a\"b", L"", L"");
         },
         4,
         {S(L"IDSX_ILLEGAL_CHARACTER_ERROR")}},
        {"more event columns stored than there are: only three are checked",
         [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeEventsWithEntry;
             r.NumEWEColumns = 7;
             // The second and third columns need names here, or their empty defaults would be
             // reported as above.
             r.SetEWEColumnHeader(1, L"B", L"", L"");
             r.SetEWEColumnHeader(2, L"C", L"", L"");
         },
         0,
         {}},
        {"no event columns", [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeEventsWithEntry;
             // With a count of zero, the empty name set on the next line is never looked at.
             r.NumEWEColumns = 0;
             r.SetEWEColumnHeader(0, L"", L"", L"");
         },
         0, {}},
        {"an empty selected-event name",
         [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeSelectedEvents;
             r.SelectedEventHeader.name.clear();
         },
         10,
         {S(L"IDSX_EMPTY_NAME_ERROR")}},
        {"the selected-event time flag skips the name",
         [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeSelectedEvents;
             r.SelectedEventTime = true;
             r.SelectedEventHeader.name.clear();
         },
         0,
         {}},
        {"digital events ending after none",
         [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeDigitalEvents;
             r.EndDigitalAfterNum = true;
             r.NumDigitalEvents = 0;
         },
         13,
         {S(L"IDSX_DIGITAL_EVENTS_NUMPOINTS_ERROR")}},
        {"full spectrum is not checked",
         [](GCollectionRecord& r) {
             r.UserCollectMode = kCollectModeFullSpectrum;
             // In the default mode a NaN period is a fault, so this shows that the mode skips the
             // check.
             r.DeltaT = kNaN;
         },
         0,
         {}},
    };
    for (const auto& c : cases)
    {
        GCollectionRecord r;
        c.set(r);
        // Copied after the case's changes, so that only what Validate itself alters would show up
        // as a difference.
        const GCollectionRecord before = r;
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.code, r.Validate()) << c.what;
        EXPECT_EQ(c.messages, Texts(dialogs)) << c.what;
        EXPECT_TRUE(before.IsSameAs(r) || std::isnan(r.DeltaT) || std::isnan(r.Trigger.TriggerValue)) << c.what << ": the record is not changed";
    }
}

// A name counts as taken when a column of the latest run has it, unless the column's matchTag
// marks it as the one the entry itself fills. The test moves from one kind of entry to the other
// and then changes a tag.
TEST_F(ValidateTest, ValidateRefusesANameAnotherColumnOfTheLatestRunHas)
{
    GDataSet* run = World()->NewDataSet(L"Latest");
    // This flag makes the run the one that the coordinator returns as the latest, which is checked
    // before Validate is called.
    run->Latest = true;
    GColumn* time = AddNamedColumn(run, L"Time");
    time->matchTag = L"Time";
    GColumn* own = AddNamedColumn(run, L"Mass");
    // The tag ties this column to the first event column, so Mass is accepted there while Time is
    // refused for the second.
    own->matchTag = L"EWE1";
    ASSERT_EQ(run, Coordinator()->GetLatestDataSetPtr());

    GCollectionRecord r;
    r.UserCollectMode = kCollectModeEventsWithEntry;
    r.NumEWEColumns = 2;
    r.SetEWEColumnHeader(0, L"Mass", L"m", L"g");
    r.SetEWEColumnHeader(1, L"Time", L"t", L"s");
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(8, r.Validate()) << "the event column's own column does not count; Time does";
        EXPECT_EQ(std::vector<cppstring>{Sub(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", L"Time")},
                  Texts(dialogs));
    }

    // In this mode the Mass column belongs to a different entry, so the name that passed above is
    // now refused with code 10.
    r.UserCollectMode = kCollectModeSelectedEvents;
    r.SelectedEventHeader.name = L"Mass";
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(10, r.Validate());
        EXPECT_EQ(std::vector<cppstring>{Sub(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", L"Mass")},
                  Texts(dialogs));
    }
    // With this tag the Time column becomes the selected-event column's own, and its name no
    // longer counts as taken.
    time->matchTag = L"RowIndex";
    r.SelectedEventHeader.name = L"Time";
    ScriptedDialogs dialogs;
    EXPECT_EQ(0, r.Validate()) << "the selected-event column itself";
}

} // namespace
