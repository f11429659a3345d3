// The record of the wavelength selection dialog: a spectrometer's spectrum,
// its wavelengths and which of them are collected, and the collection mode.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

// What a column of the spectrum is: its name (the quantity text), short
// name and units.
struct SWavelengthColumnDescription
{
    cppstring name;
    cppstring shortName;
    cppstring units;
};

struct SWavelengthSelection
{
    enum : uint32_t
    {
        kModeTimeBased = 0,
        kModeEventsWithEntry = 1,
        kModeFullSpectrum = 4
    };

    // At least two; the second holds the value at each wavelength.
    std::vector<std::vector<double>> spectrumColumns;
    // At least two; the second one's name is the quantity text.
    std::vector<SWavelengthColumnDescription> columnDescriptions;
    std::vector<double> wavelengths;
    std::vector<cppstring> wavelengthLabels;
    std::vector<bool> selected;
    std::vector<bool> selectable;
    uint32_t mode = kModeTimeBased;
    bool useRanges = false;
    cppstring eventColumnName;
    cppstring eventText2;
    cppstring eventText3;
    cppstring titleText;
};
