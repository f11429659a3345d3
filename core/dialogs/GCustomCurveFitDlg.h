// The logic of the "User Defined Function" dialog: the right-hand side of a
// fit equation of the user's own and its description, checked on OK.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

// The caller's record.  On entry the equation is the function form (its
// left-hand side up to and including the first "=") followed by the
// equation to start from; after OK it is the entry's text alone.
struct SCustomCurveFitDlgInfo
{
    cppstring equation;
    cppstring variableName;   // the fit's short variable name; never written
    cppstring description;
};

class GCustomCurveFitDlg : public GXPlatformDlg
{
public:
    enum
    {
        kEquationID = 1750,
        kDescriptionID = 1751,
        kFormID = 1752,
        kHelpPage = 45
    };

    GCustomCurveFitDlg() = default;
    ~GCustomCurveFitDlg() override;

    // Keeps the view and the caller's record and fills the three texts.
    void Initialize(void* window, SCustomCurveFitDlgInfo* info);
    // Writes both entries into the record, then checks the equation; a
    // refusal is told in a message box and puts the focus on the equation.
    bool OnOK() override;
    void OnHelp() override;

    // The check of OnOK on a text: empty when the equation is acceptable,
    // else the message shown.
    static cppstring CheckEquation(const cppstring& equation, const cppstring& variableName);

private:
    SCustomCurveFitDlgInfo* fInfo = nullptr;
};

// Runs the dialog on the record; true only on OK, the record then holding
// the typed equation and description.  Without a main window it is shown
// through the dialog-answer hook as kind "GCustomCurveFitDlg" and changes
// nothing.
bool OSCustomCurveFitDialog(SCustomCurveFitDlgInfo& info);
