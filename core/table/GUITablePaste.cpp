// The data table's paste of tab-separated text: one table row per line,
// from the top-left cell of the selection, new columns and data sets for
// fields that run past the last column, one undo step.
#include "core/table/GUITable.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{

// A line of the pasted text: where it starts and how long it is.
struct PastedLine
{
    size_t start = 0;
    size_t length = 0;
};

// Splits at every line feed, carriage return plus line feed or lone
// carriage return; a text that ends with a line end has no empty last line.
// The lines are not copied.
std::vector<PastedLine> SplitLines(const cppstring& text)
{
    std::vector<PastedLine> lines;
    size_t start = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t c = text[i];
        if (c != L'\n' && c != L'\r')
            continue;
        lines.push_back({start, i - start});
        if (c == L'\r' && i + 1 < n && text[i + 1] == L'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back({start, n - start});
    return lines;
}

bool LineIs(const cppstring& text, const PastedLine& line, const cppstring& other)
{
    return text.compare(line.start, line.length, other) == 0;
}

// The fields of a line: an empty field between tabs, or at the start, is
// one space (an empty cell); the empty field after a trailing tab ends the line.
// The fields go into the first *count strings of the list, which keeps its
// strings from line to line so that their room is used again.
void SplitPastedFields(const wchar_t* line, size_t length, std::vector<cppstring>* fields, size_t* count)
{
    *count = 0;
    const auto add = [&](const wchar_t* text, size_t size) {
        if (*count == fields->size())
            fields->emplace_back();
        (*fields)[(*count)++].assign(text, size);
    };
    const wchar_t* const end = line + length;
    const wchar_t* start = line;
    for (;;)
    {
        const wchar_t* tab = std::find(start, end, L'\t');
        if (tab == end)
        {
            if (start < end)
                add(start, size_t(end - start));
            break;
        }
        if (tab == start)
            add(L" ", 1);
        else
            add(start, size_t(tab - start));
        start = tab + 1;
    }
}
}  // namespace

bool GUITable::GetPasteAnchor(uint32_t* row, uint32_t* columnID, bool unclamped) const
{
    OSAssert(row != nullptr && columnID != nullptr, "GUITable", "GetPasteAnchor", __LINE__);
    if (row == nullptr || columnID == nullptr)
        return false;
    *row = 0;
    *columnID = GetFirstVisibleColumnID();
    if (!HasSelectionEntries())
        return false;
    const GTableColumnSelection& first = selection.columns.front();
    if (first.startRows.empty() || first.endRows.empty())
        return false;
    *columnID = first.columnID;
    uint32_t end = first.endRows.front();
    if (!unclamped)
        if (GColumn* column = FindColumnByID(first.columnID))
            end = std::min(end, column->GetCellCount());
    *row = std::min(first.startRows.front(), end);
    return true;
}

bool GUITable::PasteFromClipboard(bool respectProtection)
{
    if (!OSIsTextClipDataAvailable())
        return false;
    cppstring text;
    if (!OSGetTextClipData(text))
        return false;
    return PasteClipData(text, respectProtection);
}

bool GUITable::PasteClipData(const cppstring& text, bool respectProtection)
{
    GApplicationBrain* brain = GetAppBrain();
    if (brain != nullptr)
        brain->RecordComboUndo(GetStringByKey(L"IDSX_TABLETEXTEDITPASTE"), true, false);

    std::vector<uint32_t> touched;
    std::unordered_set<uint32_t> touchedSet;
    auto touch = [&](uint32_t id) {
        if (touchedSet.insert(id).second)
            touched.push_back(id);
    };
    uint32_t anchorRow = 0;
    uint32_t anchorColumn = 0;
    GetPasteAnchor(&anchorRow, &anchorColumn, true);
    // A paste starts at most on a row the table shows below its data.
    anchorRow = std::min(anchorRow, std::max(GetRowLimit(), startIndex) + GetVisibleRowCount() + 1);
    if (IsLocalEditActive())
        StopLocalEdit(true);

    std::vector<PastedLine> lines = SplitLines(text);
    size_t firstLine = 0;
    if (!lines.empty() && (LineIs(text, lines[0], GetStringByKey(L"IDSX_JQ_TABBED_TEXT_HEADER")) ||
                           LineIs(text, lines[0], GetStringByKey(L"IDSX_VX_TABBED_TEXT_HEADER"))))
        firstLine = 3;
    if (lines.empty())
        lines.emplace_back();

    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    // GetNextColumnID, starting from where the last field's column was
    // found: a line of many fields walks the shown columns once.
    size_t shownAt = 0;
    const auto nextColumnID = [this, &shownAt](uint32_t id) {
        if (shownAt >= shownColumns.size() || shownColumns[shownAt] != id)
        {
            const auto found = std::find(shownColumns.begin(), shownColumns.end(), id);
            if (found == shownColumns.end())
                return id;
            shownAt = size_t(found - shownColumns.begin());
        }
        ++shownAt;
        return shownAt < shownColumns.size() ? shownColumns[shownAt] : 0u;
    };
    // A column the paste writes into gets room for every pasted line at once.
    const uint32_t endRow = anchorRow + uint32_t(std::max(lines.size(), firstLine + 1) - firstLine);
    const auto touchColumn = [&](GColumn* column) {
        if (touchedSet.insert(column->GetID()).second)
        {
            touched.push_back(column->GetID());
            if (column->GetCells().capacity() < endRow)
                column->ReserveCells(endRow);
        }
    };
    // No column leaves during the paste: a column found stays.
    struct SeenColumn
    {
        uint32_t id = 0;
        GColumn* column = nullptr;
        GDataSet* parent = nullptr;
        bool touched = false;
    };
    std::vector<SeenColumn> seen;
    bool anchorFound = false;
    std::vector<cppstring> fields;
    size_t fieldCount = 0;
    uint32_t row = anchorRow;
    for (size_t l = firstLine; l < std::max(lines.size(), firstLine + 1); ++l, ++row)
    {
        const PastedLine line = l < lines.size() ? lines[l] : PastedLine();
        uint32_t columnID = anchorColumn;
        GDataSet* dataSet = nullptr;
        SplitPastedFields(text.data() + line.start, line.length, &fields, &fieldCount);
        for (size_t f = 0; f < fieldCount; ++f)
        {
            const cppstring& field = fields[f];
            // The column of this field on the line before is looked up once.
            if (f == seen.size())
                seen.emplace_back();
            SeenColumn& known = seen[f];
            GColumn* column = known.column != nullptr && known.id == columnID ? known.column : FindColumnByID(columnID);
            if (column == nullptr)
            {
                OSAssert(world != nullptr, "GUITable", "PasteClipData", __LINE__);
                if (world == nullptr)
                    break;
                if (dataSet == nullptr)
                {
                    dataSet = world->NewDataSet(world->GetUniqueDataSetName(cppstring()));
                    OSAssert(dataSet != nullptr, "GUITable", "PasteClipData", __LINE__);
                    if (dataSet == nullptr)
                        break;
                    touch(dataSet->GetID());
                }
                column = dataSet->NewDefaultColumn();
                OSAssert(column != nullptr, "GUITable", "PasteClipData", __LINE__);
                if (column == nullptr)
                    break;
                AppendNewColumn(column);
                column->ClearCells(false);
                column->ReserveCells(std::max(row + 1, endRow));
                for (uint32_t k = 0; k < row; ++k)
                    column->AppendText(cppstring());
                touch(column->GetID());
            }
            if (known.column != column)
            {
                known.id = column->GetID();
                known.column = column;
                known.parent = dynamic_cast<GDataSet*>(column->GetParent());
                known.touched = false;
            }
            if (!respectProtection || (column->userEditable && !column->isProtected))
            {
                dataSet = known.parent;
                // The cells between the old end and the row are empty.
                if (row > column->GetCellCount())
                    column->AppendEmptyCells(row - column->GetCellCount());
                double value = 0.0;
                if (ParseLocalizedReal(field, &value) && std::isfinite(value))
                    column->SetValueAt(row, value);
                else if (field == L" ")
                    column->SetTextAt(row, cppstring());
                else
                    column->SetTextAt(row, field);
                if (!known.touched)
                    touchColumn(column);
                known.touched = true;
            }
            // A table without columns takes the first column made as the
            // anchor of the later lines, so they fill the same columns.
            if (!anchorFound && FindColumnByID(anchorColumn) == nullptr)
                anchorColumn = column->GetID();
            anchorFound = true;
            columnID = nextColumnID(column->GetID());
        }
    }

    GTableSelection pasted = selection;
    for (uint32_t id : touched)
        if (FindColumnByID(id) != nullptr)
        {
            GTableColumnSelection record;
            record.columnID = id;
            record.startRows.push_back(anchorRow);
            record.endRows.push_back(row - 1);
            pasted.columns.push_back(record);
        }
    pasted.present = true;
    SetSelection(pasted, 0);
    for (uint32_t id : touched)
        if (GStdObject* object = FindObjectByID(id))
            object->Broadcast(kMsgCellsChanged, object);
    if (IsLocalEditActive())
        StopLocalEdit(true);
    return true;
}
