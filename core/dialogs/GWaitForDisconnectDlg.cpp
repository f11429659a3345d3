/*
 * Holds a prompt open until a device stops answering. Initialize shows the message and starts the
 * timer, whose ticks reach OnTimer through fTimerTarget. The source is kept by ID and looked up at
 * each poll, so no pointer to it can go stale between ticks.
 */
#include "core/dialogs/GWaitForDisconnectDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
GMBLSource* FindSource(uint32_t sourceID)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetSourceByID(sourceID, false) : nullptr;
}
}

GWaitForDisconnectDlg::GWaitForDisconnectDlg() : fTimerTarget(this) {}

GWaitForDisconnectDlg::~GWaitForDisconnectDlg() { fTimer.OSStopTimer(); }

void GWaitForDisconnectDlg::Initialize(void* window, uint32_t sourceID, const cppstring& text)
{
    fPlatformWindow = window;
    fSourceID = sourceID;
    GMBLSource* source = FindSource(sourceID);
    const cppstring placeholder = GetStringByKey(L"IDSX_DEVICE_IS_STILL_ONLINE_SUB");
    const cppstring description = source != nullptr ? source->GetSourceDescription(false) : cppstring();
    // With no placeholder to search for, the text is shown as it came.
    const cppstring message = placeholder.empty() ? text : ReplaceAll(text, placeholder, description);
    OSSetControlText(fPlatformWindow, kMessageLabelID, message);
    fTimer.SetTimer(kPollInterval, &fTimerTarget, kPollMessage, nullptr);
    fTimer.OSStartTimer();
}

void GWaitForDisconnectDlg::OnTimer()
{
    // Should a tick arrive during a connection test, fPolling drops it; fEnded keeps the dialog
    // from being ended twice.
    if (fPolling || fEnded)
        return;
    fPolling = true;
    GMBLSource* source = FindSource(fSourceID);
    const int32_t answer = source != nullptr ? source->MBLTestConnection() : kSourceGone;
    fPolling = false;
    if (answer == 0)
        return;
    fEnded = true;
    fTimer.OSStopTimer();
    OSEndDialog(fPlatformWindow, true);
}
