// The handheld's measurement control.
#include "core/handheld/GMBLBrevantaSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kMeasurementFile[] = "GMBLBrevantaSourceMeasurement";
constexpr uint32_t kDefaultCommandTimeoutMs = 2000;
constexpr uint32_t kStartTimeoutMs = 2000;
constexpr uint32_t kStopTimeoutMs = 2500;
constexpr uint32_t kMaskTimeoutMs = 2000;
constexpr uint32_t kPeriodTimeoutMs = 1000;
constexpr uint32_t kStartParameterBytes = 20;
constexpr uint32_t kMaskParameterBytes = 4;
constexpr int32_t kAllChannels = -1;
constexpr int32_t kFirstPeriodChannel = 1;
// The most values one read asks for; the rest waits for the next.
constexpr uint32_t kMaxReadCount = 65536;
// The collection's motion-detector limits.
constexpr double kCollectionMDThreshold = 0.02;
constexpr double kCollectionMDPeriod = 0.04;
constexpr int32_t kOperationTypeCounter = 10;
constexpr int32_t kOperationTypeAnalog5V = 2;
// A motion detector's raw values: the ping, and the second value of a pair
// without an echo.
constexpr int32_t kPing = 0;
constexpr int32_t kNoEcho = 2;

struct MeasurementSettings
{
    double fastestMultiSensorPeriod;
    double slowCollectionPeriod;
    double maxHighSpeedPoints;
    double highSpeedRestriction;
};

// The four values are looked up once, on the first call, and kept for the life of the program; a
// key changed later has no effect until a restart. The second argument of each lookup is the
// default named for that key.
const MeasurementSettings& Settings()
{
    static const MeasurementSettings settings{
        GetNumberByKey(L"IDSX_BREVANTA_FATSEST_MULTI_SENSOR_PERIOD", 0.0001),
        GetNumberByKey(L"IDSX_SLOW_COLLECTION_PERIOD", 0.5),
        GetNumberByKey(L"IDSX_BREVANTA_MAX_HIGH_SPEED_POINTS", 2000.0),
        GetNumberByKey(L"IDSX_BREVANTA_HIGH_SPEED_DELTA_RESTRICTION", 0.000025)};
    return settings;
}

// False for zero, negatives, infinities and NaN, so a value that passes can be used as a divisor.
bool IsPositiveNumber(double value) { return std::isfinite(value) && value > 0.0; }

// The whole number of steps in the span, cut, as an unsigned 32-bit count; a
// little slack keeps a span of exactly n steps from becoming n - 1.
uint32_t WholeSteps(double span, double step)
{
    // In doubles 0.3 / 0.1 comes out just under 3, and a plain floor would give 2; the factor
    // lifts it over 3 and the result is 3.
    const double steps = std::floor(span / step * (1.0 + 1e-9));
    // Written as a negated test so that NaN, which fails every comparison, also gives 0 along with
    // negative spans.
    if (!(steps >= 0.0))
        return 0;
    // A double too large for the target type must not be converted, as that is undefined in C++,
    // so the result stops at the largest 32-bit count.
    return steps >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : uint32_t(steps);
}

// The smallest divisor of the count that is at least `from` (from <= count).
uint32_t SmallestDivisorFrom(uint32_t count, uint32_t from)
{
    // For a count of 10 and a start of 4, 4 leaves a remainder and 5 does not, so the result is 5.
    // When nothing smaller fits, the count itself is the answer, as it divides itself.
    for (uint32_t d = std::max<uint32_t>(1, from); d < count; ++d)
        if (count % d == 0)
            return d;
    return count;
}

// The smallest whole number of counts that is at least `from`.
uint32_t SmallestMultipleFrom(uint32_t count, uint32_t from)
{
    // Rounds up to a whole multiple: count 3 and start 4 give 3 * ((4 + 2) / 3) = 6. The sum and
    // product are taken in 64 bits so neither can wrap, and the count must not be 0.
    const uint64_t multiple = uint64_t(count) * ((uint64_t(from) + count - 1) / count);
    return multiple >= 4294967295u ? std::numeric_limits<uint32_t>::max() : uint32_t(multiple);
}

// Channel arguments go to the library as signed bytes.
int32_t LibraryChannel(int32_t channel) { return int32_t(int8_t(channel)); }

bool Contains(const std::vector<uint32_t>& channels, int32_t channel)
{
    // The sign is tested before the cast, because -1 would otherwise turn into 4294967295 and be
    // compared as a real channel number.
    return channel >= 0 && std::find(channels.begin(), channels.end(), uint32_t(channel)) != channels.end();
}
}

// --- Library wrappers ----------------------------------------------------------------

int32_t GMBLBrevantaSource::ReportLibraryFailure(const char* operation)
{
    Trace(L"Problem in " + ConvertUTF8ToWide(operation) + L" on " + GetSourceDescription(false), kMeasurementFile,
          operation, __LINE__);
    HandleTroubleCommunicating();
    // The fixed -1 lets a wrapper report the failure and return it in one statement.
    return -1;
}

// Sends without waiting for a reply; a caller that expects one collects it with GetNextResponse.
// Any result but success goes through ReportLibraryFailure, which also runs the trouble handling.
int32_t GMBLBrevantaSource::SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                    uint32_t timeoutMs)
{
    if (MERNIO_Device_SendCmd(GetDeviceHandle(), commandID, parameters, parameterLength, timeoutMs) != MERNIO_SUCCESS)
        return ReportLibraryFailure("SendCmd");
    return 0;
}

int32_t GMBLBrevantaSource::SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength)
{
    return SendCmd(commandID, parameters, parameterLength, kDefaultCommandTimeoutMs);
}

int32_t GMBLBrevantaSource::GetNextResponse(void* response, uint32_t* capacity, uint8_t* command, int32_t* status,
                                            uint32_t timeoutMs)
{
    const int32_t result =
        MERNIO_Device_GetNextResponse(GetDeviceHandle(), response, capacity, command, status, timeoutMs);
    if (result == MERNIO_SUCCESS)
        return 0;
    // A reply that is late leaves a device that is still there in use.
    if (result == MERNIO_ERROR_TIMEOUT)
    {
        Trace(L"Problem in GetNextResponse on " + GetSourceDescription(false), kMeasurementFile, "GetNextResponse",
              __LINE__);
        return -1;
    }
    return ReportLibraryFailure("GetNextResponse");
}

// For callers that need only the reply's bytes: the command number and status are received into
// locals and dropped, so a status sent by the device can't be seen through this form.
int32_t GMBLBrevantaSource::GetNextResponse(void* response, uint32_t* length, uint32_t timeoutMs)
{
    uint8_t command = 0;
    int32_t status = 0;
    return GetNextResponse(response, length, &command, &status, timeoutMs);
}

// The last parameter has no name and is not used, so the flag callers pass here changes nothing.
int32_t GMBLBrevantaSource::SendCmdAndGetResponse(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                                  void* response, uint32_t* responseLength, uint32_t timeoutMs, bool)
{
    if (MERNIO_Device_SendCmdAndGetResponse(GetDeviceHandle(), commandID, parameters, parameterLength, response,
                                            responseLength, timeoutMs) != MERNIO_SUCCESS)
        return ReportLibraryFailure("SendCmdAndGetResponse");
    return 0;
}

double GMBLBrevantaSource::GetMeasurementTick() { return MERNIO_Device_GetMeasurementTick(GetDeviceHandle(), -1); }

double GMBLBrevantaSource::GetMeasurementTick(int32_t channel)
{
    return MERNIO_Device_GetMeasurementTick(GetDeviceHandle(), LibraryChannel(channel));
}

double GMBLBrevantaSource::GetMeasurementPeriod(int32_t channel, uint32_t timeoutMs)
{
    // Starts as NaN so that a failed call which leaves it unwritten does not hand back something
    // that looks like a period. The failure is reported, but the caller learns of it only through
    // the value.
    double period = std::numeric_limits<double>::quiet_NaN();
    if (MERNIO_Device_GetMeasurementPeriod(GetDeviceHandle(), LibraryChannel(channel), &period, timeoutMs) !=
        MERNIO_SUCCESS)
        ReportLibraryFailure("GetMeasurementPeriod");
    return period;
}

double GMBLBrevantaSource::GetMeasurementPeriod() { return GetMeasurementPeriod(kFirstPeriodChannel, kPeriodTimeoutMs); }

double GMBLBrevantaSource::GetMinimumMeasurementPeriod(int32_t channel)
{
    return MERNIO_Device_GetMinimumMeasurementPeriod(GetDeviceHandle(), LibraryChannel(channel));
}

double GMBLBrevantaSource::GetMaximumMeasurementPeriod(int32_t channel)
{
    return MERNIO_Device_GetMaximumMeasurementPeriod(GetDeviceHandle(), LibraryChannel(channel));
}

// Gives the count in the units ReadMeasurements takes, not in raw values. A motion detector
// delivers two raw values for each ping, and each pair fills `multiplier` base periods.
int32_t GMBLBrevantaSource::GetNumMeasurementsAvailable(int32_t channel)
{
    const int32_t n = MERNIO_Device_GetNumMeasurementsAvailable(GetDeviceHandle(), LibraryChannel(channel));
    // Checked before the motion conversion, which would turn -1 into 0.
    if (n < 0)
    {
        ReportLibraryFailure("GetNumMeasurementsAvailable");
        return n;
    }
    const ChannelKinds kinds = GetChannelKinds(channel);
    if (!kinds.motion)
        return n;
    // With 7 raw values and a multiplier of 4 there are 3 whole pairs, so 12 periods. The product
    // is formed in 64 bits and then capped, since it may not fit the 32-bit return type.
    const int64_t periods = int64_t(n / 2) * int64_t(kinds.multiplier);
    return int32_t(std::min<int64_t>(periods, std::numeric_limits<int32_t>::max()));
}

std::vector<int32_t> GMBLBrevantaSource::GetLatestMeasurements(int32_t, int32_t) { return {}; }

GMBLBrevantaSource::ChannelKinds GMBLBrevantaSource::GetChannelKinds(int32_t channel)
{
    // Takes a copy under the lock so a caller works with one consistent set even if
    // SetMeasurementPeriod replaces the tables meanwhile. The mutex is not recursive: a caller
    // must not hold it when calling this.
    std::lock_guard<std::mutex> hold(fTablesMutex);
    ChannelKinds kinds;
    kinds.motion = Contains(fMotionDetectorChannels, channel);
    // A channel in both lists counts as a motion detector only, so a read never applies both
    // conversions.
    kinds.counter = !kinds.motion && Contains(fCounterChannels, channel);
    // At least 1, because ReadMeasurements and ReadWaitingMeasurements divide by it.
    kinds.multiplier = std::max<uint32_t>(1, fMotionDetectorMultiplier);
    return kinds;
}

// The read on which the other reading methods rest. Plain channels go straight into the caller's
// buffer; motion detectors go through scratch buffers and come out as echo times; counters are
// turned into differences. With `upTo` a short read is accepted, without it the full count must
// arrive. `readCount` may be null.
int32_t GMBLBrevantaSource::ReadMeasurements(int32_t channel, int32_t* values, int64_t* timeStamps, uint32_t count,
                                             uint32_t* readCount, bool upTo)
{
    uint32_t scratchCount = 0;
    uint32_t* read = readCount != nullptr ? readCount : &scratchCount;
    *read = 0;
    if (!OSAssert(values != nullptr || count == 0, kMeasurementFile, "ReadMeasurements", __LINE__))
        return -1;
    const ChannelKinds kinds = GetChannelKinds(channel);
    // A motion detector's stamps are used up in working out the echo times, and one output value
    // no longer matches one raw stamp, so the caller must not ask for stamps on such a channel.
    if (kinds.motion && !OSAssert(timeStamps == nullptr, kMeasurementFile, "ReadMeasurements", __LINE__))
        return -1;
    // `count` is in base periods. For 12 periods and a multiplier of 4 this asks for 12 / 4 * 2 =
    // 6 raw values, three pairs, which later fill the 12 places again. The result is even, so an
    // exact read holds whole pairs.
    uint32_t c = kinds.motion ? (count / kinds.multiplier) * 2 : count;
    c = std::min(c, kMaxReadCount);
    // Also reached when a motion detector is asked for fewer periods than its multiplier, as not
    // even one pair would fit in the caller's buffer.
    if (c == 0)
        return -1;

    std::vector<int32_t> rawValues;
    std::vector<int64_t> rawStamps;
    // A ping held from the last read goes before the values read now.
    uint32_t held = 0;
    if (kinds.motion)
    {
        rawValues.resize(c);
        rawStamps.resize(c);
        std::lock_guard<std::mutex> hold(fTablesMutex);
        const auto ping = fHeldPings.find(channel);
        // Only an `upTo` read can leave half a pair behind, and only such a read picks it up. The
        // entry is removed once it sits at index 0, so it can't be used twice.
        if (upTo && ping != fHeldPings.end())
        {
            rawValues[0] = ping->second.first;
            rawStamps[0] = ping->second.second;
            held = 1;
            fHeldPings.erase(ping);
        }
    }
    const int32_t r = MERNIO_Device_ReadRawMeasurements(GetDeviceHandle(), LibraryChannel(channel),
                                                        kinds.motion ? rawValues.data() + held : values,
                                                        kinds.motion ? rawStamps.data() + held : timeStamps, c - held);
    // A motion detector's raw values stay in the scratch buffers: none of
    // them reached the caller's.
    *read = r > 0 && !kinds.motion ? uint32_t(r) : 0;
    // In an exact read no ping was held, so r can be compared with c directly. A shortfall there
    // is treated like a library failure and starts the trouble handling.
    if (r < 0 || (!upTo && uint32_t(r) != c))
    {
        Trace(L"ReadMeasurements got: " + std::to_wstring(r) + L" But expected: " + std::to_wstring(c),
              kMeasurementFile, "ReadMeasurements", __LINE__);
        HandleTroubleCommunicating();
        return -1;
    }

    int32_t result = 0;
    uint32_t got = held + uint32_t(r);
    if (kinds.motion)
    {
        // A held ping plus 4 new values makes 5: two pairs are converted now, and the fifth value
        // is kept with its stamp until its echo arrives. After the decrement `got` is the index of
        // that last value.
        if (got % 2 != 0 && upTo)
        {
            --got;
            std::lock_guard<std::mutex> hold(fTablesMutex);
            fHeldPings[channel] = {rawValues[got], rawStamps[got]};
        }
        else if (got % 2 != 0)
        {
            Trace(L"ReadMeasurements dropped the unpaired last value of a motion detector", kMeasurementFile,
                  "ReadMeasurements", __LINE__);
            --got;
        }
        const uint32_t echoes = got / 2;
        for (uint32_t k = 0; k < echoes; ++k)
        {
            // Each pair should start with a ping. If one does not, the pairs are out of step, and
            // the call ends with -1, though the loop still converts the rest.
            const uint32_t i = 2 * k;
            if (rawValues[i] != kPing)
                result = -1;
            // The echo time is the gap between the two stamps, in the stamps' own unit, cut to its
            // low 32 bits. A missing echo is stored as 0.
            values[k] = rawValues[i + 1] == kNoEcho ? 0 : int32_t(uint32_t(uint64_t(rawStamps[i + 1] - rawStamps[i])));
        }
        const uint32_t m = kinds.multiplier;
        // Spreads the echoes over the base periods: each one lands in the last of its m places,
        // with zeros before it. It must run from the back. With m = 4 and three echoes, the first
        // echo's zeros would cover values[1] and values[2] before they had been moved.
        if (m > 1)
            for (uint32_t k = echoes; k-- > 0;)
            {
                const int32_t echo = values[k];
                for (uint32_t j = 0; j + 1 < m; ++j)
                    values[k * m + j] = 0;
                values[k * m + m - 1] = echo;
            }
        got = echoes * m;
    }

    std::lock_guard<std::mutex> hold(fTablesMutex);
    // A counter's raw values are taken as running totals and replaced by the change since the
    // value before. After an earlier total of 10, the raw values 12, 12, 15 become 2, 0, 3, and 15
    // is kept for the next read. With no earlier total the first change is counted from 0.
    if (kinds.counter)
    {
        auto previous = fPreviousCounts.find(channel);
        int64_t total = previous != fPreviousCounts.end() ? int64_t(previous->second) : 0;
        for (uint32_t i = 0; i < got; ++i)
        {
            const int64_t difference = int64_t(values[i]) - total;
            values[i] = int32_t(difference);
            total += difference;
        }
        fPreviousCounts[channel] = double(total);
    }
    *read = got;
    // Kept after the conversions, so GetLatestChannelValue sees an echo time or a count
    // difference, not the raw value. A read that brings nothing leaves the earlier value in place.
    if (got > 0)
        fLatestValues[channel] = values[got - 1];
    return result;
}

// Appends what is waiting to `values`, chunk by chunk, until the vector's whole size reaches
// `most` or the source runs dry. `stamps`, if given, must have the same length on entry and is
// kept in step; it must be null for a motion detector. If a chunk fails, its values are dropped
// and those before it stay.
int32_t GMBLBrevantaSource::ReadWaitingMeasurements(int32_t channel, std::vector<int32_t>* values,
                                                    std::vector<int64_t>* stamps, size_t most, bool untilEmpty,
                                                    bool* reachedMost)
{
    if (reachedMost != nullptr)
        *reachedMost = false;
    if (!OSAssert(values != nullptr && (stamps == nullptr || stamps->size() == values->size()), kMeasurementFile,
                  "ReadWaitingMeasurements", __LINE__))
        return -1;
    const ChannelKinds kinds = GetChannelKinds(channel);
    const size_t unit = kinds.motion ? kinds.multiplier : 1;
    // Rounded up to whole multiples of the unit: 10 with a unit of 4 becomes 12. A remainder
    // smaller than a unit could never be filled by a motion detector read.
    most = (most + unit - 1) / unit * unit;
    // Rounded down to whole units, but at least one unit, so a multiplier larger than the chunk
    // size still makes progress.
    const size_t chunk = std::max(unit, size_t(kWaitingReadChunk) / unit * unit);
    bool drained = false;
    while (!drained && values->size() + unit <= most)
    {
        const size_t have = values->size();
        const uint32_t ask = uint32_t(std::min(chunk, (most - have) / unit * unit));
        values->resize(have + ask);
        if (stamps != nullptr)
            stamps->resize(have + ask);
        uint32_t read = 0;
        const int32_t result = ReadMeasurements(channel, values->data() + have,
                                                stamps != nullptr ? stamps->data() + have : nullptr, ask, &read, true);
        const size_t kept = have + (result == 0 ? std::min(read, ask) : 0);
        // The vector was grown by the full request before the read, so it is cut back to what
        // really came, or to its former size on failure.
        values->resize(kept);
        if (stamps != nullptr)
            stamps->resize(kept);
        if (result != 0)
            return -1;
        // A short read normally ends the loop. With `untilEmpty` the loop goes on until a read
        // brings nothing, which also collects values that arrive in the meantime.
        drained = untilEmpty ? read == 0 : read < ask;
    }
    if (reachedMost != nullptr)
        *reachedMost = !drained;
    // `reachedMost` tells the two endings apart: true means the limit stopped the loop and more
    // values may still be waiting.
    return 0;
}

std::vector<int32_t> GMBLBrevantaSource::ReadRawMeasurements(int32_t channel, int32_t maxCount)
{
    // The available count is fetched first and used as the request. A negative count, which stands
    // for a failure, ends up as an empty vector.
    int32_t target = GetNumMeasurementsAvailable(channel);
    // A negative `maxCount` sets no limit; 0 gives an empty result.
    if (maxCount >= 0 && maxCount < target)
        target = maxCount;
    target = std::min<int32_t>(target, int32_t(kMaxReadCount));
    std::vector<int32_t> values(size_t(std::max(target, 0)));
    uint32_t read = 0;
    if (values.empty() || ReadMeasurements(channel, values.data(), nullptr, uint32_t(values.size()), &read) != 0)
        return {};
    values.resize(read);
    return values;
}

// Returns the number of values stored, which can be below `count` because one call asks for no
// more than kMaxReadCount. On failure it returns -1 and leaves `destination` untouched, as the
// values are copied only after the read succeeds.
int32_t GMBLBrevantaSource::ReadMeasurements(int32_t channel, double* destination, int32_t count)
{
    if (count <= 0 || destination == nullptr)
        return -1;
    std::vector<int32_t> values(std::min(uint32_t(count), kMaxReadCount));
    uint32_t read = 0;
    if (ReadMeasurements(channel, values.data(), nullptr, uint32_t(values.size()), &read) != 0)
        return -1;
    for (uint32_t i = 0; i < read; ++i)
        destination[i] = values[i];
    return int32_t(read);
}

int32_t GMBLBrevantaSource::GetLatestRawMeasurement(int32_t channel)
{
    return MERNIO_Device_GetLatestRawMeasurement(GetDeviceHandle(), LibraryChannel(channel));
}

int32_t GMBLBrevantaSource::ClearIO()
{
    if (MERNIO_Device_ClearIO(GetDeviceHandle(), kAllChannels) != MERNIO_SUCCESS)
        return ReportLibraryFailure("ClearIO");
    return 0;
}

int32_t GMBLBrevantaSource::ClearMeasurementBuffer(int32_t) { return 0; }

int32_t GMBLBrevantaSource::ClearResponseBuffer() { return 0; }

double GMBLBrevantaSource::ConvertToVoltage(int32_t raw, int32_t channel, int32_t operationType, bool)
{
    return MERNIO_Device_ConvertToVoltage(GetDeviceHandle(), LibraryChannel(channel), raw, operationType);
}

// Looks up the sensor on the channel to learn its operation type. Without a coordinator or a
// sensor there, the analog 5 V type is used, so a conversion is still made.
double GMBLBrevantaSource::ConvertToVoltage(int32_t raw, int32_t channel)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    const GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), channel) : nullptr;
    return ConvertToVoltage(raw, channel, sensor != nullptr ? sensor->GetSensorType() : kOperationTypeAnalog5V, false);
}

// --- Measurement control ----------------------------------------------------------------

bool GMBLBrevantaSource::HaltMeasurements()
{
    // Once trouble has been reported no command is sent, which spares the caller the wait for a
    // reply. The running flag is cleared only after the device has accepted the stop.
    if (IsTroubleReported() ||
        SendCmdAndGetResponse(kCmdStopMeasurements, nullptr, 0, nullptr, nullptr, kStopTimeoutMs, false) != 0)
        return false;
    MeasurementsRunning = false;
    return true;
}

bool GMBLBrevantaSource::StopMeasurements()
{
    // The device must be halted before the tables and buffers are cleared, or values still
    // arriving could fill them again. Unlike HaltMeasurements alone, this also forgets the counts
    // and the held pings.
    if (!HaltMeasurements())
        return false;
    {
        // The counts start again at the next start, however it is sent.
        std::lock_guard<std::mutex> hold(fTablesMutex);
        fPreviousCounts.clear();
        fHeldPings.clear();
    }
    if (ClearIO() != 0)
        return false;
    return ClearMeasurementBuffer(kAllChannels) == 0 && ClearResponseBuffer() == 0;
}

// Builds one bit for each channel in use, either for all input sensors or only for those with a
// live readout. With no coordinator the mask is 0.
uint8_t GMBLBrevantaSource::ComputeChannelMask(bool allSensors)
{
    uint8_t mask = 0;
    // Channels 0 and 3 give 0x01 | 0x08 = 0x09. The remainder by 32 keeps the shift within the
    // width of the type, and the final AND drops channels from 8 upwards, as the mask has only
    // eight bits.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(
                 allSensors ? GMBLBrain::kSensorsInput : GMBLBrain::kSensorsLiveReadout, GetID()))
            mask = uint8_t(mask | ((uint32_t(1) << (uint32_t(sensor->channelIndex) % 32)) & 0xFFu));
    return mask;
}

void GMBLBrevantaSource::RefreshChannelMasks()
{
    // Both masks are stored, whichever is wanted now, so that StartMeasurementsAgain can later
    // switch between them without going through the sensor list.
    fRunMask = ComputeChannelMask(true);
    fLiveMask = ComputeChannelMask(false);
}

bool GMBLBrevantaSource::SendChannelMask(uint8_t mask)
{
    // The mask goes in the first of the four parameter bytes; the other three are sent as zeros.
    const uint8_t parameter[kMaskParameterBytes] = {mask, 0, 0, 0};
    return SendCmdAndGetResponse(kCmdSetChannelMask, parameter, kMaskParameterBytes, nullptr, nullptr, kMaskTimeoutMs,
                                 false) == 0;
}

bool GMBLBrevantaSource::SetChannelEnableMask(bool allSensors)
{
    RefreshChannelMasks();
    return SendChannelMask(allSensors ? fRunMask.load() : fLiveMask.load());
}

bool GMBLBrevantaSource::StartMeasurements(bool allSensors)
{
    // Works out the masks from the present sensors first; StartMeasurementsAgain uses the stored
    // ones as they are. After a change of sensors this is the form to call.
    RefreshChannelMasks();
    return StartMeasurementsAgain(allSensors);
}

bool GMBLBrevantaSource::StartMeasurementsAgain(bool allSensors)
{
    {
        // Done before the device starts, so the first total of the new run is counted from 0 and
        // an old ping is not paired with an echo of the new run.
        std::lock_guard<std::mutex> hold(fTablesMutex);
        fPreviousCounts.clear();
        fHeldPings.clear();
    }
    if (IsTroubleReported())
        return false;
    // The mask goes out before the start command, and a failure here means that no start is sent.
    if (!SendChannelMask(allSensors ? fRunMask.load() : fLiveMask.load()))
        return false;
    const uint8_t parameter[kStartParameterBytes] = {};
    if (SendCmdAndGetResponse(kCmdStartMeasurements, parameter, kStartParameterBytes, nullptr, nullptr,
                              kStartTimeoutMs, false) != 0)
        return false;
    MeasurementsRunning = true;
    return true;
}

int32_t GMBLBrevantaSource::SetMeasurementPeriod(double period, uint32_t divider, double mdThreshold, double mdPeriod)
{
    const double tick = GetMeasurementTick();
    const double minimum = GetMinimumMeasurementPeriod(1);
    // Both limits must be usable numbers, since the tick is a divisor in the next step. Otherwise
    // nothing is changed, neither the tables nor the device.
    if (!IsPositiveNumber(tick) || !IsPositiveNumber(minimum))
        return ReportLibraryFailure("SetMeasurementPeriod");
    // Cut down to whole ticks, then raised to the minimum. A period shorter than one tick gives 0
    // steps and so ends up at the minimum.
    const double p = std::max(tick * double(WholeSteps(period, tick)), minimum);

    std::vector<uint32_t> motion;
    std::vector<uint32_t> counters;
    if (GMBLBrain* coordinator = GetMBLBrain(false))
    {
        for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(cppstring(kMotionDetectorIDName), GetID()))
            motion.push_back(uint32_t(sensor->channelIndex));
        for (const GMBLSensor* sensor : coordinator->GetSensorPtrVectorOfType(kOperationTypeCounter, GetID()))
            counters.push_back(uint32_t(sensor->channelIndex));
    }
    double base = p;
    uint32_t multiplier = 1;
    CalculateLegalPeriodAndMultiplier(p, divider, &base, &multiplier, mdThreshold, mdPeriod);
    {
        // The lists, the multiplier and the base period are replaced under one lock, so
        // GetChannelKinds can't see new channels with an old multiplier. They were gathered
        // beforehand, which keeps the coordinator calls outside the lock.
        std::lock_guard<std::mutex> hold(fTablesMutex);
        fMotionDetectorChannels = motion;
        fCounterChannels = counters;
        fMotionDetectorMultiplier = multiplier;
        fBasePeriod = base;
    }

    int32_t result = MERNIO_Device_SetMeasurementPeriod(GetDeviceHandle(), kAllChannels, base, kPeriodTimeoutMs);
    if (result != MERNIO_SUCCESS)
    {
        ReportLibraryFailure("SetMeasurementPeriod");
        return result;
    }
    // The motion detectors get their longer period only after the call for all channels, which
    // would otherwise overwrite it. With a multiplier of 1 they already have the right period.
    if (multiplier >= 2)
        for (uint32_t channel : motion)
        {
            result = MERNIO_Device_SetMeasurementPeriod(GetDeviceHandle(), LibraryChannel(int32_t(channel)),
                                                        double(multiplier) * base, kPeriodTimeoutMs);
            if (result != MERNIO_SUCCESS)
            {
                ReportLibraryFailure("SetMeasurementPeriod");
                return result;
            }
        }
    return 0;
}

int32_t GMBLBrevantaSource::SetMeasurementPeriod(double period)
{
    Trace(L"SetMeasurementPeriod with the period alone: divider 1 and the collection's motion-detector limits",
          kMeasurementFile, "SetMeasurementPeriod", __LINE__);
    return SetMeasurementPeriod(period, 1, kCollectionMDThreshold, kCollectionMDPeriod);
}

// Finds the base period for the whole device and how many base periods one motion detector ping
// takes. `multiplier` may be null when only the period matters. The period given is that of a row,
// and `divider` is the number of readings in it.
void GMBLBrevantaSource::CalculateLegalPeriodAndMultiplier(double period, uint32_t divider, double* basePeriod,
                                                           uint32_t* multiplier, double mdThreshold, double mdPeriod)
{
    if (!OSAssert(basePeriod != nullptr, kMeasurementFile, "CalculateLegalPeriodAndMultiplier", __LINE__))
        return;
    // A divider of 0 is treated as 1. A period of 0.1 with a divider of 10 starts from a base of
    // 0.01.
    double b = period / double(divider == 0 ? 1 : divider);
    const double tick = GetMeasurementTick();
    const double minimum = GetMinimumMeasurementPeriod(1);
    const bool limitsKnown = IsPositiveNumber(tick) && IsPositiveNumber(minimum);
    if (limitsKnown)
        b = std::max(tick * double(WholeSteps(b, tick)), minimum);
    else if (GetDeviceHandle() != nullptr)
        ReportLibraryFailure("CalculateLegalPeriodAndMultiplier");

    GMBLBrain* coordinator = GetMBLBrain(false);
    // With more than one analog sensor the base period may not go below the setting, 0.0001 by
    // default; a single one may run faster.
    if (b < Settings().fastestMultiSensorPeriod && coordinator != nullptr &&
        coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAnalog, GetID()).size() > 1)
        b = Settings().fastestMultiSensorPeriod;

    uint32_t d = 1;
    // The multiplier stays 1 unless a motion detector is present and the base period is shorter
    // than the threshold. The period is tested as well because it becomes a divisor.
    if (coordinator != nullptr && !coordinator->GetSensorPtrVector(cppstring(kMotionDetectorIDName), GetID()).empty() &&
        mdThreshold > b && IsPositiveNumber(b))
    {
        // With divider 1, mdPeriod 0.04 and a base of 0.015, two whole steps fit, so d is 2 and
        // the base is stretched to 0.04 / 2 = 0.02. The detector then runs at exactly 0.04.
        d = std::max<uint32_t>(1, WholeSteps(mdPeriod, b));
        // With a base of 0.01 and mdPeriod 0.04, d starts at 4. A divider of 10 raises it to 5,
        // two pings in each row; a divider of 3 raises it to 6, one ping in every two rows.
        if (divider > 1)
            // Each of a row's `divider` readings is averaged: the echoes fall
            // at the same places in every row only when the multiplier
            // divides the row's readings or is a whole number of rows.
            d = d <= divider ? SmallestDivisorFrom(divider, d) : SmallestMultipleFrom(divider, d);
        else
            b = mdPeriod / double(d);
    }
    *basePeriod = b;
    if (multiplier != nullptr)
        *multiplier = d;
}

double GMBLBrevantaSource::GetLegalCollectionPeriod(const GCollectionRecord& record)
{
    // Event-based modes use a fixed period from the settings, 0.1 by default, whatever DeltaT
    // says.
    if (record.UserCollectMode == kCollectModeEventsWithEntry || record.UserCollectMode == kCollectModeSelectedEvents)
        return GetNumberByKey(L"IDSX_BREVANTA_EVENTS_PERIOD", 0.1);
    double r = record.DeltaT;
    // Slow collections, from 0.5 upwards by default, keep their period exactly and skip the
    // rounding and the motion detector rules.
    if (r >= Settings().slowCollectionPeriod)
        return r;
    CalculateLegalPeriodAndMultiplier(r, 1, &r, nullptr, kCollectionMDThreshold, kCollectionMDPeriod);
    const double restriction = Settings().highSpeedRestriction;
    // Only periods shorter than the restriction, 0.000025 by default, are limited further; the
    // negated form also returns early for NaN.
    if (!(restriction > r))
        return r;
    // A continuous run has no planned end from which to work out a number of points, so it always
    // gets the restriction.
    if (record.Continuous)
        return restriction;
    const double most = Settings().maxHighSpeedPoints;
    // With the defaults, a duration of 0.04 at 0.00001 would make 4000 points, over the 2000
    // allowed. The period becomes the smaller of 0.000025 and 0.04 / 2000 = 0.00002, so it is
    // slowed only as far as needed.
    if (record.MaxDuration / r > most)
        return std::min(restriction, record.MaxDuration / most);
    return r;
}

bool GMBLBrevantaSource::IsMotionDetectorChannel(int32_t channel) { return GetChannelKinds(channel).motion; }

bool GMBLBrevantaSource::IsCounterChannel(int32_t channel)
{
    std::lock_guard<std::mutex> hold(fTablesMutex);
    return Contains(fCounterChannels, channel);
}

double GMBLBrevantaSource::GetLatestChannelValue(int32_t channel)
{
    // Each read that succeeds keeps its last value in the table; no count
    // is asked, so a late one holds nothing up.
    if (!IsTroubleReported())
    {
        // The vector is thrown away: the read is made for its effect on fLatestValues. It takes
        // the waiting values out of the library, so a later read won't return them.
        std::vector<int32_t> values;
        ReadWaitingMeasurements(channel, &values, nullptr, kMaxReadCount, false);
    }
    // Locked only after the read, since ReadMeasurements takes the same mutex and would block on
    // it. Trouble is tested again because the read itself may have reported it, and an old value
    // must then not pass as current.
    std::lock_guard<std::mutex> hold(fTablesMutex);
    if (IsTroubleReported())
        return std::numeric_limits<double>::quiet_NaN();
    auto found = fLatestValues.find(channel);
    return found != fLatestValues.end() ? found->second : std::numeric_limits<double>::quiet_NaN();
}
