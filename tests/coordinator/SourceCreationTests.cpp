// Device sources created, named, ordered and destroyed by the coordinator,
// the remembered interfaces reopened and the user's disconnect.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/GTrace.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTLXStream.h"
#include "core/resources/GPreferences.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/LogFileSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace source_creation
{
const GPortRef kOffline;

GPortRef USBPort(const cppstring& path) { return GPortRef(2, path, path, 2295, 3); }
GPortRef SerialPort(const cppstring& path, const cppstring& display) { return GPortRef(0, path, display, 0, 0); }

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SourceCreation : public CoordinatorTest
{
protected:
    SourceCreation()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        DeleteAllPendingMessages();
    }
    ~SourceCreation() override { fCoordinator->hotPlugAccepted = false; }

    // Plugged in and answering at the location.
    void Plug(const cppstring& location, const PluggedDevice& device = PluggedDevice())
    {
        PluggedDevices()[location] = device;
    }
    PluggedSource* Source(uint32_t id) const { return dynamic_cast<PluggedSource*>(fCoordinator->GetSourceByID(id, false)); }
    cppstring NameOf(uint32_t id) const { return Source(id) != nullptr ? Source(id)->GetSourceName() : L"(none)"; }
    std::vector<cppstring> ServerOrder() const
    {
        std::vector<cppstring> order;
        for (GStdObject* child : fBrain.Get()->GetSourceServer()->GetChildren())
            if (auto* source = dynamic_cast<GMBLSource*>(child))
                order.push_back(ConvertLongToString(source->GetStdType()) + L" " + source->GetSourceName());
        return order;
    }
    GPreferences* Preferences() const { return fBrain.Get()->GetPreferences(); }

    HeadlessSourceWindow* fWindow;
    ScopedPluggedKind fBox{kStdTypeSourceMBLTessora};
    ScopedPluggedKind fInterface{kStdTypeSourceMBLWendle};
};

// A source numbered by the smallest number no source of its type and port
// type uses; an offline one has its own count; a serial one its port's name.
TEST_F(SourceCreation, SourcesAreNamedByTheirPortOrTheSmallestFreeNumber)
{
    const cppstring offline = S(L"IDSX_OFFLINE") + L" ";
    for (const wchar_t* path : {L"/dev/usb/a", L"/dev/usb/b", L"/dev/usb/c"})
        Plug(path);
    Plug(L"/dev/ttyS4");

    const uint32_t first = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/a"));
    const uint32_t second = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/b"));
    const uint32_t offlineFirst = fCoordinator->CreateMBLSource(33, kOffline);
    const uint32_t offlineSecond = fCoordinator->CreateMBLSource(33, kOffline);
    const uint32_t serial = fCoordinator->CreateMBLSource(32, SerialPort(L"/dev/ttyS4", L"COM5"));
    const uint32_t otherType = fCoordinator->CreateMBLSource(32, kOffline);
    EXPECT_EQ(NameOf(first), L"1");
    EXPECT_EQ(NameOf(second), L"2");
    EXPECT_EQ(NameOf(offlineFirst), offline + L"1");
    EXPECT_EQ(NameOf(offlineSecond), offline + L"2");
    EXPECT_EQ(NameOf(serial), L"COM5");
    EXPECT_EQ(NameOf(otherType), offline + L"1");

    // After "1" is destroyed the next one plugged in takes "1" again.
    fCoordinator->DestroyMBLSource(first, true);
    const uint32_t third = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/c"));
    EXPECT_EQ(NameOf(third), L"1");
}

// The server's children by type, then name, whatever the order of creation.
TEST_F(SourceCreation, TheServerKeepsItsSourcesByTypeThenName)
{
    for (const wchar_t* path : {L"/dev/usb/a", L"/dev/usb/b", L"/dev/ttyS1", L"/dev/ttyS2"})
        Plug(path);
    fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/a"));
    fCoordinator->CreateMBLSource(32, SerialPort(L"/dev/ttyS2", L"COM2"));
    fCoordinator->CreateMBLSource(33, kOffline);
    fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/b"));
    fCoordinator->CreateMBLSource(32, SerialPort(L"/dev/ttyS1", L"COM10"));
    const cppstring offline = S(L"IDSX_OFFLINE") + L" ";
    EXPECT_EQ(ServerOrder(), (std::vector<cppstring>{L"32 COM10", L"32 COM2", L"33 1", L"33 2", L"33 " + offline + L"1"}));
    EXPECT_EQ(fCoordinator->GetMBLSourceIDs(0).size(), 5u);
}

// The second source on one location is refused; the log line is written both
// times; the location leaves the removed-interfaces list even so.
TEST_F(SourceCreation, ASecondSourceOnOneLocationIsRefusedAndLoggedBothTimes)
{
    Plug(L"/dev/usb/a");
    fCoordinator->removedInterfacePorts = {L"/dev/usb/a", L"/dev/other"};
    ScopedLog log;
    const uint32_t first = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/a"));
    EXPECT_EQ(fCoordinator->removedInterfacePorts, (std::vector<cppstring>{L"/dev/other"}));
    fCoordinator->removedInterfacePorts.push_back(L"/dev/usb/a");
    const uint32_t second = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/a"));
    const std::string text = log.Close();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(fCoordinator->GetMBLSourceIDs(0), (std::vector<uint32_t>{first}));
    EXPECT_EQ(fCoordinator->removedInterfacePorts, (std::vector<cppstring>{L"/dev/other"}));
    const std::string line = ": Create new SourceDevice of type <" +
                             ConvertWideToUTF8(GetStdTypeName(kStdTypeSourceMBLWendle)) + "> = /dev/usb/a";
    EXPECT_EQ(Occurrences(text, line), 2u) << text;
}

// A kind that has not joined yet: nothing is created and one trace line says so.
TEST_F(SourceCreation, ATypeWithoutARegisteredClassCreatesNothing)
{
    Plug(L"/dev/usb/probe");
    TraceCapture trace;
    const uint32_t id = fCoordinator->CreateMBLSource(kStdTypeSourceMBLUSBDirectTemp, USBPort(L"/dev/usb/probe"));
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(fCoordinator->GetMBLSourceIDs(0).empty());
    EXPECT_EQ(Occurrences(ConvertWideToUTF8(trace.Text()), "No source class for device type 34"), 1u)
        << trace.Text();
}

// The connected, answering source is switched to live readouts; one that
// does not answer keeps version -1.
TEST_F(SourceCreation, ANewSourceIsConnectedAndLiveReadoutsAreAskedFor)
{
    Plug(L"/dev/usb/a", PluggedDevice{true, 2.5, {}, {}});
    Plug(L"/dev/usb/silent", PluggedDevice{false, 1.0, {}, {}});
    fCoordinator->SetLiveReadoutsEnabled(false);
    DeleteAllPendingMessages();
    const uint32_t answering = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/a"));
    const uint32_t silent = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/silent"));
    EXPECT_TRUE(fCoordinator->GetLiveReadoutsEnabled());
    EXPECT_DOUBLE_EQ(Source(answering)->versionNumber, 2.5);
    EXPECT_TRUE(Source(answering)->IsConnected());
    EXPECT_EQ(Source(answering)->GetStoredDeviceID(), L"/dev/usb/a");
    EXPECT_DOUBLE_EQ(Source(silent)->versionNumber, -1.0);
    EXPECT_NE(Source(answering)->GetCollectHandler(), nullptr);
    size_t liveOn = 0;
    for (const GMessenger& record : CopyPendingMessages())
        liveOn += record.TargetID == 4 && record.Message == 274 ? 1 : 0;
    EXPECT_GE(liveOn, 1u);
}

// A new interface box is handed the first earlier offline source whose
// description ends in the same number after its last ':'.
TEST_F(SourceCreation, ANewInterfaceBoxIsHandedTheMatchingOfflineSource)
{
    const struct
    {
        const char* what;
        std::vector<cppstring> offlineNames;   // device names of the offline sources, in order
        cppstring newName;
        int expected;                          // index of the source handed over, -1: none
    } cases[] = {
        {"the first of two matches", {L"Box:3", L"Other:7", L"Box:7"}, L"New:7", 1},
        {"no match", {L"Box:3"}, L"New:4", -1},
        {"not integers count as 0", {L"Box:x", L"Box:0"}, L"New:", 0},
        {"no ':' at all", {L"Box 2", L"Box:2"}, L"New:2", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> offline;
        for (const cppstring& name : c.offlineNames)
        {
            offline.push_back(fCoordinator->CreateMBLSource(32, kOffline));
            Source(offline.back())->SetDeviceName(name);
        }
        Plug(L"/dev/ttyS0", PluggedDevice{true, 1.0, L"", c.newName});
        const uint32_t box = fCoordinator->CreateMBLSource(32, SerialPort(L"/dev/ttyS0", L"COM1"));
        ASSERT_NE(Source(box), nullptr);
        EXPECT_EQ(Source(box)->copies, 1);
        EXPECT_EQ(Source(box)->copiedFrom, c.expected < 0 ? 0u : offline[size_t(c.expected)]);
        fCoordinator->DestroyAllSources();
    }
}

// Destroying the trigger sensor's source switches triggering off (also with
// fast start: the sensor's removal ends it); the trigger of another source's
// sensor stays.  Three sensors report the set-up change once (notify) or not
// at all, and the reaction switch keeps its value.
TEST_F(SourceCreation, DestroyingASourceRemovesItsSensorsAndReportsOnce)
{
    const struct
    {
        bool fastStart;
        bool notify;
        bool reaction;
        bool triggerOnWitness;
        bool triggerAfter;
        int changesReported;
    } cases[] = {
        {false, true, true, false, false, 1},
        {false, false, true, false, false, 0},
        {true, true, false, false, false, 1},
        {true, false, false, false, false, 0},
        {false, true, true, true, true, 1},
    };
    Plug(L"/dev/usb/a");
    Plug(L"/dev/usb/b");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "fast start " << c.fastStart << ", notify " << c.notify
                                          << ", trigger on the other source " << c.triggerOnWitness);
        const uint32_t doomed = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/a"));
        const uint32_t witness = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/b"));
        for (int32_t channel : {1, 2, 3})
            AddSensor(doomed, channel)->isTriggerSensor = channel == 2 && !c.triggerOnWitness;
        AddSensor(witness, 1)->isTriggerSensor = c.triggerOnWitness;
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.TriggerEnabled = true;
        record.FastStart = c.fastStart;
        fCoordinator->reactToSensorSetupChanges = c.reaction;
        Source(witness)->setupChanges = 0;

        fCoordinator->DestroyMBLSource(doomed, c.notify);

        EXPECT_EQ(Source(doomed), nullptr);
        EXPECT_TRUE(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, doomed).empty());
        EXPECT_EQ(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, witness).size(), 1u);
        EXPECT_EQ(record.TriggerEnabled, c.triggerAfter);
        EXPECT_EQ(Source(witness)->setupChanges, c.changesReported);
        EXPECT_EQ(fCoordinator->reactToSensorSetupChanges, c.reaction);
        fCoordinator->reactToSensorSetupChanges = true;
        fCoordinator->DestroyAllSources();
        fCoordinator->DeleteAllSensors();
    }
}

// Message 266 (a source that stopped answering) destroys that source only.
TEST_F(SourceCreation, TheDispatcherDestroysTheSourceThatStoppedAnswering)
{
    for (const wchar_t* path : {L"/dev/usb/a", L"/dev/usb/b"})
        Plug(path);
    const uint32_t a = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/a"));
    const uint32_t b = fCoordinator->CreateMBLSource(33, USBPort(L"/dev/usb/b"));
    uint32_t id = a;
    EXPECT_EQ(fCoordinator->Message(kMsgTroubleCommunicating, &id), 0);
    EXPECT_EQ(fCoordinator->GetMBLSourceIDs(0), (std::vector<uint32_t>{b}));
    EXPECT_EQ(fWindow->windowsDeleted, 1);
}

// The remembered-interfaces text, split as InitAndConnect splits it.
TEST_F(SourceCreation, TheRememberedTextIsSplitIntoPairsUntilAPieceLacksItsSeparator)
{
    typedef std::vector<std::pair<cppstring, cppstring>> Pairs;
    const struct
    {
        const wchar_t* text;
        Pairs pairs;
    } cases[] = {
        {L"", {}},
        {L"A;/dev/x;B;/dev/y;", {{L"A", L"/dev/x"}, {L"B", L"/dev/y"}}},
        {L"A;/dev/x;B;/dev/y", {{L"A", L"/dev/x"}, {L"B", L"/dev/y"}}},
        {L"A;/dev/x;B", {{L"A", L"/dev/x"}, {L"B", L""}}},
        {L";;", {{L"", L""}}},
        {L"A;;;", {{L"A", L""}, {L"", L""}}},
    };
    for (const auto& c : cases)
    {
        Pairs seen;
        GMBLBrain::ParseRememberedInterfaces(c.text, [&seen](const cppstring& type, const cppstring& location) {
            seen.push_back({type, location});
        });
        EXPECT_EQ(seen, c.pairs) << ConvertWideToUTF8(c.text);
    }
}

// InitAndConnect reopens a remembered interface only on a character device
// of the device folder; an unknown type name is logged once and opens
// nothing; a source that does not answer is destroyed.
TEST_F(SourceCreation, InitAndConnectReopensOnlyRememberedCharacterDevices)
{
    const cppstring box = GetStdTypeName(kStdTypeSourceMBLTessora);
    TempFolder folder;
    const cppstring plainFile = ConvertUTF8ToWide(folder.WriteFile("port", "x"));
    const struct
    {
        const char* what;
        cppstring remembered;
        bool created;
        std::string logged;
    } cases[] = {
        {"a character device", box + L";/dev/null;", true, ""},
        {"an unknown type name", L"Nonsense;/dev/null;", false, "Tried to open unknown device: Nonsense\n"},
        {"a plain file", box + L";" + plainFile + L";", false, "not a device: " + ConvertWideToUTF8(plainFile)},
        {"a way out of the device folder", box + L";/dev/../dev/null;", false, "not a device: /dev/../dev/null"},
        {"a spectrometer", GetStdTypeName(kStdTypeSourceMBLSpectrometer) + L";/dev/null;", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Plug(L"/dev/null");
        Plug(plainFile);
        Plug(L"/dev/../dev/null");
        Preferences()->LastGoodAutoOpenPortNames = c.remembered;
        std::string text;
        {
            ScopedLog log;
            fCoordinator->InitAndConnect();
            text = log.Close();
        }
        EXPECT_TRUE(fCoordinator->hotPlugAccepted);
        const std::vector<uint32_t> ids = fCoordinator->GetMBLSourceIDs(0);
        ASSERT_EQ(ids.size(), c.created ? 1u : 0u);
        if (c.created)
        {
            EXPECT_EQ(Source(ids[0])->GetPortType(), 0);
            EXPECT_EQ(Source(ids[0])->GetSourceName(), L"/dev/null");
        }
        if (!c.logged.empty())
        {
            EXPECT_EQ(Occurrences(text, c.logged), 1u) << text;
        }
        fCoordinator->DestroyAllSources();
    }
}

TEST_F(SourceCreation, InitAndConnectDestroysARememberedInterfaceThatDoesNotAnswer)
{
    Plug(L"/dev/null", PluggedDevice{false, 1.0, {}, {}});
    Preferences()->LastGoodAutoOpenPortNames = GetStdTypeName(kStdTypeSourceMBLTessora) + L";/dev/null;";
    fCoordinator->removedInterfacePorts = {L"/dev/ttyS9"};
    fCoordinator->InitAndConnect();
    EXPECT_TRUE(fCoordinator->GetMBLSourceIDs(0).empty());
    EXPECT_TRUE(fCoordinator->removedInterfacePorts.empty());
}

// The user's disconnect: nothing while collecting; otherwise the location is
// remembered as removed, the source destroyed and the preferences saved
// without it.
TEST_F(SourceCreation, TheUsersDisconnectRemembersTheLocationAndSavesThePreferences)
{
    // A real run from the simulated USB temperature probe, started by Collect.
    SimulatedInterfaceRun run("/dev/usb/run-probe", true, SimulatedInterfaceRun::kTemperatureProbe,
                              SimulatedInterfaceRun::kItsKindOnly);
    ASSERT_TRUE(run.Connect());
    Plug(L"/dev/null");
    const uint32_t box = fCoordinator->CreateMBLSource(32, SerialPort(L"/dev/null", L"/dev/null"));
    const cppstring remembered = GetStdTypeName(kStdTypeSourceMBLTessora) + L";/dev/null;";
    ASSERT_EQ(Preferences()->LastGoodAutoOpenPortNames, remembered);

    ASSERT_TRUE(run.Collect());
    fCoordinator->UserDisconnectSources({box});
    EXPECT_NE(Source(box), nullptr);
    EXPECT_TRUE(fCoordinator->removedInterfacePorts.empty());
    run.Stop();

    fCoordinator->UserDisconnectSource(box);
    EXPECT_EQ(Source(box), nullptr);
    EXPECT_EQ(fCoordinator->removedInterfacePorts, (std::vector<cppstring>{L"/dev/null"}));
    EXPECT_EQ(Preferences()->LastGoodAutoOpenPortNames, L"");
}

// A connect menu's entry: the kind's unused ports first; an index past them
// and past the sources with logged data connects nothing; a kind that lists
// no ports offers nothing.
TEST_F(SourceCreation, AConnectMenuEntryConnectsTheUnusedPortAtItsIndex)
{
    Plug(L"/dev/usb/a");
    Plug(L"/dev/usb/b");
    GSourceClass interfaces = *FindSourceClassByType(kStdTypeSourceMBLWendle);
    interfaces.getUnusedPorts = [](bool, std::vector<cppstring>* names, std::vector<int32_t>* kinds) {
        *names = {L"/dev/usb/a", L"/dev/usb/b"};
        *kinds = {3, 3};
    };
    RegisterSourceClass(interfaces);

    fCoordinator->AddOnlineSourceOrCheckForRemoteData(1, kStdTypeSourceMBLWendle);
    const std::vector<uint32_t> ids = fCoordinator->GetMBLSourceIDs(0);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(Source(ids[0])->GetPortRef().location, L"/dev/usb/b");
    EXPECT_TRUE(Source(ids[0])->IsConnected());

    fCoordinator->AddOnlineSourceOrCheckForRemoteData(2, kStdTypeSourceMBLWendle);
    fCoordinator->AddOnlineSourceOrCheckForRemoteData(0, kStdTypeSourceMBLTessora);
    EXPECT_EQ(fCoordinator->GetMBLSourceIDs(0), ids);
}
}
