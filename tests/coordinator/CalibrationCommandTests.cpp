// Calibrating a sensor and counting drops from an interface window's channel
// menu: the dialogs run through their hooks, the drops come from a scripted
// device that counts.
#include "tests/collection/HarnessSupport.h"

#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GStringTable.h"

namespace
{
// The answers a test scripts for its dialogs: the dialog's editor hook changes the options, and
// this result decides whether they are applied.
constexpr int kOK = -5;
constexpr int kCancel = -6;

class CalibrationCommands : public CollectionHarness
{
protected:
    // Time-based collection is the mode that the drop counter tests expect to find again once a
    // count has ended.
    CalibrationCommands() { TimeBased(0.5, 10.0); }
    ~CalibrationCommands() override
    {
        // The hooks outlast a test, and most of them capture its locals by reference, so they are
        // cleared before the next test can open a dialog.
        SetCalibrateDialogEditor(nullptr);
        SetCalibrateDropCounterDialogEditor(nullptr);
    }
    // The channel menu's Calibrate item, as the person chooses it.
    static void ChooseCalibrate(uint32_t sourceID, int32_t channel)
    {
        GMBLInterface::DoActionFromCalibrationMenu(sourceID, channel, {},
                                                   GetStringByKey(L"IDSX_SENSOR_MENU_CALIBRATE"));
    }
    static void Send(int message, uint32_t sourceID, int32_t channel)
    {
        // The message carries the address of a local, so this works only for a receiver that is
        // done with the pair when MessageToID returns.
        GMBLBrain::ChannelPair pair{sourceID, channel};
        MessageToID(kStdTypeMBLBrain, message, &pair);
    }
    // A source of the document without hardware.
    ScriptedSource* AddOffline()
    {
        // No device is attached, which is what makes the calibration dialog treat this source as
        // having no port.
        auto* source = new ScriptedSource(kStdTypeSourceMBLTessora, Server());
        Server()->AddSource(source);
        return source;
    }
    // A drop counter on channel 2 of a scripted device that counts.
    GMBLSensor* AddDropCounter(ScriptedSource* source)
    {
        // Switched on before the sensor is added, so the device already counts when the channel
        // gets its drop counter.
        source->Device()->countsEvents = true;
        return AddSensor(source, L"QSB", 2, Constant(0.0));
    }
    // The device counts so many drops; returns once the collect handler
    // has taken them.
    bool Drops(ScriptedSource* source, int32_t count)
    {
        ScriptedDevice* device = source->Device();
        // The target is a running total, worked out before the drops become due. After 7 drops are
        // taken, a call with 5 waits for 12. Earlier drops must all have been taken by then, or
        // the wait would end too soon.
        const int32_t taken = device->countsTaken.load() + count;
        device->countsDue += count;
        return WaitFor([&] { return device->countsTaken.load() == taken; });
    }
};

// --- Calibrating a sensor ----------------------------------------------------------------

TEST_F(CalibrationCommands, TheMessagesOpenTheCalibrationDialogOnTheirPages)
{
    ScriptedSource* online = AddSource();
    ScriptedSource* offline = AddOffline();
    AddSensor(online, L"V5", 1, Constant(1.0));
    // The same sensor on the same channel number of both sources, so that only the source ID in
    // the message tells them apart.
    AttachSensor(Coordinator(), L"V5", offline->GetID(), 1);
    struct Case
    {
        const char* what;
        int message;
        ScriptedSource* source;
        int32_t page;
    };
    // Only the plain calibrate message depends on the connection: page 1 with a device and page 2
    // without. The first-page message gives 0, and the one for the storage gives 3 in both states.
    const Case cases[] = {
        {"329, connected", kMsgCalibrateSensor, online, 1},
        {"329, no port", kMsgCalibrateSensor, offline, 2},
        {"330: the information", kMsgCalibrateSensorFirst, online, 0},
        {"331: the storage", kMsgCalibrateSensorOnePoint, online, 3},
        {"331, no port", kMsgCalibrateSensorOnePoint, offline, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The options are copied, because the request is used here only while the hook runs and
        // the checks come after the dialog has closed.
        SCalibrateDlgOptions opened;
        SetCalibrateDialogEditor([&](SCalibrateDlgOptions* request) { opened = *request; });
        // Cancelling leaves the sensors as they were, so every case starts from the same
        // calibrations.
        ScriptedDialogs dialogs({kCancel});
        Send(c.message, c.source->GetID(), 1);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GCalibrateDlg");
        EXPECT_EQ(opened.initialPage, c.page);
        EXPECT_EQ(opened.sensor, Coordinator()->GetSensorForChannelIndex(c.source->GetID(), 1));
        EXPECT_EQ(opened.calibrations.size(), opened.sensor->GetCalibrationList().size());
        // Must stop the test on failure, since the next line uses the value as an index.
        ASSERT_GE(opened.currentCalibration, 0);
        EXPECT_EQ(opened.calibrations[size_t(opened.currentCalibration)].IDName, L"V5_V");
    }
}

TEST_F(CalibrationCommands, CalibrateFromTheMenuSkipsSpectrometersAndEmptyChannels)
{
    ScriptedSource* source = AddSource();
    // The spectrometer takes channel 1; channel 3 stays empty for the second choice below.
    AttachSensor(Coordinator(), L"OO_FULL", source->GetID(), 1);
    bool opened = false;
    SetCalibrateDialogEditor([&](SCalibrateDlgOptions*) { opened = true; });
    SetCalibrateDropCounterDialogEditor([&](SCalibrateDropCounterDlgOptions*) { opened = true; });
    // An OK is ready although no dialog is expected, so one that opened by mistake would be
    // recorded and fail the last check.
    ScriptedDialogs dialogs({kOK});
    ChooseCalibrate(source->GetID(), 1);
    ChooseCalibrate(source->GetID(), 3);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(CalibrationCommands, ANewCalibrationIsTakenOnOKAndNothingOnCancel)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* volts = AddSensor(source, L"V5", 1, Constant(1.0));
    fDocument->SetModified(false);
    // The person calibrates: volts = 1 + 2 x raw.
    SetCalibrateDialogEditor([](SCalibrateDlgOptions* request) {
        // A copy, not a reference: appending to the list below may move its elements.
        CalibrationRecord made = request->calibrations[size_t(request->currentCalibration)];
        made.IDName = L"V5_USER";
        made.Coefficients = {1.0, 2.0};
        request->calibrations.push_back(made);
        // The new record is the last one, and the dialog's result is read through this index, so
        // it has to follow the append.
        request->currentCalibration = int32_t(request->calibrations.size()) - 1;
        request->calibrationChanged = true;
    });
    {
        // The hook makes the same changes as in the second round; only the answer differs, which
        // shows that cancelling discards a filled-in request.
        ScriptedDialogs dialogs({kCancel});
        ChooseCalibrate(source->GetID(), 1);
    }
    EXPECT_EQ(volts->GetCalibrationIDName(), L"V5_V");
    EXPECT_DOUBLE_EQ(volts->CalibrateValue(1.0), 1.0);
    EXPECT_FALSE(fDocument->IsModified());

    {
        ScriptedDialogs dialogs({kOK});
        ChooseCalibrate(source->GetID(), 1);
    }
    EXPECT_EQ(volts->GetCalibrationIDName(), L"V5_USER");
    // With the coefficients 1 and 2, a raw value of 1 gives 1 + 2 x 1 = 3; before, the same value
    // came out as 1.
    EXPECT_DOUBLE_EQ(volts->CalibrateValue(1.0), 3.0);
    EXPECT_NE(volts->calibrationStorage, kCalibrationSensorMap) << "no longer the sensor map's";
    EXPECT_TRUE(fDocument->IsModified());
    for (uint32_t id : Coordinator()->GetMBLSourceIDs(0))
        EXPECT_TRUE(Coordinator()->GetSourceByID(id, true)->broadcastLiveValues) << "live values show again";
}

TEST_F(CalibrationCommands, AChangedStorageLocationIsStored)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* volts = AddSensor(source, L"V5", 1, Constant(1.0));
    fDocument->SetModified(false);
    SetCalibrateDialogEditor([](SCalibrateDlgOptions* request) {
        // Only the storage is marked as changed, so the calibration has to keep its name while the
        // document still becomes modified.
        request->storage = kCalibrationDocument;
        request->storageChanged = true;
    });
    ScriptedDialogs dialogs({kOK});
    Send(kMsgCalibrateSensor, source->GetID(), 1);
    EXPECT_EQ(volts->calibrationStorage, kCalibrationDocument);
    EXPECT_EQ(volts->GetCalibrationIDName(), L"V5_V") << "no new calibration";
    EXPECT_TRUE(fDocument->IsModified());
}

TEST_F(CalibrationCommands, OKForADigitalOutputAppliesNothing)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* unit = AttachSensor(Coordinator(), L"PRX", source->GetID(), 1);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->IsOutput());
    // Remembered before the dialog, because the check is that the value stays the same, whatever
    // it was.
    const int32_t storage = unit->calibrationStorage;
    fDocument->SetModified(false);
    // Every kind of change is requested at once, so that a single one getting through for an
    // output would show.
    SetCalibrateDialogEditor([](SCalibrateDlgOptions* request) {
        request->storage = kCalibrationDocument;
        request->storageChanged = true;
        request->calibrationChanged = true;
        request->ddsRecord.SensorNumber = 77;
    });
    ScriptedDialogs dialogs({kOK});
    Send(kMsgCalibrateSensor, source->GetID(), 1);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << "no write question either";
    EXPECT_EQ(unit->calibrationStorage, storage);
    EXPECT_FALSE(fDocument->IsModified());
}

// --- Drop counter ---------------------------------------------------------------------------

TEST_F(CalibrationCommands, TheCountedDropsCalibrateTheDropCounter)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* counter = AddDropCounter(source);
    // Checked first, because the drops per mL are read from the second coefficient further down.
    ASSERT_EQ(counter->GetCalibrationCoefficients().size(), 2u);
    SCalibrateDropCounterDlgOptions opened;
    std::vector<int32_t> reads;
    bool countingWhileOpen = false;
    SetCalibrateDropCounterDialogEditor([&](SCalibrateDropCounterDlgOptions* options) {
        // Copied before anything is typed, so that it keeps the 20 drops per mL the dialog was
        // opened with.
        opened = *options;
        // Start, the timer's reads, then the person types the total.
        Coordinator()->StartDropCounterCalibration(options->source->GetID(), options->channel);
        // Sampled inside the hook, since the count is over and the mode restored by the time the
        // dialog call returns.
        countingWhileOpen = Coordinator()->GetCollectingFlag() && Coordinator()->IsDropCounterCalibrating() &&
                            Record().UserCollectMode == kCollectModeDigitalEvents;
        EXPECT_TRUE(Drops(source, 7));
        // Reading also resets the count: 7 drops give 7, an immediate second read gives 0, and 5
        // more give 5 and not 12.
        reads.push_back(Coordinator()->GetDropCounterNumDrops());
        reads.push_back(Coordinator()->GetDropCounterNumDrops());
        EXPECT_TRUE(Drops(source, 5));
        reads.push_back(Coordinator()->GetDropCounterNumDrops());
        // This typed value is what OK stores, as the second coefficient; the reads above do not
        // enter into it.
        options->dropsPerUnit = 12.0;
    });
    ScriptedDialogs dialogs({kOK});
    ChooseCalibrate(source->GetID(), 2);

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GCalibrateDropCounterDlg");
    EXPECT_EQ(opened.dropsPerUnit, 20.0) << "the calibration's drops per mL";
    EXPECT_EQ(opened.source, source);
    EXPECT_EQ(opened.channel, 2);
    EXPECT_TRUE(countingWhileOpen);
    EXPECT_EQ(reads, (std::vector<int32_t>{7, 0, 5})) << "each read counts the drops since the last";
    EXPECT_EQ(counter->GetCalibrationCoefficients()[1], 12.0);
    // The count switched the mode to digital events; the end of the dialog must bring back the one
    // from before.
    EXPECT_EQ(Record().UserCollectMode, kCollectModeTimeBased);
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
    ASSERT_NE(source->GetCollectHandler(), nullptr) << "a fresh handler for the next collection";
    EXPECT_FALSE(source->IsCollecting());
}

TEST_F(CalibrationCommands, ACancelledDropCounterCalibrationRestoresTheModeAndTheCollectingFlag)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* counter = AddDropCounter(source);
    // Chosen to differ from both the fixture's time-based mode and the counting mode, so that the
    // check proves a real restore and not a reset to a default.
    Record().UserCollectMode = kCollectModeSelectedEvents;
    SetCalibrateDropCounterDialogEditor([&](SCalibrateDropCounterDlgOptions* options) {
        Coordinator()->StartDropCounterCalibration(options->source->GetID(), options->channel);
        EXPECT_TRUE(Drops(source, 3));
        // A changed value that must be thrown away: after Cancel the counter still has its 20
        // drops per mL.
        options->dropsPerUnit = 3.0;
    });
    ScriptedDialogs dialogs({kCancel});
    ChooseCalibrate(source->GetID(), 2);
    EXPECT_EQ(Record().UserCollectMode, kCollectModeSelectedEvents);
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
    EXPECT_EQ(counter->GetCalibrationCoefficients()[1], 20.0);
    EXPECT_FALSE(source->IsCollecting());
}

TEST_F(CalibrationCommands, StoppingTheCalibratingSourceEndsTheCount)
{
    ScriptedSource* source = AddSource();
    // A second connected source, so that stopping one source can be told from stopping the one
    // that counts.
    ScriptedSource* other = AddSource();
    AddDropCounter(source);
    struct Case
    {
        const char* what;
        ScriptedSource* stopped;   // null: all
        bool ends;
    };
    const Case cases[] = {
        {"the calibrating source", source, true},
        {"all sources", nullptr, true},
        {"another source", other, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Start values that no correct run leaves behind: -1 is neither of the expected modes, so
        // a hook that never ran is noticed.
        bool runningAfter = true;
        int32_t modeAfter = -1;
        SetCalibrateDropCounterDialogEditor([&](SCalibrateDropCounterDlgOptions* options) {
            Coordinator()->StartDropCounterCalibration(options->source->GetID(), options->channel);
            // The ID 0 stands for all sources. The stop comes from within the dialog, while the
            // count is still running.
            Coordinator()->StopMBLActivity(c.stopped != nullptr ? c.stopped->GetID() : 0);
            // All three must hold for the count to go on; the flags are read before the dialog
            // closes, as its end would clear them anyway.
            runningAfter = Coordinator()->IsDropCounterCalibrating() && Coordinator()->GetCollectingFlag() &&
                           source->IsCollecting();
            modeAfter = Record().UserCollectMode;
        });
        ScriptedDialogs dialogs({kCancel});
        ChooseCalibrate(source->GetID(), 2);
        EXPECT_EQ(runningAfter, !c.ends);
        // A stop that ends the count restores the mode at once, not only when the dialog closes;
        // stopping the other source leaves the counting mode in place.
        EXPECT_EQ(modeAfter, c.ends ? kCollectModeTimeBased : kCollectModeDigitalEvents);
        // The dialog's end stops a count still running.
        EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
        EXPECT_FALSE(Coordinator()->GetCollectingFlag());
        EXPECT_EQ(Record().UserCollectMode, kCollectModeTimeBased);
        // Messages left over from this round must not reach the next one.
        DeleteAllPendingMessages();
    }
}

TEST_F(CalibrationCommands, StoppingWithoutACountChangesNothing)
{
    // A mode that is neither the fixture's nor the counting one, so a stop that restored a mode
    // without a count to end would be seen.
    Record().UserCollectMode = kCollectModeEventsWithEntry;
    Coordinator()->StopDropCounterCalibration();
    Coordinator()->StopMBLActivity(0);
    EXPECT_EQ(Record().UserCollectMode, kCollectModeEventsWithEntry);
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
}
}   // namespace
