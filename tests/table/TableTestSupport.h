// Fixtures of the data-table tests: tables on the current page showing
// columns of data sets, and the texts and rows of their cells.
#pragma once

#include <string>
#include <vector>

#include "tests/graphtraces/GraphTracesTestSupport.h"

#include "core/table/GUITable.h"

class TableTest : public GraphTest
{
protected:
    // A table on the current page, 4 x 5 inches at (0.5, 0.5), showing the columns.
    GUITable* NewTable(const std::vector<GColumn*>& columns, const GRealRect& bounds = GRealRect(0.5, 0.5, 4.5, 5.5))
    {
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
        EXPECT_NE(table, nullptr);
        Page()->AppendChild(table);
        table->SetXBounds(bounds);
        std::vector<uint32_t> ids;
        for (GColumn* column : columns)
            ids.push_back(column->GetID());
        table->SetShownColumns(ids, true);
        return table;
    }

    // A record of one range of one column.
    static GTableColumnSelection Range(const GColumn* column, uint32_t start, uint32_t end)
    {
        GTableColumnSelection record;
        record.columnID = column->GetID();
        record.startRows.push_back(start);
        record.endRows.push_back(end);
        return record;
    }
    static GTableSelection Selection(const std::vector<GTableColumnSelection>& records)
    {
        GTableSelection selection;
        selection.present = true;
        selection.columns = records;
        return selection;
    }

    // The cells as the copy gives them: numbers with 12 digits, texts as
    // they are, "-" for an empty cell, "x" for a struck-out one.
    static std::vector<std::string> Cells(const GColumn* column)
    {
        std::vector<std::string> texts;
        for (uint32_t r = 0; r < column->GetCellCount(); ++r)
        {
            const int32_t state = column->GetCellState(r);
            if (state == kCellStateEmpty)
                texts.push_back("-");
            else if (state == kCellStateStruckOut)
                texts.push_back("x");
            else
            {
                const cppstring text = column->GetCellText(r, true);
                texts.push_back(std::string(text.begin(), text.end()));
            }
        }
        return texts;
    }
    static std::string Narrow(const cppstring& text) { return std::string(text.begin(), text.end()); }
};
