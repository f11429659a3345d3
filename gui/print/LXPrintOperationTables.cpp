// The print kind of one data table: as many sheets as its data needs.
#include "gui/print/LXPrintOperation.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"
#include "core/drawing/GXDrawingContext.h"

namespace
{
GUITable* gTable = nullptr;

// The active page's drawing context, which the table draws with.
GXDrawingContext* TableContext(const char* function)
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    OSAssert(page != nullptr, "LXPrintOperationTables", function, __LINE__);
    return page->GetDrawingContext();
}

bool HasRoom(const GRealRect& area) { return area.right > area.left && area.bottom > area.top; }

GRealRect TableArea(GtkPrintContext* context, GXDrawingContext* drawing, uint32_t sheet)
{
    GRealRect area = PrintSheetArea(context);
    area.bottom -= MeasurePrintFooter(GetNumberedFooterString(GetAppBrain(), sheet, false), drawing, area);
    return area;
}
}

namespace LXPrintOperationTables
{
void SetTable(GUITable* table) { gTable = table; }

void BeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer)
{
    GXDrawingContext* drawing = TableContext("BeginPrint");
    int32_t sheets = 0;
    {
        StPrintContext kept(drawing);
        UsePrintContext(drawing, context);
        // The sheets are counted over the area the drawing will have: the
        // sheet less its footer.
        const GRealRect area = TableArea(context, drawing, 1);
        if (gTable != nullptr && HasRoom(area))
        {
            drawing->SetTransformation(area, area);
            drawing->LogicalOffset = GRealPoint(0.0, 0.0);
            sheets = gTable->XPrGetNumberOfPages(drawing, area);
        }
    }
    // The toolkit takes no job of no sheets.
    if (sheets <= 0)
    {
        gtk_print_operation_cancel(operation);
        return;
    }
    gtk_print_operation_set_n_pages(operation, sheets);
}

void DrawPage(GtkPrintOperation*, GtkPrintContext* context, gint sheet, gpointer)
{
    GXDrawingContext* drawing = TableContext("DrawPage");
    StPrintContext kept(drawing);
    UsePrintContext(drawing, context);
    GRealRect area = PrintSheetArea(context);
    DrawPrintFooter(GetNumberedFooterString(GetAppBrain(), uint32_t(sheet) + 1, false), drawing, area);
    if (gTable != nullptr && HasRoom(area))
    {
        drawing->SetTransformation(area, area);
        drawing->LogicalOffset = GRealPoint(0.0, 0.0);
        StDrawingSheet drawingSheet(0.0);
        gTable->XPrDrawPage(sheet + 1, drawing, area);
    }
}
}
