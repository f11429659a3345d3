/*
 * Moves a waveform, its frequency and its amplitude between the caller's AnalogOutSettings and the
 * dialog, with the number entries written and read through fNumbers. Initialize keeps the record,
 * fills the controls and ends in OnWaveformChanged, which decides what is enabled and shown. OnOK
 * stores the chosen row, checks the numbers and sends failures through Refuse. The row number is
 * itself the stored waveform code: 0 is off, 1 uses only the amplitude, and 2 to 6 use both
 * numbers.
 */
#include "core/dialogs/GAnalogOutDlg.h"

#include <cmath>
#include <vector>

#include "core/collection/AnalogOutSettings.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
cppstring AnalogOutNumber(double value) { return ConvertRealToString(value, 3, kRealFormatGeneral); }

// The key's text with its low and high placeholders replaced.
cppstring AnalogOutRange(const wchar_t* key, const wchar_t* lowKey, double low, const wchar_t* highKey, double high)
{
    // The second replacement runs on the first one's result, so both numbers end up in one text;
    // for the frequency they are 0.5 and 166.
    cppstring text = ReplaceAll(GetStringByKey(key), GetStringByKey(lowKey), AnalogOutNumber(low));
    return ReplaceAll(text, GetStringByKey(highKey), AnalogOutNumber(high));
}

cppstring AnalogOutLimitMessage(const wchar_t* key, const wchar_t* subKey, double limit)
{
    return ReplaceAll(GetStringByKey(key), GetStringByKey(subKey), AnalogOutNumber(limit));
}
}   // namespace

GAnalogOutDlg::~GAnalogOutDlg() = default;

void GAnalogOutDlg::Initialize(void* window, AnalogOutSettings* settings)
{
    fPlatformWindow = window;
    fSettings = settings;
    if (fSettings == nullptr)
        return;
    std::vector<cppstring> waves;
    const int32_t first = GetStringIndexByKey(L"IDSX_ANALOG_WAVE1");
    const int32_t last = GetStringIndexByKey(L"IDSX_ANALOG_WAVE7");
    // A negative first index leaves the list empty, and the row chosen below then falls back to 0.
    for (int32_t index = first; first >= 0 && index <= last; ++index)
        waves.push_back(GetStringByIndex(uint32_t(index)));
    // A code from a document outside the list opens on the output off.
    const int32_t code = fSettings->waveForm;
    const int row = code >= 0 && code < int32_t(waves.size()) ? int(code) : 0;
    OSSetListItems(fPlatformWindow, kWaveformComboID, waves, cppstring(), row);
    fNumbers.Write(fPlatformWindow, kFrequencyEditID, fSettings->frequency);
    OSSetControlText(fPlatformWindow, kFrequencyRangeLabelID,
                     AnalogOutRange(L"IDSX_ANALOG_OUT_FREQRANGE", L"IDSX_ANALOG_OUT_FREQRANGE_LOW", kMinFrequency,
                                    L"IDSX_ANALOG_OUT_FREQRANGE_HIGH", kMaxFrequency));
    fNumbers.Write(fPlatformWindow, kAmplitudeEditID, fSettings->amplitude);
    OSSetControlText(fPlatformWindow, kVoltRangeLabelID,
                     AnalogOutRange(L"IDSX_ANALOG_OUT_VOLTRANGE", L"IDSX_ANALOG_OUT_VOLTRANGE_LOW", kMinAmplitude,
                                    L"IDSX_ANALOG_OUT_VOLTRANGE_HIGH", kMaxAmplitude));
    OSTriStateSetState(fPlatformWindow, kCreateParametersCheckID, true, fSettings->createConstant);
    // Runs last because it may replace what was just written: for row 0 it shows amplitude 0 and
    // clears the check.
    OnWaveformChanged();
}

int GAnalogOutDlg::SelectedWaveform() const
{
    const int row = GetListSelectionRow(fPlatformWindow, kWaveformComboID, 0);
    return row >= 0 && row < kWaveformCount ? row : 0;
}

// The entries are refilled from the record, so a number typed but not yet stored by OnOK is
// replaced when the waveform changes.
void GAnalogOutDlg::OnWaveformChanged()
{
    if (fSettings == nullptr)
        return;
    // Everything is enabled first, so the branches need only switch off what their waveform
    // doesn't use. Without this, a field disabled for an earlier row would stay disabled.
    for (int id : {kFrequencyEditID, kAmplitudeEditID, kCreateParametersCheckID})
        OSEnableControl(fPlatformWindow, id, true);
    const int row = SelectedWaveform();
    if (row == 0)
    {
        fNumbers.Write(fPlatformWindow, kFrequencyEditID, fSettings->frequency);
        fNumbers.Write(fPlatformWindow, kAmplitudeEditID, 0.0);
        for (int id : {kFrequencyEditID, kAmplitudeEditID, kCreateParametersCheckID})
            OSEnableControl(fPlatformWindow, id, false);
        OSTriStateSetState(fPlatformWindow, kCreateParametersCheckID, true, false);
    }
    else if (row == 1)
    {
        fNumbers.Write(fPlatformWindow, kFrequencyEditID, 0.0);
        OSEnableControl(fPlatformWindow, kFrequencyEditID, false);
        fNumbers.Write(fPlatformWindow, kAmplitudeEditID, fSettings->amplitude);
    }
    else
    {
        fNumbers.Write(fPlatformWindow, kFrequencyEditID, fSettings->frequency);
        fNumbers.Write(fPlatformWindow, kAmplitudeEditID, fSettings->amplitude);
    }
}

// The result is false in every case, so OnOK can assign it straight to its accepted flag.
bool GAnalogOutDlg::Refuse(const cppstring& message, int entryID)
{
    MessageBox(message);
    OSSetFocus(fPlatformWindow, entryID);
    OSSetEditSelection(fPlatformWindow, entryID, 0, -1);
    return false;
}

bool GAnalogOutDlg::OnOK()
{
    if (fSettings == nullptr)
        return false;
    fSettings->waveForm = int32_t(SelectedWaveform());
    bool accepted = true;
    const double frequency = fNumbers.Read(fPlatformWindow, kFrequencyEditID);
    // The finite test comes first because ordering comparisons with NaN are false, so NaN would
    // pass both limits. Waveforms 0 and 1 skip these checks: their frequency entry is disabled,
    // and row 1 shows 0, which is below the 0.5 minimum.
    if (fSettings->waveForm > 1 && !std::isfinite(frequency))
        accepted = Refuse(GetStringByKey(L"IDSX_ANALOG_OUT_BAD_FREQ"), kFrequencyEditID);
    else if (fSettings->waveForm > 1 && frequency < kMinFrequency)
        accepted = Refuse(AnalogOutLimitMessage(L"IDSX_ANALOG_OUT_FREQ_TOO_SMALL", L"IDSX_ANALOG_OUT_FREQ_TOO_SMALL_SUB",
                                                kMinFrequency),
                          kFrequencyEditID);
    else if (fSettings->waveForm > 1 && frequency > kMaxFrequency)
        accepted = Refuse(AnalogOutLimitMessage(L"IDSX_ANALOG_OUT_FREQ_TOO_BIG", L"IDSX_ANALOG_OUT_FREQ_TOO_BIG_SUB",
                                                kMaxFrequency),
                          kFrequencyEditID);
    else
    {
        fSettings->frequency = frequency;
        // Reached only once the frequency is accepted, so one OK shows at most one message. Both
        // limits are inclusive: 0 and 4 pass, 4.1 is refused.
        const double amplitude = fNumbers.Read(fPlatformWindow, kAmplitudeEditID);
        if (!std::isfinite(amplitude))
            accepted = Refuse(GetStringByKey(L"IDSX_ANALOG_OUT_BAD_AMPLITUDE"), kAmplitudeEditID);
        else if (amplitude < kMinAmplitude)
            accepted = Refuse(AnalogOutLimitMessage(L"IDSX_ANALOG_OUT_AMPLITUDE_TOO_SMALL",
                                                    L"IDSX_ANALOG_OUT_AMPLITUDE_TOO_SMALL_SUB", kMinAmplitude),
                              kAmplitudeEditID);
        else if (amplitude > kMaxAmplitude)
            accepted = Refuse(AnalogOutLimitMessage(L"IDSX_ANALOG_OUT_AMPLITUDE_TOO_BIG",
                                                    L"IDSX_ANALOG_OUT_AMPLITUDE_TOO_BIG_SUB", kMaxAmplitude),
                              kAmplitudeEditID);
        else
            fSettings->amplitude = amplitude;
    }
    bool determinate = true;
    bool active = false;
    OSTriStateGetState(fPlatformWindow, kCreateParametersCheckID, &determinate, &active);
    // An undecided check counts as off. This is stored even when a number was refused, as the
    // waveform is.
    fSettings->createConstant = determinate && active;
    return accepted;
}

void GAnalogOutDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
