// The data table's column list operations: neighbours, insertion and
// moves, adding columns and data sets, and columns brought to the front.
#include "core/table/GUITable.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GDragInfo.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"

namespace
{

// Drop kinds of the name strips: a drag from elsewhere, the table's own
// column drag.

}  // namespace

// Two results stand for special cases: an ID that is not shown comes back unchanged, and the last
// column gives 0, which InsertColumnBefore takes as the end of the list. With 5, 7, 9 shown, 7
// gives 9, 9 gives 0 and 4 gives 4. The list must not be empty.
uint32_t GUITable::GetNextColumnID(uint32_t id) const
{
    OSAssert(!shownColumns.empty(), "GUITable", "GetNextColumnID", __LINE__);
    auto found = std::find(shownColumns.begin(), shownColumns.end(), id);
    if (found == shownColumns.end())
        return id;
    ++found;
    return found == shownColumns.end() ? 0 : *found;
}

// There is no 0 here: the first column gives its own ID, as does one that is not shown. With 5, 7,
// 9 shown, 9 gives 7 and 5 gives 5. XDragOperationAllowedInArea compares the result with the ID it
// asked for to tell that nothing stands to the left.
uint32_t GUITable::GetPreviousColumnID(uint32_t id) const
{
    OSAssert(!shownColumns.empty(), "GUITable", "GetPreviousColumnID", __LINE__);
    auto found = std::find(shownColumns.begin(), shownColumns.end(), id);
    if (found == shownColumns.end() || found == shownColumns.begin())
        return id;
    return *(found - 1);
}

// Puts a column into the list, or moves it if it is already shown; a before of 0 means the end.
// False means that the list is unchanged, either because the ID names no column or because the
// column already stands in that place.
bool GUITable::InsertColumnBefore(uint32_t id, uint32_t before, bool listen)
{
    GColumn* column = FindColumnByID(id);
    if (column == nullptr)
        return false;
    // The neighbour lookups require a filled list, and in an empty one the column cannot already
    // be in place.
    if (!shownColumns.empty())
    {
        if (before == 0 && id == GetLastVisibleColumnID())
            return false;
        if (before == id)
            return false;
        if (before != 0 && GetPreviousColumnID(before) == id)
            return false;
    }
    // The old entry goes first, so that a move does not list the column twice. The place is looked
    // up only afterwards, because erasing invalidates iterators; a before that is not shown finds
    // the end, and the column is appended.
    shownColumns.erase(std::remove(shownColumns.begin(), shownColumns.end(), id), shownColumns.end());
    auto place = before == 0 ? shownColumns.end() : std::find(shownColumns.begin(), shownColumns.end(), before);
    shownColumns.insert(place, id);
    if (listen)
    {
        column->AddBroadcastTo(GetID());
        if (GStdObject* owner = column->GetParent())
            owner->AddBroadcastTo(GetID());
    }
    return true;
}

// Appends without looking for the ID in the list, so a column that is already shown would stand
// there twice; InsertColumnBefore is the way to move one.
void GUITable::AppendNewColumn(GColumn* column)
{
    OSAssert(column != nullptr, "GUITable", "AppendNewColumn", __LINE__);
    if (column == nullptr)
        return;
    shownColumns.push_back(column->GetID());
    column->AddBroadcastTo(GetID());
    if (GStdObject* owner = column->GetParent())
        owner->AddBroadcastTo(GetID());
}

// True means that there was a column to add, even if all of them already stood in place and the
// list is unchanged.
bool GUITable::AddColumns(const std::vector<uint32_t>& ids, uint32_t before, bool scrollIntoView)
{
    const std::vector<uint32_t> expanded = ExpandDataSetIDsToColumnIDs(ids);
    if (expanded.empty())
        return false;
    for (uint32_t id : expanded)
    {
        uint32_t place = before;
        // With no place given, a column joins its data set: the loop runs through the whole list,
        // so place ends up behind the last shown column with the same parent. With A1, A2, B1
        // shown, A3 gets B1 as its place and the list becomes A1, A2, A3, B1. A column whose
        // parent has none shown keeps 0 and goes to the end.
        if (before == 0)
        {
            GColumn* column = FindColumnByID(id);
            GStdObject* owner = column != nullptr ? column->GetParent() : nullptr;
            for (size_t i = 0; i < shownColumns.size() && owner != nullptr; ++i)
            {
                GColumn* shown = FindColumnByID(shownColumns[i]);
                if (shown != nullptr && shown->GetParent() == owner)
                    place = i + 1 < shownColumns.size() ? shownColumns[i + 1] : 0;
            }
            if (place == id)
                place = GetNextColumnID(id);
        }
        // A fixed place keeps the given order: 1 and then 2 before 9 gives 1, 2, 9.
        InsertColumnBefore(id, place, true);
    }
    if (scrollIntoView)
        ScrollColumnIntoView(expanded.front());
    XInvalidate();
    return true;
}

bool GUITable::AddColumn(const cppstring& fullName, uint32_t before, bool listen)
{
    GDataWorld* world = GetAppDataWorld();
    OSAssert(world != nullptr, "GUITable", "AddColumn", __LINE__);
    if (world == nullptr)
        return false;
    return InsertColumnBefore(world->GetObjectIDByFullName(fullName), before, listen);
}

bool GUITable::AddDescendantColumns(uint32_t objectID, uint32_t before)
{
    GDataWorld* world = GetAppDataWorld();
    if (world == nullptr)
        return false;
    bool any = false;
    // The insertion stands before the ||, so it runs for each column even after any has become
    // true; the other way round the first success would stop the rest.
    for (uint32_t id : world->GetDescendantColumnIDs(objectID))
        any = InsertColumnBefore(id, before, true) || any;
    return any;
}

bool GUITable::AddDescendantColumnsByName(const cppstring& fullName, uint32_t before)
{
    GDataWorld* world = GetAppDataWorld();
    if (world == nullptr)
        return false;
    return AddDescendantColumns(world->GetObjectIDByFullName(fullName), before);
}

void GUITable::AddBrowsableDataSetColumns()
{
    GDataWorld* world = GetAppDataWorld();
    if (world == nullptr)
        return;
    for (GStdObject* child : world->GetChildrenOfType(kStdTypeDataSet))
        if (auto* dataSet = dynamic_cast<GDataSet*>(child))
            if (dataSet->ShowInDataBrowser)
                AddDescendantColumns(dataSet->GetID(), 0);
}

// Data sets count only if they are marked for the data browser, columns only if their parent is a
// data set. Other IDs are dropped silently, and with none left the table is not touched.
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
            if (dynamic_cast<GDataSet*>(column->GetParent()) != nullptr)
                collected.push_back(id);
        }
    }
    if (collected.empty())
        return;
    // New columns of a data set the table shows leave the view where it is:
    // scrolled to them, the table would hide that data set's first columns,
    // its time among them.  A new data set is still scrolled to.
    const std::vector<uint32_t> expanded = ExpandDataSetIDsToColumnIDs(collected);
    GColumn* first = expanded.empty() ? nullptr : FindColumnByID(expanded.front());
    GStdObject* owner = first != nullptr ? first->GetParent() : nullptr;
    // Asked before AddColumns, which itself puts the data set into the table. The first column
    // alone decides for the whole batch.
    const bool joinsShownDataSet = owner != nullptr && ShowsDataSet(owner->GetID());
    AddColumns(collected, 0, !joinsShownDataSet);
    XInvalidate();
}

// Gathers the given columns at the front in the order of ids, skipping those not shown. p is the
// first place behind the ones already moved: with 1, 2, 3, 4 shown and ids 4, 2, first 4 and then
// 2 goes before 1, giving 4, 2, 1, 3.
void GUITable::MoveColumnsToFront(const std::vector<uint32_t>& ids)
{
    if (shownColumns.empty())
        return;
    uint32_t p = shownColumns.front();
    for (uint32_t id : ids)
    {
        if (!IsColumnShown(id))
            continue;
        InsertColumnBefore(id, p, true);
        p = GetNextColumnID(id);
    }
    XInvalidate();
}

// --- Drag and drop ------------------------------------------------------------------------------

bool GUITable::ValidateDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point)
{
    if (kind != kDragKindDataObjects || ids.empty())
        return false;
    const std::vector<uint32_t> expanded = ExpandDataSetIDsToColumnIDs(ids);
    if (expanded.empty())
        return false;
    if (shownColumns.empty())
        return true;
    const uint32_t c = ColumnAtPoint(point);
    const uint32_t last = GetLastVisibleColumnID();
    // One column that would really move is enough. Over column 3 of 1, 2, 3, dropping 2 or 3
    // changes nothing, while 1 is accepted. Where the point meets no column, only the last one is
    // refused.
    return std::any_of(expanded.begin(), expanded.end(), [&](uint32_t id) {
        if (c == 0)
            return id != last;
        return id != c && GetPreviousColumnID(c) != id;
    });
}

bool GUITable::AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point)
{
    if (!ValidateDragData(kind, ids, point))
        return false;
    GApplicationBrain* brain = GetAppBrain();
    if (brain != nullptr)
        brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAGANDDROP"), false, false);
    AddColumns(ExpandDataSetIDsToColumnIDs(ids), ColumnAtPoint(point));
    if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
        page->SelectAll(false);
    SetSelected(true);
    XInvalidate();
    return false;
}

void GUITable::XPrepareDropAreas(GDragInfo* drag)
{
    const std::vector<uint32_t>* ids = drag != nullptr ? drag->GetIDs() : nullptr;
    if (ids == nullptr || ids->empty())
        return;
    // The first ID alone decides which strip takes the drag; for other types no area is touched.
    const int type = GetStdTypeOfID(ids->front());
    const wchar_t* strip = type == kStdTypeDataColumn ? kAreaTableColumnNames
                           : type == kStdTypeDataSet  ? kAreaTableDataSetNames
                                                      : nullptr;
    if (strip == nullptr)
        return;
    auto found = fAreas.find(strip);
    if (found != fAreas.end())
        found->second.dropKind =
            drag->source == static_cast<GXPageElement*>(this) ? kDropKindOwnColumns : kDropKindOther;
}

namespace
{
// The dragged IDs when they are all columns dropped on the column-name strip.
const std::vector<uint32_t>* DroppedColumns(GDragInfo* drag, const cppstring& area)
{
    const std::vector<uint32_t>* ids = drag != nullptr ? drag->GetIDs() : nullptr;
    OSAssert(ids != nullptr && !ids->empty(), "GUITable", "XDragOperationAllowedInArea", __LINE__);
    if (ids == nullptr || ids->empty() || area != kAreaTableColumnNames)
        return nullptr;
    for (uint32_t id : *ids)
        if (GetStdTypeOfID(id) != kStdTypeDataColumn)
            return nullptr;
    return ids;
}
}  // namespace

// Works out the two columns the drop would fall between and keeps them for XDrawHighlightedArea
// and XDragPerformDropInArea, so it has to run before the drop. 0 stands for no column on that
// side. Each dragged column must lie outside the gap, unlike in ValidateDragData, where one is
// enough.
bool GUITable::XDragOperationAllowedInArea(GDragInfo* drag, const cppstring& area, const GXMouseEvent& event)
{
    const std::vector<uint32_t>* ids = DroppedColumns(drag, area);
    uint32_t left = 0;
    uint32_t right = 0;
    bool allowed = ids != nullptr;
    if (allowed)
    {
        int32_t side = 0;
        const uint32_t c = ColumnAtPoint(event.point, nullptr, &side);
        if (c == 0)
            left = GetLastVisibleColumnID();
        else if (side == 1)
        {
            // With 1, 2, 3 shown and the pointer on 2, side 1 gives the gap between 1 and 2, any
            // other side the one between 2 and 3. On the first column the previous ID is the
            // column itself, which becomes 0.
            right = c;
            const uint32_t before = GetPreviousColumnID(c);
            left = before == c ? 0 : before;
        }
        else
        {
            left = c;
            right = GetNextColumnID(c);
        }
        for (uint32_t id : *ids)
            if ((left != 0 && id == left) || (right != 0 && id == right))
                allowed = false;
    }
    if (allowed)
    {
        dropHighlightLeft = left;
        dropHighlightRight = right;
        SetHighlightedArea(area);
    }
    else
    {
        dropHighlightLeft = 0;
        dropHighlightRight = 0;
        ClearHighlightedArea();
    }
    OS_XInvalidate();
    return allowed;
}

bool GUITable::XDragPerformDropInArea(GDragInfo* drag, const cppstring& area)
{
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAGANDDROP"), false, false);
    const std::vector<uint32_t>* ids = drag != nullptr ? drag->GetIDs() : nullptr;
    if (ids == nullptr || ids->empty())
        return false;
    ids = DroppedColumns(drag, area);
    if (ids == nullptr)
        return false;
    // Read before the markers are cleared below. A 0 leaves the place to AddColumns, which then
    // looks for the column's data set.
    const uint32_t before = dropHighlightRight;
    dropHighlightLeft = 0;
    dropHighlightRight = 0;
    AddColumns(*ids, before);
    return true;
}
