// The logic of the "Retrieve Remote Data" dialog: where the retrieved data
// goes (three radios) and what becomes of the data left on the devices (two
// checks whose labels the caller builds).
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SRemoteRetrieveDlgOptions;

class GRemoteRetrieveDlg : public GXPlatformDlg
{
public:
    enum
    {
        kCurrentFileRadioID = 2431,
        kDisableSensorsCheckID = 2432,
        kMakeAvailableCheckID = 2434,
        kOpenFileRadioID = 2435,
        kChosenFileRadioID = 2437,
        kHelpPage = 100
    };

    GRemoteRetrieveDlg() = default;
    ~GRemoteRetrieveDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls;
    // an empty label hides its check, allowOpenFile false the third radio.
    void Initialize(void* window, SRemoteRetrieveDlgOptions* options);
    // A click on a destination radio: it alone stays active.
    void OnRadio(int radioID);
    // Reads the destination (kept when no radio is active) and the checks.
    bool OnOK() override;
    void OnHelp() override;

    const std::vector<int>& GetRadioIDs() const { return fRadioIDs; }

private:
    std::vector<int> fRadioIDs;
    SRemoteRetrieveDlgOptions* fOptions = nullptr;
};
