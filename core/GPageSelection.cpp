// The page's first selected object, which the application object's commands
// 596 to 599 reach, and the whole-page redraw.
#include "GPage.h"

#include "GUIObject.h"

GStdObject* GPage::GetFirstSelectedObject() const
{
    for (GStdObject* child : GetChildren())
        if (auto* object = dynamic_cast<GUIObject*>(child))
            if (object->IsSelected())
                return object;
    return const_cast<GPage*>(this);
}

uint32_t GPage::GetFirstSelectedID() const { return GetFirstSelectedObject()->GetID(); }

void GPage::OS_XInvalidatePage() { OSInvalidateCanvas(); }
