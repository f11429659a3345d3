// The page positions of a trace's cached points.  They are kept as pairs of
// floats while every coordinate lies within kNarrowReach of the page's
// origin, where a float's step is far below a printer's pixel; a point
// farther out (a graph zoomed far into its data) turns the whole store into
// pairs of doubles until it is cleared.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/foundation/GRect.h"

class GXTracePoints
{
public:
    // Inches from the page's origin kept in floats: a float's step there is
    // 2^-16 inch.
    static constexpr double kNarrowReach = 256.0;

    size_t size() const { return fWide ? fWidePoints.size() : fNarrowPoints.size(); }
    bool empty() const { return size() == 0; }
    size_t capacity() const { return fWide ? fWidePoints.capacity() : fNarrowPoints.capacity(); }
    GRealPoint operator[](size_t i) const
    {
        return fWide ? fWidePoints[i] : GRealPoint(double(fNarrowPoints[i].x), double(fNarrowPoints[i].y));
    }
    GRealPoint back() const { return (*this)[size() - 1]; }

    void push_back(const GRealPoint& p);
    // The count points from points on, after the last.
    void Append(const GRealPoint* points, size_t count);
    void emplace_back(double x, double y) { push_back(GRealPoint(x, y)); }
    void Set(size_t i, const GRealPoint& p);
    // New points are at the origin.
    void resize(size_t count);
    void reserve(size_t count);
    void clear();
    void Assign(const std::vector<GRealPoint>& points);

    // Doubles in place: null while the points are kept in floats.
    const GRealPoint* WideData() const { return fWide ? fWidePoints.data() : nullptr; }
    bool IsWide() const { return fWide; }
    // The points from first on, count of them, in doubles.
    void CopyTo(size_t first, size_t count, std::vector<GRealPoint>* out) const;

private:
    struct NarrowPoint
    {
        float x;
        float y;
    };
    static bool FitsNarrow(const GRealPoint& p)
    {
        // Infinities and NaN keep what they are in a float.
        return FitsNarrow(p.x) && FitsNarrow(p.y);
    }
    static bool FitsNarrow(double v) { return !std::isfinite(v) || std::fabs(v) <= kNarrowReach; }
    void Widen();

    bool fWide = false;
    std::vector<NarrowPoint> fNarrowPoints;
    std::vector<GRealPoint> fWidePoints;
};
