// The handheld logger's window in its normal layout with the simulated
// handheld connected: its controls at their places, the built-in sensor
// switched through "Temperature", the refreshes of its texts, the
// configuration popup of "Configure >", and sensors dragged from the
// catalogues onto the sites.
#include "tests/gui_devicewindows/HandheldWindowSupport.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "gui/shell/LXToolkitUtils.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindowDlg.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindowSmallDlg.h"

namespace handheld_window
{
struct Place
{
    int id;
    int x, y, width, height;
};

// The normal layout's table; width 0: the natural size.
const Place kNormalPlaces[] = {
    {2591, 210, 18, 174, 66},  {1484, 334, 30, 48, 48},   {2592, 212, 90, 172, 66},  {1485, 334, 100, 48, 48},
    {2593, 212, 160, 172, 66}, {1486, 334, 170, 48, 48},  {2594, 212, 230, 172, 66}, {1487, 334, 240, 48, 48},
    {2595, 622, 18, 174, 66},  {1488, 628, 34, 48, 44},   {2596, 622, 90, 174, 66},  {1489, 628, 106, 48, 44},
    {2189, 630, 246, 160, 48}, {2190, 630, 310, 160, 38}, {2736, 640, 364, 150, 28}, {2182, 674, 418, 78, 26},
    {2220, 4, 22, 202, 430},   {2588, 10, 2, 152, 16},    {2221, 802, 22, 202, 430}, {2600, 812, 2, 144, 16},
    {2311, 214, 32, 118, 32},  {2412, 214, 64, 118, 16},  {2312, 216, 104, 116, 32}, {2413, 216, 136, 112, 16},
    {2313, 216, 174, 114, 32}, {2414, 216, 204, 114, 16}, {2314, 216, 244, 114, 32}, {2415, 216, 276, 112, 16},
    {2315, 686, 32, 104, 32},  {2416, 686, 60, 104, 16},  {2316, 686, 104, 104, 32}, {2417, 686, 132, 106, 16},
    {2549, 450, 312, 114, 20}, {2547, 446, 334, 110, 22}, {2597, 420, 290, 172, 112}, {2598, 622, 224, 174, 178},
    {2179, 466, 418, 0, 0},    {2210, 428, 24, 180, 260}};

// The small layout's table.
const Place kSmallPlaces[] = {
    {2591, 212, 4, 172, 66},   {1484, 334, 16, 48, 48},   {2592, 212, 70, 172, 66},  {1485, 334, 80, 48, 48},
    {2593, 212, 134, 172, 66}, {1486, 334, 144, 48, 48},  {2594, 212, 198, 172, 66}, {1487, 334, 208, 48, 48},
    {2595, 212, 264, 174, 66}, {1488, 334, 276, 48, 48},  {2596, 212, 332, 174, 66}, {1489, 334, 344, 48, 48},
    {2189, 404, 252, 190, 36}, {2190, 402, 288, 192, 36}, {2736, 426, 324, 150, 28}, {2182, 506, 364, 78, 26},
    {2220, 4, 22, 202, 294},   {2588, 10, 2, 152, 16},    {2221, 394, 22, 202, 200}, {2600, 396, 2, 144, 16},
    {2311, 214, 18, 118, 32},  {2412, 214, 50, 118, 16},  {2312, 216, 84, 116, 32},  {2413, 216, 116, 112, 16},
    {2313, 216, 148, 114, 32}, {2414, 216, 178, 114, 16}, {2314, 216, 212, 114, 32}, {2415, 216, 244, 112, 16},
    {2315, 216, 278, 104, 32}, {2416, 216, 306, 104, 16}, {2316, 216, 346, 104, 32}, {2417, 216, 374, 106, 16},
    {2597, 0, 318, 210, 80},   {2549, 8, 336, 106, 20},   {2547, 4, 358, 94, 30},    {2598, 396, 230, 202, 132},
    {2179, 426, 364, 0, 0}};

// Every control of the table at its place and size in the view's fixed
// area of that size; the texts the layouts share.
template <size_t N>
void ExpectLayout(LXDialog* view, const Place (&places)[N], int width, int height)
{
    ASSERT_NE(view, nullptr);
    Gtk::Widget* fixed = view->GetControl(2591)->get_parent();
    ASSERT_NE(fixed, nullptr);
    const Gtk::Allocation area = fixed->get_allocation();
    EXPECT_EQ(area.get_width(), width);
    EXPECT_EQ(area.get_height(), height);
    for (const Place& c : places)
    {
        SCOPED_TRACE(c.id);
        Gtk::Widget* control = view->GetControl(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->get_parent(), fixed);
        if (!control->get_visible())
        {
            // A hidden control has no allocation: its place and request.
            int x = -1, y = -1, width = -1, height = -1;
            gtk_container_child_get(GTK_CONTAINER(fixed->gobj()), control->gobj(), "x", &x, "y", &y, nullptr);
            control->get_size_request(width, height);
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            continue;
        }
        const Gtk::Allocation at = control->get_allocation();
        EXPECT_EQ(at.get_x() - area.get_x(), c.x);
        EXPECT_EQ(at.get_y() - area.get_y(), c.y);
        const Gtk::Requisition natural = control->size_request();
        EXPECT_EQ(at.get_width(), c.width != 0 ? c.width : natural.width);
        EXPECT_EQ(at.get_height(), c.width != 0 ? c.height : natural.height);
    }
    EXPECT_EQ(view->get_title().raw(), "Brevanta");
    const char* const titles[] = {"CH1", "CH2", "CH3", "CH4", "DIG/SONIC1", "DIG/SONIC2"};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(dynamic_cast<Gtk::Frame*>(view->GetControl(2590 + n))->get_label().raw(), titles[n - 1]);
    EXPECT_EQ(dynamic_cast<Gtk::Frame*>(view->GetControl(2597))->get_label().raw(), "Internal Sensors");
    EXPECT_EQ(dynamic_cast<Gtk::Frame*>(view->GetControl(2598))->get_label().raw(), "Device Info");
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(view->GetControl(2588))->get_text().raw(), "Analog Sensors:");
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(view->GetControl(2600))->get_text().raw(), "Digital Sensors:");
    auto* update = dynamic_cast<Gtk::Button*>(view->GetControl(2736));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->get_label().raw(), "_Update Brevanta OS");
    EXPECT_TRUE(update->get_use_underline());
    auto* check = dynamic_cast<LXWidgetTriStateCheck*>(view->GetControl(2549));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->get_label().raw(), "Temperature");
    EXPECT_EQ(dynamic_cast<Gtk::Button*>(view->GetControl(2547))->get_label().raw(), "Configure >");
    auto* help = dynamic_cast<Gtk::Button*>(view->GetControl(2179));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->get_use_stock());
    EXPECT_EQ(help->get_label().raw(), "gtk-help");
    for (int id = 2311; id <= 2316; ++id)
        EXPECT_TRUE(dynamic_cast<Gtk::Label*>(view->GetControl(id))->get_line_wrap()) << id;
}

class HandheldWindowTest : public HandheldWindow
{
protected:
    // Plugged in, shown and placed wholly on the screen.
    void ShowPluggedWindow(const std::string& lines = kWindowLines)
    {
        ASSERT_NE(PlugIn(lines), nullptr);
        ASSERT_NE(HandheldWindowOf(), nullptr);
        Toggle();
        ASSERT_TRUE(HandheldWindowOf()->IsVisible());
        HandheldWindowOf()->GetToolkitWindow()->move(100, 300);
        RunToolkitFor(200);
    }
    // The undo history with one step in it.
    void MakeUndoStep()
    {
        fBrain.Get()->RecordComboUndo(L"Edit", false, false);
        ASSERT_GT(fBrain.Get()->GetUndoCount(), 0u);
    }
    LXDialog* View() const { return HandheldWindowOf()->GetView(); }
};

TEST_F(HandheldWindowTest, TheScreenSizeChoosesTheLayoutAtTheNormalLayoutsSize)
{
    struct Case
    {
        int width, height;
        bool small;
    };
    for (const Case& c : {Case{1011, 800, true}, Case{1280, 459, true}, Case{1012, 460, false}})
        EXPECT_EQ(IsSmallScreenFor(c.width, c.height, GMBLBrevantaInterface::kNormalLayoutWidth,
                                   GMBLBrevantaInterface::kNormalLayoutHeight),
                  c.small)
            << c.width << " x " << c.height;
    // The test screen is larger: the normal layout.
    ASSERT_NE(PlugIn(), nullptr);
    EXPECT_NE(dynamic_cast<LXMBLBrevantaInterfaceWindowDlg*>(HandheldWindowOf()), nullptr);
}

TEST_F(HandheldWindowTest, TheControlsStandAtTheirPlacesAndIdentifyAndTheUpdateButtonAreHidden)
{
    ShowPluggedWindow();
    ExpectLayout(View(), kNormalPlaces, 1012, 460);
    EXPECT_FALSE(Visible(2182)) << "the handheld cannot identify";
    EXPECT_FALSE(Visible(2736)) << "the shipped setting allows no update";
    EXPECT_TRUE(Visible(2549));
    EXPECT_TRUE(Visible(2210));
    // Nothing but the one layout area in the window.
    EXPECT_EQ(View()->get_vbox()->get_children().size(), 2u) << "the area and the empty action area";
}

TEST_F(HandheldWindowTest, BlackPixelsOfThePictureShowTheBackground)
{
    ShowPluggedWindow();
    auto* image = dynamic_cast<Gtk::Image*>(Control(2210));
    ASSERT_NE(image, nullptr);
    Glib::RefPtr<Gdk::Pixbuf> picture = image->get_pixbuf();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->get_has_alpha());
    Glib::RefPtr<Gdk::Pixbuf> file =
        Gdk::Pixbuf::create_from_file(ConvertWideToUTF8(OSGetIconsFolder() + L"/res/Brevanta.bmp"));
    ASSERT_EQ(picture->get_width(), file->get_width());
    ASSERT_EQ(picture->get_height(), file->get_height());
    int black = 0, other = 0;
    for (int y = 0; y < file->get_height(); ++y)
        for (int x = 0; x < file->get_width(); ++x)
        {
            const guint8* in = file->get_pixels() + y * file->get_rowstride() + x * file->get_n_channels();
            const guint8* out = picture->get_pixels() + y * picture->get_rowstride() + x * 4;
            const bool isBlack = in[0] == 0 && in[1] == 0 && in[2] == 0;
            (isBlack ? black : other) += 1;
            EXPECT_EQ(out[3], isBlack ? 0 : 255) << x << ", " << y;
            if (out[3] != (isBlack ? 0 : 255))
                return;
        }
    EXPECT_GT(black, 0);
    EXPECT_GT(other, 0);
}

TEST_F(HandheldWindowTest, AMissingPictureLeavesItsPlaceEmptyWithATraceLine)
{
    HandheldTopFolder top({});
    std::filesystem::remove(top.Path() + "Linux/Support/icons/res/Brevanta.bmp");
    TraceCapture trace;
    ShowPluggedWindow();
    auto* image = dynamic_cast<Gtk::Image*>(Control(2210));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->get_pixbuf());
    EXPECT_NE(trace.Text().find(L"res/Brevanta.bmp"), cppstring::npos);
    EXPECT_EQ(Control(2591)->get_allocation().get_width(), 174) << "the rest keeps its layout";
}

TEST_F(HandheldWindowTest, ClearingAndTickingTemperatureRemovesAndConnectsTheBuiltInSensor)
{
    ShowPluggedWindow();
    ASSERT_NE(SensorOnChannel(7), nullptr) << "the built-in sensor is connected at first";
    EXPECT_TRUE(Checked(2549));
    EXPECT_TRUE(Sensitive(2549));
    EXPECT_TRUE(Sensitive(2547));

    MakeUndoStep();
    {
        ScriptedDialogs dialogs({-8, -8});
        Click(2549);
    }
    EXPECT_EQ(SensorOnChannel(7), nullptr);
    EXPECT_FALSE(Checked(2549));
    EXPECT_FALSE(Sensitive(2547));
    EXPECT_FALSE(Handheld()->IsInternalSensorEnabled(7));
    EXPECT_FALSE(BuiltInMarkerExists());
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
    EXPECT_NE(SensorOnChannel(1), nullptr) << "the other channels keep theirs";

    MakeUndoStep();
    {
        ScriptedDialogs dialogs({-8, -8});
        Click(2549);
    }
    GMBLSensor* builtIn = SensorOnChannel(7);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->sensorRecord.IDName, Handheld()->GetChannelSensorName(7));
    EXPECT_TRUE(Checked(2549));
    EXPECT_TRUE(Sensitive(2547));
    EXPECT_TRUE(Handheld()->IsInternalSensorEnabled(7));
    EXPECT_TRUE(BuiltInMarkerExists());
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
}

TEST_F(HandheldWindowTest, ABuiltInSensorConnectedOtherwiseTicksTheBoxAtTheNextRefresh)
{
    ShowPluggedWindow();
    {
        ScriptedDialogs dialogs({-8, -8});
        Click(2549);
    }
    ASSERT_EQ(SensorOnChannel(7), nullptr);
    // Put on the channel as a document or the automatic identification does.
    SetDialogAnswerHook([](const GShownDialog&) { return -8; });
    GMBLInterface::DragSensorToChannel(Handheld()->GetID(), 7, Handheld()->GetChannelSensorName(7));
    SetDialogAnswerHook(nullptr);
    ASSERT_NE(SensorOnChannel(7), nullptr);
    Interface()->Message(kMsgLiveValuesChanged, nullptr);
    EXPECT_TRUE(Checked(2549));
    EXPECT_TRUE(Sensitive(2547));
}

TEST_F(HandheldWindowTest, ATickedBoxWithoutABuiltInSensorConnectsNothing)
{
    ShowPluggedWindow();
    {
        ScriptedDialogs dialogs({-8, -8});
        Click(2549);
    }
    ASSERT_EQ(SensorOnChannel(7), nullptr);
    // The handheld falls silent: the source no longer names any channel's
    // sensor.  The box is ticked as the click would.
    ASSERT_EQ(MERNIOSim_SetSilent(kName, 1), 0);
    OSSetCheck(View()->GetPlatformWindow(), 2549, true);
    TraceCapture trace;
    Interface()->OnInternalTemperature();
    ASSERT_TRUE(Handheld()->GetChannelSensorName(7).empty());
    EXPECT_EQ(SensorOnChannel(7), nullptr);
    EXPECT_NE(trace.Text().find(L"no built-in sensor on channel 7"), cppstring::npos);
    Interface()->UpdateInternalSensorControls();
    EXPECT_FALSE(Checked(2549)) << "unticked at the next refresh";
    EXPECT_FALSE(Sensitive(2547));
}

TEST_F(HandheldWindowTest, DuringACollectionTheBoxShowsTheSensorAndNeitherItNorConfigureActs)
{
    ShowPluggedWindow();
    ASSERT_NE(SensorOnChannel(7), nullptr);
    StartCollecting();
    for (int id : {2549, 2547, 1484, 1485, 1486, 1487, 1488, 1489, 2220, 2221})
        EXPECT_FALSE(Sensitive(id)) << id;
    EXPECT_TRUE(Checked(2549));
    EXPECT_TRUE(Sensitive(2179)) << "Help stays usable";
    Click(2549);
    // The logic refuses too, whatever the box says.
    OSSetCheck(View()->GetPlatformWindow(), 2549, false);
    Interface()->OnInternalTemperature();
    EXPECT_NE(SensorOnChannel(7), nullptr);
    EXPECT_TRUE(Handheld()->IsInternalSensorEnabled(7));
    {
        ScriptedDialogs dialogs({-8, -8});
        StopCollecting();
    }
    Interface()->Message(kMsgLiveValuesChanged, nullptr);
    EXPECT_TRUE(Checked(2549));
    EXPECT_TRUE(Sensitive(2549));
    EXPECT_TRUE(Sensitive(2547));
}

TEST_F(HandheldWindowTest, TheDeviceTextIsReadWhenShownAndTheLibraryTextAtEveryRefresh)
{
    ASSERT_NE(PlugIn(), nullptr);
    // The construction's refresh replaced both placeholders.
    const std::string device = ConvertWideToUTF8(Interface()->GetVersionInfo(true));
    const std::string library = "Device library version " + ConvertWideToUTF8(Handheld()->GetMERNIOLibVersionString());
    EXPECT_NE(device.find("version 1.35"), std::string::npos) << device;
    EXPECT_EQ(LabelText(2189), device);
    EXPECT_EQ(LabelText(2190), library);

    Toggle();
    ASSERT_TRUE(HandheldWindowOf()->IsVisible());
    void* window = View()->GetPlatformWindow();
    OSSetControlText(window, 2189, L"old device text");
    OSSetControlText(window, 2190, L"old library text");
    Interface()->Message(kMsgLiveValuesChanged, nullptr);
    EXPECT_EQ(LabelText(2189), "old device text") << "a periodic refresh keeps the device text";
    EXPECT_EQ(LabelText(2190), library);

    Toggle();
    ASSERT_FALSE(HandheldWindowOf()->IsVisible());
    Toggle();
    EXPECT_EQ(LabelText(2189), device) << "showing again reads the device text";
}

TEST_F(HandheldWindowTest, TheSensorSetUpMessageRefreshesTheSitesAndTheLabels)
{
    ShowPluggedWindow();
    auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(Control(1485));
    ASSERT_NE(site, nullptr);
    const cppstring name = SensorOnChannel(2)->sensorRecord.IDName;
    EXPECT_EQ(site->sensorMapName, name);
    struct Case
    {
        int message;
        bool sites;
    };
    for (const Case& c : {Case{kMsgMainWindowNotice, true}, Case{kMsgLiveValuesChanged, true}})
    {
        SCOPED_TRACE(c.message);
        site->sensorMapName = L"stale";
        OSSetControlText(View()->GetPlatformWindow(), 2312, L"stale");
        EXPECT_EQ(Interface()->Message(c.message, nullptr), 0);
        EXPECT_EQ(site->sensorMapName, name);
        EXPECT_EQ(LabelText(2312), ConvertWideToUTF8(SensorOnChannel(2)->GetSensorNameWithRange()));
    }
    // A hidden window is not refreshed.
    Toggle();
    OSSetControlText(View()->GetPlatformWindow(), 2312, L"stale");
    Interface()->Message(kMsgMainWindowNotice, nullptr);
    EXPECT_EQ(LabelText(2312), "stale");
}

TEST_F(HandheldWindowTest, ConfigurePopsUpTheBuiltInSensorsMenu)
{
    ShowPluggedWindow();
    Click(2547);
    Window* window = HandheldWindowOf();
    Gtk::Menu* menu = window->GetConfigPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->get_visible());
    EXPECT_EQ(window->GetPopupChannel(), 7);
    std::vector<cppstring> items;
    std::vector<uint32_t> enabled, checked;
    GMBLInterface::GetCalibrationMenuForChannel(Handheld()->GetID(), 7, &items, &enabled, &checked);
    EXPECT_EQ(window->GetPopupItemTexts(), items);
    // The person picks kelvins.
    const std::vector<Gtk::Widget*> shown = menu->get_children();
    ASSERT_EQ(shown.size(), items.size());
    size_t kelvins = 0;
    while (kelvins < items.size() && items[kelvins].find(L"(K)") == cppstring::npos)
        ++kelvins;
    ASSERT_LT(kelvins, items.size());
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    input.Click(*shown[kelvins]);
    RunToolkitFor(100);
    DeliverAllPendingMessages();
    DrainEvents();
    EXPECT_EQ(SensorOnChannel(7)->GetUnits(), L"K");
    EXPECT_FALSE(menu->get_visible());
}

class HandheldPopupTest : public HandheldWindowTest
{
protected:
    // The popup of the built-in sensor with Zero, a separator and Reverse.
    Gtk::Menu* Popup(uint32_t enabled, uint32_t checked)
    {
        HandheldWindowOf()->PopupConfigItems(7,
                                             {GetStringByKey(L"IDSX_SENSOR_MENU_ZERO"),
                                              GetStringByKey(L"IDSX_MENU_SEPARATOR"),
                                              GetStringByKey(L"IDSX_SENSOR_MENU_REVERSE")},
                                             {enabled}, {checked});
        RunToolkitFor(100);
        return HandheldWindowOf()->GetConfigPopup();
    }
    static std::vector<Gtk::Widget*> Items(Gtk::Menu* menu)
    {
        std::vector<Gtk::Widget*> items;
        for (Gtk::Widget* child : menu->get_children())
            items.push_back(child);
        return items;
    }
    void ClickItem(Gtk::Widget* item)
    {
        XServerInput input;
        ASSERT_TRUE(input.Ready());
        input.Click(*item);
        RunToolkitFor(100);
        DeliverAllPendingMessages();
        DrainEvents();
    }
};

TEST_F(HandheldPopupTest, ASeparatorBetweenTwoEntriesCountsInTheIndexes)
{
    ShowPluggedWindow();
    GMBLSensor* builtIn = SensorOnChannel(7);
    ASSERT_NE(builtIn, nullptr);
    const bool reversed = builtIn->reverse;
    Gtk::Menu* menu = Popup(0x5, 0x1);
    ASSERT_NE(menu, nullptr);
    const std::vector<Gtk::Widget*> items = Items(menu);
    ASSERT_EQ(items.size(), 3u);
    auto* zero = dynamic_cast<Gtk::CheckMenuItem*>(items[0]);
    auto* reverse = dynamic_cast<Gtk::CheckMenuItem*>(items[2]);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(reverse, nullptr);
    EXPECT_NE(dynamic_cast<Gtk::SeparatorMenuItem*>(items[1]), nullptr);
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(zero->get_child())->get_text().raw(), "Zero");
    EXPECT_TRUE(zero->get_active()) << "a ticked item shows its check mark";
    EXPECT_FALSE(reverse->get_active());
    ClickItem(reverse);
    EXPECT_EQ(SensorOnChannel(7)->reverse, !reversed) << "the second toggle item performs item 2";
}

TEST_F(HandheldPopupTest, ADisabledItemIsGreyedAndCannotBeChosen)
{
    ShowPluggedWindow();
    const bool reversed = SensorOnChannel(7)->reverse;
    Gtk::Menu* menu = Popup(0x1, 0x0);
    ASSERT_NE(menu, nullptr);
    const std::vector<Gtk::Widget*> items = Items(menu);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->is_sensitive());
    EXPECT_FALSE(items[2]->is_sensitive());
    ClickItem(items[2]);
    EXPECT_EQ(SensorOnChannel(7)->reverse, reversed);
    menu->popdown();
}

TEST_F(HandheldPopupTest, AnEmptyMenuGivesAnEmptyPopup)
{
    ShowPluggedWindow();
    HandheldWindowOf()->PopupConfigItems(7, {}, {}, {});
    Gtk::Menu* menu = HandheldWindowOf()->GetConfigPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Items(menu).empty());
    EXPECT_TRUE(HandheldWindowOf()->GetPopupItemTexts().empty());
    menu->popdown();
}

TEST_F(HandheldWindowTest, SuppressedHandlersMakeConfigureAndTemperatureDoNothing)
{
    ShowPluggedWindow();
    View()->Suppress();
    Click(2547);
    EXPECT_EQ(HandheldWindowOf()->GetConfigPopup(), nullptr);
    Click(2549);
    View()->Unsuppress();
    EXPECT_NE(SensorOnChannel(7), nullptr);
    EXPECT_TRUE(Handheld()->IsInternalSensorEnabled(7));
}

TEST_F(HandheldWindowTest, AnalogSensorsDropOnlyOnTheAnalogSitesAndDigitalOnesOnlyOnTheDigitalSites)
{
    ShowPluggedWindow();
    auto* analog = dynamic_cast<LXWidgetSensorList*>(Control(2220));
    auto* digital = dynamic_cast<LXWidgetSensorList*>(Control(2221));
    ASSERT_NE(analog, nullptr);
    ASSERT_NE(digital, nullptr);
    ASSERT_GT(analog->GetListStore()->children().size(), 0u) << "the catalogues are filled";
    ASSERT_GT(digital->GetListStore()->children().size(), 0u);
    // The first row of each: its sensor-map name.
    auto firstName = [](LXWidgetSensorList* list) {
        Glib::ustring name = (*list->GetListStore()->children().begin())[list->GetColumns().sensorMapName];
        return ConvertUTF8ToWide(name.raw());
    };
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    auto drag = [&](LXWidgetSensorList* list, int siteID) {
        int fromX = 0, fromY = 0, toX = 0, toY = 0;
        XServerInput::RowPoint(list->GetTreeView(), 0, 1, &fromX, &fromY);
        XServerInput::Centre(*Control(siteID), &toX, &toY);
        SetDialogAnswerHook([](const GShownDialog&) { return -8; });
        input.Drag(list->GetTreeView(), fromX, fromY, toX, toY);
        DeliverAllPendingMessages();
        DrainEvents();
        SetDialogAnswerHook(nullptr);
        Coordinator()->StopAllLiveReadouts();
    };
    struct Case
    {
        LXWidgetSensorList* list;
        int32_t channel;
        bool accepted;
    };
    for (const Case& c : {Case{analog, 5, false}, Case{analog, 3, true}, Case{digital, 4, false},
                          Case{digital, 6, true}})
    {
        SCOPED_TRACE(c.channel);
        GMBLSensor* before = SensorOnChannel(c.channel);
        drag(c.list, 1483 + c.channel);
        GMBLSensor* after = SensorOnChannel(c.channel);
        if (c.accepted)
        {
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->sensorRecord.IDName, firstName(c.list));
        }
        else
            EXPECT_EQ(after, before);
    }
}
}   // namespace handheld_window
