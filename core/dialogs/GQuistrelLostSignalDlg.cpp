/*
 * Carries out the choices offered when a wireless unit's signal is lost. Initialize keeps the
 * source's ID and stops collection; each action then goes through FindSource, which ends the
 * dialog itself when the source is gone. Remove and take offline act through the coordinator by ID
 * and end the dialog, while reconnecting takes the source offline once and then repeats a scan
 * until the unit turns up or the person gives up.
 */
#include "core/dialogs/GQuistrelLostSignalDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/devices/GPortRef.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

GQuistrelLostSignalDlg::~GQuistrelLostSignalDlg() = default;

void GQuistrelLostSignalDlg::Initialize(void* window, uint32_t sourceID)
{
    fPlatformWindow = window;
    fSourceID = sourceID;
    GMBLBrain* coordinator = GetMBLBrain(true);
    if (coordinator == nullptr)
        return;
    // A missing source costs only the title here; collection is stopped either way.
    if (GMBLSource* source = coordinator->GetSourceByID(fSourceID, false))
        OSSetDialogTitle(fPlatformWindow, source->GetSourceDescription(false));
    coordinator->StopCollection();
}

// A null result means the dialog has already been ended with false, so a caller has to return at
// once and not end it again.
GMBLSource* GQuistrelLostSignalDlg::FindSource(const char* action)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(fSourceID, false) : nullptr;
    if (source == nullptr)
    {
        Trace(L"Lost-signal dialog: its source no longer exists", "GQuistrelLostSignalDlg.cpp", action, __LINE__);
        OSEndDialog(fPlatformWindow, false);
    }
    return source;
}

void GQuistrelLostSignalDlg::OnRemove()
{
    if (FindSource("OnRemove") == nullptr)
        return;
    GetMBLBrain(true)->DestroyMBLSource(fSourceID, true);
    OSEndDialog(fPlatformWindow, true);
}

void GQuistrelLostSignalDlg::OnTakeOffline()
{
    if (FindSource("OnTakeOffline") == nullptr)
        return;
    GetMBLBrain(true)->DisconnectMBLSource(fSourceID);
    OSEndDialog(fPlatformWindow, true);
}

void GQuistrelLostSignalDlg::OnAttemptReconnection()
{
    GMBLSource* source = FindSource("OnAttemptReconnection");
    if (source == nullptr)
        return;
    // The port is copied before the source goes offline; the source is not
    // touched again (the question below lets queued messages run).
    const GPortRef lost = source->GetPortRef();
    const cppstring location = lost.location;
    // Done once, before the loop: a retry repeats only the scan and the lookup.
    GetMBLBrain(true)->DisconnectMBLSource(fSourceID);
    for (;;)
    {
        GPortRef found;
        // The scan comes before the lookup in each pass, so a unit switched on while the question
        // was open can be found on the next try.
        GMBLQuistrelSource::ScanForBluetoothDevices(nullptr);
        if (GMBLQuistrelSource::FindKnownPortByLocation(location, &found))
        {
            // Fetched anew in each pass, since messages handled during the question may have
            // changed what exists.
            if (GMBLBrain* coordinator = GetMBLBrain(false))
                coordinator->CreateMBLSource(kQuistrelSourceType, GPortRef(found));
            OSEndDialog(fPlatformWindow, true);
            return;
        }
        const cppstring question = ReplaceAll(GetStringByKey(L"IDSX_COULD_NOT_CONNECT_BLUETOOTH"),
                                              GetStringByKey(L"IDSX_COULD_NOT_CONNECT_DEVICE"), lost.displayName);
        // Declining leaves the dialog open with the source already offline.
        if (!YesNo(question))
            return;
    }
}

bool GQuistrelLostSignalDlg::OnOK() { return true; }
