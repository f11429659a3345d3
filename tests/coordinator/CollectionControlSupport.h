// The fixture of the collection-control suites: the collection harness with
// the coordinator's own commands and its 30 ms tick on the scripted clock.
#pragma once

#include "tests/collection/HarnessSupport.h"

#include <cmath>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GPreferences.h"

namespace collection_control
{
// A handler that accepts every collection mode.
class AnyModeHandler : public ScriptedCollectHandler
{
public:
    using ScriptedCollectHandler::ScriptedCollectHandler;
    cppstring CheckConfigForCollect(const GCollectionRecord&) override { return cppstring(); }
};

// A source whose sample periods below 0.004 s are too fast for the others.
class FastSource : public ScriptedSource
{
public:
    explicit FastSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLTessora, parent) {}
    bool IsSamplePeriodFast(double period) override { return period < 0.004; }
};

// A source that counts the stops of its heat pulse.
class HeatCountingSource : public ScriptedSource
{
public:
    explicit HeatCountingSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLTessora, parent) {}
    void StopHeat() override { ++heatStops; }
    int32_t heatStops = 0;
};

class CollectionControl : public CollectionHarness
{
protected:
    CollectionControl()
    {
        SetCanUpdateUIHook([] { return true; });
        SetCollectWarningDialogEditor(nullptr);
        ResetLiveReadoutSettingForTesting();
    }
    ~CollectionControl() override
    {
        SetCollectWarningDialogEditor(nullptr);
        SetCanUpdateUIHook(nullptr);
    }

    // The command as the dispatcher hands it to the coordinator.
    int Command(int message) { return MessageToID(kStdTypeMBLBrain, message, nullptr); }
    bool Collecting() const { return Coordinator()->GetCollectingFlag(); }

    // One 30 ms timer tick of the coordinator on the clock.
    void CoordinatorTick()
    {
        fClock.AdvanceMilliseconds(kCollectionTickMs);
        EXPECT_TRUE(WaitForWorkers()) << "a worker did not take its rows";
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
    }
    // Ticks while the collection runs, at most for that much clock time;
    // true when it ended by itself.
    bool PumpToEnd(double maxSeconds)
    {
        const int64_t ticks = int64_t(std::ceil(maxSeconds * 1000.0 / kCollectionTickMs));
        for (int64_t i = 0; i < ticks && Collecting(); ++i)
            CoordinatorTick();
        return !Collecting();
    }

    // A source of the class made as the source server makes one, connected
    // to a scripted device, with its collect handler.
    template <class Source> Source* AddOwnSource()
    {
        auto* source = new Source(Server());
        Server()->AddSource(source);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/own", L"Own", 2295, 1), &fClock);
        device->fastestPeriod = 0.0001;
        EXPECT_EQ(source->AttachDevice(device), 0);
        // The connection test reads the device's firmware version.
        EXPECT_EQ(source->MBLTestConnection(), 0);
        source->MBLCreateCollectHandler();
        fSources.push_back(source);
        return source;
    }
    // A source with one voltage sensor, a time-based run of the length.
    ScriptedSource* OneSensorRun(double deltaT, double seconds)
    {
        ScriptedSource* source = AddSource();
        fVolts = AddSensor(source, L"V10", 1, Ramp(0.0, 1.0));
        TimeBased(deltaT, seconds);
        return source;
    }
    // The latest run holding a previous run that ends at that time.
    void PreviousRun(double lastTime, double firstTime = 0.0)
    {
        Latest();
        Coordinator()->ClearLatestDataSet(false);
        TimeColumn()->SetValueAt(0, firstTime);
        TimeColumn()->SetValueAt(1, lastTime);
        if (fVolts != nullptr)
        {
            ColumnOf(fVolts)->SetValueAt(0, 1.0);
            ColumnOf(fVolts)->SetValueAt(1, 2.0);
        }
    }
    size_t Asked(const ScriptedDialogs& dialogs) const
    {
        size_t count = 0;
        for (const GShownDialog& shown : dialogs.Shown())
            if (shown.kind == L"GCollectWarningDlg")
                ++count;
        return count;
    }
    static bool PostedToCoordinator(int message)
    {
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == message && record.TargetID == kStdTypeMBLBrain)
                return true;
        return false;
    }
    cppstring UndoText() const { return fBrain.Get()->GetUndoMenuText(); }
    static bool Contains(const cppstring& text, const wchar_t* key)
    {
        return text.find(GetStringByKey(key)) != cppstring::npos;
    }

    GMBLSensor* fVolts = nullptr;
};
}   // namespace collection_control

using collection_control::AnyModeHandler;
using collection_control::CollectionControl;
using collection_control::FastSource;
using collection_control::HeatCountingSource;
