// The data world's commands: the numbered commands and notifications the
// application object offers it first, deleting data sets and columns,
// clearing all data and showing and hiding data sets.  Every command that
// changes data records one undo step before it changes anything.
#include "core/data/GDataWorld.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GColor.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"

namespace
{

bool ContainsName(const std::vector<cppstring>& names, const cppstring& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The cast is unchecked: the sender of the message must really pass a vector of 32-bit IDs. A null
// pointer stays null.
const std::vector<uint32_t>* IDList(void* data) { return static_cast<const std::vector<uint32_t>*>(data); }
}   // namespace

// True means the message was dealt with here, even if there was nothing to do; false leaves it to
// the caller. What data points to depends on the message: an ID list, one ID, a name or a place
// for a pointer. The result stays 0 except for copying and pasting.
bool GDataWorld::HandleCommand(int message, void* data, int* result)
{
    *result = 0;
    switch (message)
    {
    case kMsgDeleteAndRefreshBrowser:
        DeleteDataObjects(IDList(data));
        MessageToID(kStdTypeDataBrowser, kMsgRefreshWindows, nullptr);
        return true;
    case kMsgDeleteDataObjects:
        DeleteDataObjects(IDList(data));
        return true;
    case kMsgNewDataSetCommand:
    {
        // The sender may pass the address of a data set pointer to receive the new data set, or
        // null if it does not need it.
        GDataSet* made = HandleNewDataSet();
        OSAssert(made != nullptr, "GDataWorld", "HandleCommand", __LINE__);
        if (data != nullptr)
            *static_cast<GDataSet**>(data) = made;
        return true;
    }
    case kMsgNewDataSetQuiet:
        HandleNewDataSet();
        return true;
    case kMsgNewManualColumnCommand:
        NewManualColumn(IDList(data));
        return true;
    case kMsgNewCalculatedColumn:
        NewCalculatedColumn();
        return true;
    case kMsgEditColumn:
        EditColumn(static_cast<const uint32_t*>(data));
        return true;
    case kMsgEditColumns:
        EditColumns(IDList(data));
        return true;
    case kMsgEditDataSetCommand:
        EditDataSet(static_cast<const uint32_t*>(data));
        return true;
    case kMsgClearAllData:
        HandleClearAllData();
        return true;
    case kMsgCopyDataObjects:
        *result = CopyDataObjects(IDList(data));
        return true;
    case kMsgPasteDataObjects:
    {
        // The result is -1 when the clipboard has no data objects or their markup cannot be
        // fetched. The markup is asked for only if the first test succeeds.
        cppstring markup;
        if (!OSDataObjectsAvailableInClipboard() || !OSDataObjectsMarkupFromClipboard(&markup))
            *result = -1;
        else
            *result = DataObjectsFromTextMarkup(markup, GetStringByKey(L"IDSX_EDITPASTE"));
        return true;
    }
    case kMsgHideDataSet:
    case kMsgShowDataSet:
        // The data set is given by name here, not by ID. Both messages share this code, and the
        // message number decides between showing and hiding.
        if (data != nullptr)
            ShowDataSet(*static_cast<const cppstring*>(data), message == kMsgShowDataSet, true);
        return true;
    case kMsgAddCurveFitModel:
    {
        // The data set for curve fits is made on first use and kept out of the data browser. It is
        // made even when no model name is passed.
        GDataSet* curveFits = GetDataSet(GetCurveFitDataSetName());
        if (curveFits == nullptr)
        {
            curveFits = NewDataSet(GetCurveFitDataSetName());
            curveFits->ShowInDataBrowser = false;
        }
        if (data != nullptr)
            curveFits->AddNewFunctionModel(*static_cast<const cppstring*>(data));
        return true;
    }
    default:
        return false;
    }
}

// --- Deleting ------------------------------------------------------------------------------------------

void GDataWorld::DeleteDataObjects(const std::vector<uint32_t>* ids)
{
    if (ids == nullptr || ids->empty())
        return;
    // While no latest data set exists the last deletable one stays.
    const std::vector<cppstring> deletable = GetDeletableDataSetNames(false);
    // The work is done in two passes. The first only decides and tells the user about refusals;
    // the second deletes. A request that is refused entirely therefore ends before an undo step is
    // recorded.
    std::vector<uint32_t> accepted;
    for (uint32_t id : *ids)
    {
        GStdObject* object = FindObjectByID(id);
        if (auto* dataSet = dynamic_cast<GDataSet*>(object))
        {
            if (ContainsName(deletable, dataSet->GetName()))
                accepted.push_back(id);
            else
                MessageBox(ReplaceAll(GetStringByKey(L"IDSX_CANT_DELETE_DATASET"),
                                      GetStringByKey(L"IDSX_CANT_DELETE_DATASET_SUB"), dataSet->GetName()));
        }
        else if (auto* column = dynamic_cast<GColumn*>(object))
        {
            // A column whose parent is not a data set is passed over without a message.
            auto* owner = dynamic_cast<GDataSet*>(column->GetParent());
            if (owner == nullptr)
                continue;
            // The column's own flag is tested first and wins over its owner. After that, a column
            // may go if its data set is deletable or is marked as the latest, so columns of the
            // latest data set can be deleted even where the data set itself cannot.
            if (!column->allowUserDelete)
                MessageBox(GetStringByKey(L"IDSX_CANT_DELETE_SENSOR_COLUMN"));
            else if (owner->IsDeletable() || owner->Latest)
                accepted.push_back(id);
            else
                MessageBox(GetStringByKey(L"IDSX_NO_DELETE_HISTOGRAM_FFT_COLUMN"));
        }
    }
    if (accepted.empty())
        return;

    RecordUndoStep(L"IDSX_EDITDELETE");
    for (uint32_t id : accepted)
    {
        // An object of a data set deleted earlier in the list is gone.
        GStdObject* object = FindObjectByID(id);
        // If the list holds a data set and then one of its columns, the column is already gone
        // when its turn comes: the lookup gives null, both casts give null and the entry is
        // skipped. The false argument prevents a second undo step for the same command.
        if (auto* dataSet = dynamic_cast<GDataSet*>(object))
            DeleteDataSetsNamed(dataSet->GetName(), false);
        else if (auto* column = dynamic_cast<GColumn*>(object))
        {
            auto* owner = dynamic_cast<GDataSet*>(column->GetParent());
            if (owner == nullptr)
                continue;
            // The names are copied before the message goes out, so the deletion below does not
            // depend on the column or owner pointers still being valid. The ID is copied because
            // the message takes a pointer to a variable.
            const cppstring dataSetName = owner->GetName();
            const cppstring name = column->GetName();
            uint32_t columnID = id;
            MessageToAppBrain(kMsgColumnAboutToBeDeleted, &columnID);
            DeleteDataObject(dataSetName, name);
        }
    }
    // The windows are refreshed once after the whole list, not for each deleted object.
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgDataSetNamesChanged, nullptr);
}

// Deletes at most one data set, the first deletable child with this name; a child of that name
// that is not deletable is passed over. Callers that have already recorded an undo step pass
// false.
void GDataWorld::DeleteDataSetsNamed(const cppstring& name, bool recordUndo)
{
    if (recordUndo)
        RecordUndoStep(L"IDSX_DELETE_DATASETS");
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = GDataWorld::ChildAsDataSet(child);
        if (dataSet->GetName() != name || !dataSet->IsDeletable())
            continue;
        // The ID is kept in a variable because the last message is sent after the data set has
        // been freed.
        uint32_t dataSetID = dataSet->GetID();
        // The columns are announced while they still exist, so receivers can still look them up by
        // ID.
        for (uint32_t columnID : dataSet->GetChildIDsOfType(kStdTypeDataColumn))
            MessageToAppBrain(kMsgColumnAboutToBeDeleted, &columnID);
        // The data set is taken out of the child list before it is freed, so the list never holds
        // a dangling pointer.
        RemoveChildByID(dataSetID);
        delete dataSet;
        MessageToAppBrain(kMsgDataSetDeletedOrCleared, &dataSetID);
        // Returning at once also matters for the loop: the child list has just changed, and its
        // iterator must not be used again.
        return;
    }
}

// Records no undo step and sends no message itself; DeleteDataObjects does both around this call.
// An unknown data set name does nothing.
void GDataWorld::DeleteDataObject(const cppstring& dataSetName, const cppstring& objectName)
{
    if (GDataSet* dataSet = GetDataSet(dataSetName))
        dataSet->DeleteDataObject(objectName);
}

// --- Showing and hiding ------------------------------------------------------------------------------------

void GDataWorld::ShowDataSet(const cppstring& name, bool shown, bool recordUndo)
{
    GDataSet* dataSet = GetDataSet(name);
    // An unknown name returns before the undo step, so it leaves no empty step behind.
    if (dataSet == nullptr)
        return;
    if (recordUndo)
        RecordUndoStep(shown ? L"IDSX_SHOW_DATASET" : L"IDSX_HIDE_DATASET");
    dataSet->SetVisible(shown);
    // The message takes the address of a value, hence the local copy. The data set and its
    // children are switched before the notification, so receivers find the new state.
    bool visible = shown;
    dataSet->MessageToAllChildren(kMsgSetVisible, &visible, false);
    NotifyDataSetVisibilityChanged(dataSet->GetID());
}

void GDataWorld::NotifyDataSetVisibilityChanged(uint32_t dataSetID)
{
    MessageToAppBrain(kMsgDataSetShownChanged, &dataSetID);
    MessageToAppBrain(kMsgBinGraphSourceChanged, nullptr);
    MessageToAppBrain(kMsgRedrawGraph, nullptr);
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
}

// --- Clear all data ---------------------------------------------------------------------------------------

namespace
{
// The data set and base column of the trace a page of empty graphs gets.
void ChooseDefaultTrace(const GDataWorld* world, uint32_t* baseID, uint32_t* traceID)
{
    *baseID = 0;
    *traceID = 0;
    // The latest data set is preferred, then the first deletable child, then the last child. Only
    // the latest is asked for its base column; in the other cases the base stays 0 and is filled
    // in from the children below.
    GDataSet* dataSet = world->GetDataSetByID(world->GetLatestDataSetID());
    if (dataSet != nullptr)
        *baseID = dataSet->GetBaseColumnID();
    else
    {
        for (GStdObject* child : world->GetChildren())
            if (GDataWorld::ChildAsDataSet(child)->IsDeletable())
            {
                dataSet = GDataWorld::ChildAsDataSet(child);
                break;
            }
        if (dataSet == nullptr && world->GetChildCount() > 0)
            dataSet = GDataWorld::ChildAsDataSet(world->GetChildren().back());
    }
    if (dataSet == nullptr)
        return;
    const std::vector<uint32_t> children = GetChildIDVector(dataSet);
    // With the children 7, 8 and 9 and no base column, the base becomes 7 and the trace 8. With 8
    // as the base, the trace is 7. A data set with a single child that is also the base leaves the
    // trace at 0.
    if (*baseID == 0 && !children.empty())
        *baseID = children.front();
    for (uint32_t id : children)
        if (id != *baseID)
        {
            *traceID = id;
            return;
        }
}

// The last graph of a page whose graphs all plot nothing gets a default trace.
void GiveEmptyGraphsATrace(const GDataWorld* world, GDocument* document)
{
    if (document == nullptr || world->GetChildCount() == 0)
        return;
    for (GStdObject* child : document->GetChildren())
    {
        auto* page = dynamic_cast<GPage*>(child);
        OSAssert(page != nullptr, "GDataWorldCommands", "GiveEmptyGraphsATrace", __LINE__);
        const std::vector<uint32_t> graphIDs = page->GetGraphIDs();
        if (graphIDs.empty())
            continue;
        // An ID that does not lead to a 2D graph counts as empty, so it does not keep the page
        // from getting a trace.
        const bool allEmpty = std::all_of(graphIDs.begin(), graphIDs.end(), [](uint32_t id) {
            auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
            return graph == nullptr || graph->IsEmpty();
        });
        if (!allEmpty)
            continue;
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphIDs.back()));
        // Because of that, the last ID may not be a 2D graph at all; the page is then left as it
        // is.
        if (graph == nullptr)
            continue;
        uint32_t baseID = 0;
        uint32_t traceID = 0;
        ChooseDefaultTrace(world, &baseID, &traceID);
        graph->SetBaseColumnID(baseID, true);
        graph->AddTrace(traceID, 0);
    }
}
}   // namespace

// Data sets that may be deleted are deleted; the others keep their columns and lose only their
// data. Graphs and pages are dealt with afterwards, since both depend on what is left.
void GDataWorld::HandleClearAllData()
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDataWorld", "HandleClearAllData", __LINE__);
    RecordUndoStep(L"IDSX_CLEARALLDATA");

    // The names are gathered once, before the first deletion, so the choice of what stays cannot
    // shift while data sets disappear.
    const std::vector<cppstring> deletable = GetDeletableDataSetNames(false);
    std::vector<GColor> colors;
    // The loop runs over a copied list of IDs because DeleteChildByID changes the children during
    // it.
    for (uint32_t id : GetChildIDVector(this))
    {
        GDataSet* dataSet = GDataWorld::ChildAsDataSet(FindChildByID(id));
        if (!ContainsName(deletable, dataSet->GetName()))
        {
            dataSet->ClearAllData();
            for (uint32_t columnID : dataSet->GetColumnIDs(true))
                if (GColumn* column = dataSet->GetColumn(columnID))
                {
                    // The columns survive here, so whatever listens to them has to be told that
                    // their cells have changed.
                    column->Broadcast(kMsgCellsChanged, column);
                    column->lastDataCollectedMode = 0;
                }
            continue;
        }
        // The latest run takes the colours of the first stored run cleared away.
        if (dataSet->StoredRun && colors.empty())
            for (uint32_t columnID : dataSet->GetColumnIDs(true))
                if (GColumn* column = dataSet->GetColumn(columnID))
                    colors.push_back(column->GetColor());
        DeleteChildByID(id);
    }

    if (GDataSet* latest = GetDataSetByID(GetLatestDataSetID()))
    {
        const std::vector<uint32_t> columnIDs = latest->GetColumnIDs(true);
        // Colours are matched by position, up to the shorter of the two lists. With five columns
        // and three colours, the first three columns change and the last two keep their own.
        for (size_t i = 0; i < columnIDs.size() && i < colors.size(); ++i)
            if (GColumn* column = latest->GetColumn(columnIDs[i]))
            {
                column->SetColor(colors[i]);
                column->Broadcast(kMsgColumnOptionsChanged, column);
            }
        // The latest data set is announced with the same message as a deleted one, as its data is
        // gone although the object remains.
        uint32_t latestID = latest->GetID();
        MessageToAppBrain(kMsgDataSetDeletedOrCleared, &latestID);
    }

    GDocument* document = brain->GetDocument();
    // This runs after the clearing, so graphs are judged by what they still plot and the default
    // trace is picked from the data sets that remain.
    GiveEmptyGraphsATrace(this, document);

    // The pages are reached through the document, which owns them.
    std::vector<uint32_t> pageIDs;
    if (document != nullptr)
        document->MessageToAllChildren(kMsgDropEmptyAutoCreated, &pageIDs, true);
    // The same page can be reported more than once, so duplicates are removed and it is redrawn
    // once. An ID that no longer finds a page is ignored.
    for (uint32_t id : RemoveDuplicateIDs(pageIDs))
        if (auto* page = dynamic_cast<GPage*>(FindObjectByID(id)))
            page->XForceRedraw();
    MessageToID(kStdTypeDataBrowser, kMsgRefreshWindows, nullptr);
}

// --- Column options ----------------------------------------------------------------------------------------

void GDataWorld::EditColumn(const uint32_t* columnID)
{
    if (columnID == nullptr)
        return;
    GColumn* column = GetColumn(*columnID);
    OSAssert(column != nullptr, "GDataWorld", "EditColumn", __LINE__);
    // The editing methods take lists, so the single ID is wrapped in one that lives until the call
    // returns.
    const std::vector<uint32_t> one = {*columnID};
    if (column->IsCalculatedColumn())
        EditCalculatedColumns(&one);
    else if (column->IsFFTColumn() || column->IsHistogramColumn())
        EditFFTHistColumns(&one);
    else
        EditManualColumns(&one);
}

// The columns are split by kind because each kind has its own editing method. A mixed selection
// can therefore bring up several dialogs in turn, and cancelling one does not stop the next. A
// null list does nothing.
void GDataWorld::EditColumns(const std::vector<uint32_t>* columnIDs)
{
    if (columnIDs == nullptr)
        return;
    std::vector<uint32_t> manual;
    std::vector<uint32_t> calculated;
    std::vector<uint32_t> transforms;
    for (uint32_t id : *columnIDs)
    {
        GColumn* column = GetColumn(id);
        OSAssert(column != nullptr, "GDataWorld", "EditColumns", __LINE__);
        if (column->IsCalculatedColumn())
            calculated.push_back(id);
        else if (column->IsFFTColumn() || column->IsHistogramColumn())
            transforms.push_back(id);
        else
            manual.push_back(id);
    }
    EditManualColumns(&manual);
    // An empty group returns at once from this call and the next, without a dialog or an undo
    // step.
    EditCalculatedColumns(&calculated);
    EditFFTHistColumns(&transforms);
}
