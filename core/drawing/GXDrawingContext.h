// The drawing context: one output (a cairo context) and the mapping from
// logical units (inches, y downwards) to its device units, with a stack of
// saved states.  Drawing code passes logical coordinates to the drawing
// guards (pens, text pens, clips), which convert them here.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <cairo.h>

#include "core/foundation/GRect.h"

// A device point in single precision, as handed to cairo.
struct GXDevicePoint
{
    GXDevicePoint() = default;
    GXDevicePoint(float px, float py) : x(px), y(py) {}

    float x = 0.0f;
    float y = 0.0f;
};

// A device rectangle in single precision: origin and size.
struct GXDeviceRect
{
    GXDeviceRect() = default;
    GXDeviceRect(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One counted reference to a cairo context (null when none).
class GXCairoRef
{
public:
    GXCairoRef() = default;
    // Takes a reference of its own; the caller keeps its reference.
    explicit GXCairoRef(cairo_t* cairo) : fCairo(cairo != nullptr ? cairo_reference(cairo) : nullptr) {}
    GXCairoRef(const GXCairoRef& other) : GXCairoRef(other.fCairo) {}
    GXCairoRef(GXCairoRef&& other) noexcept : fCairo(other.fCairo) { other.fCairo = nullptr; }
    GXCairoRef& operator=(const GXCairoRef& other)
    {
        if (this != &other)
            Reset(other.fCairo);
        return *this;
    }
    GXCairoRef& operator=(GXCairoRef&& other) noexcept
    {
        std::swap(fCairo, other.fCairo);
        return *this;
    }
    ~GXCairoRef()
    {
        if (fCairo != nullptr)
            cairo_destroy(fCairo);
    }

    // A reference that the caller hands over (e.g. the result of
    // gdk_cairo_create or cairo_create).
    static GXCairoRef Adopt(cairo_t* cairo)
    {
        GXCairoRef ref;
        ref.fCairo = cairo;
        return ref;
    }

    // Drops the reference held, then takes one to cairo (when not null).
    void Reset(cairo_t* cairo = nullptr)
    {
        cairo_t* old = fCairo;
        fCairo = cairo != nullptr ? cairo_reference(cairo) : nullptr;
        if (old != nullptr)
            cairo_destroy(old);
    }

    cairo_t* Get() const { return fCairo; }
    explicit operator bool() const { return fCairo != nullptr; }

private:
    cairo_t* fCairo = nullptr;
};

// The transformation and clip in force on a cairo context, taken by a guard
// before it changes them: a context made anew in place of one that failed
// (GXDrawingContext::RenewCairo) is given them when the guard ends.
struct GXCairoFrame
{
    cairo_matrix_t matrix = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    // The clip's extents in the user space of the matrix.
    double clipLeft = 0.0, clipTop = 0.0, clipRight = 0.0, clipBottom = 0.0;

    void Take(cairo_t* cairo);
    // The matrix, and the clip reset to the frame's.
    void PutOn(cairo_t* cairo) const;
};

// Copies of the context's members, kept on its save stack.
struct GXDrawingState
{
    GRealRect LogicalRect;
    GRealRect DeviceRect;
    double XScale = 1.0;
    double YScale = 1.0;
    GXCairoRef CairoContext;
    bool OnScreen = true;
    GRealPoint LogicalOffset;
    int32_t Resolution = 0;
    GRealRect UpdateRect;
    bool Background = false;
};

class GXDrawingContext
{
public:
    // Identity mapping, no output, on screen, no offset.
    GXDrawingContext() = default;
    // Releases the cairo context and every reference on the save stack.
    virtual ~GXDrawingContext();

    GXDrawingContext(const GXDrawingContext&) = delete;
    GXDrawingContext& operator=(const GXDrawingContext&) = delete;

    // Maps logical onto device (both must have a positive width and height;
    // anything else ends the program).  The scales are independent: a
    // different shape stretches.
    void SetTransformation(const GRealRect& logical, const GRealRect& device);

    // Push and pop the members after the save stack (not the cairo state).
    // Restore on an empty stack ends the program.
    void Save();
    void Restore();

    // The attached cairo context, or null.
    cairo_t* GetCairo() const { return CairoContext.Get(); }
    // Attaches cairo (a reference of the context's own), or detaches with null.
    void SetCairo(cairo_t* cairo)
    {
        CairoContext.Reset(cairo);
        if (cairo == nullptr)
            Renewals.clear();
    }
    // Attaches fresh, made on the output of the attached context, which has
    // failed (a failed cairo context draws nothing more); a Restore that
    // would bring back the failed one brings back fresh.
    void RenewCairo(cairo_t* fresh);

    // Conversions; they read the members only and allocate nothing.
    GXDevicePoint LogicalToDevice(const GRealPoint& p) const
    {
        return GXDevicePoint(float((p.x - LogicalRect.left) * XScale + DeviceRect.left),
                             float((p.y - LogicalRect.top) * YScale + DeviceRect.top));
    }
    GXDevicePoint LogicalToDevice(double x, double y) const { return LogicalToDevice(GRealPoint(x, y)); }
    // No normalisation: a turned-over rectangle gives a negative size.
    GXDeviceRect LogicalToDeviceRect(const GRealRect& r) const
    {
        const float x = float(DeviceRect.left + XScale * (r.left - LogicalRect.left));
        const float width = float((DeviceRect.left + XScale * (r.right - LogicalRect.left)) - x);
        const float y = float(DeviceRect.top + YScale * (r.top - LogicalRect.top));
        const float height = float((DeviceRect.top + YScale * (r.bottom - LogicalRect.top)) - y);
        return GXDeviceRect(x, y, width, height);
    }
    GRealRect LogicalToDeviceRealRect(const GRealRect& r) const;
    // Never negative; carries the single-precision rounding of both ends.
    double LogicalToDeviceWidth(double length) const;
    GRealPoint DeviceToLogical(const GXDevicePoint& d) const
    {
        return GRealPoint((d.x - DeviceRect.left) / XScale + LogicalRect.left,
                          (d.y - DeviceRect.top) / YScale + LogicalRect.top);
    }
    GRealRect DeviceToLogicalRect(double left, double top, double right, double bottom) const;
    GRealRect DeviceToLogicalRect(const GXDeviceRect& d) const;
    // Never negative; of 1.0 it is the size of one device pixel.
    double DeviceToLogicalWidth(double length) const;
    // What the output's clip lets through, in the coordinates pens take
    // (before the logical offset); false without an output.
    bool GetClipRect(GRealRect* rect) const;
    // Same single-precision device width and height (positions may differ).
    bool HaveSameDeviceSize(const GRealRect& a, const GRealRect& b) const;

    std::vector<GXDrawingState> SaveStack;
    GRealRect LogicalRect;              // the logical area shown
    GRealRect DeviceRect;               // the device area it fills
    double XScale = 1.0;                // device units per logical unit
    double YScale = 1.0;
    GXCairoRef CairoContext;            // the output; empty when none
    bool OnScreen = true;               // false while printing
    GRealPoint LogicalOffset;           // added by every guard before converting
    int32_t Resolution = 0;             // device pixels per inch, set by the owner
    GRealRect UpdateRect;               // logical area to repaint; empty: all
    bool Background = false;            // a page fills its background only when set
    // Failed cairo contexts and those made in their place.
    std::vector<std::pair<GXCairoRef, GXCairoRef>> Renewals;
};

// Everything that can draw itself into a context.
class GXDrawingContextClient
{
public:
    virtual ~GXDrawingContextClient();
    virtual void XDraw(GXDrawingContext* context);
    // An empty rectangle by default.
    virtual GRealRect GetXBounds() const;
    virtual void SetXBounds(const GRealRect& bounds);
};

// Line height in inches of a font size in points (platform half).
double OSFontSizeToLineHeight(int32_t points);
// A page-layout constant (logical length) scaled for this platform.
double OSScaleLayoutLength(double length);
