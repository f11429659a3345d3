// The base of the sources that turn whole input columns into whole output
// columns of a data set of their own, each serving one graph with bins.
//
// The source listens to its inputs; its own listener list holds its output
// columns and its graph, which is how it finds the graph.  The inputs come
// in groups of a size the subclass fixes, each group with two outputs; lists
// that do not fit together (a damaged document) make every operation that
// relies on them do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/sources/GDataFilterSource.h"

class GDataSet;
struct GObjectIDPair;

class GBulkSource : public GDataFilterSource
{
public:
    // inputsPerGroup: the inputs that make one pair of outputs (at least 1).
    GBulkSource(int type, GStdObject* parent, size_t inputsPerGroup);
    ~GBulkSource() override;

    // The object tags and the three list tags; the subclass writes the
    // element around them.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // Reads the element, then notes in the document when its lists do not
    // fit together.
    void ReadFromFile(GFileIO* reader) override;
    // 54 and 141 recompute everything; 92 and 94 the inputs of the column
    // given (all without one); 95 those of the appended column; 102 shows or
    // hides the outputs with their inputs' data set; 512 reports the output
    // data set; 557 remaps the stored IDs.
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    void DebugTrace() override;

    std::vector<uint32_t> GetInputIDs() override { return inputIDs; }
    std::vector<uint32_t> GetOutputIDs() override { return outputIDs; }

    // Makes outputs for the IDs that are not inputs yet, in the output data
    // set (made when there is none).  New outputs are announced (85) and
    // computed once the message queue is next delivered (488).
    void AddDataObjectInputs(const std::vector<uint32_t>& ids);
    // Stops listening to the inputs and deletes the output data set with
    // every output; the graph stays a listener.
    virtual void DeleteInputsAndOutputs();
    // Deletes the two output columns, their data set when they were all it
    // held, and the graph when they were all it showed (else the graph is
    // redrawn).  True when the graph goes on showing something.
    bool DeleteOutputColumns(uint32_t a, uint32_t b);
    // The first listener that is a graph with bins fed by this source; 0
    // when none.
    uint32_t GetBinGraphID() const { return FindBinGraphNaming(GetID()); }
    // The same for a graph that names the given ID as its source.
    uint32_t FindBinGraphNaming(uint32_t sourceID) const;

    // Creates the outputs of the given inputs in the data set and reports the
    // inputs taken and the outputs made, in order.
    virtual void NewInputs(const std::vector<uint32_t>& ids, GDataSet* dataSet, std::vector<uint32_t>* newInputs,
                           std::vector<uint32_t>* newOutputs) = 0;
    // A new, flagged output data set in the data world; null when none was made.
    virtual GDataSet* NewOutputDataSet() = 0;
    // Both outputs of every group that holds one of the IDs, in order.
    std::vector<uint32_t> GetOutputIDsForInputs(const std::vector<uint32_t>& ids);
    // The groups that used the deleted column lose their outputs; their
    // other columns are no longer listened to.
    void DependentObjectDeleted(uint32_t id) override;
    // Replaces the old ID (not 0) by the new one in the lists and the output
    // data set ID.
    virtual void RemapIDs(const GObjectIDPair* pair);

    // The input columns, in the order they were added.
    std::vector<uint32_t> inputIDs;
    // The output columns, in creation order.
    std::vector<uint32_t> outputIDs;
    // The data set holding the outputs; 0 for none.
    uint32_t outputDataSetID = 0;

protected:
    // A new data set of the data world named by the key, its source named by
    // the other; null when none was made.
    GDataSet* MakeOutputDataSet(const wchar_t* nameKey, const wchar_t* sourceNameKey);
    // Whole groups of inputs, two outputs for each.
    bool ListsFitTogether() const;
    // ListsFitTogether, with a trace line naming the operation when not.
    bool CheckLists(const char* file, const char* function) const;
    // Deletes the outputs (as DeleteOutputColumns does for two); true when
    // the graph goes on showing something.
    bool DeleteOutputs(const std::vector<uint32_t>& outputs);
    // The output column no longer names this source, so that deleting it
    // does not take the source along (a deleted column deletes the filter
    // source that computes it).
    void ReleaseOutput(uint32_t id);
    // After inputs were dropped: a source left with no input and no graph
    // to serve deletes itself.
    void DeleteSelfWhenUnused(bool graphStays);
    // Autoscales the graph by its own settings and redraws it; after a read
    // the graph keeps the range it was stored with.
    void RefreshGraph();
    // Empties the column, fills it with the values from row 0 and announces it.
    static void RewriteColumn(GColumn* column, const std::vector<double>& values);
    // The output column for a new input: named, protected, not editable,
    // computed by this source and listened to; null when none was made.
    GColumn* NewOutputColumn(GDataSet* dataSet, const cppstring& name, const cppstring& shortName);
    // Undoes NewOutputColumn for an output whose group could not be completed.
    void DiscardOutput(GDataSet* dataSet, GColumn* column);

    // The size of a group of inputs.
    const size_t fGroupInputs;
    // Read and not yet recomputed; set while the recompute after a read runs.
    bool fJustRead = false;
    bool fKeepGraphRange = false;
};
