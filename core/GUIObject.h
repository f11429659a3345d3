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

protected:
    bool fNeedsRedraw = true;
    bool fSelected = false;
};
