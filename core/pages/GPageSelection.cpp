// The selection of the page's objects and the queries by type and state.
#include "core/pages/GPage.h"

#include <algorithm>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/graphs/GUIGraph.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pageobjects/GUIObject.h"
#include "core/table/GUITable.h"

namespace
{
// Linear search; an empty list of types matches nothing, unlike the type 0 of the single-type
// queries, which matches everything.
bool HasType(const std::vector<int>& types, int type) { return std::find(types.begin(), types.end(), type) != types.end(); }
}

// Sets the same state on the whole display list and repaints object by object, even where the
// state did not change.
void GPage::SelectAll(bool select)
{
    for (GUIObject* object : GetDisplayList())
    {
        object->SetSelected(select);
        object->OS_XInvalidate();
    }
}

// The object with the ID is left as it is: it is not selected here if it was not before. An ID
// that names no object on the page therefore clears the whole selection.
void GPage::DeselectAllButOneObject(uint32_t id)
{
    for (GUIObject* object : GetDisplayList())
        if (object->GetID() != id && object->IsSelected())
        {
            // The local edit is ended with its keep argument true, and before the object loses its
            // selection.
            object->StopLocalEdit(true);
            object->SetSelected(false);
        }
    OS_XInvalidatePage();
}

// Adds to the present selection and asks for no repaint. IDs that resolve to no page object are
// skipped.
void GPage::SelectObjectsByID(const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids)
        if (auto* object = dynamic_cast<GUIObject*>(FindDescendantByID(id)))
            object->SetSelected(true);
}

// Adds to the selection and deselects nothing. The test passes the object's bounds first and the
// rectangle second, so the bounds have to lie inside; touching the rectangle is not enough.
void GPage::SelectInRect(const GRealRect& rect)
{
    bool any = false;
    for (GUIObject* object : GetDisplayList())
        if (!object->IsSelected() && GRealRect::IsInside(object->GetXBounds(), rect))
        {
            // The object is asked to select itself by message instead of having its flag set from
            // outside.
            object->Message(kMsgSelectYourself, nullptr);
            any = true;
        }
    if (any)
        XInvalidateAllObjects();
}

// Returns the neighbour in front of the first selected object, wrapping round: with three objects
// and index 2 selected, (2 + 1) % 3 gives index 0. With several selected, the one furthest back
// decides.
GUIObject* GPage::GetNextObjectToSelect() const
{
    const std::vector<GUIObject*> objects = GetDisplayList();
    if (objects.empty())
        return nullptr;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->IsSelected())
            return objects[(i + 1) % objects.size()];
    return objects.size() > 1 ? objects[1] : objects[0];
}

GUIObject* GPage::GetPreviousObjectToSelect() const
{
    const std::vector<GUIObject*> objects = GetDisplayList();
    if (objects.empty())
        return nullptr;
    // The decrement inside the condition lets the unsigned index reach 0 without wrapping. Adding
    // the size before subtracting 1 does the same for the result: index 0 of three gives (0 + 3 -
    // 1) % 3 = 2.
    for (size_t i = objects.size(); i-- > 0;)
        if (objects[i]->IsSelected())
            return objects[(i + objects.size() - 1) % objects.size()];
    // With nothing selected the walk begins at the frontmost object.
    return objects.back();
}

void GPage::SelectAdjacentObject(bool forward)
{
    // The choice has to come first, because both helpers find their place from the selection that
    // the loop below clears.
    GUIObject* chosen = forward ? GetNextObjectToSelect() : GetPreviousObjectToSelect();
    if (chosen == nullptr)
        return;
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected())
            object->SetSelected(false);
    chosen->SetSelected(true);
    // By now the chosen object is the whole selection, so the layering call must stay behind
    // SetSelected.
    LayerSelectedObjects(kMsgMoveToFront, false);
    XInvalidateAllObjects();
}

// Type 0 stands for any type. The list keeps display order, back to front, and its pointers are
// borrowed from the page.
std::vector<GUIObject*> GPage::GetListOfSelected(int type) const
{
    std::vector<GUIObject*> selected;
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected() && (type == 0 || object->GetStdType() == type))
            selected.push_back(object);
    return selected;
}

// A given object takes precedence: the selection and the type are then ignored. Without one the
// operation is called even when nothing matches, so it must cope with an empty list.
void GPage::ApplyToObjects(ListOperation operation, int type, GUIObject* object)
{
    std::vector<GUIObject*> objects;
    if (object != nullptr)
        objects.push_back(object);
    else
        objects = GetListOfSelected(type);
    (this->*operation)(objects);
}

// Returns the last answer received, or 0 when nothing is selected. If three objects would answer
// 0, 3 and 5, the call stops at the second and returns 3; with toAll it reaches the third and
// returns 5.
int GPage::SendToSelected(int message, void* data, bool toAll)
{
    int answer = 0;
    // The list is built before the first message goes out, so a handler that changes the selection
    // does not change who is asked.
    for (GUIObject* object : GetListOfSelected(0))
    {
        answer = object->Message(message, data);
        if (!toAll && answer != 0)
            break;
    }
    return answer;
}

// Overlapping objects are all reported, back to front, so the last ID belongs to the topmost one.
std::vector<uint32_t> GPage::GetObjectIDsUnderPoint(const GRealPoint& point) const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (GRealRect::Contains(object->GetXBounds(), point))
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetObjectIDsOfType(int type) const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (type == 0 || object->GetStdType() == type)
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetObjectIDsByTypeVector(const std::vector<int>& types) const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (HasType(types, object->GetStdType()))
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetSelectedIDs() const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected())
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetSelectedIDsOfType(int type) const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected() && (type == 0 || object->GetStdType() == type))
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetSelectedIDsByTypeVector(const std::vector<int>& types) const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected() && HasType(types, object->GetStdType()))
            ids.push_back(object->GetID());
    // The fallback depends on matches, not on the selection as such: if only objects of other
    // types are selected, the result is still every object of the wanted types.
    return ids.empty() ? GetObjectIDsByTypeVector(types) : ids;
}

// The cast accepts classes derived from GUIGraph too, so this is wider than a test of one type
// code.
std::vector<uint32_t> GPage::GetGraphIDs() const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (dynamic_cast<GUIGraph*>(object) != nullptr)
            ids.push_back(object->GetID());
    return ids;
}

// One pass fills both lists, and the fallback is used only when no graph is selected, whatever
// else is.
std::vector<uint32_t> GPage::GetSelectedGraphIDs(bool fallback) const
{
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

std::vector<uint32_t> GPage::GetIDsOfObjectsBeingEdited() const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->IsLocalEditActive())
            ids.push_back(object->GetID());
    return ids;
}

// Works from a list of IDs and looks each one up again, so an object that disappears while an
// earlier edit ends is skipped instead of being reached through a stale pointer.
void GPage::StopLocalEdits(bool keep)
{
    for (uint32_t id : GetIDsOfObjectsBeingEdited())
        if (auto* object = dynamic_cast<GUIObject*>(FindDescendantByID(id)))
            object->StopLocalEdit(keep);
}

std::vector<uint32_t> GPage::GetLockedIDs() const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->IsLocked())
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetUnlockedIDs() const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (!object->IsLocked())
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetSelectedLockedIDs() const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected() && object->IsLocked())
            ids.push_back(object->GetID());
    return ids;
}

std::vector<uint32_t> GPage::GetSelectedUnlockedIDs() const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected() && !object->IsLocked())
            ids.push_back(object->GetID());
    return ids;
}

// Both tests must pass: the type code narrows the choice to Cartesian graphs, and the cast gives
// access to the base column.
std::vector<uint32_t> GPage::GetGraphIDsWithBaseColumn(uint32_t columnID) const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->GetStdType() == kStdTypePageGraphCartesian)
            if (auto* graph = dynamic_cast<GUIGraph2D*>(object))
                if (graph->GetBaseColumnID() == columnID)
                    ids.push_back(object->GetID());
    return ids;
}

// Returns the rearmost graph that shows points and plots at least one object whose parent is the
// data set; 0 when the ID names no data set or no graph qualifies.
uint32_t GPage::FindExaminingGraphForDataSet(uint32_t dataSetID) const
{
    auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(dataSetID));
    if (dataSet == nullptr)
        return 0;
    for (uint32_t id : GetGraphIDs())
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
        if (graph == nullptr || !graph->showPoints)
            continue;
        for (uint32_t plotted : graph->GetTraceObjectIDs())
            if (GStdObject* column = FindObjectByID(plotted))
                if (column->GetParent() == dataSet)
                    return id;
    }
    return 0;
}

// The display list runs from back to front, so its last entry is the frontmost object.
GUIObject* GPage::GetFrontmostObject() const
{
    const std::vector<GUIObject*> objects = GetDisplayList();
    return objects.empty() ? nullptr : objects.back();
}

GUIObject* GPage::GetFirstSelectedTable() const
{
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected() && object->GetStdType() == kStdTypePageTable)
            return object;
    return nullptr;
}

// Everything after the object in the display list lies in front of it. The result is empty both
// for the frontmost object and for one that is not on the page.
std::vector<GUIObject*> GPage::GetObjectsInFrontOf(const GUIObject* object) const
{
    std::vector<GUIObject*> objects = GetDisplayList();
    auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end())
        return std::vector<GUIObject*>();
    return std::vector<GUIObject*>(found + 1, objects.end());
}

// ID 0 means no target and is refused. The page answers for its own ID, and other IDs must name a
// page object below it.
bool GPage::CanObjectAcceptDragKind(uint32_t id, int kind) const
{
    if (id == 0)
        return false;
    if (id == GetID())
        return CanAcceptDragKind(kind);
    auto* object = dynamic_cast<GUIObject*>(FindDescendantByID(id));
    return object != nullptr && object->CanAcceptDragKind(kind);
}

// Never null: with nothing selected the page itself is returned, and the cast is needed because
// the method is const while its result is not. GetFirstSelectedID relies on this when it uses the
// result unchecked.
GStdObject* GPage::GetFirstSelectedObject() const
{
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected())
            return object;
    return const_cast<GPage*>(this);
}

uint32_t GPage::GetFirstSelectedID() const { return GetFirstSelectedObject()->GetID(); }
