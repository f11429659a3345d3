// Feeds the handheld logger's source, over the simulated handheld, replies
// of any length to its commands, failing and silent commands, any raw value
// streams (echo pairs of any values, counts going up and down, gate states),
// short reads and negative counts, while it sets periods, starts and stops,
// reads measurements, identifies its channels, reads sensor memory, takes
// live readings and zeroes, on the simulation's clock.  No crash, no write
// past a buffer, no hang, no failed assertion; every reading is finite or
// NaN, and no read delivers more values than were asked for.
//
// Input: byte 0 picks DIG2's sensor (a photogate, a counter or a rotary
// sensor).  Then steps, each an opcode byte and its operands (cut short at
// the end of the input): see Step below.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzHandheldRig.h"

namespace
{
using fuzz::HandheldChannel;
using fuzz::kHandheld;
using fuzz::Pick;
using fuzz::RequireReading;

const double kPeriods[] = {0.0, 0.000005, 0.00001, 0.00005, 0.0105, 0.02, 0.025, 0.04, 0.1, 0.5, 1.0, 2.0};
// DIG2's sensor: a photogate, a counter or a rotary sensor.
const HandheldChannel kDigital[] = {{6, 4, MERNIOSIM_GATE, L"KRT"},
                                    {6, 9, MERNIOSIM_COUNTER, L"VDC"},
                                    {6, 5, MERNIOSIM_COUNTER, L"RMS"}};
// The channels that hold a sensor.
const int32_t kSensorChannels[] = {1, 5, 6, 7};

class HandheldFuzzScene
{
public:
    explicit HandheldFuzzScene(uint8_t digital)
        : fRig({{1, 10, MERNIOSIM_ANALOG, L"TMP"}, {5, 2, MERNIOSIM_MOTION, L"MD"}, Pick(kDigital, digital),
                {7, 110, MERNIOSIM_ANALOG, L"BREVANTA_TMP"}}),
          fSource(fRig.source)
    {
    }

    void Step(fuzz::ByteReader& in, std::atomic<int64_t>& now)
    {
        const uint8_t op = in.Byte() % 20;
        if (fuzz::HandheldStandInStep(op, in, now))
            return;
        switch (op)
        {
        case 9:
            fSource->StartMeasurements(in.Byte() & 1);
            break;
        case 10:
            fSource->SetMeasurementPeriod(Pick(kPeriods, in.Byte()), in.Byte() % 4, 0.02, 0.04);
            break;
        case 11:
            fSource->StopMeasurements();
            break;
        case 12:   // a read of any count
        {
            const int32_t channel = 1 + in.Byte() % 7;
            const uint32_t count = in.Word() % 5000;
            std::vector<int32_t> values(count);
            std::vector<int64_t> stamps(count);
            uint32_t read = 0;
            const bool motion = fSource->IsMotionDetectorChannel(channel);
            fSource->ReadMeasurements(channel, values.data(), motion ? nullptr : stamps.data(), count, &read);
            if (read > count)
                std::abort();
            break;
        }
        case 13:
            RequireReading(fSource->GetLatestChannelValue(1 + in.Byte() % 7));
            break;
        case 14:   // a live reading of a sensor's channel
        {
            const int32_t channel = Pick(kSensorChannels, in.Byte());
            // Without a collect handler this only asks for the restart.
            if (in.Byte() & 1)
                fSource->MBLStartLiveReadouts();
            double value = 0.0;
            fSource->QueryForLiveData(channel, &value);
            RequireReading(value);
            break;
        }
        case 15:
        {
            int32_t id = 0;
            fSource->QueryChannelForID(1 + in.Byte() % 7, &id);
            break;
        }
        case 16:
        {
            std::vector<AutoIDValue> values;
            if (in.Byte() & 1)
                fSource->AutoIDEveryChannel(&values);
            else
                fSource->AutoIDAllChannels(&values, false);
            break;
        }
        case 17:
        {
            uint8_t record[128] = {};
            const int32_t channel = 1 + in.Byte() % 7;
            if (in.Byte() & 1)
                fSource->MBLReadSensorDDSMemoryBlock(channel, record, -1);
            else
                fSource->MBLWriteSensorDDSMemoryBlock(channel, record, nullptr, -1);
            break;
        }
        case 18:
            fSource->MBLTestConnection();
            RequireReading(fSource->versionNumber);
            break;
        case 19:
            fSource->MBLZeroSensors({Pick(kSensorChannels, in.Byte())});
            break;
        default:
            break;
        }
    }

private:
    fuzz::HandheldRig fRig;
    GMBLBrevantaSource* fSource;
};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::atomic<int64_t>& now = fuzz::HandheldClock("handheld");
    fuzz::TraceCapture traces;
    fuzz::ByteReader in(data, size);
    const uint8_t digital = in.Byte();
    {
        HandheldFuzzScene scene(digital);
        while (!in.Done())
            scene.Step(in, now);
    }
    return 0;
}
