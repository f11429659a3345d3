// When the coordinator lets live readouts run, what a changed sensor does,
// the shut-down order and the preparation for system sleep.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GFirmwareUpdater.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// A firmware update that runs until its source's updating flag is cleared
// or, when it must hang, until the test lets it go; it counts the times it
// looked.  The fixture lets every update go before it ends.
class WaitingUpdater : public GFirmwareUpdater
{
public:
    // The updater keeps the addresses of the source's flag and counter and uses them on the
    // update's thread. The source must therefore outlive that thread, which is why the fixture
    // waits for the thread before it deletes sources.
    WaitingUpdater(GMBLSource* source, const std::atomic<bool>* hang, std::atomic<int>* looks)
        : GFirmwareUpdater(source), fHang(hang), fLooks(looks)
    {
    }
    int32_t DoFirmwareUpdate() override
    {
        for (;;)
        {
            // The flags are read before the counter goes up, so a look that has been counted has
            // also read them. The sleep test waits for the counter and depends on this order.
            const bool goOn = source->IsUpdatingFirmware() || fHang->load();
            ++*fLooks;
            if (!goOn)
                return 0;
            // Sleeps through the standard library and not through the program's sleep hook, so the
            // pauses of this thread do not appear among the waits the sleep test records.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    const std::atomic<bool>* fHang;
    std::atomic<int>* fLooks;
};

// A scripted source that notes the calls the coordinator makes on it.
class NotingSource : public ScriptedSource
{
public:
    // The log may be null, in which case nothing is noted. Sources given the same log write to one
    // list, which makes the order of calls across sources visible.
    NotingSource(int type, GStdObject* parent, std::vector<std::string>* log) : ScriptedSource(type, parent), fLog(log)
    {
    }
    double GetRequiredFirmwareVersion() override { return requiredVersion; }
    GFirmwareUpdater* CreateFirmwareUpdater() override { return new WaitingUpdater(this, &updateHangs, &updateLooks); }
    bool CanStoreDeviceID() override { return storesDeviceID; }
    void StoreDeviceID(const cppstring& id) override { storedDeviceID = id; }
    void MBLStopCollection() override
    {
        // Asked before the base class is called, since that ends the collection. The log thus
        // holds stops that had something to stop, not every call; the live readouts below follow
        // the same rule.
        if (IsCollecting())
            Note("collection stopped");
        ScriptedSource::MBLStopCollection();
    }
    void MBLStopLiveReadouts() override
    {
        if (AreLiveReadoutsRunning())
            Note("live readouts stopped");
        ScriptedSource::MBLStopLiveReadouts();
    }
    void MBLCreateCollectHandler() override
    {
        // Counts and then lets the base class make the handler. AddConnected goes through here
        // too, so a test that counts must set the number back to zero first.
        ++handlersMade;
        ScriptedSource::MBLCreateCollectHandler();
    }
    // The output calls are noted and not passed on to the base class, and they are noted
    // unconditionally, unlike the stops above.
    void TurnOffAnalogOutput() override { Note("analog output off"); }
    void TurnOffDigitalOutputs() override { Note("digital outputs off"); }

    double requiredVersion = 0.0;
    bool storesDeviceID = false;
    cppstring storedDeviceID;
    int handlersMade = 0;
    // Both are atomic because the test's thread and the updater's thread use them at the same
    // time.
    std::atomic<bool> updateHangs{false};
    std::atomic<int> updateLooks{0};

private:
    void Note(const std::string& what)
    {
        // Entries look like "live: live readouts stopped" for a source named live, and carry no
        // prefix when the source has no name.
        if (fLog != nullptr)
            fLog->push_back(GetSourceName().empty() ? what : ConvertWideToUTF8(GetSourceName()) + ": " + what);
    }
    std::vector<std::string>* fLog;
};

class LiveReadoutControl : public ::testing::Test
{
protected:
    LiveReadoutControl()
    {
        // The setting is read once and then remembered beyond a single test, so it is forgotten
        // here and again in the destructor.
        ResetLiveReadoutSettingForTesting();
        // Connecting a source asks for no automatic set-up here.
        Coordinator()->autoSetupOnConnect = false;
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
    }
    ~LiveReadoutControl() override
    {
        // Ends the collection by the same command that started it, before the sources are stopped
        // one by one and later deleted.
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        for (NotingSource* source : fSources)
        {
            source->MBLStopCollection();
            source->MBLStopLiveReadouts();
            // An update still running is let go, and its end awaited.
            source->updateHangs = false;
            source->SetUpdatingFirmware(false);
            // The updater reads flags that belong to the source, so its thread must have ended
            // before the sources are deleted. The thread object can still be there after the
            // thread has finished, hence the question whether it is alive.
            while (source->GetFirmwareThread() != nullptr && source->GetFirmwareThread()->IsAlive())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Coordinator()->StopDisplayTimers();
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        // Messages still waiting are dropped and not delivered, because the sensors and sources
        // they may concern are gone by now.
        DeleteAllPendingMessages();
        ResetLiveReadoutSettingForTesting();
    }

    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }

    // A source of the type in the source server, without a port.
    NotingSource* AddOffline(int type, const cppstring& name)
    {
        auto* source = new NotingSource(type, Server(), &fLog);
        Server()->AddSource(source);
        source->SetSourceName(name);
        // The destructor goes through this list and calls each source. A test that deletes the
        // sources itself must also clear the list, or the destructor would use deleted objects.
        fSources.push_back(source);
        return source;
    }
    // A source on a scripted device of the port, connected by the
    // coordinator (the device reports its firmware version), with its
    // collect handler.
    NotingSource* AddConnected(const cppstring& name, const GPortRef& port = GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 1),
                               int type = kStdTypeSourceMBLTessora)
    {
        NotingSource* source = AddOffline(type, name);
        auto* device = new ScriptedDevice(port, &fClock);
        // The device has to be attached before the coordinator connects the source, and the
        // collect handler is made after the connection stands.
        EXPECT_EQ(source->AttachDevice(device), 0);
        EXPECT_EQ(Coordinator()->ConnectMBLSource(source->GetID()), 0);
        source->MBLCreateCollectHandler();
        return source;
    }
    // The person's Read command switches live readouts on or off.
    void Read() { EXPECT_TRUE(DispatchMenuCommand(L"Read", false)); }
    bool LiveTimerRuns() { return Coordinator()->GetLiveDataTimer().IsRunning(); }
    // Experiment › Collect with a temperature sensor on the source's first
    // channel: a long timed run of that source on its worker thread (the
    // sources without sensors stay out of it).
    void StartCollection(NotingSource* source)
    {
        Coordinator()->ConnectSensorToChannel(source->GetID(), 1, L"TMP", 10, false);
        GCollectionRecord& record = Coordinator()->GetCollectionRecord();
        record.UserCollectMode = kCollectModeTimeBased;
        record.TriggerEnabled = false;
        // A run of 1000 seconds with a sample every 0.1 seconds will not finish by itself while a
        // test is looking at it.
        record.SetDeltaT(0.1);
        record.SetMaxDuration(1000.0);
        // What connecting the sensor has queued is delivered before the command, and what the
        // command has queued after it, so the state checked below is settled. A failed ASSERT
        // leaves this helper but not the test that called it.
        DeliverAllPendingMessages();
        ASSERT_TRUE(DispatchMenuCommand(L"Coll", false));
        DeliverAllPendingMessages();
        ASSERT_TRUE(Coordinator()->GetCollectingFlag());
        ASSERT_TRUE(source->IsCollecting());
    }

    // Members are made from top to bottom and destroyed in reverse, so the folder is in place
    // before the application brain starts and stays until it is gone.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    // The scripted devices are given this clock's address. The destructor's body deletes the
    // sources while the clock still exists.
    ScriptedClock fClock;
    GDocument* fDocument = nullptr;
    std::vector<NotingSource*> fSources;
    std::vector<std::string> fLog;
};

TEST_F(LiveReadoutControl, TheReadCommandTogglesLiveReadoutsAndTheirTimer)
{
    NotingSource* source = AddConnected(L"box");
    // Live readouts are wanted from the start, so the first Read switches them off and the second
    // one on again. A test that needs them on sends the message instead of toggling.
    Read();
    EXPECT_FALSE(Coordinator()->GetLiveReadoutsEnabled()) << "they were wanted from the start: Read switches them off";
    EXPECT_FALSE(source->AreLiveReadoutsRunning());
    EXPECT_FALSE(LiveTimerRuns());
    Read();
    EXPECT_TRUE(Coordinator()->GetLiveReadoutsEnabled());
    EXPECT_TRUE(source->AreLiveReadoutsRunning());
    EXPECT_TRUE(LiveTimerRuns());
    EXPECT_EQ(Coordinator()->GetLiveDataTimer().GetInterval(), kLiveDataTimerMs);
    EXPECT_FALSE(Coordinator()->GetCollectionUITimer().IsRunning());
}

TEST_F(LiveReadoutControl, SwitchingOnDuringACollectionStartsNothingUntilItEnds)
{
    NotingSource* source = AddConnected(L"box");
    // Switched off first, since they are wanted by default and the wish could not otherwise be
    // seen to change during the collection.
    Coordinator()->Message(kMsgTurnOffLiveReadouts, nullptr);
    StartCollection(source);
    EXPECT_EQ(Coordinator()->Message(kMsgTurnOnLiveReadouts, nullptr), 0);
    EXPECT_TRUE(Coordinator()->GetLiveReadoutsEnabled()) << "the wish is kept";
    EXPECT_FALSE(LiveTimerRuns());
    EXPECT_TRUE(source->IsCollecting());
    EXPECT_FALSE(Coordinator()->AreLiveReadoutsRunning());

    // The collection ends; the restart that follows its stop starts them.
    Coordinator()->StopMBLActivity(0);
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_FALSE(LiveTimerRuns());
    // Not a plain question in spite of its name: the readouts and their timer are stopped before
    // this call and run after it.
    Coordinator()->AreLiveReadoutsEnabled();
    EXPECT_TRUE(source->AreLiveReadoutsRunning());
    EXPECT_TRUE(LiveTimerRuns());
}

TEST_F(LiveReadoutControl, WithoutAConnectedSourceNoTimerStarts)
{
    // None at all, then one whose device was closed, then one kept by the
    // document without a port.
    Coordinator()->Message(kMsgTurnOnLiveReadouts, nullptr);
    EXPECT_FALSE(LiveTimerRuns());
    NotingSource* closed = AddConnected(L"closed");
    // The source is still in the server, but its device is closed, so being listed is not enough
    // to start the timer.
    closed->CloseDevice();
    AddOffline(kStdTypeSourceMBLTessora, L"offline");
    Coordinator()->Message(kMsgTurnOnLiveReadouts, nullptr);
    EXPECT_FALSE(LiveTimerRuns());
    EXPECT_FALSE(closed->AreLiveReadoutsRunning());
}

TEST_F(LiveReadoutControl, FirmwareThatIsNotCurrentKeepsEverySourceQuiet)
{
    struct Case
    {
        const char* what;
        bool updating;
        double deviceVersion;
        double required;
        bool starts;
    };
    const Case cases[] = {
        {"exactly at the required version", false, 1.5, 1.5, true},
        {"above the required version", false, 1.6, 1.5, true},
        {"updating its firmware", true, 1.0, 0.0, false},
        {"below the required version", false, 1.0, 1.5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This source has nothing against it in any of the cases. Its result still has to follow
        // the other one's, since a single source that is not ready holds back all of them.
        NotingSource* good = AddConnected(L"good");
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/second", L"Second", 2295, 1), &fClock);
        // Set before the device is attached and connected, because connecting is when the device
        // reports its version.
        device->firmwareVersion = c.deviceVersion;
        NotingSource* other = AddOffline(kStdTypeSourceMBLTessora, L"other");
        ASSERT_EQ(other->AttachDevice(device), 0);
        other->requiredVersion = c.required;
        ASSERT_EQ(Coordinator()->ConnectMBLSource(other->GetID()), 0);
        other->MBLCreateCollectHandler();
        // Just the flag is set; no update thread runs. That case requires version 0.0 from a
        // device at 1.0, so the flag alone can keep the readouts off.
        other->SetUpdatingFirmware(c.updating);

        Coordinator()->Message(kMsgTurnOnLiveReadouts, nullptr);
        EXPECT_EQ(good->AreLiveReadoutsRunning(), c.starts);
        EXPECT_EQ(other->AreLiveReadoutsRunning(), c.starts);
        EXPECT_EQ(LiveTimerRuns(), c.starts);
        // The windows and the readout bar show live readings by the same rule.
        EXPECT_EQ(Coordinator()->AreLiveReadingsShown(), c.starts);

        other->SetUpdatingFirmware(false);
        Coordinator()->StopAllLiveReadouts();
        Server()->DeleteAllSources();
        // The sources were deleted on the line above, and the destructor must not find their
        // pointers in the list.
        fSources.clear();
    }
}

TEST_F(LiveReadoutControl, OnlyTheSettingOnInCapitalsLetsLiveReadoutsRun)
{
    struct Case
    {
        const char* value;
        bool starts;
    };
    for (const Case& c : {Case{"ON", true}, Case{"on", false}, Case{"OFF", false}, Case{"", false}})
    {
        SCOPED_TRACE(c.value);
        TempFolder folder;
        // The settings are changed in a copy of the support folder, so the folder shared by the
        // tests keeps its text.
        std::filesystem::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", folder.Path() + "Support",
                              std::filesystem::copy_options::recursive);
        std::ofstream settings(folder.Path() + "Support/UserSettings.txt", std::ios::app);
        settings << "\nIDSX_ENABLE_LIVEREADOUTS \"" << c.value << "\"\n";
        // Closed explicitly so that the new line is in the file before the string table is read
        // again.
        settings.close();
        {
            ScopedTopLevelFolder top(folder.WidePath());
            // The order matters: the folder is switched first, then the string table is dropped so
            // that it is read from there, then the remembered setting is forgotten so that it is
            // taken from the new text.
            ResetStringTableForTesting();
            ResetLiveReadoutSettingForTesting();
            NotingSource* source = AddConnected(L"box");
            Coordinator()->Message(kMsgTurnOnLiveReadouts, nullptr);
            EXPECT_EQ(source->AreLiveReadoutsRunning(), c.starts);
            EXPECT_EQ(LiveTimerRuns(), c.starts);
            // Read once: a later change of the text changes nothing.
            Coordinator()->StopAllLiveReadouts();
            ResetStringTableForTesting();
        }
        // The ordinary folder is current again and the string table has been dropped, yet the
        // answer must still be the one of this round's value, which shows that it was remembered.
        Coordinator()->AreLiveReadoutsEnabled();
        EXPECT_EQ(LiveTimerRuns(), c.starts);
        Coordinator()->StopAllLiveReadouts();
        Server()->DeleteAllSources();
        fSources.clear();
        ResetLiveReadoutSettingForTesting();
    }
    // The table is dropped once more at the end, so that later tests load their texts afresh.
    ResetStringTableForTesting();
}

TEST_F(LiveReadoutControl, DisconnectingAnotherSourceLeavesADropCounterCalibrationAlone)
{
    // The drop counter's source collects while it is calibrated.
    NotingSource* dropCounter = AddConnected(L"drops");
    NotingSource* other = AddConnected(L"other", GPortRef(2, L"/dev/other", L"Other", 2295, 1));
    StartCollection(dropCounter);
    // Its interface window starts the other's live readouts meanwhile.
    other->MBLStartLiveReadouts();
    // Drops whatever the set-up has noted, so the comparison below sees just what disconnecting
    // does.
    fLog.clear();

    Coordinator()->DisconnectMBLSource(other->GetID());
    // A single entry is expected. Had the whole activity been stopped, the log would also show the
    // end of the drop counter's collection.
    EXPECT_EQ(fLog, (std::vector<std::string>{"other: live readouts stopped"}));
    EXPECT_FALSE(other->IsConnected());
    EXPECT_TRUE(dropCounter->IsCollecting());
    EXPECT_TRUE(Coordinator()->GetCollectingFlag());
}

TEST_F(LiveReadoutControl, ShuttingDownStopsTheCollectionThenLiveReadoutsThenOutputs)
{
    NotingSource* collecting = AddConnected(L"collecting");
    NotingSource* live = AddConnected(L"live", GPortRef(2, L"/dev/live", L"Live", 2295, 1));
    NotingSource* updating = AddConnected(L"updating", GPortRef(2, L"/dev/updating", L"Updating", 2295, 1));
    StartCollection(collecting);
    live->MBLStartLiveReadouts();
    // Set by hand without an update thread, so it is cleared again at the end of the test.
    updating->SetUpdatingFirmware(true);
    Coordinator()->StartPostOpenTimer();
    // The timer may be there already, so it is started just when missing. Both timers must exist
    // now, or finding none after the shut-down would mean nothing.
    if (Coordinator()->GetAutoIDFileTimer() == nullptr)
        Coordinator()->StartOpenAutoIDFileTimer();
    ASSERT_NE(Coordinator()->GetPostOpenTimer(), nullptr);
    ASSERT_NE(Coordinator()->GetAutoIDFileTimer(), nullptr);
    fLog.clear();

    Coordinator()->ShutDownSources();
    // The steps go through all sources before the next step begins: stops first, then analog
    // outputs of both, then digital outputs of both. Within a step the sources come in the order
    // in which they were added.
    EXPECT_EQ(fLog, (std::vector<std::string>{"collecting: collection stopped", "live: live readouts stopped",
                                              "collecting: analog output off", "live: analog output off",
                                              "collecting: digital outputs off", "live: digital outputs off"}))
        << "a source updating its firmware keeps its outputs";
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_EQ(Coordinator()->GetPostOpenTimer(), nullptr);
    EXPECT_EQ(Coordinator()->GetAutoIDFileTimer(), nullptr);
    updating->SetUpdatingFirmware(false);
}

TEST_F(LiveReadoutControl, SleepDuringACollectionStopsItAndDisconnectsWhatCannotSleepConnected)
{
    NotingSource* usb = AddConnected(L"usb2295");
    usb->storesDeviceID = true;
    NotingSource* otherVendor = AddConnected(L"usb other", GPortRef(2, L"/dev/other", L"Other", 1234, 1));
    NotingSource* balance = AddOffline(kStdTypeSourceMBLOhausScoutPro, L"balance");
    NotingSource* updating = AddConnected(L"updating", GPortRef(2, L"/dev/updating", L"Updating", 1234, 2));
    StartCollection(usb);
    updating->SetUpdatingFirmware(true);
    // Changed after the collection has begun, so that the value of 42 found in the record kept for
    // waking must have been taken when sleep was demanded.
    Coordinator()->GetCollectionRecord().MaxDuration = 42.0;

    fBrain.Get()->HandleSleepDemand();
    EXPECT_TRUE(Coordinator()->interruptedBySleep);
    EXPECT_FALSE(Coordinator()->liveReadoutsRanAtSleep);
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_FALSE(usb->IsCollecting());
    EXPECT_TRUE(Coordinator()->collectionRecordAtSleep.IsSameAs(Coordinator()->GetCollectionRecord()));
    EXPECT_EQ(Coordinator()->collectionRecordAtSleep.MaxDuration, 42.0);

    // The source that can store an ID is given its own ID as text. It is then put to sleep and
    // disconnected, which leaves it with port type -1.
    EXPECT_EQ(usb->storedDeviceID, std::to_wstring(usb->GetID()));
    EXPECT_TRUE(usb->asleep);
    EXPECT_FALSE(usb->IsConnected());
    EXPECT_EQ(usb->GetPortType(), -1);
    EXPECT_EQ(otherVendor->storedDeviceID, L"/dev/other") << "it cannot store one: the connection's text stays";
    EXPECT_FALSE(otherVendor->asleep);
    EXPECT_TRUE(otherVendor->IsConnected());
    EXPECT_FALSE(balance->asleep) << "a balance without a port stays as it is";
    // The balance has neither been put to sleep nor removed: the coordinator still finds it by its
    // ID.
    EXPECT_NE(Coordinator()->GetSourceByID(balance->GetID(), false), nullptr);
    EXPECT_FALSE(updating->IsUpdatingFirmware()) << "the update is ended";
    EXPECT_TRUE(updating->IsConnected());
}

TEST_F(LiveReadoutControl, SleepNotesRunningLiveReadouts)
{
    NotingSource* source = AddConnected(L"usb", GPortRef(2, L"/dev/other", L"Other", 1234, 1));
    Coordinator()->Message(kMsgTurnOnLiveReadouts, nullptr);
    ASSERT_TRUE(source->AreLiveReadoutsRunning());
    fBrain.Get()->HandleSleepDemand();
    // The counterpart of the test before: with live readouts running and no collection, this flag
    // is set and the one for an interrupted collection is not.
    EXPECT_TRUE(Coordinator()->liveReadoutsRanAtSleep);
    EXPECT_FALSE(Coordinator()->interruptedBySleep);
    EXPECT_FALSE(source->AreLiveReadoutsRunning());
    EXPECT_FALSE(LiveTimerRuns());
}

TEST_F(LiveReadoutControl, ASensorChangeGivesTheSourceANewHandlerAndRestartsLiveReadouts)
{
    NotingSource* source = AddConnected(L"box");
    NotingSource* other = AddConnected(L"other", GPortRef(2, L"/dev/other", L"Other", 2295, 1));
    Coordinator()->FindOrCreateLatestDataSet();
    // Puts one step on the undo stack so that the update can be seen to empty it.
    fBrain.Get()->RecordComboUndo(L"step", false, false);
    ASSERT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    // Connecting has already made handlers, so both counters start again from zero.
    source->handlersMade = 0;
    other->handlersMade = 0;
    Coordinator()->UpdateForSingleSensor(source->GetID());
    // Compared with the other source because restarting the readouts may make handlers for every
    // source. If it makes one for each, the changed source stands at two and the other at one.
    EXPECT_EQ(source->handlersMade, other->handlersMade + 1) << "the changed source gets a handler of its own";
    EXPECT_NE(source->GetCollectHandler(), nullptr);
    EXPECT_TRUE(source->AreLiveReadoutsRunning());
    EXPECT_TRUE(LiveTimerRuns());
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);

    // Not wanted: the handler is renewed, nothing starts.
    Coordinator()->TurnOffLiveReadouts();
    source->handlersMade = 0;
    other->handlersMade = 0;
    Coordinator()->UpdateForSingleSensor(source->GetID());
    EXPECT_EQ(source->handlersMade, other->handlersMade + 1);
    EXPECT_FALSE(source->AreLiveReadoutsRunning());
    EXPECT_FALSE(LiveTimerRuns());
}
TEST_F(LiveReadoutControl, SleepWaitsForARunningFirmwareUpdateAtMostTenTimes)
{
    // The main thread's waits of the sleep preparation; each lasts until
    // the firmware update has looked at its flags once more, or its thread
    // has ended.
    std::vector<int> waits;
    NotingSource* source = nullptr;
    const std::thread::id main = std::this_thread::get_id();
    const GSleepHook pause = [&](int milliseconds) {
        // Lets through the waits of the main thread that have the sleep preparation's length.
        // While no source is set, between rounds, the hook returns at once.
        if (std::this_thread::get_id() != main || milliseconds != GMBLBrain::kSleepFirmwareWaitMilliseconds ||
            source == nullptr)
            return;
        waits.push_back(milliseconds);
        const int looks = source->updateLooks;
        // Ends when the updater has counted another look or its thread is gone. Without the second
        // condition this would wait forever for an updater that has finished.
        while (source->updateLooks == looks && source->GetFirmwareThread() != nullptr &&
               source->GetFirmwareThread()->IsAlive())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    SetSleepHook(pause);
    // A yield the test does not stand for waits as the program's does: the
    // message queue's lock is tried again after it.
    SetYieldHook([&](int milliseconds) {
        // The sleep preparation may wait by a yield as well as by a sleep, so the same pause
        // stands behind both hooks and each such wait is counted.
        if (std::this_thread::get_id() == main && milliseconds == GMBLBrain::kSleepFirmwareWaitMilliseconds)
            pause(milliseconds);
        else if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    });
    for (bool hangs : {false, true})
    {
        SCOPED_TRACE(hangs ? "the update does not end" : "the update ends");
        waits.clear();
        source = AddConnected(L"updating", GPortRef(2, L"/dev/other", L"Other", 1234, 1));
        // Set before the update starts, so the updater's first look already finds it.
        source->updateHangs = hangs;
        source->StartFirmwareUpdate();
        ASSERT_TRUE(source->IsUpdatingFirmware());

        fBrain.Get()->HandleSleepDemand();
        // The flag is cleared in both rounds. In the second one the thread goes on regardless,
        // because the hanging flag keeps it in its loop.
        EXPECT_FALSE(source->IsUpdatingFirmware());
        if (hangs)
        {
            // With an updater that never ends the preparation gives up after exactly the allowed
            // number of waits and leaves the thread in place.
            EXPECT_EQ(waits.size(), size_t(GMBLBrain::kSleepFirmwareWaits));
            EXPECT_NE(source->GetFirmwareThread(), nullptr);
            // Let go, the update ends; its end is delivered once its thread has ended.
            source->updateHangs = false;
            for (bool ended = false; source->GetFirmwareThread() != nullptr && !ended;)
            {
                // Taken before the messages are delivered, so once the thread is found to have
                // ended, one more delivery follows before the loop stops. The message about its
                // end cannot be missed that way.
                ended = !source->GetFirmwareThread()->IsAlive();
                DeliverAllPendingMessages();
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        else
        {
            // The updater may have read the flag just before it was cleared, so one wait can be
            // too short. The next look sees it, which keeps the number well below the limit.
            EXPECT_GE(waits.size(), 1u);
            EXPECT_LT(waits.size(), size_t(GMBLBrain::kSleepFirmwareWaits));
        }
        EXPECT_EQ(source->GetFirmwareThread(), nullptr) << "the update's end was delivered";
        EXPECT_TRUE(source->IsConnected()) << "a USB device of another vendor stays connected";
        // Cleared before the sources are deleted, so that a wait during the deletion does not make
        // the hook use a deleted source.
        source = nullptr;
        Server()->DeleteAllSources();
        fSources.clear();
        DeleteAllPendingMessages();
    }
    // The hooks refer to local variables of this test, so they must be removed before it returns.
    SetSleepHook(nullptr);
    SetYieldHook(nullptr);
}
}
