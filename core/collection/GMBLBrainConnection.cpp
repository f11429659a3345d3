// The coordinator's registry of device sources: kinds from ports, connecting
// and disconnecting one source, operations over all of them, and the
// interfaces and sensors the user removed.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GDataSet.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// To the application object: the objects that show device state refresh.
const int kMsgDeviceStateChanged = 261;

// Waited once at the end of StopAllLiveReadouts, and only if some handler had its live readouts
// on.
const int kStopSettleMilliseconds = 50;

// The only port type from which DetermineSourceTypeFromPortRef can tell a kind. Elsewhere in this
// code a port type of -1 marks a source as offline.
const int32_t kUSBPort = 2;
// USB vendor numbers, compared with a port's firstNumber; the product number is in secondNumber.
const int32_t kVendorFTDI = 0x0403;
const int32_t kVendorMaker = 0x08F7;
const int32_t kVendorGarmin = 0x091E;
const int32_t kVendorOceanOptics = 0x2457;
const int32_t kVendorNI = 0x3923;
}

namespace
{
int MakersKind(int32_t product)
{
    switch (product)
    {
    case 1:
        return kStdTypeSourceMBLTessora;
    case 2:
        return kStdTypeSourceMBLUSBDirectTemp;
    case 3:
        return kStdTypeSourceMBLWendle;
    case 4:
        return kStdTypeSourceMBLPellquin;
    case 5:
        return kStdTypeSourceMBLBrevanta;
    case 6:
        return kStdTypeSourceMBLSpectrometer;
    // 0 stands for an unknown product, and the caller passes it on unchanged as "no kind".
    default:
        return 0;
    }
}

bool IsOtherSpectrometer(int32_t product)
{
    for (int32_t known : {4098, 4114, 4116, 4130, 4132})
        if (product == known)
            return true;
    return false;
}
}

// Returns the source kind, or 0 when the port is not USB or the device is not recognised. Example:
// firstNumber 0x08F7 with secondNumber 3 goes through MakersKind and gives
// kStdTypeSourceMBLWendle, while secondNumber 9 gives 0.
int GMBLBrain::DetermineSourceTypeFromPortRef(const GPortRef& port)
{
    if (port.portType != kUSBPort)
        return 0;
    const int32_t vendor = port.firstNumber;
    const int32_t product = port.secondNumber;
    if (vendor == kVendorFTDI)
        return product == 0x6001 ? kStdTypeSourceMBLOhausScoutPro : 0;
    if (vendor == kVendorMaker)
        return MakersKind(product);
    // The one vendor accepted whatever the product number; the others must also match a known
    // product.
    if (vendor == kVendorGarmin)
        return kStdTypeSourceMBLGPSGarmin;
    if (vendor == kVendorOceanOptics)
        return IsOtherSpectrometer(product) ? kStdTypeSourceMBLSpectrometer : 0;
    if (vendor == kVendorNI)
        return product == 0x72CC ? kStdTypeSourceMBLTrivox : 0;
    return 0;
}

// A port is identified by type and location only; its display name is not compared. Returns the
// first match, or null. The caller gets a plain pointer and does not own the source.
GMBLSource* GMBLBrain::FindSourceByPortRef(const GPortRef& port) const
{
    for (GMBLSource* source : GetMBLSources(0))
    {
        const GPortRef& held = source->GetPortRef();
        if (held.portType == port.portType && held.location == port.location)
            return source;
    }
    return nullptr;
}

// The index counts within the current list of all sources, so it is good only until that list
// changes. An index past the end asserts and gives 0.
uint32_t GMBLBrain::GetSourceIDByIndex(uint32_t index) const
{
    const std::vector<uint32_t> ids = GetMBLSourceIDs(0);
    if (!OSAssert(index < ids.size(), "GMBLBrain", "GetSourceIDByIndex", __LINE__))
        return 0;
    return ids[index];
}

// Offline means that the source has no port (type -1). That differs from IsConnected: a source can
// have a port whose device is not open. Kind 0 asks for every kind.
std::vector<uint32_t> GMBLBrain::GetOfflineMBLSourceIDs(int kind) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetMBLSourceIDs(kind))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->GetPortType() == -1)
                ids.push_back(id);
    return ids;
}

bool GMBLBrain::IsAnySourceOffline() const { return !GetOfflineMBLSourceIDs(0).empty(); }

std::vector<uint32_t> GMBLBrain::GetRemoteCapableSourceIDs(int kind) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetMBLSourceIDs(kind))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->GetPortType() != -1 && source->SupportsRemoteCollection())
                ids.push_back(id);
    return ids;
}

std::vector<uint32_t> GMBLBrain::GetSourceIDsWithRemoteData(int kind) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetConnectedMBLSourceIDs(kind))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->IsRemoteDataAvailable())
                ids.push_back(id);
    return ids;
}

// Counts live readouts as collecting, so it is broader than AreLiveReadoutsRunning, which leaves
// out a source that is collecting data. Offline sources count in neither.
bool GMBLBrain::IsCollecting() const
{
    for (GMBLSource* source : GetMBLSources(0))
        if (source->GetPortType() != -1 && (source->IsCollecting() || source->AreLiveReadoutsRunning()))
            return true;
    return false;
}

bool GMBLBrain::AreLiveReadoutsRunning() const
{
    for (GMBLSource* source : GetMBLSources(0))
        if (source->GetPortType() != -1 && !source->IsCollecting() && source->GetCollectHandler() != nullptr &&
            source->AreLiveReadoutsRunning())
            return true;
    return false;
}

// True when nothing is connected. A source in the middle of an update counts as not current. The
// comparison is written as a negated >=, so a version that is not a number would also count as
// outdated, which a plain < would let through.
bool GMBLBrain::AreAllFirmwareVersionsCurrent() const
{
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->IsUpdatingFirmware() || !(source->versionNumber >= source->GetRequiredFirmwareVersion()))
                return false;
    return true;
}

bool GMBLBrain::AreLiveReadingsShown() const
{
    if (!fLiveReadoutsEnabled)
        return false;
    // The rule that starts the live readouts (AreLiveReadoutsEnabled) says
    // whether they show.
    return fCollecting || AreAllFirmwareVersionsCurrent();
}

// Compares the display name, not the location that FindSourceByPortRef uses. Ports with an empty
// name are left out, so asking for an empty name gives false.
bool GMBLBrain::IsPortInUse(const cppstring& portName) const
{
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
        {
            const GPortRef& port = source->GetPortRef();
            if (port.portType != -1 && !port.displayName.empty() && port.displayName == portName)
                return true;
        }
    return false;
}

// Offline sources are included, so a caller can meet entries with port type -1.
std::vector<GPortRef> GMBLBrain::GetSourcePortRefs() const
{
    std::vector<GPortRef> ports;
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            ports.push_back(source->GetPortRef());
    return ports;
}

std::vector<cppstring> GMBLBrain::GetSourceDescriptions(int kind) const
{
    std::vector<cppstring> texts;
    for (uint32_t id : GetMBLSourceIDs(kind))
        if (GMBLSource* source = GetSourceByID(id, false))
            texts.push_back(source->GetSourceDescription(false));
    return texts;
}

// Adds to what the vector already holds and does not clear it first. A source that is not found
// gets no entry, whereas AutoIDAllSources gives it an empty list.
void GMBLBrain::GetAutoIDValuesForConnectedSources(std::vector<std::vector<AutoIDValue>>* values) const
{
    if (values == nullptr)
        return;
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
        {
            std::vector<AutoIDValue> channels;
            source->GetAutoIDValues(&channels);
            values->push_back(channels);
        }
}

cppstring GMBLBrain::GetConnectedInterfacesText() const
{
    cppstring text;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr || !source->IsConnected() || !source->IsOnSerialPort())
            continue;
        // Each interface adds its type name and its location, both closed by a semicolon. Two
        // interfaces on COM3 and COM5 give "NameA;COM3;NameB;COM5;", so the fields always come in
        // pairs.
        text += GetStdTypeName(source->GetStdType()) + L";" + source->GetPortRef().location + L";";
    }
    return text;
}

// --- Connecting and disconnecting ---------------------------------------------------

int32_t GMBLBrain::ConnectMBLSource(uint32_t sourceID)
{
    // A source that is already connected is not opened again, but it still goes through the
    // connection test and the initialisation below.
    GMBLSource* source = GetSourceByID(sourceID, true);
    int32_t result = 0;
    if (source != nullptr && !source->IsConnected())
    {
        if (source->GetStdType() == kStdTypeSourceMBLQuistrel)
            if (GApplicationBrain* brain = GetAppBrain())
                brain->PreventSleep();
        // A copy, so that the argument does not refer to the source's own port record while
        // OpenDevice works on that source.
        const GPortRef port(source->GetPortRef());
        source->OpenDevice(port);
    }
    if (source == nullptr || !source->IsConnected())
        result = -1;
    else
    {
        // The line settings come first, then the clearing of the device, and only then the first
        // exchange in MBLTestConnection.
        if (GDeviceIO* device = source->GetDevice())
        {
            // A serial balance takes its line settings here.
            source->OnDeviceOpened(device);
            device->ClearIO();
        }
        if (source->MBLTestConnection() == -1)
        {
            // With a forced firmware update a device that fails the test stays open and counts as
            // a success, so that the update can still reach it. It gets no identification,
            // initialisation or readout button here. Otherwise the device is closed again and the
            // result is -1.
            if (firmwareUpdateForced)
                result = 0;
            else
            {
                source->CloseDevice();
                result = -1;
            }
        }
        else
        {
            const cppstring deviceID = source->GetDeviceID();
            source->StoreDeviceID(deviceID);
            // A device that reported no serial number of its own shows its
            // identification in the version text.
            if (source->GetSerialNumber().empty())
                source->SetSerialNumber(deviceID);
            source->MBLInitAfterConnect();
            // Posted rather than sent, so the set-up runs after this call has returned.
            // ConflictDialogScope turns the flag off, and a source connected from the dialog then
            // asks for no set-up.
            if (autoSetupOnConnect)
                PostAsyncMessageToID(GetID(), kMsgSetUpLiveInterfaces, "GMBLBrain.cpp", "ConnectMBLSource", __LINE__);
            // By now the new source is connected, so the remembered text includes it if it is on a
            // serial port.
            if (GApplicationBrain* brain = GetAppBrain())
                if (GPreferences* preferences = brain->GetPreferences())
                    preferences->LastGoodAutoOpenPortNames = GetConnectedInterfacesText();
            // The message carries the address of a local variable, so it has to be handled before
            // this call returns and could not be posted in this form.
            int32_t id = int32_t(sourceID);
            MessageToAppBrain(kMsgCreateReadoutButton, &id);
        }
    }
    // Posted after a failure too, since a failed attempt may have opened and closed the device.
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgDeviceStateChanged, "GMBLBrain.cpp", "ConnectMBLSource", __LINE__);
    return result;
}

// The source itself stays in the registry; nothing here removes it or its sensors. An ID that is
// no longer known is traced and otherwise ignored.
void GMBLBrain::DisconnectMBLSource(uint32_t sourceID)
{
    GMBLSource* source = GetSourceByID(sourceID, false);
    if (source == nullptr)
    {
        Trace(L"Attempt to disconnect source that no longer exists!", "GMBLBrain.cpp", "DisconnectMBLSource", __LINE__);
        return;
    }
    if (source->GetStdType() == kStdTypeSourceMBLQuistrel)
        if (GApplicationBrain* brain = GetAppBrain())
            brain->AllowSleep();
    source->DisconnectDevice();
    int32_t id = int32_t(sourceID);
    MessageToAppBrain(kMsgRemoveReadoutButton, &id);
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgDeviceStateChanged, "GMBLBrain.cpp", "DisconnectMBLSource", __LINE__);
}

// Looks for each wireless source that has a port among the ports known now. One that is not found
// brings up the lost-signal dialog, and the walk then goes on with the next.
void GMBLBrain::ReconnectWirelessSources()
{
    for (uint32_t id : GetMBLSourceIDs(kStdTypeSourceMBLQuistrel))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr || source->GetPortType() == -1)
            continue;
        GPortRef known;
        if (!GMBLQuistrelSource::FindKnownPortByLocation(source->GetPortRef().location, &known))
        {
            OSQuistrelLostSignalDialog(id);
            continue;
        }
        // The source takes the port just found before connecting, because ConnectMBLSource opens
        // whatever port the source holds.
        source->InitDevice(known);
        ConnectMBLSource(id);
    }
}

// --- Over every source ---------------------------------------------------------------

void GMBLBrain::SetAppPrefs()
{
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (OSAssert(source != nullptr, "GMBLBrain", "SetAppPrefs", __LINE__))
            source->ApplyAppPrefs();
    }
}

void GMBLBrain::PowerAlwaysOn()
{
    // Every source woken, then told to keep its power: each command's pause
    // taken once for all of them.
    std::vector<GMBLSource*> sources;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (OSAssert(source != nullptr, "GMBLBrain", "PowerAlwaysOn", __LINE__))
            sources.push_back(source);
    }
    // Each command returns the pause its source needs, and the longest one serves for all: pauses
    // of 100, 250 and 0 lead to one sleep of 250 milliseconds, not 350. The sleep has to end
    // before the second round, which speaks to sources that must be awake by then.
    int32_t wait = 0;
    for (GMBLSource* source : sources)
        wait = std::max(wait, source->WakeForPowerAhead());
    if (wait > 0)
        OSSleepMilliseconds(wait);
    wait = 0;
    for (GMBLSource* source : sources)
        wait = std::max(wait, source->PowerAlwaysOnAhead());
    if (wait > 0)
        OSSleepMilliseconds(wait);
}

void GMBLBrain::SavePowerMode()
{
    // The live readouts stop once for every source and start once after;
    // the commands' pause is taken once, the longest one asked.
    StStopMBLActivity pause;
    // The sleep at the end is still inside the scope of the pause object, so the readouts cannot
    // start again before the sources have had their time.
    int32_t wait = 0;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (OSAssert(source != nullptr, "GMBLBrain", "SavePowerMode", __LINE__))
            wait = std::max(wait, source->SavePowerMode());
    }
    if (wait > 0)
        OSSleepMilliseconds(wait);
}

void GMBLBrain::SetEnhancedTimingForAllTessoras(bool enhanced)
{
    for (uint32_t id : GetMBLSourceIDs(kStdTypeSourceMBLTessora))
    {
        // The cast gives null for a missing source as well as for one of another class, so a
        // single check covers both.
        auto* box = dynamic_cast<GMBLTessoraSource*>(GetSourceByID(id, false));
        if (OSAssert(box != nullptr, "GMBLBrain", "SetEnhancedTimingForAllTessoras", __LINE__))
            box->SetEnhancedTiming(enhanced);
    }
}

// Also goes over sources without a connection. One that is updating its firmware is left alone, so
// that no output command reaches it during the update.
void GMBLBrain::TurnOffAnalogOutputs()
{
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (!source->IsUpdatingFirmware())
                source->TurnOffAnalogOutput();
}

void GMBLBrain::TurnOffDigitalOutputs()
{
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (!source->IsUpdatingFirmware())
                source->TurnOffDigitalOutputs();
}

// Stops in two rounds: first each running handler is asked to end, then each source is stopped in
// turn. With a single round the waits for the threads would add up; here the threads finish side
// by side while the first stop is waiting.
void GMBLBrain::StopAllLiveReadouts()
{
    StopDisplayTimers();
    const std::vector<uint32_t> ids = GetMBLSourceIDs(0);
    // Every live thread is asked to end first, so that they wind down
    // together and each stop below finds its thread ending.
    bool anyRan = false;
    for (GMBLSource* source : GetMBLSources(0))
        if (GMBLCollectHandler* handler = source->GetCollectHandler(); handler != nullptr && handler->AreLiveReadoutsOn())
        {
            handler->RequestLiveStop();
            anyRan = true;
        }
    {
        // One pause after all the stops, not one for each source.
        StLiveStopPause pause;
        // The IDs were noted before the stops and are looked up again here, so a source that has
        // gone in the meantime is passed over. Sources whose readouts were not on are stopped too.
        for (uint32_t id : ids)
            if (GMBLSource* source = GetSourceByID(id, false))
                source->MBLStopLiveReadouts();
    }
    // Nothing stopped: nothing to settle.
    if (anyRan)
        OSSleepMilliseconds(kStopSettleMilliseconds);
    MessageToAppBrain(kMsgRefreshMenus, nullptr);
}

void GMBLBrain::TurnOffLiveReadouts()
{
    // The flag is cleared after the stop and before the messages, so that a receiver asking
    // AreLiveReadingsShown already gets false.
    if (AreLiveReadoutsRunning())
        StopAllLiveReadouts();
    fLiveReadoutsEnabled = false;
    MessageToID(kStdTypeMainWindow, kMsgLiveValuesChanged, nullptr);
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
}

void GMBLBrain::SynchronizedStartSources(const std::vector<GMBLSource*>& sources)
{
    // The thread priority and the wireless transport's hook do nothing here.
    const int priority = OSGetThreadPriority();
    OSBoostThreadPriority(priority + 1);
    // All handlers are started before any cleanup begins. Cleaning up inside this loop would put
    // its time between two starts and spread the sources apart.
    for (GMBLSource* source : sources)
        if (GMBLCollectHandler* handler = source != nullptr ? source->GetCollectHandler() : nullptr)
            handler->SynchronizedStart();
    OSBoostThreadPriority(priority);
    for (GMBLSource* source : sources)
        if (GMBLCollectHandler* handler = source != nullptr ? source->GetCollectHandler() : nullptr)
            handler->SynchronizedStartCleanup();
}

// --- Collect handlers and their set-up ------------------------------------------------------

namespace
{
// The latest run and its time and wavelength columns, as CollectSetup keeps them.
void GetLatestIDs(uint32_t (&ids)[3])
{
    // The IDs stay 0 when there is no run yet, so the first run shows up as a change when set-ups
    // are compared.
    ids[0] = ids[1] = ids[2] = 0;
    if (const GDataSet* latest = GMBLBrain::GetLatestDataSetPtr())
    {
        ids[0] = latest->GetID();
        ids[1] = latest->GetTimeColumnID();
        ids[2] = latest->GetWavelengthColumnID();
    }
}
}

// Notes what a collect handler was built from, so that IsCollectSetupCurrent can tell later
// whether it still fits. The source must not be null.
GMBLBrain::CollectSetup GMBLBrain::GetCollectSetup(GMBLSource* source, const std::vector<GMBLSensor*>& sensors) const
{
    CollectSetup setup;
    setup.record = fCollectionRecord;
    GetLatestIDs(setup.latestIDs);
    setup.device = source->GetDevice();
    setup.connected = source->IsConnected();
    for (const GMBLSensor* sensor : sensors)
    {
        // Each sensor is written flat as ID, channel, column count and then the column IDs. Sensor
        // 12 on channel 1 with columns 40 and 41 gives 12, 1, 2, 40, 41. The count keeps the end
        // of one sensor apart from the start of the next. A channel of -1 wraps to a large
        // unsigned value, which does no harm because the comparison casts it the same way.
        setup.sensorNumbers.push_back(sensor->GetID());
        setup.sensorNumbers.push_back(uint32_t(sensor->channelIndex));
        setup.sensorNumbers.push_back(uint32_t(sensor->columns.size()));
        for (const ColumnEntry& column : sensor->columns)
            setup.sensorNumbers.push_back(column.columnID);
        setup.sensorNames.push_back(sensor->sensorRecord.IDName);
    }
    return setup;
}

// The layout read here must stay in step with GetCollectSetup: a value added there and not here
// would make each comparison fail, and the handler would be renewed every time. Sensors are
// compared by position, so a changed order counts as a change.
bool GMBLBrain::IsCollectSetupCurrent(const CollectSetup& noted, GMBLSource* source,
                                      const std::vector<GMBLSensor*>& sensors, const uint32_t (&latestIDs)[3]) const
{
    if (!std::equal(std::begin(latestIDs), std::end(latestIDs), std::begin(noted.latestIDs)) ||
        noted.device != source->GetDevice() || noted.connected != source->IsConnected() ||
        noted.sensorNames.size() != sensors.size() || !noted.record.IsSameAs(fCollectionRecord))
        return false;
    // The sensors compared in place, as GetCollectSetup lists them.
    size_t at = 0;
    const std::vector<uint32_t>& numbers = noted.sensorNumbers;
    for (size_t i = 0; i < sensors.size(); ++i)
    {
        const GMBLSensor* sensor = sensors[i];
        // The range check comes first, as the three reads after it rely on it. For the list 12, 1,
        // 2, 40, 41, at goes from 0 to 3 here and to 5 after the columns.
        if (at + 3 > numbers.size() || numbers[at] != sensor->GetID() ||
            numbers[at + 1] != uint32_t(sensor->channelIndex) || numbers[at + 2] != sensor->columns.size() ||
            noted.sensorNames[i] != sensor->sensorRecord.IDName)
            return false;
        at += 3;
        for (const ColumnEntry& column : sensor->columns)
            if (at >= numbers.size() || numbers[at++] != column.columnID)
                return false;
    }
    // Numbers left over mean that the noted set-up had more than the sensors have now.
    return at == numbers.size();
}

// Keeps the order of fSensors, which matters because set-ups are compared position by position.
std::vector<GMBLSensor*> GMBLBrain::GetSensorsOfSource(uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    for (GMBLSensor* sensor : fSensors)
        if (sensor != nullptr && sensor->sourceID == sourceID)
            sensors.push_back(sensor);
    return sensors;
}

void GMBLBrain::RenewCollectHandler(GMBLSource* source)
{
    if (source == nullptr)
        return;
    // While renewals are deferred only the source's ID is noted, and the present handler stays in
    // use.
    if (fHandlerRenewalsDeferred)
    {
        fDeferredRenewals.insert(source->GetID());
        return;
    }
    source->MBLCreateCollectHandler();
    // Taken after the handler is created, so that anything the creation changed is part of the
    // noted set-up. Noted earlier, it could look out of date at the next comparison and cause a
    // needless renewal.
    fCollectSetups[source->GetID()] = GetCollectSetup(source, GetSensorsOfSource(source->GetID()));
}

// Returns true only if the handler was renewed. The caller passes in the sensors and the latest
// IDs so that a walk over many sources does not gather them anew for each one.
bool GMBLBrain::RenewCollectHandlerIfChanged(GMBLSource* source, const std::vector<GMBLSensor*>& sensors,
                                             const uint32_t (&latestIDs)[3])
{
    if (source == nullptr || fHandlerRenewalsDeferred)
        return false;
    const auto noted = fCollectSetups.find(source->GetID());
    // A source without a handler, or with no noted set-up, is renewed without a comparison.
    if (source->GetCollectHandler() != nullptr && noted != fCollectSetups.end() &&
        IsCollectSetupCurrent(noted->second, source, sensors, latestIDs))
        return false;
    RenewCollectHandler(source);
    return true;
}

bool GMBLBrain::RenewCollectHandlerIfChanged(GMBLSource* source)
{
    if (source == nullptr)
        return false;
    uint32_t latestIDs[3];
    GetLatestIDs(latestIDs);
    return RenewCollectHandlerIfChanged(source, GetSensorsOfSource(source->GetID()), latestIDs);
}

// The empty set of wanted sources means that none is renewed unless its set-up has changed.
void GMBLBrain::RenewChangedCollectHandlers() { RenewCollectHandlers(GetMBLSourceIDs(0), {}); }

// Sources in wanted are renewed whether or not they changed, the others only if their set-up
// differs. An ID in wanted that is not also in sourceIDs has no effect.
void GMBLBrain::RenewCollectHandlers(const std::vector<uint32_t>& sourceIDs, const std::set<uint32_t>& wanted)
{
    if (fHandlerRenewalsDeferred)
        return;
    // Every source's sensors in one pass, the latest run's columns once: the
    // walk stays linear in the sources.
    std::map<uint32_t, std::vector<GMBLSensor*>> bySource;
    for (GMBLSensor* sensor : fSensors)
        if (sensor != nullptr)
            bySource[sensor->sourceID].push_back(sensor);
    uint32_t latestIDs[3];
    GetLatestIDs(latestIDs);
    const std::vector<GMBLSensor*> none;
    for (uint32_t id : sourceIDs)
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr)
            continue;
        if (wanted.count(id) != 0)
            RenewCollectHandler(source);
        else
        {
            const auto found = bySource.find(id);
            // A source without sensors is compared with an empty list, so losing its last sensor
            // is noticed as a change.
            if (!RenewCollectHandlerIfChanged(source, found != bySource.end() ? found->second : none, latestIDs))
                continue;
        }
        // A renewal may change the latest run or its columns, so the IDs are read again before the
        // next source is compared. A source that was not renewed skips this.
        GetLatestIDs(latestIDs);
    }
}

// --- Removed interfaces and sensors ------------------------------------------------------

bool GMBLBrain::IsRemovedInterfacePort(const cppstring& location) const
{
    return std::find(removedInterfacePorts.begin(), removedInterfacePorts.end(), location) !=
           removedInterfacePorts.end();
}

// Returns whether the location was in the list, so a caller can tell a returning interface from a
// new one.
bool GMBLBrain::ForgetRemovedInterfacePort(const cppstring& location)
{
    auto found = std::find(removedInterfacePorts.begin(), removedInterfacePorts.end(), location);
    if (found == removedInterfacePorts.end())
        return false;
    removedInterfacePorts.erase(found);
    return true;
}

// Asking can change the list. With sensor 30 noted for source 5, channel 2, asking about 30 gives
// true and keeps the note. Asking about 14 gives false and drops the note, so a later question
// about 30 gives false as well.
bool GMBLBrain::IsSensorRemovedByUser(uint32_t sourceID, int32_t channel, int32_t autoID)
{
    auto found = std::find_if(fRemovedSensors.begin(), fRemovedSensors.end(), [&](const RemovedSensor& removed) {
        return removed.sourceID == sourceID && removed.channel == channel;
    });
    if (found == fRemovedSensors.end())
        return false;
    if (found->autoID == autoID)
        return true;
    // Another sensor is on that channel now.
    fRemovedSensors.erase(found);
    return false;
}

void GMBLBrain::RememberRemovedSensor(uint32_t sourceID, int32_t channel, int32_t autoID)
{
    // The question also drops a note about a different sensor on the same channel, so the new note
    // replaces it and the list holds at most one for each source and channel.
    if (!IsSensorRemovedByUser(sourceID, channel, autoID))
        fRemovedSensors.push_back(RemovedSensor{sourceID, channel, autoID});
}

void GMBLBrain::ForgetRemovedSensors(uint32_t sourceID)
{
    // remove_if only moves the kept notes to the front; the erase then cuts off the rest.
    fRemovedSensors.erase(std::remove_if(fRemovedSensors.begin(), fRemovedSensors.end(),
                                         [sourceID](const RemovedSensor& removed) { return removed.sourceID == sourceID; }),
                          fRemovedSensors.end());
}

void GMBLBrain::HandleSensorSourceIDChanges()
{
    for (GMBLSensor* sensor : fSensors)
    {
        if (!OSAssert(sensor != nullptr, "GMBLBrain", "HandleSensorSourceIDChanges", __LINE__))
            continue;
        // The sensor's source ID is read again for each pair, so the order of the pairs counts: 1
        // to 2 followed by 2 to 3 takes a sensor from source 1 to source 3.
        for (const GObjectIDPair& change : deviceSourceIDChanges)
            if (sensor->sourceID == change.oldID)
                sensor->SetSourceID(change.newID);
    }
    // Emptied so that a second call does not apply the same pairs to sensors that already carry
    // their new IDs.
    deviceSourceIDChanges.clear();
}

cppstring FormatFirmwareVersion(double version)
{
    // Infinity and NaN have no digits to show and give an empty text.
    if (!std::isfinite(version))
        return cppstring();
    const cppstring text = ConvertRealToString(version * 100.0, 12, kRealFormatGeneral);
    // The first two characters are cut off, so "1234" gives "34". A text of exactly two gives an
    // empty result; a shorter one has to be caught beforehand, because substr throws when the
    // start lies past the end.
    return text.size() < 2 ? cppstring() : text.substr(2);
}
