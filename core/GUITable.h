// The data-table page object (standard type 66).
#pragma once

#include <cstdint>

#include "GRect.h"
#include "GUIObject.h"

class GXDrawingContext;

class GUITable : public GUIObject
{
public:
    explicit GUITable(GStdObject* parent);
    ~GUITable() override;

    // Prints the table's data in a print run of its own.
    void PrintTableData();
    // Hands the table to the main window's table print (platform half).
    void OSPrintTableData();

    // The print run's sheets: how many the table's data needs over the area
    // (device units of the context), and the drawing of sheet n (from 1).
    // A table without shown columns has nothing to print.
    virtual int32_t XPrGetNumberOfPages(GXDrawingContext* context, const GRealRect& area);
    virtual void XPrDrawPage(int32_t sheet, GXDrawingContext* context, const GRealRect& area);
};
