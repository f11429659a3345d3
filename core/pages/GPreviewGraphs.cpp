/*
 * Builds 2-D graphs for display in a dialog, either by copying a graph or from plain lists of
 * numbers, and removes them again. Both creation forms switch off the active page's prediction,
 * make a silent graph under the application's holder of temporary objects, and pass it through the
 * shared set-up, which attaches it and lets it broadcast. Traces are added or replaced after that.
 * The holder owns the results, so callers drop them through DestroyPreviewGraph and do not delete
 * them.
 */
#include "core/pages/GPreviewGraphs.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/graphs/GUIGraph2D.h"

namespace
{
const char kPreviewGraphsFile[] = "GPreviewGraphs";

// Null when there is no application brain or it has no holder. The check reports the caller's
// function and line, and callers still test the result themselves.
GTemporaryObjects* Holder(const char* function, int line)
{
    GApplicationBrain* brain = GetAppBrain();
    GTemporaryObjects* holder = brain != nullptr ? brain->GetTemporaryObjects() : nullptr;
    OSAssert(holder != nullptr, kPreviewGraphsFile, function, line);
    return holder;
}

// A preview never predicts: the page's prediction is for its own graphs.
void EndPrediction()
{
    GApplicationBrain* brain = GetAppBrain();
    if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
        page->predictionMode = false;
}

// A new graph of the type in the holder, announcing nothing until set up.
GUIGraph2D* NewGraph(int type, GTemporaryObjects* holder, const char* function)
{
    GStdObject* made = CreateUIObjectByType(type, holder);
    auto* graph = dynamic_cast<GUIGraph2D*>(made);
    OSAssert(graph != nullptr, kPreviewGraphsFile, function, __LINE__);
    if (graph == nullptr)
    {
        // The object was made but is no 2-D graph, so it is deleted here; deleting null is
        // harmless if nothing was made.
        delete made;
        return nullptr;
    }
    // Stays off until CommonPreviewGraphInit has attached the graph and turns broadcasting on
    // again.
    graph->DisableBroadcasting();
    return graph;
}
}   // namespace

void CommonPreviewGraphInit(GUIGraph2D* graph, const GRealRect& bounds, GtkWidget* hostWidget,
                            GXPlatformDlg* hostDialog)
{
    GTemporaryObjects* holder = Holder("CommonPreviewGraphInit", __LINE__);
    if (holder == nullptr || graph == nullptr)
        return;
    // These settings are written after the copy form has run Copy, so they override what the
    // source graph had.
    graph->showPoints = false;
    graph->showTangent = false;
    graph->showLegend = false;
    graph->showCursorStatus = false;
    graph->showCursorDelta = false;
    graph->SetHostDialog(hostDialog);
    graph->SetHostWidget(hostWidget);
    // The axis titles offer no menu inside a dialog.
    for (const wchar_t* name : {L"GXE_Graph2DYAxisTitle", L"GXE_Graph2DDoubleYAxisTitle", L"GXE_Graph2DXAxisTitle"})
    {
        GXElementArea& area = graph->Area(name);
        area.cursorKind = 0;
        area.handleCode = -2;
        area.toolTip.clear();
    }
    graph->graphTitle = GetStringByKey(L"IDSX_BLANK");
    holder->AppendChild(graph);
    // Broadcasting returns once the graph is in the holder, which means that the bounds and
    // selection calls below already run with it on.
    graph->EnableBroadcasting();
    graph->SetXBounds(bounds);
    graph->SetSelected(false);
    graph->SetParent(holder);
}

GUIGraph2D* CreatePreviewGraph(uint32_t sourceID, uint32_t yObjectID, bool rightAxis, const GRealRect& bounds,
                               GtkWidget* hostWidget, GXPlatformDlg* hostDialog)
{
    EndPrediction();
    GTemporaryObjects* holder = Holder("CreatePreviewGraph", __LINE__);
    auto* source = dynamic_cast<GUIGraph2D*>(FindObjectByID(sourceID));
    if (holder == nullptr || source == nullptr)
        return nullptr;
    GUIGraph2D* graph = NewGraph(source->GetStdType(), holder, "CreatePreviewGraph");
    if (graph == nullptr)
        return nullptr;
    // Copy must come before the shared set-up; the other way round the source's settings would
    // replace the preview's.
    graph->Copy(source);
    CommonPreviewGraphInit(graph, bounds, hostWidget, hostDialog);
    // With no Y object the copied traces stay as they are.
    if (yObjectID == 0)
        return graph;
    // The copied Y columns are removed first, so that the requested object is the sole trace. The
    // right axis is an addition to that trace, not a replacement.
    graph->ClearYColumns();
    graph->AddTrace(yObjectID, 0);
    if (rightAxis)
        graph->AddRightYColumn(yObjectID);
    return graph;
}

GUIGraph2D* CreatePreviewGraph(const std::vector<std::vector<double>>& columns,
                               const std::vector<GColumnOptions>& columnOptions, const GRealRect& bounds,
                               GtkWidget* hostWidget, GXPlatformDlg* hostDialog)
{
    EndPrediction();
    GTemporaryObjects* holder = Holder("CreatePreviewGraph", __LINE__);
    if (holder == nullptr)
        return nullptr;
    GUIGraph2D* graph = NewGraph(kStdTypePageGraphCartesian, holder, "CreatePreviewGraph");
    if (graph == nullptr)
        return nullptr;
    CommonPreviewGraphInit(graph, bounds, hostWidget, hostDialog);
    auto* dataSet = new GDataSet(holder);
    InsertObject(holder, dataSet, 0, true);
    uint32_t baseID = 0;
    // Three lists give one base column and two traces. The base must come first, because the
    // traces are added with its ID. Lists beyond the end of the options keep the defaults of a new
    // column, and no lists at all leave a graph without traces.
    for (size_t i = 0; i < columns.size(); ++i)
    {
        auto* column = new GColumn(dataSet);
        column->SetValuesFrom(0, columns[i]);
        if (i < columnOptions.size())
            column->ApplyColumnOptions(columnOptions[i]);
        InsertObject(dataSet, column, 0, true);
        if (i == 0)
        {
            baseID = column->GetID();
            graph->SetBaseColumnID(baseID, true);
        }
        else
            graph->AddTrace(column->GetID(), baseID);
    }
    // Scaling waits until the columns are in, since it has to see their values.
    graph->Autoscale(0, nullptr);
    return graph;
}

void DestroyPreviewGraph()
{
    GTemporaryObjects* holder = Holder("DestroyPreviewGraph", __LINE__);
    if (holder != nullptr)
        holder->DeleteAllChildren();
    // Sent after the deletion, and also when there was no holder.
    MessageToAppBrain(kMsgPurgeBroadcastTo, nullptr);
}
