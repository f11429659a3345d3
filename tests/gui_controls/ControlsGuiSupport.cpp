/*
 * Keeps one toolkit, main window and page canvas alive for the whole test run and gives each page
 * test a fresh document that shows its page on that canvas. SetUp first copies the support files,
 * then starts the toolkit; TearDown undoes this in reverse. Keys go to a widget's toplevel window,
 * while the mouse router turns canvas signals into page mouse records for a handler. TestImage
 * draws into memory instead, and its pixel readers all build on At. The canvas and toolkit
 * pointers are shared state, valid between SetUp and TearDown.
 */
#include "tests/gui_controls/ControlsGuiSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"

namespace
{
LXPage* gCanvas = nullptr;
GtkTestEnvironment* gToolkit = nullptr;
}

// Registered during static initialisation, before the tests run; googletest then owns the object
// and deletes it.
testing::Environment* const gControlsGuiEnvironment = testing::AddGlobalTestEnvironment(new ControlsGuiEnvironment);

void ControlsGuiEnvironment::SetUp()
{
    fFolder = std::make_unique<TempFolder>();
    namespace fs = std::filesystem;
    const fs::path top = ConvertWideToUTF8(TestTopLevelFolder());
    // The copy and its tmp folder are complete before fTop is set to the copied tree.
    fs::copy(top / "Support", fs::path(fFolder->Path()) / "Support", fs::copy_options::recursive);
    fs::create_directories(fs::path(fFolder->Path()) / "Linux" / "tmp");
    fTop = std::make_unique<ScopedTopLevelFolder>(fFolder->WidePath());
    InitStandardColors();

    gToolkit = new GtkTestEnvironment();
    gToolkit->SetUp();
    LXMainWindow* window = GetMainWindow();
    gCanvas = new LXPage();
    window->AddToVBox(*gCanvas);
    window->move(100, 80);
    window->show_all();
    DrainEvents();
}

void ControlsGuiEnvironment::TearDown()
{
    // The canvas leaves the window before it is deleted, and both happen while the toolkit is
    // still up.
    GetMainWindow()->RemoveFromVBox(*gCanvas);
    delete gCanvas;
    gCanvas = nullptr;
    gToolkit->TearDown();
    delete gToolkit;
    gToolkit = nullptr;
    fTop.reset();
    fFolder.reset();
}

LXPage* ControlsGuiEnvironment::Canvas() { return gCanvas; }

PageTest::PageTest()
{
    fDocument = new RecordingDocument(fBrain.Get());
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
    fPage = fDocument->GetCurrentPage();
    // 576 / 8 and 432 / 6 both give 72 pixels per inch, on which the tests' pixel numbers rest.
    fPage->GetDrawingContext()->SetTransformation(GRealRect(0, 0, 8, 6), GRealRect(0, 0, 576, 432));
    fPage->SetCanvas(ControlsGuiEnvironment::Canvas());
}

// The destructor body runs before the members are destroyed, so pending events are handled while
// fBrain still exists.
PageTest::~PageTest() { DrainEvents(); }

void SendKey(Gtk::Widget& widget, guint keyValue, guint state)
{
    // GTK passes a key sent to the toplevel on to its focus widget, so the widget needs the focus.
    // Its toplevel must be realized, or there is no window to send to.
    GdkWindow* window = widget.get_toplevel()->get_window()->gobj();
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
        SendKeyEvent(window, type, keyValue, state);
}

void TypeText(Gtk::Widget& widget, const char* text)
{
    // Steps by character, not byte: the two bytes C2 B0 give one key.
    for (const gchar* p = text; *p != 0; p = g_utf8_next_char(p))
        SendKey(widget, gdk_unicode_to_keyval(g_utf8_get_char(p)));
}

CanvasMouseRouter::CanvasMouseRouter(Gtk::Widget& canvas, GXDrawingContext* context, const GXPageElement* element,
                                     Handler handler)
    : fContext(context), fElement(element), fHandler(std::move(handler))
{
    canvas.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
    fConnections.push_back(canvas.signal_button_press_event().connect([this](GdkEventButton* event) {
        // GDK sends a double press in addition to the two plain presses, so a double click reaches
        // the handler as Down with counts 1, 1 and 2.
        const int32_t clicks = event->type == GDK_2BUTTON_PRESS ? 2 : 1;
        fHandler(MouseStep::Down, Record(event->x, event->y, event->state, true, int32_t(event->button), clicks));
        return true;
    }));
    fConnections.push_back(canvas.signal_motion_notify_event().connect([this](GdkEventMotion* event) {
        const bool down = (event->state & GDK_BUTTON1_MASK) != 0;
        if (down)
            fHandler(MouseStep::Drag, Record(event->x, event->y, event->state, true, 1, 1));
        return true;
    }));
    fConnections.push_back(canvas.signal_button_release_event().connect([this](GdkEventButton* event) {
        fHandler(MouseStep::Up, Record(event->x, event->y, event->state, false, int32_t(event->button), 1));
        return true;
    }));
}

CanvasMouseRouter::~CanvasMouseRouter()
{
    // The slots capture this, so they must not outlive the router.
    for (sigc::connection& connection : fConnections)
        connection.disconnect();
}

GXMouseEvent CanvasMouseRouter::Record(double x, double y, guint state, bool down, int32_t button,
                                       int32_t clicks) const
{
    GXMouseEvent record;
    record.shift = (state & GDK_SHIFT_MASK) != 0;
    record.control = (state & GDK_CONTROL_MASK) != 0;
    record.buttonDown = down;
    record.devicePoint = GXDevicePoint(float(x), float(y));
    record.point = fContext->DeviceToLogical(record.devicePoint);
    if (fElement != nullptr)
    {
        // With an element at left 1.0, a page point at x 2.5 becomes 1.5.
        const GRealRect bounds = fElement->GetXBounds();
        record.point.x -= bounds.left;
        record.point.y -= bounds.top;
    }
    record.clickCount = clicks;
    record.button = button;
    return record;
}

std::ostream& operator<<(std::ostream& out, const RGBA& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Takes 16-bit channels down to 8 bits: 65535 >> 8 is 255.
RGBA ToRGBA(const GColor& color) { return RGBA{color.red >> 8, color.green >> 8, color.blue >> 8, 255}; }

TestImage::TestImage(int width, int height, const GRealRect& logical)
    : fWidth(width), fHeight(height), fSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
    cairo_t* cairo = cairo_create(fSurface);
    fContext.CairoContext = GXCairoRef::Adopt(cairo);
    fContext.SetTransformation(logical, GRealRect(0, 0, width, height));
}

TestImage::~TestImage()
{
    // The context member outlives this body, so its cairo context is released here, before the
    // surface reference is dropped.
    fContext.CairoContext.Reset();
    cairo_surface_destroy(fSurface);
}

RGBA TestImage::At(int x, int y)
{
    // Cairo may hold back drawing; the flush brings the pixel memory up to date before it is read.
    cairo_surface_flush(fSurface);
    const unsigned char* row = cairo_image_surface_get_data(fSurface) + y * cairo_image_surface_get_stride(fSurface);
    const uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
    RGBA p;
    p.a = int(value >> 24);
    // Undoes cairo's premultiplied alpha, rounding to nearest: a stored 64 at alpha 128 gives
    // (16320 + 64) / 128 = 128. Alpha 0 would divide by zero, so it gives 0.
    auto channel = [&](int shift) { return p.a == 0 ? 0 : int((((value >> shift) & 0xFF) * 255 + p.a / 2) / p.a); };
    p.r = channel(16);
    p.g = channel(8);
    p.b = channel(0);
    return p;
}

int TestImage::CountInk(int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += At(x, y).a != 0;
    return count;
}

bool TestImage::InkBounds(int& left, int& top, int& right, int& bottom)
{
    // Starting values that the first ink pixel replaces; without ink, right stays -1 and the
    // result is false.
    left = top = 1 << 30;
    right = bottom = -1;
    for (int y = 0; y < fHeight; ++y)
        for (int x = 0; x < fWidth; ++x)
            if (At(x, y).a != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right >= 0;
}

bool IsNear(const RGBA& a, const RGBA& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

bool RunMainLoopUntil(const std::function<bool()>& done, int milliseconds)
{
    return RunToolkitUntil(done, milliseconds);
}

void RunMainLoopFor(int milliseconds)
{
    // The condition never holds, so the loop runs until the time is up.
    RunMainLoopUntil([] { return false; }, milliseconds);
}
