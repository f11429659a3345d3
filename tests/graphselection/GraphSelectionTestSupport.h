// Fixtures of the graph-selection tests: x-y graphs and data tables on the
// current page, and the rows a table was given as its selection.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/graphtraces/GraphTracesTestSupport.h"

#include "core/table/GUITable.h"

class SelectionTest : public GraphTest
{
protected:
    // A graph plotting y against x.
    GUIGraph2D* PlotGraph(GColumn* x, GColumn* y, const GRealRect& bounds = GRealRect(1.0, 1.0, 7.0, 5.0))
    {
        GUIGraph2D* graph = NewGraph(bounds);
        graph->SetBaseColumnID(x->GetID(), true);
        EXPECT_TRUE(graph->AddTrace(y->GetID(), x->GetID()));
        return graph;
    }

    // A data table on the current page showing the columns.
    GUITable* NewTable(const std::vector<GColumn*>& columns)
    {
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
        EXPECT_NE(table, nullptr);
        Page()->AppendChild(table);
        std::vector<uint32_t> ids;
        for (GColumn* column : columns)
            ids.push_back(column->GetID());
        table->AddColumns(ids);
        return table;
    }

    // The runs the table selects in the column, as "start-end" texts; "none"
    // without a record of the column.
    static std::vector<std::string> Runs(const GUITable* table, const GColumn* column)
    {
        for (const GTableColumnSelection& record : table->GetSelection().columns)
            if (record.columnID == column->GetID())
            {
                std::vector<std::string> runs;
                for (size_t i = 0; i < record.startRows.size() && i < record.endRows.size(); ++i)
                    runs.push_back(std::to_string(record.startRows[i]) + "-" + std::to_string(record.endRows[i]));
                return runs;
            }
        return {"none"};
    }

    static GRealRect XRange(double left, double right) { return GRealRect(left, 0.0, right, 0.0); }

    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
};
