#include "gui/dialogs/LXDigitalOutDlg.h"

#include <algorithm>

#include "core/resources/GHelpPages.h"

using DigitalOutIds = GDigitalOutDlg;

LXDigitalOutDlg::LXDigitalOutDlg(GMBLPRXSourceRecord* record)
    : LXDialog(true), fUnitsLabel("run-time units"), fLinesLabel("Line(s):"), fIsLabel("is"),
      fComparisonHidden(fComparisonGroup), fGreaterThan(fComparisonGroup, "Greater Than"),
      fLessThan(fComparisonGroup, "Less Than"), fThresholdHidden(fThresholdGroup), fUseValue(fThresholdGroup),
      fUseParameter(fThresholdGroup)
{
    get_vbox()->pack_start(fFixed);
    set_title("Digital Out");
    fFixed.set_size_request(484, 178);

    Place(fFixed, fFrame, 12, 16, 464, 158);
    PlaceTriStateCheck(fFixed, fTurnOn, "Turn _ON When:", 20, 14, 134, 20);
    RegisterControl(DigitalOutIds::kTurnOnCheckID, fTurnOn);
    Place(fFixed, fColumnCombo, 26, 36, 438, 28);
    RegisterControl(DigitalOutIds::kColumnComboID, fColumnCombo);
    fValueEdit.set_activates_default(true);
    Place(fFixed, fValueEdit, 212, 66, 170, 28);
    RegisterControl(DigitalOutIds::kValueEditID, fValueEdit);
    PlaceWrappedLabel(fFixed, fUnitsLabel, 396, 72, 60, 16);
    RegisterControl(DigitalOutIds::kUnitsLabelID, fUnitsLabel);
    PlaceWrappedLabel(fFixed, fLinesLabel, 26, 140, 48, 16);
    // Wider and taller where the font needs it, so the caption is not cut.
    fLinesLabel.set_size_request(-1, -1);
    const Gtk::Requisition natural = fLinesLabel.size_request();
    fLinesLabel.set_size_request(std::max(48, natural.width), std::max(16, natural.height));
    RegisterControl(DigitalOutIds::kLinesLabelID, fLinesLabel);
    Place(fFixed, fLineCombo, 80, 134, 302, 28);
    RegisterControl(DigitalOutIds::kLineComboID, fLineCombo);
    Place(fFixed, fParameterCombo, 212, 98, 170, 28);
    RegisterControl(DigitalOutIds::kParameterComboID, fParameterCombo);
    PlaceWrappedLabel(fFixed, fIsLabel, 32, 90, 16, 16);
    RegisterControl(DigitalOutIds::kIsLabelID, fIsLabel);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(DigitalOutIds::kHelpPage); });

    // The hidden radios are placed nowhere: they only clear their groups.
    fFixed.put(fGreaterThan, 54, 74);
    RegisterControl(DigitalOutIds::kGreaterThanRadioID, fGreaterThan);
    fFixed.put(fLessThan, 54, 104);
    RegisterControl(DigitalOutIds::kLessThanRadioID, fLessThan);
    fFixed.put(fUseValue, 178, 74);
    RegisterControl(DigitalOutIds::kUseValueRadioID, fUseValue);
    fFixed.put(fUseParameter, 178, 104);
    RegisterControl(DigitalOutIds::kUseParameterRadioID, fUseParameter);
    SetHiddenRadio(fComparisonHidden, {DigitalOutIds::kGreaterThanRadioID, DigitalOutIds::kLessThanRadioID});
    SetHiddenRadio(fThresholdHidden, {DigitalOutIds::kUseValueRadioID, DigitalOutIds::kUseParameterRadioID});

    fTurnOn.signal_clicked().connect(Forward(fLogic, &GDigitalOutDlg::EnableControls));
    fColumnCombo.signal_changed().connect(Forward(fLogic, &GDigitalOutDlg::OnSensors));
    fParameterCombo.signal_changed().connect(Forward(fLogic, &GDigitalOutDlg::OnConstantCombo));
    fGreaterThan.signal_clicked().connect(ForwardRadio(fGreaterThan, fLogic, &GDigitalOutDlg::OnGreaterThan));
    fLessThan.signal_clicked().connect(ForwardRadio(fLessThan, fLogic, &GDigitalOutDlg::OnLessThan));
    fUseValue.signal_clicked().connect(ForwardRadio(fUseValue, fLogic, &GDigitalOutDlg::OnUseValue));
    fUseParameter.signal_clicked().connect(ForwardRadio(fUseParameter, fLogic, &GDigitalOutDlg::OnUseConstant));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), record);
}

LXDigitalOutDlg::~LXDigitalOutDlg() = default;
