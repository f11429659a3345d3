// The curve-fit dialog's request record and its factory.  The dialog picks
// an equation for one column of a graph, fits it (or takes coefficients
// typed by hand) and hands back a curve-fit box holding the model.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/foundation/cppstring.h"

class GUIHelperDataCurveFit;

// Filled by the graph's curve-fit command; the dialog fills the rest.
struct SCurveFitDlgInfo
{
    uint32_t graphID = 0;
    uint32_t yColumnID = 0;
    // Made by the dialog, null on entry; the caller attaches or deletes it.
    GUIHelperDataCurveFit* curveFit = nullptr;
    bool createColumn = false;
    bool plotColumn = false;
    bool showFit = true;
    bool onRightAxis = false;
    bool allowAutomatic = true;
    std::vector<cppstring> userEquations;      // generic form, the default variable
    std::vector<cppstring> userDescriptions;
    double sampleSpacing = 0.0;                // between the first two valid base values
};

// True when the person confirmed and the dialog made a box whose fit is
// complete.  curveFitMode: the curve-fit command (automatic or manual fits);
// else the model command (coefficients as typed).
//
// Until the dialog has a view it is shown through the dialog-answer hook as
// kind "GCurveFitDlg": title the dialog's title, buttons the names of the
// built-in equations.  The answer n >= 0 confirms with built-in equation n,
// OK (-5) with the equation chosen last (the first one at the start), any
// other answer cancels; without a hook it answers false.  On a confirmation
// the box gets a new model of that equation in the curve-fit data set, the
// fit is automatic in curve-fit mode when automatic fits are allowed and
// manual otherwise, and it is calculated over the graph's range.
bool OSCurveFitDialog(SCurveFitDlgInfo* info, bool curveFitMode);

// Tests: receives the record once a confirmed dialog has made its box, as
// the person would set the three choices and edit the user equations; a
// cancelled dialog hands it over without a box.
typedef std::function<void(SCurveFitDlgInfo*)> GCurveFitDialogEditor;
void SetCurveFitDialogEditor(GCurveFitDialogEditor editor);
