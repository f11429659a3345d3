// The program's one text type: a wide string of 4-byte characters, one
// Unicode code point each.
#pragma once

#include <string>
#include <vector>

class cppstring : public std::wstring
{
public:
    using std::wstring::wstring;
    cppstring() = default;
    cppstring(const std::wstring& s) : std::wstring(s) {}
    cppstring(std::wstring&& s) : std::wstring(std::move(s)) {}
    // A one-character text.
    explicit cppstring(wchar_t c) : std::wstring(1, c) {}

    using std::wstring::operator=;
};

static_assert(sizeof(wchar_t) == 4, "cppstring needs 4-byte characters");
static_assert(sizeof(cppstring) == sizeof(std::wstring), "cppstring adds no data members");

typedef std::vector<cppstring> cppstringVector;

namespace std
{
template <> struct hash<cppstring> : hash<wstring>
{
};
}
