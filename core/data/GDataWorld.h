// The single container of every data set of the document (object 6), and the
// place where the rest of the system looks data up.  Its children are the
// data sets, in the order they were added: the search order of every lookup
// and the order of every list.  Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <list>
#include <ostream>
#include <utility>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"
#include "core/foundation/GRect.h"
#include "core/objects/GStdObject.h"

class GColumn;
class GDataSet;
class GFunctionModel;
class GTLXData;
struct GColumnOptions;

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

    // A child of the data world, which is always a data set.
    static GDataSet* ChildAsDataSet(GStdObject* child);
    // Records one undo step labelled with the key's text, when there is an
    // application object.
    static void RecordUndoStep(const wchar_t* labelKey);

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
    // The first selected cell of the application's first selected page
    // object when it is a data table; row -1, column 0 and false otherwise.
    bool GetSelectedTableCell(int32_t* row, uint32_t* columnID) const;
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
    // The smallest and largest X of those points, none of them made; false
    // without any.
    bool GetPlotXRange(uint32_t xID, uint32_t yID, uint32_t graphID, double* low, double* high) const;
    // The same for rows firstRow up to, not including, endRow, the points
    // appended; rows receives only their indices.
    void AppendPlotPoints(uint32_t xID, uint32_t yID, uint32_t firstRow, std::vector<GRealPoint>& points,
                          std::vector<uint32_t>* rows, uint32_t graphID, uint32_t endRow = 0xFFFFFFFFu) const;
    // The rows from 0 up to the shorter column's length in which both cells
    // hold a valid finite number (a column of text only: a valid cell),
    // ascending; their value pairs, the rows appended to rows when given.
    // Graph 0 filters nothing; a missing column gives nothing.
    std::vector<GRealPoint> GetPointIndicesInRange(uint32_t firstID, uint32_t secondID, std::vector<uint32_t>* rows,
                                                   uint32_t graphID) const;
    std::vector<GTracePair> GetValidTracePairs(const std::vector<GTracePair>& pairs) const;
    bool IsPointInXRange(uint32_t xID, uint32_t yID, uint32_t row, double a, double b, int32_t baseOffset) const;
    void GetValidPointsInRange(std::vector<GRealPoint>* points, uint32_t xID, uint32_t yID, double a, double b,
                               int32_t baseOffset) const;
    // The same points as two arrays of X and of Y, which they replace.
    void GetValidValuesInRange(std::vector<double>* xs, std::vector<double>* ys, uint32_t xID, uint32_t yID, double a,
                               double b, int32_t baseOffset) const;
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

    // --- Data-object markup and the clipboard (GDataWorldMarkup.cpp) -------------------------
    // The listed data sets and columns, the columns their calculations use
    // and the filter sources that compute them, as an excerpt of the document
    // stream (file precision, "." as decimal point).  Always 0.
    int DataObjectsToTextMarkup(const std::vector<uint32_t>& ids, cppstring* markup);
    // Message 112: the markup into the clipboard object, the text form onto
    // the system clipboard.  -1 without a list, 0 for an empty one.
    int CopyDataObjects(const std::vector<uint32_t>* ids);
    // The paste: new objects with fresh IDs and unique names after one undo
    // step; the data browser selects them.  Always 0.
    int DataObjectsFromTextMarkup(const cppstring& markup, const cppstring& undoLabel);
    // Links every filter source with its inputs and outputs again and drops
    // FFT and histogram data sets that no graph of the document shows.
    void ReattachFilterSourceOutputs();
    // The markup slot of the clipboard object (GDataWorld_Linux.cpp); the
    // clipboard object must exist.
    bool OSDataObjectsMarkupToClipboard(const cppstring& markup, bool flag);
    bool OSDataObjectsAvailableInClipboard();
    bool OSDataObjectsMarkupFromClipboard(cppstring* markup);
    // Whether USB transfers should wait; never on this platform.
    bool OSIsUSBBusy();

    // --- Names and name lists (GDataWorldNames.cpp) --------------------------------------------
    GColumn* FindColumnByFullName(const cppstring& fullName) const;
    GFunctionModel* FindFunctionModelByFullName(const cppstring& fullName) const;
    // The data object of the full name, else the data set of the name; 0 when none.
    uint32_t GetObjectIDByFullName(const cppstring& name) const;
    // Only a text with the separator names an object to delete.
    void DeleteDataObjectByFullName(const cppstring& fullName);
    // The first column whose name with units is the text.
    GColumn* GetColumnWithUnits(const cppstring& nameWithUnits) const;
    // Two data sets have a column of that name with units.
    bool IsNameInMultipleDataSets(const cppstring& nameWithUnits) const;
    // Empty when the ID names no column.
    cppstring GetColumnName(uint32_t columnID) const;
    cppstring GetColumnShortName(uint32_t columnID) const;
    cppstring GetColumnUnits(uint32_t columnID) const;
    // The rename of a data set or data object: refused names are told in a
    // message box; true when the name changed (after one undo step).
    bool ChangeObjectName(const cppstring& newName, GStdObject* object);
    // Names of the listed data sets (ShowInDataBrowser), in child order.
    std::vector<cppstring> GetExposedDataSetNames() const;
    // Listed and hidden.
    std::vector<cppstring> GetShowableDataSetNames() const;
    // Listed and visible; not the latest one while a collection runs.
    std::vector<cppstring> GetHideableDataSetNames() const;
    // The deletable data sets; without keepSingle and without a latest data
    // set, a single deletable one is not offered.
    std::vector<cppstring> GetDeletableDataSetNames(bool keepSingle) const;
    // Listed regular data sets with a column; not the latest one while a
    // collection runs.
    std::vector<cppstring> GetDataSetNamesWithColumns() const;
    // Over the listed regular data sets, first occurrence first.
    std::vector<cppstring> GetDistinctColumnNames(bool withUnits) const;
    // One column per distinct name (or name with units), the first met.
    std::vector<uint32_t> GetUniqueColumnNameIDs(bool allDataSets, bool withUnits, bool deletableOnly) const;
    std::vector<cppstring> GetUniqueColumnNames(bool allDataSets, bool withUnits, bool deletableOnly) const;

    // --- Creating and editing data sets and manual columns (GDataWorldDataSets.cpp) -----------
    // The new-data-set command (messages 62 and 108): a copy of the first
    // visible data set's structure, or a default data set; null when the
    // data world ends without a data set last.
    GDataSet* HandleNewDataSet();
    // A data set of a unique default name, marked auto-created; its ID.
    uint32_t NewDefaultDataSet();
    uint32_t NewEmptyDataSet();
    // Message 71: the data-set options dialog on the data set of the ID.
    void EditDataSet(const uint32_t* dataSetID);
    // The column moves to the end of the target data set, renamed (with a
    // message) when the target has a column of its name.
    void MoveColumn(const cppstring& columnName, const cppstring& fromName, const cppstring& toName);
    // A new column in the named data set; null when there is none.
    GColumn* AddNewColumn(const cppstring& dataSetName, const cppstring& columnName);
    // Message 63: the manual-column dialog for a new column in each listed
    // data set (none: the visible data sets).
    void NewManualColumn(const std::vector<uint32_t>* dataSetIDs);
    // The manual-column dialog on existing columns; fields on which they
    // differ start undecided and stay as they are in each column.
    void EditManualColumns(const std::vector<uint32_t>* columnIDs);

    // --- Text, GIS and CSV export (GDataWorldExport.cpp) ---------------------------------------
    // Lines end in CR LF; numbers take the preferences' decimal separator.
    // A null list stands for every data set of the data world.
    // This program's text format, one block per data set with columns.
    void TextExportDataSets(std::wostream& stream, const std::vector<uint32_t>* dataSetIDs);
    // Tab-separated, "-999" for a missing value; listed, visible, non-empty
    // regular data sets only.
    void GISExportDataSets(std::wostream& stream, const std::vector<uint32_t>* dataSetIDs);
    // One table of the columns of every listed, visible, non-empty data set.
    void CSVExportDataSets(std::wostream& stream, const std::vector<uint32_t>* dataSetIDs);
    // Names, short names and units lines, an empty line, then the rows; a
    // null list stands for every column.
    void WriteColumnsAsText(std::wostream& stream, const std::vector<uint32_t>* columnIDs);
    // The text export of the listed data sets and of the loose columns (in a
    // temporary data set) onto the system clipboard; 0 when it took the text.
    int DataObjectsToTextExport(const std::vector<uint32_t>& ids);

    // --- Commands -------------------------------------------------------------------------------
    // The sort command: the sort dialog on the sortable columns, an undo
    // step, the sort and message 34.
    void SortDataSet(const uint32_t* dataSetID);

    // --- Data-world commands (GDataWorldCommands.cpp) ------------------------------------------
    // The delete command: each refused object is told in a message box, then
    // the accepted data sets and columns go after one undo step.
    void DeleteDataObjects(const std::vector<uint32_t>* ids);
    // The first deletable data set of exactly that name; at most one.
    void DeleteDataSetsNamed(const cppstring& name, bool recordUndo);
    // The object of that name in the named data set (nothing without one).
    void DeleteDataObject(const cppstring& dataSetName, const cppstring& objectName);
    // Nothing when no data set has the name.
    void ShowDataSet(const cppstring& name, bool shown, bool recordUndo);
    // Messages 102, 260, 573 and 174.
    void NotifyDataSetVisibilityChanged(uint32_t dataSetID);
    // The clear-all-data command: the deletable data sets go, the others are
    // emptied, and pages left with empty graphs get a default trace.
    void HandleClearAllData();
    // The options dialog that fits the column's kind (null: nothing).
    void EditColumn(const uint32_t* columnID);
    // The list split, in order, into manual, calculated and FFT/histogram
    // columns, each part to its dialog.
    void EditColumns(const std::vector<uint32_t>* columnIDs);

    // --- Calculated and transform column dialogs (GDataWorldColumnDialogs.cpp) ----------------
    // Message 64: the calculated-column dialog for a new column in the target
    // data set (and, when chosen, in the data sets similar to it).
    void NewCalculatedColumn();
    // The calculated-column dialog on existing calculated columns; fields on
    // which they differ start undecided and stay as they are.
    void EditCalculatedColumns(const std::vector<uint32_t>* columnIDs);
    // The FFT/histogram column dialog on the display options of the columns.
    void EditFFTHistColumns(const std::vector<uint32_t>* columnIDs);

    // --- Auto-save cells file (GDataWorldAutoSave.cpp) ------------------------------------------
    // The cells of every plain column with cells, from the current position;
    // false when nothing was written or a write failed (the caller then
    // deletes the file).  A progress window shows above the set number of cells.
    bool SaveColumnsAsBinaryData(std::ostream& file);
    // Replaces the cells of the columns the records name; false for an empty
    // or damaged file or a name no column has (records read before keep their
    // cells).  Nothing is broadcast.
    bool ReadColumnsFromBinaryData(std::istream& file);

private:
    // The commands of GDataWorld::Message; false for other messages.
    bool HandleCommand(int message, void* data, int* result);
};

// Tests: sees the auto-save progress window, when one is shown, just before it closes.
class GProgressMonitor;
typedef std::function<void(const GProgressMonitor&)> GAutoSaveMonitorObserver;
void SetAutoSaveMonitorObserver(GAutoSaveMonitorObserver observer);

// The merge rule of GDataWorld::EditManualColumns: each field on which the
// further column's record differs from the merged one becomes undecided.
void MergeManualColumnOptions(GColumnOptions* merged, const GColumnOptions& further);
