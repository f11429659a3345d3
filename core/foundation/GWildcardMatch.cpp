#include "core/foundation/GWildcardMatch.h"

namespace
{
// Matches the set that starts just after "[" at p; on a match sets next just
// past its "]". An unclosed "[" matches itself as a plain character.
bool MatchSet(const cppstring& pattern, size_t p, wchar_t c, size_t* next, bool* isSet)
{
    size_t i = p;
    bool negate = false;
    if (i < pattern.size() && pattern[i] == L'!')
    {
        negate = true;
        ++i;
    }
    size_t first = i;
    // The first character of the set may be "]" itself.
    size_t close = pattern.find(L']', first < pattern.size() ? first + 1 : first);
    if (close == cppstring::npos)
    {
        *isSet = false;
        return false;
    }
    *isSet = true;
    bool found = false;
    for (size_t k = first; k < close; ++k)
    {
        wchar_t low = pattern[k];
        // A "-" between two characters makes a range, unless its left end is
        // not below its right end; a first or last "-" stands for itself.
        if (k + 2 < close && pattern[k + 1] == L'-' && low < pattern[k + 2])
        {
            if (c >= low && c <= pattern[k + 2])
                found = true;
            k += 2;
            continue;
        }
        if (c == low)
            found = true;
    }
    *next = close + 1;
    return found != negate;
}

bool Match(const cppstring& pattern, size_t p, const cppstring& name, size_t n)
{
    // Iterative with one back-track point for the latest "*".
    size_t starP = cppstring::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size())
        {
            wchar_t pc = pattern[p];
            if (pc == L'*')
            {
                starP = ++p;
                starN = n;
                continue;
            }
            if (pc == L'?')
            {
                ++p;
                ++n;
                continue;
            }
            if (pc == L'[')
            {
                size_t next = 0;
                bool isSet = false;
                bool matched = MatchSet(pattern, p + 1, name[n], &next, &isSet);
                if (isSet)
                {
                    if (matched)
                    {
                        p = next;
                        ++n;
                        continue;
                    }
                }
                else if (name[n] == pc)
                {
                    ++p;
                    ++n;
                    continue;
                }
            }
            else if (pc == name[n])
            {
                ++p;
                ++n;
                continue;
            }
        }
        if (starP == cppstring::npos)
            return false;
        p = starP;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}
}

bool MatchesWildcard(const cppstring& pattern, const cppstring& name) { return Match(pattern, 0, name, 0); }
