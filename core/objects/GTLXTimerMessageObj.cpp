/*
 * Turns any message it receives into a timer call on its dialog, or ignores it when the dialog is
 * null.
 */
#include "core/objects/GTLXTimerMessageObj.h"

#include "core/dialogs/GXPlatformDlg.h"

GTLXTimerMessageObj::GTLXTimerMessageObj(GXPlatformDlg* dialog) : GStdObject(kStdTypeTimerMessageObj, nullptr), fDialog(dialog)
{
}

int GTLXTimerMessageObj::Message(int /*message*/, void* /*data*/)
{
    if (fDialog != nullptr)
        fDialog->OnTimer();
    return 0;
}
