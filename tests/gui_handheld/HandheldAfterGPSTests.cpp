// The handheld logger collected beside a stored run of a GPS receiver, as a
// class meets it: the handheld (its shipped device file: a cart from 0.5 m to
// 2.5 m and back) plugged in and set aside by Experiment › Disconnect
// Interface, a receiver on the serial port's stand-in connected and a run of
// 30 s collected and stored, the receiver disconnected, the handheld
// connected again and a run of 10 s collected, each run by Experiment ›
// Collect.  Each quantity goes into a graph of its own, and at each run's
// end the axes that follow the data take that run's extent.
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
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "core/pages/GPage.h"
#include "gui/shell/LXMainWindow.h"
#include "platform/Serial/SerialSimulation.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/support/CollectionRunSupport.h"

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
    ~HandheldAfterGPS() override
    {
        SetDataCollectionDialogEditor(nullptr);
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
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
            EXPECT_EQ(ConvertWideToUTF8(plotted->matchTag), ConvertWideToUTF8(column->matchTag))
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
    // Every graph that plots a column of the latest run has the run's time
    // on its axis: 0 to the run's end.
    void ExpectTimeAxesOfTheRun(double seconds) const
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        ASSERT_NE(latest, nullptr);
        GDocument* document = fBrain.Get()->GetDocument();
        size_t checked = 0;
        for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian))
        {
            auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
            bool ofTheRun = false;
            for (uint32_t plotted : graph->GetPlottedColumnIDs(false))
                ofTheRun = ofTheRun || latest->GetColumn(plotted) != nullptr;
            if (!ofTheRun)
                continue;
            ++checked;
            EXPECT_NEAR(graph->xAxis.min, 0.0, 1e-9) << graph->GetID();
            EXPECT_NEAR(graph->xAxis.max, seconds, 1e-9) << graph->GetID();
        }
        EXPECT_GT(checked, 0u);
    }

    std::string fSerialFile = fFiles.Path() + "serial-devices";
    std::unique_ptr<SerialSimulation> fSerial;
};

TEST_F(HandheldAfterGPS, EachQuantityHasAGraphOfItsOwnAndTheAxesTakeTheLatestRun)
{
    // The handheld plugged in, then set aside.
    Rewrite(ShippedDeviceFile());
    Poll();
    ASSERT_NE(OnlyHandheld(), nullptr);
    Choose("EXPR", "DisC0");
    ASSERT_TRUE(Handhelds().empty());

    // The receiver connected: latitude, longitude and altitude each on a
    // graph of their own.
    Choose("EXPR", "EGPS0");
    DeliverAllPendingMessages();
    Coordinator()->StopAllLiveReadouts();
    ASSERT_EQ(Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin).size(), 1u);
    ASSERT_NO_FATAL_FAILURE(CollectRun(1.0, 30.0));
    GColumn* latitude = Latest(L"Latitude");
    GColumn* longitude = Latest(L"Longitude");
    GColumn* altitude = Latest(L"Altitude");
    ASSERT_NE(latitude, nullptr);
    ASSERT_NE(longitude, nullptr);
    ASSERT_NE(altitude, nullptr);
    ASSERT_GE(latitude->GetCellCount(), 25u);
    {
        SCOPED_TRACE("the receiver's run");
        for (GColumn* column : {latitude, longitude})
            if (GUIGraph2D* graph = OwnGraphOf(column))
                ExpectValueAxisFollows(graph, column);
        ExpectTimeAxesOfTheRun(30.0);
    }

    // Stored, the receiver disconnected, the handheld connected again and a
    // run of 10 s collected.
    ChooseMenuItem(fMenus, "EXPR", "SvRn");
    latitude = Stored(L"Latitude");
    longitude = Stored(L"Longitude");
    altitude = Stored(L"Altitude");
    ASSERT_NE(latitude, nullptr);
    ASSERT_NE(longitude, nullptr);
    ASSERT_NE(altitude, nullptr);
    Choose("EXPR", "DisC0");
    ASSERT_TRUE(Coordinator()->GetMBLSourceIDs(0).empty());
    Choose("EXPR", "EZQU0");
    Coordinator()->StopAllLiveReadouts();
    ASSERT_NE(OnlyHandheld(), nullptr);
    ASSERT_NO_FATAL_FAILURE(CollectRun(0.05, 10.0));

    SCOPED_TRACE("the handheld's run");
    GColumn* position = Latest(L"Position");
    ASSERT_NE(position, nullptr);
    ASSERT_GE(position->GetCellCount(), 190u);
    GUIGraph2D* graph = OwnGraphOf(position);
    ASSERT_NE(graph, nullptr);
    ExpectValueAxisFollows(graph, position);
    // Sensors of one family share a graph.
    const std::vector<GUIGraph2D*> temperatures = GraphsOf(Latest(L"Temperature"));
    EXPECT_EQ(temperatures.size(), 1u);
    EXPECT_EQ(temperatures, GraphsOf(Latest(L"Built-in Temperature")));
    ExpectTimeAxesOfTheRun(10.0);
    // The stored run keeps its graphs.
    for (GColumn* stored : {altitude, latitude, longitude})
        EXPECT_EQ(GraphsOf(stored).size(), 1u) << ConvertWideToUTF8(stored->GetName());
}
// A graph of a stored longer run and of the latest shorter one of the
// handheld, set aside and connected again between them: at the end of the
// run its axes take the latest run's extent.
TEST_F(HandheldAfterGPS, AShorterRunBesideAStoredOneEndsWithTheAxesOfTheShorterRun)
{
    // A cart going slowly away: the short run covers less way than the long one.
    Rewrite("handheld Handheld-1\n"
            "firmware 53 1\n"
            "channel DIG1 2 motion ramp 0.5 0.04\n");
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
    ASSERT_GT(longer.high - longer.low, 2.0 * (shorter.high - shorter.low));
    ExpectValueAxisFollows(graphs[0], position);
    EXPECT_LT(graphs[0]->yAxis.max - graphs[0]->yAxis.min, longer.high - longer.low)
        << "the stored run's extent is not the axis's";
    ExpectTimeAxesOfTheRun(10.0);
}
}   // namespace handheld_after_gps
