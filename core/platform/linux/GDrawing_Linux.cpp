// The Linux half of the drawing-layer services.
#include "core/drawing/GDrawing.h"

#include "core/platform/linux/GGLib.h"
#include <gtk/gtk.h>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// Held without taking a reference, so the context must stay alive while it is set here.
GtkPrintContext* gPrintContext = nullptr;

// Rounds halves up for values from zero on: 2.5 gives 3. The cast cuts toward zero, so callers
// pass positive lengths and negate the result afterwards.
int32_t Round(double v) { return int32_t(v + 0.5); }
}

// Gives the configured font only when an installed family has exactly that name, else the first
// family listed, so the list must not be empty.
cppstring OSDefaultFontName()
{
    const cppstring name = GetStringByKey(L"IDSX_DEFAULT_FONT_LINUX");
    const std::vector<cppstring>& families = GetFontFamilyNames();
    OSAssert(!families.empty(), "GDrawing_Linux", "OSDefaultFontName", __LINE__);
    for (const cppstring& family : families)
        if (family == name)
            return name;
    return families.front();
}

void OSUpdateScreenMetrics()
{
    // Only an open display has a screen to measure.
    if (gdk_display_get_default() == nullptr)
        return;
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return;
    const int width = gdk_screen_get_width(screen);
    const int height = gdk_screen_get_height(screen);
    // A screen that reports no size leaves the earlier rectangle in place.
    if (width > 0 && height > 0)
        gScreenPixelRect = GIntRect(0, 0, width, height);
}

void OSSetPrintContext(GtkPrintContext* context) { gPrintContext = context; }

// Takes effect only after OSSetPrintContext has supplied a context. Each early return comes before
// the first global is written, so the metrics change together or not at all.
void OSUpdatePrinterMetrics()
{
    if (gPrintContext == nullptr)
        return;
    const double ppi = gtk_print_context_get_dpi_x(gPrintContext);
    GtkPageSetup* setup = gtk_print_context_get_page_setup(gPrintContext);
    if (ppi <= 0.0 || setup == nullptr)
        return;
    const double paperWidth = gtk_page_setup_get_paper_width(setup, GTK_UNIT_INCH);
    const double paperHeight = gtk_page_setup_get_paper_height(setup, GTK_UNIT_INCH);
    const double pageWidth = gtk_page_setup_get_page_width(setup, GTK_UNIT_INCH);
    const double pageHeight = gtk_page_setup_get_page_height(setup, GTK_UNIT_INCH);
    const double left = gtk_page_setup_get_left_margin(setup, GTK_UNIT_INCH);
    const double top = gtk_page_setup_get_top_margin(setup, GTK_UNIT_INCH);
    if (pageWidth <= 0.0 || pageHeight <= 0.0)
        return;
    // The print context's origin is the printable area's top-left corner.
    gPrinterPixelsPerInch = ppi;
    gPrintablePixelRect = GIntRect(0, 0, Round(pageWidth * ppi), Round(pageHeight * ppi));
    // Paper edges lie outside the printable origin, hence the negative left and top. With 600
    // pixels per inch, 8.5 inch paper and a 0.25 inch left margin, left is -150 and right is 4950,
    // which is 5100 pixels across.
    gPaperPixelRect =
        GIntRect(-Round(left * ppi), -Round(top * ppi), Round((paperWidth - left) * ppi), Round((paperHeight - top) * ppi));
    gPrinterMargins[0] = left;
    gPrinterMargins[1] = top;
    // Right and bottom margins are what remains of the paper: 8.5 - 0.25 - 8.0 leaves 0.25 inch.
    gPrinterMargins[2] = paperWidth - left - pageWidth;
    gPrinterMargins[3] = paperHeight - top - pageHeight;
}

GIntRect OSGetPageAreaPixelRect()
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    LXPage* canvas = page != nullptr ? page->GetCanvas() : nullptr;
    // A page window that is not on screen has no area.
    if (canvas == nullptr || !canvas->get_window() || !canvas->get_mapped())
        return GIntRect();
    const GRealRect& r = canvas->GetPlacement();
    // The toolkit's placeholder of a window not laid out yet is no area.
    if (r.GetWidth() <= 1.0 && r.GetHeight() <= 1.0)
        return GIntRect();
    // The casts drop fractions, so an edge at 10.9 becomes 10.
    return GIntRect(int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom));
}
