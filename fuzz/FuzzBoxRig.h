// The interface box's source over a simulated box on a node of the
// simulated driver, for the box's fuzz targets: the program's clock moves
// only by the sleeps, each of which lets the device's listener take what
// the box sent; the channels' sensors set up by the coordinator.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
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

// Until the device's listener has taken what the box sent and waits for
// more (at most 5 s): looked at every 20 microseconds, not every
// millisecond as the tests' wait does, since a box's reply is taken in
// within microseconds.
inline void WaitForListener(const SimulatedBulkPipeDriver& driver, const std::string& path)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!driver.IsReaderWaiting(path) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
}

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
        WaitForListener(made->driver, path);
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
