/*
 * Holds the description of a port and turns it into one XML element and back. Writing escapes the
 * text values, and reading relies on that: the end of the element and the closing quotes are found
 * by plain character search. Type, location and display name make the trip; the second location,
 * the two numbers and the blob are not written. Equality, however, compares all of them.
 */
#include "core/devices/GPortRef.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "core/foundation/GTextUtils.h"

namespace
{
const wchar_t kElementName[] = L"PortRef";
const wchar_t kPortTypeName[] = L"PortType";
const wchar_t kLocationName[] = L"Location";
const wchar_t kDisplayNameName[] = L"DisplayName";

struct Entity
{
    wchar_t character;
    const wchar_t* text;
};
// The ampersand first, so that escaping never meets its own output.
const Entity kEntities[] = {{L'&', L"&amp;"}, {L'"', L"&quot;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}};

cppstring EscapeValue(const cppstring& value)
{
    cppstring out;
    out.reserve(value.size());
    for (wchar_t c : value)
    {
        // Stays null for an ordinary character, which is then copied as it is.
        const wchar_t* replacement = nullptr;
        for (const Entity& entity : kEntities)
            if (c == entity.character)
                replacement = entity.text;
        if (replacement != nullptr)
            out += replacement;
        else
            out += c;
    }
    return out;
}

// One pass from the left: "&amp;quot;" is "&quot;" again, never '"'.
cppstring UnescapeValue(const cppstring& value)
{
    // Each escape begins with an ampersand, so a value without one needs no work.
    if (value.find(L'&') == cppstring::npos)
        return value;
    cppstring out;
    out.reserve(value.size());
    size_t i = 0;
    while (i < value.size())
    {
        bool replaced = false;
        if (value[i] == L'&')
            for (const Entity& entity : kEntities)
            {
                const size_t length = std::wcslen(entity.text);
                if (value.compare(i, length, entity.text) == 0)
                {
                    out += entity.character;
                    i += length;
                    replaced = true;
                    break;
                }
            }
        // An ampersand that starts none of the four escapes is kept as plain text, and the scan
        // moves on by one character.
        if (!replaced)
            out += value[i++];
    }
    return out;
}

// The first place at or after from where the name stands outside a quoted
// value (a value may hold the name of another attribute as text).
size_t FindAttributeName(const cppstring& text, const cppstring& name, size_t from)
{
    // The scan has to start outside a value, as each quote flips the state. Quotes inside written
    // values do not disturb it, because they are escaped.
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i)
    {
        if (text[i] == L'"')
            quoted = !quoted;
        else if (!quoted && text.compare(i, name.size(), name) == 0)
            return i;
    }
    return cppstring::npos;
}
}

// Both locations start out the same; ParseAttributes later sets only the first.
GPortRef::GPortRef(int32_t type, const cppstring& portLocation, const cppstring& name, int32_t first, int32_t second,
                   const uint8_t* blobBytes, uint32_t blobBytesSize)
    : portType(type), location(portLocation), secondLocation(portLocation), displayName(name), firstNumber(first),
      secondNumber(second)
{
    SetBlob(blobBytes, blobBytesSize);
}

void GPortRef::SetBlob(const uint8_t* bytes, uint32_t size)
{
    // The bytes are copied, so the caller keeps its buffer. Null or a size of 0 empties the blob.
    if (bytes != nullptr && size != 0)
        fBlob.assign(bytes, bytes + size);
    else
        fBlob.clear();
}

bool GPortRef::operator==(const GPortRef& other) const
{
    if (portType != other.portType || location != other.location || secondLocation != other.secondLocation ||
        displayName != other.displayName || firstNumber != other.firstNumber || secondNumber != other.secondNumber)
        return false;
    return fBlob == other.fBlob;
}

void GPortRef::WriteAttributes(std::wostream* stream) const
{
    if (stream == nullptr)
        return;
    // The type is a number and needs no escaping; the two texts may hold quotes or angle brackets
    // and do.
    cppstring text = L"<";
    text += kElementName;
    text += L" ";
    text += kPortTypeName;
    text += L"=\"" + ConvertLongToString(portType) + L"\" ";
    text += kLocationName;
    text += L"=\"" + EscapeValue(location) + L"\" ";
    text += kDisplayNameName;
    text += L"=\"" + EscapeValue(displayName) + L"\" />";
    stream->write(text.data(), std::streamsize(text.size()));
}

void GPortRef::ToAttributeString(cppstring* text) const
{
    if (text == nullptr)
        return;
    std::wostringstream stream;
    WriteAttributes(&stream);
    *text = stream.str();
}

int32_t GPortRef::ParseAttributes(const cppstring& text)
{
    // Without the element name or a closing bracket nothing is changed.
    const size_t element = text.find(kElementName);
    if (element == cppstring::npos)
        return -1;
    const size_t start = element + std::wcslen(kElementName);
    if (start >= text.size() || text.find(L'>') == cppstring::npos)
        return -1;

    // The order here fixes the meaning of which below: 0 type, 1 location, 2 display name. The
    // order in the text does not matter, since each search begins again at start.
    const wchar_t* const names[] = {kPortTypeName, kLocationName, kDisplayNameName};
    for (int which = 0; which < 3; ++which)
    {
        const cppstring name = names[which];
        const size_t at = FindAttributeName(text, name, start);
        // A missing attribute, like an unclosed or empty value further down, leaves its field as
        // it was. An object that is used again therefore keeps its former display name when the
        // text holds an empty one.
        if (at == cppstring::npos)
            continue;
        const size_t q1 = text.find(L'"', at + name.size());
        if (q1 == cppstring::npos)
            continue;
        const size_t q2 = text.find(L'"', q1 + 1);
        if (q2 == cppstring::npos)
            continue;
        // Unescaped only after both quotes are found; done earlier, an escaped quote inside the
        // value would end it too soon.
        const cppstring value = UnescapeValue(text.substr(q1 + 1, q2 - q1 - 1));
        if (value.empty())
            continue;
        if (which == 0)
            portType = ConvertStringToInt(value);
        else if (which == 1)
            location = value;
        else
            displayName = value;
    }
    return -1;
}

int32_t GPortRef::ReadAttributes(std::wistream* stream)
{
    if (stream == nullptr)
        return -1;
    cppstring text;
    // Reads up to the first closing bracket, which is the element's end because brackets inside
    // values are written escaped. What follows stays in the stream.
    std::getline(*stream, text, L'>');
    if (text.empty())
        return -1;
    // getline drops the bracket, and ParseAttributes refuses a text without one.
    text += L'>';
    ParseAttributes(text);
    return -1;
}
