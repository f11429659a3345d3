// The motion detector's and the temperature probe's windows with the
// simulated device plugged in and connected by the coordinator: built hidden
// and refreshed, laid out as their tables give them, following live readouts
// and collections only while shown, refusing dropped sensors.
#include "tests/gui_devicewindows/DeviceWindowSupport.h"

#include <filesystem>
#include <typeinfo>
#include <vector>

#include "core/resources/GPreferences.h"
#include "core/app/GMainWindow.h"
#include "core/data/GColumn.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/windows/GMBLPellquinInterface.h"
#include "core/windows/GMBLUSBDirectTempInterface.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "gui/shell/LXUSBPolling.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/windows/LXMBLPellquinInterfaceWindowDlg.h"
#include "gui/windows/LXMBLUSBDirectTempInterfaceWindowDlg.h"
#include "gui/windows/LXMBLWendleInterfaceWindowDlg.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "tests/support/XServerInput.h"

namespace device_window_tests
{
// Drives the one-channel device windows through the program's menus and compares the toolkit's
// widgets with the source, the sensor and the simulated device. Each test first calls StartUp,
// which yields the source, the sensor and a hidden window; ShowAll or Toggle then shows it, and
// the label and sensitivity helpers read it back. The same bodies run for both cases, whose tables
// give classes, places and help page. StartCollecting and StopCollecting belong together, because
// the first holds the shared clock and the second lets it go on.
typedef LXSingleChannelInterfaceWindow Dlg;
// The layout test also finds the fixed area through this control, as its parent, so the frame has
// to stay a direct child of that area.
const int kDeviceWindowFrameID = 2591;
// The order counts: ControlsNotSensitive reports in this order, and the tests compare with a list
// that has the site before Identify.
const int kDeviceWindowControls[] = {kDeviceWindowFrameID, Dlg::kSensorNameID, Dlg::kSensorSiteID,
                                     Dlg::kLiveReadingID,  Dlg::kVersionTextID, Dlg::kIdentifyID,
                                     Dlg::kHelpID};

// The readings swing between 0.8 and 1.6 metres (1.2 plus or minus 0.4) every 10 seconds. Help has
// width and height 0, so the layout test expects its natural size there.
const DeviceWindowCase kMotionDetector = {
    "MotionDetector", 4, kStdTypeSourceMBLPellquin, "/dev/usb/window-motion",
    &typeid(GMBLPellquinInterface), &typeid(LXMBLPellquinInterfaceWindowDlg), 262, 172,
    {{kDeviceWindowFrameID, 4, 10, 244, 72},
     {Dlg::kSensorNameID, 18, 24, 158, 32},
     {Dlg::kSensorSiteID, 184, 18, 58, 58},
     {Dlg::kLiveReadingID, 18, 56, 158, 16},
     {Dlg::kVersionTextID, 4, 84, 244, 42},
     {Dlg::kIdentifyID, 98, 138, 70, 28},
     {Dlg::kHelpID, 18, 138, 0, 0}},
    "ZuvMotion.html", {1.2, 0.4, 10.0}};

// The voltage swings between 1.4 and 1.8 (1.6 plus or minus 0.2) every 30 seconds. ProbeDocument
// runs with this case too, so a change here reaches both suites.
const DeviceWindowCase kTemperatureProbe = {
    "TemperatureProbe", 2, kStdTypeSourceMBLUSBDirectTemp, "/dev/usb/window-probe",
    &typeid(GMBLUSBDirectTempInterface), &typeid(LXMBLUSBDirectTempInterfaceWindowDlg), 262, 178,
    {{kDeviceWindowFrameID, 14, 10, 234, 66},
     {Dlg::kSensorNameID, 22, 24, 158, 32},
     {Dlg::kSensorSiteID, 184, 20, 56, 52},
     {Dlg::kLiveReadingID, 18, 56, 162, 16},
     {Dlg::kVersionTextID, 14, 82, 234, 44},
     {Dlg::kIdentifyID, 98, 136, 70, 28},
     {Dlg::kHelpID, 18, 136, 0, 0}},
    "ZuvTemp.html", {1.6, 0.2, 30.0}};

class DeviceWindow : public DeviceWindowTest
{
protected:
    // Anything that is not the motion detector is treated as the probe by the two text helpers
    // below; a third case would need its own branch in each.
    bool IsMotionDetector() const { return GetParam().sourceType == kStdTypeSourceMBLPellquin; }
    // The version label's text for the connected device.
    std::string ExpectedVersion() const
    {
        // The text is built from the source as it is at the call, so a connected source must
        // exist. Only the probe's label has the second line with the serial number.
        const std::string version = ConvertWideToUTF8(Source()->versionText);
        if (IsMotionDetector())
            return "Version " + version;
        // The string table's line break.
        return "Version " + version + "\r\nSerial number " + ConvertWideToUTF8(Source()->GetSerialNumber());
    }
    // The motion detector's title is fixed, while the probe's follows its source's description.
    // The document test relies on this, since there the source is a new one read from the file.
    std::string ExpectedTitle() const
    {
        if (IsMotionDetector())
            return "Zuv! Motion";
        return "Sensor Setup: " + ConvertWideToUTF8(Source()->GetSourceDescription(false));
    }
    // The person's click on the control of the shown window.
    void Click(int controlID)
    {
        // A failed ASSERT in this helper leaves the helper, not the test that called it; the test
        // then carries on with the failure recorded.
        XServerInput input;
        ASSERT_TRUE(input.Ready());
        Gtk::Widget* control = Control(controlID);
        ASSERT_NE(control, nullptr);
        // The click is made at the control's place on the screen, so the control has to be drawn
        // before its position means anything.
        ASSERT_TRUE(WaitUntilDrawn(*control)) << "the control was not shown";
        input.Click(*control);
        // The toolkit handles the press and release here, so callers can look at the effect as
        // soon as Click returns.
        DrainEvents();
    }
    // The pages that Help clicks open.
    std::vector<cppstring> ClickHelp()
    {
        std::vector<cppstring> opened;
        // The hook writes into a local vector by reference. It is therefore taken off again before
        // the return, or a later page would be added to a vector that no longer exists.
        SetOpenURLHook([&](const cppstring& url) {
            opened.push_back(url);
            return 7;
        });
        Click(Dlg::kHelpID);
        SetOpenURLHook(nullptr);
        return opened;
    }
    void ExpectHelpOpensItsPage()
    {
        const std::vector<cppstring> opened = ClickHelp();
        // ASSERT and not EXPECT, because the next check reads element 0. The page is searched for
        // the file name alone, so the folder or scheme in front of it does not matter.
        ASSERT_EQ(opened.size(), 1u) << "Help opens one page";
        EXPECT_NE(opened[0].find(ConvertUTF8ToWide(GetParam().helpFile)), cppstring::npos)
            << ConvertWideToUTF8(opened[0]);
    }
    // Experiment › Collect: the coordinator sends 307 as the run starts.
    // The run's clock stands still from before the start until the test
    // stops it: a quick machine would otherwise end the run first.  No live
    // readout may run on the held clock.
    void StartCollecting()
    {
        // The run's length is set and the live readouts are stopped before the clock is held; the
        // menu choice comes last, so the run starts on a clock that already stands still.
        ShortRun();
        Coordinator()->StopAllLiveReadouts();
        fClock->HoldWorkers();
        Choose("EXPR", "Coll");
        // The same menu item starts and stops a run, so the flag shows which of the two the choice
        // did.
        ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    }
    // Experiment › Stop: the coordinator sends 308.
    void StopCollecting()
    {
        // Without a run in progress the choice below would start one instead of stopping it.
        ASSERT_TRUE(Coordinator()->GetCollectingFlag());
        fClock->Finish();
        Choose("EXPR", "Coll");
        // Delivers what the stop posted, so that a shown window has its controls enabled again
        // when the caller checks them.
        DeliverAllPendingMessages();
        ASSERT_FALSE(Coordinator()->GetCollectingFlag());
        // The hidden-window test waits for new live values right after a stop, which needs a clock
        // that runs again.
        fClock->Restart();
    }
    // The controls whose sensitivity differs from the one given.
    std::vector<int> ControlsNotSensitive(bool sensitive) const
    {
        // Passing true lists the greyed-out controls and passing false the enabled ones. An empty
        // result for true means that all seven are enabled; during a run a shown window gives the
        // site and Identify.
        std::vector<int> other;
        for (int id : kDeviceWindowControls)
            if (Sensitive(id) != sensitive)
                other.push_back(id);
        return other;
    }
};

TEST_P(DeviceWindow, TheCoordinatorsConnectionMakesTheWindowHiddenWithRefreshedLabels)
{
    StartUp();
    ASSERT_NE(Source(), nullptr) << "the scan connected the device";
    ASSERT_NE(Sensor(), nullptr);
    ASSERT_NE(Interface(), nullptr) << "the main-window object made the interface";
    // typeid of the object compares the exact class, so a base class or a further derived class
    // fails here where a dynamic_cast might pass.
    EXPECT_EQ(typeid(*Interface()), *GetParam().interfaceClass);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(typeid(*Window()), *GetParam().windowClass);
    ASSERT_NE(Toolkit(), nullptr);
    // Visibility is asked twice, of the toolkit window and of the interface object, so the two
    // must agree that nothing is shown yet.
    EXPECT_FALSE(Toolkit()->get_visible());
    EXPECT_FALSE(Interface()->OSIsWindowVisible());

    // Refreshed at the end of the constructor, before any show (the
    // sensor comes after the window).
    EXPECT_NE(LabelText(Dlg::kSensorNameID), "Static");
    EXPECT_NE(LabelText(Dlg::kLiveReadingID), "Static");
    // An empty version would make both the label and the expected text end after "Version " and
    // let the comparison pass without a version from the device.
    ASSERT_FALSE(Source()->versionText.empty());
    EXPECT_EQ(LabelText(Dlg::kVersionTextID), ExpectedVersion());
    EXPECT_EQ(Toolkit()->get_title().raw(), ExpectedTitle());
    auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(Control(Dlg::kSensorSiteID));
    ASSERT_NE(site, nullptr);
    // The button keeps the ID as a signed number while the source gives an unsigned one; the cast
    // keeps the comparison between like types.
    EXPECT_EQ(site->sourceID, int32_t(Source()->GetID()));
    EXPECT_EQ(site->channel, 1);
    EXPECT_EQ(site->GetOwnerWindow(), static_cast<void*>(Window()));
}

TEST_P(DeviceWindow, ShowAllInterfacesShowsTheControlsAtTheirPlaces)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ShowAll();
    ASSERT_TRUE(Toolkit()->get_visible());
    // The toolkit assigns places and sizes when it lays the window out, so the allocations read
    // below are meaningful only after this wait.
    ASSERT_TRUE(WaitUntilDrawn(*Toolkit())) << "the window was not shown";

    Gtk::Widget* fixed = Control(kDeviceWindowFrameID)->get_parent();
    ASSERT_NE(fixed, nullptr);
    const Gtk::Allocation area = fixed->get_allocation();
    EXPECT_EQ(area.get_width(), GetParam().fixedWidth);
    EXPECT_EQ(area.get_height(), GetParam().fixedHeight);
    for (const DeviceWindowPlace& c : GetParam().places)
    {
        SCOPED_TRACE(c.id);
        Gtk::Widget* control = Control(c.id);
        ASSERT_NE(control, nullptr);
        // The offsets below are measured from the fixed area, which holds only for its direct
        // children.
        EXPECT_EQ(control->get_parent(), fixed);
        const Gtk::Allocation at = control->get_allocation();
        // Allocations count from the enclosing toolkit window and not from the fixed area, so the
        // area's own origin is subtracted. With the area at x 6, a control placed at 4 is
        // allocated at 10, and 10 - 6 gives 4.
        EXPECT_EQ(at.get_x() - area.get_x(), c.x);
        EXPECT_EQ(at.get_y() - area.get_y(), c.y);
        const Gtk::Requisition natural = control->size_request();
        // The width alone decides for both dimensions: Help's 0 by 0 entry takes the natural width
        // here and the natural height in the next check.
        EXPECT_EQ(at.get_width(), c.width != 0 ? c.width : natural.width);
        EXPECT_EQ(at.get_height(), c.width != 0 ? c.height : natural.height);
        EXPECT_TRUE(control->get_visible());
    }
    auto* frame = dynamic_cast<Gtk::Frame*>(Control(kDeviceWindowFrameID));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_label().raw(), "");
    auto* identify = dynamic_cast<Gtk::Button*>(Control(Dlg::kIdentifyID));
    ASSERT_NE(identify, nullptr);
    EXPECT_EQ(identify->get_label().raw(), "_Identify");
    EXPECT_TRUE(identify->get_use_underline());
    auto* help = dynamic_cast<Gtk::Button*>(Control(Dlg::kHelpID));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->get_use_stock());
    // For a stock button the label property holds the stock ID; the toolkit derives the displayed,
    // translated text from it.
    EXPECT_EQ(help->get_label().raw(), "gtk-help");
    EXPECT_EQ(Toolkit()->get_title().raw(), ExpectedTitle()) << "the title stays once shown";
}

TEST_P(DeviceWindow, TheShownReadingFollowsTheLiveReadoutsAndEmptiesWhenTheyStop)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    // A value has to be in the column before the window is shown, or the first reading compared
    // below could be empty.
    ASSERT_TRUE(WaitForLiveValue());
    ShowAll();
    const std::string first = LabelText(Dlg::kLiveReadingID);
    ASSERT_EQ(first, ExpectedReading());
    ASSERT_FALSE(Sensor()->GetUnits().empty());
    const std::string units = " " + ConvertWideToUTF8(Sensor()->GetUnits());
    // Strictly greater, so that something stands before the units and the subtraction below cannot
    // wrap. With units "m", a label "1.23 m" has 6 characters and the suffix 2, so the substring
    // from 4 on is " m".
    ASSERT_GT(first.size(), units.size());
    EXPECT_EQ(first.substr(first.size() - units.size()), units);

    // New live data reaches the shown window (279).
    ASSERT_TRUE(WaitForLiveValue(first));
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), ExpectedReading());
    // Together with the check above, this shows that the label itself moved on; the wait alone
    // proves it only for the sensor's column.
    EXPECT_NE(LabelText(Dlg::kLiveReadingID), first);

    // Experiment › Read turns the live readouts off: no reading, the name
    // stays.
    Choose("EXPR", "Read");
    ASSERT_FALSE(Coordinator()->GetLiveReadoutsEnabled());
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), "");
    EXPECT_EQ(LabelText(Dlg::kSensorNameID), ConvertWideToUTF8(Sensor()->GetSensorNameWithRange()));
}

TEST_P(DeviceWindow, WithoutAReadingTheLabelHoldsNoUnitsAlone)
{
    if (!IsMotionDetector())
        GTEST_SKIP() << "only the motion detector's readings wait for a preference";
    // The preference's default: the detector's sensor shows no live value,
    // and the line says where to turn the readings on.
    GetAppPrefs()->EnableMDLiveReadouts = false;
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Sensor(), nullptr);
    // With empty units, a label holding the units alone could not be told from an empty one.
    ASSERT_FALSE(Sensor()->GetUnits().empty());
    ShowAll();
    // The live readouts are on here, so the line in the label comes from the preference and not
    // from readouts that were switched off.
    ASSERT_TRUE(Coordinator()->GetLiveReadoutsEnabled());
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), ConvertWideToUTF8(GetStringByKey(L"IDSX_MD_LIVE_READOUTS_OFF")));
    // Experiment › Read turns all live readouts off: the line goes too.
    Choose("EXPR", "Read");
    ASSERT_FALSE(Coordinator()->GetLiveReadoutsEnabled());
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), "");
}

TEST_P(DeviceWindow, ACollectionGreysOutOnlyTheSiteAndIdentifyAndHelpStillOpensItsPage)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ShowAll();
    ASSERT_TRUE(Toolkit()->get_visible());
    // The baseline: everything is enabled, so whatever is greyed out after the start comes from
    // the run.
    EXPECT_EQ(ControlsNotSensitive(true), std::vector<int>());

    StartCollecting();
    // The parentheses around the vector are needed, because the preprocessor would otherwise split
    // the macro's arguments at the comma inside the braces.
    EXPECT_EQ(ControlsNotSensitive(true), (std::vector<int>{Dlg::kSensorSiteID, Dlg::kIdentifyID}));
    ExpectHelpOpensItsPage();

    StopCollecting();
    EXPECT_EQ(ControlsNotSensitive(true), std::vector<int>());
    ExpectHelpOpensItsPage();
}

TEST_P(DeviceWindow, EnableControlsOffGreysOutOnlyTheSiteAndIdentify)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ShowAll();
    // Calls the window directly, with no run in progress, so this covers the greying itself apart
    // from the messages that bring it about in the collection test.
    Window()->EnableControls(false);
    EXPECT_EQ(ControlsNotSensitive(true), (std::vector<int>{Dlg::kSensorSiteID, Dlg::kIdentifyID}));
    Window()->EnableControls(true);
    EXPECT_EQ(ControlsNotSensitive(true), std::vector<int>());
}

TEST_P(DeviceWindow, AHiddenWindowKeepsItsControlsAcrossTheRefreshMessagesAndShowingRefreshesIt)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(WaitForLiveValue());
    ShowAll();
    const std::string before = LabelText(Dlg::kLiveReadingID);
    ASSERT_EQ(before, ExpectedReading());
    // ShowAll has shown the window, so this toggle hides it; the one further down shows it again.
    Toggle();
    ASSERT_FALSE(Toolkit()->get_visible());

    // 307 and 308 from the coordinator's start and stop of a run: a
    // refresh would grey out the site and Identify while it runs.
    StartCollecting();
    // An empty list is the proof that the start message was ignored: a shown window has the site
    // and Identify greyed out at this point.
    EXPECT_EQ(ControlsNotSensitive(true), std::vector<int>());
    StopCollecting();
    // 279 from the live readouts, whose value has moved on.
    ASSERT_TRUE(WaitForLiveValue(before));
    // The precondition for the label check below: once the expected reading differs from the old
    // one, an unchanged label can only mean that no refresh took place.
    ASSERT_NE(ExpectedReading(), before);
    // 335 and 336, as after a sensor set-up change and the creation.
    const uint32_t id = Interface()->GetID();
    for (int message : {kMsgMainWindowNotice, kMsgUpdateUtilityControls})
        PostAsyncMessageToID(id, message, "DeviceWindowTests", "Hidden", __LINE__);
    // Both messages are only queued by the loop; they reach the interface here, before the labels
    // are compared.
    DeliverAllPendingMessages();
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), before);
    EXPECT_EQ(ControlsNotSensitive(true), std::vector<int>());

    // The person's show: refreshed, then shown.
    std::string seenAtShow = "<not shown>";
    // Captures the label during the show itself. Reading it after Toggle could not tell a refresh
    // before the show from one after it.
    sigc::connection seen = Toolkit()->signal_show().connect([&] { seenAtShow = LabelText(Dlg::kLiveReadingID); });
    Toggle();
    // The handler refers to a local string, while the toolkit window may emit the signal again
    // after the string is gone.
    seen.disconnect();
    ASSERT_TRUE(Toolkit()->get_visible());
    EXPECT_NE(seenAtShow, before) << "the labels were refreshed before the window showed";
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), ExpectedReading());
}

TEST_P(DeviceWindow, IdentifyMakesTheDeviceBlink)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ShowAll();
    // Live readouts stopped first: on the test clock their thread sends
    // commands as fast as the machine runs, and the device's log, which
    // keeps only its latest entries, would lose the LED's.
    Coordinator()->StopAllLiveReadouts();
    uint8_t ledBefore[2] = {};
    ASSERT_EQ(DravioSim_GetLED(kDeviceWindowVendor, GetParam().product, GetParam().path, ledBefore), 0);
    // Cleared immediately before the click, so that the LED commands counted below all come from
    // Identify.
    ASSERT_EQ(DravioSim_ClearLog(kDeviceWindowVendor, GetParam().product, GetParam().path), 0);
    Click(Dlg::kIdentifyID);
    DeliverAllPendingMessages();
    // The first call passes no buffer and just asks for the number of entries; the second fetches
    // them.
    const int32_t count = DravioSim_GetLog(kDeviceWindowVendor, GetParam().product, GetParam().path, nullptr, 0);
    ASSERT_GE(count, 0);
    // One entry more than counted: the buffer is never empty, and an entry logged between the two
    // calls has room, which the check of the second call's result would reveal.
    std::vector<DravioSimLogEntry> log(size_t(count) + 1);
    ASSERT_EQ(DravioSim_GetLog(kDeviceWindowVendor, GetParam().product, GetParam().path, log.data(),
                               uint32_t(log.size())),
              count);
    // Twenty times on and off, then as it was.
    std::vector<uint8_t> settings;
    for (int32_t i = 0; i < count; ++i)
        if (log[size_t(i)].call == DRAVIO_SIM_CALL_COMMAND && log[size_t(i)].command == 29)
            settings.push_back(log[size_t(i)].parameters[0]);
    // Twenty times on and off are 40 settings, and the one that restores the earlier state makes
    // 41.
    ASSERT_EQ(settings.size(), 41u) << "the LED was set";
    // Runs over indices 2 to 39 and compares each with the first of its parity, so setting 7 must
    // equal setting 1. Index 40 is left out, because it restores the LED and need not fit the
    // pattern.
    for (size_t i = 2; i + 1 < settings.size(); ++i)
        EXPECT_EQ(settings[i], settings[i % 2]) << i;
    EXPECT_NE(settings[0], settings[1]) << "it blinks";
    uint8_t ledAfter[2] = {};
    ASSERT_EQ(DravioSim_GetLED(kDeviceWindowVendor, GetParam().product, GetParam().path, ledAfter), 0);
    EXPECT_EQ(ledAfter[0], ledBefore[0]);
    EXPECT_EQ(ledAfter[1], ledBefore[1]);
}

TEST_P(DeviceWindow, AClickOnTheSiteOpensTheSensorMenu)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ShowAll();
    Click(Dlg::kSensorSiteID);
    // The menu is checked for null on every pass, since it may not exist until the click has been
    // handled.
    EXPECT_TRUE(RunToolkitUntil([this] { return fMenus.GetSensorMenu() != nullptr && fMenus.GetSensorMenu()->get_visible(); }))
        << "the sensor menu did not open";
    Gtk::Menu* menu = fMenus.GetSensorMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->get_visible());
    // An open popup menu holds the pointer and keyboard grab, so it is closed before the test
    // ends.
    menu->popdown();
    DrainEvents();
}

TEST_P(DeviceWindow, ASensorDraggedFromACatalogueOntoTheSiteIsRefused)
{
    const char kCataloguePath[] = "/dev/usb/window-catalogue";
    // Plugged in before StartUp, so that the one scan connects both this interface and the case's
    // device.
    ASSERT_EQ(DravioSim_PlugDevice(kDeviceWindowVendor, 3, kCataloguePath), 0);
    ASSERT_EQ(DravioSim_SetSensor(kDeviceWindowVendor, 3, kCataloguePath, 10), 0);
    StartUp();
    ASSERT_NE(Window(), nullptr);
    GMBLWendleSource* interfaceSource = nullptr;
    for (uint32_t id : Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLWendle))
        interfaceSource = dynamic_cast<GMBLWendleSource*>(Coordinator()->GetSourceByID(id, false));
    ASSERT_NE(interfaceSource, nullptr);
    GMBLInterface* interfaceFace = Brain()->GetMainWindowObject()->GetMBLInterface(interfaceSource->GetID());
    ASSERT_NE(interfaceFace, nullptr);
    LXUtilityWindow* interfaceWindow = interfaceFace->GetPlatformWindow();
    ShowAll();
    // Side by side, so that neither hides the other.
    interfaceWindow->GetToolkitWindow()->move(20, 40);
    Toolkit()->move(560, 40);
    // The drag works with screen coordinates, so both windows must have arrived at their places
    // before any point is computed.
    ASSERT_TRUE(WaitUntilPlaced(*interfaceWindow->GetToolkitWindow(), 20, 40)) << "the interface's window did not move";
    ASSERT_TRUE(WaitUntilPlaced(*Toolkit(), 560, 40)) << "the device's window did not move";

    auto* list = dynamic_cast<LXWidgetSensorList*>(interfaceWindow->GetView()->GetControl(Dlg::kAnalogCatalogueID));
    auto* interfaceSite =
        dynamic_cast<LXWidgetSensorSiteButton*>(interfaceWindow->GetView()->GetControl(Dlg::kSensorSiteID));
    auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(Control(Dlg::kSensorSiteID));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(interfaceSite, nullptr);
    ASSERT_NE(site, nullptr);
    // Counts the rows passed over until the first name other than "TMP": with that name in rows 0
    // and 1, the drag starts from row 2. If every row has it, the assertion after the loop fails.
    int row = 0;
    Glib::ustring name;
    for (const Gtk::TreeRow& r : list->GetListStore()->children())
    {
        name = r[list->GetColumns().sensorMapName];
        if (name != "TMP")
            break;
        ++row;
    }
    ASSERT_NE(name, "TMP");

    // Both the pointer and the name are kept: the pointer shows a sensor that was replaced, the
    // name one that was changed in place.
    GMBLSensor* const before = Sensor();
    ASSERT_NE(before, nullptr);
    const cppstring beforeName = before->sensorRecord.IDName;
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    // Both ends are worked out anew for each drag, and posted messages are delivered before the
    // toolkit's events, so callers see the finished result.
    auto dragRowTo = [&](Gtk::Widget& target) {
        int fromX = 0, fromY = 0, toX = 0, toY = 0;
        XServerInput::RowPoint(list->GetTreeView(), row, 1, &fromX, &fromY);
        XServerInput::Centre(target, &toX, &toY);
        input.Drag(list->GetTreeView(), fromX, fromY, toX, toY);
        DeliverAllPendingMessages();
        DrainEvents();
    };
    {
        // An answer is supplied although no question is expected, so that one that did come would
        // be answered and show up in the list. The block ends the script before the next drag sets
        // its own hook.
        ScriptedDialogs dialogs({-8});
        dragRowTo(*site);
        EXPECT_TRUE(dialogs.Shown().empty()) << "no question about replacing the sensor";
    }
    EXPECT_EQ(Sensor(), before);
    EXPECT_EQ(Sensor()->sensorRecord.IDName, beforeName);
    EXPECT_EQ(LabelText(Dlg::kSensorNameID), ConvertWideToUTF8(before->GetSensorNameWithRange()));

    // The same drag onto the interface's site connects the row's sensor.
    SetDialogAnswerHook([](const GShownDialog&) { return -8; });
    dragRowTo(*interfaceSite);
    SetDialogAnswerHook(nullptr);
    GMBLSensor* moved = Coordinator()->GetSensorForChannelIndex(interfaceSource->GetID(), 1);
    ASSERT_NE(moved, nullptr);
    // This is the counterpart to the refusal above: the same row and the same gesture do connect a
    // sensor elsewhere, so the first drag did not simply miss.
    EXPECT_EQ(ConvertWideToUTF8(moved->sensorRecord.IDName), name.raw()) << "the drag itself reached a site";
    EXPECT_EQ(Sensor(), before);
}

// The name becomes the last part of the test's name, so it must be unique among the cases and
// consist of letters, digits and underscores.
std::string DeviceWindowCaseName(const ::testing::TestParamInfo<DeviceWindowCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Devices, DeviceWindow, ::testing::Values(kMotionDetector, kTemperatureProbe),
                         DeviceWindowCaseName);

// The probe saved with a document, pulled out, and the document opened
// again: its source has no port.
class ProbeDocument : public DeviceWindow
{
};

TEST_P(ProbeDocument, AProbeReadFromADocumentWithoutItsDeviceHasIdentifyGreyedOutAndNoVersion)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    TempFolder folder;
    const std::string path = folder.Path() + "Probe.cmbl";
    // One hook serves both the save and the later open, so both use the same path; it is removed
    // after the open.
    SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
    ScriptedDialogs dialogs;
    Choose("FILE", "FSas");
    ASSERT_TRUE(std::filesystem::exists(path));

    // Pulled out; the main window's poll of the device list notices.
    ASSERT_EQ(DravioSim_UnplugDevice(kDeviceWindowVendor, GetParam().product, GetParam().path), 0);
    EXPECT_TRUE(PollForUSBDevices());
    DeliverAllPendingMessages();
    DrainEvents();
    // The source has to be gone here, or the one found after opening the document could still be
    // the plugged-in probe.
    ASSERT_EQ(Source(), nullptr) << "the lost probe is removed";

    Choose("FILE", "FOpN");
    SetChosenPathHook(nullptr);
    ASSERT_NE(Source(), nullptr) << "the document holds the probe";
    EXPECT_EQ(Source()->GetPortType(), -1);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(typeid(*Window()), typeid(LXMBLUSBDirectTempInterfaceWindowDlg));
    ShowAll();
    ASSERT_TRUE(Toolkit()->get_visible());
    // Without a device there is nothing to blink, yet the site stays enabled: a missing port greys
    // out less than a collection does.
    EXPECT_FALSE(Sensitive(Dlg::kIdentifyID));
    EXPECT_EQ(LabelText(Dlg::kVersionTextID), "");
    EXPECT_TRUE(Sensitive(Dlg::kSensorSiteID));
    EXPECT_EQ(Toolkit()->get_title().raw(), ExpectedTitle());
    // The greyed-out button does nothing when clicked.
    Click(Dlg::kIdentifyID);
    EXPECT_FALSE(Sensitive(Dlg::kIdentifyID));
    ExpectHelpOpensItsPage();
}

INSTANTIATE_TEST_SUITE_P(Devices, ProbeDocument, ::testing::Values(kTemperatureProbe), DeviceWindowCaseName);
}   // namespace device_window_tests
