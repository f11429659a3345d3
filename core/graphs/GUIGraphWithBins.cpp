/*
 * Connects a two-dimensional graph to a bulk source that turns input columns into pairs of output
 * columns, which the graph shows as its data traces. The graph keeps only the source's ID and asks
 * it by message for inputs, outputs and the output data set, so without a source the answers are
 * empty lists or 0. InitGraphDataSource has to run before columns are added; setting up a graph,
 * replacing its inputs and losing an input all pass through it. Derived graphs supply the source
 * and may override naming, colouring and the handling of columns. Bin size and divide are read
 * through virtual getters, because a derived graph may compute them.
 */
#include "core/graphs/GUIGraphWithBins.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GBulkSource.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GDragInfo.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXData.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStPen.h"

namespace
{
constexpr int kMsgBinsRecompute = 54;
constexpr int kMsgBinsRunStored = 92;
constexpr int kMsgBinsColumnOptions = 84;
constexpr int kMsgBinsNewDataObjects = 85;
constexpr int kMsgBinsInvalidateHelpers = 260;
constexpr int kMsgBinsAutoscale = 239;
constexpr int kMsgBinsTangentOn = 215;
constexpr int kMsgBinsNewIntegral = 218;
constexpr int kMsgBinsInterpolateOn = 234;
// A drop's payload of object IDs.
constexpr int kBinsDropKindIDs = 2;
// Autoscale kinds: every axis by its own mode.
constexpr int32_t kBinsAutoscaleOwnModes = 5;
constexpr int32_t kBinsExamineLineColor = 46;

// Order counts: {3, 4} and {4, 3} differ, so merely reordering the inputs makes SetBinInputColumns
// rebuild them.
bool SameIDs(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) { return a == b; }
}  // namespace

GUIGraphWithBins::GUIGraphWithBins(int type, GStdObject* parent) : GUIGraph2D(type, parent)
{
    // With size 1 and divide 0.5 the bin edges lie at 0.5, 1.5, 2.5 and so on, which puts whole
    // numbers at the bin centres.
    binSize = 1.0;
    binDivide = 0.5;
    sourceInitInProgress = false;
    SetXMin(0.0, false);
    SetXMax(100.0, false);
    SetYMin(0.0, true, false);
    SetYMax(100.0, true, false);
    // 0 stands for no source; InitGraphDataSource, a stored tag, a copy or a remap gives the real
    // ID.
    binDataSourceID = 0;
    SetXAutoscaleMode(0);
    yAutoscaleMode = 1;
    connectLines = false;
    barGraph = true;
    showPointProtectors = false;
}

GUIGraphWithBins::~GUIGraphWithBins() { StopLocalEdit(false); }

// --- Bins ------------------------------------------------------------------------------------

double GUIGraphWithBins::GetBinSize() { return binSize; }

// The divide is the position of one bin edge; the other edges lie whole bin sizes away from it on
// both sides.
double GUIGraphWithBins::GetBinDivide() { return binDivide; }

double GUIGraphWithBins::SnapXToGraph(double x)
{
    const double size = GetBinSize();
    const double divide = GetBinDivide();
    return std::floor((x - divide) / size) * size + divide;
}

double GUIGraphWithBins::GetBinCenter(double x) { return SnapXToGraph(x) + GetBinSize() / 2.0; }

// Two x values are equal when they lie less than half a bin apart: with size 1, 2.0 equals 2.4 but
// not 2.5. The const_cast is there because GetBinSize is not a const method.
bool GUIGraphWithBins::AreXValuesEqual(double a, double b) const
{
    return const_cast<GUIGraphWithBins*>(this)->GetBinSize() / 2.0 > std::fabs(a - b);
}

bool GUIGraphWithBins::IsRangeEmpty(double lo, double hi) const
{
    // The order of the limits does not matter. With size 1, 3.0 to 3.4 is empty, while 3.0 to 3.5
    // is not.
    return std::fabs(lo - hi) < const_cast<GUIGraphWithBins*>(this)->GetBinSize() / 2.0;
}

void GUIGraphWithBins::SetBinSizeAndDivide(double size, double divide)
{
    // The fields are set before the message goes out, because the histogram source reads the bins
    // back from the graph while generating.
    binSize = size;
    binDivide = divide;
    // An FFT graph derives its bins from the frequencies of its traces, not from these fields, so
    // its source is not asked to generate again.
    if (GetStdType() != kStdTypePageGraphFFT)
        MessageToID(binDataSourceID, kMsgGenerateData, nullptr);
}

// --- Traces ----------------------------------------------------------------------------------

std::vector<GTracePair> GUIGraphWithBins::GetTraceIDPairs() const
{
    std::vector<GTracePair> pairs;
    // Of the stored traces only function models are kept. The data traces are asked from the
    // source on each call, so they follow its current outputs.
    for (const GTracePair& trace : traces)
        if (GetStdTypeOfID(trace.second) == kStdTypeFunctionModel)
            pairs.push_back(trace);
    std::vector<uint32_t> outputs;
    MessageToID(binDataSourceID, kMsgGetOutputIDs, &outputs);
    // Outputs come as base and value in turn: 11, 12, 13, 14 become (11, 12) and (13, 14). An odd
    // number yields no data trace at all rather than wrongly matched pairs.
    if (outputs.size() >= 2 && outputs.size() % 2 == 0)
        for (size_t i = 0; i < outputs.size(); i += 2)
            pairs.emplace_back(outputs[i], outputs[i + 1]);
    return pairs;
}

uint32_t GUIGraphWithBins::GetBinBaseColumnID() const
{
    const std::vector<GTracePair> pairs = GetTraceIDPairs();
    return pairs.empty() ? 0 : pairs.front().first;
}

void GUIGraphWithBins::DependentObjectDeleted(uint32_t objectID)
{
    // Only the loss of an input matters here; it makes the source drop and rebuild its inputs and
    // outputs.
    if (IsBinInputColumn(objectID))
        InitGraphDataSource();
}

void GUIGraphWithBins::XDrawExamineLine(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    // The line stands at the centre of the bin under the examine point, so it moves from bin to
    // bin instead of following the pointer.
    const double centre = GetBinCenter(examinePoint.x);
    // The centre is tested, not the examine point. With size 1, divide 0 and an axis ending at
    // 10.2, a point at 10.1 has its centre at 10.5, and no line is drawn.
    if (!IsValueBetween(xAxis.min, centre, xAxis.max))
        return;
    const GColor black(0, 0, 0, 0xFFFF, 0);
    GXStPen pen(context, GetStandardColor(kBinsExamineLineColor), 0.0, 1, black, 1);
    pen.OSMoveTo(DataPointToPixel(GRealPoint(centre, yAxis.min), false));
    pen.OSLineTo(DataPointToPixel(GRealPoint(centre, yAxis.max), false));
}

// --- The source --------------------------------------------------------------------------------

GBulkSource* GUIGraphWithBins::GetBinSource() const
{
    // The source is looked up on each call, so the graph holds no pointer that could outlive it.
    // Null means either no source or an ID that does not name a bulk source.
    return binDataSourceID != 0 ? dynamic_cast<GBulkSource*>(FindObjectByID(binDataSourceID)) : nullptr;
}

uint32_t GUIGraphWithBins::QueryBinSource() const
{
    // The source answers by writing into this variable; if it stays 0, callers take that as no
    // data set.
    uint32_t dataSetID = 0;
    if (binDataSourceID != 0)
        MessageToID(binDataSourceID, kMsgGetOutputDataSetID, &dataSetID);
    return dataSetID;
}

std::vector<uint32_t> GUIGraphWithBins::GetBinInputColumnIDs() const
{
    std::vector<uint32_t> inputs;
    if (binDataSourceID != 0)
        MessageToID(binDataSourceID, kMsgGetInputIDs, &inputs);
    return inputs;
}

bool GUIGraphWithBins::IsBinInputColumn(uint32_t id) const
{
    const std::vector<uint32_t> inputs = GetBinInputColumnIDs();
    return std::find(inputs.begin(), inputs.end(), id) != inputs.end();
}

void GUIGraphWithBins::InitGraphDataSource()
{
    // The deletions below may lead back here through DependentObjectDeleted, and the flag makes
    // that inner call return at once. Every way out after this point must clear the flag, or the
    // graph could never rebuild its source again.
    if (sourceInitInProgress)
        return;
    sourceInitInProgress = true;
    // The output data set is asked for and deleted first, while the source still has its outputs
    // and can name it.
    uint32_t dataSetID = QueryBinSource();
    if (dataSetID != 0)
        MessageToID(kStdTypeDataWorld, kMsgDeleteChildByID, &dataSetID);

    std::vector<uint32_t> inputs;
    GBulkSource* source = GetBinSource();
    if (source != nullptr)
    {
        // The list is copied because DeleteInputsAndOutputs clears it on the source; the copy is
        // added again below, so a rebuild keeps the inputs.
        inputs = source->inputIDs;
        source->DeleteInputsAndOutputs();
    }
    else
    {
        // The derived graph decides which kind of source is made. The base implementation returns
        // null, which ends the setup below.
        source = CreateBinDataSource();
        OSAssert(source != nullptr, "GUIGraphWithBins", "InitGraphDataSource", 538);
        GApplicationBrain* brain = GetAppBrain();
        GSourceServer* server = brain != nullptr ? brain->GetSourceServer() : nullptr;
        OSAssert(server != nullptr, "GApplicationBrain", "GetSourceServer", 109);
        if (source == nullptr || server == nullptr)
        {
            // A source that no server can take would have no owner, so it is deleted here;
            // deleting null does nothing.
            delete source;
            sourceInitInProgress = false;
            return;
        }
        // The server takes the source from here on; the graph remembers only its ID and does not
        // delete it.
        server->AddSource(source);
    }
    binDataSourceID = source->GetID();
    OSAssert(binDataSourceID != 0, "GUIGraphWithBins", "InitGraphDataSource", 548);
    source->AddDataObjectInputs(inputs);
    source->AddBroadcastTo(GetID());
    // The rebuilt outputs take over the visibility of their input, so the bins of a hidden column
    // stay hidden after a rebuild.
    for (uint32_t id : source->inputIDs)
    {
        auto* input = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (input == nullptr)
            continue;
        for (uint32_t outputID : source->GetOutputIDsForInputs({id}))
            if (auto* output = dynamic_cast<GColumn*>(FindObjectByID(outputID)))
                output->SetVisible(input->IsVisible());
    }
    sourceInitInProgress = false;
}

bool GUIGraphWithBins::DropAddsNewColumns(int kind, const std::vector<uint32_t>& ids) const
{
    if (kind != kBinsDropKindIDs)
        return false;
    // One new column is enough: with inputs 5 and 6, a drop of 6 and 7 is accepted and a drop of 5
    // and 6 is not. Data set IDs are expanded first, so a dropped data set is judged by its
    // columns.
    const std::vector<uint32_t> inputs = GetBinInputColumnIDs();
    for (uint32_t id : ExpandDataSetIDsToColumnIDs(ids))
        if (std::find(inputs.begin(), inputs.end(), id) == inputs.end())
            return true;
    return false;
}

void GUIGraphWithBins::SetBinInputColumns(const std::vector<uint32_t>& ids)
{
    // An unchanged list returns early and keeps the existing outputs.
    if (SameIDs(ids, GetBinInputColumnIDs()))
        return;
    // The source is emptied first because InitGraphDataSource puts back whatever inputs it finds;
    // otherwise the old columns would stay beside the new ones.
    if (GBulkSource* source = GetBinSource())
        source->DeleteInputsAndOutputs();
    // Messages still waiting from the removal are delivered now, before the new inputs are in
    // place, so they do not arrive in the middle of the new setup.
    DeliverAllPendingMessages();
    InitGraphDataSource();
    AddDataObjects(ids);
    SetOutputColumnColors(0);
}

void GUIGraphWithBins::AddNewBinInputColumns(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> kept;
    for (uint32_t id : ExpandDataSetIDsToColumnIDs(ids))
    {
        GStdObject* object = FindObjectByID(id);
        auto* dataSet = object != nullptr ? dynamic_cast<GDataSet*>(object->GetParent()) : nullptr;
        // Columns of a histogram data set are left out; otherwise computed bins, even this graph's
        // own, could become inputs. A column without a parent data set is skipped as well.
        if (dataSet != nullptr && !dataSet->Histogram)
            kept.push_back(id);
    }
    if (kept.empty())
        return;
    AddDataObjects(kept);
    XInvalidate();
}

void GUIGraphWithBins::SetBinColumnsColor(GStdObject* dataObject)
{
    auto* data = dynamic_cast<GTLXData*>(dataObject);
    auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(QueryBinSource()));
    if (data != nullptr && dataSet != nullptr)
    {
        const std::vector<uint32_t> children = GetChildIDVector(dataSet);
        // Only the last two children, one output pair, are coloured: of six, those at index 4 and
        // 5. The size test keeps the unsigned subtraction from wrapping around.
        if (children.size() >= 2)
            for (size_t i = children.size() - 2; i < children.size(); ++i)
                if (auto* child = dynamic_cast<GTLXData*>(FindObjectByID(children[i])))
                {
                    child->SetColor(data->GetColor());
                    GApplicationBrain* brain = GetAppBrain();
                    if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
                        page->XInvalidateAllObjects();
                }
    }
    XInvalidate();
}

void GUIGraphWithBins::RemapBinDataSourceID(uint32_t oldID, uint32_t newID)
{
    // The test for 0 keeps a graph without a source from being given one by a pair whose old ID is
    // 0.
    if (oldID != 0 && oldID == binDataSourceID)
        binDataSourceID = newID;
}

int GUIGraphWithBins::CollectRelatedObjectIDs(GDataObjectIDsRecord* record)
{
    if (record == nullptr)
        return 0;
    std::vector<uint32_t> related;
    // With ownedOnly set, the record gets what the graph brought into being, its source and the
    // output data set; otherwise it gets the input columns the graph merely uses.
    if (record->ownedOnly)
        related = {binDataSourceID, QueryBinSource()};
    else if (GBulkSource* source = GetBinSource())
        related = source->inputIDs;
    // Each related object first adds what it depends on; the related IDs themselves are appended
    // afterwards, without a check for duplicates.
    for (uint32_t id : related)
        if (GStdObject* object = id != 0 ? FindObjectByID(id) : nullptr)
            object->Message(kMsgCollectDataObjectIDs, record);
    record->ids.insert(record->ids.end(), related.begin(), related.end());
    return 0;
}

bool GUIGraphWithBins::AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint&)
{
    if (!DropAddsNewColumns(kind, ids))
        return false;
    // The undo step is recorded before the inputs change, so that it holds the state without the
    // dropped columns.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAGANDDROP"), true, false);
    AddDataObjects(PreProcessDropppedColumns(ExpandDataSetIDsToColumnIDs(ids)));
    // Autoscale and redraw are posted rather than called, in this order, so they run later than
    // the drop itself.
    PostAsyncMessageToID(GetID(), kMsgBinsAutoscale, "GUIGraphWithBins", "AcceptDragData", 290);
    PostAsyncMessageToID(GetID(), kMsgRedrawGraph, "GUIGraphWithBins", "AcceptDragData", 291);
    // The result is false even after columns were added, so it must not be read as a refusal;
    // XDragPerformDropInArea returns an answer of its own.
    return false;
}

bool GUIGraphWithBins::XDragOperationAllowedInArea(GDragInfo* drag, const cppstring& area, const GXMouseEvent&)
{
    const std::vector<uint32_t>* ids = drag != nullptr ? drag->GetIDs() : nullptr;
    const bool onGraph = area == kAreaGraph2DDataArea || area == kAreaGraph2DYAxisDropTarget;
    const bool allowed = onGraph && ids != nullptr && DropAddsNewColumns(kBinsDropKindIDs, *ids);
    // The highlight follows the answer: a drag that moves off the accepted areas, or brings
    // nothing new, also clears it.
    if (allowed)
        SetHighlightedArea(area);
    else
        ClearHighlightedArea();
    OS_XInvalidate();
    return allowed;
}

bool GUIGraphWithBins::XDragPerformDropInArea(GDragInfo* drag, const cppstring&)
{
    const std::vector<uint32_t>* ids = drag != nullptr ? drag->GetIDs() : nullptr;
    // The columns are checked again here, so the drop does not depend on an earlier answer given
    // while dragging.
    if (ids == nullptr || !DropAddsNewColumns(kBinsDropKindIDs, *ids))
        return false;
    AcceptDragData(kBinsDropKindIDs, *ids, GRealPoint());
    return true;
}

// --- What the kinds supply -----------------------------------------------------------------------

void GUIGraphWithBins::SetOutputColumnColors(uint32_t inputID)
{
    GBulkSource* source = GetBinSource();
    if (source == nullptr)
        return;
    // An ID of 0 stands for all inputs; any other ID limits the work to the outputs of that
    // column.
    const std::vector<uint32_t> listed = inputID != 0 ? std::vector<uint32_t>{inputID} : source->inputIDs;
    for (uint32_t id : listed)
    {
        auto* input = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (input == nullptr)
            continue;
        for (uint32_t outputID : source->GetOutputIDsForInputs({id}))
            if (auto* output = dynamic_cast<GColumn*>(FindObjectByID(outputID)))
                output->SetColor(input->GetColor());
    }
}

std::vector<uint32_t> GUIGraphWithBins::PreProcessDropppedColumns(const std::vector<uint32_t>& ids)
{
    return ExpandDataSetIDsToColumnIDs(ids);
}

void GUIGraphWithBins::AddDataObjects(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> columns = ExpandDataSetIDsToColumnIDs(ids);
    if (columns.empty())
        return;
    // The source must exist by now: the columns go to it by ID, and nothing in this method creates
    // it.
    MessageToID(binDataSourceID, kMsgAddHistogramColumns, &columns);
    // Colouring has to follow the message, because the outputs for these columns exist only once
    // the source has taken them.
    for (uint32_t id : columns)
        SetOutputColumnColors(id);
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    Message(kMsgBinsInvalidateHelpers, nullptr);
    Autoscale(kBinsAutoscaleOwnModes, nullptr);
    XInvalidate();
}

cppstring GUIGraphWithBins::MakeNewBinGraphName()
{
    return L"GUIGraphWithBins::MakeNewBinGraphName -- override in subclass";
}

GBulkSource* GUIGraphWithBins::CreateBinDataSource() { return nullptr; }

void GUIGraphWithBins::AddDefaultColumns()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GUIGraphWithBins", "AddDefaultColumns", 751);
    if (world == nullptr)
        return;
    // The latest data set is tried first, then the visible regular ones. It may be listed twice,
    // which does no harm: the loop stops at the first data set with columns, and only its last
    // column is added.
    std::vector<uint32_t> candidates{world->GetLatestDataSetID()};
    for (uint32_t id : world->GetVisibleDataSetIDs())
        if (GDataSet* dataSet = world->GetDataSetByID(id))
            if (dataSet->IsRegular())
                candidates.push_back(id);
    for (uint32_t id : candidates)
    {
        GDataSet* dataSet = world->GetDataSetByID(id);
        if (dataSet == nullptr)
            continue;
        const std::vector<uint32_t> columns = dataSet->GetColumnIDs(true);
        if (!columns.empty())
        {
            AddDataObjects({columns.back()});
            break;
        }
    }
    SetOutputColumnColors(0);
}

cppstring GUIGraphWithBins::MakeUniqueBinGraphName(const cppstring& text)
{
    // Tries the bare text, then the text with 2, 3 and so on: if "Bins" is taken, "Bins 2" is
    // next.
    for (uint32_t n = 1; n < 0xFFFFu; ++n)
    {
        GNamedIDRecord record;
        // The ID goes out as 0 and the search fills it in when the name is found, so a 0
        // afterwards means that the name is free.
        record.id = 0;
        record.name = text;
        if (n > 1)
            record.name += GetStringByKey(L"IDSX_SPACE") + ConvertUnsignedLongToString(n);
        MessageToID(kStdTypeDataWorld, kMsgFindIDByName, &record);
        if (record.id == 0)
            return record.name;
    }
    // Reached only when all 65534 candidates are taken; the name returned then is not unique.
    return text;
}

void GUIGraphWithBins::SetUpNewGraph()
{
    // The source comes before the columns, since AddDefaultColumns sends them to it by ID.
    InitGraphDataSource();
    AddDefaultColumns();
    PostAsyncMessageToID(GetID(), kMsgBinsAutoscale, "GUIGraphWithBins", "Message", 129);
    PostAsyncMessageToID(GetID(), kMsgRedrawGraph, "GUIGraphWithBins", "Message", 130);
}

// --- Object model ------------------------------------------------------------------------------

void GUIGraphWithBins::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr || !WriteOn)
        return;
    GUIGraph2D::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagBinGraphDataSource, ConvertUnsignedLongToString(binDataSourceID));
    // The getters are written, not the fields, so a graph that computes its bins stores the
    // computed values.
    WriteValueTag(stream, kTagBinGraphBinSize, StreamRealText(stream, GetBinSize()));
    WriteValueTag(stream, kTagBinGraphBinDivide, StreamRealText(stream, GetBinDivide()));
}

bool GUIGraphWithBins::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    // The content is fetched only in the cases that use it, so a tag passed on to the base class
    // reaches it unread.
    auto content = [reader, tag]() { return reader->GetTagContent(tag); };
    auto real = [&content]() { return ConvertStringToReal(content()); };
    auto integer = [&content]() { return ConvertStringToInt(content()); };
    switch (tag)
    {
    case kTagBinGraphDataSource:
    // The PlotHistogram tags are a second spelling for values of this graph. Both are read, but
    // this class writes only the BinGraph ones.
    case kTagGraphPlotHistogramGraphDataSource:
        binDataSourceID = uint32_t(integer());
        return true;
    case kTagBinGraphBinSize:
    case kTagGraphPlotHistogramBinSize:
        binSize = real();
        return true;
    case kTagBinGraphBinDivide:
    case kTagGraphPlotHistogramBinDivide:
        binDivide = real();
        return true;
    case kTagGraphPlotHistogramBinLabel:
        xLabel = UnescapeCharacters(content());
        return true;
    case kTagGraphPlotHistogramCountsLabel:
        yLabel = UnescapeCharacters(content());
        return true;
    case kTagGraphPlotHistogramBinAxisAutoscale:
        SetXAutoscaleMode(integer());
        return true;
    case kTagGraphPlotHistogramBinAxisMin:
        SetXMin(real(), false);
        return true;
    case kTagGraphPlotHistogramBinAxisMax:
        SetXMax(real(), false);
        return true;
    case kTagGraphPlotHistogramCountsAxisAutoscale:
        yAutoscaleMode = integer();
        return true;
    case kTagGraphPlotHistogramCountsAxisMin:
        SetYMin(real(), true, false);
        return true;
    case kTagGraphPlotHistogramCountsAxisMax:
        SetYMax(real(), true, false);
        return true;
    case kTagGraphShowPointProtectors:
    case kTagGraphBarGraph:
        // A bin graph always draws bars without protectors.
        content();
        // Returning true marks the tag as handled, so the base class does not apply the stored
        // value.
        return true;
    default:
        return GUIGraph2D::ProcessTag(reader, tag);
    }
}

void GUIGraphWithBins::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GUIGraph2D::CollectRemapIDs(ids);
    // The source's ID is reported here so that it can take part in a remap; RemapBinDataSourceID
    // then puts the new ID in place.
    ids->push_back(binDataSourceID);
}

int GUIGraphWithBins::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgBinsRecompute:
    case kMsgBinsRunStored:
        // These two messages are acted on here and still passed to the base class, while several
        // cases below end the handling.
        DependentObjectChanged(message, data);
        return GUIGraph2D::Message(message, data);
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgBinsColumnOptions:
        // data must have been passed as a GStdObject pointer: the cast from void cannot adjust a
        // pointer to another type.
        if (data != nullptr)
            SetBinColumnsColor(static_cast<GStdObject*>(data));
        return 0;
    case kMsgBinsNewDataObjects:
        if (GetAddNewData() && data != nullptr)
            AddNewBinInputColumns(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    case kMsgSetUpNewObject:
        SetUpNewGraph();
        return 0;
    case kMsgCollectDataObjectIDs:
        return CollectRelatedObjectIDs(static_cast<GDataObjectIDsRecord*>(data));
    case kMsgRemapID:
    {
        // The base class remaps its own IDs first and its result is returned; the source's ID is
        // then changed from the same pair.
        const int result = GUIGraph2D::Message(message, data);
        if (const auto* pair = static_cast<const GObjectIDPair*>(data))
            RemapBinDataSourceID(pair->oldID, pair->newID);
        return result;
    }
    default:
        return GUIGraph2D::Message(message, data);
    }
}

bool GUIGraphWithBins::IsEnabledForMessage(int message)
{
    // Tangent and interpolation are off and the integral is on, whatever the base class would
    // answer.
    if (message == kMsgBinsTangentOn || message == kMsgBinsInterpolateOn)
        return false;
    if (message == kMsgBinsNewIntegral)
        return true;
    return GUIGraph2D::IsEnabledForMessage(message);
}

void GUIGraphWithBins::DebugTrace()
{
    GUIGraph2D::DebugTrace();
    Trace(L"     GraphDataSource: " + ConvertUnsignedLongToString(binDataSourceID) + L"\r" + L"     DataSetID: " +
              ConvertUnsignedLongToString(QueryBinSource()) + L"\r",
          nullptr, nullptr, -1);
}

void GUIGraphWithBins::Copy(GStdObject* source)
{
    GUIGraph2D::Copy(source);
    // The cast follows the base copy, so an object of another kind has still gone through
    // GUIGraph2D::Copy, but the bin settings stay unchanged.
    auto* other = dynamic_cast<GUIGraphWithBins*>(source);
    OSAssert(other != nullptr, "GUIGraphWithBins", "Copy", 60);
    if (other == nullptr)
        return;
    binSize = other->GetBinSize();
    binDivide = other->GetBinDivide();
    // The copy names the same source as the graph it was copied from; the two share it until a
    // remap message gives this one another ID.
    binDataSourceID = other->binDataSourceID;
}
