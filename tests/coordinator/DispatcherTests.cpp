// The coordinator's message dispatcher: one row per message number (data,
// effect, result), the data each must have, and the rules for plugged-in and
// unplugged devices, units, the default page text, undo and the settings
// kept over a sleep.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/foundation/GHooks.h"
#include "core/collection/GTriggerRecord.h"
#include "core/math/GTreeNode.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTLXThread.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pageobjects/GUIText.h"
#include "core/pages/GPage.h"
#include "core/resources/GUnitConversions.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/support/LogFileSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace dispatcher
{
// The path serves as location and as shown name alike. The default IDs lead to a source of type 33
// in the plug-in tests, and product 1 leads to the interface box.
GPortRef USBPort(const cppstring& path, int vendor = 2295, int product = 3)
{
    return GPortRef(2, path, path, vendor, product);
}

// A sensor that notes the messages it is offered and answers one of them.
class ProbeSensor : public GMBLSensor
{
public:
    // The order list may be null and is not owned. Several probes and the child share one list, so
    // it shows who was asked first, while received holds what this sensor alone was offered.
    ProbeSensor(std::vector<std::string>* order, const char* name) : fOrder(order), fName(name) {}
    int Message(int message, void* data) override
    {
        received.push_back(message);
        // The message is noted before it is answered, so the sensor that ends a round still
        // appears in the order.
        if (fOrder != nullptr)
            fOrder->push_back(fName + " " + std::to_string(message));
        if (message == answered)
            return answer;
        return GMBLSensor::Message(message, data);
    }
    std::vector<int> received;
    // No test sends -1, so a probe answers nothing itself and passes messages to the base class
    // until a test sets both fields.
    int answered = -1;
    int answer = 0;

private:
    std::vector<std::string>* fOrder;
    std::string fName;
};

// A child object of the coordinator doing the same.
class ProbeChild : public GStdObject
{
public:
    // The order list is written without a null check, unlike in ProbeSensor, so a child has to be
    // given one.
    ProbeChild(GStdObject* parent, std::vector<std::string>* order) : GStdObject(9999, parent), fOrder(order) {}
    int Message(int message, void* data) override
    {
        fOrder->push_back("child " + std::to_string(message));
        if (message == answered)
            return answer;
        return GStdObject::Message(message, data);
    }
    int answered = -1;
    int answer = 0;

private:
    std::vector<std::string>* fOrder;
};

// A device source that counts its heat pulses.
class HeatingSource : public PlainDeviceSource
{
public:
    // Objects of this class are given to the source server directly, so the heat row can cast them
    // back and read their count.
    explicit HeatingSource(GStdObject* parent) : PlainDeviceSource(kStdTypeSourceMBLTessora, parent) {}
    void OnHeat() override { ++heats; }
    int heats = 0;
};

// The fixture surrounds the coordinator with a headless main window, scripted dialogs and
// pluggable devices, so that a message's effects can be read from the coordinator, the queue, the
// window or the list of shown dialogs.
class Dispatcher : public CoordinatorTest
{
protected:
    Dispatcher()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        // The window is handed to the application object. The fixture keeps a plain pointer for
        // reading its messages and does not delete it.
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        // Messages posted while the objects were built are dropped, so what a test finds in the
        // queue comes from its own steps.
        DeleteAllPendingMessages();
        // No canvas here: the page can always draw.
        SetCanUpdateUIHook([] { return true; });
    }
    ~Dispatcher() override
    {
        // The hook is reached through a free function and not through the fixture, so it is taken
        // back here and does not stay in force after the test.
        SetCanUpdateUIHook(nullptr);
        if (fChild != nullptr)
        {
            // The child is taken out of the coordinator before it is deleted, so the coordinator
            // is not left with a pointer to a freed object.
            fCoordinator->RemoveChildByID(fChild->GetID());
            delete fChild;
        }
        // The simulated run ends here, while the coordinator it worked with still exists. The base
        // fixture is torn down after this destructor.
        fRun.reset();
        fCoordinator->hotPlugAccepted = false;
        // A plug-in test may leave tries pending, so the retry timer is stopped before the objects
        // it works on go away.
        fCoordinator->GetPlugInRetryTimer().OSStopTimer();
        fBrain.Get()->SetBlocked(false);
    }
    // The message is handled before this returns, so data may point at a caller's local variable,
    // and the result is the handler's own answer.
    int Send(int message, void* data = nullptr) { return fCoordinator->Message(message, data); }
    // A real run: the simulated USB temperature probe, connected by
    // File › New (the fixture's own kinds of the interfaces stay), then a
    // long timed run started by Collect.
    void ConnectProbe()
    {
        fRun = std::make_unique<SimulatedInterfaceRun>("/dev/usb/run-probe", true,
                                                       SimulatedInterfaceRun::kTemperatureProbe,
                                                       SimulatedInterfaceRun::kItsKindOnly);
        // A failed ASSERT leaves this helper alone. The calling test goes on with the failure
        // already recorded.
        ASSERT_TRUE(fRun->Connect());
        DeleteAllPendingMessages();
    }
    // Collecting is separate from connecting, so a test can plug in a further device between the
    // two, as the battery row does.
    void CollectFromProbe() { ASSERT_TRUE(fRun->Collect()); }
    void Collecting()
    {
        ConnectProbe();
        CollectFromProbe();
    }
    // A device plugged in at the path and its source made, as the USB scan makes it.
    uint32_t PluggedSource(int type, const cppstring& path, const PluggedDevice& device = PluggedDevice())
    {
        // The device has to be in the table before the source is created, because the new source
        // finds its version, battery and other properties there.
        PluggedDevices()[path] = device;
        const uint32_t id = fCoordinator->CreateMBLSource(type, USBPort(path));
        EXPECT_NE(0u, id) << ConvertWideToUTF8(path);
        return id;
    }
    ::PluggedSource* Source(uint32_t id) const
    {
        // The leading colons name the class, which the fixture's method of the same name would
        // hide. The cast gives null for a source of another class, such as a HeatingSource, so
        // pass IDs that came from PluggedSource.
        return dynamic_cast<::PluggedSource*>(fCoordinator->GetSourceByID(id, false));
    }
    std::vector<uint32_t> Sources() const { return fCoordinator->GetMBLSourceIDs(0); }
    ProbeSensor* AddProbe(const char* name, uint32_t sourceID = 0, int32_t channel = 1)
    {
        // The sensor is handed to the coordinator and not deleted here. The order of insertion is
        // the order in which the sensors are later offered a message. A source ID of 0 means a
        // sensor without a source.
        auto* sensor = new ProbeSensor(&fOrder, name);
        sensor->sourceID = sourceID;
        sensor->channelIndex = channel;
        fCoordinator->InsertSensor(sensor);
        return sensor;
    }
    ProbeChild* AddChild()
    {
        // One child is remembered for the destructor to remove and delete, so a test should call
        // this once.
        fChild = new ProbeChild(fCoordinator, &fOrder);
        fCoordinator->AppendChild(fChild);
        return fChild;
    }
    // The messages queued for the coordinator and the application object.
    static std::vector<int> Queued()
    {
        std::vector<int> numbers;
        // The queue is copied and left as it is, so a test can look at the order of the messages
        // and deliver them afterwards.
        for (const GMessenger& record : CopyPendingMessages())
            numbers.push_back(record.Message);
        return numbers;
    }
    static bool IsQueued(int message) { return IsMessagePending(message); }
    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    // The text of the page's auto-created text object; empty without one.
    cppstring PageText() const
    {
        // The first text object among the page's children is taken. The page text test therefore
        // also checks that the page has a single child.
        for (GStdObject* child : Page()->GetChildren())
            if (auto* text = dynamic_cast<GUIText*>(child))
                return text->styledText.m_text;
        return cppstring();
    }

    HeadlessSourceWindow* fWindow;
    std::unique_ptr<SimulatedInterfaceRun> fRun;
    // These three kinds are pluggable for as long as the fixture lives. The tests use them through
    // the type numbers 32, 33 and 42.
    ScopedPluggedKind fBox{kStdTypeSourceMBLTessora};
    ScopedPluggedKind fInterface{kStdTypeSourceMBLWendle};
    ScopedPluggedKind fHandheld{kStdTypeSourceMBLBrevanta};
    ScriptedDialogs fDialogs;
    std::vector<std::string> fOrder;
    ProbeChild* fChild = nullptr;

    // Slots the rows' data point at.
    bool fFlag = false;
    // The slots are members because a row's data function returns an address that must still be
    // valid while the message is handled and when the check reads the answer. A local variable of
    // the function would be gone by then.
    uint32_t fID = 0;
    cppstring fText;
    GDataSet* fDataSet = nullptr;
    std::pair<cppstring, cppstring> fNames;
    GRunRangeRecord fRange;
    GObjectIDPair fPair{0, 0};
    std::wostringstream fStream;
    GMBLSensor* fSensor = nullptr;
    // This one is not message data. It carries the undo count from a row's arrange function to its
    // check.
    uint32_t fUndoCount = 0;
};

// --- One row per message ---------------------------------------------------------------------

class DispatchRows;

// A row is run as arrange, data, message, check. Its functions receive the fixture as an argument
// because the table is built before any fixture exists, and each row gets a fixture of its own.
struct DispatchRow
{
    int message;
    // The name becomes part of the test's name, so it may hold letters, digits and underscores,
    // and two rows for the same message need different names.
    const char* name;                            // the test's name: what the row shows
    std::function<void(DispatchRows&)> arrange;    // null: nothing before
    std::function<void*(DispatchRows&)> data;      // null: no data
    int result;
    std::function<void(DispatchRows&)> check;      // null: the result only
};

// The row functions are free lambdas and cannot reach protected members. This class makes the
// helpers they need public and adds forwarding methods for those of the base fixtures.
class DispatchRows : public Dispatcher, public ::testing::WithParamInterface<DispatchRow>
{
public:
    // Access for the row functions.
    GMBLBrain* C() const { return fCoordinator; }
    using Dispatcher::AddProbe;
    using Dispatcher::Collecting;
    using Dispatcher::CollectFromProbe;
    using Dispatcher::ConnectProbe;
    using Dispatcher::PluggedSource;
    using Dispatcher::Source;
    using Dispatcher::Sources;
    using Dispatcher::Page;
    GDataSet* Latest() { return LatestRun(); }
    // The values go into a sensor column, which matters to the rows about clearing: a column the
    // user typed would be kept.
    GColumn* Filled(GDataSet* run, const cppstring& name, const std::vector<double>& values)
    {
        return SensorColumn(run, name, values);
    }
    GApplicationBrain* App() const { return fBrain.Get(); }
    GMBLSensor* Sensor(uint32_t sourceID, int32_t channel, const SensorKind& kind)
    {
        return AddSensor(sourceID, channel, kind);
    }
    HeadlessSourceWindow* Window() const { return fWindow; }
    const ScriptedDialogs& Dialogs() const { return fDialogs; }
    // These are references to the protected slots, so writing through the short name changes the
    // slot itself, and the address a data function takes is the slot's address.
    bool& flag = fFlag;
    uint32_t& id = fID;
    cppstring& text = fText;
    GDataSet*& dataSet = fDataSet;
    std::pair<cppstring, cppstring>& names = fNames;
    GRunRangeRecord& range = fRange;
    GObjectIDPair& pair = fPair;
    std::wostringstream& stream = fStream;
    GMBLSensor*& sensor = fSensor;
    uint32_t& undoCount = fUndoCount;
};

typedef DispatchRows D;

// Pass the opposite of the expected answer where the handler must write one. An untouched flag
// then fails the check. The row about an earlier refusal passes true on purpose, because there the
// flag has to stay as it is.
void* Flag(D& d, bool start)
{
    d.flag = start;
    return &d.flag;
}

// The channel pair of the calibration rows.
GMBLBrain::ChannelPair gChannel{0, 0};

// A calibration message for a probe on a connected interface opens the
// calibration dialog in the mode the message gives.
DispatchRow CalibrationRow(int message, const char* name, const wchar_t* mode)
{
    // The mode is captured as a pointer and read when the row runs, long after this function has
    // returned. It has to be a string literal or something else that lives as long.
    return {message, name,
            [](D& d) {
                // The sensor sits on channel 1 of the new source, the same pair that the data
                // function passes below.
                d.id = d.PluggedSource(33, L"/dev/usb/a");
                d.sensor = AttachSensor(d.C(), L"TMP", d.id, 1);
            },
            [](D& d) -> void* {
                // The pair is filled here and not in the table because the source's ID is known
                // only after arrange has run.
                gChannel = {d.id, 1};
                return &gChannel;
            },
            0,
            [mode](D& d) {
                // The count is asserted fatally, since the next lines read the first dialog shown.
                // Its text is the mode the dialog was opened in.
                ASSERT_EQ(d.Dialogs().Shown().size(), 1u);
                EXPECT_EQ(d.Dialogs().Shown()[0].kind, L"GCalibrateDlg");
                EXPECT_EQ(d.Dialogs().Shown()[0].text, mode);
            }};
}

// Several rows may share a message number, one for each state the handler tells apart. Rows do not
// depend on their order, as no row sees what another one changed.
const DispatchRow kRows[] = {
    {kMsgClearLatestRun, "ClearLatestRunEmptiesItInOneUndoStep",
     [](D& d) {
         d.Filled(d.Latest(), L"Force", {1, 2});
         // The count is taken after the column was filled, so steps recorded while preparing the
         // data are not mistaken for the clearing's one step.
         d.undoCount = d.App()->GetUndoCount();
     },
     nullptr, 0,
     [](D& d) {
         EXPECT_TRUE(d.Latest()->IsEmpty());
         EXPECT_EQ(d.undoCount + 1, d.App()->GetUndoCount());
     }},
    {kMsgClearLatestRun, "ClearLatestRunOnAnEmptyRunRefusesWithoutUndo",
     [](D& d) {
         // The call makes sure that an empty latest run exists, so the refusal is about its
         // emptiness and not about having no run.
         d.Latest();
         d.undoCount = d.App()->GetUndoCount();
     },
     nullptr, -1, [](D& d) { EXPECT_EQ(d.undoCount, d.App()->GetUndoCount()); }},
    {kMsgDocumentSaved, "SavingKeepsCalibrationsInTheDocument",
     [](D& d) { d.sensor = AttachSensor(d.C(), L"TMP", 0, 1); }, nullptr, 0,
     [](D& d) {
         // One calibration record stored in the document is enough. The sensor may hold others
         // with a different storage location.
         bool kept = false;
         for (const CalibrationRecord& record : d.sensor->sensorRecord.Calibrations)
             kept = kept || record.StorageLocation == kCalibrationDocument;
         EXPECT_TRUE(kept);
     }},
    {kMsgDocumentOpened, "AnOpenedDocumentUnsettlesAndAsksForSetUpAndTheSettleTimer", nullptr, nullptr, 0,
     [](D& d) {
         // The opening only posts the set-up of the interfaces and the start of the timer. Neither
         // has happened yet when the message returns, so the queue is what is checked.
         EXPECT_FALSE(d.C()->columnsMayBeRearranged);
         EXPECT_TRUE(IsMessagePending(kMsgSetUpLiveInterfaces));
         EXPECT_TRUE(IsMessagePending(kMsgStartPostOpenTimer));
         EXPECT_TRUE(d.C()->hotPlugAccepted) << "InitAndConnect ran";
     }},
    {kMsgDocumentImported, "ANewDocumentForgetsTheSensorsAndSettings",
     [](D& d) {
         d.Sensor(0, 1, {L"Force", 0, 2});
         // The step is set to 0.25 because the default is 1.0, so the check can tell a reset
         // record from an untouched one.
         d.C()->GetCollectionRecord().DeltaT = 0.25;
     },
     nullptr, 0,
     [](D& d) {
         EXPECT_FALSE(d.C()->postOpenSettle);
         EXPECT_TRUE(d.C()->GetSensorList().empty());
         EXPECT_EQ(1.0, d.C()->GetCollectionRecord().DeltaT);
         EXPECT_TRUE(IsMessagePending(kMsgStartPostOpenTimer));
     }},
    {kMsgUserParameterRenamed, "ARenamedParameterRenamesTheTriggerConstant",
     [](D& d) {
         // The trigger refers to its constant by name, so the new name has to be carried over or
         // the trigger would refer to a parameter that is gone.
         d.C()->GetTriggerPtr()->UseConstant = true;
         d.C()->GetTriggerPtr()->ConstantName = L"k";
     },
     [](D& d) -> void* {
         // The pair is the old name first and the new name second. Here k becomes m, which matches
         // the trigger's constant.
         d.names = {L"k", L"m"};
         return &d.names;
     },
     0, [](D& d) { EXPECT_EQ(L"m", d.C()->GetTriggerPtr()->ConstantName); }},
    {kMsgUserParameterRenamed, "AnotherParametersNameLeavesTheTriggerConstant",
     [](D& d) {
         d.C()->GetTriggerPtr()->UseConstant = true;
         d.C()->GetTriggerPtr()->ConstantName = L"k";
     },
     [](D& d) -> void* {
         // The old name j does not match the trigger's k, so nothing may change.
         d.names = {L"j", L"m"};
         return &d.names;
     },
     0, [](D& d) { EXPECT_EQ(L"k", d.C()->GetTriggerPtr()->ConstantName); }},
    {kMsgPurgeUserParameters, "UserParametersAreRefreshed", nullptr, nullptr, 0, nullptr},
    {kMsgDocumentCleared, "ClearingTheDocumentDestroysEverySource",
     [](D& d) {
         // Two sources of different types are made, so the row shows that the clearing is not
         // limited to one kind.
         d.PluggedSource(33, L"/dev/usb/a");
         d.PluggedSource(32, L"/dev/box");
         d.App()->GetDocument()->CreatorApp = -1;
     },
     nullptr, 0,
     [](D& d) {
         EXPECT_TRUE(d.Sources().empty());
         EXPECT_EQ(-1, d.App()->GetDocument()->CreatorApp) << "the emptied document keeps its defaults";
     }},
    {kMsgTroubleCommunicating, "ASourceThatStoppedAnsweringIsDestroyed",
     [](D& d) {
         // A second device is plugged in besides the silent one. The check finds it by its
         // location, which shows that the ID in the message decided which source went.
         d.id = d.PluggedSource(33, L"/dev/usb/a");
         d.PluggedSource(33, L"/dev/usb/b");
     },
     [](D& d) -> void* { return &d.id; }, 0,
     [](D& d) {
         ASSERT_EQ(1u, d.Sources().size());
         EXPECT_EQ(L"/dev/usb/b", d.Source(d.Sources()[0])->GetPortRef().location);
     }},
    {kMsgStartCollection, "StartWithoutSourcesAnswersItsRefusal", nullptr, nullptr, -1,
     [](D& d) { EXPECT_FALSE(d.C()->GetCollectingFlag()); }},
    {kMsgStopCollection, "StopEndsTheCollection", [](D& d) { d.Collecting(); }, nullptr, 0,
     [](D& d) { EXPECT_FALSE(d.C()->GetCollectingFlag()); }},
    {kMsgCollectionToggle, "CollectWhileCollectingStops", [](D& d) { d.Collecting(); }, nullptr,
     0, [](D& d) { EXPECT_FALSE(d.C()->GetCollectingFlag()); }},
    {kMsgCollectionToggle, "CollectWhileIdleAnswersTheStart", nullptr, nullptr, -1, nullptr},
    {kMsgEndCollectionWait, "AKeyOutsideAFastStartIsNotTaken", nullptr, nullptr, 0, nullptr},
    {kMsgIsCollecting, "CollectingIsAnswered", [](D& d) { d.Collecting(); },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgMayCloseDocument, "AFirmwareUpdateIsAnswered",
     [](D& d) { d.id = d.PluggedSource(33, L"/dev/usb/a"), d.Source(d.id)->SetUpdatingFirmware(true); },
     [](D& d) { return Flag(d, false); }, 0,
     [](D& d) {
         EXPECT_TRUE(d.flag);
         // The update is ended again, so that the teardown deals with an ordinary source.
         d.Source(d.id)->SetUpdatingFirmware(false);
     }},
    {kMsgMayCloseDocument, "WithoutAFirmwareUpdateAnEarlierRefusalStands", nullptr,
     [](D& d) { return Flag(d, true); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgMayCloseDocument, "NoFirmwareUpdateIsAnswered", nullptr, [](D& d) { return Flag(d, false); }, 0,
     [](D& d) { EXPECT_FALSE(d.flag); }},
    {kMsgTurnOnLiveReadouts, "LiveReadoutsOnSetsTheSwitch", [](D& d) { d.C()->SetLiveReadoutsEnabled(false); },
     nullptr, 0, [](D& d) { EXPECT_TRUE(d.C()->GetLiveReadoutsEnabled()); }},
    {kMsgTurnOffLiveReadouts, "LiveReadoutsOffClearsTheSwitchAndTellsTheWindows", nullptr, nullptr, 0,
     [](D& d) {
         EXPECT_FALSE(d.C()->GetLiveReadoutsEnabled());
         const std::vector<int>& sent = d.Window()->messages;
         // Only the last two messages are compared, as the window may have been sent others
         // before. The minimum guards the subtraction: with one message the tail has one entry and
         // the comparison fails, instead of the iterator leaving the vector.
         const std::vector<int> tail(sent.end() - std::min<size_t>(2, sent.size()), sent.end());
         EXPECT_EQ((std::vector<int>{kMsgLiveValuesChanged, kMsgRefreshMenus}), tail);
     }},
    {kMsgToggleLiveReadouts, "ReadSwitchesLiveReadoutsOff", nullptr, nullptr, 0,
     [](D& d) { EXPECT_FALSE(d.C()->GetLiveReadoutsEnabled()); }},
    {kMsgToggleLiveReadouts, "ReadSwitchesLiveReadoutsOn", [](D& d) { d.C()->SetLiveReadoutsEnabled(false); },
     nullptr, 0, [](D& d) { EXPECT_TRUE(d.C()->GetLiveReadoutsEnabled()); }},
    {kMsgGetLiveReadoutsSwitch, "TheLiveReadoutsSwitchIsAnswered",
     [](D& d) { d.C()->SetLiveReadoutsEnabled(false); }, [](D& d) { return Flag(d, true); }, 0,
     [](D& d) { EXPECT_FALSE(d.flag); }},
    {kMsgAreLiveReadoutsRunning, "RunningLiveReadoutsAreAnswered", nullptr, [](D& d) { return Flag(d, true); }, 0,
     [](D& d) { EXPECT_FALSE(d.flag); }},
    {kMsgStoreLatestRun, "TheLatestRunIsStored", [](D& d) { d.Filled(d.Latest(), L"Force", {1, 2}); }, nullptr, 0,
     [](D& d) {
         EXPECT_TRUE(d.Latest()->IsEmpty());
         // Two data sets are expected: the one that took over the values, and the latest run,
         // which is empty and ready for the next collection.
         EXPECT_EQ(2u, d.App()->GetDataWorld()->GetChildrenOfType(kStdTypeDataSet).size()) << "a stored run besides";
     }},
    {kMsgRemoteSetup, "TheSourcesRemoteSetUpRuns",
     [](D& d) {
         d.id = d.PluggedSource(33, L"/dev/usb/a");
         // The four switches let the source's remote set-up run through to its end without a
         // question, so that the count of 1 shows a single call for a single message.
         d.Source(d.id)->remoteSetupOK = true;
         d.Source(d.id)->remoteSetupConfirmed = true;
         d.Source(d.id)->remoteSetupSucceeds = true;
         d.Source(d.id)->mustDisconnectToLog = false;
     },
     [](D& d) -> void* { return &d.id; }, 0, [](D& d) { EXPECT_EQ(1, d.Source(d.id)->remoteSetups); }},
    {kMsgUseRemoteData, "NoRetrievedDataChangesNothing", nullptr, nullptr, 0, nullptr},
    // 286 and 287 open a document with the person's help: the collection
    // window suites show them.
    {kMsgReservedFirst, "Reserved289IsNotPassedOn", [](D& d) { d.sensor = d.AddProbe("sensor"); }, nullptr, 0,
     [](D& d) { EXPECT_TRUE(static_cast<ProbeSensor*>(d.sensor)->received.empty()); }},
    {kMsgReservedFirst + 1, "Reserved290IsNotPassedOn", [](D& d) { d.sensor = d.AddProbe("sensor"); }, nullptr, 0,
     [](D& d) { EXPECT_TRUE(static_cast<ProbeSensor*>(d.sensor)->received.empty()); }},
    {kMsgReservedFirst + 2, "Reserved291IsNotPassedOn", [](D& d) { d.sensor = d.AddProbe("sensor"); }, nullptr, 0,
     [](D& d) { EXPECT_TRUE(static_cast<ProbeSensor*>(d.sensor)->received.empty()); }},
    {kMsgReservedLast, "Reserved292IsNotPassedOn", [](D& d) { d.sensor = d.AddProbe("sensor"); }, nullptr, 0,
     [](D& d) { EXPECT_TRUE(static_cast<ProbeSensor*>(d.sensor)->received.empty()); }},
    {kMsgLiveDataTick, "TheLiveDataTickRuns", nullptr, nullptr, 0, nullptr},
    {kMsgCollectionUITick, "TheCollectionUpdateRuns", nullptr, nullptr, 0, nullptr},
    // (The question about a bad battery needs a window: seen in the shell's suites.)
    {kMsgBatteryCheck, "NoBatteryIsAskedAboutDuringACollection",
     [](D& d) {
         // The probe comes first and the collection last. The device with the weak battery is thus
         // already connected when the check runs in the middle of a collection.
         d.ConnectProbe();
         PluggedDevice weak;
         weak.batteryOK = false;
         d.id = d.PluggedSource(33, L"/dev/usb/a", weak);
         d.CollectFromProbe();
     },
     nullptr, 0,
     [](D& d) {
         EXPECT_TRUE(d.Dialogs().Shown().empty());
         // The source is looked up as well, to show that the weak battery did not cost the device
         // its source.
         EXPECT_NE(nullptr, d.Source(d.id));
     }},
    {kMsgGetLatestDataSet, "TheLatestDataSetIsAnswered", [](D& d) { d.Latest(); },
     [](D& d) -> void* { return &d.dataSet; }, 0, [](D& d) { EXPECT_EQ(d.Latest(), d.dataSet); }},
    {kMsgStartLiveReadouts, "LiveReadoutsRestartWhenWanted", nullptr, nullptr, 0, nullptr},
    {kMsgStopLiveReadouts, "LiveReadoutsStop", nullptr, nullptr, 0, nullptr},
    {kMsgSetUpLiveInterfaces, "TheLiveInterfacesAreSetUp", nullptr, nullptr, 0, nullptr},
    {kMsgPostOpenSettled, "TheSettleTimerEndsAndTheCoordinatorSettles",
     [](D& d) {
         // The timer is started and both switches are set to the opposite of what settling leaves
         // behind, so each of the three checks can fail by itself.
         d.C()->StartPostOpenTimer();
         d.C()->columnsMayBeRearranged = false;
         d.C()->postOpenSettle = false;
     },
     nullptr, 0,
     [](D& d) {
         EXPECT_EQ(nullptr, d.C()->GetPostOpenTimer());
         EXPECT_TRUE(d.C()->columnsMayBeRearranged);
         EXPECT_TRUE(d.C()->postOpenSettle);
         EXPECT_TRUE(IsMessagePending(kMsgSetTableActive)) << "no object of the page is selected";
     }},
    {kMsgStartPostOpenTimer, "TheSettleTimerStarts", nullptr, nullptr, 0,
     [](D& d) {
         // The values repeat those seen after an opened document, whose posted message leads here:
         // one run of 5000 ms that ends in the settled message.
         GMessageTimer* timer = d.C()->GetPostOpenTimer();
         ASSERT_NE(nullptr, timer);
         EXPECT_TRUE(timer->IsRunning());
         EXPECT_EQ(5000, timer->GetInterval());
         EXPECT_EQ(kMsgPostOpenSettled, timer->GetMessage());
     }},
    {kMsgDocumentClearDone, "AClearedDocumentForgetsTheSensorsAndSettings",
     [](D& d) {
         d.Sensor(0, 1, {L"Force", 0, 2});
         d.C()->GetCollectionRecord().DeltaT = 0.25;
         // These fields are given values that differ from a fresh coordinator's, so that
         // forgetting them shows.
         d.C()->sensorAddedToFilledLatestSet = true;
         d.C()->autoSetupRunCount = 3;
     },
     nullptr, 0,
     [](D& d) {
         EXPECT_TRUE(d.C()->GetSensorList().empty());
         EXPECT_EQ(1.0, d.C()->GetCollectionRecord().DeltaT);
         EXPECT_FALSE(d.C()->sensorAddedToFilledLatestSet);
         EXPECT_EQ(0, d.C()->autoSetupRunCount);
     }},
    {kMsgHotPlugAccepted, "HotPlugIsAcceptedAgain", nullptr, nullptr, 0,
     [](D& d) { EXPECT_TRUE(d.C()->hotPlugAccepted); }},
    {kMsgReadCoordinatorElement, "NoStreamIsNotRead", nullptr, nullptr, 0, nullptr},
    {kMsgExtendCollection, "TheRunGrowsByHalf", nullptr, nullptr, 0,
     [](D& d) { EXPECT_DOUBLE_EQ(15.0, d.C()->GetCollectionRecord().MaxDuration); }},
    {kMsgHasSourceWithPort, "ASourceWithAPortIsAnswered", [](D& d) { d.PluggedSource(33, L"/dev/usb/a"); },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgSensorSetupChanged, "TheSourcesHearOfTheChangedSetUp",
     [](D& d) { d.id = d.PluggedSource(33, L"/dev/usb/a"), d.Source(d.id)->setupChanges = 0; }, nullptr, 0,
     [](D& d) { EXPECT_EQ(1, d.Source(d.id)->setupChanges); }},
    {kMsgGetStoredPortText, "WithoutDataThePortTextRefuses", nullptr, nullptr, -1, nullptr},
    {kMsgGetStoredPortText, "TheStoredPortsTextIsAnswered",
     [](D& d) { d.C()->storedPortRef = GPortRef(0, L"/dev/ttyS0", L"COM1", 0, 0); },
     [](D& d) -> void* {
         // The old text is there so that the check proves it was replaced.
         d.text = L"old";
         return &d.text;
     },
     0, [](D& d) { EXPECT_EQ(L"COM1", d.text); }},
    {kMsgGetStoredPortText, "AStoredReferenceWithoutAPortAnswersNothing",
     [](D& d) { d.C()->storedPortRef = GPortRef(-1, L"/dev/ttyS0", L"COM1", 0, 0); },
     [](D& d) -> void* {
         // A port reference of kind -1 stands for no port, although it has a location and a name.
         // The handler must empty the text, not leave the old one in it.
         d.text = L"old";
         return &d.text;
     },
     0, [](D& d) { EXPECT_EQ(L"", d.text); }},
    {kMsgLatestRunRange, "TheLatestRunsRangeIsAnswered",
     [](D& d) {
         GDataSet* run = d.Latest();
         GColumn* time = run->FindColumnByName(L"Time");
         // The times are out of order on purpose. The largest, 2.0, is in the middle, so an answer
         // built from the first and last values would give 0.5 and 1.0 and fail.
         for (double value : {0.5, 2.0, 1.0})
             time->AppendValue(value);
         d.Filled(run, L"Force", {1, 2, 3});
     },
     [](D& d) -> void* { return &d.range; }, 0,
     [](D& d) {
         EXPECT_EQ(0.5, d.range.min);
         EXPECT_EQ(2.0, d.range.max);
         // The range names the column it was taken from. Its ID field is signed, hence the cast.
         EXPECT_EQ(int32_t(d.Latest()->FindColumnByName(L"Time")->GetID()), d.range.columnID);
     }},
    {kMsgCalibrationStored, "AStoredCalibrationModifiesTheDocument",
     [](D& d) { d.App()->GetDocument()->SetModified(false); }, [](D& d) -> void* { return &d.flag; }, 0,
     [](D& d) { EXPECT_TRUE(d.App()->GetDocument()->IsModified()); }},
    {kMsgLatestRunHasData, "ALatestRunWithDataIsAnswered", [](D& d) { d.Filled(d.Latest(), L"Force", {1}); },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgMayKeepValue, "NoValueIsKeptWithoutACollection", nullptr, [](D& d) { return Flag(d, true); }, 0,
     [](D& d) { EXPECT_FALSE(d.flag); }},
    {kMsgIsEventsMode, "EventsWithEntryIsAnEventsMode",
     [](D& d) { d.C()->GetCollectionRecord().UserCollectMode = kCollectModeEventsWithEntry; },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgIsEventsMode, "SelectedEventsIsAnEventsMode",
     [](D& d) { d.C()->GetCollectionRecord().UserCollectMode = kCollectModeSelectedEvents; },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgIsEventsMode, "TimeBasedIsNoEventsMode", nullptr, [](D& d) { return Flag(d, true); }, 0,
     [](D& d) { EXPECT_FALSE(d.flag); }},
    {kMsgHasHeatPulser, "AHeatPulserWithAPortIsAnswered",
     [](D& d) { d.Sensor(d.PluggedSource(33, L"/dev/usb/a"), 1, {L"HP", 2, 4}); },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgHasHeatPulserToo, "TheSecondHeatPulserQueryAnswersAlike",
     [](D& d) { d.Sensor(d.PluggedSource(33, L"/dev/usb/a"), 1, {L"HP", 2, 4}); },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgHasHeatPulserToo, "AHeatPulserWithoutAPortIsNotCounted", [](D& d) { d.Sensor(0, 1, {L"HP", 2, 4}); },
     [](D& d) { return Flag(d, true); }, 0, [](D& d) { EXPECT_FALSE(d.flag); }},
    {kMsgSpectrometerReady, "AnIdleSpectrometerIsAnswered", [](D& d) { d.Sensor(0, 1, {L"OO_FULL", 0, 2}); },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgHasSpectrometer, "ASpectrometerIsAnswered", [](D& d) { d.Sensor(0, 1, {L"OO_WAVE", 0, 2}); },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgAnythingToZero, "AZeroableSensorWithAPortIsAnswered",
     [](D& d) {
         // Both conditions are arranged: the sensor supports zeroing, and it belongs to a source
         // that has a port.
         GMBLSensor* zeroable = d.Sensor(d.PluggedSource(33, L"/dev/usb/a"), 1, {L"Force", 0, 2});
         zeroable->sensorRecord.ZeroSupported = true;
     },
     [](D& d) { return Flag(d, false); }, 0, [](D& d) { EXPECT_TRUE(d.flag); }},
    {kMsgIsObjectInLatestRun, "AColumnTheCollectionFillsIsRefused",
     [](D& d) {
         d.Collecting();
         GColumn* filled = d.Latest()->FindColumnByName(L"Temperature");
         ASSERT_NE(nullptr, filled);
         // The ID starts out as a real one. The handler answers by setting it to 0, so the check
         // can tell refusal from silence.
         d.id = filled->GetID();
     },
     [](D& d) -> void* { return &d.id; }, 0, [](D& d) { EXPECT_EQ(0u, d.id); }},
    {kMsgIsObjectInLatestRun, "AColumnIsFreeWithoutACollection",
     [](D& d) { d.id = d.Filled(d.Latest(), L"Force", {1})->GetID(); }, [](D& d) -> void* { return &d.id; }, 0,
     [](D& d) { EXPECT_NE(0u, d.id); }},
    {kMsgHeat, "EveryDeviceSourceHeats",
     [](D& d) {
         // The sources are added to the server directly, since creating them through the
         // coordinator would give another class without the counter.
         GSourceServer* server = d.App()->GetSourceServer();
         for (int i = 0; i < 2; ++i)
             server->AddSource(new HeatingSource(server));
     },
     nullptr, 0,
     [](D& d) {
         // Two sources were added and each must have been heated exactly once, so neither skipping
         // one nor heating twice passes.
         for (uint32_t sourceID : d.Sources())
             EXPECT_EQ(1, dynamic_cast<HeatingSource*>(d.C()->GetSourceByID(sourceID, true))->heats);
     }},
    {kMsgSpectrometerToolbar, "TheSpectrometerToolbarCommandIsNotPassedOn",
     [](D& d) { d.sensor = d.AddProbe("sensor"); }, nullptr, 0,
     [](D& d) { EXPECT_TRUE(static_cast<ProbeSensor*>(d.sensor)->received.empty()); }},
    {kMsgReadingBegins, "ReadingADocumentSetsTheLoadingSwitch", nullptr, nullptr, 0,
     [](D& d) { EXPECT_TRUE(d.C()->documentLoading); }},
    {kMsgOpenEnded, "TheEndOfTheOpenClearsIt", [](D& d) { d.C()->documentLoading = true; }, nullptr, 0,
     [](D& d) { EXPECT_FALSE(d.C()->documentLoading); }},
    {kMsgWriteYourself, "TheCoordinatorWritesItsElement", nullptr, [](D& d) -> void* { return &d.stream; }, 0,
     [](D& d) { EXPECT_NE(cppstring::npos, d.stream.str().find(L"MBLBrain")); }},
    {kMsgObjectDeleted, "SensorsForgetADeletedColumn",
     [](D& d) {
         d.sensor = d.Sensor(0, 1, {L"Force", 0, 2});
         // The column is not deleted here. The message alone, with the column's ID, has to make
         // the sensor drop its entry.
         d.id = d.Filled(d.Latest(), L"Force", {1})->GetID();
         d.sensor->AddColumnEntry(ColumnEntry{d.id, L"0"});
     },
     [](D& d) -> void* { return &d.id; }, 0, [](D& d) { EXPECT_FALSE(d.sensor->UsesColumn(d.id)); }},
    {kMsgRemapID, "SensorsFollowARemappedID",
     [](D& d) {
         d.sensor = d.Sensor(0, 1, {L"Force", 0, 2});
         // No column with this ID is made. The remapping has to work on the sensor's stored IDs
         // alone, without looking the object up.
         d.sensor->AddColumnEntry(ColumnEntry{90001, L"0"});
     },
     [](D& d) -> void* {
         // The pair is the old ID first and the new one second.
         d.pair = {90001, 90002};
         return &d.pair;
     },
     0, [](D& d) { EXPECT_TRUE(d.sensor->UsesColumn(90002)); }},
    {kMsgStartIdentifyPause, "TheSourcePausesItsIdentifying", [](D& d) { d.id = d.PluggedSource(33, L"/dev/usb/a"); },
     [](D& d) -> void* { return &d.id; }, 0, [](D& d) { EXPECT_TRUE(d.Source(d.id)->IsInIdentifyPause()); }},
    {kMsgUserParametersChanged, "ChangedParametersReachTheTrigger",
     [](D& d) {
         // The parameter is put into the document without a message of its own. The trigger keeps
         // its former value until the changed-parameters message makes it look up k and take 4.5.
         GUserParameter k;
         k.Name = L"k";
         k.Value = 4.5;
         d.App()->GetDocument()->UserParameters.push_back(k);
         d.C()->GetTriggerPtr()->UseConstant = true;
         d.C()->GetTriggerPtr()->ConstantName = L"k";
     },
     nullptr, 0, [](D& d) { EXPECT_EQ(4.5, d.C()->GetTriggerPtr()->TriggerValue); }},
    // Temperature units, zeroing, the set-up and keep commands, calibration
    // from a channel's menu, and the auto-ID check.
    {kMsgSwitchTemperatureUnits, "TheTemperatureSwitchConvertsInOneUndoStep",
     [](D& d) {
         // The units are set by hand so that the switch has a temperature column to convert. The
         // first value is traced as 20 * 1.8 + 32 = 68.
         d.Filled(d.Latest(), L"Temperature", {20, 30})->SetUnits(L"\u00b0C");
         d.undoCount = d.App()->GetUndoCount();
     },
     nullptr, 0,
     [](D& d) {
         GColumn* column = d.Latest()->FindColumnByName(L"Temperature");
         ASSERT_NE(column, nullptr);
         EXPECT_EQ(column->GetUnits(), L"\u00b0F");
         double value = 0.0;
         // The value is read through the column after its units were checked, so the row covers
         // the numbers as well as the label.
         EXPECT_TRUE(column->GetValue(0, &value, true));
         EXPECT_NEAR(value, 68.0, 1e-9);
         EXPECT_EQ(d.undoCount + 1, d.App()->GetUndoCount());
     }},
    {kMsgZeroSensors, "ZeroWithNothingToZeroAsksNothing", nullptr, nullptr, 0,
     [](D& d) { EXPECT_TRUE(d.Dialogs().Shown().empty()); }},
    {kMsgKeepValue, "KeepWithoutACollectionKeepsNothing", [](D& d) { d.Latest(); }, nullptr, 0,
     [](D& d) {
         // Three things would give away a keep that had begun: a new value, a running average or
         // an entry dialog.
         EXPECT_TRUE(d.Latest()->IsEmpty());
         EXPECT_FALSE(d.C()->IsKeepValueAveraging());
         EXPECT_TRUE(d.Dialogs().Shown().empty());
     }},
    {kMsgKeepValueCountdownTick, "ACountdownTickWithoutAveragingKeepsNothing", [](D& d) { d.Latest(); }, nullptr, 0,
     [](D& d) { EXPECT_TRUE(d.Latest()->IsEmpty()); }},
    {kMsgSetUpCollection, "TheSetUpDialogOpensOnTheSettings",
     [](D& d) {
         d.Latest();
         // A step other than the default is set, and it must still be there after the dialog was
         // shown.
         d.C()->GetCollectionRecord().DeltaT = 0.25;
     },
     nullptr, 0,
     [](D& d) {
         ASSERT_EQ(d.Dialogs().Shown().size(), 1u);
         EXPECT_EQ(d.Dialogs().Shown()[0].kind, L"GDataCollectionDialog");
         EXPECT_EQ(d.C()->GetCollectionRecord().DeltaT, 0.25);
     }},
    {kMsgCalibrateSensor, "CalibrateWithoutASensorOnTheChannelOpensNothing", nullptr,
     [](D&) -> void* {
         // No sensor was attached in this row, so the pair names an empty channel and the handler
         // has to return without opening the dialog.
         gChannel = {1, 1};
         return &gChannel;
     },
     0, [](D& d) { EXPECT_TRUE(d.Dialogs().Shown().empty()); }},
    CalibrationRow(kMsgCalibrateSensorFirst, "AFirstCalibrationOpensTheDialogInItsMode", L"0"),
    CalibrationRow(kMsgCalibrateSensorOnePoint, "AOnePointCalibrationOpensTheDialogInItsMode", L"3"),
    {kMsgAutoIDFileTimer, "TheAutoIDCheckEndsItsTimerAndWithoutAMatchOpensNothing",
     [](D& d) {
         // The timer may already be running from the fixture's start. It is started only if there
         // is none, so that the check for its end has something to end.
         if (d.C()->GetAutoIDFileTimer() == nullptr)
             d.C()->StartOpenAutoIDFileTimer();
     },
     nullptr, 0,
     [](D& d) {
         // The timer is ended by its own message, so it ticks once, whether or not a match was
         // found.
         EXPECT_EQ(d.C()->GetAutoIDFileTimer(), nullptr);
         EXPECT_TRUE(d.Dialogs().Shown().empty());
     }},
    {kMsgOpenOrImportBegins, "AnOpeningEndsTheAutoIDTimer",
     [](D& d) {
         if (d.C()->GetAutoIDFileTimer() == nullptr)
             d.C()->StartOpenAutoIDFileTimer();
     },
     nullptr, 0, [](D& d) { EXPECT_EQ(d.C()->GetAutoIDFileTimer(), nullptr); }},
};

// This is the body for all rows. An arrange function that fails fatally returns from itself only,
// so the message is still sent and further failures may follow the first.
TEST_P(DispatchRows, AnswersAndActsAsItsRowSays)
{
    const DispatchRow& row = GetParam();
    if (row.arrange)
        row.arrange(*this);
    // The data function runs after arrange because many rows pass an ID that arrange has just
    // created.
    void* data = row.data ? row.data(*this) : nullptr;
    EXPECT_EQ(row.result, fCoordinator->Message(row.message, data)) << "message " << row.message;
    if (row.check)
        row.check(*this);
}

// A row's test is called M, its message number, an underscore and its name. The number lets a
// filter pick out the rows of one message.
INSTANTIATE_TEST_SUITE_P(EveryMessage, DispatchRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<DispatchRow>& info) {
                             return "M" + std::to_string(info.param.message) + "_" + info.param.name;
                         });

// Where a row needs its data, none is a programming error; the queries that
// check their data do nothing without it.
TEST_F(Dispatcher, MessagesThatNeedDataAssertWithoutIt)
{
    // These handlers use their data without an alternative, so a null pointer has to end in an
    // assertion and not in a silent return.
    for (int message : std::vector<int>{kMsgUserParameterRenamed, kMsgTroubleCommunicating, kMsgGetLiveReadoutsSwitch,
                        kMsgRemoteSetup, kMsgOpenRemoteDocument, kMsgGetLatestDataSet, kMsgChangeSensorUnits, kMsgUnitsConverted,
                        kMsgHasHeatPulserToo, kMsgObjectDeleted, kMsgStartIdentifyPause})
        EXPECT_TRUE(EndsInAssertion([&] { Send(message, nullptr); })) << message;

    for (int message : std::vector<int>{kMsgIsCollecting, kMsgMayCloseDocument, kMsgAreLiveReadoutsRunning, kMsgHasSourceWithPort,
                        kMsgLatestRunRange, kMsgLatestRunHasData, kMsgMayKeepValue, kMsgIsEventsMode,
                        kMsgHasHeatPulser, kMsgSpectrometerReady, kMsgHasSpectrometer, kMsgAnythingToZero,
                        kMsgIsObjectInLatestRun, kMsgCalibrationStored})
    {
        // The start value is neither 0 nor -1, so a call that did not come back with an answer
        // cannot look like one.
        int result = -2;
        EXPECT_FALSE(EndsInAssertion([&] { result = Send(message, nullptr); })) << message;
        EXPECT_EQ(0, result) << message;
    }
}

// --- A number without a row -----------------------------------------------------------------

TEST_F(Dispatcher, ANumberWithoutARowGoesToEachSensorThenTheChildrenThenTheBase)
{
    // The probes are told apart by name, and they sit on different channels. The order in which
    // they were added is the order expected below.
    AddProbe("first");
    ProbeSensor* second = AddProbe("second", 0, 2);
    ProbeChild* child = AddChild();
    // None of these numbers has a row of its own in the dispatcher, so all of them take the path
    // through sensors, children and base.
    for (int message : {279, 600, 5000})
    {
        fOrder.clear();
        EXPECT_EQ(0, Send(message)) << message;
        const std::string n = std::to_string(message);
        EXPECT_EQ((std::vector<std::string>{"first " + n, "second " + n, "child " + n}), fOrder);
    }

    // The first answer other than 0 ends the round and is the result.
    second->answered = 600;
    second->answer = 7;
    // The child is set to answer as well. Its 9 must not be seen while the second sensor answers
    // 7, which shows that the round stops there.
    child->answered = 600;
    child->answer = 9;
    fOrder.clear();
    EXPECT_EQ(7, Send(600));
    EXPECT_EQ((std::vector<std::string>{"first 600", "second 600"}), fOrder);
    // With the sensor silent again the round goes on to the child, whose answer is then the
    // result.
    second->answered = -1;
    fOrder.clear();
    EXPECT_EQ(9, Send(600));
    EXPECT_EQ((std::vector<std::string>{"first 600", "second 600", "child 600"}), fOrder);

    // After them the base handles it: a listener joins the coordinator's list.
    second->answered = -1;
    child->answered = -1;
    uint32_t listener = 77777;
    fOrder.clear();
    EXPECT_EQ(0, Send(kMsgAddBroadcastTo, &listener));
    // All three were offered the message first and declined it with 0. The base class then handled
    // it.
    EXPECT_EQ(3u, fOrder.size());
    EXPECT_TRUE(fCoordinator->IsBroadcastingTo(listener));

    // A row of its own is not offered around.
    fOrder.clear();
    bool collecting = true;
    // The probes and the child are still in place, so an empty list shows that a message with its
    // own row is kept from them.
    Send(kMsgIsCollecting, &collecting);
    EXPECT_TRUE(fOrder.empty());
}

// --- Plugged in --------------------------------------------------------------------------

class PlugIn : public Dispatcher
{
protected:
    // A fresh fixture does not accept plug-ins, so they are switched on here. The settling timer
    // is started too, as after an opened document, so that a test can see it being restarted.
    PlugIn()
    {
        fCoordinator->hotPlugAccepted = true;
        fCoordinator->StartPostOpenTimer();
    }
    // The poll's record, as the queue delivers it.
    void Plugged(const cppstring& path, int vendor = 2295, int product = 3)
    {
        GPortRef port = USBPort(path, vendor, product);
        Send(kMsgUSBDeviceArrived, &port);
    }
    // A restarted timer has a new ID, so comparing IDs before and after tells a restart from a
    // timer that simply kept running. 0 means there is no timer.
    int32_t SettleTimerRun() const
    {
        GMessageTimer* timer = fCoordinator->GetPostOpenTimer();
        return timer != nullptr ? timer->GetTimerID() : 0;
    }
};

TEST_F(PlugIn, ADeviceOnAPortAlreadyHeldOnlyRestartsTheSettling)
{
    PluggedSource(33, L"/dev/usb/a");
    DeleteAllPendingMessages();
    const int32_t run = SettleTimerRun();
    // The counter runs over all plugged sources made so far, so tests compare differences and not
    // the number itself.
    const int made = ::PluggedSource::Made();

    Plugged(L"/dev/usb/a");
    EXPECT_NE(run, SettleTimerRun()) << "the settling starts again";
    // A timer that had been removed would also give a different number, namely 0, so this is
    // checked separately.
    EXPECT_NE(0, SettleTimerRun());
    EXPECT_EQ(made, ::PluggedSource::Made());
    EXPECT_EQ(1u, Sources().size());
    EXPECT_FALSE(IsQueued(kMsgRefreshDefaultPageText));
}

TEST_F(PlugIn, ADeviceDuringTheSettlingGetsItsSourceAndRestartsIt)
{
    // The device is put into the table without a source, the state in which the USB poll reports a
    // new arrival.
    PluggedDevices()[L"/dev/usb/a"] = PluggedDevice();
    const int32_t run = SettleTimerRun();
    Plugged(L"/dev/usb/a");
    EXPECT_NE(run, SettleTimerRun());
    ASSERT_EQ(1u, Sources().size());
    EXPECT_EQ(33, fCoordinator->GetSourceByID(Sources()[0], true)->GetStdType());
    EXPECT_TRUE(IsQueued(kMsgRefreshDefaultPageText));
}

// An interface box is given a second before its source is made.
TEST_F(PlugIn, AnInterfaceBoxIsMadeAfterASecondsWait)
{
    PluggedDevices()[L"/dev/box"] = PluggedDevice();
    std::vector<int> sleeps;
    // The hook notes the waits in place of sleeping, so the test does not take the second it
    // checks for.
    SetSleepHook([&sleeps](int milliseconds) { sleeps.push_back(milliseconds); });
    Plugged(L"/dev/box", 2295, 1);
    // The hook refers to the local vector, so it is taken out before the first ASSERT, which might
    // leave the test early.
    SetSleepHook(nullptr);
    ASSERT_EQ(1u, Sources().size());
    EXPECT_EQ(kStdTypeSourceMBLTessora, fCoordinator->GetSourceByID(Sources()[0], true)->GetStdType());
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(1000, sleeps.front());
}

// A device of no known kind (or a spectrometer, which has no source class)
// gets no source and does not end the program.
TEST_F(PlugIn, ADeviceOfNoKnownKindGetsNoSource)
{
    PluggedDevices()[L"/dev/usb/odd"] = PluggedDevice();
    for (const std::pair<int, int>& ids : {std::make_pair(1234, 1), std::make_pair(9303, 4098)})
    {
        // The call is wrapped because an unknown device might be treated as a programming error.
        // The test demands that it is not.
        EXPECT_FALSE(EndsInAssertion([&] { Plugged(L"/dev/usb/odd", ids.first, ids.second); })) << ids.first;
        EXPECT_TRUE(Sources().empty()) << ids.first;
    }
}

TEST_F(PlugIn, PlugInsAreDroppedUntilAcceptedAndWhileTheApplicationIsBlocked)
{
    PluggedDevices()[L"/dev/usb/a"] = PluggedDevice();
    for (int round = 0; round < 2; ++round)
    {
        // Round 0 is not accepted but not blocked, and round 1 is accepted but blocked. Each cause
        // is thus shown to be enough by itself.
        fCoordinator->hotPlugAccepted = round == 1;
        fBrain.Get()->SetBlocked(round == 1);
        const int32_t run = SettleTimerRun();
        Plugged(L"/dev/usb/a");
        // Even a dropped plug-in restarts the settling. Only the making of the source is left out.
        EXPECT_NE(run, SettleTimerRun()) << round;
        EXPECT_TRUE(Sources().empty()) << round;
        EXPECT_FALSE(IsQueued(kMsgRefreshDefaultPageText)) << round;
    }
}

TEST_F(PlugIn, APlugInStopsARunningCollectionFirst)
{
    Collecting();
    PluggedDevices()[L"/dev/usb/a"] = PluggedDevice();
    Plugged(L"/dev/usb/a");
    EXPECT_FALSE(fCoordinator->GetCollectingFlag());
    ASSERT_EQ(2u, Sources().size()) << "the probe's and the plugged device's";
    // The count of two could come about in other ways, so the new source is also looked up by its
    // port.
    EXPECT_NE(nullptr, fCoordinator->FindSourceByPortRef(USBPort(L"/dev/usb/a")));
}

// A device whose version is unknown loses its source and is made again from
// a 1000 ms timer: the first source made there ends the tries, kept when its
// version is known by then.
TEST_F(PlugIn, ADeviceOfUnknownVersionIsMadeAgainFromTheTimer)
{
    PluggedDevice unknown;
    // A version of -1 is what a device reports as long as its version is not known.
    unknown.version = -1.0;
    PluggedDevices()[L"/dev/usb/a"] = unknown;
    const int made = ::PluggedSource::Made();
    Plugged(L"/dev/usb/a");
    EXPECT_TRUE(Sources().empty()) << "destroyed at once";
    GMessageTimer& timer = fCoordinator->GetPlugInRetryTimer();
    ASSERT_TRUE(timer.IsRunning());
    EXPECT_EQ(1000, timer.GetInterval());
    EXPECT_EQ(1u, fCoordinator->GetPlugInRetries().size());

    // The device answers properly from now on. The queue is emptied too, so the refresh found at
    // the end was posted by the try and not by the first plug-in.
    PluggedDevices()[L"/dev/usb/a"] = PluggedDevice();
    DeleteAllPendingMessages();
    timer.SendTimerMessage();
    ASSERT_EQ(1u, Sources().size());
    EXPECT_EQ(1.0, fCoordinator->GetSourceByID(Sources()[0], true)->versionNumber);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(fCoordinator->GetPlugInRetries().empty());
    // Two sources were made in all: the one destroyed at once and the one the timer made.
    EXPECT_EQ(made + 2, ::PluggedSource::Made());
    EXPECT_TRUE(IsQueued(kMsgRefreshDefaultPageText));
}

// While hot-plug messages are not handled (logged data is being retrieved)
// the tries wait, and use up none of their number.
TEST_F(PlugIn, TheTriesWaitWhileHotPlugIsOff)
{
    PluggedDevice unknown;
    unknown.version = -1.0;
    PluggedDevices()[L"/dev/usb/a"] = unknown;
    Plugged(L"/dev/usb/a");
    // The device is healthy again before the tick, so the switch alone can be what holds the try
    // back.
    PluggedDevices()[L"/dev/usb/a"] = PluggedDevice();
    GMessageTimer& timer = fCoordinator->GetPlugInRetryTimer();
    fCoordinator->hotPlugAccepted = false;
    timer.SendTimerMessage();
    EXPECT_TRUE(Sources().empty());
    ASSERT_EQ(1u, fCoordinator->GetPlugInRetries().size());
    // The full number of attempts is still there, which shows that a tick with hot-plug off is not
    // counted as a failed try.
    EXPECT_EQ(GMBLBrain::kPlugInRetryAttempts, fCoordinator->GetPlugInRetries()[0].attemptsLeft);
    fCoordinator->hotPlugAccepted = true;
    timer.SendTimerMessage();
    EXPECT_EQ(1u, Sources().size());
}

// A version still unknown at the next try: no source; the port is asked again
// every few seconds of the clock by a detached source on a worker, and once
// its device answers it is connected as at a plug-in.
class SilentPort : public PlugIn
{
protected:
    SilentPort()
    {
        // The lambda holds its own share of the counter, so a worker that still asks for the time
        // reads a living object. The clock counts in microseconds and stands still between the
        // ticks.
        SetClockHook([now = fNow] { return now->load(); });
        PluggedDevice unknown;
        unknown.version = -1.0;
        PluggedDevices()[kPort] = unknown;
        Plugged(kPort);
        // The plug-in leaves a try behind, and this first tick uses it with the version still
        // unknown. The tests therefore begin with the port being watched.
        fCoordinator->GetPlugInRetryTimer().SendTimerMessage();
    }
    ~SilentPort() override { SetClockHook(nullptr); }
    // A second of the clock and the retry timer's tick; the ask it started
    // has ended on its worker when this returns.
    void Tick()
    {
        *fNow += 1000000;
        fCoordinator->GetPlugInRetryTimer().SendTimerMessage();
        // The asking runs on a worker thread. Waiting for it to end makes the number of sources
        // made exact before the test counts or the clock moves on.
        EXPECT_TRUE(WaitForWork([&] {
            for (const auto& watch : fCoordinator->GetPortWatches())
                if (watch->thread != nullptr && watch->thread->IsAlive())
                    return false;
            return true;
        }));
        // Whatever the tick posted is dropped undelivered, since these tests look at sources,
        // watches and the timer.
        DeleteAllPendingMessages();
    }
    static constexpr const wchar_t* kPort = L"/dev/usb/a";
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
};

TEST_F(SilentPort, IsAskedAgainUntilItsDeviceAnswersAndThenConnected)
{
    EXPECT_TRUE(Sources().empty());
    ASSERT_TRUE(fCoordinator->IsPortWatched(kPort));
    EXPECT_TRUE(fCoordinator->GetPlugInRetryTimer().IsRunning());
    const int made = ::PluggedSource::Made();
    // Twenty ticks are twenty seconds of the test's clock, and no real time has to pass for them.
    for (int second = 0; second < 20; ++second)
        Tick();
    EXPECT_TRUE(Sources().empty());
    const int asks = ::PluggedSource::Made() - made;
    // The expected number is 20000 ms divided by the spacing, give or take one for where the first
    // ask falls. A spacing of 5000 ms, for example, would allow 3 to 5 asks.
    EXPECT_GE(asks, 20 * 1000 / GMBLBrain::kPortWatchMilliseconds - 1) << "asked every few seconds";
    EXPECT_LE(asks, 20 * 1000 / GMBLBrain::kPortWatchMilliseconds + 1) << "not faster";

    PluggedDevices()[kPort] = PluggedDevice();
    int seconds = 0;
    // The bound of ten ticks lets the test fail at the next ASSERT, and not hang, when no source
    // comes.
    while (Sources().empty() && seconds < 10)
    {
        Tick();
        ++seconds;
    }
    ASSERT_EQ(1u, Sources().size()) << "connected once it answers";
    // The answer is noticed at the next ask, so the connection takes at most one spacing and one
    // further tick.
    EXPECT_LE(seconds, GMBLBrain::kPortWatchMilliseconds / 1000 + 1);
    EXPECT_EQ(1.0, fCoordinator->GetSourceByID(Sources()[0], true)->versionNumber);
    EXPECT_FALSE(fCoordinator->IsPortWatched(kPort));
    // The tick that connected the port may leave the timer running. One more tick finds nothing to
    // do, after which it must have stopped.
    Tick();
    EXPECT_FALSE(fCoordinator->GetPlugInRetryTimer().IsRunning());
}

// The device taken away while it is watched: the asking ends, and nothing
// is made for the port any more.
TEST_F(SilentPort, EndsWhenTheDeviceIsUnplugged)
{
    ASSERT_TRUE(fCoordinator->IsPortWatched(kPort));
    // One tick passes first, so the unplug meets a watch that is already under way.
    Tick();
    GPortRef port = USBPort(kPort);
    Send(kMsgUSBDeviceGone, &port);
    EXPECT_FALSE(fCoordinator->IsPortWatched(kPort));
    const int made = ::PluggedSource::Made();
    // The device would answer again from here on. No arrival is reported for it, though, so a
    // source made now could come only from a watch that had not ended.
    PluggedDevices()[kPort] = PluggedDevice();
    for (int second = 0; second < 10; ++second)
        Tick();
    EXPECT_EQ(made, ::PluggedSource::Made());
    EXPECT_TRUE(Sources().empty());
    EXPECT_FALSE(fCoordinator->GetPlugInRetryTimer().IsRunning());
}

// While no source can be made for the port, a try is made at each of ten
// ticks, then the device is left out.
TEST_F(PlugIn, APortNoSourceCanBeMadeForIsTriedTenTimes)
{
    PluggedDevice unknown;
    unknown.version = -1.0;
    PluggedDevices()[L"/dev/usb/a"] = unknown;
    // This first plug-in still uses the normal class. It makes a source, drops it for its unknown
    // version and leaves the entry that the ticks below work on.
    Plugged(L"/dev/usb/a");
    int tries = 0;
    GSourceClass failing;
    failing.type = kStdTypeSourceMBLWendle;
    failing.device = true;
    // Returning null means that no source could be made. The counter shows that the class was
    // really asked at each tick.
    failing.create = [&tries](GStdObject*) -> GDataSource* {
        ++tries;
        return nullptr;
    };
    // From here on this class is used for the kind, so it must be registered after the plug-in
    // above and before the first tick.
    RegisterSourceClass(failing);

    GMessageTimer& timer = fCoordinator->GetPlugInRetryTimer();
    int ticks = 0;
    // The bound of 20 lies well above the expected ten, so a timer that does not stop fails the
    // count and does not hang the test.
    while (timer.IsRunning() && ticks < 20)
    {
        timer.SendTimerMessage();
        ++ticks;
    }
    // Ticks and tries are both ten: one try per tick, and the timer stops with the last.
    EXPECT_EQ(10, ticks);
    EXPECT_EQ(10, tries);
    EXPECT_TRUE(Sources().empty());
    EXPECT_TRUE(fCoordinator->GetPlugInRetries().empty());
}

// A device that says it must not be retried is left out at once.
TEST_F(PlugIn, ASourceThatAsksNotToBeRetriedIsLeftOutAtOnce)
{
    PluggedDevice unknown;
    unknown.version = -1.0;
    PluggedDevices()[L"/dev/usb/a"] = unknown;
    GSourceClass once;
    once.type = kStdTypeSourceMBLWendle;
    once.device = true;
    once.create = [](GStdObject* parent) -> GDataSource* {
        // The class differs from the ordinary plugged source in one answer, so that answer alone
        // explains the different outcome.
        struct NoRetrySource : public ::PluggedSource
        {
            explicit NoRetrySource(GStdObject* p) : ::PluggedSource(kStdTypeSourceMBLWendle, p) {}
            bool ShouldRetryUnknownVersion() override { return false; }
        };
        return new NoRetrySource(parent);
    };
    // The cast is valid because the create function of this same entry makes nothing but a
    // PluggedSource descendant.
    once.initDevice = [](GDataSource* source, const GPortRef& port) {
        static_cast<::PluggedSource*>(source)->InitDevice(port);
    };
    RegisterSourceClass(once);
    Plugged(L"/dev/usb/a");
    EXPECT_TRUE(Sources().empty());
    // With an ordinary source the unknown version would have started this timer, as the tests
    // above show.
    EXPECT_FALSE(fCoordinator->GetPlugInRetryTimer().IsRunning());
}

// While the sensor confirmation dialog runs, a device whose firmware is too
// old for its kind is not kept.
TEST_F(PlugIn, AnOldFirmwareIsRefusedWhileSensorsAreConfirmed)
{
    PluggedDevice old;
    // The version is known but lies below the 1.0 that the class demands. This is a different case
    // from the unknown version of -1.
    old.version = 0.5;
    PluggedDevices()[L"/dev/usb/a"] = old;
    GSourceClass demanding;
    demanding.type = kStdTypeSourceMBLWendle;
    demanding.device = true;
    demanding.create = [](GStdObject* parent) -> GDataSource* {
        struct DemandingSource : public ::PluggedSource
        {
            explicit DemandingSource(GStdObject* p) : ::PluggedSource(kStdTypeSourceMBLWendle, p) {}
            double GetRequiredFirmwareVersion() override { return 1.0; }
        };
        return new DemandingSource(parent);
    };
    demanding.initDevice = [](GDataSource* source, const GPortRef& port) {
        static_cast<::PluggedSource*>(source)->InitDevice(port);
    };
    RegisterSourceClass(demanding);

    // The switch is set by hand, without the dialog. It makes the required version count.
    fCoordinator->sensorConflictDialogRunning = true;
    Plugged(L"/dev/usb/a");
    EXPECT_TRUE(Sources().empty());
    fCoordinator->sensorConflictDialogRunning = false;
    // The same device with the same firmware is now kept, so the refusal depends on the running
    // dialog and not on the version alone.
    Plugged(L"/dev/usb/a");
    EXPECT_EQ(1u, Sources().size());
}

// --- Unplugged and lost ----------------------------------------------------------------------

TEST_F(PlugIn, AnUnpluggedDeviceLosesItsSourceUnlessItUpdatesItsFirmware)
{
    const uint32_t updating = PluggedSource(33, L"/dev/usb/a");
    const uint32_t plain = PluggedSource(33, L"/dev/usb/b");
    // An update may make the device leave the bus and come back, and its source must survive that.
    // The second source has no such protection.
    Source(updating)->SetUpdatingFirmware(true);
    DeleteAllPendingMessages();

    GPortRef port = USBPort(L"/dev/usb/a");
    Send(kMsgUSBDeviceGone, &port);
    EXPECT_EQ(2u, Sources().size()) << "the updating source stays";
    // The page text is refreshed by the unplug itself, whether or not a source was removed.
    EXPECT_TRUE(IsQueued(kMsgRefreshDefaultPageText));

    port = USBPort(L"/dev/usb/b");
    Send(kMsgUSBDeviceGone, &port);
    EXPECT_EQ((std::vector<uint32_t>{updating}), Sources());
    EXPECT_EQ(nullptr, fCoordinator->GetSourceByID(plain, false));
    // The update is ended, so that the remaining source is torn down like any other.
    Source(updating)->SetUpdatingFirmware(false);
}

TEST_F(PlugIn, ALostWirelessDeviceShowsTheLostSignalDialogAndKeepsItsSource)
{
    PluggedSource(33, L"/dev/usb/a");
    GPortRef port = USBPort(L"/dev/usb/a");
    Send(kMsgBluetoothDeviceLost, &port);
    // Unlike an unplug, a lost wireless link is shown to the person, and the source stays.
    ASSERT_EQ(1u, fDialogs.Shown().size());
    EXPECT_EQ(L"GQuistrelLostSignalDlg", fDialogs.Shown()[0].kind);
    EXPECT_EQ(1u, Sources().size());
}

// Met while hot-plug messages wait for 314, an unplug is posted again as it
// came and removes the source once 314 has been handled.
TEST_F(PlugIn, AnUnplugMetWhileHotPlugIsOffIsHandledAfterItIsAcceptedAgain)
{
    PluggedSource(33, L"/dev/usb/a");
    // The queue is emptied after the switch is set, so no accepting message is waiting when the
    // first unplug comes.
    fCoordinator->hotPlugAccepted = false;
    DeleteAllPendingMessages();

    GPortRef port = USBPort(L"/dev/usb/a");
    Send(kMsgUSBDeviceGone, &port);
    EXPECT_TRUE(Queued().empty()) << "no 314 waiting: dropped";

    // With this message in the queue the coordinator knows that plugging will be accepted again,
    // so it keeps the unplug for later.
    PostAsyncMessageToID(kStdTypeMBLBrain, kMsgHotPlugAccepted, "DispatcherTests", "", __LINE__);
    Send(kMsgUSBDeviceGone, &port);
    // The order matters: the unplug is behind the accepting message, so by the time it is
    // delivered again the switch is on. In front of it, it would meet the same closed door.
    EXPECT_EQ((std::vector<int>{kMsgHotPlugAccepted, kMsgUSBDeviceGone}), Queued());
    EXPECT_EQ(1u, Sources().size());
    DeliverAllPendingMessages();
    EXPECT_TRUE(fCoordinator->hotPlugAccepted);
    EXPECT_TRUE(Sources().empty()) << "removed, not shown as a lost wireless link";
    EXPECT_TRUE(fDialogs.Shown().empty());
}

// A lost wireless link met while hot-plug messages wait is posted again too,
// and shows its dialog once they are accepted.
TEST_F(PlugIn, ALostLinkMetWhileHotPlugIsOffIsHandledAfterItIsAcceptedAgain)
{
    PluggedSource(33, L"/dev/usb/a");
    fCoordinator->hotPlugAccepted = false;
    DeleteAllPendingMessages();
    // The accepting message must be waiting before the loss is sent, or the loss would be dropped
    // like an unplug in the same state.
    PostAsyncMessageToID(kStdTypeMBLBrain, kMsgHotPlugAccepted, "DispatcherTests", "", __LINE__);
    GPortRef port = USBPort(L"/dev/usb/a");
    Send(kMsgBluetoothDeviceLost, &port);
    EXPECT_EQ((std::vector<int>{kMsgHotPlugAccepted, kMsgBluetoothDeviceLost}), Queued());
    DeliverAllPendingMessages();
    // The message kept its own number when it was posted again, so it ends in the dialog and not
    // in the removal of the source.
    ASSERT_EQ(1u, fDialogs.Shown().size());
    EXPECT_EQ(L"GQuistrelLostSignalDlg", fDialogs.Shown()[0].kind);
    EXPECT_EQ(1u, Sources().size());
}

// The log names each plugged and unplugged location in quotes.
TEST_F(PlugIn, PlugInsAndUnplugsAreLogged)
{
    PluggedDevices()[L"/dev/usb/a"] = PluggedDevice();
    ScopedLog log;
    Plugged(L"/dev/usb/a");
    GPortRef port = USBPort(L"/dev/usb/a");
    Send(kMsgUSBDeviceGone, &port);
    // The second unplug is not accepted and changes nothing, but it must still leave its line in
    // the log.
    fCoordinator->hotPlugAccepted = false;
    Send(kMsgUSBDeviceGone, &port);
    // The log is closed before it is searched, and its text is streamed into the failures below so
    // that they show what was written.
    const std::string text = log.Close();
    EXPECT_NE(std::string::npos, text.find(": USB Device Plugged IN = \"/dev/usb/a\"")) << text;
    EXPECT_NE(std::string::npos, text.find(": USB Device UNPlugged = \"/dev/usb/a\"")) << text;
    size_t received = 0;
    // The search goes on one character after the last hit until nothing more is found, which
    // counts the lines. Two unplugs were sent, so two are expected.
    for (size_t at = text.find("GMsg::kUSBUnplugMessage received"); at != std::string::npos;
         at = text.find("GMsg::kUSBUnplugMessage received", at + 1))
        ++received;
    EXPECT_EQ(2u, received) << "every unplug, accepted or not";
}

TEST_F(PlugIn, UnplugsAreDroppedWhileTheApplicationIsBlocked)
{
    PluggedSource(33, L"/dev/usb/a");
    fBrain.Get()->SetBlocked(true);
    DeleteAllPendingMessages();
    GPortRef port = USBPort(L"/dev/usb/a");
    Send(kMsgUSBDeviceGone, &port);
    EXPECT_EQ(1u, Sources().size());
    // A blocked application does not post the unplug again either, unlike the case where hot-plug
    // is merely waiting.
    EXPECT_TRUE(Queued().empty());
}

// --- Default page text ----------------------------------------------------------------------

struct PageTextCase
{
    bool box;
    bool usb;
    bool handheld;
    const wchar_t* key;
};

TEST_F(Dispatcher, TheDefaultPageTextNamesTheConnectedKindsOfInterface)
{
    // The eight rows are all combinations of three kinds present or absent. The key's text is
    // looked up through S, so the test does not depend on its wording.
    const PageTextCase cases[] = {
        {false, false, false, L"IDSX_DEFAULT_QK_TEXT_NO_SOURCES"},
        {true, true, true, L"IDSX_DEFAULT_QK_TEXT_VX_ZUV_LINK_AND_ZQ"},
        {false, true, true, L"IDSX_DEFAULT_QK_TEXT_ZUV_LINK_AND_ZQ"},
        {true, false, true, L"IDSX_DEFAULT_QK_TEXT_VX_AND_ZQ"},
        {true, true, false, L"IDSX_DEFAULT_QK_TEXT_ZUV_LINK_AND_VX"},
        {true, false, false, L"IDSX_DEFAULT_QK_TEXT_TESSORA"},
        {false, true, false, L"IDSX_DEFAULT_QK_TEXT_ZUV_LINK"},
        {false, false, true, L"IDSX_DEFAULT_QK_TEXT_BREVANTA"},
    };
    for (const PageTextCase& c : cases)
    {
        // The sources of the previous case go first, so each case starts with no interface and
        // adds just its own.
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        if (c.box)
            PluggedSource(32, L"/dev/box");
        if (c.usb)
            PluggedSource(33, L"/dev/usb/a");
        if (c.handheld)
            PluggedSource(42, L"/dev/handheld");
        // An empty page gets the default text object first.
        Page()->DeleteGUIObjects(Page()->GetObjectIDsOfType(0));
        EXPECT_EQ(0, Send(kMsgRefreshDefaultPageText));
        EXPECT_EQ(S(c.key), PageText()) << ConvertWideToUTF8(c.key);
        // A single child shows that the refresh made one text object and did not add another to
        // it.
        EXPECT_EQ(1u, Page()->GetChildren().size());
    }
}

TEST_F(Dispatcher, AnySensorKeepsThePageAsItIs)
{
    PluggedSource(32, L"/dev/box");
    const uint32_t handheld = PluggedSource(42, L"/dev/handheld");
    Send(kMsgRefreshDefaultPageText);
    ASSERT_EQ(S(L"IDSX_DEFAULT_QK_TEXT_VX_AND_ZQ"), PageText());

    // The sensor is the only thing that changes the rule. The sources and the page's objects are
    // then removed, a state in which the page would otherwise get its text for no sources.
    AddSensor(handheld, 1);
    fBrain.Get()->GetSourceServer()->DeleteAllSources();
    Page()->DeleteGUIObjects(Page()->GetObjectIDsOfType(0));
    Send(kMsgRefreshDefaultPageText);
    // The page was emptied and has to stay empty, since the refresh leaves it alone as long as
    // there is a sensor.
    EXPECT_TRUE(Page()->GetChildren().empty());
}

// --- Units ---------------------------------------------------------------------------------

class UnitsMessage : public Dispatcher
{
protected:
    // A temperature probe of the catalogue with its primary column.
    GMBLSensor* Probe(uint32_t sourceID, int32_t channel)
    {
        GMBLSensor* sensor = AttachSensor(fCoordinator, L"TMP", sourceID, channel);
        sensor->autoIDValue = sensor->sensorRecord.BaseID;
        GDataSet* run = LatestRun();
        // The channel is part of the name so that two probes in one run get columns that can be
        // told apart.
        GColumn* column = run->AddNewColumn(L"Temperature " + std::to_wstring(channel), L"", sensor->GetUnits(),
                                            false, true);
        column->AppendValue(20.0);
        // The link goes both ways: the column is marked as sensor input and knows its source, and
        // the sensor lists the column's ID. The conversion has to find the column from the sensor.
        column->sensorInputColumn = true;
        column->SetDataSourceID(sourceID);
        sensor->AddColumnEntry(ColumnEntry{column->GetID(), L"0"});
        return sensor;
    }
    const cppstring celsius = L"\u00B0C";
    const cppstring fahrenheit = L"\u00B0F";
};

TEST_F(UnitsMessage, ASensorSwitchesItsUnitsInOneUndoStep)
{
    const uint32_t source = PluggedSource(33, L"/dev/usb/a");
    // Both probes sit on the same source, so a switch that reached the whole source would change
    // the second one and fail.
    GMBLSensor* first = Probe(source, 1);
    GMBLSensor* second = Probe(source, 2);
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    GMBLBrain::SensorUnitsRequest request{first, fahrenheit};
    EXPECT_EQ(0, Send(kMsgChangeSensorUnits, &request));
    EXPECT_EQ(fahrenheit, first->GetUnits());
    EXPECT_EQ(celsius, second->GetUnits());
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
}

TEST_F(UnitsMessage, ASpectrometersWavelengthSwitchesEverySensorOfItsSource)
{
    const uint32_t spectrometer = PluggedSource(33, L"/dev/usb/a");
    const uint32_t other = PluggedSource(33, L"/dev/usb/b");
    GMBLSensor* wavelength = Probe(spectrometer, 1);
    // The name is changed after the probe was built, so it counts as a wavelength sensor while its
    // units are still a temperature that can be converted.
    wavelength->sensorRecord.IDName = L"OO_WAVE";
    GMBLSensor* sameSource = Probe(spectrometer, 2);
    GMBLSensor* otherSource = Probe(other, 1);
    GMBLBrain::SensorUnitsRequest request{wavelength, fahrenheit};
    Send(kMsgChangeSensorUnits, &request);
    EXPECT_EQ(fahrenheit, wavelength->GetUnits());
    // The sensor was not named in the request. It follows because it shares the source, while the
    // one on the other source does not.
    EXPECT_EQ(fahrenheit, sameSource->GetUnits());
    EXPECT_EQ(celsius, otherSource->GetUnits());
}

// The trigger level follows its sensor's column into the new units.
TEST_F(UnitsMessage, TheTriggerValueFollowsItsSensorsUnits)
{
    const uint32_t source = PluggedSource(33, L"/dev/usb/a");
    GMBLSensor* probe = Probe(source, 1);
    // The mark ties the trigger level to this probe, so the level is converted along with its
    // column: 100 * 1.8 + 32 = 212.
    probe->isTriggerSensor = true;
    fCoordinator->GetTriggerPtr()->TriggerValue = 100.0;
    GMBLBrain::SensorUnitsRequest request{probe, fahrenheit};
    Send(kMsgChangeSensorUnits, &request);
    EXPECT_NEAR(212.0, fCoordinator->GetTriggerPtr()->TriggerValue, 1e-9);

    // Another column's conversion leaves it.
    GMBLSensor* untouched = Probe(source, 2);
    GMBLBrain::SensorUnitsRequest second{untouched, fahrenheit};
    // If this conversion touched the level too, it would become 212 * 1.8 + 32 = 413.6.
    Send(kMsgChangeSensorUnits, &second);
    EXPECT_NEAR(212.0, fCoordinator->GetTriggerPtr()->TriggerValue, 1e-9);
}

// --- Undo ---------------------------------------------------------------------------------

// The data sets an undo step restores are new objects; every sensor keeps
// the column IDs it had, an output's (a heat pulser's count) too.
TEST_F(Dispatcher, EverySensorKeepsItsColumnIDsAcrossAnUndo)
{
    GDataSet* run = LatestRun();
    GColumn* force = SensorColumn(run, L"Force", {1, 2});
    GColumn* position = SensorColumn(run, L"Position", {3, 4});
    GColumn* pulses = SensorColumn(run, L"Heat Pulse", {1});
    GMBLSensor* first = AddSensor(0, 1);
    first->SetSensorColumnIDs({force->GetID()});
    GMBLSensor* output = AddSensor(0, 2, {L"AnalogOut", 2, 5});
    output->SetSensorColumnIDs({pulses->GetID()});
    // This output has no column at all. It must come out of the undo with none, and must not take
    // over the IDs of a neighbour.
    GMBLSensor* bare = AddSensor(0, 4, {L"AnalogOut", 2, 5});
    GMBLSensor* second = AddSensor(0, 3);
    // The two IDs are not in the order in which the columns were made, so the comparison also
    // covers their order.
    second->SetSensorColumnIDs({position->GetID(), force->GetID()});
    // The IDs are copied before the undo. The column pointers above belong to the objects the undo
    // replaces and are not used after it.
    const std::vector<uint32_t> firstIDs = first->GetColumnIDs();
    const std::vector<uint32_t> outputIDs = output->GetColumnIDs();
    const std::vector<uint32_t> secondIDs = second->GetColumnIDs();

    // The step is recorded before the change that it has to take back, here the extra column.
    fBrain.Get()->RecordComboUndo(L"Test", true, false);
    SensorColumn(run, L"Extra", {5});
    fBrain.Get()->DoAppUndo();
    EXPECT_EQ(firstIDs, first->GetColumnIDs());
    EXPECT_EQ(outputIDs, output->GetColumnIDs());
    EXPECT_EQ(secondIDs, second->GetColumnIDs());
    EXPECT_TRUE(bare->GetColumnIDs().empty());
}

TEST_F(Dispatcher, ARestoreWithAnotherNumberOfSensorsAsserts)
{
    AddSensor(0, 1);
    // The restore comes as a pair of messages. Between them the number of sensors has to stay the
    // same, since what was kept at the first is given back at the second.
    Send(kMsgUndoDataRestoreBegins);
    // This makes two sensors where one was kept, so the end of the restore cannot match them up.
    AddSensor(0, 2);
    EXPECT_TRUE(EndsInAssertion([&] { Send(kMsgUndoDataRestored); }));
}

// --- The settings kept over a sleep -------------------------------------------------------

TEST_F(Dispatcher, AfterAWakeUpEveryStoredSettingIsRestored)
{
    // The fields are given distinctive values, so that a setting left out of the restoring shows
    // up as a difference.
    GCollectionRecord kept;
    kept.UserCollectMode = kCollectModeSelectedEvents;
    kept.TimeUnit = 2;
    kept.Continuous = true;
    kept.SampleAtZero = false;
    kept.Repeat = true;
    kept.DeltaT = 0.125;
    kept.NumSamples = 77;
    kept.MaxDuration = 33.0;
    kept.FastStart = true;
    kept.Oversampling = true;
    // The number of columns has to agree with the loop below, which fills the headers 0 to 2 with
    // E0, e0, u0 and so on.
    kept.NumEWEColumns = 3;
    for (int32_t i = 0; i < 3; ++i)
        kept.SetEWEColumnHeader(i, L"E" + std::to_wstring(i), L"e" + std::to_wstring(i), L"u" + std::to_wstring(i));
    kept.SelectedEventTime = true;
    kept.SelectedEventHeader = MBLColumnHeader{L"Event", L"Ev", L"s"};
    kept.EndDigitalAfterNum = true;
    kept.NumDigitalEvents = 42;
    kept.TriggerEnabled = true;
    kept.Trigger.TriggerValue = 3.5;
    kept.Trigger.UseConstant = true;
    kept.Trigger.ConstantName = L"k";
    kept.RadiationInterval = 7.5;
    kept.RadiationIntervalTimeUnit = 2;
    kept.StoreLatestMax = 4;
    kept.EWEAverageData = true;
    kept.SEAverageData = true;
    // The record is put where the coordinator keeps its settings over a sleep, without going
    // through a sleep message.
    fCoordinator->collectionRecordAtSleep = kept;
    // The live settings are reset to their defaults, so the values found after the wake-up can
    // have come only from the kept record.
    fCoordinator->CreateDefaultCollectionRecord();

    EXPECT_EQ(0, Send(kMsgAfterWakeup));
    const GCollectionRecord& now = fCoordinator->GetCollectionRecord();
    EXPECT_TRUE(now.IsSameAs(kept));
    // The fields are compared one by one after the whole record. This names the setting that was
    // lost, and it does not depend on which fields IsSameAs looks at.
    EXPECT_EQ(kept.UserCollectMode, now.UserCollectMode);
    EXPECT_EQ(kept.TimeUnit, now.TimeUnit);
    EXPECT_EQ(kept.Continuous, now.Continuous);
    EXPECT_EQ(kept.SampleAtZero, now.SampleAtZero);
    EXPECT_EQ(kept.Repeat, now.Repeat);
    EXPECT_EQ(kept.DeltaT, now.DeltaT);
    EXPECT_EQ(kept.NumSamples, now.NumSamples);
    EXPECT_EQ(kept.MaxDuration, now.MaxDuration);
    EXPECT_EQ(kept.FastStart, now.FastStart);
    EXPECT_EQ(kept.Oversampling, now.Oversampling);
    EXPECT_EQ(kept.NumEWEColumns, now.NumEWEColumns);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(kept.GetEWEColumnHeader(i), now.GetEWEColumnHeader(i)) << i;
    EXPECT_EQ(kept.SelectedEventTime, now.SelectedEventTime);
    EXPECT_EQ(kept.SelectedEventHeader, now.SelectedEventHeader);
    EXPECT_EQ(kept.EndDigitalAfterNum, now.EndDigitalAfterNum);
    EXPECT_EQ(kept.NumDigitalEvents, now.NumDigitalEvents);
    EXPECT_EQ(kept.TriggerEnabled, now.TriggerEnabled);
    EXPECT_EQ(kept.Trigger.TriggerValue, now.Trigger.TriggerValue);
    EXPECT_EQ(kept.Trigger.UseConstant, now.Trigger.UseConstant);
    EXPECT_EQ(kept.Trigger.ConstantName, now.Trigger.ConstantName);
    EXPECT_EQ(kept.RadiationInterval, now.RadiationInterval);
    EXPECT_EQ(kept.RadiationIntervalTimeUnit, now.RadiationIntervalTimeUnit);
    EXPECT_EQ(kept.StoreLatestMax, now.StoreLatestMax);
    EXPECT_EQ(kept.EWEAverageData, now.EWEAverageData);
    EXPECT_EQ(kept.SEAverageData, now.SEAverageData);
}
}  // namespace dispatcher
