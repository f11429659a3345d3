// Feeds the calibration dialog's Equation page, headless: a calibration of
// any sensor-map entry (every equation type of the map), then the person's
// typing of any text into the coefficient and units entries, a choice of
// the other calibrations, and Apply.  No crash; Apply stores only what
// validates, and what it stores validates again when the page shows it.
//
// Input: bytes 0 and 1 pick the entry's calibration; then steps, each an
// opcode byte and its operands.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/dialogs/GCalibrateEquationPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/DialogTestSupport.h"

namespace
{
using EP = GCalibrateEquationPanel;
using Kind = HeadlessDialog::Kind;

// Supplies the operands of the steps: free text for the units entry and number-like text for the
// coefficient entries, so that many inputs get past number parsing and reach the later checks.
class EquationFuzzInput : public fuzz::ByteReader
{
public:
    using ByteReader::ByteReader;
    cppstring Text() { return ByteReader::Text(0x1F); }
    // Often a text that reads as a number, sometimes a tiny or huge one.
    cppstring NumberText()
    {
        // One byte picks the form by its remainder modulo 4, and the chosen form then reads its
        // own operands.
        const uint8_t kind = Byte();
        switch (kind % 4)
        {
        case 0:
            return Text();
        case 1:
            return ConvertRealToString(Real(), 7, kRealFormatGeneral);
        case 2:
            // The signed byte gives at most 1.28e-98 in magnitude, and zero for a zero byte; byte
            // 3 gives 3e-100.
            return ConvertRealToString(double(int8_t(Byte())) * 1e-100, 3, kRealFormatScientific);
        default:
            // Eighths from -16 to 15.875: byte 0xFC is -4 as a signed byte and gives -0.5.
            return ConvertRealToString(double(int8_t(Byte())) / 8.0, 6, kRealFormatGeneral);
        }
    }
};

// Every analog and digital input entry of the map with a calibration.
const std::vector<SensorRecord>& CalibratedEntries()
{
    // Built on the first call and kept for the whole run, so later inputs index the same list
    // without walking the map again.
    static const std::vector<SensorRecord> entries = [] {
        std::vector<SensorRecord> all;
        std::vector<cppstring> names;
        for (uint32_t type : {uint32_t(kStdTypeSourceMBLWendle), uint32_t(kStdTypeSourceMBLTessora)})
        {
            std::vector<SensorRecord> kinds = GetAnalogSensorRecords(type);
            for (const SensorRecord& digital : GetDigitalSensorRecords(type, false))
                kinds.push_back(CopySensorRecord(digital));
            for (const SensorRecord& kind : kinds)
            {
                // An entry without calibrations starts as known, so the one test below drops it
                // along with the repeats. A sensor listed under both sources is kept once, as the
                // first source gives it.
                bool known = kind.Calibrations.empty();
                for (const cppstring& name : names)
                    known = known || name == kind.IDName;
                if (known)
                    continue;
                names.push_back(kind.IDName);
                all.push_back(CopySensorRecord(kind));
            }
        }
        return all;
    }();
    return entries;
}

// Aborting is what makes the fuzzer keep the input as a failure; the message goes out first.
[[noreturn]] void EquationFuzzFailure(const char* what)
{
    std::fprintf(stderr, "FuzzCalibrationEquationEntries: %s\n", what);
    std::abort();
}

// Null when the index is negative or past the end. The pointer goes into the record's vector, so
// it must be fetched again after anything that may add a calibration.
const CalibrationRecord* Current(const SCalibrateDlgOptions& record)
{
    const int32_t i = record.currentCalibration;
    return i >= 0 && size_t(i) < record.calibrations.size() ? &record.calibrations[size_t(i)] : nullptr;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("FuzzCalibrationEquationEntries");
    fuzz::TraceCapture traces;
    const std::vector<SensorRecord>& entries = CalibratedEntries();
    // Also guards the modulo by the list's size below.
    if (entries.empty())
        EquationFuzzFailure("no sensor-map entry with a calibration");
    EquationFuzzInput in(data, size);
    const SensorRecord& kind = entries[in.Byte() % entries.size()];

    GMBLSensor sensor;
    sensor.sensorRecord = CopySensorRecord(kind);
    SCalibrateDlgOptions record;
    record.sensor = &sensor;
    record.autoID = kind.BaseID;
    // A base ID below 1 keeps every calibration. Otherwise those for all IDs (0) or for this very
    // ID stay: with base ID 5, the values 0 and 5 are kept and 7 is dropped.
    for (const CalibrationRecord& entry : kind.Calibrations)
        if (record.autoID < 1 || entry.IDValue == 0 || entry.IDValue == record.autoID)
            record.calibrations.push_back(entry);
    // No calibration fits the ID, so there is no page to show, and the modulo below would divide
    // by zero.
    if (record.calibrations.empty())
        return 0;
    record.currentCalibration = int32_t(in.Byte() % record.calibrations.size());

    HeadlessDialog host;
    host.Add(EP::kSensorNameLabelID, Kind::kLabel, L"Runtime sensor name");
    host.Add(EP::kCalibrationComboID, Kind::kCombo);
    host.Add(EP::kDescriptionLabelID, Kind::kLabel, L"Runtime description of the calibration");
    host.Add(EP::kUnitsCaptionID, Kind::kLabel, L"Units:");
    host.Add(EP::kUnitsEditID, Kind::kEntry);
    host.Add(EP::kUnitsSymbolButtonID, Kind::kButton);
    host.Add(EP::kApplyNoteLabelID, Kind::kLabel);
    host.Add(EP::kApplyButtonID, Kind::kButton, L"_Apply");
    const int entryIDs[5] = {2501, 2502, 2503, 2504, 2505};
    // Caption and entry go in pairs: 2519 with 2501, up to 2523 with 2505.
    for (int i = 0; i < 5; ++i)
    {
        host.Add(2519 + i, Kind::kLabel, L"K");
        host.Add(entryIDs[i], Kind::kEntry);
    }
    GCalibrateEquationPanel panel;
    // The handlers hold the panel by reference; user actions below run them, all while the panel
    // is alive.
    for (int id : entryIDs)
        host.OnChange(id, [&] { panel.OnFieldChanged(); });
    host.OnChange(EP::kUnitsEditID, [&] { panel.OnFieldChanged(); });
    host.OnChange(EP::kCalibrationComboID, [&] { panel.OnChangeCalibration(); });
    host.OnChange(EP::kApplyButtonID, [&] { panel.OnApply(); });
    panel.Initialize(host.GetPlatformWindow(), &record);
    panel.SetControls();

    // At most 64 steps, which bounds the time a long input can take.
    for (int step = 0; step < 64 && !in.Done(); ++step)
    {
        const uint8_t op = in.Byte();
        switch (op % 5)
        {
        case 0:
        case 1:
            host.UserType(entryIDs[in.Byte() % 5], in.NumberText());
            break;
        case 2:
            host.UserType(EP::kUnitsEditID, in.Text());
            break;
        case 3:
        {
            // Counted anew at each choice, since Apply may have changed the list.
            const size_t rows = host.Get(EP::kCalibrationComboID).items.size();
            if (rows > 0)
                host.UserSelectRow(EP::kCalibrationComboID, int(in.Byte() % rows));
            break;
        }
        default:
        {
            // Taken before Apply, which may change the record and the page that this answer is
            // about.
            const bool valid = panel.ValidateFields();
            const size_t before = record.calibrations.size();
            const CalibrationRecord* shown = Current(record);
            // The type is copied out because Apply may grow the vector and leave the pointer
            // dangling; -1 stands for no calibration shown.
            const int32_t equation = shown != nullptr ? shown->EquationType : -1;
            if (host.Get(EP::kApplyButtonID).enabled)
                host.UserClick(EP::kApplyButtonID);
            else
                panel.OnApply();   // Apply of invalid edits stores nothing
            if (!valid && record.calibrations.size() != before)
                EquationFuzzFailure("Apply stored edits that do not validate");
            // The stored entry, shown again, passes its own test.
            const CalibrationRecord* stored = Current(record);
            // Looked up again, as Apply may have moved the selection. The check is skipped if the
            // current calibration now has another equation type than the one edited.
            if (valid && stored != nullptr && stored->EquationType == equation)
            {
                // Refills the entries from the record, so the validation judges the stored values
                // as the page writes them, not the text that was typed.
                panel.SetControls();
                if (!panel.ValidateFields())
                    EquationFuzzFailure("what Apply stored does not validate when shown again");
            }
            break;
        }
        }
    }
    return 0;
}
