// Number entries that give back the exact value the program wrote into
// them while the person leaves their text as written: a plain OK keeps a
// stored number whole, not cut to the digits of its text.
#pragma once

#include <map>
#include <utility>

#include "core/foundation/cppstring.h"

class GKeptNumberEntries
{
public:
    // Writes the value as general text (12 digits) into the entry and keeps it.
    void Write(void* window, int entryID, double value);
    // The kept value while the entry shows the text written for it; else the
    // entry's text read as a number (NaN for none).
    double Read(void* window, int entryID) const;

private:
    std::map<int, std::pair<cppstring, double>> fWritten;
};
