// The logic of the collection dialog's page for full spectra: the whole
// number "MBLStoreLatestMax" and the objections of the connected devices.
// It works on the dialog's working collection record.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

class GCollectionRecord;

class GDataCollectFullSpectrumPanel : public GXPlatformDlg
{
public:
    enum
    {
        kModeComboID = 2327,
        kObjectionsLabelID = 2059,
        kStoreLatestMaxEntryID = 2060
    };

    GDataCollectFullSpectrumPanel() = default;
    ~GDataCollectFullSpectrumPanel() override;

    // Keeps the view and the working record, then fills the controls.
    void Initialize(void* window, GCollectionRecord* record);
    void SetControls() override;
    // A finite number is stored truncated toward zero (held to 32 bits);
    // any other text keeps the field.
    void GetControls() override;

private:
    GCollectionRecord* fRecord = nullptr;
};
