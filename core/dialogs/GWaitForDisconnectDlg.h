// The logic of the "Please Disconnect" prompt: the message names the
// device, and a poll every 300 ms ends the prompt with OK as soon as the
// device no longer answers (or its source is gone).
#pragma once

#include <cstdint>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GTLXTimerMessageObj.h"

class GWaitForDisconnectDlg : public GXPlatformDlg
{
public:
    enum
    {
        kMessageLabelID = 2780,
        kPollInterval = 300,
        kPollMessage = 55
    };
    // The poll's answer for a source that no longer exists.
    static constexpr int32_t kSourceGone = -5;

    GWaitForDisconnectDlg();
    // Stops the timer.
    ~GWaitForDisconnectDlg() override;

    // Keeps the view and the source's ID, shows the text with the source's
    // description in place of every placeholder, and starts the poll.
    void Initialize(void* window, uint32_t sourceID, const cppstring& text);
    // The poll: the source looked up again and its connection tested; any
    // answer but 0 ends the prompt with OK.  A poll never starts while one
    // runs, nor after the prompt was ended.
    void OnTimer() override;
    bool OnOK() override { return true; }

    const GMessageTimer& GetTimer() const { return fTimer; }
    const GTLXTimerMessageObj& GetTimerTarget() const { return fTimerTarget; }

private:
    uint32_t fSourceID = 0;
    GTLXTimerMessageObj fTimerTarget;
    GMessageTimer fTimer;
    bool fPolling = false;
    bool fEnded = false;
};
