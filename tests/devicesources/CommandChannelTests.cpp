// The command channel of a device source against the scripted device: what
// is written and read, what is logged, and which failures are reported to
// the coordinator.
#include "tests/devicesources/DeviceSourceTestSupport.h"

#include <chrono>
#include <thread>

namespace
{
// Adds a text counter to the shared fixture. The tests reach a scripted device through
// GMBLSource's raw and command calls, then compare what the caller got back with the log, the
// traces, the trouble flag and the message queue.
class CommandChannel : public DeviceSourceTest
{
protected:
    // Each search restarts one character past the last hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa". The tests need an exact number, because a line logged twice is as
    // wrong as one that is absent.
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

// What one exchange with the device did.
struct Outcome
{
    // The code the call returned, kept apart from the count because a read can bring no bytes and
    // still answer something other than -1, as the 4 in the table shows.
    int32_t result = 0;
    // The count argument as the call left it. For a write it stays at the 3 offered even when the
    // result is -1, so it does not tell how much was sent.
    int32_t count = 0;
    // Filled by the read exchanges only; a write leaves it empty.
    std::string bytes;
};
}

TEST_F(CommandChannel, EachExchangeAnswersAndReportsAsItShould)
{
    // One row of the table: how to prepare the device, which call to make, and every trace the
    // call should leave behind.
    struct Case
    {
        const char* name;
        // Applied after the script has run and just before the exchange, so the source still holds
        // a device, only one that is no longer open.
        bool closed;                                        // the device is closed
        std::function<void(ScriptedDevice&)> script;
        std::function<Outcome(GMBLSource&)> exchange;
        Outcome expected;
        // Stands for two effects that must agree: the source's trouble flag, and exactly one
        // posted record carrying the source's ID.
        bool trouble;
        const char* logged;                                 // a log line, or null for none
        // Looked for as a part of the captured traces. Null means the traces are not checked, not
        // that there must be none, unlike the log text above.
        const char* traced;
    };
    // Offers three bytes and hands the count over by address, so a call that changed it would show
    // in the outcome.
    const auto rawWrite = [](GMBLSource& source) {
        uint32_t count = 3;
        Outcome out;
        out.result = source.MBLRawBytesToInterface(reinterpret_cast<const uint8_t*>("abc"), &count);
        out.count = int32_t(count);
        return out;
    };
    // Builds an exchange for a given number of bytes. The count goes in as the number asked for
    // and comes out as the number read: asking 5 with only "he" queued gives 2. The 150 is the
    // time-out that the device must see during the read.
    const auto rawRead = [](int32_t asked) {
        return [asked](GMBLSource& source) {
            uint8_t buffer[64] = {};
            Outcome out;
            out.count = asked;
            out.result = source.MBLRawBytesFromInterface(buffer, &out.count, 64, 150);
            // A negative count turned into size_t would become a huge length, so it is held at 0
            // before the bytes are copied.
            out.bytes.assign(reinterpret_cast<char*>(buffer), size_t(std::max(out.count, 0)));
            return out;
        };
    };
    const auto lineRead = [](int32_t maxBytes) {
        return [maxBytes](GMBLSource& source) {
            uint8_t buffer[64] = {};
            Outcome out;
            // A start value that no row expects, so a call that left the count untouched would
            // fail the comparison instead of passing as 0.
            out.count = 99;
            // Uses 200 where the raw read uses 150, so the recorded time-outs belong to one of two
            // known values. The limits used, 32 at most, stay below the 64 bytes of the buffer.
            out.result = source.MBLRawBytesToDelimeterFromInterface(buffer, '\n', &out.count, maxBytes, 200);
            out.bytes.assign(reinterpret_cast<char*>(buffer), size_t(std::max(out.count, 0)));
            return out;
        };
    };
    const auto none = [](ScriptedDevice&) {};
    // A closed device is not trouble: the write answers 0 with its count untouched, the reads
    // answer -1 with count 0, and nothing is logged. The delimiter belongs to the line, so "12.5
    // g\nnext" gives the 7 bytes up to and including the newline. Asking a raw read for 0 bytes is
    // silent, while a line read with a limit of 0 counts as having read nothing and reports
    // trouble.
    const std::vector<Case> cases = {
        {"write to a closed device", true, none, rawWrite, {0, 3, ""}, false, nullptr, nullptr},
        {"read from a closed device", true, none, rawRead(5), {-1, 0, ""}, false, nullptr, nullptr},
        {"line from a closed device", true, none, lineRead(10), {-1, 0, ""}, false, nullptr, nullptr},
        {"write accepted", false, none, rawWrite, {0, 3, ""}, false, nullptr, nullptr},
        {"write answering -1", false, [](ScriptedDevice& d) { d.writeFailures = 1; }, rawWrite, {-1, 3, ""}, true,
         "Write timeout?", "============================ Write timeout? =========================="},
        {"read brings bytes", false, [](ScriptedDevice& d) { d.QueueRead("hello"); }, rawRead(5), {0, 5, "hello"},
         false, nullptr, nullptr},
        {"read brings fewer bytes", false, [](ScriptedDevice& d) { d.QueueRead("he"); }, rawRead(5), {0, 2, "he"},
         false, nullptr, nullptr},
        {"read brings nothing", false, [](ScriptedDevice& d) { d.emptyReadResult = 4; }, rawRead(5), {4, 0, ""}, true,
         "Read Zero bytes.", "HandleTroubleCommunicating is posting message to delete "},
        {"nothing asked, nothing read", false, none, rawRead(0), {0, 0, ""}, false, nullptr, nullptr},
        {"line up to its delimiter", false, [](ScriptedDevice& d) { d.QueueRead("12.5 g\nnext"); }, lineRead(32),
         {0, 7, "12.5 g\n"}, false, nullptr, nullptr},
        {"line stops at maxBytes", false, [](ScriptedDevice& d) { d.QueueRead("abcdefgh"); }, lineRead(4),
         {0, 4, "abcd"}, false, nullptr, nullptr},
        {"line without delimiter ends with the input", false, [](ScriptedDevice& d) { d.QueueRead("ab"); },
         lineRead(32), {0, 2, "ab"}, false, nullptr, nullptr},
        {"line brings nothing", false, none, lineRead(32), {0, 0, ""}, true, "Read zero bytes...", nullptr},
        {"line of maxBytes 0", false, [](ScriptedDevice& d) { d.QueueRead("x\n"); }, lineRead(0), {0, 0, ""}, true,
         "Read zero bytes...", nullptr},
    };
    for (const Case& c : cases)
    {
        ScriptedDevice* device = nullptr;
        ScriptedSource* source = NewConnectedSource(&device);
        // Runs on a device that is already open, so a scripted write failure or queued text meets
        // the exchange and not the connecting.
        c.script(*device);
        if (c.closed)
            device->Close();
        // Opened only after the setup, so that whatever connecting or closing may log cannot upset
        // the rows that expect an empty log.
        OpenLog();
        TraceCapture traces;
        const Outcome out = c.exchange(*source);
        // Reading the text closes the log, so this has to come after the exchange, and nothing
        // later in the pass is logged.
        const std::string logged = LoggedText();
        EXPECT_EQ(out.result, c.expected.result) << c.name;
        EXPECT_EQ(out.count, c.expected.count) << c.name;
        EXPECT_EQ(out.bytes, c.expected.bytes) << c.name;
        EXPECT_EQ(source->IsTroubleReported(), c.trouble) << c.name;
        // Compares the whole list, so a second record for the same failure fails the row just as a
        // missing one does.
        EXPECT_EQ(PostedFailures(), c.trouble ? std::vector<uint32_t>{source->GetID()} : std::vector<uint32_t>{})
            << c.name;
        if (c.logged != nullptr)
        {
            // The space before and the newline after tie the text to the end of a line, and the
            // count of 1 rules out a repeated message.
            EXPECT_EQ(Count(logged, std::string(" ") + c.logged + "\n"), 1u) << c.name << ": " << logged;
        }
        else
        {
            EXPECT_TRUE(logged.empty()) << c.name << ": " << logged;
        }
        if (c.traced != nullptr)
        {
            EXPECT_NE(traces.Text().find(Wide(c.traced)), cppstring::npos) << c.name;
        }
        // Chosen by name because the result alone is not enough: writing to a closed device
        // answers 0 as well, though no bytes are expected there.
        if (c.expected.result == 0 && std::string(c.name) == "write accepted")
        {
            EXPECT_EQ(device->WrittenText(), "abc");
        }
        // Every read ran under the caller's time-out, and the device's own
        // came back afterwards.
        for (uint32_t timeOut : device->readTimeOuts)
            EXPECT_TRUE(timeOut == 150u || timeOut == 200u) << c.name << " " << timeOut;
        EXPECT_EQ(device->GetTimeOut(), 2000u) << c.name;
        // The queue outlives the pass. Without this, records of one row would be counted against
        // the next, whose source may have another ID.
        ClearPendingMessages();
        Server()->DeleteAllSources();
    }
}

TEST_F(CommandChannel, ACommandIsWrittenThenPausedForAndLogged)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    // The name becomes part of the source description, which the log line carries between the
    // function's name and the command.
    source->SetDeviceName(L"usb 1");
    OpenLog();
    EXPECT_EQ(source->MBLCommandToInterface("s{6,0}\r", 25), 0);
    EXPECT_EQ(source->MBLCommandToInterface("s\r", 0), 0);
    // A negative pause is accepted like 0: the command is still written and logged, with the -5
    // shown as given.
    EXPECT_EQ(source->MBLCommandToInterface("s\r", -5), 0);
    const std::string logged = LoggedText();
    EXPECT_EQ(device->WrittenText(), "s{6,0}\rs\rs\r");
    // The fixture's sleep hook records the milliseconds instead of waiting, so one entry of 25
    // proves both the length of the pause and that the other two commands asked for none.
    EXPECT_EQ(sleeps, std::vector<int>{25}) << "no pause for 0 or less";
    // Taken from the source instead of written out, so the expected log lines follow whatever form
    // the description has.
    const std::string description = ConvertWideToUTF8(source->GetSourceDescription(false));
    // The command is logged raw, so its carriage return stands in the line before "TImeout", whose
    // spelling has to match the logged text exactly.
    EXPECT_EQ(Count(logged, "MBLCommandToInterface: " + description + " s{6,0}\rTImeout: 25\n"), 1u) << logged;
    EXPECT_EQ(Count(logged, "MBLCommandToInterface: " + description + " s\rTImeout: 0\n"), 1u) << logged;
    EXPECT_EQ(Count(logged, "MBLCommandToInterface: " + description + " s\rTImeout: -5\n"), 1u) << logged;
    EXPECT_FALSE(source->IsTroubleReported());
}

TEST_F(CommandChannel, AFailedCommandIsNeitherPausedForNorLoggedAsSent)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    // A budget that is used up: one write fails and the next goes through, which the last command
    // of this test relies on.
    device->writeFailures = 1;
    OpenLog();
    EXPECT_EQ(source->MBLCommandToInterface("s\r", 40), -1);
    const std::string logged = LoggedText();
    // The failed command asked for 40 ms, so an empty list shows that the pause depends on the
    // write having succeeded.
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(Count(logged, "MBLCommandToInterface: "), 0u) << logged;
    EXPECT_EQ(Count(logged, " Write timeout?\n"), 1u) << logged;
    // With the log closed nothing is logged at all.
    EXPECT_EQ(source->MBLCommandToInterface("s\r", 0), 0);
    // Only the second command is there; the failed one left no bytes on the device.
    EXPECT_EQ(device->WrittenText(), "s\r");
}

TEST_F(CommandChannel, EveryFailurePostsItsOwnRecordWithTheSourceID)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    // Two failures in a row on one source, to show that the flag set by the first does not hold
    // back the record of the second.
    device->writeFailures = 2;
    uint32_t count = 1;
    EXPECT_EQ(source->MBLRawBytesToInterface(reinterpret_cast<const uint8_t*>("x"), &count), -1);
    // Set again because the call takes the count by address and may change it.
    count = 1;
    EXPECT_EQ(source->MBLRawBytesToInterface(reinterpret_cast<const uint8_t*>("x"), &count), -1);
    EXPECT_EQ(PostedFailures(), (std::vector<uint32_t>{source->GetID(), source->GetID()}));
    // Goes through a copy of the queue and skips other messages, so unrelated records do not
    // disturb the check.
    for (const GMessenger& record : CopyPendingMessages())
        if (record.Message == kMsgTroubleCommunicating)
        {
            EXPECT_EQ(record.TargetID, Coordinator()->GetID());
            // PostedFailures reads the ID through the record's data pointer; the record must own
            // that data, since it waits in the queue after the failing call has returned.
            EXPECT_TRUE(record.OwnsData);
            EXPECT_EQ(record.Function, "HandleTroubleCommunicating");
        }
}

TEST_F(CommandChannel, DuringAnyFirmwareUpdateFailuresAreSilent)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    // A second source, of another type and without a device, does the updating. The failures come
    // from the first one, so the silence has to reach across sources.
    ScriptedSource* updating = NewSource(kStdTypeSourceMBLOhausScoutPro);
    updating->SetUpdatingFirmware(true);
    device->writeFailures = 1;
    uint32_t count = 1;
    EXPECT_EQ(source->MBLRawBytesToInterface(reinterpret_cast<const uint8_t*>("x"), &count), -1);
    uint8_t buffer[4];
    int32_t asked = 4;
    // Nothing is queued, so the read brings no bytes. Its result is left unchecked, because only
    // the missing report matters here.
    source->MBLRawBytesFromInterface(buffer, &asked, 4, 10);
    EXPECT_FALSE(source->IsTroubleReported());
    EXPECT_TRUE(PostedFailures().empty());
    // The update's end ends the silence; so does the updating source's end.
    updating->SetUpdatingFirmware(false);
    // Switched on again so that the source is deleted in the middle of an update. The report that
    // follows then shows that the deleted source no longer keeps the others silent.
    updating->SetUpdatingFirmware(true);
    Server()->DeleteChildByID(updating->GetID());
    source->HandleTroubleCommunicating();
    EXPECT_TRUE(source->IsTroubleReported());
    EXPECT_EQ(PostedFailures(), std::vector<uint32_t>{source->GetID()});
}

// Run under the thread sanitizer too.
TEST_F(CommandChannel, AWorkerThreadReportsTroubleThroughTheQueueOnly)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    source->SetDeviceName(L"usb 2");
    // The thread holds a bare pointer to the source, so it has to be joined before the fixture
    // deletes the sources.
    std::thread worker([source] {
        for (int i = 0; i < 3; ++i)
            source->HandleTroubleCommunicating();
    });
    // The main thread looks at the queue and the flag meanwhile.
    size_t seen = 0;
    bool reported = false;
    // Between looks the main thread lets go, as its message loop does: a
    // loop holding the queue's lock back to back starves the poster's tries.
    while (seen < 3)
    {
        seen = GetPendingMessageCount();
        // The flag stands on the left so that it is read on every pass; the other way round, the
        // reading would stop after the first true and the threads would meet on it less often.
        // Once three records are seen, the first call has returned, so its flag must be visible by
        // then.
        reported = source->IsTroubleReported() || reported;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Ends the worker before the final checks, which then look at a settled queue and flag.
    worker.join();
    EXPECT_TRUE(reported);
    EXPECT_TRUE(source->IsTroubleReported());
    // The round brackets matter: they make three copies of the ID, where braces would make a list
    // of the two numbers.
    EXPECT_EQ(PostedFailures(), std::vector<uint32_t>(3, source->GetID()));
}
