/*
 * Builds the "Animated Display Options" view, which has a point section with a nested
 * coordinate-system frame and a vector section. Three small helpers size, place and register the
 * entries, check boxes and buttons, so the constructor reads as a table of positions. Once the
 * controls are in place their signals are connected to the logic object, which then starts with
 * the caller's record. Each later change calls one logic method, and the logic reaches the widgets
 * through the IDs registered here.
 */
#include "gui/dialogs/LXAnimatedMeterOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

namespace
{
using MeterIds = GAnimatedMeterOptionsDlg;

}   // namespace

// The steps run in a fixed order: place and register, add the standard buttons, connect, show,
// then start the logic. A new control belongs before show_all_children, or it stays invisible
// unless it is shown separately.
LXAnimatedMeterOptionsDlg::LXAnimatedMeterOptionsDlg(SGUIAnimatedMeterDlgOptions* options)
    : LXDialog(true), fHorizontalCaption("Horizontal Range:"), fHMinCaption("Min:"), fHMaxCaption("Max:"),
      fVerticalCaption("Vertical Range:"), fVMinCaption("Min:"), fVMaxCaption("Max:"), fEveryCaption("(every "),
      fPointsCaption("points)"), fBackgroundCaption("Background Color:")
{
    fFixed.set_size_request(724, 318);
    get_vbox()->pack_start(fFixed);
    set_title("Animated Display Options");

    PlaceFrame(fFixed, fPointFrame, "Point Display Properties:", 8, 8, 476, 302);
    // Nested by position alone: it ends at 22 + 450 = 472 across and 28 + 150 = 178 down, inside
    // the outer frame's 484 and 310. Both frames are children of fFixed.
    PlaceFrame(fFixed, fSpaceFrame, "Coordinate System:", 22, 28, 450, 150);

    // The hidden radio comes first and is never placed: it clears the two.
    Gtk::RadioButton::Group group;
    // The local group is updated as each radio joins. It may go away when the constructor ends,
    // because GTK keeps the membership in the buttons themselves.
    fHiddenRadio = AddHiddenRadio(group, {MeterIds::kSymmetricID, MeterIds::kAsymmetricID});
    // Gtk::manage leaves the deletion to the container, so once put into fFixed these two must not
    // be deleted by hand.
    fSymmetric = Gtk::manage(new Gtk::RadioButton(group, "Symmetric Space (same units in both dimensions)"));
    fAsymmetric = Gtk::manage(new Gtk::RadioButton(group, "Asymmetric Space"));
    fFixed.put(*fSymmetric, 38, 52);
    fFixed.put(*fAsymmetric, 38, 76);
    RegisterControl(MeterIds::kSymmetricID, *fSymmetric);
    RegisterControl(MeterIds::kAsymmetricID, *fAsymmetric);

    // Widened to the left, so that its whole text ends where its table puts it.
    PlaceRightLabel(fFixed, fHorizontalCaption, 40, 106, 142, 16);
    // The Min and Max labels are registered along with their entries, so they can be reached by
    // ID; the row's own caption is not.
    PlaceWrappedLabel(fFixed, fHMinCaption, 186, 106, 46, 16);
    RegisterControl(MeterIds::kHMinLabelID, fHMinCaption);
    PlaceEntry(fHMin, MeterIds::kHMinID, 244, 100, 74, 28);
    PlaceWrappedLabel(fFixed, fHMaxCaption, 330, 106, 46, 16);
    RegisterControl(MeterIds::kHMaxLabelID, fHMaxCaption);
    PlaceEntry(fHMax, MeterIds::kHMaxID, 386, 100, 74, 28);
    PlaceRightLabel(fFixed, fVerticalCaption, 60, 138, 122, 16);
    PlaceWrappedLabel(fFixed, fVMinCaption, 186, 138, 46, 16);
    RegisterControl(MeterIds::kVMinLabelID, fVMinCaption);
    PlaceEntry(fVMin, MeterIds::kVMinID, 244, 136, 74, 28);
    PlaceWrappedLabel(fFixed, fVMaxCaption, 330, 138, 46, 16);
    RegisterControl(MeterIds::kVMaxLabelID, fVMaxCaption);
    PlaceEntry(fVMax, MeterIds::kVMaxID, 386, 136, 74, 28);

    // The underscore marks the Alt key letter. P, F, R, X, W, C, V, 1, 2 and 3 are taken by the
    // controls placed here, so a new caption needs another letter.
    PlaceButton(fAnimatePoint, MeterIds::kAnimatePointID, "Animate _Point", 138, 184, 212, 28);
    // This row reads as one phrase, "Leave Footprints (every [n] points)", with the entry between
    // two plain labels. The pieces sit close together: the check box ends at 26 + 144 = 170, the
    // first label runs from 180 to 236 and the entry from 246 to 298.
    PlaceCheck(fFootprints, MeterIds::kFootprintsID, "Leave _Footprints", 26, 220, 144, 20);
    PlaceWrappedLabel(fFixed, fEveryCaption, 180, 218, 56, 16);
    PlaceEntry(fInterval, MeterIds::kIntervalID, 246, 216, 52, 24);
    PlaceWrappedLabel(fFixed, fPointsCaption, 316, 220, 66, 16);
    PlaceCheck(fTrace, MeterIds::kTraceID, "T_race", 396, 220, 82, 20);
    PlaceCheck(fShowAxes, MeterIds::kShowAxesID, "Show A_xes", 26, 246, 144, 20);
    PlaceWrappedLabel(fFixed, fBackgroundCaption, 26, 272, 146, 16);
    // The swatch and the combo are placed by hand because none of the three helpers takes their
    // types.
    fBackgroundButton.set_size_request(26, 24);
    fFixed.put(fBackgroundButton, 188, 268);
    RegisterControl(MeterIds::kBackgroundButtonID, fBackgroundButton);
    fBackgroundCombo.set_size_request(224, 28);
    fFixed.put(fBackgroundCombo, 222, 268);
    RegisterControl(MeterIds::kBackgroundComboID, fBackgroundCombo);

    PlaceFrame(fFixed, fVectorFrame, "Vectors:", 494, 14, 220, 294);
    PlaceCheck(fShowNames, MeterIds::kShowNamesID, "Sho_w Names", 520, 38, 190, 20);
    PlaceCheck(fShowComponents, MeterIds::kShowComponentsID, "Show _Components", 520, 72, 190, 20);
    PlaceCheck(fShowValues, MeterIds::kShowValuesID, "Show _Values", 520, 108, 190, 20);
    PlaceButton(fVector1, MeterIds::kVector1ID, "Vector _1", 506, 174, 192, 28);
    PlaceButton(fVector2, MeterIds::kVector2ID, "Vector _2", 506, 216, 192, 28);
    PlaceButton(fVector3, MeterIds::kVector3ID, "Vector _3", 506, 254, 192, 28);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    // The person's changes reach the logic; the program's do not.
    fSymmetric->signal_clicked().connect(
        ForwardRadio(*fSymmetric, fLogic, &GAnimatedMeterOptionsDlg::OnSymmetricSpace));
    // Choosing one radio also emits clicked on the one that goes off, so the wrapper gets the
    // button as well as the handler.
    fAsymmetric->signal_clicked().connect(
        ForwardRadio(*fAsymmetric, fLogic, &GAnimatedMeterOptionsDlg::OnAsymmetricSpace));
    // GTK emits changed for text set by the program as well as for typing, so these signals go
    // through Forward instead of straight to the logic.
    fHMin.signal_changed().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnHorizontalMinChanged));
    fHMax.signal_changed().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnHorizontalMaxChanged));
    fVMin.signal_changed().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnVerticalMinChanged));
    fVMax.signal_changed().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnVerticalMaxChanged));
    fInterval.signal_changed().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnFootprintIntervalChanged));
    fAnimatePoint.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnAnimatePoint));
    fFootprints.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnLeaveFootprints));
    fTrace.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnTrace));
    fShowAxes.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnShowAxes));
    fShowNames.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnShowNames));
    fShowComponents.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnShowComponents));
    fShowValues.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnShowValues));
    fBackgroundButton.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnBackgroundColorButton));
    fBackgroundCombo.signal_changed().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnBackgroundColorCombo));
    fVector1.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnVector1));
    fVector2.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnVector2));
    fVector3.signal_clicked().connect(Forward(fLogic, &GAnimatedMeterOptionsDlg::OnVector3));

    // Showing comes before Initialize; the other way round it would undo any hiding done by the
    // logic.
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXAnimatedMeterOptionsDlg::~LXAnimatedMeterOptionsDlg() = default;

// Sizes an entry, puts it into fFixed and registers it under the given ID. Enter in the field
// activates the window's default button.
void LXAnimatedMeterOptionsDlg::PlaceEntry(Gtk::Entry& entry, int id, int x, int y, int width, int height)
{
    entry.set_activates_default(true);
    entry.set_size_request(width, height);
    fFixed.put(entry, x, y);
    RegisterControl(id, entry);
}

// Also turns on mnemonics, so an underscore in the label becomes an Alt key letter; a literal
// underscore has to be doubled.
void LXAnimatedMeterOptionsDlg::PlaceCheck(LXWidgetTriStateCheck& check, int id, const char* label, int x, int y,
                                           int width, int height)
{
    check.set_label(label);
    check.set_use_underline(true);
    check.set_size_request(width, height);
    fFixed.put(check, x, y);
    RegisterControl(id, check);
}

// Same steps as PlaceCheck, for a push button. The click handler is not connected here; the
// constructor does that later.
void LXAnimatedMeterOptionsDlg::PlaceButton(Gtk::Button& button, int id, const char* label, int x, int y, int width,
                                            int height)
{
    button.set_label(label);
    button.set_use_underline(true);
    button.set_size_request(width, height);
    fFixed.put(button, x, y);
    RegisterControl(id, button);
}
