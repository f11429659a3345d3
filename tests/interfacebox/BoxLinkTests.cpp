// The whole link to a simulated box: a command sent through a text reply
// stream's source, the box's reply through the USB device's listener, text
// filter and receive FIFO, and the record read from the stream.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/interfacebox/GMBLTessoraTextInputStream.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/app/GApplicationBrain.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// Runs a text reply stream against one simulated box on a counter that stands in for the clock, so
// waits made through the sleep hook take no real time. The fixture wires driver node, box, source,
// device and stream together. Each test then shapes or configures the box and calls Ask, which
// sends a command, lets the listener finish and only then pulls the bytes and parses one record.
// The box's log shows which commands reached it.
const char kNode[] = "/dev/tlxusb0";

class BoxLinkTest : public testing::Test
{
protected:
    BoxLinkTest()
    {
        // Both hooks capture the shared pointer by value, so the counter stays alive as long as a
        // hook does. It counts microseconds: a sleep of 10 ms adds 10000.
        SetClockHook([now = fNow] { return now->load(); });
        SetSleepHook([now = fNow](int milliseconds) { *now += int64_t(milliseconds) * 1000; });
        fDriver.AddNode(kNode);
        fDriver.SetReadTimeOutOverride(0);
        fBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kNode);
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        server->AddSource(fSource);
        const GPortRef port(2, L"/dev/tlxusb0", L"Box 0", 2295, 1);
        fSource->SetDevice(new GUSBTessoraDevice(kStdTypeDeviceIOUSBTessora, fSource, port));
        fSource->SetPortRef(port);
        // A constructor cannot hold a fatal assertion, so a failed open is only recorded and the
        // set-up goes on.
        EXPECT_EQ(fSource->OpenDevice(port), 0);
        fStream = std::make_unique<GMBLTessoraTextInputStream>(fSource);
    }
    ~BoxLinkTest() override
    {
        // The stream was built on the source, so it goes before the sources are deleted. The box
        // was built on fDriver, which as a member outlives this body. The hooks are removed last,
        // so the teardown still runs on the test clock.
        fStream.reset();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fBox.reset();
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }

    // The command sent; the first record of the reply, once the listener
    // has taken every transfer of it.
    std::vector<double> Ask(const std::string& command)
    {
        fStream->SendCommandToInterface(command);
        // Without this wait the stream could be read while part of the reply is still on its way,
        // and the record would come out short or missing.
        EXPECT_TRUE(fDriver.WaitForReaderWaiting(kNode, 5000)) << command;
        fStream->AppendAvailableBytes();
        std::vector<double> values;
        // The result is not checked here: when there is no record the vector stays empty, which is
        // what the silent-box test looks for.
        fStream->ProcessNextRecord(&values);
        return values;
    }

    ScopedAppBrain fBrain;
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    ScriptedSource* fSource = nullptr;
    std::unique_ptr<GMBLTessoraTextInputStream> fStream;
};

TEST_F(BoxLinkTest, TheStatusArrivesWholeHoweverTheBoxShapesItsTransfers)
{
    struct Case
    {
        const char* name;
        std::function<void(SimulatedInterfaceBox&)> shape;
        size_t values;   // 0: no record
    };
    const std::vector<Case> cases = {
        {"plain", [](SimulatedInterfaceBox&) {}, 17},
        {"zero padding, trimmed by the text filter", [](SimulatedInterfaceBox& box) { box.SetZeroPadding(true); }, 17},
        {"split in a number", [](SimulatedInterfaceBox& box) { box.SetSplitAt(100); }, 17},
        // The transfer holding it is dropped whole: the record loses values.
        {"a byte one", [](SimulatedInterfaceBox& box) { box.SetInsertedOneAt(100); }, 13},
    };
    fBox->SetStatusValue(0, 6.0627);
    for (const Case& c : cases)
    {
        c.shape(*fBox);
        const std::vector<double> values = Ask(kTessoraStatusCommand);
        // Fatal, because the checks below index into the vector. Only a whole record of 17 has its
        // values compared; once values are lost, positions no longer identify them.
        ASSERT_EQ(values.size(), c.values) << c.name;
        if (c.values == 17)
        {
            EXPECT_DOUBLE_EQ(values[0], 6.0627) << c.name;
            EXPECT_EQ(values[3], 8888.0) << c.name;
        }
        EXPECT_EQ(fStream->GetLength(), 0) << c.name << ": the line end is consumed with the record";
        // The box is shared by all cases, so each shaping is undone before the next. A split is
        // switched off with 0, the inserted byte with -1.
        fBox->SetZeroPadding(false);
        fBox->SetSplitAt(0);
        fBox->SetInsertedOneAt(-1);
    }
    ASSERT_EQ(fBox->Log().size(), cases.size());
    EXPECT_EQ(fBox->Log().back().text, "s{7}\r");
}

TEST_F(BoxLinkTest, AutoIDsAndReadingsOfTheChannelsComeBackAsValues)
{
    fBox->SetChannel(2, 2, SimulatedSignal{SimulatedSignal::kConstant, {1.25}});
    fBox->SetChannel(5, 2, SimulatedSignal{SimulatedSignal::kConstant, {0.5}});
    // The reply has one value per channel in channel order: channels 2 and 5 were given ID 2, so
    // the second and fifth values are 2 and the rest 0.
    EXPECT_EQ(Ask(MakeAutoIDQueryCommand(0)), (std::vector<double>{0, 2, 0, 0, 2, 0}));
    EXPECT_EQ(Ask(MakeCommandString({9, double(ConvertChannelIndexToID(2))})), std::vector<double>{1.25});
    EXPECT_EQ(Ask(MakeCommandString({8, double(ConvertChannelIndexToID(5)), 0})), (std::vector<double>{2, 0, 0}));
}

TEST_F(BoxLinkTest, ASilentBoxGivesNoRecordAndTheStreamWaits)
{
    fBox->SetSilent(true);
    EXPECT_TRUE(Ask(kTessoraStatusCommand).empty());
    EXPECT_EQ(fStream->GetBlockCount(), 0);
    fBox->SetSilent(false);
    // A full record straight after the silence shows that the unanswered command left nothing
    // behind to spoil the next reply.
    EXPECT_EQ(Ask(kTessoraStatusCommand).size(), 17u);
}
}
