/*
 * Keeps the wireless sensor window in step with its source and turns clicks into channel and
 * sensor changes. Refreshing, checking a box and managing memory each look the source up afresh by
 * its ID and do nothing when it is missing. Data flows one way in UpdateControls, from source and
 * coordinator to the controls; OnSensorCheck carries it back from a check box. Both depend on the
 * collecting flag, which locks the sensor controls while a run is in progress.
 */
#include "core/windows/GMBLQuistrelInterface.h"

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/resources/GHelpPages.h"

namespace
{
// Ties a sensor ID to its channel and its two controls, so that one loop in UpdateControls can
// refresh them all. The check handlers further down pass the same constants, so a changed pairing
// must be changed in both places.
struct QuistrelInterfaceGroup
{
    const wchar_t* sensorID;
    int32_t channel;
    int checkID;
    int configureID;
};

// In the order of the refresh.
const QuistrelInterfaceGroup kQuistrelInterfaceGroups[] = {
    {L"QSX-FS", GMBLQuistrelInterface::kForceChannel, GMBLQuistrelInterface::kForceCheckID,
     GMBLQuistrelInterface::kForceConfigureID},
    {L"QSX-3DX", GMBLQuistrelInterface::kAccelXChannel, GMBLQuistrelInterface::kAccelXCheckID,
     GMBLQuistrelInterface::kAccelXConfigureID},
    {L"QSX-3DY", GMBLQuistrelInterface::kAccelYChannel, GMBLQuistrelInterface::kAccelYCheckID,
     GMBLQuistrelInterface::kAccelYConfigureID},
    {L"QSX-3DZ", GMBLQuistrelInterface::kAccelZChannel, GMBLQuistrelInterface::kAccelZCheckID,
     GMBLQuistrelInterface::kAccelZConfigureID},
    {L"QSX-ALT", GMBLQuistrelInterface::kAltimeterChannel, GMBLQuistrelInterface::kAltimeterCheckID,
     GMBLQuistrelInterface::kAltimeterConfigureID},
};

// The wireless source of the window, or null.
GMBLQuistrelSource* QuistrelInterfaceSource(uint32_t sourceID)
{
    // The cast gives null both for a source of another kind and for a lookup that found none. A
    // non-null answer also proves that the coordinator exists, which the callers rely on.
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? dynamic_cast<GMBLQuistrelSource*>(coordinator->GetSourceByID(sourceID, false))
                                  : nullptr;
}
}

GMBLQuistrelInterface::GMBLQuistrelInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    // A virtual call made in a constructor reaches this class's own OSInitialize, never an
    // override in a class derived from it.
    OSInitialize();
}

void GMBLQuistrelInterface::UpdateTitle() {}

int GMBLQuistrelInterface::Message(int message, void* data)
{
    switch (message)
    {
    // These go straight to UpdateControls, not through OSUpdateControls, so a hidden window is
    // refreshed too.
    case kMsgStoreCollectionMode:
    case kMsgUpdateAllWindows:
        UpdateControls();
        return 0;
    default:
        return GMBLInterface::Message(message, data);
    }
}

void GMBLQuistrelInterface::UpdateControls()
{
    GMBLQuistrelSource* source = QuistrelInterfaceSource(GetSourceID());
    if (source == nullptr)
        return;
    // Needs no null test, since the source was just found through it.
    GMBLBrain* coordinator = GetMBLBrain(false);
    const bool idle = !coordinator->GetCollectingFlag();
    void* window = OSGetControlWindow();

    // A source read from a document has no name of its own, only its port's.
    OSSetControlText(window, kNameLabelID,
                     source->GetSourceName().empty() ? source->GetPortRef().displayName : source->GetSourceName());
    OSSetControlText(window, kVersionLabelID,
                     ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_OS_VERSION"),
                                GetStringByKey(L"IDSX_QUISTREL_OS_VERSION_SUB"), source->versionText));
    // While collecting the text reads not available without a query; an idle
    // query must not meet a live readout on the link.
    cppstring battery;
    if (idle)
    {
        // The pause lives only for this block, so it has ended before the sensor boxes below are
        // set.
        StStopMBLActivity pause;
        battery = source->GetBatteryStatusText();
    }
    else
        battery = source->GetBatteryStatusText();
    OSSetControlText(window, kBatteryLabelID, battery);
    for (const QuistrelInterfaceGroup& group : kQuistrelInterfaceGroups)
    {
        // The box shows whether the coordinator holds such a sensor on this source, not the stored
        // channel setting. With a QSX-FS sensor present during collection, its box is checked, but
        // the box and its configure button are both disabled.
        const bool present = !coordinator->GetSensorPtrVector(group.sensorID, source->GetID()).empty();
        OSSetCheck(window, group.checkID, present);
        OSEnableControl(window, group.checkID, idle);
        OSEnableControl(window, group.configureID, present && idle);
    }
    // A port type of -1 stands for no port, and both buttons need one.
    const bool usable = source->GetPortType() != -1 && idle;
    OSEnableControl(window, kManageMemoryID, usable);
    OSEnableControl(window, kIdentifyButtonID, usable);
}

void GMBLQuistrelInterface::OnSensorCheck(int32_t channel, int checkControlID, int configureControlID)
{
    GMBLQuistrelSource* source = QuistrelInterfaceSource(GetSourceID());
    if (source == nullptr)
        return;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator->GetCollectingFlag())
        return;
    void* window = OSGetControlWindow();
    // Stays false, and so counts as unchecked, if the read leaves it untouched.
    bool checked = false;
    OSGetCheck(window, checkControlID, &checked);
    OSEnableControl(window, configureControlID, checked);
    // Written before the sensor is added or removed, so a refused removal has to put it back.
    source->SetChannelSetting(channel, checked);
    // A false answer from UserRemoveSensor counts as a refusal only if the channel still has a
    // sensor. Clearing the force box with a sensor left on channel 7 restores the box, the button
    // and the setting; with channel 7 already empty, the box stays clear and the code carries on.
    if (checked)
        DragSensorToChannel(source->GetID(), channel, source->GetChannelSensorName(channel));
    else if (!coordinator->UserRemoveSensor(source->GetID(), channel) &&
             coordinator->GetSensorForChannelIndex(source->GetID(), channel) != nullptr)
    {
        // Refused: the channel keeps its sensor, and the check says so.
        OSSetCheck(window, checkControlID, true);
        OSEnableControl(window, configureControlID, true);
        source->SetChannelSetting(channel, true);
        return;
    }
    // A refused removal has returned by now and keeps its undo history.
    GetAppBrain()->ClearUndoHistory();
    OSUpdateSensorSites();
}

void GMBLQuistrelInterface::OnForceCheck() { OnSensorCheck(kForceChannel, kForceCheckID, kForceConfigureID); }

void GMBLQuistrelInterface::OnAccelXCheck() { OnSensorCheck(kAccelXChannel, kAccelXCheckID, kAccelXConfigureID); }

void GMBLQuistrelInterface::OnAccelYCheck() { OnSensorCheck(kAccelYChannel, kAccelYCheckID, kAccelYConfigureID); }

void GMBLQuistrelInterface::OnAccelZCheck() { OnSensorCheck(kAccelZChannel, kAccelZCheckID, kAccelZConfigureID); }

void GMBLQuistrelInterface::OnAltimeterCheck()
{
    OnSensorCheck(kAltimeterChannel, kAltimeterCheckID, kAltimeterConfigureID);
}

void GMBLQuistrelInterface::OnManageMemory()
{
    GMBLQuistrelSource* source = QuistrelInterfaceSource(GetSourceID());
    // The source test must come first: it guards both the port query and the untested coordinator
    // pointer.
    if (source == nullptr || source->GetPortType() == -1 || GetMBLBrain(false)->GetCollectingFlag())
        return;
    // Held until the function returns, so it covers the whole retrieval.
    StStopMBLActivity pause;
    source->DoRetrieve(false, nullptr, nullptr);
}

void GMBLQuistrelInterface::ShowHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
