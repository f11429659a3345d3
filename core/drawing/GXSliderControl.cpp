/*
 * Draws a horizontal percentage slider and turns mouse positions into its value. Drawing and
 * tracking both start from GetTrackRect, so the thumb appears where the mouse put it. The margin
 * is worked out anew at each call, so the layout follows the current page's scale.
 */
#include "core/drawing/GXSliderControl.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/drawing/GDrawing.h"
#include "core/pages/GPage.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/pages/GXMouseEvent.h"
#include "core/drawing/GXStPen.h"

GXSliderControl::GXSliderControl() : GXControl(kXSliderIdentifier) {}

GXSliderControl::~GXSliderControl() = default;

bool GXSliderControl::ContainsPoint(double x, double y) const
{
    return fBounds.left < x && x < fBounds.right && fBounds.top < y && y < fBounds.bottom;
}

void GXSliderControl::SetValue(double percent) { fValue = percent > 100.0 ? 100.0 : (percent < 0.0 ? 0.0 : percent); }

double GXSliderControl::GetMargin() const
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    if (page == nullptr)
        return PixelToRealLength(int32_t(kXSliderMarginPixels));
    return page->GetDrawingContext()->DeviceToLogicalWidth(kXSliderMarginPixels);
}

GRealRect GXSliderControl::GetTrackRect() const
{
    const double margin = GetMargin();
    const double height = fBounds.GetHeight();
    GRealRect track;
    track.left = fBounds.left + margin;
    track.right = fBounds.right - margin;
    // The track takes the middle half of the height: bounds from 0 to 4 give a track from 1 to 3.
    track.top = (fBounds.top + fBounds.bottom) / 2.0 - height / 4.0;
    track.bottom = track.top + height / 2.0;
    return track;
}

double GXSliderControl::GetThumbCenter() const
{
    const GRealRect track = GetTrackRect();
    // A track from 1 to 5 at 25 percent puts the centre at 2.
    return track.left + track.GetWidth() * fValue / 100.0;
}

GRealRect GXSliderControl::GetThumbRect() const
{
    const double margin = GetMargin();
    const GRealRect track = GetTrackRect();
    const double centre = GetThumbCenter();
    // The thumb is one margin wide, so at 0 or 100 percent it reaches half a margin past the
    // track.
    return GRealRect(centre - margin / 2.0, track.top, centre + margin / 2.0, track.bottom);
}

void GXSliderControl::XTrackMouse(const GXMouseEvent& event)
{
    if (!event.buttonDown)
        return;
    const GRealRect track = GetTrackRect();
    double width = track.GetWidth();
    // Keeps the division below defined when the track has no width.
    if (width == 0.0)
        width = 1.0;
    // A pointer beyond either end counts as that end. On a track from 1 to 5, x 3 gives distance 2
    // and so 50 percent.
    const double distance = std::clamp(event.point.x - track.left, 0.0, width);
    SetValue(distance / width * 100.0);
}

void GXSliderControl::XDraw(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const GColor trackColor = GetStandardColor(kStandardColorDarkGray);
    GXStPen trackPen(context, trackColor, 0.0, 1, trackColor, 0);
    trackPen.OSRectangle(GetTrackRect());
    // Pens share the cairo path: the track is outlined now, or the thumb
    // pen's fill and outline would cover it too.
    trackPen.OSCommitLines();
    {
        // This pen ends with the inner block, so its cairo state is restored before the track
        // pen's.
        GXStPen thumbPen(context, GetStandardColor(kStandardColorBlack), 0.0, 1,
                         GetStandardColor(kStandardColorLightGray), 0);
        thumbPen.OSRectangle(GetThumbRect());
    }
}
