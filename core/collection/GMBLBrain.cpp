#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sensors/GMBLSensor.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"

namespace
{
const int kStopSettleMilliseconds = 50;

// -1 not read yet, 0 off, 1 "ON".
int gLiveReadoutSetting = -1;

bool LiveReadoutsAllowedBySetting()
{
    if (gLiveReadoutSetting < 0)
        gLiveReadoutSetting = GetStringByKey(L"IDSX_ENABLE_LIVEREADOUTS") == L"ON" ? 1 : 0;
    return gLiveReadoutSetting == 1;
}
}

GMBLBrain::GMBLBrain(GStdObject* parent) : GStdObject(kStdTypeMBLBrain, parent) {}

int GMBLBrain::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDocumentOpened:
        columnsMayBeRearranged = false;
        break;
    case kMsgDocumentImported:
        postOpenSettle = false;
        break;
    case kMsgPostOpenSettled:
        columnsMayBeRearranged = true;
        postOpenSettle = true;
        break;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgReadCoordinatorElement:
        if (data == nullptr)
            return 0;
        ReadFromFile(static_cast<GFileIO*>(data));
        return 1;
    case kMsgAutoIDFileTimer:
    case kMsgOpenOrImportBegins:
        // The auto-ID check runs once; an open or an import makes it moot.
        ClearAutoIDFileTimer();
        break;
    case kMsgIsCollecting:
        if (data != nullptr && fCollecting)
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgHasSpectrometer:
        if (data != nullptr && HasSpectrometerSensor())
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgSpectrometerReady:
        if (data != nullptr && HasSpectrometerSensor() && !fCollecting)
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgHasSourceWithPort:
        if (data != nullptr && IsAnySourceConnected())
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgHasHeatPulser:
        if (data != nullptr)
            *static_cast<bool*>(data) = HasSensorOnAPort([](const GMBLSensor* sensor) {
                return sensor->sensorRecord.IDName == L"HP";
            });
        return 0;
    case kMsgAnythingToZero:
        if (data != nullptr)
            *static_cast<bool*>(data) =
                !fCollecting &&
                HasSensorOnAPort([](const GMBLSensor* sensor) { return sensor->sensorRecord.ZeroSupported; });
        return 0;
    case kMsgMayKeepValue:
        if (data != nullptr)
            *static_cast<bool*>(data) = MayKeepValue();
        return 0;
    case kMsgStartIdentifyPause:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        if (data != nullptr)
            if (GMBLSource* source = GetSourceByID(*static_cast<uint32_t*>(data), true))
                source->StartIdentifyPause(kIdentifyPauseMilliseconds);
        return 0;
    case kMsgLatestRunRange:
        if (data != nullptr)
            if (GDataSet* latest = GetLatestDataSetPtr())
                if (auto* base = dynamic_cast<GColumn*>(FindObjectByID(latest->GetBaseColumnID())))
                {
                    auto* record = static_cast<GRunRangeRecord*>(data);
                    GValueRange range;
                    if (base->GetValidMinMax(&range, false))
                    {
                        record->min = range.min;
                        record->max = range.max;
                        record->columnID = int32_t(base->GetID());
                    }
                }
        return 0;
    default:
        break;
    }
    return GStdObject::Message(message, data);
}

GMBLBrain::~GMBLBrain()
{
    for (GMBLSensor* sensor : fSensors)
        delete sensor;
}

std::vector<GMBLSensor*> GMBLBrain::GetSensorPtrVector(int kind, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    for (GMBLSensor* sensor : fSensors)
    {
        if (sourceID != 0 && sensor->sourceID != sourceID)
            continue;
        if (kind == kSensorsInput && sensor->sensorRecord.ChannelType == 2)
            continue;
        if (kind == kSensorsZeroable && !sensor->sensorRecord.ZeroSupported)
            continue;
        sensors.push_back(sensor);
    }
    return sensors;
}

bool GMBLBrain::HasSensorOnAPort(const std::function<bool(const GMBLSensor*)>& test) const
{
    for (GMBLSensor* sensor : fSensors)
        if (test(sensor))
            if (GMBLSource* source = GetSourceByID(sensor->sourceID, false))
                if (source->GetPortType() != -1)
                    return true;
    return false;
}

bool GMBLBrain::MayKeepValue() const
{
    if (!fCollecting || !fCollectionRecord.IsEventsMode())
        return false;
    // The sources taking part: connected, with sensors.
    bool any = false;
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr || GetSensorPtrVector(kSensorsAll, id).empty())
            continue;
        if (!source->IsKeepReady())
            return false;
        any = true;
    }
    return any;
}

bool GMBLBrain::HasSpectrometerSensor() const
{
    return !GetSensorPtrVector(cppstring(L"OO_FULL"), 0).empty() || !GetSensorPtrVector(cppstring(L"OO_WAVE"), 0).empty();
}

GMBLSensor* GMBLBrain::GetSensorForPrimaryColumn(uint32_t columnID) const
{
    for (GMBLSensor* sensor : fSensors)
        if (!sensor->columns.empty() && sensor->columns.front().columnID == columnID)
            return sensor;
    return nullptr;
}

void GMBLBrain::AddSensor(GMBLSensor* sensor)
{
    if (sensor != nullptr && std::find(fSensors.begin(), fSensors.end(), sensor) == fSensors.end())
        fSensors.push_back(sensor);
}

void GMBLBrain::DeleteSensor(GMBLSensor* sensor)
{
    auto it = std::find(fSensors.begin(), fSensors.end(), sensor);
    if (it == fSensors.end())
        return;
    fSensors.erase(it);
    delete sensor;
}

GDataSet* GMBLBrain::GetLatestDataSetPtr() const
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    return world != nullptr ? world->GetDataSetByID(world->GetLatestDataSetID()) : nullptr;
}

bool GMBLBrain::IsCollecting() const { return fSources.isAnyHandlerRunning && fSources.isAnyHandlerRunning(); }

void GMBLBrain::StopAllLiveReadouts()
{
    if (fSources.stopLiveReadouts)
        fSources.stopLiveReadouts();
    OSSleepMilliseconds(kStopSettleMilliseconds);
    MessageToAppBrain(kMsgRefreshMenus, nullptr);
}

void GMBLBrain::StartLiveReadoutsIfEnabled()
{
    if (fCollecting || !fLiveReadoutsEnabled || !LiveReadoutsAllowedBySetting())
        return;
    if (fSources.startLiveReadouts)
        fSources.startLiveReadouts();
}

void GMBLBrain::ShutDownSources()
{
    StopMBLActivity(0);
    if (fSources.turnOutputsOff)
        fSources.turnOutputsOff();
}

bool GMBLBrain::ConfirmQuitWhileCollecting()
{
    if (!fCollecting)
        return true;
    return YesNo(GetStringByKey(L"IDSX_QUIT_WHILE_COLLECTING"));
}

void ResetLiveReadoutSettingForTesting() { gLiveReadoutSetting = -1; }

cppstring GMBLBrain::GetConnectedInterfacesText() const
{
    // The device sources join this text once they exist; until then none is connected.
    return cppstring();
}

cppstring GMBLBrain::GetWaitingForDataText()
{
    if (!fWaitingForTrigger)
        return GetStringByKey(L"IDSX_WAITING_FOR_DATA");
    return GetStringByKey(fCollectionRecord.FastStart ? L"IDSX_WAITING_FOR_KEYBOARD_TRIGGER"
                                                      : L"IDSX_WAITING_FOR_TRIGGER_OR_DATA");
}
