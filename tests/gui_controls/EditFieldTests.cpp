// The in-place edit field: opening and closing, placement over the edited
// area, typing and edit keys through synthetic key events, selection, text
// and edit commands.
#include <gtest/gtest.h>

#include "tests/gui_controls/ControlsGuiSupport.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GFontSpec.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/drawing/GXEdit.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"
#include "core/platform/linux/GXEditWidgets.h"

namespace
{

// Main window at (100, 80) with the canvas at its top-left; the page shows
// 72 pixels per inch; the owner's bounds start one inch right and down.
class EditFieldTest : public PageTest
{
protected:
    // Areas given to the field are relative to this corner, so an area at (0, 0) lies at (1, 1) on
    // the page, or pixel (72, 72).
    EditFieldTest() { fOwner.SetXBounds(GRealRect(1.0, 1.0, 4.0, 2.0)); }

    // Creating a field leaves it hidden; setting its bounds is what shows it. The events are
    // drained afterwards so that position, size and focus are settled before a test looks at them
    // or sends keys.
    void Open(GXEdit& edit, const cppstring& text, const GRealRect& area = GRealRect(0.0, 0.0, 2.0, 0.5))
    {
        edit.OSCreate(&fOwner, 102, GFontSpec(), 1, text, GColor(65535, 65535, 65535, 0xFFFF, 0), false);
        edit.OSSetBounds(fPage->GetDrawingContext(), area);
        DrainEvents();
    }
    // Where the field's text widget is on the screen, from the canvas's
    // top-left corner.
    static std::pair<int, int> OnCanvas(GXEdit& edit)
    {
        int x = 0, y = 0;
        // Both origins are screen positions, so their difference does not depend on where the main
        // window stands. The field must have been shown first, or its widget has no window to ask.
        edit.GetWidgets()->textWidget->get_window()->get_origin(x, y);
        int cx = 0, cy = 0;
        ControlsGuiEnvironment::Canvas()->get_window()->get_origin(cx, cy);
        return {x - cx, y - cy};
    }
    // Entry is for single-line fields and View for the other modes; the result is dereferenced
    // unchecked, so the wrong one for the mode must not be used.
    static Gtk::Entry& Entry(GXEdit& edit) { return *edit.GetWidgets()->GetEntry(); }
    static Gtk::TextView& View(GXEdit& edit) { return *edit.GetWidgets()->GetTextView(); }
    static std::pair<int32_t, int32_t> Selection(GXEdit& edit)
    {
        // No offset is negative, so a -9 in a result means that the call left that value
        // unwritten.
        int32_t start = -9, end = -9;
        edit.OSGetSelection(start, end);
        return {start, end};
    }
    // Counts the messages that report a finished edit, out of all the document has recorded since
    // its list was last cleared.
    int Count581() const
    {
        int count = 0;
        for (int message : fDocument->fMessages)
            count += message == kMsgLocalEditDone;
        return count;
    }

    // Destroyed before the fixture's base class, so the owner is gone while the document and the
    // application object still exist.
    KeyRecordingObject fOwner{kStdTypePageGraphCartesian};
};

// Tells the program of a window state without asking the window manager for it: the window itself
// keeps its size, and just the handlers of the event see the change.
void SendWindowState(Gtk::Window& window, GdkWindowState state)
{
    GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
    // Freeing the event releases its window, so the event needs a reference of its own.
    event->window_state.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->window_state.send_event = TRUE;
    // The full-screen bit is marked as changed in both directions, so a new state of 0 reads as
    // having left full screen.
    event->window_state.changed_mask = GDK_WINDOW_STATE_FULLSCREEN;
    event->window_state.new_window_state = state;
    // Dispatched directly rather than queued: the handlers have run by the time this returns.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

}

TEST_F(EditFieldTest, OpensHiddenAndClosesTwiceSafely)
{
    {
        GXEdit edit(kEditModeSingleLine);
        EXPECT_FALSE(edit.IsOpen());
        // No bounds are set in this test, so the dialog must stay hidden although the field counts
        // as open and its text can already be read.
        edit.OSCreate(&fOwner, 102, GFontSpec(), 1, L"1.25", GColor(), false);
        ASSERT_TRUE(edit.IsOpen());
        EXPECT_TRUE(gLocalEditOpen);
        GXEditWidgets* widgets = edit.GetWidgets();
        EXPECT_FALSE(widgets->dialog->get_visible());
        EXPECT_FALSE(widgets->dialog->get_decorated());
        EXPECT_TRUE(widgets->dialog->get_skip_taskbar_hint());
        EXPECT_EQ(widgets->dialog->get_transient_for(), GetMainWindow());
        EXPECT_EQ("1.25", Entry(edit).get_text());
        ASSERT_NE(widgets->defaultButton, nullptr);
        int width = 0, height = 0;
        // The button is there to be the window's default, which Return activates; at a requested
        // size of 1 x 1 it takes up almost no room.
        widgets->defaultButton->get_size_request(width, height);
        EXPECT_EQ(1, width);
        EXPECT_EQ(1, height);
        EXPECT_EQ(L"1.25", edit.OSGetText());

        edit.OSDestroy();
        EXPECT_FALSE(edit.IsOpen());
        EXPECT_FALSE(gLocalEditOpen);
        // Closing keeps the owner and gives up the widgets, so the same object can be opened
        // again.
        EXPECT_EQ(&fOwner, edit.GetOwner());
        edit.OSDestroy();
        EXPECT_FALSE(edit.IsOpen());
        EXPECT_FALSE(gLocalEditOpen);

        // Left open on purpose: the end of the block has to clear the global flag without a call
        // to OSDestroy.
        edit.OSCreate(&fOwner, 102, GFontSpec(), 1, L"again", GColor(), false);
        EXPECT_TRUE(gLocalEditOpen);
    }
    // The owner going away closes its field.
    EXPECT_FALSE(gLocalEditOpen);
}

// Opening a field must turn the Collect command off and closing must turn it back on, on every way
// out: an explicit close, a repeated one and the destruction of an open field.
TEST_F(EditFieldTest, CollectIsOffWhileAFieldIsOpenAndShortcutsFollowTheField)
{
    LXMenuManager menus;
    Glib::RefPtr<Gtk::Action> collect = menus.GetAction("Coll");
    ASSERT_TRUE(bool(collect));
    {
        GXEdit edit(kEditModeSingleLine);
        edit.OSCreate(&fOwner, 102, GFontSpec(), 1, L"1.25", GColor(), false);
        EXPECT_FALSE(collect->get_sensitive());
        // The field is a toplevel of its own, and GTK looks up shortcuts in the groups attached to
        // the window that has the keys. Without the menu's group on the dialog, menu shortcuts
        // would stop working while a field is open.
        GSList* groups = gtk_accel_groups_from_object(G_OBJECT(edit.GetWidgets()->dialog->gobj()));
        EXPECT_NE(g_slist_find(groups, menus.GetUIManager()->get_accel_group()->gobj()), nullptr);
        edit.OSDestroy();
        EXPECT_TRUE(collect->get_sensitive());
        // A second close only turns Collect on again.
        menus.DisableCollectCommand();
        // Collect was just turned off by hand; without that, the check below would hold even if
        // this call did nothing.
        edit.OSDestroy();
        EXPECT_TRUE(collect->get_sensitive());
        edit.OSCreate(&fOwner, 102, GFontSpec(), 1, L"again", GColor(), false);
        EXPECT_FALSE(collect->get_sensitive());
    }
    // The owner going away closes its field and gives Collect back.
    EXPECT_TRUE(collect->get_sensitive());
}

TEST_F(EditFieldTest, EachModeHasItsTextWidget)
{
    struct Case
    {
        int32_t mode;
        bool entry;
        Gtk::WrapMode wrap;
    };
    // Mode 0 gets an entry and the others a text view. Just mode 1 wraps, and mode 9 is treated
    // like mode 2.
    for (const Case& c : {Case{0, true, Gtk::WRAP_NONE}, Case{1, false, Gtk::WRAP_WORD_CHAR},
                          Case{2, false, Gtk::WRAP_NONE}, Case{9, false, Gtk::WRAP_NONE}})
    {
        SCOPED_TRACE(c.mode);
        GXEdit edit(c.mode);
        edit.OSCreate(&fOwner, 105, GFontSpec(), 0, L"line one\nline two", GColor(), false);
        GXEditWidgets* widgets = edit.GetWidgets();
        if (c.entry)
        {
            ASSERT_NE(widgets->GetEntry(), nullptr);
            EXPECT_NE(widgets->defaultButton, nullptr);
            continue;
        }
        ASSERT_NE(widgets->GetTextView(), nullptr);
        EXPECT_EQ(widgets->defaultButton, nullptr);
        EXPECT_EQ(c.wrap, widgets->GetTextView()->get_wrap_mode());
        // Text views have to return the line break as it was given.
        EXPECT_EQ(L"line one\nline two", edit.OSGetText());
    }
}

TEST_F(EditFieldTest, StandsExactlyOverTheEditedArea)
{
    GXEdit edit(kEditModeSingleLine);
    // The area (0, 0)-(2, 0.5) of the owner is (1, 1)-(3, 1.5) on the page:
    // x 72, y 72, 144 x 36 pixels.
    Open(edit, L"12");
    GXEditWidgets* widgets = edit.GetWidgets();
    EXPECT_TRUE(widgets->dialog->get_visible());
    EXPECT_EQ(std::make_pair(72, 72), OnCanvas(edit));
    int width = 0, height = 0;
    // 2.0 x 0.5 inches at 72 pixels per inch make 144 x 36.
    Entry(edit).get_size_request(width, height);
    EXPECT_EQ(144, width);
    EXPECT_EQ(36, height);
    // The focus sends typed keys to the entry, and the default button lets Return end the edit.
    EXPECT_EQ(&Entry(edit), widgets->dialog->get_focus());
    EXPECT_TRUE(widgets->defaultButton->has_default());

    // Moved and resized while open; fractions of a pixel are dropped.
    edit.OSSetBounds(fPage->GetDrawingContext(), GRealRect(0.5, 0.25, 1.0, 0.51));
    DrainEvents();
    EXPECT_EQ(std::make_pair(108, 90), OnCanvas(edit));
    Entry(edit).get_size_request(width, height);
    EXPECT_EQ(36, width);
    EXPECT_EQ(18, height);
    // The window shrinks with it: the field shown is that small too.
    const Gtk::Allocation shown = Entry(edit).get_allocation();
    // A size request is a minimum and says nothing of the size given, so the allocation is checked
    // as well: a window that kept its old size would still show a field of 144 x 36.
    EXPECT_EQ(std::make_pair(36, 18), std::make_pair(shown.get_width(), shown.get_height()));

    // A multi-line field's text view stands over its area the same way.
    GXEdit text(kEditModeWrapped);
    Open(text, L"line");
    EXPECT_EQ(std::make_pair(72, 72), OnCanvas(text));
}

TEST_F(EditFieldTest, FollowsTheCanvasWhereverTheMainWindowIsAndInFullScreen)
{
    LXMainWindow& window = *GetMainWindow();
    window.move(260, 190);
    DrainEvents();
    int cx = 0, cy = 0;
    ControlsGuiEnvironment::Canvas()->get_window()->get_origin(cx, cy);
    // The canvas sits at the window's top left, so its origin must be the position the window was
    // moved to. This confirms the move before the fields are measured against it.
    EXPECT_EQ(std::make_pair(260, 190), std::make_pair(cx, cy));
    for (GdkWindowState state : {GdkWindowState(0), GDK_WINDOW_STATE_FULLSCREEN})
    {
        // Sent before the field opens, so that its placement is worked out with this state in
        // force.
        SendWindowState(window, state);
        GXEdit edit(kEditModeSingleLine);
        Open(edit, L"12");
        EXPECT_EQ(std::make_pair(72, 72), OnCanvas(edit)) << "full screen " << state;
    }
    // The main window is shared by the whole run, so its state and position are put back to what
    // SetUp gave it. The checks above are all EXPECTs, so a failed one does not skip this.
    SendWindowState(window, GdkWindowState(0));
    window.move(100, 80);
    DrainEvents();
}

TEST_F(EditFieldTest, AreaOfNoSizeLeavesTheFieldOpenButHidden)
{
    // One area without width and one without height: either is enough to keep the dialog hidden.
    // The field still counts as open, keeps its text and has to be closed as usual.
    for (const GRealRect& area : {GRealRect(0.0, 0.0, 0.0, 0.5), GRealRect(0.0, 0.0, 2.0, 0.0)})
    {
        GXEdit edit(kEditModeWrapped);
        Open(edit, L"text", area);
        EXPECT_TRUE(edit.IsOpen());
        EXPECT_FALSE(edit.GetWidgets()->dialog->get_visible());
        EXPECT_TRUE(gLocalEditOpen);
        EXPECT_EQ(L"text", edit.OSGetText());
        edit.OSDestroy();
        EXPECT_FALSE(gLocalEditOpen);
    }
}

TEST_F(EditFieldTest, TypedKeysGoIntoTheText)
{
    GXEdit line(kEditModeSingleLine);
    Open(line, L"");
    // The literal is split because a hex escape takes all hex digits that follow, and the C would
    // become part of it. The two bytes before it are one character and are typed as one key.
    TypeText(Entry(line), "Temp 3.5 \xC2\xB0" "C");
    EXPECT_EQ(L"Temp 3.5 \u00B0C", line.OSGetText());
    EXPECT_TRUE(fOwner.fCodes.empty());
    line.OSDestroy();

    // Multi-line fields take Return and Tab into their text and report nothing.
    GXEdit text(kEditModeWrapped);
    Open(text, L"");
    TypeText(View(text), "ab");
    SendKey(View(text), kKeyReturn);
    SendKey(View(text), kKeyTab);
    TypeText(View(text), "c");
    // Return and Tab arrive as a line break and a tab character between the typed letters, where a
    // single-line field would report them as edit keys.
    EXPECT_EQ(L"ab\n\tc", text.OSGetText());
    EXPECT_TRUE(fOwner.fCodes.empty());
    // Return in a multi-line field must not end the edit.
    EXPECT_EQ(0, Count581());
}

TEST_F(EditFieldTest, EditKeysReachTheOwnerAndGoOnToTheField)
{
    struct Case
    {
        guint key;
        guint state;
        int32_t code;
    };
    for (const Case& c : {Case{kKeyUp, 0, 3}, Case{kKeyDown, 0, 4}, Case{kKeyEscape, 0, 6}, Case{kKeyReturn, 0, 7},
                          Case{kKeyPadEnter, 0, 7}, Case{kKeyTab, 0, 8}, Case{kKeyLeftTab, GDK_SHIFT_MASK, 14}})
    {
        SCOPED_TRACE(c.key);
        // The owner serves all the cases, so the codes of the last round are cleared first.
        fOwner.fCodes.clear();
        GXEdit edit(kEditModeSingleLine);
        Open(edit, L"5");
        SendKey(Entry(edit), c.key, c.state);
        DrainEvents();
        // SendKey sends a press and a release, yet exactly one code is expected, so the release
        // must not report the key again. Return and the keypad's Enter share code 7, while Tab and
        // the shifted Tab have codes of their own.
        EXPECT_EQ(std::vector<int32_t>{c.code}, fOwner.fCodes);
        // What the key means is the owner's: the field stays as it was.
        ASSERT_TRUE(edit.GetWidgets()->dialog->gobj() != nullptr);
        EXPECT_TRUE(edit.GetWidgets()->dialog->get_visible());
        EXPECT_EQ(L"5", edit.OSGetText());
    }
    // Other keys are the entry's alone.
    fOwner.fCodes.clear();
    GXEdit edit(kEditModeSingleLine);
    Open(edit, L"");
    TypeText(Entry(edit), "x");
    SendKey(Entry(edit), kKeyLeft);
    EXPECT_TRUE(fOwner.fCodes.empty());
    EXPECT_EQ(L"x", edit.OSGetText());
}

TEST_F(EditFieldTest, ReturnEndsAOneLineEditThroughTheDefaultButton)
{
    // Return and the keypad's Enter each have to send the message once, not once for the press and
    // again for the release.
    for (guint key : {kKeyReturn, kKeyPadEnter})
    {
        fDocument->fMessages.clear();
        GXEdit edit(kEditModeSingleLine);
        Open(edit, L"2.5");
        SendKey(Entry(edit), key);
        EXPECT_EQ(1, Count581());
    }
    // A click of the button does the same.
    fDocument->fMessages.clear();
    GXEdit edit(kEditModeSingleLine);
    Open(edit, L"2.5");
    // Emits the button's signal without a mouse event, which checks the button's own handler apart
    // from the key handling.
    edit.GetWidgets()->defaultButton->clicked();
    EXPECT_EQ(1, Count581());
}

// The owner destroys the field's widgets while the key that led to the call is still being
// handled. The key handling must therefore not touch the field again after the owner's call
// without checking that it is still open.
TEST_F(EditFieldTest, OwnerMayCloseTheFieldFromWithinTheKey)
{
    class ClosingOwner : public GUIObject
    {
    public:
        ClosingOwner() : GUIObject(kStdTypePageTable, nullptr) {}
        void XEditKey(int32_t code) override
        {
            codes.push_back(code);
            edit->OSDestroy();
        }
        GXEdit* edit = nullptr;
        std::vector<int32_t> codes;
    } owner;
    owner.SetXBounds(GRealRect(0, 0, 2, 1));
    for (guint key : {kKeyReturn, kKeyEscape, kKeyTab})
    {
        GXEdit edit(kEditModeSingleLine);
        // Must be set before the first key, as XEditKey uses the pointer unchecked; each round has
        // a field of its own.
        owner.edit = &edit;
        edit.OSCreate(&owner, 102, GFontSpec(), 1, L"7", GColor(), false);
        edit.OSSetBounds(fPage->GetDrawingContext(), GRealRect(0, 0, 1, 0.25));
        DrainEvents();
        SendKey(*edit.GetWidgets()->textWidget, key);
        DrainEvents();
        EXPECT_FALSE(edit.IsOpen());
        EXPECT_FALSE(gLocalEditOpen);
    }
    // One code per key, in the order Return, Escape, Tab: after the close, neither the release nor
    // the drained events may report anything more.
    EXPECT_EQ((std::vector<int32_t>{7, 6, 8}), owner.codes);
}

TEST_F(EditFieldTest, OneLineSelectionStartsAtTheCursor)
{
    GXEdit edit(kEditModeSingleLine);
    Open(edit, L"hello");
    // Taking the focus selects the whole text, the cursor at its end.
    EXPECT_EQ(std::make_pair(5, 0), Selection(edit));
    SendKey(Entry(edit), kKeyEnd);
    EXPECT_EQ(std::make_pair(5, 5), Selection(edit));
    SendKey(Entry(edit), kKeyLeft, GDK_SHIFT_MASK);
    SendKey(Entry(edit), kKeyLeft, GDK_SHIFT_MASK);
    // From the end at 5, two steps left take the cursor to 3 while the other end stays at 5.
    EXPECT_EQ(std::make_pair(3, 5), Selection(edit));
    SendKey(Entry(edit), kKeyHome);
    SendKey(Entry(edit), kKeyRight, GDK_SHIFT_MASK);
    SendKey(Entry(edit), kKeyRight, GDK_SHIFT_MASK);
    EXPECT_EQ(std::make_pair(2, 0), Selection(edit));
    // Typing replaces the selection.
    TypeText(Entry(edit), "J");
    // The cursor at 2 and the other end at 0 had selected "he", which the J replaces.
    EXPECT_EQ(L"Jllo", edit.OSGetText());

    // Selecting is for multi-line fields only.
    edit.OSSetSelection(0, -1);
    // The call is ignored: the cursor stays behind the J, with nothing selected.
    EXPECT_EQ(std::make_pair(1, 1), Selection(edit));
}

// Unlike the entry's pair, the result does not tell on which side the cursor is.
TEST_F(EditFieldTest, MultiLineSelectionIsAscendingCharacterOffsets)
{
    GXEdit edit(kEditModeUnwrapped);
    Open(edit, L"gr\u00FC\u00DFe\nzwei");
    edit.OSSetSelection(1, 4);
    EXPECT_EQ(std::make_pair(1, 4), Selection(edit));
    edit.OSSetSelection(4, 2);
    // Given backwards as 4 and 2, it comes back as 2 and 4.
    EXPECT_EQ(std::make_pair(2, 4), Selection(edit));
    edit.OSSetSelection(3, -1);
    // An end of -1 stands for the end of the text. Five letters, the line break and four letters
    // make 10 characters; counted in UTF-8 bytes it would be 12.
    EXPECT_EQ(std::make_pair(3, 10), Selection(edit));
    edit.OSSetSelection(6, 6);
    EXPECT_EQ(std::make_pair(6, 6), Selection(edit));
    // Typed at the cursor, with shift and arrows extending the selection.
    TypeText(View(edit), "!");
    EXPECT_EQ(L"gr\u00FC\u00DFe\n!zwei", edit.OSGetText());
    SendKey(View(edit), kKeyRight, GDK_SHIFT_MASK);
    SendKey(View(edit), kKeyRight, GDK_SHIFT_MASK);
    // The typed character moved the cursor from 6 to 7, and two shifted steps extend the selection
    // to 9.
    EXPECT_EQ(std::make_pair(7, 9), Selection(edit));
}

TEST_F(EditFieldTest, InsertedTextGoesInAtTheCursorOfMultiLineFields)
{
    GXEdit text(kEditModeWrapped);
    Open(text, L"x = ");
    text.OSSetSelection(4, 4);
    text.OSInsertText(L"\u03C0/2");
    EXPECT_EQ(L"x = \u03C0/2", text.OSGetText());
    // Four characters before and three inserted leave the cursor at 7, behind the new text.
    EXPECT_EQ(std::make_pair(7, 7), Selection(text));

    GXEdit line(kEditModeSingleLine);
    Open(line, L"x = ");
    line.OSInsertText(L"1");
    // Inserting has no effect on a single-line field, though the call itself is allowed.
    EXPECT_EQ(L"x = ", line.OSGetText());
}

TEST_F(EditFieldTest, EditCommandsOfAOneLineField)
{
    GXEdit edit(kEditModeSingleLine);
    Open(edit, L"3.14");
    Glib::RefPtr<Gtk::Clipboard> clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
    // Select all changes nothing, and is still taken.
    SendKey(Entry(edit), kKeyHome);
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditSelectAll));
    EXPECT_EQ(std::make_pair(0, 0), Selection(edit));

    SendKey(Entry(edit), kKeyRight, GDK_SHIFT_MASK);
    SendKey(Entry(edit), kKeyRight, GDK_SHIFT_MASK);
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditCopy));
    // Two shifted steps from the start selected "3."; the cut below takes the same two characters
    // and leaves "14".
    EXPECT_EQ("3.", clipboard->wait_for_text());
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditCut));
    EXPECT_EQ(L"14", edit.OSGetText());
    SendKey(Entry(edit), kKeyEnd);
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditPaste));
    // GTK fetches clipboard text asynchronously and inserts it when it arrives, so the events must
    // run before the text is read.
    DrainEvents();
    EXPECT_EQ(L"143.", edit.OSGetText());
    // Selects the final point of "143.", which Delete then removes.
    SendKey(Entry(edit), kKeyLeft, GDK_SHIFT_MASK);
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditDelete));
    EXPECT_EQ(L"143", edit.OSGetText());
    // False tells the caller that the field has no use for the message, here a text style and an
    // unknown number.
    EXPECT_FALSE(edit.OSHandleEditMenuMessage(kMsgTextBold));
    EXPECT_FALSE(edit.OSHandleEditMenuMessage(99));
}

TEST_F(EditFieldTest, EditCommandsOfAMultiLineField)
{
    GXEdit edit(kEditModeWrapped);
    Open(edit, L"first\nsecond");
    Glib::RefPtr<Gtk::Clipboard> clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditSelectAll));
    // Five letters, a line break and six letters: 12 characters, all selected, unlike in a
    // single-line field.
    EXPECT_EQ(std::make_pair(0, 12), Selection(edit));
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditCopy));
    EXPECT_EQ("first\nsecond", clipboard->wait_for_text());

    // The first six characters are "first" and its line break, so the break travels through the
    // clipboard with the word.
    edit.OSSetSelection(0, 6);
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditCut));
    EXPECT_EQ(L"second", edit.OSGetText());
    EXPECT_EQ("first\n", clipboard->wait_for_text());
    edit.OSSetSelection(6, 6);
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditPaste));
    DrainEvents();
    EXPECT_EQ(L"secondfirst\n", edit.OSGetText());
    // From 6 to the end lies just the text that was pasted, so deleting it brings back "second".
    edit.OSSetSelection(6, -1);
    EXPECT_TRUE(edit.OSHandleEditMenuMessage(kMsgEditDelete));
    EXPECT_EQ(L"second", edit.OSGetText());
    EXPECT_FALSE(edit.OSHandleEditMenuMessage(kMsgTextItalic));
}

TEST_F(EditFieldTest, OperationsOnAClosedFieldEndTheProgram)
{
    ScriptedDialogs dialogs;
    // Makes the program's exit throw ProcessExit, so that the test can go on after each failure.
    ThrowingProcessExit exit;
    GXEdit edit(kEditModeWrapped);
    EXPECT_THROW(edit.OSSetBounds(fPage->GetDrawingContext(), GRealRect(0, 0, 1, 1)), ProcessExit);
    // Clears what the failed assertion left behind, so that the next one is reported in full
    // again; the count of three dialogs at the end relies on it.
    ResetAssertStateForTesting();
    EXPECT_THROW(edit.OSGetText(), ProcessExit);
    ResetAssertStateForTesting();
    edit.OSCreate(&fOwner, 105, GFontSpec(), 0, L"", GColor(), false);
    // The field is open now, so this time it is the missing drawing context that ends the program.
    EXPECT_THROW(edit.OSSetBounds(nullptr, GRealRect(0, 0, 1, 1)), ProcessExit);
    ResetAssertStateForTesting();
    // An ASSERT because the next line reads the first entry, which must exist.
    ASSERT_EQ(3u, dialogs.Shown().size());
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"GXEdit_Linux, OSSetBounds"));
}
