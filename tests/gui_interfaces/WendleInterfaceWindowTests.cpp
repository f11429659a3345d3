// The USB sensor interface's window with the simulated interface plugged in
// and connected by the coordinator: built hidden and refreshed, laid out as
// its table gives it, following live readouts and collections, refreshed
// before it is shown, and only hidden by the window manager's close.
#include "tests/gui_interfaces/WendleInterfaceWindowSupport.h"

#include <algorithm>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/app/GDocument.h"
#include "core/app/GMainWindow.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/table/GUITable.h"
#include "core/sensors/SensorRecord.h"
#include "gui/shell/LXUSBPolling.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "tests/support/XServerInput.h"
#include "tests/support/ToolWindowTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace wendle_interface_window_tests
{
typedef LXMBLWendleInterfaceWindowDlg Dlg;

class WendleInterfaceWindow : public WendleWindowTest
{
protected:
    // The reading the window shows for the sensor's column now.
    std::string ExpectedReading() const
    {
        // Sensor and first column are used unchecked, so StartUp must have connected exactly one
        // sensor. A text of 21.5 with the units C gives "21.5 C"; without units no blank is added.
        GMBLSensor* sensor = Sensor();
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
        cppstring reading = column->GetReadoutText();
        if (!sensor->GetUnits().empty())
            reading += L" " + sensor->GetUnits();
        return ConvertWideToUTF8(reading);
    }
    // The shown reading is the column's readout text with the sensor's units.
    void ExpectReadingWithUnits() const
    {
        const std::string shown = LabelText(Dlg::kLiveReadingID);
        EXPECT_EQ(shown, ExpectedReading());
        ASSERT_FALSE(Sensor()->GetUnits().empty());
        const std::string units = " " + ConvertWideToUTF8(Sensor()->GetUnits());
        // A label with units but no number fails here, and the subtraction in the next line cannot
        // wrap below zero.
        ASSERT_GT(shown.size(), units.size());
        EXPECT_EQ(shown.substr(shown.size() - units.size()), units);
    }
    // Experiment › Show All Interfaces.
    void ShowAll() { Choose("EXPR", "ESIA"); }
    // The readout bar's toggle of the source's window.
    void Toggle()
    {
        int32_t id = int32_t(Source()->GetID());
        Brain()->GetMainWindowObject()->Message(kMsgToggleInterfaceWindow, &id);
        DeliverAllPendingMessages();
        DrainEvents();
    }
    // A short time-based run, so that a collection can be started.
    void ShortRun() { SetShortTimedRun(Coordinator()->GetCollectionRecord()); }
};

TEST_F(WendleInterfaceWindow, TheCoordinatorsConnectionMakesTheWindowHiddenWithRefreshedLabels)
{
    StartUp();
    ASSERT_NE(Source(), nullptr) << "the scan connected the interface";
    ASSERT_NE(Sensor(), nullptr);
    ASSERT_NE(Interface(), nullptr) << "the main-window object made the interface";
    ASSERT_NE(Window(), nullptr) << "the interface's window is the USB sensor-interface window";
    ASSERT_NE(Toolkit(), nullptr);
    // The toolkit and the interface are asked separately: the interface's own answer must agree
    // with what GTK reports.
    EXPECT_FALSE(Toolkit()->get_visible());
    EXPECT_FALSE(Interface()->OSIsWindowVisible());

    // Refreshed at the end of the constructor, before any show.
    EXPECT_NE(LabelText(Dlg::kSensorNameID), "Static");
    EXPECT_NE(LabelText(Dlg::kLiveReadingID), "Static");
    EXPECT_EQ(LabelText(Dlg::kVersionTextID), ConvertWideToUTF8(Interface()->GetVersionInfo(true)));
    // Through a dereferenced pointer typeid gives the run-time class, so the control must be
    // exactly this class; the dynamic_cast below would accept a derived one too.
    EXPECT_EQ(typeid(*Control(Dlg::kSensorSiteID)), typeid(LXWidgetSensorSiteButton));
    EXPECT_EQ(typeid(*Control(Dlg::kAnalogCatalogueID)), typeid(LXWidgetSensorList));
    auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(Control(Dlg::kSensorSiteID));
    EXPECT_EQ(site->sourceID, int32_t(Source()->GetID()));
    // The same channel index by which OnTheSite later looks up the sensor.
    EXPECT_EQ(site->channel, 1);
    EXPECT_EQ(site->GetOwnerWindow(), static_cast<void*>(Window()));
}

TEST_F(WendleInterfaceWindow, ShowAllInterfacesShowsTheControlsAtTheirPlaces)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ShowAll();
    ASSERT_TRUE(Toolkit()->get_visible());
    // Positions and sizes are settled when GTK lays the window out, so reading allocations before
    // it is drawn would give placeholder values.
    ASSERT_TRUE(WaitUntilDrawn(*Toolkit())) << "the window was not shown";

    struct Case
    {
        int id;
        int x, y, width, height;   // width 0: the natural size
    };
    // The site's rectangle, x 366 to 416 and y 32 to 82, lies inside the frame's, 218 to 420 and
    // 20 to 92. Still the two are siblings in one container, which the parent check in the loop
    // holds them to.
    const Case cases[] = {
        {Dlg::kChannelFrameID, 218, 20, 202, 72}, {Dlg::kSensorSiteID, 366, 32, 50, 50},
        {Dlg::kIdentifyID, 236, 152, 74, 26},     {Dlg::kAnalogCatalogueID, 4, 18, 208, 236},
        {Dlg::kSensorNameID, 224, 34, 134, 30},   {Dlg::kLiveReadingID, 224, 66, 138, 16},
        {Dlg::kVersionTextID, 234, 100, 168, 48}, {Dlg::kHelpID, 226, 226, 0, 0},
    };
    Gtk::Widget* fixed = Control(Dlg::kChannelFrameID)->get_parent();
    ASSERT_NE(fixed, nullptr);
    // A child's allocation is counted from the GDK window it is drawn in, not from its parent
    // container. Taking the container's own origin off gives the place in the table: a site at
    // area x + 366 yields 366.
    const Gtk::Allocation area = fixed->get_allocation();
    EXPECT_EQ(fixed->get_width(), 432);
    EXPECT_EQ(fixed->get_height(), 260);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        Gtk::Widget* control = Control(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->get_parent(), fixed);
        const Gtk::Allocation at = control->get_allocation();
        EXPECT_EQ(at.get_x() - area.get_x(), c.x);
        EXPECT_EQ(at.get_y() - area.get_y(), c.y);
        const Gtk::Requisition natural = control->size_request();
        // The width alone decides whether the natural size applies, to the height as well. Help
        // with 0, 0 is compared with its own requisition in both directions, so a case with width
        // 0 and a real height would have that height ignored.
        EXPECT_EQ(at.get_width(), c.width != 0 ? c.width : natural.width);
        EXPECT_EQ(at.get_height(), c.width != 0 ? c.height : natural.height);
        EXPECT_TRUE(control->get_visible());
    }
    auto* frame = dynamic_cast<Gtk::Frame*>(Control(Dlg::kChannelFrameID));
    EXPECT_EQ(frame->get_label().raw(), "Zuv!");
    auto* identify = dynamic_cast<Gtk::Button*>(Control(Dlg::kIdentifyID));
    // The underscore marks the mnemonic letter and is part of the raw label; without use_underline
    // it would be drawn as a character.
    EXPECT_EQ(identify->get_label().raw(), "_Identify");
    EXPECT_TRUE(identify->get_use_underline());
    auto* help = dynamic_cast<Gtk::Button*>(Control(Dlg::kHelpID));
    EXPECT_TRUE(help->get_use_stock());
    // A stock button's label holds the stock ID, not the translated text the person sees.
    EXPECT_EQ(help->get_label().raw(), "gtk-help");
}

TEST_F(WendleInterfaceWindow, TheReadingFollowsTheLiveReadoutsSwitchAndTheUnits)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    // A finite value must be in the column before the window is shown, because the refresh at the
    // show is what writes the reading compared below.
    ASSERT_TRUE(WaitForLiveValue());
    ShowAll();
    EXPECT_EQ(LabelText(Dlg::kSensorNameID), ConvertWideToUTF8(Sensor()->GetSensorNameWithRange()));
    ExpectReadingWithUnits();

    // Experiment › Read turns the live readouts off: no reading, the name
    // stays.
    Choose("EXPR", "Read");
    ASSERT_FALSE(Coordinator()->GetLiveReadoutsEnabled());
    // Hides and shows again: the shown labels are compared after a fresh refresh, not after the
    // menu command alone.
    Toggle();
    Toggle();
    ASSERT_TRUE(Toolkit()->get_visible());
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), "");
    EXPECT_EQ(LabelText(Dlg::kSensorNameID), ConvertWideToUTF8(Sensor()->GetSensorNameWithRange()));

    // A calibration without units (changed while no readout runs), then
    // the readouts on again: the readout text alone.
    CalibrationRecord record;
    ASSERT_TRUE(Sensor()->GetCalibrationRecord(&record));
    record.PrettyUnits.clear();
    // Units are taken out of the record and the sensor's conversions are emptied as well before
    // the calibration is changed. The assertion after it makes sure that none are left, since the
    // rest of the test depends on that.
    Sensor()->sensorRecord.UnitConversions.clear();
    Sensor()->ChangeCalibration(record, true, false);
    ASSERT_TRUE(Sensor()->GetUnits().empty());
    // The item is a switch: the first choice above turned the readouts off, this one turns them
    // on.
    Choose("EXPR", "Read");
    ASSERT_TRUE(Coordinator()->GetLiveReadoutsEnabled());
    ASSERT_TRUE(WaitForLiveValue());
    Toggle();
    Toggle();
    const std::string bare = LabelText(Dlg::kLiveReadingID);
    EXPECT_EQ(bare, ExpectedReading());
    // Must stop the test when empty: back() on an empty string is undefined.
    ASSERT_FALSE(bare.empty());
    EXPECT_NE(bare.back(), ' ') << "no trailing blank";
}

TEST_F(WendleInterfaceWindow, WhileCollectingTheSiteIdentifyAndCatalogueAreOffAndHelpStillOpens)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ShowAll();
    ASSERT_TRUE(Toolkit()->get_visible());
    ASSERT_NE(Source()->GetPortType(), -1);
    // The three controls are usable before the run; without this the checks during the run could
    // pass on controls that were off from the start.
    EXPECT_TRUE(Sensitive(Dlg::kSensorSiteID));
    EXPECT_TRUE(Sensitive(Dlg::kIdentifyID));
    EXPECT_TRUE(Sensitive(Dlg::kAnalogCatalogueID));

    // Experiment › Collect, as the toolbar's Collect starts it.  The run's
    // clock stands still from before the start until the test stops it: a
    // quick machine would otherwise end the run first.  No live readout may
    // run on the held clock.
    ShortRun();
    Coordinator()->StopAllLiveReadouts();
    fClock->HoldWorkers();
    Choose("EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    // The window follows at its next refresh: showing it again.
    Toggle();
    Toggle();
    ASSERT_TRUE(Toolkit()->get_visible());
    EXPECT_FALSE(Sensitive(Dlg::kSensorSiteID));
    EXPECT_FALSE(Sensitive(Dlg::kIdentifyID));
    EXPECT_FALSE(Sensitive(Dlg::kAnalogCatalogueID));
    EXPECT_TRUE(Sensitive(Dlg::kHelpID));

    std::vector<cppstring> opened;
    // The hook records the address in place of opening a page. It holds a reference to the local
    // vector, so it is taken off as soon as the click has been handled, ahead of the assertion on
    // the count, which may leave the test.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 7;
    });
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    input.Click(*Control(Dlg::kHelpID));
    // The click travels through the X server and arrives as an event later, so the toolkit is run
    // until the hook has been called.
    EXPECT_TRUE(RunToolkitUntil([&opened] { return !opened.empty(); })) << "Help opened no page";
    SetOpenURLHook(nullptr);
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(opened.size(), 1u) << "Help opens one page";
    EXPECT_NE(opened[0].find(L"ZuvLink.html"), cppstring::npos) << ConvertWideToUTF8(opened[0]);

    // Experiment › Stop: usable again.
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    // The held workers are released before the stop is asked for, and the clock is restarted once
    // the flag shows that the run is over.
    fClock->Finish();
    Choose("EXPR", "Coll");
    DeliverAllPendingMessages();
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    fClock->Restart();
    Toggle();
    Toggle();
    EXPECT_TRUE(Sensitive(Dlg::kSensorSiteID));
    EXPECT_TRUE(Sensitive(Dlg::kIdentifyID));
    EXPECT_TRUE(Sensitive(Dlg::kAnalogCatalogueID));
}

TEST_F(WendleInterfaceWindow, AHiddenWindowIsNotRefreshedAndShowingRefreshesItFirst)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(WaitForLiveValue());
    ShowAll();
    // This text is the marker for the rest of the test. Once the readouts are off a refresh writes
    // an empty reading, so as long as the old text stays, no refresh has taken place.
    const std::string before = LabelText(Dlg::kLiveReadingID);
    ASSERT_EQ(before, ExpectedReading());
    Toggle();
    ASSERT_FALSE(Toolkit()->get_visible());

    // Live readouts off while hidden; the refresh messages change nothing.
    Choose("EXPR", "Read");
    ASSERT_FALSE(Coordinator()->GetLiveReadoutsEnabled());
    uint32_t id = Interface()->GetID();
    // Each of the three is posted to the interface itself. If one of them refreshed the hidden
    // window, the label would become empty.
    for (int message : {kMsgUpdateUtilityControls, kMsgMainWindowNotice, kMsgLiveValuesChanged})
        PostAsyncMessageToID(id, message, "WendleInterfaceWindowTests", "Hidden", __LINE__);
    DeliverAllPendingMessages();
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), before);

    // The person's show: refreshed, then shown.
    std::string seenAtShow = "<not shown>";
    // The label is read during the show signal. A refresh made after the show would still give the
    // old reading here, though the last check of the test would pass.
    Toolkit()->signal_show().connect([&] { seenAtShow = LabelText(Dlg::kLiveReadingID); });
    Toggle();
    ASSERT_TRUE(Toolkit()->get_visible());
    EXPECT_EQ(seenAtShow, "") << "the labels were refreshed before the window showed";
    EXPECT_EQ(LabelText(Dlg::kLiveReadingID), "");
}

// The interface plugged in that many ms of the clock before File › New: the
// program's first look at its live readings comes late, as when the live
// readout's worker has moved the clock far before the main thread looks.
class WendleWindowLateFirstLook : public WendleInterfaceWindow, public ::testing::WithParamInterface<uint32_t>
{
};

TEST_P(WendleWindowLateFirstLook, TheWindowShowsTheTemperatureTheInterfaceMeasures)
{
    // The clock is moved between the plug in the fixture's constructor and the scan, so the sine
    // has already run for that long when the sensor is connected.
    DravioSim_AdvanceClock(GetParam());
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(WaitForLiveValue()) << "no reading reached the sensor's column";
    GMBLSensor* sensor = Sensor();
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
    ASSERT_NE(column, nullptr);
    // The sine may be at any phase when the value is read, so a range is checked and not one
    // number. The sensor's own calibration turns the two ends, 1.8 V and 2.4 V, into temperatures.
    const double low = sensor->CalibrateValue(kWendleWindowVolts - kWendleWindowSwingVolts);
    const double high = sensor->CalibrateValue(kWendleWindowVolts + kWendleWindowSwingVolts);
    // The calibrated value may fall as the voltage rises, hence min and max instead of a fixed
    // order. The 0.2 is a margin in the sensor's calibrated unit.
    EXPECT_GE(column->GetCachedValue(), std::min(low, high) - 0.2);
    EXPECT_LE(column->GetCachedValue(), std::max(low, high) + 0.2);

    ShowAll();
    ASSERT_TRUE(Toolkit()->get_visible());
    ExpectReadingWithUnits();
}

// The parameters are milliseconds: 600000 is ten minutes, ten periods of the 60 s sine, and
// 86400000 is a day, 1440 periods.
INSTANTIATE_TEST_SUITE_P(Plugged, WendleWindowLateFirstLook, ::testing::Values(600000u, 86400000u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             // Anything other than 600000 is named ADayBefore. A third value needs
                             // a name of its own here, since googletest refuses two tests with the
                             // same name.
                             return info.param == 600000u ? std::string("TenMinutesBefore")
                                                          : std::string("ADayBefore");
                         });

TEST_F(WendleInterfaceWindow, TheWindowManagersCloseOnlyHidesAndTheNextShowReusesTheWindow)
{
    StartUp();
    ASSERT_NE(Window(), nullptr);
    ShowAll();
    ASSERT_TRUE(Toolkit()->get_visible());
    // Kept from before the close. The lookups search afresh at each call, so the same address
    // afterwards means the object was kept and not made again.
    LXMBLWendleInterfaceWindowDlg* window = Window();
    Gtk::Window* toolkit = Toolkit();
    GMBLWendleInterface* face = Interface();

    CloseByWindowManager();
    EXPECT_FALSE(toolkit->get_visible());
    EXPECT_EQ(Interface(), face);
    EXPECT_EQ(Window(), window);

    ShowAll();
    EXPECT_EQ(Window(), window);
    EXPECT_EQ(Toolkit(), toolkit);
    EXPECT_TRUE(toolkit->get_visible());
}

// The shown window's catalogue and site, with a person's pointer.
class WendleWindowPointer : public WendleInterfaceWindow
{
protected:
    // Call this before any drag or click: it fills in fList and fSite. A failed assertion returns
    // from this method only, and the test that called it goes on.
    void ShowWindow()
    {
        StartUp();
        ASSERT_NE(Window(), nullptr);
        ShowAll();
        ASSERT_TRUE(Toolkit()->get_visible());
        // Drag and click points are worked out from where the widgets lie on the screen, so the
        // window must have been laid out and drawn.
        ASSERT_TRUE(WaitUntilDrawn(*Toolkit())) << "the window was not shown";
        fList = dynamic_cast<LXWidgetSensorList*>(Control(Dlg::kAnalogCatalogueID));
        fSite = dynamic_cast<LXWidgetSensorSiteButton*>(Control(Dlg::kSensorSiteID));
        ASSERT_NE(fList, nullptr);
        ASSERT_NE(fSite, nullptr);
        ASSERT_TRUE(fInput.Ready());
    }
    // Drags the first row of another sensor than the one on the channel
    // (or the row of the sensor-map name given) onto the site, answering
    // every question before a sensor is replaced as given (Yes unless
    // told); the row's sensor-map name.  The questions asked go to the
    // list given.
    std::string DragAnotherSensorToTheSite(const char* wanted = nullptr, int answer = -8,
                                           std::vector<GShownDialog>* asked = nullptr)
    {
        // Counts rows up to the match. With the names TMP, V10 and no wanted name, TMP is passed
        // over and the loop stops at row 1 with V10. If nothing matches, name is left at the last
        // row's and row is one past the end.
        int row = 0;
        Glib::ustring name;
        for (const Gtk::TreeRow& r : fList->GetListStore()->children())
        {
            name = r[fList->GetColumns().sensorMapName];
            if (wanted != nullptr ? name == wanted : name != "TMP")
                break;
            ++row;
        }
        // Catches a catalogue with no row but TMP; the check below catches a wanted name that was
        // not found. Both are EXPECT because googletest's ASSERT works only in functions that
        // return void.
        EXPECT_NE(name, "TMP");
        if (wanted != nullptr)
        {
            EXPECT_EQ(name, wanted);
        }
        // Must live until the drop has been handled, since the question comes up while the
        // messages are delivered. In GTK's response codes -8 is Yes and -9 is No.
        ScriptedDialogs dialogs({}, answer);
        int fromX = 0, fromY = 0, toX = 0, toY = 0;
        XServerInput::RowPoint(fList->GetTreeView(), row, 1, &fromX, &fromY);
        XServerInput::Centre(*fSite, &toX, &toY);
        fInput.Drag(fList->GetTreeView(), fromX, fromY, toX, toY);
        DeliverAllPendingMessages();
        DrainEvents();
        // The list is copied out before dialogs goes out of scope; it replaces what the caller's
        // vector held from an earlier drag.
        if (asked != nullptr)
            *asked = dialogs.Shown();
        return name;
    }
    bool SensorMenuShown() const
    {
        Gtk::Menu* menu = fMenus.GetSensorMenu();
        return menu != nullptr && menu->get_visible();
    }

    XServerInput fInput;
    // Both belong to the window and are null until ShowWindow has run; they must not be used after
    // the window is deleted.
    LXWidgetSensorList* fList = nullptr;
    LXWidgetSensorSiteButton* fSite = nullptr;
};

TEST_F(WendleWindowPointer, ACatalogueRowDraggedOntoTheSiteConnectsItsSensor)
{
    ShowWindow();
    const std::string name = DragAnotherSensorToTheSite();
    // Sensor() gives null unless exactly one is connected, so this also shows that the new sensor
    // replaced the old one and did not join it.
    GMBLSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    // The coordinator's record, the site button and the name label each hold the sensor
    // separately, so all three are compared.
    EXPECT_EQ(ConvertWideToUTF8(sensor->sensorRecord.IDName), name);
    EXPECT_EQ(ConvertWideToUTF8(fSite->sensorMapName), name);
    EXPECT_EQ(LabelText(Dlg::kSensorNameID), ConvertWideToUTF8(sensor->GetSensorNameWithRange()));
}

// The interface with its temperature sensor and the temperature probe
// beside it, after a run of both that Collect started and that ended by
// itself; the latest run's cell count of each column.
class WendleWindowAfterARun : public WendleWindowPointer
{
protected:
    static constexpr uint32_t kProbeProduct = 2;
    static constexpr const char* kProbePath = "/dev/usb/drag-probe";

    // The assertions end this helper, not the test. The loop relies on the run being started with
    // the workers held.
    void CollectARunOfBoth()
    {
        // Readings that stay in the sensors' range however far the clock
        // moved before the run.
        const double signal[] = {1.6};
        // Set before ShowWindow, so the sensor is connected with the constant signal and not the
        // fixture's sine. The path is written out because its constant is local to the support
        // source; the two must stay the same.
        EXPECT_EQ(DravioSim_SetSignal(kWendleWindowVendor, kWendleWindowProduct, "/dev/usb/window-interface",
                                      DRAVIO_SIM_SIGNAL_CONSTANT, signal, 1),
                  0);
        ShowWindow();
        // The probe plugged in then: the main window's poll connects it, and
        // its own window stays hidden.
        EXPECT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, kProbeProduct, kProbePath), 0);
        EXPECT_EQ(DravioSim_SetSignal(kWendleWindowVendor, kProbeProduct, kProbePath, DRAVIO_SIM_SIGNAL_CONSTANT,
                                      signal, 1),
                  0);
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        DrainEvents();
        ASSERT_EQ(Coordinator()->GetConnectedMBLSourceIDs(0).size(), 2u) << "the interface and the probe";
        SetTimedRun(Coordinator()->GetCollectionRecord(), 0.1, 1.0);
        // Experiment › Collect; the run's clock moves only with its workers.
        Coordinator()->StopAllLiveReadouts();
        fClock->HoldWorkers();
        Choose("EXPR", "Coll");
        ASSERT_TRUE(Coordinator()->GetCollectingFlag());
        // Limits the wait to 5000 ms of the test's clock. With steps of 100 ms that is about 50
        // rounds, after which a run that does not end fails below instead of looping for ever.
        const int64_t limit = WorkerPacedClock::NowMs() + 5000;
        while (Coordinator()->GetCollectingFlag() && WorkerPacedClock::NowMs() < limit)
        {
            ASSERT_TRUE(fClock->RunWorkersUntil(WorkerPacedClock::NowMs() + 100, 2));
            // The workers are moved on first, then the coordinator is ticked and its messages
            // delivered, so the flag tested by the loop reflects this round's readings.
            Coordinator()->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
        }
        ASSERT_FALSE(Coordinator()->GetCollectingFlag()) << "the run ended by itself";
        fClock->Restart();
        DrainEvents();
    }
    // With the probe connected there are two sensors and Sensor() gives null, so the one on the
    // site is found by the interface's source and its channel.
    GMBLSensor* OnTheSite() const { return Coordinator()->GetSensorForChannelIndex(Source()->GetID(), 1); }
    // Keyed by column ID, so comparing two of these maps shows a column that was added, removed or
    // replaced as well as one that lost rows. Without a latest data set the map is empty.
    std::map<uint32_t, uint32_t> LatestCells() const
    {
        std::map<uint32_t, uint32_t> cells;
        if (GDataSet* latest = GMBLBrain::GetLatestDataSetPtr())
            for (uint32_t id : latest->GetColumnIDs(true))
                cells[id] = latest->GetColumn(id)->GetCellCount();
        return cells;
    }
    size_t DataSets() const { return Brain()->GetDataWorld()->GetChildCount(); }
    // The columns the graphs plot and the tables show, object by object.
    std::map<uint32_t, std::vector<uint32_t>> Shown() const
    {
        // Graphs and tables share one map, which works because both kinds are found through the
        // same object IDs. The order of the columns within an object counts in a comparison.
        std::map<uint32_t, std::vector<uint32_t>> shown;
        GDocument* document = Brain()->GetDocument();
        for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian))
            if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
                shown[id] = graph->GetPlottedColumnIDs(false);
        for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageTable))
            if (auto* table = dynamic_cast<GUITable*>(FindObjectByID(id)))
                shown[id] = table->GetVisibleShownColumns();
        return shown;
    }
};

TEST_F(WendleWindowAfterARun, AVoltageProbeDroppedOnTheTemperatureSiteAsksFirstAndNoChangesNothing)
{
    CollectARunOfBoth();
    const std::map<uint32_t, uint32_t> before = LatestCells();
    ASSERT_GE(before.size(), 3u) << "time and both temperatures";
    // Empty columns would make the later comparison meaningless: there would be no rows to lose.
    for (const auto& [id, cells] : before)
        ASSERT_GT(cells, 0u) << id;
    GColumn* latestTime = GMBLBrain::GetLatestDataSetPtr()->FindColumnByName(L"Time");
    ASSERT_NE(latestTime, nullptr);
    // Kept as a number, because the run is moved out of the latest data set further down and the
    // count is then compared with the stored run's.
    const uint32_t rows = latestTime->GetCellCount();
    const size_t sets = DataSets();
    const uint32_t steps = Brain()->GetUndoCount();
    ASSERT_GT(steps, 0u) << "the run's start is an undo step";

    std::vector<GShownDialog> asked;
    // Answers No. The checks after it cover the sensor, the site button, the rows, the number of
    // data sets and the undo list, each of which a half-made change could leave altered.
    DragAnotherSensorToTheSite("V10", -9, &asked);
    EXPECT_EQ(asked.size(), 1u) << "the drop asks before the run is moved";
    // The count is only expected, so the test goes on after a failure; the condition keeps it from
    // reading a first element that is not there.
    if (asked.size() == 1)
    {
        EXPECT_EQ(asked[0].kind, L"YesNo");
        EXPECT_EQ(asked[0].text, GetStringByKey(L"IDSX_SENSOR_CHANGE_STORES_LATEST_RUN"));
    }
    ASSERT_NE(OnTheSite(), nullptr);
    EXPECT_EQ(OnTheSite()->sensorRecord.IDName, L"TMP");
    EXPECT_EQ(fSite->sensorMapName, L"TMP");
    EXPECT_EQ(LatestCells(), before) << "every column keeps its rows";
    EXPECT_EQ(DataSets(), sets) << "no run was stored";
    EXPECT_EQ(Brain()->GetUndoCount(), steps);

    // Yes: the run is kept as a stored run, and the probe takes the site.
    DragAnotherSensorToTheSite("V10", -8, &asked);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_NE(OnTheSite(), nullptr);
    EXPECT_EQ(OnTheSite()->sensorRecord.IDName, L"V10");
    EXPECT_EQ(fSite->sensorMapName, L"V10");
    // One data set more than before: the latest one remains for the new sensor, and the old run
    // stands beside it under the name Run 1.
    ASSERT_EQ(DataSets(), sets + 1);
    GDataSet* stored = Brain()->GetDataWorld()->GetDataSet(L"Run 1");
    ASSERT_NE(stored, nullptr);
    GColumn* time = stored->FindColumnByName(L"Time");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetCellCount(), rows);
}

TEST_F(WendleWindowAfterARun, UndoAfterTheProbeReplacedTheTemperatureSensorPutsTheRunAndTheSensorBack)
{
    CollectARunOfBoth();
    ASSERT_NE(OnTheSite(), nullptr);
    // Taken as IDs and compared after Undo: graphs and tables name their columns by ID, so a
    // sensor that came back with new columns would leave them pointing at nothing.
    const std::vector<uint32_t> temperatureColumns = OnTheSite()->GetColumnIDs();
    const std::map<uint32_t, uint32_t> before = LatestCells();
    const std::map<uint32_t, std::vector<uint32_t>> shown = Shown();
    ASSERT_FALSE(shown.empty());
    const size_t sets = DataSets();
    const uint32_t steps = Brain()->GetUndoCount();
    ASSERT_GT(steps, 0u) << "the run's start is an undo step";

    std::vector<GShownDialog> asked;
    DragAnotherSensorToTheSite("V10", -8, &asked);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(OnTheSite()->sensorRecord.IDName, L"V10");
    EXPECT_EQ(Brain()->GetUndoCount(), steps + 1) << "the steps before stay, and the change is one more";
    // The expected text is put together from the string table, with the placeholder in the Undo
    // string replaced by the name of the change, so the check does not depend on the wording.
    EXPECT_EQ(Brain()->GetUndoMenuText(),
              ReplaceAll(GetStringByKey(L"IDSX_UNDO"), GetStringByKey(L"IDSX_UNDO_REDO_SUB"),
                         GetStringByKey(L"IDSX_UNDO_CHANGE_SENSOR")));
    // The columns made by the drop itself; Redo has to bring back these IDs and not make further
    // ones.
    const std::vector<uint32_t> probeColumns = OnTheSite()->GetColumnIDs();

    // Edit › Undo, Redo and Undo again: each puts its state back whole.
    for (const char* command : {"Undo", "Redo", "Undo"})
    {
        SCOPED_TRACE(command);
        {
            // Stands by for any dialog, so that an unexpected question is recorded and fails the
            // check below. The block ends it before the state is compared.
            ScriptedDialogs none;
            Choose("EDIT", command);
            DeliverAllPendingMessages();
            DrainEvents();
            EXPECT_TRUE(none.Shown().empty());
        }
        ASSERT_NE(OnTheSite(), nullptr);
        if (std::string(command) == "Undo")
        {
            EXPECT_EQ(OnTheSite()->sensorRecord.IDName, L"TMP");
            EXPECT_EQ(fSite->sensorMapName, L"TMP");
            EXPECT_EQ(OnTheSite()->GetColumnIDs(), temperatureColumns);
            EXPECT_EQ(LatestCells(), before) << "the run is back in the latest data set";
            EXPECT_EQ(Shown(), shown) << "graphs and tables show the columns they showed";
            EXPECT_EQ(DataSets(), sets) << "no stored run";
            EXPECT_EQ(Brain()->GetUndoCount(), steps);
            EXPECT_EQ(Brain()->GetRedoCount(), 1u);
        }
        else
        {
            EXPECT_EQ(OnTheSite()->sensorRecord.IDName, L"V10");
            EXPECT_EQ(fSite->sensorMapName, L"V10");
            EXPECT_EQ(OnTheSite()->GetColumnIDs(), probeColumns);
            EXPECT_EQ(DataSets(), sets + 1);
            EXPECT_NE(Brain()->GetDataWorld()->GetDataSet(L"Run 1"), nullptr) << "the run is stored again";
            // The stored run has left the latest data set, which is empty again for the probe.
            EXPECT_FALSE(Coordinator()->LatestDataSetHasData(false));
            EXPECT_EQ(Brain()->GetUndoCount(), steps + 1);
        }
    }

    // The run's start, recorded before the change, is still undone as ever.
    {
        ScriptedDialogs none;
        Choose("EDIT", "Undo");
        DeliverAllPendingMessages();
        DrainEvents();
        EXPECT_TRUE(none.Shown().empty());
    }
    // Four commands after the drag the count is one below where it stood before it: the change is
    // undone, and so is the start of the run.
    EXPECT_EQ(Brain()->GetUndoCount(), steps - 1);
    EXPECT_FALSE(Coordinator()->LatestDataSetHasData(false)) << "before the run";
    ASSERT_NE(OnTheSite(), nullptr);
    EXPECT_EQ(OnTheSite()->sensorRecord.IDName, L"TMP");
    // The sensor's columns must be present in the latest data set even with the run gone, or the
    // sensor would have nowhere to put its next readings.
    for (uint32_t id : OnTheSite()->GetColumnIDs())
        EXPECT_NE(GMBLBrain::GetLatestDataSetPtr()->GetColumn(id), nullptr) << id;
}

TEST_F(WendleWindowPointer, WhileTheHandlersAreSuppressedAClickOpensNoMenuAndADropIsIgnored)
{
    ShowWindow();
    Window()->GetView()->Suppress();
    // Waits until the button release has reached the site. Otherwise the missing menu could just
    // mean that the click was still on its way.
    EXPECT_TRUE(RunToolkitUntilButtonReleased(*fSite, [this] { fInput.Click(*fSite); }))
        << "the click did not reach the site";
    EXPECT_FALSE(SensorMenuShown());
    // Uses the default answer Yes, so a drop that got through would replace the sensor and be seen
    // in the name below.
    DragAnotherSensorToTheSite();
    Window()->GetView()->Unsuppress();
    ASSERT_NE(Sensor(), nullptr);
    EXPECT_EQ(Sensor()->sensorRecord.IDName, L"TMP");
    // Without the suppression the same click opens the menu.
    fInput.Click(*fSite);
    EXPECT_TRUE(RunToolkitUntil([this] { return SensorMenuShown(); })) << "the click popped up no menu";
    EXPECT_TRUE(SensorMenuShown());
    // An open menu holds the pointer grab, so it is closed before the test ends.
    if (Gtk::Menu* menu = fMenus.GetSensorMenu())
        menu->popdown();
    DrainEvents();
}
}   // namespace wendle_interface_window_tests

namespace wendle_interface_window_tests
{
TEST_F(WendleInterfaceWindow, PullingTheInterfaceOutDeletesItsWindowShownOrHidden)
{
    // A second interface of the same vendor and product as the fixture's; the path alone tells the
    // two apart.
    const char kPulled[] = "/dev/usb/pulled-interface";
    for (bool shown : {true, false})
    {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        ASSERT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, kWendleWindowProduct, kPulled), 0);
        // File › New runs in each round, because the device was plugged in anew and must be found
        // by a scan.
        StartUp();
        // Stays 0 when no connected source has the pulled path, which the assertion below takes as
        // not found.
        uint32_t sourceID = 0;
        for (uint32_t id : Coordinator()->GetConnectedMBLSourceIDs(0))
            if (Coordinator()->GetSourceByID(id, false)->GetPortRef().location == ConvertUTF8ToWide(kPulled))
                sourceID = id;
        ASSERT_NE(sourceID, 0u);
        // Used up to the unplugging and not after it, because the object goes with its source;
        // from there on the lookups use sourceID.
        GMBLInterface* face = Brain()->GetMainWindowObject()->GetMBLInterface(sourceID);
        ASSERT_NE(face, nullptr);
        // ShowAll shows the fixture's window too. In the hidden round it is not called, and the
        // interface just made must still be hidden.
        if (shown)
            ShowAll();
        EXPECT_EQ(face->OSIsWindowVisible(), shown);

        // Pulled out; the main window's poll of the device list notices.
        ASSERT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kWendleWindowProduct, kPulled), 0);
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        DrainEvents();
        ASSERT_EQ(Coordinator()->GetSourceByID(sourceID, false), nullptr) << "the lost interface is removed";
        EXPECT_EQ(Brain()->GetMainWindowObject()->GetMBLInterface(sourceID), nullptr);
        // The pulled source is gone, so Interface() can find no other than the fixture's own.
        EXPECT_NE(Interface(), nullptr) << "the other interface keeps its window";
    }
}
}   // namespace wendle_interface_window_tests
