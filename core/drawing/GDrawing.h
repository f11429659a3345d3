// Drawing-layer services shared by the whole program: the screen and printer
// metrics with the conversions between logical units (inches) and whole
// device pixels, the default font settings and the platform's default font
// family.  Main thread only.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/foundation/GRect.h"

class GFontSpec;
typedef struct _GtkPrintContext GtkPrintContext;

// --- Metrics ----------------------------------------------------------------

extern double gMonitorPixelsPerInch;     // 72
extern double gPrinterPixelsPerInch;     // 300, or the running print job's
extern double gScreenScale;              // screen pixels per logical unit
extern double gPrinterScale;             // printer pixels per logical unit
extern GIntPoint gScreenOrigin;          // screen pixel of logical (0, 0)
extern GIntPoint gPrinterOrigin;         // printer pixel of logical (0, 0)
extern GIntRect gPageAreaPixelRect;      // the main window's page area, screen pixels
extern GIntRect gScreenPixelRect;        // the whole screen, pixels
extern GIntRect gPrintablePixelRect;     // printable area, printer pixels
extern GIntRect gPaperPixelRect;         // whole sheet, printer pixels
extern double gPrinterMargins[4];        // inches: left, top, right, bottom
extern GRealRect gPrintableRect;         // printable area, logical units
extern GRealRect gDefaultPageRect;       // logical bounds of a new page

// Screen metrics from the defaults (and the screen, when there is one), then
// the client conversion.  Called once at start-up.
void InitDrawingConversions();
// A 640 x 480 screen with a 640 x 440 page area.
void ResetScreenMetrics();
// Screen scale and client origin; the main-window object must exist.
void UpdateClientConversion();
// Printer metrics from the defaults or the running print job, then applied.
void UpdatePrinterConversion();
// A landscape letter sheet (11 x 8.5 inches) with half-inch margins, in pixels
// at gPrinterPixelsPerInch.
void ResetPrinterMetrics();
// Printer scale and origin; the printable area in logical units.
void ApplyPrinterMetrics();
// Platform hooks: the real screen's size when a display is open; the page
// setup and resolution of the print job registered by OSSetPrintContext.
void OSUpdateScreenMetrics();
void OSUpdatePrinterMetrics();
// The print job's context while it runs (null when it ends); read by
// OSUpdatePrinterMetrics.  Not owned.
void OSSetPrintContext(GtkPrintContext* context);

// --- Conversions --------------------------------------------------------------
//
// Screen forms use the screen scale and origin, printer forms the printer
// ones, and the forms with a printer flag pick one.  Rounding adds 0.5 and
// truncates towards zero.  The screen point form adds the origin before
// rounding; every other form rounds, then adds the integer origin.  One scale
// serves both axes: the horizontal flag of the length forms has no effect.

GIntPoint RealToPixelPoint(double x, double y);
GIntPoint RealToPrinterPixelPoint(double x, double y);
GIntPoint RealToPixelPoint(double x, double y, bool printer);

int32_t RealToPixelLength(double length);
int32_t RealToPrinterPixelLength(double length);
int32_t RealToPixelLength(double length, bool printer, bool horizontal = true);

int32_t RealToPixelCoordinate(double value, bool horizontal);
int32_t RealToPrinterPixelCoordinate(double value, bool horizontal);
int32_t RealToPixelCoordinate(double value, bool horizontal, bool printer);

GIntRect RealRectToPixelRect(const GRealRect& rect);
GIntRect PrinterRealRectToPixelRect(const GRealRect& rect);
GIntRect RealRectToPixelRect(const GRealRect& rect, bool printer);

GRealPoint PixelToRealPoint(int32_t x, int32_t y);
GRealPoint PrinterPixelToRealPoint(int32_t x, int32_t y);
GRealPoint PixelToRealPoint(int32_t x, int32_t y, bool printer);

double PixelToRealLength(int32_t length);
double PrinterPixelToRealLength(int32_t length);
double PixelToRealLength(int32_t length, bool printer, bool horizontal = true);

double PixelToRealCoordinate(int32_t value, bool horizontal);
double PrinterPixelToRealCoordinate(int32_t value, bool horizontal);
double PixelToRealCoordinate(int32_t value, bool horizontal, bool printer);

GRealRect PixelRectToRealRect(const GIntRect& rect);
GRealRect PrinterPixelRectToRealRect(const GIntRect& rect);
GRealRect PixelRectToRealRect(const GIntRect& rect, bool printer);

// Inches of one monitor (printer) pixel.
double GetMonitorPixelSize();
double GetPrinterPixelSize();
// Printer pixels between the sheet's edge and the printable area: side 0
// left, 1 top, 2 right, 3 bottom; 0 for any other side.
int32_t GetPrinterMarginPixels(int32_t side);
// Fills gPrinterMargins (inches) from the pixel margins and returns it.
const double* GetPrinterMargins();

// The current page's canvas in screen pixels; empty without one (platform half).
GIntRect OSGetPageAreaPixelRect();
// Called when certain menu records are made; nothing on this platform.
void OSMenuObjectCreatedHook(void* object);

// --- Fonts --------------------------------------------------------------------

// Size 12, the configured justification, no styles, black, family 1
// (monospace) when fixedWidth is set else 3 (sans-serif), the default font
// name, rotation 0.  The colour's alpha and index are kept.
void SetDefaultFontSpec(GFontSpec& font, bool fixedWidth);
// A font record filled by SetDefaultFontSpec.
GFontSpec GetDefaultFontSpec(bool fixedWidth);
// The configured family (IDSX_DEFAULT_FONT_LINUX) when it is installed, else
// the first installed family (platform half).
cppstring OSDefaultFontName();
