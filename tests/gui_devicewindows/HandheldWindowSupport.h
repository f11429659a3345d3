// The handheld logger's window as a person meets it: the simulated handheld
// (a temperature sensor on CH1, a second analog sensor on CH2, a motion
// detector on DIG1 and the built-in sensor on channel 7) found by the USB
// poll, its interface made by the main-window object, its window shown by
// the readout bar's toggle and worked through the X server.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/windows/GMBLBrevantaInterface.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindow.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/support/CollectionRunSupport.h"
#include "tests/support/ToolWindowTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "tests/support/XServerInput.h"

namespace handheld_window
{
using handheld_connection::kName;

// PlugIn uses these lines unless a test passes its own. They put sensors on channels 1, 2 and 5
// and on the built-in channel 7, and leave 3, 4 and 6 free. The drag test counts on that: it drops
// onto 3 and 6 and checks that 4 and 5 stay as they were.
const char kWindowLines[] = "handheld Handheld-1\n"
                            "firmware 53 1\n"
                            "channel CH1 10 analog constant 1.9\n"
                            "channel CH2 26 analog constant 2.5\n"
                            "channel DIG1 2 motion constant 1.2\n"
                            "builtin on constant 1.05\n";
typedef LXMBLBrevantaInterfaceWindow Window;

// The accessors look everything up anew at each call, from the source to its interface to its
// window, and keep no pointer. A test may therefore plug in, toggle or drag between two calls. The
// actions end by delivering messages and draining events, so that the checks after them see the
// settled state. ASSERT lines in these void helpers leave only the helper, so a test that depends
// on the outcome checks it again itself.
class HandheldWindow : public handheld_connection::HandheldConnection
{
protected:
    // Interface updates are allowed for the fixture's whole life; the hook is in place before a
    // test body plugs anything in.
    HandheldWindow() { SetCanUpdateUIHook([] { return true; }); }
    ~HandheldWindow() override
    {
        // "Coll" both starts and stops a run, so the flag is asked first: sent with no run going,
        // the command would start one. A run can still be going here when a failed ASSERT ended
        // the test before StopCollecting.
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        // The hook goes last, so that stopping the run above still happens with updates allowed.
        SetCanUpdateUIHook(nullptr);
    }

    // The handheld plugged in and found; its window made, hidden.
    GMBLBrevantaSource* PlugIn(const std::string& lines = kWindowLines)
    {
        // The description is written before the poll, because the poll is what finds the handheld
        // it describes.
        Rewrite(lines);
        Poll();
        return OnlyHandheld();
    }
    // Null unless exactly one handheld is connected: none and two both give null, so no test works
    // on an arbitrary one of several.
    GMBLBrevantaSource* Handheld() const
    {
        const std::vector<GMBLBrevantaSource*> all = Handhelds();
        return all.size() == 1 ? all.front() : nullptr;
    }
    GMBLBrevantaInterface* Interface() const
    {
        // The handheld is tested first because its ID is the key to the interface. The cast gives
        // null for an interface of another kind, so callers have one null to check for.
        GMBLBrevantaSource* handheld = Handheld();
        return handheld != nullptr ? dynamic_cast<GMBLBrevantaInterface*>(
                                         fBrain.Get()->GetMainWindowObject()->GetMBLInterface(handheld->GetID()))
                                   : nullptr;
    }
    // The window exists from the plugging in, hidden or not; a result that is not null does not
    // mean that it is shown. Both a missing interface and a platform window of another class give
    // null.
    Window* HandheldWindowOf() const
    {
        GMBLBrevantaInterface* face = Interface();
        return face != nullptr ? dynamic_cast<Window*>(face->GetPlatformWindow()) : nullptr;
    }
    Gtk::Widget* Control(int id) const { return ToolWindowControl(HandheldWindowOf(), id); }
    std::string LabelText(int id) const { return ToolWindowLabelText(HandheldWindowOf(), id); }
    bool Sensitive(int id) const { return ToolWindowSensitive(HandheldWindowOf(), id); }
    // A missing control counts as not visible. EXPECT_FALSE on this alone does not show that the
    // control exists; ExpectLayout does that for the controls in its table.
    bool Visible(int id) const
    {
        Gtk::Widget* control = Control(id);
        return control != nullptr && control->get_visible();
    }
    // False also when the control is missing or is no check button, so only a true result proves
    // more than "not ticked".
    bool Checked(int id) const
    {
        auto* check = dynamic_cast<Gtk::CheckButton*>(Control(id));
        return check != nullptr && check->get_active();
    }
    // Channels 1 to 4 are the analog sites, 5 and 6 the digital ones, 7 the built-in sensor. Null
    // means an empty channel or no single handheld.
    GMBLSensor* SensorOnChannel(int32_t channel) const
    {
        GMBLBrevantaSource* handheld = Handheld();
        return handheld != nullptr ? SensorOn(handheld, channel) : nullptr;
    }
    // The readout bar's button: shows a hidden window, hides a shown one.
    void Toggle()
    {
        GMBLBrevantaSource* handheld = Handheld();
        ASSERT_NE(handheld, nullptr);
        // The message takes the address of a 32-bit ID, hence the local copy, which lives until
        // the call returns.
        int32_t id = int32_t(handheld->GetID());
        fBrain.Get()->GetMainWindowObject()->Message(kMsgToggleInterfaceWindow, &id);
        // Posted messages are delivered before the toolkit's events are drained, so that what they
        // change in the widgets is worked off too. The live readouts are stopped after both, when
        // whatever the messages started is already running.
        DeliverAllPendingMessages();
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
        Window* window = HandheldWindowOf();
        // The window is looked up only now, after the toggle has taken effect. A shown window must
        // be drawn before a test can click in it, while a hidden one has nothing to wait for.
        if (window != nullptr && window->IsVisible())
        {
            ASSERT_TRUE(WaitUntilDrawn(*window->GetToolkitWindow())) << "the window was not shown";
        }
        else
        {
            DrainEvents();
        }
    }
    // The person's click on the control of the shown window; the messages
    // it posts are delivered.
    void Click(int id)
    {
        XServerInput input;
        ASSERT_TRUE(input.Ready());
        Gtk::Widget* control = Control(id);
        ASSERT_NE(control, nullptr);
        // The click goes to a place on the screen, not to the widget, so the control has to be
        // drawn there first.
        ASSERT_TRUE(WaitUntilDrawn(*control)) << "the control was not shown";
        input.Click(*control);
        // The first drain lets the toolkit take the click and run its handler, the delivery runs
        // the messages which that handler posted, and the second drain works off the widget
        // changes those messages made. Checks made earlier could see the old state.
        DrainEvents();
        DeliverAllPendingMessages();
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
    }
    // A long timed run started through Experiment › Collect.
    void StartCollecting()
    {
        // The record is set before the command, since the run starts with the settings it finds
        // there.
        SetShortTimedRun(Coordinator()->GetCollectionRecord());
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    }
    void StopCollecting()
    {
        // The same menu item that started the run ends it, so this may be called only while a run
        // is going.
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DeliverAllPendingMessages();
        DrainEvents();
        ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    }
    // The handheld's marker folder of the built-in sensor exists.
    bool BuiltInMarkerExists() const
    {
        GMBLBrevantaSource* handheld = Handheld();
        // The path ends in the name the handheld gives its channel 7. The handheld must be
        // connected and answering: a silent one gives an empty name, and the path would then be
        // the folder itself.
        const std::string marker =
            "/storage/system/builtin/" + ConvertWideToUTF8(handheld->GetChannelSensorName(7));
        // A negative result means that there is no such entry; flags of 0 or more mean that it
        // exists.
        return MERNIOSim_GetHandheldEntryFlags(kName, marker.c_str()) >= 0;
    }
};

// A copy of the shipped support files and icons with settings appended,
// made the top-level folder while it lives; the strings are read anew.
class HandheldTopFolder
{
public:
    explicit HandheldTopFolder(const std::map<std::string, std::string>& settings)
    {
        namespace fs = std::filesystem;
        // Folder strings are joined to names without a slash, so both this one and fFolder.Path()
        // must end in one.
        const std::string shipped = ConvertWideToUTF8(TestTopLevelFolder());
        fs::copy(shipped + "Support", fFolder.Path() + "Support", fs::copy_options::recursive);
        // Made before the icons are copied, because the copy creates its target folder but not the
        // folders above it.
        fs::create_directories(fFolder.Path() + "Linux/Support");
        fs::create_directories(fFolder.Path() + "Linux/tmp");
        fs::copy(shipped + "Linux/Support/icons", fFolder.Path() + "Linux/Support/icons",
                 fs::copy_options::recursive);
        // Opened for appending, so the shipped settings stay and the new ones follow them. Each
        // entry starts with a line break, in case the last shipped line has none: the pair Key and
        // 1 becomes a line of its own reading Key "1".
        std::ofstream settingsFile(fFolder.Path() + "Support/UserSettings.txt", std::ios::app);
        for (const auto& setting : settings)
            settingsFile << "\n" << setting.first << " \"" << setting.second << "\"\n";
        // Closed here so that the text is on the disk before the top-level folder changes and the
        // file can be read.
        settingsFile.close();
        fTop = std::make_unique<ScopedTopLevelFolder>(ConvertUTF8ToWide(fFolder.Path()));
        // The caches are emptied after the switch. Emptied before it, they could be filled again
        // from the former folder.
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }
    ~HandheldTopFolder()
    {
        // The same order as in the constructor: first the former folder is back, then the strings
        // and numbers read from the copy are dropped. The copy itself goes afterwards, with
        // fFolder.
        fTop.reset();
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }
    std::string Path() const { return fFolder.Path(); }

private:
    // Declared before fTop and so destroyed after it: the folder outlives the scope that points to
    // it.
    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};
// One control's expected place in pixels, counted from the upper left corner of the fixed area and
// not of the window or the screen.
struct Place
{
    int id;
    int x, y, width, height;
};

// The normal layout's table; width 0: the natural size.
inline const Place kNormalPlaces[] = {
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
inline const Place kSmallPlaces[] = {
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
    // The parent of one known control stands for the layout area. Every control in the table must
    // then have this same parent, so one placed in a nested box fails even where it looks right.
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
            // The place is read as the container's child properties, the values the layout was
            // given. The -1 start values cannot match a table entry if the call leaves them unset.
            gtk_container_child_get(GTK_CONTAINER(fixed->gobj()), control->gobj(), "x", &x, "y", &y, nullptr);
            control->get_size_request(width, height);
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            continue;
        }
        const Gtk::Allocation at = control->get_allocation();
        // Allocations do not count from the fixed area, so its own origin is taken off. With the
        // area at x 5, a frame allocated at x 215 stands at 210, as the table says for 2591 in the
        // normal layout.
        EXPECT_EQ(at.get_x() - area.get_x(), c.x);
        EXPECT_EQ(at.get_y() - area.get_y(), c.y);
        const Gtk::Requisition natural = control->size_request();
        // Width 0 switches both comparisons to the natural size. The Help button 2179 has 0, 0 in
        // both tables, as its size depends on the theme and the font.
        EXPECT_EQ(at.get_width(), c.width != 0 ? c.width : natural.width);
        EXPECT_EQ(at.get_height(), c.width != 0 ? c.height : natural.height);
    }
    EXPECT_EQ(view->get_title().raw(), "Brevanta");
    const char* const titles[] = {"CH1", "CH2", "CH3", "CH4", "DIG/SONIC1", "DIG/SONIC2"};
    // The frames' numbers run on from 2591: n = 1 is 2591 with "CH1", n = 5 is 2595 with
    // "DIG/SONIC1".
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(dynamic_cast<Gtk::Frame*>(view->GetControl(2590 + n))->get_label().raw(), titles[n - 1]);
    EXPECT_EQ(dynamic_cast<Gtk::Frame*>(view->GetControl(2597))->get_label().raw(), "Internal Sensors");
    EXPECT_EQ(dynamic_cast<Gtk::Frame*>(view->GetControl(2598))->get_label().raw(), "Device Info");
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(view->GetControl(2588))->get_text().raw(), "Analog Sensors:");
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(view->GetControl(2600))->get_text().raw(), "Digital Sensors:");
    auto* update = dynamic_cast<Gtk::Button*>(view->GetControl(2736));
    ASSERT_NE(update, nullptr);
    // The underscore marks the keyboard mnemonic and is not shown as text, which holds only while
    // the underline property checked next is on.
    EXPECT_EQ(update->get_label().raw(), "_Update Brevanta OS");
    EXPECT_TRUE(update->get_use_underline());
    auto* check = dynamic_cast<LXWidgetTriStateCheck*>(view->GetControl(2549));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->get_label().raw(), "Temperature");
    EXPECT_EQ(dynamic_cast<Gtk::Button*>(view->GetControl(2547))->get_label().raw(), "Configure >");
    auto* help = dynamic_cast<Gtk::Button*>(view->GetControl(2179));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->get_use_stock());
    // For a stock button the label property holds the stock ID; the toolkit shows its own
    // translated text and icon.
    EXPECT_EQ(help->get_label().raw(), "gtk-help");
    // The sensor name labels of channels 1 to 6 must wrap, since a long name does not fit their
    // width on one line.
    for (int id = 2311; id <= 2316; ++id)
        EXPECT_TRUE(dynamic_cast<Gtk::Label*>(view->GetControl(id))->get_line_wrap()) << id;
}

}   // namespace handheld_window
