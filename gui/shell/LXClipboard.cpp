/*
 * Offers text or a picture on the CLIPBOARD and reads back what its owner holds. The setters store
 * the data first and then call Take, which only announces target names; the bytes are handed over
 * in OnGet when a program asks, chosen by fOffer and the target. OnClear ends the offer when
 * another owner takes over. The reading methods go through the selection, not the kept members, so
 * they see other programs' contents too.
 */
#include "gui/shell/LXClipboard.h"

#include <list>

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"

namespace
{
LXClipboard* gClipboard = nullptr;

const char kTextTarget[] = "UTF8_STRING";
const char kStyledTextTarget[] = "text/richtext";
const char kPictureTarget[] = "PIXMAP";
const char kPNGTarget[] = "image/png";

// Text targets of other programs besides "UTF8_STRING", all served the plain text.
const char* const kOtherTextTargets[] = {"text/plain;charset=utf-8", "STRING", "TEXT", "COMPOUND_TEXT", "text/plain"};
const char* const kOtherImageTargets[] = {kPNGTarget, "image/bmp"};

bool IsOtherTextTarget(const std::string& target)
{
    for (const char* name : kOtherTextTargets)
        if (target == name)
            return true;
    return false;
}
}

LXClipboard::LXClipboard()
{
    OSAssert(gClipboard == nullptr, "LXClipboard", "LXClipboard", __LINE__);
    gClipboard = this;
}

// The handlers point into this object, so an offer still standing is withdrawn before the members
// go.
LXClipboard::~LXClipboard()
{
    // Nothing serves the CLIPBOARD once this object is gone.
    if (fOffer != kOfferNothing)
        Selection()->clear();
    if (gClipboard == this)
        gClipboard = nullptr;
}

Glib::RefPtr<Gtk::Clipboard> LXClipboard::Selection() const { return Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD); }

// The data must be stored before this call, as the styled target is listed only when fStyledText
// is not empty. Plain text alone gives six targets, styled text a seventh, a picture three. The
// info number is 0 throughout because OnGet tells requests apart by target name.
void LXClipboard::Take(Offer offer)
{
    std::list<Gtk::TargetEntry> targets;
    if (offer == kOfferText)
    {
        targets.push_back(Gtk::TargetEntry(kTextTarget, Gtk::TargetFlags(0), 0));
        if (!fStyledText.empty())
            targets.push_back(Gtk::TargetEntry(kStyledTextTarget, Gtk::TargetFlags(0), 0));
        for (const char* name : kOtherTextTargets)
            targets.push_back(Gtk::TargetEntry(name, Gtk::TargetFlags(0), 0));
    }
    else
    {
        targets.push_back(Gtk::TargetEntry(kPictureTarget, Gtk::TargetFlags(0), 0));
        for (const char* name : kOtherImageTargets)
            targets.push_back(Gtk::TargetEntry(name, Gtk::TargetFlags(0), 0));
    }
    // Replacing an offer of our own runs the old clear handler at once: it
    // must not empty what the new offer serves.
    fTaking = true;
    // The slots die with this object (trackable), should the toolkit still hold them.
    Selection()->set(targets, sigc::mem_fun(*this, &LXClipboard::OnGet), sigc::mem_fun(*this, &LXClipboard::OnClear));
    fTaking = false;
    // Set only after the old offer's clear handler has run, and OnClear returned early for it, so
    // the new value stands.
    fOffer = offer;
}

void LXClipboard::OnClear()
{
    if (fTaking)
        return;
    // Another owner took the CLIPBOARD.
    fOffer = kOfferNothing;
    // The picture stays for GetKeptImage, but OnGet no longer serves it, as fOffer is back to
    // nothing.
    ClearText();
}

void LXClipboard::ClearText()
{
    fPlainText.clear();
    fStyledText.clear();
}

// Styled text may be set before or after this: set before, Take lists it here; set after,
// SetStyledText renews the offer.
void LXClipboard::SetText(const cppstring& text)
{
    fPlainText = ConvertWideToUTF8(text);
    Take(kOfferText);
}

void LXClipboard::SetStyledText(const std::string& styledText)
{
    // Only a change between empty and not empty alters the target list. Going from "a" to "b"
    // needs no new offer, since OnGet reads fStyledText at the time of the request.
    const bool wasOffered = !fStyledText.empty();
    fStyledText = styledText;
    // Our own text offer grows or loses the styled target; the CLIPBOARD is
    // never taken from another program here.
    if (fOffer == kOfferText && wasOffered != !fStyledText.empty())
        Take(kOfferText);
}

void LXClipboard::SetImage(const Glib::RefPtr<Gdk::Pixbuf>& picture)
{
    // A null picture leaves the texts and the present offer as they are.
    if (!picture)
        return;
    fPicture = picture;
    ClearText();
    Take(kOfferPicture);
}

bool LXClipboard::IsTextAvailable() const { return Selection()->wait_is_text_available(); }

bool LXClipboard::IsImageAvailable() const { return Selection()->wait_is_image_available(); }

bool LXClipboard::IsStyledTextAvailable() const
{
    return gtk_clipboard_wait_is_target_available(Selection()->gobj(), gdk_atom_intern(kStyledTextTarget, FALSE));
}

void LXClipboard::GetText(cppstring& text) const
{
    // The toolkit gives nothing for UTF-8 with one ill-formed byte in it:
    // the bytes go through the program's own decoding instead.
    GtkSelectionData* utf8 = gtk_clipboard_wait_for_contents(Selection()->gobj(), gdk_atom_intern(kTextTarget, FALSE));
    // A negative length means the request failed, while 0 is a valid empty text. The type is
    // checked too, as an owner may answer in another one.
    if (utf8 != nullptr && utf8->length >= 0 && utf8->type == gdk_atom_intern(kTextTarget, FALSE))
    {
        text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(utf8->data), size_t(utf8->length)));
        gtk_selection_data_free(utf8);
        return;
    }
    if (utf8 != nullptr)
        gtk_selection_data_free(utf8);
    // Reached when the owner gave no usable UTF8_STRING; the toolkit then tries the other text
    // forms it can convert. The result is ours to free, and null becomes an empty text.
    gchar* received = gtk_clipboard_wait_for_text(Selection()->gobj());
    text = received ? ConvertUTF8ToWide(received) : cppstring();
    g_free(received);
}

void LXClipboard::GetStyledText(cppstring& text) const
{
    GtkSelectionData* received =
        gtk_clipboard_wait_for_contents(Selection()->gobj(), gdk_atom_intern(kStyledTextTarget, FALSE));
    if (received == nullptr)
        return;
    // An answer of no bytes leaves the caller's text alone, just as no answer does.
    if (received->length > 0)
        text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(received->data), size_t(received->length)));
    gtk_selection_data_free(received);
}

// Runs once for each request, so it serves the members as they are now, not as they were at Take.
// A target matching no branch gets no data, which the asking program sees as a refusal.
void LXClipboard::OnGet(Gtk::SelectionData& data, guint)
{
    const std::string target = data.get_target();
    if (fOffer == kOfferText)
    {
        if (target == kTextTarget || IsOtherTextTarget(target))
            data.set_text(fPlainText);
        else if (target == kStyledTextTarget)
            data.set(kStyledTextTarget, 8, reinterpret_cast<const guint8*>(fStyledText.data()), int(fStyledText.size()));
    }
    else if (fOffer == kOfferPicture && fPicture)
    {
        if (target == kPictureTarget)
        {
            // If encoding fails, no data is set and bytes is still null, which g_free accepts.
            gchar* bytes = nullptr;
            gsize size = 0;
            if (gdk_pixbuf_save_to_buffer(fPicture->gobj(), &bytes, &size, "png", nullptr, nullptr))
                data.set(kPNGTarget, 8, reinterpret_cast<const guint8*>(bytes), int(size));
            g_free(bytes);
        }
        else
            data.set_pixbuf(fPicture);
    }
}

LXClipboard* GetClipboard() { return gClipboard; }
