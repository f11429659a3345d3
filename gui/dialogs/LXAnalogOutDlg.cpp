/*
 * Builds the "Analog Out" view: a waveform choice, frequency and amplitude fields with a range
 * text beside each, and a check box. The constructor places and registers the controls and then
 * hands the caller's settings to the logic object. A change of waveform is passed to the logic at
 * once, whereas the two fields and the check box have no handler connected here.
 */
#include "gui/dialogs/LXAnalogOutDlg.h"

#include "core/resources/GHelpPages.h"

using AnalogOutIds = GAnalogOutDlg;

LXAnalogOutDlg::LXAnalogOutDlg(AnalogOutSettings* settings)
    : LXDialog(true), fWaveformLabel("Waveform:"), fFrequencyLabel("Frequency:"), fFrequencyRange("runtime"),
      fAmplitudeLabel("Amplitude:"), fVoltRange("runtime")
{
    get_vbox()->pack_start(fFixed);
    set_title("Analog Out");
    fFixed.set_size_request(366, 172);

    PlaceCaption(fFixed, fWaveformLabel, 10, 20, 88, 16, true);
    Place(fFixed, fWaveformCombo, 104, 14, 242, 28);
    RegisterControl(AnalogOutIds::kWaveformComboID, fWaveformCombo);
    PlaceCaption(fFixed, fFrequencyLabel, 32, 60, 108, 16, true);
    fFrequencyEdit.set_activates_default(true);
    Place(fFixed, fFrequencyEdit, 152, 54, 80, 28);
    RegisterControl(AnalogOutIds::kFrequencyEditID, fFrequencyEdit);
    // Registered, unlike the caption to the left, so this text can be reached by ID after
    // construction.
    PlaceWrappedLabel(fFixed, fFrequencyRange, 242, 58, 96, 16);
    RegisterControl(AnalogOutIds::kFrequencyRangeLabelID, fFrequencyRange);
    PlaceCaption(fFixed, fAmplitudeLabel, 32, 102, 108, 16, true);
    fAmplitudeEdit.set_activates_default(true);
    Place(fFixed, fAmplitudeEdit, 152, 94, 80, 28);
    RegisterControl(AnalogOutIds::kAmplitudeEditID, fAmplitudeEdit);
    PlaceWrappedLabel(fFixed, fVoltRange, 242, 96, 96, 16);
    RegisterControl(AnalogOutIds::kVoltRangeLabelID, fVoltRange);
    PlaceTriStateCheck(fFixed, fCreateParameters, "_Create User Parameters", 94, 136, 250, 20);
    RegisterControl(AnalogOutIds::kCreateParametersCheckID, fCreateParameters);

    // OK is answered by the logic, but Help opens its page directly, so that lambda captures
    // nothing.
    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(AnalogOutIds::kHelpPage); });
    fWaveformCombo.signal_changed().connect(Forward(fLogic, &GAnalogOutDlg::OnWaveformChanged));
    show_all_children();
    // Must follow the registrations, since the logic starts work on this window here.
    fLogic.Initialize(GetPlatformWindow(), settings);
}

LXAnalogOutDlg::~LXAnalogOutDlg() = default;
