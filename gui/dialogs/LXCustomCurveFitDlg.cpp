#include "core/dialogs/GCustomCurveFitDlg.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GHooks.h"

bool OSCustomCurveFitDialog(SCustomCurveFitDlgInfo& info)
{
    (void)info;
    GShownDialog shown;
    shown.kind = L"GCustomCurveFitDlg";
    shown.title = L"User Defined Function";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    int response = Gtk::RESPONSE_CANCEL;
    return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
}
