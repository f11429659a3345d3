// The graph that plots the output columns of its own bulk source (an FFT or
// a histogram) as bars, one bin wide.
//
// The graph keeps only the ID of its source; the source server owns the
// source and the data world its output data set (the bin data set).  The
// graph is on the source's listener list, which is how the source finds it.
// Whenever the inputs change wholesale the bin data set is deleted and made
// anew, with new IDs; the inputs survive.
#pragma once

#include <cstdint>
#include <vector>

#include "core/graphs/GUIGraph2D.h"

class GBulkSource;
struct GDataObjectIDsRecord;

class GUIGraphWithBins : public GUIGraph2D
{
public:
    GUIGraphWithBins(int type, GStdObject* parent);
    ~GUIGraphWithBins() override;

    // --- Object model -------------------------------------------------------------------
    // The 2-D graph's tags, then the source and the bins.
    void WriteToXMBLStream(std::wostream* stream) override;
    // Also the tags of the older histogram form.
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    // False for tangent and interpolation; the integral box always.
    bool IsEnabledForMessage(int message) override;
    void DebugTrace() override;
    // The 2-D graph's copy, the bins and the same source (nothing is
    // duplicated: a preview shows the same bin data set).
    void Copy(GStdObject* source) override;

    // --- Bins -------------------------------------------------------------------------------
    // Bins draw no tangents, interpolate nothing and take no drawn prediction.
    bool AllowsTangent() const override { return false; }
    bool CanInterpolate() const override { return false; }
    bool AcceptsPredictionDrawing() const override { return false; }
    virtual double GetBinSize();
    virtual double GetBinDivide();
    // The start of the bin that holds x.
    double SnapXToGraph(double x) override;
    // The centre of the bin that holds x.
    double GetBinCenter(double x);
    // Closer than half a bin.
    bool AreXValuesEqual(double a, double b) const override;
    // Narrower than half a bin.
    bool IsRangeEmpty(double lo, double hi) const override;
    // Stores both; a histogram's source recomputes.
    void SetBinSizeAndDivide(double size, double divide);

    // --- Traces ----------------------------------------------------------------------------
    // The stored traces of function models, then the source's outputs taken
    // as (base, Y) pairs when they are an even number, at least two.
    std::vector<GTracePair> GetTraceIDPairs() const override;
    // The base of the first trace pair, 0 when none.
    uint32_t GetBinBaseColumnID() const;
    // A deleted input rebuilds the source; nothing else matters here.
    void DependentObjectDeleted(uint32_t objectID) override;
    // The examine line at the centre of the examined bin.
    void XDrawExamineLine(GXDrawingContext* context) override;

    // --- The source ----------------------------------------------------------------------
    // Makes the source when there is none, else empties it, and rebuilds its
    // outputs from its inputs in a new bin data set.
    void InitGraphDataSource();
    // The output data set of the source; 0 without a source.
    uint32_t QueryBinSource() const;
    GBulkSource* GetBinSource() const;
    std::vector<uint32_t> GetBinInputColumnIDs() const;
    bool IsBinInputColumn(uint32_t id) const;
    // Kind 2 (a list of IDs) with a column, data sets counting as their
    // columns, that is not an input yet.
    bool DropAddsNewColumns(int kind, const std::vector<uint32_t>& ids) const;
    // The inputs become the list, unless they already are it in that order.
    void SetBinInputColumns(const std::vector<uint32_t>& ids);
    // The columns of ordinary data sets (not histograms) among the IDs
    // become inputs.
    void AddNewBinInputColumns(const std::vector<uint32_t>& ids);
    // Message 84: the last two columns of the bin data set take the colour
    // of the data object.
    void SetBinColumnsColor(GStdObject* dataObject);
    void RemapBinDataSourceID(uint32_t oldID, uint32_t newID);
    // Message 470: owned, the source and the bin data set; used, the inputs;
    // each with what it relates to in turn.
    int CollectRelatedObjectIDs(GDataObjectIDsRecord* record);
    // A drop of columns or data sets adds the new columns as inputs, as one
    // undo step; always false.
    bool AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point) override;
    // The page's drops of data onto the graph go through AcceptDragData.
    bool XDragOperationAllowedInArea(GDragInfo* drag, const cppstring& area, const GXMouseEvent& event) override;
    bool XDragPerformDropInArea(GDragInfo* drag, const cppstring& area) override;

    // --- What the kinds supply ---------------------------------------------------------------
    // The outputs of the input (of every input for 0) take its colour.
    virtual void SetOutputColumnColors(uint32_t inputID);
    // The dropped columns as the inputs the source takes.
    virtual std::vector<uint32_t> PreProcessDropppedColumns(const std::vector<uint32_t>& ids);
    // Makes the listed columns inputs of the source.
    virtual void AddDataObjects(const std::vector<uint32_t>& ids);
    virtual cppstring MakeNewBinGraphName();
    // A new source owned by the graph; none here.
    virtual GBulkSource* CreateBinDataSource();
    // The inputs of a newly created graph.
    virtual void AddDefaultColumns();

    // The bulk source that feeds the graph; stored as BinGraphDataSource.
    uint32_t binDataSourceID = 0;
    bool sourceInitInProgress = false;
    // Width of every bin; stored as BinGraphBinSize.
    double binSize = 1.0;
    // A bin boundary; stored as BinGraphBinDivide.
    double binDivide = 0.5;

protected:
    // The numbered name "<text>", "<text> 2", ... that no data set or data
    // object bears yet.
    static cppstring MakeUniqueBinGraphName(const cppstring& text);
    // Message 84 and 85 handling, and the graph made by the user (257).
    void SetUpNewGraph();
};
