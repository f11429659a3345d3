/*
 * Lays out a calculator with a fit list, one value to type and a result label, and leaves the
 * working out to its logic. Names, units and result are labels registered by id like the controls,
 * so the logic can address them. Edits of the list or value go through Forward to the logic, which
 * is initialized last.
 */
#include "gui/dialogs/LXHelperInterpCalcOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

namespace
{
void PlaceInterpLabel(Gtk::Fixed& fixed, Gtk::Label& label, const char* text, bool right, int x, int y, int width)
{
    label.set_text(text);
    label.set_line_wrap(true);
    label.set_justify(right ? Gtk::JUSTIFY_RIGHT : Gtk::JUSTIFY_LEFT);
    // The justify setting works between wrapped lines; this alignment moves the text itself to the
    // right or left edge of the requested width.
    label.set_alignment(right ? 1.0f : 0.0f, 0.0f);
    label.set_size_request(width, 16);
    fixed.put(label, x, y);
}
}   // namespace

LXHelperInterpCalcOptionsDlg::LXHelperInterpCalcOptionsDlg(SGUIHelperDataInterpCalcDlgOptions* options)
    : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title("Interpolation Calculator Options");
    fFixed.set_size_request(424, 166);
    PlaceInterpLabel(fFixed, fFitLabel, "Curve Fit:", true, 4, 8, 72);
    fFits.set_size_request(374, 28);
    fFixed.put(fFits, 44, 28);
    RegisterControl(GHelperInterpCalcOptionsDlg::kFitListID, fFits);
    // Both name labels end at 240 (14 + 226 here, 8 + 232 for the base name), so the right-aligned
    // texts line up before the entry at 246.
    PlaceInterpLabel(fFixed, fTraceName, "runtime", true, 14, 72, 226);
    RegisterControl(GHelperInterpCalcOptionsDlg::kTraceNameID, fTraceName);
    fValue.set_size_request(116, 28);
    fValue.set_activates_default(true);
    fFixed.put(fValue, 246, 66);
    RegisterControl(GHelperInterpCalcOptionsDlg::kValueID, fValue);
    PlaceInterpLabel(fFixed, fTraceUnits, "runtime", false, 366, 72, 52);
    RegisterControl(GHelperInterpCalcOptionsDlg::kTraceUnitsID, fTraceUnits);
    PlaceInterpLabel(fFixed, fBaseName, "runtime", true, 8, 108, 232);
    RegisterControl(GHelperInterpCalcOptionsDlg::kBaseNameID, fBaseName);
    // The helper requests a height of 16, so the call that sets it to -1, the natural height, has
    // to come after it.
    PlaceInterpLabel(fFixed, fResult, "runtime", false, 248, 108, 112);
    // A long message takes the lines it needs.
    fResult.set_size_request(112, -1);
    RegisterControl(GHelperInterpCalcOptionsDlg::kResultID, fResult);
    PlaceInterpLabel(fFixed, fBaseUnits, "runtime", false, 366, 108, 52);
    RegisterControl(GHelperInterpCalcOptionsDlg::kBaseUnitsID, fBaseUnits);
    fAppearance.set_label("_Appearance..");
    fAppearance.set_use_underline(true);
    fAppearance.set_size_request(114, 28);
    fFixed.put(fAppearance, 30, 130);
    RegisterControl(GHelperInterpCalcOptionsDlg::kAppearanceID, fAppearance);
    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GHelperInterpCalcOptionsDlg::kHelpPage); });

    // Connected before Initialize, so a value the logic sets during it reaches these handlers
    // unless the view is suppressed.
    fFits.signal_changed().connect(Forward(fLogic, &GHelperInterpCalcOptionsDlg::OnCurveFitChanged));
    fValue.signal_changed().connect(Forward(fLogic, &GHelperInterpCalcOptionsDlg::OnValueEdited));
    fAppearance.signal_clicked().connect(Forward(fLogic, &GHelperInterpCalcOptionsDlg::OnAppearance));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXHelperInterpCalcOptionsDlg::~LXHelperInterpCalcOptionsDlg() = default;
