// The pagination and drawing of a data table's data for a print run: the
// rows of every shown column as a plain grid with row numbers and the
// data-set, column and units headers, cut into row blocks that go side by
// side when narrow and continue on further pages when wide.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GFontSpec.h"
#include "core/foundation/GRect.h"

class GUITable;
class GXDrawingContext;

// One column within one row block.
struct TablePrintSegment
{
    int32_t firstRow = 0;
    int32_t lastRow = 0;   // inclusive
    uint32_t columnID = 0;
    double width = 0.0;
};

// The texts of one segment, made for its drawing.
struct TablePrintColumnText
{
    cppstring dataSetName;
    cppstring columnName;
    cppstring units;
    std::vector<cppstring> cells;
    std::vector<bool> struck;
    double width = 0.0;
    double x = 0.0;
    double groupWidth = 0.0;
    double groupStart = 0.0;
};

class GXDataTablePrinter
{
public:
    explicit GXDataTablePrinter(GUITable* table);
    virtual ~GXDataTablePrinter() = default;
    GXDataTablePrinter(const GXDataTablePrinter&) = delete;
    GXDataTablePrinter& operator=(const GXDataTablePrinter&) = delete;

    // Lays the blocks out afresh for the rectangle; the result is pageCount.
    void Preflight(GXDrawingContext* context, const GRealRect& rect);
    // The printed width of the rows' texts and the headers; at most
    // maxWidth when it is above 0.
    double MeasureColumnWidth(uint32_t columnID, int32_t firstRow, int32_t lastRow, double maxWidth);
    void MakeSegmentText(uint32_t columnID, double width, const TablePrintSegment& segment, double x,
                         TablePrintColumnText* text);
    // Lays out page n (from 1), drawing it when draw is set.
    void DrawPage(uint32_t page, bool draw);
    // Page n; one that does not follow the last drawn lays out the pages before it afresh.
    void PrintPage(uint32_t page, GXDrawingContext* context, const GRealRect& rect);
    // The bold, centred font of the data-set, column and unit names.
    GFontSpec HeaderFont() const;

    uint32_t GetPageCount() const { return pageCount; }
    const std::vector<TablePrintSegment>& GetSegments() const { return segments; }
    bool GetBlocksSideBySide() const { return blocksSideBySide; }
    uint32_t GetBlocksAcross() const { return blocksAcross; }
    double GetWidestBlock() const { return widestBlock; }
    double GetRowNumberWidth() const { return rowNumberWidth; }
    double GetLineHeight() const { return lineHeight; }
    uint32_t GetSegmentsUsed() const { return segmentsUsed; }
    uint32_t GetLastPageDrawn() const { return lastPageDrawn; }

private:
    // A column of a sheet: the row numbers of a block (no text), or a
    // segment's texts.
    struct SheetColumn
    {
        const TablePrintSegment* segment;
        const TablePrintColumnText* text;
        double x;
        size_t numbers;   // which of the sheet's row-number columns
    };
    void DrawSheet(const std::vector<SheetColumn>& columns);
    // The box of a text line k from x to x + width.
    GRealRect LineBox(uint32_t line, double x, double width) const;

    GUITable* table;
    std::vector<TablePrintSegment> segments;
    double rowNumberWidth = 0.0;
    bool blocksSideBySide = false;
    uint32_t columnCount = 0;
    uint32_t blocksAcross = 0;
    double widestBlock = 0.0;
    uint32_t lastColumnID = 0;
    uint32_t pageCount = 0;
    uint32_t segmentsUsed = 0;
    uint32_t lastPageDrawn = 0;
    double lineHeight = 0.0;
    GXDrawingContext* context = nullptr;
    GRealRect pageRect;
    GFontSpec font;
};
