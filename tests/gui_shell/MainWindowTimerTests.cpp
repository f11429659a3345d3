// The main window's timers drive the core from the main loop: posted
// messages are delivered every 500 ms of the clock, also inside a modal
// dialog, while the tool-bar refresh waits for the dialog to end.
#include "tests/gui_shell/CanvasTestSupport.h"

#include "core/objects/GMessenger.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
class MainWindowTimers : public CanvasTest
{
protected:
    MainWindowTimers() { GetMainWindow()->StartTimers(); }
    ~MainWindowTimers() override { GetMainWindow()->StopTimers(); }

    // The test clock moves past the timers' intervals; the main loop runs
    // until they have looked at it since.
    void Advance()
    {
        fNow += 700000;
        fClock.SetMicroseconds(fNow);
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the timers did not look at the clock";
    }

    // A message to the recording object, posted as worker threads post.
    static void Post(RecordingObject* object)
    {
        GMessenger message;
        message.TargetID = object->GetID();
        message.Message = kMsgPageKey;
        message.Data = nullptr;
        message.PostAsyncMessage("test", "Post", __LINE__);
    }

    // The timers are started on it.
    int64_t fNow = int64_t(1798000000) * 1000000;
    ScopedClock fClock{1798000000};
};

TEST_F(MainWindowTimers, PostedMessagesAreDeliveredByTheMainLoopAlone)
{
    RecordingObject* object = Add(GRealRect(1.0, 1.0, 2.0, 2.0));
    Post(object);
    EXPECT_EQ(object->Count(kMsgPageKey), 0u) << "posted, not sent";
    Advance();
    EXPECT_EQ(object->Count(kMsgPageKey), 1u);
}

TEST_F(MainWindowTimers, InsideAModalDialogMessagesStillArriveButTheToolBarWaits)
{
    LXMenuManager menus;
    LXMainWindow* window = GetMainWindow();
    Advance();
    const uint32_t refreshesBefore = menus.GetToolBarUpdateCount();
    EXPECT_GT(refreshesBefore, 0u) << "the refresh runs while no dialog is open";

    RecordingObject* object = Add(GRealRect(1.0, 1.0, 2.0, 2.0));
    size_t pendingAtEnd = 99;
    uint32_t refreshesInside = 0;
    SetDialogAnswerHook([&](const GShownDialog&) {
        const uint32_t atStart = menus.GetToolBarUpdateCount();
        Post(object);
        Advance();
        pendingAtEnd = object->Count(kMsgPageKey) == 1 ? 0 : 1;
        refreshesInside = menus.GetToolBarUpdateCount() - atStart;
        return -5;
    });
    Gtk::MessageDialog dialog(*window, "modal");
    GShownDialog shown;
    shown.kind = L"MessageBox";
    window->RunDialog(dialog, shown);
    SetDialogAnswerHook(nullptr);
    EXPECT_EQ(pendingAtEnd, 0u) << "delivered inside the dialog";
    EXPECT_EQ(refreshesInside, 0u);
    Advance();
    EXPECT_GT(menus.GetToolBarUpdateCount(), refreshesBefore) << "and again afterwards";
}

TEST_F(MainWindowTimers, TheRefreshDoesNothingBeforeTheMenuManagerExists)
{
    ASSERT_EQ(GetMenuManager(), nullptr);
    EXPECT_TRUE(GetMainWindow()->OnRefreshMenusTimer());
    EXPECT_TRUE(GetMainWindow()->AreTimersRunning());
}
}   // namespace
