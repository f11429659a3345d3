// The interface box's sensors: auto-ID, averaged readings, zeroing, the
// smart-sensor memory, channel set-ups and Identify.
#include "core/interfacebox/GMBLTessoraSource.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GProgressMonitor.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GRunSensorWatch.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraTextInputStream.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char kSensorsFile[] = "GMBLTessoraSourceSensors";

constexpr int32_t kResetWaitMs = 100;
constexpr int32_t kChannelIDReplyBytes = 47;
constexpr int32_t kChannelIDTimeoutMs = 750;
// As a run ends, so that a silent box holds its Stop back only a moment.
constexpr int32_t kAfterRunIDTimeoutMs = 250;
// The reply lengths grow by 14 bytes a value over a base of 5: one value makes 19 here, six make
// 89 and 128 make 1797.
constexpr int32_t kReadingReplyBytes = 19;
constexpr int32_t kReadingTimeoutMs = 500;
// Five polls of 50 ms let a silent box hold up a single reading for 250 ms.
constexpr int32_t kReadingPolls = 5;
constexpr int32_t kReadingPollWaitMs = 50;
constexpr int32_t kAutoIDReplyBytes = 89;
constexpr int32_t kRecordReplyBytes = 1797;
constexpr int32_t kRecordBufferBytes = 2048;
constexpr int32_t kRecordTimeoutMs = 1000;
constexpr int32_t kRecordSetupWaitMs = 20;
constexpr int32_t kNonUSBRestoreWaitMs = 50;
constexpr int32_t kIdentifyPasses = 10;
constexpr int32_t kIdentifyBeepMs = 100;
constexpr int32_t kStoredDataPolls = 21;
constexpr int32_t kStoredDataPollWaitMs = 10;
constexpr size_t kRecordSize = 128;
constexpr size_t kRecordBlockSize = 8;
constexpr double kDefaultMDAdjust = 0.049;
constexpr double kDefaultTemperature = 20.0;

// A non-finite or out-of-range setting counts as 10, and fractions are cut off, so 3.7 becomes 3.
// The result is at least 1, which ReadChannelInputValue asserts for its count.
int32_t CountSetting(const wchar_t* key)
{
    const double value = GetNumberByKey(key, 10.0);
    return std::isfinite(value) && value >= 1.0 && value <= 1e6 ? int32_t(value) : 10;
}

double MotionDetectorAdjust()
{
    // Read once, at the first call, and kept until the program ends; a later change of the setting
    // has no effect before then.
    static const double adjust = GetNumberByKey(L"IDSX_TESSORA_MD_ADJUST", kDefaultMDAdjust);
    return adjust;
}

bool IsMotionDetector(const GMBLSensor* sensor) { return sensor != nullptr && sensor->sensorRecord.IDName == L"MD"; }

std::vector<double> ParseReply(const std::vector<uint8_t>& bytes, int32_t count)
{
    // The count is held within the buffer, so a negative one gives an empty text. Parsing works on
    // a C string and ends at the first zero byte.
    std::string text(bytes.begin(), bytes.begin() + std::max(0, std::min(count, int32_t(bytes.size()))));
    std::vector<double> values;
    ParseFullBlock(text.c_str(), &values);
    return values;
}

// An integer of a reply value; 0 for one that no int holds.
int32_t TruncatedInt(double value)
{
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? int32_t(value) : 0;
}
}

void GMBLTessoraSource::ClearDeviceInput()
{
    if (GDeviceIO* device = GetDevice())
        device->ClearIO();
}

void GMBLTessoraSource::MBLResetInterface() { MBLCommandToInterface(kTessoraResetCommand, kResetWaitMs); }

// Without the flag each stop waits 100 ms. Once SendStopAhead has sent one, the following stops go
// out without a wait until EndStopAhead takes the flag back.
int32_t GMBLTessoraSource::StopWaitMs() const { return fStopSentAhead ? 0 : kResetWaitMs; }

void GMBLTessoraSource::StopDeviceSampling() { MBLCommandToInterface(kTessoraStopSamplingCommand, StopWaitMs()); }

// No open device counts as success, since nothing is left to stop. The input is cleared after the
// command, so that late measurements are not read as the reply to the next question.
bool GMBLTessoraSource::StopMeasurements()
{
    if (GetDevice() == nullptr || !GetDevice()->IsOpen())
        return true;
    const int32_t result = MBLCommandToInterface(kTessoraStopSamplingCommand, StopWaitMs());
    ClearDeviceInput();
    return result >= 0;
}

int32_t GMBLTessoraSource::SendStopAhead()
{
    // Returns 200, twice the wait that StopWaitMs now leaves out, or 0 when no stop could be sent;
    // the flag then stays as it was.
    if (GetDevice() == nullptr || !GetDevice()->IsOpen() || MBLCommandToInterface(kTessoraStopSamplingCommand, 0) < 0)
        return 0;
    fStopSentAhead = true;
    return 2 * kResetWaitMs;
}

void GMBLTessoraSource::EndStopAhead() { fStopSentAhead = false; }

void GMBLTessoraSource::SetupSensor(GMBLSensor* sensor)
{
    if (!OSAssert(sensor != nullptr, kSensorsFile, "SetupSensor", __LINE__))
        return;
    // A heater's set-up switches its lines off: not in the middle of a pulse
    // (the sensor poll of the live readouts sets every sensor up).
    const int32_t channel = sensor->channelIndex;
    // Channels 5 and 6 stand at index 0 and 1 of fHeaterOn, and likewise of fDigitalOutLines
    // below.
    if (sensor->sensorRecord.SensorType == kSensorTypeHeatPulser && (channel == 5 || channel == 6) &&
        fHeaterOn[size_t(channel - 5)])
        return;
    std::string command = MakeSetupCommandForSensor(sensor, false);
    // A control unit's set-up keeps the lines the program switched on (the
    // sensor poll would switch them off between two values of its unit).
    if (sensor->sensorRecord.SensorType == kSensorTypeDigitalOut && (channel == 5 || channel == 6))
        if (const int32_t lines = fDigitalOutLines[size_t(channel - 5)].load(); lines != 0)
            command = MakeDigitalOutControlNibble(channel, lines);
    if (!command.empty())
        MBLCommandToInterface(command, GetCommandDelay());
}


void GMBLTessoraSource::MBLSetupChannel(int32_t channel, bool force)
{
    // The force flag lifts only the block on analog output channels; a channel that
    // IsDigitalOrAnalogProbe turns down is refused in either case.
    if (!force && IsAnalogOutputChannel(channel))
        return;
    if (!IsDigitalOrAnalogProbe(channel))
        return;
    MBLCommandToInterface(MakeChannelSetupCommand(channel, 0), GetCommandDelay());
}

// Brings the box back to the set-up the program knows. The reset has to come first, since the
// sensor set-ups, power and analog output sent after it are meant to stand. The closing GetStatus
// asks for the state that results.
void GMBLTessoraSource::RestoreChannelSetup()
{
    MBLResetInterface();
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
            SetupSensor(sensor);
    PowerAlwaysOn();
    SetAnalogOutput();
    if (!UsesUSBWaits())
        OSSleepMilliseconds(kNonUSBRestoreWaitMs);
    GetStatus();
}

// Returns 1 with the ID in sensorID, or 0 with sensorID left as it was. A channel that answers
// with 0 still returns 1, so callers can tell that answer from silence.
int32_t GMBLTessoraSource::QueryChannelForID(int32_t channel, int32_t* sensorID)
{
    if (!OSAssert(sensorID != nullptr, kSensorsFile, "QueryChannelForID", __LINE__))
        return 0;
    if (GetPortType() == -1 || GetDevice() == nullptr || !GetDevice()->IsOpen() || IsCollecting() ||
        !IsDigitalOrAnalogProbe(channel))
        return 0;
    StStopMBLActivity pause;
    return ExchangeChannelIDQuery(channel, sensorID, kChannelIDTimeoutMs);
}

// Unlike QueryChannelForID, this one neither refuses while IsCollecting is true nor pauses other
// activity, and it waits 250 ms for the reply instead of 750.
int32_t GMBLTessoraSource::QueryChannelForIDAfterRun(int32_t channel, int32_t* sensorID)
{
    if (!OSAssert(sensorID != nullptr, kSensorsFile, "QueryChannelForIDAfterRun", __LINE__))
        return 0;
    if (GetPortType() == -1 || GetDevice() == nullptr || !GetDevice()->IsOpen() || !IsDigitalOrAnalogProbe(channel))
        return 0;
    return ExchangeChannelIDQuery(channel, sensorID, kAfterRunIDTimeoutMs);
}

int32_t GMBLTessoraSource::ExchangeChannelIDQuery(int32_t channel, int32_t* sensorID, int32_t timeoutMs)
{
    // Cleared on both sides of the wake-up: old bytes before it, and whatever it brings in after
    // it, would otherwise be taken for the reply.
    ClearDeviceInput();
    WakeInterface();
    ClearDeviceInput();
    int32_t answer = 0;
    if (MBLCommandToInterface(MakeChannelIDQueryCommand(channel, 0), GetCommandDelay()) >= 0)
    {
        std::vector<uint8_t> reply(kChannelIDReplyBytes + 1, 0);
        int32_t count = kChannelIDReplyBytes;
        if (MBLRawBytesFromInterface(reply.data(), &count, kChannelIDReplyBytes, timeoutMs) >= 0 &&
            count > 0)
        {
            const std::vector<double> values = ParseReply(reply, count);
            if (!values.empty())
            {
                *sensorID = TruncatedInt(values[0]);
                answer = 1;
            }
        }
    }
    ClearDeviceInput();
    return answer;
}

cppstring GMBLTessoraSource::GetChannelDisplayName(int32_t channel)
{
    return IsDigitalOrAnalogProbe(channel) ? GetTessoraChannelShortName(channel) : cppstring();
}

// The question goes out in one of two ways. In text mode the reply is awaited here and atOnce
// becomes true; in sub-packet mode only the question is sent, and TakeChannelIDsDuringRun picks
// the reply up later. False means that the question could not be put.
bool GMBLTessoraSource::AskChannelIDsDuringRun(const std::vector<int32_t>& channels, bool* atOnce)
{
    GDeviceIO* device = GetDevice();
    auto* usb = dynamic_cast<GUSBTessoraDevice*>(device);
    if (GetPortType() == -1 || device == nullptr || !device->IsOpen())
        return false;
    const bool text = device->IsTextMode();
    // Replies mix with the columns of a stored run's binary transfer.
    if (!text && (usb == nullptr || !device->IsSubPacketMode()))
        return false;
    std::string question;
    if (!PrepareChannelIDsInStream(channels, &question))
        return false;
    if (atOnce != nullptr)
        *atOnce = text;
    if (!text)
    {
        // A reply of an earlier question that came late is no answer to this one.
        std::string stale;
        while (usb->TakeRecordModeReply(&stale))
        {
        }
        return MBLCommandToInterface(question, 0) >= 0;
    }
    // A reply that does not come is no lost box: only bytes that came are read.
    const GMBLCollectHandler* handler = GetCollectHandler();
    ClearDeviceInput();
    if (MBLCommandToInterface(question, 0) >= 0)
    {
        // Waits at most 250 ms, less when a stop is wanted. A partial reply is still parsed;
        // TakeChannelIDsDuringRun then finds the wrong number of values and reports the channels
        // as unanswered.
        int32_t waiting = MBLBytesAvailable();
        for (int32_t ask = 0; ask < kReadingPolls && waiting < kAutoIDReplyBytes; ++ask)
        {
            if (handler != nullptr && handler->IsStopWanted())
                break;
            OSSleepMilliseconds(kReadingPollWaitMs);
            waiting = MBLBytesAvailable();
        }
        if (waiting > 0)
        {
            std::vector<uint8_t> reply(kAutoIDReplyBytes + 1, 0);
            int32_t count = std::min(waiting, kAutoIDReplyBytes);
            if (MBLRawBytesFromInterface(reply.data(), &count, kAutoIDReplyBytes, kChannelIDTimeoutMs) >= 0)
                fRunLookNumbers = ParseReply(reply, count);
        }
    }
    ClearDeviceInput();
    // Set even when no reply came, so that TakeChannelIDsDuringRun returns at once with unanswered
    // channels instead of looking for a record-mode reply.
    fRunLookAnswered = true;
    return true;
}

bool GMBLTessoraSource::PrepareChannelIDsInStream(const std::vector<int32_t>& channels, std::string* question)
{
    // Without an analog channel there is nothing to ask, and the state of an earlier question is
    // left alone. Otherwise the channels are kept in the order given, for TakeChannelIDsDuringRun
    // to match the reply to them.
    if (std::none_of(channels.begin(), channels.end(), [this](int32_t c) { return IsAnalogChannel(c); }))
        return false;
    // The question is the same every time: made once.
    static const std::string text = MakeAutoIDQueryCommand(0);
    if (question != nullptr)
        *question = text;
    fRunLookChannels = channels;
    fRunLookNumbers.clear();
    fRunLookAnswered = false;
    return true;
}

// Goes with PrepareChannelIDsInStream, for a caller that has the reply's numbers already;
// TakeChannelIDsDuringRun then uses these.
void GMBLTessoraSource::KeepChannelIDsReply(const std::vector<double>& numbers)
{
    fRunLookNumbers = numbers;
    fRunLookAnswered = true;
}

// False means that no reply is there yet, and the caller may try again later. True hands over one
// entry for each channel asked, in the order asked, and uses the answer up.
bool GMBLTessoraSource::TakeChannelIDsDuringRun(std::vector<int32_t>* ids)
{
    if (!OSAssert(ids != nullptr, kSensorsFile, "TakeChannelIDsDuringRun", __LINE__))
        return false;
    if (!fRunLookAnswered)
    {
        auto* usb = dynamic_cast<GUSBTessoraDevice*>(GetDevice());
        std::string reply;
        if (usb == nullptr || !usb->TakeRecordModeReply(&reply))
            return false;
        fRunLookNumbers = ParseReply(std::vector<uint8_t>(reply.begin(), reply.end()), int32_t(reply.size()));
    }
    fRunLookAnswered = false;
    ids->assign(fRunLookChannels.size(), GRunSensorWatch::kUnanswered);
    // One whole number for each of the six channels, or nothing is told.
    const std::vector<double>& numbers = fRunLookNumbers;
    const bool read = numbers.size() == kChannelIDsReplyValues && std::all_of(numbers.begin(), numbers.end(), [](double n) {
        return std::isfinite(n) && n == std::trunc(n);
    });
    if (read)
        for (size_t i = 0; i < fRunLookChannels.size(); ++i)
        {
            // The numbers are in channel order, the ids in the order asked. With analog channels 3
            // and 1 asked and a reply starting 12, 0, -1, the ids become 0 and 12, as negative
            // numbers are raised to 0.
            const int32_t channel = fRunLookChannels[i];
            if (IsAnalogChannel(channel) && channel >= 1 && channel <= 6)
                (*ids)[i] = std::max(0, TruncatedInt(numbers[size_t(channel - 1)]));
        }
    return true;
}

// Gives the mean of up to count readings, leaving out those that failed. Not a number is the one
// sign of failure, so callers test the result with isfinite. With three readings of which two
// answer 2.0 and 4.0, the value is 3.0.
void GMBLTessoraSource::ReadChannelInputValue(int32_t channel, double* value, int32_t count)
{
    if (!OSAssert(value != nullptr && count > 0, kSensorsFile, "ReadChannelInputValue", __LINE__))
        return;
    *value = std::nan("");
    if (GetPortType() == -1 || GetDevice() == nullptr || !GetDevice()->IsOpen() || !IsDigitalOrAnalogProbe(channel))
        return;
    GMBLBrain* coordinator = GetMBLBrain(false);
    const GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), channel) : nullptr;
    const bool motion = IsMotionDetector(sensor);
    if (motion)
    {
        double temperature = kDefaultTemperature;
        if (GApplicationBrain* brain = GetAppBrain())
            if (GPreferences* preferences = brain->GetPreferences())
                temperature = preferences->GetTemperatureForUnits();
        MBLCommandToInterface(MakeCommandString({4, double(ConvertChannelIndexToID(channel)), 13, temperature, 0}),
                              GetCommandDelay());
    }
    // A worker's readings end when its stop is asked: a silent box would
    // hold the stop for every reading's polls.
    const GMBLCollectHandler* handler = GetCollectHandler();
    const auto stopAsked = [handler] { return handler != nullptr && handler->IsStopWanted(); };
    double sum = 0.0;
    int32_t answered = 0;
    for (int32_t i = 0; i < count && !stopAsked(); ++i)
    {
        // A late reply to the previous reading would otherwise be counted as this one.
        ClearDeviceInput();
        MBLCommandToInterface(MakeChannelReadCommand(channel), GetCommandDelay());
        int32_t waiting = 0;
        for (int32_t ask = 0; ask < kReadingPolls && !stopAsked(); ++ask)
        {
            waiting = MBLBytesAvailable();
            if (waiting >= kReadingReplyBytes)
                break;
            OSSleepMilliseconds(kReadingPollWaitMs);
        }
        if (waiting < kReadingReplyBytes)
            continue;
        std::vector<uint8_t> reply(kReadingReplyBytes + 1, 0);
        int32_t got = kReadingReplyBytes;
        if (MBLRawBytesFromInterface(reply.data(), &got, kReadingReplyBytes, kReadingTimeoutMs) < 0)
            continue;
        const std::vector<double> values = ParseReply(reply, got);
        // A number no double holds counts as a failed reading.
        if (values.size() == 1 && std::isfinite(values[0]))
        {
            sum += values[0];
            ++answered;
        }
    }
    // Readings that got no reply are left out of the mean; none is no number.
    if (answered == 0)
    {
        *value = std::nan("");
        return;
    }
    *value = sum / double(answered);
    // Added once to the mean, which comes to the same as adding it to each reading.
    if (motion)
        *value += MotionDetectorAdjust();
    if (!std::isfinite(*value))
        *value = std::nan("");
}

int32_t GMBLTessoraSource::QueryForLiveData(int32_t channel, double* value)
{
    if (!OSAssert(value != nullptr, kSensorsFile, "QueryForLiveData", __LINE__))
        return 0;
    // No calibration-readout state exists yet: the live-readout count holds.
    ReadChannelInputValue(channel, value, CountSetting(L"IDSX_AVERAGE_9_COMMANDS_LIVEREADOUT"));
    return std::isfinite(*value) ? 1 : 0;
}

// Takes one reading of each channel a pass rather than all readings of one channel in a row, so
// the means of all channels cover the same stretch of time. The mean is calibrated once, and the
// sensor's zero is set from that.
void GMBLTessoraSource::MBLZeroSensors(const std::vector<int32_t>& channels)
{
    StStopMBLActivity pause;
    WakeInterface();
    const int32_t n = CountSetting(L"IDSX_AVERAGE_9_COMMANDS_ZERO");
    std::vector<double> sums(channels.size(), 0.0);
    std::vector<int32_t> answered(channels.size(), 0);
    for (int32_t pass = 0; pass < n; ++pass)
        for (size_t i = 0; i < channels.size(); ++i)
        {
            double reading = 0.0;
            ReadChannelInputValue(channels[i], &reading, 1);
            if (std::isfinite(reading))
            {
                sums[i] += reading;
                ++answered[i];
            }
        }
    GMBLBrain* coordinator = GetMBLBrain(false);
    for (size_t i = 0; i < channels.size(); ++i)
    {
        GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), channels[i]) : nullptr;
        if (!OSAssert(sensor != nullptr, kSensorsFile, "MBLZeroSensors", __LINE__))
            continue;
        // A motion detector's equation runs in CalibrateValue too.
        const double zero =
            answered[i] > 0 ? sensor->CalibrateValue(sums[i] / double(answered[i])) : std::nan("");
        if (std::isfinite(zero))
            sensor->ZeroCalibration(zero);
        else
            Trace(L"The zero reading is not a number; the sensor is not zeroed.", kSensorsFile, "MBLZeroSensors",
                  __LINE__);
    }
}

// Fills values with an entry for each of channels 1 to 6, or leaves it empty when the reply fails
// or does not hold exactly six numbers. The box's sensors are set up again in both cases.
void GMBLTessoraSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool prepare)
{
    if (!OSAssert(values != nullptr, kSensorsFile, "AutoIDAllChannels", __LINE__))
        return;
    values->clear();
    for (int32_t channel = 1; channel <= 6; ++channel)
    {
        AutoIDValue entry;
        entry.channel = channel;
        values->push_back(entry);
    }
    if (prepare)
    {
        WakeInterface();
        // ClearRemoteData falls back on a reset to drop a logged run, so none is sent here while
        // the box still holds one.
        if (!IsRemoteDataAvailable())
            MBLResetInterface();
        PowerAlwaysOn();
    }
    ClearDeviceInput();
    bool read = false;
    std::vector<double> numbers;
    if (MBLCommandToInterface(MakeAutoIDQueryCommand(0), GetCommandDelay()) >= 0)
    {
        std::vector<uint8_t> reply(kAutoIDReplyBytes + 1, 0);
        int32_t count = kAutoIDReplyBytes;
        if (MBLRawBytesFromInterface(reply.data(), &count, kAutoIDReplyBytes, kChannelIDTimeoutMs) >= 0 && count > 0)
        {
            read = true;
            numbers = ParseReply(reply, count);
        }
    }
    if (read && numbers.size() == values->size())
        for (size_t i = 0; i < numbers.size(); ++i)
            (*values)[i].autoID = TruncatedInt(numbers[i]);
    else
        values->clear();
    ClearDeviceInput();
    // An ID that matches no named sensor record is set to 0, so an entry with a nonzero ID always
    // has a name too.
    for (AutoIDValue& entry : *values)
    {
        entry.sensorName.clear();
        SensorRecord record;
        if (FindSensorRecordByAutoID(entry.autoID, IsDigitalChannel(entry.channel), &record))
            entry.sensorName = record.IDName;
        if (entry.sensorName.empty())
            entry.autoID = 0;
    }
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
            SetupSensor(sensor);
}

// Returns 0 with all 128 bytes filled, or a negative value with record128 untouched. The caller's
// buffer must hold 128 bytes. A negative timeout stands for 1000 ms.
int32_t GMBLTessoraSource::MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t timeoutMs)
{
    if (!OSAssert(record128 != nullptr, kSensorsFile, "MBLReadSensorDDSMemoryBlock", __LINE__))
        return -1;
    int32_t autoID = 0;
    if (QueryChannelForID(channel, &autoID) == 0)
        return -1;
    SensorRecord sensorRecord;
    // Only a sensor whose record has DDS set is read. The channel's set-up has not been changed up
    // to here, so these early returns need no RestoreChannelSetup.
    if (!FindSensorRecordByAutoID(autoID, IsDigitalChannel(channel), &sensorRecord) || !sensorRecord.DDS)
        return -1;

    StStopMBLActivity pause;
    if (GDeviceIO* device = GetDevice())
    {
        // ParseReply reads text, so the device has to be in text mode before the question goes
        // out.
        bool text = true;
        device->Message(kMsgDeviceSetTextMode, &text);
    }
    ClearDeviceInput();
    WakeInterface();
    PowerAlwaysOn();

    const double number = double(channel);
    int32_t result = MBLCommandToInterface(MakeCommandString({1, number, 0}), GetCommandDelay());
    if (result >= 0)
        result = MBLCommandToInterface(MakeCommandString({1, number, 1, 0}),
                                       std::max(GetCommandDelay(), kRecordSetupWaitMs));
    if (result >= 0)
    {
        MBLCommandToInterface(MakeCommandString({110, number, -1}), GetCommandDelay());
        std::vector<uint8_t> reply(kRecordBufferBytes, 0);
        int32_t count = kRecordReplyBytes;
        result = MBLRawBytesFromInterface(reply.data(), &count, kRecordReplyBytes,
                                          timeoutMs < 0 ? kRecordTimeoutMs : timeoutMs);
        if (result >= 0)
        {
            const std::vector<double> values = count > 0 ? ParseReply(reply, count) : std::vector<double>();
            // The block is taken whole or not at all; a reply with 127 values is an error.
            if (values.size() == kRecordSize)
            {
                for (size_t i = 0; i < kRecordSize; ++i)
                    record128[i] = uint8_t(TruncatedInt(values[i]));
                result = 0;
            }
            else
                result = -1;
        }
    }
    // Runs after a failure too, since the commands above may have changed the channel's set-up.
    RestoreChannelSetup();
    return result < 0 ? result : 0;
}

// Sends the record as 16 commands of 8 bytes, between set-up commands for the channel. The
// commands are built before the first one goes out. A failure skips the rest, but
// RestoreChannelSetup still runs. The last parameter has no name and is ignored.
int32_t GMBLTessoraSource::MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128,
                                                        GProgressMonitor* monitor, int32_t)
{
    if (!OSAssert(record128 != nullptr && IsDigitalOrAnalogProbe(channel), kSensorsFile,
                  "MBLWriteSensorDDSMemoryBlock", __LINE__))
        return -1;
    const double id = double(ConvertChannelIndexToID(channel));
    std::vector<std::string> blocks;
    for (size_t b = 0; b < kRecordSize / kRecordBlockSize; ++b)
    {
        // Block 0 carries bytes 0 to 7, block 15 bytes 120 to 127.
        std::vector<double> numbers{111, id, double(b)};
        for (size_t i = 0; i < kRecordBlockSize; ++i)
            numbers.push_back(record128[b * kRecordBlockSize + i]);
        blocks.push_back(MakeCommandString(numbers));
    }
    const int32_t wait = GetLongCommandWait();
    MBLResetInterface();
    int32_t result = MBLCommandToInterface(MakeCommandString({1, id, 1}), wait);
    if (result >= 0)
    {
        for (size_t b = 0; b < blocks.size() && result >= 0; ++b)
        {
            result = MBLCommandToInterface(blocks[b], wait);
            // Moves from 30 for the first block to 90 for the sixteenth, and 99 follows when all
            // are sent; values below 30 are not used here.
            if (result >= 0 && monitor != nullptr)
                monitor->SetValue(uint32_t(30 + 4 * b));
        }
        if (result >= 0 && monitor != nullptr)
            monitor->SetValue(99);
    }
    if (result >= 0)
        result = MBLCommandToInterface(MakeCommandString({1, id, 1}), wait);
    if (result >= 0)
        result = MBLCommandToInterface(MakeCommandString({1, id, 14}), wait);
    RestoreChannelSetup();
    return result < 0 ? result : 0;
}

// Blocks its thread for at least 3 seconds: ten passes with three waits of 100 ms each. The
// results of the commands are ignored, so a failed one does not end it early.
void GMBLTessoraSource::Identify()
{
    if (IsCollecting())
        return;
    StStopMBLActivity pause;
    const int32_t wait = GetCommandDelay();
    double x = 200.0;
    double y = 150.0;
    for (int32_t pass = 0; pass < kIdentifyPasses; ++pass)
    {
        // The three varying numbers are 100, 150 and 200 in the first pass and 110, 165 and 205 in
        // the second.
        MBLCommandToInterface(MakeCommandString({1999, 2 * x - 300, 255, y, 255, x, 255}), wait);
        for (double light = 1; light <= 3; ++light)
        {
            MBLCommandToInterface(MakeCommandString({1998, light, 1}), wait);
            OSSleepMilliseconds(kIdentifyBeepMs);
            MBLCommandToInterface(MakeCommandString({1998, light, 0}), wait);
        }
        x += 5.0;
        y += 15.0;
    }
}

// Lists, in rising order, the channels from 1 to 6 that report stored data. DoRetrieveRemoteData
// asks for the data and files its columns in this order. An empty list stands for nothing stored
// as well as for a box that is busy or fails.
std::vector<int32_t> GMBLTessoraSource::PollChannelsForStoredData()
{
    std::vector<int32_t> channels;
    GDeviceIO* device = GetDevice();
    if (GetPortType() == -1 || device == nullptr || !device->IsOpen() || IsCollecting() || AreLiveReadoutsRunning())
        return channels;
    device->Message(kMsgDeviceIgnoreSubPackets, nullptr);
    bool text = true;
    device->Message(kMsgDeviceSetTextMode, &text);
    GMBLTessoraTextInputStream stream(this);
    int32_t last = 0;
    for (int32_t c = 1; c <= 6; ++c)
    {
        WakeInterface();
        MBLCommandToInterface(MakeChannelIDQueryCommand(c, 1), GetCommandDelay());
        bool came = false;
        for (int32_t poll = 0; poll < kStoredDataPolls && !came; ++poll)
        {
            last = stream.AppendAvailableBytes();
            if (last < 0)
                break;
            if (stream.CountBlocks() > 0)
            {
                std::vector<double> values;
                // Takes the block out, so that it is not counted as the next channel's reply.
                stream.ProcessNextRecord(&values);
                came = true;
                if (values.size() == 3 && values[0] > 0.0)
                    channels.push_back(c);
            }
            else
                OSSleepMilliseconds(kStoredDataPollWaitMs);
        }
        // A silent channel ends the search, and the channels found until then are kept; a failed
        // read, in contrast, empties the list below.
        if (!came)
            break;
    }
    if (last < 0)
        channels.clear();
    return channels;
}
