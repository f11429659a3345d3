// The data world written as plain text: this program's own text format, the
// GIS layout and comma-separated values.
#include "core/data/GDataWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/app/GDocument.h"
#include "core/foundation/GException.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// Written out in full, so exported lines end in a carriage return and a line feed on every
// platform.
const wchar_t kLineEnd[] = L"\r\n";
const wchar_t kMissingGISValue[] = L"-999";

// Lines gathered into larger writes.
class TextOut
{
public:
    // Only a reference to the stream is kept, so the stream must outlive this object.
    explicit TextOut(std::wostream& stream) : fStream(stream) {}
    // The last lines, usually fewer than a full chunk, reach the stream here. Until the object
    // goes out of scope or Flush is called, the stream may lack text already passed to Line.
    ~TextOut() { Flush(); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    void Line(const cppstring& line)
    {
        fPending += line;
        fPending += kLineEnd;
        // The size is tested only after a whole line has been added, so each write ends at a line
        // end. A single long line can make a write larger than the chunk.
        if (fPending.size() >= kChunk)
            Flush();
    }
    void Flush()
    {
        if (fPending.empty())
            return;
        fStream.write(fPending.data(), std::streamsize(fPending.size()));
        fPending.clear();
    }

private:
    // Counted in wide characters, not in bytes.
    static constexpr size_t kChunk = 16384;
    std::wostream& fStream;
    cppstring fPending;
};

// Writes the line with its line end and empties it.
void WriteLine(TextOut& out, cppstring& line)
{
    out.Line(line);
    // Callers build each line in the same string and rely on finding it empty afterwards, which
    // also spares a new string for each row.
    line.clear();
}

// A single cell can count as text even in a column that is not a text column. The row must lie
// inside the column; the GIS and CSV writers check this before they call.
bool IsTextCell(const GColumn& column, uint32_t row)
{
    return column.GetDataType() == kColumnDataText || column.GetCell(row).kind != kCellKindNumber;
}

// A column with the number format of its settings, taken once per export.
struct FormattedColumn
{
    explicit FormattedColumn(const GColumn* c)
        : column(c), precision(c->GetPrecision()), mode(c->GetNumberFormatMode())
    {
    }
    // Not owned: the column has to stay alive for as long as the export uses this entry.
    const GColumn* column;
    int precision;
    int mode;
};

// Appends the text of a valid finite number with the column's precision, as
// the column gives it for display; false, appending nothing, for any other
// number cell.
bool AppendValidNumber(const FormattedColumn& formatted, uint32_t row, cppstring& line)
{
    const GCell& cell = formatted.column->GetCell(row);
    // Both tests are needed, since a cell marked valid can still hold an infinite value or a NaN.
    // The caller decides what to write in place of a refused number.
    if (cell.state != kCellStateValid || !std::isfinite(cell.value))
        return false;
    AppendRealToString(cell.value, formatted.precision, formatted.mode, line);
    return true;
}

// Seconds of a time-of-day value, kept inside the 32-bit range.
int32_t WholeSeconds(double value)
{
    // The fraction is cut off toward zero, so 59.9 gives 59 and -1.5 gives -1. The limits are
    // applied while the value is still a double, because converting one outside the range of
    // int32_t is undefined. A NaN would pass both tests, so the caller admits finite values only.
    const double seconds = std::trunc(value);
    if (seconds >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (seconds <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(seconds);
}

// The text format: every number in the general form, whatever its state.
void AppendTextExportCell(const GColumn& column, uint32_t row, cppstring& line)
{
    // A column shorter than the longest one is filled up with blanks, so each row has the same
    // number of fields.
    if (row >= column.GetCellCount())
    {
        line += L' ';
        return;
    }
    cppstring text = column.GetCellText(row, true);
    if (text.empty())
        text = L" ";
    if (column.IsTimeOfDay())
    {
        // Back from the written number, so the time shown is the one the text says.
        const double value = ConvertStringToReal(text);
        // Text that does not give a finite number is written as it stands, without the time
        // format.
        if (std::isfinite(value))
            text = ConvertToTimeOfDayFormat(WholeSeconds(value), column.timeOfDayFormat, column.startTime, true);
    }
    line += text;
}

// GIS: valid finite numbers with the column's precision, "-999" for the rest.
void AppendGISCell(const FormattedColumn& formatted, uint32_t row, cppstring& line)
{
    const GColumn& column = *formatted.column;
    // Rows past the end of a short column get the missing value too, so each row has one entry per
    // column.
    if (row >= column.GetCellCount())
        line += kMissingGISValue;
    else if (IsTextCell(column, row))
    {
        const cppstring& stored = column.GetCell(row).text;
        line += stored.empty() ? cppstring(kMissingGISValue) : stored;
    }
    else if (!AppendValidNumber(formatted, row, line))
        line += kMissingGISValue;
}

// Whether the text from start on holds a comma, a double quote or a line break.
bool NeedsCSVQuotes(const cppstring& text, size_t start = 0)
{
    // Starting further on lets a caller test only the field just added to a line; the commas
    // before it separate fields and must not count.
    for (size_t i = start; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (c == L',' || c == L'"' || c == L'\r' || c == L'\n')
            return true;
    }
    return false;
}

// Quotes the text whatever it holds and doubles each double quote inside it, so a"b becomes
// "a""b".
void AppendQuotedCSV(const cppstring& text, cppstring& line)
{
    line += L'"';
    for (wchar_t c : text)
    {
        if (c == L'"')
            line += L'"';
        line += c;
    }
    line += L'"';
}

// A field that holds a comma, a double quote or a line break is quoted.
void AppendCSVField(const cppstring& text, cppstring& line)
{
    if (NeedsCSVQuotes(text))
        AppendQuotedCSV(text, line);
    else
        line += text;
}

// CSV: valid text cells quoted, valid finite numbers as for GIS, nothing for
// the rest.
void AppendCSVCell(const FormattedColumn& formatted, uint32_t row, cppstring& line, cppstring& text)
{
    const GColumn& column = *formatted.column;
    // Nothing is added, but the caller still writes the commas between fields, so a missing middle
    // value gives a row such as 1,,3.
    if (row >= column.GetCellCount())
        return;
    if (IsTextCell(column, row))
    {
        const cppstring& stored = column.GetCell(row).text;
        // Valid text is quoted even when it would not need it, so the text 12 is written as "12"
        // and differs from the number 12. Empty text leaves the field empty, without a pair of
        // quotes. Text that is not valid is quoted only when its characters require it.
        if (column.IsValidTextCell(row))
        {
            if (!stored.empty())
                AppendQuotedCSV(stored, line);
        }
        else
            AppendCSVField(stored, line);
        return;
    }
    // The number goes straight into the line and is taken out again only if it needs quotes, as
    // with a decimal comma. If the line is 1, and the number 3,14 is added, start is 2; the text
    // 3,14 is moved out, the line is cut back to 1, and becomes 1,"3,14". The start position keeps
    // the earlier comma out of the test.
    const size_t start = line.size();
    if (AppendValidNumber(formatted, row, line) && NeedsCSVQuotes(line, start))
    {
        text.assign(line, start, cppstring::npos);
        line.resize(start);
        AppendQuotedCSV(text, line);
    }
}

// Gives the number of rows to write, or 0 when there are no columns or all of them are empty.
uint32_t LongestColumn(const std::vector<const GColumn*>& columns)
{
    uint32_t rows = 0;
    for (const GColumn* column : columns)
        rows = std::max(rows, column->GetCellCount());
    return rows;
}

// The document's name as it shows, or empty without a document.
cppstring DisplayFileName()
{
    cppstring name;
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    if (document != nullptr)
        document->Message(kMsgGetDisplayFileName, &name);
    return name;
}
}   // namespace

void GDataWorld::TextExportDataSets(std::wostream& stream, const std::vector<uint32_t>* dataSetIDs)
{
    // A null pointer stands for all data sets, while an empty list exports none.
    const std::vector<uint32_t> ids = dataSetIDs != nullptr ? *dataSetIDs : GetChildIDsOfType(kStdTypeDataSet);
    TextOut out(stream);
    cppstring line;
    for (uint32_t id : ids)
    {
        GDataSet* dataSet = GetDataSetByID(id);
        if (dataSet == nullptr)
            continue;
        // A data set without columns is left out entirely, so no header stands without a table
        // below it.
        const std::vector<uint32_t> columnIDs = GetDescendantColumnIDs(id);
        if (columnIDs.empty())
            continue;
        line = GetStringByKey(L"IDSX_TALBRIX_FORMAT2");
        WriteLine(out, line);
        // The line ends with the decimal separator from the preferences, so the file itself
        // records which character was set at the time of export.
        line = DisplayFileName() + L" " + OSGetDateTimeText() + L" " + cppstring(1, GetAppPrefs()->DecimalSeparator);
        WriteLine(out, line);
        line = dataSet->GetName();
        WriteLine(out, line);
        // WriteColumnsAsText gathers its lines in a TextOut of its own on the same stream. Without
        // this flush the header would still be pending here and would end up after the table.
        out.Flush();
        WriteColumnsAsText(stream, &columnIDs);
    }
}

void GDataWorld::WriteColumnsAsText(std::wostream& stream, const std::vector<uint32_t>* columnIDs)
{
    const std::vector<uint32_t> ids = columnIDs != nullptr ? *columnIDs : GetAllColumnObjectIDs();
    std::vector<GColumn*> columns;
    // IDs that lead to nothing, or to an object that is not a column, drop out here, so the loops
    // below need no null test.
    for (uint32_t id : ids)
        if (GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            columns.push_back(column);
    const uint32_t rows = LongestColumn(std::vector<const GColumn*>(columns.begin(), columns.end()));

    // This object writes out its remaining lines when the method returns, before the caller adds
    // the header of the next data set.
    TextOut out(stream);
    cppstring line;
    for (size_t i = 0; i < columns.size(); ++i)
        line += (i > 0 ? L"\t" : L"") + columns[i]->GetName();
    WriteLine(out, line);
    for (size_t i = 0; i < columns.size(); ++i)
        line += (i > 0 ? L"\t" : L"") + columns[i]->GetShortName();
    WriteLine(out, line);
    for (size_t i = 0; i < columns.size(); ++i)
        line += (i > 0 ? L"\t" : L"") + columns[i]->GetUnits();
    WriteLine(out, line);
    // The line was emptied by the call before, so this writes a blank line between the three
    // header lines and the values.
    WriteLine(out, line);

    for (uint32_t row = 0; row < rows; ++row)
    {
        for (size_t i = 0; i < columns.size(); ++i)
        {
            if (i > 0)
                line += L'\t';
            AppendTextExportCell(*columns[i], row, line);
        }
        WriteLine(out, line);
    }
}

void GDataWorld::GISExportDataSets(std::wostream& stream, const std::vector<uint32_t>* dataSetIDs)
{
    // Each data set becomes a block of its own: one line of column names, then its rows. The row
    // count is taken per data set, so a short one is not padded to the length of another.
    const std::vector<uint32_t> ids = dataSetIDs != nullptr ? *dataSetIDs : GetChildIDsOfType(kStdTypeDataSet);
    TextOut out(stream);
    cppstring line;
    for (uint32_t id : ids)
    {
        GDataSet* dataSet = GetDataSetByID(id);
        // Histogram, FFT and prediction data sets are left out even when they are visible and
        // named in the list.
        if (dataSet == nullptr || !dataSet->ShowInDataBrowser || dataSet->Histogram || dataSet->FFT ||
            dataSet->Prediction || dataSet->IsEmpty() || !dataSet->IsVisible())
            continue;
        std::vector<const GColumn*> columns;
        for (uint32_t columnID : dataSet->GetColumnIDs(true))
        {
            const GColumn* column = dataSet->GetColumn(columnID);
            OSAssert(column != nullptr, "GDataWorld", "GISExportDataSets", __LINE__);
            columns.push_back(column);
        }
        if (columns.empty())
            continue;
        for (size_t i = 0; i < columns.size(); ++i)
            line += (i > 0 ? L"\t" : L"") + columns[i]->GetName();
        WriteLine(out, line);
        // The vector builds each entry directly from a column pointer, so the precision and the
        // number format are read once and not again for each cell.
        const std::vector<FormattedColumn> formatted(columns.begin(), columns.end());
        const uint32_t rows = LongestColumn(columns);
        for (uint32_t row = 0; row < rows; ++row)
        {
            for (size_t i = 0; i < formatted.size(); ++i)
            {
                if (i > 0)
                    line += L'\t';
                AppendGISCell(formatted[i], row, line);
            }
            WriteLine(out, line);
        }
    }
}

void GDataWorld::CSVExportDataSets(std::wostream& stream, const std::vector<uint32_t>* dataSetIDs)
{
    const std::vector<uint32_t> ids = dataSetIDs != nullptr ? *dataSetIDs : GetChildIDsOfType(kStdTypeDataSet);
    // The columns of all chosen data sets are gathered first, because they stand side by side in
    // one table. Its length is that of the longest column overall, and shorter data sets leave
    // empty fields below their last row.
    std::vector<const GColumn*> columns;
    for (uint32_t id : ids)
    {
        GDataSet* dataSet = GetDataSetByID(id);
        if (dataSet == nullptr || !dataSet->ShowInDataBrowser || dataSet->IsEmpty() || !dataSet->IsVisible())
            continue;
        for (uint32_t columnID : dataSet->GetColumnIDs(true))
        {
            const GColumn* column = dataSet->GetColumn(columnID);
            OSAssert(column != nullptr, "GDataWorld", "CSVExportDataSets", __LINE__);
            columns.push_back(column);
        }
    }
    // With nothing to export the stream stays untouched, without even a header line.
    if (columns.empty())
        return;

    TextOut out(stream);
    cppstring line;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        if (i > 0)
            line += L',';
        // Column names are quoted in every case, so a comma in a name cannot split the header.
        AppendQuotedCSV(columns[i]->GetName(), line);
    }
    WriteLine(out, line);
    const std::vector<FormattedColumn> formatted(columns.begin(), columns.end());
    // Working space for AppendCSVCell, kept outside the loops so that its memory can be used again
    // from cell to cell.
    cppstring text;
    const uint32_t rows = LongestColumn(columns);
    for (uint32_t row = 0; row < rows; ++row)
    {
        for (size_t i = 0; i < formatted.size(); ++i)
        {
            if (i > 0)
                line += L',';
            AppendCSVCell(formatted[i], row, line, text);
        }
        WriteLine(out, line);
    }
}

// Puts the chosen data sets and single columns on the clipboard in the text format. The export
// works by data set, so columns chosen on their own are first copied into a temporary one. Returns
// 0 when the clipboard took the text and -1 otherwise.
int GDataWorld::DataObjectsToTextExport(const std::vector<uint32_t>& ids)
{
    // The data sets are gathered in a pass of their own, because a column may stand in the list
    // before its data set and the next pass has to know them all.
    std::vector<uint32_t> dataSetIDs;
    for (uint32_t id : ids)
        if (GStdObject* object = FindObjectByID(id))
            if (object->GetStdType() == kStdTypeDataSet)
                dataSetIDs.push_back(id);
    std::vector<GColumn*> looseColumns;
    for (uint32_t id : ids)
    {
        GStdObject* object = FindObjectByID(id);
        if (object == nullptr || object->GetStdType() == kStdTypeDataSet)
            continue;
        // A column whose data set is chosen as well is already covered by it. With data set 3 and
        // its column 7 both in the list, column 7 is written once, as part of data set 3.
        const uint32_t parentID = object->GetParentID();
        if (std::find(dataSetIDs.begin(), dataSetIDs.end(), parentID) != dataSetIDs.end())
            continue;
        if (auto* column = dynamic_cast<GColumn*>(object))
            looseColumns.push_back(column);
    }

    // Stays 0 when there are no loose columns or no copy could be made. The data sets chosen
    // directly are exported in either case.
    uint32_t copyID = 0;
    if (!looseColumns.empty())
    {
        GApplicationBrain* brain = GetAppBrain();
        OSAssert(brain != nullptr, "GDataWorld", "DataObjectsToTextExport", __LINE__);
        GTemporaryObjects* holder = brain->GetTemporaryObjects();
        GDataSet* copy = nullptr;
        try
        {
            copy = new GDataSet(this);
            for (GColumn* column : looseColumns)
            {
                auto* duplicate = dynamic_cast<GColumn*>(CreateDataObject(kStdTypeDataColumn, copy));
                OSAssert(duplicate != nullptr, "GDataWorld", "DataObjectsToTextExport", __LINE__);
                // The columns are duplicated and not moved, so the originals stay in their data
                // sets.
                duplicate->Copy(column);
                copy->AddGData(duplicate);
            }
            // Broadcasting is turned off before the copy is inserted, since it exists only for
            // this export and is no news for listeners.
            copy->DisableBroadcasting();
            copy->SetParent(holder);
            InsertObject(holder, copy, 0, true);
            copyID = copy->GetID();
            dataSetIDs.push_back(copyID);
        }
        catch (const std::bad_alloc&)
        {
            delete copy;
            OSHandleBadAllocObject();
            MessageBox(GetStringByKey(L"IDSX_NOT_ENOUGH_MEMORY"));
        }
    }

    std::wostringstream text;
    // The list is passed even when it is empty, because a null pointer would export every data
    // set.
    TextExportDataSets(text, &dataSetIDs);
    const bool copied = OSTextDataToClipboard(text.str(), false);

    // The copy may go only now: the export finds it by its ID, so it had to stay in place until
    // the text was complete.
    if (copyID != 0)
        GetAppBrain()->GetTemporaryObjects()->DeleteChildByID(copyID);
    return copied ? 0 : -1;
}
