// Graphs inserted through the Insert menu into a document opened from its
// file, drawn in the page's canvas: their tick labels keep apart however
// small the new graph is.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GXStTextPen.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"

namespace
{
class InsertedGraphs : public CanvasTest
{
protected:
    InsertedGraphs()
    {
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        std::vector<double> times, levels;
        for (int i = 0; i < 64; ++i)
        {
            times.push_back(i * 0.1);
            levels.push_back(i < 32 ? 1.0 : (i < 48 ? 2.0 : 3.0));
        }
        AddNamedColumn(run, GetStringByKey(L"IDSX_TIME"), times)->SetUnits(L"s");
        AddNamedColumn(run, L"Level", levels)->SetUnits(L"cm");
        ScriptedDialogs dialogs;
        EXPECT_TRUE(SaveAndReopen(fFiles.Path() + "levels.cmbl"));
        fPage = fBrain.Get()->GetActivePage();
        fPage->Show();
        UntilShown();
    }
    // The graph the command put on the page.
    GUIGraph2D* Insert(const wchar_t* command)
    {
        const std::vector<uint32_t> before = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        EXPECT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        UntilRedrawn();
        for (uint32_t id : Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian))
            if (std::find(before.begin(), before.end(), id) == before.end())
                return dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
        return nullptr;
    }
    // The label boxes of the axis as the canvas drew them.
    std::vector<GRealRect> LabelBoxes(GAxis& axis)
    {
        GXDrawingContext* context = Page()->GetDrawingContext();
        GXStTextPen pen(context, axis.GetLabelFont(context));
        return axis.GetVisibleLabelBoxes(pen);
    }

    TempFolder fFiles;
};

// Neighbours in tick order share no stretch along the axis.
bool KeepApart(const std::vector<GRealRect>& boxes, bool vertical)
{
    for (size_t i = 1; i < boxes.size(); ++i)
    {
        const GRealRect& a = boxes[i - 1];
        const GRealRect& b = boxes[i];
        if (vertical ? !(a.top >= b.bottom || b.top >= a.bottom) : !(a.right <= b.left || b.right <= a.left))
            return false;
    }
    return true;
}

TEST_F(InsertedGraphs, AStripChartOfTheLatestRunLabelsItsAxesWithoutOverlap)
{
    GUIGraph2D* chart = Insert(L"StrG");
    ASSERT_NE(nullptr, chart);
    EXPECT_EQ(GetStringByKey(L"IDSX_STRIP_CHART"), chart->graphTitle);
    ASSERT_FALSE(chart->GetTraceIDPairs().empty()) << "it plots the run's last column";
    ASSERT_GT(chart->GetRenderCount(), 0u) << "the canvas drew it";

    // However little room the small chart leaves its axes, no two labels
    // share it.
    const std::vector<GRealRect> y = LabelBoxes(chart->yAxis);
    EXPECT_FALSE(y.empty());
    EXPECT_TRUE(KeepApart(y, true)) << y.size() << " labels on " << chart->yAxis.axisRect.GetHeight();
    const std::vector<GRealRect> x = LabelBoxes(chart->xAxis);
    EXPECT_FALSE(x.empty());
    EXPECT_TRUE(KeepApart(x, false)) << x.size() << " labels on " << chart->xAxis.axisRect.GetWidth();

    // Insert > Graph makes a graph of the same small size plotting the
    // run's three levels.
    GUIGraph2D* graph = Insert(L"Graf");
    ASSERT_NE(nullptr, graph);
    const std::vector<GRealRect> levels = LabelBoxes(graph->yAxis);
    EXPECT_FALSE(levels.empty());
    EXPECT_TRUE(KeepApart(levels, true)) << levels.size() << " labels on " << graph->yAxis.axisRect.GetHeight();
}
}  // namespace
