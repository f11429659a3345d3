/*
 * Builds the dialog that sets up a parameter control: which user parameter it shows, with its
 * value, places and increment, and its font and colours. The constructor places the controls in
 * three framed groups, registers those the logic addresses by ID, connects their signals and
 * finally hands the logic the window and the options. After that the view only passes signals on,
 * and OK goes through the logic's answer.
 */
#include "gui/dialogs/LXConstantOptsDlg.h"

#include "core/resources/GHelpPages.h"

LXConstantOptsDlg::LXConstantOptsDlg(SGUIConstantDlgOptions* options)
    : LXDialog(true), fEditParametersButton("_User Parameters...", true), fValueLabel("Value:"),
      fPlacesLabel("Places:"), fIncrementLabel("Increment:"), fTextLabel("Text:"), fBackgroundLabel("Background:")
{
    using D = GConstantOptsDlg;
    set_title("Parameter Control Options");
    fFixed.set_size_request(438, 332);
    get_vbox()->pack_start(fFixed);

    // The three frames stack without overlapping: 16 + 124 = 140, then 144 + 88 = 232, where the
    // colour frame starts and runs to 326 of the area's 332. A taller group means moving the ones
    // below it.
    PlaceFrame(fFixed, fParameterFrame, "User Parameter:", 12, 16, 416, 124);
    Place(fFixed, fParameterCombo, 18, 36, 228, 28);
    RegisterControl(D::kParameterComboID, fParameterCombo);
    Place(fFixed, fEditParametersButton, 270, 36, 146, 28);
    RegisterControl(D::kEditParametersButtonID, fEditParametersButton);
    // These three captions are not registered, so the logic cannot reach them by ID, unlike the
    // two colour captions further down.
    PlaceWrappedLabel(fFixed, fValueLabel, 22, 72, 230, 16);
    PlaceWrappedLabel(fFixed, fPlacesLabel, 228, 72, 68, 16);
    PlaceWrappedLabel(fFixed, fIncrementLabel, 306, 72, 88, 16);
    // The row's columns follow closely: the value ends at 18 + 228 = 246, the places run from 250
    // to 300 and the increment from 302 to 418, inside the frame's right edge at 428.
    Place(fFixed, fValueEntry, 18, 96, 228, 28);
    RegisterControl(D::kValueEntryID, fValueEntry);
    Place(fFixed, fPlacesCombo, 250, 96, 50, 28);
    RegisterControl(D::kPlacesComboID, fPlacesCombo);
    Place(fFixed, fIncrementEntry, 302, 96, 116, 28);
    RegisterControl(D::kIncrementEntryID, fIncrementEntry);
    // Enter in either entry then activates the window's default button.
    fValueEntry.set_activates_default(true);
    fIncrementEntry.set_activates_default(true);

    PlaceFrame(fFixed, fFontFrame, "Font:", 12, 144, 416, 88);
    Place(fFixed, fFontButton, 24, 162, 390, 28);
    // The font button is registered only; no handler of the logic is connected to it in this view.
    RegisterControl(D::kFontButtonID, fFontButton);

    PlaceFrame(fFixed, fColorsFrame, "Colors:", 12, 232, 416, 94);
    PlaceWrappedLabel(fFixed, fTextLabel, 20, 258, 88, 16);
    RegisterControl(D::kTextLabelID, fTextLabel);
    Place(fFixed, fTextColorButton, 112, 252, 26, 24);
    RegisterControl(D::kTextColorButtonID, fTextColorButton);
    Place(fFixed, fTextColorCombo, 142, 252, 272, 28);
    RegisterControl(D::kTextColorComboID, fTextColorCombo);
    PlaceWrappedLabel(fFixed, fBackgroundLabel, 20, 292, 88, 16);
    RegisterControl(D::kBackgroundLabelID, fBackgroundLabel);
    Place(fFixed, fBackgroundButton, 112, 286, 26, 24);
    RegisterControl(D::kBackgroundButtonID, fBackgroundButton);
    Place(fFixed, fBackgroundCombo, 142, 286, 272, 28);
    RegisterControl(D::kBackgroundComboID, fBackgroundCombo);

    // OK asks the logic and passes its answer back, while Help opens its page directly and needs
    // no state of the dialog.
    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GConstantOptsDlg::kHelpPage); });
    fParameterCombo.signal_changed().connect(Forward(fLogic, &D::OnConstantCombo));
    fEditParametersButton.signal_clicked().connect(Forward(fLogic, &D::OnEditConstants));
    fValueEntry.signal_changed().connect(Forward(fLogic, &D::OnValueEdit));
    fPlacesCombo.signal_changed().connect(Forward(fLogic, &D::OnPlacesCombo));
    fIncrementEntry.signal_changed().connect(Forward(fLogic, &D::OnIncrementEdit));
    fTextColorButton.signal_clicked().connect(Forward(fLogic, &D::OnTextColorButton));
    fTextColorCombo.signal_changed().connect(Forward(fLogic, &D::OnTextColorCombo));
    fBackgroundButton.signal_clicked().connect(Forward(fLogic, &D::OnBackgroundColorButton));
    fBackgroundCombo.signal_changed().connect(Forward(fLogic, &D::OnBackgroundColorCombo));
    // The focused swatch or font button leaves OK the default button.
    for (Gtk::Button* button : {static_cast<Gtk::Button*>(&fFontButton), static_cast<Gtk::Button*>(&fTextColorButton),
                                static_cast<Gtk::Button*>(&fBackgroundButton)})
        button->set_receives_default(false);
    show_all_children();
    // Last, because the logic may reach for any control registered above.
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXConstantOptsDlg::~LXConstantOptsDlg() = default;
