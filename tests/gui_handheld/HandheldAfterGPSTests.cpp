// The handheld logger collected beside a stored run of a GPS receiver, as a
// class meets it: the handheld (its shipped device file: a cart from 0.5 m to
// 2.5 m and back) plugged in and set aside by Experiment › Disconnect
// Interface, a receiver on the serial port's stand-in connected and a run of
// 30 s collected and stored, the receiver disconnected, the handheld
// connected again and a run of 10 s collected, each run by Experiment ›
// Collect, and the receiver connected again.  Each quantity goes into a
// graph of its own, at each run's end the axes that follow the data show
// every run the graph plots, and a connection leaves the ranges of graphs
// that show data as they were.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualColumnDefPanel.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "core/pages/GPage.h"
#include "core/sources/GSourceServer.h"
#include "core/table/GUITable.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXMainWindow.h"
#include "platform/Serial/SerialSimulation.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/support/CollectionRunSupport.h"
#include "tests/support/DialogViewActions.h"

namespace handheld_after_gps
{
using handheld_connection::HandheldConnection;

const char kReceiverLines[] = "port /dev/ttySIM0 garmin\n"
                              "circle 47.3769 8.5417 20 60\n"
                              "altitude 450\n";

// The extent of a column's valid values.
struct Extent
{
    double low = INFINITY;
    double high = -INFINITY;
};
Extent ExtentOf(const GColumn* column)
{
    Extent extent;
    for (double value : ColumnValues(column))
        if (std::isfinite(value))
        {
            extent.low = std::min(extent.low, value);
            extent.high = std::max(extent.high, value);
        }
    return extent;
}

class HandheldAfterGPS : public HandheldConnection
{
protected:
    HandheldAfterGPS()
    {
        std::ofstream(fSerialFile, std::ios::trunc) << kReceiverLines;
        fSerial = std::make_unique<SerialSimulation>(fSerialFile);
        // The main window shown, as the program shows it: the page's graphs
        // are laid out and drawn.
        LXMainWindow* window = GetMainWindow();
        window->move(0, 0);
        window->resize(640, 480);
        window->show();
        DrainEvents();
    }
    // The receiver's source goes before its serial stand-in.
    ~HandheldAfterGPS() override
    {
        SetDataCollectionDialogEditor(nullptr);
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        GetMainWindow()->hide();
        DrainEvents();
    }
    // Experiment › Data Collection Setup…: a time-based run of that length;
    // then Experiment › Collect, and the run to its end.
    void CollectRun(double deltaT, double seconds)
    {
        SetDataCollectionDialogEditor([=](GCollectionRecord* record) { SetTimedRun(*record, deltaT, seconds); });
        {
            ScriptedDialogs dialogs({-5});
            Choose("EXPR", "xCfg");
        }
        SetDataCollectionDialogEditor(nullptr);
        ASSERT_TRUE(Redrawn()) << "the page was not drawn";
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        ASSERT_TRUE(Coordinator()->GetCollectingFlag()) << "the run started";
        ASSERT_TRUE(TickCollectionUntil(Coordinator(), [&] { return !Coordinator()->GetCollectingFlag(); }));
        DeliverAllPendingMessages();
        Coordinator()->StopAllLiveReadouts();
        ASSERT_TRUE(Redrawn()) << "the page was not drawn";
    }
    // The current page shown as the main window shows it, and the toolkit
    // run, the test clock moving on (the page's redraw follows it), until the
    // page is drawn.  The clock moves 10 ms a look for a second at most: the
    // handheld's signals run on with it, so a machine slow to draw must not
    // carry the cart out of the detector's reach.
    bool Redrawn() const
    {
        GPage* page = fBrain.Get()->GetActivePage();
        if (page == nullptr)
            return false;
        page->Show();
        int looks = 0;
        return RunToolkitUntil([&looks] {
            if (looks < 100)
            {
                ++looks;
                OSSleepMilliseconds(10);
            }
            return GetPendingInvalidationCount() == 0;
        });
    }
    // The latest run's column of that name.
    static GColumn* Latest(const wchar_t* name)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? latest->FindColumnByName(name) : nullptr;
    }
    // The column of that name in a stored run.
    GColumn* Stored(const wchar_t* name) const
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        for (GStdObject* child : fBrain.Get()->GetDataWorld()->GetChildren())
            if (auto* run = dynamic_cast<GDataSet*>(child); run != nullptr && run != latest)
                if (GColumn* column = run->FindColumnByName(name))
                    return column;
        return nullptr;
    }
    // Every graph of the document that plots the column.
    std::vector<GUIGraph2D*> GraphsOf(const GColumn* column) const
    {
        std::vector<GUIGraph2D*> graphs;
        GDocument* document = fBrain.Get()->GetDocument();
        for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian))
            if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
                if (column != nullptr && graph->IsYPlotted(column->GetID()))
                    graphs.push_back(graph);
        return graphs;
    }
    // The quantity a column holds: the name its sensor gave it, or a stored
    // run's copy's own name.
    static std::string QuantityOf(const GColumn* column)
    {
        return ConvertWideToUTF8(column->matchTag.empty() ? column->GetName() : column->matchTag);
    }
    // The one graph of the column, whose plotted columns are all of its quantity.
    GUIGraph2D* OwnGraphOf(const GColumn* column) const
    {
        const std::vector<GUIGraph2D*> graphs = GraphsOf(column);
        EXPECT_EQ(graphs.size(), 1u) << ConvertWideToUTF8(column->GetName());
        if (graphs.size() != 1)
            return nullptr;
        for (uint32_t id : graphs[0]->GetPlottedColumnIDs(false))
        {
            auto* plotted = dynamic_cast<GColumn*>(FindObjectByID(id));
            if (plotted == nullptr)
                continue;
            EXPECT_EQ(QuantityOf(plotted), QuantityOf(column))
                << ConvertWideToUTF8(plotted->GetName()) << " shares the graph of "
                << ConvertWideToUTF8(column->GetName());
        }
        return graphs[0];
    }
    // The graph's value axis shows the extent of the column's run, and not
    // much more: the run fills at least a fifth of it.
    static void ExpectValueAxisFollows(const GUIGraph2D* graph, const GColumn* column)
    {
        SCOPED_TRACE(ConvertWideToUTF8(column->GetName()));
        const Extent run = ExtentOf(column);
        ASSERT_LT(run.low, run.high);
        EXPECT_LE(graph->yAxis.min, run.low);
        EXPECT_GE(graph->yAxis.max, run.high);
        EXPECT_GE(run.high - run.low, 0.2 * (graph->yAxis.max - graph->yAxis.min))
            << graph->yAxis.min << " to " << graph->yAxis.max;
    }
    // The extent of the plotted points of a trace: its values and their
    // base values, rows where both are numbers.
    struct TraceExtent
    {
        Extent x, y;
    };
    static TraceExtent ExtentOfTrace(const GColumn* base, const GColumn* y)
    {
        TraceExtent extent;
        const std::vector<double> xs = ColumnValues(base);
        const std::vector<double> ys = ColumnValues(y);
        for (size_t row = 0; row < std::min(xs.size(), ys.size()); ++row)
            if (std::isfinite(xs[row]) && std::isfinite(ys[row]))
            {
                extent.x.low = std::min(extent.x.low, xs[row]);
                extent.x.high = std::max(extent.x.high, xs[row]);
                extent.y.low = std::min(extent.y.low, ys[row]);
                extent.y.high = std::max(extent.y.high, ys[row]);
            }
        return extent;
    }
    // The axis holds every point of the extent.
    static void ExpectAxisHolds(const GAxis& axis, const Extent& extent, const char* which)
    {
        SCOPED_TRACE(which);
        const double slack = 1e-9 * std::max(1.0, std::fabs(extent.high));
        EXPECT_LE(axis.min, extent.low + slack);
        EXPECT_GE(axis.max, extent.high - slack);
    }
    // Every graph of the document shows every run it plots and shows: each
    // trace's points and their times lie inside its axes, and the time axis
    // ends near the longest run's end.
    void ExpectEveryRunInView() const
    {
        GDocument* document = fBrain.Get()->GetDocument();
        size_t checked = 0;
        for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian))
        {
            auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
            ASSERT_NE(graph, nullptr);
            TraceExtent all;
            for (const GTracePair& trace : graph->GetTracePairs(false))
            {
                const auto* base =
                    dynamic_cast<GColumn*>(FindObjectByID(trace.first != 0 ? trace.first : graph->GetBaseColumnID()));
                const auto* y = dynamic_cast<GColumn*>(FindObjectByID(trace.second));
                if (base == nullptr || y == nullptr || !y->IsVisible())
                    continue;
                const TraceExtent one = ExtentOfTrace(base, y);
                all.x.low = std::min(all.x.low, one.x.low);
                all.x.high = std::max(all.x.high, one.x.high);
                all.y.low = std::min(all.y.low, one.y.low);
                all.y.high = std::max(all.y.high, one.y.high);
            }
            if (!(all.x.low <= all.x.high))
                continue;
            ++checked;
            SCOPED_TRACE(ConvertWideToUTF8(graph->GetXColumnName()) + " graph " + std::to_string(id));
            ExpectAxisHolds(graph->xAxis, all.x, "time");
            ExpectAxisHolds(graph->yAxis, all.y, "values");
            // The runs' time fills the time axis.
            EXPECT_GE(all.x.high - all.x.low, 0.5 * (graph->xAxis.max - graph->xAxis.min))
                << graph->xAxis.min << " to " << graph->xAxis.max;
        }
        EXPECT_GT(checked, 0u);
    }
    // The two axes of a graph.
    struct Ranges
    {
        double xMin, xMax, yMin, yMax;
        bool operator==(const Ranges& other) const
        {
            return xMin == other.xMin && xMax == other.xMax && yMin == other.yMin && yMax == other.yMax;
        }
    };
    static Ranges RangesOf(const GUIGraph2D* graph)
    {
        return {graph->xAxis.min, graph->xAxis.max, graph->yAxis.min, graph->yAxis.max};
    }
    // Experiment › Connect Interface › GPS Receiver (the handheld set aside
    // first when it is there).
    void ConnectTheReceiver()
    {
        if (!Handhelds().empty())
            Choose("EXPR", "DisC0");
        ASSERT_TRUE(Handhelds().empty());
        Choose("EXPR", "EGPS0");
        DeliverAllPendingMessages();
        Coordinator()->StopAllLiveReadouts();
        ASSERT_EQ(Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin).size(), 1u);
    }
    // A walk of 30 s collected: latitude and longitude each on a graph of
    // its own that shows the walk.
    void CollectAWalk()
    {
        ASSERT_NO_FATAL_FAILURE(CollectRun(1.0, 30.0));
        GColumn* latitude = Latest(L"Latitude");
        ASSERT_NE(latitude, nullptr);
        ASSERT_GE(latitude->GetCellCount(), 25u);
        SCOPED_TRACE("the receiver's run");
        for (const wchar_t* name : {L"Latitude", L"Longitude"})
            if (GUIGraph2D* graph = OwnGraphOf(Latest(name)))
                ExpectValueAxisFollows(graph, Latest(name));
        ExpectEveryRunInView();
    }
    // The receiver connected, a walk collected and stored.
    void StoreAWalk()
    {
        ASSERT_NO_FATAL_FAILURE(ConnectTheReceiver());
        ASSERT_NO_FATAL_FAILURE(CollectAWalk());
        ChooseMenuItem(fMenus, "EXPR", "SvRn");
        for (const wchar_t* name : {L"Latitude", L"Longitude", L"Altitude"})
            ASSERT_NE(Stored(name), nullptr) << ConvertWideToUTF8(name);
    }
    // The column renamed as a person renames one column of one run: a
    // double click on its header in the page's table, the name typed into
    // the Column Options dialog and OK.
    void RenameInTheTable(GColumn* column, const char* name)
    {
        GPage* page = fBrain.Get()->GetActivePage();
        ASSERT_NE(page, nullptr);
        GUITable* table = nullptr;
        for (uint32_t id : page->GetObjectIDsOfType(kStdTypePageTable))
            table = table != nullptr ? table : dynamic_cast<GUITable*>(FindObjectByID(id));
        ASSERT_NE(table, nullptr) << "the page shows no table";
        ASSERT_TRUE(Redrawn());
        const GRealRect band = table->GetAreas().at(L"GXE_TableColumnNames").rect;
        const GRealRect bounds = table->GetXBounds();
        const double y = (band.top + band.bottom) / 2;
        double x = band.left + 0.02;
        while (x < band.right && table->ColumnAtPoint(GRealPoint(x, y)) != column->GetID())
            x += 0.05;
        ASSERT_LT(x, band.right) << "the table shows no header of " << ConvertWideToUTF8(column->GetName());
        bool named = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            Type(view, GManualColumnDefPanel::kNameID, name);
            Click(view, kDialogOKControl);
            named = true;
        });
        const GXDevicePoint at = PagePointToCanvasPixel(page, GRealPoint(bounds.left + x + 0.03, bounds.top + y));
        LXPage& canvas = *page->GetCanvas();
        SendButton(canvas, GDK_BUTTON_PRESS, at.x, at.y);
        SendButton(canvas, GDK_BUTTON_RELEASE, at.x, at.y);
        SendButton(canvas, GDK_BUTTON_PRESS, at.x, at.y);
        SendButton(canvas, GDK_2BUTTON_PRESS, at.x, at.y);
        SendButton(canvas, GDK_BUTTON_RELEASE, at.x, at.y);
        DrainEvents();
        DeliverAllPendingMessages();
        SetNextDialogViewScript(nullptr);
        ASSERT_TRUE(named) << "no Column Options dialog";
        ASSERT_EQ(ConvertWideToUTF8(column->GetName()), name);
    }
    // The receiver disconnected, the handheld connected and a run of 10 s
    // collected.
    void RunTheHandheld()
    {
        Choose("EXPR", "DisC0");
        ASSERT_TRUE(Coordinator()->GetMBLSourceIDs(0).empty());
        Choose("EXPR", "EZQU0");
        Coordinator()->StopAllLiveReadouts();
        ASSERT_NE(OnlyHandheld(), nullptr);
        ASSERT_NO_FATAL_FAILURE(CollectRun(0.05, 10.0));
        GColumn* position = Latest(L"Position");
        ASSERT_NE(position, nullptr);
        ASSERT_GE(position->GetCellCount(), 190u);
    }
    // The stored walk's graphs, each by its column.
    std::vector<std::pair<GColumn*, GUIGraph2D*>> StoredWalksGraphs() const
    {
        std::vector<std::pair<GColumn*, GUIGraph2D*>> graphs;
        for (const wchar_t* name : {L"Latitude", L"Longitude", L"Altitude"})
        {
            GColumn* stored = Stored(name);
            const std::vector<GUIGraph2D*> of = GraphsOf(stored);
            EXPECT_EQ(of.size(), 1u) << ConvertWideToUTF8(name);
            if (of.size() == 1)
                graphs.emplace_back(stored, of[0]);
        }
        return graphs;
    }

    std::string fSerialFile = fFiles.Path() + "serial-devices";
    std::unique_ptr<SerialSimulation> fSerial;
};

TEST_F(HandheldAfterGPS, EachQuantityHasAGraphOfItsOwnAndEveryRunStaysInView)
{
    // The handheld plugged in, then set aside for the receiver.
    Rewrite(ShippedDeviceFile());
    Poll();
    ASSERT_NE(OnlyHandheld(), nullptr);
    ASSERT_NO_FATAL_FAILURE(StoreAWalk());
    ASSERT_NO_FATAL_FAILURE(RunTheHandheld());

    SCOPED_TRACE("the handheld's run");
    GColumn* position = Latest(L"Position");
    GUIGraph2D* graph = OwnGraphOf(position);
    ASSERT_NE(graph, nullptr);
    ExpectValueAxisFollows(graph, position);
    // Sensors of one family share a graph.
    const std::vector<GUIGraph2D*> temperatures = GraphsOf(Latest(L"Temperature"));
    EXPECT_EQ(temperatures.size(), 1u);
    EXPECT_EQ(temperatures, GraphsOf(Latest(L"Built-in Temperature")));
    ExpectEveryRunInView();
    // The stored walk keeps its graphs.
    EXPECT_EQ(StoredWalksGraphs().size(), 3u);
}

// The receiver connected again beside its stored walk: its new columns join
// the walk's graphs, which keep their ranges (the device's ranges of
// -90 to 90 and -180 to 180 degrees would lay the walk flat).
TEST_F(HandheldAfterGPS, TheReceiverConnectedAgainLeavesTheStoredWalksGraphsAsTheyWere)
{
    Rewrite(ShippedDeviceFile());
    Poll();
    ASSERT_NE(OnlyHandheld(), nullptr);
    ASSERT_NO_FATAL_FAILURE(StoreAWalk());
    ASSERT_NO_FATAL_FAILURE(RunTheHandheld());
    const std::vector<std::pair<GColumn*, GUIGraph2D*>> walk = StoredWalksGraphs();
    ASSERT_EQ(walk.size(), 3u);
    std::vector<Ranges> before;
    for (const auto& [column, graph] : walk)
        before.push_back(RangesOf(graph));

    Choose("EXPR", "EGPS0");
    DeliverAllPendingMessages();
    Coordinator()->StopAllLiveReadouts();
    ASSERT_EQ(Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin).size(), 1u);
    ASSERT_TRUE(Redrawn()) << "the page was not drawn";
    for (size_t i = 0; i < walk.size(); ++i)
    {
        const auto& [stored, graph] = walk[i];
        SCOPED_TRACE(ConvertWideToUTF8(stored->GetName()));
        EXPECT_EQ(GraphsOf(stored), std::vector<GUIGraph2D*>{graph});
        const Ranges now = RangesOf(graph);
        EXPECT_TRUE(now == before[i]) << "time " << now.xMin << " to " << now.xMax << ", values " << now.yMin
                                      << " to " << now.yMax << " where " << before[i].xMin << " to "
                                      << before[i].xMax << ", " << before[i].yMin << " to " << before[i].yMax
                                      << " were";
        GColumn* fresh = Latest(stored->GetName().c_str());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(GraphsOf(fresh), std::vector<GUIGraph2D*>{graph}) << "the new column joins its stored run";
    }
    ExpectEveryRunInView();
}

// A walk stored and hidden (Data › Hide Data Set), the receiver disconnected
// and connected again: its graphs show no data, so they take the
// receiver's ranges, and the next walk's end fits them to it (growing from
// the device's ranges would lay the walk flat).
TEST_F(HandheldAfterGPS, AWalkIntoGraphsOfAHiddenStoredWalkEndsWithTheWalkInView)
{
    ASSERT_NO_FATAL_FAILURE(StoreAWalk());
    ASSERT_NO_FATAL_FAILURE(ChooseDataMenuEntry(fMenus, EDataMenuGroup::HideDataSet, L"Run 1"));
    ASSERT_FALSE(Stored(L"Latitude")->IsVisible());
    Choose("EXPR", "DisC0");
    ASSERT_NO_FATAL_FAILURE(ConnectTheReceiver());
    const struct
    {
        const wchar_t* name;
        double low, high;
    } ranges[] = {{L"Latitude", -90.0, 90.0}, {L"Longitude", -180.0, 180.0}};
    for (const auto& range : ranges)
    {
        GUIGraph2D* graph = OwnGraphOf(Latest(range.name));
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(GraphsOf(Stored(range.name)), std::vector<GUIGraph2D*>{graph}) << "the hidden walk's graph";
        EXPECT_EQ(graph->yAxis.min, range.low) << ConvertWideToUTF8(range.name);
        EXPECT_EQ(graph->yAxis.max, range.high) << ConvertWideToUTF8(range.name);
    }
    ASSERT_NO_FATAL_FAILURE(CollectAWalk());
}

// A walk stored and a second one collected, its latitude renamed in the
// table, the receiver disconnected and connected again: the renamed column
// is still latitude and stays on the graph of the stored walk's latitude,
// whatever its name.
TEST_F(HandheldAfterGPS, ARenamedLatitudeStaysOnTheStoredWalksGraphWhenTheReceiverIsConnectedAgain)
{
    ASSERT_NO_FATAL_FAILURE(StoreAWalk());
    ASSERT_NO_FATAL_FAILURE(CollectAWalk());
    GColumn* latitude = Latest(L"Latitude");
    ASSERT_NO_FATAL_FAILURE(RenameInTheTable(latitude, "North"));
    const std::vector<GUIGraph2D*> graph = GraphsOf(Stored(L"Latitude"));
    ASSERT_EQ(graph.size(), 1u);
    ASSERT_EQ(GraphsOf(latitude), graph);

    Choose("EXPR", "DisC0");
    ASSERT_NO_FATAL_FAILURE(ConnectTheReceiver());
    ASSERT_EQ(Latest(L"North"), latitude) << "the receiver took up its column again";
    EXPECT_EQ(GraphsOf(latitude), graph) << "the renamed latitude left the stored walk's graph";
    EXPECT_EQ(GraphsOf(Stored(L"Latitude")), graph);
    for (const wchar_t* name : {L"Longitude", L"Altitude"})
        EXPECT_EQ(GraphsOf(Latest(name)), GraphsOf(Stored(name))) << ConvertWideToUTF8(name);
}

// A graph of a stored longer run and of the latest shorter one of the
// handheld, set aside and connected again between them: at the end of the
// run its axes show both runs.
TEST_F(HandheldAfterGPS, AShorterRunBesideAStoredOneEndsWithBothRunsInView)
{
    // A cart swinging between 0.5 m and 3.5 m every 40 s: the short run
    // covers less way than the long one, and wherever the clock stands the
    // cart is in the detector's reach.
    Rewrite("handheld Handheld-1\n"
            "firmware 53 1\n"
            "channel DIG1 2 motion sine 2.0 1.5 40\n");
    Poll();
    ASSERT_NE(OnlyHandheld(), nullptr);
    ASSERT_NO_FATAL_FAILURE(CollectRun(0.05, 30.0));
    ChooseMenuItem(fMenus, "EXPR", "SvRn");
    GColumn* stored = Stored(L"Position");
    ASSERT_NE(stored, nullptr);
    // Set aside and connected again: its new columns join the graphs of the
    // stored run's same quantities.  Those steps take the clock only as far
    // as the handheld's live readings need it (a live reading waits 1.4 s at
    // most), however the machine runs the live readout's thread.
    const int64_t setAsideAt = fNow->load();
    Choose("EXPR", "DisC0");
    ASSERT_TRUE(Handhelds().empty());
    Choose("EXPR", "EZQU0");
    Coordinator()->StopAllLiveReadouts();
    ASSERT_NE(OnlyHandheld(), nullptr);
    EXPECT_LT(fNow->load() - setAsideAt, int64_t(2e6)) << "the clock ran on while the test connected the handheld";
    ASSERT_NO_FATAL_FAILURE(CollectRun(0.05, 10.0));

    GColumn* position = Latest(L"Position");
    ASSERT_NE(position, nullptr);
    const std::vector<double> positions = ColumnValues(position);
    ASSERT_GE(positions.size(), 190u);
    EXPECT_TRUE(std::all_of(positions.begin(), positions.end(), [](double p) { return std::isfinite(p); }))
        << "a row of the run has no position";
    const std::vector<GUIGraph2D*> graphs = GraphsOf(position);
    ASSERT_EQ(graphs.size(), 1u);
    EXPECT_TRUE(graphs[0]->IsYPlotted(stored->GetID())) << "the graph shows both runs";
    EXPECT_EQ(GraphsOf(stored).size(), 1u);
    const Extent longer = ExtentOf(stored);
    const Extent shorter = ExtentOf(position);
    ASSERT_GT(longer.high - longer.low, shorter.high - shorter.low);
    ExpectEveryRunInView();
    EXPECT_NEAR(graphs[0]->xAxis.max, 30.0, 1e-9) << "the stored run's time is the axis's";
}
}   // namespace handheld_after_gps
