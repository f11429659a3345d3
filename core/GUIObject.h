// A page object: its model half (an object of the tree) and its page
// element.
#pragma once

#include "GStdObject.h"
#include "GXPageElement.h"

class GUIObject : public GStdObject, public GXPageElement
{
public:
    GUIObject(int type, GStdObject* parent);
    ~GUIObject() override;

    // Marks the object for redraw and invalidates its rectangle on screen.
    virtual void XInvalidate();

    bool NeedsRedraw() const { return fNeedsRedraw; }
    void ClearNeedsRedraw() { fNeedsRedraw = false; }

    // Selection is a flag of each page object; a change redraws it.
    bool IsSelected() const { return fSelected; }
    virtual void SetSelected(bool selected);

    // --- In-place editing ---------------------------------------------------
    bool IsLocalEditActive() const { return fLocalEditActive; }
    // Opens the element's edit of the named area ("" the one the last press
    // chose); the object is being edited when the element opened one.
    void StartLocalEdit(const cppstring& area);
    // Ends an open edit, keeping the typed text when asked; nothing when none
    // is open.
    void StopLocalEdit(bool keep);
    // Whether an undo snapshot ends the object's edit before it is taken and
    // opens it again afterwards; every kind but the text box does.
    virtual bool StopsLocalEditForUndo() const { return true; }

protected:
    bool fNeedsRedraw = true;
    bool fSelected = false;
    bool fLocalEditActive = false;
};
