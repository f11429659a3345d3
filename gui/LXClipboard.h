// The program's one clipboard object: keeps the plain text, the styled text
// and the picture it offers, and answers other programs' requests for the
// CLIPBOARD selection.  Copied data objects are kept here as markup and never
// leave the process.
#pragma once

#include "GGLib.h"
#include <gtkmm.h>

#include <string>

#include "cppstring.h"

class LXClipboard : public sigc::trackable
{
public:
    // Takes the CLIPBOARD with the targets "UTF8_STRING", "text/richtext" and "PIXMAP".
    LXClipboard();
    virtual ~LXClipboard();
    LXClipboard(const LXClipboard&) = delete;
    LXClipboard& operator=(const LXClipboard&) = delete;

    // Empties the plain and the styled text; the picture stays.
    void ClearText();
    // Keeps the text and puts it on the CLIPBOARD as text.
    void SetText(const cppstring& text);
    // Keeps the picture and puts it on the CLIPBOARD.
    void SetImage(const Glib::RefPtr<Gdk::Pixbuf>& picture);
    // Replaces the kept styled text (UTF-8) without taking the CLIPBOARD.
    void SetStyledText(const std::string& styledText) { fStyledText = styledText; }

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

    // The data-object markup of the last copy; it outlives the texts.
    void SetDataObjects(const cppstring& markup) { fDataObjects = markup; }
    bool HasDataObjects() const { return !fDataObjects.empty(); }
    const cppstring& GetDataObjects() const { return fDataObjects; }

    // The page-object markup of the last copy of page objects.
    void SetPageObjects(const cppstring& markup) { fPageObjects = markup; }
    bool HasPageObjects() const { return !fPageObjects.empty(); }
    const cppstring& GetPageObjects() const { return fPageObjects; }

private:
    void OnGet(Gtk::SelectionData& data, guint info);
    Glib::RefPtr<Gtk::Clipboard> Selection() const;

    Glib::ustring fPlainText;
    std::string fStyledText;
    Glib::RefPtr<Gdk::Pixbuf> fPicture;
    cppstring fDataObjects;
    cppstring fPageObjects;
};

// The clipboard object, or null before it is made.
LXClipboard* GetClipboard();
