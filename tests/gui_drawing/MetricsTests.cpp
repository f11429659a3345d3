// Screen and printer metrics from a real display and a real print job (the
// print job exports a PDF into a temporary folder).
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtk/gtk.h>

#include <cmath>
#include <memory>

#include "core/drawing/GDrawing.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStPen.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
class DrawingGuiEnvironment : public GtkTestEnvironment
{
public:
    void SetUp() override
    {
        // Created in SetUp and not in a constructor, because the environment object itself is
        // built during static initialisation. The folder is in force before GTK is set up.
        fTop = std::make_unique<ScopedTopLevelFolder>(TestTopLevelFolder());
        GtkTestEnvironment::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: GTK is taken down while the folder is still in force.
        GtkTestEnvironment::TearDown();
        fTop.reset();
    }

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

// GoogleTest owns the registered object and runs its SetUp before the first test.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new DrawingGuiEnvironment);

// What the print job's page saw.
struct PrintedPage
{
    double dpi = 0;
    double pageWidth = 0, pageHeight = 0;   // inches
    double left = 0, top = 0;               // margins, inches
    double printerPixelsPerInch = 0;
    // Both are in printer pixels, while printableRect below is in inches.
    GIntRect printable, paper;
    GRealRect printableRect;
    // In the order left, top, right, bottom.
    double margins[4] = {0, 0, 0, 0};
    double scale = 0;
    // Stays false if the draw-page signal does not arrive, so that the zeros above are not taken
    // for measured values.
    bool drawn = false;
};

void DrawPage(GtkPrintOperation*, GtkPrintContext* context, gint, gpointer data)
{
    // Called by GTK from within gtk_print_operation_run. The print context is valid only during
    // the call, so every figure the test needs is copied into the PrintedPage.
    PrintedPage& page = *static_cast<PrintedPage*>(data);
    GtkPageSetup* setup = gtk_print_context_get_page_setup(context);
    page.dpi = gtk_print_context_get_dpi_x(context);
    page.pageWidth = gtk_page_setup_get_page_width(setup, GTK_UNIT_INCH);
    page.pageHeight = gtk_page_setup_get_page_height(setup, GTK_UNIT_INCH);
    page.left = gtk_page_setup_get_left_margin(setup, GTK_UNIT_INCH);
    page.top = gtk_page_setup_get_top_margin(setup, GTK_UNIT_INCH);

    // The context must be set before the update, which derives the printer globals from it. They
    // are copied at once because a later update replaces them.
    OSSetPrintContext(context);
    UpdatePrinterConversion();
    page.printerPixelsPerInch = gPrinterPixelsPerInch;
    page.printable = gPrintablePixelRect;
    page.paper = gPaperPixelRect;
    page.printableRect = gPrintableRect;
    const double* margins = GetPrinterMargins();
    std::copy(margins, margins + 4, page.margins);
    page.scale = gPrinterScale;

    // Printing page objects: the page rectangle onto the print context.
    GXDrawingContext dc;
    // Maps the printable rectangle in inches onto the full width and height of the print context,
    // so the shapes below can be given in inches.
    dc.SetTransformation(gPrintableRect, GRealRect(0, 0, gtk_print_context_get_width(context),
                                                   gtk_print_context_get_height(context)));
    dc.SetCairo(gtk_print_context_get_cairo_context(context));
    dc.OnScreen = false;
    dc.Resolution = int32_t(page.dpi);
    {
        // The inner block ends the pen's life while the drawing context still has its cairo
        // context.
        GXStPen pen(&dc, GColor(0, 0, 0, 0xFFFF, 0), 0.02, 1, GColor(0xFFFF, 0, 0, 0xFFFF, 0), 0);
        pen.OSRectangle(GRealRect(1, 1, 3, 2));
    }
    // The cairo context belongs to the print job, so it is detached before dc is destroyed.
    // Clearing the print context as well lets a later update fall back to the defaults.
    dc.SetCairo(nullptr);
    OSSetPrintContext(nullptr);
    page.drawn = true;
}
}

TEST(ScreenMetrics, AnOpenDisplayGivesTheRealScreenSize)
{
    GStdObject mainWindowObject(kStdTypeMainWindow, nullptr);
    InitDrawingConversions();
    GdkScreen* screen = gdk_screen_get_default();
    // Fatal, because the next line asks the screen for its size.
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(gScreenPixelRect, GIntRect(0, 0, gdk_screen_get_width(screen), gdk_screen_get_height(screen)));
    // The page area has a fixed size, whatever the size of the screen.
    EXPECT_EQ(gPageAreaPixelRect, GIntRect(0, 0, 640, 440));
    EXPECT_DOUBLE_EQ(gScreenScale, 72.0);
}

TEST(PrinterMetrics, APrintJobGivesItsPageSetupAndResolution)
{
    TempFolder folder;
    const std::string path = folder.Path() + "page.pdf";

    GtkPrintOperation* operation = gtk_print_operation_new();
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* letter = gtk_paper_size_new(GTK_PAPER_NAME_LETTER);
    // Four different margins are set, so that a swapped pair would show in the checks below.
    gtk_page_setup_set_paper_size(setup, letter);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_LANDSCAPE);
    gtk_page_setup_set_left_margin(setup, 0.25, GTK_UNIT_INCH);
    gtk_page_setup_set_right_margin(setup, 0.5, GTK_UNIT_INCH);
    gtk_page_setup_set_top_margin(setup, 0.75, GTK_UNIT_INCH);
    gtk_page_setup_set_bottom_margin(setup, 1.0, GTK_UNIT_INCH);
    gtk_print_operation_set_default_page_setup(operation, setup);
    gtk_print_operation_set_n_pages(operation, 1);
    // Together with the export action this writes a PDF directly, with no dialog and no printer.
    gtk_print_operation_set_export_filename(operation, path.c_str());
    PrintedPage page;
    // The address of a local is enough here: the run is not asynchronous, so the handler is called
    // before page goes out of scope.
    g_signal_connect(operation, "draw-page", G_CALLBACK(DrawPage), &page);
    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    // Not fatal, so that the objects below are released even when printing fails.
    EXPECT_EQ(result, GTK_PRINT_OPERATION_RESULT_APPLY);
    if (error != nullptr)
    {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    g_object_unref(operation);
    // The operation holds its own reference to the page setup, so the one from gtk_page_setup_new
    // is dropped separately.
    g_object_unref(setup);
    gtk_paper_size_free(letter);

    // If the page was not drawn there is nothing to compare, so the test ends here, after the
    // clean-up.
    ASSERT_TRUE(page.drawn);
    SCOPED_TRACE(testing::Message() << "dpi " << page.dpi);
    EXPECT_GT(page.dpi, 0.0);
    EXPECT_DOUBLE_EQ(page.printerPixelsPerInch, page.dpi);
    EXPECT_DOUBLE_EQ(page.scale, page.dpi);
    // Landscape letter less the margins: 11 - 0.75 wide, 8.5 - 1.75 high.
    EXPECT_NEAR(page.pageWidth, 10.25, 1e-6);
    EXPECT_NEAR(page.pageHeight, 6.75, 1e-6);
    // The rectangle is rounded to whole pixels, so it may differ from the page setup by up to one
    // pixel, which is 1 / dpi inches.
    EXPECT_NEAR(page.printableRect.GetWidth(), 10.25, 1.0 / page.dpi);
    EXPECT_NEAR(page.printableRect.GetHeight(), 6.75, 1.0 / page.dpi);
    EXPECT_EQ(page.printable.left, 0);
    EXPECT_EQ(page.printable.top, 0);
    // The margins come back from the pixel rectangles.
    EXPECT_NEAR(page.margins[0], 0.25, 1.0 / page.dpi);
    EXPECT_NEAR(page.margins[1], 0.75, 1.0 / page.dpi);
    EXPECT_NEAR(page.margins[2], 0.5, 1.0 / page.dpi);
    EXPECT_NEAR(page.margins[3], 1.0, 1.0 / page.dpi);
    // The paper rectangle covers the full 11 inch side, margins included. At 72 dpi, for example,
    // it would be 792 pixels wide.
    EXPECT_EQ(page.paper.GetWidth(), int32_t(std::lround(11.0 * page.dpi)));
    // A rough lower bound that tells a written PDF from an empty or missing file.
    EXPECT_GT(ReadFileBytes(path).size(), 500u);

    // Without a print job the defaults come back, at the last job's resolution.
    UpdatePrinterConversion();
    // The defaults differ from the 10.25 by 6.75 of the job, so these checks show that the job's
    // page setup is no longer used.
    EXPECT_NEAR(gPrintableRect.GetWidth(), 10.0, 1e-9);
    EXPECT_NEAR(gPrintableRect.GetHeight(), 7.5, 1e-9);
    EXPECT_DOUBLE_EQ(gPrinterScale, gPrinterPixelsPerInch);
}
