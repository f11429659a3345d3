// Fixtures of the page tests: an application object with its document and
// current page, page objects that count their drawings and fill themselves
// with a colour, a cairo image to draw pages on and mouse records.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIObject.h"
#include "core/resources/GXColor.h"
#include "core/pages/GXMouseEvent.h"
#include "core/drawing/GXStPen.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

// A page object of a given kind that fills its content with its colour,
// counts its own drawings and records the messages it receives.
class ProbeObject : public GUIObject
{
public:
    ProbeObject(GStdObject* page, const GRealRect& bounds, int type = kStdTypePageRectangle)
        : GUIObject(type, page)
    {
        SetXBounds(bounds);
        EnableBroadcasting();
    }
    void XDrawSelf(GXDrawingContext* context) override
    {
        ++drawCount;
        GXStPen pen(context, fill, 0.0, 1, fill, 0);
        pen.OSRectangle(GRealRect(0.0, 0.0, GetXBounds().GetWidth(), GetXBounds().GetHeight()));
    }
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        if (message == kMsgSetUpNewObject && refuseSetUp)
            return -1;
        if (answerTo != 0 && message == answerTo)
            return 1;
        return GUIObject::Message(message, data);
    }
    bool IsResizable() const override { return resizable; }
    bool IsTransparent() const override { return transparent; }
    bool IsEmpty() const override { return empty; }
    bool HasLinkableAxis() const override { return linkable; }
    double GetAxisMin() const override { return axisMin; }
    void SetAxisMin(double value) override { axisMin = value; }
    double GetAxisMax() const override { return axisMax; }
    void SetAxisMax(double value) override { axisMax = value; }
    void XBoundsChanged(const GRealRect& oldBounds, const GRealRect& newBounds) override
    {
        boundsChanges.emplace_back(oldBounds, newBounds);
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }

    GColor fill{0xFFFF, 0, 0, 0xFFFF, -1};
    int drawCount = 0;
    std::vector<int> messages;
    std::vector<std::pair<GRealRect, GRealRect>> boundsChanges;
    bool refuseSetUp = false;
    // A message the probe answers with 1 (handled), 0 for none.
    int answerTo = 0;
    bool resizable = true;
    bool transparent = false;
    bool empty = false;
    bool linkable = false;
    double axisMin = 0.0;
    double axisMax = 10.0;
};

// An ARGB image with a drawing context that maps the page onto it at the
// given device units per inch.
class PageImage
{
public:
    PageImage(const GRealRect& page, double scale)
        : fWidth(int(std::ceil(page.GetWidth() * scale))), fHeight(int(std::ceil(page.GetHeight() * scale)))
    {
        fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fWidth, fHeight);
        cairo_t* cairo = cairo_create(fSurface);
        context.SetCairo(cairo);
        cairo_destroy(cairo);
        context.SetTransformation(page, GRealRect(0.0, 0.0, page.GetWidth() * scale, page.GetHeight() * scale));
        context.Background = true;
    }
    ~PageImage()
    {
        context.SetCairo(nullptr);
        cairo_surface_destroy(fSurface);
    }
    PageImage(const PageImage&) = delete;
    PageImage& operator=(const PageImage&) = delete;

    // 0xAARRGGBB of a pixel.
    uint32_t Pixel(int x, int y)
    {
        cairo_surface_flush(fSurface);
        const unsigned char* data = cairo_image_surface_get_data(fSurface);
        const int stride = cairo_image_surface_get_stride(fSurface);
        return *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
    }
    int Width() const { return fWidth; }
    int Height() const { return fHeight; }

    GXDrawingContext context;

private:
    int fWidth;
    int fHeight;
    cairo_surface_t* fSurface = nullptr;
};

// 0xFFRRGGBB of a colour's 8-bit channels.
inline uint32_t Opaque(const GColor& color)
{
    return 0xFF000000u | (uint32_t(color.red >> 8) << 16) | (uint32_t(color.green >> 8) << 8) |
           uint32_t(color.blue >> 8);
}

class PageTest : public ::testing::Test
{
protected:
    PageTest() { ClearPendingMessages(); }
    ~PageTest() override { ClearPendingMessages(); }

    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    GPage* Page() const { return fBrain.Get()->GetActivePage(); }

    // A probe on the current page, in front of the objects there.
    ProbeObject* Add(const GRealRect& bounds, int type = kStdTypePageRectangle)
    {
        auto* object = new ProbeObject(Page(), bounds, type);
        Page()->AppendChild(object);
        return object;
    }
    // owner's subordinate at the offset, with its size.
    ProbeObject* AddSubordinate(GUIObject* owner, const GRealPoint& offset, const GRealPoint& size)
    {
        const GRealRect o = owner->GetXBounds();
        auto* object = new ProbeObject(
            Page(), GRealRect(o.left + offset.x, o.top + offset.y, o.left + offset.x + size.x, o.top + offset.y + size.y));
        owner->AddSubordinateObject(object);
        object->SetSubordinateOffsetPoint(offset);
        return object;
    }
    std::vector<uint32_t> Order() const
    {
        std::vector<uint32_t> ids;
        for (GUIObject* object : Page()->GetDisplayList())
            ids.push_back(object->GetID());
        return ids;
    }
    // Lays every object out (places subordinates) as a drawing would.
    void LayOut()
    {
        for (GUIObject* object : Page()->GetDisplayList())
            object->ResizeElementAreas(Page()->GetDrawingContext());
    }
    // Opens, as File > Open does, this document saved with a movie of those
    // bounds ("l t r b") added at the end of its page.
    bool OpenWithMovie(const wchar_t* bounds)
    {
        std::wostringstream saved;
        Document()->WriteToXMBLStream(&saved);
        cppstring text = saved.str();
        const size_t pageEnd = text.find(L"</Page>");
        if (pageEnd == cppstring::npos)
            return false;
        text.insert(pageEnd, cppstring(L"<PageMovie>\n<Bounds>") + bounds + L"</Bounds>\n"
                                 L"<QTRelativePath>clips/ramp.mov</QTRelativePath>\n</PageMovie>\n");
        return OpenAsFileMenuDoes(fFiles.WriteFile("movie.cmbl", ConvertWideToUTF8(text)));
    }
    // The labels of the undo steps recorded since the fixture started.
    size_t UndoSteps() const { return Brain()->GetUndoCount(); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    TempFolder fFiles;
};

inline void ExpectRectNear(const GRealRect& expected, const GRealRect& actual, const std::string& label)
{
    EXPECT_NEAR(expected.left, actual.left, 1e-9) << label;
    EXPECT_NEAR(expected.top, actual.top, 1e-9) << label;
    EXPECT_NEAR(expected.right, actual.right, 1e-9) << label;
    EXPECT_NEAR(expected.bottom, actual.bottom, 1e-9) << label;
}

// A mouse record as the page window builds it, at an element-relative point.
inline GXMouseEvent MouseRecord(const GRealPoint& point, int32_t button, bool down, int32_t clicks = 1)
{
    GXMouseEvent event;
    event.point = point;
    event.button = button;
    event.buttonDown = down;
    event.clickCount = clicks;
    return event;
}

// Delivers a press, a drag through the page points and a release to the
// object under the first point, as the page window does.
inline void DragOnPage(GPage* page, const std::vector<GRealPoint>& points, bool control = false, bool shift = false)
{
    GUIObject* target = page->FindObjectAtPoint(points.front());
    ASSERT_NE(target, nullptr);
    auto deliver = [&](const GRealPoint& at, int32_t button, bool down) {
        GXMouseEvent event = MouseRecord(target->PointRelativeToBounds(at), button, down);
        event.control = control;
        event.shift = shift;
        target->XMouseEvent(event);
    };
    deliver(points.front(), 1, true);
    for (size_t i = 1; i < points.size(); ++i)
        deliver(points[i], 0, true);
    deliver(points.back(), 1, false);
}
