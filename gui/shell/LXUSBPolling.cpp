#include "gui/shell/LXUSBPolling.h"

#include <algorithm>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/handheld/GBrevantaDevice.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/devices/GPellquinDevice.h"
#include "core/devices/GPortRef.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTrace.h"
#include "core/devices/GUSBDirectTempDevice.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/devices/GWendleDevice.h"
#include "core/gps/GUSBGarminDevice.h"

namespace
{
typedef std::vector<cppstring> DeviceList;

// One device kind of the poll: its source type, the ids its port
// references carry, and where its list is remembered between polls.
struct USBDeviceKind
{
    int32_t sourceType;
    int32_t vendorID;
    int32_t productID;
    DeviceList current;
    DeviceList* remembered;  // null: compared with an empty list, nothing kept
};

bool ListsDevice(const DeviceList& list, const cppstring& entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

void PostDeviceChange(int message, const USBDeviceKind& kind, const cppstring& entry)
{
    if (IsLogFileOpen())
    {
        const cppstring what = message == kMsgUSBDeviceGone ? L": Device UNPlugged = " : L": Device Plugged IN = ";
        WriteToLogFile(what + L"\"" + entry + L"\"", "LXUSBPolling", "PollForUSBDevices", __LINE__);
    }
    GMessenger record;
    record.TargetID = kStdTypeAppBrain;
    record.Message = message;
    record.Data = new GPortRef(2, entry, entry, kind.vendorID, kind.productID);
    record.OwnsData = true;
    record.PostAsyncMessage("LXUSBPolling", "PollForUSBDevices", __LINE__);
}

bool MayPoll()
{
    GApplicationBrain* application = GetAppBrain();
    if (application == nullptr || !application->IsReady())
        return false;
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr && !coordinator->GetCollectingFlag();
}

bool IsCollecting()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr && coordinator->GetCollectingFlag();
}
}

bool PollForUSBDevices()
{
    if (!MayPoll())
    {
        // During a run nothing is posted, but the boxes' list is still read:
        // a list that follows a simulated device file then takes its
        // unplugs, which the run's handler reports.
        if (IsCollecting())
            GUSBTessoraDevice::GetListOfAvailableDevices();
        return true;
    }

    // Every current list first, in table order; then the comparisons.
    std::vector<USBDeviceKind> kinds;
    kinds.push_back({33, GWendleDevice::kVendorID, GWendleDevice::kProductID,
                     GWendleBaseDevice::GetListOfAvailableDevices(GWendleDevice::kVendorID, GWendleDevice::kProductID),
                     &GWendleDevice::sKnownDevicePaths});
    kinds.push_back({34, GUSBDirectTempDevice::kVendorID, GUSBDirectTempDevice::kProductID,
                     GWendleBaseDevice::GetListOfAvailableDevices(GUSBDirectTempDevice::kVendorID,
                                                                  GUSBDirectTempDevice::kProductID),
                     &GUSBDirectTempDevice::sKnownDevicePaths});
    kinds.push_back({35, GPellquinDevice::kVendorID, GPellquinDevice::kProductID,
                     GWendleBaseDevice::GetListOfAvailableDevices(GPellquinDevice::kVendorID,
                                                                  GPellquinDevice::kProductID),
                     &GPellquinDevice::sKnownDevicePaths});
    // Spectrometer and DAQ box: no list on this platform.
    kinds.push_back({37, 0, 0, DeviceList(), nullptr});
    kinds.push_back({41, 0, 0, DeviceList(), nullptr});
    kinds.push_back({42, 2295, 5, GBrevantaDevice::GetAllPhysicallyConnectedDevices(),
                     &GBrevantaDevice::sKnownDevicePaths});
    kinds.push_back({32, GUSBTessoraDevice::kVendorID, GUSBTessoraDevice::kProductID,
                     GUSBTessoraDevice::GetListOfAvailableDevices(), &GUSBTessoraDevice::sKnownDevicePaths});
    kinds.push_back({38, 2334, 3, GUSBGarminDevice::OSGetAvailableDevices(), &GUSBGarminDevice::sKnownDevicePaths});

    // A device whose source died on its failing calls while it stays
    // listed went and came back between two polls (or failed on its own):
    // it is connected again as a new arrival, unless a source holds it.
    GMBLBrain* coordinator = GetMBLBrain(false);
    const DeviceList lost = coordinator->TakeLostUSBPorts();
    const auto cameBack = [&](const cppstring& entry) {
        return ListsDevice(lost, entry) && !coordinator->IsPortInUse(entry);
    };
    for (const USBDeviceKind& kind : kinds)
    {
        const DeviceList previous = kind.remembered != nullptr ? *kind.remembered : DeviceList();
        for (const cppstring& entry : previous)
            if (!ListsDevice(kind.current, entry))
                PostDeviceChange(kMsgUSBDeviceGone, kind, entry);
        for (const cppstring& entry : kind.current)
            if (!ListsDevice(previous, entry) || cameBack(entry))
                PostDeviceChange(kMsgUSBDeviceArrived, kind, entry);
        if (kind.remembered != nullptr)
            *kind.remembered = kind.current;
    }
    return true;
}
