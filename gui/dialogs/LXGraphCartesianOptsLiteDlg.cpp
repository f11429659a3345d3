/*
 * Builds a two-tab options dialog in which three logic objects work on one options record. The
 * constructor makes both pages first, then gives fShell, fAppearance and fAxes the window and the
 * record, and has the two page objects fill their controls. While the dialog is open, each page's
 * signals go to that page's own object. On OK both pages are read back before fShell decides, so
 * an edit on the tab not showing counts too.
 */
#include "gui/dialogs/LXGraphCartesianOptsLiteDlg.h"

#include "core/dialogs/GDialogs.h"
#include "gui/dialogs/LXXOptionsDlg.h"

LXGraphCartesianOptsLiteDlg::LXGraphCartesianOptsLiteDlg(SGUIGraphCartesianMultiDlgOptions* options)
    : fTitleFrame("Title:"), fExamineFrame("Examine:"), fAppearanceFrame("Appearance:"),
      fNote("Note:  Point Protector styles are set in the Column Options dialog for each column."),
      fYFrame("Y-Axis:"), fYLabelCaption("Label:"), fYColumnsCaption("Y-Axis Columns:"), fYScalingCaption("Scaling:"),
      fYTopCaption("Top:"), fYBottomCaption("Bottom:"), fXFrame("X-Axis:"), fXColumnCaption("Column:"),
      fRotationCaption("Rotate Tick Labels"), fDegreesCaption("Degrees"), fXScalingCaption("Scaling:"),
      fXLeftCaption("run-time"), fXRightCaption("run-time")
{
    set_title("Graph Options");
    get_vbox()->add(fNotebook);
    AddStandardButtons(true, true, true, [this] { return OnOKClicked(); }, [this] { OnHelpClicked(); });
    // Each call appends its own tab, so this order puts Graph Options at index 0 and Axes Options
    // at index 1. Swapping them would change which tab an index selects.
    BuildAppearancePage();
    BuildAxesPage();
    show_all_children();
    // All three objects get the same options pointer. For the two pages the order is window,
    // record, SetControls: the last takes no arguments, so it depends on what the calls before it
    // left in the object.
    fShell.SetPlatformWindow(GetPlatformWindow());
    fShell.SetOptions(options);
    fAppearance.SetPlatformWindow(GetPlatformWindow());
    fAppearance.SetOptions(options);
    fAppearance.SetControls();
    fAxes.SetPlatformWindow(GetPlatformWindow());
    fAxes.SetOptions(options);
    fAxes.SetControls();
    // GetLastPage is called on the class, not on fShell, so the choice of tab can carry over from
    // one dialog to the next.
    SetCurrentPage(GGraphCartesianOptsDlg::GetLastPage());
}

LXGraphCartesianOptsLiteDlg::~LXGraphCartesianOptsLiteDlg() = default;

// Both GetControls calls must come first, or fShell would judge a record without the user's latest
// edits. They run whichever tab is showing, and the answer returned is that of fShell.OnOK alone.
bool LXGraphCartesianOptsLiteDlg::OnOKClicked()
{
    fAppearance.GetControls();
    fAxes.GetControls();
    return fShell.OnOK();
}

void LXGraphCartesianOptsLiteDlg::OnHelpClicked() { fShell.OnHelp(); }

void LXGraphCartesianOptsLiteDlg::BuildAppearancePage()
{
    using Ids = GGraphCartesianOptsPanel;
    Gtk::Fixed& page = fAppearanceFixed;
    page.set_size_request(626, 326);
    fTitleFrame.set_size_request(602, 56);
    page.put(fTitleFrame, 14, 28);
    fTitle.set_activates_default(true);
    // This helper takes the control id together with the position. PlaceCaption, used on the other
    // page, takes no id, which is why two captions there are registered separately.
    LXXOptionsDlg::Place(*this, page, Ids::kTitleID, fTitle, 26, 46, 332, 26);
    LXXOptionsDlg::Place(*this, page, Ids::kInsertSymbolButtonID, fInsertSymbol, 366, 46, 22, 28);
    LXXOptionsDlg::Place(*this, page, Ids::kTitleColorButtonID, fTitleColorButton, 400, 46, 26, 24);
    LXXOptionsDlg::Place(*this, page, Ids::kTitleColorComboID, fTitleColorCombo, 428, 46, 176, 28);
    fExamineFrame.set_size_request(260, 88);
    page.put(fExamineFrame, 14, 142);
    fLegend.set_label("_Legend");
    // Makes the underscore in the label mark L as the key to press with Alt; with underline
    // handling off, the underscore itself would show.
    fLegend.set_use_underline(true);
    LXXOptionsDlg::Place(*this, page, Ids::kShowLegendID, fLegend, 44, 176, 116, 20);
    fAppearanceFrame.set_size_request(336, 146);
    page.put(fAppearanceFrame, 282, 114);
    fPointProtectors.set_label("_Point Protectors");
    fPointProtectors.set_use_underline(true);
    LXXOptionsDlg::Place(*this, page, Ids::kShowPointProtectorsID, fPointProtectors, 302, 142, 152, 20);
    fConnectPoints.set_label("_Connect Points");
    fConnectPoints.set_use_underline(true);
    LXXOptionsDlg::Place(*this, page, Ids::kConnectLinesID, fConnectPoints, 302, 174, 154, 20);
    fBarGraph.set_label("Bar _Graph");
    fBarGraph.set_use_underline(true);
    LXXOptionsDlg::Place(*this, page, Ids::kBarGraphID, fBarGraph, 302, 206, 136, 20);
    PlaceWrappedLabel(page, fNote, 468, 138, 134, 106);
    fNotebook.append_page(page, "Graph Options");

    // This handler needs four arguments, so it is a lambda with its own IsSuppressed test instead
    // of a Forward call. The last argument is the id of the title entry.
    fInsertSymbol.signal_clicked().connect([this] {
        if (!IsSuppressed())
            fAppearance.PopupInsertSymbolMenu(Ids::kInsertSymbolBaseID, 0, 0, Ids::kTitleID);
    });
    fTitleColorButton.signal_clicked().connect(
        Forward(fAppearance, &GGraphCartesianOptsPanel::OnTitleColorButtonClicked));
    fTitleColorCombo.signal_changed().connect(Forward(fAppearance, &GGraphCartesianOptsPanel::OnTitleColorChanged));
    fBarGraph.signal_clicked().connect(Forward(fAppearance, &GGraphCartesianOptsPanel::OnBarGraphClicked));
    fTitle.signal_changed().connect(Forward(fAppearance, &GGraphCartesianOptsPanel::OnTitleChanged));
    fConnectPoints.signal_clicked().connect(Forward(fAppearance, &GGraphCartesianOptsPanel::OnConnectLinesClicked));
    fLegend.signal_clicked().connect(Forward(fAppearance, &GGraphCartesianOptsPanel::OnShowLegendClicked));
    fPointProtectors.signal_clicked().connect(
        Forward(fAppearance, &GGraphCartesianOptsPanel::OnShowPointProtectorsClicked));
}

void LXGraphCartesianOptsLiteDlg::BuildAxesPage()
{
    using Ids = GGraphCartesianAxesPanel;
    Gtk::Fixed& page = fAxesFixed;
    page.set_size_request(626, 324);
    fYFrame.set_size_request(310, 320);
    page.put(fYFrame, 2, 8);
    LXXOptionsDlg::PlaceCaption(page, fYLabelCaption, 10, 26, 58, 16);
    fYLabel.set_activates_default(true);
    LXXOptionsDlg::Place(*this, page, Ids::kYLabelID, fYLabel, 70, 22, 234, 28);
    LXXOptionsDlg::PlaceCaption(page, fYColumnsCaption, 16, 56, 150, 16);
    LXXOptionsDlg::Place(*this, page, Ids::kYTreeID, fYTree, 18, 76, 286, 136);
    LXXOptionsDlg::PlaceCaption(page, fYScalingCaption, 22, 228, 58, 16, true);
    LXXOptionsDlg::Place(*this, page, Ids::kYScalingID, fYScaling, 92, 222, 184, 28);
    LXXOptionsDlg::PlaceCaption(page, fYTopCaption, 52, 264, 84, 16, true);
    fYTop.set_activates_default(true);
    LXXOptionsDlg::Place(*this, page, Ids::kYTopID, fYTop, 144, 254, 130, 28);
    LXXOptionsDlg::PlaceCaption(page, fYBottomCaption, 52, 298, 82, 16, true);
    fYBottom.set_activates_default(true);
    LXXOptionsDlg::Place(*this, page, Ids::kYBottomID, fYBottom, 144, 288, 130, 28);
    fXFrame.set_size_request(302, 320);
    // The Y frame ends at x 312 (2 + 310), so this one starts 8 pixels further on. Controls are
    // placed from the page's corner, so widening the left frame means shifting everything to its
    // right by hand.
    page.put(fXFrame, 320, 8);
    LXXOptionsDlg::PlaceCaption(page, fXColumnCaption, 330, 28, 60, 16);
    LXXOptionsDlg::Place(*this, page, Ids::kXColumnID, fXColumn, 392, 22, 220, 28);
    LXXOptionsDlg::PlaceCaption(page, fRotationCaption, 336, 74, 128, 16, true);
    LXXOptionsDlg::Place(*this, page, Ids::kXRotationID, fRotation, 472, 68, 56, 28);
    LXXOptionsDlg::PlaceCaption(page, fDegreesCaption, 540, 74, 64, 16);
    fAllMajorTicks.set_label("Make All Values Ma_jor Ticks");
    fAllMajorTicks.set_use_underline(true);
    LXXOptionsDlg::Place(*this, page, Ids::kXAllMajorTicksID, fAllMajorTicks, 348, 120, 256, 20);
    LXXOptionsDlg::PlaceCaption(page, fXScalingCaption, 334, 174, 86, 16, true);
    LXXOptionsDlg::Place(*this, page, Ids::kXScalingID, fXScaling, 426, 170, 186, 28);
    LXXOptionsDlg::PlaceCaption(page, fXLeftCaption, 380, 230, 78, 16, true);
    // This caption and the right one start out with the text "run-time" and are the only captions
    // given an id here, so they can be reached by id like the inputs.
    RegisterControl(Ids::kXLeftCaptionID, fXLeftCaption);
    LXXOptionsDlg::PlaceCaption(page, fXRightCaption, 384, 270, 74, 16, true);
    RegisterControl(Ids::kXRightCaptionID, fXRightCaption);
    fXLeft.set_activates_default(true);
    LXXOptionsDlg::Place(*this, page, Ids::kXLeftID, fXLeft, 470, 220, 118, 28);
    fXRight.set_activates_default(true);
    LXXOptionsDlg::Place(*this, page, Ids::kXRightID, fXRight, 470, 262, 118, 28);
    fNotebook.append_page(page, "Axes Options");

    // Connected before the constructor calls SetOptions and SetControls, so filling the controls
    // can already raise these signals. The rotation combo and the column tree get no handler here,
    // so a change in them does not call the panel from this list.
    fXScaling.signal_changed().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnXScalingChanged));
    fYScaling.signal_changed().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnYScalingChanged));
    fXColumn.signal_changed().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnXColumnChanged));
    fYLabel.signal_changed().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnYLabelChanged));
    fAllMajorTicks.signal_clicked().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnAllMajorTicksClicked));
    fXLeft.signal_changed().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnXLeftChanged));
    fXRight.signal_changed().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnXRightChanged));
    fYBottom.signal_changed().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnYBottomChanged));
    fYTop.signal_changed().connect(Forward(fAxes, &GGraphCartesianAxesPanel::OnYTopChanged));
}
