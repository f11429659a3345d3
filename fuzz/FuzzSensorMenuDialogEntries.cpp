// Feeds the sensor menu's three small dialogs, headless: the photogate's
// distance or length (a motion, pulse, gate or other calibration, any
// choices, value and units), the count interval and the temperature (any
// stored number and unit).  The person's typing of any text into the value,
// units, interval and temperature entries, choices of any row (rows past
// the lists too), the special-symbol menu and OK follow.  No crash and no
// read past a list; every record that OK accepts holds a finite value above
// its limit: a distance above 0 with units, an interval above 0 in a unit
// of the list, a temperature above the whole-number absolute zero of its
// unit, each in a unit of its list.
//
// Input: byte 0 picks the dialog (and, for the distance, its calibration
// and choices); then the record's fields; then steps, each an opcode byte
// and its operands (see RunDistance, RunInterval and RunTemperature).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSetDistanceLengthDlg.h"
#include "core/dialogs/GSetRadiationIntervalDlg.h"
#include "core/dialogs/GSetTemperatureDlg.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/DialogTestSupport.h"

namespace
{
class SensorMenuFuzzInput : public fuzz::ByteReader
{
public:
    using ByteReader::ByteReader;
    // A number text: often one that reads as a number.
    cppstring NumberText()
    {
        const uint8_t kind = Byte();
        if (kind % 3 == 0)
            return Text();
        return ConvertRealToString(kind % 3 == 1 ? Real() : double(int8_t(Byte())) / 4.0, 6, kRealFormatGeneral);
    }
};

using Kind = HeadlessDialog::Kind;
using DL = GSetDistanceLengthDlg;

void RequireAcceptedDistance(const DistanceLengthRecord& record)
{
    if (!std::isfinite(record.value) || !(record.value > 0.0) || record.units.empty())
        std::abort();
}

void RunDistance(SensorMenuFuzzInput& in, uint8_t head)
{
    DistanceLengthRecord record;
    const wchar_t* const ids[] = {L"IDSX_PHOTOGATE_CALIB_MOTION_ID", L"IDSX_PHOTOGATE_CALIB_PULSE_ID",
                                  L"IDSX_PHOTOGATE_CALIB_GATE_ID"};
    const int calibration = (head >> 2) % 4;
    record.calibrationID = calibration < 3 ? GetStringByKey(ids[calibration]) : in.Text();
    record.calibrationName = in.Text();
    const int choices = (head >> 4) % 4;
    if (choices == 0)
        record.choices = {GetStringByKey(L"IDSX_KRT_MENU_TALBRIX_PICKET_FENCE"),
                          GetStringByKey(L"IDSX_KRT_MENU_CART_PICKET_FENCE"),
                          GetStringByKey(L"IDSX_KRT_MENU_TEN_SPOKE_PULLEY"),
                          GetStringByKey(L"IDSX_KRT_MENU_USER_DEFINED")};
    else
        for (int i = 0, n = (in.Byte() % 6) * (choices - 1); i < n; ++i)
            record.choices.push_back(in.Text());
    record.value = in.Real();
    const uint8_t units = in.Byte() % 3;
    record.units = units == 0   ? GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS")
                   : units == 1 ? GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET")
                                : in.Text();

    HeadlessDialog host;
    host.Add(DL::kCalibrationNameID, Kind::kLabel, L"runtime");
    host.Add(DL::kChoiceListID, Kind::kCombo);
    host.Add(DL::kChoiceLabelID, Kind::kLabel, L"runtime");
    host.Add(DL::kValueEditID, Kind::kEntry);
    host.Add(DL::kUnitsEditID, Kind::kEntry);
    host.Add(DL::kUnitsListID, Kind::kCombo);
    host.Add(DL::kSymbolButtonID, Kind::kButton);
    host.Add(kDialogOKControl, Kind::kButton);
    GSetDistanceLengthDlg logic;
    host.OnChange(DL::kChoiceListID, [&] { logic.OnCalibrationChoice(); });
    host.OnChange(DL::kValueEditID, [&] { logic.OnValueText(); });
    host.OnChange(DL::kUnitsEditID, [&] { logic.OnUnitsText(); });
    host.OnChange(DL::kUnitsListID, [&] { logic.OnUnitsChoice(); });
    logic.Initialize(host.GetPlatformWindow(), &record);

    for (int steps = 0; steps < 200 && !in.Done(); ++steps)
    {
        switch (in.Byte() % 6)
        {
        case 0:
            host.UserType(DL::kValueEditID, in.NumberText());
            break;
        case 1:
            host.UserType(DL::kUnitsEditID, in.Text());
            break;
        case 2:
            host.UserSelectRow(DL::kChoiceListID, in.Row(host.Get(DL::kChoiceListID).items.size()));
            break;
        case 3:
            host.UserSelectRow(DL::kUnitsListID, in.Row(host.Get(DL::kUnitsListID).items.size()));
            break;
        case 4:
        {
            logic.PopupInsertSymbolMenu(DL::kSymbolMenuBase, 0, 0, DL::kUnitsEditID);
            const size_t count = host.GetFloatingMenu().texts.size();
            const uint8_t pick = in.Byte();
            if (count > 0 && host.Get(DL::kUnitsEditID).enabled)
                host.ChooseFloatingMenuItem(int(pick % count));
            break;
        }
        default:
            if (logic.OnOK())
            {
                RequireAcceptedDistance(record);
                return;
            }
        }
    }
    if (logic.OnOK())
        RequireAcceptedDistance(record);
}

// Random typing into the entry, rows of the combo and OKs; every accepted
// record passes the check.
template <class Logic, class Check>
void TypeChooseAndConfirm(SensorMenuFuzzInput& in, HeadlessDialog& host, int entryID, int comboID, Logic& logic,
                          const Check& check)
{
    for (int steps = 0; steps < 200 && !in.Done(); ++steps)
    {
        switch (in.Byte() % 3)
        {
        case 0:
            host.UserType(entryID, in.NumberText());
            break;
        case 1:
            host.UserSelectRow(comboID, in.Row(host.Get(comboID).items.size()));
            break;
        default:
            if (logic.OnOK())
            {
                check();
                return;
            }
        }
    }
    if (logic.OnOK())
        check();
}

using RI = GSetRadiationIntervalDlg;

void RunInterval(SensorMenuFuzzInput& in)
{
    SetRadiationIntervalRecord record;
    record.interval = in.Real();
    record.timeUnit = in.Int32();
    HeadlessDialog host;
    host.Add(RI::kIntervalEditID, Kind::kEntry);
    host.Add(RI::kTimeUnitComboID, Kind::kCombo);
    host.Add(kDialogOKControl, Kind::kButton);
    GSetRadiationIntervalDlg logic;
    host.OnChange(RI::kIntervalEditID, [&] { logic.OnIntervalChanged(); });
    logic.Initialize(host.GetPlatformWindow(), &record);
    const auto check = [&] {
        if (!std::isfinite(record.interval) || !(record.interval > 0.0) || record.timeUnit < 0 ||
            record.timeUnit > 3)
            std::abort();
    };
    TypeChooseAndConfirm(in, host, RI::kIntervalEditID, RI::kTimeUnitComboID, logic, check);
}

using TD = GSetTemperatureDlg;

void RunTemperature(SensorMenuFuzzInput& in)
{
    SetTemperatureRecord record;
    record.temperature = in.Real();
    record.units = in.Int32();
    HeadlessDialog host;
    host.Add(TD::kTemperatureEditID, Kind::kEntry);
    host.Add(TD::kUnitsComboID, Kind::kCombo);
    host.Add(kDialogOKControl, Kind::kButton);
    GSetTemperatureDlg logic;
    host.OnChange(TD::kTemperatureEditID, [&] { logic.OnTemperatureChanged(); });
    logic.Initialize(host.GetPlatformWindow(), &record);
    const auto check = [&] {
        const double limits[] = {-273.0, -459.0, 0.0};
        if (!std::isfinite(record.temperature) || record.units < 0 || record.units > 2 ||
            !(record.temperature > limits[record.units]))
            std::abort();
    };
    TypeChooseAndConfirm(in, host, TD::kTemperatureEditID, TD::kUnitsComboID, logic, check);
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("sensormenudialogs");
    // The distance's information message is answered OK; any internal error
    // fails.
    fuzz::FailOnInternalErrors();
    fuzz::TraceCapture traces;
    SensorMenuFuzzInput in(data, size);
    const uint8_t head = in.Byte();
    switch (head % 3)
    {
    case 0:
        RunDistance(in, head);
        break;
    case 1:
        RunInterval(in);
        break;
    default:
        RunTemperature(in);
        break;
    }
    fuzz::StopFailingOnInternalErrors();
    return 0;
}
