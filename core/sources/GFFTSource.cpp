/*
 * Computes a spectrum for each pair of input columns and writes it to a pair of output columns.
 * Inputs and outputs are parallel lists: x and y at positions k and k + 1 belong to the frequency
 * and amplitude at the same positions, and NewInputs builds its results in that order. FilterData
 * then reads each pair, converts its times to seconds, transforms it and rewrites both outputs.
 * While rows are being appended, Message raises a flag that lets FilterData skip pairs whose data
 * and settings match those remembered from the last computation.
 */
#include "core/sources/GFFTSource.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/math/GMathEngine.h"
#include "core/math/GNumericalMethods.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/foundation/GUtils.h"

namespace
{
// The pair (x, y) at an even position of the list.
bool HoldsPair(const std::vector<uint32_t>& ids, uint32_t x, uint32_t y)
{
    // The step of two keeps to pair boundaries: in {1, 2, 3, 4} the pairs (1, 2) and (3, 4) are
    // found, but (2, 3) is not. Writing j + 1 < size() rather than subtracting from the unsigned
    // size keeps an empty list from wrapping around.
    for (size_t j = 0; j + 1 < ids.size(); j += 2)
        if (ids[j] == x && ids[j + 1] == y)
            return true;
    return false;
}
}

GFFTSource::GFFTSource(GStdObject* parent) : GBulkSource(kStdTypeSourceFFT, parent, 2) { EnableBroadcasting(); }

GFFTSource::~GFFTSource() = default;

// --- Stream ------------------------------------------------------------------------------

void GFFTSource::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GFFTSource", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagFFTSource, true);
    GBulkSource::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagFFTSource, true);
}

bool GFFTSource::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GFFTSource", "ProcessTag", __LINE__);
    if (reader == nullptr)
        return false;
    // This has to be a named local, so that it lasts until the base has finished reading the tag.
    StSilentBroadcast reading(this);
    return GBulkSource::ProcessTag(reader, tag);
}

void GFFTSource::DebugTrace()
{
    GBulkSource::DebugTrace();
    Trace(cppstring());
}

// --- Inputs and outputs --------------------------------------------------------------------

void GFFTSource::NewInputs(const std::vector<uint32_t>& ids, GDataSet* dataSet, std::vector<uint32_t>* newInputs,
                           std::vector<uint32_t>* newOutputs)
{
    if (dataSet == nullptr || newInputs == nullptr || newOutputs == nullptr)
        return;
    // An odd count in either list would leave an ID without a partner, so the whole call is
    // refused and the caller's lists stay untouched.
    if (ids.size() % 2 != 0 || inputIDs.size() % 2 != 0)
    {
        Trace(L"Inputs of an FFT come in pairs", "GFFTSource", "NewInputs", __LINE__);
        return;
    }
    // Results are gathered here first, so that pairs taken earlier in this call can be told from
    // duplicates without searching the caller's lists.
    std::vector<uint32_t> takenInputs;
    std::vector<uint32_t> madeOutputs;
    for (size_t k = 0; k + 1 < ids.size(); k += 2)
    {
        const uint32_t xID = ids[k];
        const uint32_t yID = ids[k + 1];
        // A pair given twice gets one set of outputs.
        if (HoldsPair(inputIDs, xID, yID) || HoldsPair(takenInputs, xID, yID))
            continue;
        auto* x = dynamic_cast<GColumn*>(FindObjectByID(xID));
        auto* y = dynamic_cast<GColumn*>(FindObjectByID(yID));
        // Only pairs of columns become inputs: each input pair has its outputs.
        if (x == nullptr || y == nullptr)
            continue;
        x->AddBroadcastTo(GetID());
        GColumn* frequency = NewOutputColumn(dataSet, x->GetName() + L" - " + GetStringByKey(L"IDSX_FREQUENCY"),
                                             GetStringByKey(L"IDSX_FREQ"));
        if (frequency == nullptr)
            continue;
        frequency->SetUnits(GetStringByKey(L"IDSX_HZ"));
        frequency->SetPrecisionDecimal(true);
        frequency->SetAutomaticDecimal(false);
        frequency->SetPrecision(2);
        y->AddBroadcastTo(GetID());
        GColumn* amplitude =
            NewOutputColumn(dataSet, y->GetName() + L" - " + GetStringByKey(L"IDSX_FFT"), GetStringByKey(L"IDSX_FFT"));
        // A pair needs both outputs. The frequency column already made is discarded, and nothing
        // has been added to the lists yet.
        if (amplitude == nullptr)
        {
            DiscardOutput(dataSet, frequency);
            continue;
        }
        amplitude->SetPrecisionDecimal(false);
        amplitude->SetAutomaticDecimal(false);
        amplitude->SetPrecision(3);
        // Both lists grow only here, by two entries each, which keeps them parallel when pairs are
        // skipped. For ids {1, 2, 3, 4} where 3 is not a column, the inputs taken are {1, 2} with
        // exactly two outputs.
        madeOutputs.push_back(frequency->GetID());
        madeOutputs.push_back(amplitude->GetID());
        takenInputs.push_back(xID);
        takenInputs.push_back(yID);
    }
    newInputs->insert(newInputs->end(), takenInputs.begin(), takenInputs.end());
    newOutputs->insert(newOutputs->end(), madeOutputs.begin(), madeOutputs.end());
}

GDataSet* GFFTSource::NewOutputDataSet()
{
    GDataSet* dataSet = MakeOutputDataSet(L"IDSX_FFT", L"IDSX_FFT_SOURCE");
    if (dataSet != nullptr)
        dataSet->FFT = true;
    return dataSet;
}

// --- Computing -------------------------------------------------------------------------------

int GFFTSource::Message(int message, void* data)
{
    if (message != kMsgRowsAppended)
        return GBulkSource::Message(message, data);
    // The earlier value is put back rather than false, so an append handled inside another one
    // does not clear the flag for the outer pass.
    const bool outer = rowsAppended;
    rowsAppended = true;
    const int result = GBulkSource::Message(message, data);
    rowsAppended = outer;
    return result;
}

void GFFTSource::FilterData(void* trigger)
{
    // The cast is unchecked: the trigger must be a GColumn or null. Null selects all pairs, a
    // column only those in which it is x or y.
    const auto* changed = static_cast<const GColumn*>(trigger);
    // Only an appended-rows pass may leave pairs as they are.
    const bool mayReuse = rowsAppended;
    bool reused = false, recomputed = false;
    if (CheckLists("GFFTSource", "FilterData"))
    {
        auto* graph = dynamic_cast<GUIGraphFFT*>(FindObjectByID(GetBinGraphID()));
        uint32_t flags = 0;
        // Without a graph no flag is set, and the whole columns are used below.
        if (graph != nullptr)
            flags = (graph->highPassFilter ? kFFTRemoveLinearTrend : 0u) | (graph->window ? kFFTApplyWindow : 0u);
        // The announcements below may reach code that changes the lists.
        const std::vector<uint32_t> inputs = inputIDs;
        const std::vector<uint32_t> outputs = outputIDs;
        for (size_t k = 0; k + 1 < inputs.size(); k += 2)
        {
            if (changed != nullptr && changed->GetID() != inputs[k] && changed->GetID() != inputs[k + 1])
                continue;
            auto* x = dynamic_cast<GColumn*>(FindObjectByID(inputs[k]));
            auto* y = dynamic_cast<GColumn*>(FindObjectByID(inputs[k + 1]));
            auto* frequency = dynamic_cast<GColumn*>(FindObjectByID(outputs[k]));
            if (x == nullptr || y == nullptr || frequency == nullptr ||
                dynamic_cast<GColumn*>(FindObjectByID(outputs[k + 1])) == nullptr)
                continue;
            std::vector<double> times;
            std::vector<double> values;
            if (graph != nullptr && graph->selectedRegion)
            {
                const int32_t first = x->FindSortedIndex(graph->selectedRegionFrom, false);
                const int32_t last = x->FindSortedIndex(graph->selectedRegionTo, true);
                // If either end of the region is not found, both lists stay empty; the pair does
                // not fall back to the whole columns.
                if (first != -1 && last != -1)
                {
                    times = x->GetValidValuesInRange(uint32_t(first), uint32_t(last));
                    values = y->GetValidValuesInRange(uint32_t(first), uint32_t(last));
                }
            }
            else
            {
                times = x->GetValidValues();
                values = y->GetValidValues();
            }
            // Frequencies in hertz whatever the time unit.
            const int32_t unit = GetTimeUnitFromAbbreviation(x->GetUnits());
            for (double& t : times)
                t = ConvertTimeUnitsToSeconds(t, unit);
            // The window type is compared separately because the flags only tell whether a window
            // is applied, not which one.
            const cppstring window = GetStringByKey(L"IDSX_FFT_WINDOW_TYPE");
            auto seen = std::find_if(computedPairs.begin(), computedPairs.end(), [&](const ComputedPair& pair) {
                return pair.xID == inputs[k] && pair.yID == inputs[k + 1];
            });
            auto* amplitudeColumn = dynamic_cast<GColumn*>(FindObjectByID(outputs[k + 1]));
            // The short tests come first, so the value lists are compared only when everything
            // else matches. The cell counts reveal outputs whose length has changed since they
            // were written.
            if (mayReuse && seen != computedPairs.end() && seen->flags == flags && seen->window == window &&
                seen->frequencyCount == frequency->GetCellCount() && amplitudeColumn != nullptr &&
                seen->amplitudeCount == amplitudeColumn->GetCellCount() && seen->times == times &&
                seen->values == values)
            {
                reused = true;
                continue;
            }
            recomputed = true;
            const auto spectrum = ComputeFFT(times, values, flags);
            RewriteColumn(frequency, spectrum.first);
            // Looked up again because rewriting the frequency column may have run code that
            // deleted this one.
            auto* amplitude = dynamic_cast<GColumn*>(FindObjectByID(outputs[k + 1]));
            if (amplitude != nullptr)
                RewriteColumn(amplitude, spectrum.second);
            if (seen == computedPairs.end())
                seen = computedPairs.insert(computedPairs.end(), ComputedPair());
            seen->xID = inputs[k];
            seen->yID = inputs[k + 1];
            seen->flags = flags;
            seen->window = window;
            // The lists can be moved because the transform has already used them and the next pair
            // starts with fresh ones.
            seen->times = std::move(times);
            seen->values = std::move(values);
            // Outputs changed since (or gone) make the next pass compute.
            seen->frequencyCount = frequency == FindObjectByID(outputs[k]) ? frequency->GetCellCount() : 0xFFFFFFFFu;
            seen->amplitudeCount =
                amplitude != nullptr && amplitude == FindObjectByID(outputs[k + 1]) ? amplitude->GetCellCount()
                                                                                    : 0xFFFFFFFFu;
        }
    }
    // The refresh is left out only when at least one pair was reused and none recomputed. A pass
    // that handled no pair at all still refreshes the graph.
    if (recomputed || !reused)
        RefreshGraph();
}
