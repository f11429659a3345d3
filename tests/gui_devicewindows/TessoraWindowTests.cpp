// The interface box's window in its normal and small layouts: every control
// at its place, the pictures (black of the box drawn transparent), the
// enhanced-timing check box through the X server, the small layout's
// caption, fonts, sites and enabling, and its font factor read once.
#include "tests/gui_devicewindows/TessoraWindowSupport.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensorMap.h"
#include "gui/shell/LXToolkitUtils.h"
#include "tests/support/XServerInput.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace tessora_window
{
namespace
{
// A control's place and size in the layout area; width 0: the natural
// size, -1: the picture's size.
struct Place
{
    int id;
    int x, y, width, height;
};

// clang-format off
const std::vector<Place> kNormalPlaces = {
    {2591, 210, 18, 174, 66}, {1484, 334, 30, 48, 48}, {2592, 212, 90, 172, 66}, {1485, 334, 100, 48, 48},
    {2593, 212, 160, 172, 66}, {1486, 334, 170, 48, 48}, {2594, 212, 230, 172, 66}, {1487, 334, 240, 48, 48},
    {2595, 514, 18, 166, 66}, {1488, 520, 36, 48, 44}, {2596, 514, 90, 166, 66}, {1489, 520, 108, 48, 44},
    {2189, 514, 166, 166, 120}, {2736, 514, 290, 142, 28}, {2182, 482, 354, 78, 26},
    {2220, 4, 32, 202, 320}, {2588, 10, 12, 152, 16}, {2221, 688, 32, 192, 322}, {2600, 688, 12, 144, 16},
    {2311, 214, 32, 118, 32}, {2412, 214, 64, 118, 16}, {2312, 216, 104, 116, 32}, {2413, 216, 136, 112, 16},
    {2313, 216, 174, 114, 32}, {2414, 216, 204, 114, 16}, {2314, 216, 244, 114, 32}, {2415, 216, 276, 112, 16},
    {2315, 570, 32, 104, 32}, {2416, 570, 60, 104, 16}, {2316, 570, 104, 104, 32}, {2417, 570, 132, 106, 16},
    {1384, 370, 302, -1, -1}, {1385, 370, 302, -1, -1}, {1386, 370, 302, -1, -1}, {1387, 370, 302, -1, -1},
    {1388, 370, 302, -1, -1}, {1389, 370, 302, -1, -1},
    {2200, 284, 324, 392, 24}, {2201, 216, 302, 154, 16}, {2179, 368, 354, 0, 0}, {2199, 402, 26, -1, -1},
};
const std::vector<Place> kSmallPlaces = {
    {2591, 212, 6, 172, 64}, {1484, 334, 14, 48, 48}, {2592, 212, 70, 172, 64}, {1485, 334, 80, 48, 48},
    {2593, 212, 134, 172, 64}, {1486, 334, 144, 48, 48}, {2594, 212, 198, 172, 64}, {1487, 334, 208, 48, 48},
    {2595, 212, 260, 172, 64}, {1488, 334, 276, 48, 44}, {2596, 212, 324, 172, 64}, {1489, 334, 342, 48, 44},
    {2189, 396, 248, 196, 76}, {2736, 416, 326, 142, 28}, {2182, 500, 362, 78, 26},
    {2220, 4, 32, 202, 292}, {2588, 10, 12, 152, 16}, {2221, 396, 32, 192, 210}, {2600, 398, 12, 144, 16},
    {2311, 214, 18, 118, 32}, {2412, 214, 50, 118, 16}, {2312, 216, 84, 116, 32}, {2413, 216, 114, 112, 16},
    {2313, 216, 148, 114, 32}, {2414, 216, 178, 114, 16}, {2314, 216, 212, 114, 32}, {2415, 216, 242, 112, 16},
    {2315, 216, 274, 104, 32}, {2416, 216, 302, 104, 16}, {2316, 216, 338, 104, 32}, {2417, 216, 366, 106, 16},
    {1384, 170, 328, -1, -1}, {1385, 170, 328, -1, -1}, {1386, 170, 328, -1, -1}, {1387, 170, 328, -1, -1},
    {1388, 170, 328, -1, -1}, {1389, 170, 328, -1, -1},
    {2200, 8, 364, 194, 24}, {2201, 14, 328, 154, 16}, {2179, 416, 362, 0, 0},
};
// clang-format on

// The font size of a label's text in Pango units, as it is drawn.
int FontSize(Gtk::Widget* widget)
{
    if (auto* frame = dynamic_cast<Gtk::Frame*>(widget))
        widget = frame->get_label_widget();
    else if (auto* bin = dynamic_cast<Gtk::Bin*>(widget))
        widget = bin->get_child();
    return widget != nullptr ? widget->get_style()->get_font().get_size() : -1;
}
}   // namespace

class TessoraLayout : public TessoraWindow
{
protected:
    ~TessoraLayout() override
    {
        fSmall.reset();
        DrainEvents();
    }
    // An interface of the box whose window is the small layout.
    LXMBLTessoraInterfaceWindow* MakeSmall()
    {
        fSmall = std::make_unique<SmallLayoutInterface>(fBrain.Get()->GetMainWindowObject(), TheBox()->GetID());
        fSmall->OSBuildSensorCatalogMenus();
        return dynamic_cast<LXMBLTessoraInterfaceWindow*>(fSmall->GetPlatformWindow());
    }
    void ShowSmall()
    {
        fSmall->OSShow();
        ASSERT_TRUE(WaitUntilDrawn(*fSmall->GetPlatformWindow()->GetToolkitWindow())) << "the window was not shown";
    }
    // Every control of the table at its place and size in the shown window,
    // registered under its ID.
    void ExpectPlaces(LXMBLTessoraInterfaceWindow* window, const std::vector<Place>& places, int width, int height,
                      bool digitalSitesLeft, int checkRight)
    {
        Gtk::Widget* fixed = Control(2591, window)->get_parent();
        ASSERT_NE(fixed, nullptr);
        const Gtk::Allocation area = fixed->get_allocation();
        EXPECT_EQ(area.get_width(), width);
        EXPECT_EQ(area.get_height(), height);
        for (const Place& p : places)
        {
            SCOPED_TRACE(p.id);
            Gtk::Widget* control = Control(p.id, window);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->get_parent(), fixed);
            // A hidden control (the waveform pictures but one, the normal
            // layout's caption) has its place and request, no allocation.
            Gtk::Allocation at = control->get_allocation();
            if (!control->get_visible())
            {
                gint x = -1, y = -1;
                gtk_container_child_get(GTK_CONTAINER(fixed->gobj()), control->gobj(), "x", &x, "y", &y, nullptr);
                at = Gtk::Allocation(area.get_x() + x, area.get_y() + y, control->size_request().width,
                                     control->size_request().height);
            }
            if (p.id == Win::kEnhancedTimingID)
            {
                // As wide as its text needs, kept left of its limit.
                control->set_size_request(-1, -1);
                const int natural = control->size_request().width;
                control->set_size_request(at.get_width(), at.get_height());
                const int width = std::max(p.width, natural);
                EXPECT_EQ(at.get_width(), width);
                EXPECT_EQ(at.get_height(), p.height);
                EXPECT_EQ(at.get_x() - area.get_x(), width > p.width ? std::min(p.x, checkRight - width) : p.x);
                EXPECT_EQ(at.get_y() - area.get_y(), p.y);
                EXPECT_LE(at.get_x() - area.get_x() + at.get_width(), std::max(checkRight, p.x + p.width));
                continue;
            }
            EXPECT_EQ(at.get_x() - area.get_x(), p.x);
            EXPECT_EQ(at.get_y() - area.get_y(), p.y);
            int w = p.width, h = p.height;
            if (p.width == 0)
            {
                w = control->size_request().width;
                h = control->size_request().height;
            }
            else if (p.width < 0)
            {
                auto* image = dynamic_cast<Gtk::Image*>(control);
                ASSERT_NE(image, nullptr);
                ASSERT_TRUE(image->get_pixbuf()) << "the picture was read";
                w = image->get_pixbuf()->get_width();
                h = image->get_pixbuf()->get_height();
            }
            EXPECT_EQ(at.get_width(), w);
            EXPECT_EQ(at.get_height(), h);
        }
        // Analog sites at the right of their frames, digital ones at the
        // left in the normal layout.
        for (int n = 1; n <= Win::kChannelCount; ++n)
        {
            const Gtk::Allocation frame = Control(Win::kChannelFrameBaseID + n, window)->get_allocation();
            const Gtk::Allocation site = Control(SiteID(n), window)->get_allocation();
            const int middle = frame.get_x() + frame.get_width() / 2;
            EXPECT_EQ(site.get_x() > middle, n <= 4 || !digitalSitesLeft) << n;
            EXPECT_LE(site.get_x() + site.get_width(), frame.get_x() + frame.get_width()) << n;
        }
    }

    std::unique_ptr<SmallLayoutInterface> fSmall;
};

// The normal layout: the interface built it, titled "Tessora", 890 x 388,
// every control at its place; the texts of the buttons and the check box.
TEST_F(TessoraLayout, TheNormalLayoutHoldsEveryControlAtItsPlace)
{
    ASSERT_NE(Connect(), nullptr);
    LXMBLTessoraInterfaceWindow* window = Window();
    ASSERT_NE(dynamic_cast<LXMBLTessoraInterfaceWindowDlg*>(window), nullptr) << "a big screen, small not forced";
    Show();
    ASSERT_TRUE(WaitUntilDrawn(*window->GetToolkitWindow())) << "the window was not shown";
    EXPECT_EQ(window->GetToolkitWindow()->get_title().raw(), "Tessora");
    ExpectPlaces(window, kNormalPlaces, 890, 388, true, 684);
    // Every channel's name shows whole, in a smaller type where it is long.
    for (int n = 1; n <= Win::kChannelCount; ++n)
    {
        auto* name = dynamic_cast<Gtk::Label*>(Control(NameID(n)));
        ASSERT_NE(name, nullptr);
        int width = 0, height = 0;
        name->get_layout()->get_pixel_size(width, height);
        EXPECT_LE(height, name->get_allocation().get_height()) << n << " " << name->get_text();
    }
    const std::vector<std::pair<int, std::string>> texts = {
        {2591, "CH1"}, {2594, "CH4"}, {2595, "DIG/SONIC1"}, {2596, "DIG/SONIC2"}, {2736, "_Update Tessora OS"},
        {2182, "_Identify"}, {2200, "_Enhanced Timing Accuracy (Use With AC Power Only)"}, {2179, "gtk-help"}};
    for (const auto& [id, text] : texts)
    {
        if (auto* frame = dynamic_cast<Gtk::Frame*>(Control(id)))
            EXPECT_EQ(frame->get_label().raw(), text);
        else if (auto* button = dynamic_cast<Gtk::Button*>(Control(id)))
            EXPECT_EQ(button->get_label().raw(), text);
        else
            ADD_FAILURE() << id;
    }
    EXPECT_EQ(Text(2588), "Analog Sensors:");
    EXPECT_EQ(Text(2600), "Digital Sensors:");
    EXPECT_EQ(Text(2201), "Analog Out Waveform:");
    EXPECT_FALSE(Visible(2201));
    auto* check = dynamic_cast<LXWidgetTriStateCheck*>(Control(2200));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->get_use_underline());
}

// The box's picture keeps its colours, and its pure black is transparent:
// the window's background shows there.
TEST_F(TessoraLayout, TheBoxPicturesBlackShowsTheBackground)
{
    ASSERT_NE(Connect(), nullptr);
    Show();
    ASSERT_TRUE(WaitUntilDrawn(*Window()->GetToolkitWindow())) << "the window was not shown";
    auto* image = dynamic_cast<Gtk::Image*>(Control(Win::kBoxPictureID));
    ASSERT_NE(image, nullptr);
    Glib::RefPtr<Gdk::Pixbuf> picture = image->get_pixbuf();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->get_has_alpha());
    const Glib::RefPtr<Gdk::Pixbuf> file = Gdk::Pixbuf::create_from_file(
        ConvertWideToUTF8(OSGetIconsFolder()) + Win::kBoxPicture);
    ASSERT_EQ(file->get_width(), picture->get_width());
    size_t black = 0, coloured = 0;
    for (int y = 0; y < file->get_height(); ++y)
        for (int x = 0; x < file->get_width(); ++x)
        {
            const guint8* in = file->get_pixels() + y * file->get_rowstride() + x * file->get_n_channels();
            const guint8* out = picture->get_pixels() + y * picture->get_rowstride() + x * 4;
            const bool isBlack = in[0] == 0 && in[1] == 0 && in[2] == 0;
            (isBlack ? black : coloured) += 1;
            ASSERT_EQ(out[3], isBlack ? 0 : 255) << x << "," << y;
        }
    ASSERT_GT(black, 0u);
    ASSERT_GT(coloured, 0u);

    // On screen the corner (black in the file) is the window's background.
    const Gtk::Allocation at = image->get_allocation();
    Glib::RefPtr<Gdk::Pixbuf> shown =
        Gdk::Pixbuf::create(Glib::RefPtr<Gdk::Drawable>(image->get_window()), at.get_x(), at.get_y(), 4, 4);
    ASSERT_TRUE(shown);
    const Gdk::Color background = image->get_parent()->get_style()->get_bg(Gtk::STATE_NORMAL);
    const guint8* corner = shown->get_pixels();
    EXPECT_EQ(corner[0], background.get_red() >> 8);
    EXPECT_EQ(corner[1], background.get_green() >> 8);
    EXPECT_EQ(corner[2], background.get_blue() >> 8);
    EXPECT_NE(int(corner[0]) + corner[1] + corner[2], 0);
}

// A click on the check box through the X server stores the state in this
// box only; the refresh shows the stored flag; the file keeps it.
TEST_F(TessoraLayout, TickingEnhancedTimingSetsThisBoxsFlagOnly)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    Rewrite(std::string(box_connection::kBoxLines) + "box /dev/tlxusb1\nfirmware 6.13\ndeviceid 42\n"
            "channel 1 10 constant 1.6\n");
    Choose("FILE", "FNew");
    DeliverAllPendingMessages();
    std::vector<GMBLTessoraSource*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    GMainWindow* main = fBrain.Get()->GetMainWindowObject();
    auto* face = dynamic_cast<GMBLTessoraInterface*>(main->GetMBLInterface(boxes[0]->GetID()));
    ASSERT_NE(face, nullptr);
    LXUtilityWindow* window = face->GetPlatformWindow();
    ASSERT_TRUE(boxes[0]->GetEnhancedTiming());
    ASSERT_TRUE(boxes[1]->GetEnhancedTiming());
    face->OSShow();
    ASSERT_TRUE(WaitUntilDrawn(*window->GetToolkitWindow())) << "the window was not shown";
    auto* check = dynamic_cast<Gtk::CheckButton*>(ToolWindowControl(window, Win::kEnhancedTimingID));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->get_active());

    input.Click(*check);
    DrainEvents();
    EXPECT_FALSE(boxes[0]->GetEnhancedTiming());
    EXPECT_TRUE(boxes[1]->GetEnhancedTiming()) << "the other box keeps its flag";
    face->Message(kMsgMainWindowNotice, nullptr);
    EXPECT_FALSE(check->get_active());
    EXPECT_FALSE(boxes[0]->GetEnhancedTiming()) << "the refresh stores what it shows";

    // The refresh shows what the box holds.
    boxes[0]->SetEnhancedTiming(true);
    face->Message(kMsgMainWindowNotice, nullptr);
    EXPECT_TRUE(check->get_active());
    input.Click(*check);
    DrainEvents();
    ASSERT_FALSE(boxes[0]->GetEnhancedTiming());

    TempFolder folder;
    const std::string saved = SavedDocumentBytes(folder.Path() + "Boxes.cmbl");
    EXPECT_EQ(CountSubstring(saved, "<MBLTessora_EnhancedTiming>0</MBLTessora_EnhancedTiming>"), 1) << saved;
    EXPECT_EQ(CountSubstring(saved, "<MBLTessora_EnhancedTiming>1</MBLTessora_EnhancedTiming>"), 1) << saved;
}

// The small layout: no picture of the box, 596 x 396, every control at its
// place, the caption shown, the short check-box label, no placeholder left.
TEST_F(TessoraLayout, TheSmallLayoutHoldsEveryControlAtItsPlace)
{
    ASSERT_NE(Connect(), nullptr);
    LXMBLTessoraInterfaceWindow* small = MakeSmall();
    ASSERT_NE(dynamic_cast<LXMBLTessoraInterfaceWindowSmallDlg*>(small), nullptr);
    // Right after construction, still hidden.
    for (int n = 1; n <= Win::kChannelCount; ++n)
    {
        EXPECT_NE(Text(NameID(n), small), "Static") << n;
        EXPECT_NE(Text(ReadingID(n), small), "Static") << n;
    }
    EXPECT_TRUE(Visible(Win::kWaveformCaptionID, small));
    EXPECT_EQ(Control(Win::kBoxPictureID, small), nullptr);
    ShowSmall();
    EXPECT_EQ(small->GetToolkitWindow()->get_title().raw(), "Tessora");
    ExpectPlaces(small, kSmallPlaces, 596, 396, false, 208);
    auto* check = dynamic_cast<Gtk::CheckButton*>(Control(Win::kEnhancedTimingID, small));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->get_label().raw(), "_Enhanced Timing Accuracy");
    EXPECT_TRUE(Visible(Win::kWaveformCaptionID, small));
    EXPECT_EQ(Text(NameID(1), small), ConvertWideToUTF8(SensorOn(TheBox(), 1)->GetSensorNameWithRange()));
}

// The analog sites take analog sensors only, the digital ones digital
// sensors only; a drag of an analog sensor onto DIG1 is refused.
TEST_F(TessoraLayout, TheSmallLayoutsSitesTakeOnlyTheirKindOfSensor)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    ASSERT_NE(Connect(), nullptr);
    LXMBLTessoraInterfaceWindow* small = MakeSmall();
    for (int n = 1; n <= Win::kChannelCount; ++n)
    {
        SCOPED_TRACE(n);
        Glib::RefPtr<Gtk::TargetList> targets =
            Glib::wrap(gtk_drag_dest_get_target_list(Control(SiteID(n), small)->gobj()), true);
        ASSERT_TRUE(targets);
        guint info = 0;
        EXPECT_EQ(targets->find("TLX_Analog_Sensor_Drag_Source", &info), n <= 4);
        EXPECT_EQ(targets->find("TLX_Digital_Sensor_Drag_Source", &info), n > 4);
    }
    ShowSmall();
    auto* list = dynamic_cast<LXWidgetSensorList*>(Control(Win::kAnalogCatalogueID, small));
    ASSERT_NE(list, nullptr);
    const int row = CatalogueRow(*list, L"V10");
    ASSERT_GE(row, 0);
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    XServerInput::RowPoint(list->GetTreeView(), row, 1, &fromX, &fromY);
    XServerInput::Centre(*Control(SiteID(5), small), &toX, &toY);
    input.Drag(list->GetTreeView(), fromX, fromY, toX, toY);
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_NE(SensorOn(TheBox(), 5), nullptr);
    EXPECT_EQ(SensorOn(TheBox(), 5)->sensorRecord.IDName, L"MD") << "the motion detector stays";
}

// EnableControls(false) greys the sites, the two buttons, both lists and
// the check box; Help, the captions, frames and pictures stay as they were.
TEST_F(TessoraLayout, TheSmallLayoutsEnableControlsGreysOnlyItsControls)
{
    ASSERT_NE(Connect(), nullptr);
    LXMBLTessoraInterfaceWindow* small = MakeSmall();
    const std::vector<int> greyed = {1484, 1485, 1486, 1487, 1488, 1489, 2736, 2182, 2220, 2221, 2200};
    const std::vector<int> kept = {2179, 2588, 2600, 2201, 2189, 2591, 2596, 2311, 2412, 1384, 1389};
    for (int id : kept)
        ASSERT_TRUE(Sensitive(id, small)) << id;
    small->EnableControls(false);
    for (int id : greyed)
        EXPECT_FALSE(Sensitive(id, small)) << id;
    for (int id : kept)
        EXPECT_TRUE(Sensitive(id, small)) << id;
    small->EnableControls(true);
    for (int id : greyed)
        EXPECT_TRUE(Sensitive(id, small)) << id;
}

// The factor's text: a number above 0 is taken, anything else gives 0.8;
// a 10-point label then has the factor times its size, in Pango units and
// truncated.
TEST(TessoraSmallFont, TheFactorsTextScalesA10PointLabel)
{
    struct Case
    {
        const wchar_t* text;
        double factor;
        int size;
    };
    const Case cases[] = {{L"1", 1.0, 10240}, {L"0.5", 0.5, 5120}, {L"abc", 0.8, 8192}, {L"0.8", 0.8, 8192},
                          {L"", 0.8, 8192},   {L"0", 0.8, 8192},   {L"-2", 0.8, 8192}, {L"inf", 0.8, 8192},
                          {L"0.33", 0.33, 3379}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.text));
        const double factor = LXMBLMultiChannelInterfaceWindow::SmallScreenFontFactorFromText(c.text);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        Gtk::Window window;
        Gtk::Label label("Static");
        label.modify_font(Pango::FontDescription("Sans 10"));
        window.add(label);
        window.show_all();
        DrainEvents();
        ASSERT_EQ(label.get_style()->get_font().get_size(), 10240);
        LXDialog::ScaleControlFont(&label, factor);
        DrainEvents();
        EXPECT_EQ(label.get_style()->get_font().get_size(), c.size);
    }
}

// The factor is read by the first small window of the process: a second
// one built after the strings file changed keeps it; the labels, frames and
// text buttons are drawn at the factor, the lists keep their font.
TEST_F(TessoraLayout, ASecondSmallWindowKeepsTheFactorTheFirstRead)
{
    ASSERT_NE(Connect(), nullptr);
    Show();
    LXMBLTessoraInterfaceWindow* first = MakeSmall();
    ShowSmall();
    const double factor = LXMBLMultiChannelInterfaceWindow::GetSmallScreenFontFactor();
    const int normal = FontSize(Control(2588));
    ASSERT_GT(normal, 0);
    const int scaled = int(normal * factor);
    ASSERT_NE(scaled, normal);
    for (int id : {2588, 2311, 2417, 2189, 2201, 2591, 2596, 2736, 2182, 2200})
        EXPECT_EQ(FontSize(Control(id, first)), scaled) << id;
    EXPECT_EQ(FontSize(Control(Win::kAnalogCatalogueID, first)), FontSize(Control(Win::kAnalogCatalogueID)));

    const cppstring key = L"IDSX_TESSORA_BREVANTA_SMALLSCREEN_FONT_SCALE";
    const cppstring kept = GetStringByKey(key);
    TempFolder folder;
    const std::string changed = folder.WriteFile("changed.txt", ConvertWideToUTF8(key) + " \"0.5\"\n");
    ASSERT_TRUE(ReadStringsFromFile(ConvertUTF8ToWide(changed)));
    ASSERT_EQ(GetStringByKey(key), L"0.5");
    fSmall.reset();
    LXMBLTessoraInterfaceWindow* second = MakeSmall();
    ShowSmall();
    EXPECT_EQ(FontSize(Control(2311, second)), scaled);
    EXPECT_DOUBLE_EQ(LXMBLMultiChannelInterfaceWindow::GetSmallScreenFontFactor(), factor);
    const std::string back = folder.WriteFile("back.txt", ConvertWideToUTF8(key) + " \"" + ConvertWideToUTF8(kept) + "\"\n");
    ASSERT_TRUE(ReadStringsFromFile(ConvertUTF8ToWide(back)));
}

// The picture loader of both layouts.
struct PictureLoader : LXMBLTessoraInterfaceWindow
{
    using LXMBLTessoraInterfaceWindow::LoadPicture;
};

// A picture that is missing or cannot be read is an empty picture of 0 x 0
// and one trace line naming the file; one that reads keeps its size.
TEST(TessoraPictures, AnUnreadablePictureIsEmptyAndNamedInOneTraceLine)
{
    TempFolder folder;
    folder.WriteFile("bad.bmp", "BM not a picture");
    // From the icons folder up to the root, then down to the folder.
    std::string up;
    for (int i = 0; i < 40; ++i)
        up += "../";
    const std::string relative[] = {"res/no-such-picture.bmp", up + folder.Path().substr(1) + "bad.bmp"};
    for (const std::string& name : relative)
    {
        SCOPED_TRACE(name);
        Gtk::Image image;
        image.set_size_request(5, 5);
        TraceCapture trace;
        PictureLoader::LoadPicture(image, name.c_str(), true);
        const std::string lines = ConvertWideToUTF8(trace.Text());
        EXPECT_EQ(CountSubstring(lines, "\n"), 1) << lines;
        EXPECT_NE(lines.find(name), std::string::npos) << lines;
        EXPECT_FALSE(image.get_pixbuf());
        EXPECT_EQ(image.size_request().width, 0);
        EXPECT_EQ(image.size_request().height, 0);
    }
    Gtk::Image image;
    TraceCapture trace;
    PictureLoader::LoadPicture(image, Win::kWaveformPictures[2], false);
    EXPECT_EQ(trace.Text(), L"");
    ASSERT_TRUE(image.get_pixbuf());
    int width = -1, height = -1;
    image.get_size_request(width, height);
    EXPECT_EQ(width, image.get_pixbuf()->get_width());
    EXPECT_EQ(height, image.get_pixbuf()->get_height());
    EXPECT_FALSE(image.get_pixbuf()->get_has_alpha()) << "the waveforms are shown as read";
}
}   // namespace tessora_window
