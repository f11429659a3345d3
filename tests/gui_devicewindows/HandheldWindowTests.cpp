// The handheld logger's window in its normal layout with the simulated
// handheld connected: its controls at their places, the built-in sensor
// switched through "Temperature", the refreshes of its texts, the
// configuration popup of "Configure >", and sensors dragged from the
// catalogues onto the sites.
#include "tests/gui_devicewindows/HandheldWindowSupport.h"

#include <algorithm>
#include <cmath>

#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPrefsDialog.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "gui/shell/LXToolkitUtils.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindowDlg.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindowSmallDlg.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace handheld_window
{
// Adds the common start of the tests, a plugged in handheld with its window on the screen, and two
// shortcuts. Tests that need the state before the first showing call PlugIn themselves.
class HandheldWindowTest : public HandheldWindow
{
protected:
    // Plugged in, shown and placed wholly on the screen.
    void ShowPluggedWindow(const std::string& lines = kWindowLines)
    {
        // The checks stand in this order because each step needs the one before: no window without
        // a handheld, nothing to move or click without a shown window. A failure here ends only
        // this helper, and the test goes on.
        ASSERT_NE(PlugIn(lines), nullptr);
        ASSERT_NE(HandheldWindowOf(), nullptr);
        Toggle();
        ASSERT_TRUE(HandheldWindowOf()->IsVisible());
        // Clicks and drags reach the controls through their screen positions, so no part may lie
        // off the screen. The wait is repeated because the move happens after the one in Toggle.
        HandheldWindowOf()->GetToolkitWindow()->move(100, 300);
        ASSERT_TRUE(WaitUntilDrawn(*HandheldWindowOf()->GetToolkitWindow())) << "the window was not shown";
    }
    // The undo history with one step in it.
    void MakeUndoStep()
    {
        // Tests call this before changing a sensor, then expect a count of 0. Without a step in
        // the history that check would pass whether or not the change cleared it.
        fBrain.Get()->RecordComboUndo(L"Edit", false, false);
        ASSERT_GT(fBrain.Get()->GetUndoCount(), 0u);
    }
    // Needs a handheld with its window made; the window pointer is used unchecked.
    LXDialog* View() const { return HandheldWindowOf()->GetView(); }
};

// Checks the choice of layout at its limits, then that a plugged in handheld gets the class of the
// normal one.
TEST_F(HandheldWindowTest, TheScreenSizeChoosesTheLayoutAtTheNormalLayoutsSize)
{
    struct Case
    {
        int width, height;
        bool small;
    };
    // The normal layout needs 1012 x 460, the size the next test expects of its area. One pixel
    // less in either direction chooses the small layout: 1011 wide fails though 800 is high
    // enough, 459 high fails though 1280 is wide enough, and exactly 1012 x 460 still fits.
    for (const Case& c : {Case{1011, 800, true}, Case{1280, 459, true}, Case{1012, 460, false}})
        EXPECT_EQ(IsSmallScreenFor(c.width, c.height, GMBLBrevantaInterface::kNormalLayoutWidth,
                                   GMBLBrevantaInterface::kNormalLayoutHeight),
                  c.small)
            << c.width << " x " << c.height;
    // The test screen is larger: the normal layout.
    ASSERT_NE(PlugIn(), nullptr);
    // The window is made by the plugging in, so its class can be checked without showing it.
    EXPECT_NE(dynamic_cast<LXMBLBrevantaInterfaceWindowDlg*>(HandheldWindowOf()), nullptr);
}

// ExpectLayout compares hidden controls by their requested place, so the two hidden buttons are
// still checked against the table. Their visibility is checked separately afterwards.
TEST_F(HandheldWindowTest, TheControlsStandAtTheirPlacesAndIdentifyAndTheUpdateButtonAreHidden)
{
    ShowPluggedWindow();
    ExpectLayout(View(), kNormalPlaces, 1012, 460);
    EXPECT_FALSE(Visible(2182)) << "the handheld cannot identify";
    EXPECT_FALSE(Visible(2736)) << "the shipped setting allows no update";
    EXPECT_TRUE(Visible(2549));
    EXPECT_TRUE(Visible(2210));
    // Every channel's name shows whole, in a smaller type where it is long
    // (the temperature probe's on CH1).
    for (int n = 1; n <= 6; ++n)
    {
        // The name labels are numbered from 2311, so n = 1 is the label of CH1.
        auto* name = dynamic_cast<Gtk::Label*>(Control(2310 + n));
        ASSERT_NE(name, nullptr);
        int width = 0, height = 0;
        // Measures the text as laid out, with its wrapping and type size. If it is higher than the
        // label's allocation, its last line would be cut off.
        name->get_layout()->get_pixel_size(width, height);
        EXPECT_LE(height, name->get_allocation().get_height()) << n << " " << name->get_text();
    }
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
    // The file is loaded a second time, untouched, as the measure for what the window made of it.
    Glib::RefPtr<Gdk::Pixbuf> file =
        Gdk::Pixbuf::create_from_file(ConvertWideToUTF8(OSGetIconsFolder() + L"/res/Brevanta.bmp"));
    ASSERT_EQ(picture->get_width(), file->get_width());
    ASSERT_EQ(picture->get_height(), file->get_height());
    int black = 0, other = 0;
    for (int y = 0; y < file->get_height(); ++y)
        for (int x = 0; x < file->get_width(); ++x)
        {
            // Rows are stepped by each picture's own rowstride, as rows may be padded. The file
            // may have three or four bytes a pixel and is asked; the shown picture has an alpha
            // channel, hence 4.
            const guint8* in = file->get_pixels() + y * file->get_rowstride() + x * file->get_n_channels();
            const guint8* out = picture->get_pixels() + y * picture->get_rowstride() + x * 4;
            // Only pure black counts: a pixel of 0, 0, 1 is not black and must stay opaque, with
            // alpha 255.
            const bool isBlack = in[0] == 0 && in[1] == 0 && in[2] == 0;
            (isBlack ? black : other) += 1;
            EXPECT_EQ(out[3], isBlack ? 0 : 255) << x << ", " << y;
            // Stops at the first wrong pixel; otherwise a wrong picture would report a failure for
            // each of its pixels.
            if (out[3] != (isBlack ? 0 : 255))
                return;
        }
    // Both kinds must occur, or the loop would have checked only one half of the rule.
    EXPECT_GT(black, 0);
    EXPECT_GT(other, 0);
}

TEST_F(HandheldWindowTest, AMissingPictureLeavesItsPlaceEmptyWithATraceLine)
{
    // The picture is deleted from a copy, so the shipped icons stay. The copy has to be the
    // top-level folder before the handheld is plugged in, because that makes the window and with
    // it the picture.
    HandheldTopFolder top({});
    std::filesystem::remove(top.Path() + "Linux/Support/icons/res/Brevanta.bmp");
    // The capture starts before the window is made, so that it holds the line written while the
    // picture was looked for.
    TraceCapture trace;
    ShowPluggedWindow();
    auto* image = dynamic_cast<Gtk::Image*>(Control(2210));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->get_pixbuf());
    // The trace must name the missing file, so that the gap in the window can be explained from
    // the log.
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
        // Two answers of -8 are ready for dialogs the click brings up. The scope ends right after
        // the click, so they serve this click alone.
        ScriptedDialogs dialogs({-8, -8});
        Click(2549);
    }
    // Clearing the box has to reach every place that knows the sensor: the channel, the box and
    // its button, the source's enabled flag, the marker on the handheld and the undo history.
    EXPECT_EQ(SensorOnChannel(7), nullptr);
    EXPECT_FALSE(Checked(2549));
    EXPECT_FALSE(Sensitive(2547));
    EXPECT_FALSE(Handheld()->IsInternalSensorEnabled(7));
    EXPECT_FALSE(BuiltInMarkerExists());
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
    EXPECT_NE(SensorOnChannel(1), nullptr) << "the other channels keep theirs";

    // The removal emptied the history, so a new step is needed to see that connecting empties it
    // as well.
    MakeUndoStep();
    {
        ScriptedDialogs dialogs({-8, -8});
        Click(2549);
    }
    // The sensor is looked up again, as the one from before the removal is gone; its name must be
    // the one the handheld gives for channel 7.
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
        // The sensor is taken off first, so that the box is unticked and the later tick can come
        // only from the refresh.
        ScriptedDialogs dialogs({-8, -8});
        Click(2549);
    }
    ASSERT_EQ(SensorOnChannel(7), nullptr);
    // Put on the channel as a document or the automatic identification does.
    SetDialogAnswerHook([](const GShownDialog&) { return -8; });
    // This connects the sensor without touching the box or its handler, so the window learns of it
    // only through the message below.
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
    // Ticked directly and the handler called directly, so that the test reaches the handler with
    // exactly this state: a ticked box and no sensor name.
    OSSetCheck(View()->GetPlatformWindow(), 2549, true);
    TraceCapture trace;
    Interface()->OnInternalTemperature();
    // The precondition of the case: with an empty name there is nothing to connect, and the
    // handler has to notice that itself and write the trace line.
    ASSERT_TRUE(Handheld()->GetChannelSensorName(7).empty());
    EXPECT_EQ(SensorOnChannel(7), nullptr);
    EXPECT_NE(trace.Text().find(L"no built-in sensor on channel 7"), cppstring::npos);
    // The refresh takes the box from the channel and not from the last click, so the tick without
    // a sensor goes away.
    Interface()->UpdateInternalSensorControls();
    EXPECT_FALSE(Checked(2549)) << "unticked at the next refresh";
    EXPECT_FALSE(Sensitive(2547));
}

TEST_F(HandheldWindowTest, AHandheldWhoseBuiltInSensorIsOffShowsTheBoxAsItsChannelIs)
{
    // Only CH1 and the switched-off built-in sensor are described here.
    ShowPluggedWindow("handheld Handheld-1\n"
                      "firmware 53 1\n"
                      "channel CH1 10 analog constant 1.9\n"
                      "builtin off\n");
    // The test leaves open whether the program connects a sensor that is off. It reads the first
    // state and compares everything with it: if channel 7 starts empty, the box is clear, and one
    // click must tick it, connect the sensor and enable it.
    const bool connected = SensorOnChannel(7) != nullptr;
    EXPECT_EQ(Checked(2549), connected);
    EXPECT_EQ(Sensitive(2547), connected);
    {
        ScriptedDialogs dialogs({-8, -8});
        Click(2549);
    }
    EXPECT_EQ(SensorOnChannel(7) != nullptr, !connected);
    EXPECT_EQ(Checked(2549), !connected);
    EXPECT_EQ(Handheld()->IsInternalSensorEnabled(7), !connected);
}

// Two barriers are tested one after the other: the greyed controls, which a person meets, and the
// refusal in the interface object, which holds when the handler is called anyway.
TEST_F(HandheldWindowTest, DuringACollectionTheBoxShowsTheSensorAndNeitherItNorConfigureActs)
{
    ShowPluggedWindow();
    ASSERT_NE(SensorOnChannel(7), nullptr);
    StartCollecting();
    // The box, its button, the six site buttons and both catalogues: whatever could change a
    // sensor during the run.
    for (int id : {2549, 2547, 1484, 1485, 1486, 1487, 1488, 1489, 2220, 2221})
        EXPECT_FALSE(Sensitive(id)) << id;
    EXPECT_TRUE(Checked(2549));
    EXPECT_TRUE(Sensitive(2179)) << "Help stays usable";
    // A real click on the greyed box; the checks further down show that it changed nothing.
    Click(2549);
    // The logic refuses too, whatever the box says.
    OSSetCheck(View()->GetPlatformWindow(), 2549, false);
    // Called with the box cleared, which outside a run would remove the sensor.
    Interface()->OnInternalTemperature();
    EXPECT_NE(SensorOnChannel(7), nullptr);
    EXPECT_TRUE(Handheld()->IsInternalSensorEnabled(7));
    {
        // Stopping may bring up dialogs as well, so answers are ready here too.
        ScriptedDialogs dialogs({-8, -8});
        StopCollecting();
    }
    // The box was cleared by hand above, so its tick below shows that the refresh restored it from
    // the connected sensor.
    Interface()->Message(kMsgLiveValuesChanged, nullptr);
    EXPECT_TRUE(Checked(2549));
    EXPECT_TRUE(Sensitive(2549));
    EXPECT_TRUE(Sensitive(2547));
}

// The two texts follow different rules. The test overwrites both by hand and sees from what
// survives which of them an event reads anew.
TEST_F(HandheldWindowTest, TheDeviceTextIsReadWhenShownAndTheLibraryTextAtEveryRefresh)
{
    // PlugIn without Toggle: the labels must already be filled while the window is still hidden.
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
    // Neither text can come from the program, so an unchanged label proves that the refresh left
    // it alone.
    OSSetControlText(window, 2189, L"old device text");
    OSSetControlText(window, 2190, L"old library text");
    Interface()->Message(kMsgLiveValuesChanged, nullptr);
    EXPECT_EQ(LabelText(2189), "old device text") << "a periodic refresh keeps the device text";
    EXPECT_EQ(LabelText(2190), library);

    // The window is hidden and shown again, because only the showing reads the device text; the
    // old text was still there until now.
    Toggle();
    ASSERT_FALSE(HandheldWindowOf()->IsVisible());
    Toggle();
    EXPECT_EQ(LabelText(2189), device) << "showing again reads the device text";
}

TEST_F(HandheldWindowTest, TheSensorSetUpMessageRefreshesTheSitesAndTheLabels)
{
    ShowPluggedWindow();
    // Site buttons are numbered 1483 plus the channel, so 1485 is the site of channel 2, and 2312
    // below is its name label.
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
        // Both the site and the label are spoiled before each message, so each message has to
        // repair them by itself and cannot profit from the one before.
        site->sensorMapName = L"stale";
        OSSetControlText(View()->GetPlatformWindow(), 2312, L"stale");
        EXPECT_EQ(Interface()->Message(c.message, nullptr), 0);
        EXPECT_EQ(site->sensorMapName, name);
        EXPECT_EQ(LabelText(2312), ConvertWideToUTF8(SensorOnChannel(2)->GetSensorNameWithRange()));
    }
    // A hidden window is not refreshed.
    Toggle();
    // Spoiled only after the hiding, so that nothing but the message could put it right. The stale
    // text must remain.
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
    // The expected entries come from the same function that gives a channel its menu, so the test
    // follows changes to the menu and checks only that the popup shows it whole and in order.
    GMBLInterface::GetCalibrationMenuForChannel(Handheld()->GetID(), 7, &items, &enabled, &checked);
    EXPECT_EQ(window->GetPopupItemTexts(), items);
    // The person picks kelvins.
    const std::vector<Gtk::Widget*> shown = menu->get_children();
    ASSERT_EQ(shown.size(), items.size());
    // The entry is found by its unit, not by a fixed position. If none has it, kelvins ends at the
    // size of the list and the ASSERT stops the test before the index is used.
    size_t kelvins = 0;
    while (kelvins < items.size() && items[kelvins].find(L"(K)") == cppstring::npos)
        ++kelvins;
    ASSERT_LT(kelvins, items.size());
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    // Menu children and item texts have the same indexes, which the size check above makes sure
    // of, so the index found in the texts picks the widget.
    input.Click(*shown[kelvins]);
    // Choosing an item closes the menu. The wait comes before the delivery, so that the choice has
    // been handled and its message posted.
    EXPECT_TRUE(RunToolkitUntil([menu] { return !menu->get_visible(); })) << "the menu stayed open";
    DeliverAllPendingMessages();
    DrainEvents();
    EXPECT_EQ(SensorOnChannel(7)->GetUnits(), L"K");
    EXPECT_FALSE(menu->get_visible());
}

// Opens the popup with items and states chosen by the test, so that separators, greyed and ticked
// entries can be tried without bringing a sensor into the fitting state.
class HandheldPopupTest : public HandheldWindowTest
{
protected:
    // The popup of the built-in sensor with Zero, a separator and Reverse.
    Gtk::Menu* Popup(uint32_t enabled, uint32_t checked)
    {
        // Bit n of the enabled and checked words belongs to item n, and the separator takes a
        // number too: Zero is 0, the separator 1, Reverse 2. An enabled word of 0x5 therefore
        // allows Zero and Reverse, and 0x1 only Zero.
        HandheldWindowOf()->PopupConfigItems(7,
                                             {GetStringByKey(L"IDSX_SENSOR_MENU_ZERO"),
                                              GetStringByKey(L"IDSX_MENU_SEPARATOR"),
                                              GetStringByKey(L"IDSX_SENSOR_MENU_REVERSE")},
                                             {enabled}, {checked});
        Gtk::Menu* menu = HandheldWindowOf()->GetConfigPopup();
        if (menu != nullptr)
        {
            // Drawn before it is returned, because ClickItem does not wait and clicks at the
            // item's place on the screen.
            EXPECT_TRUE(WaitUntilDrawn(*menu)) << "the popup was not shown";
        }
        return menu;
    }
    // The widgets in menu order, separators included, so that an index here is the item's number
    // in the popup.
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
        // The choice is handled by the toolkit first, then the messages it posted, then the events
        // these caused, as in Click.
        DrainEvents();
        DeliverAllPendingMessages();
        DrainEvents();
    }
};

TEST_F(HandheldPopupTest, ASeparatorBetweenTwoEntriesCountsInTheIndexes)
{
    ShowPluggedWindow();
    GMBLSensor* builtIn = SensorOnChannel(7);
    ASSERT_NE(builtIn, nullptr);
    // Kept before the popup opens, since the test expects the opposite of whatever the sensor
    // started with.
    const bool reversed = builtIn->reverse;
    // Items 0 and 2 enabled, item 0 ticked.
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
    // Reverse is the second entry that can be chosen but has index 2. Were separators left out of
    // the count, index 1 would be performed and the sensor would keep its direction.
    ClickItem(reverse);
    EXPECT_EQ(SensorOnChannel(7)->reverse, !reversed) << "the second toggle item performs item 2";
}

TEST_F(HandheldPopupTest, ADisabledItemIsGreyedAndCannotBeChosen)
{
    ShowPluggedWindow();
    const bool reversed = SensorOnChannel(7)->reverse;
    // Only bit 0 is set, so Zero can be chosen and Reverse, item 2, is greyed.
    Gtk::Menu* menu = Popup(0x1, 0x0);
    ASSERT_NE(menu, nullptr);
    const std::vector<Gtk::Widget*> items = Items(menu);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->is_sensitive());
    EXPECT_FALSE(items[2]->is_sensitive());
    ClickItem(items[2]);
    EXPECT_EQ(SensorOnChannel(7)->reverse, reversed);
    // Nothing was chosen, so the test closes the menu itself and leaves no open popup to the next
    // test.
    menu->popdown();
}

TEST_F(HandheldPopupTest, AnEmptyMenuGivesAnEmptyPopup)
{
    ShowPluggedWindow();
    // With no items the lists of bits are empty as well; the popup must cope without a first word
    // to read.
    HandheldWindowOf()->PopupConfigItems(7, {}, {}, {});
    Gtk::Menu* menu = HandheldWindowOf()->GetConfigPopup();
    // The popup object exists even when it has no entries, so a caller can tell an empty menu from
    // one never opened, which is null.
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Items(menu).empty());
    EXPECT_TRUE(HandheldWindowOf()->GetPopupItemTexts().empty());
    menu->popdown();
}

TEST_F(HandheldWindowTest, SuppressedHandlersMakeConfigureAndTemperatureDoNothing)
{
    ShowPluggedWindow();
    // The clicks below still reach the widgets; what must not run is the program's handling of
    // them. Unsuppress follows before the checks, so that the calls stay paired.
    View()->Suppress();
    Click(2547);
    // Null because no popup was ever made in this window, not merely because it was closed.
    EXPECT_EQ(HandheldWindowOf()->GetConfigPopup(), nullptr);
    Click(2549);
    View()->Unsuppress();
    EXPECT_NE(SensorOnChannel(7), nullptr);
    EXPECT_TRUE(Handheld()->IsInternalSensorEnabled(7));
}

// Each catalogue is tried on one site of the wrong kind and one of its own kind, with real drags
// by the pointer.
TEST_F(HandheldWindowTest, AnalogSensorsDropOnlyOnTheAnalogSitesAndDigitalOnesOnlyOnTheDigitalSites)
{
    ShowPluggedWindow();
    auto* analog = dynamic_cast<LXWidgetSensorList*>(Control(2220));
    auto* digital = dynamic_cast<LXWidgetSensorList*>(Control(2221));
    ASSERT_NE(analog, nullptr);
    ASSERT_NE(digital, nullptr);
    // The drags take the first row, so an empty catalogue would make the refused cases pass
    // without anything having been dragged.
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
        // A drop may ask questions, so they are answered for the length of this drag only, until
        // its messages are delivered. The live readouts a new sensor starts are stopped before the
        // next case.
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
    // Channel 5 holds the motion detector and must keep it, and channel 4 is empty and must stay
    // empty. Channels 3 and 6 are free and take the first sensor of the fitting catalogue.
    for (const Case& c : {Case{analog, 5, false}, Case{analog, 3, true}, Case{digital, 4, false},
                          Case{digital, 6, true}})
    {
        SCOPED_TRACE(c.channel);
        GMBLSensor* before = SensorOnChannel(c.channel);
        // Channel 3 gives site 1486, channel 6 gives 1489.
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

// Compares what the window shows with what the columns hold, with the preference for the motion
// detector's live readouts off and on.
class HandheldMotionReading : public HandheldWindowTest
{
protected:
    // A script still waiting when a test ends early would otherwise run in the next dialog of
    // another test.
    ~HandheldMotionReading() override { SetNextDialogViewScript(nullptr); }
    // File › Preferences… with the motion detector's live readouts set.
    void SetMotionReadoutsInPreferences(bool on)
    {
        bool shown = false;
        // The script runs while the dialog is open, inside the menu call below; that is why it may
        // hold a reference to the local flag.
        SetNextDialogViewScript([on, &shown](LXDialog& view) {
            shown = true;
            bool ticked = false;
            OSGetCheck(view.GetPlatformWindow(), GPrefsDialog::kMDLiveReadoutsCheckID, &ticked);
            // A click turns the box over, so it is made only when the box differs from the wanted
            // state.
            if (ticked != on)
                ::Click(view, GPrefsDialog::kMDLiveReadoutsCheckID);
            EndWithOK(view);
        });
        fMenus.ActivateHandler("Pref");
        DeliverAllPendingMessages();
        DrainEvents();
        // Without this a dialog that never opened would go unnoticed whenever the preference
        // already had the wanted value.
        ASSERT_TRUE(shown);
        ASSERT_EQ(GetAppPrefs()->EnableMDLiveReadouts, on);
    }
    GColumn* ColumnOf(int32_t channel) const
    {
        GMBLSensor* sensor = SensorOnChannel(channel);
        const std::vector<uint32_t> ids = sensor != nullptr ? sensor->GetColumnIDs() : std::vector<uint32_t>();
        // The sensor's first column; null when the channel is empty or the sensor has no columns.
        return ids.empty() ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(ids.front()));
    }
    // The reading labels of channel 1 and channel 5, which the normal layout places inside the
    // frames "CH1" and "DIG/SONIC1".
    static constexpr int kTemperatureReading = 2412;
    static constexpr int kMotionReading = 2416;
};

TEST_F(HandheldMotionReading, AfterARunTheMotionDetectorNotReadLiveShowsNoOldValue)
{
    // Set before the window is shown, so that no live distance is read before the run.
    SetMotionReadoutsInPreferences(false);
    ShowPluggedWindow();
    ASSERT_NE(SensorOnChannel(5), nullptr);
    ASSERT_TRUE(SensorOnChannel(5)->IsMotionDetectorFamily());
    GColumn* temperature = ColumnOf(1);
    GColumn* motion = ColumnOf(5);
    ASSERT_NE(temperature, nullptr);
    ASSERT_NE(motion, nullptr);

    // A short run through Experiment › Collect.
    SetTimedRun(Coordinator()->GetCollectionRecord(), 0.05, 1.0);
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    ASSERT_TRUE(TickCollectionUntil(Coordinator(), [&] { return !Coordinator()->GetCollectingFlag(); }));
    // The column does hold a value after the run. The empty label below is therefore a decision of
    // the window and not a lack of data.
    ASSERT_TRUE(std::isfinite(motion->GetCachedValue())) << "the run's last distance";

    // The live readouts that follow: the temperature reads, the detector's
    // old distance does not stand as a reading.
    ASSERT_TRUE(LiveValuesIn(Coordinator(), {temperature}));
    DrainEvents();
    EXPECT_NE(LabelText(kTemperatureReading), "");
    EXPECT_EQ(LabelText(kMotionReading), "");

    // With the preference on the detector reads live again.
    SetMotionReadoutsInPreferences(true);
    // Now both columns must deliver, and the label must show a distance with its unit again.
    ASSERT_TRUE(LiveValuesIn(Coordinator(), {temperature, motion}));
    DrainEvents();
    EXPECT_NE(LabelText(kMotionReading).find(" m"), std::string::npos) << LabelText(kMotionReading);
    SetMotionReadoutsInPreferences(false);
}
}   // namespace handheld_window
