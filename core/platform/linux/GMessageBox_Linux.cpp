#include "core/dialogs/GMessageBox.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdio>

#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// Without a main window the message goes to standard error, so that a
// failure without a display is never silent; then the assertion ends the program.
bool HaveMainWindow(const char* function, const cppstring& message)
{
    if (GetMainWindow() != nullptr)
        return true;
    std::string text = ConvertWideToUTF8(message);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    OSAssert(false, "GMessageBox_Linux", function, __LINE__);
    return false;
}

GShownDialog ShownMessage(const wchar_t* kind, const cppstring& title, const cppstring& message,
                   std::vector<cppstring> buttons)
{
    GShownDialog shown;
    shown.kind = kind;
    shown.title = title;
    shown.text = message;
    shown.buttons = std::move(buttons);
    return shown;
}

int RunMessageDialog(Gtk::MessageDialog& dialog, const GShownDialog& shown)
{
    int response = GetMainWindow()->RunDialog(dialog, shown);
    dialog.hide();
    return response;
}

// The question with Yes, No and Cancel, Yes the default.  The window
// manager's close and the Escape key answer Cancel: nothing is done.
int AskYesNoCancel(const wchar_t* kind, const char* function, const cppstring& message)
{
    if (!HaveMainWindow(function, message))
        return kAnswerCancel;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_QUESTION,
                              Gtk::BUTTONS_YES_NO, false);
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.set_default_response(Gtk::RESPONSE_YES);
    switch (RunMessageDialog(dialog, ShownMessage(kind, cppstring(), message, {L"Yes", L"No", L"Cancel"})))
    {
    case Gtk::RESPONSE_NO:
        return kAnswerNo;
    case Gtk::RESPONSE_CANCEL:
    case Gtk::RESPONSE_DELETE_EVENT:
    case Gtk::RESPONSE_NONE:
        return kAnswerCancel;
    default:
        return kAnswerYes;
    }
}
}

void MessageBox(const cppstring& message)
{
    if (!HaveMainWindow("MessageBox", message))
        return;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_INFO,
                              Gtk::BUTTONS_OK, false);
    RunMessageDialog(dialog, ShownMessage(L"MessageBox", cppstring(), message, {L"OK"}));
}

void MessageBoxOrStandardError(const cppstring& message)
{
    if (GetMainWindow() != nullptr)
    {
        MessageBox(message);
        return;
    }
    std::fprintf(stderr, "%s\n", ConvertWideToUTF8(message).c_str());
    std::fflush(stderr);
    int response = 0;
    AnswerDialogByHook(ShownMessage(L"MessageBox", cppstring(), message, {L"OK"}), &response);
}

bool YesNo(const cppstring& message)
{
    if (!HaveMainWindow("YesNo", message))
        return false;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_QUESTION,
                              Gtk::BUTTONS_YES_NO, false);
    dialog.set_default_response(Gtk::RESPONSE_YES);
    return RunMessageDialog(dialog, ShownMessage(L"YesNo", cppstring(), message, {L"Yes", L"No"})) == Gtk::RESPONSE_YES;
}

bool OKCancel(const cppstring& message)
{
    if (!HaveMainWindow("OKCancel", message))
        return false;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_QUESTION,
                              Gtk::BUTTONS_OK_CANCEL, false);
    dialog.set_default_response(Gtk::RESPONSE_OK);
    return RunMessageDialog(dialog, ShownMessage(L"OKCancel", cppstring(), message, {L"OK", L"Cancel"})) == Gtk::RESPONSE_OK;
}

int YesNoCancel(const cppstring& message) { return AskYesNoCancel(L"YesNoCancel", "YesNoCancel", message); }

int CustomMessageBox(const cppstring& title, const cppstring& message, const std::vector<cppstring>& buttons)
{
    if (!HaveMainWindow("CustomMessageBox", message))
        return Gtk::RESPONSE_DELETE_EVENT;
    Gtk::MessageDialog dialog(*GetMainWindow(), ConvertWideToUTF8(message), false, Gtk::MESSAGE_QUESTION,
                              Gtk::BUTTONS_NONE, false);
    dialog.set_title(ConvertWideToUTF8(title));
    for (size_t i = 0; i < buttons.size(); ++i)
        dialog.add_button(ConvertWideToUTF8(buttons[i]), int(i));
    return RunMessageDialog(dialog, ShownMessage(L"Custom", title, message, buttons));
}

int OSAskSaveChanges(const cppstring& documentName)
{
    return AskYesNoCancel(L"AskSaveChanges", "OSAskSaveChanges",
                          GetStringByKey(L"IDSX_SAVE_CHANGES_TO") + documentName + L"\"?");
}
