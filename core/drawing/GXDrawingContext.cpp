/*
 * Converts between logical and device coordinates, saves and restores the context's members, and
 * replaces a failed cairo context. SetTransformation sets the two rectangles and the scales that
 * the conversions read; until it runs they map one to one. Save and Restore copy members only, so
 * the cairo matrix and clip travel separately in a GXCairoFrame, whose Take must come before its
 * PutOn.
 */
#include "core/drawing/GXDrawingContext.h"

#include <cmath>

#include "core/foundation/GAssert.h"

GXDrawingContext::~GXDrawingContext() = default;

void GXCairoFrame::Take(cairo_t* cairo)
{
    cairo_get_matrix(cairo, &matrix);
    // A clip that is not a rectangle is kept as its bounding box, in the user space of the matrix
    // read above.
    cairo_clip_extents(cairo, &clipLeft, &clipTop, &clipRight, &clipBottom);
}

void GXCairoFrame::PutOn(cairo_t* cairo) const
{
    // The matrix goes first because the extents are in its user space. cairo_clip intersects with
    // the clip in force and uses the current path, so both are emptied before the rectangle is
    // added.
    cairo_set_matrix(cairo, &matrix);
    cairo_reset_clip(cairo);
    cairo_new_path(cairo);
    cairo_rectangle(cairo, clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop);
    cairo_clip(cairo);
}

void GXDrawingContext::RenewCairo(cairo_t* fresh)
{
    // Recorded before the reset: the list's own reference keeps the failed context alive, so its
    // address stays unique for the comparison in Restore.
    Renewals.emplace_back(CairoContext, GXCairoRef(fresh));
    CairoContext.Reset(fresh);
}

void GXDrawingContext::SetTransformation(const GRealRect& logical, const GRealRect& device)
{
    const double logicalWidth = logical.GetWidth();
    const double logicalHeight = logical.GetHeight();
    const double deviceWidth = device.GetWidth();
    const double deviceHeight = device.GetHeight();
    OSAssert(logicalWidth > 0.0 && logicalHeight > 0.0 && deviceWidth > 0.0 && deviceHeight > 0.0,
             "GXDrawingContext", "SetTransformation", __LINE__);
    LogicalRect = logical;
    DeviceRect = device;
    // A logical width of 8 on 800 device units gives 100; logical x 2 then lands 200 units right
    // of the device rectangle's left edge.
    XScale = deviceWidth / logicalWidth;
    YScale = deviceHeight / logicalHeight;
}

void GXDrawingContext::Save()
{
    GXDrawingState state;
    state.LogicalRect = LogicalRect;
    state.DeviceRect = DeviceRect;
    state.XScale = XScale;
    state.YScale = YScale;
    state.CairoContext = CairoContext;
    state.OnScreen = OnScreen;
    state.LogicalOffset = LogicalOffset;
    state.Resolution = Resolution;
    state.UpdateRect = UpdateRect;
    state.Background = Background;
    SaveStack.push_back(std::move(state));
}

void GXDrawingContext::Restore()
{
    OSAssert(!SaveStack.empty(), "GXDrawingContext", "Restore", __LINE__);
    GXDrawingState& state = SaveStack.back();
    LogicalRect = state.LogicalRect;
    DeviceRect = state.DeviceRect;
    XScale = state.XScale;
    YScale = state.YScale;
    CairoContext = state.CairoContext;
    // Renewals are in the order they were made, so one pass follows a chain: with A replaced by B
    // and B by C, a saved A becomes B, then C.
    for (const auto& renewal : Renewals)
        if (renewal.first.Get() == CairoContext.Get())
            CairoContext = renewal.second;
    OnScreen = state.OnScreen;
    LogicalOffset = state.LogicalOffset;
    Resolution = state.Resolution;
    UpdateRect = state.UpdateRect;
    Background = state.Background;
    // Comes last, since state refers to the element removed here.
    SaveStack.pop_back();
}

GRealRect GXDrawingContext::LogicalToDeviceRealRect(const GRealRect& r) const
{
    const GXDeviceRect d = LogicalToDeviceRect(r);
    return GRealRect(double(d.x), double(d.y), double(d.x) + double(d.width), double(d.y) + double(d.height));
}

double GXDrawingContext::LogicalToDeviceWidth(double length) const
{
    const GXDevicePoint a = LogicalToDevice(GRealPoint(length, 0.0));
    // Subtracting the converted origin cancels both rectangles' offsets: 0.5 at an XScale of 100
    // gives 50.
    const GXDevicePoint b = LogicalToDevice(GRealPoint(0.0, 0.0));
    return std::fabs(double(a.x) - double(b.x));
}

GRealRect GXDrawingContext::DeviceToLogicalRect(double left, double top, double right, double bottom) const
{
    return GRealRect(LogicalRect.left + (left - DeviceRect.left) / XScale,
                     LogicalRect.top + (top - DeviceRect.top) / YScale,
                     LogicalRect.left + (right - DeviceRect.left) / XScale,
                     LogicalRect.top + (bottom - DeviceRect.top) / YScale);
}

GRealRect GXDrawingContext::DeviceToLogicalRect(const GXDeviceRect& d) const
{
    return DeviceToLogicalRect(double(d.x), double(d.y), double(d.x) + double(d.width),
                               double(d.y) + double(d.height));
}

bool GXDrawingContext::GetClipRect(GRealRect* rect) const
{
    cairo_t* cairo = GetCairo();
    if (cairo == nullptr || rect == nullptr)
        return false;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
    GRealRect r = DeviceToLogicalRect(x1, y1, x2, y2);
    r.Normalize();
    // Guards add the offset before converting, so it is taken off here: with an offset of 1, a
    // clip edge at 3 is reported as 2.
    r.Offset(-LogicalOffset.x, -LogicalOffset.y);
    *rect = r;
    return true;
}

double GXDrawingContext::DeviceToLogicalWidth(double length) const
{
    // Uses the horizontal scale only, so with unequal scales the result does not hold for heights.
    const float rounded = float(length);
    const GRealPoint a = DeviceToLogical(GXDevicePoint(rounded, 0.0f));
    const GRealPoint b = DeviceToLogical(GXDevicePoint(0.0f, 0.0f));
    return std::fabs(a.x - b.x);
}

bool GXDrawingContext::HaveSameDeviceSize(const GRealRect& a, const GRealRect& b) const
{
    const GXDeviceRect da = LogicalToDeviceRect(a);
    const GXDeviceRect db = LogicalToDeviceRect(b);
    return da.width == db.width && da.height == db.height;
}

GXDrawingContextClient::~GXDrawingContextClient() = default;

void GXDrawingContextClient::XDraw(GXDrawingContext*) {}

GRealRect GXDrawingContextClient::GetXBounds() const { return GRealRect(); }

void GXDrawingContextClient::SetXBounds(const GRealRect&) {}
