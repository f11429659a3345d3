/*
 * Draws a scroll bar for an owning page object and turns presses, held arrows and drags into a new
 * value. Draw lays the bar out and keeps the rectangles it painted, and the mouse methods test
 * points against those, not against a fresh layout. MouseDown picks the part: arrows and trough
 * step at once and then through a repeating timer, while the thumb follows MouseDrag. Both ways
 * end in SetValue and then a call to the owner.
 */
#include "gui/shell/LXScrollBar.h"

#include <algorithm>

#include "core/foundation/GAssert.h"
#include "core/pageobjects/GUIObject.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/pages/GXMouseEvent.h"
#include "core/drawing/GXStPen.h"

namespace
{
constexpr int32_t kTroughColor = kStandardColorLightGray;
constexpr int32_t kFrameColor = kStandardColorDarkGray;
constexpr int32_t kPieceColor = kStandardColorGray;

GColor Black()
{
    GColor black;
    black.red = black.green = black.blue = 0;
    black.alpha = 0xFFFF;
    return black;
}
}

LXScrollBar::LXScrollBar() = default;

LXScrollBar::~LXScrollBar() { StopRepeat(); }

// Does not clamp: a value above the range widens it, so 120 with a maximum of 100 makes the
// maximum 120. The owner is told separately, through ReportMoved.
void LXScrollBar::SetValue(uint32_t value)
{
    fValue = value;
    if (value > fMaximum)
        fMaximum = value;
}

// --- Drawing ---------------------------------------------------------------------

bool LXScrollBar::Layout(double pixel, GRealRect* first, GRealRect* second, GRealRect* trough,
                         GRealRect* thumb) const
{
    GRealRect inner = fBounds;
    inner.InsetBy(pixel);
    if (fHorizontal)
    {
        const double side = inner.GetHeight();
        *first = GRealRect(inner.left, inner.top, inner.left + side, inner.bottom);
        *second = GRealRect(inner.right - side, inner.top, inner.right, inner.bottom);
    }
    else
    {
        const double side = inner.GetWidth();
        *first = GRealRect(inner.left, inner.top, inner.right, inner.top + side);
        *second = GRealRect(inner.left, inner.bottom - side, inner.right, inner.bottom);
    }
    const bool room = fHorizontal ? second->left > first->right : second->top > first->bottom;
    // Without a thumb, trough and thumb are left unwritten. Draw passes fTrough itself, which then
    // keeps its former rectangle; that is why MouseDown asks for fThumbDrawn before testing it.
    if (!fEnabled || !room)
        return false;
    *trough = fHorizontal ? GRealRect(first->right, inner.top, second->left, inner.bottom)
                          : GRealRect(inner.left, first->bottom, inner.right, second->top);

    const double n = double(fMaximum) - double(fMinimum) + 1.0;
    const double extent = fHorizontal ? trough->GetWidth() : trough->GetHeight();
    const double low = fHorizontal ? trough->left : trough->top;
    const double high = fHorizontal ? trough->right : trough->bottom;
    // The thumb takes the page's share of the trough: with values 0 to 99, a page of 10 and a
    // trough of 200 it is 20 long, unless the minimum is larger.
    double length = extent * fPage / n;
    length = std::max(length, kScrollMinimumThumbPixels * pixel);
    double start = low + pixel + extent * fValue / n;
    // The one-pixel margin and the minimum length can push the thumb past the end: in that
    // example, with a pixel of 1, value 90 would start at 181 and is moved back to 179.
    if (start > high - pixel - length)
        start = high - pixel - length;
    *thumb = fHorizontal ? GRealRect(start, trough->top, start + length, trough->bottom)
                         : GRealRect(trough->left, start, trough->right, start + length);
    return true;
}

void LXScrollBar::Draw(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const double pixel = context->DeviceToLogicalWidth(1.0);
    {
        GXStPen pen(context, GetStandardColor(kFrameColor), 0.0, 1, GetStandardColor(kTroughColor), 0);
        pen.OSRectangle(fBounds);
    }
    GRealRect thumb;
    fThumbDrawn = Layout(pixel, &fFirstEndPiece, &fSecondEndPiece, &fTrough, &thumb);
    DrawEndPiece(context, fFirstEndPiece, fHorizontal ? kScrollPartLeftArrow : kScrollPartUpArrow, fTracking);
    DrawEndPiece(context, fSecondEndPiece, fHorizontal ? kScrollPartRightArrow : kScrollPartDownArrow, fTracking);
    if (fThumbDrawn)
        DrawThumb(context, thumb);
    fDrawn = true;
    fDrawnPixel = pixel;
    fDrawnBounds = fBounds;
    // MouseUp leaves fPart as it was, so a part counts as pressed only while fTracking is set.
    fDrawnPressedPart = fTracking ? fPart : kScrollPartNone;
}

// Lays the bar out into local rectangles, leaving those used for hit tests alone, and compares
// results instead of values: a new value or range that leaves the thumb in place counts as no
// change.
bool LXScrollBar::DrawsAsLastDrawn() const
{
    if (!fDrawn || !(fBounds == fDrawnBounds) || (fTracking ? fPart : kScrollPartNone) != fDrawnPressedPart)
        return false;
    GRealRect first, second, trough, thumb;
    const bool drawsThumb = Layout(fDrawnPixel, &first, &second, &trough, &thumb);
    return drawsThumb == fThumbDrawn && (!drawsThumb || thumb == fThumbRect);
}

void LXScrollBar::DrawEndPiece(GXDrawingContext* context, const GRealRect& rect, int32_t kind, bool tracking)
{
    OSAssert(fOwner != nullptr, "LXScrollBar", "DrawEndPiece", __LINE__);
    XDrawBevelRect(context, rect, true, GetStandardColor(kPieceColor), tracking && fPart == kind);

    const double w = rect.GetWidth();
    const double h = rect.GetHeight();
    const double x = rect.left;
    const double y = rect.top;
    std::vector<GRealPoint> points;
    switch (kind)
    {
    case kScrollPartLeftArrow:
        points = {{x + w / 3, y + h / 2}, {x + 2 * w / 3, y + h / 3}, {x + 2 * w / 3, y + 2 * h / 3}};
        break;
    case kScrollPartRightArrow:
        points = {{x + 2 * w / 3, y + h / 2}, {x + w / 3, y + 2 * h / 3}, {x + w / 3, y + h / 3}};
        break;
    case kScrollPartUpArrow:
        points = {{x + w / 2, y + h / 3}, {x + 2 * w / 3, y + 2 * h / 3}, {x + w / 3, y + 2 * h / 3}};
        break;
    default:
        points = {{x + w / 2, y + 2 * h / 3}, {x + 2 * w / 3, y + h / 3}, {x + w / 3, y + h / 3}};
        break;
    }
    points.push_back(points.front());
    GXStPen pen(context, Black(), 0.0, 1, Black(), 0);
    pen.OSPolygon(points);
}

void LXScrollBar::DrawThumb(GXDrawingContext* context, const GRealRect& thumb)
{
    fThumbRect = thumb;
    OSAssert(fOwner != nullptr, "LXScrollBar", "DrawThumb", __LINE__);
    XDrawBevelRect(context, fThumbRect, true, GetStandardColor(kPieceColor), false);
}

// --- Mouse -----------------------------------------------------------------------

void LXScrollBar::MouseDown(const GXMouseEvent& event)
{
    if (!fEnabled)
        return;
    fPart = kScrollPartNone;
    fTracking = true;
    RequestRedraw();

    const GRealPoint& p = event.point;
    if (GRealRect::Contains(fFirstEndPiece, p))
        fPart = fHorizontal ? kScrollPartLeftArrow : kScrollPartUpArrow;
    else if (GRealRect::Contains(fSecondEndPiece, p))
        fPart = fHorizontal ? kScrollPartRightArrow : kScrollPartDownArrow;
    else if (fThumbDrawn && GRealRect::Contains(fThumbRect, p))
        fPart = kScrollPartThumb;
    else if (fThumbDrawn && GRealRect::Contains(fTrough, p))
    {
        if (fHorizontal)
            fPart = p.x < fThumbRect.left ? kScrollPartPageLeft
                                          : (p.x > fThumbRect.right ? kScrollPartPageRight : kScrollPartNone);
        else
            fPart = p.y < fThumbRect.top ? kScrollPartPageUp
                                         : (p.y > fThumbRect.bottom ? kScrollPartPageDown : kScrollPartNone);
    }

    // A press with no release before it would otherwise overwrite fRepeatTimer, and the older
    // timer could no longer be stopped.
    StopRepeat();
    if (fPart == kScrollPartThumb)
    {
        // Where in the thumb it was grabbed; MouseDrag subtracts this, so the thumb does not jump
        // to the pointer.
        fGrabOffset = GRealPoint(p.x - fThumbRect.left, p.y - fThumbRect.top);
        return;
    }
    if (fPart == kScrollPartNone)
        return;
    // A countdown of 0 makes the direct call step at once. The delay set afterwards holds back the
    // timer's own steps, so a short click moves the value once.
    fRepeatCountdown = 0;
    OnRepeatTimer();
    fRepeatCountdown = kScrollRepeatDelayTicks;
    fRepeatRunning = true;
    fRepeatTimer = Glib::signal_timeout().connect(sigc::mem_fun(*this, &LXScrollBar::OnRepeatTimer),
                                                  kScrollRepeatMilliseconds);
}

bool LXScrollBar::OnRepeatTimer()
{
    // With a countdown of 3, the first two ticks only count, the third steps, and so does every
    // tick after it.
    if (fRepeatCountdown != 0)
    {
        --fRepeatCountdown;
        if (fRepeatCountdown != 0)
            return true;
    }
    if (fPart >= kScrollPartNone || fPart < 0)
        return true;

    // The highest value that still shows a full page: maximum 99 and page 10 give 90. The
    // arithmetic is unsigned, so fPage must not exceed fMaximum + 1.
    const uint32_t last = fMaximum + 1 - fPage;
    uint32_t position = fValue;
    switch (fPart)
    {
    case kScrollPartLeftArrow:
    case kScrollPartUpArrow:
        position = fValue <= fMinimum ? fMinimum : fValue - 1;
        break;
    case kScrollPartRightArrow:
    case kScrollPartDownArrow:
        position = std::min(fValue + 1, last);
        break;
    case kScrollPartThumb:
        return true;
    case kScrollPartPageLeft:
    case kScrollPartPageUp:
        // Compared before subtracting, as an unsigned result below 0 would wrap: with minimum 0
        // and page 10, 7 goes to 0 and 25 to 15.
        position = fValue <= fMinimum + fPage ? fMinimum : fValue - fPage;
        break;
    default:
        position = std::min(fValue + fPage, last);
        break;
    }
    if (position == UINT32_MAX)
        return true;
    SetValue(position);
    ReportMoved();
    return true;
}

void LXScrollBar::MouseDrag(const GXMouseEvent& event)
{
    if (fPart != kScrollPartThumb)
        return;
    double travel, offset;
    if (fHorizontal)
    {
        travel = fSecondEndPiece.left - fFirstEndPiece.right - fThumbRect.GetWidth();
        offset = event.point.x - fGrabOffset.x - fFirstEndPiece.right;
    }
    else
    {
        travel = fSecondEndPiece.top - fFirstEndPiece.bottom - fThumbRect.GetHeight();
        offset = event.point.y - fGrabOffset.y - fFirstEndPiece.bottom;
    }
    // A thumb that fills the trough cannot move.
    if (!(travel > 0.0))
        return;
    offset = std::clamp(offset, 0.0, travel);
    const double span = double(fMaximum) + 1.0 - double(fMinimum);
    // The 0.5 rounds to the nearest value. With values 0 to 99, page 10 and travel 180, an offset
    // of 45 gives 25; one of 180 gives 100, which the limit below cuts to 90.
    uint32_t position = uint32_t(double(fMinimum) + span * offset / travel + 0.5);
    position = std::min(position, fMaximum + 1 - fPage);
    if (position != fValue)
    {
        SetValue(position);
        ReportMoved();
    }
}

void LXScrollBar::MouseUp()
{
    fTracking = false;
    StopRepeat();
    RequestRedraw();
}

void LXScrollBar::StopRepeat()
{
    if (fRepeatRunning)
        fRepeatTimer.disconnect();
    fRepeatRunning = false;
}

void LXScrollBar::RequestRedraw()
{
    if (fOwner != nullptr)
        fOwner->XInvalidate();
}

// Only the identifier is passed, not the value, so SetValue has to come first.
void LXScrollBar::ReportMoved()
{
    if (fOwner != nullptr)
        fOwner->XScrollBarMoved(fIdentifier);
}
