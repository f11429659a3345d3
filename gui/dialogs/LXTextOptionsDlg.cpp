#include "gui/dialogs/LXTextOptionsDlg.h"

#include "core/resources/GHelpPages.h"

LXTextOptionsDlg::LXTextOptionsDlg(SGUITextDlgOptions* options) : LXTextBoxOptionsView("Text Options", 484, 230)
{
    using D = GTextOptionsDlg;
    PlaceTextBoxControls(fLogic, {{20, 18, 146, 18},
                                  {170, 12, 290, 28},
                                  {10, 52, 124, 18},
                                  {140, 50, 26, 24},
                                  {170, 48, 290, 28},
                                  {20, 88, 148, 20},
                                  172,
                                  264,
                                  364,
                                  88,
                                  {30, 118, 426, 72}});
    fMakeAllTextVisibleCheck.set_label("_Make All Text Visible ");
    fMakeAllTextVisibleCheck.set_use_underline(true);
    Place(fFixed, fMakeAllTextVisibleCheck, 32, 190, 228, 26);
    RegisterControl(D::kMakeAllTextVisibleCheckID, fMakeAllTextVisibleCheck);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GTextOptionsDlg::kHelpPage); });
    fMakeAllTextVisibleCheck.signal_clicked().connect(Forward(fLogic, &D::OnMakeAllTextVisibleCheck));
    show_all_children();
    StSuppressHandlers quiet(this);
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXTextOptionsDlg::~LXTextOptionsDlg() = default;
