// The add-page dialog's logic on a headless host laid out as its view: the
// two radio pairs, the page number, the title and the background colour.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>

#include "core/app/GDocument.h"
#include "core/dialogs/GAddNewPageDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXAddNewPageLiteDlg.h"
#include "core/resources/GXColor.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using AddPageIds = GAddNewPageDlg;

// The fixture builds a headless host with the dialog's controls and routes each control's change
// to the logic, but leaves the logic uninitialised, so a test can alter fOptions before it calls
// Open(). From then on user actions go through the host to fLogic, and results are read from the
// controls or from fOptions. The view tests further down use the same fOptions with the real
// window and leave the host idle.
class AddPageDialog : public testing::Test
{
protected:
    AddPageDialog()
    {
        fHost.Add(AddPageIds::kPageNumberID, Kind::kLabel, L"Run-time page#");
        fHost.Add(AddPageIds::kTitleID, Kind::kEntry);
        fHost.Add(AddPageIds::kSymbolButtonID, Kind::kButton);
        fHost.Add(AddPageIds::kColorButtonID, Kind::kColorButton);
        fHost.Add(AddPageIds::kColorComboID, Kind::kColorCombo);
        // Each of the two groups gets a hidden radio ahead of its visible pair. The group number
        // keeps the pairs apart, so choosing a position does not disturb the choice between blank
        // and copy.
        fHost.AddHiddenRadio(1);
        fHost.AddRadio(AddPageIds::kBlankID, 1, L"Blank");
        fHost.AddRadio(AddPageIds::kCopyID, 1, L"Copy Current Page");
        fHost.AddHiddenRadio(2);
        fHost.AddRadio(AddPageIds::kInsertBeforeID, 2, L"Before Current Page");
        fHost.AddRadio(AddPageIds::kInsertAfterID, 2, L"After Current Page");
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        // The handlers capture this and run only when a test acts on the host, which is after
        // Open() has initialised fLogic.
        fHost.OnChange(AddPageIds::kBlankID, [this] { fLogic.OnBlank(); });
        fHost.OnChange(AddPageIds::kCopyID, [this] { fLogic.OnCopyCurrentPage(); });
        fHost.OnChange(AddPageIds::kInsertBeforeID, [this] { fLogic.OnInsertBefore(); });
        fHost.OnChange(AddPageIds::kInsertAfterID, [this] { fLogic.OnInsertAfter(); });
        fHost.OnChange(AddPageIds::kTitleID, [this] { fLogic.OnTitleChanged(); });
        fHost.OnChange(AddPageIds::kColorComboID, [this] { fLogic.OnBackgroundColorCombo(); });
        // The title's ID is passed as the target of the insertion; the symbol test reads it back
        // from the floating menu as targetID.
        fHost.OnChange(AddPageIds::kSymbolButtonID,
                       [this] { fLogic.PopupInsertSymbolMenu(AddPageIds::kSymbolMenuBase, 0, 0, AddPageIds::kTitleID); });
        // As the document fills it for its third page.
        fOptions.newPage.pageNumber = 4;
        fOptions.currentPage.title = L"Lab";
        // The channels have 16 bits, and their high bytes 0x20, 0x40 and 0x60 are what an 8-bit
        // screen pixel shows. The swatch test relies on this when it compares with 0x204060.
        fOptions.currentPage.color = GColor(0x2000, 0x4000, 0x6000, 0xFFFF, kColorIndexCustom);
        // Set on the current page only. The copy test checks that these fields of newPage keep the
        // values they had before the dialog opened.
        fOptions.currentPage.graphPaper = true;
        fOptions.currentPage.displayPageInfo = true;
        fOptions.currentPage.pageInfo = L"read me";
        // The current page is 3 and the new one 4, so inserting after the current page shows 4,
        // while inserting before it takes over number 3.
        fOptions.currentPage.pageNumber = 3;
    }
    // Initialize receives the address of fOptions, so what the logic stores can be read there
    // directly. Changes a test makes to the starting values belong before this call.
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }
    static cppstring Numbered(int n) { return L"Page " + std::to_wstring(n); }

    // Declared first, so it is constructed before the host and the logic and destroyed after them.
    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    GAddNewPageDlg fLogic;
    SAddNewPageDlgOptions fOptions;
};

// The dialog opens on Blank and After, showing 4. Each change of position must update the label at
// once, without waiting for OK.
TEST_F(AddPageDialog, ThePageNumberFollowsThePosition)
{
    Open();
    EXPECT_TRUE(C(AddPageIds::kBlankID).active);
    EXPECT_TRUE(C(AddPageIds::kInsertAfterID).active);
    EXPECT_EQ(Numbered(4), C(AddPageIds::kPageNumberID).text);
    fHost.UserClick(AddPageIds::kInsertBeforeID);
    EXPECT_EQ(Numbered(3), C(AddPageIds::kPageNumberID).text);
    EXPECT_FALSE(C(AddPageIds::kInsertAfterID).active);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.insertAfter);
    // A blank page is recorded as 0; a copy is recorded as 2 in the tests below.
    EXPECT_EQ(0, fOptions.startingContents);
    // OnOK has already run, yet the logic still answers clicks: going back to After turns the
    // label from 3 to 4.
    fHost.UserClick(AddPageIds::kInsertAfterID);
    EXPECT_EQ(Numbered(4), C(AddPageIds::kPageNumberID).text);
}

// Choosing the copy puts the current page's title and colour into the controls and locks them, and
// OnOK then carries just those two over to newPage.
TEST_F(AddPageDialog, ACopyShowsTheCurrentPagesTitleAndColourDisabled)
{
    // Taken before the dialog runs, because OnOK writes into fOptions.newPage and the old values
    // would be lost for the comparison.
    const SPageOptions defaults = fOptions.newPage;
    Open();
    fHost.UserClick(AddPageIds::kCopyID);
    EXPECT_EQ(L"Lab-" + S(L"IDSX_COPY"), C(AddPageIds::kTitleID).text);
    EXPECT_FALSE(C(AddPageIds::kTitleID).enabled);
    EXPECT_FALSE(C(AddPageIds::kColorComboID).enabled);
    EXPECT_FALSE(C(AddPageIds::kColorButtonID).enabled);
    // Only the title and the two colour controls are locked; the symbol button stays enabled even
    // while its target is not.
    EXPECT_TRUE(C(AddPageIds::kSymbolButtonID).enabled);
    EXPECT_EQ(0, C(AddPageIds::kColorComboID).activeRow) << "the custom row";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(2, fOptions.startingContents);
    EXPECT_EQ(L"Lab-" + S(L"IDSX_COPY"), fOptions.newPage.title);
    EXPECT_EQ(fOptions.currentPage.color.blue, fOptions.newPage.color.blue);
    EXPECT_EQ(kColorIndexCustom, fOptions.newPage.color.index);
    // The rest of the new page's options stay the caller's.
    EXPECT_EQ(defaults.graphPaper, fOptions.newPage.graphPaper);
    EXPECT_EQ(defaults.graphPaperLineSpacing, fOptions.newPage.graphPaperLineSpacing);
    EXPECT_EQ(defaults.graphPaperLineColor.index, fOptions.newPage.graphPaperLineColor.index);
    EXPECT_EQ(defaults.displayPageInfo, fOptions.newPage.displayPageInfo);
    EXPECT_EQ(defaults.pageInfo, fOptions.newPage.pageInfo);

    // Blank again: enabled, the copied title and colour kept.
    fHost.UserClick(AddPageIds::kBlankID);
    // Going back to Blank unlocks the controls but does not bring back the earlier title or
    // colour, so the second OnOK stores contents 0 together with the copied values.
    EXPECT_TRUE(C(AddPageIds::kTitleID).enabled);
    EXPECT_TRUE(C(AddPageIds::kColorComboID).enabled);
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(0, fOptions.startingContents);
    EXPECT_EQ(L"Lab-" + S(L"IDSX_COPY"), fOptions.newPage.title);
    EXPECT_EQ(fOptions.currentPage.color.red, fOptions.newPage.color.red);
}

// The copy suffix is added only to a title that has text: "Lab" gains it, while an empty title
// stays empty.
TEST_F(AddPageDialog, AnUntitledPageCopiesAnEmptyTitle)
{
    fOptions.currentPage.title.clear();
    Open();
    fHost.UserClick(AddPageIds::kCopyID);
    EXPECT_EQ(L"", C(AddPageIds::kTitleID).text);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(L"", fOptions.newPage.title);
}

// The limit includes 128 itself. It is checked twice, on each edit and again in OnOK, so a title
// that was warned about cannot be accepted afterwards.
TEST_F(AddPageDialog, ATitleOfMoreThan128CharactersIsRefused)
{
    Open();
    {
        // A scope of its own, so that the count of shown messages starts from zero for the refused
        // title below.
        ScriptedDialogs dialogs;
        fHost.UserType(AddPageIds::kTitleID, cppstring(128, L'x'));
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(cppstring(128, L'x'), fOptions.newPage.title);
    }
    ScriptedDialogs dialogs;
    // Cleared so that the title's ID found here later must have been set after this point.
    fHost.focused = 0;
    fHost.UserType(AddPageIds::kTitleID, cppstring(129, L'x'));
    ASSERT_EQ(1u, dialogs.Shown().size()) << "each edit past the limit warns";
    EXPECT_EQ(S(L"IDSX_WARNING_PAGETITLE_TOO_LONG"), dialogs.Shown()[0].text);
    EXPECT_EQ(AddPageIds::kTitleID, fHost.focused);
    EXPECT_FALSE(fLogic.OnOK());
    // One warning came from the edit and a second from OnOK.
    EXPECT_EQ(2u, dialogs.Shown().size());
}

TEST_F(AddPageDialog, TheSymbolButtonInsertsIntoTheTitle)
{
    Open();
    fHost.UserType(AddPageIds::kTitleID, L"Angle ");
    fHost.UserClick(AddPageIds::kSymbolButtonID);
    EXPECT_EQ(AddPageIds::kTitleID, fHost.GetFloatingMenu().targetID);
    // Item 0 is the first symbol, and it lands after the typed text. OnOK is not called in this
    // test, so newPage.title must follow from the change handler alone.
    fHost.ChooseFloatingMenuItem(0);
    EXPECT_EQ(L"Angle " + S(L"IDSX_INSERT_SYMBOL01"), C(AddPageIds::kTitleID).text);
    EXPECT_EQ(L"Angle " + S(L"IDSX_INSERT_SYMBOL01"), fOptions.newPage.title) << "the edit reaches the record";
}
}   // namespace

// --- The view -----------------------------------------------------------------------------------------------
namespace
{
TEST_F(AddPageDialog, TheViewPlacesItsControlsAndNeverShowsTheHiddenRadios)
{
    // The real view works on the fixture's options directly, without the factory that the later
    // tests go through.
    LXAddNewPageLiteDlg view(&fOptions);
    view.show();
    DrainEvents();
    EXPECT_EQ("Add Page", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(504, width);
    EXPECT_EQ(252, height);
    // Each row gives an ID, a position and a size. The radios have -1 for both sizes, the GTK
    // value for no size request.
    const PlacedControl placed[] = {{AddPageIds::kBlankID, 42, 30, -1, -1},
                                    {AddPageIds::kCopyID, 242, 28, -1, -1},
                                    {AddPageIds::kInsertBeforeID, 42, 86, -1, -1},
                                    {AddPageIds::kInsertAfterID, 242, 86, -1, -1},
                                    {AddPageIds::kPageNumberID, 22, 140, 70, 16},
                                    {AddPageIds::kTitleID, 136, 166, 318, 24},
                                    {AddPageIds::kSymbolButtonID, 458, 164, 24, 28},
                                    {AddPageIds::kColorButtonID, 158, 198, 26, 24},
                                    {AddPageIds::kColorComboID, 188, 198, 294, 28}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_EQ("Page 4", ReadText(view, AddPageIds::kPageNumberID));
    // Only the four visible radios are in the fixed area.
    int radios = 0;
    // The cast gives null for children that are not radios. A hidden radio placed in this area
    // would raise the count above 4 or fail the visibility check.
    for (Gtk::Widget* child : view.GetFixed().get_children())
        if (dynamic_cast<Gtk::RadioButton*>(child) != nullptr)
        {
            ++radios;
            EXPECT_TRUE(child->get_visible());
        }
    EXPECT_EQ(4, radios);
    view.hide();
}

// 0xRRGGBB of the middle of the control as the screen shows it.
uint32_t MiddlePixel(Gtk::Widget& widget)
{
    // Pixels read before the first drawing would not be the widget's. This is an EXPECT because an
    // ASSERT returns without a value, which a function returning a number cannot do.
    EXPECT_TRUE(WaitUntilDrawn(widget)) << "the view was not shown";
    const Gtk::Allocation a = widget.get_allocation();
    // The allocation is relative to the window the widget draws in, so its origin is added to half
    // its size: a 26 by 24 swatch is read 13 right of and 12 below its corner.
    GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, widget.get_window()->gobj(), nullptr,
                                                   a.get_x() + a.get_width() / 2, a.get_y() + a.get_height() / 2, 0,
                                                   0, 1, 1);
    // No real colour can equal this value, since three 8-bit channels reach 0xFFFFFF at most.
    if (shot == nullptr)
        return 0xFFFFFFFF;
    const guint8* p = gdk_pixbuf_get_pixels(shot);
    // Packed before the unref, because p points into the pixbuf's own memory. Bytes 0x20, 0x40,
    // 0x60 give 0x204060.
    const uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    g_object_unref(shot);
    return rgb;
}

// Greyed for a copy, the swatch still shows the current page's blue, paler.
TEST_F(AddPageDialog, TheGreyedSwatchOfACopyShowsTheCurrentPagesColour)
{
    uint32_t shown = 0;
    uint32_t greyed = 0;
    // Starts as true so that the check below fails if the script never runs.
    bool sensitive = true;
    // The script runs inside OSAddNewPageDialog below and writes its findings to these locals,
    // which are checked after the dialog has closed.
    SetNextDialogViewScript([&](LXDialog& view) {
        Gtk::Widget* swatch = FindControl(view, AddPageIds::kColorButtonID);
        ASSERT_NE(swatch, nullptr);
        Click(view, AddPageIds::kBlankID);
        shown = MiddlePixel(*swatch);
        Click(view, AddPageIds::kCopyID);
        sensitive = swatch->is_sensitive();
        greyed = MiddlePixel(*swatch);
        EndWithCancel(view);
    });
    ScriptedDialogs dialogs;
    EXPECT_FALSE(OSAddNewPageDialog(&fOptions));
    EXPECT_FALSE(sensitive);
    const auto channel = [](uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); };
    // Blank shows the new page's colour; the copy the current page's (0x20, 0x40, 0x60).
    EXPECT_NE(shown, greyed);
    // Shift 0 picks blue and shift 16 red. At full strength they differ by 0x60 - 0x20 = 64;
    // greying may shrink that, but 24 must remain for the swatch to still look blue.
    EXPECT_GE(channel(greyed, 0) - channel(greyed, 16), 24) << "the greyed swatch shows " << std::hex << greyed;
    // An upper bound on blue, so that a swatch faded almost to white does not pass.
    EXPECT_LT(channel(greyed, 0), 0xF0) << std::hex << greyed;
    EXPECT_NE(0x204060u, greyed) << "paler than when it can be changed";
}

// The same choices as on the host, made in the real window through the factory, which returns true
// for OK and false for Cancel.
TEST_F(AddPageDialog, TheRealViewCopiesBeforeTheCurrentPage)
{
    SetNextDialogViewScript([](LXDialog& view) {
        Click(view, AddPageIds::kCopyID);
        EXPECT_FALSE(FindControl(view, AddPageIds::kTitleID)->is_sensitive());
        Click(view, AddPageIds::kInsertBeforeID);
        EXPECT_EQ("Page 3", ReadText(view, AddPageIds::kPageNumberID));
        auto* blank = dynamic_cast<Gtk::RadioButton*>(FindControl(view, AddPageIds::kBlankID));
        EXPECT_FALSE(blank->get_active());
        EndWithOK(view);
    });
    ScriptedDialogs dialogs;
    EXPECT_TRUE(OSAddNewPageDialog(&fOptions));
    EXPECT_EQ(2, fOptions.startingContents);
    EXPECT_FALSE(fOptions.insertAfter);
    EXPECT_EQ(L"Lab-" + S(L"IDSX_COPY"), fOptions.newPage.title);

    // A second run with fresh options and a script of its own, ended by Cancel after an edit.
    SAddNewPageDlgOptions untouched;
    SetNextDialogViewScript([](LXDialog& view) {
        Type(view, AddPageIds::kTitleID, "Never");
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSAddNewPageDialog(&untouched));
}
}   // namespace
