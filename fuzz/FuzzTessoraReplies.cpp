// Feeds any bytes as the interface box's replies to the commands of the
// box's source that read its sensors: the simulated box sends scripted
// replies of any bytes and lengths in place of its own, and the source asks
// for its status, the auto-IDs, a channel's auto-ID, averaged readings (a motion
// detector's too), a zero of its two sensors, a smart-sensor record and the
// logged-data poll.  Nothing may crash or hang (every wait is on the test
// clock), a record read that fails leaves the buffer alone, every status
// value, reading and zero value is finite or NaN, a status is held whole or
// not at all, and an auto-ID list holds six entries or none.
//
// Input: byte 0 picks the operations (one bit each); then replies, each two
// bytes of length (little-endian, modulo 2100) and that many bytes (cut
// short at the end).  An empty reply sends nothing for that command.
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzBoxRig.h"
#include "fuzz/FuzzDriver.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "platform/shared/SimulatedSignal.h"

namespace
{
const char kRepliesNode[] = "/dev/tlxusbreplyfuzz";
constexpr size_t kLongestReply = 2100;

struct RepliesRig
{
    fuzz::BoxRig* link = nullptr;
    SimulatedInterfaceBox* box = nullptr;
    GMBLTessoraSource* source = nullptr;
    GMBLSensor* probe = nullptr;
    GMBLSensor* motion = nullptr;
};

std::atomic<int64_t> gRepliesNow{1700000000000000};

// One box and source for the whole run, with a voltage probe on CH2 and a
// motion detector on DIG1 set up by the coordinator.
RepliesRig& Rig()
{
    static RepliesRig* rig = [] {
        auto* made = new RepliesRig;
        made->link = fuzz::MakeBoxRig("FuzzTessoraReplies", kRepliesNode, &gRepliesNow,
                                      {{2, 2, 1.0}, {5, 2, 1.2}, {3, 24, 2.0}}, false);
        made->box = made->link->box;
        made->source = made->link->source;
        GMBLBrain* coordinator = GetAppBrain()->GetMBLBrain();
        made->probe = coordinator->GetSensorForChannelIndex(made->source->GetID(), 2);
        made->motion = coordinator->GetSensorForChannelIndex(made->source->GetID(), 5);
        if (made->probe == nullptr || made->motion == nullptr)
            std::abort();
        return made;
    }();
    return *rig;
}

void CheckValue(double value)
{
    if (std::isinf(value))
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::TraceCapture traces;
    RepliesRig& rig = Rig();
    GMBLTessoraSource& source = *rig.source;
    rig.box->ClearScriptedReplies();
    rig.box->ClearLog();
    source.GetDevice()->ClearIO();
    for (size_t at = 1; at + 2 <= size;)
    {
        const size_t length = std::min((size_t(data[at]) | size_t(data[at + 1]) << 8) % kLongestReply, size - at - 2);
        at += 2;
        rig.box->ScriptReply(std::string(reinterpret_cast<const char*>(data + at), length));
        at += length;
    }

    const uint8_t choice = data[0];
    if ((choice & 1) != 0)
    {
        std::vector<AutoIDValue> values;
        source.AutoIDAllChannels(&values, (choice & 128) != 0);
        if (!values.empty() && values.size() != 6)
            std::abort();
    }
    if ((choice & 2) != 0)
    {
        int32_t id = 0;
        source.QueryChannelForID(3, &id);
    }
    if ((choice & 4) != 0)
    {
        double value = 0.0;
        source.ReadChannelInputValue(2, &value, 3);
        CheckValue(value);
        source.QueryForLiveData(5, &value);
        CheckValue(value);
    }
    if ((choice & 8) != 0)
    {
        source.MBLZeroSensors({2, 5});
        for (GMBLSensor* sensor : {rig.probe, rig.motion})
        {
            CheckValue(sensor->CalibrateValue(1.0));
            CheckValue(sensor->channelOffset);
        }
    }
    if ((choice & 16) != 0)
    {
        std::array<uint8_t, 128> buffer;
        buffer.fill(0x5A);
        if (source.MBLReadSensorDDSMemoryBlock(3, buffer.data(), -1) != 0)
            for (uint8_t byte : buffer)
                if (byte != 0x5A)
                    std::abort();
    }
    if ((choice & 32) != 0)
    {
        const std::vector<int32_t> channels = source.PollChannelsForStoredData();
        for (int32_t channel : channels)
            if (channel < 1 || channel > 6)
                std::abort();
    }
    if ((choice & 64) != 0)
    {
        // A status is held whole (17 values, value 3 the check) or not at all.
        const bool held = source.GetStatus();
        const size_t count = source.GetLastStatusValueCount();
        if (held ? count != 17 || source.GetLastStatusValue(3) != 8888.0 : count != 0)
            std::abort();
        for (size_t index = 0; index < 17; ++index)
        {
            const double value = source.GetLastStatusValue(index);
            CheckValue(value);
            if (!held && !std::isnan(value))
                std::abort();
        }
        source.IsBatteryStatusOK();
    }
    DeleteAllPendingMessages();
    return 0;
}
