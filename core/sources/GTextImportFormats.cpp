// The layouts of importable text files, each read into sections, and the
// reading of a section's data lines into its columns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/sources/GTextImportReader.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"

namespace
{
bool IsLineBreak(wchar_t c) { return c == L'\n' || c == L'\r'; }

// Past one line break after a record's end, CR LF counting as one.
void PassOneLineBreak(GTextImportReader& in)
{
    if (!in.AtEnd() && in.Peek() == L'\r')
        in.Advance();
    if (!in.AtEnd() && in.Peek() == L'\n')
        in.Advance();
}

// Appends the characters up to a line break or the end.
void ReadUpToLineBreak(GTextImportReader& in, cppstring& line)
{
    while (!in.AtEnd())
    {
        const wchar_t c = in.Peek();
        if (IsLineBreak(c))
            break;
        line += c;
        in.Advance();
    }
}

// The lines of a text, each running up to a CR or an LF.
class LineReader
{
public:
    explicit LineReader(GTextImportReader& in) : fIn(in) {}

    // Where the next line starts.
    uint64_t Position() const { return fIn.Position(); }
    void SetPosition(uint64_t position) { fIn.Seek(position); }

    // The next line that is not empty; empty once the text is exhausted.  A
    // text that begins with a line break begins with an empty line.
    cppstring Next()
    {
        const bool first = fFirst;
        fFirst = false;
        if (first && !fIn.AtEnd() && IsLineBreak(fIn.Peek()))
        {
            SkipLineBreaks();
            return cppstring();
        }
        SkipLineBreaks();
        return NextExact();
    }

    // The next line, which may be empty; CR LF ends one line.
    cppstring NextExact()
    {
        fFirst = false;
        cppstring line;
        ReadUpToLineBreak(fIn, line);
        PassOneLineBreak(fIn);
        return line;
    }

private:
    void SkipLineBreaks()
    {
        while (!fIn.AtEnd() && IsLineBreak(fIn.Peek()))
            fIn.Advance();
    }

    GTextImportReader& fIn;
    bool fFirst = true;
};

// The start of the first line from the reader's position that holds the
// text, or the end of the text.
uint64_t FindLineHolding(GTextImportReader& in, const cppstring& text)
{
    cppstring line;
    while (!in.AtEnd())
    {
        const uint64_t start = in.Position();
        line.clear();
        ReadUpToLineBreak(in, line);
        if (line.find(text) != cppstring::npos)
            return start;
        if (!in.AtEnd())
            in.Advance();
    }
    return in.End();
}

// Names and units longer than this are cut.
constexpr size_t kMaxHeaderField = 1024;

// The separator of a section's data fields besides tabs; 0 for none.
wchar_t FieldSeparator(const TextImportSection& section)
{
    return section.semicolonSeparates ? L';' : section.commaSeparates ? L',' : wchar_t(0);
}

// Every field of a header line, split on tabs and the separator (0 for
// none): each separator ends exactly one field.
std::vector<cppstring> SplitFields(const cppstring& line, wchar_t separator)
{
    std::vector<cppstring> fields(1);
    for (wchar_t c : line)
    {
        if (c == L'\t' || (separator != 0 && c == separator))
            fields.emplace_back();
        else if (fields.back().size() < kMaxHeaderField)
            fields.back() += c;
    }
    return fields;
}

// The fields that are not empty: runs of separators count as one.
std::vector<cppstring> NonEmptyFields(const cppstring& line, wchar_t separator)
{
    std::vector<cppstring> fields;
    for (cppstring& field : SplitFields(line, separator))
        if (!field.empty())
            fields.push_back(std::move(field));
    return fields;
}

// Entry index, or an empty text past the end.
cppstring FieldAtIndex(const std::vector<cppstring>& fields, size_t index)
{
    return index < fields.size() ? fields[index] : cppstring();
}

// Reads one record of a delimited text: its fields go to take (a field's
// text, unquoted, and its length), or, with numbers set, a field of a file
// that reads as a number as it stands to takeNumber.  A field that begins
// with a double quote is quoted when quotes is set: up to the closing quote
// it keeps separators and line breaks, and "" stands for one double quote.
// The record ends before a line break outside quotes or at the end of the
// text.
template <class Take, class TakeNumber>
void ReadRecord(GTextImportReader& in, wchar_t separator, bool quotes, std::vector<wchar_t>& scratch, Take take,
                bool numbers, TakeNumber takeNumber)
{
    size_t field = 0;
    double value = 0.0;
    for (;;)
    {
        scratch.clear();
        const bool number = numbers && in.ReadNumberField(separator, &value);
        if (number)
            takeNumber(field, value);
        else if (quotes && !in.AtEnd() && in.Peek() == L'"')
        {
            in.Advance();
            bool inQuotes = true;
            while (!in.AtEnd())
            {
                const wchar_t c = in.Peek();
                if (inQuotes)
                {
                    if (c == L'"')
                    {
                        in.Advance();
                        if (!in.AtEnd() && in.Peek() == L'"')
                        {
                            scratch.push_back(L'"');
                            in.Advance();
                        }
                        else
                            inQuotes = false;
                        continue;
                    }
                }
                else if (c == L'\t' || (separator != 0 && c == separator) || IsLineBreak(c))
                    break;
                scratch.push_back(c);
                in.Advance();
            }
        }
        else
            in.AppendField(scratch, separator);
        if (!number)
            take(field, scratch.data(), scratch.size());
        ++field;
        if (in.AtEnd() || IsLineBreak(in.Peek()))
            return;
        in.Advance();   // the separator
    }
}

// The number of fields of a line as column counts take it: runs of tabs and
// commas separate, and counting stops at the first empty field.
size_t CountColumnFields(const cppstring& line)
{
    std::wistringstream in(line);
    return size_t(std::max(CountFieldsInNextLine(in), 0));
}
}   // namespace

TextImportSection GTextImportSource::NewSection() const
{
    wchar_t separator = L'.';
    MessageToAppBrain(kMsgGetDecimalSeparator, &separator);
    TextImportSection section;
    section.commaSeparates = separator != L',';
    return section;
}

void GTextImportSource::ChooseSeparators(TextImportSection& section, bool commaSeparated)
{
    // The first line, outside quotes; a line without its end is judged by
    // what it began with.
    constexpr uint64_t kLookedAt = 65536;
    size_t tabs = 0, commas = 0, semicolons = 0;
    bool inQuotes = false;
    uint64_t seen = 0;
    for (std::unique_ptr<GTextImportReader> in = NewReader(fStart); !in->AtEnd() && seen < kLookedAt;
         in->Advance(), ++seen)
    {
        const wchar_t c = in->Peek();
        if (c == L'"')
            inQuotes = !inQuotes;
        else if (inQuotes)
            continue;
        else if (IsLineBreak(c))
            break;
        else if (c == L'\t')
            ++tabs;
        else if (c == L',')
            ++commas;
        else if (c == L';')
            ++semicolons;
    }
    if (tabs > 0)
        section.commaSeparates = false;
    else if (semicolons > 0 && semicolons >= commas)
    {
        section.semicolonSeparates = true;
        section.commaSeparates = false;
    }
    else if (commaSeparated)
        // With "," as decimal separator commas separate only a header that holds one.
        section.commaSeparates = section.commaSeparates || commas > 0;
}

bool GTextImportSource::HoldsQuotedField()
{
    constexpr uint64_t kLookedAt = 65536;
    bool fieldStart = true;
    uint64_t seen = 0;
    for (std::unique_ptr<GTextImportReader> in = NewReader(fStart); !in->AtEnd() && seen < kLookedAt;
         in->Advance(), ++seen)
    {
        const wchar_t c = in->Peek();
        if (c == L'"' && fieldStart)
            return true;
        fieldStart = c == L'\t' || c == L',' || c == L';' || IsLineBreak(c);
    }
    return false;
}

void GTextImportSource::ReadSectionData(const TextImportSection& section, GDataSet* dataSet,
                                        std::vector<GColumn*>& columns)
{
    std::unique_ptr<GTextImportReader> in = NewReader(section.dataStart);
    const uint64_t end = std::min(section.dataEnd, in->End());
    const size_t leading = size_t(std::max(section.leadingFields, 0));
    const wchar_t fileDecimal = section.fileDecimal.empty() ? L'.' : section.fileDecimal[0];
    const wchar_t appDecimal = section.appDecimal.empty() ? L'.' : section.appDecimal[0];
    const bool convert = section.convertDecimal && fileDecimal != appDecimal;
    // Numbers are read with the preferences' separator, as ParseLocalizedReal does.
    wchar_t numberDecimal = L'.';
    GApplicationBrain* brain = GetAppBrain();
    if (brain != nullptr && brain->GetPreferences() != nullptr)
        numberDecimal = brain->GetPreferences()->DecimalSeparator;
    const bool translate = convert || numberDecimal != L'.';
    // Where commas do not separate, a comma between digits is a decimal point.
    const bool commaDecimal = section.commaDecimal && !section.commaSeparates && numberDecimal != L',';
    const wchar_t separator = FieldSeparator(section);

    std::vector<wchar_t> scratch;
    cppstring number;
    const uint64_t start = in->Position();
    // Room for a cell per line in every column, counted before they are
    // read, when the lines are full enough for that to be near what they hold.
    uint64_t lines = 0;
    if (start < end && !columns.empty())
    {
        lines = NewReader(start)->CountLineFeedsBefore(end) + 1;
        if (lines * columns.size() * 2 <= end - start && lines < uint64_t(UINT32_MAX))
            for (GColumn* column : columns)
                column->ReserveCells(uint32_t(column->GetCellCount() + lines));
        else
            lines = 0;
    }
    // The records read so far: a column made for a later field starts with
    // as many empty cells.
    uint32_t rows = 0;
    // Numbers wait by column and join it a batch at a time (they are
    // limited as cells are already); a text cell or the end takes them first.
    constexpr size_t kBatch = 1024;
    std::vector<std::vector<double>> waiting(columns.size());
    auto flush = [&](size_t index) {
        std::vector<double>& values = waiting[index];
        if (!values.empty())
            columns[index]->AppendValuesUnlimited(values.data(), values.size());
        values.clear();
    };
    auto appendNumber = [&](size_t index, double value) {
        std::vector<double>& values = waiting[index];
        values.push_back(value);
        if (values.size() >= kBatch)
            flush(index);
    };
    auto appendText = [&](size_t index, cppstring text) {
        flush(index);
        columns[index]->AppendText(std::move(text));
    };
    for (;;)
    {
        while (!in->AtEnd() && IsLineBreak(in->Peek()))
            in->Advance();
        const uint64_t position = in->Position();
        if (in->AtEnd() || position >= end)
            break;
        if (fMonitor && fSize + position >= fProgressShown + fSize / 50)
            ShowProgress(fSize + position);
        size_t taken = 0;
        // The column of a field, made when it is past the columns; null for
        // a field passed over or left out.
        auto columnFor = [&](size_t field, bool empty) -> GColumn* {
            if (field < leading)
                return nullptr;
            if (field - leading < columns.size())
                return columns[field - leading];
            if (!section.takesExtraFields)
                return nullptr;
            GColumn* made = nullptr;
            if (dataSet != nullptr && fColumnsMade < kMaxColumns)
                made = dataSet->NewDefaultColumn();
            if (made == nullptr)
            {
                if (!empty)
                    ++fFieldsLeftOut;
                return nullptr;
            }
            ++fColumnsMade;
            made->ClearCells(true);
            made->SetPrecision(0);
            if (lines > 0)
                made->ReserveCells(uint32_t(lines));
            for (uint32_t row = 0; row < rows; ++row)
                made->AppendText(cppstring());
            columns.push_back(made);
            waiting.emplace_back();
            return made;
        };
        ReadRecord(
            *in, separator, section.quotedFields, scratch,
            [&](size_t field, const wchar_t* text, size_t length) {
                if (columnFor(field, length == 0) == nullptr)
                    return;
                const size_t index = field - leading;
                ++taken;
                const wchar_t* digits = text;
                if (translate)
                {
                    number.assign(text, length);
                    if (convert)
                        std::replace(number.begin(), number.end(), fileDecimal, appDecimal);
                    if (numberDecimal != L'.')
                        std::replace(number.begin(), number.end(), numberDecimal, L'.');
                    digits = number.data();
                }
                double value = 0.0;
                if (ParseReal(digits, length, &value) ||
                    (commaDecimal && ParseRealWithDecimalComma(digits, length, &value)))
                    appendNumber(index, value);
                else
                    appendText(index, cppstring(text, length));
            },
            // A field that reads as a number as it stands, where no separator is translated.
            !translate, [&](size_t field, double value) {
                if (columnFor(field, false) != nullptr)
                {
                    ++taken;
                    appendNumber(field - leading, value);
                }
            });
        // A line that ran out gives empty cells to the columns left.
        for (; taken < columns.size(); ++taken)
            appendText(taken, cppstring());
        ++rows;
    }
    for (size_t index = 0; index < columns.size(); ++index)
        flush(index);
}

bool GTextImportSource::ReadOwnFormat()
{
    const cppstring marker = GetStringByKey(L"IDSX_TALBRIX_FORMAT2");
    wchar_t appDecimal = L'.';
    MessageToAppBrain(kMsgGetDecimalSeparator, &appDecimal);
    std::unique_ptr<GTextImportReader> in = NewReader(fStart);
    LineReader lines(*in);
    // One section past the limit is enough for the file to be refused.
    while (fSections.size() <= kMaxSections)
    {
        if (lines.Next().empty())
            break;
        TextImportSection section = NewSection();
        const cppstring decimalLine = lines.Next();
        section.fileDecimal = cppstring(1, !decimalLine.empty() && decimalLine.back() == L',' ? L',' : L'.');
        section.appDecimal = cppstring(1, appDecimal);
        section.convertDecimal = section.fileDecimal != section.appDecimal;
        section.commaSeparates = false;
        section.commaDecimal = false;
        section.name = lines.Next().substr(0, kMaxHeaderField);
        // These three may be empty lines (no units, say).  The columns are
        // counted at tabs and commas; names, short names and units are
        // tab-separated, each tab ending one field as in the data lines.
        const cppstring namesLine = lines.NextExact();
        const std::vector<cppstring> names = SplitFields(namesLine, 0);
        const std::vector<cppstring> shortNames = SplitFields(lines.NextExact(), 0);
        const std::vector<cppstring> units = SplitFields(lines.NextExact(), 0);
        const size_t count = CountColumnFields(namesLine);
        if (count > size_t(kMaxColumns))
        {
            ReportFileProblem(L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS");
            fReported = true;
            return false;
        }
        section.columnCount = int32_t(count);
        for (size_t j = 0; j < count; ++j)
        {
            section.columnNames.push_back(FieldAtIndex(names, j));
            section.shortNames.push_back(FieldAtIndex(shortNames, j));
            section.units.push_back(FieldAtIndex(units, j));
        }
        section.dataStart = lines.Position();
        const uint64_t dataEnd = FindLineHolding(*in, marker);
        section.dataEnd = dataEnd;
        fSections.push_back(section);
        lines.SetPosition(dataEnd);
    }
    return true;
}

bool GTextImportSource::ReadCountedSections()
{
    std::unique_ptr<GTextImportReader> in = NewReader(fStart);
    LineReader lines(*in);
    const std::vector<cppstring> counts = NonEmptyFields(lines.Next(), L',');
    const int32_t sectionCount = ConvertStringToInt(FieldAtIndex(counts, 1));
    const std::vector<cppstring> names = SplitFields(lines.NextExact(), 0);
    const std::vector<cppstring> units = SplitFields(lines.NextExact(), 0);

    int64_t totalColumns = 0;
    for (int32_t i = 0; i < sectionCount && fSections.size() <= kMaxSections && totalColumns <= kMaxColumns; ++i)
    {
        const cppstring nameLine = lines.Next();
        if (nameLine.empty())
            break;
        TextImportSection section = NewSection();
        section.name = nameLine.substr(0, std::min(nameLine.size() - 1, kMaxHeaderField));
        const std::vector<cppstring> sizes = NonEmptyFields(lines.Next(), L',');
        const int32_t columnCount = std::max(ConvertStringToInt(FieldAtIndex(sizes, 0)), 0);
        const int32_t rowCount = std::max(ConvertStringToInt(FieldAtIndex(sizes, 1)), 0);
        if (columnCount > kMaxColumns)
        {
            ReportFileProblem(L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS");
            fReported = true;
            return false;
        }
        totalColumns += columnCount;
        section.columnCount = columnCount;
        const size_t used = std::min(names.size(), size_t(columnCount));
        section.columnNames.assign(names.begin(), names.begin() + std::ptrdiff_t(used));
        section.shortNames = section.columnNames;
        const size_t unitsUsed = std::min(units.size(), size_t(columnCount));
        section.units.assign(units.begin(), units.begin() + std::ptrdiff_t(unitsUsed));
        section.commaSeparates = false;
        section.dataStart = lines.Position();
        for (int32_t row = 0; row < rowCount; ++row)
            if (lines.Next().empty())
                break;
        section.dataEnd = lines.Position();
        fSections.push_back(section);
    }
    return true;
}

bool GTextImportSource::ReadTableDisplay()
{
    std::unique_ptr<GTextImportReader> in = NewReader(fStart);
    LineReader lines(*in);
    for (cppstring line = lines.Next();; line = lines.Next())
    {
        if (line.empty())
            return false;
        if (line.find(L"Display: TABLE") != cppstring::npos)
            break;
    }
    for (cppstring line = lines.Next();; line = lines.Next())
    {
        if (line.empty())
            return false;
        if (line == L"Data")
            break;
    }
    std::vector<cppstring> dataSetNames = NonEmptyFields(lines.Next(), 0);
    if (dataSetNames.size() > kMaxSections)
        dataSetNames.resize(kMaxSections + 1);
    const std::vector<cppstring> names = SplitFields(lines.Next(), 0);
    const std::vector<cppstring> units = SplitFields(lines.NextExact(), 0);
    if (dataSetNames.empty())
        return false;
    if (names.size() > size_t(kMaxColumns))
    {
        ReportFileProblem(L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS");
        fReported = true;
        return false;
    }

    const uint64_t dataStart = lines.Position();
    const uint64_t dataEnd = FindLineHolding(*in, L"EndTable");
    const size_t total = names.size() == 1 && names[0].empty() ? 0 : names.size();
    const size_t perDataSet = total / dataSetNames.size();
    for (size_t i = 0; i < dataSetNames.size(); ++i)
    {
        TextImportSection section = NewSection();
        section.name = dataSetNames[i];
        section.commaSeparates = false;
        section.columnCount = int32_t(perDataSet);
        section.leadingFields = int32_t(i * perDataSet);
        // The next data set's fields follow this one's.
        section.takesExtraFields = i + 1 == dataSetNames.size();
        for (size_t j = 0; j < perDataSet; ++j)
        {
            const cppstring name = FieldAtIndex(names, i * perDataSet + j);
            section.columnNames.push_back(name);
            section.shortNames.push_back(name.substr(0, 1));
            section.units.push_back(FieldAtIndex(units, i * perDataSet + j));
        }
        section.dataStart = dataStart;
        section.dataEnd = dataEnd;
        fSections.push_back(section);
    }
    return true;
}

bool GTextImportSource::ReadPlainColumns()
{
    TextImportSection section = NewSection();
    ChooseSeparators(section, false);
    section.quotedFields = true;
    std::unique_ptr<GTextImportReader> in = NewReader(fStart);
    LineReader lines(*in);
    const cppstring first = lines.Next();
    if (first.empty())
        return false;
    const size_t count = SplitFields(first, FieldSeparator(section)).size();
    if (count > size_t(kMaxColumns))
    {
        ReportFileProblem(L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS");
        fReported = true;
        return false;
    }
    section.name = GetFileNameWithoutExtension(fPath);
    section.columnCount = int32_t(count);
    section.dataStart = fStart;
    section.dataEnd = in->End() - 1;
    fSections.push_back(section);
    return true;
}

bool GTextImportSource::ReadCommaSeparated()
{
    TextImportSection section = NewSection();
    section.name = GetFileNameWithoutExtension(fPath);
    section.quotedFields = true;

    ChooseSeparators(section, true);

    std::vector<cppstring> names;
    std::vector<wchar_t> scratch;
    std::unique_ptr<GTextImportReader> in = NewReader(fStart);
    ReadRecord(
        *in, FieldSeparator(section), true, scratch,
        [&](size_t, const wchar_t* text, size_t length) {
            if (names.size() <= size_t(kMaxColumns))
                names.emplace_back(text, std::min(length, kMaxHeaderField));
        },
        false, [](size_t, double) {});
    if (names.size() > size_t(kMaxColumns))
    {
        ReportFileProblem(L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS");
        fReported = true;
        return false;
    }
    // An empty header line: one data set without columns.
    if (names.size() == 1 && names[0].empty())
        names.clear();

    section.columnCount = int32_t(names.size());
    section.columnNames = names;
    section.shortNames = names;
    section.units.assign(names.size(), GetStringByKey(L"IDSX_DEFAULT_UNITS"));
    PassOneLineBreak(*in);
    section.dataStart = in->Position();
    section.dataEnd = in->End();
    fSections.push_back(section);
    return true;
}
