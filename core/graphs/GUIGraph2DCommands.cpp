// The 2-D graph's answers to the page-object services: command enabling,
// striking out and restoring the selected points, the data objects a copy
// needs, the text of a copied selection, the data sets of columns, and its
// destruction.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <cmath>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"
#include "core/foundation/GUtils.h"

namespace
{

// Keeps the order of first appearance and drops the 0 ID: adding 4, 0, 7, 4 leaves 4, 7. The
// search is linear.
void AddNonZeroIDOnce(std::vector<uint32_t>& ids, uint32_t id)
{
    if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}
}  // namespace

GUIGraph2D::~GUIGraph2D()
{
    // An edit still active has to end here, because once this body is left the base destructors no
    // longer reach this class's overrides or members.
    if (IsLocalEditActive())
        StopLocalEdit(true);
    traceCache.Clear();
}

// --- Command enabling ------------------------------------------------------------------------

bool GUIGraph2D::IsEnabledForMessage(int message)
{
    switch (message)
    {
    case kMsgStrikeSelected:
    case kMsgRestoreSelected:
        return hasSelection;
    case kMsgGraphTangentOn:
        return AllowsTangent() && !GetTracePairs(false).empty();
    case kMsgGraphExamineOn:
    case kMsgGraphNewIntegral:
    case kMsgGraphNewStatistics:
    case kMsgGraphLinearFit:
    case kMsgGraphCurveFit:
    case kMsgGraphModel:
    case kMsgGraphInterpolateOn:
        return !GetTracePairs(false).empty();
    case kMsgGraphNewInterpCalc:
        // This command depends on function models, not trace pairs, so traces alone do not enable
        // it.
        return !GetTraceFunctionModelIDs().empty();
    case kMsgGraphZoomIn:
        return ZoomIn(false);
    case kMsgGraphZoomOut:
        return true;
    default:
        return GUIGraph::IsEnabledForMessage(message);
    }
}

// --- Strike out and restore ---------------------------------------------------------------------

void GUIGraph2D::StrikeOrRestoreSelectedPoints(bool strike)
{
    // Only the left and right edges of the selection count: a row is taken by its x, whatever its
    // y value.
    if (!hasSelection)
        return;
    const double left = selectionRect.left;
    const double right = selectionRect.right;
    // Striking leaves empty cells empty; restoring only brings back struck
    // cells, so that an empty cell never turns valid.
    const int32_t from = strike ? kCellStateValid : kCellStateStruckOut;
    const int32_t baseOffset = GetBaseTimeOfDayOffset();
    std::vector<uint32_t> changed;
    for (const GTracePair& pair : GetTracePairs(false))
    {
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(pair.first));
        auto* y = dynamic_cast<GColumn*>(FindObjectByID(pair.second));
        if (base == nullptr || y == nullptr)
            continue;
        // The rows are compared where they are plotted: a category column at
        // its row numbers from 1, a time-of-day column on the graph's start.
        const bool byRow = base->ContainsOnlyText();
        // The shift moves a cell from its own column's start to the graph's. With a column start
        // of 36000 and a graph offset of 32400 it is 3600, so a cell value of 10 is compared as
        // 3610.
        const double shift =
            baseOffset > 0 && base->IsTimeOfDay() ? double(base->startTime) - double(baseOffset) : 0.0;
        // The shorter column sets the limit, so each row index exists in both columns.
        const uint32_t count = std::min(base->GetCellCount(), y->GetCellCount());
        bool any = false;
        for (uint32_t row = 0; row < count; ++row)
        {
            // A selection from 1.5 to 3.5 on a category column takes the row indexes 1 and 2,
            // plotted at 2 and 3.
            const double x = byRow ? double(row) + 1.0 : base->GetCell(row).value + shift;
            if (!IsValueBetween(left, x, right))
                continue;
            any = true;
            // Each cell is tested by itself, so an empty y cell does not stop its base cell from
            // being struck. A base column shared by several traces is met again with later pairs;
            // its cells have left the state by then and are passed over.
            for (GColumn* column : {base, y})
                if (column->GetCell(row).state == from)
                    column->StrikeThroughCells(row, row, strike, false);
        }
        if (any)
        {
            AddNonZeroIDOnce(changed, base->GetID());
            AddNonZeroIDOnce(changed, y->GetID());
        }
    }
    // Listeners hear of the change after all pairs are done, once per column even when traces
    // share it. The ID is looked up afresh, so a column that an earlier broadcast removed is
    // skipped.
    for (uint32_t id : changed)
        if (GStdObject* column = FindObjectByID(id))
            column->Broadcast(kMsgCellsChanged, column);
}

// --- Data objects, copied text, data sets ---------------------------------------------------------

int GUIGraph2D::AddUsedObjectIDs(std::vector<uint32_t>* ids)
{
    if (ids == nullptr)
        return 0;
    std::vector<uint32_t> candidates;
    for (const GTracePair& pair : traces)
        for (uint32_t id : {pair.first, pair.second})
            if (dynamic_cast<GColumn*>(FindObjectByID(id)) != nullptr)
                AddNonZeroIDOnce(candidates, id);
    // Without a column among the traces, the base column alone stands for the graph's data.
    if (candidates.empty() && dynamic_cast<GColumn*>(FindObjectByID(GetBaseColumnID())) != nullptr)
        candidates.push_back(GetBaseColumnID());
    // The columns add what they use first and their own IDs follow, so dependencies precede them.
    // The separate list also keeps this loop clear of the vector being extended.
    for (uint32_t id : candidates)
        if (GStdObject* column = FindObjectByID(id))
            column->AddUsedObjectIDs(ids);
    ids->insert(ids->end(), candidates.begin(), candidates.end());
    return 0;
}

// The text comes from the first table on the graph's page; the graph's own selection only decides
// whether there is any. No page or no table gives an empty string.
cppstring GUIGraph2D::GetSelectedTabText() const
{
    if (!hasSelection)
        return cppstring();
    GPage* page = GetOwningPage();
    if (page == nullptr)
        return cppstring();
    const std::vector<uint32_t> tables = page->GetObjectIDsOfType(kStdTypePageTable);
    auto* table = tables.empty() ? nullptr : dynamic_cast<GUITable*>(FindObjectByID(tables.front()));
    return table != nullptr ? table->GetSelectedTabText() : cppstring();
}

// Columns of the same data set yield its ID once. IDs that are not columns, and columns whose
// parent is not a data set, are skipped.
std::vector<uint32_t> GUIGraph2D::GetDataSetIDsOfColumns(const std::vector<uint32_t>& ids) const
{
    std::vector<uint32_t> dataSets;
    for (uint32_t id : ids)
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (auto* dataSet = dynamic_cast<GDataSet*>(column->GetParent()))
                AddNonZeroIDOnce(dataSets, dataSet->GetID());
    return dataSets;
}
