// The live-readout bar under the toolbar: its buttons come and go with the
// devices of the simulated USB library, their texts follow the live
// readings, and a click shows or hides the device's window.
#include "tests/gui_interfaces/WendleInterfaceWindowSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "core/app/GMainWindow.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPrefsDialog.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GStdObject.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXUSBPolling.h"
#include "gui/windows/LXLiveReadoutManager.h"
#include "gui/windows/LXSingleChannelInterfaceWindow.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace readout_bar_tests
{

const uint32_t kReadoutBarProbe = 2;
const uint32_t kReadoutBarDetector = 4;
const char kReadoutBarProbePath[] = "/dev/usb/bar-probe";
const char kReadoutBarDetectorPath[] = "/dev/usb/bar-detector";

// The bar is made and packed as the program's main does, before the
// document's page.
class ReadoutBarTest : public WendleWindowTest
{
protected:
    ReadoutBarTest()
    {
        // Several devices run here: on the test clock each worker's sleep
        // moves the one clock, so a worker the machine leaves waiting finds
        // its device's deadlines past.  The bar's tests take the real clock,
        // as the program does, and the interface is plugged again on it.
        UseRealClock();
        GetMainWindow()->AddReadoutBar(*fBar.GetButtonBox());
    }

    static void Plug(uint32_t product, const char* path, double start)
    {
        ASSERT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, product, path), 0);
        const double signal[] = {start, 0.01};
        ASSERT_EQ(DravioSim_SetSignal(kWendleWindowVendor, product, path, DRAVIO_SIM_SIGNAL_RAMP, signal, 2), 0);
    }
    void PlugProbeAndDetector()
    {
        Plug(kReadoutBarProbe, kReadoutBarProbePath, 21.5);
        Plug(kReadoutBarDetector, kReadoutBarDetectorPath, 1.2);
    }
    // The scroller that holds the bar (through its viewport), or null.
    Gtk::ScrolledWindow* BarScroller() const
    {
        Gtk::Container* viewport = fBar.GetButtonBox()->get_parent();
        return viewport != nullptr ? dynamic_cast<Gtk::ScrolledWindow*>(viewport->get_parent()) : nullptr;
    }
    // The main window's poll of the device list, then what it posts.
    static void Poll()
    {
        PollForUSBDevices();
        DeliverAllPendingMessages();
        DrainEvents();
    }

    // File › Preferences...: "Enable Motion Detector Live Readouts" ticked, then OK.
    void EnableMotionDetectorReadouts()
    {
        bool ran = false;
        SetNextDialogViewScript([&ran](LXDialog& view) {
            ran = true;
            auto* check = dynamic_cast<Gtk::CheckButton*>(view.GetControl(GPrefsDialog::kMDLiveReadoutsCheckID));
            ASSERT_NE(check, nullptr);
            ASSERT_FALSE(check->get_active());
            check->clicked();
            if (auto* ok = dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl)))
                ok->clicked();
        });
        fMenus.ActivateHandler("Pref");
        DeliverAllPendingMessages();
        ASSERT_TRUE(ran);
    }

    // Live-data ticks of the coordinator, as the program's timer sends them,
    // until the look holds; false when it did not within WaitForWork's bound.
    bool TickLiveDataUntil(const std::function<bool()>& look)
    {
        return WaitForWork([&] {
            Coordinator()->Message(kMsgLiveDataTick, nullptr);
            DeliverAllPendingMessages();
            return look();
        });
    }
    // The text a source's button shows.
    std::string Text(int32_t sourceID) const
    {
        Gtk::Label* label = LXLiveReadoutManager::GetButtonLabel(fBar.GetButton(sourceID));
        return label != nullptr ? label->get_text().raw() : std::string("<no label>");
    }
    std::vector<Gtk::Widget*> BarChildren() const { return fBar.GetButtonBox()->get_children(); }
    // The connected source of the type, or null.
    GMBLSource* SourceOfType(int type) const
    {
        for (uint32_t id : Coordinator()->GetConnectedMBLSourceIDs(0))
            if (GetStdTypeOfID(id) == type)
                return Coordinator()->GetSourceByID(id, false);
        return nullptr;
    }
    static std::string Utf8(const cppstring& text) { return ConvertWideToUTF8(text); }
    // The source's readings joined as the bar joins them.
    static std::string ExpectedText(GMBLSource* source)
    {
        std::vector<cppstring> names, shortNames;
        source->GetLiveReadoutStrings(names, shortNames);
        return Utf8(LXLiveReadoutManager::JoinReadings(names));
    }
    // Live-data ticks of the coordinator until every button shows a value.
    bool WaitForTexts()
    {
        if (TickLiveDataUntil([this] {
                bool all = !fBar.GetButtonSourceIDs().empty();
                for (uint32_t id : fBar.GetButtonSourceIDs())
                    all = all && Text(int32_t(id)).find_first_of("0123456789") != std::string::npos;
                return all;
            }))
            return true;
        for (uint32_t id : fBar.GetButtonSourceIDs())
            ADD_FAILURE() << GetStdTypeOfID(id) << ": \"" << Text(int32_t(id)) << "\"";
        return false;
    }

    LXLiveReadoutManager fBar;
};

// The picture a button shows, as loaded from the icons folder.
Glib::RefPtr<Gdk::Pixbuf> ButtonPicture(Gtk::Button* button)
{
    Gtk::Image* image = LXLiveReadoutManager::GetButtonImage(button);
    if (image == nullptr || image->get_storage_type() != Gtk::IMAGE_PIXBUF)
        return Glib::RefPtr<Gdk::Pixbuf>();
    return image->get_pixbuf();
}

// Red, green and blue of a pixel, 0 to 255.
std::vector<int> PixelAt(const Glib::RefPtr<Gdk::Pixbuf>& picture, int x, int y)
{
    const guint8* pixel = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
    return {pixel[0], pixel[1], pixel[2]};
}

TEST_F(ReadoutBarTest, WithoutADeviceTheBarHoldsOnlyThePlaceholderUnderTheToolbar)
{
    ASSERT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kWendleWindowProduct, "/dev/usb/window-interface"), 0);
    StartUp();
    ASSERT_EQ(BarChildren().size(), 1u);
    EXPECT_EQ(BarChildren().front(), fBar.GetPlaceholder());
    EXPECT_EQ(fBar.GetPlaceholder()->get_text().raw(), Utf8(GetStringByKey(L"IDSX_NO_DEVICE_CONNECTED")));
    EXPECT_FALSE(fBar.GetPlaceholder()->get_use_underline());

    // The main window's box: menu bar, toolbar, the bar in its sideways
    // scroller, then the page.
    Gtk::ScrolledWindow* scroller = BarScroller();
    ASSERT_NE(scroller, nullptr);
    Gtk::Container* box = scroller->get_parent();
    ASSERT_NE(box, nullptr);
    const std::vector<Gtk::Widget*> rows = box->get_children();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_NE(dynamic_cast<Gtk::MenuBar*>(rows[0]), nullptr);
    EXPECT_NE(dynamic_cast<Gtk::Toolbar*>(rows[1]), nullptr);
    EXPECT_EQ(rows[2], scroller);
    EXPECT_NE(dynamic_cast<LXPage*>(rows[3]), nullptr);
    gboolean expand = TRUE;
    gtk_container_child_get(box->gobj(), GTK_WIDGET(scroller->gobj()), "expand", &expand, nullptr);
    EXPECT_FALSE(expand);
    DrainEvents();
    const Gtk::Allocation toolbar = rows[1]->get_allocation();
    const Gtk::Allocation bar = rows[2]->get_allocation();
    const Gtk::Allocation page = rows[3]->get_allocation();
    EXPECT_GE(bar.get_y(), toolbar.get_y() + toolbar.get_height());
    EXPECT_GE(page.get_y(), bar.get_y() + bar.get_height());
    EXPECT_GT(bar.get_height(), 0);
    EXPECT_EQ(bar.get_height(), fBar.GetButtonBox()->size_request().height)
        << "no room kept for a scrollbar the bar does not show";
}

// Buttons wider than the window scroll sideways in the bar: the window
// takes a width narrower than the buttons, however many devices connect.
TEST_F(ReadoutBarTest, ButtonsWiderThanTheWindowScrollAndNeverWidenIt)
{
    PlugProbeAndDetector();
    StartUp();
    ASSERT_EQ(fBar.GetButtonSourceIDs().size(), 3u);
    EnableMotionDetectorReadouts();
    ASSERT_TRUE(WaitForTexts());
    Gtk::Window* window = GetMainWindow();
    const int buttons = fBar.GetButtonBox()->size_request().width;
    ASSERT_GT(buttons, 200);
    window->resize(buttons / 2, 400);
    EXPECT_TRUE(RunToolkitUntil([window, buttons] { return window->get_allocation().get_width() < buttons; }))
        << "the window stayed as wide as the buttons";
    DrainEvents();
    EXPECT_LT(window->get_allocation().get_width(), buttons) << "the buttons set the window's least width";
    // The bar scrolls over the whole row of buttons, which keep their height.
    Gtk::ScrolledWindow* scroller = BarScroller();
    ASSERT_NE(scroller, nullptr);
    Gtk::Adjustment* sideways = scroller->get_hadjustment();
    ASSERT_NE(sideways, nullptr);
    EXPECT_GE(sideways->get_upper() - sideways->get_lower(), double(buttons));
    ASSERT_TRUE(scroller->get_hscrollbar()->is_visible());
    EXPECT_GE(fBar.GetButtonBox()->get_allocation().get_height(), fBar.GetButtonBox()->size_request().height)
        << "the scrollbar takes no height from the buttons";
}

TEST_F(ReadoutBarTest, ConnectedDevicesGetButtonsWithTheirIconInConnectionOrder)
{
    StartUp();
    ASSERT_EQ(fBar.GetButtonSourceIDs().size(), 1u);
    const int32_t interfaceID = int32_t(fBar.GetButtonSourceIDs().front());
    PlugProbeAndDetector();
    Poll();

    const std::vector<uint32_t> connected = Coordinator()->GetConnectedMBLSourceIDs(0);
    ASSERT_EQ(connected.size(), 3u);
    EXPECT_EQ(fBar.GetButtonSourceIDs(), connected);
    EXPECT_EQ(int32_t(connected.front()), interfaceID);
    const std::vector<Gtk::Widget*> children = BarChildren();
    ASSERT_EQ(children.size(), 3u) << "the placeholder is out of the box";
    Glib::RefPtr<Gdk::Pixbuf> file =
        Gdk::Pixbuf::create_from_file(Utf8(OSGetIconsFolder()) + "zuv!_small.png");
    for (size_t i = 0; i < connected.size(); ++i)
    {
        Gtk::Button* button = fBar.GetButton(int32_t(connected[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(children[i], button) << "left to right in connection order";
        Glib::RefPtr<Gdk::Pixbuf> picture = ButtonPicture(button);
        ASSERT_TRUE(picture) << i;
        EXPECT_EQ(picture->get_width(), 16);
        // The icon's orange body and the white plug of its mark.
        EXPECT_EQ(PixelAt(picture, 3, 8), PixelAt(file, 3, 8));
        EXPECT_EQ(PixelAt(picture, 3, 8), (std::vector<int>{238, 133, 25}));
        EXPECT_EQ(PixelAt(picture, 12, 10), (std::vector<int>{255, 255, 255}));
    }

    // A second message for a source that has its button adds nothing.
    int32_t again = interfaceID;
    Brain()->GetMainWindowObject()->Message(kMsgCreateReadoutButton, &again);
    EXPECT_EQ(BarChildren().size(), 3u);
}

TEST_F(ReadoutBarTest, TextsFollowTheLiveReadingsJoinedByBullets)
{
    PlugProbeAndDetector();
    StartUp();
    ASSERT_EQ(fBar.GetButtonSourceIDs().size(), 3u);
    ASSERT_TRUE(Coordinator()->GetLiveReadoutsEnabled());
    // The detector clicks, so its readings show only once the person allows it.
    EnableMotionDetectorReadouts();
    ASSERT_TRUE(WaitForTexts());
    GMBLSource* detector = SourceOfType(kStdTypeSourceMBLPellquin);
    ASSERT_NE(detector, nullptr);
    const std::string first = Text(int32_t(detector->GetID()));
    for (uint32_t id : fBar.GetButtonSourceIDs())
    {
        GMBLSource* source = Coordinator()->GetSourceByID(id, false);
        std::vector<cppstring> names, shortNames;
        source->GetLiveReadoutStrings(names, shortNames);
        const std::string text = Text(int32_t(id));
        EXPECT_EQ(text, ExpectedText(source));
        // One bullet between readings, with no spaces added around it.
        size_t bullets = 0;
        for (size_t at = text.find("\u2022"); at != std::string::npos; at = text.find("\u2022", at + 1))
            ++bullets;
        EXPECT_EQ(bullets + 1, names.size()) << text;
    }
    // Kind 6 refreshes the texts and leaves the toolbar alone.
    const uint32_t toolbar = fMenus.GetToolBarUpdateCount();
    const uint32_t labels = fBar.GetLabelUpdateCount();
    std::string later = first;
    TickLiveDataUntil([&] {
        later = Text(int32_t(detector->GetID()));
        return later != first;
    });
    EXPECT_NE(later, first) << "the readings change";
    EXPECT_EQ(later, ExpectedText(detector));
    EXPECT_GT(fBar.GetLabelUpdateCount(), labels);
    EXPECT_EQ(fMenus.GetToolBarUpdateCount(), toolbar);
    for (uint32_t id : fBar.GetButtonSourceIDs())
        EXPECT_EQ(Text(int32_t(id)),
                  ExpectedText(Coordinator()->GetSourceByID(id, false)));

    // The icon stands left of the text.
    DrainEvents();
    Gtk::Button* button = fBar.GetButton(int32_t(detector->GetID()));
    const Gtk::Allocation icon = LXLiveReadoutManager::GetButtonImage(button)->get_allocation();
    const Gtk::Allocation words = LXLiveReadoutManager::GetButtonLabel(button)->get_allocation();
    EXPECT_LE(icon.get_x() + icon.get_width(), words.get_x());
    EXPECT_GT(words.get_width(), 0);

    // Kind 8, as the coordinator sends it after a model change: the labels
    // first, then the toolbar.
    std::vector<uint32_t> toolbarAtLabel;
    sigc::connection watch = LXLiveReadoutManager::GetButtonLabel(fBar.GetButton(int32_t(detector->GetID())))
                                 ->property_label()
                                 .signal_changed()
                                 .connect([&] { toolbarAtLabel.push_back(fMenus.GetToolBarUpdateCount()); });
    const uint32_t before = fMenus.GetToolBarUpdateCount();
    int32_t kind = GMainWindow::kUpdateLabelsAndToolbar;
    Brain()->GetMainWindowObject()->Message(kMsgRefreshMenus, &kind);
    watch.disconnect();
    EXPECT_EQ(toolbarAtLabel, std::vector<uint32_t>{before});
    EXPECT_EQ(fMenus.GetToolBarUpdateCount(), before + 1);
}

TEST(ReadoutBarJoin, ReadingsAreJoinedByOneBulletOnceTheTextHasBegun)
{
    struct Case
    {
        std::vector<cppstring> readings;
        cppstring text;
    };
    const Case cases[] = {
        {{L"A", L"B", L"C"}, L"A\u2022B\u2022C"},
        {{L"", L"B"}, L"B"},
        {{L"", L"", L"B"}, L"B"},
        {{L"A", L"", L"C"}, L"A\u2022\u2022C"},
        {{L"A", L""}, L"A\u2022"},
        {{L"A "}, L"A "},
        {{}, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LXLiveReadoutManager::JoinReadings(c.readings), c.text) << c.text;
}

TEST_F(ReadoutBarTest, UnpluggingRemovesTheButtonAndTheLastBringsThePlaceholderBack)
{
    PlugProbeAndDetector();
    StartUp();
    const std::vector<uint32_t> connected = Coordinator()->GetConnectedMBLSourceIDs(0);
    ASSERT_EQ(connected.size(), 3u);
    GMBLSource* detector = SourceOfType(kStdTypeSourceMBLPellquin);
    ASSERT_NE(detector, nullptr);
    const uint32_t detectorID = detector->GetID();

    ASSERT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kReadoutBarDetector, kReadoutBarDetectorPath), 0);
    Poll();
    EXPECT_EQ(fBar.GetButton(int32_t(detectorID)), nullptr);
    std::vector<uint32_t> left;
    for (uint32_t id : connected)
        if (id != detectorID)
            left.push_back(id);
    EXPECT_EQ(fBar.GetButtonSourceIDs(), left);
    EXPECT_EQ(BarChildren().size(), 2u);

    // The first goes; the second stays; then the last.
    ASSERT_EQ(GetStdTypeOfID(left[0]), kStdTypeSourceMBLWendle);
    ASSERT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kWendleWindowProduct, "/dev/usb/window-interface"), 0);
    Poll();
    ASSERT_EQ(BarChildren().size(), 1u);
    EXPECT_EQ(BarChildren().front(), fBar.GetButton(int32_t(left[1])));
    ASSERT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kReadoutBarProbe, kReadoutBarProbePath), 0);
    Poll();
    ASSERT_EQ(BarChildren().size(), 1u);
    EXPECT_EQ(BarChildren().front(), fBar.GetPlaceholder());
    EXPECT_TRUE(fBar.GetPlaceholder()->get_visible());
}

TEST_F(ReadoutBarTest, AButtonWhoseSourceIsGoneKeepsItsText)
{
    StartUp();
    ASSERT_TRUE(WaitForTexts());
    const int32_t id = int32_t(fBar.GetButtonSourceIDs().front());
    const std::string text = Text(id);
    ASSERT_FALSE(text.empty());
    // The source goes without the disconnection that takes its button.
    Brain()->GetSourceServer()->DeleteAllSources();
    ASSERT_EQ(FindObjectByID(uint32_t(id)), nullptr);
    ASSERT_EQ(Text(id), text);
    ASSERT_NE(fBar.GetButton(id), nullptr);
    int32_t kind = GMainWindow::kUpdateLabelsAndToolbar;
    Brain()->GetMainWindowObject()->Message(kMsgRefreshMenus, &kind);
    EXPECT_EQ(Text(id), text);
}

// Sources of kinds with no simulated device, made offline, then given
// their button.
TEST_F(ReadoutBarTest, EachSourceTypeGetsTheIconOfTheTable)
{
    struct Case
    {
        int type;
        const char* icon;
    };
    const Case cases[] = {
        {kStdTypeSourceMBLTessora, "tessora_small"}, {kStdTypeSourceMBLOhausScoutPro, "ohaus_small"},
        {kStdTypeSourceMBLQuistrel, "hntx_small"},   {kStdTypeSourceMBLBrevanta, "brevanta_small"},
        {kStdTypeSourceMBLTrivox, nullptr},          {kStdTypeSourceMBLSpectrometer, "Spectrometer_s"},
        {kStdTypeSourceMBLGPSGarmin, "gps_small"},   {kStdTypeSourceMBLPRX, nullptr},
    };
    StartUp();
    for (const Case& c : cases)
    {
        uint32_t id = FindSourceClassByType(c.type) != nullptr ? Coordinator()->CreateMBLSource(c.type, GPortRef()) : 0;
        if (id == 0)
        {
            // No offline source of the type can be made yet: a plain source of it.
            GSourceServer* server = Brain()->GetSourceServer();
            auto* made = new PlainDeviceSource(c.type, server);
            server->AddSource(made);
            id = made->GetID();
        }
        if (id == 0 || GetStdTypeOfID(id) != c.type)
        {
            ADD_FAILURE() << "no offline source of type " << c.type;
            continue;
        }
        TraceCapture trace;
        int32_t sourceID = int32_t(id);
        Brain()->GetMainWindowObject()->Message(kMsgCreateReadoutButton, &sourceID);
        Gtk::Button* button = fBar.GetButton(sourceID);
        ASSERT_NE(button, nullptr) << c.type;
        const bool traced =
            trace.Text().find(L"Setting ID for live readouts button to unknown source type") != cppstring::npos;
        if (c.icon == nullptr)
        {
            EXPECT_EQ(LXLiveReadoutManager::GetButtonImage(button), nullptr) << c.type;
            EXPECT_EQ(button->get_image(), nullptr) << c.type;
            EXPECT_TRUE(traced) << c.type;
            continue;
        }
        EXPECT_FALSE(traced) << c.type;
        Glib::RefPtr<Gdk::Pixbuf> picture = ButtonPicture(button);
        ASSERT_TRUE(picture) << c.type;
        Glib::RefPtr<Gdk::Pixbuf> file =
            Gdk::Pixbuf::create_from_file(Utf8(OSGetIconsFolder()) + c.icon + ".png");
        for (int y : {3, 8, 12})
            for (int x : {3, 8, 11})
                EXPECT_EQ(PixelAt(picture, x, y), PixelAt(file, x, y)) << c.icon << " " << x << "," << y;
        EXPECT_EQ(Text(sourceID), "");
    }
}

TEST_F(ReadoutBarTest, AClickShowsOrHidesTheDevicesWindow)
{
    Plug(kReadoutBarProbe, kReadoutBarProbePath, 21.5);
    StartUp();
    GMBLSource* probe = SourceOfType(kStdTypeSourceMBLUSBDirectTemp);
    ASSERT_NE(probe, nullptr);
    const int32_t id = int32_t(probe->GetID());
    GMBLInterface* face = Brain()->GetMainWindowObject()->GetMBLInterface(uint32_t(id));
    ASSERT_NE(face, nullptr);
    const bool shown = face->OSIsWindowVisible();
    for (bool expected : {!shown, shown})
    {
        testing::internal::CaptureStdout();
        fBar.GetButton(id)->clicked();
        DrainEvents();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ToggleSourceWindow for sourceID: " + std::to_string(id) + "\n");
        EXPECT_EQ(face->OSIsWindowVisible(), expected);
    }

    // A source whose window was deleted: the click says so and does nothing else.
    int32_t doomed = id;
    Brain()->GetMainWindowObject()->Message(kMsgDeleteInterfaceWindow, &doomed);
    ASSERT_EQ(Brain()->GetMainWindowObject()->GetMBLInterface(uint32_t(id)), nullptr);
    TraceCapture trace;
    testing::internal::CaptureStdout();
    fBar.GetButton(id)->clicked();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ToggleSourceWindow for sourceID: " + std::to_string(id) + "\n");
    EXPECT_NE(trace.Text().find(L"Orphaned readouts window found"), cppstring::npos);
    EXPECT_NE(fBar.GetButton(id), nullptr);
}

// The detector's readings wait for the preference, which is off at first:
// its button names the sensor, during a run too, and its window says where
// the readings are turned on.  Turned on there, the reading comes.
TEST_F(ReadoutBarTest, TheDetectorsButtonAndWindowSayItsReadingsAreOffUntilThePreferenceTurnsThemOn)
{
    ASSERT_FALSE(GetAppPrefs()->EnableMDLiveReadouts);
    Plug(kReadoutBarDetector, kReadoutBarDetectorPath, 0.0);
    const double distance = 0.857;
    ASSERT_EQ(DravioSim_SetSignal(kWendleWindowVendor, kReadoutBarDetector, kReadoutBarDetectorPath,
                                  DRAVIO_SIM_SIGNAL_CONSTANT, &distance, 1),
              0);
    StartUp();
    GMBLSource* detector = SourceOfType(kStdTypeSourceMBLPellquin);
    ASSERT_NE(detector, nullptr);
    const int32_t id = int32_t(detector->GetID());
    GMBLSensor* sensor = Coordinator()->GetSensorForChannelIndex(uint32_t(id), 1);
    ASSERT_NE(sensor, nullptr);
    const std::string name = Utf8(sensor->sensorRecord.LocalName);
    ASSERT_FALSE(name.empty());
    // The interface's reading shows that the live readouts run.
    const int32_t interfaceID = int32_t(Source()->GetID());
    ASSERT_TRUE(TickLiveDataUntil([&] { return Text(interfaceID).find_first_of("0123456789") != std::string::npos; }))
        << "the interface's button shows no reading";
    EXPECT_EQ(Text(id), name);

    fBar.GetButton(id)->clicked();
    DrainEvents();
    GMBLInterface* face = Brain()->GetMainWindowObject()->GetMBLInterface(uint32_t(id));
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->OSIsWindowVisible());
    LXDialog* view = face->GetPlatformWindow()->GetView();
    auto* line = dynamic_cast<Gtk::Label*>(view->GetControl(LXSingleChannelInterfaceWindow::kLiveReadingID));
    ASSERT_NE(line, nullptr);
    const std::string off = Utf8(GetStringByKey(L"IDSX_MD_LIVE_READOUTS_OFF"));
    EXPECT_EQ(line->get_text().raw(), off);
    // The whole line stands inside the channel's frame.
    ASSERT_TRUE(WaitUntilDrawn(*line)) << "the window was not shown";
    const Gtk::Allocation frame = view->GetControl(LXSingleChannelInterfaceWindow::kChannelFrameID)->get_allocation();
    const Gtk::Allocation label = line->get_allocation();
    EXPECT_LE(line->size_request().height, label.get_height());
    EXPECT_LE(label.get_y() + label.get_height(), frame.get_y() + frame.get_height());

    // Experiment › Collect: the button still names the sensor.
    Choose("EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    EXPECT_EQ(Text(id), name);
    Choose("EXPR", "Coll");
    DeliverAllPendingMessages();
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_EQ(line->get_text().raw(), off);

    EnableMotionDetectorReadouts();
    DrainEvents();
    EXPECT_NE(line->get_text().raw(), off) << "the window follows the preference at once";
    const std::string expected = "Position =0.857 m ";
    TickLiveDataUntil([&] { return Text(id) == expected; });
    EXPECT_EQ(Text(id), expected);
    EXPECT_EQ(line->get_text().raw(), "0.857 m");
    EXPECT_EQ(line->size_request().height, 16) << "a reading takes its own place again";
    Coordinator()->StopAllLiveReadouts();
    GetAppPrefs()->EnableMDLiveReadouts = false;
}
}   // namespace readout_bar_tests
