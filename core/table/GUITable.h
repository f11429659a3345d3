// The data-table page object (standard type 66): columns of the data world
// as a scrolling grid with a row-number column, a row of data-set names and
// two rows of column names and units.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GMessageTimer.h"
#include "core/foundation/GRect.h"
#include "core/pageobjects/GUIObject.h"
#include "core/drawing/GXEdit.h"
#include "core/table/GXPrintClient.h"
#include "core/drawing/GXScrollBar.h"

struct AppendedRowsRecord;
class GColumn;
class GDragInfo;
class GFontSpec;
class GXDataTablePrinter;
class GXDrawingContext;
class GPreferences;

// One selected column of a table: ranges of rows, the n-th start with the
// n-th end (0 = first cell).  A start may lie after its end, an end past the
// column's last cell.
struct GTableColumnSelection
{
    uint32_t columnID = 0;
    std::vector<uint32_t> startRows;
    std::vector<uint32_t> endRows;
};

// A table's cell selection; without present there is none, whatever the
// list holds.
struct GTableSelection
{
    bool present = false;
    std::vector<GTableColumnSelection> columns;
};

// The data of message 123: rows a graph selects in the tables of its page,
// and the graph's ID.
struct GTableSelectionFromGraph
{
    GTableSelection selection;
    uint32_t originID = 0;
};

// The settings the table options dialog edits; a false apply flag leaves
// that setting alone.
struct SGUITableDlgOptions
{
    bool applyColumns = true;
    std::vector<uint32_t> columnIDs;
    bool applyFontName = true;
    cppstring fontName;
    bool applyFontSize = true;
    int32_t fontSize = 12;
    bool applyBold = true;
    bool bold = false;
    bool applyItalic = true;
    bool italic = false;
    bool applyBlackAndWhite = true;
    bool blackAndWhite = false;
    bool applyAddNewData = true;
    bool addNewData = true;
};

// A default record: the default font, no columns, AddNewData on.
SGUITableDlgOptions MakeDefaultTableOptions();

// A (column ID, row) pair.
typedef std::pair<uint32_t, uint32_t> GTableCell;

// Names of the table's element areas.
extern const wchar_t kAreaTableDataSetNames[];
extern const wchar_t kAreaTableColumnNames[];
extern const wchar_t kAreaTableRowNumbers[];
extern const wchar_t kAreaTableCells[];
extern const wchar_t kAreaTableVerticalScrollbar[];
extern const wchar_t kAreaTableHorizontalScrollbar[];

// Scroll bar codes.
constexpr int32_t kTableVerticalBar = 100;
constexpr int32_t kTableHorizontalBar = 101;
// No row, no column index.
constexpr uint32_t kNoTableRow = 0xFFFFFFFFu;

class GUITable : public GUIObject, public GXPrintClient
{
public:
    // The kinds of drop a table offers and takes.
    static constexpr int32_t kDropKindOther = 1;
    static constexpr int32_t kDropKindOwnColumns = 5;

    explicit GUITable(GStdObject* parent);
    ~GUITable() override;

    // --- Object model (GUITable.cpp) -------------------------------------------------
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    void BeginReadFromFile() override;
    int Message(int message, void* data) override;
    bool IsEnabledForMessage(int message) override;
    void DebugTrace() override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    void ResizeInternalObjects(const GRealRect& oldBounds, const GRealRect& newBounds) override;
    GRealPoint GetDefaultSize() const override { return GRealPoint(3.0, 7.0); }
    void RemoveDanglingLinks() override;
    // A table copies as the text of its selection.
    bool CopiesAsText(int32_t) const override { return true; }
    bool CopiesAsPicture(int32_t) const override { return false; }
    // A table without columns is empty.
    bool IsEmpty() const override { return shownColumns.empty(); }
    bool DisplaysColumn(uint32_t id) const override { return IsColumnShown(id); }
    int HandleDoubleClick(const GXMouseEvent& event) override;
    cppstring GetSelectedTabText() const override;
    cppstring GetJAWSString() override;

    // Options.
    SGUITableDlgOptions GetSGUITableDlgOptions() const;
    void SetSGUITableDlgOptions(const SGUITableDlgOptions& options);
    // True (refused) when the record would show no column and the user says No.
    static bool CheckTableOptionsHaveColumns(const SGUITableDlgOptions& options);
    // The data sets of the references the table needs (message 470).
    int CollectReferencedIDs(void* collector);

    // --- Shown columns (GUITable.cpp, GUITableColumns.cpp) -----------------------------
    const std::vector<uint32_t>& GetColumnIDs() const { return shownColumns; }
    bool IsColumnShown(uint32_t id) const;
    std::vector<uint32_t> GetVisibleShownColumns() const;
    uint32_t GetFirstVisibleColumnID() const;
    uint32_t GetLastVisibleColumnID() const;
    int32_t GetVisibleColumnIndex(uint32_t id) const;
    uint32_t GetVisibleColumnIDAt(uint32_t index) const;
    uint32_t CountVisibleColumnsBefore(uint32_t id) const;
    // The longest visible column's cell count, at least 1.
    uint32_t GetRowCount() const;
    std::vector<uint32_t> GetShownDataSetIDs() const;
    bool ShowsDataSet(uint32_t id) const;
    double GetColumnWidth(uint32_t id) const;
    void SetColumnWidth(uint32_t id, double width);
    bool HasColumnWidthEntry(uint32_t id) const;
    void SetShownColumns(const std::vector<uint32_t>& ids, bool listen);
    bool RemoveColumn(uint32_t id);
    void RemoveColumnAndAdjustScroll(uint32_t id);
    void ClearColumns() { shownColumns.clear(); }
    bool HasNoVisibleColumns() const { return GetVisibleShownColumns().empty(); }

    uint32_t GetNextColumnID(uint32_t id) const;
    uint32_t GetPreviousColumnID(uint32_t id) const;
    bool InsertColumnBefore(uint32_t id, uint32_t before, bool listen);
    // A column just made, which the table cannot show yet, shown last and
    // listened to, without a search of the shown columns.
    void AppendNewColumn(GColumn* column);
    // Columns or data sets (expanded to their columns); true when any.  The
    // first is scrolled into view unless scrollIntoView is false.
    bool AddColumns(const std::vector<uint32_t>& ids, uint32_t before = 0, bool scrollIntoView = true);
    bool AddColumn(const cppstring& fullName, uint32_t before, bool listen);
    bool AddDescendantColumns(uint32_t objectID, uint32_t before);
    bool AddDescendantColumnsByName(const cppstring& fullName, uint32_t before);
    void AddBrowsableDataSetColumns();
    void AddNewDataColumns(const std::vector<uint32_t>& ids);
    void MoveColumnsToFront(const std::vector<uint32_t>& ids);

    // --- Drag and drop (GUITableColumns.cpp) -------------------------------------------
    // True when a drop of the IDs (kind 2: columns or data sets) at the point
    // would change the column list.
    bool ValidateDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point);
    // Adds the columns ahead of the column under the point; always false.
    bool AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point) override;
    // A drag entered: the column-name strip takes column lists, the
    // data-set-name strip data sets (kind 5 for the table's own columns).
    void XPrepareDropAreas(GDragInfo* drag) override;
    bool XDragOperationAllowedInArea(GDragInfo* drag, const cppstring& area, const GXMouseEvent& event) override;
    bool XDragPerformDropInArea(GDragInfo* drag, const cppstring& area) override;
    // The columns either side of the insertion point of a drag in progress.
    uint32_t GetDropHighlightLeft() const { return dropHighlightLeft; }
    uint32_t GetDropHighlightRight() const { return dropHighlightRight; }

    // --- Scrolling, geometry and maximize (GUITableScrolling.cpp) ------------------------
    uint32_t GetStartIndex() const { return startIndex; }
    void SetStartIndex(uint32_t row);
    uint32_t GetFirstVisibleColumn() const { return firstVisibleColumn; }
    void SetFirstVisibleColumn(uint32_t index) { firstVisibleColumn = index; }
    double GetRowHeight() const { return rowHeight; }
    void XScrollBarMoved(int32_t identifier) override;
    void XMouseWheel(int32_t dx, int32_t dy) override;
    uint32_t GetVisibleRowCount() const;
    // Rows appended to (or inserted into) a column: the new rows' cells
    // that are in view and the vertical scroll bar when the row count
    // changed its range are drawn again, nothing else.
    void InvalidateAppendedRows(const AppendedRowsRecord* record);
    void ScrollRowIntoView(uint32_t n);
    void GetVisibleIndexRange(uint32_t* first, uint32_t* last) const;
    void ScrollColumnIntoView(uint32_t id);
    uint32_t RowAtPoint(const GRealPoint& point) const;
    // side: 1 left half, 2 right half.
    uint32_t ColumnAtPoint(const GRealPoint& point, bool* onBorder = nullptr, int32_t* side = nullptr) const;
    GRealRect GetCellRect(uint32_t row, uint32_t columnID) const;
    int32_t XGetCursor(const GXMouseEvent& event) override;
    GRealPoint GetIdealSize();
    double GetRowNumberAreaWidth() const;
    double GetCellsAreaWidth() const;
    GRealPoint GetMinimumSize() const override;
    bool IsMarkedCell(uint32_t row, uint32_t columnID) const;
    void ClearMarkedCells();
    void MarkExaminedCells(const uint32_t* graphID);
    const std::vector<GTableCell>& GetMarkedCells() const { return markedCells; }
    bool IsLargeEnoughForContent();
    void DoMaximizeTable();
    void RestoreFromMaximize(bool remember);
    bool IsMaximized() const { return isMaximized; }
    void XMouseExit() override;
    void XDrawHighlightedArea(GXDrawingContext* context) override;

    // --- Areas and drawing (GUITableDrawing.cpp) ---------------------------------------
    void CreateElementAreas();
    void ResizeElementAreas(GXDrawingContext* context) override;
    void XDrawSelf(GXDrawingContext* context) override;
    void XDrawCellValues(GXDrawingContext* context);
    // A cell holding a text rather than a number.
    static bool IsTextCell(const GColumn* column, uint32_t row);
    // A cell that holds a text is drawn from the cell's left (a number is
    // drawn from its right), as far as `shown` lets it, in the font's other
    // settings: true then; false, drawing nothing, for a number.
    static bool DrawIfTextCell(GXDrawingContext* context, const GFontSpec& font, const GColumn* column, uint32_t row,
                               const cppstring& shownText, const GRealRect& cell, const GRealRect& shown);
    // Widens every column that shows a number too wide for it, so that each
    // value painted is shown whole; a text keeps its column and shows its start.
    // True when it widened any.
    bool FitColumnWidthsToShownValues(GXDrawingContext* context);
    void XDrawDataSetNames(GXDrawingContext* context);
    void XDrawColumnNamesAndUnits(GXDrawingContext* context);
    void XDrawRowNumbers(GXDrawingContext* context);
    void XDrawGridLines(GXDrawingContext* context);
    cppstring XGetToolTipText(const GXMouseEvent& event) override;
    bool GetDisplayBlackAndWhite() const { return displayBlackAndWhite; }
    GXScrollBar& GetVerticalScrollBar() { return verticalScrollBar; }
    GXScrollBar& GetHorizontalScrollBar() { return horizontalScrollBar; }

    // --- Selection (GUITableSelection.cpp) ---------------------------------------------
    void SetSelection(const GTableSelection& selection, uint32_t originID);
    const GTableSelection& GetSelection() const { return selection; }
    uint32_t GetSelectionOriginID() const { return fSelectionOriginID; }
    // Selects the one cell; row -1 picks the column with no row (Home, End).
    void SetColumnSelection(uint32_t columnID, int32_t row);
    // Home or End left a column picked without a row: no cell is selected,
    // and the keys move on from that column.
    bool HasNoRowSelection() const { return noRowColumnID != 0; }
    uint32_t GetNoRowColumnID() const { return noRowColumnID; }
    // Message 123: the runs of the shown columns become the selection.
    void UpdateSelectionFromGraph(const GTableSelectionFromGraph* record);
    uint32_t GetTrueEndSelection(const GTableColumnSelection& record, size_t index, bool unclamped) const;
    void GetNormalizedStartAndEnd(const GTableColumnSelection& record, size_t index, uint32_t* start,
                                  uint32_t* end) const;
    uint32_t GetFirstSelectedColumnID() const;
    uint32_t GetLastSelectedColumnID() const;
    bool IsColumnSelected(uint32_t id) const;
    bool GetFirstSelectedCell(int32_t* row, uint32_t* columnID) const;
    bool IsWholeColumnSelected(uint32_t id) const;
    bool IsSelectionADeletableColumn() const;
    bool IsSelectionClearableOrDeletable(bool forDelete) const;
    static bool AppendWholeColumnSelection(uint32_t id, GTableSelection* record);
    bool IsCellSelected(uint32_t row, uint32_t columnID) const;
    // All ones without a selection.
    uint32_t GetFirstSelectedRow() const;
    uint32_t GetLastSelectedRow() const;
    bool HasSelectionEntries() const { return selection.present && !selection.columns.empty(); }

    // --- Copy, clear, delete and paste (GUITableEdit.cpp, GUITablePaste.cpp) ---------------
    bool CopySelectionToClipboard();
    bool CutSelectionToClipboard();
    bool DoEditClearOrDelete(bool clear);
    void ClearOrDeleteSelectedCells(bool clear);
    void ClearSelection();
    void SelectAllOrNone(bool all);
    bool PasteFromClipboard(bool respectProtection);
    bool PasteClipData(const cppstring& text, bool respectProtection);
    bool GetPasteAnchor(uint32_t* row, uint32_t* columnID, bool unclamped) const;
    void DoEditStrikeThroughOrRestore(bool strike);
    bool IsAnySelectedCellStruckOutOrNot(bool struck) const;
    bool IsAnyCellUnselected() const;

    // --- Mouse (GUITableMouse.cpp) -------------------------------------------------------
    void XMouseDown(const GXMouseEvent& event) override;
    int32_t XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous,
                                bool firstMove) override;
    void XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous) override;
    // One record per visible column from one cell's column to the other's.
    // Nothing when a row is kNoTableRow or a column 0.
    void SelectCellBlock(const GTableCell& from, const GTableCell& to);
    // One tick of the auto-scroll timer (message 584): scrolls toward a point
    // outside the cells, paced by its distance, and extends the selection.
    void AutoScrollWhileSelecting(const GRealPoint& point);
    // The page gave up the press.
    void XCancelMouseTracking(int32_t acceptedDropKind) override;
    bool IsAutoScrolling() const { return messageTimer.IsRunning(); }
    // Scrolls to the first range unless some range touches the shown rows.
    void ScrollSelectionIntoView();
    void SelectColumns(const std::vector<uint32_t>& ids);
    void SelectRowsInAllColumns(uint32_t first, uint32_t last);
    void SelectRowInAllColumns(uint32_t row) { SelectRowsInAllColumns(row, row); }

    // --- Cell editor and keys (GUITableKeys.cpp) -----------------------------------------
    // A non-empty text starts the editor with it; an empty one loads the cell.
    bool ActivateLocalEdit(const cppstring& startText) override;
    void DeactivateLocalEdit(bool commit) override;
    // The editor's keys; Return moves right, or down with MoveTableSelectionDown.
    void XEditKey(int32_t code) override;
    bool XKeyDown(int32_t code) override;
    // Messages 596 to 599: Up, Down, Left, Right.
    void MoveSelectionByMessage(int message);
    bool WantsKeyDown() const override { return true; }
    GXEdit& GetCellEditor() { return cellEditor; }
    cppstring GetRMBMenuName() const override;
    // The menu layer's table menu (platform half).
    GtkMenu* OSGetRMBMenu() override;

    // --- Printing (GUITablePrint.cpp) -----------------------------------------------------
    // Prints the table's data in a print run of its own: a message without
    // data, a question above two pages.
    void PrintTableData();
    // Hands the table to the main window's table print (platform half).
    void OSPrintTableData();
    // The pages over a 733 x 520 area of the page window (platform half).
    uint32_t OSEstimateNumberOfPrintedPages(GXDataTablePrinter* printer, GXDrawingContext* context);
    // True for one or two pages; above, the user's answer.
    bool OSConfirmPrintPageCount(uint32_t pages);
    // The print run's sheets: how many the table's data needs over the area
    // (device units of the context), and the drawing of sheet n (from 1).
    // Both need the printer of a running PrintTableData.
    int32_t XPrGetNumberOfPages(GXDrawingContext* context, const GRealRect& area) override;
    void XPrDrawPage(int32_t sheet, GXDrawingContext* context, const GRealRect& area) override;
    cppstring XPrGetFooterString(int32_t sheet) override;
    GXDataTablePrinter* GetPrinter() const { return printer; }

private:
    bool ScrollBarsShown() const { return horizontalScrollBar.GetPlatformBar() != nullptr; }
    // The table's font as drawn, scaled for large text.
    GFontSpec DrawingFont(GXDrawingContext* context) const;
    // The rectangle of one of the table's areas.
    GRealRect AreaRect(const wchar_t* name) const;
    // Sends 122 to the listeners of the selected columns (graphs).
    void AnnounceSelection();
    // The cell count of the longest visible column.
    uint32_t GetRowLimit() const;
    // Whole rows in a height: none in a height below one row or without a
    // row height.
    uint32_t RowsInHeight(double height) const;

    GXScrollBar verticalScrollBar;
    GXScrollBar horizontalScrollBar;
    double rowHeight = 0.0;
    int32_t mouseTrackingKind = 0;
    std::vector<GTableCell> pressedCells;
    bool cellPressActive = false;
    uint32_t editColumnID = 0;
    int32_t editRow = -1;
    uint32_t anchorColumnID = 0;
    int32_t anchorRow = -1;
    GXEdit cellEditor{kEditModeSingleLine};
    std::vector<uint32_t> shownColumns;
    std::vector<uint32_t> highlightedColumns;
    uint32_t pressedColumnID = 0;
    int32_t pressedRow = -1;
    uint32_t dropHighlightLeft = 0;
    uint32_t dropHighlightRight = 0;
    std::vector<std::pair<uint32_t, double>> columnWidths;
    uint32_t startIndex = 0;
    uint32_t firstVisibleColumn = 0;
    bool displayBlackAndWhite = false;
    bool isMaximized = false;
    GRealRect boundsBeforeMaximize;
    GRealRect pendingRestoreBounds;
    bool restorePending = false;
    GTableSelection selection;
    uint32_t noRowColumnID = 0;
    std::vector<GTableCell> markedCells;
    GMessageTimer messageTimer;
    cppstring editStartText;
    uint32_t fSelectionOriginID = 0;
    GRealPoint fPressPoint;
    GXDataTablePrinter* printer = nullptr;
};

// True when the application's first selected page object is a table whose
// cell edit is open.
bool IsTableCellEditActive();
// 1.25 with large text, else 1.0.
double GetTableRowSpacingFactor(const GPreferences* preferences);
