// Small helpers shared by the columns, the meters and the analysis boxes.
#pragma once

// The mode argument of ConvertRealToString for a data object's display
// flags: 4 scientific, else 1 decimal places, else 2 significant figures.
inline int GetNumberFormatMode(bool precisionDecimal, bool forceScientific)
{
    if (forceScientific)
        return 4;
    return precisionDecimal ? 1 : 2;
}
