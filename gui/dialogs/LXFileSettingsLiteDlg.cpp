#include "gui/dialogs/LXFileSettingsLiteDlg.h"

#include <algorithm>

#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/widgets/LXWidgets.h"

LXFileSettingsLiteDlg::LXFileSettingsLiteDlg(SFileSettingsDlgOptions* options)
    : LXDialog(true),
      fIntroLabel("These settings are saved and restored with the file."),
      fAngleFrame("Angle Units for Trigonometric Calculations:"),
      fHiddenRadio(fAngleGroup),
      fDegreesRadio(fAngleGroup, "Degrees"),
      fRadiansRadio(fAngleGroup, "Radians"),
      fDerivativeLabel("Number of Points for Derivative Calculation:"),
      fGraphMatchFrame(std::string(69, ' ')),
      fTypesLabel("Types of Graphs:"),
      fSectionsLabel("Number of Sections:"),
      fBuildDateLabel("runtime -- new file warning")
{
    set_title("Settings for This File");
    fFixed.set_size_request(436, 330);
    get_vbox()->pack_start(fFixed);

    PlaceWrappedLabel(fFixed, fIntroLabel, 14, 8, 404, 26);
    fAngleFrame.set_size_request(418, 50);
    fFixed.put(fAngleFrame, 10, 32);
    fFixed.put(fDegreesRadio, 108, 52);
    RegisterControl(GFileSettingsDlg::kDegreesRadioID, fDegreesRadio);
    fFixed.put(fRadiansRadio, 228, 54);
    RegisterControl(GFileSettingsDlg::kRadiansRadioID, fRadiansRadio);
    SetHiddenRadio(fHiddenRadio, {GFileSettingsDlg::kDegreesRadioID, GFileSettingsDlg::kRadiansRadioID});

    fDerivativePoints.set_size_request(68, 28);
    fFixed.put(fDerivativePoints, 346, 86);
    RegisterControl(GFileSettingsDlg::kDerivativePointsListID, fDerivativePoints);
    PlaceWrappedLabel(fFixed, fDerivativeLabel, 22, 90, 314, 16);

    PlaceTriStateCheck(fFixed, fShowZero, "Show _Zero Button on Toolbar", 18, 126, 222, 20);
    RegisterControl(GFileSettingsDlg::kShowZeroCheckID, fShowZero);

    // The frame's blank label keeps its top line clear under check box 2056.
    fGraphMatchFrame.set_size_request(418, 82);
    fFixed.put(fGraphMatchFrame, 10, 154);
    PlaceTriStateCheck(fFixed, fShowGraphMatch, "Show Graph Match Button on Toolbar", 20, 148, 270, 24);
    RegisterControl(GFileSettingsDlg::kShowGraphMatchCheckID, fShowGraphMatch);
    PlaceWrappedLabel(fFixed, fTypesLabel, 18, 176, 118, 16);
    PlaceTriStateCheck(fFixed, fConstant, "Constant", 142, 172, 84, 24);
    RegisterControl(GFileSettingsDlg::kGraphMatchConstantCheckID, fConstant);
    PlaceTriStateCheck(fFixed, fLinear, "Linear", 234, 172, 62, 24);
    RegisterControl(GFileSettingsDlg::kGraphMatchLinearCheckID, fLinear);
    PlaceTriStateCheck(fFixed, fQuadratic, "Quadratic", 310, 172, 94, 24);
    RegisterControl(GFileSettingsDlg::kGraphMatchQuadraticCheckID, fQuadratic);
    PlaceWrappedLabel(fFixed, fSectionsLabel, 32, 204, 216, 16);
    fSections.set_size_request(126, 28);
    fFixed.put(fSections, 256, 200);
    RegisterControl(GFileSettingsDlg::kGraphMatchSectionsListID, fSections);

    PlaceWrappedLabel(fFixed, fBuildDateLabel, 14, 242, 414, 72);
    RegisterControl(GFileSettingsDlg::kBuildDateLabelID, fBuildDateLabel);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    fDegreesRadio.signal_clicked().connect(
        sigc::bind(sigc::mem_fun(*this, &LXFileSettingsLiteDlg::OnAngleUnitClicked), int(GFileSettingsDlg::kDegreesRadioID)));
    fRadiansRadio.signal_clicked().connect(
        sigc::bind(sigc::mem_fun(*this, &LXFileSettingsLiteDlg::OnAngleUnitClicked), int(GFileSettingsDlg::kRadiansRadioID)));
    fShowGraphMatch.signal_clicked().connect(sigc::mem_fun(*this, &LXFileSettingsLiteDlg::OnShowGraphMatchClicked));
    fSections.signal_changed().connect(sigc::mem_fun(*this, &LXFileSettingsLiteDlg::OnSectionsChanged));
    show_all_children();
    // The hidden member of the angle-unit group is never shown.
    fHiddenRadio.hide();

    fLogic.Initialize(GetPlatformWindow(), options);
}

LXFileSettingsLiteDlg::~LXFileSettingsLiteDlg() = default;

void LXFileSettingsLiteDlg::OnAngleUnitClicked(int controlID)
{
    if (!IsSuppressed())
        SetRadioButtonGroup(GetPlatformWindow(), fLogic.GetRadioGroup(), controlID);
}

void LXFileSettingsLiteDlg::OnShowGraphMatchClicked()
{
    if (!IsSuppressed())
        fLogic.UpdateGraphMatchControls();
}

void LXFileSettingsLiteDlg::OnSectionsChanged()
{
    if (!IsSuppressed())
        fLogic.OnSectionsChanged();
}
