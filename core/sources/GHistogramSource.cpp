/*
 * Turns input columns into histograms. NewInputs accepts the columns and creates a bin column and
 * a count column for each one, and FilterData later fills those pairs from the inputs' valid
 * values. The two methods are tied only by position in the ID lists: input i owns outputs 2i and
 * 2i + 1, so both lists must grow together and in the same order. Bin size and divide are not
 * stored here but are read from the histogram graph for each FilterData run. Stream, tag and other
 * messages go mostly to GBulkSource.
 */
#include "core/sources/GHistogramSource.h"
#include "core/foundation/GUtils.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraphHistogram.h"

namespace
{
}

GHistogramSource::GHistogramSource(GStdObject* parent) : GBulkSource(kStdTypeSourceHistogram, parent, 1)
{
    EnableBroadcasting();
}

GHistogramSource::~GHistogramSource() = default;

// --- Stream and messages -------------------------------------------------------------------

void GHistogramSource::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GHistogramSource", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagHistogramSource, true);
    GBulkSource::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagHistogramSource, true);
}

bool GHistogramSource::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GHistogramSource", "ProcessTag", __LINE__);
    if (reader == nullptr)
        return false;
    // A named local, so that it lives until the base class has finished with the tag.
    StSilentBroadcast reading(this);
    return GBulkSource::ProcessTag(reader, tag);
}

int GHistogramSource::Message(int message, void* data)
{
    if (message == kMsgAddHistogramColumns)
    {
        if (data == nullptr)
            return -1;
        // The cast is unchecked: a sender of this message must pass a std::vector<uint32_t>, and
        // only null is caught, with -1.
        AddDataObjectInputs(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    }
    return GBulkSource::Message(message, data);
}

void GHistogramSource::DebugTrace()
{
    GBulkSource::DebugTrace();
    Trace(cppstring());
}

// Looks the graph up by ID on every call, so no pointer to it is held between calls. An ID that
// leads to no object, or to one of another type, gives NaN.
double GHistogramSource::GetBinSize() const
{
    auto* graph = dynamic_cast<GUIGraphHistogram*>(FindObjectByID(GetBinGraphID()));
    return graph != nullptr ? graph->GetBinSize() : NAN;
}

double GHistogramSource::GetBinDivide() const
{
    auto* graph = dynamic_cast<GUIGraphHistogram*>(FindObjectByID(GetBinGraphID()));
    return graph != nullptr ? graph->GetBinDivide() : NAN;
}

// --- Inputs and outputs --------------------------------------------------------------------

void GHistogramSource::NewInputs(const std::vector<uint32_t>& ids, GDataSet* dataSet,
                                 std::vector<uint32_t>* newInputs, std::vector<uint32_t>* newOutputs)
{
    if (dataSet == nullptr || newInputs == nullptr || newOutputs == nullptr)
        return;
    std::vector<uint32_t> takenInputs;
    std::vector<uint32_t> madeOutputs;
    for (uint32_t id : ids)
    {
        // A column given twice gets one histogram.
        if (ContainsID(inputIDs, id) || ContainsID(takenInputs, id))
            continue;
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        // Only columns become inputs: each input has its outputs.
        if (column == nullptr)
            continue;
        column->AddBroadcastTo(GetID());
        const cppstring units = column->GetUnits();
        GColumn* bins = NewOutputColumn(dataSet, column->GetName() + L" - " + GetStringByKey(L"IDSX_BIN"),
                                        column->GetShortName() + L"-" + GetStringByKey(L"IDSX_BIN"));
        if (bins == nullptr)
            continue;
        bins->SetUnits(units);
        GColumn* counts = NewOutputColumn(dataSet, column->GetName() + L" - " + GetStringByKey(L"IDSX_HIST"),
                                          column->GetShortName() + L"-" + GetStringByKey(L"IDSX_HIST"));
        if (counts == nullptr)
        {
            // A bin column without its partner would shift every later pair by one, so it is
            // discarded and the input is not taken.
            DiscardOutput(dataSet, bins);
            continue;
        }
        counts->SetUnits(units);
        // Bins first, then counts, and only when both exist: FilterData finds them by this order.
        // The third input (i = 2) has its bins at index 4 and its counts at index 5.
        madeOutputs.push_back(bins->GetID());
        madeOutputs.push_back(counts->GetID());
        takenInputs.push_back(id);
    }
    // Appended at the end, so whatever the caller's lists already hold keeps its place.
    newInputs->insert(newInputs->end(), takenInputs.begin(), takenInputs.end());
    newOutputs->insert(newOutputs->end(), madeOutputs.begin(), madeOutputs.end());
}

GDataSet* GHistogramSource::NewOutputDataSet()
{
    GDataSet* dataSet = MakeOutputDataSet(L"IDSX_HISTOGRAM_TITLE", L"IDSX_HISTOGRAM_SOURCE");
    // IsReplayableDataSet tests this flag, so histogram output is not accepted for a replay.
    if (dataSet != nullptr)
        dataSet->Histogram = true;
    return dataSet;
}

// --- Computing -------------------------------------------------------------------------------

void GHistogramSource::FilterData(void* trigger)
{
    const auto* changed = static_cast<const GColumn*>(trigger);
    if (CheckLists("GHistogramSource", "FilterData"))
    {
        // Read once before the loop, so that all inputs of one run are binned alike even if a
        // listener alters the graph meanwhile.
        const double size = GetBinSize();
        const double divide = GetBinDivide();
        // The announcements below may reach code that changes the lists.
        const std::vector<uint32_t> inputs = inputIDs;
        const std::vector<uint32_t> outputs = outputIDs;
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            // With a trigger only its own histogram is recomputed; a column that is not an input
            // matches nothing and leaves the outputs as they are.
            if (changed != nullptr && changed->GetID() != inputs[i])
                continue;
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(inputs[i]));
            auto* bins = dynamic_cast<GColumn*>(FindObjectByID(outputs[2 * i]));
            if (column == nullptr || bins == nullptr ||
                dynamic_cast<GColumn*>(FindObjectByID(outputs[2 * i + 1])) == nullptr)
                continue;
            const auto result = histogram(size, divide, column->GetValidValues());
            RewriteColumn(bins, result.first);
            // Looked up again because rewriting the bins may have reached code that removed the
            // count column since the check above.
            if (auto* counts = dynamic_cast<GColumn*>(FindObjectByID(outputs[2 * i + 1])))
                RewriteColumn(counts, result.second);
        }
    }
    // Runs even when the list check failed or no input matched.
    RefreshGraph();
}
