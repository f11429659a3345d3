/*
 * Keeps a page object's redraw, selection and edit flags, and passes redraws and edits on to its
 * page element.
 */
#include "GUIObject.h"

GUIObject::GUIObject(int type, GStdObject* parent) : GStdObject(type, parent) {}

GUIObject::~GUIObject() = default;

void GUIObject::XInvalidate()
{
    fNeedsRedraw = true;
    OS_XInvalidate();
}

void GUIObject::SetSelected(bool selected)
{
    if (fSelected == selected)
        return;
    fSelected = selected;
    XInvalidate();
}

void GUIObject::StartLocalEdit(const cppstring& area)
{
    // The flag is set only when the element really opened an edit; StopLocalEdit relies on it.
    if (ActivateLocalEdit(area))
        fLocalEditActive = true;
}

void GUIObject::StopLocalEdit(bool keep)
{
    if (!fLocalEditActive)
        return;
    DeactivateLocalEdit(keep);
    fLocalEditActive = false;
}
