// The logic of the "Thermometer Options" dialog: the column a thermometer
// shows, its name, the values at the bottom and top of its scale and its
// second temperature axis, for one or several thermometers at once.
#pragma once

#include <vector>

#include "core/dialogs/GMeterRangeEntries.h"
#include "core/dialogs/GXPlatformDlg.h"

struct SGUIThermometerDlgOptions;

class GThermometerOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kColumnID = 2717,
        kHideColumnNameID = 2718,
        kLogAxisID = 2719,
        kTopID = 2720,
        kBottomID = 2721,
        kCelsiusID = 2722,
        kFahrenheitID = 2723,
        kNoneID = 2724,
        kTopUnitsID = 2725,
        kBottomUnitsID = 2726,
        kHelpPage = 121
    };

    GThermometerOptionsDlg();
    ~GThermometerOptionsDlg() override;

    void Initialize(void* window, SGUIThermometerDlgOptions* options);
    // Reads the controls into the record and checks the scale.  An entry the
    // person did not edit keeps the stored number exactly.
    bool OnOK() override;
    void OnHelp() override;

    void OnColumnChanged();
    void OnHideColumnNameClicked();
    void OnLogAxisChanged();
    void OnSecondAxisNone();
    void OnSecondAxisCelsius();
    void OnSecondAxisFahrenheit();
    // Typing a number makes it apply to every edited thermometer.
    void OnBottomChanged();
    void OnTopChanged();

    const std::vector<int>& GetSecondAxisIDs() const { return fSecondAxisRadioIDs; }

private:
    SGUIThermometerDlgOptions* fOptions = nullptr;
    std::vector<int> fSecondAxisRadioIDs;
    GMeterRangeEntries fRange;
};
