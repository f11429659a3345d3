/*
 * Turns the raw samples a unit sends in blobs into channel values, converts between raw values and
 * volts, and drives live readouts and sensor zeroing. ProcessMeasurementBlob unpacks the samples
 * and, once the force records are loaded, merges the fine and coarse ranges into kForceChannel.
 * That merged channel has its own count scale, which ConvertToVoltage and ConvertTriggerLevelToRaw
 * must both apply. Live readouts start in two steps: MBLStartLiveReadouts only notes the request,
 * and the first QueryForLiveData sends the commands.
 */
#include "core/devices/GMBLQuistrelSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kQuistrelMeasurementsFile[] = "GMBLQuistrelSourceMeasurements";
// Values of one channel the unpacking takes from one blob.
const int32_t kQuistrelMeasurementsWorkSize = 200;
// Scale of the plain channels: code 32768 stands for 2.5 V.
const double kQuistrelMeasurementsVoltsPerCode = 5.0 / 65536.0;
const double kQuistrelMeasurementsForceUnit = 5e-08;
// Volts per count of the merged force channel, centered on the offset below. A force of 10 units
// is 10 / 5e-08 = 200000000 counts, which gives 0.25 + 2.5 = 2.75 V.
const double kQuistrelMeasurementsForceVoltsPerCount = 1.25e-09;
const double kQuistrelMeasurementsForceVoltsOffset = 2.5;
const double kQuistrelMeasurementsSwitchOver = 10.0;
const double kQuistrelMeasurementsLivePeriod = 0.005;
const int32_t kQuistrelMeasurementsCommandTimeout = 2000;
const int32_t kQuistrelMeasurementsStopTimeout = 2500;
const int32_t kQuistrelMeasurementsSettleMs = 100;
// Record byte where calibration page 0 starts, and the size of a page.
const size_t kQuistrelMeasurementsPageOffset = 70;
const size_t kQuistrelMeasurementsPageSize = 19;

// K0 and K1 of a page of a host-form record.
void QuistrelMeasurementsPage(const uint8_t* record, int32_t page, double* k0, double* k1)
{
    // Page 1 starts at byte 70 + 19 = 89, where a float is not aligned, so the values are copied
    // out bytewise and not read through a float pointer.
    float a = 0.0f;
    float b = 0.0f;
    const uint8_t* at = record + kQuistrelMeasurementsPageOffset + kQuistrelMeasurementsPageSize * size_t(page);
    std::memcpy(&a, at, sizeof a);
    std::memcpy(&b, at + 4, sizeof b);
    *k0 = a;
    *k1 = b;
}

// The calibrations of both force ranges, read once for a whole blob.
struct QuistrelMeasurementsForcePages
{
    double fineK0[2];
    double fineK1[2];
    double coarseK0[2];
    double coarseK1[2];
};

QuistrelMeasurementsForcePages QuistrelMeasurementsReadForcePages(const uint8_t* fineRecord,
                                                                  const uint8_t* coarseRecord)
{
    QuistrelMeasurementsForcePages pages{};
    for (int32_t page = 0; page < 2; ++page)
    {
        QuistrelMeasurementsPage(fineRecord, page, &pages.fineK0[page], &pages.fineK1[page]);
        QuistrelMeasurementsPage(coarseRecord, page, &pages.coarseK0[page], &pages.coarseK1[page]);
    }
    return pages;
}

// Rounds half up into the 32-bit range; NaN gives 0.
int32_t QuistrelMeasurementsRoundToInt32(double value)
{
    // Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2.
    const double rounded = std::floor(value + 0.5);
    // Only NaN differs from itself. This test and the two limits must come before the cast, which
    // is undefined for values an int32_t can't hold.
    if (!(rounded == rounded))
        return 0;
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

// The fine range within 10 calibrated units of zero, the coarse range beyond
// (never back inside the band); page 1 is the negative-force side.  A count
// of 5e-08 units.
int32_t QuistrelMeasurementsCombine(const QuistrelMeasurementsForcePages& pages, int32_t zeroCode,
                                    bool slopePositive, int32_t fineRaw, int32_t coarseRaw)
{
    // The side of zero is judged from the fine code alone. With a zero code of 32768, a fine code
    // of 30000 means negative force when the slope is positive, and positive force when it is not.
    const int32_t page = fineRaw < zeroCode ? (slopePositive ? 1 : 0) : (slopePositive ? 0 : 1);
    const double fine = pages.fineK0[page] + pages.fineK1[page] * (fineRaw * kQuistrelMeasurementsVoltsPerCode);
    const double coarse =
        pages.coarseK0[page] + pages.coarseK1[page] * (coarseRaw * kQuistrelMeasurementsVoltsPerCode);
    double value = 0.0;
    // On the positive side a fine value of 9.5 is used whatever the coarse range says. With fine
    // at 10.2, a coarse value of 12 gives 12, but a coarse value of 9.9 gives 10, so a
    // disagreement between the ranges can't make the force drop back.
    if (page == 0)
        value = fine < kQuistrelMeasurementsSwitchOver
                    ? fine
                    : (coarse >= kQuistrelMeasurementsSwitchOver ? coarse : kQuistrelMeasurementsSwitchOver);
    else
        value = fine > -kQuistrelMeasurementsSwitchOver
                    ? fine
                    : (coarse <= -kQuistrelMeasurementsSwitchOver ? coarse : -kQuistrelMeasurementsSwitchOver);
    return QuistrelMeasurementsRoundToInt32(value / kQuistrelMeasurementsForceUnit);
}

// The list must not be empty, as the sum is divided by its size; both callers check that first.
// Summing in double avoids integer overflow.
double QuistrelMeasurementsMean(const std::vector<int32_t>& values)
{
    double sum = 0.0;
    for (int32_t value : values)
        sum += value;
    return sum / double(values.size());
}
}

// Byte 6 of the blob is the channel mask, and the samples start at byte 8 as 16-bit values, low
// byte first, interleaved by channel. The blob is counted even when none of its samples can be
// stored.
int32_t GMBLQuistrelSource::ProcessMeasurementBlob(const uint8_t* blob)
{
    int32_t present[8];
    const int32_t channels = GetBlobChannels(blob, present);
    if (channels > 0 && blob[7] > 0 && GetChannelRing(present[channels - 1]) != nullptr)
    {
        // Only the samples the blob's bytes and the work arrays hold.
        const int32_t samples = GetBlobSampleCount(blob, channels, kQuistrelMeasurementsWorkSize);
        int32_t values[kQuistrelMeasurementsWorkSize];
        int32_t fine[kQuistrelMeasurementsWorkSize];
        int32_t coarse[kQuistrelMeasurementsWorkSize];
        for (int32_t p = 0; p < channels && samples > 0; ++p)
        {
            // The force ranges are kept aside for their combination.
            int32_t* unpacked = present[p] == kFineForceChannel     ? fine
                                : present[p] == kCoarseForceChannel ? coarse
                                                                    : values;
            // With 3 channels, the second one has its samples at bytes 10, 16 and 22. Each is
            // multiplied by 16 to reach the scale of the plain channels, so a reading of 2048
            // becomes 32768, or 2.5 V.
            const uint8_t* at = blob + 8 + 2 * p;
            for (int32_t s = 0; s < samples; ++s, at += 2 * channels)
                unpacked[s] = int32_t(uint32_t(at[0] | (at[1] << 8)) * 16u);
            StoreChannelValues(present[p], unpacked, samples);
        }
        const uint8_t bothRanges = (1u << kFineForceChannel) | (1u << kCoarseForceChannel);
        // Both ranges must be in this very blob, because fine and coarse are filled only when
        // their channel is present and hold indeterminate values otherwise.
        if (samples > 0 && (blob[6] & bothRanges) == bothRanges && forceRecordsLoaded &&
            GetChannelRing(kForceChannel) != nullptr)
        {
            const QuistrelMeasurementsForcePages pages =
                QuistrelMeasurementsReadForcePages(forceFineRecord, forceCoarseRecord);
            // The values array can be reused here, since the channels unpacked into it have
            // already been stored.
            for (int32_t s = 0; s < samples; ++s)
                values[s] = QuistrelMeasurementsCombine(pages, forceZeroCode, forceSlopePositive, fine[s], coarse[s]);
            StoreChannelValues(kForceChannel, values, samples);
        }
    }
    CountMeasurementBlob();
    return 0;
}

// Does for a single pair what ProcessMeasurementBlob does for a whole blob; without loaded records
// the result is 0.
int32_t GMBLQuistrelSource::CombineForceReadings(int32_t fineRaw, int32_t coarseRaw)
{
    if (!forceRecordsLoaded)
        return 0;
    return QuistrelMeasurementsCombine(QuistrelMeasurementsReadForcePages(forceFineRecord, forceCoarseRecord),
                                       forceZeroCode, forceSlopePositive, fineRaw, coarseRaw);
}

// Raw values of kForceChannel use the merged count scale only while the force records are loaded;
// otherwise they are converted like any plain channel.
double GMBLQuistrelSource::ConvertToVoltage(int32_t raw, int32_t channel)
{
    if (channel == kForceChannel && forceRecordsLoaded)
        return raw * kQuistrelMeasurementsForceVoltsPerCount + kQuistrelMeasurementsForceVoltsOffset;
    return raw * kQuistrelMeasurementsVoltsPerCode;
}

// Inverse of the plain scale in ConvertToVoltage: 2.5 V gives 32768, while 5 V computes to 65536
// and is held at 65535. The merged force channel has no 16-bit code of its own and gives 0.
uint16_t GMBLQuistrelSource::VoltsToRaw(double volts, int32_t channel)
{
    if (channel == kForceChannel)
        return 0;
    const double code = std::floor(volts / kQuistrelMeasurementsVoltsPerCode + 0.5);
    // Out of range (and NaN) ends at the nearer limit, never wraps.
    if (!(code > 0.0))
        return 0;
    if (code >= 65535.0)
        return 65535;
    return uint16_t(code);
}

// A level on the merged channel is translated to the range channel that actually measures it,
// reported through deviceChannel. For 2.8 V the force is 0.3 / 1.25e-09 * 5e-08 = 12 units, beyond
// the switch-over, so the coarse channel is used; 2.6 V is 4 units and stays on the fine one.
uint16_t GMBLQuistrelSource::ConvertTriggerLevelToRaw(double volts, int32_t channel, int32_t* deviceChannel,
                                                      bool* rising)
{
    if (deviceChannel != nullptr)
        *deviceChannel = channel;
    if (channel != kForceChannel || !forceRecordsLoaded)
    {
        if (rising != nullptr)
            *rising = true;
        return channel == kForceChannel ? 0 : VoltsToRaw(volts, channel);
    }
    const double force =
        std::floor((volts - kQuistrelMeasurementsForceVoltsOffset) / kQuistrelMeasurementsForceVoltsPerCount + 0.5) *
        kQuistrelMeasurementsForceUnit;
    const bool coarse = force > kQuistrelMeasurementsSwitchOver || force < -kQuistrelMeasurementsSwitchOver;
    const int32_t page = force > 0.0 ? 0 : 1;
    const int32_t rawChannel = coarse ? kCoarseForceChannel : kFineForceChannel;
    double k0 = 0.0;
    double k1 = 0.0;
    QuistrelMeasurementsPage(coarse ? forceCoarseRecord : forceFineRecord, page, &k0, &k1);
    if (deviceChannel != nullptr)
        *deviceChannel = rawChannel;
    // With a negative K1 the raw code falls while the force rises, so the edge to watch for is
    // reversed.
    if (rising != nullptr)
        *rising = k1 >= 0.0;
    // Solves force = K0 + K1 * volts for the volts. A K1 of 0 leads to infinity or NaN, which
    // VoltsToRaw brings to one of its limits.
    return VoltsToRaw((force - k0) / k1, rawChannel);
}

// Returns 1 with the mean in volts, or 0 with NaN when the channel has no readings.
int32_t GMBLQuistrelSource::QueryForLiveData(int32_t channel, double* value)
{
    if (!OSAssert(value != nullptr, kQuistrelMeasurementsFile, "QueryForLiveData", __LINE__))
        return 0;
    if (liveStartPending)
    {
        // The steps depend on each other and run in this order; the first failure skips the rest,
        // so measurements are not started with a wrong period or mask. The pending flag is cleared
        // either way, so later polls do not repeat the start.
        if (StopMeasurements() &&
            SetMeasurementPeriod(kQuistrelMeasurementsLivePeriod, 1, kQuistrelMeasurementsCommandTimeout) == 0 &&
            SendSensorMask(liveChannelMask) == 0)
            SendCmdAndGetResponse(kBlobCmdStartMeasurements, nullptr, 0, nullptr, nullptr,
                                  uint32_t(kQuistrelMeasurementsCommandTimeout), static_cast<const bool*>(nullptr));
        liveStartPending = false;
    }
    const std::vector<int32_t> values = ReadRawMeasurements(channel, -1);
    if (values.empty())
    {
        *value = std::nan("");
        return 0;
    }
    // ConvertToVoltage takes whole raw values, so the fraction is cut off: 100 and 101 average to
    // 100.
    const double mean = std::trunc(QuistrelMeasurementsMean(values));
    *value = ConvertToVoltage(int32_t(mean), channel);
    return 1;
}

// The channel mask is taken from the sensors active at this moment and stays fixed until the next
// start.
void GMBLQuistrelSource::MBLStartLiveReadouts()
{
    liveChannelMask = ComputeChannelMaskFromActiveSensors();
    liveStartPending = true;
    GMBLBlobSource::MBLStartLiveReadouts();
}

void GMBLQuistrelSource::MBLStopLiveReadouts()
{
    GMBLCollectHandler* handler = GetCollectHandler();
    if (handler != nullptr && handler->AreLiveReadoutsOn())
    {
        GMBLBlobSource::MBLStopLiveReadouts();
        // The unit is told to stop only if live readouts were on and the port type isn't -1.
        if (GetPortType() != -1 && !StopMeasurements())
            Trace(L"Can't stop and clear on " + GetSourceDescription(false), kQuistrelMeasurementsFile,
                  "MBLStopLiveReadouts", __LINE__);
    }
    else
        GMBLBlobSource::MBLStopLiveReadouts();
    // Cancels a start that no poll has carried out yet, so that a late query does not set the unit
    // measuring again.
    liveStartPending = false;
}

// Gathers a short burst of measurements and makes each channel's mean its sensor's new zero. If
// the burst can't be started or stopped, the method returns before any calibration is changed.
void GMBLQuistrelSource::MBLZeroSensors(const std::vector<int32_t>& channels)
{
    StStopMBLActivity pause;
    const bool started =
        StopMeasurements() &&
        SetMeasurementPeriod(kQuistrelMeasurementsLivePeriod, 1, kQuistrelMeasurementsCommandTimeout) == 0 &&
        SendCmdAndGetResponse(kBlobCmdStartMeasurements, nullptr, 0, nullptr, nullptr,
                              uint32_t(kQuistrelMeasurementsCommandTimeout), static_cast<const bool*>(nullptr)) == 0;
    if (!started)
    {
        Trace(L"Can't set period or start collection on " + GetSourceDescription(false), kQuistrelMeasurementsFile,
              "MBLZeroSensors", __LINE__);
        return;
    }
    // The burst is gathered during this wait between the start and stop commands, so its length
    // limits how many readings the means rest on.
    OSSleepMilliseconds(kQuistrelMeasurementsSettleMs);
    if (SendCmdAndGetResponse(kBlobCmdStopMeasurements, nullptr, 0, nullptr, nullptr,
                              uint32_t(kQuistrelMeasurementsStopTimeout), static_cast<const bool*>(nullptr)) != 0)
    {
        Trace(L"Can't stop measurements for zero on " + GetSourceDescription(false), kQuistrelMeasurementsFile,
              "MBLZeroSensors", __LINE__);
        return;
    }
    GMBLBrain* coordinator = GetMBLBrain(false);
    for (int32_t channel : channels)
    {
        const std::vector<int32_t> values = ReadRawMeasurements(channel, -1);
        // No mean of nothing: a silent channel keeps its zero.
        if (values.empty())
        {
            Trace(L"No measurements to zero channel " + std::to_wstring(channel) + L" on " +
                      GetSourceDescription(false),
                  kQuistrelMeasurementsFile, "MBLZeroSensors", __LINE__);
            continue;
        }
        GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), channel) : nullptr;
        if (sensor == nullptr)
            continue;
        // The mean takes the same route as a live reading, truncated and then converted to volts,
        // so the zero matches what QueryForLiveData would return for the same values.
        const double volts = ConvertToVoltage(int32_t(std::trunc(QuistrelMeasurementsMean(values))), channel);
        // The current calibration turns the volts into sensor units first, because ZeroCalibration
        // is given the calibrated reading that is to count as zero.
        sensor->ZeroCalibration(sensor->CalibrateValue(volts));
    }
    // Comes after the loop because every channel's readings are taken from the burst; clearing
    // earlier would leave the later channels without data.
    ClearMeasurementBuffer(-1);
}
