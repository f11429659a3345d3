// Fixtures of the toolkit suites of the edit field: the toolkit with its
// main window, a copy of the shipped support files, and synthetic key events.
#pragma once

#include "tests/support/GtkTestSupport.h"

#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "core/resources/GColor.h"
#include "core/app/GDocument.h"
#include "core/pages/GPage.h"
#include "core/pageobjects/GUIObject.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/pages/GXMouseEvent.h"
#include "tests/support/KelmoraTestSupport.h"

// Key values the tests press.
inline constexpr guint kKeyUp = 0xFF52, kKeyDown = 0xFF54, kKeyEscape = 0xFF1B, kKeyReturn = 0xFF0D,
                       kKeyPadEnter = 0xFF8D, kKeyTab = 0xFF09, kKeyLeftTab = 0xFE20, kKeyLeft = 0xFF51,
                       kKeyRight = 0xFF53, kKeyHome = 0xFF50, kKeyEnd = 0xFF57;

class LXPage;

// For the whole run: the toolkit and main window, a copy of the support
// files, the standard colours, and one page canvas in the main window.
class ControlsGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static LXPage* Canvas();

private:
    std::unique_ptr<TempFolder> fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};


// A press and a release of the key, put to the toplevel of the widget as the
// toolkit would deliver them.
void SendKey(Gtk::Widget& widget, guint keyValue, guint state = 0);
// Each character of a UTF-8 text as a key.
void TypeText(Gtk::Widget& widget, const char* text);

// A document whose messages are recorded.
class RecordingDocument : public GDocument
{
public:
    explicit RecordingDocument(GStdObject* parent) : GDocument(parent, true) {}
    int Message(int message, void* data) override
    {
        fMessages.push_back(message);
        return GDocument::Message(message, data);
    }
    std::vector<int> fMessages;
};

// A document of its own as the application's, whose current page shows 72
// pixels per inch on the suite's canvas.
class PageTest : public testing::Test
{
protected:
    PageTest();
    ~PageTest() override;

    ScopedAppBrain fBrain;
    RecordingDocument* fDocument;
    GPage* fPage;
};

// A page object that records the edit keys its field reports.
class KeyRecordingObject : public GUIObject
{
public:
    explicit KeyRecordingObject(int type) : GUIObject(type, nullptr) {}
    void XEditKey(int32_t code) override { fCodes.push_back(code); }
    std::vector<int32_t> fCodes;
};

enum class MouseStep
{
    Down,
    Drag,
    Up
};

// Turns the canvas's button and motion events into mouse records the way the
// page canvas hands them to page objects: the device point, the page's
// logical point (relative to the element's top-left when an element is
// given), modifiers, the button and the click count.
class CanvasMouseRouter
{
public:
    using Handler = std::function<void(MouseStep, const GXMouseEvent&)>;
    CanvasMouseRouter(Gtk::Widget& canvas, GXDrawingContext* context, const GXPageElement* element, Handler handler);
    ~CanvasMouseRouter();

private:
    GXMouseEvent Record(double x, double y, guint state, bool down, int32_t button, int32_t clicks) const;

    GXDrawingContext* fContext;
    const GXPageElement* fElement;
    Handler fHandler;
    std::vector<sigc::connection> fConnections;
};

// One pixel, not premultiplied, 0..255 a channel.
struct RGBA
{
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& out, const RGBA& p);
// The opaque pixel of a colour's channels.
RGBA ToRGBA(const GColor& color);
// Every channel within the tolerance.
bool IsNear(const RGBA& a, const RGBA& b, int tolerance = 2);

// A transparent ARGB image with a drawing context mapping logical onto it.
class TestImage
{
public:
    TestImage(int width, int height, const GRealRect& logical);
    ~TestImage();

    GXDrawingContext* Context() { return &fContext; }
    RGBA At(int x, int y);
    // Pixels with any ink (alpha not 0) in [left, right) x [top, bottom).
    int CountInk(int left, int top, int right, int bottom);
    // Bounding box of the ink, edges inclusive; false without ink.
    bool InkBounds(int& left, int& top, int& right, int& bottom);

private:
    int fWidth;
    int fHeight;
    cairo_surface_t* fSurface;
    GXDrawingContext fContext;
};

// Runs the main loop (its timers included) for the time given.
void RunMainLoopFor(int milliseconds);
// Runs the main loop until done() holds or the time is up; true when it held.
bool RunMainLoopUntil(const std::function<bool()>& done, int milliseconds);
