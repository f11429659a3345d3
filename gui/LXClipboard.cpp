/*
 * Offers text and pictures on the CLIPBOARD selection and reads what its current owner holds. The
 * constructor claims the selection with OnGet as the provider, which answers from the kept fields
 * when a request arrives. SetText and SetImage instead hand their contents to the toolkit's own
 * providers. The reading methods ask the selection, not the kept fields, and wait until its owner
 * replies.
 */
#include "LXClipboard.h"

#include <list>

#include "GAssert.h"
#include "GTextUtils.h"

namespace
{
LXClipboard* gClipboard = nullptr;

const char kTextTarget[] = "UTF8_STRING";
const char kStyledTextTarget[] = "text/richtext";
const char kPictureTarget[] = "PIXMAP";
}

LXClipboard::LXClipboard()
{
    OSAssert(gClipboard == nullptr, "LXClipboard", "LXClipboard", __LINE__);
    gClipboard = this;

    std::list<Gtk::TargetEntry> targets;
    targets.push_back(Gtk::TargetEntry(kTextTarget, Gtk::TargetFlags(0), 0));
    targets.push_back(Gtk::TargetEntry(kStyledTextTarget, Gtk::TargetFlags(0), 0));
    targets.push_back(Gtk::TargetEntry(kPictureTarget, Gtk::TargetFlags(0), 0));
    // The slots die with this object (trackable), should the toolkit still hold them.
    Selection()->set(targets, sigc::mem_fun(*this, &LXClipboard::OnGet), sigc::mem_fun(*this, &LXClipboard::ClearText));
}

LXClipboard::~LXClipboard()
{
    if (gClipboard == this)
        gClipboard = nullptr;
}

Glib::RefPtr<Gtk::Clipboard> LXClipboard::Selection() const { return Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD); }

void LXClipboard::ClearText()
{
    fPlainText.clear();
    fStyledText.clear();
}

// ClearText may run during this call and empty the styled text as well, so styled text meant to
// accompany this text has to be set afterwards.
void LXClipboard::SetText(const cppstring& text)
{
    fPlainText = ConvertWideToUTF8(text);
    // The toolkit's own text provider takes the CLIPBOARD over, which runs
    // ClearText; the provider keeps its own copy.
    Glib::ustring kept = fPlainText;
    Selection()->set_text(kept);
    // Restores the plain text in case ClearText emptied it during set_text.
    fPlainText = kept;
}

void LXClipboard::SetImage(const Glib::RefPtr<Gdk::Pixbuf>& picture)
{
    // A null picture drops the kept one but leaves the CLIPBOARD as it was.
    fPicture = picture;
    if (picture)
        Selection()->set_image(picture);
}

bool LXClipboard::IsTextAvailable() const { return Selection()->wait_is_text_available(); }

bool LXClipboard::IsImageAvailable() const { return Selection()->wait_is_image_available(); }

bool LXClipboard::IsStyledTextAvailable() const
{
    return gtk_clipboard_wait_is_target_available(Selection()->gobj(), gdk_atom_intern(kStyledTextTarget, FALSE));
}

void LXClipboard::GetText(cppstring& text) const
{
    gchar* received = gtk_clipboard_wait_for_text(Selection()->gobj());
    text = received ? ConvertUTF8ToWide(received) : cppstring();
    // g_free accepts null, so the case without text needs no branch.
    g_free(received);
}

void LXClipboard::GetStyledText(cppstring& text) const
{
    GtkSelectionData* received =
        gtk_clipboard_wait_for_contents(Selection()->gobj(), gdk_atom_intern(kStyledTextTarget, FALSE));
    if (received == nullptr)
        return;
    // Contents with a length of zero or below leave text unchanged, but are still freed.
    if (received->length > 0)
        text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(received->data), size_t(received->length)));
    gtk_selection_data_free(received);
}

// Reads the fields at the moment of the request, not of the copy. A picture request while no
// picture is kept leaves data unset.
void LXClipboard::OnGet(Gtk::SelectionData& data, guint)
{
    std::string target = data.get_target();
    if (target == kTextTarget)
        data.set_text(fPlainText);
    else if (target == kStyledTextTarget)
        data.set(kStyledTextTarget, 8, reinterpret_cast<const guint8*>(fStyledText.data()), int(fStyledText.size()));
    else if (target == kPictureTarget && fPicture)
        data.set_pixbuf(fPicture);
}

LXClipboard* GetClipboard() { return gClipboard; }
