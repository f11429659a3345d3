/*
 * Stores points in one of two vectors, chosen by fWide, with the other left empty. Every way of
 * adding or changing a point tests its range first and calls Widen when a float would be too
 * coarse. The store goes back to floats in clear alone; resizing to 0 keeps it wide.
 */
#include "core/drawing/GXTracePoints.h"

#include <algorithm>
#include <cmath>

// Call it while the store is narrow. Points already held keep their float rounding; widening does
// not bring back lost digits.
void GXTracePoints::Widen()
{
    // Makes room for at least one more point, as a caller may be about to add the one that forced
    // the change.
    fWidePoints.reserve(std::max(fNarrowPoints.capacity(), fNarrowPoints.size() + 1));
    for (const NarrowPoint& p : fNarrowPoints)
        fWidePoints.emplace_back(double(p.x), double(p.y));
    // Swapping with a temporary frees the memory, which clear() would keep.
    std::vector<NarrowPoint>().swap(fNarrowPoints);
    fWide = true;
}

void GXTracePoints::push_back(const GRealPoint& p)
{
    if (!fWide && !FitsNarrow(p))
        Widen();
    if (fWide)
        fWidePoints.push_back(p);
    else
        fNarrowPoints.push_back(NarrowPoint{float(p.x), float(p.y)});
}

void GXTracePoints::Append(const GRealPoint* points, size_t count)
{
    // As push_back of each: the points before the first that does not fit
    // are kept in floats.
    size_t narrow = 0;
    if (!fWide)
    {
        while (narrow < count && FitsNarrow(points[narrow]))
            ++narrow;
        // Written in place: a point built apart and copied in whole stalls
        // on its two halves.
        const size_t first = fNarrowPoints.size();
        fNarrowPoints.resize(first + narrow);
        NarrowPoint* out = fNarrowPoints.data() + first;
        for (size_t i = 0; i < narrow; ++i)
        {
            out[i].x = float(points[i].x);
            out[i].y = float(points[i].y);
        }
        if (narrow == count)
            return;
        // For x values 10, 300, 20 the first goes through a float; 300 widens the store, and 20
        // then follows it as a double.
        Widen();
    }
    fWidePoints.insert(fWidePoints.end(), points + narrow, points + count);
}

void GXTracePoints::Set(size_t i, const GRealPoint& p)
{
    // One far point converts the whole store, not just index i, which must be below size().
    if (!fWide && !FitsNarrow(p))
        Widen();
    if (fWide)
        fWidePoints[i] = p;
    else
        fNarrowPoints[i] = NarrowPoint{float(p.x), float(p.y)};
}

void GXTracePoints::resize(size_t count)
{
    if (fWide)
        fWidePoints.resize(count);
    else
        fNarrowPoints.resize(count, NarrowPoint{0.0f, 0.0f});
}

void GXTracePoints::reserve(size_t count)
{
    if (fWide)
        fWidePoints.reserve(count);
    else
        fNarrowPoints.reserve(count);
}

void GXTracePoints::clear()
{
    // A narrow store keeps its memory for the points to come.
    if (fWide)
    {
        std::vector<GRealPoint>().swap(fWidePoints);
        fWide = false;
    }
    fNarrowPoints.clear();
}

void GXTracePoints::Assign(const std::vector<GRealPoint>& points)
{
    clear();
    reserve(points.size());
    for (const GRealPoint& p : points)
        push_back(p);
}

void GXTracePoints::CopyTo(size_t first, size_t count, std::vector<GRealPoint>* out) const
{
    // Replaces what out held; first + count must not exceed size().
    out->resize(count);
    for (size_t i = 0; i < count; ++i)
        (*out)[i] = (*this)[first + i];
}
