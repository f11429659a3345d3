// The canvas widget of one page: it draws the page with its objects and
// hands the mouse and the keys to the page.
#pragma once

#include <cstdint>
#include <vector>

#include "LXWindow.h"

class GPage;
struct GXMouseEvent;

class LXPage : public LXWindow
{
public:
    // 500 x 300 pixels requested, focusable, no page yet.
    LXPage();
    ~LXPage() override;

    // The page the canvas belongs to and draws; a canvas without one draws
    // nothing and leaves the mouse and the keys to others.
    GPage* GetPage() const { return fPage; }
    void SetPage(GPage* page) { fPage = page; }
    GPage* GetShownPage() const;

    // Set by the mouse handler while it delivers a double click.
    bool IsDeliveringDoubleClick() const { return fDeliveringDoubleClick; }
    void SetDeliveringDoubleClick(bool delivering) { fDeliveringDoubleClick = delivering; }

    // The areas the window system asked to draw since the last reset
    // (tests and measurement).
    const std::vector<GdkRectangle>& GetExposedAreas() const { return fExposedAreas; }
    void ResetExposedAreas() { fExposedAreas.clear(); }

    // The page's key code of a key (0 for the keys the page has no code for).
    static int32_t PageKeyCode(guint keyval, guint state);

protected:
    bool on_expose_event(GdkEventExpose* event) override;
    bool on_button_press_event(GdkEventButton* event) override;
    bool on_button_release_event(GdkEventButton* event) override;
    bool on_motion_notify_event(GdkEventMotion* event) override;
    bool on_scroll_event(GdkEventScroll* event) override;
    bool on_key_press_event(GdkEventKey* event) override;

private:
    // Fills the point fields, finds the responder and delivers the record.
    void Deliver(GXMouseEvent& event, double x, double y);
    bool MouseSuppressed() const;

    GPage* fPage = nullptr;
    bool fDeliveringDoubleClick = false;
    std::vector<GdkRectangle> fExposedAreas;
    guint32 fLastPressTime = 0;
    guint fLastPressButton = 0;
    double fLastPressX = -1000.0;
    double fLastPressY = -1000.0;
};
