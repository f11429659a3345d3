#include "gui/dialogs/LXDigitalMeterOptionsLiteDlg.h"

#include "core/dialogs/GDialogs.h"

LXDigitalMeterOptionsLiteDlg::LXDigitalMeterOptionsLiteDlg(SGUIDigitalMeterDlgOptions* options)
    : LXDialog(true), fColumnLabel("Column:"), fFontFrame("Font:"), fColorsFrame("Colors:"),
      fBackgroundLabel("Background:")
{
    using Ids = GDigitalMeterOptionsDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Digital Meter Options");
    fFixed.set_size_request(366, 284);

    PlaceWrappedLabel(fFixed, fColumnLabel, 10, 20, 74, 16);
    Place(fFixed, fColumn, 88, 16, 250, 28);
    RegisterControl(Ids::kColumnID, fColumn);
    fShortName.set_label("_Use Short Name");
    fShortName.set_use_underline(true);
    // Wide enough for its whole caption beside the box.
    Place(fFixed, fShortName, 34, 48, 160, 20);
    RegisterControl(Ids::kShortNameID, fShortName);
    Place(fFixed, fFontFrame, 16, 74, 334, 84);
    Place(fFixed, fFont, 40, 92, 298, 28);
    RegisterControl(Ids::kFontButtonID, fFont);
    Place(fFixed, fColorsFrame, 14, 162, 338, 110);
    PlaceWrappedLabel(fFixed, fBackgroundLabel, 20, 192, 98, 16);
    RegisterControl(Ids::kBackgroundLabelID, fBackgroundLabel);
    Place(fFixed, fColorButton, 122, 186, 26, 24);
    RegisterControl(Ids::kColorButtonID, fColorButton);
    Place(fFixed, fColorCombo, 156, 186, 182, 28);
    RegisterControl(Ids::kColorComboID, fColorCombo);
    fBlackText.set_label("_Display Text in Black");
    fBlackText.set_use_underline(true);
    Place(fFixed, fBlackText, 34, 228, 256, 20);
    RegisterControl(Ids::kBlackTextID, fBlackText);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    fColumn.signal_changed().connect(Forward(fLogic, &GDigitalMeterOptionsDlg::OnColumnChanged), true);
    fShortName.signal_clicked().connect(Forward(fLogic, &GDigitalMeterOptionsDlg::OnUseShortNameClicked), true);
    fBlackText.signal_clicked().connect(Forward(fLogic, &GDigitalMeterOptionsDlg::OnDisplayBlackTextClicked), true);
    fColorButton.signal_clicked().connect(Forward(fLogic, &GDigitalMeterOptionsDlg::OnBackgroundColorButton), true);
    fColorCombo.signal_changed().connect(Forward(fLogic, &GDigitalMeterOptionsDlg::OnBackgroundColorCombo), true);
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXDigitalMeterOptionsLiteDlg::~LXDigitalMeterOptionsLiteDlg() = default;
