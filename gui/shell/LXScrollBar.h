// A scroll bar that draws itself with a page's drawing context inside the
// page object that owns it, hit-tests presses against what it last drew,
// repeats arrow and trough steps while the button is held, follows thumb
// drags and reports every position change to its owner.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>

#include "core/foundation/GRect.h"

class GUIObject;
class GXDrawingContext;
struct GXMouseEvent;

// The parts of a bar, as hit by a press.
enum
{
    kScrollPartLeftArrow = 0,
    kScrollPartRightArrow = 1,
    kScrollPartUpArrow = 2,
    kScrollPartDownArrow = 3,
    kScrollPartThumb = 4,
    kScrollPartPageLeft = 5,
    kScrollPartPageRight = 6,
    kScrollPartPageUp = 7,
    kScrollPartPageDown = 8,
    kScrollPartNone = 9
};

// Period of the repeat timer and the ticks before the first repeat.
constexpr unsigned kScrollRepeatMilliseconds = 100;
constexpr int32_t kScrollRepeatDelayTicks = 4;
// The shortest thumb, in device pixels.
constexpr double kScrollMinimumThumbPixels = 6.0;

class LXScrollBar
{
public:
    LXScrollBar();
    // Stops a running repeat timer.
    virtual ~LXScrollBar();

    LXScrollBar(const LXScrollBar&) = delete;
    LXScrollBar& operator=(const LXScrollBar&) = delete;

    // The maximum rises to a larger value.
    void SetValue(uint32_t value);
    uint32_t GetValue() const { return fValue; }

    // Fills and frames the bounds, draws both end pieces and, when enabled
    // and there is room, the thumb; records what it drew for hit tests.
    void Draw(GXDrawingContext* context);

    // Records hold logical points in the owner's own coordinates.
    void MouseDown(const GXMouseEvent& event);
    void MouseDrag(const GXMouseEvent& event);
    void MouseUp();
    // One step of a held arrow or trough; always true (the timer goes on).
    bool OnRepeatTimer();

    GUIObject* GetOwner() const { return fOwner; }
    void SetOwner(GUIObject* owner) { fOwner = owner; }
    uint32_t GetMinimum() const { return fMinimum; }
    void SetMinimum(uint32_t minimum) { fMinimum = minimum; }
    uint32_t GetMaximum() const { return fMaximum; }
    void SetMaximum(uint32_t maximum) { fMaximum = maximum; }
    uint32_t GetPage() const { return fPage; }
    void SetPage(uint32_t page) { fPage = page; }
    const GRealRect& GetBounds() const { return fBounds; }
    void SetBounds(const GRealRect& bounds) { fBounds = bounds; }
    bool IsEnabled() const { return fEnabled; }
    void SetEnabled(bool enabled) { fEnabled = enabled; }
    bool IsHorizontal() const { return fHorizontal; }
    void SetHorizontal(bool horizontal) { fHorizontal = horizontal; }
    int32_t GetIdentifier() const { return fIdentifier; }
    void SetIdentifier(int32_t identifier) { fIdentifier = identifier; }

    // Drawn now, the bar would show what it showed when last drawn (false
    // before the first draw).
    bool DrawsAsLastDrawn() const;

    // As last drawn (empty before the first draw; the thumb also while none
    // was drawn).
    const GRealRect& GetThumbRect() const { return fThumbRect; }
    const GRealRect& GetFirstEndPiece() const { return fFirstEndPiece; }
    const GRealRect& GetSecondEndPiece() const { return fSecondEndPiece; }
    int32_t GetPart() const { return fPart; }
    bool IsTracking() const { return fTracking; }
    bool IsRepeatRunning() const { return fRepeatRunning; }
    int32_t GetRepeatCountdown() const { return fRepeatCountdown; }

private:
    void DrawEndPiece(GXDrawingContext* context, const GRealRect& rect, int32_t kind, bool tracking);
    void DrawThumb(GXDrawingContext* context, const GRealRect& thumb);
    // The end pieces and, when a thumb is drawn, the trough and the thumb,
    // for pixels of that width; false when no thumb is drawn.
    bool Layout(double pixel, GRealRect* first, GRealRect* second, GRealRect* trough, GRealRect* thumb) const;
    void StopRepeat();
    void RequestRedraw();
    void ReportMoved();

    GUIObject* fOwner = nullptr;
    uint32_t fMinimum = 0;
    uint32_t fMaximum = 0;
    uint32_t fPage = 0;
    uint32_t fValue = 0;
    GRealRect fBounds;
    bool fEnabled = true;
    bool fHorizontal = true;
    GRealRect fThumbRect;
    GRealRect fFirstEndPiece;
    GRealRect fSecondEndPiece;
    GRealRect fTrough;        // between the end pieces when a thumb was drawn
    bool fThumbDrawn = false;
    // What the last draw depended on besides the thumb.
    bool fDrawn = false;
    double fDrawnPixel = 0.0;
    GRealRect fDrawnBounds;
    int32_t fDrawnPressedPart = kScrollPartNone;
    int32_t fPart = kScrollPartNone;
    bool fRepeatRunning = false;
    int32_t fRepeatCountdown = 0;
    int32_t fIdentifier = 0;
    GRealPoint fGrabOffset;
    bool fTracking = false;
    sigc::connection fRepeatTimer;
};
