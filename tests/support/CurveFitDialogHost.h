// The curve-fit dialog's logic on a host of controls, wired as the views
// wire it, with its preview graph: what the person sees without a display.
#pragma once

#include "tests/support/DialogTestSupport.h"

#include "core/dialogs/GCurveFitDlg.h"

class GUIGraph2D;

class CurveFitDialogHost
{
public:
    // Describes the controls (the small layout leaves out the equation
    // text, the quality caption and value and the status line), makes the
    // preview graph of the record's graph and initialises the logic.
    CurveFitDialogHost(SCurveFitDlgInfo* info, bool curveFitMode, GCurveFitDlg& logic, bool small = false);
    ~CurveFitDialogHost();

    // The person's actions.
    void Click(int id) { host.UserClick(id); }
    // Clicks into the entry and types the text.
    void Type(int id, const cppstring& text);
    void ChooseEquation(uint32_t index);   // scrolls it into view and clicks it
    const cppstring& Text(int id) { return host.Get(id).text; }
    bool Checked(int id) { return host.Get(id).active; }
    bool Enabled(int id) { return host.Get(id).enabled; }
    bool Visible(int id) { return host.Get(id).visible; }
    int Response() const { return host.GetEndResponse(); }

    HeadlessDialog host;
    GCurveFitDlg& logic;
    GUIGraph2D* preview = nullptr;
};

// Until reset, OSCurveFitDialog in programs without a display runs the
// logic on such a host and lets the script act on it; the script ends it
// with a click on OK or Cancel (or neither, which cancels).
class ScriptedCurveFitDialog
{
public:
    typedef std::function<void(CurveFitDialogHost&)> Script;
    explicit ScriptedCurveFitDialog(std::vector<Script> scripts, bool small = false);
    ~ScriptedCurveFitDialog();
    // How many dialogs opened.
    int Opened() const { return fOpened; }

private:
    std::vector<Script> fScripts;
    bool fSmall;
    int fOpened = 0;
};

// Scripts of the common paths: choose the equation, fit it when the fit is
// automatic, then OK; or Cancel at once.
ScriptedCurveFitDialog::Script FitAndConfirm(uint32_t equation);
ScriptedCurveFitDialog::Script CancelCurveFit();
