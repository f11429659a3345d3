#include "gui/dialogs/LXTextAnnotOptionsLiteDlg.h"

#include "core/resources/GHelpPages.h"

LXTextAnnotOptionsLiteDlg::LXTextAnnotOptionsLiteDlg(SGUITextAnnotationDlgOptions* options)
    : LXTextBoxOptionsView("Text Annotation Options", 482, 320), fEdgeColorLabel("Color:"),
      fThicknessLabel("Thickness:")
{
    using D = GTextAnnotationOptionsDlg;
    PlaceTextBoxControls(fLogic, {{18, 20, 146, 18},
                                  {168, 14, 292, 28},
                                  {6, 54, 158, 18},
                                  {168, 52, 26, 24},
                                  {200, 50, 260, 28},
                                  {18, 90, 148, 20},
                                  170,
                                  262,
                                  362,
                                  90,
                                  {28, 134, 426, 56}});
    Place(fFixed, fEdgeFrame, 18, 208, 444, 96);
    fShowEdgeCheck.set_label("_Border:");
    fShowEdgeCheck.set_use_underline(true);
    Place(fFixed, fShowEdgeCheck, 28, 204, 80, 20);
    RegisterControl(D::kShowEdgeCheckID, fShowEdgeCheck);
    PlaceCaption(fFixed, fEdgeColorLabel, 26, 234, 130, 16, true);
    Place(fFixed, fEdgeColorButton, 170, 228, 26, 24);
    RegisterControl(D::kEdgeColorButtonID, fEdgeColorButton);
    Place(fFixed, fEdgeColorCombo, 202, 228, 244, 28);
    RegisterControl(D::kEdgeColorComboID, fEdgeColorCombo);
    PlaceCaption(fFixed, fThicknessLabel, 26, 266, 130, 16, true);
    Place(fFixed, fThicknessList, 168, 260, 278, 28);
    RegisterControl(D::kThicknessListID, fThicknessList);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GTextAnnotationOptionsDlg::kHelpPage); });
    fEdgeColorButton.signal_clicked().connect(Forward(fLogic, &D::OnEdgeColorButton));
    fEdgeColorCombo.signal_changed().connect(Forward(fLogic, &D::OnEdgeColorComboChanged));
    fShowEdgeCheck.signal_clicked().connect(Forward(fLogic, &D::OnShowEdgeCheck));
    // The focused swatch leaves OK the default button.
    fEdgeColorButton.set_receives_default(false);
    show_all_children();
    StSuppressHandlers quiet(this);
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXTextAnnotOptionsLiteDlg::~LXTextAnnotOptionsLiteDlg() = default;
