/*
 * Carries one number and one unit row between the caller's record and two controls. Each edit of
 * the number goes straight into the record, and OnOK reads both controls again before judging them
 * together. The record is written even when OnOK refuses, so its contents count as accepted only
 * after a true result.
 */
#include "core/dialogs/GSetTemperatureDlg.h"

#include <cmath>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

GSetTemperatureDlg::~GSetTemperatureDlg() = default;

void GSetTemperatureDlg::Initialize(void* window, SetTemperatureRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    if (fRecord == nullptr)
        return;
    OSSetControlText(fPlatformWindow, kTemperatureEditID,
                     ConvertRealToString(fRecord->temperature, 3, kRealFormatGeneral));
    const std::vector<cppstring> names = {GetStringByKey(L"IDSX_SENSORMAP_UNITS_CELSIUS"),
                                          GetStringByKey(L"IDSX_SENSORMAP_UNITS_FARENHEIT"),
                                          GetStringByKey(L"IDSX_SENSORMAP_UNITS_KELVIN")};
    // The unit doubles as the list row, so the order of the names must stay 0, 1, 2. Units of 7
    // give row 0, which also keeps the index into the three names in range.
    const int row = fRecord->units == 1 || fRecord->units == 2 ? fRecord->units : 0;
    OSSetListItems(fPlatformWindow, kUnitsComboID, names, names[size_t(row)], row);
}

void GSetTemperatureDlg::OnTemperatureChanged()
{
    cppstring text;
    OSGetControlText(fPlatformWindow, kTemperatureEditID, &text);
    const double value = ConvertStringToReal(text);
    // The number is stored whether or not it is finite; only the OK button depends on that test.
    if (fRecord != nullptr)
        fRecord->temperature = value;
    OSEnableControl(fPlatformWindow, kDialogOKControl, std::isfinite(value));
}

bool GSetTemperatureDlg::OnOK()
{
    if (fRecord == nullptr)
        return false;
    cppstring text;
    OSGetControlText(fPlatformWindow, kTemperatureEditID, &text);
    fRecord->temperature = ConvertStringToReal(text);
    bool accepted = std::isfinite(fRecord->temperature);
    // Starts at -1 so that a list without a selection counts as no choice and the record's unit
    // stands.
    int row = -1;
    OSGetListSelection(fPlatformWindow, kUnitsComboID, &row);
    // Only a row of the list is a unit; without one a unit outside the
    // list becomes the Celsius the dialog opened on.
    if (row >= 0 && row <= 2)
        fRecord->units = row;
    else if (fRecord->units < 0 || fRecord->units > 2)
        fRecord->units = 0;
    // Absolute zero of each unit, in whole numbers.
    switch (fRecord->units)
    {
    case 0:
        // The bound itself is refused: -273 fails and -272.9 passes.
        accepted = accepted && fRecord->temperature > -273.0;
        break;
    case 1:
        accepted = accepted && fRecord->temperature > -459.0;
        break;
    default:   // 2, Kelvin
        accepted = accepted && fRecord->temperature > 0.0;
        break;
    }
    return accepted;
}

void GSetTemperatureDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
