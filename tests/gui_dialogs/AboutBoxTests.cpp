// The two about boxes, opened by their menu commands and worked as a person
// would.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include "core/dialogs/GAboutDlg.h"
#include "core/dialogs/GAboutTalbrixDlg.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GHooks.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/dialogs/LXAboutDlg.h"
#include "gui/dialogs/LXAboutTalbrixDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
// Opens each about box through its menu command and checks what it shows, where its controls stand
// and what its web-site button does. A test first sets a script or an answer hook, then activates
// the command. The script reads the open box, copies what it needs into locals of the test and
// ends the box, and the expectations after the command compare those copies with the string table
// and the preferences. The brain is declared before the menu manager, so it is built first and
// destroyed last.
class AboutBoxes : public testing::Test
{
protected:
    // The URL hooks of these tests hold references to locals of the test body. Those are gone once
    // the fixture is destroyed, so the hook must not stay set for the next test.
    ~AboutBoxes() override { SetOpenURLHook(nullptr); }
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
};

// Underscores are taken out of the table's text before the comparison, so an expected text must
// match a shown text that has none.
std::string Narrow(const wchar_t* key) { return ConvertWideToUTF8(RemoveCharacters(S(key), L"_")); }

// The box as it is on the screen, once it has drawn itself; also written
// as a picture into the folder the tests run in.
Glib::RefPtr<Gdk::Pixbuf> Shot(LXDialog& view, const std::string& file)
{
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. A box that was not drawn is recorded as a failure and the function goes on; callers
    // must check the returned picture for null.
    EXPECT_TRUE(WaitUntilDrawn(view)) << file << ": the box was not shown";
    const Glib::RefPtr<Gdk::Window> window = view.get_window();
    if (!window)
        return Glib::RefPtr<Gdk::Pixbuf>();
    int width = 0, height = 0;
    window->get_size(width, height);
    // A null destination makes GDK allocate a new picture, and the null colormap means the
    // window's own is used. The result is null if the pixels cannot be read.
    GdkPixbuf* raw = gdk_pixbuf_get_from_drawable(nullptr, window->gobj(), nullptr, 0, 0, 0, 0, width, height);
    if (raw == nullptr)
        return Glib::RefPtr<Gdk::Pixbuf>();
    // The wrapper takes over the reference that GDK returned, so there is no unref here.
    Glib::RefPtr<Gdk::Pixbuf> shot = Glib::wrap(raw);
    shot->save(file, "png");
    return shot;
}

// 0xRRGGBB of a pixel of a picture.
uint32_t PixelAt(const Glib::RefPtr<Gdk::Pixbuf>& picture, int x, int y)
{
    // Rows may be padded, so a row is found by the rowstride and not by width times channels. The
    // channel count lets the same code read pictures with and without alpha; alpha itself is
    // ignored. x and y are not checked and must lie inside the picture.
    const guint8* p = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

// Pixels clearly darker than the dialog's background inside the widget.
int DarkPixels(const Glib::RefPtr<Gdk::Pixbuf>& shot, Gtk::Widget& widget)
{
    const Gtk::Allocation a = widget.get_allocation();
    int dark = 0;
    // The allocation is used directly as picture coordinates, which holds for a widget without a
    // window of its own, drawn on the dialog's window. The limits keep a widget that reaches past
    // the picture from reading outside its pixels.
    for (int y = std::max(a.get_y(), 0); y < std::min(a.get_y() + a.get_height(), shot->get_height()); ++y)
        for (int x = std::max(a.get_x(), 0); x < std::min(a.get_x() + a.get_width(), shot->get_width()); ++x)
        {
            const uint32_t c = PixelAt(shot, x, y);
            // The sum of the three channels runs from 0 to 765 and counts as dark below 200: grey
            // 66,66,66 gives 198 and counts, 67,67,67 gives 201 and does not. The comparison binds
            // before the conditional, so 1 or 0 is added.
            dark += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 200 ? 1 : 0;
        }
    return dark;
}

// x, y inside the fixed area and the requested size.
void ExpectPlaced(LXDialog& view, int id, int x, int y, int width, int height)
{
    Gtk::Widget* widget = FindControl(view, id);
    // A fatal failure leaves only this helper; the calling script goes on with its next check.
    ASSERT_NE(widget, nullptr) << id;
    gint placedX = 0, placedY = 0;
    // The place is read from the container's child properties, so it is the position that was
    // asked for and does not depend on the box having been laid out. The list must end with a null
    // pointer.
    gtk_container_child_get(GTK_CONTAINER(widget->get_parent()->gobj()), GTK_WIDGET(widget->gobj()), "x", &placedX,
                            "y", &placedY, nullptr);
    int requestedWidth = 0, requestedHeight = 0;
    // This is the size set on the widget, not the one it was given on screen; a side that was
    // never set reads as -1.
    widget->get_size_request(requestedWidth, requestedHeight);
    EXPECT_EQ(placedX, x) << id;
    EXPECT_EQ(placedY, y) << id;
    EXPECT_EQ(requestedWidth, width) << id;
    EXPECT_EQ(requestedHeight, height) << id;
}
// The fixed area in the dialog's content box.
Gtk::Widget* FixedAreaOf(LXDialog& view)
{
    // Only direct children of the content box are looked at, and the first fixed area wins.
    // Without one the result is null, which callers must check before use.
    for (Gtk::Widget* child : view.get_vbox()->get_children())
        if (dynamic_cast<Gtk::Fixed*>(child) != nullptr)
            return child;
    return nullptr;
}
}   // namespace

TEST_F(AboutBoxes, TheAboutCommandShowsTheProgramsNameVersionAndBuild)
{
    std::map<int, std::string> shown;
    std::string title;
    int openDialogs = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        for (int id : {GAboutDlg::kVersionID, GAboutDlg::kBuildDateID, GAboutDlg::kDeviceLibraryID,
                       GAboutDlg::kSupportFolderID, GAboutDlg::kISBNID, GAboutDlg::kTagLineID,
                       GAboutDlg::kDescriptionID, GAboutDlg::kCopyrightID, GAboutDlg::kSecondCopyrightID,
                       GAboutDlg::kUSBDriverID, GAboutDlg::kCreditsID})
            shown[id] = ReadText(view, id);
        title = view.get_title();
        // Counted while the box is open: 1 is expected here and 0 after the command has returned,
        // so the box must be entered with the main window and taken out again.
        openDialogs = GetMainWindow()->GetOpenDialogCount();
        ExpectPlaced(view, GAboutDlg::kVersionID, 6, 100, 542, 16);
        ExpectPlaced(view, GAboutDlg::kSupportFolderID, 132, 194, 398, 32);
        ExpectPlaced(view, GAboutDlg::kCreditsID, 6, 334, 542, 16);
        // The version line is drawn where it was placed.
        Glib::RefPtr<Gdk::Pixbuf> shot = Shot(view, "AboutBox.png");
        ASSERT_TRUE(shot);
        // Reading the label's text does not prove that it was drawn, so dark pixels are counted in
        // its area. The driver line, whose text is expected to be empty below, must have none.
        EXPECT_GT(DarkPixels(shot, *FindControl(view, GAboutDlg::kVersionID)), 20);
        EXPECT_EQ(DarkPixels(shot, *FindControl(view, GAboutDlg::kUSBDriverID)), 0) << "the driver line is blank";
        EXPECT_TRUE(FindControl(view, LXAboutDlg::kOKButtonID)->has_default());
        EndWithOK(view);
    });
    fMenus.ActivateHandler("HAVX");
    // Must stop the test here: looking up a missing ID in the map adds an empty string, so the
    // checks for blank lines below would pass even if no box had opened.
    ASSERT_FALSE(shown.empty()) << "no about box";
    EXPECT_EQ(openDialogs, 1);
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);

    // One blank between name and version, and between date and time.
    const std::string version = ConvertWideToUTF8(GetAppPrefs()->ApplicationVersion);
    // With an empty version the next comparison could pass on the program's name and a blank
    // alone.
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(shown[GAboutDlg::kVersionID], "Kelmora " + version);
    EXPECT_EQ(shown[GAboutDlg::kBuildDateID], ConvertWideToUTF8(GetBuildDateTime()));
    // Two colons mean hours, minutes and seconds, as in 12:34:56; a time without seconds would
    // have one.
    EXPECT_EQ(std::count(shown[GAboutDlg::kBuildDateID].begin(), shown[GAboutDlg::kBuildDateID].end(), ':'), 2);
    // Nothing is put between the two parts, so a blank before the name has to come from the
    // table's text.
    EXPECT_EQ(title, Narrow(L"IDSX_ABOUTTHISAPP") + "Kelmora");
    EXPECT_EQ(shown[GAboutDlg::kTagLineID], Narrow(L"IDSX_ABOUT_QK_TAG_LINE"));
    EXPECT_EQ(shown[GAboutDlg::kDescriptionID], Narrow(L"IDSX_ABOUT_QK_DESCRIPTION"));
    EXPECT_EQ(shown[GAboutDlg::kCreditsID], Narrow(L"IDSX_ABOUT_OS_SPECIFIC_CREDITS_LINUX"));
    EXPECT_EQ(shown[GAboutDlg::kISBNID], Narrow(L"IDSX_QK_APPLICATION_ISBN"));
    // The support folder shows as it is.
    EXPECT_EQ(shown[GAboutDlg::kSupportFolderID], ConvertWideToUTF8(OSGetSupportFolder()));
    EXPECT_EQ(shown[GAboutDlg::kUSBDriverID], "");
    EXPECT_EQ(shown[GAboutDlg::kSecondCopyrightID], "");
    // The expected line is built by the same function the box offers, so this checks only that the
    // box shows it; the replacing of markers has its own test.
    EXPECT_EQ(shown[GAboutDlg::kDeviceLibraryID],
              ConvertWideToUTF8(GAboutDlg::GetDeviceLibraryLine(GetMERNIOLibraryVersionText())));
}

TEST_F(AboutBoxes, BothBoxesPlaceTheirControlsAsTheirTablesSay)
{
    struct Placed
    {
        int id, x, y, width, height;
    };
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Set before the first assertion, which may leave the script early. Without this flag a
        // box that never opened would skip the checks inside unnoticed.
        ran = true;
        int width = 0, height = 0;
        ASSERT_NE(nullptr, FixedAreaOf(view));
        FixedAreaOf(view)->get_size_request(width, height);
        EXPECT_EQ(554, width);
        EXPECT_EQ(358, height);
        const Placed placed[] = {
            {GAboutDlg::kTagLineID, 170, 0, 222, 16},        {GAboutDlg::kDescriptionID, 6, 26, 542, 64},
            {GAboutDlg::kVersionID, 6, 100, 542, 16},        {GAboutDlg::kBuildDateID, 6, 124, 542, 16},
            {GAboutDlg::kSupportFolderID, 132, 194, 398, 32}, {GAboutDlg::kISBNID, 26, 244, 254, 16},
            {GAboutDlg::kUSBDriverID, 6, 148, 542, 16},      {GAboutDlg::kCopyrightID, 26, 264, 472, 16},
            {GAboutDlg::kSecondCopyrightID, 26, 284, 502, 34}, {GAboutDlg::kDeviceLibraryID, 6, 172, 542, 16},
            {GAboutDlg::kCreditsID, 6, 334, 542, 16},
        };
        for (const Placed& p : placed)
            ExpectPlaced(view, p.id, p.x, p.y, p.width, p.height);
        // The web-site button, then OK, at the end of the action area.
        const std::vector<Gtk::Widget*> row = ButtonRow(view);
        // The size is asserted first because the next lines index both entries.
        ASSERT_EQ(2u, row.size());
        EXPECT_EQ(FindControl(view, GAboutDlg::kWebSiteButtonID), row[0]);
        EXPECT_EQ(FindControl(view, LXAboutDlg::kOKButtonID), row[1]);
        row[0]->get_size_request(width, height);
        EXPECT_EQ(176, width);
        EXPECT_EQ(28, height);
        EndWithOK(view);
    });
    fMenus.ActivateHandler("HAVX");
    EXPECT_TRUE(ran);

    // Cleared so that the second box has to prove its own run.
    ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        int width = 0, height = 0;
        ASSERT_NE(nullptr, FixedAreaOf(view));
        FixedAreaOf(view)->get_size_request(width, height);
        EXPECT_EQ(618, width);
        EXPECT_EQ(262, height);
        const Placed placed[] = {
            {GAboutTalbrixDlg::kAboutID, 308, 18, 292, 120},
            {GAboutTalbrixDlg::kMarketingID, 10, 142, 590, 48},
            {GAboutTalbrixDlg::kMoreInfoID, 12, 234, 420, 16},
            {GAboutTalbrixDlg::kWebSiteButtonID, 436, 228, 174, 28},
        };
        for (const Placed& p : placed)
            ExpectPlaced(view, p.id, p.x, p.y, p.width, p.height);
        // Only the logo's place is checked here, since its size follows the picture; the test of
        // the maker's box compares that size.
        Gtk::Widget* logo = FindControl(view, GAboutTalbrixDlg::kLogoID);
        ASSERT_NE(nullptr, logo);
        gint x = -1, y = -1;
        gtk_container_child_get(GTK_CONTAINER(logo->get_parent()->gobj()), GTK_WIDGET(logo->gobj()), "x", &x, "y", &y,
                                nullptr);
        EXPECT_EQ(10, x);
        EXPECT_EQ(12, y);
        // One button only: in this box the web-site button stands in the fixed area, as the table
        // above shows, and not in the action area.
        EXPECT_EQ(1u, view.get_action_area()->get_children().size());
        EndWithOK(view);
    });
    fMenus.ActivateHandler("HATL");
    EXPECT_TRUE(ran);
}

TEST_F(AboutBoxes, TheDeviceLibraryLineReplacesEveryMarker)
{
    const cppstring text = S(L"IDSX_ABOUT_MERNIO_LIB_VERSION_TEXT");
    const cppstring marker = S(L"IDSX_ABOUT_MERNIO_LIB_VERSION_SUB");
    // The marker has to be in the table's text, or its absence from the finished line would prove
    // nothing.
    ASSERT_NE(text.find(marker), cppstring::npos);
    const cppstring line = GAboutDlg::GetDeviceLibraryLine(L"3.14");
    EXPECT_EQ(line.find(marker), cppstring::npos);
    EXPECT_NE(line.find(L"3.14"), cppstring::npos);
    // A library that reports a failure: the markers go, nothing stands there.
    EXPECT_EQ(GAboutDlg::GetDeviceLibraryLine(L""), ReplaceAll(text, marker, L""));
}

TEST_F(AboutBoxes, TheWebSiteButtonOpensTheSiteEachTimeAndTheBoxStays)
{
    std::vector<cppstring> opened;
    // Records each address in place of opening it, so the clicks can be counted and compared
    // afterwards.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    bool stillShown = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GAboutDlg::kWebSiteButtonID);
        // The second click shows that the first neither closed the box nor used up the button.
        Click(view, GAboutDlg::kWebSiteButtonID);
        // Read before the box is closed, as it would say nothing about the clicks afterwards.
        stillShown = view.get_visible();
        CloseByWindowManager(view);
    });
    fMenus.ActivateHandler("HAVX");
    EXPECT_TRUE(stillShown);
    // Two equal entries, one for each click.
    EXPECT_EQ(opened, std::vector<cppstring>(2, S(L"IDSX_TALBRIX_WEB_ADDRESS")));
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

TEST_F(AboutBoxes, TheMakersBoxShowsTheLogoAndTheMakersTexts)
{
    std::map<int, std::string> shown;
    std::string title;
    int logoWidth = 0, logoHeight = 0, requestedWidth = 0, requestedHeight = 0;
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SetNextDialogViewScript([&](LXDialog& view) {
        for (int id : {GAboutTalbrixDlg::kAboutID, GAboutTalbrixDlg::kMarketingID, GAboutTalbrixDlg::kMoreInfoID})
            shown[id] = ReadText(view, id);
        title = view.get_title();
        auto* logo = dynamic_cast<Gtk::Image*>(FindControl(view, GAboutTalbrixDlg::kLogoID));
        // A missing logo or picture leaves the sizes at 0, which fails the check of the width
        // after the command.
        if (logo != nullptr && logo->get_pixbuf())
        {
            logoWidth = logo->get_pixbuf()->get_width();
            logoHeight = logo->get_pixbuf()->get_height();
            logo->get_size_request(requestedWidth, requestedHeight);
        }
        ExpectPlaced(view, GAboutTalbrixDlg::kAboutID, 308, 18, 292, 120);
        // The logo is on the screen: its own pixels at its place.
        Glib::RefPtr<Gdk::Pixbuf> shot = Shot(view, "AboutTalbrixBox.png");
        ASSERT_TRUE(shot);
        if (logo != nullptr && logo->get_pixbuf())
        {
            const Gtk::Allocation a = logo->get_allocation();
            // Two points a little inside the edges: a logo of 200 x 80 is compared at 4,4 and
            // 195,40. The same offsets serve for the screen and the picture only while the logo is
            // drawn at its own size from the corner of its allocation.
            for (const auto& at : {std::make_pair(4, 4), std::make_pair(logoWidth - 5, logoHeight / 2)})
                EXPECT_EQ(PixelAt(shot, a.get_x() + at.first, a.get_y() + at.second),
                          PixelAt(logo->get_pixbuf(), at.first, at.second))
                    << at.first << "," << at.second;
        }
        ExpectPlaced(view, GAboutTalbrixDlg::kWebSiteButtonID, 436, 228, 174, 28);
        Click(view, GAboutTalbrixDlg::kWebSiteButtonID);
        EndWithOK(view);
    });
    fMenus.ActivateHandler("HATL");
    EXPECT_EQ(shown[GAboutTalbrixDlg::kAboutID], Narrow(L"IDSX_ABOUT_TALBRIX"));
    EXPECT_EQ(shown[GAboutTalbrixDlg::kMarketingID], Narrow(L"IDSX_ABOUT_MARKETING"));
    EXPECT_EQ(shown[GAboutTalbrixDlg::kMoreInfoID], Narrow(L"IDSX_ABOUT_MORE_INFO"));
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // title begins with this text.
    EXPECT_EQ(title.rfind("About ", 0), 0u);
    // The shipped logo, at its own size.
    EXPECT_GT(logoWidth, 0);
    EXPECT_EQ(requestedWidth, logoWidth);
    EXPECT_EQ(requestedHeight, logoHeight);
    EXPECT_EQ(opened, std::vector<cppstring>(1, S(L"IDSX_TALBRIX_WEB_ADDRESS")));
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

TEST_F(AboutBoxes, WithTheDialogAnswerHookTheBoxesShowWhatTheySay)
{
    std::vector<GShownDialog> seen;
    SetDialogAnswerHook([&](const GShownDialog& shown) {
        seen.push_back(shown);
        return -5;
    });
    fMenus.ActivateHandler("HAVX");
    fMenus.ActivateHandler("HATL");
    // Cleared before the assertions, because a fatal one returns at once and the hook refers to
    // the local list. The fixture's destructor resets only the URL hook.
    SetDialogAnswerHook(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, L"GAboutDlg");
    // The text is searched and not compared whole, as the name and version are only a part of what
    // the box reports.
    EXPECT_NE(seen[0].text.find(L"Kelmora " + GetAppPrefs()->ApplicationVersion), cppstring::npos);
    EXPECT_EQ(seen[1].kind, L"GAboutTalbrixDlg");
}
