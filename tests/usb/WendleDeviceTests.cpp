// The devices of the USB sensor library over its simulation: commands with
// the start stamp and the recovery step, raw measurements, the record, the
// period rule, and what each kind does in its own way.
#include "tests/usb/USBTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "core/foundation/GAssert.h"
#include "core/objects/GStdTypes.h"

// Named, so that batched files of this folder do not meet these helpers.
namespace wendle_device_tests
{
// The simulation finds a device by vendor 2295, product number and path together, so the helpers
// below pass all three on each call.
const char kInterface[] = "/dev/usb/interface";
const char kProbe[] = "/dev/usb/probe";
const char kMotion[] = "/dev/usb/motion";

// Tests name a device by its kind. PathOf, ProductOf, NameOf and MakeDevice must agree on what a
// kind stands for, since one helper plugs the simulated device and another builds the object meant
// to open it.
enum class Kind
{
    Interface,
    Probe,
    Motion
};

// The last branch takes whatever is not Interface or Probe, here and in the next two helpers. A
// fourth kind would quietly get the motion detector's path, product and name until it has a branch
// of its own.
const char* PathOf(Kind kind) { return kind == Kind::Interface ? kInterface : kind == Kind::Probe ? kProbe : kMotion; }
uint32_t ProductOf(Kind kind) { return kind == Kind::Interface ? 3 : kind == Kind::Probe ? 2 : 4; }
const char* NameOf(Kind kind)
{
    return kind == Kind::Interface ? "interface" : kind == Kind::Probe ? "probe" : "motion";
}

// Builds the device object without opening it, so it has no library handle yet. Tests of pure
// arithmetic or of calls on an unopened device use it directly; the others go through Opened. The
// port reference carries the same ids and path that SetUp plugs into the simulation.
std::unique_ptr<GWendleBaseDevice> MakeDevice(Kind kind)
{
    const GPortRef port(2, ConvertUTF8ToWide(PathOf(kind)), ConvertUTF8ToWide(PathOf(kind)), 2295,
                        int32_t(ProductOf(kind)));
    switch (kind)
    {
    case Kind::Interface:
        return std::make_unique<GWendleDevice>(kStdTypeDeviceIOWendle, nullptr, port);
    case Kind::Probe:
        return std::make_unique<GUSBDirectTempDevice>(kStdTypeDeviceIOUSBDirectTemp, nullptr, port);
    case Kind::Motion:
        return std::make_unique<GPellquinDevice>(kStdTypeDeviceIOPellquin, nullptr, port);
    }
    // Reached only by a value outside the enumeration; the switch returns for the three named
    // kinds.
    return nullptr;
}

// Tells whether the call ended the program. It sees this only as a thrown ProcessExit, so the
// caller puts a ThrowingProcessExit in scope first. The assertion state is reset after a catch, so
// that a further assertion in the same test starts afresh. Other exceptions pass through.
bool EndsInAssertion(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ProcessExit&)
    {
        ResetAssertStateForTesting();
        return true;
    }
    return false;
}

// Counts matches that do not overlap, as the search goes on behind the match just found: "aa"
// occurs once in "aaa". The part must not be empty, because the search advances by its length and
// would stand still.
size_t Occurrences(const cppstring& text, const cppstring& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != cppstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class WendleDeviceTest : public USBDevicesTest
{
protected:
    void SetUp() override
    {
        // The base must run first: it resets the simulation, which would unplug the devices
        // plugged below.
        USBDevicesTest::SetUp();
        // All three kinds are present in each test, so a test that counts open sensors or commands
        // can also notice a call that went to the wrong device.
        for (Kind kind : {Kind::Interface, Kind::Probe, Kind::Motion})
            ASSERT_EQ(DravioSim_PlugDevice(2295, ProductOf(kind), PathOf(kind)), 0);
    }

    // A device of the kind, opened through its port reference.
    std::unique_ptr<GWendleBaseDevice> Opened(Kind kind)
    {
        // The checks here are EXPECT and not ASSERT, because a fatal googletest assertion needs a
        // function returning void. After a failed open the test therefore goes on with a closed
        // device.
        std::unique_ptr<GWendleBaseDevice> device = MakeDevice(kind);
        GPortRef port = device->GetPortRef();
        EXPECT_EQ(device->Open(&port), 0);
        EXPECT_TRUE(device->IsOpen());
        return device;
    }

    // Adds values behind those already waiting in the simulated device, the oldest first. A failed
    // ASSERT in this and the next helper leaves the helper only; the test itself runs on.
    static void Queue(Kind kind, const std::vector<int32_t>& values)
    {
        ASSERT_EQ(DravioSim_QueueMeasurements(2295, ProductOf(kind), PathOf(kind), values.data(),
                                              uint32_t(values.size())),
                  0);
    }
    // Fixes what the library answers to one command from now on. The answer holds for repeated
    // sends, not just the next one, so a test that goes on with the same device must script the
    // command again to undo it.
    static void Script(Kind kind, uint8_t command, int32_t result, const std::vector<uint8_t>& reply = {})
    {
        ASSERT_EQ(DravioSim_SetCommandReply(2295, ProductOf(kind), PathOf(kind), command, reply.data(),
                                            uint32_t(reply.size()), result),
                  0);
    }
    // Counts commands that reached the library, the failed ones included. The count belongs to the
    // simulated device and runs on when the device object is replaced, so tests with several cases
    // compare it with a value taken before.
    static int32_t Sent(Kind kind) { return DravioSim_GetSentCommandCount(2295, ProductOf(kind), PathOf(kind)); }
    // The last command sent and its parameter bytes.
    static std::pair<int, std::vector<uint8_t>> LastSent(Kind kind)
    {
        uint8_t command = 0;
        std::vector<uint8_t> parameters(16);
        // Goes in as the room in the buffer and comes back as the number of bytes the command had;
        // the vector is then cut to that. The -1 returned on failure cannot equal a command, which
        // is a byte from 0 to 255.
        uint32_t length = uint32_t(parameters.size());
        if (DravioSim_GetLastSentCommand(2295, ProductOf(kind), PathOf(kind), &command, parameters.data(),
                                         &length) != 0)
            return {-1, {}};
        parameters.resize(length);
        return {command, parameters};
    }
    // The library calls logged since the last ClearCalls, one word each:
    // "17@1000" a command and its time-out, "clear", "set", "write@3000",
    // "get"; the period calls as "period".
    static std::string Calls(Kind kind)
    {
        // Room for 64 calls. The loop's bound keeps it inside the vector should the library report
        // more, and a negative count gives an empty text. Tests call ClearCalls shortly before the
        // step they look at, so the text holds that step alone.
        std::vector<DravioSimLogEntry> entries(64);
        const int32_t count = DravioSim_GetLog(2295, ProductOf(kind), PathOf(kind), entries.data(), 64);
        std::string text;
        for (int32_t i = 0; i < std::min(count, 64); ++i)
        {
            const DravioSimLogEntry& entry = entries[size_t(i)];
            std::string word;
            switch (entry.call)
            {
            case DRAVIO_SIM_CALL_COMMAND:
                word = std::to_string(entry.command) + "@" + std::to_string(entry.timeoutMs);
                break;
            case DRAVIO_SIM_CALL_CLEAR_IO:
                word = "clear";
                break;
            case DRAVIO_SIM_CALL_GET_RECORD:
                word = "get";
                break;
            case DRAVIO_SIM_CALL_SET_RECORD:
                word = "set";
                break;
            case DRAVIO_SIM_CALL_WRITE_RECORD:
                word = "write@" + std::to_string(entry.timeoutMs);
                break;
            // Whatever is not named above counts as a period call, so a new kind of log entry
            // would also show up as "period".
            default:
                word = "period";
                break;
            }
            text += (text.empty() ? "" : " ") + word;
        }
        return text;
    }
    static void ClearCalls(Kind kind) { ASSERT_EQ(DravioSim_ClearLog(2295, ProductOf(kind), PathOf(kind)), 0); }
    static std::vector<uint8_t> StoredRecord(Kind kind)
    {
        // The library fills a whole record of 128 bytes without being told a length, so the buffer
        // must have that size.
        std::vector<uint8_t> record(128);
        EXPECT_EQ(DravioSim_GetDDSRecord(2295, ProductOf(kind), PathOf(kind), record.data()), 0);
        return record;
    }

    // Both belong to the fixture object, so they are in place before SetUp runs and last until
    // after TearDown. Tests set the simulated time through fClock.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedClock fClock;
};

// Sends without parameters and without asking for a reply. The default time-out is where the
// "@1000" in the expected call texts comes from.
int32_t Send(GWendleBaseDevice& device, uint8_t command, int32_t timeoutMs = 1000)
{
    return device.SendCmdAndGetResponse(command, nullptr, 0, nullptr, nullptr, timeoutMs, 0);
}

TEST_F(WendleDeviceTest, OpenAndCloseGoThroughTheLibrary)
{
    {
        // The inner block ends the device's life while it is open, so the count checked after the
        // block shows that the destructor closes it.
        std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Interface);
        EXPECT_EQ(DravioSim_GetOpenSensorCount(), 1);
        EXPECT_EQ(device->Close(), 0);
        EXPECT_FALSE(device->IsOpen());
        EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
        // Opened once more (with its own port reference), then left to the
        // destructor.
        EXPECT_EQ(device->Open(nullptr), 0);
        EXPECT_EQ(DravioSim_GetOpenSensorCount(), 1);
    }
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);

    // A device that is not attached (or of another kind at that path).
    const GPortRef absent(2, L"/dev/usb/none", L"/dev/usb/none", 2295, 3);
    // The probe is plugged at this path, but as product 2 and not 3. Opening has to fail even
    // though something is there.
    const GPortRef otherKind(2, ConvertUTF8ToWide(kProbe), ConvertUTF8ToWide(kProbe), 2295, 3);
    for (const GPortRef& port : {absent, otherKind})
    {
        GWendleDevice device(kStdTypeDeviceIOWendle, nullptr, port);
        TraceCapture trace;
        GPortRef argument = port;
        EXPECT_EQ(device.Open(&argument), -1);
        EXPECT_FALSE(device.IsOpen());
        EXPECT_NE(trace.Text().find(L"Error opening device"), cppstring::npos) << trace.Text();
    }
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
}

// Both dialogs and program exit are intercepted, so an assertion would show as a dialog or an
// exception. The close has to report -1 and nothing else.
TEST_F(WendleDeviceTest, ClosingADeviceWithoutAHandleTouchesNothing)
{
    // Never opened: no handle and no mutex, so a lock would be a failed
    // assertion.
    std::unique_ptr<GWendleBaseDevice> device = MakeDevice(Kind::Probe);
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_EQ(device->OSClose(), -1);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// The last two steps of each case matter as much as the read. With {7, 9, 4} and a count of 2 the
// read returns 7 and 9 and leaves 1 waiting; asking for the latest value then takes in that one,
// returns 4 and leaves 0.
TEST_F(WendleDeviceTest, RawMeasurementsComeOldestFirstAndKeepTheLatest)
{
    struct Case
    {
        std::vector<int32_t> waiting;
        int32_t count;
        std::vector<int32_t> read;
        int32_t left;
    };
    // A count of -1 takes whatever waits, a larger count than there are values takes what is
    // there, and 0 takes nothing.
    const Case cases[] = {
        {{}, -1, {}, 0},
        {{7, 9, 4}, 5, {7, 9, 4}, 0},
        {{7, 9, 4}, -1, {7, 9, 4}, 0},
        {{7, 9, 4}, 2, {7, 9}, 1},
        {{7, 9, 4}, 0, {}, 3},
    };
    for (Kind kind : {Kind::Interface, Kind::Probe, Kind::Motion})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(NameOf(kind)) + " count " + std::to_string(c.count));
            std::unique_ptr<GWendleBaseDevice> device = Opened(kind);
            device->ClearIO();
            // A value the clock cannot produce here. It must survive a read that returns nothing,
            // while a read with values replaces it: 5000123456 microseconds become 5000123 ms.
            device->SetLatestMeasurementTime(77);
            fClock.SetMicroseconds(5000123456);
            Queue(kind, c.waiting);
            EXPECT_EQ(device->ReadRawMeasurements(c.count), c.read);
            EXPECT_EQ(device->MeasurementsAvailable(), c.left);
            EXPECT_EQ(device->GetLatestMeasurementTime(), c.read.empty() ? 77u : 5000123u);
            // The latest value is the newest read, and stays when nothing
            // more arrives.
            fClock.SetMicroseconds(6000000000);
            // This call drains the waiting values before it answers. For the count of 0 all three
            // are still waiting, and the answer is 4 as well. With nothing ever read it is 0.
            const int32_t latest = device->GetLatestRawMeasurement();
            EXPECT_EQ(latest, c.waiting.empty() ? 0 : 4);
            EXPECT_EQ(device->GetLatestRawMeasurement(), latest);
            EXPECT_EQ(device->MeasurementsAvailable(), 0);
        }
}

// A collect handler's worker reads once the owner handed the device over,
// and the owner uses it again after taking it back.
TEST_F(WendleDeviceTest, AWorkerHandedTheDeviceReadsItsMeasurements)
{
    std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Interface);
    Queue(Kind::Interface, {3, 1, 2});
    // An open device is held by the thread that opened it. Without this release the worker's
    // LockIO would not get the device.
    ASSERT_TRUE(device->UnlockIO());
    std::vector<int32_t> read;
    bool locked = false;
    std::thread worker([&] {
        locked = device->LockIO(1);
        // The worker only notes the failure and leaves. The test thread looks at the flag after
        // join, which also makes the worker's writes to both variables visible to it.
        if (!locked)
            return;
        read = device->ReadRawMeasurements(-1);
        device->UnlockIO();
    });
    worker.join();
    ASSERT_TRUE(locked);
    EXPECT_EQ(read, (std::vector<int32_t>{3, 1, 2}));
    ASSERT_TRUE(device->LockIO(1));
    // The value 2 was read by the worker, so the latest measurement is kept in the device and not
    // per thread.
    EXPECT_EQ(device->GetLatestRawMeasurement(), 2);
}

// The library's count decides how much is read, in bounded chunks; a failed
// count reads nothing.
TEST_F(WendleDeviceTest, AllWaitingValuesAreReadInChunksAndAFailedCountReadsNothing)
{
    std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Interface);
    std::vector<int32_t> many(150000);
    // The values run from -70000 to 79999 without repeating, so a chunk lost, doubled or out of
    // order would make the comparison fail.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = int32_t(i) - 70000;
    Queue(Kind::Interface, many);
    EXPECT_EQ(device->ReadRawMeasurements(-1), many);
    EXPECT_EQ(device->GetLatestRawMeasurement(), many.back());

    Queue(Kind::Interface, {1, 2});
    // The device vanishes while it is open and two values wait. The failed count is reported as -1
    // and must not be taken as a number of values; the latest value stays 79999 through the failed
    // read and the discard.
    ASSERT_EQ(DravioSim_UnplugDevice(2295, 3, kInterface), 0);
    EXPECT_EQ(device->MeasurementsAvailable(), -1);
    EXPECT_TRUE(device->ReadRawMeasurements(-1).empty());
    device->DiscardPendingMeasurements();
    EXPECT_EQ(device->GetLatestRawMeasurement(), many.back());
}

// Command 24 sets the measurement time whether it succeeds or fails and whichever way it is sent.
// The started flag needs both success and the path through SendCmdAndGetResponse: a successful
// plain SendCmd leaves it false.
TEST_F(WendleDeviceTest, TheStartCommandStampsTheTimeAndOnlyItsSuccessMarksMeasurementsStarted)
{
    struct Case
    {
        const char* how;
        bool plainSend;
        int32_t libraryResult;
        int32_t result;
        bool started;
    };
    const Case cases[] = {
        {"failing", false, -1, -1, false},
        {"failing, plain", true, -1, -1, false},
        {"plain", true, 0, 0, false},
        {"succeeding", false, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Probe);
        // Scripted anew in each case, because the simulated device keeps the failure of the case
        // before.
        Script(Kind::Probe, 24, c.libraryResult);
        fClock.SetMicroseconds(int64_t(4000000) * 1000000 + 42000);   // beyond 2^32 ms: the low 32 bits
        const int32_t before = Sent(Kind::Probe);
        const int32_t result = c.plainSend ? device->SendCmd(24, nullptr, 0) : Send(*device, 24);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(device->GetLatestMeasurementTime(), uint32_t(uint64_t(4000000) * 1000 + 42));
        EXPECT_EQ(device->GetMeasurementsStarted(), c.started);
        // One send and no more: a failing 24 does not set off the recovery that other commands do.
        EXPECT_EQ(Sent(Kind::Probe) - before, 1);
    }
}

// Commands 17, 23, 33 and 39 recover after a failure; 16, 25 and 40 do not. Recovery sends 26 with
// 10000 ms. Only if that works and measuring had been started does it clear the input and send 24
// again. The caller still gets -1 for its own command, even when the recovery went well.
TEST_F(WendleDeviceTest, AFailedCommandOfTheTwoRangesReinitialisesTheDevice)
{
    struct Case
    {
        int command;
        bool startedBefore;
        bool initFails;
        const char* calls;   // the library calls, the failing command first
        bool inputCleared;
    };
    const Case cases[] = {
        {25, true, false, "25@1000", false},   // outside the ranges: no recovery
        {16, true, false, "16@1000", false},
        {40, true, false, "40@1000", false},
        {17, false, false, "17@1000 26@10000", false},   // never started: 26 only
        {17, true, false, "17@1000 26@10000 clear 24@1000", true},   // started: restarted
        {23, true, false, "23@1000 26@10000 clear 24@1000", true},
        {33, true, false, "33@1000 26@10000 clear 24@1000", true},
        {39, false, false, "39@1000 26@10000", false},
        {17, true, true, "17@1000 26@10000", false},   // 26 failing: no restart
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("command " + std::to_string(c.command) + (c.startedBefore ? " started" : "") +
                     (c.initFails ? " init fails" : ""));
        std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Probe);
        if (c.startedBefore)
        {
            // Marks measurements as started, which is what the recovery looks at. It must come
            // before the log is cleared, or this 24 would be part of the text compared.
            ASSERT_EQ(Send(*device, 24), 0);
        }
        Script(Kind::Probe, uint8_t(c.command), -1);
        Script(Kind::Probe, 26, c.initFails ? -1 : 0);
        // The order counts: old input goes first, then two values are queued, then the log is
        // emptied. A "clear" in the log and a count of 0 can then come only from the recovery, and
        // the two values stay if it stops early.
        device->ClearIO();
        Queue(Kind::Probe, {5, 6});
        ClearCalls(Kind::Probe);
        EXPECT_EQ(Send(*device, uint8_t(c.command)), -1);
        EXPECT_EQ(Calls(Kind::Probe), c.calls);
        EXPECT_EQ(device->MeasurementsAvailable(), c.inputCleared ? 0 : 2);
        // The simulated device outlives this case, so the failure is taken back before the next
        // one.
        Script(Kind::Probe, uint8_t(c.command), 0);
    }
}

// The length goes in as the room for the reply, 6, and comes back as 2 when the command succeeds.
// On failure both length and buffer stay as they were, although the library had two bytes
// scripted. The ones in the buffer show that nothing is written past the reply.
TEST_F(WendleDeviceTest, TheReplyLengthComesBackOnlyOnSuccess)
{
    std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Interface);
    for (int32_t result : {0, -1})
    {
        SCOPED_TRACE(result);
        Script(Kind::Interface, 16, result, {0xAB, 0xCD});
        uint8_t reply[6] = {1, 1, 1, 1, 1, 1};
        int32_t length = 6;
        EXPECT_EQ(device->SendCmdAndGetResponse(16, nullptr, 0, reply, &length, 1000, 0), result);
        EXPECT_EQ(length, result == 0 ? 2 : 6);
        EXPECT_EQ(reply[0], result == 0 ? 0xAB : 1);
        EXPECT_EQ(reply[2], 1);
    }
    // The parameters reach the device as given.
    const uint8_t parameters[] = {0x40, 0x02};
    EXPECT_EQ(device->SendCmdAndGetResponse(41, parameters, 2, nullptr, nullptr, 1000, 0), 0);
    EXPECT_EQ(LastSent(Kind::Interface), std::make_pair(41, std::vector<uint8_t>{0x40, 0x02}));
}

// Command 17 is one whose failure starts a recovery when sent through SendCmdAndGetResponse. Sent
// plainly it must leave a count of 1, with no 26 after it.
TEST_F(WendleDeviceTest, APlainCommandThatFailsIsTracedAndStartsNoRecovery)
{
    std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Probe);
    Script(Kind::Probe, 17, -1);
    TraceCapture trace;
    EXPECT_EQ(device->SendCmd(17, nullptr, 0), -1);
    EXPECT_EQ(Sent(Kind::Probe), 1);
    EXPECT_NE(trace.Text().find(L"\nError writing 17 cmd to wendle.\n"), cppstring::npos) << trace.Text();
}

TEST_F(WendleDeviceTest, TheRecordIsReadAndWrittenOnlyWhole)
{
    std::vector<uint8_t> stored(128);
    // All 128 bytes differ, since stepping by 3 does not repeat a byte value that soon: byte 0 is
    // 1, byte 85 wraps to 0. A shifted or partial copy cannot pass for the record.
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = uint8_t(i * 3 + 1);
    for (Kind kind : {Kind::Interface, Kind::Probe})
    {
        SCOPED_TRACE(NameOf(kind));
        std::unique_ptr<GWendleBaseDevice> device = Opened(kind);
        ASSERT_EQ(DravioSim_SetDDSRecord(2295, ProductOf(kind), PathOf(kind), stored.data()), 0);

        std::vector<uint8_t> buffer(128, 0xEE);
        // A part of the record is refused outright, and the buffer keeps its filling.
        EXPECT_EQ(device->ReadSensorDDSMemory(buffer.data(), 0, 20, 5000, 0), -1);
        EXPECT_EQ(buffer, std::vector<uint8_t>(128, 0xEE));
        EXPECT_EQ(device->ReadSensorDDSMemory(buffer.data(), 0, 128, 5000, 0), 0);
        EXPECT_EQ(buffer, stored);

        // Only a whole record reaches the library, which gets at least
        // 3000 ms to write it.
        struct Write
        {
            uint32_t length;
            int32_t timeoutMs;
            bool writeFails;
            int32_t result;
            const char* calls;
        };
        // A time-out below 3000 ms is raised to 3000 and a longer one is passed on. Writing takes
        // two library calls, the record first and then its write; when the second fails, the
        // result is -1 and the stored record is the one from before.
        const Write writes[] = {
            {64, 1000, false, -1, ""},
            {128, 1000, false, 0, "set write@3000"},
            {128, 5000, false, 0, "set write@5000"},
            {128, 0, false, 0, "set write@3000"},
            {128, 5000, true, -1, "set write@5000"},
        };
        for (const Write& w : writes)
        {
            SCOPED_TRACE("length " + std::to_string(w.length) + ", " + std::to_string(w.timeoutMs) + " ms");
            // The filling follows the time-out, 10 for 1000 ms, 50 for 5000 ms and 0 for 0 ms, so
            // each record differs from the one stored before it. Otherwise a write that did
            // nothing could look like a success.
            std::vector<uint8_t> fresh(128, uint8_t(w.timeoutMs / 100));
            fresh[0] = uint8_t(w.length);
            const std::vector<uint8_t> before = StoredRecord(kind);
            ASSERT_EQ(DravioSim_SetRecordWriteFails(2295, ProductOf(kind), PathOf(kind), w.writeFails), 0);
            ClearCalls(kind);
            EXPECT_EQ(device->WriteSensorDDSMemory(fresh.data(), 0, w.length, w.timeoutMs, 0), w.result);
            EXPECT_EQ(Calls(kind), w.calls);
            EXPECT_EQ(StoredRecord(kind), w.result == 0 ? fresh : before);
        }
        // Lifted before the device is unplugged, so that the failed write below is due to the
        // missing device alone.
        ASSERT_EQ(DravioSim_SetRecordWriteFails(2295, ProductOf(kind), PathOf(kind), 0), 0);
        const std::vector<uint8_t> fresh(128, 0x5A);

        ASSERT_EQ(DravioSim_UnplugDevice(2295, ProductOf(kind), PathOf(kind)), 0);
        EXPECT_EQ(device->ReadSensorDDSMemory(buffer.data(), 0, 128, 5000, 0), -1);
        EXPECT_EQ(device->WriteSensorDDSMemory(fresh.data(), 0, 128, 1000, 0), -1);
    }
}

TEST_F(WendleDeviceTest, ThePeriodIsSetAndReadThroughTheLibrary)
{
    std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Interface);
    // The period is brought to whole milliseconds first: 50.4 ms becomes 50. The period read back
    // at the end is still 0.05, so neither refused call changed it.
    const double legal = device->CalculateNearestLegalMeasurementPeriod(0.0504, 0);
    EXPECT_EQ(device->SetMeasurementPeriod(legal, 0, 1000), 0);
    EXPECT_DOUBLE_EQ(device->GetMeasurementPeriod(0, 1000), 0.05);
    // The library refuses a period of 0; so does this device for NaN.
    EXPECT_EQ(device->SetMeasurementPeriod(0.0, 0, 1000), -1);
    EXPECT_EQ(device->SetMeasurementPeriod(std::nan(""), 0, 1000), -1);
    EXPECT_DOUBLE_EQ(device->GetMeasurementPeriod(0, 1000), 0.05);
}

// The interface and the motion detector round to 1 ms and stop at 65.535 s; the shortest period is
// 0.005 s for the first and 0.04 s for the second. The probe's expected periods are multiples of
// 0.000128 s: 1.0 s is 7812.5 of them, rounded to 7813, which gives 1.000064 s. NaN gives the
// shortest period, infinity the longest.
TEST_F(WendleDeviceTest, NearestLegalPeriodsFollowEachKindsTickAndRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        Kind kind;
        double period;
        double expected;
    };
    // Very large periods such as 1e300 would not fit an integer count of ticks, so the limit has
    // to be applied before any such conversion.
    const Case cases[] = {
        {Kind::Interface, 0.0123, 0.012},   {Kind::Interface, 0.0126, 0.013},  {Kind::Interface, 0.001, 0.005},
        {Kind::Interface, 0.002, 0.005},    {Kind::Interface, 0.0, 0.005},     {Kind::Interface, 100.0, 65.535},
        {Kind::Interface, 100000.0, 65.535}, {Kind::Interface, inf, 65.535},   {Kind::Interface, std::nan(""), 0.005},
        {Kind::Probe, 1.0, 1.000064},       {Kind::Probe, 0.1, 0.499968},      {Kind::Probe, 2.0, 2.0},
        {Kind::Probe, 100000.0, 2147.48352}, {Kind::Probe, inf, 2147.48352},   {Kind::Probe, std::nan(""), 0.499968},
        {Kind::Motion, 0.01, 0.04},         {Kind::Motion, 0.0504, 0.05},      {Kind::Motion, 100000.0, 65.535},
        {Kind::Motion, 1e300, 65.535},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + std::to_string(c.period));
        std::unique_ptr<GWendleBaseDevice> device = MakeDevice(c.kind);   // needs no open device
        EXPECT_NEAR(device->CalculateNearestLegalMeasurementPeriod(c.period, 0), c.expected, 1e-9);
    }
}

// The interface has two scales. Type 3 gives raw * 20 / 65536, so -32768 is -10 V; types 1 and 6
// give 2.5 + raw * 5 / 65536, so -32768 is 0 V. The probe uses the second scale even for type 3.
// No device needs to be open for this.
TEST_F(WendleDeviceTest, ConversionsFollowTheKindAndTheOperationType)
{
    struct Case
    {
        Kind kind;
        int32_t raw;
        int32_t operationType;
        bool useCalibration;
        double expected;
    };
    const Case cases[] = {
        {Kind::Interface, 32767, 3, true, 32767 * 20.0 / 65536},   // about 9.99969
        {Kind::Interface, -32768, 3, true, -10.0},
        {Kind::Interface, 0, 3, true, 0.0},
        {Kind::Interface, 0, 1, true, 2.5},
        {Kind::Interface, 32767, 1, false, 2.5 + 32767 * 5.0 / 65536},   // about 4.99992
        {Kind::Interface, -32768, 6, true, 0.0},
        {Kind::Probe, 0, 3, true, 2.5},
        {Kind::Probe, 32767, 1, false, 2.5 + 32767 * 5.0 / 65536},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + std::to_string(c.raw) + " op " +
                     std::to_string(c.operationType));
        std::unique_ptr<GWendleBaseDevice> device = MakeDevice(c.kind);
        EXPECT_DOUBLE_EQ(device->ConvertToVoltage(c.raw, c.operationType, c.useCalibration), c.expected);
    }
    // Checks against plain decimal numbers, because the table's expected values repeat the
    // formula.
    EXPECT_NEAR(MakeDevice(Kind::Interface)->ConvertToVoltage(32767, 3, true), 9.99969, 1e-5);
    EXPECT_NEAR(MakeDevice(Kind::Interface)->ConvertToVoltage(32767, 1, false), 4.99992, 1e-5);
}

// The adjustment is read once per process: each case runs in a process of
// its own.
TEST_F(WendleDeviceTest, TheMotionDetectorsDistanceAddsTheAdjustmentSetting)
{
    // In this style the child process starts the test program anew instead of going on from a
    // fork, so it has not read the adjustment yet, whatever ran earlier in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* setting;   // null: as shipped
        double expected;
    };
    // A raw value of 1000000 is 1.0 before the adjustment. As shipped 0.027 is added; "-0.5" gives
    // 0.5, and a text that is no number leaves the shipped value in force.
    const Case cases[] = {{nullptr, 1.027}, {"0", 1.0}, {"not a number", 1.027}, {"-0.5", 0.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "shipped");
        // The child can answer only through its exit code: 0 if the distance is right and does not
        // depend on the operation type or the calibration flag. The setting has to be in place
        // before the first conversion, which is when the adjustment is read.
        EXPECT_EXIT(
            {
                std::unique_ptr<ScopedSupportSetting> setting;
                if (c.setting != nullptr)
                    setting = std::make_unique<ScopedSupportSetting>("IDSX_PELLQUIN_ADJUST", c.setting);
                std::unique_ptr<GWendleBaseDevice> device = MakeDevice(Kind::Motion);
                const double first = device->ConvertToVoltage(1000000, 3, true);
                const double again = device->ConvertToVoltage(1000000, 1, false);
                std::_Exit(std::fabs(first - c.expected) < 1e-12 && first == again ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// Command 26 takes a path of its own on the interface. Without parameters it sends the single byte
// 1, and a time-out of 0 or less is refused before anything is sent. A success leaves one "Not
// Implemented!!!" in the trace, as the reply is not fetched.
TEST_F(WendleDeviceTest, TheInterfacesInitialiseCommandSendsOnceAndReadsNoReply)
{
    struct Case
    {
        const char* how;
        std::vector<uint8_t> parameters;   // empty: none given
        int32_t timeoutMs;
        int32_t libraryResult;
        int32_t result;
        int32_t sent;
        std::vector<uint8_t> sentParameter;
        size_t notImplemented;
    };
    const Case cases[] = {
        {"no parameters, 10000 ms", {}, 10000, 0, 0, 1, {1}, 1},
        {"one parameter", {2}, 400, 0, 0, 1, {2}, 1},
        {"time-out 0", {}, 0, 0, -1, 0, {}, 0},
        {"negative time-out", {}, -5, 0, -1, 0, {}, 0},
        {"library fails", {}, 10000, -1, -1, 1, {1}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Interface);
        // Three reply bytes are ready, so the unchanged length of 6 and the zero in the buffer
        // show that the device leaves them alone.
        Script(Kind::Interface, 26, c.libraryResult, {9, 9, 9});
        const int32_t before = Sent(Kind::Interface);
        uint8_t reply[6] = {};
        int32_t length = 6;
        TraceCapture trace;
        EXPECT_EQ(device->SendCmdAndGetResponse(26, c.parameters.empty() ? nullptr : c.parameters.data(),
                                                int32_t(c.parameters.size()), reply, &length, c.timeoutMs, 0),
                  c.result);
        EXPECT_EQ(Sent(Kind::Interface) - before, c.sent);
        if (c.sent > 0)
        {
            EXPECT_EQ(LastSent(Kind::Interface), std::make_pair(26, c.sentParameter));
        }
        EXPECT_EQ(length, 6);
        EXPECT_EQ(reply[0], 0);
        EXPECT_EQ(Occurrences(trace.Text(), L"Not Implemented!!!"), c.notImplemented) << trace.Text();
        EXPECT_EQ(Occurrences(trace.Text(), L"Error writing 26 cmd to wendle."), c.libraryResult != 0 ? 1u : 0u);
    }
}

// The interface's recovery re-initialises through its own command 26.
TEST_F(WendleDeviceTest, TheInterfacesRecoverySendsItsOwnInitialiseAndRestarts)
{
    std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Interface);
    ASSERT_EQ(Send(*device, 24), 0);
    // With 26 failing the recovery ends there. The count of 3 below is made up of 24, 18 and 26,
    // with no restart.
    Script(Kind::Interface, 26, -1);
    Script(Kind::Interface, 18, -1);
    EXPECT_EQ(Send(*device, 18), -1);
    EXPECT_EQ(LastSent(Kind::Interface), std::make_pair(26, std::vector<uint8_t>{1}));
    EXPECT_EQ(Sent(Kind::Interface), 3);

    // Now 26 works, so the same failure runs the whole recovery: 18, 26 and 24 bring the count
    // from 3 to 6, and the queued value is thrown away before the restart.
    Script(Kind::Interface, 26, 0);
    Queue(Kind::Interface, {3});
    ClearCalls(Kind::Interface);
    EXPECT_EQ(Send(*device, 18), -1);
    // The 10000 ms initialise reaches the library as the plain 26 of 2000 ms.
    EXPECT_EQ(Calls(Kind::Interface), "18@1000 26@2000 clear 24@1000");
    EXPECT_EQ(LastSent(Kind::Interface), std::make_pair(24, std::vector<uint8_t>{}));
    EXPECT_EQ(Sent(Kind::Interface), 6);
    EXPECT_EQ(device->MeasurementsAvailable(), 0);
}

// This kind only passes commands on. A successful 24 neither stamps the time, which stays 11, nor
// marks measuring as started, and a failing 17 brings no recovery and no trace. The count of 2 is
// just those two sends.
TEST_F(WendleDeviceTest, TheMotionDetectorsCommandsArePlain)
{
    std::unique_ptr<GWendleBaseDevice> device = Opened(Kind::Motion);
    device->SetLatestMeasurementTime(11);
    fClock.SetMicroseconds(9000000000);
    EXPECT_EQ(Send(*device, 24), 0);
    EXPECT_EQ(device->GetLatestMeasurementTime(), 11u);
    EXPECT_FALSE(device->GetMeasurementsStarted());

    Script(Kind::Motion, 17, -1, {});
    TraceCapture trace;
    EXPECT_EQ(Send(*device, 17), -1);
    EXPECT_EQ(Sent(Kind::Motion), 2);
    EXPECT_EQ(LastSent(Kind::Motion).first, 17);
    EXPECT_TRUE(trace.Text().empty()) << trace.Text();

    Script(Kind::Motion, 16, 0, {1, 2, 3});
    uint8_t reply[6] = {};
    int32_t length = 6;
    EXPECT_EQ(device->SendCmdAndGetResponse(16, nullptr, 0, reply, &length, 1000, 0), 0);
    EXPECT_EQ(length, 3);
}

// The motion detector has no record: neither operation needs the device, so
// one that was never opened shows no library call (which would assert).
TEST_F(WendleDeviceTest, TheMotionDetectorHasNoRecord)
{
    std::unique_ptr<GWendleBaseDevice> device = MakeDevice(Kind::Motion);
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // The filling must survive the read, which fails without writing to the buffer.
    std::vector<uint8_t> buffer(128, 0x11);
    EXPECT_EQ(device->ReadSensorDDSMemory(buffer.data(), 0, 128, 5000, 0), -1);
    EXPECT_EQ(device->WriteSensorDDSMemory(buffer.data(), 0, 128, 15000, 0), -1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(128, 0x11));
    EXPECT_TRUE(dialogs.Shown().empty());
}

// Each call breaks a rule of the device and must end in exactly one report naming the right class
// and function. The unopened devices lack a handle; the open probe serves for rules that hold even
// with one: no negative period, no open without a port reference, and no use of the byte stream
// calls.
TEST_F(WendleDeviceTest, BrokenCallingContractsEndTheProgram)
{
    std::unique_ptr<GWendleBaseDevice> unopened = MakeDevice(Kind::Interface);
    std::unique_ptr<GWendleBaseDevice> motion = MakeDevice(Kind::Motion);
    std::unique_ptr<GWendleBaseDevice> open = Opened(Kind::Probe);
    uint8_t buffer[128] = {};
    uint32_t count = 1;
    int32_t length = 1;
    struct Call
    {
        const wchar_t* reported;   // the file and function the report names
        std::function<void()> call;
    };
    // The same helper is reported under different names, depending on the function that finds the
    // missing handle: command 26 on the interface fails in its initialise function, other commands
    // in the base class, and the motion detector in its own override.
    const Call calls[] = {
        {L"GWendleBaseDevice, SendCmdAndGetResponse", [&] { Send(*unopened, 16); }},
        {L"GWendleDevice, SendInitCmdAndGetResponse", [&] { Send(*unopened, 26); }},
        {L"GPellquinDevice, SendCmdAndGetResponse", [&] { Send(*motion, 16); }},
        {L"GWendleBaseDevice, SendCmd", [&] { unopened->SendCmd(25, nullptr, 0); }},
        {L"GWendleBaseDevice, ReadRawMeasurements", [&] { unopened->ReadRawMeasurements(-1); }},
        {L"GPellquinDevice, ReadRawMeasurements", [&] { motion->ReadRawMeasurements(-1); }},
        {L"GWendleBaseDevice, MeasurementsAvailable", [&] { unopened->MeasurementsAvailable(); }},
        {L"GWendleBaseDevice, ReadNonVolatileMemory", [&] { unopened->ReadNonVolatileMemory(0, buffer, 0, 128); }},
        {L"GWendleBaseDevice, SetMeasurementPeriod", [&] { unopened->SetMeasurementPeriod(0.1, 0, 1000); }},
        {L"GWendleBaseDevice, GetMeasurementPeriod", [&] { unopened->GetMeasurementPeriod(0, 1000); }},
        {L"GWendleBaseDevice, SetMeasurementPeriod", [&] { open->SetMeasurementPeriod(-0.1, 0, 1000); }},
        {L"GWendleBaseDevice, CalculateNearestLegalMeasurementPeriod",
         [&] { open->CalculateNearestLegalMeasurementPeriod(-0.1, 0); }},
        {L"GWendleBaseDevice, OSOpen", [&] { open->OSOpen(nullptr); }},
        {L"GWendleBaseDevice, OSBytesAvailable", [&] { open->BytesAvailable(); }},
        {L"GWendleBaseDevice, OSRead", [&] { open->Read(buffer, &length, 1); }},
        {L"GWendleBaseDevice, OSWrite", [&] { open->Write(buffer, &count); }},
    };
    for (const Call& call : calls)
    {
        SCOPED_TRACE(ConvertWideToUTF8(call.reported));
        // Made anew for each call, so that the one dialog expected is this call's and not left
        // from the last. The size is an ASSERT because the next line reads the first entry.
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        EXPECT_TRUE(EndsInAssertion(call.call));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_NE(dialogs.Shown()[0].text.find(call.reported), cppstring::npos) << dialogs.Shown()[0].text;
    }
    // The assertions struck before the library was reached: the probe is still the one open
    // sensor, and no command was sent to it.
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 1);
    EXPECT_EQ(Sent(Kind::Probe), 0);
}
}
