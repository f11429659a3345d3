// Device sources brought into being and taken away: creation on a port,
// naming, the user's connect and disconnect, the remembered interfaces.
#include "core/collection/GMBLBrain.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"

namespace
{
// Set at the end of every InitAndConnect, never cleared.
bool gFirstRunDone = false;

const int32_t kOfflinePort = -1;
const int32_t kSerialPort = 0;
const int32_t kSourceUSBPort = 2;
const int32_t kBluetoothPort = 3;

// Time given to a new source before AddOnlineSource looks at its version number.
const int kAddOnlineSettleMilliseconds = 50;
// To the coordinator: live readouts on.
const int kMsgLiveReadoutsOn = 274;

// The integer the text starts with (after blanks), as the C library reads
// one; 0 when it starts with none.
long LeadingInteger(const cppstring& text)
{
    wchar_t* end = nullptr;
    const long value = WideStringToLong(text.c_str(), &end, 10);
    return end != nullptr && end != text.c_str() ? value : 0;
}

// The number a numbered source uses: its name without every "IDSX_OFFLINE "
// text, as an integer.
long NameNumber(const cppstring& name)
{
    // Works for both kinds of name: if the string reads "Offline", then "Offline 3" gives 3, and
    // so does a plain "3". A name without a leading number gives 0, which blocks nothing, as
    // numbering starts at 1.
    return LeadingInteger(ReplaceAll(name, GetStringByKey(L"IDSX_OFFLINE") + L" ", L""));
}

// The reverse of NameNumber. The blank after the offline text has to be the same in both, or taken
// numbers would no longer be recognised.
cppstring NumberedName(int32_t portType, long number)
{
    const cppstring digits = ConvertLongToString(int32_t(number));
    if (portType == kOfflinePort)
        return GetStringByKey(L"IDSX_OFFLINE") + L" " + digits;
    return digits;
}

// The integer after the last ':' of a source's description (the whole text
// without one).
long DescriptionNumber(GMBLSource* source)
{
    const cppstring description = source->GetSourceDescription(false);
    // The last colon counts, so "A:1: 7" gives 7; the blank before the digit is skipped. Text
    // without a number there gives 0.
    const size_t colon = description.rfind(L':');
    if (colon == cppstring::npos)
        return LeadingInteger(description);
    return LeadingInteger(description.substr(colon + 1));
}

// By standard type code; two device sources of one code by name.
void SortServerChildren(GSourceServer* server)
{
    // A reference to the server's own list: the sorted order is written back into it, and the
    // number of children stays the same.
    std::vector<GStdObject*>& children = server->GetChildren();
    // Each child's type and, for a device source, its name, read once.
    struct Key
    {
        GStdObject* child;
        int type;
        const GMBLSource* source;
    };
    std::vector<Key> keys;
    keys.reserve(children.size());
    for (GStdObject* child : children)
        keys.push_back(Key{child, child->GetStdType(), dynamic_cast<GMBLSource*>(child)});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.type != b.type)
            return a.type < b.type;
        if (a.source == nullptr || b.source == nullptr)
            return false;
        return a.source->GetSourceName() < b.source->GetSourceName();
    });
    for (size_t i = 0; i < keys.size(); ++i)
        children[i] = keys[i].child;
}

// One row of the connect-kind table.
struct ConnectKind
{
    int32_t portType;
    int32_t vendorID;
    int32_t productID;
    const wchar_t* failureKey;
    const wchar_t* connectNameKey;  // null: the port's display name
    int sourceType;
};

// AddOnlineSource uses a kind as the position in this table, so a row added or moved in the middle
// changes the meaning of the kinds after it. Kind 3, for example, is the row with source type 33.
const ConnectKind kConnectKinds[] = {
    {kSerialPort, 0, 0, L"IDSX_COULD_NOT_CONNECT_TESSORA", nullptr, 32},
    {kSerialPort, 0, 0, L"IDSX_COULD_NOT_CONNECT_OHAUSSCOUTPRO", nullptr, 36},
    {kSourceUSBPort, 2295, 1, L"IDSX_COULD_NOT_CONNECT_TESSORA", nullptr, 32},
    {kSourceUSBPort, 2295, 3, L"IDSX_COULD_NOT_CONNECT_WENDLE", L"IDSX_CONNECT_WENDLE", 33},
    {kSourceUSBPort, 2295, 2, L"IDSX_COULD_NOT_CONNECT_USB_DIRECT_TEMP", L"IDSX_CONNECT_USBDIRECTTEMP", 34},
    {kSourceUSBPort, 2295, 4, L"IDSX_COULD_NOT_CONNECT_PELLQUIN", L"IDSX_CONNECT_PELLQUIN", 35},
    {kSourceUSBPort, 1027, 24577, L"IDSX_COULD_NOT_CONNECT_OHAUSSCOUTPRO", nullptr, 36},
    {kSourceUSBPort, 9303, 4098, L"IDSX_COULD_NOT_CONNECT_SPECTROMETER", nullptr, 37},
    {kSerialPort, 0, 0, L"IDSX_COULD_NOT_CONNECT_GPSGARMIN", nullptr, 38},
    {kSourceUSBPort, 0, 0, L"IDSX_COULD_NOT_CONNECT_GPSGARMIN", nullptr, 38},
    {kBluetoothPort, 0, 0, L"IDSX_COULD_NOT_CONNECT_BLUETOOTH", nullptr, 40},
    {kSourceUSBPort, 14627, 29388, L"IDSX_COULD_NOT_CONNECT_TRIVOX", nullptr, 41},
    {kSourceUSBPort, 2295, 5, L"IDSX_COULD_NOT_CONNECT_BREVANTA", nullptr, 42},
};

// A location the remembered text may open: a path in the device folder,
// without "..", naming a character device.
bool IsCharacterDeviceInDeviceFolder(const cppstring& location)
{
    // The folder name by itself is refused as well, since nothing would follow the prefix.
    const cppstring folder = L"/dev/";
    if (location.compare(0, folder.size(), folder) != 0 || location.size() == folder.size())
        return false;
    // Stops paths that begin in the folder but lead out of it, such as "/dev/../tmp/x". The next
    // test catches one that ends in "/..", which has no slash behind it.
    if (location.find(L"/../") != cppstring::npos)
        return false;
    if (location.size() >= 3 && location.compare(location.size() - 3, 3, L"/..") == 0)
        return false;
    // The path is handed to stat as a C string, which ends at the first null character. Without
    // this test the path examined could be shorter than the location later opened.
    if (location.find(L'\0') != cppstring::npos)
        return false;
    struct stat status;
    // stat follows links, so a link in the folder passes when its target is a character device. A
    // path that does not exist is refused here.
    if (stat(ConvertWideToUTF8(location).c_str(), &status) != 0)
        return false;
    return S_ISCHR(status.st_mode);
}

// Does nothing unless a log file is open. The line number logged is the one in this helper, so the
// function name is what tells the entries apart.
void LogLine(const cppstring& text, const char* function)
{
    if (IsLogFileOpen())
        WriteToLogFile(text, "GMBLBrainSourceCreation.cpp", function, __LINE__);
}
}

// --- Creating ------------------------------------------------------------------------

uint32_t GMBLBrain::CreateMBLSource(int type, const GPortRef& port)
{
    // Returns the new source's ID, or 0 when the location is taken, there is no server or the
    // source could not be made. Callers have to test for 0.
    const bool offline = port.portType == kOfflinePort;
    // Comes before any check, so a location counts as wanted again even if the creation then
    // fails.
    ForgetRemovedInterfacePort(port.location);

    // Two online sources may not share a location. Offline sources are left out on both sides: a
    // new one is not checked, and existing ones do not block.
    bool inUse = false;
    // Listed before the new source exists, so the search for matching settings below cannot find
    // the source itself.
    const std::vector<uint32_t> existing = GetMBLSourceIDs(0);
    if (!offline)
        for (GMBLSource* source : GetMBLSources(0))
            if (source->GetPortType() != kOfflinePort && source->GetPortRef().location == port.location)
                inUse = true;

    LogLine(L": Create new SourceDevice of type <" + GetStdTypeName(type) + L"> = " + port.location,
            "CreateMBLSource");
    GSourceServer* server = GetAppSourceServer();
    OSAssert(server != nullptr, "GMBLBrain", "CreateMBLSource", __LINE__);
    if (inUse || server == nullptr)
        return 0;

    const uint32_t id = server->NewMBLSource(type, &port);
    GMBLSource* source = id != 0 ? GetSourceByID(id, false) : nullptr;
    if (source == nullptr)
        return 0;

    if (!offline)
        ConnectMBLSource(id);
    // An offline source gets a handler too, but only an online one is connected first and told
    // about its handler afterwards.
    RenewCollectHandler(source);
    if (!offline)
        source->OnCollectHandlerCreated();

    SetLiveReadoutsEnabled(true);
    PostAsyncMessageToID(GetID(), kMsgLiveReadoutsOn, "GMBLBrain", "CreateMBLSource", __LINE__);

    // A source on a port other than USB takes the port's display name; the rest are numbered.
    if (source->IsOnNonUSBPort())
        source->SetSourceName(source->GetPortRef().displayName);
    else
    {
        // The smallest number from 1 on that no other source of the kind on
        // that port type has.
        const int32_t portType = source->GetPortType();
        // With 1, 2 and 4 taken the new source becomes 3. Online and offline sources are numbered
        // apart because the port type has to match, and the new source is left out so that its own
        // first name blocks nothing.
        std::set<long> taken;
        for (GMBLSource* other : GetMBLSources(type))
            if (other != source && other->GetPortType() == portType)
                taken.insert(NameNumber(other->GetSourceName()));
        long number = 1;
        while (taken.count(number) != 0)
            ++number;
        source->SetSourceName(NumberedName(portType, number));
    }

    if (type == kStdTypeSourceMBLTessora)
    {
        // A source of this type takes over the settings of an offline source with the same
        // description number. The first match in the list wins; without one,
        // CopySettingsFromSource is called with 0.
        const long wanted = DescriptionNumber(source);
        uint32_t match = 0;
        for (uint32_t otherID : existing)
        {
            GMBLSource* other = GetSourceByID(otherID, false);
            if (other != nullptr && other->GetPortType() == kOfflinePort && DescriptionNumber(other) == wanted)
            {
                match = otherID;
                break;
            }
        }
        source->CopySettingsFromSource(match);
    }

    int32_t created = int32_t(id);
    MessageToAppBrain(kMsgCreateInterfaceWindow, &created);
    // Has to follow the naming, because sources of one type are ordered by name.
    SortServerChildren(server);
    return id;
}

// The index runs through the ports first and the remote entries after them. With 2 ports and 3
// remote entries, index 1 connects the second port, index 3 retrieves from remoteIDs[1], and index
// 5 does nothing. Both lists are built anew here, so the index holds only while they come out in
// the order the caller counted.
void GMBLBrain::AddOnlineSourceOrCheckForRemoteData(int32_t index, int type)
{
    std::vector<cppstring> names;
    std::vector<int32_t> kinds;
    std::vector<cppstring> remoteNames;
    std::vector<uint32_t> remoteIDs;
    const GSourceClass* sourceClass = FindSourceClassByType(type);
    switch (type)
    {
    case kStdTypeSourceMBLTessora:
    case kStdTypeSourceMBLWendle:
    case kStdTypeSourceMBLUSBDirectTemp:
    case kStdTypeSourceMBLPellquin:
    case kStdTypeSourceMBLOhausScoutPro:
    case kStdTypeSourceMBLTrivox:
        if (sourceClass != nullptr && sourceClass->getUnusedPorts)
            sourceClass->getUnusedPorts(false, &names, &kinds);
        break;
    case kStdTypeSourceMBLGPSGarmin:
    case kStdTypeSourceMBLQuistrel:
    case kStdTypeSourceMBLBrevanta:
        // Retrieval names take precedence over the plain port list when a class offers both.
        if (sourceClass != nullptr && sourceClass->getRemoteRetrievalNames)
            sourceClass->getRemoteRetrievalNames(type != kStdTypeSourceMBLBrevanta, &names, &kinds, &remoteNames,
                                                 &remoteIDs);
        // A kind that offers no logged data yet connects its free ports.
        else if (sourceClass != nullptr && sourceClass->getUnusedPorts)
            sourceClass->getUnusedPorts(false, &names, &kinds);
        break;
    default:
        OSAssert(false, "GMBLBrain", "AddOnlineSourceOrCheckForRemoteData", __LINE__);
        return;
    }
    // Names and kinds are read by the same index below, so lists of unequal length are turned
    // away.
    if (!OSAssert(names.size() == kinds.size(), "GMBLBrain", "AddOnlineSourceOrCheckForRemoteData", __LINE__))
        return;
    // Tested before the conversion to size_t, which would turn a negative index into a huge one.
    if (index < 0)
        return;
    if (size_t(index) < names.size())
        AddOnlineSource(names[size_t(index)], kinds[size_t(index)]);
    else if (size_t(index) - names.size() < remoteIDs.size())
        CheckAndRetrieveRemoteData(remoteIDs[size_t(index) - names.size()]);
}

void GMBLBrain::AddOnlineSource(const cppstring& portName, int32_t kind)
{
    // The kind is used as a table index, so it is checked against the table's size, and the check
    // follows when rows are added.
    const bool known = kind >= 0 && kind < int32_t(sizeof(kConnectKinds) / sizeof(kConnectKinds[0]));
    OSAssert(known, "GMBLBrain", "AddOnlineSource", __LINE__);
    if (!known)
        return;
    const ConnectKind& row = kConnectKinds[kind];
    // Usually a single port whose name serves as both location and display name. The wireless
    // branch replaces the list and may bring several ports, which are then connected one by one.
    std::vector<GPortRef> ports{GPortRef(row.portType, portName, portName, row.vendorID, row.productID)};
    const cppstring failure = GetStringByKey(row.failureKey);

    // The wireless system needs Bluetooth, which this platform lacks: its
    // manual-connect entry scans, any other entry names a known unit.
    if (row.sourceType == kStdTypeSourceMBLQuistrel)
    {
        if (!OSIsBluetoothAvailable(true))
            return;
        std::vector<GPortRef> chosen;
        GPortRef known;
        if (portName == GetStringByKey(L"IDSX_BLUETOOTH_MANUAL_CONNECT_ENTRY"))
        {
            if (!GMBLQuistrelSource::ScanForBluetoothDevices(&chosen))
                return;
        }
        else if (GMBLQuistrelSource::FindKnownPortByDisplayName(portName, &known))
            chosen.push_back(known);
        if (chosen.empty())
            return;
        ports = chosen;
    }

    for (const GPortRef& port : ports)
    {
        // Repeats until the device has reported a version or the user declines to try again. A
        // version of -1.0 marks a source that has not reported one.
        for (;;)
        {
            const uint32_t id = CreateMBLSource(row.sourceType, port);
            if (id != 0)
            {
                OSSleepMilliseconds(kAddOnlineSettleMilliseconds);
                GMBLSource* source = GetSourceByID(id, false);
                if (source != nullptr && source->versionNumber != -1.0)
                    break;
            }
            const cppstring deviceName = row.connectNameKey != nullptr ? GetStringByKey(row.connectNameKey)
                                                                       : port.displayName;
            // The failure text contains the general device wording, which is replaced by this
            // device's name.
            const cppstring question =
                ReplaceAll(failure, GetStringByKey(L"IDSX_COULD_NOT_CONNECT_DEVICE"), deviceName);
            // The failed source goes before the question is asked. Otherwise it would still occupy
            // the location, and CreateMBLSource would refuse the next attempt; after a no, it
            // would stay behind.
            if (id != 0)
                DestroyMBLSource(id, true);
            if (!YesNo(question))
                break;
        }
    }

    // Counts offline sources as well, so the mode is set only when the spectrometer is the sole
    // source of any sort.
    const std::vector<uint32_t> all = GetMBLSourceIDs(0);
    if (all.size() == 1)
        if (GMBLSource* only = GetSourceByID(all.front(), false))
            if (only->GetStdType() == kStdTypeSourceMBLSpectrometer)
                GetCollectionRecord().UserCollectMode = 4;
}

// --- The remembered interfaces ------------------------------------------------------

void GMBLBrain::ParseRememberedInterfaces(
    const cppstring& text, const std::function<void(const cppstring& typeName, const cppstring& location)>& open)
{
    // The text is a run of type and location pairs parted by semicolons. "A;/dev/x;B;/dev/y" opens
    // A at /dev/x, then B at /dev/y. A semicolon at the very end adds no further pair, and a type
    // without a location is opened with an empty one.
    cppstring rest = text;
    while (!rest.empty())
    {
        bool last = false;
        // Takes the next piece off the front of rest. When no separator is left it hands out the
        // remainder and sets last, which ends the loop after this pair.
        auto cut = [&rest, &last]() {
            const size_t separator = rest.find(L';');
            cppstring piece;
            if (separator == cppstring::npos)
            {
                piece = rest;
                rest.clear();
                last = true;
            }
            else
            {
                piece = rest.substr(0, separator);
                rest.erase(0, separator + 1);
            }
            return piece;
        };
        const cppstring typeName = cut();
        const cppstring location = last ? cppstring() : cut();
        open(typeName, location);
        if (last)
            break;
    }
}

void GMBLBrain::OpenRememberedInterface(const cppstring& typeName, const cppstring& location)
{
    const int type = ::GetStdType(typeName);
    // Rests on the order of the type codes: a new device type has to lie between these two to be
    // opened here.
    const bool deviceType = type >= kStdTypeSourceMBLTessora && type <= kStdTypeSourceMBLBrevanta &&
                            type != kStdTypeSourceMBLPRX;
    if (!deviceType)
    {
        LogLine(L"Tried to open unknown device: " + typeName + L"\n", "InitAndConnect");
        return;
    }
    if (type == kStdTypeSourceMBLSpectrometer)
        return;
    if (type == kStdTypeSourceMBLQuistrel)
    {
        // The flag is set at the end of InitAndConnect, so the first run never opens a wireless
        // unit; later runs do so only if the setting reads exactly 1.0.
        if (!gFirstRunDone || GetNumberByKey(L"IDSX_QUISTREL_OPEN_ON_INIT_AND_CONNECT", 0.5) != 1.0)
            return;
        // A unit not in the known list gets one scan that refreshes it.
        GPortRef port;
        if (!GMBLQuistrelSource::FindKnownPortByLocation(location, &port))
        {
            GMBLQuistrelSource::ScanForBluetoothDevices(nullptr);
            if (!GMBLQuistrelSource::FindKnownPortByLocation(location, &port))
                return;
        }
        CreateMBLSource(type, port);
        return;
    }
    // From here on the location is treated as a path. The wireless types have returned already, as
    // their locations are looked up in the list of known units instead.
    if (!IsCharacterDeviceInDeviceFolder(location))
    {
        LogLine(L"Remembered interface passed over, not a device: " + location, "InitAndConnect");
        return;
    }
    // Remembered devices are opened as serial ports whatever their type, with no vendor or product
    // number.
    CreateMBLSource(type, GPortRef(kSerialPort, location, location, 0, 0));
}

void GMBLBrain::InitAndConnect()
{
    // A new run starts with no memory of what was removed before it.
    removedInterfacePorts.clear();
    fRemovedSensors.clear();
    fDepartedSensors.clear();

    cppstring remembered;
    if (GApplicationBrain* brain = GetAppBrain())
        if (GPreferences* preferences = brain->GetPreferences())
            remembered = preferences->LastGoodAutoOpenPortNames;
    ParseRememberedInterfaces(remembered, [this](const cppstring& typeName, const cppstring& location) {
        OpenRememberedInterface(typeName, location);
    });

    ConnectOrCreateUSBDevices(true);

    // Drops online sources that reported no version, whether they were remembered or found on USB.
    // Offline ones are kept, as they have no device to report one.
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->GetPortType() != kOfflinePort && source->versionNumber == -1.0)
                DestroyMBLSource(id, true);

    hotPlugAccepted = true;
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgRefreshMenus, "GMBLBrain", "InitAndConnect", __LINE__);
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgMainWindowNotice, "GMBLBrain", "InitAndConnect", __LINE__);
    PostAsyncMessageToID(GetID(), kMsgRefreshDefaultPageText, "GMBLBrain", "InitAndConnect", __LINE__);
    // Set last, because OpenRememberedInterface reads it during this very run.
    gFirstRunDone = true;
}

// --- Destroying ----------------------------------------------------------------------

void GMBLBrain::DestroyMBLSource(uint32_t sourceID, bool notify, bool keepColumns)
{
    DisconnectMBLSource(sourceID);

    GCollectionRecord& record = GetCollectionRecord();
    // Checked while the source's sensors still exist, so the trigger can still be traced to this
    // source. A trigger used with FastStart is left on.
    if (record.TriggerEnabled && !record.FastStart)
    {
        uint32_t triggerSource = 0;
        int32_t triggerChannel = -1;
        GetTriggerSensorSourceAndChannel(&triggerSource, &triggerChannel);
        if (triggerSource == sourceID)
            record.TriggerEnabled = false;
    }

    const std::vector<GMBLSensor*> sensors = GetSensorPtrVector(kSensorsAll, sourceID);
    if (!sensors.empty())
    {
        // The channel numbers are copied out first because removing a sensor may leave the
        // pointers in the vector invalid.
        std::vector<int32_t> channels;
        for (GMBLSensor* sensor : sensors)
            channels.push_back(sensor->channelIndex);
        // With the reaction off, a source with four sensors causes one notice instead of four. The
        // former value is put back, not simply true, in case a caller had already switched it off.
        const bool react = reactToSensorSetupChanges;
        reactToSensorSetupChanges = false;
        for (int32_t channel : channels)
            RemoveSensorFromChannel(sourceID, channel, false, keepColumns);
        reactToSensorSetupChanges = react;
        if (notify)
            SensorSetupHasChanged(true);
    }

    // The source is deleted only after its sensors are gone. What follows uses just the ID, since
    // the source can no longer be asked for anything.
    if (GSourceServer* server = GetAppSourceServer())
        server->DeleteChildByID(sourceID);
    fCollectSetups.erase(sourceID);

    int32_t id = int32_t(sourceID);
    MessageToAppBrain(kMsgDeleteInterfaceWindow, &id);
    PostAsyncMessageToID(GetID(), kMsgStartLiveReadouts, "GMBLBrain", "DestroyMBLSource", __LINE__);
}

void GMBLBrain::UserDisconnectSources(const std::vector<uint32_t>& sourceIDs)
{
    // Nothing is disconnected while a collection runs.
    if (GetCollectingFlag())
        return;
    {
        // The inner braces end the pause before the preferences are saved.
        StStopMBLActivity pause;
        for (uint32_t id : sourceIDs)
        {
            // Has to come first: after DestroyMBLSource the ID no longer leads to a source whose
            // interface could be remembered.
            RememberRemovedInterface(id);
            DestroyMBLSource(id, true);
        }
    }
    // Saved once for the whole list, after the last source is gone.
    if (GApplicationBrain* brain = GetAppBrain())
        if (GPreferences* preferences = brain->GetPreferences())
            preferences->SavePreferences();
}

void GMBLBrain::UserDisconnectSource(uint32_t sourceID) { UserDisconnectSources({sourceID}); }

// Holds back the notice for each source and sends a single one at the end, also when there was no
// source to destroy.
void GMBLBrain::DestroyAllSources()
{
    for (uint32_t id : GetMBLSourceIDs(0))
        DestroyMBLSource(id, false);
    SensorSetupHasChanged(true);
}
