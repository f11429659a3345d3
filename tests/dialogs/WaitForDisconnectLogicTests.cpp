// The logic of the "Please Disconnect" prompt on a headless host: the
// message names the device, and the poll of every 300 ms of the test's
// clock ends the prompt with OK once the device stops answering or its
// source is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GWaitForDisconnectDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GStdTypes.h"
#include "core/platform/linux/GGLib.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace wait_for_disconnect_logic
{
using W = GWaitForDisconnectDlg;

// A device source whose connection test answers as the test says.
class PolledSource : public GMBLSource
{
public:
    explicit PolledSource(GStdObject* parent) : GMBLSource(kStdTypeSourceMBLWendle, parent) {}
    double GetMinimumSamplePeriod() override { return 0.05; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord&) override { return 0.05; }
    int32_t MBLTestConnection() override
    {
        ++polls;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (during)
            during();
        --depth;
        return answer;
    }
    int32_t answer = 0;
    int polls = 0;
    int depth = 0;
    int maxDepth = 0;
    std::function<void()> during;
};

class WaitForDisconnectLogic : public testing::Test
{
protected:
    WaitForDisconnectLogic() : fClock(1000)
    {
        DrainMainLoop();
        fHost.Add(W::kMessageLabelID, HeadlessDialog::Kind::kLabel, L"runtime");
        fSource = new PolledSource(Server());
        Server()->AddSource(fSource);
    }
    ~WaitForDisconnectLogic() override
    {
        Server()->DeleteAllSources();
        DrainMainLoop();
    }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }
    // The test's clock moved on.
    void Advance(int milliseconds)
    {
        fNow += int64_t(milliseconds) * 1000;
        fClock.SetMicroseconds(fNow);
    }
    // Runs the main loop until the condition holds (the clock stands still);
    // a wake-up every few milliseconds of the machine keeps a loop with
    // nothing to do from waiting for ever.
    static bool RunUntil(const std::function<bool()>& done)
    {
        const guint wake = g_timeout_add(5, [](gpointer) -> gboolean { return TRUE; }, nullptr);
        for (int i = 0; i < 4000 && !done(); ++i)
            g_main_context_iteration(nullptr, TRUE);
        g_source_remove(wake);
        return done();
    }
    // A few turns of the main loop, each waiting for the next event: the
    // poll looks at the clock every few milliseconds of the machine.
    static void TurnMainLoop(int turns = 4)
    {
        const guint wake = g_timeout_add(5, [](gpointer) -> gboolean { return TRUE; }, nullptr);
        for (int i = 0; i < turns; ++i)
            g_main_context_iteration(nullptr, TRUE);
        g_source_remove(wake);
    }
    static bool DrainMainLoop()
    {
        bool any = false;
        while (g_main_context_iteration(nullptr, FALSE))
            any = true;
        return any;
    }
    cppstring Description() const { return fSource->GetSourceDescription(false); }

    ScopedAppBrain fBrain;
    ScopedClock fClock;
    int64_t fNow = 1000 * 1000000LL;
    HeadlessDialog fHost;
    PolledSource* fSource = nullptr;
};

TEST_F(WaitForDisconnectLogic, TheMessageNamesTheDeviceAtEveryPlaceholder)
{
    const cppstring placeholder = S(L"IDSX_DEVICE_IS_STILL_ONLINE_SUB");
    ASSERT_FALSE(placeholder.empty());
    struct Case
    {
        const char* what;
        cppstring text;
        cppstring shown;
    };
    const Case cases[] = {
        {"no placeholder", L"Unplug it now.", L"Unplug it now."},
        {"twice", placeholder + L" is set up; unplug " + placeholder + L".",
         Description() + L" is set up; unplug " + Description() + L"."},
        {"the shipped remote-setup text", S(L"IDSX_DEVICE_IS_STILL_ONLINE_REMOTE_SETUP"),
         ReplaceAll(S(L"IDSX_DEVICE_IS_STILL_ONLINE_REMOTE_SETUP"), placeholder, Description())},
    };
    for (const Case& c : cases)
    {
        W logic;
        logic.Initialize(fHost.GetPlatformWindow(), fSource->GetID(), c.text);
        EXPECT_EQ(fHost.Get(W::kMessageLabelID).text, c.shown) << c.what;
    }
    EXPECT_NE(S(L"IDSX_DEVICE_IS_STILL_ONLINE_REMOTE_SETUP").find(placeholder), cppstring::npos);
    EXPECT_NE(S(L"IDSX_DEVICE_IS_STILL_ONLINE_PROTECT_REMOTE_DATA").find(placeholder), cppstring::npos);
}

TEST_F(WaitForDisconnectLogic, ThePollRunsEvery300MillisecondsThroughItsTimerTarget)
{
    W logic;
    logic.Initialize(fHost.GetPlatformWindow(), fSource->GetID(), L"x");
    const GMessageTimer& timer = logic.GetTimer();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetInterval(), 300);
    EXPECT_EQ(timer.GetMessage(), 55);
    EXPECT_EQ(timer.GetTarget(), &logic.GetTimerTarget());
    EXPECT_EQ(logic.GetTimerTarget().GetStdType(), 87);
    EXPECT_EQ(logic.GetTimerTarget().GetParent(), nullptr);
    EXPECT_EQ(logic.GetTimerTarget().GetDialog(), &logic);

    Advance(299);
    TurnMainLoop();
    EXPECT_EQ(fSource->polls, 0) << "not before 300 ms";
    Advance(1);
    ASSERT_TRUE(RunUntil([&] { return fSource->polls == 1; }));
    Advance(300);
    ASSERT_TRUE(RunUntil([&] { return fSource->polls == 2; }));
    EXPECT_EQ(fHost.GetEndResponse(), 0) << "a device that answers keeps the prompt open";
}

TEST_F(WaitForDisconnectLogic, TheFirstFailedTestEndsThePromptWithOK)
{
    struct Case
    {
        const char* what;
        int32_t answer;
    };
    // Not answering, no device object or not open, a status request's error.
    const Case cases[] = {{"no device", -1}, {"an error code", 3}, {"a time-out", -110}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HeadlessDialog host;
        host.Add(W::kMessageLabelID, HeadlessDialog::Kind::kLabel);
        fSource->polls = 0;
        fSource->answer = 0;
        W logic;
        logic.Initialize(host.GetPlatformWindow(), fSource->GetID(), L"x");
        Advance(300);
        ASSERT_TRUE(RunUntil([&] { return fSource->polls == 1; }));
        fSource->answer = c.answer;   // unplugged
        Advance(300);
        ASSERT_TRUE(RunUntil([&] { return host.GetEndResponse() != 0; }));
        EXPECT_EQ(host.GetEndResponse(), -5);
        EXPECT_EQ(fSource->polls, 2) << "within one poll of the failure";
        EXPECT_FALSE(logic.GetTimer().IsRunning()) << "no poll after the end";
        Advance(900);
        TurnMainLoop();
        EXPECT_EQ(fSource->polls, 2);
    }
}

TEST_F(WaitForDisconnectLogic, ADeviceGoneAtOpeningEndsThePromptAtTheFirstPoll)
{
    fSource->answer = -1;
    W logic;
    logic.Initialize(fHost.GetPlatformWindow(), fSource->GetID(), L"x");
    Advance(299);
    TurnMainLoop();
    EXPECT_EQ(fHost.GetEndResponse(), 0);
    Advance(1);
    ASSERT_TRUE(RunUntil([&] { return fHost.GetEndResponse() != 0; }));
    EXPECT_EQ(fHost.GetEndResponse(), -5);
    EXPECT_EQ(fSource->polls, 1);
}

// The source is looked up by its ID at every poll: one destroyed while the
// prompt runs counts as disconnected and is never touched (the sanitizers
// see any use of it).
TEST_F(WaitForDisconnectLogic, ASourceDestroyedWhileThePromptRunsEndsItAtTheNextPoll)
{
    W logic;
    const uint32_t id = fSource->GetID();
    logic.Initialize(fHost.GetPlatformWindow(), id, L"x");
    Advance(300);
    ASSERT_TRUE(RunUntil([&] { return fSource->polls == 1; }));
    ASSERT_TRUE(Server()->DeleteChildByID(id));
    fSource = nullptr;
    Advance(300);
    ASSERT_TRUE(RunUntil([&] { return fHost.GetEndResponse() != 0; }));
    EXPECT_EQ(fHost.GetEndResponse(), -5);

    // A source that was never there: no description, the same end.
    HeadlessDialog host;
    host.Add(W::kMessageLabelID, HeadlessDialog::Kind::kLabel);
    W missing;
    missing.Initialize(host.GetPlatformWindow(), id, S(L"IDSX_DEVICE_IS_STILL_ONLINE_SUB") + L"!");
    EXPECT_EQ(host.Get(W::kMessageLabelID).text, L"!");
    Advance(300);
    ASSERT_TRUE(RunUntil([&] { return host.GetEndResponse() != 0; }));
    EXPECT_EQ(host.GetEndResponse(), -5);
}

// A connection test that runs the main loop (a device's slow answer) never
// starts a second poll inside the first.
TEST_F(WaitForDisconnectLogic, NoPollStartsWhileTheLastOneRuns)
{
    W logic;
    logic.Initialize(fHost.GetPlatformWindow(), fSource->GetID(), L"x");
    int timerTicksInside = 0;
    fSource->during = [&] {
        if (fSource->polls > 1)
            return;
        for (int i = 0; i < 3; ++i)
        {
            Advance(300);
            TurnMainLoop(2);
            ++timerTicksInside;
        }
    };
    Advance(300);
    ASSERT_TRUE(RunUntil([&] { return fSource->polls >= 1 && fSource->depth == 0; }));
    EXPECT_EQ(timerTicksInside, 3);
    EXPECT_EQ(fSource->maxDepth, 1);
    EXPECT_EQ(fSource->polls, 1) << "the ticks during the poll started none";
    Advance(300);
    ASSERT_TRUE(RunUntil([&] { return fSource->polls == 2; }));
}

TEST_F(WaitForDisconnectLogic, TheTimerStopsWithTheLogic)
{
    const size_t before = GetRunningTimerCount();
    {
        W logic;
        logic.Initialize(fHost.GetPlatformWindow(), fSource->GetID(), L"x");
        EXPECT_EQ(GetRunningTimerCount(), before + 1);
    }
    EXPECT_EQ(GetRunningTimerCount(), before);
    Advance(600);
    TurnMainLoop();
    EXPECT_EQ(fSource->polls, 0);
}

// Without a view (no main window) the prompt is answered by the hook alone.
TEST_F(WaitForDisconnectLogic, WithoutAMainWindowTheHookAnswers)
{
    ScriptedDialogs dialogs({kOK, kCancel});
    EXPECT_TRUE(OSWaitForDisconnectDialog(fSource->GetID(), L"text"));
    EXPECT_FALSE(OSWaitForDisconnectDialog(fSource->GetID(), L"text"));
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GWaitForDisconnectDlg");
    EXPECT_EQ(dialogs.Shown()[0].title, Description());
    EXPECT_EQ(dialogs.Shown()[0].text, L"text");
}
}   // namespace wait_for_disconnect_logic
