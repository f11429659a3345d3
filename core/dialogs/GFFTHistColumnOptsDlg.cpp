/*
 * Edits display options that may stand for several columns at once, so each option has an "apply"
 * flag saying whether it holds for all of them. Initialize shows an option without its flag as
 * undecided: no row, no radio button or an indeterminate check box. The handlers raise the flags
 * for colour and precision mode when the person makes a choice, and OnOK settles the rest. The
 * precision count is guarded by fPrecisionPicked, since a count merely shown must not be applied.
 */
#include "core/dialogs/GFFTHistColumnOptsDlg.h"

#include "core/data/GColumnDisplayOptions.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

GFFTHistColumnOptsDlg::~GFFTHistColumnOptsDlg() = default;

void GFFTHistColumnOptsDlg::Initialize(void* view, GColumnDisplayOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    fRadioIDs.clear();
    fPrecisionPicked = false;
    if (fOptions == nullptr)
        return;
    FillColorCombo(view, kColorComboID, false, false);
    if (fOptions->applyColor)
    {
        OSSetColorButtonColor(view, kColorButtonID, fOptions->color);
        SelectColorInCombo(view, kColorComboID, fOptions->color, false, false);
    }
    else
        OSSetListSelection(view, kColorComboID, -1);
    // Exactly one radio button is on when the mode is shared, and neither when it is not, which
    // OnOK recognises later.
    if (fOptions->applyPrecisionDecimal)
    {
        OSSetCheck(view, fOptions->precisionDecimal ? kDecimalPlacesID : kSignificantFiguresID, true);
        OSSetCheck(view, fOptions->precisionDecimal ? kSignificantFiguresID : kDecimalPlacesID, false);
    }
    else
        for (int id : {int(kDecimalPlacesID), int(kSignificantFiguresID)})
            OSSetCheck(view, id, false);
    // A count is shown chosen only when every column has it.
    FillPrecision(ConvertLongToString(fOptions->precision), fOptions->precisionDecimal,
                  fOptions->applyPrecisionDecimal && fOptions->applyPrecision);
    OSTriStateSetState(view, kScientificID, fOptions->applyForceScientific, fOptions->forceScientific);
    fRadioIDs = {kDecimalPlacesID, kSignificantFiguresID};
}

// Works on a copy, because the combo is filled through a writable pointer and OnPrecisionMode
// still needs its own text for comparing.
void GFFTHistColumnOptsDlg::FillPrecision(const cppstring& current, bool decimal, bool allowSelection)
{
    cppstring text = current;
    FillPrecisionCombo(fPlatformWindow, kPrecisionID, &text, false, allowSelection, decimal);
}

bool GFFTHistColumnOptsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    void* view = fPlatformWindow;
    // Reads the colour only; applyColor is raised in the two colour handlers.
    GetColor(view, kColorComboID, kColorButtonID, &fOptions->color);
    bool on = false;
    OSGetCheck(view, kDecimalPlacesID, &on);
    if (on)
        fOptions->precisionDecimal = true;
    else
    {
        OSGetCheck(view, kSignificantFiguresID, &on);
        if (on)
            fOptions->precisionDecimal = false;
        else
            fOptions->applyPrecisionDecimal = false;
    }
    // Only a count the person picked is applied: columns keep their own
    // counts, and their automatic precision, otherwise.
    int row = -1;
    OSGetListSelection(view, kPrecisionID, &row);
    if (fPrecisionPicked && row >= 0)
    {
        cppstring text;
        OSGetControlText(view, kPrecisionID, &text);
        fOptions->applyPrecision = true;
        // A fixed count replaces automatic precision, so that is switched off for the columns
        // together with it.
        fOptions->applyAutomaticDecimal = true;
        fOptions->automaticDecimal = false;
        fOptions->precision = ConvertStringToInt(text);
    }
    // The locals start with the record's state, which goes back unchanged if the call does not
    // write them.
    bool determinate = fOptions->applyForceScientific, ticked = fOptions->forceScientific;
    OSTriStateGetState(view, kScientificID, &determinate, &ticked);
    fOptions->applyForceScientific = determinate;
    fOptions->forceScientific = ticked;
    return true;
}

void GFFTHistColumnOptsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GFFTHistColumnOptsDlg::OnColorCombo()
{
    // A cancelled colour chooser changes nothing.
    if (fOptions != nullptr && OnColorComboChanged(fPlatformWindow, kColorComboID, kColorButtonID, false, false))
        fOptions->applyColor = true;
}

void GFFTHistColumnOptsDlg::OnColorButton()
{
    if (fOptions != nullptr && ChooseCustomColor(fPlatformWindow, kColorComboID, kColorButtonID, false, false))
        fOptions->applyColor = true;
}

// Switches between decimal places and significant figures and carries the chosen count over. The
// count is read before the refill, which rebuilds the list for the new mode.
void GFFTHistColumnOptsDlg::OnPrecisionMode(int radioID, bool decimal)
{
    if (fOptions == nullptr)
        return;
    SetRadioButtonGroup(fPlatformWindow, std::vector<int>(fRadioIDs.begin(), fRadioIDs.end()), radioID);
    fOptions->applyPrecisionDecimal = true;
    fOptions->precisionDecimal = decimal;
    cppstring current;
    int row = -1;
    OSGetListSelection(fPlatformWindow, kPrecisionID, &row);
    if (row >= 0)
        OSGetControlText(fPlatformWindow, kPrecisionID, &current);
    FillPrecision(current, decimal, true);
    // A shown count the switch changed (0 to 1 significant figure) is the
    // one the person now sees chosen.
    cppstring shown;
    OSGetControlText(fPlatformWindow, kPrecisionID, &shown);
    // With no row chosen before, current is empty and would differ from any filled text, so row is
    // tested too; otherwise a count nobody picked would be applied.
    if (row >= 0 && shown != current)
        fPrecisionPicked = true;
}

void GFFTHistColumnOptsDlg::OnDecimalPlaces() { OnPrecisionMode(kDecimalPlacesID, true); }

void GFFTHistColumnOptsDlg::OnSignificantFigures() { OnPrecisionMode(kSignificantFiguresID, false); }

// Choosing a row counts as a pick, and a list left without a selection withdraws it.
void GFFTHistColumnOptsDlg::OnPrecisionChanged()
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, kPrecisionID, &row);
    fPrecisionPicked = row >= 0;
}

// Only changes the box; OnOK carries its state into the options.
void GFFTHistColumnOptsDlg::OnScientificClicked() { OSTriStateOnClick(fPlatformWindow, kScientificID, nullptr); }
