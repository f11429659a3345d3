// The data table's column list operations: neighbours, insertion and
// moves, adding columns and data sets, and columns brought to the front.
#include "GUITable.h"

#include <algorithm>

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GColumn.h"
#include "GDataSet.h"
#include "GDataWorld.h"
#include "GStdTypes.h"
#include "GUtils.h"

namespace
{
GColumn* ListedColumn(uint32_t id) { return dynamic_cast<GColumn*>(FindObjectByID(id)); }

GDataWorld* ColumnsDataWorld()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetDataWorld() : nullptr;
}
}  // namespace

// The two special results differ: an ID that is not shown comes back unchanged, while the last
// column gives 0, which InsertColumnBefore reads as "at the end".
uint32_t GUITable::GetNextColumnID(uint32_t id) const
{
    OSAssert(!shownColumns.empty(), "GUITable", "GetNextColumnID", __LINE__);
    auto found = std::find(shownColumns.begin(), shownColumns.end(), id);
    if (found == shownColumns.end())
        return id;
    ++found;
    return found == shownColumns.end() ? 0 : *found;
}

// Unlike GetNextColumnID this has no 0 result: the first column, like an ID that is not shown,
// gives itself.
uint32_t GUITable::GetPreviousColumnID(uint32_t id) const
{
    OSAssert(!shownColumns.empty(), "GUITable", "GetPreviousColumnID", __LINE__);
    auto found = std::find(shownColumns.begin(), shownColumns.end(), id);
    if (found == shownColumns.end() || found == shownColumns.begin())
        return id;
    return *(found - 1);
}

// Inserts a new column or moves a shown one; before = 0 means the end. False means that the ID is
// no column or that it already stands at the requested place. With {3, 7, 9}, moving 9 before 3
// gives {9, 3, 7}, while moving 3 before 7 changes nothing.
bool GUITable::InsertColumnBefore(uint32_t id, uint32_t before, bool listen)
{
    GColumn* column = ListedColumn(id);
    if (column == nullptr)
        return false;
    if (!shownColumns.empty())
    {
        if (before == 0 && id == GetLastVisibleColumnID())
            return false;
        if (before == id)
            return false;
        if (before != 0 && GetPreviousColumnID(before) == id)
            return false;
    }
    // Taking the ID out first turns a second insertion into a move, so no column is listed twice.
    // The place must be looked up afterwards, because erasing invalidates iterators. A before that
    // is not listed is found as end(), so the column is appended.
    shownColumns.erase(std::remove(shownColumns.begin(), shownColumns.end(), id), shownColumns.end());
    auto place = before == 0 ? shownColumns.end() : std::find(shownColumns.begin(), shownColumns.end(), before);
    shownColumns.insert(place, id);
    if (listen)
    {
        // The table listens to the column's parent as well as to the column itself.
        column->AddBroadcastTo(GetID());
        if (GStdObject* owner = column->GetParent())
            owner->AddBroadcastTo(GetID());
    }
    return true;
}

bool GUITable::AddColumns(const std::vector<uint32_t>& ids, uint32_t before)
{
    const std::vector<uint32_t> expanded = ExpandDataSetIDsToColumnIDs(ids);
    if (expanded.empty())
        return false;
    for (uint32_t id : expanded)
    {
        uint32_t place = before;
        if (before == 0)
        {
            GColumn* column = ListedColumn(id);
            GStdObject* owner = column != nullptr ? column->GetParent() : nullptr;
            // Without a given place, a column joins the others of its parent. The loop does not
            // stop at the first match, so the last one decides: with {1, 2, 8}, where 1 and 2
            // share the parent of new column 3, place becomes 8 and the list {1, 2, 3, 8}.
            for (size_t i = 0; i < shownColumns.size() && owner != nullptr; ++i)
            {
                GColumn* shown = ListedColumn(shownColumns[i]);
                if (shown != nullptr && shown->GetParent() == owner)
                    place = i + 1 < shownColumns.size() ? shownColumns[i + 1] : 0;
            }
            // The caller may name the added column itself as before; its next neighbour then
            // serves as the place, which keeps it where it is.
            if (place == id)
                place = GetNextColumnID(id);
        }
        InsertColumnBefore(id, place, true);
    }
    ScrollColumnIntoView(expanded.front());
    XInvalidate();
    return true;
}

bool GUITable::AddColumn(const cppstring& fullName, uint32_t before, bool listen)
{
    GDataWorld* world = ColumnsDataWorld();
    OSAssert(world != nullptr, "GUITable", "AddColumn", __LINE__);
    if (world == nullptr)
        return false;
    return InsertColumnBefore(world->GetObjectIDByFullName(fullName), before, listen);
}

bool GUITable::AddDescendantColumns(uint32_t objectID, uint32_t before)
{
    GDataWorld* world = ColumnsDataWorld();
    if (world == nullptr)
        return false;
    bool any = false;
    // The call must stay left of ||: with any first, the loop would insert nothing more after its
    // first success. Since each column goes directly before the same place, they keep their order.
    for (uint32_t id : world->GetDescendantColumnIDs(objectID))
        any = InsertColumnBefore(id, before, true) || any;
    return any;
}

bool GUITable::AddDescendantColumnsByName(const cppstring& fullName, uint32_t before)
{
    GDataWorld* world = ColumnsDataWorld();
    if (world == nullptr)
        return false;
    return AddDescendantColumns(world->GetObjectIDByFullName(fullName), before);
}

void GUITable::AddBrowsableDataSetColumns()
{
    GDataWorld* world = ColumnsDataWorld();
    if (world == nullptr)
        return;
    for (GStdObject* child : world->GetChildrenOfType(kStdTypeDataSet))
        if (auto* dataSet = dynamic_cast<GDataSet*>(child))
            if (dataSet->ShowInDataBrowser)
                AddDescendantColumns(dataSet->GetID(), 0);
}

void GUITable::AddNewDataColumns(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> collected;
    for (uint32_t id : ids)
    {
        GStdObject* object = FindObjectByID(id);
        if (auto* dataSet = dynamic_cast<GDataSet*>(object))
        {
            if (dataSet->ShowInDataBrowser)
                collected.push_back(id);
        }
        else if (auto* column = dynamic_cast<GColumn*>(object))
        {
            // A column counts only when its direct parent is a data set. Unknown IDs fail both
            // casts and are passed over.
            if (dynamic_cast<GDataSet*>(column->GetParent()) != nullptr)
                collected.push_back(id);
        }
    }
    if (collected.empty())
        return;
    // Data sets were collected by their own IDs; AddColumns expands them into columns.
    AddColumns(collected, 0);
    XInvalidate();
}

void GUITable::MoveColumnsToFront(const std::vector<uint32_t>& ids)
{
    if (shownColumns.empty())
        return;
    uint32_t p = shownColumns.front();
    for (uint32_t id : ids)
    {
        if (!IsColumnShown(id))
            continue;
        // p is the place behind the columns already moved. With {1, 2, 3, 4} and ids {3, 4}, p
        // stays 1 and the list ends as {3, 4, 1, 2}. When id is p itself nothing moves, and the
        // next line steps p past it.
        InsertColumnBefore(id, p, true);
        p = GetNextColumnID(id);
    }
    XInvalidate();
}
