/*
 * Keeps the column lists of a bulk source and turns messages about its inputs into calls of
 * FilterData. Group g of the inputs owns the outputs at 2g and 2g + 1, so the two lists must grow
 * and shrink together. AddDataObjectInputs lets the subclass make the columns, appends them and
 * queues the computation; DependentObjectDeleted takes whole groups out again when an input goes.
 * Objects are held by ID and looked up at each use, so an object of another type turns up as a
 * null cast and is passed over.
 */
#include "core/sources/GBulkSource.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraphWithBins.h"
#include "core/foundation/GUtils.h"

namespace
{

// Every ID of the list is one of the given ones (also for an empty list).
bool AllAmong(const std::vector<uint32_t>& ids, const std::vector<uint32_t>& among)
{
    return std::all_of(ids.begin(), ids.end(), [&](uint32_t id) { return ContainsID(among, id); });
}

// Adds the note only once: the text is searched for it first, so three damaged sources still leave
// a single line. A note that follows other text starts on a new line.
void NoteDamagedLists()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    if (document == nullptr)
        return;
    const cppstring note = GetStringByKey(L"IDSX_DAMAGED_BULK_SOURCE");
    if (document->ReadingErrorText.find(note) == cppstring::npos)
        document->ReadingErrorText += (document->ReadingErrorText.empty() ? cppstring() : cppstring(L"\n")) + note;
}
}

GBulkSource::GBulkSource(int type, GStdObject* parent, size_t inputsPerGroup)
    : GDataFilterSource(type, parent), fGroupInputs(inputsPerGroup)
{
    EnableBroadcasting();
}

GBulkSource::~GBulkSource() = default;

// --- Stream ------------------------------------------------------------------------------

void GBulkSource::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GBulkSource", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr)
        return;
    GStdObject::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagBulkSourceInIDs, ConvertIDVectorToString(inputIDs, true, false));
    WriteValueTag(stream, kTagBulkSourceOutIDs, ConvertIDVectorToString(outputIDs, true, false));
    WriteValueTag(stream, kTagBulkSourceOutDataSetID, ConvertUnsignedLongToString(outputDataSetID));
}

bool GBulkSource::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GBulkSource", "ProcessTag", __LINE__);
    if (reader == nullptr)
        return false;
    StSilentBroadcast reading(this);
    switch (tag)
    {
    case kTagBulkSourceInIDs:
        inputIDs = ParseIDVector(reader->GetTagContent(tag));
        return true;
    case kTagBulkSourceOutIDs:
        outputIDs = ParseIDVector(reader->GetTagContent(tag));
        return true;
    case kTagBulkSourceOutDataSetID:
    {
        const int32_t id = ConvertStringToInt(reader->GetTagContent(tag));
        // Zero and negative numbers both become 0, the value for no data set; a plain cast would
        // turn -1 into 4294967295.
        outputDataSetID = id > 0 ? uint32_t(id) : 0;
        return true;
    }
    default:
        return GDataFilterSource::ProcessTag(reader, tag);
    }
}

void GBulkSource::ReadFromFile(GFileIO* reader)
{
    GDataFilterSource::ReadFromFile(reader);
    // Used up by the first kMsgGenerateData after the read, which then recomputes without
    // autoscaling the graph. It is set even when the lists turn out damaged; those stay as they
    // were read.
    fJustRead = true;
    if (!ListsFitTogether())
    {
        Trace(L"The column lists of source " + ConvertUnsignedLongToString(GetID()) + L" do not fit together",
              "GBulkSource", "ReadFromFile", __LINE__);
        NoteDamagedLists();
    }
}

// --- Messages ----------------------------------------------------------------------------

void GBulkSource::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GDataFilterSource::CollectRemapIDs(ids);
    // The ID goes in even when it is 0; RemapIDs ignores a pair whose old ID is 0, so no data set
    // stays no data set.
    ids->push_back(outputDataSetID);
    ids->insert(ids->end(), inputIDs.begin(), inputIDs.end());
    ids->insert(ids->end(), outputIDs.begin(), outputIDs.end());
}

int GBulkSource::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgRecompute:
    case kMsgDocumentSettingsApplied:
        FilterData(nullptr);
        return 0;
    case kMsgRecomputeAfterRead:
    case kMsgGenerateData:
        // The recompute of what was read leaves the graph the stored range.
        if (message == kMsgGenerateData && !fJustRead)
            return GDataFilterSource::Message(message, data);
        if (message == kMsgGenerateData)
            fJustRead = false;
        // RefreshGraph looks at this flag, so it is set only around the call; left on, later
        // recomputes would no longer autoscale the graph.
        fKeepGraphRange = true;
        FilterData(nullptr);
        fKeepGraphRange = false;
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgRunStored:
    case kMsgCellsChanged:
        FilterData(data);
        return 0;
    case kMsgRowsAppended:
        if (data != nullptr)
        {
            const auto* range = static_cast<const AppendedRowsRecord*>(data);
            FilterData(dynamic_cast<GColumn*>(FindObjectByID(uint32_t(range->columnID))));
        }
        return 0;
    case kMsgDataSetShownChanged:
    {
        GApplicationBrain* brain = GetAppBrain();
        GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
        GDataSet* dataSet = data != nullptr && world != nullptr
                                ? world->GetDataSetByID(*static_cast<const uint32_t*>(data))
                                : nullptr;
        if (dataSet == nullptr)
            return 0;
        const bool visible = dataSet->IsVisible();
        // Starts from the columns of the data set that changed and picks those that are inputs
        // here. A group with inputs in two data sets therefore takes the visibility of the one
        // whose message came last.
        for (uint32_t columnID : dataSet->GetColumnIDs(true))
        {
            if (!ContainsID(inputIDs, columnID))
                continue;
            for (uint32_t outputID : GetOutputIDsForInputs({columnID}))
            {
                auto* output = dynamic_cast<GTLXData*>(FindObjectByID(outputID));
                if (output == nullptr || output->GetParent() == nullptr)
                    continue;
                output->SetVisible(visible);
                output->GetParent()->SetVisible(visible);
            }
        }
        return 0;
    }
    case kMsgGetOutputDataSetID:
        if (data != nullptr)
            *static_cast<uint32_t*>(data) = outputDataSetID;
        return 0;
    case kMsgRemapID:
        GDataFilterSource::Message(message, data);
        RemapIDs(static_cast<const GObjectIDPair*>(data));
        return 0;
    default:
        return GDataFilterSource::Message(message, data);
    }
}

void GBulkSource::DebugTrace()
{
    GDataFilterSource::DebugTrace();
    Trace(cppstring());
}

// --- Inputs and outputs --------------------------------------------------------------------

void GBulkSource::AddDataObjectInputs(const std::vector<uint32_t>& ids)
{
    auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(outputDataSetID));
    if (dataSet == nullptr)
        dataSet = NewOutputDataSet();
    if (dataSet == nullptr)
        return;
    std::vector<uint32_t> newInputs;
    std::vector<uint32_t> newOutputs;
    // NewInputs runs while the lists still hold only the former inputs, so the subclass can tell
    // which IDs are new. The results are appended in the order they come back, which keeps each
    // group of inputs matched with its two outputs.
    NewInputs(ids, dataSet, &newInputs, &newOutputs);
    outputIDs.insert(outputIDs.end(), newOutputs.begin(), newOutputs.end());
    inputIDs.insert(inputIDs.end(), newInputs.begin(), newInputs.end());
    outputDataSetID = dataSet->GetID();
    if (newOutputs.empty())
        return;
    // Sent after the lists and the data set ID are up to date, so a receiver that asks this source
    // for its outputs finds the new ones. The computation is only posted below, so the new columns
    // may still be empty at this moment.
    MessageToAppBrain(kMsgNewDataObjects, &newOutputs);
    PostAsyncMessageToID(GetID(), kMsgGenerateData, "GBulkSource", "AddDataObjectInputs", __LINE__);
}

void GBulkSource::DeleteInputsAndOutputs()
{
    for (uint32_t id : inputIDs)
        if (auto* input = dynamic_cast<GColumn*>(FindObjectByID(id)))
            input->RemoveBroadcastTo(GetID());
    inputIDs.clear();
    for (uint32_t id : outputIDs)
    {
        // Both links between source and column are cut before the data set goes with its columns;
        // a column still naming this source would take it along.
        RemoveBroadcastTo(id);
        ReleaseOutput(id);
    }
    uint32_t dataSetID = outputDataSetID;
    MessageToID(kStdTypeDataWorld, kMsgDeleteChildByID, &dataSetID);
    outputDataSetID = 0;
    outputIDs.clear();
}

bool GBulkSource::DeleteOutputColumns(uint32_t a, uint32_t b) { return DeleteOutputs({a, b}); }

bool GBulkSource::DeleteOutputs(const std::vector<uint32_t>& outputs)
{
    for (uint32_t id : outputs)
    {
        ReleaseOutput(id);
        MessageToID(id, kMsgDeleteSelf, nullptr);
    }
    // Works whether or not the deleted columns have already left the data set: a list of {20, 21}
    // is all among the outputs, and an empty list counts as well. A data set with a further column
    // 22 stays.
    if (auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(outputDataSetID)))
        if (AllAmong(dataSet->GetColumnIDs(true), outputs))
            dataSet->Message(kMsgDeleteSelf, nullptr);
    const uint32_t graphID = GetBinGraphID();
    auto* graph = dynamic_cast<GUIGraphWithBins*>(FindObjectByID(graphID));
    if (graph == nullptr)
        return false;
    if (AllAmong(graph->GetTraceObjectIDs(), outputs))
    {
        graph->Message(kMsgDeleteSelf, nullptr);
        return false;
    }
    PostAsyncMessageToID(graphID, kMsgRedrawGraph, "GBulkSource", "DeleteOutputColumns", __LINE__);
    return true;
}

void GBulkSource::ReleaseOutput(uint32_t id)
{
    if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
        if (column->GetDataSourceID() == GetID())
            column->SetDataSourceID(0);
}

// DependentObjectDeleted calls this last, as the object may be gone once DeleteSelf has run.
void GBulkSource::DeleteSelfWhenUnused(bool graphStays)
{
    if (inputIDs.empty() && !graphStays)
        DeleteSelf();
}

bool GBulkSource::ListsFitTogether() const
{
    // With groups of 2, four inputs need four outputs: 4 % 2 is 0 and 2 * (4 / 2) is 4. Three
    // inputs fail the first test, and four inputs with two outputs fail the second. Two empty
    // lists fit. A group size of 0 would divide by zero here.
    return inputIDs.size() % fGroupInputs == 0 && outputIDs.size() == 2 * (inputIDs.size() / fGroupInputs);
}

std::vector<uint32_t> GBulkSource::GetOutputIDsForInputs(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> outputs;
    if (!ListsFitTogether())
        return outputs;
    // The result follows the order of the given IDs, not that of the groups. An input used in two
    // groups yields both pairs, because the search does not stop at the first hit.
    for (uint32_t id : ids)
        for (size_t i = 0; i < inputIDs.size(); ++i)
            if (inputIDs[i] == id)
            {
                const size_t group = i / fGroupInputs;
                outputs.push_back(outputIDs[2 * group]);
                outputs.push_back(outputIDs[2 * group + 1]);
            }
    return outputs;
}

void GBulkSource::DependentObjectDeleted(uint32_t id)
{
    if (!CheckLists("GBulkSource", "DependentObjectDeleted"))
        return;
    // Example with groups of 2, inputs {5, 6, 7, 8} and outputs {20, 21, 22, 23}: when 6 is
    // deleted, the first group is dropped whole, 20 and 21 are deleted, and {7, 8} with {22, 23}
    // are kept. Column 5 still exists but serves no group, so the source stops listening to it.
    std::vector<uint32_t> keptInputs;
    std::vector<uint32_t> keptOutputs;
    std::vector<uint32_t> deletedOutputs;
    for (size_t first = 0; first < inputIDs.size(); first += fGroupInputs)
    {
        const auto begin = inputIDs.begin() + std::ptrdiff_t(first);
        const auto end = begin + std::ptrdiff_t(fGroupInputs);
        const bool dropped = std::find(begin, end, id) != end;
        std::vector<uint32_t>& outputs = dropped ? deletedOutputs : keptOutputs;
        const size_t group = first / fGroupInputs;
        outputs.push_back(outputIDs[2 * group]);
        outputs.push_back(outputIDs[2 * group + 1]);
        if (!dropped)
            keptInputs.insert(keptInputs.end(), begin, end);
    }
    if (deletedOutputs.empty())
        return;
    // The copy is needed because inputIDs is replaced before the dropped columns are looked for.
    // The check against the new list keeps the source listening to a column that a remaining group
    // shares.
    const std::vector<uint32_t> formerInputs = inputIDs;
    const bool graphStays = DeleteOutputs(deletedOutputs);
    inputIDs = keptInputs;
    outputIDs = keptOutputs;
    // The other columns of a dropped group are no longer listened to.
    for (uint32_t former : formerInputs)
        if (former != id && !ContainsID(inputIDs, former))
            if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(former)))
                column->RemoveBroadcastTo(GetID());
    DeleteSelfWhenUnused(graphStays);
}

uint32_t GBulkSource::FindBinGraphNaming(uint32_t sourceID) const
{
    for (uint32_t id : GetBroadcastToVector())
    {
        auto* graph = dynamic_cast<GUIGraphWithBins*>(FindObjectByID(id));
        if (graph != nullptr && graph->binDataSourceID == sourceID)
            return id;
    }
    return 0;
}

void GBulkSource::RemapIDs(const GObjectIDPair* pair)
{
    if (pair == nullptr || pair->oldID == 0)
        return;
    if (outputDataSetID == pair->oldID)
        outputDataSetID = pair->newID;
    // Each occurrence is changed, so a column used in several groups is remapped in all of them.
    // Positions stay as they are, which keeps the groups matched.
    std::replace(inputIDs.begin(), inputIDs.end(), pair->oldID, pair->newID);
    std::replace(outputIDs.begin(), outputIDs.end(), pair->oldID, pair->newID);
}

// --- Helpers of the subclasses --------------------------------------------------------------

bool GBulkSource::CheckLists(const char* file, const char* function) const
{
    if (ListsFitTogether())
        return true;
    Trace(L"The input and output lists do not fit together: " + ConvertIDVectorToString(inputIDs, true, false) +
              L"/ " + ConvertIDVectorToString(outputIDs, true, false),
          file, function, __LINE__);
    return false;
}

void GBulkSource::RefreshGraph()
{
    auto* graph = dynamic_cast<GUIGraphWithBins*>(FindObjectByID(GetBinGraphID()));
    if (graph == nullptr)
        return;
    // Only the autoscaling is skipped after a read; the redraw happens either way, since the
    // columns may hold new values.
    if (!fKeepGraphRange)
        graph->Autoscale(5, nullptr);
    graph->XInvalidate();
}

void GBulkSource::RewriteColumn(GColumn* column, const std::vector<double>& values)
{
    // Clearing first keeps the tail of a longer former result from staying below a shorter new
    // one: 10 rows rewritten with 6 values leave 6. The broadcast comes last, so listeners read
    // the finished column.
    column->ClearCells(true);
    column->SetValuesFrom(0, values);
    column->Broadcast(kMsgCellsChanged, column);
}

GColumn* GBulkSource::NewOutputColumn(GDataSet* dataSet, const cppstring& name, const cppstring& shortName)
{
    GColumn* column = dataSet->NewColumn(name);
    if (column == nullptr)
        return nullptr;
    column->SetShortName(shortName);
    column->isProtected = true;
    column->userEditable = false;
    column->SetDataSourceID(GetID());
    AddBroadcastTo(column->GetID());
    return column;
}

void GBulkSource::DiscardOutput(GDataSet* dataSet, GColumn* column)
{
    // The column is unlinked while it still exists; after the last call the caller's pointer must
    // no longer be used.
    RemoveBroadcastTo(column->GetID());
    column->SetDataSourceID(0);
    dataSet->DeleteChildByID(column->GetID());
}

GDataSet* GBulkSource::MakeOutputDataSet(const wchar_t* nameKey, const wchar_t* sourceNameKey)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    GDataSet* dataSet = world != nullptr ? world->NewDataSet(GetStringByKey(nameKey)) : nullptr;
    if (dataSet != nullptr)
        dataSet->SetSourceName(GetStringByKey(sourceNameKey));
    return dataSet;
}
