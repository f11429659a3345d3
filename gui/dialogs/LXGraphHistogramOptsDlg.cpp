/*
 * Builds two pages by hand at pixel positions and wires each one to its own logic panel, with all
 * three logic objects given the same options record. The constructor keeps a fixed order: create
 * and register the controls, connect their signals, show them, then initialize the logic and have
 * both panels set the controls. User changes go through Forward to the panel that owns the page.
 * OK calls GetControls on both panels before the shell's OnOK gives the result.
 */
#include "gui/dialogs/LXGraphHistogramOptsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"

namespace
{
using Look = GGraphHistogramOptsPanel;
using Axes = GGraphHistogramAxesPanel;

// A caption on one line, centred in its place.
void PlaceCentredLabel(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height)
{
    label.set_line_wrap(true);
    label.set_justify(Gtk::JUSTIFY_CENTER);
    // Justification alone centres wrapped lines against each other; the 0.5 centres the block in
    // the requested width, and 0.0 keeps it at the top.
    label.set_alignment(0.5, 0.0);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
}
}   // namespace

LXGraphHistogramOptsDlg::LXGraphHistogramOptsDlg(const cppstring& title, SGUIGraphHistogramOptions* options)
    : fMajorCaption("Major Tick Style:"), fMinorCaption("Minor Tick Style:"), fCountsLabelCaption("Label:"),
      fColumnsCaption("Columns:"), fCountsMaxCaption("Top:"), fCountsMinCaption("Bottom:"),
      fBinLabelCaption("Label:"), fBinSizeCaption("Bin Size:"), fBinStartCaption("Bin Start:"),
      fBinMinCaption("Left:"), fBinMaxCaption("Right:")
{
    set_title(ConvertWideToUTF8(title));
    get_vbox()->add(fNotebook);
    // OK is answered by this class, since both pages have to be read first, while Help goes
    // straight to the shell.
    AddStandardButtons(true, true, true, [this] { return OnOKClicked(); }, [this] { fShell.OnHelp(); });
    BuildAppearancePage();
    BuildAxesPage();
    // Must come before the page is chosen at the end: GtkNotebook refuses to switch to a page
    // whose child is not visible.
    show_all_children();
    // The title, not a button beside it, starts with the focus: Enter is OK.
    fTitle.grab_focus();

    // The controls are registered by now, so the logic can address them by id. Their signals are
    // connected too, so a value set while the panels fill them reaches the handlers unless the
    // view is suppressed at that moment.
    fShell.Initialize(GetPlatformWindow(), options);
    fAppearance.Initialize(GetPlatformWindow(), options);
    fAppearance.SetControls();
    fAxes.Initialize(GetPlatformWindow(), options);
    fAxes.SetControls();
    // GTK reads a negative index as the last page and ignores one past the end, leaving the
    // current page.
    fNotebook.set_current_page(gLastGraphHistogramOptsPage);
}

LXGraphHistogramOptsDlg::~LXGraphHistogramOptsDlg() = default;

// Both panels are read before the shell runs, whatever tab is showing, so an edit on the hidden
// page counts as well. The shell's result is handed back unchanged to the button code.
bool LXGraphHistogramOptsDlg::OnOKClicked()
{
    fAppearance.GetControls();
    fAxes.GetControls();
    return fShell.OnOK();
}

void LXGraphHistogramOptsDlg::BuildAppearancePage()
{
    Gtk::Fixed& f = fPage0;
    f.set_size_request(688, 294);
    // Frame and controls are placed separately on the fixed surface, so moving the frame leaves
    // its controls behind. The row runs inside it: title 24 to 334, symbol button 344 to 368,
    // colour button 374 to 400, colour list 400 to 664, with the frame ending at 14 + 662 = 676.
    PlaceFrame(f, fTitleFrame, "Graph Title:", 14, 18, 662, 66);
    fTitle.set_activates_default(true);
    fTitle.set_size_request(310, 28);
    f.put(fTitle, 24, 38);
    RegisterControl(Look::kTitleID, fTitle);
    fInsertSymbol.set_size_request(24, 28);
    f.put(fInsertSymbol, 344, 38);
    RegisterControl(Look::kInsertSymbolID, fInsertSymbol);
    fTitleColorButton.set_size_request(26, 24);
    f.put(fTitleColorButton, 374, 38);
    RegisterControl(Look::kTitleColorButtonID, fTitleColorButton);
    fTitleColor.set_size_request(264, 28);
    f.put(fTitleColor, 400, 38);
    RegisterControl(Look::kTitleColorID, fTitleColor);
    auto check = [&](LXWidgetTriStateCheck& c, int id, const char* label, int y, int width) {
        c.set_label(label);
        c.set_use_underline(true);
        c.set_size_request(width, 20);
        f.put(c, 100, y);
        RegisterControl(id, c);
    };
    check(fShowLegend, Look::kShowLegendID, "Show _Legend", 94, 252);
    check(fAddNewData, Look::kAddNewDataID, "Add New _Data Sets and Columns", 122, 368);
    PlaceFrame(f, fGridFrame, "Grid:", 14, 154, 664, 94);
    PlaceWrappedLabel(f, fMajorCaption, 30, 182, 116, 18);
    PlaceWrappedLabel(f, fMinorCaption, 30, 216, 116, 16);
    struct Row
    {
        Gtk::ComboBoxText& style;
        LXWidgetColorButton& button;
        LXWidgetColorCombo& color;
        int styleID, buttonID, colorID, y;
    };
    // Both rows share their x positions and differ in y: the style list spans 148 to 370, the
    // button 376 to 402, and the colour list starts right there at 402.
    for (const Row& row : {Row{fMajorStyle, fMajorColorButton, fMajorColor, Look::kMajorTickStyleID,
                               Look::kMajorTickColorButtonID, Look::kMajorTickColorID, 176},
                           Row{fMinorStyle, fMinorColorButton, fMinorColor, Look::kMinorTickStyleID,
                               Look::kMinorTickColorButtonID, Look::kMinorTickColorID, 212}})
    {
        row.style.set_size_request(222, 28);
        f.put(row.style, 148, row.y);
        RegisterControl(row.styleID, row.style);
        row.button.set_size_request(26, 24);
        f.put(row.button, 376, row.y);
        RegisterControl(row.buttonID, row.button);
        row.color.set_size_request(264, 28);
        f.put(row.color, 402, row.y);
        RegisterControl(row.colorID, row.color);
    }
    fNotebook.append_page(f, "Graph Options");

    fTitleColorButton.signal_clicked().connect(Forward(fAppearance, &Look::OnTitleColorButtonClicked));
    fMajorColorButton.signal_clicked().connect(Forward(fAppearance, &Look::OnMajorTickColorButtonClicked));
    fMinorColorButton.signal_clicked().connect(Forward(fAppearance, &Look::OnMinorTickColorButtonClicked));
    fShowLegend.signal_clicked().connect(Forward(fAppearance, &Look::OnShowLegendClicked));
    fAddNewData.signal_clicked().connect(Forward(fAppearance, &Look::OnAddNewDataClicked));
    fTitleColor.signal_changed().connect(Forward(fAppearance, &Look::OnTitleColorChanged));
    fMajorColor.signal_changed().connect(Forward(fAppearance, &Look::OnMajorTickColorChanged));
    fMinorColor.signal_changed().connect(Forward(fAppearance, &Look::OnMinorTickColorChanged));
    fTitle.signal_changed().connect(Forward(fAppearance, &Look::OnTitleChanged));
    // Forward takes handlers without arguments, so this one tests the suppression itself and
    // passes the menu base and the id of the title entry.
    fInsertSymbol.signal_clicked().connect([this] {
        if (!IsSuppressed())
            fAppearance.PopupInsertSymbolMenu(Look::kInsertSymbolMenuBase, 0, 0, Look::kTitleID);
    });
}

void LXGraphHistogramOptsDlg::BuildAxesPage()
{
    Gtk::Fixed& f = fPage1;
    f.set_size_request(676, 340);
    // Puts the entry and registers it in one step, so the logic can reach every entry of this page
    // by id.
    auto entry = [&](Gtk::Entry& e, int id, int x, int y, int width) {
        e.set_activates_default(true);
        e.set_size_request(width, 28);
        f.put(e, x, y);
        RegisterControl(id, e);
    };
    // The two outer frames leave a gap of 10: this one ends at 10 + 428 = 438 and the bin frame
    // starts at 448.
    PlaceFrame(f, fCountsFrame, "Frequency-Axis:", 10, 16, 428, 304);
    PlaceWrappedLabel(f, fCountsLabelCaption, 20, 38, 46, 16);
    entry(fCountsLabel, Axes::kCountsAxisLabelID, 68, 34, 194);
    fStackColumns.set_label("Stac_k Columns");
    fStackColumns.set_use_underline(true);
    fStackColumns.set_size_request(198, 20);
    f.put(fStackColumns, 28, 72);
    RegisterControl(Axes::kStackColumnsID, fStackColumns);
    PlaceWrappedLabel(f, fColumnsCaption, 22, 102, 132, 16);
    fColumns.set_size_request(246, 172);
    f.put(fColumns, 16, 126);
    RegisterControl(Axes::kColumnsID, fColumns);
    PlaceFrame(f, fCountsScalingFrame, "Scaling", 270, 120, 158, 182);
    fCountsScaling.set_size_request(152, 28);
    f.put(fCountsScaling, 274, 138);
    RegisterControl(Axes::kCountsAxisScalingID, fCountsScaling);
    PlaceCentredLabel(f, fCountsMaxCaption, 304, 174, 82, 16);
    entry(fCountsMax, Axes::kCountsAxisMaxID, 304, 198, 82);
    PlaceCentredLabel(f, fCountsMinCaption, 304, 236, 82, 16);
    entry(fCountsMin, Axes::kCountsAxisMinID, 304, 262, 82);

    PlaceFrame(f, fBinFrame, "Bin-Axis:", 448, 16, 222, 304);
    PlaceWrappedLabel(f, fBinLabelCaption, 454, 38, 44, 20);
    entry(fBinLabel, Axes::kBinAxisLabelID, 500, 34, 156);
    PlaceWrappedLabel(f, fBinSizeCaption, 454, 84, 70, 16);
    entry(fBinSize, Axes::kBinSizeID, 528, 78, 128);
    PlaceWrappedLabel(f, fBinStartCaption, 454, 128, 70, 16);
    entry(fBinStart, Axes::kBinStartID, 528, 122, 128);
    PlaceFrame(f, fBinScalingFrame, "Scaling", 464, 166, 190, 146);
    fBinScaling.set_size_request(148, 28);
    f.put(fBinScaling, 494, 186);
    RegisterControl(Axes::kBinAxisScalingID, fBinScaling);
    PlaceWrappedLabel(f, fBinMinCaption, 506, 228, 42, 16);
    entry(fBinMin, Axes::kBinAxisMinID, 558, 228, 82);
    PlaceWrappedLabel(f, fBinMaxCaption, 502, 268, 46, 16);
    entry(fBinMax, Axes::kBinAxisMaxID, 558, 268, 82);
    fNotebook.append_page(f, "Bin and Frequency Options");

    fBinSize.signal_changed().connect(Forward(fAxes, &Axes::OnBinSizeChanged));
    // An edited bin start runs OnBinDivideChanged, a handler with a differently worded name. The
    // axis labels, the limits and the column tree have no signal connected here.
    fBinStart.signal_changed().connect(Forward(fAxes, &Axes::OnBinDivideChanged));
    fStackColumns.signal_clicked().connect(Forward(fAxes, &Axes::OnStackColumnsClicked));
    fBinScaling.signal_changed().connect(Forward(fAxes, &Axes::OnBinAxisScalingChanged));
    fCountsScaling.signal_changed().connect(Forward(fAxes, &Axes::OnCountsAxisScalingChanged));
}
