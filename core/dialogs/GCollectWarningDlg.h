// The logic of the "Erase Data?" dialog: store, erase or append to the
// latest run before a new collection starts.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

class SCollectWarning;

class GCollectWarningDlg : public GXPlatformDlg
{
public:
    enum
    {
        kStoreLatestRunID = 1561,
        kEraseAndContinueID = 1560,
        kAppendToLatestID = 1559
    };
    enum
    {
        kChoiceStore = 0,
        kChoiceErase = 1,
        kChoiceAppend = 2,
        kChoiceNone = 3
    };

    GCollectWarningDlg() = default;
    ~GCollectWarningDlg() override;

    // Keeps the view and the record (the caller's); the append answer is
    // sensitive only when the record allows it.
    void Initialize(void* window, SCollectWarning* record);
    // Each answer writes its choice and ends the dialog with OK.
    void OnStoreLatestRun();
    void OnEraseAndContinue();
    void OnAppendToLatest();
    bool OnOK() override;

private:
    void Answer(int choice);
    SCollectWarning* fRecord = nullptr;
};
