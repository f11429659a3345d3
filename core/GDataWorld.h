// The single container of every data set of the document (object 6), and the
// place where the rest of the system looks data up.  Its children are the
// data sets, in the order they were added: the search order of every lookup
// and the order of every list.  Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "cppstring.h"
#include "GColor.h"
#include "GRect.h"
#include "GStdObject.h"

class GColumn;
class GDataSet;
class GFunctionModel;
class GTLXData;

// (x column or none, y data object) of one trace.
typedef std::pair<uint32_t, uint32_t> GTracePair;

class GDataWorld : public GStdObject
{
public:
    explicit GDataWorld(GStdObject* parent);
    ~GDataWorld() override;

    // 70 sorts a data set; 564 and 566 stay here; any other message the base
    // does not handle is offered to the data sets.
    int Message(int message, void* data) override;

    // --- Data sets ----------------------------------------------------------------------
    // 58 a data set, 60 a function model, 61 a column, with the parent; else null.
    GStdObject* CreateDataObject(int type, GStdObject* parent);
    // Appended at the end, with a unique name (broadcasts 91).
    GDataSet* NewDataSet(const cppstring& name);
    // A data set read from a stream (parent: the data world): renamed to a
    // unique name (broadcasts 91) and appended at the end.
    GDataSet* AdoptDataSet(GDataSet* dataSet);
    // The base (separators removed, IDSX_DATA_SET when empty), or the base
    // with a blank and the first free number from 2 on.
    cppstring GetUniqueDataSetName(const cppstring& base) const;
    GDataSet* GetDataSet(const cppstring& name) const;
    uint32_t GetDataSetID(const cppstring& name) const;
    // The data world's subtree first, then the registry; null when the ID
    // names no data set.
    GDataSet* GetDataSetByID(uint32_t id) const;
    // -1 when the ID is no child.
    int32_t GetDataSetIndex(uint32_t id) const;
    uint32_t GetLatestDataSetID() const;
    // Shown and neither FFT nor histogram sets.
    std::vector<uint32_t> GetVisibleDataSetIDs() const;
    uint32_t GetNumShownDataSets() const;
    std::vector<uint32_t> GetExposedDeepChildIDVector(bool includeFFT, bool includeHistogram) const;
    std::vector<uint32_t> GetDataSetIDsWithBaseName(const cppstring& name) const;
    std::vector<uint32_t> GetDataSetsWithNamedChild(const cppstring& nameWithUnits) const;
    std::vector<uint32_t> GetDataSetsAndChildrenWithNamedChild(const cppstring& nameWithUnits) const;
    std::vector<cppstring> GetDataSetNamesWithTimeColumn() const;
    // The other data sets of the same kind (FFT, histogram and listed flags)
    // that hold a column of every column name of this one; extra columns are
    // allowed.  The data set must exist.
    std::vector<uint32_t> GetSimilarDataSets(uint32_t dataSetID) const;
    // Every visible data set is empty (also when there is none).
    bool IsEmpty() const;
    // The first auto-created data set that is deletable and empty, deleted
    // without messages; false when none qualifies.
    bool DeleteEmptyAutoCreatedDataSet();

    // --- Data objects, columns and function models -------------------------------------------
    GColumn* GetColumn(uint32_t id) const;
    // Black when there is no such column.
    GColor GetColumnColor(uint32_t id) const;
    // The data world's subtree only.
    GTLXData* GetDataObjectByID(uint32_t id) const;
    GDataSet* GetParentDataSet(uint32_t id) const;
    bool ParentDataSetHasColumn(uint32_t id, const cppstring& name) const;
    GTLXData* GetDataObjectInDataSet(uint32_t dataSetID, const cppstring& name) const;
    // In the named data set; without such a data set, the first object of
    // that name in any data set.
    GTLXData* GetDataObject(const cppstring& dataSetName, const cppstring& name) const;
    // The text split at the first separator into data-set and object name
    // (without one, the whole text is the object name), then GetDataObject.
    GTLXData* FindDataObjectByFullName(const cppstring& fullName) const;
    GColumn* GetColumnByName(const cppstring& dataSetName, const cppstring& name) const;
    GFunctionModel* GetFunctionModelByName(const cppstring& dataSetName, const cppstring& name) const;
    GColumn* GetColumnByNameWithUnits(const cppstring& dataSetName, const cppstring& nameWithUnits) const;
    // The registry only.
    GFunctionModel* GetFunctionModel(uint32_t id) const;
    // At most one per data set.
    std::vector<uint32_t> FindColumnsByName(const cppstring& name) const;
    bool ColumnNameExists(const cppstring& name) const;
    // Every column of every data set, derived ones included.
    std::vector<uint32_t> GetColumnIDs() const;
    std::vector<uint32_t> GetAllColumnObjectIDs() const;
    std::vector<uint32_t> GetAllFunctionModelIDs() const;
    std::vector<GColumn*> GetAllColumnPtrs() const;
    // The direct children of that data set with the type code (0 = all), in
    // child order; empty when the ID names no data set.
    std::vector<uint32_t> GetDataSetChildIDsOfType(uint32_t dataSetID, int type) const;
    std::vector<uint32_t> GetDescendantColumnIDs(uint32_t dataSetID) const;
    std::vector<uint32_t> GetDataSetFunctionModelIDs(uint32_t dataSetID) const;
    std::vector<uint32_t> GetColumnIDsNamed(const cppstring& name) const;
    std::vector<uint32_t> GetColumnIDsWithNameWithUnits(const cppstring& nameWithUnits) const;
    std::vector<uint32_t> GetColumnIDsWithNameAndUnits(const cppstring& name, const cppstring& units) const;
    // The columns holding at least one finite number that is not empty.
    std::vector<uint32_t> GetColumnsWithData(const std::vector<uint32_t>& ids) const;
    // Keeps the IDs of data objects of the subtree.
    std::vector<uint32_t> FilterDataObjectIDs(const std::vector<uint32_t>& ids) const;
    std::list<uint32_t> FilterDataObjectIDs(std::list<uint32_t>& ids) const;
    std::vector<uint32_t> GetPointwiseDependentColumnIDs(const std::vector<uint32_t>& ids) const;
    uint64_t GetTotalColumnPoints() const;
    std::vector<cppstring> GetColumnNameList() const;
    // The default colour and the least used point style for a new column of
    // the data set; nothing when the ID is no data set.
    void GetNewColumnAppearance(uint32_t dataSetID, GColor* color, int32_t* ppStyle) const;
    int32_t GetLeastUsedPointStyle() const;

    // --- Point ranges and nearest point -------------------------------------------------------
    // Every usable row that passes the graph's log-axis filter, x shifted by
    // the graph's time-of-day offset; rows receives their indices.
    std::vector<GRealPoint> GetPlotPoints(uint32_t xID, uint32_t yID, std::vector<uint32_t>* rows,
                                          uint32_t graphID) const;
    void AppendPlotPoints(uint32_t xID, uint32_t yID, uint32_t firstRow, std::vector<GRealPoint>& points,
                          std::vector<uint32_t>* rows, uint32_t graphID) const;
    std::vector<GTracePair> GetValidTracePairs(const std::vector<GTracePair>& pairs) const;
    bool IsPointInXRange(uint32_t xID, uint32_t yID, uint32_t row, double a, double b, int32_t baseOffset) const;
    void GetValidPointsInRange(std::vector<GRealPoint>* points, uint32_t xID, uint32_t yID, double a, double b,
                               int32_t baseOffset) const;
    // The points inside [xmin, xmax] with end points interpolated at both bounds.
    void GetValidPointsInRangeWithEndPoints(std::vector<GRealPoint>* points, uint32_t xID, uint32_t yID,
                                            double xmin, double xmax, uint32_t graphID) const;
    // The first run of usable rows inside [a, b]; -1 (all bits) when none.
    void GetValidIndexRange(uint32_t xID, uint32_t yID, double a, double b, uint32_t* first, uint32_t* last,
                            int32_t baseOffset) const;
    void GetValidIndexRange2Traces(uint32_t xID, uint32_t y1ID, uint32_t y2ID, double a, double b,
                                   uint32_t* first, uint32_t* last) const;
    void GetValidIndicesInRange2Traces(uint32_t xID, uint32_t y1ID, uint32_t y2ID, double a, double b,
                                       std::vector<uint32_t>* rows) const;
    // The row nearest to the target x whose x and y both have a row value.
    bool FindNearestPointAtX(uint32_t xID, uint32_t yID, double targetX, GRealPoint* point, int32_t* row,
                             int32_t baseOffset, bool reportShiftedX) const;
    bool GetTracesDataRange(const std::vector<GTracePair>& pairs, double* xmin, double* xmax, double* ymin,
                            double* ymax, bool xErrorBars, bool yErrorBars, bool stack, uint32_t graphID) const;

    // --- Commands -------------------------------------------------------------------------------
    // The sort command: the sort dialog on the sortable columns, an undo
    // step, the sort and message 34.
    void SortDataSet(const uint32_t* dataSetID);
};
