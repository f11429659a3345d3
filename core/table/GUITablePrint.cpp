// The data table's print of its data: the estimate and the question before a
// long print, and the print run's calls into the table's printer.
#include "core/table/GUITable.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GMessageBox.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/table/GXDataTablePrinter.h"
#include "core/drawing/GXDrawingContext.h"

namespace
{
// Set on the page's context for both the estimate and the print run.
constexpr int32_t kPrinterResolution = 300;

// The members of the page's drawing context that the print changes.
struct SavedContext
{
    // Copies the values on construction and writes them back on destruction. The context is not
    // owned, must not be null and must outlive this object.
    explicit SavedContext(GXDrawingContext* c)
        : context(c), logical(c->LogicalRect), device(c->DeviceRect), xScale(c->XScale), yScale(c->YScale),
          offset(c->LogicalOffset), resolution(c->Resolution), onScreen(c->OnScreen)
    {
    }
    ~SavedContext()
    {
        context->LogicalRect = logical;
        context->DeviceRect = device;
        context->XScale = xScale;
        context->YScale = yScale;
        context->LogicalOffset = offset;
        context->Resolution = resolution;
        context->OnScreen = onScreen;
    }
    GXDrawingContext* context;
    GRealRect logical;
    GRealRect device;
    double xScale;
    double yScale;
    GRealPoint offset;
    int32_t resolution;
    bool onScreen;
};
}  // namespace

// The printer exists only for the length of this call; XPrGetNumberOfPages and XPrDrawPage rely on
// it and do nothing useful without it.
void GUITable::PrintTableData()
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    OSAssert(page != nullptr, "GUITable", "PrintTableData", __LINE__);
    if (page == nullptr)
        return;
    GXDrawingContext* context = page->GetDrawingContext();
    delete printer;
    printer = new GXDataTablePrinter(this);
    {
        // The inner block ends before XInvalidate and the deletion of the printer, so the page's
        // context has its own values back by then, whichever branch ran.
        SavedContext saved(context);
        context->Resolution = kPrinterResolution;
        // Off for the estimate only; it is on again before a message or the question appears.
        context->OnScreen = false;
        context->LogicalOffset = GRealPoint();
        const uint32_t pages = OSEstimateNumberOfPrintedPages(printer, context);
        context->OnScreen = true;
        if (pages == 0)
            MessageBox(GetStringByKey(L"IDSX_NO_DATA_FOR_TABLE"));
        else if (OSConfirmPrintPageCount(pages))
            OSPrintTableData();
    }
    XInvalidate();
    delete printer;
    printer = nullptr;
}

bool GUITable::OSConfirmPrintPageCount(uint32_t pages)
{
    // One or two pages print without a question.
    if (pages <= 2)
        return true;
    // The placeholder to replace is itself a string table entry, so the two texts must match in
    // every language.
    const cppstring question = ReplaceAll(GetStringByKey(L"IDSX_TABLE_PRINT_N_PAGES"),
                                          GetStringByKey(L"IDSX_TABLE_PRINT_N_PAGES_SUB"),
                                          ConvertUnsignedLongToString(pages));
    return YesNo(question);
}

int32_t GUITable::XPrGetNumberOfPages(GXDrawingContext* context, const GRealRect& area)
{
    OSAssert(printer != nullptr, "GUITable", "XPrGetNumberOfPages", __LINE__);
    if (printer == nullptr)
        return 0;
    context->LogicalOffset = GRealPoint();
    // Must come before GetPageCount, which reports what this pass worked out for the given area.
    printer->Preflight(context, area);
    return int32_t(printer->GetPageCount());
}

void GUITable::XPrDrawPage(int32_t sheet, GXDrawingContext* context, const GRealRect& area)
{
    OSAssert(printer != nullptr, "GUITable", "XPrDrawPage", __LINE__);
    // Sheets count from 1. A negative number must not reach the unsigned conversion below, where
    // it would become a huge page number.
    if (printer == nullptr || sheet < 1)
        return;
    context->LogicalOffset = GRealPoint();
    printer->PrintPage(uint32_t(sheet), context, area);
}

cppstring GUITable::XPrGetFooterString(int32_t sheet)
{
    return GetNumberedFooterString(GetAppBrain(), uint32_t(sheet), false);
}
