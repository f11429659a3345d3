// Devices that leave and come back while the person works: the simulated USB
// sensor interface, temperature probe and motion detector, all three found
// by File › New's scan; a run started from the Experiment menu, the probe
// pulled out of the simulated library during it, the main window's poll of
// the device list for what is plugged in and out between runs.
#include "tests/gui_interfaces/WendleInterfaceWindowSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/app/GDocument.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/windows/GSensorDrop.h"
#include "core/sensors/SensorRecord.h"
#include "gui/shell/LXUSBPolling.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

namespace device_loss_tests
{
const uint32_t kProbe = 2;
const uint32_t kDetector = 4;
const char kProbePath[] = "/dev/usb/loss-probe";
const char kDetectorPath[] = "/dev/usb/loss-detector";

class DeviceLoss : public WendleWindowTest
{
protected:
    DeviceLoss()
    {
        PlugProbe();
        PlugDetector();
    }
    static void PlugProbe()
    {
        ASSERT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, kProbe, kProbePath), 0);
        const double signal[] = {1.6, 0.2, 20.0};
        ASSERT_EQ(DravioSim_SetSignal(kWendleWindowVendor, kProbe, kProbePath, DRAVIO_SIM_SIGNAL_SINE, signal, 3), 0);
    }
    static void PlugDetector()
    {
        ASSERT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, kDetector, kDetectorPath), 0);
        const double signal[] = {1.2, 0.4, 10.0};
        ASSERT_EQ(DravioSim_SetSignal(kWendleWindowVendor, kDetector, kDetectorPath, DRAVIO_SIM_SIGNAL_SINE, signal, 3),
                  0);
    }
    // The connected source of the type, or null.
    GMBLSource* SourceOfType(int type) const
    {
        for (uint32_t id : Coordinator()->GetConnectedMBLSourceIDs(0))
            if (GetStdTypeOfID(id) == type)
                return Coordinator()->GetSourceByID(id, false);
        return nullptr;
    }
    GMBLSensor* SensorOf(GMBLSource* source) const
    {
        if (source == nullptr)
            return nullptr;
        const std::vector<GMBLSensor*> sensors =
            Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, source->GetID());
        return sensors.empty() ? nullptr : sensors.front();
    }
    static GColumn* LatestColumn(uint32_t id)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? latest->GetColumn(id) : nullptr;
    }
    static std::vector<double> Values(const GColumn* column)
    {
        return column != nullptr ? CellValues(column) : std::vector<double>();
    }
    static GColumn* TimeColumn()
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? latest->GetColumn(latest->GetTimeColumnID()) : nullptr;
    }
    static std::string NameOf(uint32_t columnID)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(columnID));
        return column != nullptr ? std::to_string(columnID) + ":" + ConvertWideToUTF8(column->GetName())
                                 : std::to_string(columnID) + ":<none>";
    }
    // What the person sees of the document: every page object with what it
    // shows and where it stands, then the latest run's columns in table
    // order with their names, units and colours, and the sensors' columns.
    std::string PageState() const
    {
        std::string text;
        GDocument* document = GetAppDocument();
        for (uint32_t index = 0; document != nullptr && index < document->GetPageCount(); ++index)
        {
            GPage* page = document->GetPageAt(index);
            text += "page " + std::to_string(index) + "\n";
            for (GStdObject* child : page != nullptr ? page->GetChildren() : std::vector<GStdObject*>())
            {
                text += "  " + std::to_string(child->GetStdType());
                if (auto* object = dynamic_cast<GUIObject*>(child))
                {
                    const GRealRect bounds = object->GetBounds();
                    text += " at " + std::to_string(int(bounds.left)) + "," + std::to_string(int(bounds.top)) + " " +
                            std::to_string(int(bounds.right - bounds.left)) + "x" +
                            std::to_string(int(bounds.bottom - bounds.top));
                }
                if (auto* graph = dynamic_cast<GUIGraph2D*>(child))
                {
                    text += " graph \"" + ConvertWideToUTF8(graph->graphTitle) + "\" x=" +
                            NameOf(graph->GetBaseColumnID()) + " y=";
                    for (uint32_t id : graph->GetPlottedColumnIDs(false))
                        text += NameOf(id) + ";";
                    text += " right=";
                    for (uint32_t id : graph->GetRightYColumnIDs())
                        text += NameOf(id) + ";";
                    text += " labels \"" + ConvertWideToUTF8(graph->xLabel) + "\" \"" +
                            ConvertWideToUTF8(graph->yLabel) + "\"";
                }
                if (auto* meter = dynamic_cast<GUIMeter*>(child))
                    text += " meter " + NameOf(meter->GetColumnID());
                text += "\n";
            }
        }
        if (GDataSet* latest = GMBLBrain::GetLatestDataSetPtr())
            for (uint32_t id : latest->GetColumnIDs(true))
                if (GColumn* column = latest->GetColumn(id))
                {
                    const GColor& color = column->GetColor();
                    text += "column " + NameOf(id) + " (" + ConvertWideToUTF8(column->GetUnits()) + ") colour " +
                            std::to_string(color.red) + "," + std::to_string(color.green) + "," +
                            std::to_string(color.blue) + " cells " + std::to_string(column->GetCellCount()) + "\n";
                }
        // The sensors by kind of source (their order follows the sources'
        // IDs, which a device plugged in again changes).
        std::vector<std::string> sensors;
        for (GMBLSensor* sensor : Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
        {
            std::string line = "sensor " + ConvertWideToUTF8(sensor->sensorRecord.IDName) + " on " +
                               std::to_string(GetStdTypeOfID(sensor->sourceID)) + "/" +
                               std::to_string(sensor->channelIndex) + " in " +
                               ConvertWideToUTF8(sensor->GetCalibrationPrettyUnits()) + ":";
            for (const ColumnEntry& entry : sensor->columns)
                line += " " + NameOf(entry.columnID);
            sensors.push_back(line + "\n");
        }
        std::sort(sensors.begin(), sensors.end());
        for (const std::string& line : sensors)
            text += line;
        return text;
    }
    // The main window's poll of the device list, then what it posts.
    void Poll()
    {
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        DrainEvents();
        DeliverAllPendingMessages();
        DrainEvents();
    }
    // A short run, ended by itself on the free clock.
    void ShortRun()
    {
        SetUpRun(2.0, 0.1);
        Choose("EXPR", "Coll");
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Coordinator()->GetCollectingFlag() && std::chrono::steady_clock::now() < limit)
        {
            Coordinator()->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_FALSE(Coordinator()->GetCollectingFlag());
        DeliverAllPendingMessages();
        DrainEvents();
    }
    // Experiment › Data Collection Setup: a time-based run of that length
    // at that period, as a person fills the dialog in and presses OK.
    void SetUpRun(double seconds, double period)
    {
        SetDataCollectionDialogEditor([seconds, period](GCollectionRecord* record) {
            SetTimedRun(*record, period, seconds);
        });
        {
            ScriptedDialogs dialogs({-5});
            Choose("EXPR", "xCfg");
        }
        SetDataCollectionDialogEditor(nullptr);
    }
};

// The probe pulled out 4 s into a 20 s run of all three devices: its thread
// finds it silent, the coordinator stops the run for everyone (the Part's
// choice: message 266 stops all activity) and says so once, naming the
// probe; the rows stay, and the probe's column holds nothing after its last
// real measurement while the others went on until the stop.
TEST_F(DeviceLoss, AProbePulledOutDuringARunEndsItWithAMessageNamingItAndLeavesItsLaterCellsEmpty)
{
    StartUp();
    GMBLSource* probe = SourceOfType(kStdTypeSourceMBLUSBDirectTemp);
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(SourceOfType(kStdTypeSourceMBLPellquin), nullptr);
    ASSERT_NE(SourceOfType(kStdTypeSourceMBLWendle), nullptr);
    GMBLSensor* probeSensor = SensorOf(probe);
    ASSERT_NE(probeSensor, nullptr);
    ASSERT_FALSE(probeSensor->columns.empty());
    const uint32_t probeColumnID = probeSensor->columns.front().columnID;
    const cppstring probeName = probe->GetSourceDescription(false);
    const uint32_t probeID = probe->GetID();
    SetUpRun(20.0, 0.1);

    // The run on the clock the three collection threads move in 30 ms
    // steps, one coordinator tick each.
    Coordinator()->StopAllLiveReadouts();
    fClock->HoldWorkers();
    ScriptedDialogs dialogs({-5});
    Choose("EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    int64_t t = WorkerPacedClock::NowMs();
    double unpluggedAt = -1.0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Coordinator()->GetCollectingFlag() && std::chrono::steady_clock::now() < limit)
    {
        t += 30;
        ASSERT_TRUE(fClock->RunWorkersUntil(t, 3));
        // The removal the trouble report asks for stops the threads: from
        // then on their sleeps no longer wait for the clock.
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgTroubleCommunicating)
                fClock->Finish();
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        const std::vector<double> times = Values(TimeColumn());
        if (unpluggedAt < 0.0 && !times.empty() && times.back() >= 4.0)
        {
            ASSERT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kProbe, kProbePath), 0);
            unpluggedAt = times.back();
        }
    }
    DrainEvents();
    ASSERT_GE(unpluggedAt, 4.0);
    EXPECT_FALSE(Coordinator()->GetCollectingFlag()) << "the run stops";
    EXPECT_EQ(Coordinator()->GetSourceByID(probeID, false), nullptr) << "the lost probe's source is removed";
    EXPECT_NE(SourceOfType(kStdTypeSourceMBLWendle), nullptr);
    EXPECT_NE(SourceOfType(kStdTypeSourceMBLPellquin), nullptr);

    // One message, naming the probe, through the message-box seam.
    const cppstring expected = ReplaceAll(GetStringByKey(L"IDSX_DEVICE_LOST_DURING_COLLECTION"),
                                          GetStringByKey(L"IDSX_DEVICE_LOST_DURING_COLLECTION_SUB"), probeName);
    size_t told = 0;
    for (const GShownDialog& shown : dialogs.Shown())
        if (shown.kind == L"MessageBox")
        {
            ++told;
            EXPECT_EQ(shown.text, expected);
            EXPECT_EQ(shown.title, GetApplicationName()) << "the box's window title";
        }
    EXPECT_EQ(told, 1u) << DescribeDialogsMet();
    EXPECT_NE(expected.find(probeName), cppstring::npos);
    EXPECT_NE(expected.find(L"stopped"), cppstring::npos);

    // The rows stay; the probe's column holds its measurements up to the
    // unplug and nothing after its last one, while the other devices' rows
    // went on past it until the stop.
    const std::vector<double> times = Values(TimeColumn());
    const std::vector<double> temperatures = Values(LatestColumn(probeColumnID));
    ASSERT_FALSE(times.empty());
    ASSERT_LE(temperatures.size(), times.size());
    double lastReal = -1.0;
    size_t real = 0;
    for (size_t row = 0; row < temperatures.size(); ++row)
        if (std::isfinite(temperatures[row]))
        {
            lastReal = times[row];
            ++real;
        }
    EXPECT_GE(real, 8u) << "the probe measured every 0.5 s until the unplug";
    EXPECT_LE(lastReal, unpluggedAt + 0.5) << "no value after the probe was pulled out";
    EXPECT_GE(times.back(), lastReal + 1.0) << "rows of the other devices after the loss";
    EXPECT_LE(times.back(), 20.0);
    for (size_t row = 0; row < temperatures.size(); ++row)
        if (times[row] > lastReal)
        {
            EXPECT_TRUE(std::isnan(temperatures[row])) << "row " << row << " at " << times[row] << " s holds "
                                                       << temperatures[row];
            // The table shows such a cell blank, not "NaN".
            EXPECT_EQ(LatestColumn(probeColumnID)->GetCellDisplayText(uint32_t(row)), cppstring()) << "row " << row;
        }
}

// A device pulled out at a moment of the run's clock: every reading it made
// before the pull is in the run, at its row, and in the document saved and
// opened again; no cell of it after them.
struct PullCase
{
    const char* name;
    uint32_t product;
    const char* path;
    double pulledAt;     // seconds of the run
    int readings;        // the device made them at 1, 2, ... periods
    double period;
    double firstTime;    // the row of the first reading
};

class DevicePulledAt : public DeviceLoss, public ::testing::WithParamInterface<PullCase>
{
};

TEST_P(DevicePulledAt, EveryReadingBeforeThePullIsKeptThroughSaveAndOpen)
{
    const PullCase& pull = GetParam();
    StartUp();
    const int type = pull.product == kProbe ? kStdTypeSourceMBLUSBDirectTemp : kStdTypeSourceMBLPellquin;
    GMBLSensor* sensor = SensorOf(SourceOfType(type));
    ASSERT_NE(sensor, nullptr);
    ASSERT_FALSE(sensor->columns.empty());
    const uint32_t columnID = sensor->columns.front().columnID;
    SetUpRun(20.0, 0.1);

    Coordinator()->StopAllLiveReadouts();
    fClock->HoldWorkers();
    ScriptedDialogs dialogs({-5});
    Choose("EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    int64_t t = WorkerPacedClock::NowMs();
    const int64_t pullMs = t + int64_t(pull.pulledAt * 1000.0);
    // The pull at its time of the clock, between two passes of the threads.
    fClock->At(pullMs, [&pull] { DravioSim_UnplugDevice(kWendleWindowVendor, pull.product, pull.path); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Coordinator()->GetCollectingFlag() && std::chrono::steady_clock::now() < limit)
    {
        t += 30;
        // The detector's thread ends on its failed status query: two
        // threads go on after the pull.
        const size_t workers = pull.product == kDetector && t > pullMs ? 2 : 3;
        ASSERT_TRUE(fClock->RunWorkersUntil(t, workers));
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgTroubleCommunicating)
                fClock->Finish();
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
    }
    DrainEvents();
    ASSERT_FALSE(Coordinator()->GetCollectingFlag()) << "the loss stopped the run";
    ASSERT_EQ(SourceOfType(type), nullptr);
    ASSERT_FALSE(dialogs.Shown().empty()) << "the loss was told";

    const auto check = [&](const char* where) {
        const std::vector<double> times = Values(TimeColumn());
        const std::vector<double> values = Values(LatestColumn(columnID));
        ASSERT_FALSE(times.empty()) << where;
        ASSERT_LE(values.size(), times.size()) << where;
        EXPECT_GE(times.back(), pull.pulledAt + 1.0) << "the interface's rows went on, " << where;
        std::vector<double> expected, kept;
        for (int k = 0; k < pull.readings; ++k)
            expected.push_back(std::round((pull.firstTime + k * pull.period) * 1000.0) / 1000.0);
        for (size_t row = 0; row < values.size(); ++row)
            if (std::isfinite(values[row]))
                kept.push_back(std::round(times[row] * 1000.0) / 1000.0);
        EXPECT_EQ(kept, expected) << "the rows holding the device's readings, " << where;
    };
    check("in the run");
    TempFolder files;
    ASSERT_TRUE(SaveAndReopen(files.Path() + "pulled.cmbl"));
    check("in the saved document");
}

// The probe reads every 0.5 s, the detector every 0.1 s, each from a period
// after the start on, filed at the time it was made.
INSTANTIATE_TEST_SUITE_P(
    Pulls, DevicePulledAt,
    ::testing::Values(PullCase{"ProbeAt2_3", kProbe, kProbePath, 2.3, 4, 0.5, 0.5},
                      PullCase{"ProbeAt2_8", kProbe, kProbePath, 2.8, 5, 0.5, 0.5},
                      PullCase{"DetectorAt2_37", kDetector, kDetectorPath, 2.37, 23, 0.1, 0.1}),
    [](const ::testing::TestParamInfo<PullCase>& info) { return std::string(info.param.name); });

// The probe and the motion detector pulled out and plugged in again, in
// either order, before any run and after one: the sensors that come back
// find their columns, graphs and meters as they left them.
TEST_F(DeviceLoss, SensorsThatComeBackFindThePageAsTheyLeftIt)
{
    // Three devices collect on the real clock, as in the program (on the
    // test clock each worker's sleep would move the one clock).
    UseRealClock();
    StartUp();
    ASSERT_NE(SourceOfType(kStdTypeSourceMBLUSBDirectTemp), nullptr);
    ASSERT_NE(SourceOfType(kStdTypeSourceMBLPellquin), nullptr);
    for (bool afterARun : {false, true})
        for (bool probeFirst : {true, false})
        {
            SCOPED_TRACE(std::string(afterARun ? "after a run" : "before any run") +
                         (probeFirst ? ", the probe back first" : ", the detector back first"));
            // One run, before the first case after a run.
            if (afterARun && probeFirst)
                ShortRun();
            const std::string before = PageState();
            ASSERT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kProbe, kProbePath), 0);
            ASSERT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kDetector, kDetectorPath), 0);
            Poll();
            ASSERT_EQ(SourceOfType(kStdTypeSourceMBLUSBDirectTemp), nullptr);
            ASSERT_EQ(SourceOfType(kStdTypeSourceMBLPellquin), nullptr);
            if (probeFirst)
            {
                PlugProbe();
                Poll();
                PlugDetector();
                Poll();
            }
            else
            {
                PlugDetector();
                Poll();
                PlugProbe();
                Poll();
            }
            ASSERT_NE(SourceOfType(kStdTypeSourceMBLUSBDirectTemp), nullptr);
            ASSERT_NE(SourceOfType(kStdTypeSourceMBLPellquin), nullptr);
            EXPECT_EQ(PageState(), before);
        }
    // The sensors came back to their own columns: the next run asks nothing
    // about the latest one (a dialog no seam answers fails the test), as it
    // would not have before the devices went.
    ShortRun();
    EXPECT_TRUE(GetShownDialogLog().empty() || GetShownDialogLog().back().kind == L"GDataCollectionDialog")
        << DescribeDialogsMet();
}

// The interface alone at first: a device plugged in while a run goes on.
class DevicePluggedDuringRun : public WendleWindowTest
{
protected:
    GMBLSource* SourceOfType(int type) const
    {
        for (uint32_t id : Coordinator()->GetConnectedMBLSourceIDs(0))
            if (GetStdTypeOfID(id) == type)
                return Coordinator()->GetSourceByID(id, false);
        return nullptr;
    }
    GMBLSensor* ChannelSensor() const
    {
        GMBLWendleSource* source = Source();
        return source != nullptr ? Coordinator()->GetSensorForChannelIndex(source->GetID(), 1) : nullptr;
    }
};

// "Voltage Probe" dropped from the catalogue onto the site of the interface,
// whose sensor identifies itself as a temperature sensor; the probe plugged
// in during a run joins after it, and the interface's channel keeps the
// sensor the person chose: its site, its reading.
TEST_F(DevicePluggedDuringRun, TheChannelKeepsTheDroppedSensorAndTheNewDeviceJoinsAfterTheRun)
{
    StartUp();
    GMBLWendleSource* source = Source();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(ChannelSensor(), nullptr);
    ASSERT_EQ(ChannelSensor()->sensorRecord.IDName, L"TMP");
    // The catalogue row's drag payload: the sensor-map name.
    ASSERT_TRUE(DropSensorOnChannel("V10", source->GetID(), 1, true));
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_NE(ChannelSensor(), nullptr);
    ASSERT_EQ(ChannelSensor()->sensorRecord.IDName, L"V10");

    SetDataCollectionDialogEditor([](GCollectionRecord* record) { SetTimedRun(*record, 0.1, 20.0); });
    {
        ScriptedDialogs dialogs({-5});
        Choose("EXPR", "xCfg");
    }
    SetDataCollectionDialogEditor(nullptr);
    // The run on the clock its collection thread moves.
    Coordinator()->StopAllLiveReadouts();
    fClock->HoldWorkers();
    Choose("EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    ASSERT_TRUE(fClock->RunWorkersUntil(WorkerPacedClock::NowMs() + 1000));
    Coordinator()->Message(kMsgCollectionUITick, nullptr);
    DeliverAllPendingMessages();
    // Plugged in during the run: the main window's poll waits for its end.
    ASSERT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, 2, "/dev/usb/joining-probe"), 0);
    EXPECT_TRUE(PollForUSBDevices());
    DeliverAllPendingMessages();
    EXPECT_TRUE(Coordinator()->GetCollectingFlag());
    EXPECT_EQ(SourceOfType(kStdTypeSourceMBLUSBDirectTemp), nullptr) << "nothing joins during the run";
    ASSERT_TRUE(fClock->RunWorkersUntil(WorkerPacedClock::NowMs() + 1000));
    Coordinator()->Message(kMsgCollectionUITick, nullptr);
    DeliverAllPendingMessages();
    // Experiment › Stop, which joins the collection thread at once; then the
    // clock runs free again for the live readings.
    fClock->Finish();
    Choose("EXPR", "Coll");
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    fClock->Restart();
    DeliverAllPendingMessages();
    DrainEvents();

    // After the run the poll notices the probe, and it joins.
    EXPECT_TRUE(PollForUSBDevices());
    DeliverAllPendingMessages();
    DrainEvents();
    DeliverAllPendingMessages();
    GMBLSource* probe = SourceOfType(kStdTypeSourceMBLUSBDirectTemp);
    ASSERT_NE(probe, nullptr) << "the probe joins after the run";
    EXPECT_FALSE(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, probe->GetID()).empty());
    GMBLSensor* sensor = ChannelSensor();
    ASSERT_NE(sensor, nullptr) << "the interface's channel keeps its sensor";
    EXPECT_EQ(sensor->sensorRecord.IDName, L"V10");
    ASSERT_FALSE(sensor->columns.empty());
    // Its reading comes again, live.
    GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(WaitForWork([&] {
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
        return std::isfinite(column->GetCachedValue());
    }));
    // The interface's window, shown by Experiment › Show All Interfaces:
    // its site shows the chosen sensor, not the empty socket.
    Choose("EXPR", "ESIA");
    DrainEvents();
    auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(Control(LXMBLWendleInterfaceWindowDlg::kSensorSiteID));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->sensorMapName, L"V10");
    EXPECT_EQ(LabelText(LXMBLWendleInterfaceWindowDlg::kSensorNameID), ConvertWideToUTF8(sensor->GetSensorNameWithRange()));
}
}   // namespace device_loss_tests
