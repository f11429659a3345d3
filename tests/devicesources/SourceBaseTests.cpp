// The device source base: its values at construction, its description,
// the messages it handles, its legal sample period, activation and
// disconnection.
#include "tests/devicesources/DeviceSourceTestSupport.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/resources/GPreferences.h"

namespace
{
// Adds a way to change document constants, which sources with createConstant set follow for their
// analog output.
class SourceBase : public DeviceSourceTest
{
protected:
    // The document constant, made or changed as the parameter controls do.
    void SetConstant(const wchar_t* key, double value)
    {
        cppstring name = S(key);
        GUserParameter parameter;
        if (Document()->GetUserParameter(name, &parameter))
            Document()->SetUserParameterValue(name, value, 0.0, cppstring());
        else
        {
            // A new constant is first added and then set like an existing one, so both branches
            // end in the same call and the source meets the same kind of change.
            Document()->AddUserParameter(name, value, 1.0, cppstring());
            Document()->SetUserParameterValue(name, value, 0.0, cppstring());
        }
    }
};

// The scripted handler, counting its preparations and answering 7 when its
// thread started.
class CountingHandler : public ScriptedCollectHandler
{
public:
    // The flag is optional and belongs to the test. It must outlive the handler, whose destructor
    // writes to it.
    explicit CountingHandler(GMBLSource* source, bool* deleted = nullptr)
        : ScriptedCollectHandler(source), fDeleted(deleted)
    {
    }
    ~CountingHandler() override
    {
        if (fDeleted != nullptr)
            *fDeleted = true;
    }
    // A failure passes through as -1 and anything else becomes 7, a value that the tests can
    // recognise as the handler's own answer when the source returns it.
    int32_t PrepareForStart() override
    {
        // Counted before the base class is asked, so a failed preparation counts as well.
        ++prepared;
        return ScriptedCollectHandler::PrepareForStart() == -1 ? -1 : 7;
    }
    int prepared = 0;

private:
    bool* fDeleted;
};
}

TEST_F(SourceBase, ANewSourceHasTheConstructionValues)
{
    ScriptedSource* source = NewSource();
    EXPECT_TRUE(source->eweProcessingEnabled);
    EXPECT_EQ(source->GetCollectHandler(), nullptr);
    EXPECT_FALSE(source->IsCollecting());
    EXPECT_TRUE(source->broadcastLiveValues);
    EXPECT_TRUE(source->latestLiveValues.empty());
    EXPECT_FALSE(source->eweNotified);
    const GMBLSource::AnalogOutSettings& out = source->GetAnalogOutSettings();
    // The output starts switched off with frequency 1.0 and amplitude 2.0; the constant tests
    // below build on these values.
    EXPECT_EQ(out.waveForm, 0);
    EXPECT_EQ(out.frequency, 1.0);
    EXPECT_EQ(out.amplitude, 2.0);
    EXPECT_FALSE(out.createConstant);
    // The port type of a source that is not connected, and the value it returns to after a
    // disconnect.
    EXPECT_EQ(source->GetPortType(), -1);
    EXPECT_FALSE(source->discardCollectedData);
    EXPECT_TRUE(source->GetDeviceName().empty());
    EXPECT_TRUE(source->GetSerialNumber().empty());
    EXPECT_FALSE(source->asleep);
    EXPECT_FALSE(source->remoteDataAvailable);
    EXPECT_FALSE(source->remoteDataChecked);
    EXPECT_FALSE(source->liveReadoutsWanted);
    EXPECT_FALSE(source->IsTroubleReported());
    EXPECT_FALSE(source->IsUpdatingFirmware());
    EXPECT_EQ(source->GetDevice(), nullptr);
}

TEST_F(SourceBase, TheDescriptionNamesTheKindAndTheDevice)
{
    ScriptedSource* source = NewSource();
    source->SetDeviceName(L"COM3: \\\\host\\box/1");
    const cppstring shown = source->GetSourceDescription(false);
    EXPECT_NE(shown.find(GetStdTypeName(kStdTypeSourceMBLTessora)), cppstring::npos) << shown;
    EXPECT_NE(shown.find(L"COM3: \\\\host\\box/1"), cppstring::npos) << shown;
    // With true, the text is meant for a file name. The colon, backslashes and slash are dropped,
    // not replaced, so the name set above ends up as "COM3 hostbox1".
    const cppstring fileName = source->GetSourceDescription(true);
    EXPECT_EQ(fileName.find_first_of(L":\\/"), cppstring::npos) << fileName;
    EXPECT_NE(fileName.find(L"COM3 hostbox1"), cppstring::npos) << fileName;
}

TEST_F(SourceBase, TheAnalogOutputFollowsTheDocumentConstantsWithinItsLimits)
{
    ScriptedSource* source = NewSource();
    GMBLSource::AnalogOutSettings settings;
    // Without this the constants are ignored, which the next test shows.
    settings.createConstant = true;
    source->SetAnalogOutSettings(settings);
    struct Case
    {
        const wchar_t* key;
        double constant;
        double frequency;
        double amplitude;
    };
    // The rows build on each other, since one source runs through all of them: the amplitude rows
    // still expect the 50.0 that the third row left. Frequency is held between 0.5 and 166, so 200
    // becomes 166 and 0.1 becomes 0.5; amplitude is held between 0 and 4.
    for (const Case& c : std::vector<Case>{{L"IDSX_FREQUENCY_CONSTANT", 200.0, 166.0, 2.0},
                                           {L"IDSX_FREQUENCY_CONSTANT", 0.1, 0.5, 2.0},
                                           {L"IDSX_FREQUENCY_CONSTANT", 50.0, 50.0, 2.0},
                                           {L"IDSX_AMPLITUDE_CONSTANT", -1.0, 50.0, 0.0},
                                           {L"IDSX_AMPLITUDE_CONSTANT", 9.0, 50.0, 4.0},
                                           {L"IDSX_AMPLITUDE_CONSTANT", 1.5, 50.0, 1.5}})
    {
        SetConstant(c.key, c.constant);
        EXPECT_EQ(source->GetAnalogOutSettings().frequency, c.frequency) << c.constant;
        EXPECT_EQ(source->GetAnalogOutSettings().amplitude, c.amplitude) << c.constant;
    }
    // A constant that is not a finite number leaves the setting alone.
    SetConstant(L"IDSX_FREQUENCY_CONSTANT", std::numeric_limits<double>::quiet_NaN());
    // Infinity is not cut to the upper limit of 4 as 9.0 was; it is ignored, and the 1.5 of the
    // last row stays.
    SetConstant(L"IDSX_AMPLITUDE_CONSTANT", std::numeric_limits<double>::infinity());
    EXPECT_EQ(source->GetAnalogOutSettings().frequency, 50.0);
    EXPECT_EQ(source->GetAnalogOutSettings().amplitude, 1.5);
}

TEST_F(SourceBase, WithoutCreateConstantTheConstantsChangeNothing)
{
    ScriptedSource* source = NewSource();
    SetConstant(L"IDSX_FREQUENCY_CONSTANT", 200.0);
    SetConstant(L"IDSX_AMPLITUDE_CONSTANT", -1.0);
    // If the constants were followed, these would read 166.0 and 0.0, so the start values prove
    // that both were ignored.
    EXPECT_EQ(source->GetAnalogOutSettings().frequency, 1.0);
    EXPECT_EQ(source->GetAnalogOutSettings().amplitude, 2.0);
}

TEST_F(SourceBase, AnAnalogOutputThatIsOnIsSentWhenItsConstantChanges)
{
    // Notes the frequency at the moment of each send, which shows how often something was sent and
    // that the new value was already in place.
    struct Sending : ScriptedSource
    {
        using ScriptedSource::ScriptedSource;
        void SendAnalogOutSettings() override { sent.push_back(GetAnalogOutSettings().frequency); }
        std::vector<double> sent;
    };
    // Made by hand and added to the server, because NewSource can only give a plain
    // ScriptedSource.
    auto* source = new Sending(kStdTypeSourceMBLTessora, Server());
    Server()->AddSource(source);
    GMBLSource::AnalogOutSettings settings;
    settings.createConstant = true;
    source->SetAnalogOutSettings(settings);
    SetConstant(L"IDSX_FREQUENCY_CONSTANT", 20.0);
    EXPECT_TRUE(source->sent.empty()) << "the output is off";
    // Starts from the current settings so that createConstant and the frequency of 20 are kept and
    // only the waveform changes.
    settings = source->GetAnalogOutSettings();
    settings.waveForm = 2;
    source->SetAnalogOutSettings(settings);
    SetConstant(L"IDSX_FREQUENCY_CONSTANT", 30.0);
    SetConstant(L"IDSX_FREQUENCY_CONSTANT", 30.0);
    // A single entry also shows that switching the output on through SetAnalogOutSettings sent
    // nothing by itself.
    EXPECT_EQ(source->sent, std::vector<double>{30.0}) << "an unchanged value sends nothing";
}

TEST_F(SourceBase, ARenamedEventsWithEntryColumnRenamesItsHeader)
{
    ScriptedSource* source = NewSource();
    GCollectionRecord& record = Coordinator()->GetCollectionRecord();
    // With two such columns, the tags EWE1 and EWE2 are in range. The tags count from 1 and the
    // headers from 0, so EWE2 belongs to header 1.
    record.NumEWEColumns = 2;
    const MBLColumnHeader before = record.GetEWEColumnHeader(1);
    GColumn column(nullptr);
    // The column reaches its listeners by ID, so the source has to be registered here for the
    // broadcast below to arrive.
    column.AddBroadcastTo(source->GetID());
    column.SetBroadcastEnableCount(1);
    column.SetName(L"Mass", false);
    column.SetShortName(L"m");
    struct Case
    {
        const wchar_t* matchTag;
        bool changes;
    };
    // The row that changes the header comes last, because the others compare with the header saved
    // before the loop. EWE3 lies past the two columns, EWE0 before the first, and EWE has no
    // number.
    for (const Case& c : std::vector<Case>{{L"EWE3", false}, {L"EWE0", false}, {L"EWE", false}, {L"EWE2", true}})
    {
        column.matchTag = c.matchTag;
        column.Broadcast(kMsgColumnOptionsChanged, &column);
        const MBLColumnHeader header = record.GetEWEColumnHeader(1);
        EXPECT_EQ(header.name == L"Mass", c.changes) << c.matchTag;
        if (!c.changes)
        {
            EXPECT_EQ(header, before) << c.matchTag;
        }
    }
    EXPECT_EQ(record.GetEWEColumnHeader(1).shortName, cppstring(L"m"));
    // Compared with the header of a fresh record, to show that the neighbouring column was not
    // renamed along with it.
    EXPECT_EQ(record.GetEWEColumnHeader(0), MBLColumnHeader(GCollectionRecord().GetEWEColumnHeader(0)));
}

TEST_F(SourceBase, TheLegalSamplePeriodIsTheLargerOfRecordAndDevice)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    // The device's lower limit: a record asking for 0.01 is slowed down to 0.05, while one asking
    // for 0.2 keeps its own period.
    device->fastestPeriod = 0.05;
    GCollectionRecord record;
    for (const std::pair<double, double>& c : std::vector<std::pair<double, double>>{{0.01, 0.05}, {0.2, 0.2}, {0.05, 0.05}})
    {
        record.DeltaT = c.first;
        EXPECT_EQ(source->GetLegalSamplePeriod(record), c.second) << c.first;
    }
}

TEST_F(SourceBase, ActivationSetsTheDefaultsOnlyUnderItsThreeConditions)
{
    struct BuiltIn : ScriptedSource
    {
        using ScriptedSource::ScriptedSource;
        cppstring GetBuiltInSensorName() override { return name; }
        cppstring name;
    };
    auto* source = new BuiltIn(kStdTypeSourceMBLOhausScoutPro, Server());
    Server()->AddSource(source);
    GPreferences* preferences = GetAppPrefs();
    GCollectionRecord& record = Coordinator()->GetCollectionRecord();
    Document()->IsNew = false;
    struct Case
    {
        bool builtIn;
        bool optionActive;
        int32_t mode;
        bool sets;
    };
    // The first row meets the three conditions and each of the others breaks exactly one, so a
    // condition that was no longer tested would make its row fail.
    for (const Case& c : std::vector<Case>{{true, true, kCollectModeFullSpectrum, true},
                                           {false, true, kCollectModeFullSpectrum, false},
                                           {true, false, kCollectModeFullSpectrum, false},
                                           {true, true, kCollectModeTimeBased, false}})
    {
        source->name = c.builtIn ? L"OO_FULL" : L"";
        preferences->AutomaticOpenedFileEnabled = c.optionActive;
        record.UserCollectMode = c.mode;
        EXPECT_EQ(source->ActivationSetsDefaults(), c.sets) << c.builtIn << c.optionActive << c.mode;
        source->ActivateSource();
    }
}

TEST_F(SourceBase, DisconnectClosesAndDeletesTheDeviceAndKeepsThePortTexts)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    ASSERT_TRUE(source->IsConnected());
    source->DisconnectDevice();
    EXPECT_EQ(source->GetDevice(), nullptr);
    // The type goes back to -1 while the texts stay, so a location in the port reference does not
    // mean that the source is connected.
    EXPECT_EQ(source->GetPortType(), -1);
    EXPECT_EQ(source->GetPortRef().location, cppstring(L"/dev/scripted"));
    EXPECT_EQ(source->GetPortRef().displayName, cppstring(L"Scripted"));
    EXPECT_FALSE(source->IsConnected());
    // The source stays in the server.
    EXPECT_EQ(Server()->GetDeviceSourceIDsOfType(kStdTypeSourceMBLTessora),
              std::vector<uint32_t>{source->GetID()});
}

TEST_F(SourceBase, OnlyAConnectedOpenChecksForLoggedData)
{
    ScriptedSource* offline = NewSource();
    auto* device = new ScriptedDevice(GPortRef(2, L"/dev/x", L"x", 2295, 1));
    // Goes around AttachDevice, so the device opens while the source's own port type is still -1;
    // that is why no check for logged data follows.
    offline->SetDevice(device);
    EXPECT_EQ(offline->OpenDevice(device->GetPortRef()), 0);
    EXPECT_EQ(offline->remoteChecks, 0) << "port type -1";

    ScriptedDevice* connected = nullptr;
    ScriptedSource* source = NewSource();
    connected = new ScriptedDevice(GPortRef(2, L"/dev/y", L"y", 2295, 1));
    // Has to be in place before AttachDevice, since the check for logged data runs while the
    // device is being attached.
    connected->loggedData = {{1.0, 2.0}};
    ASSERT_EQ(source->AttachDevice(connected), 0);
    EXPECT_EQ(source->remoteChecks, 1);
    EXPECT_TRUE(source->remoteDataAvailable);
}

TEST_F(SourceBase, TheHandlerDecidesPreparationAndCollecting)
{
    ScriptedSource* source = NewConnectedSource();
    // Set first to show that a preparation clears it even when it then fails for want of a
    // handler.
    source->eweNotified = true;
    EXPECT_EQ(source->MBLPrepareForStart(), -1);
    EXPECT_FALSE(source->eweNotified);
    bool deleted = false;
    auto* handler = new CountingHandler(source, &deleted);
    // The source takes the handler over and deletes it, so the test must not delete it too.
    source->SetCollectHandler(handler);
    // The run's worker pauses for a moment of real time, not counted.
    SetSleepHook([](int) { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    EXPECT_EQ(source->MBLPrepareForStart(), 7);
    EXPECT_EQ(source->MBLStartCollection(), 0);
    EXPECT_TRUE(source->IsCollecting());
    EXPECT_EQ(source->MBLPrepareForStart(), -1) << "a collecting handler is not prepared again";
    // Still 1, so the source turned the second call down itself; had the handler been asked, it
    // would have counted even a failure.
    EXPECT_EQ(handler->prepared, 1);
    source->MBLStopCollection();
    EXPECT_FALSE(source->IsCollecting());
    // Put back only after the run has stopped, when no worker is left to call the fixture's hook.
    SetSleepHook([this](int milliseconds) { sleeps.push_back(milliseconds); });
    source->MBLDeleteCollectHandler();
    EXPECT_TRUE(deleted);
    // The pointer must be cleared along with the handler, or the question about collecting below
    // would go to a deleted object.
    EXPECT_EQ(source->GetCollectHandler(), nullptr);
    EXPECT_FALSE(source->IsCollecting());
}

TEST_F(SourceBase, DestroyingTheSourceDeletesItsHandler)
{
    bool deleted = false;
    ScriptedSource* source = NewSource();
    source->SetCollectHandler(new CountingHandler(source, &deleted));
    // The server deletes the source, and the source its handler. The pointer to the source is
    // invalid from here on, so only the test's own flag is read.
    Server()->DeleteAllSources();
    EXPECT_TRUE(deleted);
}

TEST_F(SourceBase, LiveReadoutRequestsAreRememberedUntilTheyStop)
{
    ScriptedSource* source = NewSource();
    source->RequestLiveReadouts();
    EXPECT_TRUE(source->liveReadoutsWanted);
    EXPECT_EQ(source->Message(kMsgStopLiveReadouts, nullptr), 0);
    EXPECT_FALSE(source->liveReadoutsWanted);
    // The start message is answered with 0 but does not set the flag; in this test only
    // RequestLiveReadouts does.
    EXPECT_EQ(source->Message(kMsgStartLiveReadouts, nullptr), 0);
    EXPECT_FALSE(source->liveReadoutsWanted);
}
