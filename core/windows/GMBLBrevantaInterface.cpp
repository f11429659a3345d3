/*
 * Ties the handheld window's check box and buttons to its source and to the collection brain.
 * Control runs two ways: a click passes through OnInternalSensor, which reads the box and connects
 * or removes the sensor, while UpdateInternalSensorControls sets the box from the sensors the
 * brain holds. The source is looked up by ID at the start of each operation, not kept, so a source
 * that has gone shows up as null instead of a stale pointer.
 */
#include "core/windows/GMBLBrevantaInterface.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"

GMBLBrevantaInterface::GMBLBrevantaInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    // The base constructor has finished by now, so this reaches the override of this class; an
    // override in a class derived further would not be called from here.
    OSInitialize();
}

int GMBLBrevantaInterface::Message(int message, void* data)
{
    // Caught before the base, whose handling of the same message refreshes the sites but not the
    // controls.
    if (message == kMsgMainWindowNotice)
    {
        OSUpdateSensorSites();
        OSUpdateControls();
        return 0;
    }
    return GMBLInterface::Message(message, data);
}

void GMBLBrevantaInterface::UpdateTitle() {}

GMBLBrevantaSource* GMBLBrevantaInterface::FindHandheld() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return nullptr;
    // Null comes back both for an ID without a source and for a source of another kind, so callers
    // need one check.
    return dynamic_cast<GMBLBrevantaSource*>(coordinator->GetSourceByID(GetSourceID(), false));
}

void GMBLBrevantaInterface::OnInternalTemperature()
{
    OnInternalSensor(kInternalTemperatureChannel, kTemperatureCheckID, kConfigureButtonID);
}

void GMBLBrevantaInterface::OnInternalSensor(int32_t channel, int checkControlID, int configureControlID)
{
    GMBLBrevantaSource* handheld = FindHandheld();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (handheld == nullptr || coordinator == nullptr || coordinator->GetCollectingFlag())
        return;
    void* window = OSGetControlWindow();
    bool ticked = false;
    OSGetCheck(window, checkControlID, &ticked);
    OSEnableControl(window, configureControlID, ticked);
    handheld->SetInternalSensorEnabled(uint32_t(channel), ticked);
    if (ticked)
    {
        const cppstring name = handheld->GetChannelSensorName(channel);
        if (name.empty())
            Trace(L"The handheld reports no built-in sensor on channel " + ConvertLongToString(channel) +
                      L": nothing connected",
                  "GMBLBrevantaInterface", "OnInternalSensor", __LINE__);
        else
            DragSensorToChannel(GetSourceID(), channel, name);
    }
    else
        coordinator->UserRemoveSensor(GetSourceID(), channel);
    // Needed above all for the removal: DragSensorToChannel clears the history itself when it runs
    // to its end.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->ClearUndoHistory();
    OSUpdateSensorSites();
}

bool GMBLBrevantaInterface::FirmwareUpgradeAllowedByText(const cppstring& text) { return text == L"yes"; }

bool GMBLBrevantaInterface::IsFirmwareUpgradeAllowed()
{
    static const bool allowed = FirmwareUpgradeAllowedByText(GetStringByKey(L"IDSX_BREVANTA_ALLOW_FIRMWARE_UPGRADE"));
    return allowed;
}

void GMBLBrevantaInterface::UpdateInternalSensorControls()
{
    GMBLBrevantaSource* handheld = FindHandheld();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (handheld == nullptr || coordinator == nullptr)
        return;
    const bool collecting = coordinator->GetCollectingFlag();
    bool present = false;
    // Whatever sensor sits on channel 7 counts as present; its name is not compared with the
    // built-in one.
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(cppstring(), GetSourceID()))
        if (sensor->channelIndex == kInternalTemperatureChannel)
            present = true;
    void* window = OSGetControlWindow();
    OSSetCheck(window, kTemperatureCheckID, present);
    OSEnableControl(window, kTemperatureCheckID, !collecting);
    // With the sensor connected and a collection running, the box stays ticked but both it and
    // this button are disabled; without the sensor the button is disabled even when idle.
    OSEnableControl(window, kConfigureButtonID, !collecting && present);
    OSShowControl(window, kIdentifyButtonID, handheld->CanIdentify());
    OSShowControl(window, kUpdateOSButtonID, IsFirmwareUpgradeAllowed());
}
