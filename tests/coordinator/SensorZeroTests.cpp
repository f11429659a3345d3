// Zeroing sensors: which are offered, the list and the remembered choice, one
// zero command per source, the channel menu's single sensor, nothing during a
// collection, and the meters that show a zeroed sensor.
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace sensor_zero_tests
{
// A scripted source that notes each zero command it is given.
class ZeroNotingSource : public ScriptedSource
{
public:
    using ScriptedSource::ScriptedSource;
    // Notes the channels and the readout state before the call goes on to ScriptedSource, so the
    // tests see the state in which the command arrived and not what the base class makes of it.
    void MBLZeroSensors(const std::vector<int32_t>& channels) override
    {
        commands.push_back(channels);
        // Once true this stays true, so a single command that arrives during live readouts is
        // enough to show up, however many follow.
        readingWhileZeroed = readingWhileZeroed || AreLiveReadoutsRunning();
        ScriptedSource::MBLZeroSensors(channels);
    }
    // One inner list per call, in order of arrival: {{1, 2}} is one command for two channels,
    // while {{1}, {2}} would be two commands.
    std::vector<std::vector<int32_t>> commands;
    bool readingWhileZeroed = false;
};

typedef std::vector<std::vector<int32_t>> Commands;

class SensorZero : public CoordinatorTest
{
protected:
    // The editor set by Choose captures this fixture and stays installed after the test body ends.
    // Putting a default one back keeps a later list from calling into a destroyed fixture.
    ~SensorZero() override
    {
        SetSelectNamesDialogEditor(GSelectNamesDialogEditor());
    }
    // A source in the source server; connected ones have a scripted device
    // on a port of their own.
    ZeroNotingSource* Source(bool connected)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new ZeroNotingSource(kStdTypeSourceMBLWendle, server);
        server->AddSource(source);
        if (connected)
        {
            // The counter goes up before use, so the first connected source gets /dev/zero1 and
            // the second /dev/zero2. Offline sources use no number.
            const cppstring location = L"/dev/zero" + std::to_wstring(++fPorts);
            // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
            // method has to return the source.
            EXPECT_EQ(0, source->AttachDevice(new ScriptedDevice(GPortRef(2, location, L"Scripted", 2295, 3))));
        }
        return source;
    }
    // A force sensor (it can be zeroed) on the channel.
    GMBLSensor* Force(GMBLSource* source, int32_t channel, bool zeroDefault = false)
    {
        GMBLSensor* sensor = AttachSensor(fCoordinator, L"DFS", source->GetID(), channel);
        sensor->zeroDefault = zeroDefault;
        return sensor;
    }
    // The person chooses Experiment > Zero.
    static void Zero() { ASSERT_TRUE(DispatchMenuCommand(L"ZERO", false)); }
    // The list opens with this preselection; the person leaves it with these.
    void Choose(const std::vector<int32_t>& chosen)
    {
        // The list of choices is captured by value since the editor runs long after Choose has
        // returned. It answers each later list in the same way until Choose is called again.
        SetSelectNamesDialogEditor([this, chosen](std::vector<int32_t>* selection) {
            // The vector is both input and output: the preselection must be copied before it is
            // overwritten. Its numbers are zero-based positions in the list, not channels.
            fPreselected.push_back(*selection);
            *selection = chosen;
        });
    }
    static std::vector<bool> Flags(const std::vector<GMBLSensor*>& sensors)
    {
        std::vector<bool> flags;
        for (const GMBLSensor* sensor : sensors)
            flags.push_back(sensor->zeroDefault);
        return flags;
    }

    int fPorts = 0;
    // Grows by one entry each time a list opens, so an empty vector means that none was shown.
    std::vector<std::vector<int32_t>> fPreselected;
};

TEST_F(SensorZero, TheOnlyConnectedZeroableSensorIsZeroedWithoutAList)
{
    ZeroNotingSource* offline = Source(false);
    ZeroNotingSource* box = Source(true);
    Force(offline, 1);
    GMBLSensor* connected = Force(box, 2, true);
    // A sensor that cannot be zeroed is never offered.
    AttachSensor(fCoordinator, L"TMP", box->GetID(), 3);
    // No list is expected here. Should one open all the same, it would leave an entry in
    // fPreselected and have nothing chosen.
    Choose({});
    ScriptedDialogs dialogs;

    Zero();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(fPreselected.empty());
    EXPECT_EQ(box->commands, (Commands{{2}}));
    EXPECT_TRUE(offline->commands.empty());
    EXPECT_TRUE(connected->zeroDefault);
}

TEST_F(SensorZero, TheListOpensWithTheRememberedSensorsAndKeepsOnlyTheChoice)
{
    ZeroNotingSource* first = Source(true);
    ZeroNotingSource* second = Source(true);
    // Positions 0 and 1 are channels 1 and 2 of the first source, position 2 is channel 1 of the
    // second. Only position 2 starts out remembered.
    const std::vector<GMBLSensor*> sensors = {Force(first, 1), Force(first, 2), Force(second, 1, true)};
    Choose({0, 1});
    ScriptedDialogs dialogs;

    Zero();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GSelectNamesDlg");
    EXPECT_EQ(dialogs.Shown()[0].title, S(L"IDSX_ZERO_SENSORS_TITLE"));
    EXPECT_NE(dialogs.Shown()[0].text.find(S(L"IDSX_ZERO_SENSORS_INSTRUCTIONS")), cppstring::npos);
    for (const cppstring& name : fCoordinator->GetSensorNames(sensors))
        EXPECT_NE(dialogs.Shown()[0].text.find(name), cppstring::npos) << name;
    // One opening, with position 2 preselected. The choice {0, 1} then replaces that flag and is
    // not added to it.
    EXPECT_EQ(fPreselected, (std::vector<std::vector<int32_t>>{{2}}));
    EXPECT_EQ(Flags(sensors), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(first->commands, (Commands{{1, 2}})) << "one command with both channels";
    EXPECT_TRUE(second->commands.empty());

    // The next time the list opens with the two chosen before.
    Choose({0, 1, 2});
    Zero();
    // The openings add up over the test, so the second one is the last entry. The commands checked
    // below likewise still include those of the first round.
    EXPECT_EQ(fPreselected.back(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(first->commands, (Commands{{1, 2}, {1, 2}}));
    EXPECT_EQ(second->commands, (Commands{{1}}));
    EXPECT_EQ(Flags(sensors), (std::vector<bool>{true, true, true}));
}

TEST_F(SensorZero, WithoutARememberedSensorTheFirstIsPreselected)
{
    ZeroNotingSource* box = Source(true);
    Force(box, 1);
    Force(box, 2);
    // Position 1 is channel 2, which is why the command below is {2} although the preselected
    // position is 0.
    Choose({1});
    ScriptedDialogs dialogs;
    Zero();
    EXPECT_EQ(fPreselected, (std::vector<std::vector<int32_t>>{{0}}));
    EXPECT_EQ(box->commands, (Commands{{2}}));
}

TEST_F(SensorZero, CancellingTheListZeroesNothingAndKeepsTheFlags)
{
    ZeroNotingSource* box = Source(true);
    const std::vector<GMBLSensor*> sensors = {Force(box, 1), Force(box, 2, true)};
    // Had this choice been accepted, the flags would end as {true, false} and channel 1 would be
    // zeroed, so a cancel that is ignored cannot pass unnoticed.
    Choose({0});
    ScriptedDialogs dialogs({kCancel});
    Zero();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(box->commands.empty());
    EXPECT_EQ(Flags(sensors), (std::vector<bool>{false, true}));
}

TEST_F(SensorZero, TheChannelMenuZeroesThatSensorOnly)
{
    ZeroNotingSource* first = Source(true);
    ZeroNotingSource* second = Source(true);
    const std::vector<GMBLSensor*> sensors = {Force(first, 1, true), Force(first, 2), Force(second, 1)};
    ScriptedDialogs dialogs;

    // The person picks Zero in the sensor menu of channel 2 of the first
    // interface's window.
    GMBLInterface::DoActionFromCalibrationMenu(first->GetID(), 2, {}, S(L"IDSX_SENSOR_MENU_ZERO"));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(first->commands, (Commands{{2}}));
    EXPECT_TRUE(second->commands.empty());
    // Unlike a choice in the list, the channel menu adds its sensor to the remembered ones:
    // channel 1 keeps its flag and channel 2 gains one.
    EXPECT_EQ(Flags(sensors), (std::vector<bool>{true, true, false}));

    // A pair naming a channel without a zeroable sensor zeroes nothing.
    GMBLBrain::ChannelPair empty{second->GetID(), 4};
    // The message returns 0 here too, so the result does not tell whether anything was zeroed. The
    // unchanged commands do.
    EXPECT_EQ(MessageToID(kStdTypeMBLBrain, kMsgZeroSensors, &empty), 0);
    EXPECT_EQ(first->commands, (Commands{{2}}));
    EXPECT_TRUE(second->commands.empty());
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(SensorZero, NothingIsZeroedWhileACollectionRuns)
{
    // A real run from the simulated interface, started by Collect.
    SimulatedInterfaceRun run;
    ASSERT_TRUE(run.Connect());
    ZeroNotingSource* box = Source(true);
    Force(box, 1);
    Force(box, 2);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(run.Collect());

    // Two sensors could be zeroed, so a request without a pair would normally open the list. That
    // no dialog appears shows the refusal comes before it.
    EXPECT_FALSE(fCoordinator->UserZeroSensor(nullptr));
    const GMBLBrain::ChannelPair pair{box->GetID(), 1};
    EXPECT_FALSE(fCoordinator->UserZeroSensor(&pair));
    Zero();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(box->commands.empty());

    run.Stop();
    // The same pair is accepted once the run has stopped, so the collection was what blocked it.
    // The single command also shows that the refused requests were not kept for later.
    EXPECT_TRUE(fCoordinator->UserZeroSensor(&pair));
    EXPECT_EQ(box->commands, (Commands{{1}}));
}

TEST_F(SensorZero, LiveReadoutsPauseWhileTheSensorsAreZeroedAndRunAgainAfter)
{
    // Reset at both ends of the test, so that neither an earlier test's setting nor this one's
    // carries over.
    ResetLiveReadoutSettingForTesting();
    fCoordinator->autoSetupOnConnect = false;
    ZeroNotingSource* box = Source(true);
    ASSERT_EQ(fCoordinator->ConnectMBLSource(box->GetID()), 0);
    box->MBLCreateCollectHandler();
    GMBLSensor* force = Force(box, 1);
    GColumn* column = SensorColumn(LatestRun(), L"Force", {1.5});
    // Sensor and meter are linked only through the column: the sensor lists its ID and the meter
    // below is set to the same ID.
    force->SetSensorColumnIDs({column->GetID()});
    auto* meter = dynamic_cast<GUIMeter*>(
        FindObjectByID(fBrain.Get()->GetActivePage()->CreateNewUIObject(402, nullptr)));
    ASSERT_NE(meter, nullptr);
    meter->SetColumnID(column->GetID());
    meter->SetValue(1.5);
    fCoordinator->Message(kMsgTurnOnLiveReadouts, nullptr);
    // Without running readouts the check of readingWhileZeroed would hold trivially, so the test
    // stops here if they did not start.
    ASSERT_TRUE(box->AreLiveReadoutsRunning());

    Zero();
    EXPECT_EQ(box->commands, (Commands{{1}}));
    EXPECT_FALSE(box->readingWhileZeroed);
    EXPECT_TRUE(box->AreLiveReadoutsRunning());
    // While readouts run, zeroing leaves the meter's value alone. With readouts off it is set to
    // 0, as the next test shows.
    EXPECT_EQ(meter->GetValue(), 1.5) << "the next live reading shows the zeroed value";

    box->MBLStopLiveReadouts();
    fCoordinator->StopDisplayTimers();
    ResetLiveReadoutSettingForTesting();
}

TEST_F(SensorZero, AMeterOfAZeroedSensorShowsZeroAndTheOthersKeepTheirValue)
{
    ZeroNotingSource* box = Source(true);
    GMBLSensor* zeroed = Force(box, 1);
    GMBLSensor* other = Force(box, 2);
    const auto meterFor = [this](GMBLSensor* sensor, const cppstring& name) {
        GColumn* column = SensorColumn(LatestRun(), name, {1.5});
        sensor->SetSensorColumnIDs({column->GetID()});
        GPage* page = fBrain.Get()->GetActivePage();
        auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(page->CreateNewUIObject(402, nullptr)));
        EXPECT_NE(meter, nullptr);
        meter->SetColumnID(column->GetID());
        // Both meters start from a value other than 0, so a reset can be told from a meter that
        // was never touched.
        meter->SetValue(1.5);
        return meter;
    };
    GUIMeter* zeroedMeter = meterFor(zeroed, L"Force");
    GUIMeter* otherMeter = meterFor(other, L"Force 2");
    // With no live reading to come, a 0 on the meter can only stem from the zeroing itself.
    ASSERT_FALSE(fCoordinator->AreLiveReadoutsRunning());

    const GMBLBrain::ChannelPair pair{box->GetID(), 1};
    EXPECT_EQ(MessageToID(kStdTypeMBLBrain, kMsgZeroSensors, const_cast<GMBLBrain::ChannelPair*>(&pair)), 0);
    EXPECT_EQ(zeroedMeter->GetValue(), 0.0);
    EXPECT_EQ(otherMeter->GetValue(), 1.5);
}

}   // namespace sensor_zero_tests
