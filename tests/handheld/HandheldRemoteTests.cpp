// The handheld source's connect steps and logged data over the simulated
// handheld: the folders made on connecting, the built-in sensors read and the
// clock set, the set-up document copied and removed, the logged data file
// found and retrieved, and the device ID.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GStdTypes.h"
#include "tests/handheld/BrevantaSourceSupport.h"
#include "tests/handheld/HandheldFilesSupport.h"

namespace handheld_remote
{
const char kSetupFile[] = "/storage/remote/remote_setup.gmbl";
const char kDataFile[] = "/storage/remote/remote_data.gmbl";

class HandheldRemoteTest : public BrevantaSourceTest
{
protected:
    HandheldRemoteTest() { MERNIOSim_ClearFileLog(kName); }

    static std::vector<std::string> FileLog(int command) { return handheld_files::HandheldFileLog(kName, command); }
    static int32_t Flags(const std::string& path) { return MERNIOSim_GetHandheldEntryFlags(kName, path.c_str()); }
    static void AddFile(const std::string& path, const std::string& bytes)
    {
        handheld_files::AddHandheldFile(kName, path, bytes);
    }
    static std::string HandheldFile(const std::string& path) { return handheld_files::HandheldFileBytes(kName, path); }
    static std::vector<std::string> LastRun() { return handheld_files::LastShellRun(kName); }
    // The connect step again, on a handheld whose folders are as they are.
    void Reconnect()
    {
        fSource->CloseDevice();
        MERNIOSim_ClearFileLog(kName);
        MERNIOSim_ClearCallLog();
        EXPECT_EQ(fSource->OpenDevice(Port()), 0);
    }
    // The commands of the number sent since the logs were cleared.
    static size_t Sent(int command)
    {
        size_t n = 0;
        const std::string number = ", " + std::to_string(command) + ", ";
        for (const std::string& line : Calls("MERNIO_Device_SendCmdAndGetResponse"))
            if (line.find(number) != std::string::npos)
                ++n;
        return n;
    }
    static size_t ClockCommands() { return Sent(176); }
};

TEST_F(HandheldRemoteTest, ConnectingMakesTheProgramsFoldersReadsTheBuiltInSensorsAndSetsTheClock)
{
    // The fixture's connection made the four folders on a new handheld.
    for (const char* folder : {"/storage/system", "/storage/system/builtin", "/storage/system/deviceid",
                               "/storage/remote"})
        EXPECT_EQ(Flags(folder), 0x74) << folder;

    // With the folders there, no folder is made again.
    Reconnect();
    EXPECT_TRUE(FileLog(170).empty());
    bool listedBuiltIn = false;
    for (const std::string& line : FileLog(164))
        listedBuiltIn = listedBuiltIn || line.find("/storage/system/builtin/") != std::string::npos;
    EXPECT_TRUE(listedBuiltIn) << "the built-in sensors' folder is read";
    EXPECT_EQ(ClockCommands(), 1u) << "the clock is set once";
}

TEST_F(HandheldRemoteTest, ARefusedSystemFolderMakesNoOtherFolderAndLeavesTheClockAlone)
{
    ASSERT_EQ(MERNIOSim_RemoveHandheldEntry(kName, "/storage/system"), 0);
    ASSERT_EQ(MERNIOSim_RemoveHandheldEntry(kName, "/storage/remote"), 0);
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 170, MERNIO_ERROR_REFUSED), 0);
    const bool enabledBefore = fSource->IsInternalSensorEnabled(7);
    Reconnect();
    EXPECT_EQ(Sent(170), 1u) << "the system folder alone was tried";
    EXPECT_EQ(Flags("/storage/remote"), -1);
    EXPECT_EQ(ClockCommands(), 0u);
    EXPECT_EQ(fSource->IsInternalSensorEnabled(7), enabledBefore) << "the map keeps its defaults";
}

TEST_F(HandheldRemoteTest, LoggedDataIsAFileOfTheRetrievalNameInTheRemoteFolder)
{
    fSource->CheckRemoteDataAvailable();
    EXPECT_FALSE(fSource->remoteDataAvailable);
    ASSERT_EQ(MERNIOSim_AddHandheldFolder(kName, kDataFile), 0);
    fSource->CheckRemoteDataAvailable();
    EXPECT_TRUE(fSource->remoteDataChecked);
    EXPECT_FALSE(fSource->remoteDataAvailable) << "a folder of that name is no data";
    ASSERT_EQ(MERNIOSim_RemoveHandheldEntry(kName, kDataFile), 0);
    AddFile(kDataFile, "logged");
    fSource->CheckRemoteDataAvailable();
    EXPECT_TRUE(fSource->remoteDataAvailable);
}

TEST_F(HandheldRemoteTest, RetrievalCopiesTheDataFileToAPrivateLocalFileNamedByOneRun)
{
    std::vector<RemoteRunData> runs;
    cppstring error;
    fSource->DoRetrieveRemoteData(&runs, &error);
    EXPECT_TRUE(runs.empty()) << "no data file, no run";

    const std::string logged = "<Document>logged run</Document>";
    AddFile(kDataFile, logged);
    fSource->DoRetrieveRemoteData(&runs, &error);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(error.empty());
    const std::string local = ConvertWideToUTF8(runs[0].documentFile.GetPath());
    const std::string temp = ConvertWideToUTF8(OSGetTempFolder());
    EXPECT_EQ(local.compare(0, temp.size(), temp), 0) << local;
    EXPECT_NE(local.find("remote_data.gmbl"), std::string::npos) << local;
    std::ifstream in(local, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), logged);
    // Each retrieval has a file of its own.
    std::vector<RemoteRunData> again;
    fSource->DoRetrieveRemoteData(&again, &error);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0].documentFile.GetPath(), runs[0].documentFile.GetPath());

    fSource->ClearRemoteData();
    EXPECT_EQ(HandheldFile(kDataFile), "<absent>");
}

TEST_F(HandheldRemoteTest, SetUpCopiesTheDocumentToTheHandheldAndCancellingRemovesIt)
{
    ASSERT_TRUE(fSource->DoRemoteSetup());
    const std::string copied = HandheldFile(kSetupFile);
    ASSERT_NE(copied, "<absent>");
    EXPECT_NE(copied.find("<Document"), std::string::npos) << copied.substr(0, 200);
    // The local copy is gone again.
    EXPECT_TRUE(GFileRef::GFileRefFromPath(OSGetTempFolder()).OSGetFolderEntries().empty());

    fSource->CancelRemoteSetup();
    EXPECT_EQ(LastRun(), (std::vector<std::string>{"/bin/rm", kSetupFile})) << "found through its PATH";
    EXPECT_EQ(HandheldFile(kSetupFile), "<absent>");
}

TEST_F(HandheldRemoteTest, TheDeviceIDIsTheOneFolderOfTheDeviceIDFolder)
{
    EXPECT_EQ(fSource->GetDeviceID(), L"");
    ASSERT_EQ(MERNIOSim_AddHandheldFolder(kName, "/storage/system/deviceid/17"), 0);
    ASSERT_EQ(MERNIOSim_AddHandheldFolder(kName, "/storage/system/deviceid/23"), 0);
    fSource->SetDeviceID(L"42");
    EXPECT_EQ(Flags("/storage/system/deviceid/17"), -1);
    EXPECT_EQ(Flags("/storage/system/deviceid/23"), -1);
    EXPECT_EQ(Flags("/storage/system/deviceid/42"), 0x74);
    EXPECT_EQ(fSource->GetDeviceID(), L"42");
}

TEST_F(HandheldRemoteTest, RetrievalNamesHoldTheConnectedHandheldsWithDataAndThePortsOfTheOthers)
{
    // A second connected handheld with logged data, and a third attached only.
    ASSERT_EQ(MERNIOSim_PlugHandheld("HH2"), 0);
    ASSERT_EQ(MERNIOSim_PlugHandheld("HH3"), 0);
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* second = new GMBLBrevantaSource(server);
    server->AddSource(second);
    const GPortRef port(12, L"HH2", L"HH2", 0, 0);
    second->InitDevice(port);
    ASSERT_EQ(second->OpenDevice(port), 0);
    ASSERT_EQ(MERNIOSim_AddHandheldFile("HH2", kDataFile, reinterpret_cast<const uint8_t*>("x"), 1), 0);
    fSource->CheckRemoteDataAvailable();
    second->CheckRemoteDataAvailable();

    std::vector<cppstring> ports;
    std::vector<int32_t> kinds;
    std::vector<cppstring> names{L"stale"};
    std::vector<uint32_t> ids{99};
    GMBLBrevantaSource::GetRemoteRetrievalNames(false, &ports, &kinds, &names, &ids);
    EXPECT_EQ(names, std::vector<cppstring>{second->GetSourceDescription(false)});
    EXPECT_EQ(ids, std::vector<uint32_t>{second->GetID()});
    EXPECT_EQ(ports, std::vector<cppstring>{L"HH3"});
    EXPECT_EQ(kinds, std::vector<int32_t>{12});
}
}   // namespace handheld_remote
