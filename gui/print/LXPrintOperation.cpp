#include "gui/print/LXPrintOperation.h"

#include <gtkmm.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GFileChooser.h"
#include "core/resources/GFontSpec.h"
#include "core/foundation/GHooks.h"
#include "core/pageobjects/GStyledText.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIObject.h"
#include "core/pages/GPage.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStTextPen.h"
#include "core/drawing/GXStClip.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// Clears the job flag however the run ends.
class StPrintJob
{
public:
    explicit StPrintJob(LXMainWindow* window) : fWindow(window) { window->SetPrintJobRunning(true); }
    ~StPrintJob() { fWindow->SetPrintJobRunning(false); }
    StPrintJob(const StPrintJob&) = delete;
    StPrintJob& operator=(const StPrintJob&) = delete;

private:
    LXMainWindow* fWindow;
};

// The file Print to File offers: the document's name as a PDF file in the
// folder a file chooser starts in (the documents folder when that folder
// is gone: no file can be written there), never the working folder.
cppstring PrintToFilePath()
{
    cppstring name;
    if (GApplicationBrain* brain = GetAppBrain())
        if (GDocument* document = brain->GetDocument())
            name = document->GetFileNameForDisplay();
    const size_t dot = name.rfind(L'.');
    if (dot != cppstring::npos && dot > 0)
        name.erase(dot);
    if (name.empty())
        name = L"output";
    cppstring folder = GetChooserStartFolder();
    if (!g_file_test(ConvertWideToUTF8(folder).c_str(), G_FILE_TEST_IS_DIR))
        folder = GetUserDocumentsFolder();
    return folder + name + L".pdf";
}

// Settings that name no output file yet get the offered one.
void OfferOutputFile(GtkPrintOperation* operation, GtkPrintSettings* kept)
{
    if (kept != nullptr && gtk_print_settings_get(kept, GTK_PRINT_SETTINGS_OUTPUT_URI) != nullptr)
        return;
    GtkPrintSettings* settings = kept != nullptr ? gtk_print_settings_copy(kept) : gtk_print_settings_new();
    const std::string path = ConvertWideToUTF8(PrintToFilePath());
    if (gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr))
    {
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        g_free(uri);
    }
    gtk_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
}

// The toolkit writes a landscape sheet of a PDF file as an upright page
// with the drawing turned, which a viewer shows on its side.  Before each
// sheet is drawn the page is made as wide as the sheet and the drawing
// upright on it, placed inside the margins and scaled as the settings ask;
// pages shared by several sheets are left as the toolkit lays them out.
void DrawLandscapePDFSheetUpright(GtkPrintOperation* operation, GtkPrintContext* context, gint, gpointer)
{
    cairo_t* cairo = gtk_print_context_get_cairo_context(context);
    cairo_surface_t* surface = cairo != nullptr ? cairo_get_target(cairo) : nullptr;
    GtkPageSetup* setup = gtk_print_context_get_page_setup(context);
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_PDF || setup == nullptr)
        return;
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
    if (orientation != GTK_PAGE_ORIENTATION_LANDSCAPE && orientation != GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE)
        return;
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(operation);
    if (settings != nullptr && gtk_print_settings_get_number_up(settings) > 1)
        return;
    const double dpi = gtk_print_context_get_dpi_x(context);
    if (!(dpi > 0.0))
        return;
    const double pointsPerUnit = 72.0 / dpi;
    double scale = settings != nullptr ? gtk_print_settings_get_scale(settings) / 100.0 : 1.0;
    if (!(scale > 0.0))
        scale = 1.0;
    // The paper's sizes and margins as the orientation turns them.
    cairo_pdf_surface_set_size(surface, gtk_page_setup_get_paper_width(setup, GTK_UNIT_POINTS),
                               gtk_page_setup_get_paper_height(setup, GTK_UNIT_POINTS));
    cairo_identity_matrix(cairo);
    cairo_scale(cairo, pointsPerUnit * scale, pointsPerUnit * scale);
    cairo_translate(cairo, gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS) / pointsPerUnit,
                    gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS) / pointsPerUnit);
}

// The print dialog answered by the dialog-answer hook: OK writes the job
// to a PDF file instead of a printer.
bool RunScriptedPrintDialog(GtkPrintOperation* operation, GtkWindow* parent, GtkPrintOperationResult* result)
{
    GShownDialog shown;
    shown.kind = L"GtkPrintUnixDialog";
    shown.title = L"Print";
    shown.buttons = {L"Cancel", L"Print"};
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(operation);
    const char* uri = settings != nullptr ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
    if (uri != nullptr)
        if (gchar* file = g_filename_from_uri(uri, nullptr, nullptr))
        {
            shown.detail = ConvertUTF8ToWide(file);
            g_free(file);
        }
    int response = GTK_RESPONSE_CANCEL;
    if (!AnswerDialogByHook(shown, &response))
    {
        if (!AnswerUnansweredDialogByHook(shown, &response))
            return false;
        response = GTK_RESPONSE_CANCEL;
    }
    *result = GTK_PRINT_OPERATION_RESULT_CANCEL;
    if (response != GTK_RESPONSE_OK)
        return true;
    cppstring path;
    const bool keep = ChosenPathByHook(shown, &path) && !path.empty();
    // A bare name is a file of the offered file's folder.
    if (keep && path[0] != L'/')
        path = GetFolderFromPath(shown.detail.empty() ? PrintToFilePath() : shown.detail) + path;
    if (!keep)
    {
        const cppstring folder = OSGetTempFolder();
        if (folder.empty())
            return true;
        path = folder + L"print-" + ConvertLongToString(GetRandomNumber()) + L".pdf";
    }
    const std::string file = ConvertWideToUTF8(path);
    gtk_print_operation_set_export_filename(operation, file.c_str());
    *result = gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, parent, nullptr);
    if (!keep)
        std::remove(file.c_str());
    return true;
}
}

void Print(GtkPrintSettings** holder, LXBeginPrintHandler beginPrint, LXDrawPageHandler drawPage)
{
    LXMainWindow* window = GetMainWindow();
    OSAssert(window != nullptr, "LXPrintOperation", "Print", __LINE__);
    OSAssert(holder != nullptr, "LXPrintOperation", "Print", __LINE__);
    // The kinds' inputs and the borrowed drawing contexts serve one job.
    if (window->IsPrintJobRunning())
    {
        Trace(L"A print job is running: the new one is refused.", "LXPrintOperation", "Print", __LINE__);
        return;
    }
    StPrintJob job(window);
    GtkPrintOperation* operation = gtk_print_operation_new();
    if (*holder != nullptr)
        gtk_print_operation_set_print_settings(operation, *holder);
    OfferOutputFile(operation, *holder);
    // Paper and orientation chosen in Page Setup.
    if (Glib::RefPtr<Gtk::PageSetup> setup = window->GetPageSetup())
        gtk_print_operation_set_default_page_setup(operation, setup->gobj());
    g_signal_connect(operation, "begin_print", G_CALLBACK(beginPrint), nullptr);
    g_signal_connect(operation, "draw_page", G_CALLBACK(DrawLandscapePDFSheetUpright), nullptr);
    g_signal_connect(operation, "draw_page", G_CALLBACK(drawPage), nullptr);
    GtkWindow* parent = window->gobj();
    GtkPrintOperationResult result = GTK_PRINT_OPERATION_RESULT_CANCEL;
    if (!RunScriptedPrintDialog(operation, parent, &result))
        result = gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, parent, nullptr);
    if (result == GTK_PRINT_OPERATION_RESULT_APPLY)
    {
        if (*holder != nullptr)
            g_object_unref(*holder);
        *holder = GTK_PRINT_SETTINGS(g_object_ref(gtk_print_operation_get_print_settings(operation)));
    }
    g_object_unref(operation);
}

StPrintContext::StPrintContext(GXDrawingContext* drawing) : fDrawing(drawing) { drawing->Save(); }

StPrintContext::~StPrintContext() { fDrawing->Restore(); }

namespace
{
// The footer's font: 12 points, centred, bottom-aligned.
GFontSpec FooterFont()
{
    GFontSpec font;
    font.Size = 12;
    font.Justification = kJustifyCenter;
    font.VerticalJustification = 2;
    return font;
}

// The context maps device units onto themselves over the area, without an offset.
void UseDeviceUnits(GXDrawingContext* drawing, const GRealRect& area)
{
    drawing->SetTransformation(area, area);
    drawing->LogicalOffset = GRealPoint(0.0, 0.0);
}

// Sheet units per unit the text pen lays styled text out in: the pen gives
// a point the font map's resolution, the sheet its own, so the footer's
// points are the sheet's points.
double FooterUnitScale(const GXDrawingContext* drawing)
{
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    const double laidOut = fonts != nullptr ? pango_cairo_font_map_get_resolution(PANGO_CAIRO_FONT_MAP(fonts)) : 0.0;
    const double sheet = double(drawing->Resolution);
    const double scale = laidOut > 0.0 && sheet > 0.0 ? sheet / laidOut : 1.0;
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

// The footer's height over the area, drawn at the area's bottom when asked.
double LayOutPrintFooter(const cppstring& footer, GXDrawingContext* drawing, const GRealRect& area, bool draw)
{
    if (footer.empty() || area.IsEmpty())
        return 0.0;
    StPrintContext kept(drawing);
    cairo_t* cairo = drawing->GetCairo();
    const double scale = cairo != nullptr ? FooterUnitScale(drawing) : 1.0;
    const GRealRect laidOut(area.left / scale, area.top / scale, area.right / scale, area.bottom / scale);
    if (cairo != nullptr)
    {
        cairo_save(cairo);
        cairo_scale(cairo, scale, scale);
    }
    UseDeviceUnits(drawing, laidOut);
    const GFontSpec font = FooterFont();
    GStyledText text;
    text.SetTextAndFont(footer, font);
    double height = 0.0;
    {
        GXStTextPen pen(drawing, font);
        height = pen.OSGetStyledTextExtent(text, laidOut).y;
        if (draw)
        {
            GRealRect footerRect = laidOut;
            footerRect.top = laidOut.bottom - height;
            pen.OSDrawStyledTextInRect(text, footerRect, footerRect);
        }
    }
    if (cairo != nullptr)
        cairo_restore(cairo);
    return height * scale;
}
}

double MeasurePrintFooter(const cppstring& footer, GXDrawingContext* drawing, const GRealRect& area)
{
    return LayOutPrintFooter(footer, drawing, area, false);
}

void DrawPrintFooter(const cppstring& footer, GXDrawingContext* drawing, GRealRect& area)
{
    area.bottom -= LayOutPrintFooter(footer, drawing, area, true);
}

GRealRect PrintSheetArea(GtkPrintContext* context)
{
    return GRealRect(0.0, 0.0, gtk_print_context_get_width(context), gtk_print_context_get_height(context));
}

void UsePrintContext(GXDrawingContext* drawing, GtkPrintContext* context)
{
    drawing->SetCairo(gtk_print_context_get_cairo_context(context));
    drawing->Resolution = int32_t(gtk_print_context_get_dpi_x(context));
    drawing->OnScreen = false;
}

StDrawingSheet::StDrawingSheet(double pageHeight) : fWindow(GetMainWindow())
{
    OSAssert(fWindow != nullptr, "LXPrintOperation", "StDrawingSheet", __LINE__);
    fWindow->SetPrinting(true);
    fWindow->SetPrintPageHeight(pageHeight);
}

StDrawingSheet::~StDrawingSheet()
{
    fWindow->SetPrintPageHeight(0.0);
    fWindow->SetPrinting(false);
}

namespace
{
// The least size on the sheet, in points, of one of the device units (the
// screen's pixels) the objects draw in: the smallest text a page draws
// (12 units: table cells, axis labels, the analysis boxes) prints at 8 points.
constexpr double kLeastPrintedTextPoints = 8.0;
constexpr double kSmallestPageTextUnits = 12.0;
constexpr double kLeastPointsPerDeviceUnit = kLeastPrintedTextPoints / kSmallestPageTextUnits;

// Device units per page unit of the page as the screen last drew it; 0 when
// it has not been drawn.
double ScreenScale()
{
    LXMainWindow* window = GetMainWindow();
    GApplicationBrain* brain = GetAppBrain();
    GPage* shown = brain != nullptr ? brain->GetActivePage() : nullptr;
    if (window == nullptr || shown == nullptr)
        return 0.0;
    const double height = shown->GetXBounds().GetHeight();
    const double scale = height > 0.0 ? window->GetScreenPageHeight() / height : 0.0;
    return std::isfinite(scale) && scale > 0.0 ? scale : 0.0;
}

// One object straight onto the sheet: its areas laid out for the sheet, its
// picture and what is drawn over it, clipped to its bounds as on screen.
void PrintObject(GUIObject* object, GXDrawingContext* drawing)
{
    drawing->LogicalOffset = GRealPoint(object->GetXBounds().left, object->GetXBounds().top);
    object->ResizeElementAreas(drawing);
    // A box sizes itself to its text as it lays out.
    const GRealRect bounds = object->GetXBounds();
    drawing->LogicalOffset = GRealPoint(bounds.left, bounds.top);
    {
        GXStClip clip(drawing, GRealRect(0.0, 0.0, bounds.GetWidth(), bounds.GetHeight()));
        object->XDrawSelf(drawing);
    }
    object->XDrawAfterCachedBitmap(drawing);
    // The screen lays the areas out again for itself.
    object->SetNeedsRedraw();
}
}

void PrintGUIObjects(GtkPrintContext* context, GXDrawingContext* drawing, const cppstring& footer,
                     const std::vector<GUIObject*>& objects, const GRealRect& source)
{
    GRealRect area = PrintSheetArea(context);
    if (source.IsEmpty() || area.IsEmpty())
        return;
    StPrintContext kept(drawing);
    UsePrintContext(drawing, context);
    DrawPrintFooter(footer, drawing, area);
    // A footer taller than the sheet leaves no room: the footer alone.
    if (!(area.bottom > area.top))
        return;
    const GRealRect fitted = FitRectIntoRect(area, source, GRealRect());
    if (fitted.IsEmpty())
        return;
    StDrawingSheet sheet(fitted.GetHeight());
    // The objects draw in the screen's device units, so text and boxes keep
    // the sizes they have there, and the sheet takes the picture scaled as
    // one piece.  A page larger on screen than on the sheet draws in fewer
    // units, so that its text stays readable.
    double screen = ScreenScale();
    const double unitsPerPoint = gtk_print_context_get_dpi_x(context) / 72.0;
    if (screen > 0.0 && unitsPerPoint > 0.0)
        screen = std::min(screen, fitted.GetWidth() / (source.GetWidth() * kLeastPointsPerDeviceUnit * unitsPerPoint));
    GRealRect device = fitted;
    cairo_t* cairo = drawing->GetCairo();
    cairo_save(cairo);
    if (screen > 0.0)
    {
        device = GRealRect(0.0, 0.0, source.GetWidth() * screen, source.GetHeight() * screen);
        cairo_translate(cairo, fitted.left, fitted.top);
        cairo_scale(cairo, fitted.GetWidth() / device.GetWidth(), fitted.GetHeight() / device.GetHeight());
    }
    drawing->SetTransformation(source, device);
    for (GUIObject* object : objects)
        if (object != nullptr && object->IsVisible())
            PrintObject(object, drawing);
    cairo_restore(cairo);
}
