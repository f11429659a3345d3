// A fixture of the interface box's source over a simulated box: the
// program's clock and sleeps on a test clock, a simulated driver with one box
// on "/dev/tlxusb0", and a box source made by the source server whose USB
// device is open on it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "tests/support/KelmoraTestSupport.h"

// A cache folder of the test's own.
struct OwnCacheFolder
{
    TempFolder cache;
    ScopedCacheHome home{cache.Path()};
};

class BoxSourceTest : public testing::Test
{
protected:
    static constexpr const char* kNode = "/dev/tlxusb0";

    BoxSourceTest()
    {
        SetClockHook([now = fNow] { return now->load(); });
        SettleBeforeEachSleep();
        fDriver.AddNode(kNode);
        fDriver.SetReadTimeOutOverride(0);
        fBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kNode);
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new GMBLTessoraSource(server);
        server->AddSource(fSource);
        fSource->InitDevice(Port());
        EXPECT_EQ(fSource->OpenDevice(Port()), 0);
    }
    ~BoxSourceTest() override
    {
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fBox.reset();
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }

    static GPortRef Port() { return GPortRef(2, L"/dev/tlxusb0", L"Box 0", 2295, 1); }
    // The command texts the box received since the last call.
    std::vector<std::string> TakeCommands()
    {
        std::vector<std::string> texts;
        for (const SimulatedInterfaceBox::LoggedCommand& command : fBox->Log())
            texts.push_back(command.text);
        fBox->ClearLog();
        return texts;
    }
    // Lets the device's listener take every reply the box has sent.
    void SettleReplies() { EXPECT_TRUE(fDriver.WaitForReaderWaiting(kNode, 5000)); }
    void Advance(int milliseconds) { *fNow += int64_t(milliseconds) * 1000; }
    // Each sleep first lets the device's listener take every reply the box
    // has sent, so that a read's time-out never runs out before a reply that
    // was sent is in the device.
    void SettleBeforeEachSleep()
    {
        SetSleepHook([now = fNow, driver = &fDriver](int milliseconds) {
            if (driver->OpenNodeDescriptors() > 0)
                driver->WaitForReaderWaiting(kNode, 5000);
            *now += int64_t(milliseconds) * 1000;
        });
    }

    // Before the application objects: no recovery file of a program run by
    // hand is found, and a run's stays in the test's own folder.
    OwnCacheFolder fCacheFolder;
    ScopedAppBrain fBrain;
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    GMBLTessoraSource* fSource = nullptr;
};
