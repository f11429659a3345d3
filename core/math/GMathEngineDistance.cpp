// Distances between consecutive positions: along the Earth's surface and
// through space.
#include <cmath>
#include <limits>

#include "core/math/GMathEngine.h"
#include "core/foundation/GNumberConstants.h"
#include "core/math/GTreeNode.h"

namespace
{
// Altitudes are divided by 1000 before they are added to this radius, so they are taken in metres
// while results come out in kilometres.
constexpr double kEarthRadiusKm = 6378.135;
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;

// The steps from the previous valid row, in km; the first valid row and
// every row missing a coordinate give NaN.
GTreeValue Distances(GBuiltinArguments& a, int32_t code, bool withAltitude)
{
    const GTreeValue& lat = a.values[0];
    const GTreeValue& lon = a.values[1];
    GArgumentChecks checks(code);
    checks.Column(lat, 1).Column(lon, 2);
    if (withAltitude)
        checks.Column(a.values[2], 3);
    if (!checks.Report())
        return GTreeValue();
    // Rows beyond the shortest column are dropped, so the result can be shorter than the longest
    // input.
    size_t n = std::min(lat.values.size(), lon.values.size());
    if (withAltitude)
        n = std::min(n, a.values[2].values.size());
    // Without altitude the constant 0.0 passes the finite test below, and the third argument is
    // never read.
    auto altitude = [&](size_t i) { return withAltitude ? a.values[2].values[i] : 0.0; };

    GTreeValue result;
    result.scalar = false;
    result.values.assign(n, kNaN);
    // The previous position advances only on usable rows, so a step bridges a gap: with rows 0 and
    // 2 usable and row 1 missing, the result is NaN, NaN, then the distance from row 0 to row 2.
    bool hasPrevious = false;
    size_t previous = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (!std::isfinite(lat.values[i]) || !std::isfinite(lon.values[i]) || !std::isfinite(altitude(i)))
            continue;
        if (hasPrevious)
        {
            const double phi1 = lat.values[previous] * kRadiansPerDegree;
            const double phi2 = lat.values[i] * kRadiansPerDegree;
            // No wrap at 180 degrees is needed, because only the cosine is used: going from 179 to
            // -179 gives -358 degrees, whose cosine equals that of 2.
            const double dLambda = lon.values[i] * kRadiansPerDegree - lon.values[previous] * kRadiansPerDegree;
            // The cosine of the central angle, not clamped.
            const double q = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(dLambda);
            if (withAltitude)
            {
                const double r1 = kEarthRadiusKm + altitude(previous) / 1000.0;
                const double r2 = kEarthRadiusKm + altitude(i) / 1000.0;
                // Law of cosines on the two radii. With no angle between the positions q is about
                // 1 and the root is about |r1 - r2|, so a climb of 1000 m gives about 1 km.
                result.values[i] = std::sqrt(r1 * r1 + r2 * r2 - 2.0 * r1 * r2 * q);
            }
            else
                result.values[i] = kEarthRadiusKm * std::acos(q);
        }
        hasPrevious = true;
        previous = i;
    }
    return result;
}

GTreeValue tv_GreatCircleDistance(GBuiltinArguments& a) { return Distances(a, kNodeGreatCircleDistance, false); }

GTreeValue tv_StraightLineDistance(GBuiltinArguments& a) { return Distances(a, kNodeStraightLineDistance, true); }
}

void RegisterDistanceBuiltins()
{
    RegisterBuiltinFunction(kNodeGreatCircleDistance, tv_GreatCircleDistance);
    RegisterBuiltinFunction(kNodeStraightLineDistance, tv_StraightLineDistance);
}
