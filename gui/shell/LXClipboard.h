// The program's one clipboard object: keeps the plain text, the styled text
// and the picture it offers, and answers other programs' requests for the
// CLIPBOARD selection.  Copied page and data objects are kept here as markup
// and never leave the process.  The CLIPBOARD is taken only when text or a
// picture is copied, so starting never empties what another program put there.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <string>

#include "core/foundation/cppstring.h"

class LXClipboard : public sigc::trackable
{
public:
    // Takes nothing: the CLIPBOARD stays with its owner.
    LXClipboard();
    virtual ~LXClipboard();
    LXClipboard(const LXClipboard&) = delete;
    LXClipboard& operator=(const LXClipboard&) = delete;

    // Empties the plain and the styled text; the picture stays.
    void ClearText();
    // Keeps the text and takes the CLIPBOARD with "UTF8_STRING" (and the
    // other text targets), and "text/richtext" while styled text is kept.
    void SetText(const cppstring& text);
    // Keeps the picture, empties the texts and takes the CLIPBOARD with
    // "PIXMAP" (served as PNG) and the image targets.
    void SetImage(const Glib::RefPtr<Gdk::Pixbuf>& picture);
    // Replaces the kept styled text (UTF-8) without taking the CLIPBOARD;
    // while the program holds it with text, the styled text is offered too.
    void SetStyledText(const std::string& styledText);

    // These wait for the answer of the CLIPBOARD's owner.
    bool IsTextAvailable() const;
    bool IsImageAvailable() const;
    bool IsStyledTextAvailable() const;
    // The CLIPBOARD's text; empty when it holds none.
    void GetText(cppstring& text) const;
    // The CLIPBOARD's "text/richtext" contents; text is left alone when there are none.
    void GetStyledText(cppstring& text) const;

    const Glib::ustring& GetKeptText() const { return fPlainText; }
    const std::string& GetKeptStyledText() const { return fStyledText; }
    const Glib::RefPtr<Gdk::Pixbuf>& GetKeptImage() const { return fPicture; }
    // Whether the program's own targets hold the CLIPBOARD now.
    bool OwnsClipboard() const { return fOffer != kOfferNothing; }

    // The data-object markup of the last copy; it outlives the texts.
    void SetDataObjects(const cppstring& markup) { fDataObjects = markup; }
    bool HasDataObjects() const { return !fDataObjects.empty(); }
    const cppstring& GetDataObjects() const { return fDataObjects; }

    // The page-object markup of the last copy of page objects.
    void SetPageObjects(const cppstring& markup) { fPageObjects = markup; }
    bool HasPageObjects() const { return !fPageObjects.empty(); }
    const cppstring& GetPageObjects() const { return fPageObjects; }

private:
    enum Offer
    {
        kOfferNothing,
        kOfferText,
        kOfferPicture
    };
    void Take(Offer offer);
    void OnGet(Gtk::SelectionData& data, guint info);
    void OnClear();
    Glib::RefPtr<Gtk::Clipboard> Selection() const;

    Offer fOffer = kOfferNothing;
    bool fTaking = false;   // our own new offer replaces the old one

    Glib::ustring fPlainText;
    std::string fStyledText;
    Glib::RefPtr<Gdk::Pixbuf> fPicture;
    cppstring fDataObjects;
    cppstring fPageObjects;
};

// The clipboard object, or null before it is made.
LXClipboard* GetClipboard();
