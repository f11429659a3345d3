/*
 * Keeps a separate low and high pair for linear and logarithmic scales and moves them between a
 * stored range and two text entries. Load comes first: it seeds both pairs and clears the edited
 * flags. SwitchScale then swaps the pair on show, and Read checks the ends and hands them back.
 * The entries hold rounded text, so the edited flags decide whether Read parses an entry or leaves
 * the caller's value alone.
 */
#include "core/dialogs/GMeterRangeEntries.h"

#include <cmath>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
cppstring RangeNumberText(double value) { return ConvertRealToString(value, 3, kRealFormatGeneral, false); }
}   // namespace

void GMeterRangeEntries::Load(void* window, bool log, double low, double high, bool showLow, bool showHigh)
{
    if (log)
    {
        fLogLow = low;
        fLogHigh = high;
        fLinearLow = 0.0;
        fLinearHigh = 100.0;
    }
    else
    {
        fLinearLow = low;
        fLinearHigh = high;
        fLogLow = 1.0;
        fLogHigh = 1000000.0;
    }
    if (showLow)
        OSSetControlText(window, fLowID, RangeNumberText(low));
    if (showHigh)
        OSSetControlText(window, fHighID, RangeNumberText(high));
    // Cleared after the writes above, so an edit notice raised during them cannot leave a flag
    // set.
    fLowEdited = fHighEdited = false;
}

void GMeterRangeEntries::SwitchScale(void* window, bool log)
{
    // Both entries are read before either is rewritten. After loading a linear 0 to 50, switching
    // to log shows 1 and 1000000, and switching back shows 0 and 50 again.
    const double low = GetEntryNumber(window, fLowID);
    const double high = GetEntryNumber(window, fHighID);
    if (log)
    {
        fLinearLow = low;
        fLinearHigh = high;
    }
    else
    {
        fLogLow = low;
        fLogHigh = high;
    }
    OSSetControlText(window, fLowID, RangeNumberText(log ? fLogLow : fLinearLow));
    OSSetControlText(window, fHighID, RangeNumberText(log ? fLogHigh : fLinearHigh));
    // The entries now show other numbers than the stored ones.
    fLowEdited = fHighEdited = true;
}

bool GMeterRangeEntries::Read(void* window, bool logScale, bool applyLow, double* low, bool applyHigh,
                              double* high) const
{
    if (applyLow)
    {
        if (fLowEdited)
            *low = GetEntryNumber(window, fLowID);
        // An unedited end is checked too, so the caller must put the stored value in *low
        // beforehand.
        if (!std::isfinite(*low))
            return RefuseWithMessage(window, fMessages.invalidLow, fLowID);
        // Exactly 1 passes on a log scale; 0.5 is refused.
        if (logScale && *low < 1.0)
            return RefuseWithMessage(window, fMessages.badLogLow, fLowID);
    }
    if (applyHigh)
    {
        if (fHighEdited)
            *high = GetEntryNumber(window, fHighID);
        if (!std::isfinite(*high))
            return RefuseWithMessage(window, fMessages.invalidHigh, fHighID);
        if (logScale && *high < 1.0)
            return RefuseWithMessage(window, fMessages.badLogHigh, fHighID);
    }
    if (applyLow && applyHigh && AreNearlyEqual(*low, *high))
        return RefuseWithMessage(window, fMessages.equalEnds, fLowID);
    return true;
}
