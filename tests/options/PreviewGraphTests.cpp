// Preview graphs: copies of a document's graph or graphs of raw values that
// the holder of temporary objects owns, set up to be shown in a dialog.
#include "tests/options/OptionsTestSupport.h"

#include "core/data/GColumnOptions.h"
#include "core/pages/GPreviewGraphs.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/graphs/GUIGraphCartesian.h"

namespace
{
// The source graph plots two columns against time and has its points, tangent, legend, title and
// selection set, so a test can tell what a preview takes over from what it leaves out.
class PreviewGraphTest : public OptionsTest
{
protected:
    PreviewGraphTest()
    {
        GDataSet* run = AddDataSet(L"Run 1");
        time = AddColumn(run, L"Time", {0, 1, 2, 3});
        position = AddColumn(run, L"Position", {1, 2, 3, 4});
        velocity = AddColumn(run, L"Velocity", {2, 2, 2, 2});
        source = AddObject<GUIGraphCartesian>(kStdTypePageGraphCartesian, GRealRect(1, 1, 7, 5));
        // Traces are added as Y column, then base column. Position comes before velocity, and the
        // tests expect the plotted IDs in that order.
        source->AddTrace(position->GetID(), time->GetID());
        source->AddTrace(velocity->GetID(), time->GetID());
        source->showPoints = true;
        source->showTangent = true;
        source->showLegend = true;
        source->graphTitle = L"Motion";
        source->SetSelected(true);
    }
    // Runs before the base destructor, while the application object that owns the holder still
    // exists, so previews a test left behind are deleted in time.
    ~PreviewGraphTest() override { DestroyPreviewGraph(); }

    GTemporaryObjects* Holder() const { return Brain()->GetTemporaryObjects(); }
    std::vector<uint32_t> HolderChildren() const { return GetChildIDVector(Holder()); }

    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GColumn* velocity = nullptr;
    GUIGraphCartesian* source = nullptr;
};

TEST_F(PreviewGraphTest, ACopyShowsWhatTheSourceShowsWithoutItsExamineLegendOrTitle)
{
    // Switched on beforehand so that the check below shows that making a preview turns the page's
    // prediction mode off.
    Page()->predictionMode = true;
    const GRealRect bounds(0.0, 0.0, 546.0 / 72.0, 246.0 / 72.0);
    // Only the address of this variable matters: it stands in for a dialog pointer that is stored
    // and compared. Nothing may use it as a real dialog.
    int dialogTag = 0;
    auto* dialog = reinterpret_cast<GXPlatformDlg*>(&dialogTag);
    GUIGraph2D* preview = CreatePreviewGraph(source->GetID(), 0, false, bounds, nullptr, dialog);
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview, source);
    EXPECT_FALSE(Page()->predictionMode);
    EXPECT_EQ(preview->GetStdType(), kStdTypePageGraphCartesian);
    EXPECT_EQ(preview->GetBaseColumnID(), time->GetID());
    // The Y object argument was 0, so the preview plots both columns of the source, in the
    // source's order.
    EXPECT_EQ(preview->GetPlottedYIDs(false), (std::vector<uint32_t>{position->GetID(), velocity->GetID()}));
    EXPECT_EQ(preview->graphTitle, GetStringByKey(L"IDSX_BLANK"));
    EXPECT_FALSE(preview->showPoints || preview->showTangent || preview->showLegend || preview->showCursorStatus ||
                 preview->showCursorDelta);
    EXPECT_FALSE(preview->IsSelected());
    EXPECT_EQ(preview->GetXBounds(), bounds);
    EXPECT_EQ(preview->GetHostDialog(), dialog);
    EXPECT_EQ(preview->GetParent(), Holder());
    // The graph is the holder's only child: a copy refers to the document's own columns and makes
    // no temporary data set.
    EXPECT_EQ(HolderChildren(), (std::vector<uint32_t>{preview->GetID()}));
    EXPECT_EQ(preview->Area(L"GXE_Graph2DXAxisTitle").handleCode, -2);
    EXPECT_TRUE(preview->Area(L"GXE_Graph2DYAxisTitle").toolTip.empty());
    const std::vector<GUIObject*> onPage = Page()->GetDisplayList();
    EXPECT_EQ(std::find(onPage.begin(), onPage.end(), preview), onPage.end()) << "never on a page";
    EXPECT_TRUE(source->showPoints && source->IsSelected()) << "the source is untouched";
    EXPECT_EQ(source->graphTitle, L"Motion");
}

TEST_F(PreviewGraphTest, AYObjectOnTheRightAxisIsAllThePreviewPlots)
{
    // The source plots position and velocity, but naming velocity as the Y object leaves only that
    // one. The true argument puts it on the right axis, so it is listed there as well.
    GUIGraph2D* preview = CreatePreviewGraph(source->GetID(), velocity->GetID(), true, GRealRect(0, 0, 5, 3), nullptr,
                                             nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPlottedYIDs(false), (std::vector<uint32_t>{velocity->GetID()}));
    EXPECT_EQ(preview->GetRightYColumnIDs(), (std::vector<uint32_t>{velocity->GetID()}));
}

TEST_F(PreviewGraphTest, AnIDOfNothingOrOfAnotherKindGivesNone)
{
    // The first ID belongs to no object. The rectangle below does exist but is no graph, so the
    // two calls cover a failed lookup and a wrong kind.
    EXPECT_EQ(CreatePreviewGraph(999999, 0, false, GRealRect(0, 0, 5, 3), nullptr, nullptr), nullptr);
    GUIObject* rect = AddObject(kStdTypePageRectangle);
    EXPECT_EQ(CreatePreviewGraph(rect->GetID(), 0, false, GRealRect(0, 0, 5, 3), nullptr, nullptr), nullptr);
    // A refused call must leave nothing half made in the holder.
    EXPECT_TRUE(HolderChildren().empty());
}

TEST_F(PreviewGraphTest, RawValuesBecomeATemporaryDataSetWithOneTracePerLaterColumn)
{
    // One options record for each of the three value lists passed below.
    std::vector<GColumnOptions> options(3);
    GUIGraph2D* preview = CreatePreviewGraph({{0, 1, 2}, {5, 6, 7}, {9, 8, 7}}, options, GRealRect(0, 0, 5, 3),
                                             nullptr, nullptr);
    ASSERT_NE(preview, nullptr);
    // The order of the children matters here: the graph comes first and its data set second, which
    // is why the data set is looked up at index 1.
    const std::vector<uint32_t> children = HolderChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], preview->GetID());
    auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(children[1]));
    ASSERT_NE(dataSet, nullptr);
    const std::vector<uint32_t> columns = GetChildIDVector(dataSet);
    ASSERT_EQ(columns.size(), 3u);
    // The first list, 0 1 2, becomes the base column. The lists 5 6 7 and 9 8 7 become the two
    // traces, in the order given.
    EXPECT_EQ(preview->GetBaseColumnID(), columns[0]);
    EXPECT_EQ(preview->GetPlottedYIDs(false), (std::vector<uint32_t>{columns[1], columns[2]}));
    auto* third = dynamic_cast<GColumn*>(FindObjectByID(columns[2]));
    ASSERT_NE(third, nullptr);
    double value = 0.0;
    // Row 0 of the third column must hold 9, the first value of the third list, which shows that
    // lists become columns and not rows.
    EXPECT_TRUE(third->GetValue(0, &value, true));
    EXPECT_EQ(value, 9.0);
    // The plotted values run from 5 to 9. The limits are checked as inequalities because the fit
    // may leave room around the values.
    EXPECT_LE(preview->yAxis.min, 5.0) << "the graph was fitted to its values";
    EXPECT_GE(preview->yAxis.max, 9.0);
}

TEST_F(PreviewGraphTest, DestroyingDeletesEveryTemporaryObjectAndPurgesListeners)
{
    // The IDs are kept instead of pointers, since the graphs no longer exist after the call under
    // test and only a lookup by ID can still ask for them.
    const uint32_t first = CreatePreviewGraph(source->GetID(), 0, false, GRealRect(0, 0, 5, 3), nullptr, nullptr)->GetID();
    const uint32_t second =
        CreatePreviewGraph({{0, 1}, {1, 2}}, std::vector<GColumnOptions>(2), GRealRect(0, 0, 5, 3), nullptr, nullptr)
            ->GetID();
    // The probe sits on the page and not in the holder, so it outlives the deletion and can count
    // what is sent.
    MessageProbe* probe = AddProbe();
    DestroyPreviewGraph();
    EXPECT_TRUE(HolderChildren().empty());
    EXPECT_EQ(FindObjectByID(first), nullptr);
    EXPECT_EQ(FindObjectByID(second), nullptr);
    EXPECT_NE(FindObjectByID(source->GetID()), nullptr);
    // The count so far is kept for the second call, which finds an empty holder and must still
    // raise it.
    const size_t purges = probe->Count(kMsgPurgeBroadcastTo);
    EXPECT_GE(purges, 1u);
    DestroyPreviewGraph();
    EXPECT_GT(probe->Count(kMsgPurgeBroadcastTo), purges) << "sent also with nothing to delete";
}
}   // namespace
