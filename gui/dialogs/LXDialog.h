// The base of every dialog view: the view places its controls, registers
// each under its control ID, owns the dialog's logic and forwards the
// controls' signals to it while its suppression count is zero.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "core/foundation/GHooks.h"

class LXDialog : public Gtk::Dialog
{
public:
    // A modal view counts itself among the main window's open dialogs for
    // its whole life; a non-modal one takes the menu accelerators.
    explicit LXDialog(bool modal);
    ~LXDialog() override;

    // The view as its logic's platform window.
    void* GetPlatformWindow() { return static_cast<LXDialog*>(this); }
    // The view behind a platform window (which must be one).
    static LXDialog* FromPlatformWindow(void* window) { return static_cast<LXDialog*>(window); }

    bool IsModalView() const { return fModal; }

    // The control registered under the ID, or null.
    Gtk::Widget* GetControl(int controlID) const;
    void RegisterControl(int controlID, Gtk::Widget& widget);

    // Above zero while the program changes a control: the handlers then do
    // not forward to the logic.
    int GetSuppressionCount() const { return fSuppressionCount; }
    void Suppress() { ++fSuppressionCount; }
    void Unsuppress() { --fSuppressionCount; }
    bool IsSuppressed() const { return fSuppressionCount > 0; }

    // Activates the hidden radio button of the control's group, so that no
    // visible radio of it is active (see AddHiddenRadio); a radio of no such
    // group is left as it is.  A view without hidden radios asserts.
    virtual void SetDummyRadioButton(int radioControlID);
    // The Cancel button: response -6.
    virtual void CancelDialog();
    // A choice of the calculated-column menus (controls 1496, 1497, 1499).
    virtual void HandleFloatingMenuChoice(int controlID, int item);

    // Enlarges or shrinks the text of a label (also inside a frame or a
    // single-child container).
    static void ScaleControlFont(Gtk::Widget* widget, double factor);
    // Puts a wrapping, left-justified label with its text at the top left
    // into the fixed area at that place and size.
    static void PlaceWrappedLabel(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height);
    // The same for a right-justified label, kept on one line (the toolkit
    // draws a wrapping label from its left edge whatever its justification).
    static void PlaceRightLabel(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height);
    // Puts a labelled frame into the fixed area at that place and size.
    static void PlaceFrame(Gtk::Fixed& fixed, Gtk::Frame& frame, const char* label, int x, int y, int width,
                           int height);
    // Puts a caption, vertically centred, into the fixed area at that place
    // and size: a left-justified one wrapping, a right-justified one on one
    // line ending at the right edge (the toolkit draws a wrapping label from
    // its left edge whatever its justification), growing to the left when
    // its text is wider than the place.
    static void PlaceCaption(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height, bool right);
    // Puts the widget into the fixed area at that place and size.
    static void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width, int height);
    // Applies a scroll request to the range's adjustment.
    static void OnScroll(LXDialog* view, Gtk::Range* range, Gtk::ScrollType type, double value);

    // Adds the three standard buttons (Help, Cancel, OK as the default) to
    // the action area as asked, registered as 2179, 10001 and 10000.  OK
    // asks the logic's OnOK (through the given call), Cancel CancelDialog.
    void AddStandardButtons(bool help, bool cancel, bool ok, std::function<bool()> onOK,
                            std::function<void()> onHelp);

    // Runs the view modally: a view script (tests) works the live view while
    // it runs; else the dialog-answer hook answers by the shown record; else
    // the person.  True only for OK (-5): the window manager's close is
    // Cancel.
    bool RunModal(const GShownDialog& shown);

protected:
    // A handler that calls the member of the target (the view's logic or a
    // panel of it) while the handlers are not suppressed.
    template <class Target, class Owner>
    auto Forward(Target& target, void (Owner::*handler)())
    {
        return [this, &target, handler] {
            if (!IsSuppressed())
                (target.*handler)();
        };
    }
    // The same for a radio button: the radio a click switches off reports a
    // click too, so only the radio turned on calls.
    template <class Target, class Owner>
    auto ForwardRadio(Gtk::RadioButton& radio, Target& target, void (Owner::*handler)())
    {
        return [this, &radio, &target, handler] {
            if (!IsSuppressed() && radio.get_active())
                (target.*handler)();
        };
    }
    // Makes the hidden radio of the group, before its visible radios (the
    // first radio of a group is the active one): it is placed nowhere, the
    // view owns it, and SetDummyRadioButton activates it for the radios of
    // the IDs.
    Gtk::RadioButton* AddHiddenRadio(Gtk::RadioButton::Group& group, std::initializer_list<int> radioIDs);
    // The same for a hidden radio the view keeps itself.
    void SetHiddenRadio(Gtk::RadioButton& hidden, std::initializer_list<int> radioIDs);

    // The window manager's close: Cancel for a modal view.
    bool on_delete_event(GdkEventAny* event) override;
    // A view that takes the menu accelerators gives a focused text field
    // each key before them; the field's editing keys never reach the page's
    // commands (HandleKeyTextFirst).
    bool on_key_press_event(GdkEventKey* event) override;

private:
    bool fModal;
    int fSuppressionCount = 0;
    std::map<int, Gtk::Widget*> fControls;
    std::vector<Gtk::Button*> fOwnButtons;
    std::map<int, Gtk::RadioButton*> fHiddenRadios;
    std::vector<std::unique_ptr<Gtk::RadioButton>> fOwnHiddenRadios;
};

// Tests: called with each modal view as it starts to run, inside the run
// (from an idle of the view's main loop); it works the controls as a person
// would and ends the dialog.  One script serves one run.
typedef std::function<void(LXDialog&)> GDialogViewScript;
void SetNextDialogViewScript(GDialogViewScript script);
// True while a script waits for the next modal view.
bool HasNextDialogViewScript();

// A dialog answered without its view: through the test hook, or in the
// running program through the answers a test gave it; false when neither
// answers.
bool AnswerViewlessDialog(const GShownDialog& shown, int* response);
// True when a test's view script waits for the view, in a window.
bool IsDialogViewScripted();
// The live view runs for the person or a test's view script; otherwise a
// test's hook (or, in a window, a test's answers) answers: true then, with the
// response (Cancel when nothing answers a dialog without a window).
bool AnswerUnlessTheViewRuns(const GShownDialog& shown, int* response);

// A dialog over a record: its view runs as above, or the answer stands for
// it, the editor (a test's person) filling a copy of the record that an OK
// answer keeps.
template <class View, class Record, class Editor>
bool RunViewOrEditCopy(const GShownDialog& shown, Record* record, const Editor& editor)
{
    if (!IsDialogViewScripted())
    {
        Record edited = *record;
        if (editor)
            editor(&edited);
        int response = Gtk::RESPONSE_CANCEL;
        if (AnswerUnlessTheViewRuns(shown, &response))
        {
            if (response != Gtk::RESPONSE_OK)
                return false;
            *record = edited;
            return true;
        }
    }
    View view(record);
    return view.RunModal(shown);
}

// Without its view: the editor fills a copy of the record, and an OK answer
// keeps the copy; true then.
template <class Record, class Editor> bool EditCopyByAnswer(const GShownDialog& shown, Record* record, const Editor& editor)
{
    Record edited = *record;
    if (editor)
        editor(&edited);
    int response = Gtk::RESPONSE_CANCEL;
    if (!AnswerViewlessDialog(shown, &response) || response != Gtk::RESPONSE_OK)
        return false;
    *record = edited;
    return true;
}

// The view scoped as its platform window raises its suppression count.
class StSuppressHandlers
{
public:
    explicit StSuppressHandlers(LXDialog* view) : fView(view)
    {
        if (fView != nullptr)
            fView->Suppress();
    }
    ~StSuppressHandlers()
    {
        if (fView != nullptr)
            fView->Unsuppress();
    }
    StSuppressHandlers(const StSuppressHandlers&) = delete;
    StSuppressHandlers& operator=(const StSuppressHandlers&) = delete;

private:
    LXDialog* fView;
};

// A dialog view with a notebook, one page per panel.
class LXTabbedDialog : public LXDialog
{
public:
    LXTabbedDialog();
    void SetCurrentPage(int index) { fNotebook.set_current_page(index); }
    int GetCurrentPage() const { return fNotebook.get_current_page(); }
    Gtk::Notebook& GetNotebook() { return fNotebook; }

protected:
    Gtk::Notebook fNotebook;
};
