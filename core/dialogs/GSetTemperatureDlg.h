// The logic of the "Set Temperature" dialog: the air temperature that the
// motion detector takes for the speed of sound, a number and its unit.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SetTemperatureRecord;

class GSetTemperatureDlg : public GXPlatformDlg
{
public:
    enum
    {
        kTemperatureEditID = 2564,
        kUnitsComboID = 2565,
        kHelpPage = 117
    };

    GSetTemperatureDlg() = default;
    ~GSetTemperatureDlg() override;

    // Keeps the view and the caller's record and fills the controls; units
    // other than 1 and 2 show the Celsius row.
    void Initialize(void* window, SetTemperatureRecord* record);
    // The person edited the temperature: stored at once, OK enabled only
    // for a finite number.
    void OnTemperatureChanged();
    // Stores the temperature and the chosen unit; true for a finite number
    // above the whole-number absolute zero of the unit (-273 C, -459 F, 0 K).
    // The number is never converted.  No message on a refusal.
    bool OnOK() override;
    void OnHelp() override;

private:
    SetTemperatureRecord* fRecord = nullptr;
};
