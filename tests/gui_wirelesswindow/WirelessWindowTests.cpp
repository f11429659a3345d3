// The wireless sensor system's window with the simulated unit on its test
// link, connected by the coordinator: laid out as its table gives it, filled
// when shown and on a collection's start and stop, its check boxes changing
// the unit's channels and the coordinator's sensors, and greyed out where a
// source read from a document has no port.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/windows/GMBLQuistrelInterface.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/windows/LXMBLQuistrelInterfaceWindowDlg.h"
#include "tests/quistrel/QuistrelTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolWindowTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace wireless_window_tests
{
// The object is made with new and not freed here, because GoogleTest takes ownership of an added
// environment. As a namespace-scope constant it is registered before main runs, so its set-up
// precedes the first test.
testing::Environment* const gWirelessWindowEnvironment =
    testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

typedef GMBLQuistrelInterface Face;
typedef LXMBLQuistrelInterfaceWindowDlg Dlg;

// The unit's channel-enable byte: bit c for channel c.
constexpr uint8_t kWirelessWindowForceOnly = 0x80;
// Bits 7 and 4 together: 0x80 for force plus 0x10 for Accelerometer-Y.
constexpr uint8_t kWirelessWindowForceAndY = 0x90;

// Ties a group's two controls to its channel, so that one loop can check the check box and
// configure button of the whole window. The channel is also the bit number in the unit's enable
// byte.
struct WirelessWindowGroup
{
    // Used for the failure trace only.
    const char* name;
    int check;
    int configure;
    int32_t channel;
};
const WirelessWindowGroup kWirelessWindowGroups[] = {
    {"force", Face::kForceCheckID, Face::kForceConfigureID, 7},
    {"X", Face::kAccelXCheckID, Face::kAccelXConfigureID, 5},
    {"Y", Face::kAccelYCheckID, Face::kAccelYConfigureID, 4},
    {"Z", Face::kAccelZCheckID, Face::kAccelZConfigureID, 6},
    {"altitude", Face::kAltimeterCheckID, Face::kAltimeterConfigureID, 3},
};

// Fixture that runs the application's own objects against a simulated unit. A test calls Connect
// first, as that sets the source ID by which Source, Interface, Window and the control helpers
// find their objects. Menu choices, clicks and toggles drain the event queue before returning, so
// their effects can be checked at once.
class WirelessWindow : public ::testing::Test
{
protected:
    // The platform and the clock take the unit's address, which works because fUnit is declared
    // before both of them.
    WirelessWindow() : fPlatform(&fUnit), fClock(&fUnit)
    {
        DrainEvents();
        SetCanUpdateUIHook([] { return true; });
    }
    // The body runs while the members are still alive, so the coordinator can still reach the
    // unit. The order goes from activity to data: the run and the readouts stop before the sensors
    // and sources they use are deleted, and messages left waiting for those objects are dropped
    // afterwards.
    ~WirelessWindow() override
    {
        // Repeated here for a test that ends before it has removed its own hook, which may refer
        // to that test's local variables.
        SetOpenURLHook(nullptr);
        if (Coordinator()->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        // The list is reached through the class and not through this fixture, so devices left in
        // it would still be there for the next test.
        GMBLQuistrelSource::GetKnownDevices().clear();
        SetCanUpdateUIHook(nullptr);
        DrainEvents();
    }

    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    void Choose(const std::string& menu, const std::string& item)
    {
        ChooseMenuItem(fMenus, menu, item);
        DrainEvents();
    }
    // File › New, then the coordinator connects the unit with those channels
    // enabled in its memory, as Connect Interface has it do.
    GMBLQuistrelSource* Connect(uint8_t channels)
    {
        // A new document comes first, so the source is made in it.
        Choose("FILE", "FNew");
        Coordinator()->StopAllLiveReadouts();
        // The byte has to be in the unit's memory before the source is created, because the
        // sensors attached on connecting follow it: 0x90 gives sensors on channels 4 and 7.
        SetChannelByte(channels);
        const uint32_t id = Coordinator()->CreateMBLSource(kStdTypeSourceMBLQuistrel, fUnit.GetPort());
        EXPECT_NE(id, 0u);
        // Creating the source leaves messages waiting. The tests look for the window and the
        // sensors right after Connect, so these are delivered here.
        DeliverAllPendingMessages();
        // Leaves the tests with no readouts running. A test that needs them turns them on itself.
        Coordinator()->StopAllLiveReadouts();
        DrainEvents();
        fSourceID = id;
        return Source();
    }
    // The channel byte is the last byte of the unit's main memory. It is written straight into the
    // simulated memory, without going through the source.
    void SetChannelByte(uint8_t byte) { fUnit.SetMemory(0xFF, SimulatedQuistrelUnit::kMainMemorySize - 1, {byte}); }
    uint8_t UnitChannelByte() const
    {
        return fUnit.GetMemory(0xFF, SimulatedQuistrelUnit::kMainMemorySize - 1, 1).front();
    }
    // Looked up afresh at each call, so it follows fSourceID when a test changes it. Gives null
    // when the object found is not of this class.
    GMBLQuistrelSource* Source() const
    {
        return dynamic_cast<GMBLQuistrelSource*>(Coordinator()->GetSourceByID(fSourceID, false));
    }
    Face* Interface() const
    {
        return dynamic_cast<Face*>(fBrain.Get()->GetMainWindowObject()->GetMBLInterface(fSourceID));
    }
    // The cast yields null when the source has no interface object or the platform window is of
    // another class, so tests assert on it before using the result.
    Dlg* Window() const
    {
        Face* face = Interface();
        return face != nullptr ? dynamic_cast<Dlg*>(face->GetPlatformWindow()) : nullptr;
    }
    Gtk::Window* Toolkit() const { return Window() != nullptr ? Window()->GetToolkitWindow() : nullptr; }
    Gtk::Widget* Control(int id) const { return ToolWindowControl(Window(), id); }
    std::string LabelText(int id) const { return ToolWindowLabelText(Window(), id); }
    bool Sensitive(int id) const { return ToolWindowSensitive(Window(), id); }
    // A control that is missing or is no toggle button also reads as unchecked.
    bool Checked(int id) const
    {
        auto* check = dynamic_cast<Gtk::ToggleButton*>(Control(id));
        return check != nullptr && check->get_active();
    }
    // A click as the person's: the toggle, then the clicked signal.
    void Click(int id)
    {
        // clicked() emits the button's signal directly instead of sending a mouse event, so it
        // reaches the handler of a greyed-out control as well. The assertion below returns from
        // Click only; the calling test carries on.
        auto* button = dynamic_cast<Gtk::Button*>(Control(id));
        ASSERT_NE(button, nullptr) << id;
        button->clicked();
        DeliverAllPendingMessages();
        DrainEvents();
    }
    // The readout bar's toggle of the source's window.
    void Toggle()
    {
        // The message takes the ID through a pointer, hence the local copy of the exact type.
        int32_t id = int32_t(fSourceID);
        fBrain.Get()->GetMainWindowObject()->Message(kMsgToggleInterfaceWindow, &id);
        DeliverAllPendingMessages();
        DrainEvents();
    }
    std::vector<int32_t> SensorChannels() const
    {
        std::vector<int32_t> channels;
        for (GMBLSensor* sensor : Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSourceID))
            channels.push_back(sensor->channelIndex);
        // Sorted so that tests can compare with a fixed list, whatever order the coordinator keeps
        // its sensors in.
        std::sort(channels.begin(), channels.end());
        return channels;
    }
    // Returns null when no sensor of this source is on the channel. Tests also compare the pointer
    // itself, to show that a sensor was kept and not replaced by a new one.
    GMBLSensor* SensorOn(int32_t channel) const
    {
        for (GMBLSensor* sensor : Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSourceID))
            if (sensor->channelIndex == channel)
                return sensor;
        return nullptr;
    }
    // Counts from the last ClearCommands on. A test clears the list just before the step it
    // examines, so that earlier traffic is not counted.
    size_t CommandCount(uint8_t id) const
    {
        size_t count = 0;
        for (const SimulatedQuistrelUnit::Command& command : fUnit.GetCommands())
            if (command.id == id)
                ++count;
        return count;
    }
    void ShortRun() { SetShortTimedRun(Coordinator()->GetCollectionRecord()); }
    // Builds the expected text from the string table: the placeholder in the status line is
    // replaced by the state's own string. The checks therefore hold if the wording in the table
    // changes.
    static std::string BatteryText(const wchar_t* stateKey)
    {
        return ConvertWideToUTF8(ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_BATTERY_STATUS"),
                                            GetStringByKey(L"IDSX_QUISTREL_BATTERY_STATUS_SUB"),
                                            GetStringByKey(stateKey)));
    }
    // Reads the version from the source, so the source must exist when this is called.
    std::string ExpectedVersionText() const
    {
        return ConvertWideToUTF8(ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_OS_VERSION"),
                                            GetStringByKey(L"IDSX_QUISTREL_OS_VERSION_SUB"), Source()->versionText));
    }

    // Members are built in this order and destroyed in reverse. The application brain comes first
    // and so outlives the rest, and the unit outlives the platform and the clock that point to it.
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    quistrel_test::ScopedQuistrelSourceClass fClass;
    SimulatedQuistrelUnit fUnit;
    SimulatedQuistrelPlatform fPlatform;
    quistrel_test::QuistrelTestClock fClock;
    // Zero until Connect succeeds. The document test sets it again to the ID of the source it has
    // read.
    uint32_t fSourceID = 0;
};

TEST_F(WirelessWindow, ShownItIsFilledWithEveryControlAtItsPlace)
{
    ASSERT_NE(Connect(kWirelessWindowForceOnly), nullptr);
    ASSERT_NE(Window(), nullptr) << "the main-window object made the wireless window";
    // Connecting makes the window but leaves it hidden; the menu item below shows it.
    EXPECT_FALSE(Toolkit()->get_visible());
    Choose("EXPR", "ESIA");
    ASSERT_TRUE(Toolkit()->get_visible());
    // Widgets have their final places and sizes only after the window has been laid out, so the
    // measurements below must wait for the drawing.
    ASSERT_TRUE(WaitUntilDrawn(*Toolkit())) << "the wireless window was not shown";
    EXPECT_EQ(Toolkit()->get_title().raw(), "Hentax");

    struct Case
    {
        int id;
        int x, y, width, height;   // width 0: the natural size
        const char* text;          // button and check box labels
    };
    // Places are relative to the container, not to the window. An underscore marks the mnemonic
    // letter that follows it, and the configure buttons each use a different one.
    const Case cases[] = {
        {Face::kNameLabelID, 14, 16, 326, 16, nullptr},
        {Face::kForceCheckID, 24, 52, 68, 20, "_Force"},
        {Face::kForceConfigureID, 30, 78, 112, 28, "_Configure >"},
        {Face::kAccelXCheckID, 200, 52, 136, 20, "Accelerometer-_X"},
        {Face::kAccelXConfigureID, 206, 78, 112, 28, "C_onfigure >"},
        {Face::kAltimeterCheckID, 24, 132, 86, 20, "_Altimeter"},
        {Face::kAltimeterConfigureID, 28, 158, 112, 28, "Co_nfigure >"},
        {Face::kAccelYCheckID, 202, 134, 136, 20, "Accelerometer-_Y"},
        {Face::kAccelYConfigureID, 206, 160, 112, 28, "Config_ure >"},
        {Face::kAccelZCheckID, 202, 212, 136, 20, "Accelerometer-_Z"},
        {Face::kAccelZConfigureID, 206, 238, 112, 28, "Confi_gure >"},
        {Face::kVersionLabelID, 14, 204, 164, 20, nullptr},
        {Face::kBatteryLabelID, 14, 228, 164, 20, nullptr},
        {Face::kManageMemoryID, 28, 250, 140, 28, "_Manage Memory... "},
        {Face::kIdentifyButtonID, 100, 292, 66, 28, "I_dentify"},
        {Dlg::kHelpID, 8, 292, 0, 0, "gtk-help"},
    };
    // The name label's parent serves as the reference container; the loop checks that the other
    // controls sit in the same one.
    Gtk::Widget* fixed = Control(Face::kNameLabelID)->get_parent();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->get_width(), 366);
    EXPECT_EQ(fixed->get_height(), 330);
    // The container's own offset has to be taken off each position. Were it at (5, 5), the name
    // label would be at (19, 21), and subtracting gives the expected (14, 16).
    const Gtk::Allocation area = fixed->get_allocation();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        Gtk::Widget* control = Control(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->get_parent(), fixed);
        const Gtk::Allocation at = control->get_allocation();
        EXPECT_EQ(at.get_x() - area.get_x(), c.x);
        EXPECT_EQ(at.get_y() - area.get_y(), c.y);
        // The size the widget asks for, which depends on font and theme. It is the expected size
        // only for the help button, whose table entry has width 0.
        const Gtk::Requisition natural = control->size_request();
        if (c.width != 0 && dynamic_cast<LXWidgetTriStateCheck*>(control) != nullptr)
        {
            // A check box grows where its label needs it, never shrinks.
            EXPECT_GE(at.get_width(), c.width);
            EXPECT_EQ(at.get_height(), c.height);
        }
        else
        {
            EXPECT_EQ(at.get_width(), c.width != 0 ? c.width : natural.width);
            EXPECT_EQ(at.get_height(), c.width != 0 ? c.height : natural.height);
        }
        if (c.text != nullptr)
        {
            auto* button = dynamic_cast<Gtk::Button*>(control);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->get_label().raw(), c.text);
            EXPECT_TRUE(button->get_use_underline());
        }
    }
    // A stock button returns its stock ID as its label, which is why the table expects gtk-help
    // and not a readable word.
    EXPECT_TRUE(dynamic_cast<Gtk::Button*>(Control(Dlg::kHelpID))->get_use_stock());

    // Five frames without a label hold the groups.
    struct FrameCase
    {
        int x, y;
    };
    // Matched by index with the frames found below, so this order must be the order in which the
    // container lists its children.
    const FrameCase frames[] = {{12, 54}, {188, 54}, {12, 134}, {190, 134}, {190, 214}};
    std::vector<Gtk::Frame*> found;
    for (Gtk::Widget* child : dynamic_cast<Gtk::Container*>(fixed)->get_children())
        if (auto* frame = dynamic_cast<Gtk::Frame*>(child))
            found.push_back(frame);
    // Must stop the test on a mismatch, because the loop below uses the same index for the table
    // of five and a sixth frame would read past its end.
    ASSERT_EQ(found.size(), 5u);
    for (size_t i = 0; i < found.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Gtk::Allocation at = found[i]->get_allocation();
        EXPECT_EQ(at.get_x() - area.get_x(), frames[i].x);
        EXPECT_EQ(at.get_y() - area.get_y(), frames[i].y);
        EXPECT_EQ(at.get_width(), 164);
        EXPECT_EQ(at.get_height(), 66);
        EXPECT_EQ(found[i]->get_label().raw(), "");
    }

    // Filled at the show: no construction text is left.
    EXPECT_EQ(LabelText(Face::kNameLabelID), ConvertWideToUTF8(Source()->GetSourceName()));
    // Without this, two empty names would satisfy the comparison above.
    EXPECT_FALSE(Source()->GetSourceName().empty());
    EXPECT_EQ(LabelText(Face::kVersionLabelID), ExpectedVersionText());
    EXPECT_EQ(LabelText(Face::kBatteryLabelID), BatteryText(L"IDSX_QUISTREL_BATTERY_STATE_GOOD"));
}

TEST_F(WirelessWindow, ACollectionGreysTheGroupsOutAndItsStopBringsThemBack)
{
    ASSERT_NE(Connect(kWirelessWindowForceOnly), nullptr);
    // 0x80 has only bit 7 set, so force is the one sensor.
    ASSERT_EQ(SensorChannels(), (std::vector<int32_t>{7}));
    Choose("EXPR", "ESIA");
    ASSERT_TRUE(Toolkit()->get_visible());
    EXPECT_TRUE(Sensitive(Face::kManageMemoryID));
    EXPECT_TRUE(Sensitive(Face::kIdentifyButtonID));

    // Experiment › Collect: the coordinator sends 307.
    ShortRun();
    // The same menu item starts and stops a run, so the collecting flag is checked after each use
    // to be sure which of the two happened.
    Choose("EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    for (const WirelessWindowGroup& group : kWirelessWindowGroups)
    {
        SCOPED_TRACE(group.name);
        // Greying out must not alter the check marks: force stays checked and the other four stay
        // unchecked.
        EXPECT_EQ(Checked(group.check), group.channel == 7);
        EXPECT_FALSE(Sensitive(group.check));
        EXPECT_FALSE(Sensitive(group.configure));
    }
    EXPECT_FALSE(Sensitive(Face::kManageMemoryID));
    EXPECT_FALSE(Sensitive(Face::kIdentifyButtonID));
    // Help does not depend on the unit and stays usable during a run.
    EXPECT_TRUE(Sensitive(Dlg::kHelpID));
    EXPECT_EQ(LabelText(Face::kBatteryLabelID), BatteryText(L"IDSX_QUISTREL_BATTERY_LEVEL_N_A"));

    // A click on a greyed-out box's signal while collecting changes nothing.
    const uint8_t before = UnitChannelByte();
    Click(Face::kAccelXCheckID);
    EXPECT_EQ(SensorChannels(), (std::vector<int32_t>{7}));
    EXPECT_EQ(UnitChannelByte(), before);

    // Experiment › Stop: 308, and the battery is asked again.
    fUnit.ClearCommands();
    Choose("EXPR", "Coll");
    DeliverAllPendingMessages();
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    for (const WirelessWindowGroup& group : kWirelessWindowGroups)
    {
        SCOPED_TRACE(group.name);
        EXPECT_EQ(Checked(group.check), group.channel == 7);
        EXPECT_TRUE(Sensitive(group.check));
        // After the stop a configure button comes back only where its box is checked, which here
        // is force alone, while all five boxes come back.
        EXPECT_EQ(Sensitive(group.configure), group.channel == 7);
    }
    EXPECT_TRUE(Sensitive(Face::kManageMemoryID));
    EXPECT_TRUE(Sensitive(Face::kIdentifyButtonID));
    EXPECT_GE(CommandCount(16), 1u) << "the battery state is asked after the stop";
    EXPECT_EQ(LabelText(Face::kBatteryLabelID), BatteryText(L"IDSX_QUISTREL_BATTERY_STATE_GOOD"));
}

TEST_F(WirelessWindow, TheCheckBoxesSetTheUnitsChannelsAndTheSensors)
{
    ASSERT_NE(Connect(kWirelessWindowForceAndY), nullptr);
    ASSERT_EQ(SensorChannels(), (std::vector<int32_t>{4, 7}));
    Choose("EXPR", "ESIA");
    ASSERT_TRUE(Checked(Face::kAccelYCheckID));
    ASSERT_FALSE(Checked(Face::kAccelXCheckID));
    ASSERT_EQ(UnitChannelByte(), kWirelessWindowForceAndY);
    // Puts a step into the undo history first. The later check for an empty history would prove
    // nothing if it had been empty already.
    fBrain.Get()->RecordComboUndo(L"Before", false, false);
    ASSERT_GT(fBrain.Get()->GetUndoCount(), 0u);

    // Unchecking Accelerometer-Y removes channel 4's sensor.
    Click(Face::kAccelYCheckID);
    EXPECT_FALSE(Checked(Face::kAccelYCheckID));
    EXPECT_EQ(SensorChannels(), (std::vector<int32_t>{7}));
    // Clearing bit 4 takes 0x90 to 0x80; force's bit must survive the change.
    EXPECT_EQ(UnitChannelByte(), kWirelessWindowForceOnly);
    EXPECT_FALSE(Sensitive(Face::kAccelYConfigureID));
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);

    // Checking Accelerometer-X attaches the sensor found on channel 5.
    fBrain.Get()->RecordComboUndo(L"Before", false, false);
    // Read before the click, so that the attached sensor is compared with what the source reported
    // for the free channel.
    const cppstring found = Source()->GetChannelSensorName(5);
    ASSERT_FALSE(found.empty());
    Click(Face::kAccelXCheckID);
    EXPECT_TRUE(Checked(Face::kAccelXCheckID));
    EXPECT_EQ(SensorChannels(), (std::vector<int32_t>{5, 7}));
    ASSERT_NE(SensorOn(5), nullptr);
    EXPECT_EQ(SensorOn(5)->sensorRecord.IDName, found);
    // Bit 5 is 0x20, and added to force's 0x80 it gives 0xA0.
    EXPECT_EQ(UnitChannelByte(), 0xA0);
    EXPECT_TRUE(Sensitive(Face::kAccelXConfigureID));
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);

    // The configure buttons have no action.
    const std::vector<int32_t> channels = SensorChannels();
    Click(Face::kAccelXConfigureID);
    EXPECT_EQ(SensorChannels(), channels);
}

// After a run, unchecking a sensor that took part in it asks first, and No
// leaves the box, the sensor, the unit's channels and the undo history.
TEST_F(WirelessWindow, UncheckingASensorOfTheLatestRunAsksAndNoKeepsItAll)
{
    ASSERT_NE(Connect(kWirelessWindowForceAndY), nullptr);
    Choose("EXPR", "ESIA");
    ASSERT_TRUE(Checked(Face::kAccelYCheckID));
    // Kept to show at the end that the very same sensor object is still on the channel.
    GMBLSensor* y = SensorOn(4);
    ASSERT_NE(y, nullptr);
    ASSERT_FALSE(y->GetColumnIDs().empty());
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(y->GetColumnIDs().front()));
    ASSERT_NE(column, nullptr);

    // Experiment › Collect, until the run holds a reading, then Stop.
    ShortRun();
    Choose("EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    // The test sends the collection tick itself, as nothing else drives it here, and goes on until
    // the first cell holds a finite number. Without a stored reading, the sensor would have no
    // data for the question to protect.
    EXPECT_TRUE(WaitForWork([&] {
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        return column->GetCellCount() > 0 && column->IsValidFiniteNumber(0);
    }));
    Choose("EXPR", "Coll");
    DeliverAllPendingMessages();
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    // Row and undo counts are taken after the stop and before the click, so a difference later can
    // only come from the click.
    const uint32_t rows = column->GetCellCount();
    ASSERT_GT(rows, 0u);
    const uint32_t steps = fBrain.Get()->GetUndoCount();

    // -9 is GTK's response number for No.
    ScriptedDialogs dialogs({-9});
    Click(Face::kAccelYCheckID);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"YesNo");
    // The click has already toggled the box by the time the question is asked, so the window must
    // have set it back.
    EXPECT_TRUE(Checked(Face::kAccelYCheckID));
    EXPECT_TRUE(Sensitive(Face::kAccelYConfigureID));
    EXPECT_EQ(SensorOn(4), y);
    EXPECT_EQ(column->GetCellCount(), rows);
    EXPECT_EQ(UnitChannelByte(), kWirelessWindowForceAndY);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), steps);
}

TEST_F(WirelessWindow, TheRefreshSetsTheBoxesWithoutTheirAction)
{
    ASSERT_NE(Connect(kWirelessWindowForceAndY), nullptr);
    Choose("EXPR", "ESIA");
    ASSERT_TRUE(Checked(Face::kAccelYCheckID));

    // Y's sensor goes elsewhere than through the window; X's is added.
    ASSERT_TRUE(Coordinator()->UserRemoveSensor(fSourceID, 4));
    // Adds the sensor through the interface class's static function, without touching the check
    // box, so the window's boxes are now out of step with the sensors.
    GMBLInterface::DragSensorToChannel(fSourceID, 5, Source()->GetChannelSensorName(5));
    DeliverAllPendingMessages();
    ASSERT_EQ(SensorChannels(), (std::vector<int32_t>{5, 7}));
    // The pointers reveal a refresh that removes a sensor and attaches it again, which the list of
    // channels alone would not show.
    GMBLSensor* const x = SensorOn(5);
    GMBLSensor* const force = SensorOn(7);
    const uint8_t byte = UnitChannelByte();
    fUnit.ClearCommands();

    // Hidden and shown again by the readout bar's toggle: refreshed.
    Toggle();
    Toggle();
    ASSERT_TRUE(Toolkit()->get_visible());
    EXPECT_FALSE(Checked(Face::kAccelYCheckID));
    EXPECT_TRUE(Checked(Face::kAccelXCheckID));
    EXPECT_TRUE(Sensitive(Face::kAccelXConfigureID));
    EXPECT_FALSE(Sensitive(Face::kAccelYConfigureID));
    EXPECT_EQ(SensorChannels(), (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(SensorOn(5), x);
    EXPECT_EQ(SensorOn(7), force);
    EXPECT_EQ(UnitChannelByte(), byte);
    // Setting a box from code can emit the same signal as a click. A count of zero shows that the
    // refresh did not pass through the action that writes the channels.
    EXPECT_EQ(CommandCount(33), 0u) << "no channel setting went to the unit";
}

// The battery query of the refresh meets the live readouts the connection
// started: they are paused for it, and run again after it.
TEST_F(WirelessWindow, ShowingItDuringLiveReadoutsAsksTheBatteryWithoutAFailure)
{
    ASSERT_NE(Connect(kWirelessWindowForceOnly), nullptr);
    // Experiment › Read off and on again: the readouts run as after a connection.
    Choose("EXPR", "Read");
    Choose("EXPR", "Read");
    ASSERT_TRUE(Coordinator()->GetLiveReadoutsEnabled());
    ASSERT_TRUE(Coordinator()->IsCollecting()) << "the live readouts run";
    // No answers are scripted, since no dialog is expected; one that did appear would be recorded
    // and fail the check after the loop.
    ScriptedDialogs dialogs;
    // Each round shows the window and hides it again, so the loop ends with it hidden and the
    // single toggle further down shows it.
    for (int i = 0; i < 5; ++i)
    {
        Toggle();
        ASSERT_TRUE(Toolkit()->get_visible());
        EXPECT_EQ(LabelText(Face::kBatteryLabelID), BatteryText(L"IDSX_QUISTREL_BATTERY_STATE_GOOD"));
        Toggle();
    }
    EXPECT_TRUE(dialogs.Shown().empty()) << "no failure was reported";
    EXPECT_TRUE(Coordinator()->IsCollecting()) << "the live readouts run again";

    // The readings reach a shown window (279) without a battery query.
    Toggle();
    ASSERT_TRUE(Toolkit()->get_visible());
    fUnit.ClearCommands();
    GMBLSensor* force = SensorOn(7);
    ASSERT_TRUE(force != nullptr && !force->columns.empty());
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(force->columns.front().columnID));
    ASSERT_NE(column, nullptr);
    // Overwrites any earlier value with NaN, so a finite one can only come from a reading that
    // arrives after this.
    column->SetCachedValue(std::nan(""));
    // Ends at the first finite value, or after 200 rounds at the latest, which is 200 x 30 = 6,000
    // ms on the simulated clock. The limit keeps a missing reading from hanging the test.
    for (int i = 0; i < 200 && !std::isfinite(column->GetCachedValue()); ++i)
    {
        fClock.AdvanceMs(30);
        fUnit.Settle();
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
    }
    ASSERT_TRUE(std::isfinite(column->GetCachedValue())) << "live values arrived";
    EXPECT_EQ(CommandCount(16), 0u);
}

TEST_F(WirelessWindow, ManageMemoryShowsTheUnitsRuns)
{
    ASSERT_NE(Connect(kWirelessWindowForceOnly), nullptr);
    Choose("EXPR", "ESIA");
    ASSERT_TRUE(Sensitive(Face::kManageMemoryID));
    fUnit.SetLoggedRunCount(0);
    fUnit.ClearCommands();
    std::vector<GShownDialog> shown;
    {
        // The inner block ends the scripting before the checks; the list is copied out because it
        // belongs to the object destroyed there.
        ScriptedDialogs dialogs;
        Click(Face::kManageMemoryID);
        shown = dialogs.Shown();
    }
    EXPECT_GE(CommandCount(48), 1u) << "the unit's run list was asked";
    bool retrieveDialog = false;
    // Searches the whole list, as other dialogs may be shown besides this one.
    for (const GShownDialog& dialog : shown)
        retrieveDialog = retrieveDialog || dialog.kind == L"GQuistrelRetrieveRemoteDataDlg";
    EXPECT_TRUE(retrieveDialog);
}

TEST_F(WirelessWindow, HelpOpensItsPage)
{
    ASSERT_NE(Connect(kWirelessWindowForceOnly), nullptr);
    Choose("EXPR", "ESIA");
    std::vector<cppstring> opened;
    // The hook stands in for opening the page and collects the addresses. It refers to the local
    // list, so it is removed before that list goes out of scope.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 7;
    });
    Click(Dlg::kHelpID);
    SetOpenURLHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"HNTX.html"), cppstring::npos) << ConvertWideToUTF8(opened[0]);
}

TEST_F(WirelessWindow, ASourceFromADocumentHasNoMemoryNorIdentify)
{
    ASSERT_NE(Connect(kWirelessWindowForceOnly), nullptr);
    TempFolder folder;
    const std::string path = folder.Path() + "Wireless.cmbl";
    // Saved as Save writes it, then opened by File › Open with the unit out
    // of reach.
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    ASSERT_TRUE(fBrain.Get()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true));
    // The unit goes out of range after the save and before the opening, so the source read from
    // the file cannot connect to it.
    fPlatform.SetInRange(false);
    ASSERT_TRUE(OpenAsFileMenuDoes(path));
    DrainEvents();
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel);
    ASSERT_EQ(ids.size(), 1u);
    // The helpers must follow the source that was read from the file, whose ID need not be that of
    // the source connected earlier.
    fSourceID = ids[0];
    ASSERT_NE(Source(), nullptr);
    // -1 marks a source without a port, the condition for the greyed-out buttons below.
    ASSERT_EQ(Source()->GetPortType(), -1);
    ASSERT_NE(Window(), nullptr) << "the read source has its window";

    Choose("EXPR", "ESIA");
    ASSERT_TRUE(Toolkit()->get_visible());
    // Named as its unit was.
    EXPECT_EQ(LabelText(Face::kNameLabelID), ConvertWideToUTF8(fUnit.GetPort().displayName));
    // This and the next text are what the labels hold before they are filled, so finding either
    // would mean that the refresh had skipped a source without a port.
    EXPECT_NE(LabelText(Face::kVersionLabelID), "runtime (OS Version)");
    EXPECT_NE(LabelText(Face::kBatteryLabelID), "runtime (battery)");
    EXPECT_FALSE(Sensitive(Face::kManageMemoryID));
    EXPECT_FALSE(Sensitive(Face::kIdentifyButtonID));
    EXPECT_TRUE(Sensitive(Face::kForceCheckID));
    EXPECT_TRUE(Checked(Face::kForceCheckID));

    // Manage Memory does nothing: no dialog, no command.
    ScriptedDialogs dialogs;
    fUnit.ClearCommands();
    // The button is greyed out, but the emitted signal still reaches its handler, so this tests
    // the handler's own check for a port.
    Click(Face::kManageMemoryID);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(fUnit.GetCommands().empty());

    // Its boxes still work offline: X is attached, force removed.
    Click(Face::kAccelXCheckID);
    // The order keeps one sensor attached throughout: {7} becomes {5, 7} with X and then {5}
    // without force.
    Click(Face::kForceCheckID);
    // Reports each unexpected dialog with its kind and text, which tells more than a failed count
    // would.
    for (const GShownDialog& dialog : dialogs.Shown())
        ADD_FAILURE() << ConvertWideToUTF8(dialog.kind + L": " + dialog.text);
    EXPECT_TRUE(fUnit.GetCommands().empty());
    EXPECT_EQ(SensorChannels(), (std::vector<int32_t>{5}));
    ASSERT_NE(SensorOn(5), nullptr);
    // The name given to X's sensor with no unit to ask for it.
    EXPECT_EQ(SensorOn(5)->sensorRecord.IDName, L"QSX-3DX");
}
}   // namespace wireless_window_tests
