/*
 * Gives dialog views their shared behaviour: a lookup from control ID to widget, placement
 * helpers, the standard buttons and the modal run. RunModal decides who ends a dialog: a waiting
 * test script, the main window, the answer hooks or the toolkit's own loop. The free functions ask
 * for an answer before a view exists, and AnswerUnlessTheViewRuns leaves the dialog to its view
 * while a script waits in a live window. A modal view reports to the main window when it is built
 * and again when it is destroyed, so that window must exist at both moments.
 */
#include "gui/dialogs/LXDialog.h"

#include <algorithm>
#include <cstdio>

#include "core/foundation/GAssert.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// The single slot for a waiting script, shared by the setter, the queries and RunModal; an empty
// function means that none waits.
GDialogViewScript& NextViewScript()
{
    static GDialogViewScript script;
    return script;
}

// True while a button of the widget's tree shows its press of an Enter or a
// keyboard activation: its click follows on a timer of the toolkit's.
bool ButtonActivationPending(GtkWidget* widget)
{
    if (GTK_IS_BUTTON(widget) && GTK_BUTTON(widget)->activate_timeout != 0)
        return true;
    if (!GTK_IS_CONTAINER(widget))
        return false;
    // The toolkit returns a new list of borrowed widgets, so only the list is freed, also when the
    // loop stops early at the first pending button.
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    bool pending = false;
    for (GList* child = children; child != nullptr && !pending; child = child->next)
        pending = ButtonActivationPending(GTK_WIDGET(child->data));
    g_list_free(children);
    return pending;
}
}

// Replaces a script that is still waiting; passing an empty one clears the slot.
void SetNextDialogViewScript(GDialogViewScript script) { NextViewScript() = std::move(script); }

bool HasNextDialogViewScript() { return bool(NextViewScript()); }

bool AnswerViewlessDialog(const GShownDialog& shown, int* response)
{
    // The hook has precedence: the main window's test answers are asked only if it declines.
    if (AnswerDialogByHook(shown, response) || LXMainWindow::AnswerFromTestScript(shown, response))
        return true;
    // Met, and taken as cancelled: such a dialog has no view to wait in.
    LogShownDialog(shown);
    return false;
}

// RunViewOrEditCopy asks this first, so that a scripted run skips the copy and its editor and
// works on the view directly.
bool IsDialogViewScripted() { return CanUseToolkit() && GetMainWindow() != nullptr && HasNextDialogViewScript(); }

// There are three outcomes: an answer gives true with its response, no answer without a live
// window gives true with Cancel, and no answer in a live window gives false, which tells the
// caller to run the view.
bool AnswerUnlessTheViewRuns(const GShownDialog& shown, int* response)
{
    const bool live = CanUseToolkit() && GetMainWindow() != nullptr;
    // Tested before the hook, which could otherwise answer the dialog and leave the script waiting
    // for a later one.
    if (live && HasNextDialogViewScript())
        return false;
    *response = Gtk::RESPONSE_CANCEL;
    const bool answered =
        AnswerDialogByHook(shown, response) || (live && LXMainWindow::AnswerFromTestScript(shown, response));
    // Restores Cancel in case a source that declined wrote to the response.
    if (!answered)
        *response = Gtk::RESPONSE_CANCEL;
    return answered || !live;
}

LXDialog::LXDialog(bool modal) : Gtk::Dialog(), fModal(modal)
{
    set_skip_taskbar_hint(true);
    LXMainWindow* main = GetMainWindow();
    if (modal)
    {
        OSAssert(main != nullptr, "LXDialog.cc", "LXDialog", 24);
        if (main != nullptr)
        {
            // Paired with RemoveOpenDialog in the destructor; both depend on fModal, which must
            // therefore keep its value for the view's life.
            main->AddOpenDialog();
            set_transient_for(*main);
        }
        set_modal(true);
    }
    else if (LXMenuManager* menus = GetMenuManager())
        menus->AddAccelGroupToWindow(*this);
}

LXDialog::~LXDialog()
{
    if (fModal)
    {
        LXMainWindow* main = GetMainWindow();
        OSAssert(main != nullptr, "LXDialog.cc", "~LXDialog", 38);
        if (main != nullptr)
            main->RemoveOpenDialog();
    }
    // The map holds plain pointers, among them those of the standard buttons, so it is emptied
    // before the buttons are deleted.
    fControls.clear();
    for (Gtk::Button* button : fOwnButtons)
        delete button;
}

Gtk::Widget* LXDialog::GetControl(int controlID) const
{
    auto found = fControls.find(controlID);
    return found != fControls.end() ? found->second : nullptr;
}

// Stores a pointer without taking ownership; registering an ID again replaces the earlier widget.
void LXDialog::RegisterControl(int controlID, Gtk::Widget& widget) { fControls[controlID] = &widget; }

void LXDialog::SetDummyRadioButton(int radioControlID)
{
    OSAssert(!fHiddenRadios.empty(), "LXDialog.cc", "SetDummyRadioButton", 61);
    auto found = fHiddenRadios.find(radioControlID);
    if (found != fHiddenRadios.end())
        found->second->set_active(true);
}

// The map keeps plain pointers to these radios. Each radio is a separate heap object, so its
// address holds when the owning vector grows.
Gtk::RadioButton* LXDialog::AddHiddenRadio(Gtk::RadioButton::Group& group, std::initializer_list<int> radioIDs)
{
    fOwnHiddenRadios.push_back(std::make_unique<Gtk::RadioButton>(group, "hidden"));
    Gtk::RadioButton* hidden = fOwnHiddenRadios.back().get();
    hidden->set_no_show_all(true);
    SetHiddenRadio(*hidden, radioIDs);
    return hidden;
}

// Several IDs may share one hidden radio; an ID given again moves to the later one.
void LXDialog::SetHiddenRadio(Gtk::RadioButton& hidden, std::initializer_list<int> radioIDs)
{
    for (int id : radioIDs)
        fHiddenRadios[id] = &hidden;
}

void LXDialog::CancelDialog() { response(Gtk::RESPONSE_CANCEL); }

void LXDialog::HandleFloatingMenuChoice(int, int) {}

// Returning true marks the event as handled, so the toolkit does not go on to destroy the window.
// A non-modal view gets no response here.
bool LXDialog::on_delete_event(GdkEventAny*)
{
    // Closing by the window manager is a Cancel, never an OK.
    if (fModal)
        response(Gtk::RESPONSE_CANCEL);
    return true;
}

// The split matches the constructor: only non-modal views carry the menu accelerators that could
// take a key from a text field.
bool LXDialog::on_key_press_event(GdkEventKey* event)
{
    if (fModal)
        return Gtk::Dialog::on_key_press_event(event);
    return HandleKeyTextFirst(GTK_WINDOW(gobj()), event, true);
}

void LXDialog::PlaceWrappedLabel(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height)
{
    label.set_line_wrap(true);
    label.set_justify(Gtk::JUSTIFY_LEFT);
    label.set_alignment(0.0, 0.0);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
}

void LXDialog::PlaceCaption(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height, bool right)
{
    label.set_line_wrap(!right);
    label.set_justify(right ? Gtk::JUSTIFY_RIGHT : Gtk::JUSTIFY_LEFT);
    label.set_alignment(right ? 1.0 : 0.0, 0.5);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
    if (!right)
        return;
    // A one-line caption wider than its place grows to the left, as far as
    // the area's edge, so that it still ends at the right; its font is known
    // once the label has its style.
    Gtk::Fixed* area = &fixed;
    Gtk::Label* caption = &label;
    // The handler keeps plain pointers to the label and its area, so the area must still exist
    // whenever the label's style changes.
    label.signal_style_changed().connect([area, caption, x, y, width, height](const Glib::RefPtr<Gtk::Style>&) {
        int textWidth = 0, textHeight = 0;
        caption->get_layout()->get_pixel_size(textWidth, textHeight);
        int padX = 0, padY = 0;
        caption->get_padding(padX, padY);
        // With x 12 and width 74 the right edge is 86. An 80 pixel text without padding gets width
        // 80 at x 6; a 100 pixel text is held to 86 at x 0. A text that fits keeps the given
        // width.
        const int wanted = std::min(std::max(width, textWidth + 2 * padX), x + width);
        int current = 0, currentHeight = 0;
        caption->get_size_request(current, currentHeight);
        // Without this test each style change would request a new size and position even when
        // nothing differs.
        if (wanted == current)
            return;
        caption->set_size_request(wanted, height);
        area->move(*caption, x + width - wanted, y);
    });
}

void LXDialog::PlaceRightLabel(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height)
{
    PlaceCaption(fixed, label, x, y, width, height, true);
}

void LXDialog::PlaceFrame(Gtk::Fixed& fixed, Gtk::Frame& frame, const char* label, int x, int y, int width,
                          int height)
{
    frame.set_label(label);
    frame.set_size_request(width, height);
    fixed.put(frame, x, y);
}

void LXDialog::Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width, int height)
{
    widget.set_size_request(width, height);
    fixed.put(widget, x, y);
}

void LXDialog::ScaleControlFont(Gtk::Widget* widget, double factor)
{
    if (Gtk::Frame* frame = dynamic_cast<Gtk::Frame*>(widget))
        widget = frame->get_label_widget();
    else if (Gtk::Bin* bin = dynamic_cast<Gtk::Bin*>(widget))
    {
        // A combo box is a bin too, but it is kept whole so that the type tests below can
        // recognise it; a button gives way to its child.
        if (dynamic_cast<Gtk::Button*>(widget) != nullptr || dynamic_cast<Gtk::ComboBox*>(widget) == nullptr)
            widget = bin->get_child();
    }
    if (Gtk::Label* label = dynamic_cast<Gtk::Label*>(widget))
    {
        // The factor applies to the label's current font, so repeated calls multiply. Pango sizes
        // count 1024 to a point: 10 points are 10240, and a factor of 1.5 gives 15360, or 15
        // points.
        Pango::FontDescription font = label->get_style()->get_font();
        font.set_size(int(font.get_size() * factor));
        label->modify_font(font);
        return;
    }
    if (dynamic_cast<Gtk::Entry*>(widget) != nullptr)
        std::printf("Scaling Gtk::Entry TBD\n");
    else if (dynamic_cast<Gtk::ComboBoxText*>(widget) != nullptr)
        std::printf("Scaling combo box TBD\n");
    else
        std::printf("Scaling LXWidgetSensorList TBD\n");
    std::fflush(stdout);
}

void LXDialog::OnScroll(LXDialog*, Gtk::Range* range, Gtk::ScrollType type, double value)
{
    OSAssert(range != nullptr, "LXDialog.cc", "OnScroll", 69);
    if (range == nullptr)
        return;
    Gtk::Adjustment* adjustment = range->get_adjustment();
    OSAssert(adjustment != nullptr, "LXDialog.cc", "OnScroll", 72);
    if (adjustment == nullptr)
        return;
    const int step = int(adjustment->get_page_increment());
    const int page = int(adjustment->get_page_size());
    const int current = int(adjustment->get_value());
    int result = current;
    // A jump takes the position from the request; the other cases work it out from the adjustment
    // and ignore the value passed in.
    switch (type)
    {
    case Gtk::SCROLL_JUMP:
        result = int(value);
        break;
    case Gtk::SCROLL_STEP_BACKWARD:
    case Gtk::SCROLL_STEP_UP:
    case Gtk::SCROLL_STEP_LEFT:
        result = current - step;
        break;
    case Gtk::SCROLL_STEP_FORWARD:
    case Gtk::SCROLL_STEP_DOWN:
    case Gtk::SCROLL_STEP_RIGHT:
        result = current + step;
        break;
    case Gtk::SCROLL_PAGE_BACKWARD:
    case Gtk::SCROLL_PAGE_UP:
    case Gtk::SCROLL_PAGE_LEFT:
        result = current - page;
        break;
    case Gtk::SCROLL_PAGE_FORWARD:
    case Gtk::SCROLL_PAGE_DOWN:
    case Gtk::SCROLL_PAGE_RIGHT:
        result = current + page;
        break;
    case Gtk::SCROLL_START:
        result = int(adjustment->get_lower());
        break;
    case Gtk::SCROLL_END:
        result = int(adjustment->get_upper());
        break;
    // A type without a case keeps the current position, cut to a whole number.
    default:
        break;
    }
    // The adjustment limits the value to its own bounds: from 5, a page of 20 backward asks for
    // -15 and lands on a lower bound of 0.
    adjustment->set_value(result);
}

void LXDialog::AddStandardButtons(bool help, bool cancel, bool ok, std::function<bool()> onOK,
                                  std::function<void()> onHelp)
{
    if (help)
    {
        Gtk::Button* button = new Gtk::Button(Gtk::Stock::HELP);
        // The view owns this button through fOwnButtons and deletes it in its destructor. Its
        // click sends no response, so the dialog stays open while help is shown.
        fOwnButtons.push_back(button);
        get_action_area()->pack_end(*button, true, true);
        RegisterControl(2179, *button);
        button->signal_clicked().connect([onHelp] {
            if (onHelp)
                onHelp();
        });
    }
    if (cancel)
    {
        Gtk::Button* button = new Gtk::Button(Gtk::Stock::CANCEL);
        fOwnButtons.push_back(button);
        get_action_area()->pack_end(*button, true, true);
        RegisterControl(10001, *button);
        // Goes through the virtual CancelDialog, so a derived view can put its own steps before
        // the response.
        button->signal_clicked().connect([this] { CancelDialog(); });
    }
    if (ok)
    {
        Gtk::Button* button = new Gtk::Button(Gtk::Stock::OK);
        fOwnButtons.push_back(button);
        get_action_area()->pack_end(*button, true, true);
        RegisterControl(10000, *button);
        // Must come before grab_default, since the toolkit accepts only a widget that can be the
        // default.
        button->set_can_default();
        button->grab_default();
        // A false from onOK keeps the dialog open, for instance to let the person correct an
        // entry; without a callback OK always ends it.
        button->signal_clicked().connect([this, onOK] {
            if (!onOK || onOK())
                response(Gtk::RESPONSE_OK);
        });
    }
}

bool LXDialog::RunModal(const GShownDialog& shown)
{
    int result = Gtk::RESPONSE_CANCEL;
    GDialogViewScript script;
    // Emptying the slot before the run makes the script serve once and keeps a dialog opened from
    // inside this one from taking it.
    std::swap(script, NextViewScript());
    if (script)
    {
        // The script works the live view from inside the run.  A view the
        // script leaves open would wait for a person: it is refused once
        // everything the script set going has been handled.
        LogShownDialog(shown);
        bool ended = false;
        // Notes any response, so the later check can tell a dialog that has ended from one left
        // open.
        sigc::connection ending = signal_response().connect([&ended](int) { ended = true; });
        sigc::connection check;
        // Refers to locals of this call, itself included so that it can schedule itself again.
        // That holds because run() blocks until the dialog ends and the connections are cut right
        // after it.
        std::function<bool()> refuseIfOpen = [this, shown, &ended, &check, &refuseIfOpen] {
            if (ended)
                return false;
            // A keyboard press has been shown but its click is still to come, so the check returns
            // after 300 ms instead of refusing too early. Returning false removes only the present
            // source; the new timer carries on.
            if (ButtonActivationPending(GTK_WIDGET(gobj())))
            {
                check = Glib::signal_timeout().connect(refuseIfOpen, 300);
                return false;
            }
            GShownDialog left = shown;
            left.text = L"(left open by its test's script) " + left.text;
            int refused = Gtk::RESPONSE_DELETE_EVENT;
            // Only a hook that answers ends the run; otherwise the view stays open and waits.
            if (AnswerUnansweredDialogByHook(left, &refused))
                response(refused);
            return false;
        };
        // Queued before run(), so the script starts once the view's loop is turning. The check it
        // leaves behind has low priority and lets events and ordinary idle work go first.
        sigc::connection start = Glib::signal_idle().connect([this, script, &check, &refuseIfOpen] {
            script(*this);
            check = Glib::signal_idle().connect(refuseIfOpen, Glib::PRIORITY_LOW);
            return false;
        });
        result = run();
        // These handlers refer to locals, so none may stay connected after the run.
        start.disconnect();
        check.disconnect();
        ending.disconnect();
    }
    else if (LXMainWindow* main = GetMainWindow())
        result = main->RunDialog(*this, shown, !fModal);
    else if (!AnswerDialogByHook(shown, &result) && !AnswerUnansweredDialogByHook(shown, &result))
        result = run();
    // Reached on each path, also when an answer came without the view being shown. Any response
    // other than OK, a refusal included, counts as false.
    hide();
    return result == Gtk::RESPONSE_OK;
}

// Tabbed views are always modal, so the constructor's need for a main window applies to them.
LXTabbedDialog::LXTabbedDialog() : LXDialog(true) {}
