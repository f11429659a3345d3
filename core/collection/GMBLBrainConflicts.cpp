// The coordinator's auto-identification of the connected sources, the
// settling of sensor conflicts, and the aftermath of a sensor change.
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

void GMBLBrain::SensorSetupHasChanged(bool clearAutoIDCopies)
{
    StStopMBLActivity pause;
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr, "GMBLBrain", "SensorSetupHasChanged", __LINE__);
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, true);
        if (source == nullptr || source->IsUpdatingFirmware())
            continue;
        if (clearAutoIDCopies)
            source->SetAutoIDValuesCopy({});
        source->OnSensorSetupChanged();
    }
    GDocument* document = brain->GetDocument();
    OSAssert(document != nullptr, "GMBLBrain", "SensorSetupHasChanged", __LINE__);
    if (document != nullptr && (document->CreatorApp == -1 || document->CreatorApp == 0))
        document->CreatorApp = 2;
    if (fCollectionRecord.TriggerEnabled && !fCollectionRecord.FastStart)
    {
        const std::vector<GMBLSensor*> sensors = GetSensorPtrVector(kSensorsTrigger, 0);
        fCollectionRecord.TriggerEnabled = std::any_of(sensors.begin(), sensors.end(),
                                                       [](const GMBLSensor* sensor) { return sensor->isTriggerSensor; });
    }
    brain->ClearUndoHistory();
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    MessageToID(kStdTypeAppBrain, kMsgMainWindowNotice, nullptr);
    MessageToID(kStdTypeDataBrowser, kMsgRefreshWindows, nullptr);
}

void GMBLBrain::RememberRemovedInterface(uint32_t sourceID)
{
    GMBLSource* source = GetSourceByID(sourceID, true);
    if (source == nullptr || source->GetPortRef().portType == -1)
        return;
    const cppstring& location = source->GetPortRef().location;
    if (IsRemovedInterfacePort(location))
        return;
    removedInterfacePorts.push_back(location);
    ForgetRemovedSensors(sourceID);
}
