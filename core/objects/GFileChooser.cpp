/*
 * Splits a filter text into filters, each a name followed by its patterns:
 * "Text|*.txt;*.csv|All|*.*" gives {Text, *.txt, *.csv} and {All, *.*}.
 */
#include "core/objects/GFileChooser.h"

GFileFilterList ParseFileFilterText(const cppstring& text)
{
    GFileFilterList filters;
    size_t pos = 0;
    for (;;)
    {
        size_t bar = text.find(L'|', pos);
        // A name shorter than two characters ends the parsing, as does a missing bar; filters
        // already collected are kept.
        if (bar == cppstring::npos || bar < pos + 2)
            break;
        std::vector<cppstring> filter;
        filter.push_back(text.substr(pos, bar - pos));

        size_t patternsStart = bar + 1;
        size_t patternsEnd = text.find(L'|', patternsStart);
        bool toEnd = patternsEnd == cppstring::npos;
        if (toEnd)
            patternsEnd = text.size();
        cppstring patterns = text.substr(patternsStart, patternsEnd - patternsStart);
        size_t start = 0;
        for (;;)
        {
            size_t semicolon = patterns.find(L';', start);
            if (semicolon == cppstring::npos)
            {
                // The last pattern is added even when empty, so "Name|" yields the name and one
                // empty pattern.
                filter.push_back(patterns.substr(start));
                break;
            }
            filter.push_back(patterns.substr(start, semicolon - start));
            start = semicolon + 1;
        }
        filters.push_back(filter);
        if (toEnd)
            break;
        pos = patternsEnd + 1;
    }
    return filters;
}
