/*
 * Builds the script text of map markers by filling line templates, one record at a time, into a
 * growing block. AppendRecord formats the number and both coordinates, then has AppendLine cut
 * each template at its placeholders and join the literal pieces with the values. Values pass
 * through the escaper on the way in, while template text and the record number go in unchanged.
 */
#include "core/gps/GMapPageRecords.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
const wchar_t kHexDigits[] = L"0123456789ABCDEF";

void AppendUnicodeEscape(wchar_t c, cppstring& out)
{
    const uint32_t code = uint32_t(c);
    out += L"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(code >> shift) & 0xF];
}

// The positions of the placeholder in the text, left to right, never
// overlapping; none for an empty placeholder.
template <class Visit> void SplitAt(const cppstring& text, const cppstring& placeholder, Visit visit)
{
    // Each piece is passed on with whether a placeholder follows it: "a#b#" cut at "#" gives "a"
    // true, "b" true and "" false. Text without a placeholder comes through whole.
    size_t start = 0;
    if (!placeholder.empty())
        for (size_t at = text.find(placeholder); at != cppstring::npos; at = text.find(placeholder, start))
        {
            visit(text.substr(start, at - start), true);
            start = at + placeholder.size();
        }
    visit(text.substr(start), false);
}
}   // namespace

GMapPageRecords::Texts GMapPageRecords::TextsFromStrings()
{
    Texts texts;
    texts.numSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_HTML_NUM_SUB");
    texts.valueSub = GetStringByKey(L"IDSX_GOOGLE_MAPS_HTML_VALUE_SUB");
    // The order matters: AppendRecord picks the lines by index.
    const wchar_t* keys[5] = {L"IDSX_GOOGLE_MAPS_HTML_RECORD_LINE1", L"IDSX_GOOGLE_MAPS_HTML_RECORD_LINE2",
                              L"IDSX_GOOGLE_MAPS_HTML_RECORD_LINE3", L"IDSX_GOOGLE_MAPS_HTML_RECORD_LINE4",
                              L"IDSX_GOOGLE_MAPS_HTML_RECORD_LINE5"};
    for (int k = 0; k < 5; ++k)
        texts.lines[k] = GetStringByKey(keys[k]);
    return texts;
}

void GMapPageRecords::AppendEscapedForScriptString(const cppstring& text, cppstring& out)
{
    // One pass over the input, so the & of an entity just written is not escaped again.
    for (wchar_t c : text)
    {
        switch (c)
        {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += L"&#39;";
            break;
        case L'\\':
            out += L"\\\\";
            break;
        case L'\n':
            out += L"<br>";
            break;
        case L'\r':
            break;
        default:
            // Where wchar_t has 16 bits, surrogate halves arrive one by one and are each escaped
            // here, so a pair stays a pair.
            if (uint32_t(c) < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF))
                AppendUnicodeEscape(c, out);
            else if (uint32_t(c) > 0xFFFF && uint32_t(c) <= 0x10FFFF)
            {
                // Outside the basic plane: as its surrogate pair.
                const uint32_t v = uint32_t(c) - 0x10000;
                // U+1F600 gives v = 0xF600, so the halves are 0xD83D and 0xDE00.
                AppendUnicodeEscape(wchar_t(0xD800 + (v >> 10)), out);
                AppendUnicodeEscape(wchar_t(0xDC00 + (v & 0x3FF)), out);
            }
            else if (uint32_t(c) > 0x10FFFF)
                out += wchar_t(0xFFFD);   // no character
            else
                out += c;
        }
    }
}

cppstring GMapPageRecords::EscapeForScriptString(const cppstring& text)
{
    cppstring out;
    out.reserve(text.size() + text.size() / 4);
    AppendEscapedForScriptString(text, out);
    return out;
}

cppstring GMapPageRecords::FormatCoordinate(double degrees)
{
    return ConvertRealToString(degrees, 9, kRealFormatFixed, true);
}

void GMapPageRecords::Reserve(size_t records)
{
    // Allows 24 characters beyond the template for each line's number and value; a longer
    // annotation only makes the block grow later.
    size_t perRecord = 0;
    for (const cppstring& line : fTexts.lines)
        perRecord += line.size() + 24;
    fBlock.reserve(records * perRecord);
}

void GMapPageRecords::AppendLine(int k, const cppstring& number, const cppstring* value)
{
    // Cuts at the number first, then cuts each piece at the value. With a null value the value
    // placeholder is put back as text.
    SplitAt(fTexts.lines[k], fTexts.numSub, [&](const cppstring& piece, bool numberFollows) {
        SplitAt(piece, fTexts.valueSub, [&](const cppstring& literal, bool valueFollows) {
            fBlock += literal;
            if (valueFollows && value != nullptr)
                AppendEscapedForScriptString(*value, fBlock);
            else if (valueFollows)
                fBlock += fTexts.valueSub;
        });
        if (numberFollows)
            fBlock += number;
    });
}

void GMapPageRecords::AppendRecord(uint32_t n, double longitude, double latitude, const cppstring& annotation,
                                   const cppstring* label, bool openAll)
{
    const cppstring number = ConvertUnsignedLongToString(n);
    const cppstring longitudeText = FormatCoordinate(longitude);
    const cppstring latitudeText = FormatCoordinate(latitude);
    AppendLine(0, number, &longitudeText);
    AppendLine(1, number, &latitudeText);
    AppendLine(2, number, &annotation);
    // An empty label still gives its line; only a null one leaves it out.
    if (label != nullptr)
        AppendLine(3, number, label);
    if (openAll)
        AppendLine(4, number, nullptr);
}
