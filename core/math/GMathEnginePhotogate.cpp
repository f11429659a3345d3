// Photogate timing built-ins: intervals and mid times between gate events.
#include <cmath>
#include <limits>

#include "core/math/GMathEngine.h"
#include "core/foundation/GNumberConstants.h"
#include "core/math/GTreeNode.h"

namespace
{

// A state cell is an event of the state only when it is exactly 0 or 1.
bool IsEvent(double cell, double state) { return std::isfinite(cell) && cell == state; }
}

// Walks the rows with one index shared by both state columns, alternating between looking for an
// opening event in first and a closing event in second. Each finished interval gives one value,
// placed at the row that closed it; the other entries are NaN.
GTreeValue PhotogateEventTimes(double firstState, double secondState, bool difference, uint32_t passOver,
                               const GTreeValue& times, const GTreeValue& first, const GTreeValue& second, int32_t code)
{
    GArgumentChecks checks(code);
    checks.Column(times, 1).Column(first, 2);
    // The check goes by address: a caller with a single state column passes the same object twice,
    // and it is then not checked again as argument 3.
    if (&second != &first)
        checks.Column(second, 3);
    GTreeValue result;
    result.number = kNaN;
    if (!checks.Report())
        return result;
    result.scalar = false;
    const std::vector<double>& t = times.values;
    const std::vector<double>& s1 = first.values;
    const std::vector<double>& s2 = second.values;
    if (t.empty() || s1.empty() || s2.empty())
        return result;
    // A row the time column lacks has no time.
    auto timeAt = [&t](size_t r) { return r < t.size() ? t[r] : kNaN; };

    std::vector<double>& out = result.values;
    // The extra entry is for a last closing row that does not open a new interval: it gives its
    // value and then a NaN.
    out.reserve(s1.size() + 1);
    size_t r = 0;
    bool seekingFirst = true;
    bool firstSeen = false;
    uint32_t remaining = passOver;
    double t1 = kNaN;
    for (;;)
    {
        if (seekingFirst)
        {
            if (r >= s1.size())
                break;
            if (IsEvent(s1[r], firstState))
            {
                t1 = timeAt(r);
                // Only the first opening row adds a NaN. A later one adds nothing, because its
                // interval was preceded by a closing row that was tested twice; adding one here
                // would shift the later values down.
                if (!firstSeen)
                {
                    out.push_back(kNaN);
                    firstSeen = true;
                }
                ++r;
                seekingFirst = false;
            }
            else
            {
                out.push_back(kNaN);
                ++r;
            }
            continue;
        }
        if (r >= s2.size())
            break;
        if (IsEvent(s2[r], secondState))
        {
            // Closing events still to be passed over inside this interval; the count is set again
            // after each finished interval.
            if (remaining > 0)
            {
                out.push_back(kNaN);
                --remaining;
                ++r;
                continue;
            }
            // If either event has no time, the NaN carries through the arithmetic and the interval
            // still closes.
            const double t2 = timeAt(r);
            out.push_back(difference ? t2 - t1 : (t2 + t1) * 0.5);
            remaining = passOver;
            // The closing row may open the next interval: tested again.
            seekingFirst = true;
            continue;
        }
        out.push_back(kNaN);
        ++r;
    }
    return result;
}

namespace
{
// The settings are template arguments so that each built-in becomes a plain function taking only
// the argument list, as the registration calls below need.
template <int32_t Code, int First, int Second, bool Difference, uint32_t PassOver>
GTreeValue Photogate(GBuiltinArguments& a)
{
    const GTreeValue& states = a.values[1];
    // Without a third argument the one state column serves for both events.
    return PhotogateEventTimes(double(First), double(Second), Difference, PassOver, a.values[0], states,
                               a.count >= 3 ? a.values[2] : states, Code);
}
}

void RegisterPhotogateBuiltins()
{
    // With PassOver 1, a column 1, 0, 1, 0, 1 at times 0 to 4 opens at row 0, passes over row 2
    // and closes at row 4 with 4 - 0 = 4. Row 4 then opens the next period.
    RegisterBuiltinFunction(kNodePendulumPeriod, Photogate<kNodePendulumPeriod, 1, 1, true, 1>);
    RegisterBuiltinFunction(kNodeUnblockedMidTimes, Photogate<kNodeUnblockedMidTimes, 0, 0, false, 0>);
    RegisterBuiltinFunction(kNodeUnblockedToBlockedMidTimes,
                            Photogate<kNodeUnblockedToBlockedMidTimes, 0, 1, false, 0>);
    RegisterBuiltinFunction(kNodeBlockedToUnblockedMidTimes,
                            Photogate<kNodeBlockedToUnblockedMidTimes, 1, 0, false, 0>);
    RegisterBuiltinFunction(kNodeBlockedMidTimes, Photogate<kNodeBlockedMidTimes, 1, 1, false, 0>);
    // States 0, 1, 0, 0 at times 0, 1, 2, 3 give NaN, NaN, 2, 1: row 2 closes the first interval
    // and opens the second.
    RegisterBuiltinFunction(kNodeUnblockedToUnblocked, Photogate<kNodeUnblockedToUnblocked, 0, 0, true, 0>);
    RegisterBuiltinFunction(kNodeUnblockedToBlocked, Photogate<kNodeUnblockedToBlocked, 0, 1, true, 0>);
    RegisterBuiltinFunction(kNodeBlockedToUnblocked, Photogate<kNodeBlockedToUnblocked, 1, 0, true, 0>);
    RegisterBuiltinFunction(kNodeBlockedToBlocked, Photogate<kNodeBlockedToBlocked, 1, 1, true, 0>);
}
