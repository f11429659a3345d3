/*
 * Shows a GPS receiver's description and channel readings in the window's controls and opens the
 * details dialog of its core. Both operations find the source through the brain by the window's
 * ID, but OnDetails asserts that it is a GPS source, while UpdateReadings carries on without one.
 */
#include "core/windows/GMBLGPSGarminInterface.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/gps/GMBLGPSCore.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GStdObject.h"
#include "core/sensors/GMBLSensor.h"

GMBLGPSGarminInterface::GMBLGPSGarminInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID), fReadingControlIDs{kLatitudeID, kLongitudeID, kAltitudeID}
{
    OSInitialize();
}

GMBLGPSGarminInterface::~GMBLGPSGarminInterface() { fReadingControlIDs.clear(); }

void GMBLGPSGarminInterface::OnDetails()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(GetSourceID(), true) : nullptr;
    // The cast of a null pointer is null too, so the assertion below covers a missing brain, a
    // missing source and a source of another kind.
    auto* gps = dynamic_cast<GMBLGPSGarminSource*>(source);
    if (!OSAssert(gps != nullptr, "GMBLGPSGarminInterface", "OnDetails", __LINE__))
        return;
    GMBLGPSCore* core = gps->GPSCore();
    if (core != nullptr && core->HasDetails())
        core->DisplayDetailsDlg();
}

void GMBLGPSGarminInterface::UpdateReadings()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(GetSourceID(), true) : nullptr;
    void* window = OSGetControlWindow();
    if (auto* gps = dynamic_cast<GMBLGPSGarminSource*>(source))
        OSSetControlText(window, kReceiverID,
                         ReplaceKeyPlaceholder(GetStringByKey(L"IDSX_GPSGARMIN_SERIAL_NUMBER"),
                                               L"IDSX_GPSGARMIN_SERIAL_NUMBER_SUB", gps->GetReceiverDescription()));
    // The position in the list gives the channel: index 0 is channel 1 and goes to control 2119,
    // index 2 is channel 3 and goes to control 2118. Reordering the constructor's list would put
    // readings in the wrong controls.
    for (size_t i = 0; i < fReadingControlIDs.size(); ++i)
    {
        cppstring reading;
        GMBLSensor* sensor =
            coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetSourceID(), int32_t(i + 1)) : nullptr;
        // A missing sensor, an empty column list or an unknown column ID leaves the reading empty,
        // and the text set below then wipes the earlier value.
        if (sensor != nullptr && !sensor->columns.empty())
            if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID)))
                reading = column->GetReadoutText() + GetStringByKey(L"IDSX_SPACE") + sensor->GetUnits();
        const bool live = coordinator != nullptr && coordinator->GetLiveReadoutsEnabled();
        OSSetControlText(window, int(fReadingControlIDs[i]), live ? reading : cppstring());
    }
}
