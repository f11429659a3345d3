// The USB scan, the reconnection after a wake-up and the battery check.
#include "core/collection/GMBLBrain.h"

#include <map>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GPellquinDevice.h"
#include "core/devices/GTrivoxDevice.h"
#include "core/devices/GUSBDirectTempDevice.h"
#include "core/devices/GWendleDevice.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GUSBGarminDevice.h"
#include "core/handheld/GBrevantaDevice.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"

namespace
{
typedef std::vector<cppstring> DeviceList;

const int kWakeupSettleMilliseconds = 200;

// One row of the scan: the source type, its device list, the USB identity
// of its ports and the poll's known-device list (null: the poll keeps its
// own).
struct ScanRow
{
    int type;
    int32_t vendorID;
    int32_t productID;
    DeviceList (*list)();
    DeviceList* known;
};

DeviceList NoDevices() { return DeviceList(); }

// A handheld counts as used when a source with a port type other than -1 has the same location.
// With no coordinator, every connected handheld is returned as unused.
DeviceList UnusedHandhelds()
{
    DeviceList unused;
    GMBLBrain* coordinator = GetMBLBrain(false);
    for (const cppstring& path : GBrevantaDevice::GetAllPhysicallyConnectedDevices())
    {
        bool used = false;
        if (coordinator != nullptr)
            for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLBrevanta))
                if (GMBLSource* source = coordinator->GetSourceByID(id, false))
                    used = used || (source->GetPortType() != -1 && source->GetPortRef().location == path);
        if (!used)
            unused.push_back(path);
    }
    return unused;
}

// Rows are scanned from top to bottom. The lambdas capture nothing, which is what lets them
// convert to the plain function pointer in the list field; one with a capture would not compile
// here.
const ScanRow kScanRows[] = {
    {kStdTypeSourceMBLTessora, 2295, 1, []() { return GUSBTessoraDevice::GetListOfAvailableDevices(); }, nullptr},
    {kStdTypeSourceMBLWendle, 2295, 3,
     []() { return GWendleBaseDevice::GetListOfAvailableDevices(GWendleDevice::kVendorID, GWendleDevice::kProductID); },
     &GWendleDevice::sKnownDevicePaths},
    {kStdTypeSourceMBLUSBDirectTemp, 2295, 2,
     []() {
         return GWendleBaseDevice::GetListOfAvailableDevices(GUSBDirectTempDevice::kVendorID,
                                                             GUSBDirectTempDevice::kProductID);
     },
     &GUSBDirectTempDevice::sKnownDevicePaths},
    {kStdTypeSourceMBLPellquin, 2295, 4,
     []() {
         return GWendleBaseDevice::GetListOfAvailableDevices(GPellquinDevice::kVendorID, GPellquinDevice::kProductID);
     },
     &GPellquinDevice::sKnownDevicePaths},
    {kStdTypeSourceMBLOhausScoutPro, 1027, 24577, NoDevices, nullptr},
    {kStdTypeSourceMBLGPSGarmin, 2334, 3, []() { return GUSBGarminDevice::OSGetAvailableDevices(); },
     &GUSBGarminDevice::sKnownDevicePaths},
    {kStdTypeSourceMBLTrivox, 14627, 29388, []() { return GTrivoxDevice::OSGetAvailableDevices(); }, nullptr},
    {kStdTypeSourceMBLBrevanta, 2295, 5, UnusedHandhelds, &GBrevantaDevice::sKnownDevicePaths},
};

// Lists registered in place of a row's own.
std::map<int, std::function<DeviceList()>>& RegisteredLists()
{
    // Built on the first call, so a list can be registered during static initialisation, whatever
    // the order in which files are initialised.
    static std::map<int, std::function<DeviceList()>> lists;
    return lists;
}

// A registered list replaces the row's own completely: if it returns nothing, the row has no
// devices, and the built-in list is not consulted.
DeviceList ListDevices(const ScanRow& row)
{
    auto found = RegisteredLists().find(row.type);
    return found != RegisteredLists().end() ? found->second() : row.list();
}

// A source of the type made only to ask a device who it is; never added to
// the server.
struct TemporarySource
{
    // Takes ownership of the object. One that is not a GMBLSource is deleted at once and leaves
    // source null, which the scan tests before going on.
    explicit TemporarySource(GDataSource* made) : source(dynamic_cast<GMBLSource*>(made))
    {
        if (source == nullptr)
            delete made;
    }
    // Closes the device before deleting the source. Since this runs on every way out of a scan
    // pass, the loop can leave early without cleaning up by hand.
    ~TemporarySource()
    {
        if (source != nullptr)
        {
            source->CloseDevice();
            delete source;
        }
    }
    // A copy would lead to two destructors deleting the same source.
    TemporarySource(const TemporarySource&) = delete;
    TemporarySource& operator=(const TemporarySource&) = delete;
    GMBLSource* source;
};
}

// An empty function removes the registration, which brings the row's own list back into use.
// Registering a type twice keeps the later list.
void GMBLBrain::RegisterUSBDeviceList(int type, std::function<std::vector<cppstring>()> list)
{
    if (list)
        RegisteredLists()[type] = std::move(list);
    else
        RegisteredLists().erase(type);
}

// The initial scan creates a source for each listed path without asking the device anything. A
// later scan opens each device through a temporary source, reads its id and either reconnects the
// source that stored this id or creates a new one.
void GMBLBrain::ConnectOrCreateUSBDevices(bool initial)
{
    if (!initial)
        OSSleepMilliseconds(kWakeupSettleMilliseconds);
    GSourceServer* server = GetAppSourceServer();

    for (const ScanRow& row : kScanRows)
    {
        // A kind that has not joined yet: its devices are noticed, one trace
        // line each, but not used.
        const GSourceClass* sourceClass = FindSourceClassByType(row.type);
        if (sourceClass == nullptr || !sourceClass->device)
        {
            // Listed and traced in the initial scan only, so a wake-up does not repeat the lines.
            // Such a row never reaches the update of its known-device list.
            if (initial)
                for (const cppstring& path : ListDevices(row))
                    Trace(L"No source class for device type " + ConvertLongToString(row.type) + L" at " + path +
                              L"; nothing created",
                          "GMBLBrain", "ConnectOrCreateUSBDevices", __LINE__);
            continue;
        }
        // Listed once and kept for the whole row. Listing again after the loop could give another
        // answer: UnusedHandhelds, for one, leaves out paths that sources have meanwhile taken.
        const DeviceList paths = ListDevices(row);
        for (const cppstring& path : paths)
        {
            const GPortRef port(2, path, path, row.vendorID, row.productID);
            if (initial)
            {
                CreateMBLSource(row.type, port);
                continue;
            }
            // Tested before a probe is made, so a port the user's side has marked as removed is
            // not even opened. The probe also needs a server to be created with.
            if (IsRemovedInterfacePort(path) || server == nullptr)
                continue;
            TemporarySource temporary(sourceClass->create(server));
            GMBLSource* probe = temporary.source;
            if (probe == nullptr)
                continue;
            if (sourceClass->initDevice)
                sourceClass->initDevice(probe, port);
            else
                probe->InitDevice(port);
            probe->OpenDevice(port);
            // A device that did not open is passed over, and the next path still gets its turn.
            if (!probe->IsConnected())
                continue;
            const cppstring identification = probe->GetDeviceID();
            if (identification.empty())
                break;
            GMBLSource* found = nullptr;
            // Matched by stored id within the same kind, not by path, so a device that comes back
            // under another path still gets its earlier source.
            for (uint32_t id : GetMBLSourceIDs(row.type))
            {
                GMBLSource* source = GetSourceByID(id, false);
                if (source != nullptr && source->GetStoredDeviceID() == identification)
                {
                    found = source;
                    break;
                }
            }
            if (found != nullptr)
            {
                // The probe has to let go of the port before the found source connects to it. Its
                // destructor would close it too, but only at the end of the pass, after
                // ConnectMBLSource.
                probe->CloseDevice();
                if (sourceClass->initDevice)
                    sourceClass->initDevice(found, port);
                else
                    found->InitDevice(port);
                ConnectMBLSource(found->GetID());
            }
            else
            {
                Trace(L"Creating a new device that was plugged in during sleep", "GMBLBrain", "ConnectOrCreateUSBDevices",
                      __LINE__);
                CreateMBLSource(row.type, port);
            }
        }
        // The whole list is replaced, not added to, so paths of devices that have gone drop out as
        // well.
        if (row.known != nullptr)
            *row.known = paths;
    }
}

// Handles only the balances on port type 0. The port is rebuilt from its display name, with zero
// for both USB numbers, because the name is all that identifies it here.
void GMBLBrain::ReopenSerialBalances()
{
    for (uint32_t id : GetMBLSourceIDs(kStdTypeSourceMBLOhausScoutPro))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr || source->GetPortType() != 0)
            continue;
        // Copied out before InitDevice is handed a new port, so the name does not depend on what
        // the source does with its old one.
        const cppstring name = source->GetPortRef().displayName;
        const GPortRef port(0, name, name, 0, 0);
        source->InitDevice(port);
        source->OpenDevice(port);
        source->OnDeviceOpened(source->GetDevice());
        if (GDeviceIO* device = source->GetDevice())
            device->ClearIO();
    }
}

// Belongs after the reconnection: a source still marked asleep with port type -1 is taken as lost
// and destroyed. For the others the mark is cleared, so it cannot count against them after the
// next sleep.
void GMBLBrain::DestroySourcesLostInSleep()
{
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr)
            continue;
        if (source->asleep && source->GetPortType() == -1)
            DestroyMBLSource(id, true);
        else
            source->asleep = false;
    }
}

void GMBLBrain::CheckBatteryStatus()
{
    if (GetCollectingFlag() || IsAnySourceUpdatingFirmware())
        return;
    // Declared after the early return, so a skipped check creates no pause. It lasts until the
    // method ends and thus spans the questions to the user and any destruction.
    StStopMBLActivity pause;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, true);
        if (source == nullptr || source->GetPortType() == -1)
            continue;
        // Each source is asked about once. The flag is not cleared here, so a battery that
        // recovers and fails again brings no second question from this method.
        if (source->IsBatteryStatusOK() || source->batteryWarningShown)
            continue;
        // Set before the dialog opens, so a check that started while it was showing would pass
        // over this source.
        source->batteryWarningShown = true;
        const cppstring question = ReplaceAll(GetStringByKey(L"IDSX_BAD_BATTERY_DISCONNECT"),
                                              GetStringByKey(L"IDSX_BAD_BATTERY_DISCONNECT_SUB"),
                                              source->GetSourceDescription(false));
        // Yes keeps the source and No destroys it. The source pointer must not be used after this
        // call; the loop goes on safely because it holds ids.
        if (!YesNo(question))
            DestroyMBLSource(id, true);
    }
}
