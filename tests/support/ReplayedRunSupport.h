// A page in the window on the test clock, whose latest run the replay puts
// back through the collection's own row path.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

class ReplayedRunTest : public ::testing::Test
{
protected:
    ReplayedRunTest()
    {
        fClock.SetMicroseconds(fNow);
        page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
    }
    ~ReplayedRunTest() override
    {
        if (GReplayWindow* replay = fBrain.Get()->GetReplayWindow())
            if (replay->IsReplaying())
                replay->ToggleReplay();
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the stop's messages were not handled";
    }

    // The clock moves on by that much and the timers on it run (the page's
    // redraw among them, when it came due).
    void Advance(int64_t microseconds)
    {
        fNow += microseconds;
        fClock.SetMicroseconds(fNow);
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the timers on the test clock did not run";
    }
    // The clock moves on to the page's next redraw with the replay's timer
    // held, so that nothing is put back meanwhile: what was pending is
    // painted.
    void PaintHoldingTheReplay()
    {
        GMessageTimer* timer = fBrain.Get()->GetReplayWindow()->GetReplayTimer();
        timer->OSStopTimer();
        Advance(300000);
        timer->OSStartTimer();
    }
    // The page made by the test draws when its clock says a redraw is due;
    // the making leaves no undo step.
    void DrawTheMadePage()
    {
        EXPECT_TRUE(WaitUntilDrawn(*page->GetCanvas())) << "the page's window was not shown";
        Advance(1000000);
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the made page was not drawn";
        fBrain.Get()->ClearUndoHistory();
    }
    // Replay Latest Run from its menu command; true when it replays.
    bool StartReplayFromTheMenu()
    {
        if (!DispatchMenuCommand(L"RpLt", false))
            return false;
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the command's messages were not handled";
        return fBrain.Get()->GetReplayWindow()->IsReplaying();
    }
    // One tick of the replay timer at a clock that moved on, every message
    // it posted handled (however slowly a loaded machine runs the message
    // timer); nothing painted yet.
    void FireReplayTick(int64_t milliseconds)
    {
        fNow += milliseconds * 1000;
        fClock.SetMicroseconds(fNow);
        GMessageTimer* timer = fBrain.Get()->GetReplayWindow()->GetReplayTimer();
        if (timer->IsRunning())
            GMessageTimer::OSTimerFired(timer->GetTimerID());
        DeliverAllPendingMessages();
    }

    ScopedClock fClock;
    int64_t fNow = 1000000;
    ScopedAppBrain fBrain;
    GPage* page = nullptr;
};
