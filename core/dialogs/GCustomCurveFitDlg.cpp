/*
 * Splits an equation at its first equals sign for editing, then checks the typed right-hand side
 * before accepting it. Initialize has to run first, as it stores the window and the caller's
 * record that OnOK reads and writes. OnOK passes the text through CheckEquation, where an empty
 * result means accepted and anything else is the message to show.
 */
#include "core/dialogs/GCustomCurveFitDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/math/GMathEngine.h"
#include "core/resources/GHelpPages.h"
#include "core/sources/GFunctionModel.h"

GCustomCurveFitDlg::~GCustomCurveFitDlg() = default;

void GCustomCurveFitDlg::Initialize(void* window, SCustomCurveFitDlgInfo* info)
{
    fPlatformWindow = window;
    fInfo = info;
    if (fInfo == nullptr)
        return;
    const cppstring& text = fInfo->equation;
    const size_t equals = text.find(L'=');
    cppstring form;
    cppstring equation = text;
    // The equals sign stays with the form: "y=a*x" splits into "y=" and "a*x". Without one the
    // form is empty and the whole text goes into the equation entry.
    if (equals != cppstring::npos)
    {
        form = text.substr(0, equals + 1);
        equation = text.substr(equals + 1);
    }
    OSSetControlText(fPlatformWindow, kFormID, form);
    OSSetControlText(fPlatformWindow, kEquationID, equation);
    OSSetControlText(fPlatformWindow, kDescriptionID, fInfo->description);
}

cppstring GCustomCurveFitDlg::CheckEquation(const cppstring& equation, const cppstring& variableName)
{
    // The fixed-up copy only detects an entry with nothing left after fix-up; the checks below
    // work on the text as typed.
    cppstring fixed = equation;
    FixupEquationString(&fixed, 1, L"x");
    if (fixed.empty())
        return GetStringByKey(L"IDSX_EXPRESSION_IS_EMPTY");
    const cppstring message = ValidateModelEquation(equation, variableName);
    if (!message.empty())
        return message;
    // The list keeps the generic form: it must read back as a model.
    const cppstring generic = MakeGenericEquation(equation, variableName);
    // A failure here gets the general parser message, since the typed text itself has already
    // passed.
    if (!ValidateModelEquation(generic, GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB")).empty())
        return GetStringByKey(L"IDSX_GENERAL_PARSER_ERROR");
    return cppstring();
}

bool GCustomCurveFitDlg::OnOK()
{
    if (fInfo == nullptr)
        return false;
    cppstring equation = fInfo->equation;
    cppstring description = fInfo->description;
    OSGetControlText(fPlatformWindow, kEquationID, &equation);
    OSGetControlText(fPlatformWindow, kDescriptionID, &description);
    // The caller's record changes only when the text is accepted.
    const cppstring message = CheckEquation(equation, fInfo->variableName);
    if (message.empty())
    {
        fInfo->equation = equation;
        fInfo->description = description;
        return true;
    }
    MessageBox(message);
    OSSetFocus(fPlatformWindow, kEquationID);
    return false;
}

void GCustomCurveFitDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
