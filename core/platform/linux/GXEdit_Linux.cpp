/*
 * Edits text in place by laying a small undecorated GTK dialog over the page canvas, with an entry
 * for one-line fields and a text view for the others. OSCreate builds the widgets, OSSetBounds
 * sizes, places and shows them, and OSDestroy takes them down; the text and selection calls in
 * between assert that the widgets exist. Styles live in the text buffer as tags: style runs become
 * tags on loading, and the runs are rebuilt from the tags on reading. Edit keys go to the owning
 * page element, while keys that land on the page window can be passed to the open field.
 */
#include "core/drawing/GXEdit.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GFontSpec.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GStyledText.h"
#include "core/foundation/GTextUtils.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "core/pages/GXPageElement.h"
#include "core/drawing/GXStTextPen.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// Text tags hold sizes in Pango units, 1024 to the point, so 12 points are stored as 12288 and
// divided back on reading.
constexpr int kPangoScale = 1024;
constexpr int kWeightNormal = 400;
constexpr int kWeightBold = 700;
// Annotations measure their text unwrapped up to this many pixels.
constexpr double kAnnotationLayoutWidth = 10000.0;

// The field open now, if any: keys the canvas gets meanwhile (typed before
// its window showed, or with the focus left on the main window) go into it.
GXEdit* gOpenTextField = nullptr;

// Null without an application brain or an active page, so callers have to check.
LXPage* GetActiveCanvas()
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    return page != nullptr ? page->GetCanvas() : nullptr;
}

// Where the active canvas's top-left corner is on the screen. The canvas's
// own window is asked: the main window's position is that of its frame,
// which a window manager's title bar and borders put above and left of it.
void GetCanvasScreenOrigin(int& x, int& y)
{
    // Set first, so that the caller gets 0, 0 when there is neither a canvas window nor a main
    // window.
    x = y = 0;
    LXPage* canvas = GetActiveCanvas();
    if (canvas != nullptr && canvas->get_window())
    {
        canvas->get_window()->get_origin(x, y);
        return;
    }
    // A canvas that has no window of its own yet can't be asked. The main window's position plus
    // the canvas's placement inside it, cut to whole pixels, stands in for the answer.
    if (LXMainWindow* mainWindow = GetMainWindow())
        mainWindow->get_position(x, y);
    if (canvas != nullptr)
    {
        x += int(std::trunc(canvas->GetPlacement().left));
        y += int(std::trunc(canvas->GetPlacement().top));
    }
}

// The true makes the wrapper take a reference of its own. Without it the RefPtr would, on going
// out of scope, drop a reference that belongs to the caller.
Glib::RefPtr<Gtk::TextBuffer> WrapBuffer(GtkTextBuffer* buffer) { return Glib::wrap(buffer, true); }

// The start of the selection, or the cursor without one.
Gtk::TextBuffer::iterator GetSelectionStart(const Glib::RefPtr<Gtk::TextBuffer>& buffer)
{
    Gtk::TextBuffer::iterator start, end;
    // False means that nothing is selected, and then the insert mark, which is the cursor, gives
    // the position.
    if (!buffer->get_selection_bounds(start, end))
        start = buffer->get_iter_at_mark(buffer->get_insert());
    return start;
}

// Tags at the iterator, lowest priority first.
std::vector<Glib::RefPtr<Gtk::TextTag>> GetTagsAt(const Gtk::TextBuffer::iterator& iter)
{
    std::vector<Glib::RefPtr<Gtk::TextTag>> tags;
    GSList* list = gtk_text_iter_get_tags(iter.gobj());
    for (GSList* item = list; item != nullptr; item = item->next)
        tags.push_back(Glib::wrap(GTK_TEXT_TAG(item->data), true));
    // Only the list's nodes are ours to free. The tags belong to the buffer's tag table, and the
    // wrappers made above hold their own references.
    g_slist_free(list);
    return tags;
}

// Adds a generic family after a comma as a fallback for a font that isn't installed: a serif font
// named X gives "X,Serif". ReadTagIntoFont cuts the text at the comma again, so a change to this
// format has to be made in both places.
Glib::ustring FamilyText(const GFontSpec& font)
{
    Glib::ustring family = ConvertWideToUTF8(font.Name);
    switch (font.Family)
    {
    case kFontFamilyNone:
    case kFontFamilySansSerif:
        return family + ",Sans";
    case kFontFamilyMonospace:
        return family + ",Monospace";
    case kFontFamilySerif:
        return family + ",Serif";
    default:
        return family;
    }
}

// The channels as fractions of 65535, kept exact (no rounding through doubles).
Gdk::Color ToGdkColor(const GColor& color)
{
    Gdk::Color gdk;
    gdk.set_rgb(color.red, color.green, color.blue);
    return gdk;
}

// Sets every property, plain values included. OSApplyStyleRunTags lays the tags of later runs over
// those of earlier ones, and a property left unset here would let the earlier run's value show
// through.
void SetTagFromFont(const Glib::RefPtr<Gtk::TextTag>& tag, const GFontSpec& font)
{
    tag->property_family() = FamilyText(font);
    tag->property_size() = font.Size * kPangoScale;
    tag->property_weight() = font.IsBold() ? kWeightBold : kWeightNormal;
    tag->property_style() = font.IsItalic() ? Pango::STYLE_ITALIC : Pango::STYLE_NORMAL;
    tag->property_underline() = font.IsUnderline() ? Pango::UNDERLINE_SINGLE : Pango::UNDERLINE_NONE;
    tag->property_strikethrough() = font.IsStrikethrough();
    tag->property_foreground_gdk() = ToGdkColor(font.Color);
    switch (font.Justification)
    {
    case kJustifyCenter:
        tag->property_justification() = Gtk::JUSTIFY_CENTER;
        break;
    case kJustifyRight:
        tag->property_justification() = Gtk::JUSTIFY_RIGHT;
        break;
    default:
        tag->property_justification() = Gtk::JUSTIFY_LEFT;
        break;
    }
}

// Overwrites the fields of the font that the tag sets.
void ReadTagIntoFont(const Glib::RefPtr<Gtk::TextTag>& tag, GFontSpec& font)
{
    // The checks for set properties matter because tags made by OSHandleStyleMessages carry a
    // single property. What such a tag leaves unset must keep the value read from the tags below
    // it.
    if (tag->property_family_set())
    {
        Glib::ustring family = tag->property_family().get_value();
        // Takes the name before the first comma, so "X,Serif" gives X; a family without a comma is
        // taken whole.
        Glib::ustring::size_type comma = family.find(',');
        font.SetFontName(ConvertUTF8ToWide(comma == Glib::ustring::npos ? family.raw()
                                                                        : family.substr(0, comma).raw()));
    }
    if (tag->property_size_set())
        font.Size = tag->property_size().get_value() / kPangoScale;
    // Any weight above 400 counts as bold, not just the 700 that this code writes.
    if (tag->property_weight_set())
        font.Styles[kFontStyleBold] = tag->property_weight().get_value() > kWeightNormal;
    if (tag->property_style_set())
        font.Styles[kFontStyleItalic] = tag->property_style().get_value() != Pango::STYLE_NORMAL;
    if (tag->property_underline_set())
        font.Styles[kFontStyleUnderline] = tag->property_underline().get_value() != Pango::UNDERLINE_NONE;
    if (tag->property_strikethrough_set())
        font.Styles[kFontStyleStrikethrough] = tag->property_strikethrough().get_value();
    // Tags carry no alpha, so the font's own alpha stays as it was.
    if (tag->property_foreground_set())
    {
        Gdk::Color color = tag->property_foreground_gdk().get_value();
        font.Color.red = color.get_red();
        font.Color.green = color.get_green();
        font.Color.blue = color.get_blue();
    }
    if (tag->property_justification_set())
    {
        Gtk::Justification justification = tag->property_justification().get_value();
        // Fill justification has no counterpart here and reads as left.
        font.Justification = justification == Gtk::JUSTIFY_RIGHT    ? kJustifyRight
                             : justification == Gtk::JUSTIFY_CENTER ? kJustifyCenter
                                                                     : kJustifyLeft;
    }
}

// The style of the selection's start, or the defaults on a closed or
// one-line field.
struct SelectionStyle
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int32_t size = 12;
    GColor color{0, 0, 0, 0xFFFF, 0};
};

// Tags come lowest priority first, so a later one overwrites what an earlier one gave and the
// values left at the end are those on display. With a loaded run's tag of weight 400 under a newer
// one of weight 700, bold ends up true.
SelectionStyle GetSelectionStyle(GXEditWidgets* widgets)
{
    SelectionStyle style;
    Gtk::TextView* view = widgets != nullptr ? widgets->GetTextView() : nullptr;
    if (view == nullptr)
        return style;
    for (const Glib::RefPtr<Gtk::TextTag>& tag : GetTagsAt(GetSelectionStart(view->get_buffer())))
    {
        if (tag->property_weight_set())
            style.bold = tag->property_weight().get_value() > kWeightNormal;
        if (tag->property_style_set())
            style.italic = tag->property_style().get_value() != Pango::STYLE_NORMAL;
        if (tag->property_underline_set())
            style.underline = tag->property_underline().get_value() != Pango::UNDERLINE_NONE;
        if (tag->property_size_set())
            style.size = tag->property_size().get_value() / kPangoScale;
        if (tag->property_foreground_set())
        {
            Gdk::Color color = tag->property_foreground_gdk().get_value();
            style.color = GColor(color.get_red(), color.get_green(), color.get_blue(), 0xFFFF, 0);
        }
    }
    return style;
}
}

// --- Signal handlers ---------------------------------------------------------------

bool OnEditKeyPress(GdkEventKey* event, GXPageElement* owner)
{
    // A code of 0 marks a key that is of no interest to the owner. The handler is connected to run
    // before the entry's own, and returning false lets the entry still get the key.
    const int32_t code = GetEditKeyCode(event->keyval);
    if (code != 0 && owner != nullptr)
        owner->XEditKey(code);
    return false;
}

// Escape in a multi-line field ends the edit without its text: the owner
// hears it once the key's handling is over, since ending the edit destroys
// the field.
bool OnTextViewKeyPress(GdkEventKey* event, GXPageElement* owner)
{
    auto* object = dynamic_cast<GStdObject*>(owner);
    if (GetEditKeyCode(event->keyval) != kEditKeyEscape || object == nullptr)
        return false;
    // The ID is captured, not the pointer, because the owner may be gone by the time the idle call
    // runs. If the lookup then gives no page element, nothing happens.
    const uint32_t id = object->GetID();
    Glib::signal_idle().connect_once([id]() {
        if (auto* element = dynamic_cast<GXPageElement*>(FindObjectByID(id)))
            element->XEditKey(kEditKeyEscape);
    });
    return true;
}

bool ForwardKeyToOpenTextField(GdkEventKey* event)
{
    // Until the dialog is realized it has no window to send the event to. The false tells the
    // caller that the key was not taken.
    GXEditWidgets* widgets = gOpenTextField != nullptr ? gOpenTextField->GetWidgets() : nullptr;
    if (event == nullptr || widgets == nullptr || widgets->dialog == nullptr || !widgets->dialog->get_window())
        return false;
    // The event belongs to the toolkit, so a copy is redirected and the original keeps its window.
    // The copy holds a reference to that window, which is dropped before the dialog's window is
    // put in with a new reference; gdk_event_free later releases that one. Leaving out either step
    // would upset the reference counts.
    GdkEvent* copy = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
    if (copy->key.window != nullptr)
        g_object_unref(copy->key.window);
    copy->key.window = GDK_WINDOW(g_object_ref(widgets->dialog->get_window()->gobj()));
    gtk_widget_event(GTK_WIDGET(widgets->dialog->gobj()), copy);
    gdk_event_free(copy);
    return true;
}

// Return in a one-line field activates the default button, and its click arrives here. The end of
// the edit goes out as a message; no widget is touched.
void GXEdit::OnDefaultButtonClicked() { MessageToAppBrain(kMsgLocalEditDone, nullptr); }

void OnAnnotationTextChanged(Gtk::TextView* view)
{
    LXPage* canvas = GetActiveCanvas();
    // The text is measured with a Cairo context made from the canvas's window, so without that
    // window the view keeps its present size.
    if (view == nullptr || canvas == nullptr || !canvas->get_window())
        return;
    // Measuring goes through styled text, not the plain string, so that the sizes and weights held
    // in the tags count.
    GStyledText styled;
    GXEdit::OSBufferToStyledText(view->get_buffer()->gobj(), styled);

    GXDrawingContext context;
    context.CairoContext = GXCairoRef::Adopt(gdk_cairo_create(canvas->get_window()->gobj()));
    GRealPoint extent;
    {
        GXStTextPen pen(&context, GFontSpec());
        extent = pen.OSGetStyledTextExtent(styled, GRealRect(0.0, 0.0, kAnnotationLayoutWidth, 0.0));
    }
    view->set_size_request(int(std::trunc(extent.x)), int(std::trunc(extent.y)));
}

void OSAfterUIObjectCreated(GXPageElement*, GStdObject*) {}

// --- Opening, placing, closing ----------------------------------------------------------

bool GXEdit::OSCanOpen() { return CanUseToolkit(); }

void GXEdit::OSCreate(GXPageElement* owner, int32_t, const GFontSpec&, int32_t, const cppstring& text, const GColor&,
                      bool)
{
    // A field that is still open is closed first; otherwise its widgets would be lost when the
    // pointer is replaced.
    if (fWidgets != nullptr)
        OSDestroy();
    fWidgets = new GXEditWidgets();

    LXMainWindow* mainWindow = GetMainWindow();
    // Both forms are non-modal, so the main window keeps taking input while the field is open.
    Gtk::Dialog* dialog = mainWindow != nullptr ? new Gtk::Dialog("", *mainWindow, false, false) : new Gtk::Dialog();
    fWidgets->dialog = dialog;
    dialog->set_decorated(false);
    dialog->set_skip_taskbar_hint(true);
    // Its position is that of its own corner: a window manager that frames
    // it anyway puts the frame around that spot.
    dialog->set_gravity(Gdk::GRAVITY_STATIC);
    dialog->get_action_area()->set_size_request(0, 0);
    // Only the owner ends an edit: Escape or the window manager must not
    // hide the field behind its back.
    dialog->signal_delete_event().connect([](GdkEventAny*) { return true; }, false);

    if (fMode == kEditModeSingleLine)
    {
        Gtk::Entry* entry = new Gtk::Entry();
        fWidgets->textWidget = entry;
        entry->set_text(ConvertWideToUTF8(text));
        // The false connects the handler ahead of the entry's own key handling, which could
        // otherwise use up the key first.
        entry->signal_key_press_event().connect(sigc::bind(sigc::ptr_fun(&OnEditKeyPress), owner), false);
        // Return in the entry now activates the window's default widget. OSSetBounds makes the
        // button below that widget once it is shown.
        entry->set_activates_default(true);

        Gtk::Button* button = new Gtk::Button();
        fWidgets->defaultButton = button;
        button->set_size_request(1, 1);
        button->signal_clicked().connect(sigc::ptr_fun(&GXEdit::OnDefaultButtonClicked));
        // Packed before the text widget, the button sits above it in the box. The text widget is
        // therefore not at the dialog's corner, which OSSetBounds allows for when it moves the
        // dialog.
        dialog->get_vbox()->pack_start(*button, Gtk::PACK_SHRINK);
    }
    else
    {
        Glib::RefPtr<Gtk::TextBuffer> buffer = Gtk::TextBuffer::create();
        buffer->set_text(ConvertWideToUTF8(text));
        Gtk::TextView* view = new Gtk::TextView(buffer);
        fWidgets->textWidget = view;
        // Just the wrapped mode breaks lines at the view's width, at words where it can and inside
        // a word where it can't. The other multi-line fields let lines run on.
        view->set_wrap_mode(fMode == kEditModeWrapped ? Gtk::WRAP_WORD_CHAR : Gtk::WRAP_NONE);
        view->signal_key_press_event().connect(sigc::bind(sigc::ptr_fun(&OnTextViewKeyPress), owner), false);
        GStdObject* object = dynamic_cast<GStdObject*>(owner);
        if (object != nullptr && object->GetStdType() == kStdTypePageTextAnnotation)
        {
            // Connected after the default handler, so the buffer already holds the new text when
            // it is measured. The same goes for the tag signal below, whose three arguments are
            // hidden because the handler wants only the bound view.
            buffer->signal_changed().connect(sigc::bind(sigc::ptr_fun(&OnAnnotationTextChanged), view), true);
            // Styles change the text's size too (loaded runs, style commands).
            buffer->signal_apply_tag().connect(
                sigc::hide(sigc::hide(sigc::hide(sigc::bind(sigc::ptr_fun(&OnAnnotationTextChanged), view)))),
                true);
        }
    }
    dialog->get_vbox()->pack_start(*fWidgets->textWidget, Gtk::PACK_EXPAND_WIDGET);
    if (LXMenuManager* menus = GetMenuManager())
        menus->AddAccelGroupToWindow(*dialog);
    // The menu shortcuts must not take the one-line field's editing keys
    // (Cut would cut the selected object the field belongs to); Undo and
    // Redo stay the page's.  The multi-line field leaves its editing keys
    // to the commands, which reach its text through its owner.
    if (fMode == kEditModeSingleLine)
        dialog->signal_key_press_event().connect(
            [dialog](GdkEventKey* event) {
                HandleKeyTextFirst(GTK_WINDOW(dialog->gobj()), event, false);
                // The window's own handling is done.
                return true;
            },
            false);

    // From here on the field counts as open: ForwardKeyToOpenTextField can find it, and the
    // collect command stays disabled until OSDestroy enables it again. OSSetBounds needs the owner
    // that is stored here.
    gLocalEditOpen = true;
    fOwner = owner;
    gOpenTextField = this;
    if (LXMenuManager* menus = GetMenuManager())
        menus->DisableCollectCommand();
}

void GXEdit::OSSetBounds(GXDrawingContext* context, const GRealRect& rect)
{
    // Needs a field made by OSCreate with a non-null owner, since the area is placed relative to
    // that owner.
    OSAssert(fWidgets != nullptr, "GXEdit_Linux", "OSSetBounds", __LINE__);
    OSAssert(context != nullptr, "GXEdit_Linux", "OSSetBounds", __LINE__);
    OSAssert(fWidgets->dialog != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSSetBounds",
             __LINE__);
    OSAssert(fOwner != nullptr, "GXEdit_Linux", "OSSetBounds", __LINE__);

    GRealRect area = rect;
    // The area comes in relative to the owner's top-left corner. An area starting at 10 in an
    // owner whose left edge is at 200 starts at 210 before the conversion to device units.
    const GRealRect ownerBounds = fOwner->GetXBounds();
    area.Offset(ownerBounds.left, ownerBounds.top);
    const GXDeviceRect device = context->LogicalToDeviceRect(area);
    const int width = int(std::trunc(device.width));
    const int height = int(std::trunc(device.height));
    // Nothing to show (a turned-over area counts as empty too).
    if (!(device.width > 0.0f) || !(device.height > 0.0f))
        return;

    // The size request has to come before the resize below, which shrinks the dialog to what its
    // widgets ask for.
    fWidgets->textWidget->set_size_request(width, height);
    // A shown toolkit window keeps its size when its widgets ask for less:
    // asked for the least, it takes what they ask for.
    fWidgets->dialog->resize(1, 1);
    fWidgets->textWidget->show();
    if (fWidgets->defaultButton != nullptr)
        fWidgets->defaultButton->show();
    // Shown with its children, the dialog has laid them out: the text
    // widget's place inside it is known.
    fWidgets->dialog->show();
    fWidgets->textWidget->grab_focus();
    if (fWidgets->defaultButton != nullptr)
    {
        // GTK accepts a widget as the default only if it can be one, so the flag goes first.
        fWidgets->defaultButton->set_can_default(true);
        fWidgets->defaultButton->grab_default();
    }
    int canvasX = 0, canvasY = 0;
    GetCanvasScreenOrigin(canvasX, canvasY);
    // The allocation gives the text widget's offset inside the dialog, and subtracting it puts the
    // text on the area. With the canvas at 100, the area at 50 and the widget 2 pixels in, the
    // dialog moves to 148 and the text lands on 150.
    const Gtk::Allocation inside = fWidgets->textWidget->get_allocation();
    // The text widget, not the dialog's corner, goes over the area.
    fWidgets->dialog->move(canvasX + int(std::trunc(device.x)) - inside.get_x(),
                           canvasY + int(std::trunc(device.y)) - inside.get_y());
}

void GXEdit::OSDestroy()
{
    // The shared state is reset even when there are no widgets, so the call also does its work on
    // a field that was never created or is already closed.
    gLocalEditOpen = false;
    if (LXMenuManager* menus = GetMenuManager())
        menus->EnableCollectCommand();
    // Another field may have opened since and taken this place; its entry must stay.
    if (gOpenTextField == this)
        gOpenTextField = nullptr;
    if (fWidgets == nullptr)
        return;
    // The widgets were made with new and not handed to their container with Gtk::manage, so each
    // needs its own delete. A multi-line field has no default button, and deleting null does
    // nothing. The struct goes last because the placeholder handlers on the view and its buffer
    // point to it.
    delete fWidgets->dialog;
    delete fWidgets->textWidget;
    delete fWidgets->defaultButton;
    delete fWidgets;
    // Null makes a second OSDestroy stop at the check above and lets OSCreate start afresh.
    fWidgets = nullptr;
}

// --- Text and selection -----------------------------------------------------------------

cppstring GXEdit::OSGetText()
{
    OSAssert(fWidgets != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSGetText", __LINE__);
    if (Gtk::Entry* entry = fWidgets->GetEntry())
        return ConvertUTF8ToWide(entry->get_text().raw());
    // A field that isn't an entry has to be a text view; OSCreate makes no other kind.
    Glib::RefPtr<Gtk::TextBuffer> buffer = fWidgets->GetTextView()->get_buffer();
    return ConvertUTF8ToWide(buffer->get_text(true).raw());
}

void GXEdit::OSInsertText(const cppstring& text)
{
    OSAssert(fWidgets != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSInsertText", __LINE__);
    // A one-line field ignores the call. In a text view the text goes in at the cursor, and the
    // interactive form leaves stretches that are tagged as not editable alone.
    if (Gtk::TextView* view = fWidgets->GetTextView())
        view->get_buffer()->insert_interactive_at_cursor(ConvertWideToUTF8(text), true);
}

void GXEdit::OSSetSelection(int32_t start, int32_t end)
{
    OSAssert(fWidgets != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSSetSelection", __LINE__);
    Gtk::TextView* view = fWidgets->GetTextView();
    if (view == nullptr)
        return;
    Glib::RefPtr<Gtk::TextBuffer> buffer = view->get_buffer();
    Gtk::TextBuffer::iterator from = buffer->get_iter_at_offset(start);
    // Offsets count characters, not bytes, and an end of -1 stands for the end of the text. The
    // cursor goes to the first position and the other end of the selection to the second, so 0 and
    // -1 select everything with the cursor at the start.
    Gtk::TextBuffer::iterator to = end == -1 ? buffer->end() : buffer->get_iter_at_offset(end);
    buffer->select_range(from, to);
}

void GXEdit::OSSelectPlaceholder()
{
    OSAssert(fWidgets != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSSelectPlaceholder", __LINE__);
    Gtk::TextView* view = fWidgets->GetTextView();
    if (view == nullptr)
        return;
    Glib::RefPtr<Gtk::TextBuffer> buffer = view->get_buffer();
    buffer->select_range(buffer->begin(), buffer->end());
    // While the flag is set, the handlers below are already connected, so a repeated call only
    // selects the text again.
    if (fWidgets->placeholder)
        return;
    fWidgets->placeholder = true;
    GXEditWidgets* widgets = fWidgets;
    // The first change to the text ends the placeholder state, and clicks then place the cursor as
    // usual.
    buffer->signal_changed().connect([widgets] { widgets->placeholder = false; });
    view->signal_button_press_event().connect(
        [widgets, view](GdkEventButton* event) {
            // Other buttons, and clicks after the text has changed, go on to the view's own
            // handling.
            if (!widgets->placeholder || event->button != 1)
                return false;
            Glib::RefPtr<Gtk::TextBuffer> text = view->get_buffer();
            text->select_range(text->begin(), text->end());
            view->grab_focus();
            // Stops the view's own click handling, which would replace the selection with a
            // cursor.
            return true;
        },
        false);
}

void GXEdit::OSSetCursorPosition(int32_t position)
{
    OSAssert(fWidgets != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSSetCursorPosition", __LINE__);
    if (Gtk::Entry* entry = fWidgets->GetEntry())
    {
        // Equal ends clear any selection, leaving just the cursor. Multi-line fields ignore the
        // call.
        entry->select_region(position, position);
        entry->set_position(position);
    }
}

void GXEdit::OSGetSelection(int32_t& start, int32_t& end)
{
    OSAssert(fWidgets != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSGetSelection", __LINE__);
    if (Gtk::Entry* entry = fWidgets->GetEntry())
    {
        // For an entry, start is the cursor and end the opposite end of the selection, so they
        // need not be in order: text selected by dragging from 2 to 5 gives 5 and 2. The text
        // view's pair below is in ascending order. Without a selection both values are the
        // cursor's position.
        start = entry->get_position();
        end = entry->property_selection_bound().get_value();
        return;
    }
    Glib::RefPtr<Gtk::TextBuffer> buffer = fWidgets->GetTextView()->get_buffer();
    Gtk::TextBuffer::iterator from, to;
    if (buffer->get_selection_bounds(from, to))
    {
        start = from.get_offset();
        end = to.get_offset();
    }
    else
        start = end = buffer->get_iter_at_mark(buffer->get_insert()).get_offset();
}

bool GXEdit::OSHandleEditMenuMessage(int message)
{
    OSAssert(fWidgets != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSHandleEditMenuMessage",
             __LINE__);
    // False leaves any other message to the caller. For the five messages listed the answer is
    // true, even when there was nothing to cut, copy or delete.
    if (message != kMsgEditCut && message != kMsgEditCopy && message != kMsgEditPaste &&
        message != kMsgEditDelete && message != kMsgEditSelectAll)
        return false;

    if (Gtk::Entry* entry = fWidgets->GetEntry())
    {
        switch (message)
        {
        case kMsgEditCut:
            entry->cut_clipboard();
            break;
        case kMsgEditCopy:
            entry->copy_clipboard();
            break;
        case kMsgEditPaste:
            entry->paste_clipboard();
            break;
        case kMsgEditDelete:
            entry->delete_selection();
            break;
        default:
            break;
        }
        return true;
    }

    Glib::RefPtr<Gtk::TextBuffer> buffer = fWidgets->GetTextView()->get_buffer();
    Glib::RefPtr<Gtk::Clipboard> clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
    switch (message)
    {
    case kMsgEditCut:
        buffer->cut_clipboard(clipboard, true);
        break;
    case kMsgEditCopy:
        buffer->copy_clipboard(clipboard);
        break;
    case kMsgEditPaste:
        buffer->paste_clipboard(clipboard, true);
        break;
    case kMsgEditDelete:
        buffer->erase_selection(true, true);
        break;
    // Only Select All gets here, as the check at the top has turned away the messages that have no
    // case.
    default:
        OSSetSelection(0, -1);
        break;
    }
    return true;
}

// --- Styled text --------------------------------------------------------------------------

void GXEdit::OSSetStyledText(const GStyledText& styled)
{
    OSAssert(fWidgets != nullptr && fWidgets->GetTextView() != nullptr, "GXEdit_Linux", "OSSetStyledText",
             __LINE__);
    Glib::RefPtr<Gtk::TextBuffer> buffer = fWidgets->GetTextView()->get_buffer();
    // The text goes in before the tags: set_text replaces the old content along with the tags on
    // it, and the run offsets count into the new text.
    buffer->set_text(ConvertWideToUTF8(styled.m_text));
    OSApplyStyleRunTags(styled, buffer->gobj());
}

void GXEdit::OSApplyStyleRunTags(const GStyledText& styled, GtkTextBuffer* gtkBuffer)
{
    Glib::RefPtr<Gtk::TextBuffer> buffer = WrapBuffer(gtkBuffer);
    for (const GStyleRun& run : styled.m_runs)
    {
        // A new tag gets the highest priority in the buffer, so the runs must come in order of
        // their start. With runs starting at 0 and 5 in a text of 9 characters, the first tag
        // covers 0 to 9 and the second 5 to 9, where it wins because it was made later.
        Glib::RefPtr<Gtk::TextTag> tag = buffer->create_tag();
        SetTagFromFont(tag, run.m_font);
        // To the end of the buffer: a later run's tag wins from its start on.
        buffer->apply_tag(tag, buffer->get_iter_at_offset(int(run.m_start)), buffer->end());
    }
}

void GXEdit::OSGetStyledText(GStyledText* styled)
{
    OSAssert(styled != nullptr, "GXEdit_Linux", "OSGetStyledText", __LINE__);
    OSAssert(fWidgets != nullptr && fWidgets->GetTextView() != nullptr, "GXEdit_Linux", "OSGetStyledText",
             __LINE__);
    OSBufferToStyledText(fWidgets->GetTextView()->get_buffer()->gobj(), *styled);
}

// Works on any buffer, not just an open field's, which is how OnAnnotationTextChanged uses it. It
// first cuts the text into runs wherever a tag starts or ends, then reads each run's font from the
// tags at its start.
void GXEdit::OSBufferToStyledText(GtkTextBuffer* gtkBuffer, GStyledText& styled)
{
    Glib::RefPtr<Gtk::TextBuffer> buffer = WrapBuffer(gtkBuffer);
    styled.SetTextAndFont(ConvertUTF8ToWide(buffer->get_text(true).raw()), GFontSpec());

    Gtk::TextBuffer::iterator iter = buffer->begin();
    // Each toggle cuts the last run in two. For 6 characters with a tag on 2 to 4, the cuts at 2
    // and 4 give the runs 0 to 2, 2 to 4 and 4 to 6. A toggle at the very end stops the loop,
    // since a cut there would leave an empty run.
    while (gtk_text_iter_forward_to_tag_toggle(iter.gobj(), nullptr) && !iter.is_end())
    {
        const uint32_t offset = uint32_t(iter.get_offset());
        if (offset == 0)
            continue;
        GStyleRun& last = styled.m_runs.back();
        GStyleRun rest = last;
        last.m_end = offset;
        rest.m_start = offset;
        styled.m_runs.push_back(rest);
    }

    for (GStyleRun& run : styled.m_runs)
    {
        // No tag starts or ends inside a run, so the tags at its first character hold for all of
        // it. What no tag sets keeps the default font's value.
        GFontSpec font;
        for (const Glib::RefPtr<Gtk::TextTag>& tag : GetTagsAt(buffer->get_iter_at_offset(int(run.m_start))))
            ReadTagIntoFont(tag, font);
        run.m_font = font;
    }
}

// This and the queries below look only at the start of the selection: one that begins bold and
// goes on plain counts as bold.
bool GXEdit::OSGetSelectionBoldState() { return GetSelectionStyle(fWidgets).bold; }

bool GXEdit::OSGetSelectionItalicState() { return GetSelectionStyle(fWidgets).italic; }

bool GXEdit::OSGetSelectionUnderlineState() { return GetSelectionStyle(fWidgets).underline; }

int32_t GXEdit::OSGetSelectionFontSize() { return GetSelectionStyle(fWidgets).size; }

GColor GXEdit::OSGetSelectionFontColor()
{
    OSAssert(fWidgets != nullptr, "GXEdit_Linux", "OSGetSelectionFontColor", __LINE__);
    return GetSelectionStyle(fWidgets).color;
}

void GXEdit::OSHandleStyleMessages(int message, void* data)
{
    OSAssert(fWidgets != nullptr && fWidgets->textWidget != nullptr, "GXEdit_Linux", "OSHandleStyleMessages",
             __LINE__);
    Gtk::TextView* view = fWidgets->GetTextView();
    if (view == nullptr)
        return;
    Glib::RefPtr<Gtk::TextBuffer> buffer = view->get_buffer();
    // Being the newest, this tag outranks the ones already on the text. It sets one property, so
    // the rest of the style still comes from the tags below.
    Glib::RefPtr<Gtk::TextTag> tag = buffer->create_tag();
    switch (message)
    {
    case kMsgTextBold:
        // The new value follows from the selection's start, so a mixed selection becomes uniform.
        // Normal weight is set outright because an older bold tag underneath would otherwise still
        // show.
        tag->property_weight() = OSGetSelectionBoldState() ? kWeightNormal : kWeightBold;
        break;
    case kMsgTextItalic:
        tag->property_style() = OSGetSelectionItalicState() ? Pango::STYLE_NORMAL : Pango::STYLE_ITALIC;
        break;
    case kMsgTextUnderline:
        tag->property_underline() = OSGetSelectionUnderlineState() ? Pango::UNDERLINE_NONE : Pango::UNDERLINE_SINGLE;
        break;
    case kMsgTextColor:
        if (data != nullptr)
            tag->property_foreground_gdk() = ToGdkColor(*static_cast<const GColor*>(data));
        break;
    case kMsgTextSize:
        // The size travels in the pointer value itself and must not be dereferenced: a value of 18
        // gives 18432 Pango units. For a colour, data really is a pointer to a GColor.
        tag->property_size() = int(reinterpret_cast<intptr_t>(data)) * kPangoScale;
        break;
    default:
        break;
    }
    Gtk::TextBuffer::iterator start, end;
    // With just a cursor nothing is tagged, and the style isn't kept for text typed next.
    if (buffer->get_selection_bounds(start, end))
        buffer->apply_tag(tag, start, end);
}
