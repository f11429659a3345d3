// The data table's object model: construction, options, the stored form,
// the shown columns with their widths, and the message dispatch.
#include "core/table/GUITable.h"

#include <algorithm>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/graphs/GUIGraph.h"

namespace
{
constexpr double kDefaultColumnWidth = 0.8;
constexpr double kDateAndTimeColumnWidth = 1.4;
// A stored width at or below this counts as no width. ProcessTag sets a width it could not read to
// 0.0, which fails this test, so the column keeps its default.
constexpr double kTinyWidth = 1.1e-99;
// The same number as kMsgTableAutoScroll, the case in Message that handles it; the two must change
// together.
constexpr int32_t kTimerMessage = 584;
constexpr int32_t kTimerInterval = 10;

// Messages the table handles that have no shared name.
enum
{
    kMsgTableCut = 13,
    kMsgTableCopy = 14,
    kMsgTablePaste = 15,
    kMsgTablePasteUnprotected = 16,
    kMsgTableClear = 20,
    kMsgTableDelete = 21,
    kMsgTableSelectAll = 24,
    kMsgTableSelectNone = 25,
    kMsgTableStrike = 26,
    kMsgTableRestore = 27,
    kMsgTableSorted = 34,
    kMsgTableDataChanged1 = 54,
    kMsgTableColumnRemoved = 67,
    kMsgTableOptionsChanged = 84,
    kMsgTableNewData = 85,
    kMsgTableMaximize = 87,
    kMsgTableRestoreSize = 88,
    kMsgTableToggleMaximize = 89,
    kMsgTableRemaximize = 90,
    kMsgTableNameChanged = 91,
    kMsgTableRunStored = 92,
    kMsgTableCellsChanged = 94,
    kMsgTableRowsAppended = 95,
    kMsgTableEmptyColumns = 99,
    kMsgTableVisibility = 103,
    kMsgTableRedraw = 196,
    kMsgTableClearMarks = 213,
    kMsgTableClearMarksFromLinked = 246,
    kMsgTableExamine = 247,
    kMsgTableCreated = 257,
    kMsgTableCollectIDs = 470,
    kMsgTableWrite = 551,
    kMsgTableAnnounced = 552,
    kMsgTableObjectDeleted = 553,
    kMsgTableRemapID = 557,
    kMsgTableAfterRemap = 559,
    kMsgTableBroadcastingEnabled = 560,
    kMsgTableDeselect = 579,
    kMsgTableEditStarts = 581,
    kMsgTableRowsArrived = 582,
    kMsgTableShowColumn = 583,
    kMsgTableAutoScroll = 584,
    kMsgTableKey = 595,
    kMsgTableArrowUp = 596,
    kMsgTableArrowDown = 597,
    kMsgTableArrowLeft = 598,
    kMsgTableArrowRight = 599,
    kMsgTableColumnsToFront = 604
};

}  // namespace

// The font name comes from the default font, or from the system when that has none. The size is 12
// whatever size the default font has. The constructor applies the result, so a new table starts
// with these settings.
SGUITableDlgOptions MakeDefaultTableOptions()
{
    GFontSpec font;
    SetDefaultFontSpec(font, true);
    SGUITableDlgOptions options;
    options.fontName = font.Name.empty() ? OSDefaultFontName() : font.Name;
    options.fontSize = 12;
    return options;
}

// Factor on the line height of a row: a line of 0.2 becomes 0.25 with large text. Without
// preferences the factor is 1.0.
double GetTableRowSpacingFactor(const GPreferences* preferences)
{
    return preferences != nullptr && preferences->LargeText ? 1.25 : 1.0;
}

// Looks at the first selected object of the active page and no further: a table that is selected
// after another object does not count, even while one of its cells is being edited.
bool IsTableCellEditActive()
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    if (page == nullptr)
        return false;
    auto* table = dynamic_cast<GUITable*>(page->GetFirstSelectedObject());
    return table != nullptr && table->IsLocalEditActive();
}

// --- Construction -------------------------------------------------------------------------------

GUITable::GUITable(GStdObject* parent) : GUIObject(kStdTypePageTable, parent)
{
    // Set apart from the options, which carry no justification; ProcessTag sets it again after a
    // font is read.
    fFontSpec.Justification = kJustifyRight;
    SetSGUITableDlgOptions(MakeDefaultTableOptions());
    SetDefaultBounds();
    CreateElementAreas();
    SetStartIndex(0);
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    SetBackgroundColor(GetStandardColorOrDefault(-5, 42));
    // The timer holds a pointer to this table, so the destructor has to stop it.
    messageTimer.SetTimer(kTimerInterval, this, kTimerMessage, nullptr);
    firstVisibleColumn = 0;
}

// The edit ends first, while the cell editor still exists, and the timer stops before the parts of
// the table go away.
GUITable::~GUITable()
{
    StopLocalEdit(true);
    messageTimer.OSStopTimer();
    cellEditor.OSDestroy();
    verticalScrollBar.OSDestroy();
    horizontalScrollBar.OSDestroy();
}

// --- Options ------------------------------------------------------------------------------------

SGUITableDlgOptions GUITable::GetSGUITableDlgOptions() const
{
    // Column widths are not part of the options, so a table that gets its settings through them
    // does not take over this table's widths.
    SGUITableDlgOptions options;
    options.columnIDs = shownColumns;
    options.fontName = fFontSpec.Name;
    options.fontSize = fFontSpec.Size;
    options.bold = fFontSpec.IsBold();
    options.italic = fFontSpec.IsItalic();
    options.blackAndWhite = displayBlackAndWhite;
    options.addNewData = fAddNewData;
    return options;
}

void GUITable::SetSGUITableDlgOptions(const SGUITableDlgOptions& options)
{
    // Each setting is taken over only when its apply flag is set, so a caller can change one and
    // leave the others. Broadcasting is off during the changes and must be enabled again on every
    // path, so a return added in between would leave it off.
    DisableBroadcasting();
    if (options.applyColumns)
        SetShownColumns(options.columnIDs, true);
    if (options.applyFontName)
        fFontSpec.SetFontName(options.fontName);
    // A size of zero or less is passed over and the old size stays.
    if (options.applyFontSize && options.fontSize > 0)
    {
        const int32_t oldSize = fFontSpec.Size;
        fFontSpec.Size = options.fontSize;
        // A larger font may need a larger table; a smaller one leaves the bounds alone.
        if (options.fontSize > oldSize)
        {
            GApplicationBrain* brain = GetAppBrain();
            const double h = OSFontSizeToLineHeight(options.fontSize) *
                             GetTableRowSpacingFactor(brain != nullptr ? brain->GetPreferences() : nullptr);
            // Room for four lines in height and 2.8 line heights in width, but at least 2.0 by
            // 1.5. With h = 0.2 the floors win (0.8 and 0.56 are smaller); with h = 0.6 the table
            // needs 2.4 by 1.68. Left and top stay, and right and bottom move out.
            const double minHeight = std::max(4.0 * h, 2.0);
            const double minWidth = std::max(2.0 * 1.4 * h, 1.5);
            GRealRect bounds = GetXBounds();
            bool changed = false;
            if (bounds.left + minWidth > bounds.right)
                bounds.right = bounds.left + minWidth, changed = true;
            if (bounds.top + minHeight > bounds.bottom)
                bounds.bottom = bounds.top + minHeight, changed = true;
            if (changed)
                SetXBoundsAtLeastMinimum(bounds, true);
        }
    }
    if (options.applyBold)
        fFontSpec.Styles[kFontStyleBold] = options.bold;
    if (options.applyItalic)
        fFontSpec.Styles[kFontStyleItalic] = options.italic;
    if (options.applyBlackAndWhite)
        displayBlackAndWhite = options.blackAndWhite;
    if (options.applyAddNewData)
        fAddNewData = options.addNewData;
    EnableBroadcasting();
    XInvalidate();
}

// True means that the caller should not go on: the options would leave the table without columns
// and the user did not agree to that. When the options do not touch the columns, or name at least
// one, the answer is false and no question is asked.
bool GUITable::CheckTableOptionsHaveColumns(const SGUITableDlgOptions& options)
{
    if (!options.applyColumns || !options.columnIDs.empty())
        return false;
    return !YesNo(GetStringByKey(L"IDSX_NO_COLUMNS_TO_DISPLAY"));
}

void GUITable::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUITable*>(source);
    OSAssert(other != nullptr, "GUITable", "CopyFromMostRecentlyCreated", __LINE__);
    // Where the assert does not stop the program, a source that is no table leaves this one
    // unchanged.
    if (other == nullptr)
        return;
    SetSGUITableDlgOptions(other->GetSGUITableDlgOptions());
    const GRealRect theirs = other->GetXBounds();
    GRealRect mine = GetXBounds();
    // The table grows to the right to match a wider source and never shrinks: with left at 1.0 and
    // a source 6.0 wide, right becomes 7.0. The height is not matched here.
    if (theirs.GetWidth() > mine.GetWidth())
    {
        mine.right = mine.left + theirs.GetWidth();
        SetXBounds(mine);
    }
}

void GUITable::ResizeInternalObjects(const GRealRect& oldBounds, const GRealRect& newBounds)
{
    GUIObject::ResizeInternalObjects(oldBounds, newBounds);
    const double oldWidth = oldBounds.GetWidth();
    // The columns keep their share of the table: going from 4.0 to 6.0 gives a factor of 1.5, and
    // a column of 0.8 becomes 1.2. A table that had no width gives no ratio, so its columns stay
    // as they are.
    const double factor = oldWidth == 0.0 ? 1.0 : newBounds.GetWidth() / oldWidth;
    // Hidden columns are scaled too, so they fit in when shown again. Each listed column gets a
    // width entry of its own here, and from then on the default for its data type no longer
    // applies to it.
    for (uint32_t id : shownColumns)
        SetColumnWidth(id, GetColumnWidth(id) * factor);
}

void GUITable::RemoveDanglingLinks()
{
    GUIObject::RemoveDanglingLinks();
    GDataWorld* world = GetAppDataWorld();
    // Without a data world nothing can be checked, so the list stays as it is.
    if (world == nullptr)
        return;
    std::vector<uint32_t> kept;
    for (uint32_t id : shownColumns)
    {
        // A column stays if it exists, belongs to a parent and lies within the data world. The
        // null test has to come first, as the later ones use the column.
        GColumn* column = FindColumnByID(id);
        if (column == nullptr || column->GetParent() == nullptr || !world->IsDescendantID(id))
            continue;
        kept.push_back(id);
        // The table listens to both the column and its data set, as SetShownColumns arranges for a
        // new list. The order of the kept columns does not change.
        column->AddBroadcastTo(GetID());
        column->GetParent()->AddBroadcastTo(GetID());
    }
    shownColumns = kept;
}

int GUITable::CollectReferencedIDs(void* data)
{
    auto* record = static_cast<GDataObjectIDsRecord*>(data);
    // A table owns no data: it only shows the columns.
    if (record == nullptr || record->ownedOnly)
        return 0;
    // First come the objects the columns themselves use, then the columns. The second step adds
    // the whole list, including an ID for which no column was found.
    for (uint32_t id : shownColumns)
        if (GColumn* column = FindColumnByID(id))
            column->AddUsedObjectIDs(&record->ids);
    record->ids.insert(record->ids.end(), shownColumns.begin(), shownColumns.end());
    return 0;
}

// --- Stored form --------------------------------------------------------------------------------

void GUITable::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagPageTable, true);
    GUIObject::WriteToXMBLStream(stream);
    for (uint32_t id : shownColumns)
    {
        // One element per column, ID then width, such as " 17 0.8 ". The stream writes six
        // significant digits, so 1.2345678 is stored as 1.23457. Default widths are written as
        // well; the reader decides which need an entry.
        std::wostringstream text;
        text << L' ' << id << L' ' << GetColumnWidth(id) << L' ';
        WriteValueTag(stream, kTagTableColumn, text.str());
    }
    // Stores the cell being edited, row before column ID, from the first selection record. It must
    // follow the columns, because ProcessTag maps this ID on the ground that they were read before
    // it.
    if (IsLocalEditActive() && !selection.columns.empty() && !selection.columns[0].startRows.empty())
    {
        const GTableColumnSelection& first = selection.columns[0];
        WriteValueTag(stream, kTagTableEditActive,
                      L" " + ConvertUnsignedLongToString(first.startRows[0]) + L" " +
                          ConvertUnsignedLongToString(first.columnID) + L" ");
    }
    WriteValueTag(stream, kTagStartIndex, L" " + ConvertUnsignedLongToString(startIndex) + L" ");
    WriteValueTag(stream, kTagDisplayBlackAndWhite, displayBlackAndWhite ? L" 1 " : L" 0 ");
    WriteEndTag(stream, kTagPageTable, true);
}

// ProcessTag appends each column it reads, so without this a table that already shows columns
// would keep them in front of those from the file.
void GUITable::BeginReadFromFile() { shownColumns.clear(); }

bool GUITable::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    switch (tag)
    {
    case kTagFont:
    {
        // The base class reads the font, which may bring another justification; the table's cells
        // stay right-justified.
        const bool handled = GUIObject::ProcessTag(reader, tag);
        fFontSpec.Justification = kJustifyRight;
        return handled;
    }
    case kTagTableColumn:
    {
        std::wistringstream text(reader->GetTagContent(tag));
        unsigned long id = 0;
        double width = 0.0;
        // Content without a readable ID adds no column, but the tag still counts as handled. An ID
        // without a width, such as " 17 ", adds the column at its default width.
        if (!(text >> id))
            return true;
        if (!(text >> width))
            width = 0.0;
        shownColumns.push_back(uint32_t(id));
        // A width is kept when it is not the column's own default (a
        // date-and-time column narrowed to 0.8 stays so).
        if (width > kTinyWidth && width != GetColumnWidth(uint32_t(id)))
            SetColumnWidth(uint32_t(id), width);
        return true;
    }
    case kTagStartIndex:
        // A negative number becomes 0 before the conversion to unsigned; otherwise -3 would turn
        // into row 4294967293.
        SetStartIndex(uint32_t(std::max<int32_t>(0, ConvertStringToInt(reader->GetTagContent(tag)))));
        return true;
    case kTagDisplayBlackAndWhite:
        displayBlackAndWhite = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagTableEditActive:
    {
        std::wistringstream text(reader->GetTagContent(tag));
        long row = -1;
        unsigned long columnID = 0;
        // The edit is not opened while reading: the document keeps the table, row and column for
        // later. Both numbers must be readable, or the document's values stay untouched.
        if (text >> row >> columnID)
            if (GApplicationBrain* brain = GetAppBrain())
                if (GDocument* document = brain->GetDocument())
                {
                    document->TableEditTableID = GetID();
                    document->TableEditRow = int32_t(row);
                    // Columns were read first: their IDs may have moved.
                    document->TableEditColumnID = MapOldObjectID(uint32_t(columnID));
                }
        return true;
    }
    default:
        return GUIObject::ProcessTag(reader, tag);
    }
}

void GUITable::DebugTrace()
{
    GUIObject::DebugTrace();
    // A table without columns writes the base class's trace and nothing more.
    if (shownColumns.empty())
        return;
    cppstring text = L"    StartIndex: " + ConvertUnsignedLongToString(startIndex) + L"\r";
    if (selection.present)
    {
        text += L"    Selection:\r";
        // A record without rows prints start 0 and end 0, just like a record for row 0 alone. Only
        // the first range of each record is printed.
        for (const GTableColumnSelection& record : selection.columns)
            text += L"        ColumnID: " + ConvertUnsignedLongToString(record.columnID) + L" start: " +
                    ConvertUnsignedLongToString(record.startRows.empty() ? 0 : record.startRows[0]) + L" end: " +
                    ConvertUnsignedLongToString(record.endRows.empty() ? 0 : record.endRows[0]) + L"\r";
    }
    text += L"    Columns:\r";
    for (uint32_t id : shownColumns)
    {
        std::wostringstream width;
        width << GetColumnWidth(id);
        text += L"        ID: " + ConvertUnsignedLongToString(id) + L" width: " + width.str() + L"\r";
    }
    Trace(text);
}

// --- Shown columns ------------------------------------------------------------------------------

bool GUITable::IsColumnShown(uint32_t id) const
{
    // Shown means listed: the answer is also true for a hidden column, or for an ID whose column
    // can no longer be found.
    return std::find(shownColumns.begin(), shownColumns.end(), id) != shownColumns.end();
}

// The columns actually drawn, in table order; hidden columns and IDs without a column are left
// out. Visible column indexes, such as firstVisibleColumn, are positions in this list and not in
// shownColumns.
std::vector<uint32_t> GUITable::GetVisibleShownColumns() const
{
    std::vector<uint32_t> visible;
    visible.reserve(shownColumns.size());
    for (uint32_t id : shownColumns)
        if (GColumn* column = FindColumnByID(id))
            if (column->IsVisible())
                visible.push_back(id);
    return visible;
}

// 0 stands for no visible column.
uint32_t GUITable::GetFirstVisibleColumnID() const
{
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    return visible.empty() ? 0 : visible.front();
}

uint32_t GUITable::GetLastVisibleColumnID() const
{
    // The last of GetVisibleShownColumns, found from the end.
    for (auto it = shownColumns.rbegin(); it != shownColumns.rend(); ++it)
        if (GColumn* column = FindColumnByID(*it))
            if (column->IsVisible())
                return *it;
    return 0;
}

// With 5, 8 and 9 listed and 8 hidden, column 9 has index 1. A hidden or unlisted column gives -1.
int32_t GUITable::GetVisibleColumnIndex(uint32_t id) const
{
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    auto found = std::find(visible.begin(), visible.end(), id);
    return found == visible.end() ? -1 : int32_t(found - visible.begin());
}

// The reverse of GetVisibleColumnIndex; an index past the end gives 0.
uint32_t GUITable::GetVisibleColumnIDAt(uint32_t index) const
{
    const std::vector<uint32_t> visible = GetVisibleShownColumns();
    return index < visible.size() ? visible[index] : 0;
}

// Also works for a hidden column, where GetVisibleColumnIndex gives -1: with 5, 8 and 9 listed and
// 8 hidden, the answer for 8 is 1. For an ID that is not listed it is the number of all visible
// columns, so callers must ask before they remove a column.
uint32_t GUITable::CountVisibleColumnsBefore(uint32_t id) const
{
    uint32_t count = 0;
    for (uint32_t shown : shownColumns)
    {
        if (shown == id)
            return count;
        if (GColumn* column = FindColumnByID(shown))
            if (column->IsVisible())
                ++count;
    }
    return count;
}

uint32_t GUITable::GetRowCount() const
{
    // Starts at 1, so a table without cells still has one row. The columns need no null test,
    // since GetVisibleShownColumns has just found each of them.
    uint32_t rows = 1;
    for (uint32_t id : GetVisibleShownColumns())
        rows = std::max(rows, FindColumnByID(id)->GetCellCount());
    return rows;
}

uint32_t GUITable::GetRowLimit() const
{
    // The true number of filled rows, unlike GetRowCount: visible columns of 3 and 7 cells give 7
    // in both, but no visible column gives 0 here and 1 there.
    uint32_t rows = 0;
    for (uint32_t id : GetVisibleShownColumns())
        if (GColumn* column = FindColumnByID(id))
            rows = std::max(rows, column->GetCellCount());
    return rows;
}

std::vector<uint32_t> GUITable::GetShownDataSetIDs() const
{
    // Each data set appears once, at the place of its first listed column. Hidden columns count,
    // so a data set with all its columns hidden is still reported; a column without a parent adds
    // nothing.
    std::vector<uint32_t> ids;
    for (uint32_t id : shownColumns)
        if (GColumn* column = FindColumnByID(id))
            if (GStdObject* owner = column->GetParent())
                if (std::find(ids.begin(), ids.end(), owner->GetID()) == ids.end())
                    ids.push_back(owner->GetID());
    return ids;
}

bool GUITable::ShowsDataSet(uint32_t id) const
{
    const std::vector<uint32_t> ids = GetShownDataSetIDs();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

double GUITable::GetColumnWidth(uint32_t id) const
{
    // A stored width comes before the default. Without one, a date-and-time column is 1.4 wide and
    // any other 0.8, including an ID for which no column is found.
    for (const auto& entry : columnWidths)
        if (entry.first == id)
            return entry.second;
    GColumn* column = FindColumnByID(id);
    return column != nullptr && column->GetDataType() == kColumnDataDateAndTime ? kDateAndTimeColumnWidth
                                                                                : kDefaultColumnWidth;
}

// Tells a stored width from a default one, which GetColumnWidth returns alike.
bool GUITable::HasColumnWidthEntry(uint32_t id) const
{
    return std::any_of(columnWidths.begin(), columnWidths.end(),
                       [id](const std::pair<uint32_t, double>& entry) { return entry.first == id; });
}

void GUITable::SetColumnWidth(uint32_t id, double width)
{
    // Replaces an existing entry so that an ID has one entry; GetColumnWidth stops at the first
    // match and would not see a second. The width is stored unchecked.
    for (auto& entry : columnWidths)
        if (entry.first == id)
        {
            entry.second = width;
            return;
        }
    columnWidths.emplace_back(id, width);
}

void GUITable::SetShownColumns(const std::vector<uint32_t>& ids, bool listen)
{
    // The old columns are released before the new ones are registered. The other way round, a
    // column in both lists would lose the registration it had just been given. Data sets of the
    // old columns are not released here.
    for (uint32_t id : shownColumns)
        if (GStdObject* column = FindObjectByID(id))
            column->RemoveBroadcastTo(GetID());
    shownColumns = ids;
    // Without listen the list is replaced, but the table gets no messages from the new columns.
    if (!listen)
        return;
    for (uint32_t id : shownColumns)
        if (GStdObject* column = FindObjectByID(id))
        {
            column->AddBroadcastTo(GetID());
            if (GStdObject* owner = column->GetParent())
                owner->AddBroadcastTo(GetID());
        }
}

bool GUITable::RemoveColumn(uint32_t id)
{
    if (!IsColumnShown(id))
        return false;
    // The width entry is kept, so a column that is added again comes back with its former width.
    shownColumns.erase(std::remove(shownColumns.begin(), shownColumns.end(), id), shownColumns.end());
    uint32_t me = GetID();
    MessageToID(id, kMsgRemoveBroadcastTo, &me);
    return true;
}

void GUITable::RemoveColumnAndAdjustScroll(uint32_t id)
{
    StopLocalEdit(true);
    // Must run while the column is still listed. With 5, 8 and 9 visible and the view starting at
    // index 2 (column 9), removing 5 moves the index to 1, which is column 9 again. If the first
    // column in view is itself removed, the view starts one column further left.
    if (firstVisibleColumn != 0 && firstVisibleColumn >= CountVisibleColumnsBefore(id))
        --firstVisibleColumn;
    RemoveColumn(id);
    XInvalidate();
}

// --- Messages -----------------------------------------------------------------------------------

int GUITable::Message(int message, void* data)
{
    // In the edit and key cases, 1 tells the sender that the table used up the command and 0
    // leaves it to others. Most notifications answer 0. The type behind data depends on the
    // message, so each sender has to match the cast in its case.
    switch (message)
    {
    case kMsgTableCut:
    case kMsgTableCopy:
    case kMsgTablePaste:
    case kMsgTableClear:
        // A column without a row has no cells to work on; the command is
        // used up so that the page does not take the table object instead.
        if (IsFocused() && HasNoRowSelection())
            return 1;
        if (!IsFocused() || !HasSelectionEntries())
            return 0;
        // While the cell editor is open the command works on the text in it, not on the selected
        // cells.
        if (IsLocalEditActive() && cellEditor.IsOpen())
            return cellEditor.OSHandleEditMenuMessage(message) ? 1 : 0;
        if (message == kMsgTableCut)
            return CutSelectionToClipboard() ? 1 : 0;
        if (message == kMsgTableCopy)
            return CopySelectionToClipboard() ? 1 : 0;
        if (message == kMsgTablePaste)
            return PasteFromClipboard(true) ? 1 : 0;
        return DoEditClearOrDelete(true) ? 1 : 0;
    case kMsgTablePasteUnprotected:
        return PasteFromClipboard(false) ? 1 : 0;
    case kMsgTableDelete:
        if (!IsFocused())
            return 0;
        if (HasNoRowSelection())
            return 1;
        if (IsLocalEditActive() && cellEditor.IsOpen())
            return cellEditor.OSHandleEditMenuMessage(message) ? 1 : 0;
        if (!HasSelectionEntries())
            return 0;
        if (IsSelectionClearableOrDeletable(true))
            DoEditClearOrDelete(false);
        // The command counts as used even when the selection may not be deleted.
        return 1;
    case kMsgTableSelectAll:
        // Select all also gives the table the focus, whereas select none acts only on a table that
        // has it.
        StopLocalEdit(true);
        SelectAllOrNone(true);
        SetFocused(true);
        XInvalidate();
        return 1;
    case kMsgTableSelectNone:
        if (!IsFocused())
            return 0;
        StopLocalEdit(true);
        SelectAllOrNone(false);
        SetFocused(true);
        XInvalidate();
        return 1;
    case kMsgTableStrike:
    case kMsgTableRestore:
        if (HasSelectionEntries())
            DoEditStrikeThroughOrRestore(message == kMsgTableStrike);
        return 0;
    case kMsgTableSorted:
        // Sorting moves the rows, so an open edit or a selection kept by row number would now
        // point at other cells.
        StopLocalEdit(true);
        SelectAllOrNone(false);
        XInvalidate();
        return 0;
    case kMsgTableDataChanged1:
    case kMsgTableNameChanged:
    case kMsgTableRunStored:
    case kMsgTableCellsChanged:
    case kMsgTableAnnounced:
    case kMsgTableBroadcastingEnabled:
    {
        // The focus is noted before the edit ends and put back afterwards, so that a change in the
        // data does not alter which object has the focus.
        const bool focused = IsFocused();
        StopLocalEdit(true);
        SetFocused(focused);
        XInvalidate();
        return 0;
    }
    case kMsgTableRowsAppended:
        // An open edit is ended and the whole table redrawn; otherwise just the part the new rows
        // touch needs drawing.
        if (IsLocalEditActive())
        {
            const bool focused = IsFocused();
            StopLocalEdit(true);
            SetFocused(focused);
            XInvalidate();
        }
        else
            InvalidateAppendedRows(static_cast<const AppendedRowsRecord*>(data));
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgTableColumnRemoved:
        // Clears the column from the selection but leaves it in shownColumns;
        // kMsgTableObjectDeleted is what takes it out of the list.
        if (data != nullptr)
        {
            const uint32_t id = *static_cast<const uint32_t*>(data);
            auto& records = selection.columns;
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [id](const GTableColumnSelection& record) { return record.columnID == id; }),
                          records.end());
            if (noRowColumnID == id)
                noRowColumnID = 0;
        }
        return 0;
    case kMsgTableOptionsChanged:
    {
        // The base class acts on the new options first, so the redraw shows their result.
        const int result = GUIObject::Message(message, data);
        XInvalidate();
        return result;
    }
    case kMsgTableNewData:
        // Data is a list of IDs; the table takes new data only while its option for that is on.
        if (fAddNewData && data != nullptr)
            AddNewDataColumns(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    case kMsgTableMaximize:
        DoMaximizeTable();
        return 0;
    case kMsgTableRestoreSize:
        // Without data the flag is false.
        RestoreFromMaximize(data != nullptr && *static_cast<const uint8_t*>(data) != 0);
        return 0;
    case kMsgTableToggleMaximize:
        if (isMaximized)
            RestoreFromMaximize(false);
        else
            DoMaximizeTable();
        return 0;
    case kMsgTableRemaximize:
        if (restorePending)
            DoMaximizeTable();
        return 0;
    case kMsgTableEmptyColumns:
        shownColumns.clear();
        return 0;
    case kMsgTableAutoArranged:
        firstVisibleColumn = 0;
        return 0;
    case kMsgTableVisibility:
    {
        if (data == nullptr)
            return 0;
        const uint32_t id = *static_cast<const uint32_t*>(data);
        GColumn* column = FindColumnByID(id);
        if (column == nullptr)
            return 0;
        // Keeps the same column at the left when one before it was hidden. The column is already
        // hidden when this arrives: with 5, 8 and 9 listed, the view at index 2 and 8 now hidden,
        // the count before 8 is 1, and the index becomes 1, which is column 9 again. Showing a
        // column does not move the index.
        if (IsColumnShown(id) && !column->IsVisible() && firstVisibleColumn >= CountVisibleColumnsBefore(id) &&
            firstVisibleColumn > 0)
            --firstVisibleColumn;
        return 0;
    }
    case kMsgTableSelectRows:
        UpdateSelectionFromGraph(static_cast<const GTableSelectionFromGraph*>(data));
        return 0;
    case kMsgTableRedraw:
        XInvalidate();
        return 0;
    case kMsgTableClearMarks:
        ClearMarkedCells();
        return 0;
    case kMsgTableClearMarksFromLinked:
        if (data == nullptr)
            ClearMarkedCells();
        return 0;
    case kMsgTableExamine:
        MarkExaminedCells(static_cast<const uint32_t*>(data));
        return 0;
    case kMsgTableCreated:
        // A new table that already has columns keeps them.
        if (shownColumns.empty())
            AddBrowsableDataSetColumns();
        return 0;
    case kMsgTableCollectIDs:
        return CollectReferencedIDs(data);
    case kMsgTableWrite:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgTableObjectDeleted:
        if (data != nullptr)
        {
            const uint32_t id = *static_cast<const uint32_t*>(data);
            // Any object may have been deleted, so the ID is first compared with the columns. The
            // scroll position is corrected before the base class handles the deletion.
            if (IsColumnShown(id))
                RemoveColumnAndAdjustScroll(id);
            // No record of a column that is gone stays in the selection.
            auto& records = selection.columns;
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [id](const GTableColumnSelection& record) { return record.columnID == id; }),
                          records.end());
            if (noRowColumnID == id)
                noRowColumnID = 0;
        }
        return GUIObject::Message(message, data);
    case kMsgTableRemapID:
    {
        GUIObject::Message(message, data);
        if (const auto* pair = static_cast<const GObjectIDPair*>(data))
        {
            // The list and the widths change together; otherwise a column would fall back to its
            // default width. For the pair 12 and 40, a width entry of 1.2 under 12 is found under
            // 40 afterwards.
            std::replace(shownColumns.begin(), shownColumns.end(), pair->oldID, pair->newID);
            for (auto& entry : columnWidths)
                if (entry.first == pair->oldID)
                    entry.first = pair->newID;
        }
        return 0;
    }
    case kMsgTableAfterRemap:
    {
        // Setting the same list again registers the table with the columns under their new IDs and
        // with their data sets. The copy keeps the argument apart from the member that
        // SetShownColumns assigns to.
        const std::vector<uint32_t> copy = shownColumns;
        SetShownColumns(copy, true);
        return 0;
    }
    case kMsgTableDeselect:
        StopLocalEdit(true);
        SetSelected(false);
        return 0;
    case kMsgTableEditStarts:
    {
        // Data names the table in which an edit starts. Every table receiving this ends its own
        // edit, but the named one keeps its selection mark as it was before.
        const bool present = selection.present;
        StopLocalEdit(true);
        if (data != nullptr && *static_cast<const uint32_t*>(data) == GetID())
            selection.present = present;
        return 0;
    }
    case kMsgTableRowsArrived:
        if (data != nullptr)
        {
            // Data points at two numbers: the data set's ID and the row that arrived. Tables that
            // show no column of that data set do not scroll.
            const auto* values = static_cast<const uint32_t*>(data);
            if (ShowsDataSet(values[0]))
                ScrollRowIntoView(values[1]);
        }
        return 0;
    case kMsgTableShowColumn:
        if (data != nullptr && IsColumnShown(*static_cast<const uint32_t*>(data)))
            ScrollColumnIntoView(*static_cast<const uint32_t*>(data));
        return 0;
    case kMsgTableAutoScroll:
        if (data != nullptr)
            AutoScrollWhileSelecting(*static_cast<const GRealPoint*>(data));
        return 0;
    case kMsgTableKey:
    {
        if (!IsFocused() || data == nullptr)
            return 0;
        // Code 65 opens the editor with "A". Codes of 32 and above are taken as characters, apart
        // from kPageKeySpace, so the other key codes tested below can be reached only if they are
        // smaller than 32.
        const int32_t code = *static_cast<const int32_t*>(data);
        // A printable key carries its character; it opens the editor with it.
        if (code >= 32 && code != kPageKeySpace)
        {
            StartLocalEdit(cppstring(1, wchar_t(code)));
            return 1;
        }
        // A column left without a row by Home or End takes the keys as a
        // selection does; Escape drops it.
        const bool noRow = HasNoRowSelection() && code != kPageKeyEscape;
        // The keys from page up to end work without a selection; the range test relies on their
        // codes being consecutive. Other keys come here only with a selection or a column without
        // a row.
        if ((code >= kPageKeyPageUp && code <= kPageKeyEnd) || HasSelectionEntries() || noRow)
            return XKeyDown(code) ? 1 : 1;
        // With nothing selected, the down key starts an edit in the first row of the first visible
        // column.
        if (code == kPageKeyDown)
        {
            SetColumnSelection(GetVisibleColumnIDAt(0), 0);
            StartLocalEdit(cppstring());
            XInvalidate();
            return 1;
        }
        // Reached when there is no selection entry; this is where Escape drops a column without a
        // row. With a selection, XKeyDown has already taken the key.
        if (code == kPageKeyEscape)
        {
            ClearSelection();
            XInvalidate();
            return 1;
        }
        return 0;
    }
    case kMsgTableArrowUp:
    case kMsgTableArrowDown:
        if (!IsFocused())
            return 0;
        // The message number itself carries the direction.
        MoveSelectionByMessage(message);
        return 1;
    case kMsgTableArrowLeft:
    case kMsgTableArrowRight:
        // Left and right belong to a graph examining its points.
        if (GUIGraph::IsExamineActiveOnPage() || !IsFocused())
            return 0;
        MoveSelectionByMessage(message);
        return 1;
    case kMsgTableColumnsToFront:
        if (data != nullptr)
            MoveColumnsToFront(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

cppstring GUITable::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_TABLE"); }


