// One column of a data set: its cells, its presentation and analysis
// settings (units, data type, point protectors, error bars, data generation,
// sensor links) and a small cache of statistics.  Every change to the cells
// is announced to the column's listeners by a broadcast.  Main thread only.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/data/GCell.h"
#include "core/data/GCellArray.h"
#include "core/objects/GTLXData.h"
#include "core/data/GColumnIndex.h"

struct GCalcColumnOptions;
struct GColumnDisplayOptions;
struct GColumnOptions;
class GMBLSensor;

// The data of message 95: rows firstRow..lastRow of a column changed or were
// appended.
struct GUnitConversion;
struct GUnitsChangeRecord;

struct AppendedRowsRecord
{
    int32_t columnID = 0;
    int32_t firstRow = 0;
    int32_t lastRow = 0;
    uint8_t appendedOnly = 0;
};

// The data of message 104: a column's newest live value.
struct LiveValueRecord
{
    double value = 0.0;
    double rawValue = 0.0;
    int32_t sourceID = 0;
    int32_t channel = 0;
    int32_t columnID = 0;
};

// Column data types.
enum
{
    kColumnDataNumeric = 0,
    kColumnDataDate = 1,
    kColumnDataDateAndTime = 2,
    kColumnDataTime = 3,
    kColumnDataText = 4
};

// Directions of FindNearestValidRow.
enum
{
    kNearestBelow = 0,
    kNearestAbove = 1,
    kNearestEither = 2
};

// A range of values, smallest first.
struct GValueRange
{
    double min = 0.0;
    double max = 0.0;
};

// The last index of a range operation meaning "to the end of the column".
constexpr uint32_t kColumnEnd = 0xFFFFFFFFu;
// The last element of SetValues meaning "to the end of the vector".
constexpr uint32_t kValuesEnd = 0xFFFF;
// Point-protector sizes (ppSize) run from 0 to this.
constexpr int32_t kMaxPPSize = 4;

class GColumn : public GTLXData
{
public:
    // Not linked into the parent's children; the data set does that.
    explicit GColumn(GStdObject* parent);
    ~GColumn() override;

    // --- Object model --------------------------------------------------------
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    std::string GetClassName() const override;
    // Broadcasts 103 (data: pointer to the column's ID) when the flag changes.
    void SetVisible(bool visible) override;
    // False for histogram and FFT graphs; the listener must exist.
    bool BroadcastToDuplicateObjects(uint32_t listenerID) override;
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    void DebugTrace() override;
    bool IsDataObject() const override;
    // A calculated column adds its source's ID; answers 0.
    int AddUsedObjectIDs(std::vector<uint32_t>* ids) override;

    // --- Data object ---------------------------------------------------------
    // Settings and cells of another column (the source must be one).
    void Copy(GStdObject* source) override;
    // Deletes every cell.
    void ClearData() override;
    // The calculated source's expression, the read-only text, or "---".
    cppstring GetInfoText() override;
    // Clears timePrecisionFromRate; the cells' display texts are left to the
    // caller.
    bool SetPrecision(int precision) override;

    // --- Cells -----------------------------------------------------------------
    const GCellArray& GetCells() const { return cells; }
    uint32_t GetCellCount() const { return uint32_t(cells.size()); }
    // A copy of the cell; the index must be inside the column.
    GCell GetCell(uint32_t index) const;
    // Replaces every cell by a copy of the given ones; no broadcast.
    void SetCells(const GCellArray& newCells);
    // The bytes the cells and their compact copy of values take.
    size_t GetCellMemoryBytes() const;
    // Puts a copy of the cell at the index, state, kind, value and text as
    // they are, growing the column with empty cells; no broadcast.
    void SetCellAt(uint32_t index, const GCell& cell);
    // Each cell's value where it is a valid finite number, NaN elsewhere: a
    // compact copy beside the cells, as many as GetCellCount().  Appended
    // cells are copied at the next call; other changes recopy from the first
    // changed row.  Good until the column changes.
    const double* GetFiniteNumberValues() const;

    // Room for that many cells, so that appending them moves none.
    void ReserveCells(uint32_t count) { cells.reserve(count); }

    // Entering numbers; none of these broadcasts.
    void AppendValue(double x);
    // n empty number cells.
    void AppendEmptyCells(uint32_t n);
    // Without the magnitude limit; past the end NaN cells fill the gap.
    void InsertValueAt(uint32_t index, double x);
    // The same as InsertValueAt at the end for each value in turn.
    void AppendValuesUnlimited(const double* values, size_t count);
    // Grows the column with NaN cells; a struck-out cell stays struck out.
    void SetValueAt(uint32_t index, double x);
    // The value at the row, then the rows-appended message for that row.
    void SetValueAtAndAnnounce(uint32_t row, double x);
    // Clears the column (broadcasting 94), then appends values first..last
    // (kValuesEnd: to the end); an empty vector changes nothing.
    void SetValues(const std::vector<double>& values, uint32_t first, uint32_t last);
    void SetValuesFrom(uint32_t start, const std::vector<double>& values);
    void InsertTextAt(uint32_t index, const cppstring& text);

    // Range operations take first..last inclusive, last kColumnEnd meaning
    // the end; an empty range changes and broadcasts nothing.  Answers false
    // for an empty range.
    bool NormalizeCellRange(uint32_t* first, uint32_t* last) const;
    void StrikeThroughCells(uint32_t first, uint32_t last, bool strike, bool broadcast);
    void ClearCellsToBlank(uint32_t first, uint32_t last);
    void DeleteCells(uint32_t first, uint32_t last);
    // Through DeleteCells when broadcasting, else silently.
    void ClearCells(bool broadcast);
    // The index must be inside the column.
    void SetCellState(uint32_t index, int32_t state);
    // New cell k = old cell order[k] (an empty cell for an index outside the
    // column); cells from order.size() on stay.
    void ReorderCells(const std::vector<uint32_t>& order);
    void ClearTextCaches();

    // The auto-save cells file: a 32-bit count, then the cells.  A short or
    // damaged file leaves the column empty.
    bool WriteCellsAsBinary(std::ostream& file) const;
    bool ReadCellsFromBinary(std::istream& file);

    // Automatic decimals: raises the precision to the decimals of v (at most 9).
    void AdjustPrecisionForValue(double v);
    // Fixed decimals: raises the precision to the decimals the numbers of
    // rows first..last need (written with nine), at most `most`; true when
    // it was raised.
    bool RaiseDecimalsForRows(uint32_t first, uint32_t last, int most);

    // --- Statistics ------------------------------------------------------------
    void InvalidateStatistics();
    void UpdateStatisticsForNewValue(double x);
    // The smallest / largest valid finite value (with positiveOnly, above 0);
    // false when there is none.
    bool GetMin(double* out, bool positiveOnly);
    bool GetMax(double* out, bool positiveOnly);
    // The valid finite values never fall in row order.
    bool IsSorted();
    // The smallest and largest value when every cell is a valid finite
    // number (kept as values enter, rescanned only after other changes);
    // false otherwise.
    bool GetFullColumnExtent(GValueRange* range);

    // --- Links -------------------------------------------------------------------
    uint32_t GetErrorColumnID() const { return errorColumnID; }
    uint32_t GetPPColumnID() const { return ppColumnID; }
    // Stores the link and listens to the column it names; answers whether it
    // changed.  Old registrations are never removed.
    bool SetErrorColumnID(uint32_t id);
    bool SetPPColumnID(uint32_t id);
    // Links to the deleted object become 0.
    void DependentObjectDeleted(uint32_t id);
    // Precision max(n, 0) in decimals; automatic decimals when n < 0.
    void SetDisplayDigits(int32_t n);
    // Replaces every valid finite value v by the conversion's f(v); the
    // receivers of message 326 learn the ranges when they are given.
    void ApplyFunctionModel(const GUnitConversion& conversion, const GUnitsChangeRecord* ranges = nullptr);
    bool SetAutomaticDecimal(bool automatic);
    void UpdateReadoutWidth(uint32_t n);
    uint32_t GetReadoutWidth() const { return readoutWidth; }
    static bool IsSpecialPPStyle(int32_t style);

    // --- Queries -------------------------------------------------------------------
    bool IsValidCellIndex(uint32_t index) const;
    bool IsValidTextCell(uint32_t index) const;
    bool IsValidFiniteNumber(uint32_t index) const;
    // 1 for an index outside the column.
    int32_t GetCellState(uint32_t index) const;
    uint32_t CountValidCells() const;
    uint32_t CountValidFiniteNumbers() const;
    uint32_t CountNonEmptyValidCells() const;
    uint32_t CountCellsToLastNonEmpty() const;
    uint32_t CountCellsToLastFiniteValue() const;
    bool HasValidNumber() const;
    bool ContainsOnlyText() const;
    bool IsPlottable(uint32_t index) const;
    bool IsTimeOfDay() const;
    bool IsCalculatedColumn() const;
    bool IsHistogramColumn() const;
    bool IsFFTColumn() const;
    // Calculated, histogram or FFT column.
    bool IsDerivedColumn() const;
    uint32_t GetNumDependentPoints() const;
    // matchTag is "EWE" followed by n + 1.
    bool IsEventColumn(int32_t n) const;

    // validOnly: only valid finite numbers; else any number cell.
    bool GetValue(uint32_t index, double* out, bool validOnly) const;
    // A valid finite number, or the row number of a valid non-empty text.
    bool GetPlotValue(uint32_t index, double* out) const;
    std::vector<double> GetValuesWithGaps() const;
    // The same for rows first up to, not including, end.
    std::vector<double> GetValuesWithGapsInRange(uint32_t first, uint32_t end) const;
    std::vector<double> GetValidValues() const;
    std::vector<double> GetValidValuesInRange(uint32_t first, uint32_t last) const;
    int32_t GetIndexOfNthValidCell(int32_t n) const;
    bool GetNthValidValue(int32_t n, double* out) const;
    bool GetLastValidValue(double* out) const;
    double GetFirstValidDelta() const;
    // The index must be inside the column.
    cppstring GetCellTextRaw(uint32_t index) const;
    cppstring GetRowLabelAt(double x) const;
    int32_t ParseRowName(const cppstring& text) const;
    cppstring GetDisplayName() const;

    // The first row whose value is at or above x (with clamp, the last row
    // when x is above them all); -1 for none.  Searched by halves when every
    // cell is a number in rising order.
    int32_t FindSortedIndex(double x, bool clamp);
    int32_t FindNearestValidRow(double x, int32_t direction) const;
    bool GetValidMinMax(GValueRange* range, bool errorBars);

    bool DependsOn(uint32_t id) const;
    // DependsOn for any of the IDs, the upstream columns collected once.
    bool DependsOnAny(const std::vector<uint32_t>& ids) const;
    // The columns the calculation uses, through other derived sources; with
    // timeFirst the time column leads.
    std::vector<uint32_t> GetDependentColumnIDs(bool timeFirst) const;

    // --- Units and readout lines --------------------------------------------------
    // A sensor input column first takes its sensor's units.
    cppstring GetUnits();
    const cppstring& GetStoredUnits() const { return units; }
    // Sets the units and rewrites the units of the calculated columns that
    // use this one.
    void SetUnits(const cppstring& newUnits);
    void DependentColumnChangedUnits(uint32_t changedID, const cppstring& oldUnits);
    bool LoadSensorPreferenceFlag();
    void SetSensorPreferenceFlag(bool value);
    GColumn* GetDependentSensorColumn(bool alsoSensorInput) const;
    cppstring GetReadoutLine();
    cppstring GetShortReadoutLine();
    void BuildReadoutLine();
    void BuildShortReadoutLine();
    // The sensor whose first column this is, or null.
    GMBLSensor* GetPrimarySensor() const;

    // --- Data types and cell texts ----------------------------------------------------
    int32_t GetDataType() const { return dataType; }
    bool SetDataType(int32_t newType);
    cppstring FormatCellValue(uint32_t row, bool raw) const;
    void SetCellFromText(uint32_t row, const cppstring& text);
    bool GetTextAt(uint32_t row, cppstring* out) const;
    void AppendText(const cppstring& text);
    void SetTextAt(uint32_t row, const cppstring& text);
    std::vector<cppstring> ComputeTimeOfDayTickStrings(const std::vector<double>& ticks) const;
    double ParseTimeOfDayValue(double x, const cppstring& text) const;
    double GetCalculatedErrorValue(uint32_t row, const GColumn* errorColumn) const;
    static int32_t NearestPPInterval(int32_t n);
    int32_t GetTimeUnit() const;

    // --- Names, units and cell texts for display -----------------------------------------
    cppstring GetFullNameWithUnits();
    cppstring GetNameWithUnits();
    cppstring GetShortNameWithUnits();
    cppstring GetParenthesizedUnits();
    cppstring GetCellText(uint32_t index, bool raw) const;
    cppstring GetCellDisplayText(uint32_t index);
    bool GetCellExportText(uint32_t index, cppstring* out, bool raw) const;
    cppstring GetReadoutText();
    cppstring GetReadoutValueText();
    // The number-format mode of the column's settings.
    int GetNumberFormatMode() const;

    // --- Options records (defined with the records, GColumnOptions.cpp) ---------------------
    static GColumnOptions GetNewDefaultColumnOptions();
    static GColumnOptions GetNewDefaultManualColumnOptions();
    static GCalcColumnOptions GetNewDefaultCalcColumnOptions();
    GColumnDisplayOptions GetDisplayOptions();
    // The lists of columns a dialog offers for the symbol and error columns
    // hold every column, or, without allColumns, only the linked ones (all a
    // new column needs to take them over, without a pass over every column).
    GColumnOptions GetColumnOptions(bool allColumns = true);
    GCalcColumnOptions GetCalcColumnMultiDlgOptions();
    bool SetDisplayOptions(const GColumnDisplayOptions& options);
    void ApplyColumnOptions(const GColumnOptions& options);
    void SetCalcColumnMultiDlgOptions(const GCalcColumnOptions& options);
    // Generated values (GColumnGenerate.cpp).
    bool GenerateData(int32_t kind, double start, double end, double increment, uint32_t nameStart,
                      uint32_t count);

    // --- Settings --------------------------------------------------------------------------
    bool isProtected = false;
    bool userEditable = true;
    GColumnIndexedField<int32_t, false> ppStyle{this, 0};
    // 0 to kMaxPPSize; clamped where it is read and where it is used.
    int32_t ppSize = 2;
    int32_t ppInterval = 1;
    bool ppIntervalAuto = false;
    bool useErrorCalculations = false;
    bool errorFixed = false;
    bool errorConstant = false;
    double errorValue = 0.0;
    bool ppFromColumn = false;
    bool forceScientific = false;
    bool generateValues = false;
    int32_t generateType = 0;
    double generateStart = 1.0;
    double generateEnd = 100.0;
    double generateIncrement = 1.0;
    uint32_t generateNameStart = 0;
    uint32_t generateCount = 10;
    bool userCreated = true;
    int32_t startCollectTime = 0;
    int32_t markedCellCount = 0;
    bool calculationEnabled = true;
    cppstring matchTag;
    bool allowUserDelete = true;
    GColumnIndexedField<bool, true> sensorColumn{this, false};
    GColumnIndexedField<bool, true> sensorInputColumn{this, false};
    bool saveCells = true;
    // The sensor this column belonged to before it was taken off its channel.
    bool wasSensorColumn = false;
    cppstring oldSensorIDName;
    cppstring oldSensorText2;
    cppstring oldSensorText1;
    cppstring oldSensorUnits;
    int32_t oldSensorColumnIndex = 0;
    // Seconds since 1970: the reference of time-of-day values.
    int32_t startTime = 0;
    cppstring timeOfDayFormat;
    uint32_t lastDataCollectedMode = 0;
    cppstring calcEquation;
    // -1: none.
    int32_t collectionTimeUnit = -1;
    bool timePrecisionFromRate = false;

private:
    // SetDisplayOptions for a record that changes more than the colour.
    bool TakeDisplayOptions(const GColumnDisplayOptions& options);
    void WriteCellLines(std::wostream* stream);
    // The cell lines of the ColumnCells tag being read, appended.
    void ReadCellLines(GFileIO* reader);
    // The extremes and the count of the valid finite values, in one pass.
    void RecomputeStatistics();
    // The extremes above zero, asked for less often, in a pass of their own.
    void RecomputePositiveExtremes();
    // The cached extreme, recomputed first when it cannot be trusted.
    double FreshExtreme(const double& cached, bool positive);
    // Calls scan(count, gaps, at) with at(row) the value of each row, NaN for
    // a row that is no valid finite number (gaps false: there is none).
    template <class Scan> void ScanFiniteValues(Scan scan) const;
    // The cached extremes untrusted until the next scan; the values' compact
    // copy is kept.
    void MarkStatisticsStale();
    // Messages 147 and 148.
    void HandleDocumentOpened();
    // Message 307.
    void StoreCollectionMode();
    // Makes the cell a valid text cell (growing the column with NaN cells);
    // with keepStruckOut a struck-out cell stays struck out.
    void ReplaceWithText(uint32_t row, const cppstring& text, bool keepStruckOut);
    // A sensor input column of a photogate.
    bool IsPhotogateInput() const;
    // Stores the link and listens to the column it names.
    bool SetColumnLink(uint32_t& link, uint32_t id);

    cppstring units;
    GCellArray cells;
    uint32_t errorColumnID = 0;
    uint32_t ppColumnID = 0;
    bool showLiveReadout = false;
    cppstring readoutText;
    cppstring shortReadoutText;
    // A change not yet built into each readout line.
    bool readoutLineStale = false;
    bool shortReadoutLineStale = false;
    // A change of the column marks both readout lines stale.
    void TakeReadoutChange();
    uint32_t readoutWidth = 0;
    int32_t dataType = kColumnDataNumeric;
    bool checkSorted = true;
    bool sorted = false;
    double cachedMin;
    double cachedMax;
    double cachedMinPositive;
    double cachedMaxPositive;
    // The valid finite number cells the cached extremes count.
    uint32_t cachedFiniteCount = 0;
    // The cached extremes need a full scan before they can be trusted.
    bool statisticsStale = false;
    // The cached extremes above zero need a scan of their own.
    bool positiveStale = false;
    // GetFiniteNumberValues's copy of the first rows, and its cut back to
    // the rows before a changed one.
    mutable std::vector<double> finiteValues;
    void ForgetFiniteValuesFrom(size_t row);
};

// The column of the ID; null for 0, an unknown ID or an object that is no column.
GColumn* FindColumnByID(uint32_t id);

// The conversion's equation at x with its coefficients; NaN when it gives nothing.
double EvaluateModelAtX(const GUnitConversion& conversion, double x);

// name, then " (" units ")" when the units are not empty.
cppstring AppendUnitsInParens(const cppstring& name, const cppstring& units);
// Entry n (clamped to 0..kMaxPPSize) of the IDSX_PP_SIZE_SIZE0 run; 0.1 for
// an entry that is no finite number.
double GetPointProtectorSize(int32_t n);
