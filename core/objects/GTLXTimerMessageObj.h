// The target of a portable dialog's message timer: every tick becomes the
// dialog's OnTimer.
#pragma once

#include "core/objects/GStdObject.h"

class GXPlatformDlg;

class GTLXTimerMessageObj : public GStdObject
{
public:
    // Made without an owner; the dialog holds it beside its timer.
    explicit GTLXTimerMessageObj(GXPlatformDlg* dialog);

    // The dialog's OnTimer whatever the message and data; answers 0.
    int Message(int message, void* data) override;

    GXPlatformDlg* GetDialog() const { return fDialog; }

private:
    GXPlatformDlg* fDialog;
};
