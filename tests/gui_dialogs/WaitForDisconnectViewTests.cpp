// The "Please Disconnect" prompt under the display: its label and single
// Cancel button, and runs that end by themselves when the scripted device
// falls silent (or its source is destroyed) on the test's clock, or by
// Cancel, Escape or the close box through the X server; the remote set-up
// keeps or disconnects the source by the answer.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GWaitForDisconnectDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXWaitForDisconnectDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/support/XServerInput.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace wait_for_disconnect_view
{
using W = GWaitForDisconnectDlg;

// Holds an application brain, a clock moved by hand and one connected scripted source. A test
// leaves a script for the next dialog, makes a call that blocks in the prompt, and the script acts
// from inside that run, moving the clock or silencing the device.
class WaitForDisconnectView : public testing::Test
{
protected:
    // The body needs the brain already built, since Server() reaches through fBrain; that holds
    // because members are constructed before the body runs.
    WaitForDisconnectView() : fClock(1000)
    {
        fSource = new ScriptedSource(kStdTypeSourceMBLWendle, Server());
        Server()->AddSource(fSource);
        fDevice = new ScriptedDevice();
        fSource->AttachDevice(fDevice);
    }
    ~WaitForDisconnectView() override
    {
        // A script left unused would hold references to the locals of a finished test, so it is
        // dropped first. Messages and toolkit events are drained after the sources are deleted, so
        // that what the deletion posts does not reach the next test.
        SetNextDialogViewScript(nullptr);
        Server()->DeleteAllSources();
        DeliverAllPendingMessages();
        DrainEvents();
    }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }
    GMBLBrain* Coordinator() const { return GetMBLBrain(true); }
    // Adds milliseconds to the running microsecond count and sets the clock to the sum, so steps
    // accumulate: 600 and then 300 leave it 900,000 microseconds past the start. Moving the clock
    // runs no timer by itself; the toolkit has to run afterwards.
    void Advance(int milliseconds)
    {
        fNow += int64_t(milliseconds) * 1000;
        fClock.SetMicroseconds(fNow);
    }
    // Inside the view's run: the toolkit runs until the view was answered;
    // the answer, 0 when none came.
    static int RunUntilAnswered(LXDialog& view, const std::function<void()>& act)
    {
        // Zero stands for no answer yet, which works because the toolkit's own responses are
        // negative: -4 for a closed window, -5 for OK, -6 for Cancel.
        int answer = 0;
        // Connected before act() so that an answer given during it is caught. The slot refers to a
        // local, so it has to be disconnected before the return; a timeout is an EXPECT and still
        // reaches that line.
        sigc::connection response = view.signal_response().connect([&](int r) { answer = r; });
        act();
        EXPECT_TRUE(RunToolkitUntil([&answer] { return answer != 0; })) << "the view was not answered";
        response.disconnect();
        return answer;
    }

    ScopedAppBrain fBrain;
    ScopedClock fClock;
    // The same moment as the 1000 given to fClock, in microseconds. The two must agree, or the
    // first Advance would make the clock jump.
    int64_t fNow = 1000 * 1000000LL;
    ScriptedSource* fSource = nullptr;
    ScriptedDevice* fDevice = nullptr;
};

TEST_F(WaitForDisconnectView, TheViewShowsTheMessageWithOnlyCancel)
{
    const cppstring text = S(L"IDSX_DEVICE_IS_STILL_ONLINE_REMOTE_SETUP");
    LXWaitForDisconnectDlg view(fSource->GetID(), text);
    view.show();
    DrainEvents();
    EXPECT_EQ(view.get_title(), "Please Disconnect");
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(width, 366);
    EXPECT_EQ(height, 48);
    ExpectPlaced(view, {W::kMessageLabelID, 22, 2, 320, 40});
    auto* label = dynamic_cast<Gtk::Label*>(FindControl(view, W::kMessageLabelID));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->get_line_wrap());
    EXPECT_EQ(label->get_justify(), Gtk::JUSTIFY_LEFT);
    const cppstring description = fSource->GetSourceDescription(false);
    // The expected text is built by the same substitution on the unfilled message. That comparison
    // would also hold for a message with no placeholder, so the search that follows proves the
    // description is really there.
    EXPECT_EQ(ReadText(view, W::kMessageLabelID),
              ConvertWideToUTF8(ReplaceAll(text, S(L"IDSX_DEVICE_IS_STILL_ONLINE_SUB"), description)));
    EXPECT_NE(ReadText(view, W::kMessageLabelID).find(ConvertWideToUTF8(description)), std::string::npos);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0], FindControl(view, kDialogCancelControl));
    EXPECT_EQ(FindControl(view, kDialogOKControl), nullptr);
    EXPECT_EQ(FindControl(view, kDialogHelpControl), nullptr);
    EXPECT_EQ(CutCaptions(view), std::vector<std::string>());
    view.hide();
}

TEST_F(WaitForDisconnectView, ThePromptEndsByItselfWhenTheDeviceFallsSilent)
{
    int answer = 0;
    int openWhileAnswering = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 1);
        Advance(600);   // two polls: the device answers
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the poll did not look at the clock";
        // Read after the timers have run and before the device falls silent, so an end brought on
        // by polling alone would show here as 0.
        openWhileAnswering = view.get_visible() ? 1 : 0;
        answer = RunUntilAnswered(view, [&] {
            fDevice->answersLeft = 0;   // unplugged
            Advance(300);
        });
    });
    EXPECT_TRUE(OSWaitForDisconnectDialog(fSource->GetID(), L"Unplug it."));
    EXPECT_EQ(openWhileAnswering, 1);
    // The toolkit's OK response, though the view has no OK button: the poll gives it, and the call
    // turns it into true.
    EXPECT_EQ(answer, -5);
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

TEST_F(WaitForDisconnectView, ASourceDestroyedWhileThePromptRunsEndsItWithTrue)
{
    // Taken beforehand because the source no longer exists when the call returns and the lookup by
    // ID is made.
    const uint32_t id = fSource->GetID();
    SetNextDialogViewScript([&](LXDialog& view) {
        RunUntilAnswered(view, [&] {
            ASSERT_TRUE(Server()->DeleteChildByID(id));
            // The server has deleted the object, so the fixture's pointer is cleared rather than
            // left dangling.
            fSource = nullptr;
            Advance(300);
        });
    });
    EXPECT_TRUE(OSWaitForDisconnectDialog(id, L"x"));
    EXPECT_EQ(Coordinator()->GetSourceByID(id, false), nullptr);
}

// Cancel, Escape and the close box, made by the X server's pointer and keys
// or the window manager's close: false, with the device still answering.
TEST_F(WaitForDisconnectView, CancelEscapeAndTheCloseBoxAnswerFalse)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> act;
        // The toolkit response expected. The call returns false in the three cases alike, so this
        // number is what tells Cancel (-6) from a close (-4).
        int answer;
    };
    const Case cases[] = {
        {"Cancel clicked",
         [&](LXDialog& v) {
             // The pointer comes in from elsewhere, as a person's does.
             input.MoveTo(0, 0);
             input.Click(*FindControl(v, kDialogCancelControl));
         },
         -6},
        {"Escape",
         [&](LXDialog& v) {
             input.MoveTo(0, 0);
             int x = 0, y = 0;
             // The pointer rests on the label, away from Cancel, so the answer can come from the
             // key alone. A toolkit dialog treats Escape as a close, hence -4 and not -6.
             XServerInput::Centre(*FindControl(v, W::kMessageLabelID), &x, &y);
             input.MoveTo(x, y);
             input.Press(GDK_Escape);
         },
         -4},
        {"the close box", [](LXDialog& v) { CloseByWindowManager(v); }, -4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int answer = 0;
        SetNextDialogViewScript([&](LXDialog& view) {
            // Pointer input goes to windows already on the screen, so the act waits for drawing. A
            // failed ASSERT here leaves just the script, not the test.
            ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
            answer = RunUntilAnswered(view, [&] { c.act(view); });
        });
        EXPECT_FALSE(OSWaitForDisconnectDialog(fSource->GetID(), L"x"));
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(fSource->IsConnected());
    }
}

// The coordinator's remote set-up: Cancel keeps the source connected, the
// device's going disconnects it.
TEST_F(WaitForDisconnectView, TheRemoteSetUpKeepsTheSourceOnCancelAndDisconnectsItWhenTheDeviceGoes)
{
    fSource->remoteSetupOK = true;
    fSource->remoteSetupConfirmed = true;
    fSource->remoteSetupSucceeds = true;
    std::string shown;
    SetNextDialogViewScript([&](LXDialog& view) {
        shown = ReadText(view, W::kMessageLabelID);
        // Lets a poll find the device still answering before Cancel is given, so the source is
        // kept after real polling and not merely because no poll took place.
        Advance(300);
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the poll did not look at the clock";
        EndWithCancel(view);
    });
    Coordinator()->RunRemoteSetup(fSource->GetID());
    EXPECT_EQ(fSource->remoteSetups, 1);
    EXPECT_EQ(fSource->remoteSetupsCancelled, 1);
    EXPECT_TRUE(fSource->IsConnected());
    EXPECT_NE(shown.find(ConvertWideToUTF8(fSource->GetSourceDescription(false))), std::string::npos) << shown;

    SetNextDialogViewScript([&](LXDialog& view) {
        RunUntilAnswered(view, [&] {
            fDevice->answersLeft = 0;
            Advance(300);
        });
    });
    // The second run relies on the first having left the source connected. The counters carry on
    // from it: two set-ups in total, with the cancelled count still at one.
    Coordinator()->RunRemoteSetup(fSource->GetID());
    EXPECT_EQ(fSource->remoteSetups, 2);
    EXPECT_EQ(fSource->remoteSetupsCancelled, 1);
    EXPECT_FALSE(fSource->IsConnected());
}
}   // namespace wait_for_disconnect_view
