// The data-table page object (standard type 66).
#pragma once

#include <cstdint>
#include <vector>

#include "GRect.h"
#include "GUIObject.h"

class GXDrawingContext;

class GUITable : public GUIObject
{
public:
    explicit GUITable(GStdObject* parent);
    ~GUITable() override;

    // 553: a shown column that is being deleted goes (by its ID only).
    int Message(int message, void* data) override;
    // The PageTable element.
    void WriteToXMBLStream(std::wostream* stream) override;
    // A table copies as the text of its selection.
    bool CopiesAsText(int32_t) const override { return true; }
    bool CopiesAsPicture(int32_t) const override { return false; }
    // A table without columns is empty.
    bool IsEmpty() const override { return fColumnIDs.empty(); }
    bool DisplaysColumn(uint32_t id) const override;

    // The shown columns in display order.
    const std::vector<uint32_t>& GetColumnIDs() const { return fColumnIDs; }
    // Adds the columns not shown yet, listening to each; true when one was added.
    bool AddColumns(const std::vector<uint32_t>& ids);
    void ClearColumns() { fColumnIDs.clear(); }
    // Selects the row of the column.
    void SetColumnSelection(uint32_t columnID, int32_t row);
    uint32_t GetSelectedColumnID() const { return fSelectedColumnID; }
    int32_t GetSelectedRow() const { return fSelectedRow; }

    // Prints the table's data in a print run of its own.
    void PrintTableData();
    // Hands the table to the main window's table print (platform half).
    void OSPrintTableData();

    // The print run's sheets: how many the table's data needs over the area
    // (device units of the context), and the drawing of sheet n (from 1).
    // A table without shown columns has nothing to print.
    virtual int32_t XPrGetNumberOfPages(GXDrawingContext* context, const GRealRect& area);
    virtual void XPrDrawPage(int32_t sheet, GXDrawingContext* context, const GRealRect& area);

private:
    std::vector<uint32_t> fColumnIDs;
    uint32_t fSelectedColumnID = 0;
    int32_t fSelectedRow = -1;
};
