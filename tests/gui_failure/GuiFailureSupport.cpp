/*
 * Finds the dialog on screen, reads its buttons and labels, and answers it with synthetic events
 * or button clicks. A box call blocks until its dialog is answered, so a DialogDriver has to exist
 * before that call; its timer then fires from the main loop that the dialog runs. Each tick looks
 * the dialog up afresh among the toplevel windows, so no dialog pointer is kept between ticks.
 */
#include "tests/gui_failure/GuiFailureSupport.h"

#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <memory>

#include "core/foundation/GHooks.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkTestEnvironment);

// Takes ownership of the event and dispatches it before returning. The widget must be realized,
// because the event is addressed to its GDK window.
void SendEvent(GtkWidget* widget, GdkEvent* event)
{
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own;
    // otherwise the widget would lose its reference.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void CloseByWindowManager(GtkWidget* dialog) { SendEvent(dialog, gdk_event_new(GDK_DELETE)); }

void PressEscape(GtkWidget* dialog)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = GDK_Escape;
    event->key.state = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // GTK looks key bindings up by hardware keycode, so the keyval alone would not trigger the
    // dialog's Escape binding.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), GDK_Escape, &keys, &count) && count > 0)
        event->key.hardware_keycode = guint16(keys[0].keycode);
    g_free(keys);
    SendEvent(dialog, event);
}

// Stops at the first match, since the click may already have ended the dialog. False means that no
// button carries the response.
bool ClickResponse(GtkDialog* dialog, int response)
{
    GtkWidget* area = gtk_dialog_get_action_area(dialog);
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    bool clicked = false;
    for (GList* item = children; item != nullptr && !clicked; item = item->next)
    {
        GtkWidget* child = GTK_WIDGET(item->data);
        if (GTK_IS_BUTTON(child) && gtk_dialog_get_response_for_widget(dialog, child) == response)
        {
            gtk_button_clicked(GTK_BUTTON(child));
            clicked = true;
        }
    }
    g_list_free(children);
    return clicked;
}

// Compares the label property, so a stock button is found by its id, such as gtk-ok, and not by
// the text drawn on it.
bool ClickLabel(GtkDialog* dialog, const std::string& label)
{
    for (const DialogButton& button : DialogButtons(dialog))
    {
        if (button.label == label)
        {
            gtk_button_clicked(GTK_BUTTON(button.widget));
            return true;
        }
    }
    return false;
}

void CollectLabels(GtkWidget* widget, std::vector<DialogLabel>* labels)
{
    if (GTK_IS_LABEL(widget))
        labels->push_back({gtk_label_get_text(GTK_LABEL(widget)), gtk_label_get_use_markup(GTK_LABEL(widget)) != FALSE});
    if (GTK_IS_CONTAINER(widget))
    {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* item = children; item != nullptr; item = item->next)
            CollectLabels(GTK_WIDGET(item->data), labels);
        g_list_free(children);
    }
}
}

GtkDialog* FindDialog()
{
    GList* windows = gtk_window_list_toplevels();
    GtkDialog* found = nullptr;
    // There is no early exit: with two dialogs open, the one later in the list wins.
    for (GList* item = windows; item != nullptr; item = item->next)
    {
        if (GTK_IS_DIALOG(item->data))
            found = GTK_DIALOG(item->data);
    }
    g_list_free(windows);
    return found;
}

std::vector<DialogButton> DialogButtons(GtkDialog* dialog)
{
    std::vector<DialogButton> buttons;
    GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_action_area(dialog)));
    for (GList* item = children; item != nullptr; item = item->next)
    {
        GtkWidget* child = GTK_WIDGET(item->data);
        if (!GTK_IS_BUTTON(child))
            continue;
        const char* label = gtk_button_get_label(GTK_BUTTON(child));
        buttons.push_back({label ? label : "", gtk_dialog_get_response_for_widget(dialog, child), child});
    }
    g_list_free(children);
    return buttons;
}

int DefaultResponse(GtkDialog* dialog)
{
    GtkWidget* widget = gtk_window_get_default_widget(GTK_WINDOW(dialog));
    // GTK's predefined responses are all negative, so 1 cannot be mistaken for one of them.
    return widget ? gtk_dialog_get_response_for_widget(dialog, widget) : 1;
}

std::vector<DialogLabel> DialogLabels(GtkDialog* dialog)
{
    std::vector<DialogLabel> labels;
    CollectLabels(GTK_WIDGET(dialog), &labels);
    return labels;
}

DialogDriver::DialogDriver(DialogAction action, int response) : DialogDriver(action, response, std::string()) {}

DialogDriver::DialogDriver(DialogAction action, const std::string& label) : DialogDriver(action, 0, label) {}

DialogDriver::DialogDriver(DialogAction action, int response, const std::string& label)
{
    SetDialogAnswerHook(nullptr);
    // Monotonic time is in microseconds, so this is 10,000,000 ticks from construction, not from
    // the dialog's appearance.
    gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    // Shared, because the lambda is copied into the timer's slot and its captures are const there.
    auto acted = std::make_shared<bool>(false);
    fTimer = Glib::signal_timeout().connect(
        [action, response, label, deadline, acted]() {
            GtkDialog* dialog = FindDialog();
            bool late = g_get_monotonic_time() >= deadline;
            if (dialog == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(dialog)))
                return true;
            // Tested before the acted flag: a dialog that ignored its action would otherwise stay
            // open and block the test forever.
            if (late)
            {
                ADD_FAILURE() << "the dialog did not close";
                gtk_dialog_response(dialog, GTK_RESPONSE_NONE);
                return false;
            }
            if (*acted)
                return true;
            *acted = true;
            switch (action)
            {
            case DialogAction::kWindowManagerClose:
                CloseByWindowManager(GTK_WIDGET(dialog));
                break;
            case DialogAction::kEscapeKey:
                PressEscape(GTK_WIDGET(dialog));
                break;
            case DialogAction::kClickResponse:
                EXPECT_TRUE(ClickResponse(dialog, response)) << response;
                break;
            case DialogAction::kClickLabel:
                EXPECT_TRUE(ClickLabel(dialog, label)) << label;
                break;
            }
            return true;
        },
        20);
}

// Without this the timer would outlive the driver and could act on a later test's dialog.
DialogDriver::~DialogDriver() { fTimer.disconnect(); }
