// One run of data: a named group of columns whose cells line up row by row,
// and the function models fitted to them.  The data world owns every data
// set; a data set owns its columns and function models, in child order, which
// is the order of every lookup and list.  Main thread only.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GStdObject.h"

class GColumn;
class GFunctionModel;
class GTLXData;
struct GCalcColumnOptions;
class GDataSet;

// The record of the data-set options dialog.
struct GDataSetOptions
{
    cppstring name;
    cppstring comments;
    // Shown only, never applied.
    cppstring startTime;
    cppstring sourceName;
    // The inverse of the data set's Visible flag.
    bool hidden = false;
    GDataSet* dataSet = nullptr;
};

// The record of the sort dialog.
struct GSortDataSetOptions
{
    bool ascending = true;
    // The columns that may serve as the key, in column order.
    std::vector<cppstring> columnNames;
    // On OK the chosen column.
    cppstring sortColumnName;
    cppstring dataSetName;
};

// The data of message 100: the ID of the object with the name.
struct GNamedIDRecord
{
    uint32_t id = 0;
    cppstring name;
};

class GDataSet : public GStdObject
{
public:
    // Not linked into the parent's children; the data world does that.
    explicit GDataSet(GStdObject* parent);
    ~GDataSet() override;

    // --- Object model (stream, messages, drops) -------------------------------
    // Writes nothing without a stream or while WriteOn is clear.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;
    bool IsDataObject() const override;
    // Drops of object IDs (kind 2) only.
    bool AcceptsDataKind(int kind, int extra) override;
    // Copies the dropped columns and function models (without cells).
    bool AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point) override;

    GDataSetOptions GetDataSetOptions();
    void SetDataSetOptions(const GDataSetOptions& options);

    // --- Names and lookups -------------------------------------------------------
    const cppstring& GetName() const { return fName; }
    // Broadcasts message 91, also when the name did not change.
    void SetName(const cppstring& name);
    const cppstring& GetComments() const { return fComments; }
    void SetComments(const cppstring& comments) { fComments = comments; }
    const cppstring& GetSourceName() const { return fSourceName; }
    void SetSourceName(const cppstring& sourceName) { fSourceName = sourceName; }

    // Depth first in the subtree; only data objects.
    GTLXData* GetDataObject(uint32_t id) const;
    GColumn* GetColumn(uint32_t id) const;
    GFunctionModel* GetFunctionModel(uint32_t id) const;
    // The first child data object of exactly that name.
    GTLXData* FindDataObjectByName(const cppstring& name) const;
    GColumn* FindColumnByName(const cppstring& name) const;
    GFunctionModel* FindFunctionModelByName(const cppstring& name) const;
    // Function models are passed over; 0 when none.
    uint32_t FindColumnIDByName(const cppstring& name) const;
    GColumn* FindColumnByNameWithUnits(const cppstring& nameWithUnits) const;
    cppstring GetDataObjectName(uint32_t id) const;

    // "Time" (or the translated name), "RowIndex" (or translated), "Wavelength".
    uint32_t GetTimeColumnID() const;
    uint32_t GetRowIndexColumnID() const;
    uint32_t GetWavelengthColumnID() const;
    // The time column, else the first events-with-entry column, else the
    // first column; 0 without columns.
    uint32_t GetBaseColumnID() const;

    // Without includeDerived, calculated, FFT and histogram columns are left out.
    std::vector<uint32_t> GetColumnIDs(bool includeDerived) const;
    std::vector<uint32_t> GetNonUserCreatedColumnIDs() const;
    std::vector<cppstring> GetColumnNames(bool fullNames, bool withUnits) const;
    // The longest taking-part column, the later one on ties; without
    // includeUserEditable only columns that are not user-editable take part.
    GColumn* GetLongestColumn(bool includeUserEditable) const;
    // Every child is a column whose cells all show no text.
    bool IsEmpty() const;
    bool IsDeletable() const;
    uint32_t CountDataObjectsWithSource(uint32_t sourceID) const;

    // --- Adding, copying and removing children -------------------------------------
    // The base (separators removed, IDSX_DATA_OBJECT when empty), or the base
    // with a blank and the first free number from 2 on.  The own name may stay.
    cppstring MakeUniqueChildName(const cppstring& base, const cppstring& ownName) const;
    // Adopts a constructed column: unique name, owner, child list, thick lines
    // of the latest run, and with chooseAppearance its colour and point style.
    void AddColumn(GColumn* column, bool chooseAppearance);
    GColumn* NewColumn(const cppstring& name);
    GColumn* NewDefaultColumn();
    GColumn* AddNewColumn(const cppstring& name, const cppstring& shortName, const cppstring& units,
                          bool isProtected, bool userEditable);
    void AddGData(GTLXData* object);
    GFunctionModel* AddNewFunctionModel(const cppstring& name);
    // Adopts a function model read from a document.
    void AddNewFunctionModel(GFunctionModel* model);
    // Objects like the listed ones (without cells); the list receives their
    // IDs.  -1 without a list or without the application object.
    int AddNewSimilarDataObjects(std::vector<uint32_t>* ids, bool recordUndo);
    bool CopyColumnsFromDataSet(GDataSet* source, bool copyCells);
    // The first child of that name, unless it is a column that may not be deleted.
    void DeleteDataObject(const cppstring& name);
    // Empties every column (broadcasting 94) and forgets its readout value.
    void ClearAllData();
    void ClearAllCells();
    void MoveChildToFront(uint32_t id);

    // --- Calculated columns -------------------------------------------------------------
    GColumn* CreateCalculatedColumn(const GCalcColumnOptions& options);
    GColumn* AddNewCalculatedColumn(const cppstring& name, const cppstring& shortName, const cppstring& units,
                                    const cppstring& equation);

    // --- Sorting and row erasure -----------------------------------------------------------
    // Reorders the listed columns by the order of the key column's cells, then
    // each listed column broadcasts 94.
    void Sort(uint32_t keyColumnID, const std::vector<uint32_t>& columnIDs, bool ascending);
    // The time of every row in which the column stores exactly the value
    // becomes NaN; answers the number of such rows.
    uint32_t EraseTimeForColAndValue(uint32_t columnID, double value);

    // --- Flags (read and set directly) ----------------------------------------------------
    // Listed, deletable and counted for colours; not the Visible flag.
    bool ShowInDataBrowser = true;
    bool Histogram = false;
    bool FFT = false;
    // Neither an FFT nor a histogram output.
    bool IsRegular() const { return !FFT && !Histogram; }
    // The latest run; its columns are drawn with thick lines.
    bool Latest = false;
    bool AutoCreated = false;
    bool StoredRun = false;
    bool Prediction = false;
    bool VideoAnalysis = false;
    bool GraphMatch = false;

private:
    // A column NewColumn has just made joins at the end, without a search.
    void AddColumn(GColumn* column, bool chooseAppearance, bool fresh);
    void ReadColumn(GFileIO* reader);
    void ReadFunctionModel(GFileIO* reader);

    cppstring fName;
    cppstring fComments;
    cppstring fSourceName;
};

// The name of the data set that holds fitted function models.
cppstring GetCurveFitDataSetName();

// Gives a new column its trace colour and point-protector style, apart from
// the columns already in the document; the column need not be in the data
// set yet.  Sends no message.
void ChooseColumnColor(GDataSet* dataSet, GColumn* column);
