// Fixtures of the replay tests: an application object with a document, a
// main-window object that holds the replay window, a coordinator that notes
// what it is told, a clock the test moves and a timer ticked by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GReplaySource.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"
#include "tests/support/RecorderTestSupport.h"
#include "core/foundation/GNumberConstants.h"


// Holds the replay window and hands it every message, as the main window
// does with the replay family; notes what it is sent.
class ReplayMainWindow : public GStdObject
{
public:
    explicit ReplayMainWindow(GStdObject* parent) : GStdObject(kStdTypeMainWindow, parent)
    {
        fWindow = new GReplayWindow(this);
    }
    ~ReplayMainWindow() override { delete fWindow; }
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        if (message == kMsgReplayTime && data != nullptr)
            replayTimes.push_back(*static_cast<const double*>(data));
        return fWindow->Message(message, data);
    }
    size_t Count(int message) const
    {
        size_t n = 0;
        for (int m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    GReplayWindow* Window() const { return fWindow; }

    std::vector<int> messages;
    std::vector<double> replayTimes;

private:
    GReplayWindow* fWindow = nullptr;
};

// The coordinator, noting every message it receives.
class RecordingCoordinator : public GMBLBrain
{
public:
    explicit RecordingCoordinator(GStdObject* parent) : GMBLBrain(parent) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        return GMBLBrain::Message(message, data);
    }
    size_t Count(int message) const
    {
        size_t n = 0;
        for (int m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    std::vector<int> messages;
};


// State, kind, value (NaN equal to NaN) and, for text cells, the text.
inline ::testing::AssertionResult SameCells(const std::vector<GCell>& actual, const std::vector<GCell>& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " cells, expected " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const GCell& a = actual[i];
        const GCell& e = expected[i];
        if (a.state != e.state || a.kind != e.kind || !SameValue(a.value, e.value) ||
            (e.kind == kCellKindText && a.text != e.text))
            return ::testing::AssertionFailure()
                   << "cell " << i << ": state " << a.state << " kind " << a.kind << " value " << a.value
                   << ", expected state " << e.state << " kind " << e.kind << " value " << e.value;
    }
    return ::testing::AssertionSuccess();
}

class ReplayTest : public ::testing::Test
{
protected:
    // Far from 0, so that a reference tick moved back or forth shows.
    static constexpr uint32_t kStartTick = 5000000;

    ReplayTest()
    {
        GApplicationBrain* brain = fBrain.Get();
        fDocument = new GDocument(brain, false);
        brain->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fCoordinator = new RecordingCoordinator(brain);
        brain->SetOwnedObjectForTesting(kStdTypeMBLBrain, fCoordinator);
        fMainWindow = new ReplayMainWindow(brain);
        brain->SetOwnedObjectForTesting(kStdTypeMainWindow, fMainWindow);
        fWorld = brain->GetDataWorld();
        SetNow(kStartTick);
        SetCanUpdateUIHook([this] { return fCanDraw; });
        // What the start-up posted (the recovery-file check) is not the replay's.
        DeleteAllPendingMessages();
    }
    ~ReplayTest() override
    {
        // The window goes first, so a run still on gives its data back.
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, nullptr);
        DeleteAllPendingMessages();
        SetCanUpdateUIHook(nullptr);
        // The coordinator's battery check runs from its construction on.
        EXPECT_EQ(GetRunningTimerCount(), fCoordinator->GetBatteryTimer().IsRunning() ? 1u : 0u)
            << "a replay left its timer running";
        fWorld->DeleteAllChildren();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }

    GReplayWindow* Window() const { return fMainWindow->Window(); }
    GReplaySource* Source() const { return Window()->GetReplaySource(); }

    uint32_t Now() const { return fNow; }
    void SetNow(uint32_t tick)
    {
        fNow = tick;
        fClock.SetMicroseconds(int64_t(tick) * 1000);
    }
    // One tick of the replay timer at the clock's time, when it runs.
    void Tick()
    {
        GMessageTimer* timer = Window()->GetReplayTimer();
        if (timer->IsRunning())
            GMessageTimer::OSTimerFired(timer->GetTimerID());
    }
    // Moves the clock to that many milliseconds after the start and ticks.
    void TickAt(uint32_t msSinceStart)
    {
        SetNow(kStartTick + msSinceStart);
        Tick();
    }

    // Starts a replay as the window's Go does: 175 to the application object.
    void Start(GDataSet* dataSet, double speed = 1.0)
    {
        Window()->SetSpeed(speed);
        ReplayRequest request = MakeReplayInterval(int32_t(dataSet->GetID()), speed, Window()->GetRepeat());
        request.startTick = Now();
        MessageToAppBrain(kMsgReplayStarting, &request);
    }

    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values,
                       const cppstring& units = cppstring())
    {
        GColumn* column = dataSet->NewColumn(name);
        column->SetName(name, false);
        if (!units.empty())
            column->SetUnits(units);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // A run with a time column (in seconds unless told) and a Y column.
    GDataSet* AddRun(const std::vector<double>& times, const std::vector<double>& ys, const cppstring& units = L"s")
    {
        GDataSet* dataSet = fWorld->NewDataSet(L"Run 1");
        fTime = AddColumn(dataSet, L"Time", times, units);
        fY = AddColumn(dataSet, L"Y", ys);
        return dataSet;
    }
    AnnouncementRecorder* Listen(GStdObject* object)
    {
        fRecorders.emplace_back(new AnnouncementRecorder());
        object->AddBroadcastTo(fRecorders.back()->GetID());
        return fRecorders.back().get();
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedClock fClock;
    ScopedAppBrain fBrain;
    GDocument* fDocument = nullptr;
    RecordingCoordinator* fCoordinator = nullptr;
    ReplayMainWindow* fMainWindow = nullptr;
    GDataWorld* fWorld = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fY = nullptr;
    bool fCanDraw = true;
    std::vector<std::unique_ptr<AnnouncementRecorder>> fRecorders;

private:
    uint32_t fNow = 0;
};
