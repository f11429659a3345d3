/*
 * Shows the program's modal messages and questions and turns the toolkit's responses into answers.
 * Each box is first described as a GShownDialog, then HaveMainWindow decides the path: with a main
 * window a Gtk::MessageDialog is run through it, without one a hook may answer from the same
 * description. MessageBoxOrStandardError is the exception that works without a window or a hook.
 */
#include "core/dialogs/GMessageBox.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdio>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
GShownDialog ShownMessage(const wchar_t* kind, const cppstring& title, const cppstring& message,
                   std::vector<cppstring> buttons)
{
    GShownDialog shown;
    shown.kind = kind;
    // A box of no title of its own carries the program's name.
    shown.title = title.empty() ? GetApplicationName() : title;
    shown.text = message;
    shown.buttons = std::move(buttons);
    return shown;
}

// Without a main window a headless host's hook answers the box (its
// response); else the message goes to standard error, so that a failure
// without a display is never silent, and the assertion ends the program.
bool HaveMainWindow(const char* function, const GShownDialog& shown, int* response)
{
    if (GetMainWindow() != nullptr)
        return true;
    // When the hook answers, the result is still false: it means that no dialog is to be built,
    // and the caller reads the answer from response.
    if (AnswerHeadlessMessageByHook(shown, response))
        return false;
    std::string text = ConvertWideToUTF8(shown.text);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    OSAssert(false, "GMessageBox_Linux", function, __LINE__);
    return false;
}

// Needs a main window, which callers establish through HaveMainWindow. The description travels
// along with the dialog to RunDialog.
int RunMessageDialog(Gtk::MessageDialog& dialog, const GShownDialog& shown)
{
    dialog.set_title(ConvertWideToUTF8(shown.title));
    int response = GetMainWindow()->RunDialog(dialog, shown);
    dialog.hide();
    return response;
}

// The question with Yes, No and Cancel, Yes the default.  The window
// manager's close and the Escape key answer Cancel: nothing is done.
int YesNoCancelAnswer(int response)
{
    switch (response)
    {
    case Gtk::RESPONSE_NO:
        return kAnswerNo;
    case Gtk::RESPONSE_CANCEL:
    case Gtk::RESPONSE_DELETE_EVENT:
    case Gtk::RESPONSE_NONE:
        return kAnswerCancel;
    // Codes not listed above count as Yes, so a new button added to this question needs its own
    // case.
    default:
        return kAnswerYes;
    }
}

int AskYesNoCancel(const wchar_t* kind, const char* function, const cppstring& message)
{
    const GShownDialog shown = ShownMessage(kind, cppstring(), message, {L"Yes", L"No", L"Cancel"});
    // The preset is the cautious answer, which stands unless a hook writes another.
    int response = Gtk::RESPONSE_CANCEL;
    if (!HaveMainWindow(function, shown, &response))
        return YesNoCancelAnswer(response);
    // The first false turns markup off, so a '<' or '&' in a file name is shown as typed.
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_QUESTION,
                              Gtk::BUTTONS_YES_NO, false);
    // The toolkit's ready-made set has only Yes and No, so Cancel is added by hand, with the code
    // that YesNoCancelAnswer expects.
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.set_default_response(Gtk::RESPONSE_YES);
    return YesNoCancelAnswer(RunMessageDialog(dialog, shown));
}
}

void MessageBox(const cppstring& message)
{
    const GShownDialog shown = ShownMessage(L"MessageBox", cppstring(), message, {L"OK"});
    int response = Gtk::RESPONSE_OK;
    // A message has just one outcome, so the response is not looked at on either path.
    if (!HaveMainWindow("MessageBox", shown, &response))
        return;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_INFO,
                              Gtk::BUTTONS_OK, false);
    RunMessageDialog(dialog, shown);
}

// For messages that may come before the main window exists or without a display. Unlike MessageBox
// it does not assert when no hook answers.
void MessageBoxOrStandardError(const cppstring& message)
{
    if (GetMainWindow() != nullptr)
    {
        MessageBox(message);
        return;
    }
    std::fprintf(stderr, "%s\n", ConvertWideToUTF8(message).c_str());
    std::fflush(stderr);
    // The hook is told of the message after it is printed; its answer has no use here.
    int response = 0;
    AnswerDialogByHook(ShownMessage(L"MessageBox", cppstring(), message, {L"OK"}), &response);
}

bool YesNo(const cppstring& message)
{
    const GShownDialog shown = ShownMessage(L"YesNo", cppstring(), message, {L"Yes", L"No"});
    int response = Gtk::RESPONSE_NO;
    if (!HaveMainWindow("YesNo", shown, &response))
        return response == Gtk::RESPONSE_YES;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_QUESTION,
                              Gtk::BUTTONS_YES_NO, false);
    dialog.set_default_response(Gtk::RESPONSE_YES);
    // Only the Yes button gives true. Closing the window or pressing Escape returns another code
    // and so counts as No.
    return RunMessageDialog(dialog, shown) == Gtk::RESPONSE_YES;
}

bool OKCancel(const cppstring& message)
{
    const GShownDialog shown = ShownMessage(L"OKCancel", cppstring(), message, {L"OK", L"Cancel"});
    // Cancel is preset, so a headless run agrees to nothing unless the hook says OK.
    int response = Gtk::RESPONSE_CANCEL;
    if (!HaveMainWindow("OKCancel", shown, &response))
        return response == Gtk::RESPONSE_OK;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_QUESTION,
                              Gtk::BUTTONS_OK_CANCEL, false);
    dialog.set_default_response(Gtk::RESPONSE_OK);
    return RunMessageDialog(dialog, shown) == Gtk::RESPONSE_OK;
}

int YesNoCancel(const cppstring& message) { return AskYesNoCancel(L"YesNoCancel", "YesNoCancel", message); }

// Returns the index of the pressed button: with two buttons, 0 or 1. The toolkit's own codes, such
// as the one for closing the window, are negative and cannot be mistaken for an index, so callers
// must be ready for a negative result.
int CustomMessageBox(const cppstring& title, const cppstring& message, const std::vector<cppstring>& buttons)
{
    const GShownDialog shown = ShownMessage(L"Custom", title, message, buttons);
    int response = Gtk::RESPONSE_DELETE_EVENT;
    if (!HaveMainWindow("CustomMessageBox", shown, &response))
        return response;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_QUESTION,
                              Gtk::BUTTONS_NONE, false);
    for (size_t i = 0; i < buttons.size(); ++i)
        dialog.add_button(ConvertWideToUTF8(buttons[i]), int(i));
    return RunMessageDialog(dialog, shown);
}

int OSAskSaveChanges(const cppstring& documentName)
{
    // Only the closing quote and question mark are added here, so the opening quote has to come
    // from the string table's text.
    return AskYesNoCancel(L"AskSaveChanges", "OSAskSaveChanges",
                          GetStringByKey(L"IDSX_SAVE_CHANGES_TO") + documentName + L"\"?");
}
