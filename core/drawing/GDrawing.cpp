#include "core/drawing/GDrawing.h"

#include "core/foundation/GAssert.h"
#include "core/resources/GFontSpec.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"

// Defaults at 72 pixels per inch on the screen; the printer's defaults are
// laid out at the printer's own resolution, so pixels and inches agree.
double gMonitorPixelsPerInch = 72.0;
double gPrinterPixelsPerInch = 300.0;
double gScreenScale = 72.0;
double gPrinterScale = 300.0;
GIntPoint gScreenOrigin;
GIntPoint gPrinterOrigin;
GIntRect gPageAreaPixelRect(0, 0, 640, 440);
GIntRect gScreenPixelRect(0, 0, 640, 480);
GIntRect gPrintablePixelRect(0, 0, 3000, 2250);
GIntRect gPaperPixelRect(-150, -150, 3150, 2400);
double gPrinterMargins[4] = {0.5, 0.5, 0.5, 0.5};
GRealRect gPrintableRect(0.0, 0.0, 10.0, 7.5);
GRealRect gDefaultPageRect;

namespace
{
int32_t Round(double v) { return int32_t(v + 0.5); }

// The default sheet: 11 x 8.5 inches, landscape, half-inch margins.
constexpr double kDefaultPaperWidth = 11.0;
constexpr double kDefaultPaperHeight = 8.5;
constexpr double kDefaultMargin = 0.5;
}

void InitDrawingConversions()
{
    ResetScreenMetrics();
    OSUpdateScreenMetrics();
    UpdateClientConversion();
}

void ResetScreenMetrics()
{
    gScreenPixelRect = GIntRect(0, 0, 640, 480);
    gPageAreaPixelRect = GIntRect(0, 0, 640, 440);
}

void UpdateClientConversion()
{
    GStdObject* window = FindObjectByID(kStdTypeMainWindow);
    OSAssert(window != nullptr && window->GetStdType() == kStdTypeMainWindow, "GDrawing", "UpdateClientConversion",
             __LINE__);
    gScreenScale = gMonitorPixelsPerInch;
    // The client area starts at the window's origin on this platform.
    gScreenOrigin = GIntPoint(0, 0);
}

void UpdatePrinterConversion()
{
    ResetPrinterMetrics();
    OSUpdatePrinterMetrics();
    ApplyPrinterMetrics();
}

void ResetPrinterMetrics()
{
    const double ppi = gPrinterPixelsPerInch;
    const int32_t margin = Round(kDefaultMargin * ppi);
    gPrintablePixelRect = GIntRect(0, 0, Round((kDefaultPaperWidth - 2.0 * kDefaultMargin) * ppi),
                                   Round((kDefaultPaperHeight - 2.0 * kDefaultMargin) * ppi));
    gPaperPixelRect = gPrintablePixelRect;
    gPaperPixelRect.ResizeByHandle(2 * margin, 2 * margin, kHandleCenter);
    for (double& m : gPrinterMargins)
        m = kDefaultMargin;
    gPrintableRect = GRealRect(0.0, 0.0, kDefaultPaperWidth - 2.0 * kDefaultMargin,
                               kDefaultPaperHeight - 2.0 * kDefaultMargin);
}

void ApplyPrinterMetrics()
{
    gPrinterScale = gPrinterPixelsPerInch;
    gPrinterOrigin = GIntPoint(0, 0);
    gPrintableRect = GRealRect(gPrintablePixelRect.left / gPrinterScale, gPrintablePixelRect.top / gPrinterScale,
                               gPrintablePixelRect.right / gPrinterScale,
                               gPrintablePixelRect.bottom / gPrinterScale);
}

GIntPoint RealToPixelPoint(double x, double y)
{
    return GIntPoint(Round(gScreenScale * x + gScreenOrigin.x), Round(gScreenScale * y + gScreenOrigin.y));
}

GIntPoint RealToPrinterPixelPoint(double x, double y)
{
    return GIntPoint(Round(gPrinterScale * x) + gPrinterOrigin.x, Round(gPrinterScale * y) + gPrinterOrigin.y);
}

GIntPoint RealToPixelPoint(double x, double y, bool printer)
{
    return printer ? RealToPrinterPixelPoint(x, y) : RealToPixelPoint(x, y);
}

int32_t RealToPixelLength(double length) { return Round(gScreenScale * length); }

int32_t RealToPrinterPixelLength(double length) { return Round(gPrinterScale * length); }

int32_t RealToPixelLength(double length, bool printer, bool)
{
    return printer ? RealToPrinterPixelLength(length) : RealToPixelLength(length);
}

int32_t RealToPixelCoordinate(double value, bool horizontal)
{
    return Round(gScreenScale * value) + (horizontal ? gScreenOrigin.x : gScreenOrigin.y);
}

int32_t RealToPrinterPixelCoordinate(double value, bool horizontal)
{
    return Round(gPrinterScale * value) + (horizontal ? gPrinterOrigin.x : gPrinterOrigin.y);
}

int32_t RealToPixelCoordinate(double value, bool horizontal, bool printer)
{
    return printer ? RealToPrinterPixelCoordinate(value, horizontal) : RealToPixelCoordinate(value, horizontal);
}

namespace
{
GIntRect ToPixelRect(const GRealRect& r, double scale, const GIntPoint& origin)
{
    return GIntRect(Round(scale * r.left) + origin.x, Round(scale * r.top) + origin.y,
                    Round(scale * r.right) + origin.x, Round(scale * r.bottom) + origin.y);
}

GRealRect ToRealRect(const GIntRect& r, double scale, const GIntPoint& origin)
{
    return GRealRect((r.left - origin.x) / scale, (r.top - origin.y) / scale, (r.right - origin.x) / scale,
                     (r.bottom - origin.y) / scale);
}
}

GIntRect RealRectToPixelRect(const GRealRect& rect) { return ToPixelRect(rect, gScreenScale, gScreenOrigin); }

GIntRect PrinterRealRectToPixelRect(const GRealRect& rect) { return ToPixelRect(rect, gPrinterScale, gPrinterOrigin); }

GIntRect RealRectToPixelRect(const GRealRect& rect, bool printer)
{
    return printer ? PrinterRealRectToPixelRect(rect) : RealRectToPixelRect(rect);
}

GRealPoint PixelToRealPoint(int32_t x, int32_t y)
{
    return GRealPoint((x - gScreenOrigin.x) / gScreenScale, (y - gScreenOrigin.y) / gScreenScale);
}

GRealPoint PrinterPixelToRealPoint(int32_t x, int32_t y)
{
    return GRealPoint((x - gPrinterOrigin.x) / gPrinterScale, (y - gPrinterOrigin.y) / gPrinterScale);
}

GRealPoint PixelToRealPoint(int32_t x, int32_t y, bool printer)
{
    return printer ? PrinterPixelToRealPoint(x, y) : PixelToRealPoint(x, y);
}

double PixelToRealLength(int32_t length) { return length / gScreenScale; }

double PrinterPixelToRealLength(int32_t length) { return length / gPrinterScale; }

double PixelToRealLength(int32_t length, bool printer, bool)
{
    return printer ? PrinterPixelToRealLength(length) : PixelToRealLength(length);
}

double PixelToRealCoordinate(int32_t value, bool horizontal)
{
    return (value - (horizontal ? gScreenOrigin.x : gScreenOrigin.y)) / gScreenScale;
}

double PrinterPixelToRealCoordinate(int32_t value, bool horizontal)
{
    return (value - (horizontal ? gPrinterOrigin.x : gPrinterOrigin.y)) / gPrinterScale;
}

double PixelToRealCoordinate(int32_t value, bool horizontal, bool printer)
{
    return printer ? PrinterPixelToRealCoordinate(value, horizontal) : PixelToRealCoordinate(value, horizontal);
}

GRealRect PixelRectToRealRect(const GIntRect& rect) { return ToRealRect(rect, gScreenScale, gScreenOrigin); }

GRealRect PrinterPixelRectToRealRect(const GIntRect& rect) { return ToRealRect(rect, gPrinterScale, gPrinterOrigin); }

GRealRect PixelRectToRealRect(const GIntRect& rect, bool printer)
{
    return printer ? PrinterPixelRectToRealRect(rect) : PixelRectToRealRect(rect);
}

double GetMonitorPixelSize()
{
    OSAssert(gMonitorPixelsPerInch != 0.0, "GDrawing", "GetMonitorPixelSize", __LINE__);
    return 1.0 / gMonitorPixelsPerInch;
}

double GetPrinterPixelSize()
{
    OSAssert(gPrinterPixelsPerInch != 0.0, "GDrawing", "GetPrinterPixelSize", __LINE__);
    return 1.0 / gPrinterPixelsPerInch;
}

int32_t GetPrinterMarginPixels(int32_t side)
{
    switch (side)
    {
    case 0:
        return gPrintablePixelRect.left - gPaperPixelRect.left;
    case 1:
        return gPrintablePixelRect.top - gPaperPixelRect.top;
    case 2:
        return gPaperPixelRect.right - gPrintablePixelRect.right;
    case 3:
        return gPaperPixelRect.bottom - gPrintablePixelRect.bottom;
    default:
        return 0;
    }
}

const double* GetPrinterMargins()
{
    for (int32_t side = 0; side < 4; ++side)
        gPrinterMargins[side] = GetPrinterMarginPixels(side) / gPrinterScale;
    return gPrinterMargins;
}

void OSMenuObjectCreatedHook(void*) {}

namespace
{
// Read once per process: "center" 1, "right" 2, anything else 0.
int32_t DefaultJustification()
{
    static const int32_t justification = [] {
        const cppstring text = GetStringByKey(L"IDSX_TEXT_JUSTIFICATION_DEFAULT");
        if (text == L"center")
            return int32_t(kJustifyCenter);
        if (text == L"right")
            return int32_t(kJustifyRight);
        return int32_t(kJustifyLeft);
    }();
    return justification;
}
}

void SetDefaultFontSpec(GFontSpec& font, bool fixedWidth)
{
    font.Size = 12;
    font.Justification = DefaultJustification();
    font.VerticalJustification = 0;
    font.ClearStyles();
    font.Color.red = 0;
    font.Color.green = 0;
    font.Color.blue = 0;
    font.Family = fixedWidth ? kFontFamilyMonospace : kFontFamilySansSerif;
    font.SetFontName(OSDefaultFontName());
    font.ExtraValue = 0;
    font.Rotation = 0.0;
}

GFontSpec GetDefaultFontSpec(bool fixedWidth)
{
    GFontSpec font;
    SetDefaultFontSpec(font, fixedWidth);
    return font;
}
