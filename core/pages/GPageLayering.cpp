// Layering, alignment, links, locking and the subordinates of the selected
// page objects.
#include "core/pages/GPage.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pageobjects/GUIObject.h"
#include "core/foundation/GUtils.h"

namespace
{
void RecordLayeringUndo(const wchar_t* key)
{
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(key), false, false);
}

// One level of a folded list, reordered in place; unselected owners carry
// their own subordinates' level along.
void ReorderToFront(std::vector<GUIObject*>& level)
{
    std::vector<GUIObject*> kept;
    std::vector<GUIObject*> taken;
    for (GUIObject* object : level)
        if (object->IsSelected())
            taken.push_back(object);
        else
        {
            ReorderToFront(object->GetTempSubordinates());
            kept.push_back(object);
        }
    kept.insert(kept.end(), taken.begin(), taken.end());
    level.swap(kept);
}

void ReorderToBack(std::vector<GUIObject*>& level)
{
    std::vector<GUIObject*> kept;
    std::vector<GUIObject*> taken;
    for (GUIObject* object : level)
        if (object->IsSelected())
        {
            object->StopLocalEdit(true);
            taken.push_back(object);
        }
        else
        {
            ReorderToBack(object->GetTempSubordinates());
            kept.push_back(object);
        }
    taken.insert(taken.end(), kept.begin(), kept.end());
    level.swap(taken);
}

void ReorderForward(std::vector<GUIObject*>& level)
{
    bool passed = false;
    for (size_t i = level.size(); i-- > 0;)
    {
        if (!level[i]->IsSelected())
            passed = true;
        else if (passed && i + 1 < level.size())
            std::swap(level[i], level[i + 1]);
    }
    for (GUIObject* object : level)
        if (!object->IsSelected())
            ReorderForward(object->GetTempSubordinates());
}

void ReorderBackward(std::vector<GUIObject*>& level)
{
    bool passed = false;
    for (size_t i = 0; i < level.size(); ++i)
    {
        if (!level[i]->IsSelected())
            passed = true;
        else if (passed && i > 0)
        {
            level[i]->StopLocalEdit(true);
            std::swap(level[i], level[i - 1]);
        }
    }
    for (GUIObject* object : level)
        if (!object->IsSelected())
            ReorderBackward(object->GetTempSubordinates());
}

// Each object followed by its subordinates in pre-order.
std::vector<GUIObject*> Unfold(const std::vector<GUIObject*>& level)
{
    std::vector<GUIObject*> flat;
    for (GUIObject* object : level)
    {
        flat.push_back(object);
        object->CollapseTempSubordinateList(&flat);
    }
    return flat;
}
}   // namespace

// --- Layering ----------------------------------------------------------------------------

void GPage::BreakSubordinateCycles()
{
    for (GUIObject* object : GetDisplayList())
    {
        std::set<GUIObject*> chain{object};
        GUIObject* current = object;
        while (current->GetSubordinateToID() != 0)
        {
            auto* owner = dynamic_cast<GUIObject*>(FindChildByID(current->GetSubordinateToID()));
            if (owner == nullptr)
                break;
            if (!chain.insert(owner).second)
            {
                current->SetSubordinateToID(0);
                break;
            }
            current = owner;
        }
    }
}

void GPage::BuildDisplayListForLayering()
{
    BreakSubordinateCycles();
    const std::vector<GUIObject*> objects = GetDisplayList();
    std::unordered_map<uint32_t, GUIObject*> byID;
    for (GUIObject* object : objects)
    {
        object->GetTempSubordinates().clear();
        byID[object->GetID()] = object;
    }
    // Only the objects that stand under no owner of the page fold; an
    // owner's fold carries its subordinates at every depth.
    for (GUIObject* object : objects)
    {
        auto owner = byID.find(object->GetSubordinateToID());
        const bool underOwner = object->GetSubordinateToID() != 0 && owner != byID.end() &&
                                owner->second != object && owner->second->IsBroadcastingTo(object->GetID());
        if (!underOwner && FindChildByID(object->GetID()) != nullptr)
            object->BuildTempSubordinateList();
    }
}

void GPage::ReorderFolded(std::vector<GUIObject*>& folded)
{
    const std::vector<GUIObject*> flat = Unfold(folded);
    std::vector<GStdObject*>& children = GetChildren();
    std::vector<GStdObject*> others;
    for (GStdObject* child : children)
        if (dynamic_cast<GUIObject*>(child) == nullptr)
            others.push_back(child);
    children.assign(flat.begin(), flat.end());
    children.insert(children.end(), others.begin(), others.end());
    folded = flat;
}

void GPage::MoveSelectedToFront(std::vector<GUIObject*>& objects)
{
    ReorderToFront(objects);
    objects = Unfold(objects);
}

void GPage::MoveSelectedForward(std::vector<GUIObject*>& objects)
{
    ReorderForward(objects);
    objects = Unfold(objects);
}

void GPage::MoveSelectedBackward(std::vector<GUIObject*>& objects)
{
    ReorderBackward(objects);
    objects = Unfold(objects);
}

void GPage::MoveSelectedToBack(std::vector<GUIObject*>& objects)
{
    ReorderToBack(objects);
    objects = Unfold(objects);
}

void GPage::LayerSelectedObjects(int message, bool recordUndo)
{
    if (recordUndo)
        RecordLayeringUndo(L"IDSX_LAYEROBJECTS");
    BuildDisplayListForLayering();
    std::vector<GUIObject*> folded = GetDisplayList();
    switch (message)
    {
    case kMsgMoveToFront:
        ReorderToFront(folded);
        break;
    case kMsgMoveForward:
        ReorderForward(folded);
        break;
    case kMsgMoveBackward:
        ReorderBackward(folded);
        break;
    case kMsgMoveToBack:
        ReorderToBack(folded);
        break;
    default:
        break;
    }
    ReorderFolded(folded);
    NotifyObjectsChanged();
    XInvalidateAllObjects();
}

void GPage::MoveObjectsToFront(const std::vector<uint32_t>& ids)
{
    const std::vector<uint32_t> selected = GetSelectedIDs();
    SelectAll(false);
    SelectObjectsByID(ids);
    LayerSelectedObjects(kMsgMoveToFront, false);
    SelectAll(false);
    SelectObjectsByID(selected);
    NotifyObjectsChanged();
}

void GPage::MoveObjectsToBack(const std::vector<uint32_t>& ids)
{
    const std::vector<uint32_t> selected = GetSelectedIDs();
    SelectAll(false);
    SelectObjectsByID(ids);
    LayerSelectedObjects(kMsgMoveToBack, false);
    SelectAll(false);
    SelectObjectsByID(selected);
    NotifyObjectsChanged();
}

// --- Alignment -------------------------------------------------------------------------

void GPage::AlignObjects(int message)
{
    RecordLayeringUndo(L"IDSX_ALIGNOBJECTS");
    std::vector<GUIObject*> selected = GetListOfSelected(0);
    std::vector<GUIObject*> subordinates;
    std::vector<GUIObject*> independents;
    for (GUIObject* object : selected)
        (object->IsSubordinate() ? subordinates : independents).push_back(object);
    auto unite = [](const std::vector<GUIObject*>& objects) {
        GRealRect united;
        for (size_t i = 0; i < objects.size(); ++i)
            united = i == 0 ? objects[i]->GetXBounds() : GRealRect::Union(united, objects[i]->GetXBounds());
        united.Normalize();
        return united;
    };
    const bool onSubordinates = independents.size() < 2;
    const std::vector<GUIObject*>& group = onSubordinates ? subordinates : independents;
    GRealRect r = unite(group);
    const double n = double(group.size());

    if (message == kMsgDistributeAcross)
        std::stable_sort(selected.begin(), selected.end(),
                         [](GUIObject* a, GUIObject* b) { return a->GetXBounds().left < b->GetXBounds().left; });
    else if (message == kMsgDistributeDown)
        std::stable_sort(selected.begin(), selected.end(),
                         [](GUIObject* a, GUIObject* b) { return a->GetXBounds().top < b->GetXBounds().top; });

    int k = 0;
    for (GUIObject* object : selected)
    {
        if (std::find(group.begin(), group.end(), object) == group.end())
            continue;
        ++k;
        GRealRect b = object->GetXBounds();
        b.Normalize();
        double dx = 0.0;
        double dy = 0.0;
        switch (message)
        {
        case kMsgAlignTop:
            dy = r.top - b.top;
            break;
        case kMsgAlignLeft:
            dx = r.left - b.left;
            break;
        case kMsgAlignRight:
            dx = r.right - b.right;
            break;
        case kMsgAlignBottom:
            dy = r.bottom - b.bottom;
            break;
        case kMsgAlignCenterH:
            dx = (r.left + r.right) / 2.0 - (b.left + b.right) / 2.0;
            break;
        case kMsgAlignCenterV:
            dy = (r.top + r.bottom) / 2.0 - (b.top + b.bottom) / 2.0;
            break;
        case kMsgDistributeAcross:
        {
            const double w = (r.GetWidth() - (n - 1.0) * 0.05) / n;
            const double left = r.left + (k - 1) * (w + 0.05);
            if (!object->IsLocked())
                object->SetXBoundsAtLeastMinimum(GRealRect(left, r.top, left + w, r.bottom), true);
            break;
        }
        case kMsgDistributeDown:
        {
            const double h = (r.GetHeight() - (n - 1.0) * 0.05) / n;
            const double top = r.top + (k - 1) * (h + 0.05);
            if (!object->IsLocked())
                object->SetXBoundsAtLeastMinimum(GRealRect(r.left, top, r.right, top + h), true);
            break;
        }
        case kMsgSameWidth:
        case kMsgSameHeight:
            if (k == 1)
                r = b;
            else if (!object->IsLocked())
            {
                const double w = message == kMsgSameWidth ? r.GetWidth() : b.GetWidth();
                const double h = message == kMsgSameHeight ? r.GetHeight() : b.GetHeight();
                object->SetXBoundsAtLeastMinimum(GRealRect(b.left, b.top, b.left + w, b.top + h), true);
            }
            break;
        default:
            break;
        }
        if (object->IsLocked())
            continue;
        object->OffsetBounds(dx, dy);
        if (object->IsSubordinate())
            if (auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(object->GetSubordinateToID())))
            {
                const GRealRect now = object->GetXBounds();
                const GRealRect o = owner->GetXBounds();
                object->SetSubordinateOffsetPoint(GRealPoint(now.left - o.left, now.top - o.top));
            }
        object->ConstrainToPage();
    }
    XInvalidateAllObjects();
}

// --- Links and locks -------------------------------------------------------------------------

void GPage::XLinkObjects(const std::vector<uint32_t>& ids)
{
    RecordLayeringUndo(L"IDSX_UNDO_XLINK");
    // Only 2-D graphs join: another object listed does not enter the lists.
    std::vector<uint32_t> graphs;
    for (uint32_t id : ids)
        if (dynamic_cast<GUIGraph2D*>(FindObjectByID(id)) != nullptr)
            graphs.push_back(id);
    GUIGraph2D* first = nullptr;
    for (uint32_t id : graphs)
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
        if (graph == nullptr)
            continue;
        if (first == nullptr)
            first = graph;
        else
        {
            graph->SetXMin(first->GetXMin(), false);
            graph->SetXMax(first->GetXMax(), false);
            graph->SetXLogAxis(first->IsXLogAxis());
        }
        graph->AddXLinkIDs(graphs);
        graph->XInvalidate();
    }
    OS_XInvalidatePage();
}

void GPage::YLinkObjects(const std::vector<uint32_t>& ids)
{
    RecordLayeringUndo(L"IDSX_UNDO_YLINK");
    GUIObject* first = nullptr;
    for (uint32_t id : ids)
    {
        auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id));
        if (object == nullptr)
            continue;
        object->AddYLinkIDs(ids);
        if (first == nullptr)
            first = object;
        else
        {
            object->SetAxisMin(first->GetAxisMin());
            object->SetAxisMax(first->GetAxisMax());
            object->SetLogAxis(first->IsLogAxis());
        }
        object->AddYLinkIDs(ids);
    }
    XInvalidateAllObjects();
}

void GPage::UnlinkObjects(const std::vector<uint32_t>& ids)
{
    RecordLayeringUndo(L"IDSX_UNDO_UNLINK");
    for (uint32_t id : ids)
        if (auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id)))
        {
            object->SetXLinkIDs(std::vector<uint32_t>());
            object->SetYLinkIDs(std::vector<uint32_t>());
        }
    GStdObject* root = GetParent() != nullptr ? GetParent() : this;
    for (uint32_t id : root->GetAllDescendantIDs())
        if (auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id)))
        {
            // Only partners in a list stop being listened to; an owner keeps
            // its subordinates.
            std::vector<uint32_t> x;
            std::vector<uint32_t> y;
            for (uint32_t unlinked : ids)
            {
                const std::vector<uint32_t> xs = object->GetXLinkIDs();
                if (ContainsID(xs, unlinked))
                    x.push_back(unlinked);
                const std::vector<uint32_t> ys = object->GetYLinkIDs();
                if (ContainsID(ys, unlinked))
                    y.push_back(unlinked);
            }
            if (!x.empty())
                object->RemoveXLinkIDs(x);
            if (!y.empty())
                object->RemoveYLinkIDs(y);
        }
    XInvalidateAllObjects();
}

void GPage::LockSelected(bool lock)
{
    RecordLayeringUndo(L"IDSX_LOCKUNLOCK");
    for (GUIObject* object : GetListOfSelected(0))
    {
        object->SetLocked(lock);
        object->XInvalidate();
    }
}

// --- Subordinates -------------------------------------------------------------------------

void GPage::SelectMissingSubordinates()
{
    for (GUIObject* object : GetListOfSelected(0))
    {
        std::vector<GUIObject*> deep;
        object->GetDeepSubordinateObjects(&deep);
        for (GUIObject* subordinate : deep)
            subordinate->SetSelected(true);
    }
}

void GPage::RemoveDanglingSubordinates(std::vector<GUIObject*>& objects) const
{
    std::set<uint32_t> listed;
    for (GUIObject* object : objects)
        listed.insert(object->GetID());
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&](GUIObject* object) {
                                     return object->IsSubordinate() && listed.count(object->GetSubordinateToID()) == 0;
                                 }),
                  objects.end());
}

void GPage::RemoveDanglingSubordinates(std::vector<uint32_t>& ids) const
{
    std::vector<GUIObject*> objects;
    for (uint32_t id : ids)
        if (auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id)))
            objects.push_back(object);
    RemoveDanglingSubordinates(objects);
    ids.clear();
    for (GUIObject* object : objects)
        ids.push_back(object->GetID());
}
