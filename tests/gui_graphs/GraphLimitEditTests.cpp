// The in-place limit edit of a 2-D graph's axes: the axis named by the
// mouse mode opens it, an accepted limit goes through the graph's setters as
// one undo step and fixes the axis's autoscale mode, and a refused text or a
// mode that names no axis changes nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/graphs/GAxis.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PlainGraphSupport.h"
#include "core/platform/linux/GXEditWidgets.h"

namespace
{
// Drives the limit field the way the graph does: a press on an edit area, activation through the
// graph, text put into the entry, then a close that accepts or discards. The tests then read back
// the axis limits, the autoscale modes, the undo count and the codes a listener collected from the
// graph's broadcasts. The environment is registered during static initialisation, before any test
// runs, and googletest owns it from then on.
testing::Environment* const gGraphEditEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));

// Records what the graph announces.
class LimitListener : public GStdObject
{
public:
    LimitListener() : GStdObject(kStdTypePageDummy, nullptr) {}
    int Message(int message, void* data) override
    {
        // The cast relies on the message number alone to tell what the data pointer refers to, so
        // other messages must not reach it.
        if (message == 253 && data != nullptr)
            codes.push_back(static_cast<const GAxisLimitRecord*>(data)->code);
        return GStdObject::Message(message, data);
    }
    // Codes in order of arrival: an edit of the X maximum adds 1, one of the Y maximum adds 3.
    std::vector<int32_t> codes;
};

class GraphLimitEditTest : public ::testing::Test
{
protected:
    GraphLimitEditTest()
    {
        GPage* page = fBrain.Get()->GetActivePage();
        // Maps 8 by 6 page units onto 576 by 432, which is 72 to the unit in both directions, so
        // shapes are not distorted.
        page->GetDrawingContext()->SetTransformation(GRealRect(0, 0, 8, 6), GRealRect(0, 0, 576, 432));
        graph = static_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        UsePlainGraphSettings(graph);
        page->AppendChild(graph);
        graph->SetXBounds(GRealRect(1, 1, 7, 5));
        graph->ResizeElementAreas(page->GetDrawingContext());
        graph->AddBroadcastTo(fListener.GetID());
        // The drawing puts the edit areas over the end labels.
        graph->Area(L"GXE_AxisEditMaxX").rect = GRealRect(5.0, 3.6, 5.8, 3.8);
        graph->Area(L"GXE_AxisEditMaxY").rect = GRealRect(0.5, 0.2, 1.0, 0.4);
        graph->xAxis.labelHeight = graph->yAxis.labelHeight = 0.15;
    }
    ~GraphLimitEditTest() override
    {
        // Closes a field that a failed assertion may have left open, discarding its text. This
        // runs before the members go, so the application brain still exists while the events
        // drain.
        graph->DeactivateLocalEdit(false);
        DrainEvents();
    }
    // Presses the axis's max edit area as the graph's mouse handling does and opens the field.
    void OpenMax(GAxis& axis, int32_t mode, const wchar_t* area)
    {
        // Must be set before the activation, which picks the axis by this mode and returns false
        // when the mode names none.
        graph->mouseMode = mode;
        ASSERT_TRUE(axis.XMouseDown(graph->Area(area).rect.GetCenter()));
        ASSERT_TRUE(graph->ActivateLocalEdit(cppstring()));
        ASSERT_TRUE(axis.IsEditOpen());
        DrainEvents();
    }
    void Type(GAxis& axis, const cppstring& text)
    {
        // Only fills the entry; the limit changes when the edit is closed with true.
        axis.edit.GetWidgets()->GetEntry()->set_text(ConvertWideToUTF8(text));
    }

    // Declared first, so it is built before the listener and destroyed after it.
    ScopedAppBrain fBrain;
    LimitListener fListener;
    // Not deleted by the fixture; it is appended to the page as a child.
    GUIGraph2D* graph = nullptr;
};
}  // namespace

TEST_F(GraphLimitEditTest, AnAcceptedXLimitIsOneUndoStepAndFixesTheAutoscale)
{
    // Gives the stack something to lose, so that finding it empty later proves the edit cleared
    // it.
    graph->zoomStack.push_back(ZoomRecord());
    // Compared as a difference, since building the page may already have left undo steps.
    const uint32_t steps = fBrain.Get()->GetUndoCount();
    OpenMax(graph->xAxis, kGraphMouseXAxis, L"GXE_AxisEditMaxX");
    Type(graph->xAxis, L"50");
    graph->DeactivateLocalEdit(true);
    EXPECT_EQ(graph->xAxis.max, 50.0);
    EXPECT_EQ(graph->xAxis.defaultMax, 50.0);
    EXPECT_EQ(graph->xAxis.min, 0.0);
    EXPECT_EQ(graph->xAutoscaleMode, 2);
    EXPECT_TRUE(graph->zoomStack.empty());
    EXPECT_EQ(fListener.codes, (std::vector<int32_t>{1}));
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), steps + 1);
    EXPECT_NE(fBrain.Get()->GetUndoMenuText().find(GetStringByKey(L"IDSX_GRAPHCHANGE")), cppstring::npos);
}

TEST_F(GraphLimitEditTest, AStripChartKeepsItsModeAndTheLeftAxisTakesNone)
{
    // Mode 4 must survive a typed limit, whereas the Y axis below goes from mode 1 to the fixed
    // mode 2.
    graph->xAutoscaleMode = 4;
    OpenMax(graph->xAxis, kGraphMouseXAxis, L"GXE_AxisEditMaxX");
    Type(graph->xAxis, L"30");
    graph->DeactivateLocalEdit(true);
    EXPECT_EQ(graph->xAxis.max, 30.0);
    EXPECT_EQ(graph->xAutoscaleMode, 4);

    graph->yAutoscaleMode = 1;
    OpenMax(graph->yAxis, kGraphMouseYAxis, L"GXE_AxisEditMaxY");
    Type(graph->yAxis, L"250");
    graph->DeactivateLocalEdit(true);
    EXPECT_EQ(graph->yAxis.max, 250.0);
    EXPECT_EQ(graph->yAxis.defaultMax, 250.0);
    EXPECT_EQ(graph->yAutoscaleMode, 2);
    EXPECT_EQ(fListener.codes, (std::vector<int32_t>{1, 3}));
}

TEST_F(GraphLimitEditTest, ARefusedTextOrAModeWithoutAxisChangesNothing)
{
    // Catches the message raised by the refused text, so that its wording can be checked.
    ScriptedDialogs dialogs;
    const uint32_t steps = fBrain.Get()->GetUndoCount();
    OpenMax(graph->xAxis, kGraphMouseXAxis, L"GXE_AxisEditMaxX");
    Type(graph->xAxis, L"0");   // equal to the minimum
    graph->DeactivateLocalEdit(true);
    // The limit from before the edit is still in place, and the mode has not moved to 2.
    EXPECT_EQ(graph->xAxis.max, 100.0);
    EXPECT_EQ(graph->xAutoscaleMode, 0);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_BAD_AXISMINMAX"));

    graph->mouseMode = kGraphMouseSelection;
    EXPECT_FALSE(graph->ActivateLocalEdit(cppstring()));
    // Accepting with no field open must do nothing; the undo count and the empty listener below
    // cover this close as well as the refused text.
    graph->DeactivateLocalEdit(true);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), steps);
    EXPECT_TRUE(fListener.codes.empty());
}
