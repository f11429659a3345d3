// The logic of the "Analog Out" dialog: the waveform of a sensor interface's
// function generator, its frequency and amplitude, and whether user
// parameters follow them.
#pragma once

#include "core/dialogs/GKeptNumberEntries.h"
#include "core/dialogs/GXPlatformDlg.h"

struct AnalogOutSettings;

class GAnalogOutDlg : public GXPlatformDlg
{
public:
    enum
    {
        kAmplitudeEditID = 1390,
        kVoltRangeLabelID = 1391,
        kCreateParametersCheckID = 1392,
        kFrequencyEditID = 1393,
        kFrequencyRangeLabelID = 1394,
        kWaveformComboID = 1395,
        kHelpPage = 89,
        kWaveformCount = 7
    };
    static constexpr double kMinFrequency = 0.5;
    static constexpr double kMaxFrequency = 166.0;
    static constexpr double kMinAmplitude = 0.0;
    static constexpr double kMaxAmplitude = 4.0;

    GAnalogOutDlg() = default;
    ~GAnalogOutDlg() override;

    // Keeps the view and the caller's record and fills the controls.
    void Initialize(void* window, AnalogOutSettings* settings);
    // Enables the fields the chosen waveform uses and shows the record's
    // values in them.
    void OnWaveformChanged();
    // Checks the frequency (waveforms with one) and the amplitude and stores
    // them; a refusal shows a message and focuses the field.
    bool OnOK() override;
    void OnHelp() override;

private:
    // The chosen row, 0 (off) for none.
    int SelectedWaveform() const;
    bool Refuse(const cppstring& message, int entryID);

    AnalogOutSettings* fSettings = nullptr;
    GKeptNumberEntries fNumbers;
};
