/*
 * Lays out a table of named parameters, each with a value and an increment, above precision
 * settings and three check boxes. The base view supplies the fixed area and places the precision
 * controls; this constructor adds the rest, routes the signals to the logic and finally has it
 * take up the record.
 */
#include "gui/dialogs/LXManualCurveFitOptsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

LXManualCurveFitOptsDlg::LXManualCurveFitOptsDlg(SGUIHelperDataCurveFitDlgOptions* options)
    : LXPrecisionOptionsView("Manual Curve Fit Options", 372, 402)
{
    using Logic = GManualCurveFitOptsDlg;
    PlaceFrame(fFixed, fParametersFrame, "Parameters:", 14, 10, 352, 246);
    fNameCaption.set_text("Name:");
    PlaceWrappedLabel(fFixed, fNameCaption, 26, 32, 62, 16);
    fValueCaption.set_text("Value:");
    PlaceWrappedLabel(fFixed, fValueCaption, 130, 32, 106, 16);
    fIncrementCaption.set_text("Increment:");
    PlaceWrappedLabel(fFixed, fIncrementCaption, 252, 32, 106, 16);
    // Rows are 32 apart: row 2 has its entries at 54 + 64 = 118 and its name at 126. The frame
    // ends at 256, so six rows fit (the sixth ends at 242) and a seventh would not.
    for (int k = 0; k < Logic::kRowCount; ++k)
    {
        fNames[k].set_text("runtime");
        PlaceWrappedLabel(fFixed, fNames[k], 22, 62 + 32 * k, 96, 16);
        RegisterControl(Logic::kFirstNameID + k, fNames[k]);
        fValues[k].set_activates_default(true);
        Place(fFixed, fValues[k], 130, 54 + 32 * k, 104, 28);
        RegisterControl(Logic::kFirstValueID + k, fValues[k]);
        fIncrements[k].set_activates_default(true);
        Place(fFixed, fIncrements[k], 252, 54 + 32 * k, 104, 28);
        RegisterControl(Logic::kFirstIncrementID + k, fIncrements[k]);
    }
    // The handlers stand in the same order as the four IDs: precision, decimal places, significant
    // figures, appearance.
    PlacePrecisionControls({Logic::kPrecisionID, Logic::kDecimalPlacesID, Logic::kSignificantFiguresID,
                            Logic::kAppearanceID, {14, 264, 352, 64}, {66, 286, 62, 28}, 162, 280, 300,
                            {34, 350, 110, 28}, "_Appearance..."},
                           {[this] { fLogic.OnPrecisionChanged(); }, [this] { fLogic.OnDecimalPlaces(); },
                            [this] { fLogic.OnSignificantFigures(); }, [this] { fLogic.OnAppearance(); }});
    // The three arrays run in parallel, so an entry added or moved in one must be matched in the
    // others. The boxes land at 332, 356 and 380.
    LXWidgetTriStateCheck* checks[3] = {&fShowError, &fShowOnGraph, &fUseEntireRange};
    const char* labels[3] = {"Show _Error", "_Show On Graph", "Use Entire _Range"};
    const int checkIDs[3] = {Logic::kShowErrorID, Logic::kShowOnGraphID, Logic::kUseEntireRangeID};
    for (int i = 0; i < 3; ++i)
    {
        // A copy for the handler to keep: the array is gone when a click comes, and OnCheck tells
        // the boxes apart by this ID.
        const int id = checkIDs[i];
        PlaceCheck(*checks[i], id, labels[i], {182, 332 + 24 * i, 164, 20}, [this, id] { fLogic.OnCheck(id); });
    }
    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GManualCurveFitOptsDlg::kHelpPage); });
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXManualCurveFitOptsDlg::~LXManualCurveFitOptsDlg() = default;
