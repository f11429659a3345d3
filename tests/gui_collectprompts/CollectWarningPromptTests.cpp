// The "Erase Data?" dialog run modally: its layout, its answers, and the
// collection start that asks it and acts on the answer.
#include "tests/coordinator/CollectionControlSupport.h"

#include "core/dialogs/GCollectWarningDlg.h"
#include "gui/dialogs/LXCollectWarningDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/gui_collectprompts/PromptGuiSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace collect_warning_prompt
{
using namespace collect_prompts;

// Escape is sent to the Store button because this prompt has no text entry to send it to. The
// control is dereferenced unchecked, and the key press needs the toplevel's window, so call this
// only on a view that is already shown.
void PressCancelEscape(LXDialog& view) { PressKeyIn(*Control(view, GCollectWarningDlg::kStoreLatestRunID), GDK_Escape); }

// Starts a collection by message while a script works the modal prompt. Answers are judged by the
// start's result, the undo text, the latest run's columns and the number of data sets stored
// beside it.
class CollectWarningPrompt : public CollectionControl
{
protected:
    // A script can outlive its test body: the test that goes through every way out installs
    // scripts holding references to its locals and does not remove them. Clearing here keeps such
    // a script from running in a later test.
    ~CollectWarningPrompt() override { SetNextDialogViewScript(nullptr); }
    // Collect with the dialog, when it comes, worked by the script; the
    // start's result and whether the dialog came.
    int CollectAnswering(const std::function<void(LXDialog&)>& answer, bool* asked)
    {
        *asked = false;
        // The lambda captures by reference, which holds because it runs inside the Command call
        // below and is removed before this method returns. When no dialog comes it never runs, and
        // asked stays false.
        SetNextDialogViewScript([&](LXDialog& view) {
            *asked = view.get_title() == "Erase Data?";
            // The answer runs on whatever dialog appears, even one with another title, and it has
            // to close it: the modal run inside Command goes on until the view is left.
            answer(view);
        });
        const int result = Command(kMsgStartCollection);
        SetNextDialogViewScript(nullptr);
        return result;
    }
    // Counts the data sets directly under the world object, leaving out the latest one, so storing
    // a run raises the result by one and erasing or appending leaves it alone.
    size_t StoredSets() const
    {
        size_t count = 0;
        for (GStdObject* child : World()->GetChildren())
            if (auto* set = dynamic_cast<GDataSet*>(child); set != nullptr && set != GMBLBrain::GetLatestDataSetPtr())
                ++count;
        return count;
    }
};

// The view is shown directly, not through the modal call, so the test body itself can read the
// layout and then hide it.
TEST_F(CollectWarningPrompt, ItsQuestionAndFourButtonsSitInOrder)
{
    SCollectWarning record;
    LXCollectWarningDlg view(&record);
    view.show();
    // Button positions come from allocations, which mean nothing until the window has been laid
    // out, so the wait must precede the sort from left to right.
    ASSERT_TRUE(WaitUntilDrawn(view)) << "the prompt was not shown";
    EXPECT_EQ(view.get_title(), "Erase Data?");
    EXPECT_EQ(FixedSize(view), std::make_pair(578, 42));
    const std::vector<Gtk::Widget*> row = ButtonsLeftToRight(view);
    const int order[] = {1561, 1560, 1559, kDialogCancelControl};
    // The null label marks Cancel, whose caption and size are not checked; its position and its
    // lack of default status are.
    const char* labels[] = {"_Store Latest Run", "_Erase and Continue", "_Append To Latest", nullptr};
    ASSERT_EQ(row.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(row[i], Control(view, order[i])) << i;
        auto* button = dynamic_cast<Gtk::Button*>(row[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->has_default()) << "no default answer";
        if (labels[i] == nullptr)
            continue;
        EXPECT_EQ(button->get_label(), labels[i]);
        EXPECT_TRUE(button->get_use_underline());
        int width = 0, height = 0;
        button->get_size_request(width, height);
        EXPECT_EQ(width, 146);
        EXPECT_EQ(height, 28);
    }
    // The question's label is looked up by type, through each fixed area of the content box. If
    // there were several labels, the last one found would be the one compared.
    Gtk::Label* label = nullptr;
    for (Gtk::Widget* child : view.get_vbox()->get_children())
        if (auto* fixed = dynamic_cast<Gtk::Fixed*>(child))
            for (Gtk::Widget* inner : fixed->get_children())
                if (auto* found = dynamic_cast<Gtk::Label*>(inner))
                    label = found;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), "Starting collection now will erase the latest data. What would you like to do?");
    EXPECT_TRUE(label->get_line_wrap());
    int labelWidth = 0, labelHeight = 0;
    label->get_size_request(labelWidth, labelHeight);
    EXPECT_EQ(labelWidth, 550);
    EXPECT_EQ(labelHeight, 24);
    EXPECT_TRUE(Control(view, 1559)->is_sensitive());
    view.hide();
}

// Store, Erase and Append return true with choices 0, 1 and 2. Cancel, Escape and closing the
// window all return false with choice 3.
TEST_F(CollectWarningPrompt, EachButtonWritesItsAnswerAndTheOtherWaysOutLeaveThree)
{
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> leave;
        bool result;
        int32_t choice;
    };
    const Case cases[] = {
        {"Store", [](LXDialog& v) { ClickControl(v, 1561); }, true, 0},
        {"Erase", [](LXDialog& v) { ClickControl(v, 1560); }, true, 1},
        {"Append", [](LXDialog& v) { ClickControl(v, 1559); }, true, 2},
        {"Cancel", [](LXDialog& v) { ClickControl(v, kDialogCancelControl); }, false, 3},
        {"Escape", PressCancelEscape, false, 3},
        {"closed", [](LXDialog& v) { CloseByWindowManagerOf(v); }, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SCollectWarning record;
        // A count is never -1, so a script that did not run fails the check for 1 below.
        int open = -1;
        SetNextDialogViewScript([&](LXDialog& view) {
            // Read before leaving, while the prompt is still up; afterwards the count must be back
            // at 0.
            open = GetMainWindow()->GetOpenDialogCount();
            c.leave(view);
        });
        EXPECT_EQ(OSCollectWarningDialog(&record), c.result);
        EXPECT_EQ(record.choice, c.choice);
        EXPECT_EQ(open, 1);
        EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
    }
}

// The limit is 60 seconds, inclusive, applied after converting the column's units: 1.5 min is 90 s
// and asks, 59000 ms is 59 s and does not. Trailing invalid times are passed over, so 0, 75, NaN
// counts as 75 s.
TEST_F(CollectWarningPrompt, TheLatestRunsLengthDecidesWhetherTheStartAsks)
{
    struct Case
    {
        const char* what;
        const wchar_t* units;
        std::vector<double> times;
        bool asked;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"59.9 s", L"s", {0.0, 59.9}, false},
        {"exactly 60 s", L"s", {0.0, 60.0}, true},
        {"1.5 min", L"min", {0.0, 1.5}, true},
        {"59000 ms", L"ms", {0.0, 59000.0}, false},
        {"the last valid time counts", L"s", {0.0, 75.0, nan}, true},
        {"no valid time", L"s", {nan, nan}, false},
    };
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sets up a run of two rows, whose times the loop below overwrites with the case's own;
        // the NaN case after 75 also writes a third.
        PreviousRun(1.0);
        TimeColumn()->SetUnits(c.units);
        for (size_t i = 0; i < c.times.size(); ++i)
            TimeColumn()->SetValueAt(uint32_t(i), c.times[i]);
        // Without this, the start entry left by the previous case would satisfy the undo check
        // below.
        fBrain.Get()->ClearUndoHistory();
        bool asked = false;
        // The script would answer Erase, so the start goes ahead and returns 0 whether or not the
        // question comes.
        const int result = CollectAnswering([](LXDialog& v) { ClickControl(v, 1560); }, &asked);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(Contains(UndoText(), L"IDSX_STARTCOLLECTION"));
        Command(kMsgStopCollection);
        // Puts seconds back so that a case's minutes or milliseconds cannot carry over into the
        // next one.
        TimeColumn()->SetUnits(L"s");
        source->MBLStopLiveReadouts();
    }
}

TEST_F(CollectWarningPrompt, EscapeStartsNothingAndLeavesTheRunAsItWas)
{
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    PreviousRun(90.0);
    bool asked = false;
    // A refused question makes the start return -1, where a start that goes ahead returns 0.
    EXPECT_EQ(CollectAnswering(PressCancelEscape, &asked), -1);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Collecting());
    EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 90.0}));
    EXPECT_EQ(Values(ColumnOf(fVolts)), (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(source->AreLiveReadoutsRunning()) << "the live readouts resume";
}

// Store adds one stored set, leaves its own undo entry and starts with no rows. Erase also starts
// with none but stores nothing, while Append keeps the two rows of the previous run.
TEST_F(CollectWarningPrompt, StoreEraseAndAppendEachDoWhatTheyName)
{
    struct Case
    {
        const char* what;
        int button;
        size_t storedSets;
        bool startUndo;
        bool storeUndo;
        size_t rowsKept;
    };
    const Case cases[] = {
        {"Store", 1561, 1, false, true, 0},
        {"Erase", 1560, 0, true, false, 0},
        {"Append", 1559, 0, true, false, 2},
    };
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PreviousRun(90.0);
        // A 90 s run would ask anyway; the flag is set to show that each of the three answers
        // clears it.
        Coordinator()->sensorAddedToFilledLatestSet = true;
        fBrain.Get()->ClearUndoHistory();
        // Sets stored by earlier cases may still be there, so the count is compared with its value
        // just before this start.
        const size_t before = StoredSets();
        bool asked = false;
        ASSERT_EQ(CollectAnswering([&](LXDialog& v) { ClickControl(v, c.button); }, &asked), 0);
        EXPECT_TRUE(asked);
        EXPECT_EQ(StoredSets(), before + c.storedSets);
        EXPECT_EQ(Contains(UndoText(), L"IDSX_STARTCOLLECTION"), c.startUndo) << ConvertWideToUTF8(UndoText());
        EXPECT_EQ(Contains(UndoText(), L"IDSX_STORELATESTRUN"), c.storeUndo) << ConvertWideToUTF8(UndoText());
        EXPECT_FALSE(Coordinator()->sensorAddedToFilledLatestSet);
        // Checked before any clock step or pumping, so these are the rows the start kept, with no
        // new points among them.
        EXPECT_EQ(TimeColumn()->GetCellCount(), c.rowsKept);
        Command(kMsgStopCollection);
        source->MBLStopLiveReadouts();
    }
}

TEST_F(CollectWarningPrompt, InFullSpectrumModeAppendIsShownButInsensitive)
{
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    source->SetCollectHandler(new AnyModeHandler(source));
    Record().UserCollectMode = kCollectModeFullSpectrum;
    PreviousRun(90.0);
    // Both start out opposite to what is expected, so a prompt that never came cannot pass the
    // checks.
    bool shown = false, sensitive = true;
    bool asked = false;
    const int result = CollectAnswering(
        [&](LXDialog& v) {
            shown = Control(v, 1559)->get_visible();
            sensitive = Control(v, 1559)->is_sensitive();
            ClickControl(v, 1560);
        },
        &asked);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(sensitive);
    EXPECT_EQ(result, 0) << "the other answers work";
    Command(kMsgStopCollection);
}

TEST_F(CollectWarningPrompt, ASensorAttachedToAFilledRunAsksOnceForAShortRun)
{
    ScriptedSource* source = OneSensorRun(0.05, 100.0);
    PreviousRun(5.0);
    // Five seconds is far below the limit, so here the flag alone brings the question. The first
    // start clears it, and the second 5 s run then begins without asking.
    Coordinator()->sensorAddedToFilledLatestSet = true;
    bool asked = false;
    ASSERT_EQ(CollectAnswering([](LXDialog& v) { ClickControl(v, 1560); }, &asked), 0);
    EXPECT_TRUE(asked);
    Command(kMsgStopCollection);
    source->MBLStopLiveReadouts();
    PreviousRun(5.0);
    ASSERT_EQ(CollectAnswering([](LXDialog& v) { ClickControl(v, 1560); }, &asked), 0);
    EXPECT_FALSE(asked) << "once answered, the time rule holds again";
    Command(kMsgStopCollection);
}

TEST_F(CollectWarningPrompt, TwoAppendsInARowBothCountFromTheFreshStart)
{
    // A run of a second already brings the question.
    ScopedSupportSetting askSoon("IDSX_DATA_COLLECTION_ASK_TO_STORE", "1");
    OneSensorRun(0.05, 1.0);
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    // Whole seconds on the test clock; the offset of each append is measured from here.
    const int32_t freshStart = TimeColumn()->startCollectTime;
    ASSERT_TRUE(PumpToEnd(3.0));
    for (int append = 1; append <= 2; ++append)
    {
        SCOPED_TRACE(append);
        // Leaves a gap after the last run, so an append that merely carried on from the last
        // stored time would miss the expected offset.
        fClock.AdvanceMilliseconds(5000);
        // The integer division drops the fraction before subtracting: with a fresh start at 1000
        // and the clock at 1006.3 s, elapsed is 6.
        const double elapsed = double(fClock.Microseconds() / 1000000 - freshStart);
        bool asked = false;
        ASSERT_EQ(CollectAnswering([](LXDialog& v) { ClickControl(v, 1559); }, &asked), 0);
        EXPECT_TRUE(asked);
        // The run length is 1 s, so an append begun at 6 s ends at 7 s on the column's own time
        // scale.
        EXPECT_NEAR(Coordinator()->GetRunEndTime(), elapsed + 1.0, 1e-9);
        EXPECT_EQ(TimeColumn()->startCollectTime, freshStart) << "an append keeps the fresh start";
        ASSERT_TRUE(PumpToEnd(3.0));
        const std::vector<double> times = Values(TimeColumn());
        // One second at 0.05 s gives 21 points, both ends included. The total is 42 after the
        // first append and 63 after the second, whose first points are rows 21 and 42.
        ASSERT_EQ(times.size(), 21u * size_t(append + 1));
        EXPECT_NEAR(times[21u * size_t(append)], elapsed, 1e-9) << "the appended points start at the offset";
    }
}
}   // namespace collect_warning_prompt
