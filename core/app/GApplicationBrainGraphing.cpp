/*
 * Finds or makes a Cartesian graph for X and Y column pairs, or for the first two columns of an
 * imported data set. EnsureColumnsAreGraphed searches the graphs of all pages and works in stages:
 * it places the pairs, links the X axes of position graphs, posts a refit, then adds a table if
 * needed and reports the pages it added to. EnsureImportIsGraphed looks only at the active page
 * and leaves the choice of graph to the collection coordinator. Objects travel as IDs and are
 * looked up where they are used, and a lookup that gives null is skipped.
 */
#include "core/app/GApplicationBrainGraphing.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraphCartesian.h"

namespace
{
constexpr int kInsertCartesianGraph = 197;
constexpr int kInsertTable = 395;
// The graph refits its axes, keeping a strip chart.
constexpr int kMsgGraphRefit = 624;

// Whether one of the graph's plotted columns is like the new one; the
// first such column.
GColumn* FindLikeColumn(GUIGraphCartesian* graph, GColumn* column, bool byUnits)
{
    for (uint32_t id : graph->GetPlottedYIDs(false))
    {
        // A curve fit is plotted too, but is no column to compare.
        GColumn* plotted = FindColumnByID(id);
        if (plotted == nullptr)
            continue;
        // Pass 1 compares name and units together, pass 2 the units alone. Units must match as
        // text, so the same unit spelled in two ways does not count as alike.
        if (byUnits ? plotted->GetUnits() == column->GetUnits()
                    : plotted->GetNameWithUnits() == column->GetNameWithUnits())
            return plotted;
    }
    return nullptr;
}

// Places the pair on a graph of the list by the three passes; the graph, or null.
GUIGraphCartesian* PlaceOnExistingGraph(const std::vector<uint32_t>& graphs, GColumn* x, GColumn* y)
{
    // Every graph is tried in one pass before the next pass begins, so a better match on a later
    // graph wins. If graph A shows another column in the same units and graph B one of the same
    // name and units, both against a matching X, the new column goes on B, although A comes first.
    for (int pass = 1; pass <= 3; ++pass)
        for (uint32_t graphID : graphs)
        {
            auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphID));
            OSAssert(graph != nullptr, "GApplicationBrain", "EnsureColumnsAreGraphed", __LINE__);
            if (graph == nullptr)
                continue;
            GColumn* base = FindColumnByID(graph->GetBaseColumnID());
            if (pass == 3)
            {
                // The last pass takes only graphs whose X column cannot be found, and what they
                // already plot is not compared.
                if (base != nullptr)
                    continue;
                graph->AddTrace(y->GetID(), x->GetID());
                return graph;
            }
            // Passes 1 and 2 both need an X column of the same name and units. It may be a
            // different column, such as the one of an earlier run, so the trace is added with its
            // own X.
            if (base == nullptr || base->GetNameWithUnits() != x->GetNameWithUnits())
                continue;
            if (GColumn* like = FindLikeColumn(graph, y, pass == 2))
            {
                graph->AddTrace(y->GetID(), x->GetID());
                // The new column joins the axis of the column it resembles, so that both are read
                // on the same scale.
                if (graph->IsRightYID(like->GetID()))
                    graph->AddRightYColumn(y->GetID());
                return graph;
            }
        }
    return nullptr;
}

// The graphs that plot the column or a column derived from it.
std::vector<uint32_t> GraphsShowing(const std::vector<uint32_t>& graphs, uint32_t columnID)
{
    std::vector<uint32_t> showing;
    for (uint32_t graphID : graphs)
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphID));
        OSAssert(graph != nullptr, "GApplicationBrain", "EnsureColumnsAreGraphed", __LINE__);
        if (graph == nullptr)
            continue;
        for (uint32_t id : graph->GetPlottedColumnIDs(false))
        {
            GColumn* plotted = FindColumnByID(id);
            // A derived column counts because its graph changes with the column it is computed
            // from.
            if (id == columnID || (plotted != nullptr && plotted->IsDerivedColumn() && plotted->DependsOn(columnID)))
            {
                showing.push_back(graphID);
                // One hit is enough; going on would list the graph once for each matching column.
                break;
            }
        }
    }
    return showing;
}
}   // namespace

void EnsureColumnsAreGraphed(GApplicationBrain* brain, const std::vector<GColumnPair>& pairs, bool allowNewGraph)
{
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    OSAssert(page != nullptr && document != nullptr, "GApplicationBrain", "EnsureColumnsAreGraphed", __LINE__);
    if (page == nullptr || document == nullptr)
        return;
    // Taken once, before any graph is made; the loop adds its own new graphs to the list.
    std::vector<uint32_t> graphs = document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian);
    std::vector<uint32_t> touched;
    std::vector<uint32_t> notedPages;
    bool created = false;

    for (const GColumnPair& pair : pairs)
    {
        GColumn* x = FindColumnByID(pair.first);
        GColumn* y = FindColumnByID(pair.second);
        OSAssert(x != nullptr && y != nullptr, "GApplicationBrain", "EnsureColumnsAreGraphed", __LINE__);
        if (x == nullptr || y == nullptr)
            continue;
        if (GUIGraphCartesian* graph = PlaceOnExistingGraph(graphs, x, y))
        {
            touched.push_back(graph->GetID());
            continue;
        }
        // The pair is left without a graph, but the later steps still run for the others.
        if (!allowNewGraph)
            continue;
        const uint32_t id = page->CreateNewUIObject(kInsertCartesianGraph, nullptr);
        auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id));
        OSAssert(graph != nullptr, "GApplicationBrain", "EnsureColumnsAreGraphed", __LINE__);
        if (graph == nullptr)
            continue;
        // A newly inserted graph may come with Y columns of its own, so they are cleared before
        // the wanted trace goes in.
        graph->ClearYColumns();
        graph->AddTrace(y->GetID(), x->GetID());
        // Later pairs can now land on this graph. Two new columns with the same X and the same
        // units can share one new graph instead of getting one each.
        graphs.push_back(id);
        touched.push_back(id);
        created = true;
        if (std::find(notedPages.begin(), notedPages.end(), page->GetID()) == notedPages.end())
            notedPages.push_back(page->GetID());
    }

    // Graphs of the motion detector's position move their X axes together.
    const cppstring positionName = GetStringByKey(L"IDSX_SENSORMAP_USB_MD_COLUMN_NAME");
    // A second loop, because all pairs must be placed first: linking during placement would miss
    // graphs made for later pairs.
    for (const GColumnPair& pair : pairs)
    {
        GColumn* y = FindColumnByID(pair.second);
        if (y == nullptr || y->GetName() != positionName)
            continue;
        const std::vector<uint32_t> linked = GraphsShowing(graphs, y->GetID());
        // Each graph gets the full list, its own ID included, so the links run in both directions.
        for (uint32_t graphID : linked)
            if (auto* graph = dynamic_cast<GUIObject*>(FindObjectByID(graphID)))
                graph->AddXLinkIDs(linked);
    }

    PostAsyncMessageToIDs(touched, kMsgGraphRefit, "GApplicationBrain", "EnsureColumnsAreGraphed", __LINE__);

    // The search for a table covers all pages, but a new one goes on the active page, and only
    // while the document's collection option is active.
    if (document->GetObjectIDsOfTypeOnAllPages(kStdTypePageTable).empty() && document->IsCollectionOptionActive())
    {
        const uint32_t id = page->CreateNewUIObject(kInsertTable, nullptr);
        auto* table = dynamic_cast<GUIObject*>(FindObjectByID(id));
        OSAssert(table != nullptr, "GApplicationBrain", "EnsureColumnsAreGraphed", __LINE__);
        if (table != nullptr)
            table->SetAutoCreated(true);
        if (std::find(notedPages.begin(), notedPages.end(), page->GetID()) == notedPages.end())
            notedPages.push_back(page->GetID());
    }

    cppstring noText;
    MessageToAppBrain(kMsgSetAutoCreatedText, &noText);
    // The list holds the active page's ID if a graph or table was added, and is empty otherwise;
    // the message is sent in both cases.
    MessageToAppBrain(kMsgDropAutoCreatedText, &notedPages);
    if (created)
        page->XForceRedraw();
}

// Places one trace for each data set. Unlike EnsureColumnsAreGraphed, it does not consider graphs
// on other pages.
void EnsureImportIsGraphed(GApplicationBrain* brain, const std::vector<uint32_t>* dataSetIDs)
{
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    OSAssert(world != nullptr && page != nullptr, "GApplicationBrain", "EnsureImportIsGraphed", __LINE__);
    if (world == nullptr || page == nullptr)
        return;
    // Without a list, each data set found replaces the one before it, so only the last child
    // remains: children A, B and C leave just C.
    std::vector<uint32_t> dataSets;
    if (dataSetIDs != nullptr)
        dataSets = *dataSetIDs;
    else
        for (GStdObject* child : world->GetChildren())
            if (dynamic_cast<GDataSet*>(child) != nullptr)
                dataSets.assign(1, child->GetID());

    GMBLBrain* coordinator = GetMBLBrain(false);
    for (uint32_t dataSetID : dataSets)
    {
        auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(dataSetID));
        OSAssert(dataSet != nullptr, "GApplicationBrain", "EnsureImportIsGraphed", __LINE__);
        if (dataSet == nullptr)
            continue;
        const std::vector<uint32_t> columns = dataSet->GetColumnIDs(true);
        // A trace needs an X and a Y column. Any columns after the second are not graphed here.
        if (columns.size() < 2)
            continue;
        const uint32_t first = columns[0];
        const uint32_t second = columns[1];
        // Filled in by the suitability check; it stays false when there is no coordinator, and the
        // trace then goes on in the ordinary way.
        bool rightAxis = false;
        GUIGraphCartesian* graph =
            coordinator != nullptr
                ? coordinator->CheckGraphSuitability(page->GetObjectIDsOfType(kStdTypePageGraphCartesian), first,
                                                     nullptr, FindColumnByID(second), &rightAxis)
                : nullptr;
        // Covers both a missing coordinator and a page without a suitable graph.
        if (graph == nullptr)
        {
            graph = dynamic_cast<GUIGraphCartesian*>(
                FindObjectByID(page->CreateNewUIObject(kInsertCartesianGraph, nullptr)));
            page->XForceRedraw();
        }
        OSAssert(graph != nullptr, "GApplicationBrain", "EnsureImportIsGraphed", __LINE__);
        if (graph == nullptr)
            continue;
        // The X column is set before the trace is added, since AddTrace below gets 0 in place of
        // an X column ID.
        graph->SetBaseColumnID(first, true);
        if (rightAxis)
            graph->AddRightYColumn(second);
        else
            graph->AddTrace(second, 0);
        // Scaled only after the column is on the graph, so that its values count.
        graph->Autoscale(0, nullptr);
        // The next drawing records the traces' point counts, the new one's too.
        graph->recordPointCounts = true;
        graph->OS_XInvalidate();
    }
}
