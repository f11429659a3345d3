// Feeds a byte stream, split into reads of any size with time-outs, read
// failures and other read answers between them, to the Garmin core's serial
// reader (ReadSerialPacket) and its packet wait (WaitForNextGarminData),
// with any time-out, on a clock that the reader's own pauses move on.
// Nothing may read or write past a buffer, no packet holds more than 255
// data bytes, the receive count never passes the 1000-byte buffer, every
// call ends within its time-out once the stream is used up (no hang), and
// what the core writes back is whole acknowledgement frames.
//
// Input: byte 0 the calls (bit 0: waits instead of reads, bit 1: reads and
// waits in turn), byte 1 the first time-out choice; then steps, each a
// byte whose top two bits give its kind and whose low six bits its size:
// 0 data (size + 1 bytes follow), 1 a gap of size x 20 ms, 2 a read that
// fails, 3 a read with another answer; a step of kind 1 with size 63 picks
// the next call's time-out from the following byte.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GHooks.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "fuzz/FuzzDriver.h"
#include "fuzz/FuzzGPSSource.h"

namespace
{
std::atomic<int64_t> gNowMicros{1000000};

struct Step
{
    std::vector<uint8_t> bytes;
    int32_t gapMs = 0;
    int32_t result = 0;
};

// A device whose reads follow the steps; past them a read brings nothing.
class StepDevice : public GDeviceIO
{
public:
    StepDevice() : GDeviceIO(kStdTypeDeviceIOSerial, GPortRef(0, L"/dev/fuzz", L"fuzz", 0, 0)) {}
    ~StepDevice() override
    {
        if (IsOpen())
            Close();
    }
    int32_t OSOpen(void*) override { return 0; }
    int32_t OSClose() override { return 0; }
    int32_t OSBytesAvailable() override { return 0; }
    int32_t OSClearIO() override { return 0; }
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t) override
    {
        const int32_t wanted = *count;
        *count = 0;
        if (steps.empty())
            return 0;
        Step& step = steps.front();
        gNowMicros += int64_t(step.gapMs) * 1000;
        step.gapMs = 0;
        const int32_t taken = std::min<int32_t>(std::max(wanted, 0), int32_t(step.bytes.size()));
        std::copy(step.bytes.begin(), step.bytes.begin() + taken, buffer);
        step.bytes.erase(step.bytes.begin(), step.bytes.begin() + taken);
        *count = taken;
        const int32_t result = step.result;
        if (step.bytes.empty())
            steps.pop_front();
        return result;
    }
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override
    {
        // The core writes only acknowledgements here: DLE 06 02 ID 00 sum DLE ETX,
        // with the ID and the checksum doubled when they are DLE.
        if (*count < 8 || *count > 10 || bytes[0] != 0x10 || bytes[1] != 6 || bytes[*count - 2] != 0x10 ||
            bytes[*count - 1] != 0x03)
        {
            std::fprintf(stderr, "an unexpected write of %u bytes\n", unsigned(*count));
            std::abort();
        }
        return 0;
    }
    std::deque<Step> steps;
};

using fuzz_gps::FuzzGPSSource;

const uint32_t kTimeOuts[] = {0, 1, 2, 50, 100, 1000};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    SetClockHook([] { return gNowMicros.load(); });
    SetSleepHook([](int milliseconds) { gNowMicros += int64_t(std::max(milliseconds, 0)) * 1000; });

    fuzz::ByteReader in(data, size);
    const uint8_t calls = in.Byte();
    uint32_t timeOut = kTimeOuts[in.Byte() % 6];
    std::deque<uint32_t> timeOuts;
    {
        FuzzGPSSource source;
        auto* device = new StepDevice;
        source.SetDevice(device);
        if (device->Open(nullptr) != 0)
            std::abort();
        auto* core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
        while (!in.Done())
        {
            const uint8_t control = in.Byte();
            const int kind = control >> 6;
            const int length = control & 0x3F;
            Step step;
            if (kind == 0)
                step.bytes = in.Bytes(size_t(length) + 1);
            else if (kind == 1 && length == 63)
            {
                timeOuts.push_back(kTimeOuts[in.Byte() % 6]);
                continue;
            }
            else if (kind == 1)
                step.gapMs = length * 20;
            else
                step.result = kind == 2 ? -1 : 1 + length;
            device->steps.push_back(step);
        }

        bool wait = (calls & 1) != 0;
        // Every call takes at least one step or ends by its time-out; past
        // the steps, a call finds a packet only in the bytes read ahead.
        for (int call = 0; call < 100000; ++call)
        {
            const bool stepsLeft = !device->steps.empty();
            if (!timeOuts.empty())
            {
                timeOut = timeOuts.front();
                timeOuts.pop_front();
            }
            const int64_t start = gNowMicros.load();
            // Bytes the reader took ahead of a packet may still hold one.
            const bool readAhead = core->GetReadAheadCount() > 0;
            GarminCorePacket packet;
            const bool got = wait ? core->WaitForNextGarminData(timeOut, &packet) == 0
                                  : core->ReadSerialPacket(timeOut, &packet);
            if (packet.dataSize > GarminCorePacket::kMaximumData || core->GetReceiveCount() > 1000)
            {
                std::fprintf(stderr, "a packet of %u bytes, receive count %u\n", unsigned(packet.dataSize),
                             unsigned(core->GetReceiveCount()));
                std::abort();
            }
            if (!stepsLeft)
            {
                const int64_t waited = (gNowMicros.load() - start) / 1000;
                if ((got && !readAhead) || waited > int64_t(timeOut) + 3)
                {
                    std::fprintf(stderr, "a call past the stream: %d after %lld ms\n", int(got),
                                 static_cast<long long>(waited));
                    std::abort();
                }
                if (!got)
                    break;
                continue;
            }
            if ((calls & 2) != 0)
                wait = !wait;
        }
        if (device->GetTimeOut() != 2000)
        {
            std::fprintf(stderr, "the device's time-out was not put back\n");
            std::abort();
        }
    }
    DeleteAllPendingMessages();
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
    return 0;
}
