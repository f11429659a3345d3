// The canvas widget of one page: it draws the page with its objects and
// hands the mouse and the keys to the page.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/shell/LXMouseHandler.h"
#include "gui/shell/LXWindow.h"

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
    // The page drawn where an expose of that area draws it, onto any cairo
    // context over a target of the canvas's size; false when the canvas has
    // no page or no size yet.
    bool DrawArea(cairo_t* cairo, const GdkRectangle& area);

    // The page's key code of a key: the code of a named key, else the
    // Unicode character of a printable key (typed without Control or Alt),
    // else 0.
    static int32_t PageKeyCode(guint keyval, guint state);

    // Every record the mouse handler makes: dropped while a modal dialog
    // runs or mouse messages are stopped, else given to the object that
    // tracks the mouse, the object under the pointer or the page.
    void HandleMouseEvent(GXMouseEvent& record);
    LXMouseHandler& GetMouseHandler() { return fMouseHandler; }

    // The page key message 595 for a key press, when the active page has a
    // selection; true in every case.  While a click waits for its double-click
    // window the key waits too; while a text field is open it goes there.
    bool OnKeyPress(GdkEventKey* event);
    // The keys that waited for the click, in order, once it is delivered.
    void DeliverHeldKeys();

protected:
    bool on_expose_event(GdkEventExpose* event) override;
    bool on_configure_event(GdkEventConfigure* event) override;
    bool on_scroll_event(GdkEventScroll* event) override;

private:
    GPage* fPage = nullptr;
    LXMouseHandler fMouseHandler;
    bool fDeliveringDoubleClick = false;
    std::vector<GdkRectangle> fExposedAreas;
    std::vector<GdkEvent*> fHeldKeys;
};
