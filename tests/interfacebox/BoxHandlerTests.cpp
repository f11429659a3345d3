// The interface box's collect handlers over the simulated box: the packing
// of fast runs, the motion detector's undersampling, the device's transfer
// modes and the commands that switch the box, the live-readout pass, and the
// real-time handler's preparation of a run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerRT.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLTessoraRTBinaryInputStream.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

namespace box_handlers
{
using Texts = std::vector<std::string>;

// The box's USB device, noting the messages it is sent and the bytes it
// writes, in their order.
class NotingBoxDevice : public GUSBTessoraDevice
{
public:
    // Takes the parent and port and passes them on with a fixed object type, so the fixture can
    // put this device under the source in place of a plain one.
    NotingBoxDevice(GStdObject* parent, const GPortRef& port)
        : GUSBTessoraDevice(kStdTypeDeviceIOUSBTessora, parent, port)
    {
    }
    // The note is built and stored before the base class handles the message, so whatever the base
    // sends in turn lands after it. The data pointer carries no type: each cast must match what
    // the senders of that message pass, a bool for the two mode switches, 32 bits for the value
    // count and 16 for the expected size.
    int Message(int message, void* data) override
    {
        std::string note = std::to_string(message);
        if (data != nullptr && (message == kMsgDeviceSetTextMode || message == kMsgDeviceSetSubPacketMode))
            note += *static_cast<bool*>(data) ? " true" : " false";
        else if (data != nullptr && message == kMsgDeviceSetSubPacketValues)
            note += " " + std::to_string(*static_cast<int32_t*>(data));
        else if (data != nullptr && message == kMsgDeviceExpectSubPackets)
            note += " " + std::to_string(*static_cast<int16_t*>(data));
        // Relies on the transfer messages having consecutive numbers. Messages outside the range
        // still reach the device but leave no note, which lets the tests compare whole lists for
        // equality.
        if (message >= kMsgDeviceSetTextMode && message <= kMsgDeviceIgnoreSubPackets)
            notes.push_back(note);
        return GUSBTessoraDevice::Message(message, data);
    }
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override
    {
        // The bytes come with a length and no terminating zero, so the string is built from both.
        // The count is read before the base call, which gets the same pointer and can change it.
        notes.emplace_back(reinterpret_cast<const char*>(bytes), *count);
        return GUSBTessoraDevice::OSWrite(bytes, count);
    }
    // Messages and written bytes share one list because the tests check their order relative to
    // each other, such as a mode switch before the command that needs it.
    std::vector<std::string> notes;
};

// Fixture that gives the base's source a noting device, a document and a latest data set with a
// time column. Tests attach sensors, ask for a handler, empty the recorded commands or notes, and
// then compare what one call adds.
class BoxHandlers : public BoxSourceTest
{
protected:
    BoxHandlers()
    {
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, new GDocument(fBrain.Get(), false));
        Coordinator()->CreateDefaultCollectionRecord();
        GDataSet* latest = Coordinator()->FindOrCreateLatestDataSet();
        GColumn* time = AddNamedColumn(latest, L"Time");
        time->userCreated = false;
        time->matchTag = L"Time";
        fDevice = new NotingBoxDevice(fSource, Port());
        fSource->SetDevice(fDevice);
        // EXPECT is used because the ASSERT macros return from the function and cannot stand in a
        // constructor. A failed open is therefore reported, but the test body still runs.
        EXPECT_EQ(fSource->OpenDevice(Port()), 0);
        // Drops what opening the device sent, so a test sees its own commands.
        TakeCommands();
    }
    ~BoxHandlers() override
    {
        // The run and the readouts are stopped while the sensors, the source and the columns still
        // exist; only then are those deleted, in that order.
        fSource->MBLStopCollection();
        fSource->MBLStopLiveReadouts();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fBrain.Get()->GetDataWorld()->DeleteAllChildren();
    }

    GMBLBrain* Coordinator() { return fBrain.Get()->GetMBLBrain(); }
    GCollectionRecord& Record() { return Coordinator()->GetCollectionRecord(); }
    // Makes a sensor on the channel together with its column in the latest data set and links the
    // two by the column's ID. The channel is part of the column name, so four TMP sensors get "TMP
    // 1" to "TMP 4".
    GMBLSensor* Attach(const cppstring& idName, int32_t channel)
    {
        GMBLSensor* sensor = AttachSensor(Coordinator(), idName, fSource->GetID(), channel);
        GColumn* column = AddNamedColumn(Coordinator()->FindOrCreateLatestDataSet(),
                                         idName + L" " + ConvertLongToString(channel));
        column->userCreated = false;
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        column->SetDataSourceID(fSource->GetID());
        sensor->SetSensorColumnIDs({column->GetID()});
        return sensor;
    }
    // The source's handler for a time-based run at the period.
    GMBLCollectHandlerTessora* HandlerFor(double deltaT, bool oversampling = false)
    {
        // The run's settings go into the collection record first, since the create call below
        // takes no arguments. Sensors a test needs are attached before this for the same reason.
        Record().UserCollectMode = kCollectModeTimeBased;
        Record().DeltaT = deltaT;
        Record().MaxDuration = 10.0;
        Record().Oversampling = oversampling;
        fSource->MBLCreateCollectHandler();
        // Yields null when the source chose a handler of another type, so callers assert on the
        // result before using it.
        return dynamic_cast<GMBLCollectHandlerTessora*>(fSource->GetCollectHandler());
    }
    // Null here also means that the source picked a handler other than the real-time one for these
    // sensors and this period.
    GMBLCollectHandlerRT* RealTimeFor(double deltaT, bool oversampling = false)
    {
        return dynamic_cast<GMBLCollectHandlerRT*>(HandlerFor(deltaT, oversampling));
    }
    std::vector<std::string> TakeNotes()
    {
        // Swapping with an empty list leaves the device's notes empty, so the next call returns
        // just what came in between.
        std::vector<std::string> notes;
        notes.swap(fDevice->notes);
        return notes;
    }

    NotingBoxDevice* fDevice = nullptr;
};

// --- Packing ----------------------------------------------------------------------------

TEST(BoxPacking, TheRateIsTruncatedFromTheExactQuotientSoAPeriodOnALimitFallsBelowIt)
{
    struct Case
    {
        double deltaT;
        uint32_t packing;
    };
    // Rates 99, 83, 79, 60, 59, 49, 39 and 19 a second.
    const Case cases[] = {{0.01, 4}, {0.012, 4}, {0.0125, 3}, {0.0166, 3}, {0.016667, 2},
                          {0.02, 2}, {0.025, 1}, {0.05, 1},   {1.0 / 60.0, 3}, {0.001, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(GMBLCollectHandlerTessora::ConvertDeltaTToPacking(c.deltaT), c.packing) << c.deltaT;
}

TEST_F(BoxHandlers, PackingAboveOneIsSentToTheBoxAndOneSendsNothing)
{
    GMBLCollectHandlerTessora* handler = HandlerFor(0.02);
    ASSERT_NE(handler, nullptr);
    TakeCommands();
    // A period of 0.02 truncates to 49 a second and so to packing 2, the last field of the
    // command. At 0.05 the rate is 19, the packing is 1, and false goes with no command.
    EXPECT_TRUE(handler->SetBinaryPacking(0.02));
    EXPECT_EQ(handler->GetPacking(), 2);
    EXPECT_EQ(TakeCommands(), Texts{"s{4,0,-1,2}\r"});
    EXPECT_FALSE(handler->SetBinaryPacking(0.05));
    EXPECT_EQ(handler->GetPacking(), 1);
    EXPECT_TRUE(TakeCommands().empty());
}

// --- The motion detector's undersampling -----------------------------------------------------

TEST_F(BoxHandlers, AMotionDetectorBesideAnAnalogProbeIsUndersampledOnlyBelowAThirtyFirstOfASecond)
{
    Attach(L"V10", 1);
    Attach(L"MD", 5);
    GMBLCollectHandlerTessora* handler = HandlerFor(0.05);
    ASSERT_NE(handler, nullptr);
    struct Case
    {
        double deltaT;
        bool undersampled;
        int32_t factor;
    };
    // Each factor is the smallest number of periods that spans 1/31 s, about 0.03226: 2 x 0.02 =
    // 0.04, 4 x 0.01 = 0.04 and 33 x 0.001 = 0.033. At exactly 1/31 the answer is no.
    const Case cases[] = {{0.02, true, 2}, {0.01, true, 4}, {0.001, true, 33}, {1.0 / 31.0, false, -7}};
    for (const Case& c : cases)
    {
        // A value no computation gives, so the last case shows that a false answer leaves the
        // caller's factor untouched.
        int32_t factor = -7;
        EXPECT_EQ(handler->ComputeMotionDetectorUndersample(c.deltaT, &factor), c.undersampled) << c.deltaT;
        EXPECT_EQ(factor, c.factor) << c.deltaT;
    }
}

TEST_F(BoxHandlers, AMotionDetectorWithDigitalProbesOnlyOrDuringLiveReadoutsIsNotUndersampled)
{
    Attach(L"MD", 5);
    Attach(L"QSB", 6);
    GMBLCollectHandlerTessora* handler = HandlerFor(0.05);
    ASSERT_NE(handler, nullptr);
    int32_t factor = -7;
    EXPECT_FALSE(handler->ComputeMotionDetectorUndersample(0.01, &factor));
    EXPECT_EQ(factor, -7);

    // The second half swaps the digital probe for an analog one, which would call for
    // undersampling at 0.01.
    Coordinator()->DeleteAllSensors();
    Attach(L"TMP", 1);
    Attach(L"MD", 5);
    handler = HandlerFor(0.05);
    handler->StartLiveReadouts();
    ASSERT_TRUE(handler->AreLiveReadoutsOn());
    EXPECT_FALSE(handler->ComputeMotionDetectorUndersample(0.01, &factor));
    EXPECT_EQ(factor, -7);
    // Sensors and period stay the same across this call, so the change from false to a factor of 4
    // comes from the live readouts alone.
    handler->StopLiveReadouts();
    EXPECT_TRUE(handler->ComputeMotionDetectorUndersample(0.01, &factor));
    EXPECT_EQ(factor, 4);
}

// --- Transfer modes ---------------------------------------------------------------------------

TEST_F(BoxHandlers, StoredDataModeSetsTheDeviceForSingleValuesBeforeTheBinaryCommand)
{
    GMBLCollectHandlerTessora* handler = HandlerFor(0.05);
    ASSERT_NE(handler, nullptr);
    TakeNotes();
    handler->EnterStoredDataBinaryMode(0);
    // The numbers are the device's message codes: 337 sets text mode, 339 the values in a
    // sub-packet and 338 sub-packet mode. The device leaves text mode before the box is told to
    // send binary.
    EXPECT_EQ(TakeNotes(), (Texts{"337 false", "339 1", "342", "338 false", "s{4,0,-1}\r"}));
    handler->EnterStoredDataBinaryMode(50);
    // Fifty stored values are announced as 100 bytes, two for each; with 0 above, no size is
    // announced.
    EXPECT_EQ(TakeNotes(), (Texts{"337 false", "339 1", "341 100", "338 false", "s{4,0,-1}\r"}));
    EXPECT_FALSE(fDevice->IsTextMode());
    EXPECT_FALSE(fDevice->IsSubPacketMode());
    EXPECT_EQ(fDevice->GetSubPacketValueCount(), 1);

    handler->EnterTextMode();
    // The order is the reverse of entering binary: the box gets its command first, and then the
    // device goes back to text.
    EXPECT_EQ(TakeNotes(), (Texts{"s{4,0,0}\r", "337 true"}));
    EXPECT_TRUE(fDevice->IsTextMode());
}

TEST_F(BoxHandlers, RealTimeModeSplitsPacketsIntoTheStreamsRecordsAndWithoutADeviceStillSendsTheCommand)
{
    Attach(L"TMP", 1);
    Attach(L"V10", 2);
    GMBLCollectHandlerTessora* handler = HandlerFor(0.05);
    ASSERT_NE(handler, nullptr);
    // The stream is reset and then laid out for the attached sensors before the mode is entered,
    // because the sizes sent to the device come from its record.
    handler->ResetInputStream(true, false);
    handler->GetBinaryInputStream()->SetupForSensors(
        Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()));
    TakeNotes();
    handler->EnterRealTimeBinaryMode();
    // Two two-byte fields and the time: 8 bytes, two values a record.
    EXPECT_EQ(TakeNotes(), (Texts{"337 false", "339 2", "341 8", "338 true", "s{4,0,-1}\r"}));
    EXPECT_TRUE(fDevice->IsSubPacketMode());
    EXPECT_EQ(fDevice->GetSubPacketValueCount(), 2);

}

// A box source noting the commands it is asked to send.
class NotingBoxSource : public GMBLTessoraSource
{
public:
    using GMBLTessoraSource::GMBLTessoraSource;
    int32_t MBLCommandToInterface(const std::string& command, int32_t pauseMs) override
    {
        // Noted before the base class acts, so a command is recorded even when there is no device
        // to carry it.
        commands.push_back(command);
        return GMBLTessoraSource::MBLCommandToInterface(command, pauseMs);
    }
    Texts commands;
};

TEST_F(BoxHandlers, WithoutADeviceTheBinaryCommandIsStillAskedFor)
{
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    // This source gets no device, so the simulated box cannot show its commands and the override
    // has to record them.
    auto* source = new NotingBoxSource(server);
    server->AddSource(source);
    ASSERT_EQ(source->GetDevice(), nullptr);
    // The handler is a local and is destroyed when the test body ends, before the fixture's
    // destructor deletes the sources, so its source outlives it.
    GMBLCollectHandlerRT handler(source);
    handler.ResetInputStream(true, false);
    handler.EnterRealTimeBinaryMode();
    EXPECT_EQ(source->commands, Texts{"s{4,0,-1}\r"});
    handler.EnterTextMode();
    EXPECT_EQ(source->commands.back(), "s{4,0,0}\r");
}

// --- The real-time handler's preparation ---------------------------------------------------------

TEST_F(BoxHandlers, AnOversampledRunAveragesTenPointsOrFewerBesideAMotionDetector)
{
    Attach(L"TMP", 1);
    GMBLCollectHandlerRT* handler = RealTimeFor(0.1, true);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->PrepareForStart(), 0);
    EXPECT_EQ(handler->GetOversampleCount(), 10);
    // The box runs at the period divided by the count, 0.1 / 10, and the stream's packing of 10
    // matches the ten points averaged into one.
    EXPECT_DOUBLE_EQ(handler->GetRealDeltaT(), 0.01);
    EXPECT_EQ(handler->GetBinaryInputStream()->GetPacking(), 10);
    handler->StopCollection();

    Attach(L"MD", 5);
    handler = RealTimeFor(0.1, true);
    ASSERT_EQ(handler->PrepareForStart(), 0);
    // Three points give 0.0333 s, still above the 1/31 s below which the detector is undersampled;
    // four would give 0.025 s. That is why the factor checked below stays 0.
    EXPECT_EQ(handler->GetOversampleCount(), 3);
    EXPECT_DOUBLE_EQ(handler->GetRealDeltaT(), 0.1 / 3.0);
    EXPECT_EQ(handler->GetUndersampleFactor(), 0);
    handler->StopCollection();
}

TEST_F(BoxHandlers, AFastRunWithAMotionDetectorUndersamplesItInsteadOfOversampling)
{
    Attach(L"V10", 1);
    GMBLSensor* motion = Attach(L"MD", 5);
    GMBLCollectHandlerRT* handler = RealTimeFor(0.01, true);
    ASSERT_NE(handler, nullptr);
    TakeCommands();
    ASSERT_EQ(handler->PrepareForStart(), 0);
    EXPECT_EQ(handler->GetUndersampleFactor(), 4);
    // Oversampling was asked for, but the detector's undersampling takes its place, and the real
    // period stays at the requested 0.01.
    EXPECT_EQ(handler->GetOversampleCount(), 0);
    EXPECT_DOUBLE_EQ(handler->GetRealDeltaT(), 0.01);
    EXPECT_TRUE(motion->motionUndersampling);
    const Texts commands = TakeCommands();
    // Preparation sends other commands too, so the test searches for this one without fixing its
    // position.
    EXPECT_NE(std::find(commands.begin(), commands.end(), MakeMotionDetectorUndersampleCommand(5, 4)), commands.end())
        << "the box undersamples DIG1";
    EXPECT_DOUBLE_EQ(fBox->UndersampleFactor(5), 4.0);
    handler->StopCollection();
    EXPECT_DOUBLE_EQ(fBox->UndersampleFactor(5), 1.0) << "the end of the run puts it back";
}

TEST_F(BoxHandlers, WithoutOversamplingThePacketsArePointsAndAClosedDeviceRefusesTheRunSilently)
{
    Attach(L"TMP", 1);
    GMBLCollectHandlerRT* handler = RealTimeFor(0.05, false);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->PrepareForStart(), 0);
    EXPECT_EQ(handler->GetOversampleCount(), 0);
    EXPECT_EQ(handler->GetBinaryInputStream()->GetPacking(), 1);
    EXPECT_DOUBLE_EQ(handler->GetRealDeltaT(), 0.05);
    EXPECT_FALSE(handler->GetBinaryInputStream()->IsFirstPointAlone());
    handler->StopCollection();

    // The same handler prepared successfully above, so the closed device is what makes this second
    // attempt return -1.
    fDevice->Close();
    TakeCommands();
    EXPECT_EQ(handler->PrepareForStart(), -1);
    EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(BoxHandlers, ARecordNoSubPacketCarriesRefusesTheRunBeforeAnythingIsSent)
{
    // Four 0-5 V fields, an echo field and a 4-byte count: 18 bytes with the time.
    for (int32_t channel = 1; channel <= 4; ++channel)
        Attach(L"TMP", channel);
    // The sum is 4 x 2 for the analog fields, 2 for the echo, 4 for the count and 4 for the time.
    Attach(L"MD", 5);
    Attach(L"QSB", 6);
    GMBLCollectHandlerRT* handler = RealTimeFor(0.05);
    ASSERT_NE(handler, nullptr) << "a counter alone keeps the real-time handler";
    TakeCommands();
    TakeNotes();
    // The refusal has to come before the transfer mode is entered; otherwise the device would be
    // left in binary mode with no run to end it.
    EXPECT_EQ(handler->PrepareForStart(), -1);
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_TRUE(fDevice->IsTextMode()) << "the device stays in text mode";
}

}   // namespace box_handlers
