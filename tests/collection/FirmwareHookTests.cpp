// A device source's firmware hooks: the version number, the firmware file
// in the support folder and the process-wide memory of it, and the firmware
// thread that the device lock is handed to and taken back from.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GFirmwareUpdater.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// A device whose lock calls are counted by the thread that makes them.
class LockCountingDevice : public GDeviceIO
{
public:
    LockCountingDevice() : GDeviceIO(kStdTypeDeviceIOUSBTessora, nullptr, GPortRef(2, L"/dev/fw", L"fw", 2295, 1)) {}
    ~LockCountingDevice() override
    {
        if (IsOpen())
            Close();
    }
    int32_t OSOpen(void*) override { return 0; }
    int32_t OSClose() override { return 0; }
    bool LockIO(int32_t tries) override
    {
        const bool taken = GDeviceIO::LockIO(tries);
        Count(taken ? "lock" : "lock refused");
        return taken;
    }
    bool UnlockIO() override
    {
        const bool released = GDeviceIO::UnlockIO();
        Count(released ? "unlock" : "unlock refused");
        return released;
    }
    // "main " or "other " followed by the call, in order.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fCalls;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fCalls.clear();
    }
    std::thread::id mainThread = std::this_thread::get_id();

private:
    void Count(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fCalls.push_back((std::this_thread::get_id() == mainThread ? "main " : "other ") + call);
    }
    std::mutex fMutex;
    std::vector<std::string> fCalls;
};

class ScriptedUpdater : public GFirmwareUpdater
{
public:
    ScriptedUpdater(GMBLSource* source, int32_t result, std::atomic<int>* runs, std::atomic<bool>* heldLock)
        : GFirmwareUpdater(source), fResult(result), fRuns(runs), fHeldLock(heldLock)
    {
    }
    int32_t DoFirmwareUpdate() override
    {
        ++*fRuns;
        // The device lock is the thread's: taking it again succeeds at once.
        GDeviceIO* device = source->GetDevice();
        *fHeldLock = device->LockIO(0);
        if (*fHeldLock)
            device->UnlockIO();
        return fResult;
    }

private:
    int32_t fResult;
    std::atomic<int>* fRuns;
    std::atomic<bool>* fHeldLock;
};

// A kind that can be updated: "x-*.hex" files, kept for the process.
class UpdatableSource : public PlainDeviceSource
{
public:
    UpdatableSource() : PlainDeviceSource(kStdTypeSourceMBLTessora, nullptr) {}
    GFirmwareUpdater* CreateFirmwareUpdater() override
    {
        ++created;
        return makeUpdater ? new ScriptedUpdater(this, result, &runs, &heldLock) : nullptr;
    }
    cppstring GetFirmwareFilePattern() override { return L"x-*.hex"; }
    cppstring GetFirmwareFileName() override { return GetKeptFirmwareFileName(&sKept); }
    double GetAvailableFirmwareVersion() override { return GetKeptFirmwareVersion(&sKept); }

    static KeptFirmwareFile sKept;
    bool makeUpdater = true;
    int32_t result = 0;
    std::atomic<int> created{0};
    std::atomic<int> runs{0};
    std::atomic<bool> heldLock{false};
};
GMBLSource::KeptFirmwareFile UpdatableSource::sKept;

class FirmwareTest : public ::testing::Test
{
protected:
    FirmwareTest()
    {
        std::filesystem::create_directories(fFolder.Path() + "Support");
        UpdatableSource::sKept = GMBLSource::KeptFirmwareFile();
        DeleteAllPendingMessages();
    }
    ~FirmwareTest() override
    {
        UpdatableSource::sKept = GMBLSource::KeptFirmwareFile();
        DeleteAllPendingMessages();
    }
    void AddFile(const std::string& name) { fFolder.WriteFile("Support/" + name, "hex"); }
    // A source over an open device, whose lock the main thread holds.
    LockCountingDevice* Connect(UpdatableSource* source)
    {
        auto* device = new LockCountingDevice;
        EXPECT_EQ(device->Open(nullptr), 0);
        source->SetPortRef(device->GetPortRef());
        source->SetDevice(device);
        device->ClearCalls();
        return device;
    }
    // Waits for the thread's 311 and answers the pending records of 311 and
    // 266 in queue order.  The thread's body ends on its own (it posts 311
    // before 266): the wait is for that end, as a join waits.
    static std::vector<GMessenger> WaitForTheThread(const GMBLSource& source)
    {
        const uint32_t sourceID = source.GetID();
        const auto running = [&source] {
            return !IsMessagePending(kMsgFirmwareUpdateDone) ||
                   (source.GetFirmwareThread() != nullptr && source.GetFirmwareThread()->IsAlive());
        };
        while (running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::vector<GMessenger> records;
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgFirmwareUpdateDone || record.Message == kMsgTroubleCommunicating)
                records.push_back(record);
        EXPECT_FALSE(records.empty());
        if (!records.empty())
        {
            EXPECT_EQ(records[0].Message, kMsgFirmwareUpdateDone);
            EXPECT_EQ(records[0].TargetID, sourceID);
        }
        return records;
    }

    // The application object with the shipped support files; then the
    // support folder is the test's.
    ScopedTopLevelFolder fShipped{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    TempFolder fFolder;
    ScopedTopLevelFolder fTop{fFolder.WidePath()};
};

TEST_F(FirmwareTest, TheVersionIsKeptAtSixSignificantDigits)
{
    UpdatableSource source;
    EXPECT_EQ(source.versionNumber, -1.0);
    source.SetVersionNumber(6.06261234);
    EXPECT_EQ(source.versionNumber, 6.06261);
    EXPECT_EQ(source.versionText, L"6.06261");
    source.SetVersionNumber(2.0);
    EXPECT_EQ(source.versionText, L"2");
}

TEST_F(FirmwareTest, TheFileOfTheHighestVersionIsFound)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        const wchar_t* expected;   // null: the first listed of the equal ones
    };
    const std::vector<Case> cases = {
        {"two versions", {"x-100000.hex", "x-200000.hex", "y-300000.hex"}, L"x-200000.hex"},
        {"equal versions", {"x-100000.hex", "x-0100000.hex"}, nullptr},
        {"none", {"y-300000.hex"}, L""},
        {"no digits", {"x-abc.hex"}, L""},
    };
    for (const Case& c : cases)
    {
        TempFolder folder;
        std::filesystem::create_directories(folder.Path() + "Support");
        for (const std::string& file : c.files)
            folder.WriteFile("Support/" + file, "hex");
        ScopedTopLevelFolder top(folder.WidePath());
        UpdatableSource source;
        cppstring expected = c.expected != nullptr ? cppstring(c.expected) : cppstring();
        if (c.expected == nullptr)
            expected = GetMatchingFileNames(GFileRef(OSGetSupportFolder(), 0), L"x-*.hex", false).at(0);
        EXPECT_EQ(source.FindFirmwareFile(L"x-*.hex"), expected) << c.name;
        UpdatableSource::sKept = GMBLSource::KeptFirmwareFile();
        if (expected.empty())
        {
            EXPECT_EQ(source.GetAvailableFirmwareVersion(), 0.0) << c.name;
        }
    }
}

TEST_F(FirmwareTest, TheVersionOfAFileComesFromTheDigitsOfItsName)
{
    AddFile("base-dm606260.hex");
    UpdatableSource source;
    EXPECT_EQ(source.FindFirmwareFile(L"base-dm*.hex"), L"base-dm606260.hex");
    AddFile("x-606260.hex");
    EXPECT_EQ(source.GetFirmwareFileVersion(L"x-*.hex"), 6.0626);
}

TEST_F(FirmwareTest, AFoundNameIsKeptAndAMissingOneSearchedAgain)
{
    UpdatableSource source;
    EXPECT_EQ(source.GetFirmwareFileName(), L"");
    EXPECT_EQ(source.GetAvailableFirmwareVersion(), 0.0);
    AddFile("x-100000.hex");
    EXPECT_EQ(source.GetFirmwareFileName(), L"x-100000.hex");
    EXPECT_EQ(source.GetAvailableFirmwareVersion(), 1.0);
    AddFile("x-200000.hex");
    UpdatableSource another;
    EXPECT_EQ(another.GetFirmwareFileName(), L"x-100000.hex");
    EXPECT_EQ(another.GetAvailableFirmwareVersion(), 1.0);
}

TEST_F(FirmwareTest, TheBaseKnowsNoFirmware)
{
    struct Plain : PlainDeviceSource
    {
        Plain() : PlainDeviceSource(kStdTypeSourceMBLTessora, nullptr) {}
    } plain;
    AddFile("x-100000.hex");
    EXPECT_EQ(plain.GetRequiredFirmwareVersion(), 0.0);
    EXPECT_EQ(plain.CreateFirmwareUpdater(), nullptr);
    EXPECT_EQ(plain.GetFirmwareFilePattern(), L"");
    EXPECT_EQ(plain.GetFirmwareFileName(), L"");
    EXPECT_EQ(plain.GetAvailableFirmwareVersion(), 0.0);
}

TEST_F(FirmwareTest, FinishingWithoutAnUpdateChangesNothing)
{
    UpdatableSource source;
    LockCountingDevice* device = Connect(&source);
    source.FinishFirmwareUpdate();
    EXPECT_TRUE(device->Calls().empty());
    EXPECT_FALSE(source.IsUpdatingFirmware());
}

TEST_F(FirmwareTest, TheDeviceLockGoesToTheThreadAndComesBack)
{
    struct Case
    {
        const char* name;
        bool makeUpdater;
        int32_t result;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"success", true, 0, false},
        {"operating system failed", true, 1, true},
        {"calculator program failed", true, 2, true},
        {"no updater", false, 0, true},
    };
    for (const Case& c : cases)
    {
        UpdatableSource source;
        source.makeUpdater = c.makeUpdater;
        source.result = c.result;
        LockCountingDevice* device = Connect(&source);
        source.StartFirmwareUpdate();
        EXPECT_TRUE(source.IsUpdatingFirmware()) << c.name;
        const std::vector<GMessenger> records = WaitForTheThread(source);
        ASSERT_EQ(records.size(), c.fails ? 2u : 1u) << c.name;
        if (c.fails)
        {
            EXPECT_EQ(records[1].TargetID, uint32_t(kStdTypeMBLBrain)) << c.name;
            ASSERT_NE(records[1].Data, nullptr) << c.name;
            EXPECT_EQ(*static_cast<uint32_t*>(records[1].Data), source.GetID()) << c.name;
        }
        source.FinishFirmwareUpdate();
        EXPECT_FALSE(source.IsUpdatingFirmware()) << c.name;
        EXPECT_EQ(source.GetFirmwareThread(), nullptr) << c.name;
        EXPECT_EQ(source.runs, c.makeUpdater ? 1 : 0) << c.name;
        if (c.makeUpdater)
        {
            EXPECT_TRUE(source.heldLock) << c.name;
        }
        std::vector<std::string> expected = {"main unlock", "other lock"};
        if (c.makeUpdater)
            expected.insert(expected.end(), {"other lock", "other unlock"});
        expected.insert(expected.end(), {"other unlock", "main lock"});
        EXPECT_EQ(device->Calls(), expected) << c.name;
        // The main thread owns the device again.
        EXPECT_TRUE(device->UnlockIO()) << c.name;
        EXPECT_FALSE(device->UnlockIO()) << c.name;
        DeleteAllPendingMessages();
    }
}

TEST_F(FirmwareTest, ALockThatStaysTakenFailsTheUpdateWithoutEndingTheProgram)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    UpdatableSource source;
    LockCountingDevice* device = Connect(&source);
    ASSERT_TRUE(device->UnlockIO());
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        held = device->LockIO(0);
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (held)
            device->UnlockIO();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    device->ClearCalls();

    // The firmware thread's tries of the lock, 1 ms apart.
    std::atomic<int> tries{0};
    const std::thread::id main = std::this_thread::get_id();
    SetYieldHook([&tries, main](int) {
        if (std::this_thread::get_id() != main)
            ++tries;
    });
    source.StartFirmwareUpdate();
    const std::vector<GMessenger> records = WaitForTheThread(source);
    SetYieldHook(nullptr);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].Message, kMsgTroubleCommunicating);
    EXPECT_GE(tries, kFirmwareLockWaitMilliseconds) << "the thread tried the lock for a second";
    source.FinishFirmwareUpdate();
    // The firmware thread released nothing; neither did the main thread,
    // which held nothing.
    EXPECT_EQ(device->Calls(),
              (std::vector<std::string>{"main unlock refused", "other lock refused", "main lock refused"}));
    release = true;
    holder.join();

    EXPECT_EQ(source.created, 0);
    EXPECT_FALSE(source.IsUpdatingFirmware());
    EXPECT_TRUE(dialogs.Shown().empty());
}
}  // namespace
