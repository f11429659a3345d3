// The logic of the wireless system's lost-signal dialog: remove the unit's
// source, take it offline, or look for the unit again.  The dialog keeps
// the source's ID, not the source: queued messages handled while it is open
// may delete the source, and each action looks it up first.
#pragma once

#include <cstdint>

#include "core/dialogs/GXPlatformDlg.h"

class GMBLSource;

class GQuistrelLostSignalDlg : public GXPlatformDlg
{
public:
    enum
    {
        kTakeOfflineID = 1698,
        kRemoveID = 1699,
        kReconnectID = 1700
    };
    static constexpr int32_t kQuistrelSourceType = 40;

    GQuistrelLostSignalDlg() = default;
    ~GQuistrelLostSignalDlg() override;

    // Keeps the view and the source's ID, titles the dialog with the
    // source's description and stops any running collection.
    void Initialize(void* window, uint32_t sourceID);
    // Each ends the dialog with OK once its action is done; a source that is
    // gone ends it (not OK) with a trace and nothing done.
    void OnRemove();
    void OnTakeOffline();
    // Offline first; then scans until the unit is found (a new source is made
    // for it, OK) or the person declines to try again (the dialog stays).
    void OnAttemptReconnection();
    bool OnOK() override;

    uint32_t GetSourceID() const { return fSourceID; }

private:
    // The source, or null after ending the dialog when it is gone.
    GMBLSource* FindSource(const char* action);

    uint32_t fSourceID = 0;
};
