// A column's element of the document stream: its tags and the cell lines.
//
// Cell lines: a valid finite number is written plainly in the stream's
// default format; every other cell as "Z<state> <kind>:<payload>", the
// payload being the text of a text cell or the value of a number cell ("#"
// for one that is not finite).  A column without cells writes "Z2 1:".
#include "GColumn.h"
#include "GNumberConstants.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GCharEscapes.h"
#include "GDocument.h"
#include "GFileIO.h"
#include "GMessages.h"
#include "GMessenger.h"
#include "GProgressMonitor.h"
#include "GTextUtils.h"
#include "GUtils.h"

namespace
{

// The default output of a double (general notation) at the precision of
// the stream written to (six significant digits unless the writer of the
// stream set another), with "." whatever locale the process or the stream has.
class RealWriter
{
public:
    // The precision is copied once, here, so the target's precision must be set before the writer
    // is made. At six digits 1234567.0 comes out as 1.23457e+06 and 0.1 as 0.1.
    explicit RealWriter(const std::wostream* target)
    {
        fOut.imbue(std::locale::classic());
        fOut.precision(target->precision());
    }
    // The reference points into fText and its content lasts only until the next call, so callers
    // write it out at once.
    const std::wstring& Text(double value)
    {
        // One stream serves all calls, so the old text has to go first; otherwise 2 written after
        // 1 would give 12. The clear() call resets the error flags, which str() leaves alone.
        fOut.str(std::wstring());
        fOut.clear();
        fOut << value;
        fText = fOut.str();
        return fText;
    }

private:
    std::wostringstream fOut;
    std::wstring fText;
};

void WriteIntTag(std::wostream* stream, int tag, int32_t value)
{
    WriteValueTag(stream, tag, ConvertLongToString(value));
}

void WriteUnsignedTag(std::wostream* stream, int tag, uint32_t value)
{
    WriteValueTag(stream, tag, ConvertUnsignedLongToString(value));
}

void WriteRealTag(std::wostream* stream, int tag, double value)
{
    RealWriter writer(stream);
    WriteValueTag(stream, tag, writer.Text(value));
}

// Only the number 1 counts as set; 0, 2 and -1 all read as false.
bool ReadFlag(const cppstring& content) { return ConvertStringToInt(content) == 1; }

double ReadFiniteOrZero(const cppstring& content)
{
    const double value = ConvertStringToReal(content);
    return std::isfinite(value) ? value : 0.0;
}

// The payload of a number cell in an escaped line.
cppstring NumberPayload(double value)
{
    // ReadCellLines turns "#" into NaN in a numeric column, so an infinity does not come back as
    // one.
    if (!std::isfinite(value))
        return L"#";
    return ConvertRealToString(value, 9, kRealFormatGeneral, true);
}

// Either character ends a line, so a CR LF pair makes an extra empty line, which ReadCellLines
// passes over.
bool IsLineEnd(wchar_t c) { return c == L'\n' || c == L'\r'; }

// The payload of a text cell: one line, and nothing the tag reader could
// take for the end of the cell list ("</" and "&#" come as escapes).
cppstring TextPayload(const cppstring& text)
{
    // Escaping is all or nothing for a cell. "R&D" and "a<b" go out unchanged, while "a</b"
    // becomes "a&#60;/b". Text that already holds "&#" must be escaped too, or TextFromPayload
    // would take its characters for an escape.
    const bool escape = text.find(L"</") != cppstring::npos || text.find(L"&#") != cppstring::npos;
    cppstring payload;
    payload.reserve(text.size());
    for (wchar_t c : text)
    {
        // A cell has just one line, so each line-end character becomes a blank; a CR LF pair gives
        // two.
        if (IsLineEnd(c))
            payload.push_back(L' ');
        else if (escape && c == L'&')
            payload += L"&#38;";
        else if (escape && c == L'<')
            payload += L"&#60;";
        else
            payload.push_back(c);
    }
    return payload;
}

cppstring TextFromPayload(const cppstring& payload)
{
    // The counterpart of the test in TextPayload: what was written without escapes holds no "&#"
    // and is returned untouched.
    return payload.find(L"&#") == cppstring::npos ? payload : UnescapeCharacters(payload);
}

// An integer at the position (blanks before it passed over); false when
// there is none or it does not fit 32 bits.
bool ReadLineInteger(const cppstring& line, size_t* pos, int32_t* out)
{
    // Works on a copy of the position; the caller's position and number change only on success.
    size_t i = *pos;
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == L'-' || line[i] == L'+'))
    {
        negative = line[i] == L'-';
        ++i;
    }
    const size_t digitsStart = i;
    int64_t value = 0;
    while (i < line.size() && line[i] >= L'0' && line[i] <= L'9')
    {
        value = value * 10 + (line[i] - L'0');
        // Tested at each digit, so the 64-bit value cannot overflow however long the digit run is.
        // The sign is applied later, so the limit is 2147483647 in both directions.
        if (value > 0x7FFFFFFFll)
            return false;
        ++i;
    }
    // A sign without digits fails here as well.
    if (i == digitsStart)
        return false;
    *out = int32_t(negative ? -value : value);
    *pos = i;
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
    // Without a document the mode is 0, which writes the cells of columns that are not derived.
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
    // Adds to the monitor's value, so the counts of the columns add up over the save: 200 cells,
    // then 50, move it on by 250.
    monitor->SetValue(monitor->Value + cellCount);
    OSUpdateMonitor(monitor);
}
}   // namespace

// --- Writing --------------------------------------------------------------------------

void GColumn::WriteToXMBLStream(std::wostream* stream)
{
    // A column with WriteOn off leaves no trace in the stream, not even an empty element.
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagDataColumn, true);
    // The base class's tags go inside this column's element, ahead of its own; ProcessTag hands
    // them back to the base class on reading.
    GTLXData::WriteToXMBLStream(stream);

    WriteValueTag(stream, kTagColumnUnits, EscapeCharacters(GetUnits(), true));
    // At -1 the tag is left out, and the reading column keeps the value it already has.
    if (collectionTimeUnit != -1)
        WriteIntTag(stream, kTagColumnCollectionTimeUnit, collectionTimeUnit);
    WriteFlagTag(stream, kTagColumnProtected, isProtected);
    WriteFlagTag(stream, kTagColumnUserEditable, userEditable);
    // Says again what the data type tag below says. On reading, a set flag makes the column text
    // and a clear one does nothing, so the data type, coming second, has the last word.
    WriteFlagTag(stream, kTagColumnTreatAsText, dataType == kColumnDataText);
    WriteIntTag(stream, kTagColumnDataType, dataType);
    WriteIntTag(stream, kTagStartTime, startTime);
    WriteValueTag(stream, kTagTimeOfDayFormat, timeOfDayFormat);
    WriteFlagTag(stream, kTagColumnUserCreated, userCreated);
    WriteIntTag(stream, kTagColumnPPStyle, ppStyle);
    WriteIntTag(stream, kTagColumnPPSize, ppSize);
    // Must stay ahead of the automatic flag: reading the interval turns that flag off, and the tag
    // after it then restores the saved setting. The other way round, an automatic interval would
    // come back as a fixed one.
    WriteIntTag(stream, kTagColumnDisplayPPInterval, ppInterval);
    WriteFlagTag(stream, kTagColumnDisplayPPIntervalAuto, ppIntervalAuto);
    WriteFlagTag(stream, kTagColumnDisplayPPFromColumn, ppFromColumn);
    WriteUnsignedTag(stream, kTagColumnDisplayPPColumnID, ppColumnID);
    WriteFlagTag(stream, kTagColumnUseErrorCalculations, useErrorCalculations);
    WriteFlagTag(stream, kTagColumnErrorFixed, errorFixed);
    WriteFlagTag(stream, kTagColumnErrorConstant, errorConstant);
    WriteRealTag(stream, kTagColumnErrorValue, errorValue);
    WriteUnsignedTag(stream, kTagColumnErrorColumnID, errorColumnID);
    WriteFlagTag(stream, kTagColumnForceScientific, forceScientific);
    WriteFlagTag(stream, kTagColumnSensorColumn, sensorColumn);
    WriteFlagTag(stream, kTagColumnSensorInputColumn, sensorInputColumn);
    WriteFlagTag(stream, kTagColumnAllowUserDelete, allowUserDelete);
    WriteValueTag(stream, kTagColumnMatchTag, matchTag);
    WriteIntTag(stream, kTagColumnStartCollectTime, startCollectTime);
    WriteFlagTag(stream, kTagColumnGenerateValues, generateValues);
    WriteIntTag(stream, kTagColumnGenerateType, generateType);
    WriteRealTag(stream, kTagColumnStart, generateStart);
    WriteRealTag(stream, kTagColumnEnd, generateEnd);
    WriteRealTag(stream, kTagColumnIncrement, generateIncrement);
    WriteUnsignedTag(stream, kTagColumnNameStart, generateNameStart);
    WriteUnsignedTag(stream, kTagColumnNumber, generateCount);
    // Taken from the sensor preference and not from a member of the column; reading passes it back
    // through SetSensorPreferenceFlag.
    WriteFlagTag(stream, kTagColumnShowLiveReadout, LoadSensorPreferenceFlag());
    WriteUnsignedTag(stream, kTagColumnLastDataCollectedMode, lastDataCollectedMode);
    WriteValueTag(stream, kTagMorvaneCalcEquation, calcEquation);
    WriteValueTag(stream, kTagZQCalcEquationDependentStores,
                  ConvertIDVectorToString(GetDependentColumnIDs(false), false, true));

    // A derived column writes its cells in mode 2 but not in mode 0; mode 1 or a cleared saveCells
    // stops them for any column. The list comes last because ReadCellLines depends on the data
    // type read before it.
    const int32_t saveMode = CurrentDocumentSaveMode();
    if (saveMode != 1 && (!IsDerivedColumn() || saveMode == 2) && saveCells)
        WriteCellLines(stream);

    WriteEndTag(stream, kTagDataColumn, true);
}

void GColumn::WriteCellLines(std::wostream* stream)
{
    // The whole column is counted at once, before its first cell is written.
    AdvanceSaveMonitor(uint32_t(cells.size()));
    WriteStartTag(stream, kTagColumnCells, true);
    if (cells.empty())
        *stream << L"Z2 1:\n";
    else
    {
        // One writer serves the whole column, which saves setting up a stream for every cell.
        RealWriter writer(stream);
        for (const GCell& cell : cells)
        {
            if (cell.state == kCellStateValid && cell.kind == kCellKindNumber)
            {
                // Only finite values go out as plain lines. The escaped form brings the others
                // back as NaN in a numeric column.
                if (std::isfinite(cell.value))
                    *stream << writer.Text(cell.value) << L'\n';
                else
                    *stream << L"Z1 1:#\n";
                continue;
            }
            *stream << L'Z' << ConvertLongToString(cell.state) << L' ' << ConvertLongToString(cell.kind) << L':'
                    << (cell.kind == kCellKindNumber ? NumberPayload(cell.value) : TextPayload(cell.text)) << L'\n';
        }
    }
    WriteEndTag(stream, kTagColumnCells, true);
}

// --- Reading ----------------------------------------------------------------------------

bool GColumn::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GColumn", "ProcessTag", __LINE__);
    // This first switch only picks out the tags handled here, so that the content of the others is
    // left unread for the base class. A new tag belongs in both switches: missing here it goes to
    // GTLXData, and missing below its content is read and dropped.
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
    default:
        return GTLXData::ProcessTag(reader, tag);
    }

    // Lives until the method returns, so it spans all the setters below and the reading of the
    // cells.
    StSilentBroadcast silent(this);
    const cppstring content = reader->GetTagContent(tag);
    // The tag was one of this column's, hence true; the failure itself stays recorded in the
    // reader, and no member has changed.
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
        // Negative times become 0: -5 is read as 0, 5 stays 5.
        startTime = std::max<int32_t>(ConvertStringToInt(content), 0);
        break;
    case kTagColumnStartCollectTime:
        startCollectTime = ConvertStringToInt(content);
        break;
    case kTagColumnPPStyle:
        ppStyle = ConvertStringToInt(content);
        break;
    case kTagColumnPPSize:
        // Held between 0 and kMaxPPSize, whatever the stream says.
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
        timeOfDayFormat = content;
        break;
    case kTagMorvaneCalcEquation:
        calcEquation = content;
        break;
    // Two tag names fill the same member here, as they do for the sensor, sensor-input and
    // user-delete flags below. WriteToXMBLStream writes only the first of each pair; if a stream
    // has both, the later one wins.
    case kTagColumnMatchTag:
    case kTagColumnAutoIDInstanceID:
        matchTag = content;
        break;
    case kTagColumnProtected:
        isProtected = ReadFlag(content);
        break;
    case kTagColumnUserEditable:
        userEditable = ReadFlag(content);
        break;
    case kTagColumnUserCreated:
        userCreated = ReadFlag(content);
        break;
    case kTagColumnDisplayPPIntervalAuto:
        ppIntervalAuto = ReadFlag(content);
        break;
    case kTagColumnDisplayPPFromColumn:
        ppFromColumn = ReadFlag(content);
        break;
    case kTagColumnUseErrorCalculations:
        useErrorCalculations = ReadFlag(content);
        break;
    case kTagColumnErrorFixed:
        errorFixed = ReadFlag(content);
        break;
    case kTagColumnErrorConstant:
        errorConstant = ReadFlag(content);
        break;
    case kTagColumnForceScientific:
        forceScientific = ReadFlag(content);
        break;
    case kTagColumnGenerateValues:
        generateValues = ReadFlag(content);
        break;
    case kTagColumnSensorColumn:
    case kTagColumnAutoIDSensorColumn:
        sensorColumn = ReadFlag(content);
        break;
    case kTagColumnSensorInputColumn:
    case kTagColumnAutoIDSensorInputColumn:
        sensorInputColumn = ReadFlag(content);
        break;
    case kTagColumnAllowUserDelete:
    case kTagColumnAutoIDAllowUserDelete:
        allowUserDelete = ReadFlag(content);
        break;
    case kTagColumnTreatAsText:
        // A clear flag is ignored, so it cannot undo a data type that was read before it.
        if (ReadFlag(content))
            SetDataType(kColumnDataText);
        break;
    case kTagColumnDataType:
    {
        const int32_t type = ConvertStringToInt(content);
        // A number outside the known types falls back to numeric.
        SetDataType(type >= kColumnDataNumeric && type <= kColumnDataText ? type : kColumnDataNumeric);
        break;
    }
    case kTagColumnDisplayPPInterval:
        // An interval from the stream is replaced by what NearestPPInterval gives for it, and it
        // counts as chosen by hand until an automatic flag follows.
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
        SetSensorPreferenceFlag(ReadFlag(content));
        // One such tag from any column is enough to clear the document's mark that they are
        // missing.
        if (GDocument* document = FindDocument())
            document->LiveReadoutTagsMissing = false;
        break;
    case kTagColumnCells:
    {
        // A list that runs to the end of the stream was cut short.
        const std::wistream* stream = reader->GetStream();
        const bool truncated = stream != nullptr && stream->eof();
        // A truncated list is not parsed at all, so none of its cells are added. A malformed line
        // stops the parsing there, and the cells before it stay in the column.
        if (truncated || !ReadCellLines(content))
            reader->MarkReadError(reader->GetCurrentTagName());
        break;
    }
    default:
        break;
    }
    return true;
}

bool GColumn::ReadCellLines(const cppstring& content)
{
    // Depends on the data type tags having been read already. In a text column the payload of
    // every escaped line is kept as text, even one marked as a number.
    const int32_t defaultKind = dataType == kColumnDataText ? kCellKindText : kCellKindNumber;
    uint32_t pendingEmpty = 0;
    size_t start = 0;
    while (start < content.size())
    {
        size_t end = start;
        while (end < content.size() && !IsLineEnd(content[end]))
            ++end;
        const cppstring line = content.substr(start, end - start);
        // Steps over one line-end character. After a last line without one, start lands past the
        // end and the loop stops.
        start = end + 1;
        // The indentation of the end tag stands on a line of its own.
        if (line.find_first_not_of(L" \t") == cppstring::npos)
            continue;

        GCell cell;
        cell.kind = defaultKind;
        int32_t escapeState = kCellStateValid;
        // A "Z" anywhere sends the line to the escape branch, where it must be the first character
        // after any blanks; "5 Z" therefore fails the whole list.
        if (line.find(L'Z') == cppstring::npos)
        {
            // A plain line that is no number still makes a cell, holding NaN, so the rows after it
            // keep their places. Plain lines give number cells in text columns too.
            double value = kNaN;
            if (!ParseReal(line, &value))
                value = kNaN;
            cell.kind = kCellKindNumber;
            cell.value = value;
            AdjustPrecisionForValue(value);
        }
        else
        {
            size_t pos = 0;
            while (pos < line.size() && (line[pos] == L' ' || line[pos] == L'\t'))
                ++pos;
            int32_t escapeKind = 0;
            if (pos >= line.size() || line[pos] != L'Z')
                return false;
            ++pos;
            // For "Z2 1:" this reads state 2, passes over the blank and reads kind 1, leaving the
            // position at the colon.
            if (!ReadLineInteger(line, &pos, &escapeState) || !ReadLineInteger(line, &pos, &escapeKind))
                return false;
            const size_t colon = line.find(L':', pos);
            if (colon == cppstring::npos)
                return false;
            // The state and kind come straight from the stream, so both are checked before they
            // reach a cell.
            if (escapeState < kCellStateValid || escapeState > kCellStateStruckOut ||
                (escapeKind != kCellKindNumber && escapeKind != kCellKindText))
                return false;
            // Only the first colon after the kind divides the line, so a text such as "a:b" keeps
            // its own.
            const cppstring payload = line.substr(colon + 1);
            if (defaultKind != kCellKindNumber || escapeKind == kCellKindText)
            {
                cell.kind = kCellKindText;
                cell.text = TextFromPayload(payload);
            }
            else if (!payload.empty() && payload[0] == L'#')
            {
                cell.kind = kCellKindNumber;
                cell.value = kNaN;
            }
            else
            {
                // A payload marked as a number that does not convert to a finite value is kept as
                // text, so its characters are not lost.
                const double value = ConvertStringToReal(payload);
                if (std::isfinite(value))
                {
                    cell.kind = kCellKindNumber;
                    cell.value = value;
                    AdjustPrecisionForValue(value);
                }
                else
                {
                    cell.kind = kCellKindText;
                    cell.text = TextFromPayload(payload);
                }
            }
        }
        cell.state = escapeState;
        if (cell.state == kCellStateEmpty)
        {
            ++pendingEmpty;
            continue;
        }
        for (; pendingEmpty > 0; --pendingEmpty)
            AppendValue(kNaN);
        // Text, NaN and cells in any other state are stored but kept out of the cached value and
        // the statistics; they set checkSorted instead.
        const bool countsForStatistics =
            cell.state == kCellStateValid && cell.kind == kCellKindNumber && std::isfinite(cell.value);
        // Copied out because the cell is moved into the list before the value is used again.
        const double value = cell.value;
        cells.push_back(std::move(cell));
        if (countsForStatistics)
        {
            SetCachedValue(value);
            UpdateStatisticsForNewValue(value);
        }
        else
            checkSorted = true;
    }
    // Posted, not called directly, and only once all lines have been read; a malformed line
    // returns before this point. A column without a source has nobody to tell.
    if (GetDataSourceID() != 0)
        PostAsyncMessageToID(GetDataSourceID(), kMsgRecomputeAfterRead, "GColumn", "ReadCellLines", __LINE__);
    return true;
}
