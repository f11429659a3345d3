// The graphs of a digital-events document when the handheld comes back with
// a drop counter in place of its photogate: opened through File › Open with
// the photogate plugged in, then the handheld unplugged and plugged in again
// with the drop counter on the same channel.  Every graph then plots against
// the drop counter's volume, before a run and after one.
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/support/CollectionRunSupport.h"

namespace handheld_drop_counter_graphs
{
using handheld_connection::HandheldConnection;

// The temperature on CH1 held still, the motion detector on DIG1 and the
// built-in sensor; DIG2 holds a photogate or a drop counter.
const char kLines[] = "handheld Handheld-1\n"
                      "firmware 53 1\n"
                      "channel CH1 10 analog constant 1.9\n"
                      "channel DIG1 2 motion constant 1.2\n"
                      "builtin on constant 1.05\n";
const char kGate[] = "channel DIG2 4 gate steps 0.5 0 1\n";
const char kDropCounter[] = "channel DIG2 8 gate steps 0.25 0 1\n";
constexpr int32_t kDIG2 = 6;

class HandheldDropCounterGraphs : public HandheldConnection
{
protected:
    ~HandheldDropCounterGraphs() override
    {
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
    }
    GMBLBrevantaSource* PlugIn(const std::string& lines)
    {
        Rewrite(lines);
        Poll();
        return OnlyHandheld();
    }
    void Unplug()
    {
        Rewrite("# unplugged\n");
        Poll();
        EXPECT_TRUE(WaitForWork([&] {
            DeliverAllPendingMessages();
            return Handhelds().empty();
        }));
    }
    // Experiment › Data Collection Setup… in digital events, ending after
    // the given number of events; then Experiment › Collect when asked.
    void SetDigitalEvents(int32_t events)
    {
        SetDataCollectionDialogEditor([=](GCollectionRecord* record) {
            record->UserCollectMode = kCollectModeDigitalEvents;
            record->EndDigitalAfterNum = true;
            record->NumDigitalEvents = events;
        });
        {
            ScriptedDialogs dialogs;
            Choose("EXPR", "xCfg");
        }
        SetDataCollectionDialogEditor(nullptr);
    }
    // A run over one with rows answers "Erase and Continue".
    bool CollectToTheEnd()
    {
        SetCollectWarningDialogEditor([](SCollectWarning* warning) { warning->choice = 1; });
        {
            ScriptedDialogs dialogs({-5});
            ChooseMenuItem(fMenus, "EXPR", "Coll");
            DrainEvents();
        }
        SetCollectWarningDialogEditor(nullptr);
        return TickCollectionUntil(Coordinator(), [&] { return !Coordinator()->GetCollectingFlag(); });
    }
    static std::vector<GUIGraphCartesian*> Graphs()
    {
        std::vector<GUIGraphCartesian*> graphs;
        GDocument* document = GetAppDocument();
        if (document == nullptr)
            return graphs;
        for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian))
            if (GUIGraphCartesian* graph = FindCartesianGraph(id))
                graphs.push_back(graph);
        return graphs;
    }
    // A document in digital events with a photogate run in it, saved and
    // opened through File › Open with the handheld still plugged in: its
    // graphs plot against time.
    void OpenDigitalEventsDocument()
    {
        GMBLBrevantaSource* handheld = PlugIn(std::string(kLines) + kGate);
        ASSERT_NE(handheld, nullptr);
        ASSERT_NE(SensorOn(handheld, kDIG2), nullptr);
        ASSERT_EQ(SensorOn(handheld, kDIG2)->sensorRecord.IDName, L"KRT");
        SetDigitalEvents(4);
        ASSERT_TRUE(CollectToTheEnd());
        const std::string path = fFiles.Path() + "digital-events.cmbl";
        {
            ScriptedDialogs dialogs;
            ASSERT_FALSE(SavedDocumentBytes(path).empty());
            ASSERT_TRUE(OpenAsFileMenuDoes(path));
        }
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
        ASSERT_EQ(Coordinator()->GetCollectionRecord().UserCollectMode, kCollectModeDigitalEvents);
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        ASSERT_NE(latest, nullptr);
        const uint32_t timeID = latest->GetTimeColumnID();
        ASSERT_NE(timeID, 0u);
        ASSERT_FALSE(Graphs().empty());
        for (GUIGraphCartesian* graph : Graphs())
            ASSERT_EQ(graph->GetBaseColumnID(), timeID) << "opened: graph " << graph->GetID();
    }
    // The handheld unplugged and plugged in again with the drop counter on
    // DIG2; the drop counter's volume column.
    GColumn* ReplugWithDropCounter()
    {
        Unplug();
        GMBLBrevantaSource* handheld = PlugIn(std::string(kLines) + kDropCounter);
        if (handheld == nullptr)
            return nullptr;
        GMBLSensor* drops = SensorOn(handheld, kDIG2);
        EXPECT_NE(drops, nullptr);
        if (drops == nullptr)
            return nullptr;
        EXPECT_EQ(drops->sensorRecord.IDName, L"QSB");
        return drops->columns.empty() ? nullptr
                                      : dynamic_cast<GColumn*>(FindObjectByID(drops->columns.front().columnID));
    }
    // The temperature probe's column on CH1: the first sensor's.
    GColumn* Temperature() const
    {
        GMBLSensor* probe = SensorOn(OnlyHandheld(), 1);
        return probe == nullptr || probe->columns.empty()
                   ? nullptr
                   : dynamic_cast<GColumn*>(FindObjectByID(probe->columns.front().columnID));
    }
    // Every graph plots the temperature against the volume, and nothing else.
    void ExpectGraphsAgainstVolume(GColumn* volume, const char* when)
    {
        SCOPED_TRACE(when);
        GColumn* temperature = Temperature();
        ASSERT_NE(temperature, nullptr);
        const std::vector<GUIGraphCartesian*> graphs = Graphs();
        ASSERT_FALSE(graphs.empty());
        for (GUIGraphCartesian* graph : graphs)
        {
            SCOPED_TRACE("graph " + std::to_string(graph->GetID()));
            EXPECT_EQ(graph->GetBaseColumnID(), volume->GetID());
            EXPECT_EQ(graph->GetXColumnName(), volume->GetNameWithUnits());
            EXPECT_EQ(graph->GetTracePairs(false), (std::vector<GTracePair>{{volume->GetID(), temperature->GetID()}}));
        }
    }
};

TEST_F(HandheldDropCounterGraphs, AfterTheReplugEveryGraphPlotsAgainstTheDropCountersVolume)
{
    ASSERT_NO_FATAL_FAILURE(OpenDigitalEventsDocument());
    GColumn* volume = ReplugWithDropCounter();
    ASSERT_NE(volume, nullptr);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->GetTimeColumnID(), 0u) << "a drop counter without a photogate counts no time";
    ExpectGraphsAgainstVolume(volume, "plugged in again");
}

TEST_F(HandheldDropCounterGraphs, ARunOfDropsLeavesEveryGraphAgainstTheVolume)
{
    ASSERT_NO_FATAL_FAILURE(OpenDigitalEventsDocument());
    GColumn* volume = ReplugWithDropCounter();
    ASSERT_NE(volume, nullptr);
    SetDigitalEvents(5);
    ASSERT_TRUE(CollectToTheEnd());
    GMBLSensor* drops = SensorOn(OnlyHandheld(), kDIG2);
    ASSERT_NE(drops, nullptr);
    const std::vector<double> volumes = ColumnValues(volume);
    ASSERT_EQ(volumes.size(), 5u);
    for (size_t i = 0; i < volumes.size(); ++i)
        EXPECT_NEAR(volumes[i], drops->CalibrateValue(double(i + 1)), 1e-12) << i;
    ExpectGraphsAgainstVolume(volume, "after the run");
}
}   // namespace handheld_drop_counter_graphs
