// A column's element of the document stream: its tags and the cell lines.
//
// Cell lines: a valid finite number is written plainly in the stream's
// default format; every other cell as "Z<state> <kind>:<payload>", the
// payload being the text of a text cell or the value of a number cell ("#"
// for one that is not finite).  A column without cells writes "Z2 1:".
#include "core/data/GColumn.h"
#include "core/foundation/GNumberConstants.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <limits>
#include <locale>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GTLXStream.h"
#include "core/app/GProgressMonitor.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{

// The default output of a double (general notation) at the precision of
// the stream written to (six significant digits unless the writer of the
// stream set another), with "." whatever locale the process or the stream has.
class RealWriter
{
public:
    explicit RealWriter(const std::wostream* target) : fPrecision(target->precision() < 0 ? 6 : target->precision())
    {
    }
    // The text of the value appended to the line.
    template <typename Line>
    void Append(double value, Line& line)
    {
        // As the stream writes it ("%.*g" in the classic locale).
        char digits[96];
        if (fPrecision <= 40)
        {
            const std::to_chars_result result =
                std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, int(fPrecision));
            if (result.ec == std::errc())
            {
                line.append(digits, result.ptr);
                return;
            }
        }
        std::wostringstream out;
        out.imbue(std::locale::classic());
        out.precision(fPrecision);
        out << value;
        const std::wstring text = out.str();
        line.append(text.begin(), text.end());
    }
    const std::wstring& Text(double value)
    {
        fText.clear();
        Append(value, fText);
        return fText;
    }

private:
    std::streamsize fPrecision;
    std::wstring fText;
};

void WriteColumnIntTag(std::wostream* stream, int tag, int32_t value)
{
    WriteValueTag(stream, tag, ConvertLongToString(value));
}

void WriteColumnUnsignedTag(std::wostream* stream, int tag, uint32_t value)
{
    WriteValueTag(stream, tag, ConvertUnsignedLongToString(value));
}

void WriteRealTag(std::wostream* stream, int tag, double value)
{
    RealWriter writer(stream);
    WriteValueTag(stream, tag, writer.Text(value));
}

bool ReadColumnFlag(const cppstring& content) { return ConvertStringToInt(content) == 1; }

double ReadFiniteOrZero(const cppstring& content)
{
    const double value = ConvertStringToReal(content);
    return std::isfinite(value) ? value : 0.0;
}

// The payload of a number cell in an escaped line.
cppstring NumberPayload(double value)
{
    if (!std::isfinite(value))
        return L"#";
    return ConvertRealToString(value, 9, kRealFormatGeneral, true);
}

bool IsLineEnd(wchar_t c) { return c == L'\n' || c == L'\r'; }

// The payload of a text cell: one line, and nothing the tag reader could
// take for the end of the cell list.  A text holding "</", "&#" or a line
// end has its "&", "<" and line ends as escapes.
cppstring TextPayload(const cppstring& text)
{
    const bool escape = text.find(L"</") != cppstring::npos || text.find(L"&#") != cppstring::npos ||
                        std::any_of(text.begin(), text.end(), IsLineEnd);
    if (!escape)
        return text;
    cppstring payload;
    payload.reserve(text.size() + 16);
    for (wchar_t c : text)
    {
        if (c == L'&')
            payload += L"&#38;";
        else if (c == L'<')
            payload += L"&#60;";
        else if (c == L'\n')
            payload += L"&#10;";
        else if (c == L'\r')
            payload += L"&#13;";
        else
            payload.push_back(c);
    }
    return payload;
}

cppstring TextFromPayload(const wchar_t* payload, size_t length)
{
    cppstring text(payload, length);
    return text.find(L"&#") == cppstring::npos ? text : UnescapeCharacters(text);
}

bool IsLineBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// An integer at the position, blanks before it passed over, read as a
// stream reads one: false when there is none, or when it does not fit 32
// bits (its digits are then passed over all the same).
bool ReadLineInteger(const wchar_t* line, size_t length, size_t* pos, int32_t* out)
{
    size_t i = *pos;
    while (i < length && IsLineBlank(line[i]))
        ++i;
    bool negative = false;
    if (i < length && (line[i] == L'-' || line[i] == L'+'))
    {
        negative = line[i] == L'-';
        ++i;
    }
    const size_t digitsStart = i;
    int64_t value = 0;
    bool fits = true;
    while (i < length && line[i] >= L'0' && line[i] <= L'9')
    {
        if (fits)
        {
            value = value * 10 + (line[i] - L'0');
            fits = value <= 0x7FFFFFFFll;
        }
        ++i;
    }
    if (i == digitsStart)
        return false;
    *pos = i;
    if (!fits)
        return false;
    *out = int32_t(negative ? -value : value);
    return true;
}
}   // namespace

namespace
{
GDocument* FindDocument() { return dynamic_cast<GDocument*>(FindObjectByID(kStdTypeDocument)); }

// The save mode of the document being written: 1 writes no cells, 2 the
// cells of every column, any other mode those of columns without a derived
// source.
int32_t CurrentDocumentSaveMode()
{
    const GDocument* document = FindDocument();
    return document != nullptr ? document->SaveMode : 0;
}

// The save's progress window moves on by the column's cells.
void AdvanceSaveMonitor(uint32_t cellCount)
{
    GDocument* document = FindDocument();
    if (document == nullptr || document->SaveMonitor == nullptr)
        return;
    GProgressMonitor* monitor = document->SaveMonitor;
    monitor->SetValue(monitor->Value + cellCount);
    OSUpdateMonitor(monitor);
}
}   // namespace

// --- Writing --------------------------------------------------------------------------

void GColumn::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagDataColumn, true);
    GTLXData::WriteToXMBLStream(stream);

    WriteValueTag(stream, kTagColumnUnits, EscapeCharacters(GetUnits(), true));
    if (collectionTimeUnit != -1)
        WriteColumnIntTag(stream, kTagColumnCollectionTimeUnit, collectionTimeUnit);
    WriteFlagTag(stream, kTagColumnProtected, isProtected);
    WriteFlagTag(stream, kTagColumnUserEditable, userEditable);
    WriteFlagTag(stream, kTagColumnTreatAsText, dataType == kColumnDataText);
    WriteColumnIntTag(stream, kTagColumnDataType, dataType);
    WriteColumnIntTag(stream, kTagStartTime, startTime);
    WriteValueTag(stream, kTagTimeOfDayFormat, EscapeTagTextIfNeeded(timeOfDayFormat));
    WriteFlagTag(stream, kTagColumnUserCreated, userCreated);
    WriteColumnIntTag(stream, kTagColumnPPStyle, ppStyle);
    WriteColumnIntTag(stream, kTagColumnPPSize, ppSize);
    WriteColumnIntTag(stream, kTagColumnDisplayPPInterval, ppInterval);
    WriteFlagTag(stream, kTagColumnDisplayPPIntervalAuto, ppIntervalAuto);
    WriteFlagTag(stream, kTagColumnDisplayPPFromColumn, ppFromColumn);
    WriteColumnUnsignedTag(stream, kTagColumnDisplayPPColumnID, ppColumnID);
    WriteFlagTag(stream, kTagColumnUseErrorCalculations, useErrorCalculations);
    WriteFlagTag(stream, kTagColumnErrorFixed, errorFixed);
    WriteFlagTag(stream, kTagColumnErrorConstant, errorConstant);
    WriteRealTag(stream, kTagColumnErrorValue, errorValue);
    WriteColumnUnsignedTag(stream, kTagColumnErrorColumnID, errorColumnID);
    WriteFlagTag(stream, kTagColumnForceScientific, forceScientific);
    WriteFlagTag(stream, kTagColumnSensorColumn, sensorColumn);
    WriteFlagTag(stream, kTagColumnSensorInputColumn, sensorInputColumn);
    WriteFlagTag(stream, kTagColumnAllowUserDelete, allowUserDelete);
    WriteValueTag(stream, kTagColumnMatchTag, EscapeTagTextIfNeeded(matchTag));
    WriteColumnIntTag(stream, kTagColumnStartCollectTime, startCollectTime);
    WriteFlagTag(stream, kTagColumnGenerateValues, generateValues);
    WriteColumnIntTag(stream, kTagColumnGenerateType, generateType);
    WriteRealTag(stream, kTagColumnStart, generateStart);
    WriteRealTag(stream, kTagColumnEnd, generateEnd);
    WriteRealTag(stream, kTagColumnIncrement, generateIncrement);
    WriteColumnUnsignedTag(stream, kTagColumnNameStart, generateNameStart);
    WriteColumnUnsignedTag(stream, kTagColumnNumber, generateCount);
    WriteFlagTag(stream, kTagColumnShowLiveReadout, LoadSensorPreferenceFlag());
    WriteColumnUnsignedTag(stream, kTagColumnLastDataCollectedMode, lastDataCollectedMode);
    WriteValueTag(stream, kTagMorvaneCalcEquation, EscapeTagTextIfNeeded(calcEquation));
    WriteValueTag(stream, kTagZQCalcEquationDependentStores,
                  ConvertIDVectorToString(GetDependentColumnIDs(false), false, true));

    const int32_t saveMode = CurrentDocumentSaveMode();
    if (saveMode != 1 && (!IsDerivedColumn() || saveMode == 2) && saveCells)
        WriteCellLines(stream);

    WriteEndTag(stream, kTagDataColumn, true);
}

void GColumn::WriteCellLines(std::wostream* stream)
{
    AdvanceSaveMonitor(uint32_t(cells.size()));
    WriteStartTag(stream, kTagColumnCells, true);
    if (cells.empty())
        *stream << L"Z2 1:\n";
    else
    {
        // The lines go to the stream a block at a time, as bytes where the
        // stream takes them (the lines are ASCII but for text cells).
        constexpr size_t kBlockLength = 65536;
        auto* bytes = dynamic_cast<GTLXStreambuf*>(stream->rdbuf());
        std::string block;
        block.reserve(kBlockLength + 256);
        const auto flush = [&] {
            if (bytes == nullptr || !bytes->WriteASCII(block.data(), block.size()))
            {
                const std::wstring wide(block.begin(), block.end());
                stream->write(wide.data(), std::streamsize(wide.size()));
            }
            block.clear();
        };
        const auto appendText = [&](const cppstring& text) {
            if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c > 0 && c < 0x80; }))
                block.append(text.begin(), text.end());
            else
            {
                flush();
                stream->write(text.data(), std::streamsize(text.size()));
            }
        };
        RealWriter writer(stream);
        const double* values = cells.Values();
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const double value = values[i];
            if (cells.IsValidNumber(i))
            {
                if (std::isfinite(value))
                    writer.Append(value, block);
                else
                    block += "Z1 1:#";
            }
            else
            {
                const int32_t kind = cells.Kind(i);
                block.push_back('Z');
                block += ConvertSignedLongToNarrowString(cells.State(i));
                block.push_back(' ');
                block += ConvertSignedLongToNarrowString(kind);
                block.push_back(':');
                appendText(kind == kCellKindNumber ? NumberPayload(value) : TextPayload(cells.Text(i)));
            }
            block.push_back('\n');
            if (block.size() >= kBlockLength)
                flush();
        }
        if (!block.empty())
            flush();
    }
    WriteEndTag(stream, kTagColumnCells, true);
}

// --- Reading ----------------------------------------------------------------------------

bool GColumn::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GColumn", "ProcessTag", __LINE__);
    switch (tag)
    {
    case kTagColumnUnits:
    case kTagColumnCollectionTimeUnit:
    case kTagStartTime:
    case kTagColumnStartCollectTime:
    case kTagColumnPPStyle:
    case kTagColumnPPSize:
    case kTagColumnGenerateType:
    case kTagColumnNameStart:
    case kTagColumnNumber:
    case kTagColumnLastDataCollectedMode:
    case kTagTimeOfDayFormat:
    case kTagMorvaneCalcEquation:
    case kTagColumnMatchTag:
    case kTagColumnAutoIDInstanceID:
    case kTagColumnProtected:
    case kTagColumnUserEditable:
    case kTagColumnUserCreated:
    case kTagColumnDisplayPPIntervalAuto:
    case kTagColumnDisplayPPFromColumn:
    case kTagColumnUseErrorCalculations:
    case kTagColumnErrorFixed:
    case kTagColumnErrorConstant:
    case kTagColumnForceScientific:
    case kTagColumnGenerateValues:
    case kTagColumnSensorColumn:
    case kTagColumnAutoIDSensorColumn:
    case kTagColumnSensorInputColumn:
    case kTagColumnAutoIDSensorInputColumn:
    case kTagColumnAllowUserDelete:
    case kTagColumnAutoIDAllowUserDelete:
    case kTagColumnTreatAsText:
    case kTagColumnDataType:
    case kTagColumnDisplayPPInterval:
    case kTagColumnDisplayPPColumnID:
    case kTagColumnErrorColumnID:
    case kTagColumnErrorValue:
    case kTagColumnStart:
    case kTagColumnEnd:
    case kTagColumnIncrement:
    case kTagColumnShowLiveReadout:
    case kTagColumnCells:
        break;
    case kTagZQCalcEquationDependentStores:
        // The columns a calculation uses come from its equation.
        reader->GetTagContent(tag);
        return true;
    default:
        return GTLXData::ProcessTag(reader, tag);
    }

    StSilentBroadcast silent(this);
    // The cells are read as they stream, however many there are.
    if (tag == kTagColumnCells)
    {
        ReadCellLines(reader);
        return true;
    }
    // Texts older documents hold as they stand: one holding "</" cannot be
    // told from the end tag, and is damage.
    const bool raw = tag == kTagColumnMatchTag || tag == kTagColumnAutoIDInstanceID || tag == kTagTimeOfDayFormat;
    const cppstring content = raw ? reader->GetRawTextContent(tag) : reader->GetTagContent(tag);
    if (reader->HasReadError())
        return true;
    switch (tag)
    {
    case kTagColumnUnits:
        SetUnits(UnescapeCharacters(content));
        break;
    case kTagColumnCollectionTimeUnit:
        collectionTimeUnit = ConvertStringToInt(content);
        break;
    case kTagStartTime:
        startTime = std::max<int32_t>(ConvertStringToInt(content), 0);
        break;
    case kTagColumnStartCollectTime:
        startCollectTime = ConvertStringToInt(content);
        break;
    case kTagColumnPPStyle:
        ppStyle = ConvertStringToInt(content);
        break;
    case kTagColumnPPSize:
        ppSize = std::min(std::max<int32_t>(ConvertStringToInt(content), 0), kMaxPPSize);
        break;
    case kTagColumnGenerateType:
        generateType = ConvertStringToInt(content);
        break;
    case kTagColumnNameStart:
        generateNameStart = uint32_t(ConvertStringToInt(content));
        break;
    case kTagColumnNumber:
        generateCount = uint32_t(ConvertStringToInt(content));
        break;
    case kTagColumnLastDataCollectedMode:
        lastDataCollectedMode = uint32_t(ConvertStringToInt(content));
        break;
    case kTagTimeOfDayFormat:
        timeOfDayFormat = UnescapeCharacters(content);
        break;
    case kTagMorvaneCalcEquation:
        calcEquation = UnescapeCharacters(content);
        break;
    case kTagColumnMatchTag:
    case kTagColumnAutoIDInstanceID:
        matchTag = UnescapeCharacters(content);
        break;
    case kTagColumnProtected:
        isProtected = ReadColumnFlag(content);
        break;
    case kTagColumnUserEditable:
        userEditable = ReadColumnFlag(content);
        break;
    case kTagColumnUserCreated:
        userCreated = ReadColumnFlag(content);
        break;
    case kTagColumnDisplayPPIntervalAuto:
        ppIntervalAuto = ReadColumnFlag(content);
        break;
    case kTagColumnDisplayPPFromColumn:
        ppFromColumn = ReadColumnFlag(content);
        break;
    case kTagColumnUseErrorCalculations:
        useErrorCalculations = ReadColumnFlag(content);
        break;
    case kTagColumnErrorFixed:
        errorFixed = ReadColumnFlag(content);
        break;
    case kTagColumnErrorConstant:
        errorConstant = ReadColumnFlag(content);
        break;
    case kTagColumnForceScientific:
        forceScientific = ReadColumnFlag(content);
        break;
    case kTagColumnGenerateValues:
        generateValues = ReadColumnFlag(content);
        break;
    case kTagColumnSensorColumn:
    case kTagColumnAutoIDSensorColumn:
        sensorColumn = ReadColumnFlag(content);
        break;
    case kTagColumnSensorInputColumn:
    case kTagColumnAutoIDSensorInputColumn:
        sensorInputColumn = ReadColumnFlag(content);
        break;
    case kTagColumnAllowUserDelete:
    case kTagColumnAutoIDAllowUserDelete:
        allowUserDelete = ReadColumnFlag(content);
        break;
    case kTagColumnTreatAsText:
        if (ReadColumnFlag(content))
            SetDataType(kColumnDataText);
        break;
    case kTagColumnDataType:
    {
        const int32_t type = ConvertStringToInt(content);
        SetDataType(type >= kColumnDataNumeric && type <= kColumnDataText ? type : kColumnDataNumeric);
        break;
    }
    case kTagColumnDisplayPPInterval:
        ppInterval = NearestPPInterval(ConvertStringToInt(content));
        ppIntervalAuto = false;
        break;
    case kTagColumnDisplayPPColumnID:
        SetPPColumnID(uint32_t(ConvertStringToInt(content)));
        break;
    case kTagColumnErrorColumnID:
        SetErrorColumnID(uint32_t(ConvertStringToInt(content)));
        break;
    case kTagColumnErrorValue:
        errorValue = ConvertStringToReal(content);
        break;
    case kTagColumnStart:
        generateStart = ReadFiniteOrZero(content);
        break;
    case kTagColumnEnd:
        generateEnd = ReadFiniteOrZero(content);
        break;
    case kTagColumnIncrement:
        generateIncrement = ReadFiniteOrZero(content);
        break;
    case kTagColumnShowLiveReadout:
        SetSensorPreferenceFlag(ReadColumnFlag(content));
        if (GDocument* document = FindDocument())
            document->LiveReadoutTagsMissing = false;
        break;
    default:
        break;
    }
    return true;
}

namespace
{
// One cell line as read, before it joins the column; a text cell's text is
// the next of the texts read.
struct ReadCell
{
    double value;
    int32_t state;
    int32_t kind;
};

// A plain line is a valid number (NaN when it does not parse).  An escaped
// line is read as "Z", state, kind, then the payload after the first colon
// that follows them; fields that do not read keep 1, and so does a state
// outside 1..3.  Without a colon the payload is the rest of the line.  False
// for a blank line, which is no cell (the indentation of the end tag).
bool ParseCellLine(const cppstring& line, int32_t defaultKind, ReadCell* cell, const wchar_t** payload,
                   size_t* payloadLength)
{
    const wchar_t* text = line.data();
    const size_t length = line.size();
    size_t first = 0;
    while (first < length && IsLineBlank(text[first]))
        ++first;
    if (first == length)
        return false;

    int32_t state = kCellStateValid;
    int32_t kind = kCellKindNumber;
    double value = kNaN;
    *payload = nullptr;
    *payloadLength = 0;
    if (std::wmemchr(text + first, L'Z', length - first) == nullptr)
    {
        // A decimal comma, as a program in a comma locale writes it.
        if (!ParseReal(text, length, &value) && !ParseRealWithDecimalComma(text, length, &value))
            value = kNaN;
    }
    else
    {
        // One character (the "Z"), then the state and the kind.
        size_t pos = first + 1;
        int32_t escapeKind = kCellKindNumber;
        if (ReadLineInteger(text, length, &pos, &state))
            ReadLineInteger(text, length, &pos, &escapeKind);
        if (state < kCellStateValid || state > kCellStateStruckOut)
            state = kCellStateValid;
        const wchar_t* colon = std::wmemchr(text + pos, L':', length - pos);
        if (colon != nullptr)
            pos = size_t(colon - text) + 1;
        else
            while (pos < length && IsLineBlank(text[pos]))
                ++pos;
        *payload = text + pos;
        *payloadLength = length - pos;

        if (defaultKind != kCellKindNumber || escapeKind == kCellKindText)
            kind = kCellKindText;
        else if (*payloadLength > 0 && (*payload)[0] == L'#')
            value = kNaN;
        else
        {
            const cppstring number(*payload, *payloadLength);
            if (!ParseLocalizedReal(number, &value) &&
                !ParseRealWithDecimalComma(number.data(), number.size(), &value))
                value = ConvertStringToReal(number);
            if (!std::isfinite(value))
                kind = kCellKindText;
        }
    }
    cell->value = value;
    cell->state = state;
    cell->kind = kind;
    return true;
}
}   // namespace

// Every line is a cell: only the stream's damage (a list cut short, a line
// beyond the reader's limit) ends the read, and a damaged list adds no cells.
// The cells are gathered compactly and join the column at once, so that a
// long list moves no cell while it grows.
void GColumn::ReadCellLines(GFileIO* reader)
{
    const int32_t defaultKind = dataType == kColumnDataText ? kCellKindText : kCellKindNumber;
    // Gathered apart: a damaged list adds nothing to the column.
    GCellArray read;
    // Empty cells count only when a cell that is not empty follows them.
    uint32_t pendingEmpty = 0;
    while (const cppstring* line = reader->GetNextContentLine())
    {
        ReadCell cell;
        const wchar_t* payload = nullptr;
        size_t payloadLength = 0;
        if (!ParseCellLine(*line, defaultKind, &cell, &payload, &payloadLength))
            continue;
        // A plain line is a number: one that reads as none is told.
        if (payload == nullptr && std::isnan(cell.value))
            reader->CountUnreadableNumber();
        // Every number read counts for the decimals, also that of an empty cell.
        if (cell.kind == kCellKindNumber && std::isfinite(cell.value))
            AdjustPrecisionForValue(cell.value);
        if (cell.state == kCellStateEmpty)
        {
            ++pendingEmpty;
            continue;
        }
        // As AppendValue gives them.
        for (; pendingEmpty > 0; --pendingEmpty)
        {
            read.PushNumber(kNaN, kCellStateValid);
            checkSorted = true;
        }
        if (cell.kind == kCellKindText)
        {
            GCell text;
            text.value = 0.0;
            text.state = cell.state;
            text.kind = kCellKindText;
            text.text = TextFromPayload(payload, payloadLength);
            read.PushBack(text);
            checkSorted = true;
            continue;
        }
        if (cell.kind == kCellKindNumber)
            read.PushNumber(cell.value, cell.state);
        else
        {
            GCell odd;
            odd.value = cell.value;
            odd.state = cell.state;
            odd.kind = cell.kind;
            read.PushBack(odd);
        }
        if (cell.state == kCellStateValid && std::isfinite(cell.value))
        {
            SetCachedValue(cell.value);
            UpdateStatisticsForNewValue(cell.value);
        }
        else
            checkSorted = true;
    }
    // A list that runs to the end of the stream was cut short.
    const std::wistream* stream = reader->GetStream();
    if (!reader->HasReadError() && stream != nullptr && stream->eof())
        reader->MarkReadError(reader->GetCurrentTagName());
    if (reader->HasReadError())
    {
        if (!read.empty())
            InvalidateStatistics();
        return;
    }
    if (cells.empty())
        cells.Swap(read);
    else
    {
        cells.reserve(cells.size() + read.size());
        for (size_t i = 0; i < read.size(); ++i)
            cells.PushBack(read[i]);
    }
    if (GetDataSourceID() != 0)
        PostAsyncMessageToID(GetDataSourceID(), kMsgRecomputeAfterRead, "GColumn", "ReadCellLines", __LINE__);
}
