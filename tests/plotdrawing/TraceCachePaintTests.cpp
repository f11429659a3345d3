// The trace cache as the plot drawing uses it: a collection's appended rows
// are converted alone, changes of geometry, ranges and cells rebuild, the
// graphs with bins rebuild at every paint, and a calculated column holds
// back its newest points while its data set is being collected.
#include "tests/plotdrawing/PlotDrawingTestSupport.h"

#include "core/sources/GCalcColumnSource.h"
#include "core/foundation/GHooks.h"
#include "core/graphs/GUIGraphWithBins.h"
#include "core/objects/GMessages.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
// A page position no conversion gives: it stays only where nothing was
// converted again.
const GRealPoint kUntouched(-77.0, -77.0);
// A cached page position is kept in a float.
constexpr double kFloatStep = 1e-6;

class CachePaint : public PlotTest
{
protected:
    ~CachePaint() override
    {
        fCollection.reset();
        SetCanUpdateUIHook(nullptr);
    }
    // A real run from the simulated interface: File › New's document gets
    // the graph and the run again, then Collect starts a long timed run.
    void Collecting()
    {
        // No canvas here: the page can always draw.
        SetCanUpdateUIHook([] { return true; });
        fCollection = std::make_unique<SimulatedInterfaceRun>();
        ASSERT_TRUE(fCollection->Connect());
        MakeGraph();
        ASSERT_TRUE(fCollection->Collect());
    }
    void Paint()
    {
        GraphImage image(432, 288);
        graph->XDrawPlotData(&image.context);
    }
    // Marks every cached position; Converted counts those converted since.
    static void Mark(GXTraceCache* entry)
    {
        for (size_t i = 0; i < entry->fPositions.size(); ++i)
            entry->fPositions.Set(i, kUntouched);
    }
    static size_t Converted(const GXTraceCache* entry)
    {
        size_t n = 0;
        for (size_t i = 0; i < entry->fPositions.size(); ++i)
            n += entry->fPositions[i] == kUntouched ? 0 : 1;
        return n;
    }
    static std::vector<double> Ramp(size_t n, double from = 0.0, double step = 0.01)
    {
        std::vector<double> values;
        for (size_t i = 0; i < n; ++i)
            values.push_back(from + step * double(i));
        return values;
    }

    std::unique_ptr<SimulatedInterfaceRun> fCollection;
};

TEST_F(CachePaint, AppendedRowsConvertOnlyTheNewPoints)
{
    const auto trace = AddTrace(Ramp(100), Ramp(100, 10.0, 0.5));
    Paint();
    GXTraceCache* entry = Cache(trace.first, trace.second);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->fPositions.size(), 100u);
    EXPECT_EQ(entry->fState, kTraceCacheCurrent);
    EXPECT_EQ(entry->fLastIndex, 99);

    // A collection adds 30 rows to both columns; each column tells its
    // listeners through its append broadcast.
    for (int batch = 0; batch < 3; ++batch)
    {
        Mark(entry);
        const size_t before = entry->fPositions.size();
        const std::vector<double> xs = Ramp(10, 0.01 * double(before));
        AppendRows(trace.first, xs);
        AppendRows(trace.second, Ramp(10, 60.0));
        EXPECT_EQ(entry->fState, kTraceCacheAppend);
        Paint();
        ASSERT_EQ(entry->fPositions.size(), before + 10);
        EXPECT_EQ(Converted(entry), 10u) << batch;
        for (size_t i = before; i < before + 10; ++i)
        {
            EXPECT_NEAR(entry->fPositions[i].x, 1.0 + 0.4 * xs[i - before], kFloatStep);
            EXPECT_EQ(entry->GetRow(i), i);
        }
        EXPECT_EQ(entry->GetEndRow(), entry->fPositions.size());
        EXPECT_EQ(entry->fLastIndex, int32_t(before + 9));
    }

    // A repaint without news converts nothing and keeps every point.
    Mark(entry);
    Paint();
    EXPECT_EQ(Converted(entry), 0u);
    EXPECT_EQ(entry->fPositions.size(), 130u);
}

TEST_F(CachePaint, GeometryRangesAndCellChangesRebuild)
{
    const auto trace = AddTrace(Ramp(50), Ramp(50, 20.0));
    Paint();
    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"X range", [&] { graph->xAxis.max = 20.0; }},
        {"left Y range", [&] { graph->yAxis.min = -50.0; }},
        {"right Y range", [&] { graph->rightYAxis.max = 3.0; }},
        {"data area", [&] { graph->Area(kAreaGraph2DDataArea).rect.right = 4.5; }},
        // The trace moves to the right axis, and back.
        {"right axis", [&] { graph->hasRightYAxis = true; graph->rightYIDs = {trace.second->GetID()}; }},
        {"left axis", [&] { graph->rightYIDs.clear(); }},
        // A cell of the column changes (message 94).
        {"cells", [&] { trace.second->SetValueAt(3, 99.0); trace.second->Broadcast(kMsgCellsChanged, trace.second); }},
        // The collection moved points into the column (message 96).
        {"data processed", [&] {
             uint32_t id = trace.first->GetID();
             graph->Message(kMsgColumnDataProcessed, &id);
         }},
    };
    for (const Case& c : cases)
    {
        Mark(Cache(trace.first, trace.second));
        c.change();
        Paint();
        GXTraceCache* entry = Cache(trace.first, trace.second);
        ASSERT_NE(entry, nullptr) << c.what;
        EXPECT_EQ(Converted(entry), 50u) << c.what;
        EXPECT_EQ(entry->fState, kTraceCacheCurrent) << c.what;
    }
    // The changed cell is drawn where it now is.
    EXPECT_NEAR(Cache(trace.first, trace.second)->fPositions[3].y,
                graph->DataPointToPixel(GRealPoint(0.03, 99.0), false).y, kFloatStep);
}

TEST_F(CachePaint, AChangeRecordThatIsNoAppendRebuilds)
{
    const auto trace = AddTrace(Ramp(20), Ramp(20, 20.0));
    Paint();
    GXTraceCache* entry = Cache(trace.first, trace.second);
    Mark(entry);
    AppendedRowsRecord record;
    record.columnID = int32_t(trace.second->GetID());
    record.firstRow = 0;
    record.lastRow = 19;
    record.appendedOnly = 0;
    trace.second->Broadcast(kMsgRowsAppended, &record);
    EXPECT_EQ(entry->fState, kTraceCacheRebuild);
    Paint();
    EXPECT_EQ(Converted(entry), 20u);
}

TEST_F(CachePaint, GraphsWithBinsRebuildAtEveryPaint)
{
    for (int type : {kStdTypePageGraphHistogram, kStdTypePageGraphFFT})
    {
        auto* binned = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(type, Page()));
        ASSERT_NE(binned, nullptr) << type;
        binned->SetXBounds(GRealRect(1.0, 1.0, 7.0, 5.0));
        Page()->AppendChild(binned);
        for (GAxis* axis : {&binned->xAxis, &binned->yAxis, &binned->rightYAxis})
        {
            const GAxis& from = axis == &binned->xAxis ? graph->xAxis
                                : axis == &binned->yAxis ? graph->yAxis : graph->rightYAxis;
            axis->min = from.min;
            axis->max = from.max;
            axis->isLog = false;
            axis->axisRect = from.axisRect;
        }
        binned->Area(kAreaGraph2DDataArea).rect = graph->GetDataAreaRect();
        GColumn* x = NewColumn(run, L"Bin", Ramp(40));
        GColumn* y = NewColumn(run, L"Count", Ramp(40, 5.0));
        // A bin graph plots its source's outputs: 40 points in them.
        auto* bins = dynamic_cast<GUIGraphWithBins*>(binned);
        ASSERT_NE(bins, nullptr);
        bins->InitGraphDataSource();
        if (type == kStdTypePageGraphFFT)
            bins->SetBinInputColumns({x->GetID(), y->GetID()});
        else
            bins->SetBinInputColumns({y->GetID()});
        DeliverAllPendingMessages();
        const std::vector<GTracePair> outputs = binned->GetTraceIDPairs();
        ASSERT_EQ(outputs.size(), 1u) << type;
        auto* bx = dynamic_cast<GColumn*>(FindObjectByID(outputs[0].first));
        auto* by = dynamic_cast<GColumn*>(FindObjectByID(outputs[0].second));
        ASSERT_TRUE(bx != nullptr && by != nullptr);
        bx->ClearCells(false);
        bx->SetValuesFrom(0, Ramp(40));
        by->ClearCells(false);
        by->SetValuesFrom(0, Ramp(40, 5.0));
        for (int paint = 0; paint < 2; ++paint)
        {
            GraphImage image(432, 288);
            binned->XDrawPlotData(&image.context);
            GXTraceCache* entry = binned->traceCache.FindCache(int32_t(bx->GetID()), int32_t(by->GetID()));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(Converted(entry), 40u) << type << " paint " << paint;
            Mark(entry);
        }
    }
}

TEST_F(CachePaint, ATraceLeavingTheGraphLosesItsEntry)
{
    const auto kept = AddTrace(Ramp(10), Ramp(10, 1.0));
    const auto gone = AddTrace(Ramp(10), Ramp(10, 2.0));
    Paint();
    ASSERT_EQ(graph->traceCache.GetEntries().size(), 2u);
    Mark(Cache(kept.first, kept.second));
    graph->RemoveTrace(gone.second->GetID());
    Paint();
    EXPECT_EQ(Cache(gone.first, gone.second), nullptr);
    ASSERT_NE(Cache(kept.first, kept.second), nullptr);
    EXPECT_EQ(Converted(Cache(kept.first, kept.second)), 0u);
    // A hidden column is no trace of the plot either.
    kept.second->SetVisible(false);
    Paint();
    EXPECT_TRUE(graph->traceCache.GetEntries().empty());
}

// A calculated column whose rows depend on neighbouring rows leaves out its
// newest window - 1 points while its own data set is collected, and shows
// them at the first paint after the collection.
TEST_F(CachePaint, ACalculatedColumnHoldsBackItsUnfinishedPointsDuringACollection)
{
    Collecting();
    ASSERT_TRUE(fCollection->MeasureRows(40));
    GDataSet* latest = GetMBLBrain(false)->GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    GColumn* time = latest->FindColumnByName(L"Time");
    GColumn* temperature = latest->FindColumnByName(L"Temperature");
    ASSERT_NE(time, nullptr);
    ASSERT_NE(temperature, nullptr);
    GColumn* change =
        latest->AddNewCalculatedColumn(L"Change", L"C", cppstring(), L"derivative(\"Temperature\", \"Time\")");
    ASSERT_NE(change, nullptr);
    auto* source = dynamic_cast<GCalcColumnSource*>(change->GetDataSource());
    ASSERT_NE(source, nullptr);
    const int32_t window = int32_t(source->GetIncrementalWindow());
    ASSERT_GT(window, 1);
    const size_t held = size_t(window - 1);
    graph->SetTraceIDPairs({{time->GetID(), change->GetID()}}, true);
    // Axes the person set to no autoscale: the end of the run keeps them.
    graph->SetXAutoscaleMode(GUIGraph2D::kAutoscaleNone);
    graph->yAutoscaleMode = GUIGraph2D::kAutoscaleNone;

    EXPECT_EQ(GUIGraph2D::GetHeldBackPointCount(change), window - 1);
    Paint();
    GXTraceCache* entry = Cache(time, change);
    ASSERT_NE(entry, nullptr);
    const size_t rows = World()->GetPlotPoints(time->GetID(), change->GetID(), nullptr, graph->GetID()).size();
    ASSERT_GT(rows, held);
    EXPECT_EQ(entry->fPositions.size(), rows - held);
    EXPECT_EQ(entry->fHeldBackRows, int32_t(held));

    // Another data set's calculated column holds nothing back, nor does a
    // column that is not calculated.
    NewColumn(run, L"Time", Ramp(40, 0.0, 0.1));
    NewColumn(run, L"Position", Ramp(40, 1.0, 0.5));
    GColumn* velocity =
        run->AddNewCalculatedColumn(L"Velocity", L"V", cppstring(), L"derivative(\"Position\", \"Time\")");
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(GUIGraph2D::GetHeldBackPointCount(velocity), 0);
    EXPECT_EQ(GUIGraph2D::GetHeldBackPointCount(temperature), 0);

    // The collection ends: the held-back points come, nothing else is converted.
    fCollection->Stop();
    Mark(entry);
    Paint();
    EXPECT_EQ(entry->fPositions.size(), rows);
    EXPECT_EQ(Converted(entry), held);
    EXPECT_EQ(entry->fHeldBackRows, 0);
    for (size_t i = 0; i < rows; ++i)
        EXPECT_EQ(entry->GetRow(i), i);
}

// The waiting text stays up until a paint during the collection draws a
// different number of points than the paint that recorded them.
TEST_F(CachePaint, TheWaitingTextGoesWhenPointsArrive)
{
    Collecting();
    ASSERT_TRUE(fCollection->MeasureRows(3));
    GDataSet* latest = GetMBLBrain(false)->GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    const std::pair<GColumn*, GColumn*> trace{latest->FindColumnByName(L"Time"),
                                              latest->FindColumnByName(L"Temperature")};
    ASSERT_NE(trace.first, nullptr);
    ASSERT_NE(trace.second, nullptr);
    const size_t drawn = trace.second->GetCellCount();
    graph->SetTraceIDPairs({{trace.first->GetID(), trace.second->GetID()}}, true);
    SetLimits(0.0, 10.0, -1000.0, 1000.0);
    graph->drawnPointCounts.clear();
    graph->recordPointCounts = true;
    graph->showWaitingText = true;
    Paint();
    EXPECT_TRUE(graph->showWaitingText);
    EXPECT_FALSE(graph->recordPointCounts);
    EXPECT_EQ(graph->drawnPointCounts[trace.second->GetID()], drawn);
    Paint();
    EXPECT_TRUE(graph->showWaitingText);
    ASSERT_TRUE(fCollection->MeasureRows(drawn + 1));
    Paint();
    EXPECT_FALSE(graph->showWaitingText);

    // Without a collection the text goes at once.
    fCollection->Stop();
    graph->showWaitingText = true;
    Paint();
    EXPECT_FALSE(graph->showWaitingText);
}
}   // namespace
