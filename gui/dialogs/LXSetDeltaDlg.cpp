#include "core/dialogs/GSetDeltaDlg.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GHooks.h"

bool OSSetDeltaDialog(SetDeltaRecord* record)
{
    if (record == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSetDeltaDlg";
    shown.title = L"Set Delta";
    shown.buttons = {L"Cancel", L"OK"};
    int response = Gtk::RESPONSE_CANCEL;
    return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
}
