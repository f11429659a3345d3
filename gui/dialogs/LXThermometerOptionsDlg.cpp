#include "gui/dialogs/LXThermometerOptionsDlg.h"

#include "core/dialogs/GDialogs.h"

LXThermometerOptionsDlg::LXThermometerOptionsDlg(SGUIThermometerDlgOptions* options)
    : LXDialog(true), fColumnLabel("Column:"), fScalingFrame("Scaling:"), fTopLabel("Top:"),
      fTopUnits("runtime units"), fBottomLabel("Bottom:"), fBottomUnits("runtime units"),
      fSecondAxisLabel("Second Axis:"), fHiddenRadio(fGroup), fNone(fGroup, "None"),
      fFahrenheit(fGroup, "Fahrenheit"), fCelsius(fGroup, "Celsius")
{
    using Ids = GThermometerOptionsDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Thermometer Options");
    fFixed.set_size_request(320, 302);

    PlaceRightLabel(fFixed, fColumnLabel, 8, 22, 68, 16);
    Place(fFixed, fColumn, 84, 18, 200, 28);
    RegisterControl(Ids::kColumnID, fColumn);
    fHideColumnName.set_label("Hide C_olumn Name");
    fHideColumnName.set_use_underline(true);
    Place(fFixed, fHideColumnName, 24, 56, 200, 20);
    RegisterControl(Ids::kHideColumnNameID, fHideColumnName);
    Place(fFixed, fScalingFrame, 12, 90, 298, 120);
    PlaceRightLabel(fFixed, fTopLabel, 26, 118, 70, 16);
    fTop.set_activates_default(true);
    Place(fFixed, fTop, 104, 110, 80, 28);
    RegisterControl(Ids::kTopID, fTop);
    PlaceWrappedLabel(fFixed, fTopUnits, 196, 118, 102, 16);
    RegisterControl(Ids::kTopUnitsID, fTopUnits);
    PlaceRightLabel(fFixed, fBottomLabel, 22, 152, 74, 16);
    fBottom.set_activates_default(true);
    Place(fFixed, fBottom, 104, 146, 80, 28);
    RegisterControl(Ids::kBottomID, fBottom);
    PlaceWrappedLabel(fFixed, fBottomUnits, 196, 152, 98, 16);
    RegisterControl(Ids::kBottomUnitsID, fBottomUnits);
    PlaceWrappedLabel(fFixed, fSecondAxisLabel, 14, 216, 110, 16);
    fLogAxis.set_label("_Log Axis");
    fLogAxis.set_use_underline(true);
    Place(fFixed, fLogAxis, 38, 182, 94, 20);
    RegisterControl(Ids::kLogAxisID, fLogAxis);
    // The hidden radio is placed nowhere: it only clears the visible three.
    fFixed.put(fNone, 132, 218);
    RegisterControl(Ids::kNoneID, fNone);
    fFixed.put(fFahrenheit, 132, 242);
    RegisterControl(Ids::kFahrenheitID, fFahrenheit);
    fFixed.put(fCelsius, 132, 268);
    RegisterControl(Ids::kCelsiusID, fCelsius);
    SetHiddenRadio(fHiddenRadio, {Ids::kNoneID, Ids::kFahrenheitID, Ids::kCelsiusID});

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    fColumn.signal_changed().connect(Forward(fLogic, &GThermometerOptionsDlg::OnColumnChanged), true);
    fHideColumnName.signal_clicked().connect(Forward(fLogic, &GThermometerOptionsDlg::OnHideColumnNameClicked), true);
    fLogAxis.signal_clicked().connect(Forward(fLogic, &GThermometerOptionsDlg::OnLogAxisChanged), true);
    fNone.signal_clicked().connect(ForwardRadio(fNone, fLogic, &GThermometerOptionsDlg::OnSecondAxisNone), true);
    fCelsius.signal_clicked().connect(
        ForwardRadio(fCelsius, fLogic, &GThermometerOptionsDlg::OnSecondAxisCelsius), true);
    fFahrenheit.signal_clicked().connect(
        ForwardRadio(fFahrenheit, fLogic, &GThermometerOptionsDlg::OnSecondAxisFahrenheit), true);
    fBottom.signal_changed().connect(Forward(fLogic, &GThermometerOptionsDlg::OnBottomChanged), true);
    fTop.signal_changed().connect(Forward(fLogic, &GThermometerOptionsDlg::OnTopChanged), true);
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXThermometerOptionsDlg::~LXThermometerOptionsDlg() = default;
