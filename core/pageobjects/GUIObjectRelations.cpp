// Subordinates, X and Y link groups and arrowhead anchoring.  Every ID is
// looked up again on use; IDs of objects that no longer exist are passed
// over, and an owner chain that comes back to itself is never followed
// twice.
#include "core/pageobjects/GUIObject.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIArrowhead.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/foundation/GUtils.h"

namespace
{
// Null comes back both for an ID that finds nothing and for an object that is not a GUIObject, so
// callers need only one test for the two cases.
GUIObject* PageObjectOfID(uint32_t id) { return dynamic_cast<GUIObject*>(FindObjectByID(id)); }

// Erases in place and keeps the order of the rest. Only an ID that FindObjectByID cannot find is
// dropped; the ID of an object of another kind stays, although PageObjectOfID would give null for
// it.
void DropDeadIDs(std::vector<uint32_t>& ids)
{
    ids.erase(std::remove_if(ids.begin(), ids.end(), [](uint32_t id) { return FindObjectByID(id) == nullptr; }),
              ids.end());
}

// Puts each level in front of what the list already holds, so a subordinate stands before its
// owner. If A owns B and C, and B owns D, the list goes from [B, C] to [D, B, C].
void CollectDeep(const GUIObject* object, std::vector<GUIObject*>* list, std::set<const GUIObject*>* seen)
{
    std::vector<GUIObject*> direct;
    // The whole level is marked as seen before the descent, so an object met again through a loop
    // of owners is neither listed nor entered a second time.
    for (GUIObject* subordinate : object->GetSubordinateObjects(0))
        if (seen->insert(subordinate).second)
            direct.push_back(subordinate);
    list->insert(list->begin(), direct.begin(), direct.end());
    for (GUIObject* subordinate : direct)
        CollectDeep(subordinate, list, seen);
}

// Lifts the subordinate tree off the parent into nested temp lists, which UnfoldSubordinates reads
// back. The set holds the objects already entered, so a looping owner chain ends at the first
// object met again.
void FoldSubordinates(GUIObject* object, std::set<GUIObject*>* folding)
{
    std::vector<GUIObject*>& temp = object->GetTempSubordinates();
    temp.clear();
    folding->insert(object);
    GStdObject* parent = object->GetParent();
    for (GUIObject* subordinate : object->GetSubordinateObjects(0))
    {
        if (folding->count(subordinate) != 0)
            continue;
        // The descent comes before the removal, because a subordinate's own subordinates are
        // looked up among the children of its parent. The loop runs over a returned copy, so
        // removing children does not disturb it.
        FoldSubordinates(subordinate, folding);
        if (parent != nullptr)
            parent->RemoveChildByID(subordinate->GetID());
        temp.push_back(subordinate);
    }
}

// Writes the folded tree owner first: with B and C folded under A, and D under B, the output is B,
// D, C. The object the walk starts from is not put in.
void UnfoldSubordinates(GUIObject* object, std::vector<GUIObject*>* output, size_t depth)
{
    std::vector<GUIObject*> temp;
    // The swap empties the object's list before the descent, so coming back to the same object
    // finds nothing to repeat.
    temp.swap(object->GetTempSubordinates());
    // A fold never nests deeper than the objects it lifted.
    if (depth > 100000)
        return;
    for (GUIObject* subordinate : temp)
    {
        output->push_back(subordinate);
        UnfoldSubordinates(subordinate, output, depth + 1);
    }
}
}   // namespace

// --- Subordinates -------------------------------------------------------------------

std::vector<GUIObject*> GUIObject::GetSubordinateObjects(int type) const
{
    // Subordinates are siblings of their owner, not its children, so an object without a parent
    // has none. Two marks must agree: the sibling's fSubordinateToID and this object's broadcast
    // entry for it. The result follows the order of the parent's children.
    std::vector<GUIObject*> found;
    GStdObject* parent = GetParent();
    if (parent == nullptr)
        return found;
    const uint32_t id = GetID();
    for (GStdObject* child : parent->GetChildren())
    {
        if (child == nullptr || child == this)
            continue;
        auto* object = dynamic_cast<GUIObject*>(child);
        if (object == nullptr || object->fSubordinateToID != id)
            continue;
        // Type 0 matches every type. A sibling that names this owner but is not broadcast to is
        // left to GetUnlistedSubordinateObjects.
        if ((type == 0 || object->GetStdType() == type) && IsBroadcastingTo(object->GetID()))
            found.push_back(object);
    }
    return found;
}

std::vector<uint32_t> GUIObject::GetSubordinateIDs(int type) const
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetSubordinateObjects(type))
        ids.push_back(object->GetID());
    return ids;
}

// Finds the siblings that still name this object as owner but have no broadcast entry, which is
// the state TagSubordinate leaves behind.
std::vector<GUIObject*> GUIObject::GetUnlistedSubordinateObjects() const
{
    std::vector<GUIObject*> found;
    GStdObject* parent = GetParent();
    if (parent == nullptr)
        return found;
    for (GStdObject* child : parent->GetChildren())
    {
        auto* object = dynamic_cast<GUIObject*>(child);
        if (object != nullptr && object != this && object->fSubordinateToID == GetID() &&
            !IsBroadcastingTo(object->GetID()))
            found.push_back(object);
    }
    return found;
}

void GUIObject::GetDeepSubordinateObjects(std::vector<GUIObject*>* list) const
{
    OSAssert(list != nullptr, "GUIObject", "GetDeepSubordinateObjects", __LINE__);
    // Seeding the set with this object keeps it out of its own result. Objects the caller's list
    // already holds are seeded too, so they are not added twice, and the walk does not descend
    // through them.
    std::set<const GUIObject*> seen{this};
    for (GUIObject* object : *list)
        seen.insert(object);
    CollectDeep(this, list, &seen);
}

void GUIObject::GetDeepSubordinateIDs(std::vector<uint32_t>* list) const
{
    OSAssert(list != nullptr, "GUIObject", "GetDeepSubordinateIDs", __LINE__);
    // Unlike the object form, which adds to what the list holds, the ID form starts from an empty
    // list.
    list->clear();
    std::vector<GUIObject*> objects;
    GetDeepSubordinateObjects(&objects);
    for (GUIObject* object : objects)
        list->push_back(object->GetID());
}

std::vector<uint32_t> GUIObject::GetDeepSubordinateIDs() const
{
    std::vector<uint32_t> ids;
    GetDeepSubordinateIDs(&ids);
    return ids;
}

void GUIObject::AddSubordinateObject(GUIObject* object)
{
    if (object == nullptr || object == this)
        return;
    // The current subordinates are read before the new object is tied, so the insertion refers to
    // the last existing one, or to this object when there is none.
    const std::vector<GUIObject*> current = GetSubordinateObjects(0);
    GUIObject* last = current.empty() ? this : current.back();
    if (GStdObject* parent = GetParent())
        InsertObject(parent, object, last->GetID(), true);
    // Both marks are needed, since GetSubordinateObjects tests the owner ID and the broadcast
    // entry; with one missing the object would not be listed.
    object->fSubordinateToID = GetID();
    AddBroadcastTo(object->GetID());
    object->SetParent(GetParent());
    if (GPage* page = GetOwningPage())
        page->NotifyObjectsChanged();
    object->XInvalidate();
}

// The owner ID stays in place, so the object moves from the listed to the unlisted subordinates.
// The broadcast entry goes even when the ID no longer finds an object.
void GUIObject::TagSubordinate(uint32_t id)
{
    RemoveBroadcastTo(id);
    if (GUIObject* object = PageObjectOfID(id))
    {
        object->XInvalidate();
        object->SetTagged(true);
    }
}

void GUIObject::SelectDeepSubordinates(bool select)
{
    std::vector<GUIObject*> deep;
    GetDeepSubordinateObjects(&deep);
    for (GUIObject* object : deep)
        object->SetSelected(select);
}

void GUIObject::BuildTempSubordinateList()
{
    std::set<GUIObject*> folding;
    FoldSubordinates(this, &folding);
}

// Appends to the output and empties the temp lists on the way, so a second call without a new
// BuildTempSubordinateList adds nothing. It inserts nothing under the parent.
void GUIObject::CollapseTempSubordinateList(std::vector<GUIObject*>* output)
{
    OSAssert(output != nullptr, "GUIObject", "CollapseTempSubordinateList", __LINE__);
    UnfoldSubordinates(this, output, 0);
}

// Scales each direct subordinate's offset with the bounds: when the width goes from 2 to 3, an x
// offset of 1 becomes 1.5. An axis whose old length is zero keeps its offset, which avoids the
// division.
void GUIObject::ResizeInternalObjects(const GRealRect& oldBounds, const GRealRect& newBounds)
{
    const double oldWidth = oldBounds.GetWidth();
    const double oldHeight = oldBounds.GetHeight();
    for (GUIObject* subordinate : GetSubordinateObjects(0))
    {
        GRealPoint offset = subordinate->GetSubordinateOffsetPoint();
        if (oldWidth != 0.0)
            offset.x *= newBounds.GetWidth() / oldWidth;
        if (oldHeight != 0.0)
            offset.y *= newBounds.GetHeight() / oldHeight;
        // An offset that is not finite on either axis is dropped whole and the stored one stays.
        // The subordinate is told of the new bounds in both cases.
        if (std::isfinite(offset.x) && std::isfinite(offset.y))
            subordinate->SetSubordinateOffsetPoint(offset);
        subordinate->OwnerBoundsChanged();
    }
}

// --- Links ----------------------------------------------------------------------------

std::vector<uint32_t> GUIObject::GetYLinkIDs()
{
    // Reading also prunes: dead IDs leave the stored list for good, which is why this getter is
    // not const.
    DropDeadIDs(fYLinkIDs);
    return fYLinkIDs;
}

// Replaces the list in place, so ids must not be the same vector as links: the clear would empty
// it first. This object's own ID is left out, while duplicates and dead IDs are not filtered here.
void GUIObject::SetLinkIDs(std::vector<uint32_t>& links, const std::vector<uint32_t>& ids)
{
    links.clear();
    for (uint32_t id : ids)
        if (id != GetID())
            links.push_back(id);
    for (uint32_t id : links)
        AddBroadcastTo(id);
}

void GUIObject::SetXLinkIDs(const std::vector<uint32_t>& ids) { SetLinkIDs(fXLinkIDs, ids); }

void GUIObject::SetYLinkIDs(const std::vector<uint32_t>& ids) { SetLinkIDs(fYLinkIDs, ids); }

void GUIObject::AddLinkIDs(std::vector<uint32_t>& links, const std::vector<uint32_t>& ids, LinkGroupGetter group)
{
    for (uint32_t id : ids)
    {
        if (id == GetID())
            continue;
        GUIObject* other = PageObjectOfID(id);
        if (other == nullptr)
            continue;
        // Joining one object joins its whole group: if B is linked to C, adding B brings in both.
        // The group may lead back to this object, hence the test against its own ID below.
        std::vector<uint32_t> members;
        (other->*group)(&members);
        DropDeadIDs(members);
        for (uint32_t member : members)
            if (member != GetID() && !ContainsID(links, member))
                links.push_back(member);
    }
    for (uint32_t id : links)
        AddBroadcastTo(id);
}

void GUIObject::AddXLinkIDs(const std::vector<uint32_t>& ids) { AddLinkIDs(fXLinkIDs, ids, &GUIObject::GetAllXLinks); }

void GUIObject::AddYLinkIDs(const std::vector<uint32_t>& ids) { AddLinkIDs(fYLinkIDs, ids, &GUIObject::GetAllYLinks); }

void GUIObject::AddYLinkID(uint32_t id) { AddYLinkIDs(std::vector<uint32_t>{id}); }

// Changes only this object's side. The lists of the objects named are left alone, so cutting a
// link both ways needs a call on each, as UnlinkX makes on its partners.
void GUIObject::RemoveLinkIDs(std::vector<uint32_t>& links, const std::vector<uint32_t>& ids)
{
    links.erase(std::remove_if(links.begin(), links.end(), [&](uint32_t id) { return ContainsID(ids, id); }),
                links.end());
    for (uint32_t id : ids)
        RemoveBroadcastTo(id);
}

void GUIObject::RemoveXLinkIDs(const std::vector<uint32_t>& ids) { RemoveLinkIDs(fXLinkIDs, ids); }

void GUIObject::RemoveYLinkIDs(const std::vector<uint32_t>& ids) { RemoveLinkIDs(fYLinkIDs, ids); }

void GUIObject::RemoveXLinkID(uint32_t id) { RemoveXLinkIDs(std::vector<uint32_t>{id}); }

void GUIObject::RemoveYLinkID(uint32_t id) { RemoveYLinkIDs(std::vector<uint32_t>{id}); }

void GUIObject::UnlinkX()
{
    // A copy is walked, so changes to fXLinkIDs during the calls cannot upset the loop.
    const std::vector<uint32_t> partners = fXLinkIDs;
    for (uint32_t id : partners)
        if (GUIObject* other = PageObjectOfID(id))
            if (other != this)
                other->RemoveXLinkID(GetID());
    fXLinkIDs.clear();
}

// Depth-first walk in which the list doubles as the visited set. Each object adds itself before it
// follows its links, which ends loops: with A, B and C linked in a ring, starting at A gives each
// of them once.
void GUIObject::GetAllLinks(std::vector<uint32_t>* list, std::vector<uint32_t> links, LinkGroupGetter group)
{
    OSAssert(list != nullptr, "GUIObject", "GetAllLinks", __LINE__);
    if (ContainsID(*list, GetID()))
        return;
    list->push_back(GetID());
    for (uint32_t id : links)
        if (!ContainsID(*list, id))
            if (GUIObject* other = PageObjectOfID(id))
                (other->*group)(list);
}

void GUIObject::GetAllXLinks(std::vector<uint32_t>* list) { GetAllLinks(list, fXLinkIDs, &GUIObject::GetAllXLinks); }

void GUIObject::GetAllYLinks(std::vector<uint32_t>* list)
{
    GetAllLinks(list, GetYLinkIDs(), &GUIObject::GetAllYLinks);
}

// Looks at the direct Y links only, not at the whole group, and does not ask this object itself.
bool GUIObject::IsColumnInYLinks(uint32_t columnID)
{
    const std::vector<uint32_t> links = fYLinkIDs;
    for (uint32_t id : links)
        if (GUIObject* other = PageObjectOfID(id))
            if (other->DisplaysColumn(columnID))
                return true;
    return false;
}

// An owner ID of zero stands for no owner, so it is not looked up. Broadcast entries are not
// touched here.
void GUIObject::RemoveDanglingLinks()
{
    if (fSubordinateToID != 0 && FindObjectByID(fSubordinateToID) == nullptr)
        fSubordinateToID = 0;
    DropDeadIDs(fXLinkIDs);
    DropDeadIDs(fYLinkIDs);
}

// --- Arrowheads and annotations ----------------------------------------------------------

bool GUIObject::XSetArrowheadAnchorFromLogicalPoint(GUIArrowhead* arrowhead, const GRealPoint& point)
{
    OSAssert(arrowhead != nullptr, "GUIObject", "XSetArrowheadAnchorFromLogicalPoint", __LINE__);
    // A width or height of zero has no fraction to compute; the anchor then keeps its value and
    // the caller gets false.
    const GRealRect b = GetBounds();
    if (b.GetWidth() == 0.0 || b.GetHeight() == 0.0)
        return false;
    // The anchor is a fraction of the bounds: with left 2 and width 4, x = 3 gives 0.25. It is not
    // clamped, so a point outside gives a value below 0 or above 1.
    arrowhead->anchorPoint = GRealPoint((point.x - b.left) / b.GetWidth(), (point.y - b.top) / b.GetHeight());
    return true;
}

// The inverse of XSetArrowheadAnchorFromLogicalPoint. With left 2, width 4 and anchor 0.25 the
// centre is at x = 3, and an arrowhead 0.5 wide then spans 2.75 to 3.25; its size is kept.
void GUIObject::XSetArrowheadPositionFromAnchor(GUIArrowhead* arrowhead)
{
    OSAssert(arrowhead != nullptr, "GUIObject", "XSetArrowheadPositionFromAnchor", __LINE__);
    const GRealRect b = GetBounds();
    const double x = b.left + b.GetWidth() * arrowhead->anchorPoint.x;
    const double y = b.top + b.GetHeight() * arrowhead->anchorPoint.y;
    const GRealRect own = arrowhead->GetXBounds();
    const double w = own.GetWidth();
    const double h = own.GetHeight();
    arrowhead->SetXBounds(GRealRect(x - w / 2.0, y - h / 2.0, x + w / 2.0, y + h / 2.0));
}

GUIObject* GUIObject::AddTextAnnotationWithOffset()
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    OSAssert(page != nullptr, "GUIObject", "AddTextAnnotationWithOffset", __LINE__);
    auto* annotation = dynamic_cast<GUITextAnnotation*>(CreateUIObjectByType(kStdTypePageTextAnnotation, page));
    OSAssert(annotation != nullptr, "GUIObject", "AddTextAnnotationWithOffset", __LINE__);

    const GRealRect b = GetBounds();
    const double s = 0.75;
    // Taken before the annotation is added, so the new one cannot block its own place.
    const std::vector<GUIObject*> subordinates = GetSubordinateObjects(0);
    auto taken = [&](double x, double y) {
        for (GUIObject* subordinate : subordinates)
        {
            const GRealRect r = subordinate->GetXBounds();
            if (std::fabs(r.left - x) < kMinRealMagnitude && std::fabs(r.top - y) < kMinRealMagnitude)
                return true;
        }
        return false;
    };
    // The candidates never repeat, so a free one comes after at most as many
    // tries as there are subordinates.
    int n = 2;
    double x = b.left;
    double y = b.top;
    // Candidates run down a diagonal in steps of 0.75. With bounds 3 wide and 2 high at the origin
    // they are (0.75, 0.75) and (1.5, 1.5); the next y, 2.25, is past the bottom, so a new column
    // starts.
    for (size_t tries = 0; tries <= subordinates.size() + 1; ++tries)
    {
        x += s;
        bool nextColumn = x > b.right;
        if (!nextColumn)
        {
            y += s;
            nextColumn = y > b.bottom;
        }
        if (nextColumn)
        {
            // The first new column has n = 3 and starts at (2.25, 1.875) from the corner, the next
            // has n = 4 and starts at (3, 1.5). These starts are not tested against the bounds, so
            // in a small object they can lie outside it.
            ++n;
            x = b.left + n * s;
            y = b.top + 2.0 * s + (n % 2 == 1 ? s / 2.0 : 0.0);
        }
        if (!taken(x, y))
            break;
    }

    AddSubordinateObject(annotation);
    const GRealRect own = annotation->GetXBounds();
    annotation->SetXBounds(GRealRect(x, y, x + own.GetWidth(), y + own.GetHeight()));
    // The offset is measured from this object's top left corner, the form ResizeInternalObjects
    // scales later.
    annotation->SetSubordinateOffsetPoint(GRealPoint(x - b.left, y - b.top));
    annotation->SetSelected(true);
    annotation->CreateFirstArrowhead();
    PostAsyncMessageToID(annotation->GetID(), kMsgStartLocalEdit, "GUIObject", "AddTextAnnotationWithOffset", __LINE__);
    XInvalidate();
    return annotation;
}
