// The simulated handheld's devices, ownership, locks, commands and faults
// through the stand-in library's calls.
#include "tests/handheld/HandheldTestSupport.h"

#include <cstring>

namespace
{
std::vector<std::string> Listed(MERNIO_LIBRARY_HANDLE library, uint32_t kind)
{
    uint32_t signature = 0;
    EXPECT_EQ(MERNIO_SearchForDevices(library, kind, 1, nullptr, &signature), MERNIO_SUCCESS);
    int32_t count = 0;
    MERNIO_DEVICE_LIST_HANDLE snapshot = MERNIO_OpenDeviceListSnapshot(library, kind, &count, &signature);
    std::vector<std::string> names;
    for (int32_t i = 0; snapshot != nullptr && i < count; ++i)
    {
        char name[220];
        uint32_t status = 1;
        if (MERNIO_DeviceListSnapshot_GetNthEntry(snapshot, i, name, sizeof name, &status) == MERNIO_SUCCESS)
            names.push_back(name);
    }
    if (snapshot != nullptr)
        MERNIO_CloseDeviceListSnapshot(snapshot);
    return names;
}

std::string LastLogLine()
{
    const int32_t count = MERNIOSim_GetCallLogCount();
    char line[600] = "";
    MERNIOSim_GetCallLogLine(count - 1, line, sizeof line);
    return line;
}
}

TEST_F(HandheldTest, APluggedHandheldIsListedAsTheHandheldAndItsChildWhoseParentIsTheOpenHandle)
{
    ASSERT_EQ(MERNIOSim_PlugHandheld("Other"), 0);
    EXPECT_EQ(Listed(fLibrary, MERNIO_DEVICE_KIND_HANDHELD), (std::vector<std::string>{"HH", "Other"}));
    EXPECT_EQ(Listed(fLibrary, MERNIO_DEVICE_KIND_FTL), (std::vector<std::string>{"HH FTL", "Other FTL"}));

    MERNIO_DEVICE_HANDLE parent = nullptr;
    ASSERT_EQ(MERNIO_GetParentDeviceHandleFromChildName("HH FTL", &parent), MERNIO_SUCCESS);
    EXPECT_EQ(parent, fDevice);
    EXPECT_NE(MERNIO_GetParentDeviceHandleFromChildName("Other FTL", &parent), MERNIO_SUCCESS) << "not open";
    EXPECT_NE(MERNIO_GetParentDeviceHandleFromChildName("HH", &parent), MERNIO_SUCCESS) << "no child name";

    MERNIO_DEVICE_HANDLE child = MERNIO_Device_Open(fLibrary, "HH FTL", MERNIO_OPEN_FTL);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child, fDevice);
    EXPECT_EQ(MERNIO_Device_Lock(child, 1), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_Unlock(child), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(child, 1), MERNIO_ERROR_BAD_ARGUMENT) << "no handheld calls";
    EXPECT_EQ(MERNIO_Device_Close(child), MERNIO_SUCCESS);

    EXPECT_EQ(MERNIO_Device_Open(fLibrary, "HH FTL", MERNIO_OPEN_HANDHELD), nullptr);
    EXPECT_EQ(MERNIO_Device_Open(fLibrary, "HH", MERNIO_OPEN_FTL), nullptr);
    EXPECT_EQ(MERNIO_Device_Open(fLibrary, "Nobody", MERNIO_OPEN_HANDHELD), nullptr);
    EXPECT_EQ(MERNIO_Device_Open(fLibrary, "HH", 2), nullptr);
}

TEST_F(HandheldTest, TheRemoteCollectionFlagIsEachHandheldsOwn)
{
    ASSERT_EQ(MERNIOSim_PlugHandheld("Other"), 0);
    ASSERT_EQ(MERNIOSim_SetRemoteCollectionActive("Other", 1), 0);
    MERNIO_DEVICE_HANDLE other = MERNIO_Device_Open(fLibrary, "Other", MERNIO_OPEN_HANDHELD);
    uint8_t flag = 7;
    ASSERT_EQ(MERNIO_Device_IsRemoteCollectionActive(fDevice, &flag, 2000), MERNIO_SUCCESS);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(MERNIO_Device_IsRemoteCollectionActive(other, &flag, 2000), MERNIO_SUCCESS);
    EXPECT_EQ(flag, 1);
    MERNIO_Device_Close(other);
}

TEST_F(HandheldTest, OwnershipWaitsForAnotherHolderUpToItsTimeOutOnTheTestClock)
{
    struct Case
    {
        int32_t heldMs;
        int32_t result;
        int64_t waitedMs;
    };
    for (const Case& c : {Case{0, MERNIO_SUCCESS, 0}, Case{-1, MERNIO_ERROR_REFUSED, 0},
                          Case{11000, MERNIO_SUCCESS, 11000}, Case{13000, MERNIO_ERROR_TIMEOUT, 12000}})
    {
        ASSERT_EQ(MERNIOSim_SetOwnership(kName, c.heldMs), 0);
        const int64_t before = fClock.Micros();
        EXPECT_EQ(MERNIO_Device_AcquireExclusiveOwnership(fDevice, 12000), c.result) << c.heldMs;
        EXPECT_EQ((fClock.Micros() - before) / 1000, c.waitedMs) << c.heldMs;
        ASSERT_EQ(MERNIOSim_SetOwnership(kName, 0), 0);
    }
    // Once owned, another handle of the handheld is refused until it closes.
    MERNIO_DEVICE_HANDLE second = MERNIO_Device_Open(fLibrary, kName, MERNIO_OPEN_HANDHELD);
    EXPECT_EQ(MERNIO_Device_AcquireExclusiveOwnership(second, 12000), MERNIO_ERROR_REFUSED);
    MERNIO_Device_Close(fDevice);
    fDevice = nullptr;
    EXPECT_EQ(MERNIO_Device_AcquireExclusiveOwnership(second, 12000), MERNIO_SUCCESS);
    MERNIO_Device_Close(second);
}

TEST_F(HandheldTest, TheLockIsReentrantForItsThreadAndUnlockedOnlyByIt)
{
    ASSERT_EQ(MERNIO_Device_Lock(fDevice, 1), MERNIO_SUCCESS);
    ASSERT_EQ(MERNIO_Device_Lock(fDevice, 1), MERNIO_SUCCESS);
    int32_t otherUnlock = 0;
    std::thread([&] { otherUnlock = MERNIO_Device_Unlock(fDevice); }).join();
    EXPECT_EQ(otherUnlock, MERNIO_ERROR_REFUSED);
    EXPECT_EQ(MERNIO_Device_Unlock(fDevice), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_Unlock(fDevice), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_Unlock(fDevice), MERNIO_ERROR_REFUSED) << "one unlock too many";
}

TEST_F(HandheldTest, AnotherThreadWaitsForTheLockItsTimeOutOnTheTestClock)
{
    ASSERT_EQ(MERNIO_Device_Lock(fDevice, 1), MERNIO_SUCCESS);
    const int64_t before = fClock.Micros();
    int32_t result = 0;
    std::thread([&] { result = MERNIO_Device_Lock(fDevice, 50); }).join();
    EXPECT_EQ(result, MERNIO_ERROR_TIMEOUT);
    EXPECT_EQ(fClock.Micros() - before, 50000);
    EXPECT_EQ(MERNIO_Device_Unlock(fDevice), MERNIO_SUCCESS);
}

TEST_F(HandheldTest, AnotherThreadTakesTheLockOnceItsHolderLetsGo)
{
    ASSERT_EQ(MERNIO_Device_Lock(fDevice, 1), MERNIO_SUCCESS);
    fClock.CloseGate();
    int32_t result = 1;
    int32_t unlocked = 1;
    std::thread other([&] {
        result = MERNIO_Device_Lock(fDevice, 12000);
        unlocked = MERNIO_Device_Unlock(fDevice);
    });
    fClock.AwaitSleeperAtGate();
    EXPECT_EQ(MERNIO_Device_Unlock(fDevice), MERNIO_SUCCESS);
    fClock.OpenGate();
    other.join();
    EXPECT_EQ(result, MERNIO_SUCCESS);
    EXPECT_EQ(unlocked, MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_Lock(fDevice, 1), MERNIO_SUCCESS) << "free again";
    MERNIO_Device_Unlock(fDevice);
}

TEST_F(HandheldTest, EachCommandAnswersItsReplyBytes)
{
    ASSERT_EQ(MERNIOSim_SetFirmware(kName, 0x02, 0x47), 0);
    ASSERT_EQ(MERNIOSim_SetChannel(kName, 1, 0x01020304, MERNIOSIM_ANALOG), 0);
    std::vector<uint8_t> record(128);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = uint8_t(i * 3 + 1);
    std::vector<uint8_t> write = {2, 0, 0, 0, 0, 128};
    write.insert(write.end(), record.begin(), record.end());

    struct Case
    {
        uint8_t command;
        std::vector<uint8_t> parameter;
        std::vector<uint8_t> reply;
    };
    const std::vector<Case> cases = {
        {16, {}, {16, 0x02, 0x47, 0, 0}},
        {40, {1}, {0x04, 0x03, 0x02, 0x01}},
        {40, {5}, {0, 0, 0, 0}},
        {33, {2, 4}, {0}},
        {38, write, {}},
        {39, {2, 0, 0, 0, 0, 128, 0}, record},
        {41, {5, 3}, {}},
        {44, {0x86, 0, 0, 0}, {}},
        {24, std::vector<uint8_t>(20, 0), {}},
        {25, {}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> reply;
        ASSERT_EQ(Command(c.command, c.parameter, &reply), MERNIO_SUCCESS) << int(c.command);
        EXPECT_EQ(reply, c.reply) << int(c.command);
    }
    EXPECT_EQ(MERNIOSim_GetChannelRange(kName, 2), 4);
    EXPECT_EQ(MERNIOSim_GetSamplingMode(kName, 5), 3);
    EXPECT_EQ(MERNIOSim_GetChannelMask(kName), 0x86);
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
}

TEST_F(HandheldTest, CommandsTheHandheldDoesNotTakeAreRefused)
{
    const std::vector<std::pair<uint8_t, std::vector<uint8_t>>> refused = {
        {40, {7}},                      // the built-in channel has no auto-ID to ask
        {40, {0}},
        {40, {}},
        {16, {1}},
        {24, std::vector<uint8_t>(19, 0)},
        {39, {1, 1, 0, 0, 0, 128, 0}},  // only from address 0
        {44, {0x01, 0, 0, 0}},          // bit 0 names no channel
        {99, {}},
    };
    for (const auto& c : refused)
        EXPECT_EQ(Command(c.first, c.second), MERNIO_ERROR_REFUSED) << int(c.first);
}

TEST_F(HandheldTest, TheCapacityWordBoundsTheReplyAndAnswersItsLength)
{
    std::vector<uint8_t> buffer(8, 0xEE);
    uint32_t capacity = 4;
    EXPECT_EQ(MERNIO_Device_SendCmdAndGetResponse(fDevice, 16, nullptr, 0, buffer.data(), &capacity, 1000),
              MERNIO_ERROR_TOO_SMALL);
    EXPECT_EQ(capacity, 5u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(8, 0xEE)) << "nothing written";

    const uint8_t mode[] = {1, 2};
    capacity = 8;
    EXPECT_EQ(MERNIO_Device_SendCmdAndGetResponse(fDevice, 41, mode, 2, buffer.data(), &capacity, 1000),
              MERNIO_SUCCESS);
    EXPECT_EQ(capacity, 0u) << "no reply";
    EXPECT_EQ(MERNIO_Device_SendCmdAndGetResponse(fDevice, 16, nullptr, 0, nullptr, nullptr, 1000), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_SendCmd(fDevice, 16, nullptr, 0, 1000), MERNIO_SUCCESS);
}

TEST_F(HandheldTest, AFailingCommandIsChosenOrEvery)
{
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 16, -9), 0);
    EXPECT_EQ(Command(16, {}), -9);
    EXPECT_EQ(Command(40, {1}), MERNIO_SUCCESS);
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, -1, -8), 0);
    EXPECT_EQ(Command(16, {}), -9) << "the chosen command keeps its result";
    EXPECT_EQ(Command(44, {0x02, 0, 0, 0}), -8);
    EXPECT_NE(MERNIOSim_GetChannelMask(kName), 0x02) << "a failed command has no effect";
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 0, 0), 0);
    EXPECT_EQ(Command(16, {}), MERNIO_SUCCESS);
}

TEST_F(HandheldTest, ASilentHandheldWaitsEachTimeOutAndMeasuresNothing)
{
    Start(0x02);
    ASSERT_EQ(MERNIOSim_SetSilent(kName, 1), 0);
    int64_t before = fClock.Micros();
    EXPECT_EQ(Command(16, {}), MERNIO_ERROR_TIMEOUT);
    EXPECT_EQ(fClock.Micros() - before, 2000000);
    before = fClock.Micros();
    uint8_t flag = 0;
    EXPECT_EQ(MERNIO_Device_IsRemoteCollectionActive(fDevice, &flag, 2000), MERNIO_ERROR_TIMEOUT);
    EXPECT_EQ(fClock.Micros() - before, 2000000);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 0);
    ASSERT_EQ(MERNIOSim_SetSilent(kName, 0), 0);
    EXPECT_GT(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 0);
}

TEST_F(HandheldTest, AnUnpluggedHandheldFailsEveryCallOnItsHandles)
{
    const int32_t opened = MERNIOSim_GetOpenDeviceCount();
    MERNIO_DEVICE_HANDLE child = MERNIO_Device_Open(fLibrary, "HH FTL", MERNIO_OPEN_FTL);
    EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), opened + 1);
    ASSERT_EQ(MERNIO_Device_Lock(fDevice, 1), MERNIO_SUCCESS);
    ASSERT_EQ(MERNIOSim_UnplugHandheld(kName), 0);
    EXPECT_TRUE(Listed(fLibrary, MERNIO_DEVICE_KIND_HANDHELD).empty());
    EXPECT_TRUE(Listed(fLibrary, MERNIO_DEVICE_KIND_FTL).empty());
    ASSERT_EQ(MERNIOSim_PlugHandheld(kName), 0) << "plugged in again: the old handles stay gone";
    EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), opened + 1) << "gone, but open until closed";

    uint8_t flag = 0;
    double seconds = 0;
    int32_t value = 0;
    for (MERNIO_DEVICE_HANDLE device : {fDevice, child})
    {
        EXPECT_EQ(MERNIO_Device_Lock(device, 1), MERNIO_ERROR_DEVICE_GONE);
        EXPECT_EQ(MERNIO_Device_Unlock(device), MERNIO_ERROR_DEVICE_GONE);
        EXPECT_EQ(MERNIO_Device_SendCmd(device, 16, nullptr, 0, 1000), MERNIO_ERROR_DEVICE_GONE);
    }
    EXPECT_EQ(MERNIO_Device_IsRemoteCollectionActive(fDevice, &flag, 2000), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIO_Device_AcquireExclusiveOwnership(fDevice, 12000), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(Command(16, {}), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIO_Device_ClearIO(fDevice, -1), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIO_Device_ReadRawMeasurements(fDevice, 1, &value, nullptr, 1), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIO_Device_GetMeasurementPeriod(fDevice, 1, &seconds, 1000), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, -1, 0.1, 1000), MERNIO_ERROR_DEVICE_GONE);
    MERNIO_DEVICE_HANDLE parent = nullptr;
    EXPECT_NE(MERNIO_GetParentDeviceHandleFromChildName("HH FTL", &parent), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_Close(child), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIO_Device_Close(fDevice), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), opened - 1);
    fDevice = nullptr;
}

TEST_F(HandheldTest, AFailingCloseStillEndsTheHandle)
{
    ASSERT_EQ(MERNIOSim_SetCloseFails(kName, 1), 0);
    const int32_t opened = MERNIOSim_GetOpenDeviceCount();
    EXPECT_EQ(MERNIO_Device_Close(fDevice), MERNIO_ERROR_REFUSED);
    EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), opened - 1);
    EXPECT_EQ(MERNIO_Device_Close(fDevice), MERNIO_ERROR_BAD_HANDLE);
    fDevice = nullptr;
}

TEST_F(HandheldTest, TheLogHoldsEachCallWithItsArgumentsAndTheSimulatedTime)
{
    MERNIOSim_ClearCallLog();
    fClock.AdvanceMs(5);
    const uint8_t parameter[] = {3};
    uint8_t reply[4];
    uint32_t capacity = sizeof reply;
    ASSERT_EQ(MERNIO_Device_SendCmdAndGetResponse(fDevice, 40, parameter, 1, reply, &capacity, 2000), MERNIO_SUCCESS);
    ASSERT_EQ(MERNIOSim_GetCallLogCount(), 1);
    EXPECT_EQ(LastLogLine(), std::to_string(fClock.Micros()) +
                                 " MERNIO_Device_SendCmdAndGetResponse(HH, 40, 1 bytes, reply, 4, 2000) = 0");
    MERNIO_Device_Lock(fDevice, 7);
    EXPECT_EQ(LastLogLine(), std::to_string(fClock.Micros()) + " MERNIO_Device_Lock(HH, 7) = 0");
    MERNIO_Device_Unlock(fDevice);
    EXPECT_EQ(MERNIOSim_GetCallLogCount(), 3);
    EXPECT_EQ(MERNIOSim_GetCallLogLine(3, nullptr, 0), -1);
    uint32_t signature = 0;
    MERNIO_SearchForDevices(fLibrary, MERNIO_DEVICE_KIND_FTL, 1, nullptr, &signature);
    const std::string search = LastLogLine();
    EXPECT_EQ(search.rfind(std::to_string(fClock.Micros()) + " MERNIO_SearchForDevices(", 0), 0u) << search;
    EXPECT_NE(search.find(", 8, 1) = 0"), std::string::npos) << search;
}
