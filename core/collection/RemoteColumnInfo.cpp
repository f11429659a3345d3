/*
 * Turns a remote column description into lines of text and back. The writer streams the fields in
 * a fixed order, escaping texts so that each stays on one line; the reader takes the lines in the
 * same order through a small helper that remembers the first failure. Lines carry no field names,
 * so a field added, removed or moved on one side needs the same change on the other, or later
 * lines land in the wrong fields. The caller's record changes only when every line has been read.
 */
#include "core/collection/RemoteColumnInfo.h"

#include <cmath>
#include <limits>

#include "core/foundation/GTextUtils.h"

namespace
{
// The backslash is escaped too, which keeps the form reversible: a text of a backslash and an n is
// written with two backslashes before the n, and so does not come back as a line feed.
cppstring EscapeText(const cppstring& text)
{
    cppstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text)
    {
        if (c == L'\\')
            escaped += L"\\\\";
        else if (c == L'\n')
            escaped += L"\\n";
        else if (c == L'\r')
            escaped += L"\\r";
        else
            escaped += c;
    }
    return escaped;
}

bool UnescapeText(const cppstring& line, cppstring* text)
{
    text->clear();
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] != L'\\')
        {
            *text += line[i];
            continue;
        }
        // Steps onto the character after the backslash; a line that ends right there has a broken
        // escape.
        if (++i == line.size())
            return false;
        if (line[i] == L'\\')
            *text += L'\\';
        else if (line[i] == L'n')
            *text += L'\n';
        else if (line[i] == L'r')
            *text += L'\r';
        else
            return false;
    }
    return true;
}

// The stream writes NaN and the infinities as words that ParseReal does not take.
bool ReadDouble(const cppstring& line, double* value)
{
    if (ParseReal(line, value))
        return true;
    if (line == L"nan" || line == L"-nan")
        *value = std::numeric_limits<double>::quiet_NaN();
    else if (line == L"inf")
        *value = std::numeric_limits<double>::infinity();
    else if (line == L"-inf")
        *value = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

// Reads one field per call and latches ok: once a line fails, later calls take nothing more from
// the stream, so a caller can run through its fields and test ok once at the end.
class FieldReader
{
public:
    explicit FieldReader(std::wistream& stream) : fStream(stream) {}
    bool ok = true;

    void Text(cppstring* text)
    {
        cppstring line;
        if (Line(&line) && !UnescapeText(line, text))
            ok = false;
    }
    void Integer(int32_t* value)
    {
        cppstring line;
        if (Line(&line) && !IsIntegerString(line, value))
            ok = false;
    }
    // Set only when the line reads as the integer 1.
    void Flag(bool* flag)
    {
        // Starts at 0 so that a flag whose line was not read comes out false.
        int32_t value = 0;
        Integer(&value);
        *flag = value == 1;
    }
    void Double(double* value)
    {
        cppstring line;
        if (Line(&line) && !ReadDouble(line, value))
            ok = false;
    }

private:
    bool Line(cppstring* line)
    {
        if (ok && !ReadTextLine(fStream, *line))
            ok = false;
        return ok;
    }
    std::wistream& fStream;
};
}

std::wostream& WriteRemoteColumnInfo(std::wostream& stream, const RemoteColumnInfo& info)
{
    auto flag = [&stream](bool value) { stream << (value ? L"1" : L"0") << L'\n'; };
    stream << EscapeText(info.name) << L'\n' << EscapeText(info.shortName) << L'\n' << EscapeText(info.units) << L'\n'
           << EscapeText(info.equation) << L'\n';
    stream << info.equationType << L'\n';
    for (double k : info.coefficients)
        stream << k << L'\n';
    stream << info.auxiliaryValue << L'\n';
    flag(info.precisionDecimal);
    stream << info.precision << L'\n';
    flag(info.automaticDecimal);
    flag(info.forceScientific);
    stream << info.ppInterval << L'\n';
    flag(info.ppIntervalAuto);
    flag(info.isTime);
    flag(info.isIndependent);
    flag(info.isDependent);
    flag(info.sampleAtZero);
    flag(info.zeroAtCollection);
    flag(info.isCalculated);
    flag(info.isTrigger);
    stream << info.triggerValue << L'\n';
    // Only zero or not zero survives: a reserved byte of 7 is written as 1 and comes back as 1.
    for (uint8_t value : info.reserved)
        flag(value != 0);
    return stream;
}

std::wistream& ReadRemoteColumnInfo(std::wistream& stream, RemoteColumnInfo& info)
{
    RemoteColumnInfo read;
    FieldReader field(stream);
    field.Text(&read.name);
    field.Text(&read.shortName);
    field.Text(&read.units);
    field.Text(&read.equation);
    field.Integer(&read.equationType);
    for (double& k : read.coefficients)
        field.Double(&k);
    field.Double(&read.auxiliaryValue);
    field.Flag(&read.precisionDecimal);
    field.Integer(&read.precision);
    field.Flag(&read.automaticDecimal);
    field.Flag(&read.forceScientific);
    field.Integer(&read.ppInterval);
    field.Flag(&read.ppIntervalAuto);
    field.Flag(&read.isTime);
    field.Flag(&read.isIndependent);
    field.Flag(&read.isDependent);
    field.Flag(&read.sampleAtZero);
    field.Flag(&read.zeroAtCollection);
    field.Flag(&read.isCalculated);
    field.Flag(&read.isTrigger);
    field.Double(&read.triggerValue);
    for (uint8_t& value : read.reserved)
    {
        bool set = false;
        field.Flag(&set);
        value = set ? 1 : 0;
    }
    // A line that was read but did not parse leaves the stream's own state good, so the failure
    // has to be set on it here for the caller to see.
    if (field.ok)
        info = read;
    else
        stream.setstate(std::ios::failbit);
    return stream;
}
