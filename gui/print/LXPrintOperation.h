// Every print job of the program: the runner over the toolkit's print
// dialog and operation, the drawing of page objects onto a sheet with its
// footer, and the three print kinds (document pages, graphs, one table).
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/foundation/GRect.h"

class GUIObject;
class GUITable;
class GXDrawingContext;

typedef void (*LXBeginPrintHandler)(GtkPrintOperation* operation, GtkPrintContext* context, gpointer);
typedef void (*LXDrawPageHandler)(GtkPrintOperation* operation, GtkPrintContext* context, gint sheet, gpointer);

// Runs one print job through the print dialog; returns when the user
// cancelled or every sheet was drawn.  Settings the user applied are kept in
// the holder for the next job.  A dialog-answer hook answers the dialog
// (kind "GtkPrintUnixDialog"): with OK the job is written as a PDF file, to
// the chosen-path hook's path when one is set, else to a temporary file
// removed afterwards.
void Print(GtkPrintSettings** holder, LXBeginPrintHandler beginPrint, LXDrawPageHandler drawPage);

// Draws the objects onto the sheet, the source rectangle (page units) scaled
// to fit the sheet above the footer and centred.  Nothing for an empty
// source rectangle or sheet.
void PrintGUIObjects(GtkPrintContext* context, GXDrawingContext* drawing, const cppstring& footer,
                     const std::vector<GUIObject*>& objects, const GRealRect& source);
// Draws the footer centred at the bottom of the area (device units), whose
// bottom then moves up to the footer's top.  Nothing for an empty footer.
void DrawPrintFooter(const cppstring& footer, GXDrawingContext* drawing, GRealRect& area);
// The height DrawPrintFooter takes from the area; 0 for an empty footer.
double MeasurePrintFooter(const cppstring& footer, GXDrawingContext* drawing, const GRealRect& area);
// The whole sheet (device units).
GRealRect PrintSheetArea(GtkPrintContext* context);
// Sets the drawing context up for the sheet's cairo and resolution.
void UsePrintContext(GXDrawingContext* drawing, GtkPrintContext* context);

// Keeps a page's drawing context as it was (members and cairo) across a
// print step, so that the screen draws as before once the run is over.
class StPrintContext
{
public:
    explicit StPrintContext(GXDrawingContext* drawing);
    ~StPrintContext();
    StPrintContext(const StPrintContext&) = delete;
    StPrintContext& operator=(const StPrintContext&) = delete;

private:
    GXDrawingContext* fDrawing;
};

class LXMainWindow;

// Marks the objects' drawing onto a sheet as printing, with the height of
// the page on the sheet (0 where nothing scales by it).
class StDrawingSheet
{
public:
    explicit StDrawingSheet(double pageHeight);
    ~StDrawingSheet();
    StDrawingSheet(const StDrawingSheet&) = delete;
    StDrawingSheet& operator=(const StDrawingSheet&) = delete;

private:
    LXMainWindow* fWindow;
};

namespace LXPrintOperationPages
{
// One sheet per document page, with the page's own footer.
void BeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer);
void DrawPage(GtkPrintOperation* operation, GtkPrintContext* context, gint sheet, gpointer);
}

namespace LXPrintOperationGraphs
{
// The graphs of the next job; kept after it.
void SetGraphList(const std::vector<uint32_t>& graphIDs);
// One sheet per graph of the list, numbered footers.
void BeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer);
void DrawPage(GtkPrintOperation* operation, GtkPrintContext* context, gint sheet, gpointer);
}

namespace LXPrintOperationTables
{
// The table of the next job; not owned.
void SetTable(GUITable* table);
// As many sheets as the table's data needs, numbered footers.
void BeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer);
void DrawPage(GtkPrintOperation* operation, GtkPrintContext* context, gint sheet, gpointer);
}
