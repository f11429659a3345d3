// The print kind of the document's pages: one sheet per page.
#include "gui/print/LXPrintOperation.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/pages/GPage.h"

namespace LXPrintOperationPages
{
// The document is counted once here, and the count fixes which sheet numbers DrawPage is given.
// With no application object or no document the count stays 0, and the job is cancelled.
void BeginPrint(GtkPrintOperation* operation, GtkPrintContext*, gpointer)
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    const uint32_t pages = document != nullptr ? document->GetPageCount() : 0;
    // The toolkit takes no job of no sheets.
    if (pages == 0)
    {
        gtk_print_operation_cancel(operation);
        return;
    }
    gtk_print_operation_set_n_pages(operation, gint(pages));
}

void DrawPage(GtkPrintOperation*, GtkPrintContext* context, gint sheet, gpointer)
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // Sheets count from 0, as page indexes do: three pages give sheets 0, 1 and 2. The sign is
    // tested before the cast, as -1 would turn into 4294967295.
    GPage* page = document != nullptr && sheet >= 0 ? document->GetPageAt(uint32_t(sheet)) : nullptr;
    OSAssert(page != nullptr, "LXPrintOperationPages", "DrawPage", __LINE__);
    PrintGUIObjects(context, page->GetDrawingContext(), GetFooterString(brain, page), page->GetDisplayList(),
                    page->GetXBounds());
}
}
