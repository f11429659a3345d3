// The logic of the wireless system's retrieval dialog: the unit's stored
// runs in ten rows beside a scroll bar, each marked for retrieval and for
// deletion, and how full the unit's memory stays once the marked runs are
// deleted.  The record is the caller's; the dialog writes only its marks.
#pragma once

#include <cstdint>

#include "core/dialogs/GXPlatformDlg.h"

struct RemoteRetrieveDialogData;

class GQuistrelRetrieveRemoteDataDlg : public GXPlatformDlg
{
public:
    enum
    {
        kRowCount = 10,
        kAccXFirstID = 1594,
        kAccYFirstID = 1604,
        kAccZFirstID = 1614,
        kAltitudeFirstID = 1624,
        kDeleteFirstID = 1634,
        kDeleteAllID = 1644,
        kDeleteHeaderID = 1645,
        kForceFirstID = 1646,
        kMemoryID = 1656,
        kPointsFirstID = 1657,
        kRetrieveFirstID = 1667,
        kRetrieveAllID = 1677,
        kRetrieveHeaderID = 1678,
        kRunFirstID = 1679,
        kScrollID = 1689,
        kDeviceID = 1690,
        kOKID = 10000,
        kCancelID = 10001,
        kHelpID = 2179,
        kHelpPage = 160
    };

    GQuistrelRetrieveRemoteDataDlg() = default;
    ~GQuistrelRetrieveRemoteDataDlg() override;

    // Keeps the view and the record and fills the controls.  Retrieve mode
    // marks every run for both; manage-memory mode marks none for deletion
    // (an OK pressed only to look deletes nothing).
    void Initialize(void* window, RemoteRetrieveDialogData* data);
    void SetupIDs();
    void UpdateDisplay();
    // Row 0 to 9: its check box was clicked.
    void OnDeleteCheck(int row);
    void OnRetrieveCheck(int row);
    void OnDeleteAllOrNone();
    void OnRetrieveAllOrNone();
    void OnRunScroll();
    bool OnOK() override;
    void OnHelp() override;

    uint32_t GetTopRow() const { return fTopRow; }
    bool GetDeleteSetsAll() const { return fDeleteSetsAll; }
    bool GetRetrieveSetsAll() const { return fRetrieveSetsAll; }

private:
    size_t RunCount() const;
    void StoreMark(int row, int firstID, bool deleteMark);

    RemoteRetrieveDialogData* fData = nullptr;
    uint32_t fTopRow = 0;
    uint32_t fRunIDs[kRowCount] = {};
    uint32_t fDeleteIDs[kRowCount] = {};
    uint32_t fRetrieveIDs[kRowCount] = {};
    uint32_t fPointsIDs[kRowCount] = {};
    uint32_t fForceIDs[kRowCount] = {};
    uint32_t fAccXIDs[kRowCount] = {};
    uint32_t fAccYIDs[kRowCount] = {};
    uint32_t fAccZIDs[kRowCount] = {};
    uint32_t fAltitudeIDs[kRowCount] = {};
    bool fRetrieveSetsAll = false;
    bool fDeleteSetsAll = false;
};
