// The collection dialog's shell: the working copy of the record, OK refused
// with its messages and focus, Cancel, Help by mode, and a stored trigger
// setting this dialog cannot show.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataCollectTrigPanel.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/gui_collectiondialog/CollectionDialogHost.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
using P = GDataCollectionTimePanel;

// Keeps the order in which the boxes were shown and drops their kind and title. The tests compare
// the whole vector, so an extra, missing or reordered message fails just as a wrong text does.
std::vector<cppstring> ShellMessages(const ScriptedDialogs& dialogs)
{
    std::vector<cppstring> texts;
    for (const GShownDialog& shown : dialogs.Shown())
        texts.push_back(shown.text);
    return texts;
}

// Both the message and the placeholder inside it come from the string table, so the expected text
// follows a reworded table entry. With the value "Time", the placeholder's text in the message
// becomes Time and the rest is kept.
cppstring ShellSub(const wchar_t* key, const wchar_t* subKey, const cppstring& value)
{
    return ReplaceAll(S(key), S(subKey), value);
}

// Every field of the record set from k, each to a value of its own.
void FillEveryField(GCollectionRecord* r, int k)
{
    // The yes/no fields turn on the parity of k, so two fills differ in all of them only when one
    // k is odd and the other even. The copy test uses 1 and 2: full spectrum first, then selected
    // events.
    r->UserCollectMode = k % 2 == 1 ? kCollectModeFullSpectrum : kCollectModeSelectedEvents;
    r->TimeUnit = 2 + k % 2;
    r->Continuous = k % 2 == 0;
    r->SampleAtZero = k % 2 == 1;
    r->Repeat = k % 2 == 0;
    r->DeltaT = 0.25 * k;
    r->NumSamples = 100u + uint32_t(k);
    r->MaxDuration = 40.0 + k;
    r->FastStart = k % 2 == 0;
    r->Oversampling = k % 2 == 0;
    // Stays within the three columns a record has: k = 1 gives 2 columns and k = 2 gives 3.
    r->NumEWEColumns = 1 + k % 3;
    // The factor of ten keeps the headers of neighbouring fills apart: k = 1 writes N10, N11, N12
    // and k = 2 writes N20, N21, N22. The names within one record also stay distinct.
    for (int i = 0; i < 3; ++i)
        r->EWEColumnHeaders[i] = {L"N" + std::to_wstring(k * 10 + i), L"s" + std::to_wstring(k * 10 + i),
                                  L"u" + std::to_wstring(k * 10 + i)};
    // True for an even k, the same k that picks the selected-events mode above. The fill with 2 is
    // therefore a record that OK accepts.
    r->SelectedEventTime = k % 2 == 0;
    r->SelectedEventHeader = {L"Sel" + std::to_wstring(k), L"se" + std::to_wstring(k), L"su" + std::to_wstring(k)};
    r->EndDigitalAfterNum = k % 2 == 0;
    r->NumDigitalEvents = 20u + uint32_t(k);
    r->TriggerEnabled = k % 2 == 0;
    // The trigger's type, state and index get k, k + 1 and k + 2, so a copy that mixed up two of
    // these would show as a difference.
    r->Trigger.TriggerType = k;
    r->Trigger.TriggerValue = 1.5 * k;
    r->Trigger.UseConstant = k % 2 == 0;
    r->Trigger.ConstantName = L"C" + std::to_wstring(k);
    r->Trigger.PreTriggerPoints = uint32_t(k);
    r->Trigger.TriggerState = k + 1;
    r->Trigger.TriggerIndex = k + 2;
    r->RadiationInterval = 7.0 + k;
    r->RadiationIntervalTimeUnit = k % 4;
    r->StoreLatestMax = uint32_t(3 * k);
    r->EWEAverageData = k % 2 == 0;
    r->SEAverageData = k % 2 == 1;
}

// The names of the fields in which the records differ (or, with same, agree).
std::vector<std::string> DifferingFields(const GCollectionRecord& a, const GCollectionRecord& b, bool same = false)
{
    std::vector<std::string> names;
    // Pushes a name when the outcome of the comparison equals `same`. By default that lists the
    // fields that differ; with same = true it lists those that agree, so in both uses an empty
    // result means the expectation holds. A field added to the record has to be added here and in
    // FillEveryField, or the copy test says nothing about it.
    auto check = [&](bool equal, const char* name) {
        if (equal == same)
            names.push_back(name);
    };
    check(a.UserCollectMode == b.UserCollectMode, "mode");
    check(a.TimeUnit == b.TimeUnit, "time unit");
    check(a.Continuous == b.Continuous, "continuous");
    check(a.SampleAtZero == b.SampleAtZero, "sample at zero");
    check(a.Repeat == b.Repeat, "repeat");
    // The doubles are compared exactly, so a value that came back rounded from a text or a unit
    // conversion counts as different. A NaN would differ even from itself.
    check(a.DeltaT == b.DeltaT, "delta t");
    check(a.NumSamples == b.NumSamples, "samples");
    check(a.MaxDuration == b.MaxDuration, "length");
    check(a.FastStart == b.FastStart, "fast start");
    check(a.Oversampling == b.Oversampling, "oversampling");
    check(a.NumEWEColumns == b.NumEWEColumns, "columns");
    // The three headers share one name, so it can appear in the list up to three times.
    for (int i = 0; i < 3; ++i)
        check(a.EWEColumnHeaders[i] == b.EWEColumnHeaders[i], "column header");
    check(a.SelectedEventTime == b.SelectedEventTime, "selected event time");
    check(a.SelectedEventHeader == b.SelectedEventHeader, "selected event header");
    check(a.EndDigitalAfterNum == b.EndDigitalAfterNum, "end after");
    check(a.NumDigitalEvents == b.NumDigitalEvents, "digital events");
    check(a.TriggerEnabled == b.TriggerEnabled, "trigger enabled");
    check(a.Trigger.TriggerType == b.Trigger.TriggerType, "trigger type");
    check(a.Trigger.TriggerValue == b.Trigger.TriggerValue, "trigger value");
    check(a.Trigger.UseConstant == b.Trigger.UseConstant, "use constant");
    check(a.Trigger.ConstantName == b.Trigger.ConstantName, "constant");
    check(a.Trigger.PreTriggerPoints == b.Trigger.PreTriggerPoints, "pre-trigger");
    check(a.Trigger.TriggerState == b.Trigger.TriggerState, "trigger state");
    check(a.Trigger.TriggerIndex == b.Trigger.TriggerIndex, "trigger index");
    check(a.RadiationInterval == b.RadiationInterval, "radiation interval");
    check(a.RadiationIntervalTimeUnit == b.RadiationIntervalTimeUnit, "radiation unit");
    check(a.StoreLatestMax == b.StoreLatestMax, "store latest max");
    check(a.EWEAverageData == b.EWEAverageData, "EWE average");
    check(a.SEAverageData == b.SEAverageData, "SE average");
    return names;
}

// Gives each test an application brain of its own and clears the data world afterwards, so that a
// data set one test makes is gone before the next begins.
class CollectionDialogShell : public ::testing::Test
{
protected:
    // The destructor's body runs before fBrain is destroyed, so the brain can still be asked for
    // its data world here.
    ~CollectionDialogShell() override { GetAppBrain()->GetDataWorld()->DeleteAllChildren(); }
    GMBLBrain* Coordinator() const { return GetAppBrain()->GetMBLBrain(); }
    ScopedAppBrain fBrain;
};

// One way is the constructor, which fills the working record from the caller's; the other is OK,
// which writes the working record back. Comparing field by field names the field that was missed.
TEST_F(CollectionDialogShell, TheWorkingRecordCopiesEveryFieldBothWays)
{
    GCollectionRecord caller;
    FillEveryField(&caller, 1);
    CollectionDialogHost dialog(&caller);
    EXPECT_EQ(std::vector<std::string>{}, DifferingFields(caller, dialog.Work()));

    GCollectionRecord edited;
    FillEveryField(&edited, 2);
    // Guards the test itself: if the two fills agreed in some field, a copy that skipped that
    // field would go unnoticed below.
    ASSERT_EQ(std::vector<std::string>{}, DifferingFields(caller, edited, true)) << "every field differs";
    // Edits the working record directly, past the controls, so fields that no control shows are
    // covered too.
    FillEveryField(&dialog.Work(), 2);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialog.PressOK()) << "selected events with the event time on pass";
    // OK has to replace all the values of the first fill in the caller's record, including those
    // that have no meaning in the selected-events mode.
    EXPECT_EQ(std::vector<std::string>{}, DifferingFields(edited, caller));
    EXPECT_TRUE(dialogs.Shown().empty());
}

// A real run from the simulated interface: File › New, then Collect from
// the menu.
TEST_F(CollectionDialogShell, DuringACollectionOKIsInsensitiveAndCancelKeepsTheCallersRecord)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    LXMenuManager menus;
    // The same menu command starts and stops the collection, so this one function is handed to
    // both Collect and Stop.
    const auto choose = [&menus] { ChooseMenuItem(menus, "EXPR", "Coll"); };
    ASSERT_TRUE(collection.Collect(choose));
    GCollectionRecord caller;
    // A copy taken before the dialog exists, for the comparison after it has gone.
    const GCollectionRecord before(caller);
    {
        // Built while the collection is running, since the state of OK is decided from that moment
        // on.
        CollectionDialogHost dialog(&caller);
        EXPECT_FALSE(dialog.host.Get(kDialogOKControl).enabled);
        // The collection ends meanwhile: OK stays insensitive.
        collection.Stop(choose);
        // Without this the checks that follow could pass merely because the collection was still
        // running, and would not show that OK stays insensitive afterwards.
        ASSERT_FALSE(Coordinator()->GetCollectingFlag());
        dialog.host.UserType(P::kLengthEditID, L"30");
        dialog.host.UserType(P::kRateEditID, L"5");
        EXPECT_EQ(30.0, dialog.Work().MaxDuration) << "the values can still be edited";
        EXPECT_FALSE(dialog.host.Get(kDialogOKControl).enabled);
        // Pressing OK regardless of its insensitive state must also be refused, so the guard does
        // not rest on the control alone.
        EXPECT_FALSE(dialog.PressOK());
        // Cancel: the view ends without the shell.
    }
    // Compared after the block has closed the dialog: the 30 typed above reached the working
    // record and must not have reached the caller's.
    EXPECT_EQ(std::vector<std::string>{}, DifferingFields(before, caller));
}

// One OK can show more than one message, and the tests fix their order and which field gets the
// focus. A refused OK also has to leave the caller's record as it was.
TEST_F(CollectionDialogShell, OKRefusesATimeBasedRecordWithItsMessagesAndFocus)
{
    const cppstring length = S(L"IDSX_NON_POSITIVE_EXP_LENGTH");
    const cppstring rate = S(L"IDSX_NON_POSITIVE_SAMPLE_RATE");
    // The message carries the name of the time unit; seconds is the unit the records of this test
    // have.
    const cppstring exceeds =
        ShellSub(L"IDSX_DELTAT_EXCEEDS_LENGTH", L"IDSX_DELTAT_EXCEEDS_LENGTH_TIME_UNIT_SUB", S(L"IDSX_SECONDS"));
    // With length 0 and period 1 the length is refused and, as 1 is greater than 0, the period is
    // said to exceed it; the focus goes to the length. With period 0 the second message is the one
    // about the rate, and the focus goes to the rate instead. A length of "e" is no number and is
    // treated like 0.
    const struct
    {
        const char* what;
        double storedPeriod;
        const wchar_t* typedLength;
        std::vector<cppstring> messages;
        int focus;
    } cases[] = {
        {"length 0, period 1", 1.0, L"0", {length, exceeds}, P::kLengthEditID},
        {"length 0, period 0", 0.0, L"0", {length, rate}, P::kRateEditID},
        {"length not a number, period 0", 0.0, L"e", {length, rate}, P::kRateEditID},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GCollectionRecord caller;
        // The period is stored in the record before the dialog opens, not typed, so a value of 0
        // reaches validation without passing through the edit handlers.
        caller.DeltaT = c.storedPeriod;
        const GCollectionRecord before(caller);
        CollectionDialogHost dialog(&caller);
        dialog.host.UserType(P::kLengthEditID, c.typedLength);
        ScriptedDialogs dialogs;
        EXPECT_FALSE(dialog.PressOK());
        EXPECT_EQ(c.messages, ShellMessages(dialogs));
        EXPECT_EQ(c.focus, dialog.host.focused);
        EXPECT_EQ(0, dialog.host.GetActivePageIndex());
        EXPECT_EQ(std::vector<std::string>{}, DifferingFields(before, caller));
        // What follows concerns the cases in which the rate is refused; in the other one the
        // stored period of 1 is acceptable.
        if (c.focus != P::kRateEditID)
            continue;
        // The refusal puts 1 into both the rate and the period text for the person to start from,
        // while the working record keeps its 0.
        EXPECT_EQ(L"1", dialog.Text(P::kRateEditID));
        EXPECT_EQ(L"1", dialog.Text(P::kPeriodEditID));
        EXPECT_EQ(0.0, dialog.Work().DeltaT) << "the texts were set without their handlers";
        // A second OK without editing a rate repeats the rate message.
        ScriptedDialogs again;
        // Because the working period is still 0 in spite of the 1 on show, the same messages come
        // again. They land in `again`, which lets them be compared apart from those of the first
        // press.
        EXPECT_FALSE(dialog.PressOK());
        EXPECT_EQ(c.messages, ShellMessages(again));
    }
}

// A typed name is refused when it belongs to another column of the latest run or repeats an
// earlier name in the record. The focus goes to the column that causes the conflict.
TEST_F(CollectionDialogShell, EventColumnNamesAreCheckedAgainstTheLatestRunAndEachOther)
{
    GDataSet* run = GetAppBrain()->GetDataWorld()->NewDataSet(L"Latest");
    // Marks this data set as the one the coordinator looks names up in; the assertion below makes
    // sure it is found before any name is judged by it.
    run->Latest = true;
    AddNamedColumn(run, L"Time")->matchTag = L"Time";
    // The tag ties this column to the first entry column. Naming that column Mass again is
    // therefore no conflict, whereas Time, whose tag is its own, is refused in any of the three
    // positions.
    AddNamedColumn(run, L"Mass")->matchTag = L"EWE1";
    ASSERT_EQ(run, Coordinator()->GetLatestDataSetPtr());
    // The rows move the refused name from column to column, so the focus and the message are
    // checked for each. The names A, B, A show that a repeat is found across a column in between
    // and that the later of the two gets the focus.
    const struct
    {
        std::vector<const wchar_t*> names;
        int focus;   // 0: OK passes
        cppstring message;
    } cases[] = {
        {{L"Mass"}, 0, {}},
        {{L"Time"}, GDataCollectionDialog::kEWEColumn1NameEditID,
         ShellSub(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", L"Time")},
        {{L"Mass", L"Time"}, GDataCollectionDialog::kEWEColumn2NameEditID,
         ShellSub(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", L"Time")},
        {{L"Mass", L"Volume", L"Time"}, GDataCollectionDialog::kEWEColumn3NameEditID,
         ShellSub(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", L"Time")},
        {{L"A", L"A"}, GDataCollectionDialog::kEWEColumn2NameEditID,
         ShellSub(L"IDSX_EWE_COLUMN_NAME_DUPLICATE", L"IDSX_EWE_COLUMN_NAME_DUPLICATE_SUB", L"A")},
        {{L"A", L"B", L"A"}, GDataCollectionDialog::kEWEColumn3NameEditID,
         ShellSub(L"IDSX_EWE_COLUMN_NAME_DUPLICATE", L"IDSX_EWE_COLUMN_NAME_DUPLICATE_SUB", L"A")},
    };
    for (const auto& c : cases)
    {
        // Names the case by its last name and the number of columns, for instance "Time in column
        // 2".
        SCOPED_TRACE(ConvertWideToUTF8(c.names.back()) + " in column " + std::to_string(c.names.size()));
        GCollectionRecord caller;
        caller.UserCollectMode = kCollectModeEventsWithEntry;
        // The count has to match the headers set below, because it states how many of the three
        // columns are in use.
        caller.NumEWEColumns = int32_t(c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i)
            caller.SetEWEColumnHeader(int32_t(i), c.names[i], L"x", L"");
        CollectionDialogHost dialog(&caller);
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.focus == 0, dialog.PressOK());
        // The focus is still 0 after an OK that passes, so a single comparison serves both
        // outcomes.
        EXPECT_EQ(c.focus, dialog.host.focused);
        EXPECT_EQ(c.focus == 0 ? std::vector<cppstring>{} : std::vector<cppstring>{c.message},
                  ShellMessages(dialogs));
    }
}

// The page is chosen by the collection mode while the first page is in front and by the notebook
// page once another one is: page 1 in the time-based mode opens the triggering help, not that of
// the mode.
TEST_F(CollectionDialogShell, HelpOpensThePageOfTheModeAndNothingWithoutAPage)
{
    const struct
    {
        int32_t mode;
        int notebookPage;      // -1: the view's own, none for a mode without a page
        const wchar_t* page;   // null: nothing opens
    } cases[] = {
        {kCollectModeTimeBased, -1, L"TimeBasedMode.html"},
        {kCollectModeEventsWithEntry, -1, L"EventsWEntryMode.html"},
        {kCollectModeSelectedEvents, -1, nullptr},
        {kCollectModeDigitalEvents, -1, nullptr},
        {kCollectModeFullSpectrum, -1, nullptr},
        {kCollectModeTimeBased, 1, L"TriggeringTab.html"},
        {kCollectModeTimeBased, 2, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " on page " + std::to_string(c.notebookPage));
        GCollectionRecord caller;
        caller.UserCollectMode = c.mode;
        CollectionDialogHost dialog(&caller);
        // Leaves the page alone for -1, so the row tests the page the view starts with.
        if (c.notebookPage >= 0)
            dialog.host.SetActivePageIndex(c.notebookPage);
        std::vector<cppstring> opened;
        // The hook stands in for opening a browser and records the address. It refers to the local
        // vector, so it has to be removed before the vector goes out of scope at the end of the
        // pass.
        SetOpenURLHook([&](const cppstring& url) {
            opened.push_back(url);
            return 1;
        });
        dialog.PressHelp();
        SetOpenURLHook(nullptr);
        // Stops the test before opened[0] is read from an empty vector.
        ASSERT_EQ(c.page == nullptr ? 0u : 1u, opened.size());
        if (c.page != nullptr)
        {
            // Looks for the file name alone, leaving the folder in front of it free.
            EXPECT_NE(cppstring::npos, opened[0].find(c.page)) << opened[0];
        }
    }
}

// The mode decides which checks OK runs, even when the view has no page to show for it.
TEST_F(CollectionDialogShell, ARecordOfAModeWithoutAPageIsValidatedByThatMode)
{
    GCollectionRecord digital;
    digital.UserCollectMode = kCollectModeDigitalEvents;
    // Ending after a number of events makes that number count, and 0 is refused.
    digital.EndDigitalAfterNum = true;
    digital.NumDigitalEvents = 0;
    CollectionDialogHost refused(&digital);
    // Stays in place for both halves of the test: the refused record adds one message, and the
    // count at the end shows that the accepted one added none.
    ScriptedDialogs dialogs;
    EXPECT_FALSE(refused.PressOK());
    EXPECT_EQ(std::vector<cppstring>{S(L"IDSX_DIGITAL_EVENTS_NUMPOINTS_ERROR")}, ShellMessages(dialogs));
    EXPECT_EQ(0, refused.host.focused) << "the digital-events page is not built";

    GCollectionRecord spectrum;
    spectrum.UserCollectMode = kCollectModeFullSpectrum;
    // A negative length does not hold up OK here, because a full-spectrum record is not checked
    // for its length.
    spectrum.MaxDuration = -1.0;
    CollectionDialogHost passed(&spectrum);
    EXPECT_TRUE(passed.PressOK());
    EXPECT_EQ(1u, dialogs.Shown().size());
}

// A stored trigger setting the view cannot show: without a triggering page
// the message is shown once, triggering goes off and OK passes; with the page
// OK is refused and the field focused.
TEST_F(CollectionDialogShell, ABadTriggerSettingWithoutATriggeringPageTurnsTriggeringOff)
{
    // Each row spoils one trigger setting of an otherwise default record: 500 pre-trigger points
    // against the 11 samples the message names, a value that is no number, and a constant asked
    // for with none named by the row.
    const struct
    {
        const char* what;
        std::function<void(GCollectionRecord&)> set;
        cppstring message;
        int focus;
    } cases[] = {
        {"pre-trigger points", [](GCollectionRecord& r) { r.Trigger.PreTriggerPoints = 500; },
         ShellSub(L"IDSX_MORE_PRETRIGGER_THAN_SAMPLES", L"IDSX_MORE_PRETRIGGER_THAN_SAMPLES_SUB", L"11"),
         GDataCollectTrigPanel::kPreTriggerEditID},
        {"trigger value",
         [](GCollectionRecord& r) { r.Trigger.TriggerValue = std::numeric_limits<double>::quiet_NaN(); },
         S(L"IDSX_BAD_NUM_TRIGGER_VALUE"), GDataCollectTrigPanel::kValueEditID},
        {"constant", [](GCollectionRecord& r) { r.Trigger.UseConstant = true; },
         S(L"IDSX_BAD_TRIGGER_CONSTANT_COMBO"), GDataCollectTrigPanel::kConstantComboID},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same bad setting is tried in both layouts, since the outcome turns on whether the
        // person has a page on which to correct it.
        for (bool withPage : {false, true})
        {
            // Made anew for each layout, because the pass without the page switches triggering off
            // in the caller's record.
            GCollectionRecord caller;
            caller.TriggerEnabled = true;
            caller.SampleAtZero = false;
            c.set(caller);
            CollectionDialogHost dialog(&caller, withPage);
            ScriptedDialogs dialogs;
            EXPECT_EQ(!withPage, dialog.PressOK());
            EXPECT_EQ(std::vector<cppstring>{c.message}, ShellMessages(dialogs));
            // Without the page OK passes and writes back a record with triggering off. With it OK
            // is refused, so the caller's record still has triggering on.
            EXPECT_EQ(withPage, caller.TriggerEnabled) << (withPage ? "refused" : "triggering off");
            if (withPage)
            {
                EXPECT_EQ(c.focus, dialog.host.focused);
                // The refusal also brings the triggering page, number 1, to the front; otherwise
                // the focused field would lie on a hidden page.
                EXPECT_EQ(1, dialog.host.GetActivePageIndex());
            }
        }
    }
}
}   // namespace
