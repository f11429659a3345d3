// The digital meter options dialog's logic on a headless host laid out as
// its view: column, short name, font, background and black text.  The
// alarm controls and the family list are not in the view.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GDigitalMeterOptionsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pages/GOptionDialogs.h"
#include "gui/dialogs/LXDigitalMeterOptionsLiteDlg.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using MeterIds = GDigitalMeterOptionsDlg;

// Rows of the colour combo: transparent, custom, then the standard colours.
int RowOf(int standard) { return standard + 2; }

// Runs the logic against a host without widgets. The logic gets pointers to the host and to
// fOptions, so tests set fOptions, call Open(), act on the host as the user would, and read the
// outcome from fOptions after OnOK(). The host is declared before the logic and so outlives it.
class DigitalMeterDialog : public testing::Test
{
protected:
    DigitalMeterDialog()
    {
        fHost.Add(MeterIds::kColumnID, Kind::kCombo);
        fHost.Add(MeterIds::kShortNameID, Kind::kTriState, L"_Use Short Name");
        fHost.Add(MeterIds::kFontButtonID, Kind::kFontButton);
        fHost.Add(MeterIds::kBackgroundLabelID, Kind::kLabel, L"Background:");
        fHost.Add(MeterIds::kColorButtonID, Kind::kColorButton);
        fHost.Add(MeterIds::kColorComboID, Kind::kColorCombo);
        fHost.Add(MeterIds::kBlackTextID, Kind::kTriState, L"_Display Text in Black");
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        // These handlers stand for the view's signal connections. The font button has none, so a
        // picked font becomes known to the logic when OnOK() reads the control.
        fHost.OnChange(MeterIds::kColumnID, [this] { fLogic.OnColumnChanged(); });
        fHost.OnChange(MeterIds::kShortNameID, [this] { fLogic.OnUseShortNameClicked(); });
        fHost.OnChange(MeterIds::kBlackTextID, [this] { fLogic.OnDisplayBlackTextClicked(); });
        fHost.OnChange(MeterIds::kColorButtonID, [this] { fLogic.OnBackgroundColorButton(); });
        fHost.OnChange(MeterIds::kColorComboID, [this] { fLogic.OnBackgroundColorCombo(); });
        fOptions.columnNames = {L"Time", L"Position"};
        fOptions.columnName = L"Position";
        fOptions.fontName = L"Sans";
        fOptions.backgroundColor = GetStandardColor(41);
    }
    // The colour hook is global, so it is removed here to keep one test's chooser answer out of
    // the next test.
    ~DigitalMeterDialog() override { SetChosenColorHook(nullptr); }
    // Loads the controls from fOptions. A test may call it again on the same host, and must do so
    // after changing fOptions, since the controls keep showing the earlier values until then.
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }

    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    GDigitalMeterOptionsDlg fLogic;
    SGUIDigitalMeterDlgOptions fOptions;
};

TEST_F(DigitalMeterDialog, BlackTextOnABlackBackgroundIsRefused)
{
    struct Case
    {
        const char* what;
        GColor background;
        bool transparent;
        bool blackText, applyBlackText;
        bool accepted;
    };
    // The alpha of a custom black makes no difference, so even the fully clear one is refused;
    // only the transparent flag lifts the rule. A check that shows on counts as on even when
    // applyBlackText is false, because some meters would still end up with black text on black.
    const Case cases[] = {
        {"standard black", GetStandardColor(46), false, true, true, false},
        {"custom black, half transparent", GColor(0, 0, 0, 0x8000, kColorIndexCustom), false, true, true, false},
        {"custom black, clear", GColor(0, 0, 0, 0, kColorIndexCustom), false, true, true, false},
        {"mixed check showing on", GetStandardColor(46), false, true, false, false},
        {"check off", GetStandardColor(46), false, false, true, true},
        {"transparent", GetStandardColor(46), true, true, true, true},
        {"white", GetStandardColor(41), false, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All four fields are written on each pass because OnOK() stores its results in the same
        // options.
        fOptions.backgroundColor = c.background;
        fOptions.transparent = c.transparent;
        fOptions.blackText = c.blackText;
        fOptions.applyBlackText = c.applyBlackText;
        Open();
        // Catches the error box, which would otherwise count as an unanswered dialog. A new one
        // for each case keeps Shown() to that case's boxes.
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.accepted, fLogic.OnOK());
        // Must be fatal: with no box shown, the Shown()[0] below would read past the end.
        ASSERT_EQ(c.accepted ? 0u : 1u, dialogs.Shown().size());
        if (!c.accepted)
        {
            EXPECT_EQ(S(L"IDSX_SAME_COLOR_ERROR"), dialogs.Shown()[0].text);
        }
    }
}

TEST_F(DigitalMeterDialog, TheTransparentRowStoresTransparencyWithTheGreyShown)
{
    Open();
    // Standard colour 41 sits at row 43, behind the transparent and custom rows.
    EXPECT_EQ(RowOf(41), C(MeterIds::kColorComboID).activeRow);
    // Choosing transparent also changes the colour button to standard colour 44, and OK stores
    // that grey along with the flag, so the earlier colour 41 is not kept.
    fHost.UserSelectRow(MeterIds::kColorComboID, 0);
    EXPECT_TRUE(ColorsEqual(GetStandardColor(44), C(MeterIds::kColorButtonID).color));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.transparent);
    EXPECT_EQ(44, fOptions.backgroundColor.index);
    EXPECT_TRUE(fOptions.applyBackground);

    // Already transparent: row 0 and the grey, and a plain OK keeps it.
    SGUIDigitalMeterDlgOptions stored;
    stored.columnNames = fOptions.columnNames;
    // Colour 12 is there to be replaced: a transparent background shows the grey and writes it
    // back, so the index after OK is 44, not 12.
    stored.backgroundColor = GetStandardColor(12);
    stored.transparent = true;
    fOptions = stored;
    Open();
    EXPECT_EQ(0, C(MeterIds::kColorComboID).activeRow);
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.transparent);
    EXPECT_EQ(44, fOptions.backgroundColor.index);
}

TEST_F(DigitalMeterDialog, ACancelledColourChooserChangesNothing)
{
    // False means that the chosen meters differ in background. The combo then has no active row,
    // and the value must stay false until the user settles on a colour.
    fOptions.applyBackground = false;
    Open();
    EXPECT_EQ(-1, C(MeterIds::kColorComboID).activeRow);
    // A hook returning false acts as a chooser that was cancelled. Both ways into the chooser are
    // tried, the button and the custom row.
    SetChosenColorHook([](GColor*) { return false; });
    fHost.UserClick(MeterIds::kColorButtonID);
    EXPECT_FALSE(fOptions.applyBackground);
    // Selecting the row moves the combo before the chooser opens, so on a cancel the logic has to
    // put it back to no row.
    fHost.UserSelectRow(MeterIds::kColorComboID, 1);
    EXPECT_FALSE(fOptions.applyBackground);
    EXPECT_EQ(-1, C(MeterIds::kColorComboID).activeRow) << "the combo shows what it showed";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyBackground) << "every meter keeps its background";

    // A confirmed custom colour applies to all.
    SetChosenColorHook([](GColor* color) {
        *color = GColor(0x1234, 0x5678, 0x9ABC, 0xFFFF, kColorIndexCustom);
        return true;
    });
    fHost.UserSelectRow(MeterIds::kColorComboID, 1);
    // The flag is already set by the confirmed choice, before OK is pressed.
    EXPECT_TRUE(fOptions.applyBackground);
    ASSERT_TRUE(fLogic.OnOK());
    // The three channels of the custom colour differ, so a mix-up of green with another channel
    // would show here.
    EXPECT_EQ(0x5678, fOptions.backgroundColor.green);
    EXPECT_FALSE(fOptions.transparent);
}

TEST_F(DigitalMeterDialog, MixedFontsShowTheIndeterminateTextAndAPlainOKKeepsThem)
{
    // One unsettled part is enough for the button to show the indeterminate text instead of
    // "Serif". Each part keeps its own flag through OK, so italic, which the meters share, still
    // applies.
    fOptions.applyFontName = false;
    fOptions.applyBold = false;
    fOptions.bold = true;
    fOptions.fontName = L"Serif";
    Open();
    EXPECT_EQ(S(L"IDSX_LINUX_FONT_INDETERMINATE"), C(MeterIds::kFontButtonID).text);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyFontName);
    EXPECT_FALSE(fOptions.applyBold);
    EXPECT_TRUE(fOptions.applyItalic);

    // The picked text is split into family and styles. It names italic but not bold, so bold turns
    // from true to false, and picking a font settles the family and bold for all meters.
    fHost.UserPickFont(MeterIds::kFontButtonID, L"Mono" + S(L"IDSX_LINUX_ITALIC") + L" 14");
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyFontName);
    EXPECT_TRUE(fOptions.applyBold);
    EXPECT_EQ(L"Mono", fOptions.fontName);
    EXPECT_FALSE(fOptions.bold);
    EXPECT_TRUE(fOptions.italic);

    // Known fonts show at size 10.
    fOptions.applyFontName = fOptions.applyBold = true;
    fOptions.fontName = L"Sans";
    fOptions.bold = true;
    fOptions.italic = false;
    Open();
    EXPECT_EQ(L"Sans" + S(L"IDSX_LINUX_BOLD") + L" 10", C(MeterIds::kFontButtonID).text);
}

TEST_F(DigitalMeterDialog, TheColumnAndTheAbsentAlarmControls)
{
    // The host has no alarm controls, so the logic finds nothing to read for these fields and must
    // hand them back as they came, apply flags included.
    fOptions.alarmEnabled = true;
    fOptions.alarmAbove = false;
    fOptions.applyAlarmValue = false;
    fOptions.alarmValue = 1.0 / 3.0;
    fOptions.alertSound = true;
    fOptions.shortName = true;
    Open();
    // "Position" is the second of the two column names, hence row 1.
    EXPECT_EQ(1, C(MeterIds::kColumnID).activeRow);
    EXPECT_TRUE(C(MeterIds::kShortNameID).active);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(L"Position", fOptions.columnName);
    EXPECT_TRUE(fOptions.alarmEnabled);
    EXPECT_FALSE(fOptions.alarmAbove);
    EXPECT_TRUE(fOptions.applyAlarmAbove);
    EXPECT_FALSE(fOptions.applyAlarmValue);
    // The comparison is exact on purpose: one third would not survive a trip through a short
    // decimal text, so equality shows that the value was left untouched.
    EXPECT_EQ(1.0 / 3.0, fOptions.alarmValue);
    EXPECT_TRUE(fOptions.alertSound);

    // Meters of different columns: no row, and none chosen keeps each one's.
    fOptions.applyColumn = false;
    fOptions.applyShortName = false;
    Open();
    EXPECT_EQ(-1, C(MeterIds::kColumnID).activeRow);
    EXPECT_FALSE(C(MeterIds::kShortNameID).determinate);
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyColumn);
    EXPECT_FALSE(fOptions.applyShortName);
    fHost.UserSelectRow(MeterIds::kColumnID, 0);
    fHost.UserClick(MeterIds::kShortNameID);
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyColumn);
    EXPECT_EQ(L"Time", fOptions.columnName);
    EXPECT_TRUE(fOptions.applyShortName);
}
}   // namespace

// --- The view -----------------------------------------------------------------------------------------------
namespace
{
TEST_F(DigitalMeterDialog, TheViewPlacesItsControlsAsItsTableSays)
{
    // The real view is built on the fixture's options; the headless host and fLogic take no part
    // in this test.
    LXDigitalMeterOptionsLiteDlg view(&fOptions);
    view.show();
    // Showing only queues the layout work, so the events are handled before any place is read.
    DrainEvents();
    EXPECT_EQ("Digital Meter Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(366, width);
    EXPECT_EQ(284, height);
    // The column combo, the font button and the colour combo share one right edge: 88 + 250, 40 +
    // 298 and 156 + 182 all give 338.
    const PlacedControl placed[] = {{MeterIds::kColumnID, 88, 16, 250, 28},
                                    {MeterIds::kShortNameID, 34, 48, 160, 20},
                                    {MeterIds::kFontButtonID, 40, 92, 298, 28},
                                    {MeterIds::kBackgroundLabelID, 20, 192, 98, 16},
                                    {MeterIds::kColorButtonID, 122, 186, 26, 24},
                                    {MeterIds::kColorComboID, 156, 186, 182, 28},
                                    {MeterIds::kBlackTextID, 34, 228, 256, 20}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    // The alarm and family controls are really absent from the view, which is the situation the
    // headless host imitates.
    for (int id : {int(MeterIds::kAlarmEnabledID), int(MeterIds::kAlarmValueID), int(MeterIds::kFamilyID)})
        EXPECT_EQ(nullptr, FindControl(view, id)) << id;
    auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, MeterIds::kColorComboID));
    ASSERT_NE(nullptr, combo);
    // The 47 standard colours have indices 0 to 46, so the last row is RowOf(46) = 48.
    EXPECT_EQ(49, int(combo->get_model()->children().size())) << "transparent, custom and 47 colours";
    EXPECT_EQ(RowOf(41), combo->get_active_row_number());
    auto* font = dynamic_cast<Gtk::FontButton*>(FindControl(view, MeterIds::kFontButtonID));
    ASSERT_NE(nullptr, font);
    EXPECT_EQ("Sans 10", font->get_font_name());
    view.hide();
}

TEST_F(DigitalMeterDialog, TheRealViewRefusesBlackOnBlackUntilTheBackgroundChanges)
{
    fOptions.blackText = true;
    fOptions.backgroundColor = GetStandardColor(46);
    // The script is only stored here and runs inside OSDigitalMeterOptionsDialog, when the
    // ScriptedDialogs below is already in place to take the error box of the first OK.
    SetNextDialogViewScript([](LXDialog& view) {
        EndWithOK(view);
        EXPECT_TRUE(view.get_visible()) << "refused";
        auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, MeterIds::kColorComboID));
        // Setting the row on the live combo emits its changed signal, as a person's choice would,
        // and so moves the background from black to standard colour 41 before the second OK.
        combo->set_active(RowOf(41));
        EndWithOK(view);
    });
    ScriptedDialogs dialogs;
    EXPECT_TRUE(OSDigitalMeterOptionsDialog(&fOptions));
    // Exactly one box: the first OK raised it and the second passed without another.
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(S(L"IDSX_SAME_COLOR_ERROR"), dialogs.Shown()[0].text);
    EXPECT_EQ(41, fOptions.backgroundColor.index);
    EXPECT_TRUE(fOptions.blackText);
}
}   // namespace
