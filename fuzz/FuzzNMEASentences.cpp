// Feeds byte streams, with any count of bytes reported available, gaps of
// time and failing reads between them, to the NMEA core's sentence passes,
// its download steps, its position reads, its stored-data check and its
// connection test, on a clock that the core's own pauses move on.  Nothing
// may read past a buffer, no assertion may fail, the receive count never
// passes the 1000-byte buffer, the route's places always hold what it lists
// once it is complete, every call ends within its bound (no hang), and the
// device's time-out is put back.
//
// Input: steps, each a byte whose top two bits give its kind and whose low
// six bits its size: 0 data (size + 1 bytes follow), 1 the availability
// reported from now on (size x 40, 63: the bytes really there), 2 a gap of
// size x 100 ms before the next read (size 0: a read that fails), 3 a call
// of the core (size mod 6: a pass, a download step, a position read with
// and without waiting, the stored-data check, the connection test).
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
#include "core/gps/GMBLGPSCoreNMEA.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "fuzz/FuzzDriver.h"

namespace
{
std::atomic<int64_t> gNMEANowMicros{1000000};
std::atomic<int64_t> gNMEAGapMs{0};

struct NMEAStep
{
    std::vector<uint8_t> bytes;
    int32_t gapMs = 0;
    int32_t result = 0;
};

// A device whose reads follow the steps; past them a read brings nothing.
class NMEAStepDevice : public GDeviceIO
{
public:
    NMEAStepDevice() : GDeviceIO(kStdTypeDeviceIOSerial, GPortRef(0, L"/dev/fuzz", L"fuzz", 0, 0)) {}
    ~NMEAStepDevice() override
    {
        if (IsOpen())
            Close();
    }
    int32_t OSOpen(void*) override { return 0; }
    int32_t OSClose() override { return 0; }
    int32_t OSBytesAvailable() override
    {
        if (reported >= 0)
            return reported;
        int32_t there = 0;
        for (const NMEAStep& step : steps)
            there += int32_t(step.bytes.size());
        return there;
    }
    int32_t OSClearIO() override { return 0; }
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t) override
    {
        const int32_t wanted = *count;
        *count = 0;
        if (steps.empty())
            return 0;
        NMEAStep& step = steps.front();
        gNMEANowMicros += int64_t(step.gapMs) * 1000;
        gNMEAGapMs += step.gapMs;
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
        // The core writes nothing but a carriage return.
        if (*count != 1 || bytes[0] != 13)
        {
            std::fprintf(stderr, "an unexpected write of %u bytes\n", unsigned(*count));
            std::abort();
        }
        return 0;
    }
    std::deque<NMEAStep> steps;
    int32_t reported = -1;
};

class FuzzNMEASource : public GMBLGPSGarminSource
{
public:
    FuzzNMEASource() : GMBLGPSGarminSource(nullptr) {}
    double GetMinimumSamplePeriod() override { return 1.0; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
    void ConfigurePort(GDeviceIO*) override {}
};

void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    SetClockHook([] { return gNMEANowMicros.load(); });
    SetSleepHook([](int milliseconds) { gNMEANowMicros += int64_t(std::max(milliseconds, 0)) * 1000; });
    {
        FuzzNMEASource source;
        auto* device = new NMEAStepDevice;
        source.SetDevice(device);
        Check(device->Open(nullptr) == 0, "the device did not open");
        auto* core = new GMBLGPSCoreNMEA(&source);
        source.SetGPSCore(core);
        core->BeginRetrieval();
        fuzz::ByteReader in(data, size);
        int calls = 0;
        while (!in.Done() && calls < 200)
        {
            const uint8_t control = in.Byte();
            const int kind = control >> 6;
            const int length = control & 0x3F;
            if (kind == 0)
            {
                NMEAStep step;
                step.bytes = in.Bytes(size_t(length) + 1);
                device->steps.push_back(step);
                continue;
            }
            if (kind == 1)
            {
                device->reported = length == 63 ? -1 : length * 40;
                continue;
            }
            if (kind == 2)
            {
                NMEAStep step;
                step.gapMs = length * 100;
                step.result = length == 0 ? -1 : 0;
                step.bytes.push_back(uint8_t(in.Byte()));
                device->steps.push_back(step);
                continue;
            }
            ++calls;
            const int64_t start = gNMEANowMicros.load();
            const int64_t gapsBefore = gNMEAGapMs.load();
            cppstring status;
            int32_t done = 0, total = 0;
            double position[3] = {0, 0, 0};
            // The core's own waits, beside the stream's gaps: a 10 ms pause
            // per pass that brings no position at most.
            int64_t boundMs = 20;
            switch (length % 6)
            {
            case 0:
                core->ProcessAvailableSentences();
                break;
            case 1:
            {
                const int32_t answer = core->GetAllData(&status, &done, &total);
                Check(answer >= -1 && answer <= 1, "a download step's answer");
                break;
            }
            case 2:
            case 3:
                Check(core->GetCurrentPosition(position, length % 6 == 2) != -1, "a position read failed");
                boundMs = 2100;
                break;
            case 4:
                core->CheckRemoteDataAvailable();
                boundMs = 4100;
                break;
            default:
            {
                double version = 0;
                core->TestConnection(&status, &version);
                boundMs = 7300;
                break;
            }
            }
            const int64_t tookMs = (gNMEANowMicros.load() - start) / 1000 - (gNMEAGapMs.load() - gapsBefore);
            Check(tookMs <= boundMs + 10 * int64_t(size), "a call past its bound");
            Check(core->GetReceiveCount() <= GMBLGPSCore::kReceiveBufferSize, "the receive count passed the buffer");
            Check(device->GetTimeOut() == 2000, "the device's time-out was not put back");
            if (core->IsRouteComplete() && !core->IsDownloadFailed())
                Check(core->GetWaypoints().size() == size_t(core->GetRouteWaypointsExpected()),
                      "the route's places do not hold what it lists");
        }
    }
    DeleteAllPendingMessages();
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
    return 0;
}
