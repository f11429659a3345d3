// The data source behind a calculated column: its equation, the one output
// column it writes and the columns it reads.  It recomputes the column when
// an input changes and keeps the equation in step with renamed columns,
// remapped IDs and renumbered user parameters.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sources/GDataFilterSource.h"

class GTreeNode;
struct GColumnInput;
struct GObjectIDPair;
struct GUserParameter;
struct LiveValueRecord;

class GCalcColumnSource : public GDataFilterSource
{
public:
    explicit GCalcColumnSource(GStdObject* parent);
    ~GCalcColumnSource() override;

    // The element CalcColumnSource2, its equation written from the tree.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    void DebugTrace() override;

    // Replaces the equation text (user's form) and drops the tree.
    void SetEquation(const cppstring& text);
    const cppstring& GetEquation() const { return fEquation; }
    // The data set of the output column; 0 when it does not exist.
    uint32_t GetOutputDataSetID() const;
    // The odd number of input rows one output row depends on, through every
    // calculated column upstream; 0 when only full recomputes are exact.
    uint32_t GetIncrementalWindow();

    // Null until built from the equation.
    const GTreeNode* GetTree() const { return fTree; }
    void EnsureTree() override;
    // Parses the preprocessed equation again and registers with the inputs.
    void RebuildTree();
    // The source listens to every input column and to its data set.
    void RegisterWithInputs();

    // The columns the tree reads (a column may be listed more than once).
    std::vector<uint32_t> GetInputIDs() override;
    std::vector<uint32_t> GetOutputIDs() override;
    // The full recompute.
    void FilterData(void* trigger) override;
    // The equation over the whole inputs; the range decides what is announced.
    void FilterAppendedData(const AppendedRowsRecord* range) override;
    // An input was deleted: the output column and the source go too.
    void DependentObjectDeleted(uint32_t id) override;
    // Message 104: the output's live value from the inputs' live values.
    void UpdateLiveValue(const LiveValueRecord* record);

    // Upkeep after changes around the equation.
    void RemapColumnID(const GObjectIDPair* pair);
    void HandleRename(uint32_t renamedID);
    bool IsUsingConstant(const cppstring& name);
    // Entry i of the list: the old index of the parameter now at position i.
    void ReindexUserParameters(const std::vector<int32_t>& oldIndices);
    // The parameters as they were before the change.
    void HandleMathConstantsChange(const std::vector<GUserParameter>& oldParameters);
    // Appends, once each, the columns of the own data set the equation names,
    // through the calculated columns among them.
    void GetRelativeDependentIDs(std::vector<uint32_t>* ids);

    // The written column.
    uint32_t outputColumnID = 0;
    // How input cells without a valid number reach the evaluation.
    bool wantNaNs = true;

private:
    // False when an input is missing or is not a column.
    bool CollectInputs(std::vector<GColumnInput>* inputs);
    // Recomputes only the rows an append can have changed; false, with
    // nothing written, when that would not match a whole recompute.
    bool UpdateAppendedRows(GColumn* output, const AppendedRowsRecord* range);
    // The output column is deleted from its data set and the source deletes
    // itself later.
    void DeleteOutputAndSelf();
    // The equation in stored form, from the tree.
    cppstring GetStoredEquation() const;
    uint32_t GetIncrementalWindow(std::vector<uint32_t>& visitedSources);

    cppstring fEquation;
    GTreeNode* fTree = nullptr;
};

// The candidate that closes a cycle through the column: the column itself,
// or a column computed (through filter sources) from it; 0 when none does.
uint32_t FindCircularInput(uint32_t columnID, const std::vector<uint32_t>& candidateIDs);

// An element CalcColumnSource of an older document: a calculated column, an
// FFT or a histogram, read and then turned into the current sources.
class G3_0CalcColumnSource : public GStdObject
{
public:
    struct DataPipe
    {
        std::vector<uint32_t> inputIDs;
        std::vector<uint32_t> outputIDs;
    };

    G3_0CalcColumnSource();
    ~G3_0CalcColumnSource() override;

    bool ProcessTag(GFileIO* reader, int tag) override;

    // 1 calculated column, 2 FFT, 3 histogram.
    int32_t fitterType = 1;
    std::vector<DataPipe> dataPipes;
    cppstring expression;
    uint32_t outputDataSetID = 0;
};

// Builds the current sources the older object describes and hands them to
// the source server.
void CreateNewObjects(G3_0CalcColumnSource* older);
