/*
 * Does rectangle geometry in two parallel forms, real and whole-number. Sides may be stored in
 * either order: sizes are absolute differences, and containment, union and the real intersection
 * work on normalized copies, while other functions take the sides as they stand. Containment tests
 * include the sides themselves. Resizing by a handle moves sides directly in the whole-number
 * form; the real form also applies minimum sizes and can keep the aspect ratio.
 */
#include "core/foundation/GRect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/foundation/GStringTable.h"

double GRealPoint::DistanceTo(const GRealPoint& other) const { return std::hypot(other.x - x, other.y - y); }

// --- GRealRect -----------------------------------------------------------------

void GRealRect::SetRect(double l, double t, double r, double b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

double GRealRect::GetWidth() const { return std::fabs(right - left); }

double GRealRect::GetHeight() const { return std::fabs(bottom - top); }

bool GRealRect::operator==(const GRealRect& b) const
{
    return top == b.top && left == b.left && bottom == b.bottom && right == b.right;
}

void GRealRect::Normalize()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

void GRealRect::Offset(double dx, double dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void GRealRect::Scale(double sx, double sy)
{
    left *= sx;
    right *= sx;
    top *= sy;
    bottom *= sy;
}

void GRealRect::ScaleAboutCenter(double sx, double sy)
{
    double cx = (left + right) / 2.0;
    double cy = (top + bottom) / 2.0;
    double halfWidth = sx * (right - left) / 2.0;
    double halfHeight = sy * (bottom - top) / 2.0;
    left = cx - halfWidth;
    right = cx + halfWidth;
    top = cy - halfHeight;
    bottom = cy + halfHeight;
}

void GRealRect::InsetBy(double d)
{
    // A positive inset shrinks the rectangle only when the sides are in order. They are not
    // ordered again afterwards: sides 0 and 10 inset by 6 become 6 and 4, which GetWidth reports
    // as 2.
    Normalize();
    left += d;
    top += d;
    right -= d;
    bottom -= d;
}

void GRealRect::InsetBy(const GRealRect& margins)
{
    Normalize();
    left += margins.left;
    top += margins.top;
    right -= margins.right;
    bottom -= margins.bottom;
}

namespace
{
GRealRect Normalized(GRealRect r)
{
    r.Normalize();
    return r;
}
}

bool GRealRect::Contains(const GRealRect& r, const GRealPoint& p)
{
    GRealRect n = Normalized(r);
    return n.left <= p.x && p.x <= n.right && n.top <= p.y && p.y <= n.bottom;
}

bool GRealRect::IsInside(const GRealRect& a, const GRealRect& b)
{
    GRealRect na = Normalized(a);
    GRealRect nb = Normalized(b);
    return nb.left <= na.left && na.right <= nb.right && nb.top <= na.top && na.bottom <= nb.bottom;
}

GRealRect GRealRect::Intersect(const GRealRect& a, const GRealRect& b)
{
    GRealRect na = Normalized(a);
    GRealRect nb = Normalized(b);
    GRealRect result(std::max(na.left, nb.left), std::max(na.top, nb.top), std::min(na.right, nb.right),
                     std::min(na.bottom, nb.bottom));
    // The tests are strict: rectangles that share only an edge give a result of zero width or
    // height at that edge, while separate ones give the default rectangle.
    if (result.left > result.right || result.top > result.bottom)
        return GRealRect();
    return result;
}

bool GRealRect::Intersects(const GRealRect& a, const GRealRect& b) { return !Intersect(a, b).IsEmpty(); }

GRealRect GRealRect::Union(const GRealRect& a, const GRealRect& b)
{
    GRealRect na = Normalized(a);
    GRealRect nb = Normalized(b);
    return GRealRect(std::min(na.left, nb.left), std::min(na.top, nb.top), std::max(na.right, nb.right),
                     std::max(na.bottom, nb.bottom));
}

// Moves r without resizing it. Right and bottom are checked last and win when r is too large: with
// bounds 0 to 100, sides -20 and 130 go to 0 and 150, then to -50 and 100.
GRealRect GRealRect::ConstrainInside(const GRealRect& r, const GRealRect& bounds)
{
    GRealRect result = r;
    if (bounds.left > result.left)
        result.Offset(bounds.left - result.left, 0.0);
    if (result.right > bounds.right)
        result.Offset(bounds.right - result.right, 0.0);
    if (bounds.top > result.top)
        result.Offset(0.0, bounds.top - result.top);
    if (result.bottom > bounds.bottom)
        result.Offset(0.0, bounds.bottom - result.bottom);
    return result;
}

GRealPoint GRealRect::PinPoint(const GRealRect& r, const GRealPoint& p)
{
    return GRealPoint(std::min(std::max(p.x, r.left), r.right), std::min(std::max(p.y, r.top), r.bottom));
}

GRealPoint GRealRect::GetOffsetBetween(const GRealRect& a, const GRealRect& b)
{
    return GRealPoint(a.left - b.left, a.top - b.top);
}

GRealPoint GRealRect::GetCenter() const { return GRealPoint((left + right) / 2.0, (top + bottom) / 2.0); }

void GRealRect::ResizeByHandle(double dx, double dy, int code, double minWidth, double minHeight, bool keepAspect)
{
    // An unknown code counts as the bottom-right corner here, where the whole-number form ignores
    // it.
    if (code < kHandleBottomRight || code > kHandleTopLeft)
        code = kHandleBottomRight;
    const double width = GetWidth();
    const double height = GetHeight();

    // From here a positive drag makes the rectangle larger.
    if (code == kHandleLeft || code == kHandleBottomLeft || code == kHandleTopLeft)
        dx = -dx;
    if (code == kHandleTop || code == kHandleTopRight || code == kHandleTopLeft)
        dy = -dy;

    const bool sideEdge = code == kHandleLeft || code == kHandleRight;
    if (!keepAspect)
    {
        if (code == kHandleBottom || code == kHandleTop)
            dx = 0.0;
        if (sideEdge)
            dy = 0.0;
    }
    else if (sideEdge)
    {
        // With a fixed aspect the width leads for the side edges; for the other handles the height
        // leads and replaces dx. A 200 by 100 rectangle made 10 taller by a corner gets 20 wider.
        // A leading size of zero has no ratio, so the drag stays as given.
        if (width != 0.0)
            dy = height * dx / width;
    }
    else if (height != 0.0)
        dx = width * dy / height;

    // Whatever the handle, the change goes to right and bottom first; the shift at the end places
    // the result.
    GRealRect candidate(left, top, right + dx, bottom + dy);
    // GetWidth is absolute, so the minimum alone could miss a drag past the opposite side: sides 0
    // and 100 with dx -250 give right -150 and width 150. The second test catches that, and the
    // width becomes the minimum.
    if (candidate.GetWidth() < minWidth || candidate.right < candidate.left)
        candidate.right = candidate.left + minWidth;
    if (candidate.GetHeight() < minHeight || candidate.bottom < candidate.top)
        candidate.bottom = candidate.top + minHeight;

    // Move it so that the sides opposite the handle stay where they were.
    const double grownWidth = width - candidate.GetWidth();
    // Negative when the rectangle grew. Dragging the left handle of 0 to 100 by -10 makes dx 10
    // and the candidate 0 to 110; the difference of -10 shifts it to -10 and 100, so the right
    // side stays.
    const double grownHeight = height - candidate.GetHeight();
    double u = 0.0;
    double v = 0.0;
    switch (code)
    {
    // Half the change goes to either side, which keeps the centre; edge handles do the same on the
    // axis they do not drag.
    case kHandleCenter:
        u = grownWidth / 2.0;
        v = grownHeight / 2.0;
        break;
    case kHandleBottom:
        u = grownWidth / 2.0;
        break;
    case kHandleRight:
        v = grownHeight / 2.0;
        break;
    case kHandleTop:
        u = grownWidth / 2.0;
        v = grownHeight;
        break;
    case kHandleLeft:
        u = grownWidth;
        v = grownHeight / 2.0;
        break;
    case kHandleBottomLeft:
        u = grownWidth;
        break;
    case kHandleTopRight:
        v = grownHeight;
        break;
    case kHandleTopLeft:
        u = grownWidth;
        v = grownHeight;
        break;
    default:
        break;
    }
    candidate.Offset(u, v);
    *this = candidate;
}

GRealRect FitRectIntoRect(const GRealRect& outer, const GRealRect& inner, const GRealRect& margins)
{
    GRealRect area = outer;
    area.InsetBy(margins);   // normalizes first
    // Finds the largest scale that fits: the width decides first, and the height takes over when
    // it would overflow. A 100 by 100 inner in a 200 by 100 area gets 2, then 1, and is centred
    // with 50 free on each side.
    double scale = area.GetWidth() / inner.GetWidth();
    if (inner.GetHeight() * scale > area.GetHeight())
        scale = area.GetHeight() / inner.GetHeight();
    double width = scale * inner.GetWidth();
    double height = scale * inner.GetHeight();
    double l = area.left + (area.GetWidth() - width) / 2.0;
    double t = area.top + (area.GetHeight() - height) / 2.0;
    return GRealRect(l, t, l + width, t + height);
}

// --- GIntRect ------------------------------------------------------------------

void GIntRect::SetRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

int32_t GIntRect::GetWidth() const { return std::abs(right - left); }

int32_t GIntRect::GetHeight() const { return std::abs(bottom - top); }

bool GIntRect::operator==(const GIntRect& b) const
{
    return top == b.top && left == b.left && bottom == b.bottom && right == b.right;
}

void GIntRect::Normalize()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

void GIntRect::Offset(int32_t dx, int32_t dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void GIntRect::ScaleAboutCenter(double sx, double sy)
{
    int32_t cx = (left + right) / 2;
    int32_t cy = (top + bottom) / 2;
    // The absolute width makes a flipped rectangle come out ordered for positive factors.
    // Fractions are dropped toward zero: 0 to 10 at 1.5 has centre 5 and half 7.5, and -2.5 and
    // 12.5 become -2 and 12.
    double halfWidth = double(GetWidth() / 2) * sx;
    double halfHeight = double(GetHeight() / 2) * sy;
    left = int32_t(cx - halfWidth);
    right = int32_t(cx + halfWidth);
    top = int32_t(cy - halfHeight);
    bottom = int32_t(cy + halfHeight);
}

namespace
{
GIntRect Normalized(GIntRect r)
{
    r.Normalize();
    return r;
}
}

// True when a lies within b, the same argument order as GRealRect::IsInside.
bool GIntRect::ContainsRect(const GIntRect& a, const GIntRect& b)
{
    GIntRect na = Normalized(a);
    GIntRect nb = Normalized(b);
    return nb.left <= na.left && na.right <= nb.right && nb.top <= na.top && na.bottom <= nb.bottom;
}

bool GIntRect::ContainsPoint(const GIntRect& r, int32_t x, int32_t y)
{
    GIntRect n = Normalized(r);
    return n.left <= x && x <= n.right && n.top <= y && y <= n.bottom;
}

bool GIntRect::Intersects(const GIntRect& a, const GIntRect& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return false;
    // Compares the sides as stored, and touching counts: 0 to 10 meets 10 to 20.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

GIntRect GIntRect::Union(const GIntRect& a, const GIntRect& b)
{
    GIntRect na = Normalized(a);
    GIntRect nb = Normalized(b);
    return GIntRect(std::min(na.left, nb.left), std::min(na.top, nb.top), std::max(na.right, nb.right),
                    std::max(na.bottom, nb.bottom));
}

void GIntRect::ResizeByHandle(int32_t dx, int32_t dy, int code)
{
    switch (code)
    {
    case kHandleBottomRight:
        right += dx;
        bottom += dy;
        break;
    case kHandleCenter:
        // Whole-number halves: a dx of 5 moves each side by 2, so the width grows by 4.
        left -= dx / 2;
        right += dx / 2;
        top -= dy / 2;
        bottom += dy / 2;
        break;
    case kHandleBottom:
        bottom += dy;
        break;
    case kHandleRight:
        right += dx;
        break;
    case kHandleTop:
        top += dy;
        break;
    case kHandleLeft:
        left += dx;
        break;
    case kHandleBottomLeft:
        left += dx;
        bottom += dy;
        break;
    case kHandleTopRight:
        top += dy;
        right += dx;
        break;
    case kHandleTopLeft:
        top += dy;
        left += dx;
        break;
    default:
        break;
    }
}

std::wostream& WriteIntRect(std::wostream& stream, const GIntRect& r)
{
    // The separator comes from the string table, and ReadIntRect skips white space between
    // numbers, so reading the text back relies on that entry being white space.
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    stream << r.left << space << r.top << space << r.right << space << r.bottom;
    return stream;
}

std::wistream& ReadIntRect(std::wistream& stream, GIntRect& r)
{
    int32_t l = 0;
    int32_t t = 0;
    int32_t rt = 0;
    int32_t b = 0;
    // The numbers go through locals, so a failed read leaves r as it was and the stream in its
    // failed state.
    if (stream >> l >> t >> rt >> b)
        r.SetRect(l, t, rt, b);
    return stream;
}
