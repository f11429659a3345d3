// The logic of the "Remote Data Available" prompt: Yes, No and, when some
// device's data cannot wait, Cancel, each written into the caller's record.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SRemoteDataDetectedDlgOptions;

class GRemoteDataDetectedDlg : public GXPlatformDlg
{
public:
    enum
    {
        kDetailLabelID = 2420,
        kNoButtonID = 2421,
        kYesButtonID = 2422,
        kHelpPage = 99
    };

    GRemoteDataDetectedDlg() = default;
    ~GRemoteDataDetectedDlg() override;

    // Keeps the view and the record (the caller's), shows the detail text
    // and offers Cancel only when the record asks for it.
    void Initialize(void* window, SRemoteDataDetectedDlgOptions* options);
    // The answers: each writes its number and ends the prompt with OK.
    void OnYes();
    void OnNo();
    void OnCancel() override;
    // The prompt has no OK button: nothing to read.
    bool OnOK() override;
    void OnHelp() override;

private:
    void Answer(int32_t answer);

    SRemoteDataDetectedDlgOptions* fOptions = nullptr;
};
