#include "gui/windows/LXMBLTessoraInterfaceWindowDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLTessoraInterface.h"

namespace
{
// clang-format off
const LXMBLTessoraInterfaceWindow::Layout kNormalLayout = {
    LXMBLTessoraInterfaceWindowDlg::kAreaWidth, LXMBLTessoraInterfaceWindowDlg::kAreaHeight,
    {
        // title, frame, site, name, reading
        {"CH1", {210, 18, 174, 66}, {334, 30, 48, 48}, {214, 32, 118, 32}, {214, 64, 118, 16}},
        {"CH2", {212, 90, 172, 66}, {334, 100, 48, 48}, {216, 104, 116, 32}, {216, 136, 112, 16}},
        {"CH3", {212, 160, 172, 66}, {334, 170, 48, 48}, {216, 174, 114, 32}, {216, 204, 114, 16}},
        {"CH4", {212, 230, 172, 66}, {334, 240, 48, 48}, {216, 244, 114, 32}, {216, 276, 112, 16}},
        {"DIG/SONIC1", {514, 18, 166, 66}, {520, 36, 48, 44}, {570, 32, 104, 32}, {570, 60, 104, 16}},
        {"DIG/SONIC2", {514, 90, 166, 66}, {520, 108, 48, 44}, {570, 104, 104, 32}, {570, 132, 106, 16}},
    },
    // Taller than the original layout: the version and battery text takes
    // four lines in this font, and three more where live readings stay off
    // until the box's operating system is updated.
    {514, 166, 166, 120},  // version and battery
    {514, 290, 142, 28},   // update OS
    {482, 354, 78, 26},    // Identify
    {4, 32, 202, 320},     // analog catalogue
    {10, 12, 152, 16},     // its heading
    {688, 32, 192, 322},   // digital catalogue
    {688, 12, 144, 16},    // its heading
    370, 302,              // waveform pictures
    "_Enhanced Timing Accuracy (Use With AC Power Only)",
    {284, 324, 392, 24},   // enhanced timing
    {216, 302, 154, 16},   // waveform caption
    684,                   // the check box's right limit: the digital catalogue
    368, 354,              // Help
    true, 402, 26,         // the box
};
// clang-format on
}   // namespace

LXMBLTessoraInterfaceWindowDlg::LXMBLTessoraInterfaceWindowDlg(GMBLTessoraInterface* owner)
    : LXMBLTessoraInterfaceWindow(owner)
{
    if (GetView() == nullptr)
        return;
    fControls.reset(new Controls());
    BuildControls(*fControls, kNormalLayout);
    FinishControls(*fControls, kNormalLayout);
    // The caption stays hidden in this layout.
    OSShowControl(GetPlatformWindow(), kWaveformCaptionID, false);
    UpdateControls();
}

LXMBLTessoraInterfaceWindowDlg::~LXMBLTessoraInterfaceWindowDlg()
{
    if (fControls != nullptr)
        RemoveControls(*fControls);
}

void LXMBLTessoraInterfaceWindowDlg::EnableControls(bool enabled)
{
    if (fControls == nullptr)
    {
        LXUtilityWindow::EnableControls(enabled);
        return;
    }
    EnableBoxControls(*fControls, enabled);
}

void LXMBLTessoraInterfaceWindowDlg::InitAnalogSensorList(const std::vector<SensorRecord>& records,
                                                          const cppstring& title)
{
    if (fControls != nullptr)
        fControls->analogList.InitWithSensorList(records, title, true);
}

void LXMBLTessoraInterfaceWindowDlg::InitDigitalSensorList(const std::vector<SensorRecord>& records,
                                                           const cppstring& title)
{
    if (fControls != nullptr)
        fControls->digitalList.InitWithSensorList(records, title, false);
}
