/*
 * Works a live dialog view as a person would. A click or typing looks the control up by number and
 * then acts on the gtkmm widget itself, so the handlers connected to its signals run. Both button
 * endings go through Click, so a view lacking that button fails the test.
 */
#include "tests/support/DialogViewActions.h"

#include <gtest/gtest.h>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/GtkTestSupport.h"

Gtk::Widget* FindControl(LXDialog& view, int id) { return view.GetControl(id); }

void Click(LXDialog& view, int id)
{
    // The cast gives null both for an absent control and for one of another kind, so one check
    // covers both.
    Gtk::Button* button = dynamic_cast<Gtk::Button*>(FindControl(view, id));
    if (button == nullptr)
    {
        ADD_FAILURE() << "the view has no button of control " << id;
        return;
    }
    button->clicked();
}

void Type(LXDialog& view, int id, const std::string& text, bool activate)
{
    Gtk::Entry* entry = dynamic_cast<Gtk::Entry*>(FindControl(view, id));
    if (entry == nullptr)
    {
        ADD_FAILURE() << "the view has no entry of control " << id;
        return;
    }
    entry->grab_focus();
    entry->set_text(text);
    if (activate)
        entry->activate();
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
