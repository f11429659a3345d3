// The interface box's outputs: the analog output, the digital output lines,
// the motion detector's undersampling, the device ID and the heat pulser.
#include "core/interfacebox/GMBLTessoraSource.h"

#include <algorithm>
#include <cmath>

#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"

namespace
{
const char kOutputsFile[] = "GMBLTessoraSourceOutputs";

// The lines of a heater that is on (channel 5 and 6 alike).
constexpr int32_t kHeaterOnLines = 2;

// Passing this test is what makes channel minus 5 a valid index, 0 or 1, into the arrays kept per
// heater.
bool IsHeaterChannel(int32_t channel) { return channel == 5 || channel == 6; }
}

// Returns false for a message that is no heat tick, so that the caller can tell it was not handled
// here.
bool GMBLTessoraSource::HandleHeatMessage(int message)
{
    if (message == kHeatTickMessage5)
        HeatPulseTick(5);
    else if (message == kHeatTickMessage6)
        HeatPulseTick(6);
    else
        return false;
    return true;
}

// While this source is collecting and has a handler, the command is queued there with
// kDeferredOutputWait, and waitMs is not used. Otherwise it is sent at once. An empty command does
// nothing.
void GMBLTessoraSource::SendOrDeferOutputCommand(const std::string& command, int32_t waitMs)
{
    if (command.empty())
        return;
    if (GMBLCollectHandler* handler = GetCollectHandler(); handler != nullptr && IsCollecting())
    {
        handler->AddDeferredCommand(command, kDeferredOutputWait);
        return;
    }
    // The object lives until the end of the function, so the pause spans the command below.
    StStopMBLActivity pause;
    MBLCommandToInterface(command, waitMs);
}

// --- Analog output ---------------------------------------------------------------

void GMBLTessoraSource::SetAnalogOutput()
{
    StStopMBLActivity pause;
    WakeInterface();
    const AnalogOutSettings& settings = GetAnalogOutSettings();
    MBLCommandToInterface(MakeAnalogOutCommand(settings), GetCommandDelay());
    // Sending settings does not by itself make the output active: a wave form of 0 leaves the flag
    // false.
    fAnalogOutputActive = settings.waveForm != 0;
}

void GMBLTessoraSource::SendAnalogOutSettings() { SetAnalogOutput(); }

void GMBLTessoraSource::TurnOffAnalogOutput()
{
    StStopMBLActivity pause;
    WakeInterface();
    // Default settings are sent in place of the stored ones, which stay unchanged for a later
    // SetAnalogOutput.
    MBLCommandToInterface(MakeAnalogOutCommand(AnalogOutSettings()), GetCommandDelay());
    fAnalogOutputActive = false;
}

// --- Digital output lines --------------------------------------------------------

void GMBLTessoraSource::TurnOffDigitalOutputs()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    // Only this source's PRX sensors on digital channels are switched off. The commands go out
    // directly, not through the deferral used by SetDigitalOutLines.
    for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(cppstring(L"PRX"), GetID()))
        if (IsDigitalChannel(sensor->channelIndex))
        {
            RememberDigitalOutLines(sensor->channelIndex, 0);
            MBLCommandToInterface(MakeDigitalOutControlNibble(sensor->channelIndex, 0), GetCommandDelay());
        }
}

// Channels 5 and 6 map to slots 0 and 1; other channels are ignored, so callers need not check
// first.
void GMBLTessoraSource::RememberDigitalOutLines(int32_t channel, int32_t lines)
{
    if (channel == 5 || channel == 6)
        fDigitalOutLines[size_t(channel - 5)] = lines;
}

// Unlike SetDigitalOutLines with 0, this uses a command of its own and sends it directly, without
// deferring it or pausing activity.
void GMBLTessoraSource::ZeroAllDigitalOutLines(int32_t channel)
{
    RememberDigitalOutLines(channel, 0);
    const std::string command = MakeDigitalOutZeroAllLinesCommand(channel);
    if (!command.empty())
        MBLCommandToInterface(command, 0);
}

void GMBLTessoraSource::SetDigitalOutLines(int32_t channel, int32_t lines)
{
    // The state is recorded before sending, so it already shows the requested lines while the
    // command may still wait in the queue.
    RememberDigitalOutLines(channel, lines);
    SendOrDeferOutputCommand(MakeDigitalOutControlNibble(channel, lines), 0);
}

void GMBLTessoraSource::SetPRXLineConfiguration(int32_t channel, int32_t lines) { SetDigitalOutLines(channel, lines); }

void GMBLTessoraSource::ClearPRXLineConfiguration(int32_t channel) { ZeroAllDigitalOutLines(channel); }

// --- Motion detector and device ID -------------------------------------------------

void GMBLTessoraSource::SetMotionDetectorUndersample(int32_t channel, int32_t factor)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), channel) : nullptr;
    // The command is only for a motion detector; an empty channel or another sensor type is passed
    // over silently.
    if (sensor == nullptr || sensor->GetSensorType() != kSensorTypeMD)
        return;
    if (factor > 1)
        sensor->motionUndersampling = true;
    // A factor below 1 gives an empty command, which is asserted on and not sent. The test also
    // keeps a negative factor from turning into a huge unsigned number.
    const std::string command = factor >= 1 ? MakeMotionDetectorUndersampleCommand(channel, uint32_t(factor))
                                            : std::string();
    OSAssert(!command.empty(), kOutputsFile, "SetMotionDetectorUndersample", __LINE__);
    if (!command.empty())
        MBLCommandToInterface(command, GetCommandDelay());
}

bool GMBLTessoraSource::CanStoreDeviceID() { return true; }

void GMBLTessoraSource::StoreDeviceID(const cppstring& id)
{
    // The base class receives the text before the number test, so it gets even an ID that the box
    // cannot take.
    GMBLSource::StoreDeviceID(id);
    // A text that is no number would put no number into the box's command.
    const double number = ConvertStringToReal(id);
    if (!std::isfinite(number))
    {
        Trace(L"The device ID is no number; the box keeps its own", kOutputsFile, "StoreDeviceID", __LINE__);
        return;
    }
    MBLCommandToInterface(MakeSetDeviceIDCommand(number), GetCommandDelay());
}

// --- Heat pulser ----------------------------------------------------------------

int32_t GMBLTessoraSource::HeatPulseMilliseconds(const std::vector<double>& coefficients)
{
    // NaN is not above 0.
    if (coefficients.empty() || !(coefficients.front() > 0.0))
        return kDefaultHeatPulseMilliseconds;
    // The coefficient is in seconds: 0.25 becomes 250 ms, and 0.0004 is raised from 0.4 to 1 ms so
    // that the later truncation cannot give 0. Capping at the maximum also makes an infinite value
    // fit the integer.
    const double held = std::min(std::max(coefficients.front() * 1000.0, 1.0), double(kMaxHeatPulseMilliseconds));
    return int32_t(std::trunc(held));
}

// Takes the index 0 or 1, not the channel 5 or 6. The result is null for another index or when no
// pulse is being timed, and the timer stays owned by the source.
const GMessageTimer* GMBLTessoraSource::GetHeatTimer(int32_t digitalIndex) const
{
    return digitalIndex == 0 || digitalIndex == 1 ? fHeatTimers[size_t(digitalIndex)].get() : nullptr;
}

int32_t GMBLTessoraSource::GetPendingHeatPulses(int32_t digitalIndex) const
{
    return digitalIndex == 0 || digitalIndex == 1 ? fPendingHeatPulses[size_t(digitalIndex)] : 0;
}

// Can return null after the assertion, so every caller has to test the result.
GColumn* GMBLTessoraSource::HeaterColumn(int32_t channel)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GColumn* column =
        coordinator != nullptr ? FindColumnByID(coordinator->GetColumnIDForChannel(GetID(), channel)) : nullptr;
    OSAssert(column != nullptr, kOutputsFile, "HeaterColumn", __LINE__);
    return column;
}

// Switches the heater on and shows 1 as the column's cached value. During a run it also adds one
// to the heater column's cell in the current row. It starts no timer; OnHeat and HeatPulseTick see
// to the end of the pulse.
void GMBLTessoraSource::DoHeatPulse(int32_t channel)
{
    OSAssert(IsHeaterChannel(channel), kOutputsFile, "DoHeatPulse", __LINE__);
    // Any channel other than 6 is treated as 5, which keeps the index below within its two slots
    // even if the assertion lets execution continue.
    const int32_t heaterChannel = channel == 6 ? 6 : 5;
    GColumn* heat = HeaterColumn(heaterChannel);
    if (heat != nullptr)
        heat->SetCachedValue(1.0);
    fHeaterOn[size_t(heaterChannel - 5)] = true;
    SendOrDeferOutputCommand(MakeDigitalOutControlNibble(heaterChannel, kHeaterOnLines), GetCommandDelay());

    GMBLBrain* coordinator = GetMBLBrain(false);
    // The coordinator's run, not a source's live readouts.
    if (coordinator == nullptr || !coordinator->GetCollectingFlag())
        return;
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (!OSAssert(latest != nullptr, kOutputsFile, "DoHeatPulse", __LINE__))
        return;
    GColumn* base = FindColumnByID(latest->GetBaseColumnID());
    if (base == nullptr || heat == nullptr)
        return;
    // The pulse is booked on the last row of the base column: row 11 with 12 cells, and row 0
    // while it is still empty.
    const uint32_t row = base->GetCellCount() > 0 ? base->GetCellCount() - 1 : 0;
    double count = 0.0;
    // A cell with no value yet counts as 0, so the first pulse in a row stores 1 and a second one
    // in the same row stores 2.
    if (!heat->GetValue(row, &count, true) || std::isnan(count))
        count = 0.0;
    heat->SetValueAtAndAnnounce(row, count + 1.0);
}

// Resets the heater state and the cached value only; the pulse counts already stored in the
// column's cells remain.
void GMBLTessoraSource::DoHeatOff(int32_t channel)
{
    OSAssert(IsHeaterChannel(channel), kOutputsFile, "DoHeatOff", __LINE__);
    const int32_t heaterChannel = channel == 6 ? 6 : 5;
    fHeaterOn[size_t(heaterChannel - 5)] = false;
    SendOrDeferOutputCommand(MakeDigitalOutControlNibble(heaterChannel, 0), GetCommandDelay());
    if (GColumn* heat = HeaterColumn(heaterChannel))
        heat->SetCachedValue(0.0);
}

// Requests one pulse on each of this source's heat pulsers. A pulser that is still busy gets the
// request added to its pending count, so pulses follow one another and do not overlap.
void GMBLTessoraSource::OnHeat()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    for (GMBLSensor* pulser : coordinator->GetSensorPtrVector(cppstring(L"HP"), GetID()))
    {
        const int32_t channel = pulser->channelIndex;
        if (!IsHeaterChannel(channel))
            continue;
        const size_t index = size_t(channel - 5);
        // An existing timer is the sign that a pulse is running, so it must be released when the
        // last pulse ends, or later requests would only pile up.
        if (fHeatTimers[index] != nullptr)
        {
            ++fPendingHeatPulses[index];
            continue;
        }
        const int32_t pulseMs = HeatPulseMilliseconds(pulser->GetCalibrationCoefficients());
        DoHeatPulse(channel);
        fHeatTimers[index] = std::make_unique<GMessageTimer>();
        // Each channel has its own message, by which HandleHeatMessage finds the heater to switch
        // off.
        fHeatTimers[index]->SetTimer(pulseMs, this, channel == 5 ? kHeatTickMessage5 : kHeatTickMessage6, nullptr);
        fHeatTimers[index]->OSStartTimer();
    }
}

// Ends the running pulse and, if requests are pending, begins the next at once. With two pending,
// the first tick leaves one, the second leaves none, and the third releases the timer.
void GMBLTessoraSource::HeatPulseTick(int32_t channel)
{
    if (!OSAssert(IsHeaterChannel(channel), kOutputsFile, "HeatPulseTick", __LINE__))
        return;
    const size_t index = size_t(channel - 5);
    DoHeatOff(channel);
    if (fPendingHeatPulses[index] > 0)
    {
        DoHeatPulse(channel);
        --fPendingHeatPulses[index];
        // The timer is left running to end the new pulse, which therefore has the length that was
        // set when the series began.
        return;
    }
    if (fHeatTimers[index] != nullptr)
        fHeatTimers[index]->OSStopTimer();
    fHeatTimers[index].reset();
}

// Cuts off pulses on both channels. The off command goes only to a heater whose timer exists,
// while pending requests are dropped in either case so that none can start later.
void GMBLTessoraSource::StopHeat()
{
    for (int32_t channel = 5; channel <= 6; ++channel)
    {
        const size_t index = size_t(channel - 5);
        if (fHeatTimers[index] != nullptr)
        {
            fHeatTimers[index]->OSStopTimer();
            fHeatTimers[index].reset();
            DoHeatOff(channel);
        }
        fPendingHeatPulses[index] = 0;
    }
}
