// The interface box's source over a simulated box on a node of the
// simulated driver, for the box's fuzz targets: the program's clock moves
// only by the sleeps, each of which lets the device's listener take what
// the box sent; the channels' sensors set up by the coordinator.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "platform/shared/SimulatedSignal.h"

namespace fuzz
{
struct BoxRig
{
    SimulatedBulkPipeDriver driver;
    SimulatedInterfaceBox* box = nullptr;
    GMBLTessoraSource* source = nullptr;
};

// One channel of the box: its index, auto-ID and constant volts.
struct BoxChannel
{
    int index;
    int32_t autoID;
    double volts;
};

// Made once for the target's whole run; ends the process when the box's
// source does not open, or (checkSensors) not every channel's sensor is set
// up.
inline BoxRig* MakeBoxRig(const char* target, const char* node, std::atomic<int64_t>* now,
                          const std::vector<BoxChannel>& channels, bool checkSensors)
{
    GApplicationBrain* brain = Application(target);
    auto* made = new BoxRig;
    SetClockHook([now] { return now->load(); });
    const std::string path = node;
    SetSleepHook([made, now, path](int milliseconds) {
        *now += int64_t(milliseconds) * 1000;
        made->driver.WaitForReaderWaiting(path.c_str(), 5000);
    });
    ShortenWaitsForThreads();
    made->driver.AddNode(node);
    made->driver.SetReadTimeOutOverride(0);
    made->box = new SimulatedInterfaceBox(made->driver, node);
    for (const BoxChannel& channel : channels)
        made->box->SetChannel(channel.index, channel.autoID,
                              SimulatedSignal{SimulatedSignal::kConstant, {channel.volts}});
    GSourceServer* server = brain->GetSourceServer();
    made->source = new GMBLTessoraSource(server);
    server->AddSource(made->source);
    const GPortRef port(2, ConvertUTF8ToWide(node), L"fuzz", 2295, 1);
    made->source->InitDevice(port);
    if (made->source->OpenDevice(port) != 0)
        std::abort();
    GMBLBrain* coordinator = brain->GetMBLBrain();
    coordinator->autoSetupRunCount = 1;
    coordinator->AutoSetupAllLiveInterfaces();
    coordinator->StopAllLiveReadouts();
    if (checkSensors &&
        coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, made->source->GetID()).size() != channels.size())
        std::abort();
    DeleteAllPendingMessages();
    return made;
}
}   // namespace fuzz
