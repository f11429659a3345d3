/*
 * Connects a GPS receiver on a serial or Garmin USB port to the program as a source with latitude,
 * longitude and altitude channels. Opening the device and testing the connection selects the
 * protocol core that understands the receiver; live readings, sample periods and downloads then go
 * through that one owned core. Because replacing the core destroys the old one, the connection
 * test first stops whatever may be using it. Live values come from the core's position, and a
 * position failure on an open device stops a running collection. A download steps the core until
 * it finishes, lets the person choose among waypoints, routes and tracks, and turns the choice
 * into one run of parallel columns.
 */
#include "core/gps/GMBLGPSGarminSource.h"

#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/app/GProgressMonitor.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerGPSGarmin.h"
#include "core/devices/GSerialDevice.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMBLGPSCore.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSCoreNMEA.h"
#include "core/gps/GUSBGarminDevice.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kGPSSourceFile = "GMBLGPSGarminSource";
const int32_t kGPSBufferSize = 10000;
const double kGPSSynchronizationDelay = 500.0;
const int32_t kGPSChannelTypeOther = 2;
// Five decimals of a degree: 0.00001 degree of latitude is about 1.1 m on the ground.
const int32_t kGPSPrecision = 5;

// Indexed by channel - 1, like kAutoIDs below, and in the order of the position array: latitude,
// longitude, altitude. A change of order has to be made in all three places, and both tables need
// kNumGPSChannels entries.
const wchar_t* const kSensorNames[] = {L"GPS_LAT", L"GPS_LONG", L"GPS_ALT"};
const int32_t kAutoIDs[] = {105, 106, 107};

std::vector<cppstring> AvailableGarminUSBDevices() { return GUSBGarminDevice::OSGetAvailableDevices(); }

bool IsListedGarminUSBDevice(const cppstring& name)
{
    for (const cppstring& listed : AvailableGarminUSBDevices())
        if (listed == name)
            return true;
    return false;
}

// Without a coordinator nothing can be known to be in use, so the port counts as free.
bool IsFreePort(GMBLBrain* coordinator, const cppstring& name)
{
    return coordinator == nullptr || !coordinator->IsPortInUse(name);
}

// A column of a retrieved run, with the keys' texts and the shared settings.
RemoteColumnInfo RetrievedColumn(const wchar_t* nameKey, const wchar_t* shortKey, const wchar_t* unitsKey,
                                 int32_t precision)
{
    RemoteColumnInfo info;
    info.name = GetStringByKey(nameKey);
    info.shortName = GetStringByKey(shortKey);
    info.units = GetStringByKey(unitsKey);
    info.precisionDecimal = true;
    info.precision = precision;
    info.automaticDecimal = false;
    info.ppInterval = 1;
    return info;
}
}

// The base core is installed at once, so GPSCore() has an object to return before a receiver has
// been tested. The version stays -1.0 until a connection test succeeds.
GMBLGPSGarminSource::GMBLGPSGarminSource(GStdObject* parent) : GMBLSource(kStdTypeSourceMBLGPSGarmin, parent)
{
    UseNoProtocolCore();
    SetVersionNumber(-1.0);
}

GMBLGPSGarminSource::~GMBLGPSGarminSource()
{
    // The handler's threads use the core: they end first.
    SetCollectHandler(nullptr);
    fGPSCore.reset();
}

// --- The protocol core ------------------------------------------------------------------

GMBLGPSCore* GMBLGPSGarminSource::GPSCore() const
{
    OSAssert(fGPSCore != nullptr, kGPSSourceFile, "GPSCore", __LINE__);
    return fGPSCore.get();
}

// Takes ownership of the core and destroys the previous one, so a pointer obtained earlier from
// GPSCore() must not be used after this call. The remote-data answer came from the old core and
// therefore has to be asked for again.
void GMBLGPSGarminSource::SetGPSCore(GMBLGPSCore* core)
{
    fGPSCore.reset(core);
    remoteDataChecked = false;
}

void GMBLGPSGarminSource::UseNoProtocolCore() { SetGPSCore(new GMBLGPSCore(this)); }

void GMBLGPSGarminSource::UseGarminCore() { SetGPSCore(new GMBLGPSCoreGarmin(this)); }

void GMBLGPSGarminSource::UseNMEACore() { SetGPSCore(new GMBLGPSCoreNMEA(this)); }

// --- Channels and position --------------------------------------------------------------

cppstring GMBLGPSGarminSource::GetSensorIDNameFromChannelIndex(int32_t channel)
{
    // Channels count from 1: channel 1 reads entry 0, L"GPS_LAT", while channel 0 is refused with
    // an empty name.
    if (!OSAssert(channel >= 1 && channel <= kNumGPSChannels, kGPSSourceFile, "GetSensorIDNameFromChannelIndex",
                  __LINE__))
        return cppstring();
    return kSensorNames[channel - 1];
}

int32_t GMBLGPSGarminSource::UpdateLocation(double position[3], bool firstReading)
{
    // firstReading becomes the core's wait flag. Results other than -1 go straight back to the
    // caller; the NMEA core, for one, answers 1 when it has nothing new, which is not treated as
    // trouble here.
    const int32_t rc = GPSCore()->GetCurrentPosition(position, firstReading);
    if (rc != -1)
        return rc;
    // Trouble is reported only when a port is chosen and its device is open. A source that is
    // simply disconnected returns -1 quietly.
    if (GetPortType() != -1 && GetDevice() != nullptr && GetDevice()->IsOpen())
    {
        // The stop is posted to the coordinator as a message, so this call does not itself wait
        // for the collection to end.
        if (IsCollecting())
            PostAsyncMessageToID(kStdTypeMBLBrain, kMsgStopCollection, kGPSSourceFile, "UpdateLocation", __LINE__);
        HandleTroubleCommunicating();
    }
    return -1;
}

void GMBLGPSGarminSource::StartGPSLiveReadouts() { GPSCore()->StartReadings(); }

void GMBLGPSGarminSource::StopGPSLiveReadouts() { GPSCore()->StopReadings(); }

void GMBLGPSGarminSource::GPSStartCollect() { GPSCore()->StartReadings(); }

// --- Ports -----------------------------------------------------------------------------------

void GMBLGPSGarminSource::GetUnusedPorts(bool genericName, std::vector<cppstring>* portNames,
                                         std::vector<int32_t>* portKinds)
{
    if (!OSAssert(portNames != nullptr, kGPSSourceFile, "GetUnusedPorts", __LINE__))
        return;
    portNames->clear();
    GMBLBrain* coordinator = GetMBLBrain(false);
    const cppstring interfaceBox = GetStringByKey(L"IDSX_TESSORA_USB");
    const cppstring balance = GetStringByKey(L"IDSX_TYPE_NAME_SOURCE_MBL_OHAUSSCOUTPRO");
    // An empty text is found in every name, so without the empty check a blank entry in the string
    // table would hide all serial ports.
    const auto contains = [](const cppstring& name, const cppstring& text) {
        return !text.empty() && name.find(text) != cppstring::npos;
    };
    for (const cppstring& name : GSerialDevice::OSGetAvailablePorts())
    {
        // Left out are ports already in use and those whose names carry one of the two texts
        // above.
        if (!IsFreePort(coordinator, name) || contains(name, interfaceBox) || contains(name, balance))
            continue;
        portNames->push_back(name);
        if (portKinds != nullptr)
            portKinds->push_back(kSerialPortKind);
    }
    for (const cppstring& name : AvailableGarminUSBDevices())
    {
        if (!IsFreePort(coordinator, name))
            continue;
        // The generic text hides which device is meant; InitDevice turns it back into the first
        // free listed one. Two free receivers therefore give the same text twice.
        portNames->push_back(genericName ? GetStringByKey(L"IDSX_CONNECT_GPSGARMIN") : name);
        if (portKinds != nullptr)
            portKinds->push_back(kGarminUSBPortKind);
    }
}

void GMBLGPSGarminSource::GetRemoteRetrievalNames(bool genericName, std::vector<cppstring>* portNames,
                                                  std::vector<int32_t>* portKinds,
                                                  std::vector<cppstring>* remoteNames,
                                                  std::vector<uint32_t>* remoteSourceIDs)
{
    if (!OSAssert(remoteNames != nullptr, kGPSSourceFile, "GetRemoteRetrievalNames", __LINE__))
        return;
    remoteNames->clear();
    if (remoteSourceIDs != nullptr)
        remoteSourceIDs->clear();
    // Done before the coordinator is looked up, so the unused ports are filled in even when there
    // is no coordinator to list sources.
    GetUnusedPorts(genericName, portNames, portKinds);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    // The second list covers sources that already exist, and whose ports are thus not offered
    // above. A name and its ID are added in the same pass, so equal positions in remoteNames and
    // remoteSourceIDs mean the same source.
    for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin))
    {
        GMBLSource* source = coordinator->GetSourceByID(id, false);
        if (!OSAssert(source != nullptr, kGPSSourceFile, "GetRemoteRetrievalNames", __LINE__))
            continue;
        if (!source->IsRemoteDataAvailable())
            continue;
        remoteNames->push_back(source->GetSourceDescription(false));
        if (remoteSourceIDs != nullptr)
            remoteSourceIDs->push_back(id);
    }
}

// --- Document stream -------------------------------------------------------------------

void GMBLGPSGarminSource::WriteToXMBLStream(std::wostream* stream)
{
    if (!OSAssert(stream != nullptr, kGPSSourceFile, "WriteToXMBLStream", __LINE__))
        return;
    WriteStartTag(stream, kTagMBLGPSGarminSource, true);
    // Only the base's content goes between the tags; the core and the receiver's description are
    // not written and come from a new connection test.
    GMBLSource::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLGPSGarminSource, true);
}

bool GMBLGPSGarminSource::ProcessTag(GFileIO* reader, int tag)
{
    if (!OSAssert(reader != nullptr, kGPSSourceFile, "ProcessTag", __LINE__))
        return false;
    // The count is lowered by one just for the base's call and raised again after it. A return
    // inserted between the two would leave it one too low.
    SetBroadcastEnableCount(GetBroadcastEnableCount() - 1);
    const bool result = GMBLSource::ProcessTag(reader, tag);
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    return result;
}

// --- Connection ------------------------------------------------------------------------

int32_t GMBLGPSGarminSource::InitDevice(const GPortRef& port)
{
    GPortRef chosen(port);
    // The generic name stands for any Garmin USB receiver, so it is replaced by the first listed
    // device that is free. If none is free the name stays as it is.
    if (chosen.displayName == GetStringByKey(L"IDSX_CONNECT_GPSGARMIN"))
    {
        GMBLBrain* coordinator = GetMBLBrain(false);
        for (const cppstring& name : AvailableGarminUSBDevices())
            if (IsFreePort(coordinator, name))
            {
                chosen.displayName = name;
                chosen.location = name;
                break;
            }
    }
    // The port is stored before any device is made, so the choice is kept even when no device can
    // be created for it.
    SetPortRef(chosen);
    // The old device goes before the early return below: a port of type -1 or without a name
    // leaves the source with no device at all.
    DeleteDevice();
    if (chosen.portType == -1 || chosen.displayName.empty())
        return 0;
    if (chosen.portType == 0)
        SetDevice(new GSerialDevice(kStdTypeDeviceIOSerial, this, chosen));
    // A Garmin USB device only when the driver lists it: one named by a
    // document from elsewhere keeps its port and stays disconnected.
    else if (chosen.portType == 2)
    {
        if (chosen.location.empty())
            chosen.location = chosen.displayName;
        if (IsListedGarminUSBDevice(chosen.location))
        {
            // Stored a second time because the location may just have been filled in from the
            // display name.
            SetPortRef(chosen);
            SetDevice(new GUSBGarminDevice(this, chosen));
        }
    }
    // Every path returns 0, also when no device was made; a caller learns that from GetDevice().
    return 0;
}

void GMBLGPSGarminSource::ConfigurePort(GDeviceIO* device)
{
    if (auto* usb = dynamic_cast<GUSBGarminDevice*>(device))
    {
        // Old input is dropped on both sides, in the device and in the core's partly received
        // data, before the session starts. Otherwise leftovers could be taken for the beginning of
        // the answer.
        usb->ClearIO();
        GPSCore()->ResetReceiveState();
        // A missing confirmation is only traced; whether the receiver is usable is decided by the
        // core's TestConnection.
        if (usb->StartSession() != 0)
            Trace(L"The Garmin USB receiver did not confirm the session.", kGPSSourceFile, "ConfigurePort", __LINE__);
        return;
    }
    auto* serial = dynamic_cast<GSerialDevice*>(device);
    if (serial == nullptr)
        return;
    serial->SetTimeOut(0);
    serial->OSSetUpPort(0, 3, 0);
    serial->OSSetBufferSize(kGPSBufferSize);
    // The rate is that of the core installed at this moment, for example 4800 baud for NMEA.
    serial->OSSetBaudRate(GPSCore()->GetBaudRate());
    // Cleared last, after the settings are in place, so that bytes received under the former
    // settings are not read as data.
    serial->ClearIO();
    GPSCore()->ResetReceiveState();
}

void GMBLGPSGarminSource::OnDeviceOpened(GDeviceIO* device) { ConfigurePort(device); }

int32_t GMBLGPSGarminSource::MBLTestConnection()
{
    // The core is replaced below: no thread of this source may use it.
    StStopMBLActivity pause;
    StopGeneratingData();
    GDeviceIO* device = GetDevice();
    if (device != nullptr && !device->IsOpen())
        device->Open(nullptr);
    // Stays -1 when there is no device or it could not be opened, since no core is tried then.
    int32_t result = -1;
    if (device != nullptr && device->IsOpen())
    {
        device->ClearIO();
        // A serial receiver that does not speak Garmin may speak NMEA.
        const bool serial = dynamic_cast<GSerialDevice*>(device) != nullptr;
        // A serial port gets up to two attempts and a USB device one. With an NMEA receiver on a
        // serial port, attempt 0 fails with the Garmin core and attempt 1 succeeds with the NMEA
        // core.
        for (int attempt = 0; attempt < (serial ? 2 : 1) && result != 0; ++attempt)
        {
            if (attempt == 0)
                UseGarminCore();
            else
                UseNMEACore();
            cppstring description;
            double version = -1.0;
            result = GPSCore()->TestConnection(&description, &version);
            if (result == 0)
            {
                fReceiverDescription = description;
                SetVersionNumber(version);
                // The handler is made only once the core has answered, because its threads work
                // with that core.
                MBLCreateCollectHandler();
                return 0;
            }
        }
    }
    // The core that failed is not kept. The result returned is that of the last attempt, so on a
    // serial port it is the NMEA core's.
    UseNoProtocolCore();
    return result;
}

void GMBLGPSGarminSource::MBLCreateCollectHandler()
{
    // Data generation stops before the old handler is deleted, so that it is not removed while
    // still at work.
    StopGeneratingData();
    if (GetCollectHandler() != nullptr)
        MBLDeleteCollectHandler();
    SetCollectHandler(new GMBLCollectHandlerGPSGarmin(this));
    OSAssert(GetCollectHandler() != nullptr, kGPSSourceFile, "MBLCreateCollectHandler", __LINE__);
}

void GMBLGPSGarminSource::ConnectIdentifiedSensors()
{
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        for (int32_t channel = 1; channel <= kNumGPSChannels; ++channel)
        {
            const cppstring name = GetSensorIDNameFromChannelIndex(channel);
            if (!name.empty())
                coordinator->ConnectSensorToChannel(GetID(), channel, name, 0, false);
        }
    // The base's version is named explicitly: this class's ActivateSource calls this method, so an
    // unqualified call would recurse without end.
    GMBLSource::ActivateSource();
}

void GMBLGPSGarminSource::ActivateSource() { ConnectIdentifiedSensors(); }

int32_t GMBLGPSGarminSource::MBLGetChannelType(int32_t) { return kGPSChannelTypeOther; }

void GMBLGPSGarminSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool)
{
    if (!OSAssert(values != nullptr, kGPSSourceFile, "AutoIDAllChannels", __LINE__))
        return;
    values->clear();
    for (int32_t channel = 1; channel <= kNumGPSChannels; ++channel)
    {
        AutoIDValue value;
        value.channel = channel;
        value.sensorName = GetSensorIDNameFromChannelIndex(channel);
        int32_t id = 0;
        // Channel 2, for example, gets the name L"GPS_LONG" and the ID 106.
        QueryChannelForID(channel, &id);
        value.autoID = id;
        values->push_back(value);
    }
}

// The requested period is ignored: the core's minimum is the single answer, and it may change when
// the core is replaced.
double GMBLGPSGarminSource::GetNearestLegalSamplePeriod(double) { return GPSCore()->GetMinimumSamplePeriod(); }

double GMBLGPSGarminSource::GetMinimumSamplePeriod() { return GetNearestLegalSamplePeriod(0.0); }

double GMBLGPSGarminSource::GetActualSamplePeriod(const GCollectionRecord& record)
{
    const double period = record.DeltaT;
    // Without this test a NaN would fail the comparison below and come back as the legal period,
    // hiding that no period was set.
    if (std::isnan(period))
        return period;
    const double legal = GetNearestLegalSamplePeriod(period);
    // The minimum is a lower bound only. If it were 2 s, a request for 0.5 s would give 2 s and
    // one for 5 s would stay 5 s.
    return period > legal ? period : legal;
}

double GMBLGPSGarminSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    return GetActualSamplePeriod(record);
}

int32_t GMBLGPSGarminSource::GetSynchronizationDelay()
{
    return int32_t(GetNumberByKey(L"IDSX_SYNCHRONIZATION_GPS", kGPSSynchronizationDelay));
}

int32_t GMBLGPSGarminSource::QueryForLiveData(int32_t channel, double* value)
{
    if (!OSAssert(value != nullptr, kGPSSourceFile, "QueryForLiveData", __LINE__))
        return 0;
    GMBLBrain* coordinator = GetMBLBrain(false);
    // Returns 0 and leaves *value untouched when no sensor is connected to the channel.
    if (coordinator == nullptr || coordinator->GetSensorForChannelIndex(GetID(), channel) == nullptr)
        return 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Starts as NaN, so a coordinate the core does not fill in reads as missing and not as 0
    // degrees.
    double position[3] = {nan, nan, nan};
    // Asks without waiting. A failed reading still returns 1, with NaN as the value, so 1 means
    // that the channel is in use and not that a position is known.
    if (UpdateLocation(position, false) == -1)
        *value = nan;
    else
        *value = channel == 1 ? position[0] : channel == 2 ? position[1] : position[2];
    return 1;
}

int32_t GMBLGPSGarminSource::QueryChannelForID(int32_t channel, int32_t* sensorID)
{
    const bool known = channel >= 1 && channel <= kNumGPSChannels;
    // sensorID may be null when the caller only wants to know whether the channel exists; an
    // unknown channel sets it to 0.
    if (sensorID != nullptr)
        *sensorID = known ? kAutoIDs[channel - 1] : 0;
    return known ? 1 : 0;
}

int32_t GMBLGPSGarminSource::GetFirstChannel() { return 1; }

int32_t GMBLGPSGarminSource::GetLastChannel() { return kNumGPSChannels; }

bool GMBLGPSGarminSource::HasNoBuiltInSensor() { return false; }

bool GMBLGPSGarminSource::CanIdentify() { return false; }

void GMBLGPSGarminSource::CheckRemoteDataAvailable()
{
    StStopMBLActivity pause;
    // A running collection polls the core on its thread: asked again later.
    if (IsCollecting())
        return;
    // This can block for a while: the NMEA core waits, within its bound, for two position
    // sentences. On the early return above, both flags keep their former values.
    remoteDataAvailable = GPSCore()->CheckRemoteDataAvailable();
    remoteDataChecked = true;
}

// --- Retrieval -------------------------------------------------------------------------

void GMBLGPSGarminSource::DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* status)
{
    if (!OSAssert(runs != nullptr && status != nullptr, kGPSSourceFile, "DoRetrieveRemoteData", __LINE__))
        return;
    StStopMBLActivity pause;
    if (IsCollecting())
    {
        *status = GetStringByKey(L"IDSX_CANCEL");
        return;
    }
    GMBLGPSCore* core = GPSCore();
    int32_t result = 0;
    {
        // The monitor lives in its own block, so it is gone before the message box or the choice
        // dialog appears.
        GProgressMonitor monitor(false);
        monitor.Title = ReplaceAll(GetStringByKey(L"IDSX_REMOTE_PROGRESS"), GetStringByKey(L"IDSX_REMOTE_PROGRESS_SUB"),
                                   GetSourceDescription(false));
        monitor.Show();
        core->BeginRetrieval();
        do
        {
            cppstring stepText;
            int32_t done = 0;
            int32_t total = 0;
            // 1 asks for another step, 0 means complete, and anything else ends the loop as a
            // failure.
            result = core->GetAllData(&stepText, &done, &total);
            monitor.Message = stepText;
            // A total of 0 means the amount is not known yet; the bar then keeps its state and
            // only the text changes.
            if (total != 0)
            {
                // Negative counts are raised to 0 first, since -1 converted to uint32_t would
                // become 4294967295.
                monitor.Maximum = uint32_t(total > 0 ? total : 0);
                OSUpdateMaxValue(&monitor);
                monitor.SetValue(uint32_t(done > 0 ? done : 0));
            }
            OSUpdateMonitor(&monitor);
        } while (result == 1);
        monitor.Hide();
    }
    // Reached after success and failure alike, so each BeginRetrieval has its EndRetrieval.
    core->EndRetrieval();

    // These refer to the core's own lists, so the core must not be replaced until the run has been
    // built.
    const std::vector<GPSPoint>& waypoints = core->GetWaypoints();
    const std::vector<GPSPath>& routes = core->GetRoutes();
    const std::vector<GPSPath>& tracks = core->GetTracks();
    if (result != 0)
    {
        // A failed transfer, whatever came before it: nothing is offered and
        // the person is told the data are still in the receiver.
        *status = GetStringByKey(L"IDSX_GPS_DOWNLOAD_INCOMPLETE");
        return;
    }
    if (waypoints.empty() && routes.empty() && tracks.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_GPS_NO_DATA_FOR_DOWNLOAD"));
        *status = GetStringByKey(L"IDSX_CANCEL");
        return;
    }

    GPSRemoteDataChoice choice;
    // 0 stands for waypoints, 1 for routes and 2 for tracks. The selected indices count within the
    // list of that type, so the names must be added in the lists' order.
    choice.dataType = 0;
    for (const GPSPoint& point : waypoints)
        choice.waypointNames.push_back(point.name);
    for (const GPSPath& path : routes)
        choice.routeNames.push_back(path.name);
    for (const GPSPath& path : tracks)
        choice.trackNames.push_back(path.name);
    if (!OSGPSGarminRetrieveRemoteDataDialog(&choice))
    {
        *status = GetStringByKey(L"IDSX_CANCEL");
        return;
    }

    // The chosen points; for waypoints their places in the receiver's list.
    std::vector<GPSPoint> points;
    std::vector<size_t> places;
    bool timed = false;
    int32_t startTime = 0;
    if (choice.dataType == 0)
    {
        // Several waypoints may be chosen, and an index outside the list is skipped while the
        // others are kept.
        for (uint32_t index : choice.selectedIndices)
            if (OSAssert(index < waypoints.size(), kGPSSourceFile, "DoRetrieveRemoteData", __LINE__))
            {
                points.push_back(waypoints[index]);
                places.push_back(index);
            }
    }
    else if (choice.dataType == 1 || choice.dataType == 2)
    {
        const std::vector<GPSPath>& paths = choice.dataType == 1 ? routes : tracks;
        // A route or track is taken whole, so exactly one index is expected; the size is tested
        // first because front() needs a non-empty list.
        if (!OSAssert(choice.selectedIndices.size() == 1 && choice.selectedIndices.front() < paths.size(),
                      kGPSSourceFile, "DoRetrieveRemoteData", __LINE__))
        {
            *status = GetStringByKey(L"IDSX_CANCEL");
            return;
        }
        const GPSPath& path = paths[choice.selectedIndices.front()];
        points = path.points;
        // Only a track with a positive start time gets a time column; routes and other tracks
        // deliver coordinates alone.
        if (choice.dataType == 2 && path.startTime > 0)
        {
            timed = true;
            startTime = path.startTime;
        }
    }
    else
    {
        OSAssert(false, kGPSSourceFile, "DoRetrieveRemoteData", __LINE__, L"data type");
        *status = GetStringByKey(L"IDSX_CANCEL");
        return;
    }

    // Columns and values are filled in the same order, entry i of one describing entry i of the
    // other. A timed track gives time, latitude, longitude, altitude; waypoints begin with their
    // number instead, and a route has just the last three.
    RemoteRunData run;
    if (timed)
    {
        RemoteColumnInfo time = RetrievedColumn(L"IDSX_TIME", L"IDSX_SHORT_TIME", L"IDSX_SECONDS_ABBREVIATION", 0);
        time.isTime = true;
        run.columns.push_back(time);
        std::vector<double> values;
        for (const GPSPoint& point : points)
            values.push_back(double(point.time));
        run.values.push_back(values);
    }
    if (choice.dataType == 0)
    {
        run.columns.push_back(RetrievedColumn(L"IDSX_WAYPOINT", L"IDSX_WAYPOINT_SHORT", L"IDSX_WAYPOINT_UNITS", 0));
        std::vector<double> values;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const double number = ConvertStringToReal(points[i].name);
            // A name that converts to a finite number is used as that number. Otherwise the place
            // in the receiver's list counts, from 1: if the waypoints at indices 4 and 1 are
            // chosen and have no numeric names, they become 5 and 2, not 1 and 2.
            values.push_back(std::isfinite(number) ? number : double(places[i] + 1));
        }
        run.values.push_back(values);
    }
    RemoteColumnInfo latitude =
        RetrievedColumn(L"IDSX_LATITUDE", L"IDSX_LATITUDE_SHORT", L"IDSX_LATITUDE_UNITS", kGPSPrecision);
    // Latitude is marked as depending on longitude, which makes longitude the independent column
    // of the run.
    latitude.isDependent = true;
    RemoteColumnInfo longitude =
        RetrievedColumn(L"IDSX_LONGITUDE", L"IDSX_LONGITUDE_SHORT", L"IDSX_LONGITUDE_UNITS", kGPSPrecision);
    longitude.isIndependent = true;
    run.columns.push_back(latitude);
    run.columns.push_back(longitude);
    run.columns.push_back(RetrievedColumn(L"IDSX_ALTITUDE", L"IDSX_ALTITUDE_SHORT", L"IDSX_ALTITUDE_UNITS", 0));
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    std::vector<double> altitudes;
    for (const GPSPoint& point : points)
    {
        latitudes.push_back(point.latitude);
        longitudes.push_back(point.longitude);
        altitudes.push_back(point.altitude);
    }
    run.values.push_back(latitudes);
    run.values.push_back(longitudes);
    run.values.push_back(altitudes);
    run.comment = GetSourceDescription(false);
    run.startTime = timed ? startTime : 0;
    // The run is added only here, at the very end, so every earlier return leaves *runs as it was.
    // On success *status is not written.
    runs->push_back(std::move(run));
}
