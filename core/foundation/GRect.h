// Rectangles and points: doubles in world units (inches) and signed 32-bit
// integers in device pixels.  The vertical axis grows downward.  Fields are
// stored top, left, bottom, right; constructors take (left, top, right, bottom).
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

// Handle codes by which a rectangle is resized.
enum
{
    kHandleBottomRight = 0,
    kHandleCenter = 1,
    kHandleBottom = 2,
    kHandleRight = 3,
    kHandleTop = 4,
    kHandleLeft = 5,
    kHandleBottomLeft = 6,
    kHandleTopRight = 7,
    kHandleTopLeft = 8
};

struct GRealPoint
{
    GRealPoint() = default;
    GRealPoint(double px, double py) : x(px), y(py) {}

    double DistanceTo(const GRealPoint& other) const;
    bool operator==(const GRealPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const GRealPoint& other) const { return !(*this == other); }

    double x = 0.0;
    double y = 0.0;
};

struct GIntPoint
{
    GIntPoint() = default;
    GIntPoint(int32_t px, int32_t py) : x(px), y(py) {}

    bool operator==(const GIntPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const GIntPoint& other) const { return !(*this == other); }

    int32_t x = 0;
    int32_t y = 0;
};

// No invariant is kept: a rectangle may be turned over.  Operations that need
// ordered sides work on normalized copies; the others use the sides as they are.
struct GRealRect
{
    GRealRect() = default;
    GRealRect(double l, double t, double r, double b) : top(t), left(l), bottom(b), right(r) {}
    GRealRect(const GRealPoint& topLeft, const GRealPoint& bottomRight)
        : top(topLeft.y), left(topLeft.x), bottom(bottomRight.y), right(bottomRight.x)
    {
    }

    void SetRect(double l, double t, double r, double b);

    double GetWidth() const;    // never negative
    double GetHeight() const;   // never negative
    bool IsEmpty() const { return top == bottom || left == right; }
    bool operator==(const GRealRect& b) const;
    bool operator!=(const GRealRect& b) const { return !(*this == b); }

    void Normalize();
    void Offset(double dx, double dy);
    // About the origin.
    void Scale(double sx, double sy);
    void ScaleAboutCenter(double sx, double sy);
    // Normalizes, then moves every side inward by d (outward for a negative d).
    void InsetBy(double d);
    // Normalizes, then moves each side inward by the margin of the same name.
    void InsetBy(const GRealRect& margins);

    // Normalized tests; the edges belong to the rectangle.
    static bool Contains(const GRealRect& r, const GRealPoint& p);
    static bool IsInside(const GRealRect& a, const GRealRect& b);   // a within b
    // The zero rectangle when the two do not overlap at all.
    static GRealRect Intersect(const GRealRect& a, const GRealRect& b);
    // Rectangles that only touch do not intersect.
    static bool Intersects(const GRealRect& a, const GRealRect& b);
    static GRealRect Union(const GRealRect& a, const GRealRect& b);
    // r moved, never resized, into bounds; one too large keeps its right
    // (bottom) side on the bounds.
    static GRealRect ConstrainInside(const GRealRect& r, const GRealRect& bounds);
    static GRealPoint PinPoint(const GRealRect& r, const GRealPoint& p);
    static GRealPoint GetOffsetBetween(const GRealRect& a, const GRealRect& b);   // a's top-left - b's

    GRealPoint GetCenter() const;

    // Drags the handle of the code by (dx, dy); the sides opposite the handle
    // stay.  Sizes below the minimum are raised to it; keepAspect keeps the
    // ratio of width and height (the left and right edges follow the
    // horizontal drag, every other handle the vertical one).
    void ResizeByHandle(double dx, double dy, int code, double minWidth, double minHeight, bool keepAspect);

    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
};

// inner scaled to the largest size that fits outer inset by margins, centred
// in it.  inner must have a non-zero width and height.
GRealRect FitRectIntoRect(const GRealRect& outer, const GRealRect& inner, const GRealRect& margins);

struct GIntRect
{
    GIntRect() = default;
    GIntRect(int32_t l, int32_t t, int32_t r, int32_t b) : top(t), left(l), bottom(b), right(r) {}

    void SetRect(int32_t l, int32_t t, int32_t r, int32_t b);

    int32_t GetWidth() const;
    int32_t GetHeight() const;
    bool IsEmpty() const { return top == bottom || left == right; }
    bool operator==(const GIntRect& b) const;
    bool operator!=(const GIntRect& b) const { return !(*this == b); }

    void Normalize();
    void Offset(int32_t dx, int32_t dy);
    void ScaleAboutCenter(double sx, double sy);

    static bool ContainsRect(const GIntRect& a, const GIntRect& b);   // a within b
    static bool ContainsPoint(const GIntRect& r, int32_t x, int32_t y);
    // Rectangles that touch intersect; an empty one intersects nothing.
    static bool Intersects(const GIntRect& a, const GIntRect& b);
    static GIntRect Union(const GIntRect& a, const GIntRect& b);

    GIntPoint GetTopLeft() const { return GIntPoint(left, top); }
    GIntPoint GetBottomRight() const { return GIntPoint(right, bottom); }

    // Adds the drag to the sides the handle owns; the centre code moves each
    // side by half the drag.  Other codes change nothing.
    void ResizeByHandle(int32_t dx, int32_t dy, int code);

    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
};

// Text form: left, top, right, bottom, separated by the text of IDSX_SPACE.
std::wostream& WriteIntRect(std::wostream& stream, const GIntRect& r);
// Reads four integers (left, top, right, bottom); on a failure the stream is
// left failed and r unchanged.
std::wistream& ReadIntRect(std::wistream& stream, GIntRect& r);
