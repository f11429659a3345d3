// The page's first selected object, which the application object's commands
// 596 to 599 reach, the whole-page redraw and the page objects by type.
#include "GPage.h"

#include "GUIGraph.h"
#include "GUIObject.h"

GStdObject* GPage::GetFirstSelectedObject() const
{
    for (GStdObject* child : GetChildren())
        if (auto* object = dynamic_cast<GUIObject*>(child))
            if (object->IsSelected())
                return object;
    // Falling back to the page means the result is never null, which GetFirstSelectedID relies on.
    // The cast is needed because the method is const but hands out a changeable object.
    return const_cast<GPage*>(this);
}

uint32_t GPage::GetFirstSelectedID() const { return GetFirstSelectedObject()->GetID(); }

// Unlike GetFirstSelectedID there is no fallback to the page: no selection gives an empty list.
std::vector<uint32_t> GPage::GetSelectedIDs() const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
        if (auto* object = dynamic_cast<GUIObject*>(child))
            if (object->IsSelected())
                ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetIDsOfObjectsBeingEdited() const
{
    std::vector<uint32_t> ids;
    // Depends on the open edit alone; the object need not be selected.
    for (GStdObject* child : GetChildren())
        if (auto* object = dynamic_cast<GUIObject*>(child))
            if (object->IsLocalEditActive())
                ids.push_back(object->GetID());
    return ids;
}

// Redraws the canvas without marking the single objects, which XInvalidateAllObjects does.
void GPage::OS_XInvalidatePage() { OSInvalidateCanvas(); }

std::vector<uint32_t> GPage::GetObjectIDsOfType(int type) const
{
    std::vector<uint32_t> ids;
    // Compares the exact type code, so a derived kind with its own code does not match.
    for (GUIObject* object : GetDisplayList())
        if (object->GetStdType() == type)
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetSelectedIDsOfType(int type) const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->GetStdType() == type && object->IsSelected())
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetSelectedGraphIDs(bool fallback) const
{
    // One walk fills both lists. With graphs 4, 7 and 9 and only 7 selected the answer is 7; with
    // none selected it is all three under fallback, otherwise empty.
    std::vector<uint32_t> all;
    std::vector<uint32_t> selected;
    for (GUIObject* object : GetDisplayList())
    {
        if (dynamic_cast<GUIGraph*>(object) == nullptr)
            continue;
        all.push_back(object->GetID());
        if (object->IsSelected())
            selected.push_back(object->GetID());
    }
    return selected.empty() && fallback ? all : selected;
}
