// The page options dialog's logic on a headless host laid out as its view:
// the page number, the title and the background colour.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPageOptionsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXPageOptionsLiteDlg.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using PageIds = GPageOptionsDlg;

// Joins the dialog logic to a simulated window. The host holds controls under the ids the logic
// uses, and user actions on the host call the logic's handlers. Opening is a separate step, so a
// test can alter fOptions first and the logic starts from the altered values.
class PageOptionsDialog : public testing::Test
{
protected:
    PageOptionsDialog()
    {
        // The label starts with a placeholder that Initialize has to replace: with page number 2
        // it must read "Page 2".
        fHost.Add(PageIds::kPageNumberID, Kind::kLabel, L"Run-time page#");
        fHost.Add(PageIds::kTitleID, Kind::kEntry);
        fHost.Add(PageIds::kSymbolButtonID, Kind::kButton);
        fHost.Add(PageIds::kColorButtonID, Kind::kColorButton);
        fHost.Add(PageIds::kColorComboID, Kind::kColorCombo);
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        // These handlers take the place of the view's signals. Without them UserType would change
        // the entry's text but the logic's length check on edits would never run. They capture
        // this, so they are valid only as long as the fixture.
        fHost.OnChange(PageIds::kTitleID, [this] { fLogic.OnTitleChanged(); });
        fHost.OnChange(PageIds::kColorComboID, [this] { fLogic.OnBackgroundColorCombo(); });
        fHost.OnChange(PageIds::kColorButtonID, [this] { fLogic.OnBackgroundColorButton(); });
        fOptions.title = L"Motion";
        fOptions.pageNumber = 2;
    }
    // The hook is set through a free function and is not part of the fixture, so one left by a
    // test would still answer in later tests.
    ~PageOptionsDialog() override { SetChosenColorHook(nullptr); }
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }

    // Members are built in this order and destroyed in reverse, so the application brain exists
    // before the host and the logic and outlasts them.
    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    GPageOptionsDlg fLogic;
    SPageOptions fOptions;
};

// Checks both sides of the limit: lengths 0 and 128 are stored without a message, while 129 and
// 130 warn and make OnOK refuse.
TEST_F(PageOptionsDialog, TitlesUpTo128CharactersAreAccepted)
{
    Open();
    EXPECT_EQ(L"Motion", C(PageIds::kTitleID).text);
    EXPECT_EQ(L"Page 2", C(PageIds::kPageNumberID).text);
    for (size_t length : {size_t(0), size_t(128)})
    {
        // A fresh recorder for each length, so Shown() holds only the messages of this pass.
        ScriptedDialogs dialogs;
        fHost.UserType(PageIds::kTitleID, cppstring(length, L'a'));
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(length, fOptions.title.size());
    }
    ScriptedDialogs dialogs;
    // Clears the recorded focus, so the last check proves that the refused OK moved it to the
    // title.
    fHost.focused = 0;
    // Two separate edits, of 129 and 130 characters, must give two warnings. OnOK then adds a
    // third, which is the entry at index 2 below.
    fHost.UserType(PageIds::kTitleID, cppstring(129, L'a'));
    fHost.UserType(PageIds::kTitleID, cppstring(130, L'a'));
    EXPECT_EQ(2u, dialogs.Shown().size()) << "every edit past the limit warns";
    EXPECT_FALSE(fLogic.OnOK());
    // Stops the test if the third message is absent, since the next line indexes it.
    ASSERT_EQ(3u, dialogs.Shown().size());
    EXPECT_EQ(S(L"IDSX_WARNING_PAGETITLE_TOO_LONG"), dialogs.Shown()[2].text);
    EXPECT_EQ(PageIds::kTitleID, fHost.focused);
}

// The same options struct is read by Initialize and written by OnOK, so anything the logic drops
// on the way shows up as a changed field. The graph paper and page information fields have no
// control in this host and must survive untouched.
TEST_F(PageOptionsDialog, ACustomColourAndTheFieldsWithoutControlsComeBackExactly)
{
    // The four components differ from one another, so a value written into the wrong channel would
    // show in the green or alpha check. The custom index must also come back, not be replaced by
    // the index of a standard colour.
    fOptions.color = GColor(0x1111, 0x2222, 0x3333, 0x7777, kColorIndexCustom);
    fOptions.graphPaper = true;
    fOptions.graphPaperLineSpacing = 0.3;
    fOptions.graphPaperLineColor = GColor(1, 2, 3, 4, 5);
    fOptions.displayPageInfo = true;
    fOptions.pageInfo = L"read me";
    Open();
    // Row 0 stands for a custom colour and the standard colours follow it, so standard colour n is
    // on row n + 1. Colour 12 is therefore picked below as row 1 + 12.
    EXPECT_EQ(0, C(PageIds::kColorComboID).activeRow) << "the custom row";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(0x2222, fOptions.color.green);
    EXPECT_EQ(0x7777, fOptions.color.alpha);
    EXPECT_EQ(kColorIndexCustom, fOptions.color.index);
    EXPECT_TRUE(fOptions.graphPaper);
    EXPECT_EQ(0.3, fOptions.graphPaperLineSpacing);
    EXPECT_EQ(5, fOptions.graphPaperLineColor.index);
    EXPECT_TRUE(fOptions.displayPageInfo);
    EXPECT_EQ(L"read me", fOptions.pageInfo);

    // A standard colour from the combo, with its index.
    fHost.UserSelectRow(PageIds::kColorComboID, 1 + 12);
    // OnOK can be called again on the same open dialog; it stores the present state of the
    // controls each time.
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(12, fOptions.color.index);
    // A cancelled chooser keeps the button's colour.
    SetChosenColorHook([](GColor*) { return false; });
    // The hook returns false without touching the colour, so the click must leave index 12 in
    // place for the next OK.
    fHost.UserClick(PageIds::kColorButtonID);
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(12, fOptions.color.index);
}

TEST_F(PageOptionsDialog, APageNumberTextWithoutTheMarkerIsShownUnchanged)
{
    // A translation whose page-number text has no marker, read after the shipped file.
    TempFolder files;
    // One entry in the table's own format, a key followed by quoted text. It replaces the usual
    // page-number text with one that has no place for the number.
    const std::string translation = files.WriteFile("Strings.txt", "IDSX_PAGE_NUMBER \"This page\"\n");
    // Empties the table first, so its content comes solely from the two files loaded next. Their
    // order matters: the translation is read last and its text for the same key is the one that
    // counts.
    ResetStringTableForTesting();
    LoadStringTable({TestTopLevelFolder() + L"Support/LocalizableStrings.txt", ConvertUTF8ToWide(translation)},
                    [](const cppstring&) {});
    // Opening must follow the load, because Initialize is what sets the label. With page number 2
    // and no marker to fill, the text stays "This page".
    Open();
    EXPECT_EQ(L"This page", C(PageIds::kPageNumberID).text);
    // The table is shared by the whole process, so the altered text is dropped here and does not
    // carry over.
    ResetStringTableForTesting();
}

// The names lie next to each other in the string table and the spacings are found by the same
// offset, so offset i must give both a name and a spacing.
TEST_F(PageOptionsDialog, TheSpacingNamesMatchTheSpacings)
{
    const int first = GetStringIndexByKey(L"IDSX_GRAPH_PAPER_WIDTH_SMALL");
    const int end = GetStringIndexByKey(L"IDSX_GRAPH_PAPER_WIDTH_LAST");
    // The LAST key is an end mark, one past the final name, so the difference is the number of
    // names: offsets 0, 1 and 2.
    ASSERT_EQ(3, end - first);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(PageIds::GetGraphPaperSpacing(i), 0.0) << ConvertWideToUTF8(GetStringByIndex(uint32_t(first + i)));
    // Offset 3 is the first one past the end, and the answer there is -1.0, not a usable spacing.
    EXPECT_EQ(-1.0, PageIds::GetGraphPaperSpacing(3));
}
}   // namespace

// --- The view -----------------------------------------------------------------------------------------------
namespace
{
// From here on the tests build the real GTK view; the fixture's headless host takes no part and
// only fOptions is used.
TEST_F(PageOptionsDialog, TheViewPlacesItsControlsAsItsTableSays)
{
    LXPageOptionsLiteDlg view(&fOptions);
    view.show();
    DrainEvents();
    EXPECT_EQ("Page Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(520, width);
    EXPECT_EQ(110, height);
    // An entry holds the id, left, top, width and height. The right edges line up: the symbol
    // button ends at 480 + 24 = 504 and the colour combo at 172 + 332 = 504.
    const PlacedControl placed[] = {{PageIds::kPageNumberID, 14, 14, 212, 16},
                                    {PageIds::kTitleID, 144, 38, 332, 24},
                                    {PageIds::kSymbolButtonID, 480, 36, 24, 30},
                                    {PageIds::kColorButtonID, 142, 76, 26, 24},
                                    {PageIds::kColorComboID, 172, 72, 332, 28}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    // The size is asserted before the row is indexed; the order is from left to right.
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_EQ("Page 2", ReadText(view, PageIds::kPageNumberID));
    EXPECT_EQ("Motion", ReadText(view, PageIds::kTitleID));
    view.hide();
}

// Runs the entire path: OSPageOptionsDialog opens the view, the script works it, and the options
// are filled when it returns true. The script has to be set beforehand, because the call returns
// only once the dialog has ended.
TEST_F(PageOptionsDialog, TheRealViewTakesTheTitleAndAStandardColour)
{
    SetNextDialogViewScript([](LXDialog& view) {
        Type(view, PageIds::kTitleID, "Forces");
        auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, PageIds::kColorComboID));
        // Row 0 is the custom row, so row 21 is standard colour 20, the index expected below.
        combo->set_active(1 + 20);
        EndWithOK(view);
    });
    ScriptedDialogs dialogs;
    EXPECT_TRUE(OSPageOptionsDialog(&fOptions));
    EXPECT_EQ(L"Forces", fOptions.title);
    EXPECT_EQ(20, fOptions.color.index);
    // The index alone is not enough: the colour's components must be those of the standard colour
    // too.
    EXPECT_TRUE(ColorsEqual(GetStandardColor(20), fOptions.color));

    SPageOptions cancelled = fOptions;
    // A script serves the next dialog, so the second run needs its own. Closing through the window
    // manager must count as a cancel, even with a new title already typed.
    SetNextDialogViewScript([](LXDialog& view) {
        Type(view, PageIds::kTitleID, "Never");
        CloseByWindowManager(view);
    });
    EXPECT_FALSE(OSPageOptionsDialog(&cancelled));
}
}   // namespace
