// The simulated devices behind the stand-in USB sensor library, through the
// library's own calls: each kind's replies, measurements made over the test
// clock, the bounded queue, the faults, the call log and the device file.
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/USBTestSupport.h"

#include "core/foundation/GUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The device files written further down spell the same number out as 2295.
const uint32_t kVendor = 2295;
const char kPath[] = "/dev/usb/sim";

using Bytes = std::vector<uint8_t>;
using Raws = std::vector<int32_t>;

// Time moves by fClock's Advance, by the program's own sleep and by delayed replies, not by the
// real clock, so the tests can expect exact counts and times.
class SimulatedDeviceTest : public USBDevicesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes before the clock is made, and TearDown takes the two down in the
        // opposite order.
        USBDevicesTest::SetUp();
        fClock = std::make_unique<DravioTestClock>();
    }
    void TearDown() override
    {
        // Handles are closed while the simulation is still set up, those of unplugged devices
        // included. The variable is removed so that the next test does not read this one's device
        // file.
        for (DRAVIO_SENSOR_HANDLE handle : fHandles)
            Dravio_Sensor_Close(handle);
        fClock.reset();
        unsetenv("DRAVIO_SIMULATION_DEVICES");
        USBDevicesTest::TearDown();
    }

    DRAVIO_SENSOR_HANDLE Plug(uint32_t product, const char* path = kPath)
    {
        // A failed plug is recorded and the open is still tried. ASSERT_EQ cannot be used here, as
        // it needs a function that returns void.
        EXPECT_EQ(DravioSim_PlugDevice(kVendor, product, path), 0);
        return Open(product, path);
    }
    DRAVIO_SENSOR_HANDLE Open(uint32_t product, const char* path)
    {
        DRAVIO_SENSOR_HANDLE handle = Dravio_Sensor_Open(path, kVendor, product, 0);
        EXPECT_NE(handle, nullptr);
        // A null handle goes back to the caller but not into the list, so TearDown never closes
        // null.
        if (handle != nullptr)
            fHandles.push_back(handle);
        return handle;
    }

    // Sends the command with an 8-byte reply buffer; the bytes received.
    static Bytes Send(DRAVIO_SENSOR_HANDLE handle, uint8_t command, const Bytes& parameters = {},
                      int32_t* result = nullptr, uint32_t timeoutMs = 1000)
    {
        uint8_t reply[8] = {};
        // Goes in as the buffer's capacity and comes back as the number of bytes received.
        uint32_t length = sizeof reply;
        const int32_t r = Dravio_Sensor_SendCmdAndGetResponse(
            handle, command, parameters.empty() ? nullptr : parameters.data(),
            static_cast<uint32_t>(parameters.size()), reply, &length, timeoutMs);
        // A caller that passes no result pointer expects success, and a failure is recorded here;
        // one that passes it must check the value itself.
        if (result != nullptr)
            *result = r;
        else
            EXPECT_EQ(r, 0) << "command " << int(command);
        // A failed command gives an empty reply, just like a command that succeeds without data,
        // so the reply alone does not tell the two apart.
        return r == 0 ? Bytes(reply, reply + length) : Bytes();
    }

    static Raws ReadAll(DRAVIO_SENSOR_HANDLE handle)
    {
        // Takes up to 1000 waiting values and removes them from the device's queue, so a second
        // call returns what came since.
        Raws values(1000);
        const int32_t count = Dravio_Sensor_ReadRawMeasurements(handle, values.data(), 1000);
        // An error comes back as a negative count and is turned into an empty result; tests that
        // care about the error ask the library for the count instead.
        values.resize(static_cast<size_t>(std::max(0, count)));
        return values;
    }

    static std::vector<DravioSimLogEntry> Log(uint32_t product, const char* path = kPath)
    {
        std::vector<DravioSimLogEntry> entries(64);
        const int32_t count = DravioSim_GetLog(kVendor, product, path, entries.data(), 64);
        // The count is held to 0 to 64: an error gives an empty log, and a count above the
        // buffer's size does not add entries that were never filled in.
        entries.resize(static_cast<size_t>(std::max(0, std::min(count, 64))));
        return entries;
    }

    // Held by pointer so that TearDown can end the clock before the base class is torn down, which
    // a plain member would outlive.
    std::unique_ptr<DravioTestClock> fClock;
    // Handles that TearDown still has to close. A test that closes one itself must clear the list,
    // or the handle would be closed twice.
    std::vector<DRAVIO_SENSOR_HANDLE> fHandles;
};

// One command sent to a freshly plugged device, with the answer and the state it should leave
// behind.
struct CommandCase
{
    uint32_t product;
    int32_t sensor;        // the interface's plugged sensor, -1 none
    uint8_t command;
    Bytes parameters;
    // Compared along with the reply, since a failure and an answer without data both give empty
    // bytes.
    int32_t result;
    Bytes reply;
    int32_t inputRange;    // afterwards, for the interface
};
}

// Each kind's answer to the commands the sources send; status and identity
// as set for the device.
TEST_F(SimulatedDeviceTest, EachKindAnswersItsCommands)
{
    // The first byte is the 3 given to SetFirmware below. The version follows as decimal digits
    // packed two to a byte, low byte first: 2.56 is 56 02 and the remaining 1234 is 34 12.
    const Bytes status = {0x03, 0x56, 0x02, 0x34, 0x12};   // 2.561234
    const Bytes identity = {0x01, 0x02, 0x03, 0x04, 0x05, 0xAB};
    // Sensor numbers come back as four bytes, low byte first: 300 is 0x012C, so 2C 01 00 00, and
    // -1 for no sensor is four times FF. Of command 41's parameters the first byte decides: 1
    // selects range 1, while 2, 0 or no byte leave range 2, and a second byte is ignored. Command
    // 29 fails with a single byte and needs two.
    const CommandCase cases[] = {
        {3, 10, 16, {}, 0, status, 2},
        {2, -1, 16, {}, 0, status, 2},
        {3, 10, 32, {}, 0, identity, 2},
        {2, -1, 32, {}, 0, identity, 2},
        {3, 10, 40, {}, 0, {0x0A, 0, 0, 0}, 2},
        {3, 300, 40, {}, 0, {0x2C, 0x01, 0, 0}, 2},
        {3, -1, 40, {}, 0, {0xFF, 0xFF, 0xFF, 0xFF}, 2},
        {2, -1, 40, {}, 0, {}, 2},                 // no sensor query on a probe
        {3, 10, 41, {1}, 0, {}, 1},
        {3, 10, 41, {2}, 0, {}, 2},
        {3, 10, 41, {0}, 0, {}, 2},
        {3, 10, 41, {}, 0, {}, 2},
        {3, 10, 41, {1, 7}, 0, {}, 1},
        {3, 10, 29, {0x80}, -1, {}, 2},
        {2, -1, 29, {0x80, 16}, 0, {}, 2},
        {3, 10, 24, {}, 0, {}, 2},
        {3, 10, 25, {}, 0, {}, 2},
        {3, 10, 26, {1}, 0, {}, 2},
        {9, -1, 16, {}, 0, {}, 2},                 // a kind without commands
    };
    for (const CommandCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "product " << c.product << " command " << int(c.command));
        // Drops the previous case's device, so that the same path can be plugged again and the
        // input range starts from its default.
        DravioSim_Reset();
        DravioSim_UseTestClock(1);
        DRAVIO_SENSOR_HANDLE handle = Plug(c.product);
        ASSERT_EQ(DravioSim_SetFirmware(kVendor, c.product, kPath, 3, 2.561234), 0);
        ASSERT_EQ(DravioSim_SetDeviceID(kVendor, c.product, kPath, identity.data()), 0);
        // The plugged sensor and the input range belong to the interface; the other kinds in the
        // table are not asked for them.
        if (c.product == 3)
        {
            ASSERT_EQ(DravioSim_SetSensor(kVendor, 3, kPath, c.sensor), 0);
        }
        int32_t result = 0;
        EXPECT_EQ(Send(handle, c.command, c.parameters, &result), c.reply);
        EXPECT_EQ(result, c.result);
        if (c.product == 3)
        {
            EXPECT_EQ(DravioSim_GetInputRange(kVendor, 3, kPath), c.inputRange);
        }
        Dravio_Sensor_Close(handle);
        // Closed above, so TearDown must not see the handle again. If an ASSERT leaves the loop
        // early, the handle is still listed and gets closed there.
        fHandles.clear();
    }
}

TEST_F(SimulatedDeviceTest, TheLEDIsStoredAndReadBackAndDevicesHaveTheirOwnIdentity)
{
    // Two devices of the same kind, so that state shared by kind instead of by path would show.
    DRAVIO_SENSOR_HANDLE one = Plug(3, "/dev/usb/one");
    DRAVIO_SENSOR_HANDLE two = Plug(3, "/dev/usb/two");
    EXPECT_EQ(Send(one, 30), (Bytes{0, 0}));
    // Command 29 stores the two bytes that command 30 reads back; before that both are zero.
    Send(one, 29, {0x40, 4});
    EXPECT_EQ(Send(one, 30), (Bytes{0x40, 4}));
    EXPECT_EQ(Send(two, 30), (Bytes{0, 0}));
    uint8_t led[2] = {};
    ASSERT_EQ(DravioSim_GetLED(kVendor, 3, "/dev/usb/one", led), 0);
    EXPECT_EQ(led[0], 0x40);
    EXPECT_EQ(led[1], 4);

    const Bytes first = Send(one, 32);
    EXPECT_EQ(first.size(), 6u);
    // Neither device was given an identity, yet the two differ, and asking the same one again
    // gives the same bytes.
    EXPECT_NE(first, Send(two, 32));
    EXPECT_EQ(first, Send(one, 32));
}

TEST_F(SimulatedDeviceTest, AScriptedReplyWinsOverTheKindsOwn)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    const uint8_t scripted[] = {7, 8};
    // Command 16 would answer with five status bytes; the script replaces them with two.
    ASSERT_EQ(DravioSim_SetCommandReply(kVendor, 3, kPath, 16, scripted, 2, 0), 0);
    // A script can also be a bare result: no reply bytes and -2 for command 24.
    ASSERT_EQ(DravioSim_SetCommandReply(kVendor, 3, kPath, 24, nullptr, 0, -2), 0);
    EXPECT_EQ(Send(handle, 16), (Bytes{7, 8}));
    int32_t result = 0;
    Send(handle, 24, {}, &result);
    EXPECT_EQ(result, -2);
    // Command 24 normally starts measuring. The scripted failure takes the place of its effect as
    // well as of its answer.
    EXPECT_EQ(DravioSim_IsMeasuring(kVendor, 3, kPath), 0);
}

namespace
{
// A signal, the settings it is measured with and the raw values that should be waiting after
// advanceMs.
struct SignalCase
{
    const char* name;
    uint32_t product;
    uint8_t input;         // command 41's byte for the interface, 0 none
    int32_t signal;
    std::vector<double> values;
    double period;         // 0: the device's own
    // Differs from period where the device rounds the value or holds it to its minimum.
    double reportedPeriod;
    uint32_t advanceMs;
    Raws expected;
};
}

// Measurements one period apart from the start, in the kind's raw units.
TEST_F(SimulatedDeviceTest, MeasurementsFollowTheSignalAtThePeriod)
{
    // In the 0-5 V range raw is (V - 2.5) / 2.5 * 32768, so 3.75 V gives 16384; in the +-10 V
    // range it is V / 10 * 32768, so 0.5 V gives 1638. Results are held to 16 bits: 12 V gives
    // 32767. The steps' first value is how long each level lasts: with 0.2 s, the samples at 0.1
    // to 0.4 s read 1, 4, 4 and 1 V. The motion detector counts 982000 per unit, so 1.5 gives
    // 1473000.
    const SignalCase cases[] = {
        {"constant 0-5 V", 3, 0, DRAVIO_SIM_SIGNAL_CONSTANT, {3.75}, 0, 0.1, 350, {16384, 16384, 16384}},
        {"ramp +-10 V", 3, 1, DRAVIO_SIM_SIGNAL_RAMP, {0.0, 1.0}, 0.5, 0.5, 1600, {1638, 3277, 4915}},
        {"sine", 3, 2, DRAVIO_SIM_SIGNAL_SINE, {2.5, 1.0, 1.0}, 0.25, 0.25, 1000, {13107, 0, -13107, 0}},
        {"steps", 3, 0, DRAVIO_SIM_SIGNAL_STEPS, {0.2, 1.0, 4.0}, 0.1, 0.1, 400, {-19661, 19661, 19661, -19661}},
        {"list on the probe", 2, 0, DRAVIO_SIM_SIGNAL_LIST, {2.5, 3.0}, 0, 0.499968, 1500, {0, 6554, 0}},
        {"whole ticks", 3, 0, DRAVIO_SIM_SIGNAL_CONSTANT, {0.0}, 0.0123, 0.012, 100, Raws(8, -32768)},
        {"above the range", 3, 1, DRAVIO_SIM_SIGNAL_CONSTANT, {12.0}, 0.1, 0.1, 100, {32767}},
        {"below the minimum", 3, 0, DRAVIO_SIM_SIGNAL_CONSTANT, {2.5}, 0.001, 0.005, 20, {0, 0, 0, 0}},
        {"motion detector", 4, 0, DRAVIO_SIM_SIGNAL_CONSTANT, {1.5}, 0.01, 0.02, 200, Raws(10, 1473000)},
    };
    for (const SignalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DravioSim_Reset();
        DravioSim_UseTestClock(1);
        DRAVIO_SENSOR_HANDLE handle = Plug(c.product);
        ASSERT_EQ(DravioSim_SetSignal(kVendor, c.product, kPath, c.signal, c.values.data(),
                                      static_cast<uint32_t>(c.values.size())),
                  0);
        // The range is chosen before the start, so that the first measurement is already converted
        // with it.
        if (c.input != 0)
            Send(handle, 41, {c.input});
        // Zero leaves the device's own period in place, such as 0.1 s on the interface.
        if (c.period > 0)
        {
            EXPECT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, c.period, 1000), 0);
        }
        // The device reports the period it really uses: 0.0123 s becomes 0.012, and 0.001 s is
        // raised to 0.005.
        EXPECT_NEAR(Dravio_Sensor_GetMeasurementPeriod(handle, 1000), c.reportedPeriod, 1e-12);
        Send(handle, 24);
        // The first value comes a full period after the start, so 350 ms at 0.1 s give three
        // values and not four.
        fClock->Advance(c.advanceMs);
        EXPECT_EQ(ReadAll(handle), c.expected);
        Dravio_Sensor_Close(handle);
        fHandles.clear();
    }
}

TEST_F(SimulatedDeviceTest, OnlyAStartedDeviceMeasuresAndInitialiseDiscards)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    // No start command has been sent, so a whole second brings nothing.
    fClock->Advance(1000);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 0);
    Send(handle, 24);
    fClock->Advance(99);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 0);   // the first one period after the start
    fClock->Advance(1);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 1);
    // Brings the total to 300 ms and three values before command 25 stops the device.
    fClock->Advance(200);
    Send(handle, 25);
    fClock->Advance(1000);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 3);   // those waiting stay
    // A restart counts its period afresh and adds to what still waits: 100 ms later there are 3 +
    // 1 values.
    Send(handle, 24);
    fClock->Advance(100);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 4);
    // Command 26 both stops the device and empties the queue, where command 25 keeps the values.
    Send(handle, 26, {1});
    EXPECT_EQ(DravioSim_IsMeasuring(kVendor, 3, kPath), 0);
    fClock->Advance(500);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 0);
}

// A period set while measuring counts from then on.
TEST_F(SimulatedDeviceTest, ANewPeriodTakesEffectAtOnce)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    Send(handle, 24);
    // Values fall at 100 and 200 ms. The 50 ms begun since then are dropped with the old period:
    // the next values come at 260, 270, 280, 290 and 300 ms.
    fClock->Advance(250);
    EXPECT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.01, 1000), 0);
    fClock->Advance(50);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 2 + 5);
}

TEST_F(SimulatedDeviceTest, TheQueueIsBoundedAndDropsTheOldest)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    // Each value is different, so the result shows which ones were dropped. In the +-10 V range
    // one volt is about 3277 raw.
    const std::vector<double> volts = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(DravioSim_SetSignal(kVendor, 3, kPath, DRAVIO_SIM_SIGNAL_LIST, volts.data(), 8), 0);
    ASSERT_EQ(DravioSim_SetQueueCapacity(kVendor, 3, kPath, 5), 0);
    Send(handle, 41, {1});
    Send(handle, 24);
    fClock->Advance(300);
    EXPECT_EQ(ReadAll(handle), (Raws{3277, 6554, 9830}));   // read in time: nothing lost
    // Eight more values come: 4 to 8 V, then 1 to 3 V as the list starts over. Five fit, so 4, 5
    // and 6 V are lost and 7, 8, 1, 2, 3 remain.
    fClock->Advance(800);
    EXPECT_EQ(ReadAll(handle), (Raws{22938, 26214, 3277, 6554, 9830}));
    EXPECT_EQ(DravioSim_GetDroppedMeasurementCount(kVendor, 3, kPath), 3);

    // Measurements queued by hand are held to the same bound.
    Send(handle, 25);
    const int32_t queued[] = {1, 2, 3, 4, 5, 6, 7};
    // Seven values for five places lose the first two, and the dropped count, which reading does
    // not reset, goes from 3 to 5.
    ASSERT_EQ(DravioSim_QueueMeasurements(kVendor, 3, kPath, queued, 7), 0);
    EXPECT_EQ(ReadAll(handle), (Raws{3, 4, 5, 6, 7}));
    EXPECT_EQ(DravioSim_GetDroppedMeasurementCount(kVendor, 3, kPath), 5);
}

TEST_F(SimulatedDeviceTest, AStoppedDeliveryAnswersCommandsButMeasuresNothing)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    Send(handle, 24);
    fClock->Advance(300);
    // The three values measured so far stay readable; the silent time that follows adds none.
    ASSERT_EQ(DravioSim_SetDeliveryStopped(kVendor, 3, kPath, 1), 0);
    fClock->Advance(3000);
    EXPECT_EQ(ReadAll(handle).size(), 3u);
    // Commands are still answered, so a caller cannot recognise this fault from a failed command.
    EXPECT_EQ(Send(handle, 16).size(), 5u);
    fClock->Advance(1000);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 0);
    // Delivering again brings no backlog of the silent time.
    ASSERT_EQ(DravioSim_SetDeliveryStopped(kVendor, 3, kPath, 0), 0);
    // Exactly one period after delivery resumes there is one value; the four silent seconds would
    // have made forty.
    fClock->Advance(100);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 1);
}

TEST_F(SimulatedDeviceTest, ChosenCommandsOrAllFail)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    ASSERT_EQ(DravioSim_SetSensor(kVendor, 3, kPath, 10), 0);
    // The fault is tied to command 40 alone, which is why command 16 still answers below.
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, 3, kPath, 40, 1), 0);
    int32_t result = 0;
    Send(handle, 40, {}, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Send(handle, 16).size(), 5u);

    // With -1 for the command the fault covers every command, and the calls that set and read the
    // period as well.
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, 3, kPath, -1, 1), 0);
    Send(handle, 24, {}, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(DravioSim_IsMeasuring(kVendor, 3, kPath), 0);
    EXPECT_NE(Dravio_Sensor_SetMeasurementPeriod(handle, 0.5, 1000), 0);
    // A failed read of the period shows as a negative value, not as zero.
    EXPECT_LT(Dravio_Sensor_GetMeasurementPeriod(handle, 1000), 0.0);

    // The single command's fault outlasts that of every command.
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, 3, kPath, -1, 0), 0);
    Send(handle, 40, {}, &result);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, 3, kPath, 40, 0), 0);
    EXPECT_EQ(Send(handle, 40), (Bytes{10, 0, 0, 0}));
    // The 0.5 s refused above was not stored, so the default is still in force.
    EXPECT_DOUBLE_EQ(Dravio_Sensor_GetMeasurementPeriod(handle, 1000), 0.1);
}

// A slow reply takes its time on the clock; one later than the time-out
// fails after the time-out and does nothing.
TEST_F(SimulatedDeviceTest, SlowRepliesTakeTheirTimeOnTheClock)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    Send(handle, 24);
    // The delay is set for command 16 after the start was sent, so the start itself took no time
    // and the values count from zero.
    ASSERT_EQ(DravioSim_SetReplyDelay(kVendor, 3, kPath, 16, 300), 0);
    const uint32_t before = OSGetMilliseconds();
    // The wait moves the clock by 300 ms, in which the device goes on measuring every 100 ms.
    EXPECT_EQ(Send(handle, 16).size(), 5u);
    EXPECT_EQ(OSGetMilliseconds() - before, 300u);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 3);   // measured meanwhile

    // From here on every command takes 1500 ms, longer than the first time-out below and shorter
    // than the second.
    ASSERT_EQ(DravioSim_SetReplyDelay(kVendor, 3, kPath, -1, 1500), 0);
    int32_t result = 0;
    Send(handle, 25, {}, &result, 1000);
    EXPECT_EQ(result, -1);
    // 300 ms for the first reply plus the 1000 ms time-out, not the full 1500 ms delay.
    EXPECT_EQ(OSGetMilliseconds() - before, 1300u);
    EXPECT_EQ(DravioSim_IsMeasuring(kVendor, 3, kPath), 1);   // the late stop did nothing
    Send(handle, 25, {}, &result, 2000);
    EXPECT_EQ(result, 0);
    // With 2000 ms allowed the reply arrives after its 1500 ms: 1300 + 1500.
    EXPECT_EQ(OSGetMilliseconds() - before, 2800u);
    EXPECT_EQ(DravioSim_IsMeasuring(kVendor, 3, kPath), 0);

    const std::vector<DravioSimLogEntry> log = Log(3);
    // The start, the status query and both stops: a command that timed out is logged too, while
    // setting the delays is not.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2].result, -1);
    EXPECT_EQ(log[2].timeMicroseconds, 300000);   // when it was sent
}

// A library that reports a count of its own choosing still copies only
// what is waiting.
TEST_F(SimulatedDeviceTest, AMisreportedCountChangesNothingButTheAnswer)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    // Values queued by hand can be read without a start command.
    const int32_t queued[] = {4, 5};
    ASSERT_EQ(DravioSim_QueueMeasurements(kVendor, 3, kPath, queued, 2), 0);
    // Values far beyond the queue, below zero and zero: each is passed on as it is.
    for (int32_t reported : {2000000000, -5, 0})
    {
        ASSERT_EQ(DravioSim_SetReportedMeasurementCount(kVendor, 3, kPath, reported), 0);
        EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), reported);
    }
    // Of the negative values -1 is special: it brings the true count back, whereas -5 above was
    // itself reported.
    ASSERT_EQ(DravioSim_SetReportedMeasurementCount(kVendor, 3, kPath, -1), 0);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 2);
    ASSERT_EQ(DravioSim_SetReportedMeasurementCount(kVendor, 3, kPath, 2000000000), 0);
    // Two values arrive although two thousand million are reported, so a reader has to go by what
    // the read returns.
    EXPECT_EQ(ReadAll(handle), (Raws{4, 5}));
}

TEST_F(SimulatedDeviceTest, AnUnpluggedDevicesHandleFailsFromThenOn)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    ASSERT_EQ(DravioSim_SetSensor(kVendor, 3, kPath, 10), 0);
    Send(handle, 24);
    // Three values are waiting when the device goes; they are lost with it, as the empty read
    // below shows.
    fClock->Advance(300);
    ASSERT_EQ(DravioSim_UnplugDevice(kVendor, 3, kPath), 0);
    // A negative count, not zero, is how a reader tells a lost device from a quiet one.
    EXPECT_LT(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 0);
    EXPECT_TRUE(ReadAll(handle).empty());
    int32_t result = 0;
    Send(handle, 16, {}, &result);
    EXPECT_NE(result, 0);
    EXPECT_NE(Dravio_Sensor_SetMeasurementPeriod(handle, 0.1, 1000), 0);
    uint8_t record[DRAVIO_DDS_RECORD_SIZE] = {};
    // Commands, the period and the record all fail, though the handle itself stays open until
    // TearDown closes it.
    EXPECT_NE(Dravio_Sensor_DDSMem_GetRecord(handle, record), 0);
}

// The interface's record is its plugged sensor's and stays while it is
// plugged; the write can be made to fail and the read-back to be damaged.
TEST_F(SimulatedDeviceTest, TheInterfaceHoldsItsSensorsRecord)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    // Filled with 0xEE so that the zeros expected after the read must have been written by it.
    std::vector<uint8_t> record(DRAVIO_DDS_RECORD_SIZE, 0xEE);
    ASSERT_EQ(DravioSim_SetDDSRecord(kVendor, 3, kPath, record.data()), 0);
    // Plugging a sensor in replaces the record set just before with the sensor's own blank one.
    ASSERT_EQ(DravioSim_SetSensor(kVendor, 3, kPath, 10), 0);
    ASSERT_EQ(Dravio_Sensor_DDSMem_GetRecord(handle, record.data()), 0);
    EXPECT_EQ(record, std::vector<uint8_t>(DRAVIO_DDS_RECORD_SIZE, 0));

    std::vector<uint8_t> written(DRAVIO_DDS_RECORD_SIZE, 0x5A);
    ASSERT_EQ(DravioSim_SetRecordWriteFails(kVendor, 3, kPath, 1), 0);
    // Handing the record over succeeds even now, because storing it is the separate step that
    // WriteRecord makes.
    EXPECT_EQ(Dravio_Sensor_DDSMem_SetRecord(handle, written.data()), 0);
    EXPECT_NE(Dravio_Sensor_DDSMem_WriteRecord(handle, 3000), 0);
    ASSERT_EQ(DravioSim_GetDDSRecord(kVendor, 3, kPath, record.data()), 0);
    EXPECT_EQ(record, std::vector<uint8_t>(DRAVIO_DDS_RECORD_SIZE, 0));
    ASSERT_EQ(DravioSim_SetRecordWriteFails(kVendor, 3, kPath, 0), 0);
    // No second SetRecord is needed: the record handed over before the failed write is still held
    // and gets stored now.
    EXPECT_EQ(Dravio_Sensor_DDSMem_WriteRecord(handle, 3000), 0);
    ASSERT_EQ(Dravio_Sensor_DDSMem_GetRecord(handle, record.data()), 0);
    EXPECT_EQ(record, written);

    // A damaged read-back changes one bit of what comes back, not what is kept.
    ASSERT_EQ(DravioSim_SetRecordReadCorrupts(kVendor, 3, kPath, 1), 0);
    ASSERT_EQ(Dravio_Sensor_DDSMem_GetRecord(handle, record.data()), 0);
    std::vector<uint8_t> damaged = written;
    // The fault flips the lowest bit of byte 74 and leaves the rest as written.
    damaged[74] ^= 0x01;
    EXPECT_EQ(record, damaged);
    // This call looks at what is kept, past the damaged read-back.
    ASSERT_EQ(DravioSim_GetDDSRecord(kVendor, 3, kPath, record.data()), 0);
    EXPECT_EQ(record, written);
    ASSERT_EQ(DravioSim_SetRecordReadCorrupts(kVendor, 3, kPath, 0), 0);
    ASSERT_EQ(Dravio_Sensor_DDSMem_GetRecord(handle, record.data()), 0);
    EXPECT_EQ(record, written);

    // Another sensor plugged in brings its own record.
    ASSERT_EQ(DravioSim_SetSensor(kVendor, 3, kPath, 11), 0);
    ASSERT_EQ(Dravio_Sensor_DDSMem_GetRecord(handle, record.data()), 0);
    EXPECT_EQ(record, std::vector<uint8_t>(DRAVIO_DDS_RECORD_SIZE, 0));
}

TEST_F(SimulatedDeviceTest, TheLogHoldsEveryCallWithItsParametersAndTime)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    Send(handle, 25, {}, nullptr, 1000);
    fClock->Advance(5);
    EXPECT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.006, 1000), 0);
    EXPECT_EQ(Dravio_Sensor_ClearIO(handle), 0);
    fClock->Advance(5);
    Send(handle, 29, {0x80, 16}, nullptr, 1500);
    // Set-up calls of the simulation leave no entry, so the five entries below are the five
    // library calls made on the open handle.
    ASSERT_EQ(DravioSim_SetSensor(kVendor, 3, kPath, 10), 0);
    // No SetRecord came before, so there is nothing to write; the failed call is logged with its
    // result all the same.
    EXPECT_EQ(Dravio_Sensor_DDSMem_WriteRecord(handle, 3000), -1);   // nothing taken

    const std::vector<DravioSimLogEntry> log = Log(3);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].call, DRAVIO_SIM_CALL_COMMAND);
    EXPECT_EQ(log[0].command, 25);
    EXPECT_EQ(log[0].parameterCount, 0);
    // Times are microseconds on the test clock, so the two 5 ms steps put the later entries at
    // 5000 and 10000.
    EXPECT_EQ(log[0].timeMicroseconds, 0);
    EXPECT_EQ(log[1].call, DRAVIO_SIM_CALL_SET_PERIOD);
    EXPECT_DOUBLE_EQ(log[1].period, 0.006);
    EXPECT_EQ(log[1].timeMicroseconds, 5000);
    EXPECT_EQ(log[2].call, DRAVIO_SIM_CALL_CLEAR_IO);
    EXPECT_EQ(log[3].command, 29);
    ASSERT_EQ(log[3].parameterCount, 2);
    EXPECT_EQ(log[3].parameters[0], 0x80);
    EXPECT_EQ(log[3].parameters[1], 16);
    EXPECT_EQ(log[3].timeoutMs, 1500u);
    EXPECT_EQ(log[3].timeMicroseconds, 10000);
    EXPECT_EQ(log[4].call, DRAVIO_SIM_CALL_WRITE_RECORD);
    EXPECT_EQ(log[4].timeoutMs, 3000u);
    EXPECT_EQ(log[4].result, -1);
    ASSERT_EQ(DravioSim_ClearLog(kVendor, 3, kPath), 0);
    EXPECT_TRUE(Log(3).empty());
}

// The program's clock and sleep follow the simulation's: a read loop with
// 10 ms sleeps collects as many values as the simulated time gives.
TEST_F(SimulatedDeviceTest, TheProgramsSleepMovesTheSimulatedClock)
{
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    Send(handle, 25);
    // 6 ms does not divide the loop's 10 ms sleep, so the passes bring one or two values each, and
    // the first none.
    EXPECT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.006, 1000), 0);
    Send(handle, 24);
    const uint32_t start = OSGetMilliseconds();
    size_t values = 0;
    int passes = 0;
    // The limit on the passes ends the loop with a failure, not a hang, should the sleep ever stop
    // moving the simulated clock.
    while (values < 30 && passes < 100)
    {
        values += ReadAll(handle).size();
        OSSleepMilliseconds(10);
        ++passes;
    }
    EXPECT_EQ(passes, 19);   // 30 values after 180 ms, read on the 19th pass
    EXPECT_EQ(values, 30u);
    // Pass n reads at (n - 1) * 10 ms, so the 19th reads at 180 ms, and its own sleep brings the
    // time to 190.
    EXPECT_EQ(OSGetMilliseconds() - start, 190u);
    EXPECT_EQ(GetClockMicroseconds(), DravioSim_GetClockMicroseconds());
}

// The program's millisecond clock wraps; the simulated one goes on.
TEST_F(SimulatedDeviceTest, TheTestClockCanStartNearTheMillisecondWrap)
{
    // 50 ms before 2^32 ms, given in microseconds; the 100 ms sleep below crosses the wrap in its
    // middle.
    DravioSim_SetClockMicroseconds((int64_t(1) << 32) * 1000 - 50000);
    DRAVIO_SENSOR_HANDLE handle = Plug(3);
    Send(handle, 24);
    const uint32_t before = OSGetMilliseconds();
    OSSleepMilliseconds(100);
    // Unsigned subtraction runs modulo 2^32, so the difference is right although the second
    // reading is the smaller number.
    EXPECT_EQ(uint32_t(OSGetMilliseconds() - before), 100u);
    // The device measures on the clock that does not wrap, so its first value comes after 100 ms
    // as usual.
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 1);
}

// A separately started program gets its devices from the file.
TEST_F(SimulatedDeviceTest, TheDeviceFileSetsDevicesUp)
{
    TempFolder folder;
    // A path runs to the end of its line, spaces included. Set-up lines belong to the device line
    // above them, indented or not, and comments and blank lines are passed over.
    const std::string file = folder.WriteFile("devices", "# an interface with a sensor\n"
                                                         "2295 3 /dev/usb/file interface\n"
                                                         "  sensor 10\n"
                                                         "  record 41 42 43\n"
                                                         "  signal ramp 1.0 0.5\n"
                                                         "  firmware 2.561234\n"
                                                         "  deviceid 0102030405ab\n"
                                                         "\n"
                                                         "2295 2 /dev/usb/file probe\n"
                                                         "signal constant 3.0\n");
    setenv("DRAVIO_SIMULATION_DEVICES", file.c_str(), 1);
    testing::internal::CaptureStderr();
    // The count is that of the product asked for, one interface, but the whole file is taken in:
    // the probe can be opened as well.
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
    // Nothing on standard error means that no line was skipped.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    DRAVIO_SENSOR_HANDLE interface = Open(3, "/dev/usb/file interface");
    DRAVIO_SENSOR_HANDLE probe = Open(2, "/dev/usb/file probe");
    ASSERT_TRUE(interface != nullptr && probe != nullptr);

    EXPECT_EQ(Send(interface, 40), (Bytes{10, 0, 0, 0}));
    // The first byte is zero because the file's firmware line gives the version alone.
    EXPECT_EQ(Send(interface, 16), (Bytes{0, 0x56, 0x02, 0x34, 0x12}));
    EXPECT_EQ(Send(interface, 32), (Bytes{1, 2, 3, 4, 5, 0xAB}));
    std::vector<uint8_t> record(DRAVIO_DDS_RECORD_SIZE);
    ASSERT_EQ(Dravio_Sensor_DDSMem_GetRecord(interface, record.data()), 0);
    // The record line gives three bytes and the rest of the record is zero, as the fourth byte
    // shows.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), (Bytes{0x41, 0x42, 0x43, 0}));

    // The reading changes: 1.0 V + 0.5 V/s since the device appeared.
    Send(interface, 24);
    Send(probe, 24);
    fClock->Advance(1000);
    const Raws readings = ReadAll(interface);
    // One second holds ten of the interface's 0.1 s periods and two of the probe's, which are just
    // under 0.5 s.
    ASSERT_EQ(readings.size(), 10u);
    EXPECT_EQ(readings.front(), -19005);   // 1.05 V
    EXPECT_EQ(readings.back(), -13107);    // 1.5 V
    EXPECT_EQ(ReadAll(probe), (Raws{6554, 6554}));
}

TEST_F(SimulatedDeviceTest, RewritingTheFilePlugsUnplugsAndSetsUpAgain)
{
    TempFolder folder;
    // The probe has no signal line and so gives its default, which reads as 0, the middle of its
    // range.
    const std::string file = folder.WriteFile("devices", "2295 3 /dev/usb/a\nsensor 10\n2295 2 /dev/usb/p\n");
    setenv("DRAVIO_SIMULATION_DEVICES", file.c_str(), 1);
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
    DRAVIO_SENSOR_HANDLE a = Open(3, "/dev/usb/a");
    DRAVIO_SENSOR_HANDLE p = Open(2, "/dev/usb/p");
    ASSERT_TRUE(a != nullptr && p != nullptr);
    Send(p, 24);
    fClock->Advance(600);
    EXPECT_EQ(ReadAll(p), (Raws{0}));

    // Without a list refresh: the open handles notice the new file.
    folder.WriteFile("devices", "2295 2 /dev/usb/p\nsignal constant 5.0\n2295 3 /dev/usb/b\nsensor none\n");
    // Interface a is not in the new file, and the next command on its handle already fails.
    int32_t result = 0;
    Send(a, 16, {}, &result);
    EXPECT_NE(result, 0);
    // The clock passes one more probe period, so one value comes, at the new 5.0 V, held to 32767.
    // The probe was not started again: being listed in the new file keeps it plugged and
    // measuring.
    fClock->Advance(500);
    EXPECT_EQ(ReadAll(p), (Raws{32767}));
    EXPECT_EQ(GWendleBaseDevice::GetListOfAvailableDevices(kVendor, 3), (std::vector<cppstring>{L"/dev/usb/b"}));
    DRAVIO_SENSOR_HANDLE b = Open(3, "/dev/usb/b");
    ASSERT_NE(b, nullptr);
    // An interface with no sensor answers with -1 as four FF bytes.
    EXPECT_EQ(Send(b, 40), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));

    // A file that goes lists nothing and unplugs everything.
    std::remove(file.c_str());
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 2), 0);
    // The probe's open handle fails too, with a negative count.
    EXPECT_LT(Dravio_Sensor_GetNumMeasurementsAvailable(p), 0);
}

// A smart sensor's memory outlasts unplugging: the same sensor plugged in
// again holds what was written into it; another record line is another
// sensor, and a sensor on another interface another too.
TEST_F(SimulatedDeviceTest, ASensorPluggedInAgainHoldsTheRecordLastWrittenIntoIt)
{
    TempFolder folder;
    // Kept as one text because a sensor is recognised by its interface and its lines; the later
    // steps must repeat them exactly.
    const std::string plugged = "2295 3 /dev/usb/a\nsensor 24\nrecord 41 42 43\n";
    const std::string file = folder.WriteFile("devices", plugged);
    setenv("DRAVIO_SIMULATION_DEVICES", file.c_str(), 1);
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
    // Opens its own handle each time, since one from before an unplugging is of no use. An error
    // gives an empty result, which cannot be mistaken for a blank record's three zeros.
    const auto recordOf = [&](const char* path) {
        DRAVIO_SENSOR_HANDLE handle = Open(3, path);
        std::vector<uint8_t> record(DRAVIO_DDS_RECORD_SIZE, 0xEE);
        if (handle == nullptr || Dravio_Sensor_DDSMem_GetRecord(handle, record.data()) != 0)
            return Bytes{};
        return Bytes(record.begin(), record.begin() + 3);
    };
    DRAVIO_SENSOR_HANDLE a = Open(3, "/dev/usb/a");
    ASSERT_NE(a, nullptr);
    std::vector<uint8_t> written(DRAVIO_DDS_RECORD_SIZE, 0);
    // Differs from the file's 41 42 43, so each later read shows whether it got the written record
    // or the line's.
    written[0] = 0x51;
    written[1] = 0x52;
    written[2] = 0x53;
    ASSERT_EQ(Dravio_Sensor_DDSMem_SetRecord(a, written.data()), 0);
    ASSERT_EQ(Dravio_Sensor_DDSMem_WriteRecord(a, 1000), 0);

    // Unplugged, then the same lines again.
    folder.WriteFile("devices", "# nothing plugged in\n");
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 0);
    folder.WriteFile("devices", plugged);
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
    // The file still says 41 42 43, but the written bytes win because the sensor is known from
    // before.
    EXPECT_EQ(recordOf("/dev/usb/a"), (Bytes{0x51, 0x52, 0x53}));

    // The sensor taken off its interface and put back.
    folder.WriteFile("devices", "2295 3 /dev/usb/a\nsensor none\n");
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
    // Without a sensor the read succeeds and gives zeros.
    EXPECT_EQ(recordOf("/dev/usb/a"), (Bytes{0, 0, 0}));
    folder.WriteFile("devices", plugged);
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
    EXPECT_EQ(recordOf("/dev/usb/a"), (Bytes{0x51, 0x52, 0x53}));

    // Another record, or the same line on another interface: the line's record.
    folder.WriteFile("devices", "2295 3 /dev/usb/a\nsensor 24\nrecord 41 42 44\n"
                                "2295 3 /dev/usb/b\nsensor 24\nrecord 41 42 43\n");
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 2);
    // With 44 as the last byte this is a different sensor, so the bytes written earlier do not
    // show up.
    EXPECT_EQ(recordOf("/dev/usb/a"), (Bytes{0x41, 0x42, 0x44}));
    // The record line is the one a's first sensor had, yet the written 51 52 53 does not appear:
    // the interface's path is part of what tells sensors apart.
    EXPECT_EQ(recordOf("/dev/usb/b"), (Bytes{0x41, 0x42, 0x43}));

    // A failed write changes nothing the sensor keeps.
    DRAVIO_SENSOR_HANDLE b = Open(3, "/dev/usb/b");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(DravioSim_SetRecordWriteFails(kVendor, 3, "/dev/usb/b", 1), 0);
    // A new first byte, so that a write that went through despite the fault would be seen after
    // replugging.
    written[0] = 0x61;
    ASSERT_EQ(Dravio_Sensor_DDSMem_SetRecord(b, written.data()), 0);
    EXPECT_NE(Dravio_Sensor_DDSMem_WriteRecord(b, 1000), 0);
    folder.WriteFile("devices", "# nothing plugged in\n");
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 0);
    // Plugging b's sensor in again is the real check: it shows what the sensor kept, not what the
    // interface had been handed.
    folder.WriteFile("devices", "2295 3 /dev/usb/b\nsensor 24\nrecord 41 42 43\n");
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
    EXPECT_EQ(recordOf("/dev/usb/b"), (Bytes{0x41, 0x42, 0x43}));

    // The simulation's reset forgets the sensors.
    DravioSim_Reset();
    folder.WriteFile("devices", plugged);
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
    // The same lines gave 51 52 53 before the reset; now the record starts from the file again.
    EXPECT_EQ(recordOf("/dev/usb/a"), (Bytes{0x41, 0x42, 0x43}));
}

// Lines that cannot be read are skipped with a line on standard error; the
// device and its good lines stay.
TEST_F(SimulatedDeviceTest, BadLinesOfTheDeviceFileAreSkipped)
{
    // Each is put in as the third line, between a good sensor line and a good firmware line, so
    // that damage to the lines on either side would be noticed.
    const char* const badLines[] = {
        "2295",
        "2295 3",
        "2295 3 /dev/usb/f",   // listed twice
        "sensor x",
        "sensor 1.5",
        "sensor -2",
        "record 414",
        "record zz",
        "record " ,
        "signal",
        "signal wobble 1",
        "signal sine 1 1 0",
        "signal steps 0 1",
        "signal constant nan",
        "signal constant 1 2",
        "signal list",
        "firmware 100",
        "firmware -1",
        "firmware",
        "deviceid 0102",
        "deviceid 01020304050607",
        "colour red",
    };
    TempFolder folder;
    for (const char* bad : badLines)
    {
        SCOPED_TRACE(bad);
        // Sensors and devices of the previous bad line must not carry over into this one.
        DravioSim_Reset();
        DravioSim_UseTestClock(1);
        const std::string file =
            folder.WriteFile("devices", std::string("2295 3 /dev/usb/f\nsensor 10\n") + bad + "\nfirmware 3.5\n");
        setenv("DRAVIO_SIMULATION_DEVICES", file.c_str(), 1);
        testing::internal::CaptureStderr();
        // The device still counts once, also when the bad line lists it a second time.
        EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 3), 1);
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_NE(trace.find("line 3 skipped"), std::string::npos) << trace;
        DRAVIO_SENSOR_HANDLE handle = Open(3, "/dev/usb/f");
        ASSERT_NE(handle, nullptr);
        // The sensor set above the bad line stays 10, even where the bad line is itself a sensor
        // line.
        EXPECT_EQ(Send(handle, 40), (Bytes{10, 0, 0, 0}));
        // The firmware line below the bad one was still read for this device: 3.5 is taken as 3.50
        // and packed as 50 03.
        EXPECT_EQ(Send(handle, 16), (Bytes{0, 0x50, 0x03, 0, 0}));
        Dravio_Sensor_Close(handle);
        // The handle was just closed; left in the list it would be closed again in TearDown.
        fHandles.clear();
    }

    // A set-up line above every device, and one the kind has not.
    const std::string file =
        folder.WriteFile("devices", "sensor 4\n2295 2 /dev/usb/p\nsensor 4\n");
    setenv("DRAVIO_SIMULATION_DEVICES", file.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kVendor, 2), 1);
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_NE(trace.find("line 1 skipped"), std::string::npos) << trace;
    EXPECT_NE(trace.find("line 3 skipped"), std::string::npos) << trace;
}
