// A second fit made through the curve-fit command on a graph read from a
// file takes the next spot of the cascade instead of the first box's spot.
#include "tests/curvefit/CurveFitTestSupport.h"

#include "core/dialogs/GCurveFitDlg.h"
#include "core/menus/GCommandDispatch.h"
#include "core/resources/GPreferences.h"
#include "tests/support/CurveFitDialogHost.h"

namespace
{
class NewBoxPlacement : public CurveFitTest
{
protected:
    // The first equation through Analyze > Curve Fit...
    void FitThroughTheMenu() { FitThroughTheCurveFitMenu(graph, 0); }
    ScopedRandom fRandom{1};
};
}

TEST_F(NewBoxPlacement, ANewFitOnAGraphReadFromAFileDoesNotCoverTheStoredBox)
{
    Plot({0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {1.0, 3.1, 4.9, 7.2, 9.0, 11.1});
    graph->traces.clear();
    ASSERT_TRUE(graph->AddTrace(y->GetID(), x->GetID()));
    // A left edge that the file stores rounded, as a graph laid out on a page gets.
    const GRealRect page = Page()->GetXBounds();
    graph->SetXBounds(GRealRect(0.30 * page.GetWidth(), 0.01 * page.GetHeight(), 0.99 * page.GetWidth(),
                                0.98 * page.GetHeight()));
    fBrain.Get()->GetPreferences()->AllowAutomaticCurveFit = true;
    FitThroughTheMenu();
    ASSERT_EQ(graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit).size(), 1u);

    ASSERT_TRUE(SaveAndReopen("NewBoxPlacement.cmbl"));
    const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphs[0]));
    ASSERT_NE(graph, nullptr);
    const std::vector<GUIObject*> stored = graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(stored.size(), 1u);
    // Where the page shows the stored box: its offset from the graph's corner.
    const GRealPoint offset = stored[0]->GetSubordinateOffsetPoint();
    const GRealRect g = graph->GetXBounds();

    FitThroughTheMenu();
    const std::vector<GUIObject*> boxes = graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(boxes.size(), 2u);
    const GUIObject* added = boxes[0] == stored[0] ? boxes[1] : boxes[0];
    const GRealRect second = added->GetXBounds();
    // The next spot of the cascade: one step right and one step down.
    EXPECT_NEAR(second.left - (g.left + offset.x), 0.75, 1e-9);
    EXPECT_NEAR(second.top - (g.top + offset.y), 0.75, 1e-9);
}

TEST_F(NewBoxPlacement, ABoxMovedALittleOffItsSpotStillKeepsTheNextFitOffIt)
{
    Plot({0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {1.0, 3.1, 4.9, 7.2, 9.0, 11.1});
    graph->traces.clear();
    ASSERT_TRUE(graph->AddTrace(y->GetID(), x->GetID()));
    fBrain.Get()->GetPreferences()->AllowAutomaticCurveFit = true;
    FitThroughTheMenu();
    const std::vector<GUIObject*> made = graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(made.size(), 1u);
    // A tenth of an inch lower, as a graph that grows a little scales the offset.
    GRealRect moved = made[0]->GetXBounds();
    moved.Offset(0.0, 0.1);
    made[0]->SetXBounds(moved);
    const GRealRect g = graph->GetXBounds();
    made[0]->SetSubordinateOffsetPoint(GRealPoint(moved.left - g.left, moved.top - g.top));

    FitThroughTheMenu();
    const std::vector<GUIObject*> boxes = graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(boxes.size(), 2u);
    const GUIObject* added = boxes[0] == made[0] ? boxes[1] : boxes[0];
    EXPECT_NEAR(added->GetXBounds().left - moved.left, 0.75, 1e-9);
    EXPECT_NEAR(added->GetXBounds().top - (moved.top - 0.1), 0.75, 1e-9);
}
