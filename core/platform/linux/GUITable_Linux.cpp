/*
 * Prints a data table, estimates its page count and finds its right-button menu. Printing is
 * offered to the print hook first and goes to the main window only when the hook does not take the
 * job. The estimate lays the table out on a cairo context made for the purpose, then gives the
 * drawing context its own one back.
 */
#include "core/table/GUITable.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "core/table/GXDataTablePrinter.h"
#include "core/drawing/GXDrawingContext.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"

void GUITable::OSPrintTableData()
{
    GPrintJob job;
    job.kind = L"Table";
    job.objectIDs.push_back(GetID());
    if (PrintJobByHook(job))
        return;
    LXMainWindow* window = GetMainWindow();
    OSAssert(window != nullptr, "GUITable_Linux", "OSPrintTableData", __LINE__);
    if (window != nullptr)
        window->PrintTableData(this);
}

uint32_t GUITable::OSEstimateNumberOfPrintedPages(GXDataTablePrinter* estimator, GXDrawingContext* context)
{
    if (estimator == nullptr || context == nullptr)
        return 0;
    // A null at any step of this chain leads to the small image below.
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    LXPage* canvas = page != nullptr ? page->GetCanvas() : nullptr;
    // The text is measured with the page window's cairo; a page not shown
    // yet measures on a small image of its own.
    cairo_t* cairo = nullptr;
    cairo_surface_t* surface = nullptr;
    if (canvas != nullptr && canvas->get_window())
        cairo = gdk_cairo_create(canvas->get_window()->gobj());
    else
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo = cairo_create(surface);
    }
    // The extra reference keeps the context's own cairo alive while another one is set, so that it
    // can be put back and then released.
    cairo_t* kept = context->GetCairo();
    if (kept != nullptr)
        cairo_reference(kept);
    context->SetCairo(cairo);
    const GRealRect area(0.0, 0.0, 733.0, 520.0);
    // The same area on both sides, so the page count holds for a printing area of 733 by 520
    // units.
    context->SetTransformation(area, area);
    estimator->Preflight(context, area);
    // Put back before the temporary cairo is destroyed, so the context is never left pointing to a
    // freed one.
    context->SetCairo(kept);
    if (kept != nullptr)
        cairo_destroy(kept);
    cairo_destroy(cairo);
    if (surface != nullptr)
        cairo_surface_destroy(surface);
    return estimator->GetPageCount();
}

GtkMenu* GUITable::OSGetRMBMenu()
{
    LXMenuManager* manager = GetMenuManager();
    return manager != nullptr ? manager->RMBMenuByName(GetStringByKey(L"IDSX_RMB_TABLE")) : nullptr;
}
