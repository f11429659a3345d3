// Feeds random bytes to the Garmin USB device: into its receive buffer
// (AddReceivedBytes) to be cut into packets (ExtractPacketFromBuffer with
// any wait), and as bulk-pipe packets (ReadBulkPacket) taken by the Garmin
// core's packet wait, on a clock that the device's own pauses move on.
// Nothing may read or write past a buffer, no packet holds more than its
// room (the core's no more than 255 data bytes), a cut never waits more
// than its steps, the buffer never holds more than its capacity, and every
// call ends.
//
// Input: steps, each a byte whose top two bits give its kind and whose low
// six bits its size: 0 received bytes (size x 4 + 1 follow), 1 a cut with
// size % 8 + 1 wait steps, 2 a bulk packet (size x 70 + 1 bytes follow, up
// to past the 4096-byte reception area), 3 a packet wait of the core with a
// time-out of (size % 8) x 5 ms, after a bulk packet of 20 x n bytes when
// the next byte is odd (n the byte after).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/foundation/GHooks.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/gps/GUSBGarminDevice.h"
#include "core/objects/GMessenger.h"
#include "fuzz/FuzzDriver.h"
#include "fuzz/FuzzGPSSource.h"
#include "platform/Serial/SimulatedGarminUSBDriver.h"

namespace
{
std::atomic<int64_t> gNowMicros{1000000};

using fuzz_gps::FuzzGPSSource;

[[noreturn]] void Fail(const char* what, unsigned value)
{
    std::fprintf(stderr, "%s: %u\n", what, value);
    std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    SetClockHook([] { return gNowMicros.load(); });
    SetSleepHook([](int milliseconds) { gNowMicros += int64_t(std::max(milliseconds, 0)) * 1000; });

    fuzz::ByteReader in(data, size);
    {
        SimulatedGarminUSBDriver driver;
        SimulatedGarminReceiver::Settings silent;
        silent.silentAfter = 0;   // only the fuzzer's packets come
        if (!driver.AddDevice("fuzz", silent))
            std::abort();
        FuzzGPSSource source;
        const GPortRef port(2, L"fuzz", L"fuzz", 0, 0);
        source.SetPortRef(port);
        auto* device = new GUSBGarminDevice(&source, port);
        source.SetDevice(device);
        if (device->Open(nullptr) != 0)
            std::abort();
        auto* core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
        GCircularBuffer* buffer = device->GetReceiveBuffer();

        while (!in.Done())
        {
            const uint8_t control = in.Byte();
            const int kind = control >> 6;
            const int length = control & 0x3F;
            if (kind == 0)
            {
                const std::vector<uint8_t> bytes = in.Bytes(size_t(length) * 4 + 1);
                device->AddReceivedBytes(bytes.data(), int32_t(bytes.size()));
                if (buffer->GetBytesAvailable() > GUSBGarminDevice::kReceiveBufferSize)
                    Fail("the buffer holds", unsigned(buffer->GetBytesAvailable()));
            }
            else if (kind == 1)
            {
                const int32_t steps = length % 8 + 1;
                const int32_t before = buffer->GetBytesAvailable();
                const int64_t start = gNowMicros.load();
                GarminCorePacket packet;
                const int32_t result = GUSBGarminDevice::ExtractPacketFromBuffer(buffer, &packet, steps);
                const int64_t waited = (gNowMicros.load() - start) / 1000;
                if (waited > int64_t(steps) * 10)
                    Fail("a cut waited ms", unsigned(waited));
                if (packet.dataSize > GarminCorePacket::kMaximumData)
                    Fail("a cut packet of", packet.dataSize);
                if (result == 0 && buffer->GetBytesAvailable() > before - 12)
                    Fail("a packet without its header taken", unsigned(before));
                if (result != 0 && before < 12 && buffer->GetBytesAvailable() != before)
                    Fail("a short buffer changed", unsigned(before));
            }
            else if (kind == 2)
            {
                driver.QueueBulk("fuzz", in.Bytes(size_t(length) * 70 + 1));
                device->ReadBulkPacket();
                if (device->GetPacketCount() > 0)
                {
                    std::unique_ptr<GarminCorePacket> packet(device->OSGetNextPacket());
                    if (packet->dataSize > sizeof packet->data)
                        Fail("a bulk packet of", packet->dataSize);
                }
            }
            else
            {
                const bool queued = in.Byte() & 1;
                if (queued)
                    driver.QueueBulk("fuzz", in.Bytes(size_t(in.Byte()) * 20));
                GarminCorePacket packet;
                const uint32_t timeOut = uint32_t(length & 7) * 5;
                const int64_t start = gNowMicros.load();
                core->WaitForNextGarminData(timeOut, &packet);
                const int64_t waited = (gNowMicros.load() - start) / 1000;
                if (packet.dataSize > GarminCorePacket::kMaximumData)
                    Fail("a core packet of", packet.dataSize);
                if (waited > int64_t(timeOut) + 3)
                    Fail("a packet wait of ms", unsigned(waited));
            }
        }
        source.SetGPSCore(new GMBLGPSCore(&source));
        source.SetDevice(nullptr);
    }
    DeleteAllPendingMessages();
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
    return 0;
}
