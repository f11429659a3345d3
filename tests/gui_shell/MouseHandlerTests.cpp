// The canvas's mouse handler: clicks are held back for 250 ms to make double
// clicks; the toolkit's own double- and triple-press events are ignored.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <functional>
#include <string>

#include "gui/shell/LXMainWindow.h"

namespace
{
// What a record says, in the order the handler's table gives them.
struct Expected
{
    // The order of the fields is what the brace lists below rely on: {true, 2, 1, 42, 31} is a
    // press, click count 2, button 1, at (42, 31).
    bool down;
    int32_t clicks;
    // Motion records carry 0 here, and so do buttons above 3.
    int32_t button;
    // Positions arrive cut to whole numbers, 60.7 as 60 and 33.9 as 33, so exact comparison of
    // floats is sound.
    float x, y;
};

// The shift and control keys are left out of the comparison; they have a test of their own.
bool operator==(const SeenRecord& seen, const Expected& expected)
{
    return seen.down == expected.down && seen.clicks == expected.clicks && seen.button == expected.button &&
           seen.x == expected.x && seen.y == expected.y;
}

// Puts all records on one line for failure messages, for example "down x2 b1 (42,31) up x1 b1
// (42,31)".
std::string Describe(const std::vector<SeenRecord>& records)
{
    std::string text;
    for (const SeenRecord& r : records)
        text += std::string(r.down ? "down" : "up") + " x" + std::to_string(r.clicks) + " b" +
                std::to_string(r.button) + " (" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + ") ";
    return text;
}

// Gives each test a page covered by one recording object, whose list of seen records is what the
// tests compare with their expectations.
class MouseHandler : public CanvasTest
{
protected:
    MouseHandler()
    {
        // The object fills the page: every record of these tests is its.
        const GRealRect bounds = Page()->GetXBounds();
        fObject = Add(GRealRect(0.0, 0.0, bounds.GetWidth(), bounds.GetHeight()));
    }
    RecordingObject* fObject;
};

TEST_F(MouseHandler, ClicksDragsAndOtherButtonsComeAsTheClickWindowSays)
{
    struct Case
    {
        const char* name;
        std::function<void(MouseHandler&)> steps;
        // Compared as soon as the steps return. Steps that wait for the window themselves, as the
        // drag does, therefore already have their delivered records in this list.
        std::vector<Expected> held;    // delivered before the window ends
        // Cumulative: it repeats the held records and adds those that came later.
        std::vector<Expected> after;   // everything, 300 ms later
    };
    const Case cases[] = {
        {"a single click comes late, press then release",
         [](MouseHandler& t) {
             t.Press(40, 30);
             t.Release(40, 30);
         },
         {},
         {{true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}}},
        {"a double click: a double press and a release at the second press, at once",
         [](MouseHandler& t) {
             t.Press(40, 30);
             t.Release(40, 30);
             // The second press alone brings both records, with no second release sent. The first
             // click is never delivered as a single one.
             t.Press(42, 31);
         },
         {{true, 2, 1, 42, 31}, {false, 1, 1, 42, 31}},
         {{true, 2, 1, 42, 31}, {false, 1, 1, 42, 31}}},
        {"the toolkit's own double and triple presses open no phantom click",
         [](MouseHandler& t) {
             t.Press(40, 30);
             t.Release(40, 30);
             t.Press(42, 31);
             t.Press(42, 31, 1, 0, GDK_2BUTTON_PRESS);
             // This real release gives the third record; the toolkit's double and triple presses
             // around it add none.
             t.Release(42, 31);
             t.Press(42, 31, 1, 0, GDK_3BUTTON_PRESS);
         },
         {{true, 2, 1, 42, 31}, {false, 1, 1, 42, 31}, {false, 1, 1, 42, 31}},
         {{true, 2, 1, 42, 31}, {false, 1, 1, 42, 31}, {false, 1, 1, 42, 31}}},
        {"a drag: the press, the last held point, then live motion with the button down",
         [](MouseHandler& t) {
             t.Press(40, 30);
             t.Move(50, 35);
             // Replaces the held point (50, 35), so only (60, 40) is delivered once the window
             // ends.
             t.Move(60.7, 40.2);
             t.UntilClickDelivered();
             t.Move(70, 45);
             t.Release(70, 45);
         },
         {{true, 1, 1, 40, 30}, {true, 1, 0, 60, 40}, {true, 1, 0, 70, 45}, {false, 1, 1, 70, 45}},
         {{true, 1, 1, 40, 30}, {true, 1, 0, 60, 40}, {true, 1, 0, 70, 45}, {false, 1, 1, 70, 45}}},
        {"a click and a move before the window ends: the move comes after the release, the button up",
         [](MouseHandler& t) {
             t.Press(40, 30);
             t.Release(40, 30);
             t.Move(50, 35);
             // Of the two held moves only this last one arrives, after the release and so with the
             // button up.
             t.Move(60, 40);
         },
         {},
         {{true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}, {false, 1, 0, 60, 40}}},
        {"a press held past the window, its release later on its own",
         [](MouseHandler& t) {
             t.Press(40, 30, 3);
             t.UntilClickDelivered();
         },
         {{true, 1, 3, 40, 30}},
         {{true, 1, 3, 40, 30}}},
        {"two presses further apart than the window are two single clicks",
         [](MouseHandler& t) {
             t.Press(40, 30);
             t.Release(40, 30);
             t.UntilClickDelivered();
             t.Press(40, 30);
             t.Release(40, 30);
         },
         {{true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}},
         {{true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}, {true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}}},
        {"a click stamped later than the window after a click still held back is a single click of its own",
         [](MouseHandler& t) {
             // A busy program reads both clicks before its window's timer.
             t.ClickStamped(40, 30, 10000);
             // Stamped 600 ms after the first click, beyond the 250 ms window. Its press delivers
             // the first click at once, although no timer has run, and is then held back itself.
             t.ClickStamped(40, 30, 10600);
         },
         {{true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}},
         {{true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}, {true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}}},
        {"a second press within the window but far from the first is a click of its own",
         [](MouseHandler& t) {
             t.ClickStamped(40, 30, 20000);
             // Only 100 ms later, but 100 across and 60 down from the first press: time alone does
             // not make a double click.
             t.ClickStamped(140, 90, 20100);
         },
         {{true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}},
         {{true, 1, 1, 40, 30}, {false, 1, 1, 40, 30}, {true, 1, 1, 140, 90}, {false, 1, 1, 140, 90}}},
        {"a stamped double click within the window and near the first press",
         [](MouseHandler& t) {
             t.ClickStamped(40, 30, 30000);
             // 150 ms later and 2 by 1 away, so it counts as a double click. The stamped click
             // includes its release, hence a third record that the case with a bare second press
             // lacks.
             t.ClickStamped(42, 31, 30150);
         },
         {{true, 2, 1, 42, 31}, {false, 1, 1, 42, 31}, {false, 1, 1, 42, 31}},
         {{true, 2, 1, 42, 31}, {false, 1, 1, 42, 31}, {false, 1, 1, 42, 31}}},
        {"a button above 3 comes as button 0, still pressed",
         [](MouseHandler& t) {
             t.Press(40, 30, 8);
             t.Release(40, 30, 8);
         },
         {},
         {{true, 1, 0, 40, 30}, {false, 1, 0, 40, 30}}},
        {"a move without a press comes at once, the button up",
         [](MouseHandler& t) { t.Move(33.9, 21.5, GDK_SHIFT_MASK); },
         {{false, 1, 0, 33, 21}},
         {{false, 1, 0, 33, 21}}},
    };
    for (const Case& c : cases)
    {
        // Also drops whatever the closing release of the previous case left behind.
        fObject->seen.clear();
        c.steps(*this);
        EXPECT_EQ(fObject->seen.size(), c.held.size()) << c.name << ": " << Describe(fObject->seen);
        // Stops at the shorter list, so a wrong count is reported without reading past the end.
        for (size_t i = 0; i < std::min(c.held.size(), fObject->seen.size()); ++i)
            EXPECT_TRUE(fObject->seen[i] == c.held[i]) << c.name << ", record " << i << ": " << Describe(fObject->seen);
        UntilClickDelivered();
        EXPECT_EQ(fObject->seen.size(), c.after.size()) << c.name << ": " << Describe(fObject->seen);
        for (size_t i = 0; i < std::min(c.after.size(), fObject->seen.size()); ++i)
            EXPECT_TRUE(fObject->seen[i] == c.after[i]) << c.name << ", record " << i << ": " << Describe(fObject->seen);
        // Leave no button held for the next case.
        Release(40, 30);
        DrainEvents();
    }
}

TEST_F(MouseHandler, PressesMotionAndReleasesCarryShiftAndControl)
{
    // Motion inside the click window is held back with its keys.
    Press(40, 30, 1, GDK_SHIFT_MASK | GDK_CONTROL_MASK);
    Move(45, 30, GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_BUTTON1_MASK);
    UntilClickDelivered();
    // Live motion after the window, each with the keys of its own event.
    Move(50, 30, GDK_CONTROL_MASK | GDK_BUTTON1_MASK);
    Move(55, 30, GDK_SHIFT_MASK | GDK_BUTTON1_MASK);
    // The Alt key sets neither flag, so this record expects both false.
    Move(60, 30, GDK_BUTTON1_MASK | GDK_MOD1_MASK);
    Release(60, 30, 1, GDK_CONTROL_MASK);
    DrainEvents();
    // Six are the press, the held move, three live moves and the release. The check is fatal
    // because the loop below indexes all six.
    ASSERT_EQ(fObject->seen.size(), 6u) << Describe(fObject->seen);
    // Each pair is shift, then control, in order of delivery; the last is the release with control
    // alone.
    const std::pair<bool, bool> expected[] = {{true, true},  {true, true},  {false, true},
                                              {true, false}, {false, false}, {false, true}};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(fObject->seen[i].shift, expected[i].first) << "record " << i;
        EXPECT_EQ(fObject->seen[i].control, expected[i].second) << "record " << i;
    }
}

TEST_F(MouseHandler, NothingReachesThePageWhileADialogRunsOrMouseMessagesAreStopped)
{
    LXMainWindow* window = GetMainWindow();
    window->SetMouseSuppressionCount(1);
    Press(40, 30);
    Release(40, 30);
    // Waits out the window, so that a click merely held back would show up before the check.
    UntilClickDelivered();
    window->SetMouseSuppressionCount(0);
    EXPECT_TRUE(fObject->seen.empty()) << Describe(fObject->seen);

    // Inside a modal run: the dialog-answer hook answers while it is open.
    SetDialogAnswerHook([this](const GShownDialog&) {
        // A move without a press is delivered at once, so an empty list afterwards is due to the
        // open dialog and not to the click window.
        Move(40, 30);
        return -5;
    });
    Gtk::MessageDialog dialog(*window, "modal");
    GShownDialog shown;
    shown.kind = L"MessageBox";
    window->RunDialog(dialog, shown);
    // The hook captures this fixture, so it is removed before the test ends.
    SetDialogAnswerHook(nullptr);
    EXPECT_TRUE(fObject->seen.empty()) << Describe(fObject->seen);

    // The same move as inside the dialog now arrives, which shows the block ended with the modal
    // run.
    Move(40, 30);
    EXPECT_EQ(fObject->seen.size(), 1u) << "and afterwards again";
}

TEST_F(MouseHandler, DestroyingTheHandlerCancelsAPendingClick)
{
    {
        // A second canvas on the same page, owned by this block, so its handler is destroyed at
        // the closing brace while the click is still waiting.
        auto canvas = std::make_unique<LXPage>();
        canvas->SetPage(Page());
        GdkEventButton press{};
        press.type = GDK_BUTTON_PRESS;
        press.x = 40;
        press.y = 30;
        press.button = 1;
        // Called directly with a hand-filled event, as this canvas is not placed in a window.
        canvas->GetMouseHandler().OnButtonPress(&press);
        // Without a pending press the destruction would have nothing to cancel and the test would
        // prove nothing.
        EXPECT_TRUE(canvas->GetMouseHandler().IsPressPending());
    }
    // The timeout would reach a destroyed handler here: its time let pass on purpose.
    Run(300);
    // The 300 ms run outlasts the 250 ms window, so a timeout left alive would have fired by now.
    EXPECT_TRUE(fObject->seen.empty());
}
}   // namespace
