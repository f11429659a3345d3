// The marker records of the map page: each record line with its record
// number and its one value put in, the values made safe for the quoted
// script strings the record lines put them in.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

class GMapPageRecords
{
public:
    // The record lines and their two placeholder texts (the strings files'
    // IDSX_GOOGLE_MAPS_HTML_* texts, or a test's).
    struct Texts
    {
        cppstring numSub;
        cppstring valueSub;
        cppstring lines[5];
    };
    static Texts TextsFromStrings();

    // The text as the inside of a quoted script string whose value the page
    // puts into its HTML: first HTML-escaped (& < > " '), then escaped for
    // the string literal (backslash, both quotes, U+2028, U+2029, lone
    // surrogates and every other control character as \uXXXX, characters
    // beyond the basic plane as surrogate pairs); a line feed becomes
    // "<br>", a carriage return goes.
    static cppstring EscapeForScriptString(const cppstring& text);
    static void AppendEscapedForScriptString(const cppstring& text, cppstring& out);

    // Nine decimals, "." whatever the decimal separator in use.
    static cppstring FormatCoordinate(double degrees);

    explicit GMapPageRecords(const Texts& texts) : fTexts(texts) {}

    // Appends the record numbered n: lines 1 to 3 with the longitude, the
    // latitude and the annotation; line 4 with the label when there is one;
    // line 5 when every annotation opens by default.  The placeholders are
    // replaced in each line before it joins the block, so no value is ever
    // searched again.
    void AppendRecord(uint32_t n, double longitude, double latitude, const cppstring& annotation,
                      const cppstring* label, bool openAll);

    const cppstring& GetBlock() const { return fBlock; }
    cppstring& GetBlock() { return fBlock; }
    void Reserve(size_t records);

private:
    // Line k (0-based) with n and the escaped value in it, appended.
    void AppendLine(int k, const cppstring& number, const cppstring* value);

    Texts fTexts;
    cppstring fBlock;
};
