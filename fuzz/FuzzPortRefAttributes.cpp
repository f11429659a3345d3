// Feeds arbitrary text (UTF-8 decoded) to the port reference's parser and to
// its stream reader.  Whatever reference comes out writes an attribute text
// that both read back to the same port type, location and display name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/devices/GPortRef.h"
#include "core/foundation/GTextUtils.h"

namespace
{
bool SameText(const GPortRef& a, const GPortRef& b)
{
    return a.portType == b.portType && a.location == b.location && a.displayName == b.displayName;
}

void CheckRoundTrip(const GPortRef& port)
{
    cppstring text;
    port.ToAttributeString(&text);
    GPortRef parsed;
    parsed.ParseAttributes(text);
    GPortRef read;
    std::wistringstream stream(text);
    read.ReadAttributes(&stream);
    if (!SameText(parsed, port) || !SameText(read, port))
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cppstring text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(data), size));

    GPortRef parsed(3, L"old place", L"old name", 1, 2);
    parsed.ParseAttributes(text);
    CheckRoundTrip(parsed);

    GPortRef read;
    std::wistringstream stream(text);
    read.ReadAttributes(&stream);
    CheckRoundTrip(read);
    // The members the text form never holds stay as they were.
    if (parsed.secondLocation != L"old place" || parsed.firstNumber != 1 || parsed.secondNumber != 2)
        std::abort();
    return 0;
}
