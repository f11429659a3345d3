// The headless collection harness: the application objects with a document,
// scripted sources with their collect handlers, a latest run with a time
// column and one column per sensor, the scripted clock, and a pump that
// plays the coordinator's 30 ms collection update and 500 ms live-data tick
// on the clock while the handlers' worker threads take their rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/support/WorkerTurns.h"

class CollectionHarness : public ::testing::Test
{
protected:
    // Ticks of the pump (ms of the scripted clock).
    static constexpr int32_t kCollectionTickMs = 30;
    static constexpr int32_t kLiveTickMs = 500;

    CollectionHarness()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        // The engine's pauses last a moment of real time; the scripted clock
        // alone says how much time has passed.  A worker's pause is a turn
        // of it.
        SetSleepHook([this](int milliseconds) {
            fTurns.Count();
            if (milliseconds > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        Coordinator()->CreateDefaultCollectionRecord();
    }
    ~CollectionHarness() override
    {
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        for (ScriptedSource* source : fSources)
        {
            source->MBLStopCollection();
            source->MBLStopLiveReadouts();
        }
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        SetSleepHook(nullptr);
        ClearPendingMessages();
        DeleteAllPendingMessages();
        World()->DeleteAllChildren();
    }

    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }
    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }
    GCollectionRecord& Record() const { return Coordinator()->GetCollectionRecord(); }

    // A time-based run of the length with that sample period.
    void TimeBased(double deltaT, double seconds, bool sampleAtZero = true)
    {
        SetTimedRun(Record(), deltaT, seconds, sampleAtZero);
    }

    // The latest run, with its "Time" column.
    GDataSet* Latest()
    {
        GDataSet* latest = Coordinator()->FindOrCreateLatestDataSet();
        if (latest->FindColumnByName(L"Time") == nullptr)
        {
            GColumn* time = AddNamedColumn(latest, L"Time");
            time->userCreated = false;
            time->matchTag = L"Time";
        }
        return latest;
    }
    GColumn* TimeColumn() { return Latest()->FindColumnByName(L"Time"); }

    // A scripted source made by the source server, connected to a scripted
    // device on the clock, with its collect handler.
    ScriptedSource* AddSource(int32_t synchronizationDelayMs = 0)
    {
        auto* source = dynamic_cast<ScriptedSource*>(FindObjectByID(Server()->NewMBLSource(kStdTypeSourceMBLTessora, nullptr)));
        EXPECT_NE(source, nullptr);
        if (source == nullptr)
            return nullptr;
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 1), &fClock);
        device->fastestPeriod = 0.0001;
        device->synchronizationDelay = synchronizationDelayMs;
        EXPECT_EQ(source->AttachDevice(device), 0);
        // The connection test reads the device's firmware version.
        EXPECT_EQ(source->MBLTestConnection(), 0);
        source->MBLCreateCollectHandler();
        fSources.push_back(source);
        return source;
    }
    static ScriptedCollectHandler* HandlerOf(const GMBLSource* source)
    {
        return dynamic_cast<ScriptedCollectHandler*>(source->GetCollectHandler());
    }

    // A sensor of the shipped map on the channel, what the channel measures
    // on the device, and the sensor's column in the latest run (with its
    // live readout shown), as the sensor columns will be made.
    GMBLSensor* AddSensor(ScriptedSource* source, const cppstring& idName, int32_t channel,
                          const ScriptedChannel& measures)
    {
        GMBLSensor* sensor = AttachSensor(Coordinator(), idName, source->GetID(), channel);
        source->Device()->channels[channel] = measures;
        GColumn* column = AddNamedColumn(Latest(), idName + L" " + std::to_wstring(source->GetID()) + L"." +
                                                       std::to_wstring(channel));
        column->userCreated = false;
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        column->SetDataSourceID(source->GetID());
        column->SetSensorPreferenceFlag(true);
        sensor->SetSensorColumnIDs({column->GetID()});
        return sensor;
    }
    GColumn* ColumnOf(const GMBLSensor* sensor)
    {
        return sensor->columns.empty() ? nullptr : Latest()->GetColumn(sensor->columns.front().columnID);
    }
    static ScriptedChannel Ramp(double start, double slope)
    {
        ScriptedChannel channel;
        channel.shape = ScriptedChannel::kRamp;
        channel.start = start;
        channel.slope = slope;
        return channel;
    }
    static ScriptedChannel Constant(double value)
    {
        ScriptedChannel channel;
        channel.start = value;
        return channel;
    }

    // --- A run, started and stopped by Experiment › Collect --------------
    // The coordinator prepares every source, starts them together and
    // starts each one's worker; returns once each worker has made its
    // first pass.
    bool StartRun()
    {
        Deliver();
        if (!DispatchMenuCommand(L"Coll", false) || !Coordinator()->GetCollectingFlag())
            return false;
        fRunEnded = false;
        return WaitForWorkers();
    }
    void StopRun()
    {
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        Deliver();
    }

    // Every collecting worker has taken the rows due by the clock (or has
    // ended); false when the limit ran out.
    bool WaitForWorkers()
    {
        const int64_t now = fClock.Microseconds();
        return WaitFor([&] {
            for (ScriptedSource* source : fSources)
            {
                ScriptedCollectHandler* handler = HandlerOf(source);
                GTLXThread* thread = handler != nullptr ? handler->GetThread() : nullptr;
                if (thread == nullptr || !handler->IsCollectThreadRunning() || !thread->IsAlive())
                    continue;
                if (handler->LastPassClock() < now)
                    return false;
            }
            return true;
        });
    }
    // Waits for the workers, bounded by their turns.
    bool WaitFor(const std::function<bool()>& condition) { return fTurns.WaitFor(condition); }

    // Delivers the posted messages, noting the source of each trouble
    // report (266) and taking it out: the coordinator would destroy the
    // source the harness still runs.
    void Deliver()
    {
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgTroubleCommunicating && record.Data != nullptr)
                fTroubleIDs.push_back(*static_cast<uint32_t*>(record.Data));
        ClearPendingMessagesByMatchingID(kMsgTroubleCommunicating);
        DeliverAllPendingMessages();
    }

    // One collection tick: the clock moves on 30 ms, the workers take their
    // rows, the posted messages are delivered and every source whose run
    // is not finished hands its points to the latest run; every 500 ms of
    // the clock the live-data tick follows.
    void Tick()
    {
        fClock.AdvanceMilliseconds(kCollectionTickMs);
        fPumpMs += kCollectionTickMs;
        EXPECT_TRUE(WaitForWorkers()) << "a worker did not take its rows";
        Deliver();
        for (ScriptedSource* source : fSources)
        {
            GMBLCollectHandler* handler = source->GetCollectHandler();
            if (handler != nullptr && source->IsCollecting() && !handler->IsRunFinished())
            {
                source->MBLProcessCollectedData();
                if (handler->GetStartedFlag())
                    fRunEnded = true;
            }
        }
        if (fPumpMs / kLiveTickMs != (fPumpMs - kCollectionTickMs) / kLiveTickMs)
        {
            bool changed = false;
            for (ScriptedSource* source : fSources)
                if (source->AreLiveReadoutsRunning())
                    source->MBLProcessLiveReadoutData(&changed);
            fSensorsChanged = fSensorsChanged || changed;
            ++fLiveTicks;
        }
    }
    // Ticks until the condition holds, at most for that much clock time;
    // true when it held.
    bool PumpUntil(const std::function<bool()>& done, double maxSeconds)
    {
        const int64_t ticks = int64_t(std::ceil(maxSeconds * 1000.0 / kCollectionTickMs));
        for (int64_t i = 0; i < ticks; ++i)
        {
            if (done())
                return true;
            Tick();
        }
        return done();
    }
    // Ticks until the run ended by its length (as the collected-data
    // hand-over found), then stops it as the coordinator does.
    bool RunToEnd(double maxSeconds)
    {
        const bool ended = PumpUntil([this] { return fRunEnded; }, maxSeconds);
        StopRun();
        return ended;
    }

    static std::vector<double> Values(const GColumn* column) { return CellValues(column); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    ScopedScriptedSourceClass fScriptedClass{kStdTypeSourceMBLTessora, kTagMBLTessoraSource};
    ScriptedClock fClock;
    WorkerTurnCount fTurns;
    GDocument* fDocument = nullptr;
    std::vector<ScriptedSource*> fSources;
    std::vector<uint32_t> fTroubleIDs;
    int64_t fPumpMs = 0;
    int32_t fLiveTicks = 0;
    bool fSensorsChanged = false;
    bool fRunEnded = false;
};
