// The wireless unit's control-header block of any bytes, read by the source
// over the simulated unit: checksum, terminator, text and the header reader.
// Then the run list and every run's parameter block, both replies of any
// bytes.  No crash, no allocation by a count the unit gives, at least one
// header, at most 20 runs with five lists of one length, and no write to
// the unit but the one erase of the whole block.
//
// Input: the first 24,575 bytes are the block (0xFF where the input is
// shorter); then a length byte and that many bytes of the run-list reply,
// then a length byte and that many bytes of the parameter reply (an empty
// reply: the unit's own answer).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/devices/GMBLQuistrelSource.h"
#include "core/foundation/GHooks.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/SimulatedQuistrelUnit.h"

namespace
{
void FuzzControlHeaderCheck(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<uint8_t> FuzzControlHeaderTake(const uint8_t* data, size_t size, size_t* at)
{
    if (*at >= size)
        return {};
    const size_t length = std::min<size_t>(data[*at], size - *at - 1);
    std::vector<uint8_t> bytes(data + *at + 1, data + *at + 1 + length);
    *at += 1 + length;
    return bytes;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("controlheaders");
    fuzz::TraceCapture traces;
    const uint32_t blockSize = GMBLQuistrelSource::kControlHeaderBlockSize;
    std::vector<uint8_t> block(blockSize, 0xFF);
    std::copy(data, data + std::min<size_t>(size, blockSize), block.begin());
    size_t at = std::min<size_t>(size, blockSize);
    const std::vector<uint8_t> runList = FuzzControlHeaderTake(data, size, &at);
    const std::vector<uint8_t> parameters = FuzzControlHeaderTake(data, size, &at);

    SimulatedQuistrelUnit unit;
    SimulatedQuistrelPlatform platform(&unit);
    // The clock moves only when the program sleeps.
    std::atomic<int64_t> clockUs{1000000};
    SetClockHook([&clockUs] { return clockUs.load(); });
    SetSleepHook([&unit, &clockUs](int ms) {
        unit.Settle();
        clockUs += int64_t(ms) * 1000;
    });
    unit.SetMemory(0xFF, 0, block);
    unit.SetLoggedRunCount(0);
    unit.SetRawRunListReply(runList);
    unit.SetRawRunParametersReply(parameters);
    const uint8_t channelByte = unit.GetMemory(0xFF, blockSize, 1)[0];

    GSourceServer* server = GetAppBrain()->GetSourceServer();
    auto* source = new GMBLQuistrelSource(server);
    server->AddSource(source);
    source->OpenDevice(unit.GetPort());
    if (source->IsConnected())
    {
        unit.ClearCommands();
        std::vector<RemoteControlHeader> headers;
        source->GetRemoteControlHeaders(&headers);
        FuzzControlHeaderCheck(!headers.empty());
        // The only write is the erase: the whole block, to 0xFF.
        bool wrote = false;
        for (const SimulatedQuistrelUnit::Command& command : unit.GetCommands())
            if (command.id == 33)
            {
                wrote = true;
                FuzzControlHeaderCheck(command.parameters[0] == 0xFF);
            }
            else
                FuzzControlHeaderCheck(command.id == 39);
        const std::vector<uint8_t> after = unit.GetMemory(0xFF, 0, blockSize);
        FuzzControlHeaderCheck(after == block || (wrote && after == std::vector<uint8_t>(blockSize, 0xFF)));
        FuzzControlHeaderCheck(unit.GetMemory(0xFF, blockSize, 1)[0] == channelByte);

        std::vector<int32_t> ids, points, headerIDs;
        std::vector<std::vector<int32_t>> channels;
        std::vector<double> periods;
        source->EnumerateRemoteRuns(&ids, &points, &channels, &periods, &headerIDs);
        FuzzControlHeaderCheck(ids.size() <= 20 && points.size() == ids.size() && channels.size() == ids.size() &&
                               periods.size() == ids.size() && headerIDs.size() == ids.size());
        for (const std::vector<int32_t>& list : channels)
            FuzzControlHeaderCheck(list.size() <= 8);
    }
    server->DeleteAllSources();
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
    return 0;
}
