// Feeds the output dialogs, headless: the analog output (any stored
// waveform code, frequency and amplitude), the digital output (any stored
// rule over a latest data set of three columns and zero to three user
// parameters) and the motion detector's offset (any stored offset and
// unit).  The person's typing of any text into the frequency, amplitude,
// threshold and offset entries (those enabled, as a person can), choices of
// any row (rows past the lists too), clicks on the checks and radios, and
// OK follow.  No crash and no read past a list; every record that OK
// accepts holds finite values inside the stated ranges.
//
// Input: byte 0 picks the dialog; then the record's fields; then steps,
// each an opcode byte and its operands.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/AnalogOutSettings.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GAnalogOutDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GDigitalOutDlg.h"
#include "core/dialogs/GSetOffsetDlg.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/DialogTestSupport.h"

namespace
{
class OutputFuzzInput : public fuzz::ByteReader
{
public:
    using ByteReader::ByteReader;
    // A number text: often one that reads as a number near the limits.
    cppstring NumberText()
    {
        // Kinds 2 and 3 share the default, so half of the kind bytes give a multiple of 1/64 from
        // -512 to just under 512. The word 256 gives 4 and 10624 gives 166, the analog limits, and
        // neighbouring words land just inside or outside them.
        const uint8_t kind = Byte();
        switch (kind % 4)
        {
        case 0:
            return Text();
        case 1:
            return ConvertRealToString(Real(), 6, kRealFormatGeneral);
        default:
            return ConvertRealToString(double(int16_t(Word())) / 64.0, 6, kRealFormatGeneral);
        }
    }
    // A stored number: often one of the edge values.
    double Stored()
    {
        // The lowest bit chooses between the table and any real, and the next three bits index the
        // table's eight entries. Kind 6 gives index 3, which is 166.0; kind 10 gives index 5, NaN.
        const uint8_t kind = Byte();
        const double edges[] = {0.0, 0.5, 4.0, 166.0, -1.0, NAN, INFINITY, 1e300};
        return kind % 2 == 0 ? edges[(kind >> 1) % 8] : Real();
    }
};

using Kind = HeadlessDialog::Kind;
using AO = GAnalogOutDlg;
using DO = GDigitalOutDlg;
using SO = GSetOffsetDlg;

// The rules depend on the waveform: 2 to 6 need a frequency from 0.5 to 166, 1 needs frequency
// zero, and 0 needs amplitude zero and no constants. The isfinite tests are needed because NaN
// compares false with both limits and would pass them.
void RequireAnalog(const AnalogOutSettings& s)
{
    if (s.waveForm < 0 || s.waveForm > 6 || !std::isfinite(s.amplitude) || s.amplitude < 0.0 || s.amplitude > 4.0)
        std::abort();
    if (s.waveForm > 1 && (!std::isfinite(s.frequency) || s.frequency < 0.5 || s.frequency > 166.0))
        std::abort();
    if (s.waveForm == 1 && s.frequency != 0.0)
        std::abort();
    if (s.waveForm == 0 && (s.amplitude != 0.0 || s.createConstant))
        std::abort();
}

void RunAnalog(OutputFuzzInput& in)
{
    AnalogOutSettings record;
    const uint8_t code = in.Byte();
    // Codes below 0xF0 give -1 to 7, one step past each end of the accepted 0 to 6: code 9 gives
    // -1 and code 8 gives 7. The remaining 16 codes take any 32-bit value.
    record.waveForm = code < 0xF0 ? int32_t(code % 9) - 1 : in.Int32();
    record.frequency = in.Stored();
    record.amplitude = in.Stored();
    record.createConstant = (in.Byte() & 1) != 0;

    HeadlessDialog host;
    host.Add(AO::kWaveformComboID, Kind::kCombo);
    host.Add(AO::kFrequencyEditID, Kind::kEntry);
    host.Add(AO::kFrequencyRangeLabelID, Kind::kLabel, L"runtime");
    host.Add(AO::kAmplitudeEditID, Kind::kEntry);
    host.Add(AO::kVoltRangeLabelID, Kind::kLabel, L"runtime");
    host.Add(AO::kCreateParametersCheckID, Kind::kTriState);
    host.Add(kDialogOKControl, Kind::kButton);
    GAnalogOutDlg logic;
    // Set before Initialize, so a waveform change made during it can already reach the logic.
    host.OnChange(AO::kWaveformComboID, [&] { logic.OnWaveformChanged(); });
    logic.Initialize(host.GetPlatformWindow(), &record);
    // The cap bounds the time one input can take, however long it is.
    for (int steps = 0; steps < 200 && !in.Done(); ++steps)
    {
        switch (in.Byte() % 5)
        {
        case 0:
        case 1:
        {
            const int id = in.Byte() % 2 == 0 ? int(AO::kFrequencyEditID) : int(AO::kAmplitudeEditID);
            // The text is read before the enabled test, so a disabled entry uses up the same bytes
            // and the later steps keep their meaning.
            const cppstring text = in.NumberText();
            if (host.Get(id).enabled)
                host.UserType(id, text);
            break;
        }
        case 2:
            host.UserSelectRow(AO::kWaveformComboID, in.Row(host.Get(AO::kWaveformComboID).items.size()));
            break;
        case 3:
            host.UserClick(AO::kCreateParametersCheckID);
            break;
        default:
            // A refused OK leaves the dialog as it is and the steps go on. An accepted one ends
            // the run, and the rest of the input is unused.
            if (logic.OnOK())
            {
                RequireAnalog(record);
                return;
            }
        }
    }
    // The last OK, for inputs whose steps ran out. A refusal here is a valid outcome, and the
    // record is then not checked.
    if (logic.OnOK())
        RequireAnalog(record);
}

// The latest data set's three columns, made once.
std::vector<uint32_t> OutputFuzzColumns()
{
    // The ids are kept for the whole process, so the columns must stay in the data set between
    // inputs.
    static std::vector<uint32_t> ids;
    if (ids.empty())
    {
        GDataSet* latest = GetMBLBrain(false)->FindOrCreateLatestDataSet();
        // The second argument is the name's first letter, so Time and Temperature both pass T
        // while Light passes L.
        for (const wchar_t* name : {L"Time", L"Temperature", L"Light"})
            ids.push_back(latest->AddNewColumn(name, cppstring(name).substr(0, 1), L"u", false, false)->GetID());
    }
    return ids;
}

void RunDigital(OutputFuzzInput& in)
{
    const std::vector<uint32_t> columns = OutputFuzzColumns();
    GDocument* document = fuzz::Application()->GetDocument();
    // The document outlives the input. Without the clearing, parameters of an earlier input would
    // remain and a failure could not be repeated from its own input alone.
    document->UserParameters.clear();
    // At most 3, the length of names, which the loop below indexes.
    const int parameters = in.Byte() % 4;
    const wchar_t* const names[] = {L"Limit", L"High", L"Low"};
    for (int i = 0; i < parameters; ++i)
    {
        GUserParameter parameter;
        parameter.Name = names[i];
        parameter.Value = double(int8_t(in.Byte()));
        document->UserParameters.push_back(parameter);
    }
    GMBLPRXSourceRecord record;
    record.enabled = (in.Byte() & 1) != 0;
    const uint8_t column = in.Byte();
    // Three of five remainders pick a real column and the others any id: byte 7 gives remainder 2,
    // the Light column, and byte 8 gives 3, an id from the input.
    record.objectID = column % 5 < 3 ? columns[column % 5] : uint32_t(in.Int32());
    record.above = (in.Byte() & 1) != 0;
    record.useConstant = (in.Byte() & 1) != 0;
    // The name may belong to no parameter: with one parameter made only Limit exists, yet High,
    // Low or any text can be stored.
    record.constantName = in.Byte() % 2 == 0 ? cppstring(names[in.Byte() % 3]) : in.Text();
    record.value = in.Stored();
    record.lineIndex = int32_t(int8_t(in.Byte()));

    HeadlessDialog host;
    host.Add(DO::kTurnOnCheckID, Kind::kTriState);
    host.Add(DO::kColumnComboID, Kind::kCombo);
    host.Add(DO::kValueEditID, Kind::kEntry);
    host.Add(DO::kUnitsLabelID, Kind::kLabel, L"run-time units");
    host.Add(DO::kLinesLabelID, Kind::kLabel);
    host.Add(DO::kLineComboID, Kind::kCombo);
    host.Add(DO::kParameterComboID, Kind::kCombo);
    host.Add(DO::kIsLabelID, Kind::kLabel);
    host.Add(kDialogOKControl, Kind::kButton);
    // The group number ties one hidden radio to two visible ones: group 1 is the comparison, group
    // 2 the choice between value and parameter.
    host.AddHiddenRadio(1);
    host.AddRadio(DO::kGreaterThanRadioID, 1);
    host.AddRadio(DO::kLessThanRadioID, 1);
    host.AddHiddenRadio(2);
    host.AddRadio(DO::kUseValueRadioID, 2);
    host.AddRadio(DO::kUseParameterRadioID, 2);
    GDigitalOutDlg logic;
    host.OnChange(DO::kTurnOnCheckID, [&] { logic.EnableControls(); });
    host.OnChange(DO::kColumnComboID, [&] { logic.OnSensors(); });
    host.OnChange(DO::kParameterComboID, [&] { logic.OnConstantCombo(); });
    host.OnChange(DO::kGreaterThanRadioID, [&] { logic.OnGreaterThan(); });
    host.OnChange(DO::kLessThanRadioID, [&] { logic.OnLessThan(); });
    host.OnChange(DO::kUseValueRadioID, [&] { logic.OnUseValue(); });
    host.OnChange(DO::kUseParameterRadioID, [&] { logic.OnUseConstant(); });
    // Copied before Initialize receives the record, because the check needs the id as it was
    // stored, even after OK has changed it.
    const uint32_t storedID = record.objectID;
    logic.Initialize(host.GetPlatformWindow(), &record);
    // The line index and the column id must be valid even in a disabled record; the value and the
    // parameter count only when it is enabled.
    const auto check = [&] {
        if (record.lineIndex < 0 || record.lineIndex >= int32_t(GDigitalOutDlg::LineTexts().size()))
            std::abort();
        // A stored id that matches no column is accepted as long as it comes back unchanged. A
        // different id must be one of the three columns.
        bool known = record.objectID == storedID;
        for (uint32_t id : columns)
            known = known || id == record.objectID;
        if (!known)
            std::abort();
        if (!record.enabled)
            return;
        if (!std::isfinite(record.value))
            std::abort();
        if (record.useConstant)
        {
            GUserParameter parameter;
            // The parameter must exist and its value must equal the record's exactly. The
            // parameters made above are whole numbers from -128 to 127, so no rounding is
            // involved.
            if (!document->GetUserParameter(record.constantName, &parameter) || parameter.Value != record.value)
                std::abort();
        }
    };
    // The moduli 5 and 3 in the steps below must match the lengths of these two arrays.
    const int ids[] = {DO::kTurnOnCheckID, DO::kGreaterThanRadioID, DO::kLessThanRadioID, DO::kUseValueRadioID,
                       DO::kUseParameterRadioID};
    const int combos[] = {DO::kColumnComboID, DO::kParameterComboID, DO::kLineComboID};
    for (int steps = 0; steps < 200 && !in.Done(); ++steps)
    {
        switch (in.Byte() % 4)
        {
        case 0:
        {
            const cppstring text = in.NumberText();
            if (host.Get(DO::kValueEditID).enabled)
                host.UserType(DO::kValueEditID, text);
            break;
        }
        case 1:
            host.UserClick(ids[in.Byte() % 5]);
            break;
        case 2:
        {
            const int id = combos[in.Byte() % 3];
            // The list's length is taken at each step, as an earlier step may have changed it.
            const int row = in.Row(host.Get(id).items.size());
            if (host.Get(id).enabled)
                host.UserSelectRow(id, row);
            break;
        }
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

void RunOffset(OutputFuzzInput& in)
{
    GSetOffsetOptions record;
    record.offset = in.Stored();
    record.units = in.Byte() % 3;
    HeadlessDialog host;
    host.Add(SO::kOffsetEditID, Kind::kEntry);
    host.Add(SO::kUnitsLabelID, Kind::kLabel, L"Run-time units");
    host.Add(kDialogOKControl, Kind::kButton);
    GSetOffsetDlg logic;
    host.OnChange(SO::kOffsetEditID, [&] { logic.OnOffsetChanged(); });
    logic.Initialize(host.GetPlatformWindow(), &record);
    for (int steps = 0; steps < 200 && !in.Done(); ++steps)
    {
        // Two of three remainders type a text; remainder 0 presses OK.
        if (in.Byte() % 3 != 0)
            host.UserType(SO::kOffsetEditID, in.NumberText());
        else if (logic.OnOK())
        {
            // Only finiteness is required here, with no range for the offset.
            if (!std::isfinite(record.offset))
                std::abort();
            return;
        }
    }
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("outputdialogs");
    // A refusal's message box is answered OK; any internal error fails.
    fuzz::FailOnInternalErrors();
    fuzz::TraceCapture traces;
    OutputFuzzInput in(data, size);
    const uint8_t head = in.Byte();
    switch (head % 3)
    {
    case 0:
        RunAnalog(in);
        break;
    case 1:
        RunDigital(in);
        break;
    default:
        RunOffset(in);
        break;
    }
    // The runs return here after an early accepted OK too, so the setting is undone before the
    // next input.
    fuzz::StopFailingOnInternalErrors();
    return 0;
}
