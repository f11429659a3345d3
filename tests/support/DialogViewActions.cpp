#include "tests/support/DialogViewActions.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/GtkTestSupport.h"

Gtk::Widget* FindControl(LXDialog& view, int id) { return view.GetControl(id); }

void Click(LXDialog& view, int id)
{
    if (Gtk::Button* button = dynamic_cast<Gtk::Button*>(FindControl(view, id)))
        button->clicked();
}

void Type(LXDialog& view, int id, const std::string& text)
{
    if (Gtk::Entry* entry = dynamic_cast<Gtk::Entry*>(FindControl(view, id)))
        entry->set_text(text);
}

std::string ReadText(LXDialog& view, int id)
{
    cppstring text;
    OSGetControlText(view.GetPlatformWindow(), id, &text);
    return ConvertWideToUTF8(text);
}

void EndWithOK(LXDialog& view) { Click(view, kDialogOKControl); }

void EndWithCancel(LXDialog& view) { Click(view, kDialogCancelControl); }

void CloseByWindowManager(LXDialog& view) { CloseAsTheWindowManagerDoes(view); }
