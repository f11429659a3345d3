// The coordinator over interface-box and wireless sources: the enhanced
// timing of every box, set directly and from the settings of an older file;
// the wireless sources after a wake-up, reconnected to the known units; the live-readout messages.
#include "tests/coordinator/CoordinatorTestSupport.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/PluggedDeviceSupport.h"

namespace wireless_sources
{
// An interface box with the slots every concrete source answers.
class TestBox : public GMBLTessoraSource
{
public:
    // The three overrides below answer without hardware. The collection interval is taken straight
    // from the record, and the other two are constants.
    explicit TestBox(GStdObject* parent) : GMBLTessoraSource(parent) {}
    double GetMinimumSamplePeriod() override { return 0.001; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
};

// Documents read interface boxes as TestBox while it lives.
class ScopedTestBoxClass
{
public:
    // The former class is copied by value before the new registration, so the destructor has a
    // copy of its own to put back.
    ScopedTestBoxClass()
    {
        if (const GSourceClass* former = FindSourceClassByType(kStdTypeSourceMBLTessora))
            fFormer = *former;
        // The type is set even when no class was registered before. The destructor then still
        // registers an entry under this type, one without a create function from here, and TestBox
        // does not outlive the scope.
        fFormer.type = kStdTypeSourceMBLTessora;
        GSourceClass box;
        box.type = kStdTypeSourceMBLTessora;
        box.elementTag = kTagMBLTessoraSource;
        box.device = true;
        // Reading a saved box element goes through this function, so the boxes of a reopened
        // document are TestBox objects, just like those the tests add by hand.
        box.create = [](GStdObject* parent) -> GDataSource* { return new TestBox(parent); };
        RegisterSourceClass(box);
    }
    ~ScopedTestBoxClass() { RegisterSourceClass(fFormer); }

private:
    GSourceClass fFormer;
};

// The wireless system's source over a scripted device; notes the ports its
// device is initialised on.
class WirelessSource : public ScriptedSource
{
public:
    explicit WirelessSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLQuistrel, parent) {}
    // Notes the port and reports success without touching the device. The length of initPorts is
    // thus the number of connection attempts, and the entry kept shows which of several ports for
    // one location was chosen.
    int32_t InitDevice(const GPortRef& port) override
    {
        initPorts.push_back(port);
        return 0;
    }
    std::vector<GPortRef> initPorts;
};

// The wireless units a scan of the platform finds.
class VisiblePorts : public GBluetoothPlatform
{
public:
    // fPorts is declared before fFormer, so the list is filled before this object is installed as
    // the platform. The platform it replaces is kept for the destructor, so nested instances must
    // end in the reverse order of their creation.
    explicit VisiblePorts(std::vector<GPortRef> ports) : fPorts(std::move(ports)), fFormer(SetBluetoothPlatform(this)) {}
    ~VisiblePorts() override { SetBluetoothPlatform(fFormer); }
    void Startup(GBluetoothDevice*) override {}
    void Shutdown(GBluetoothDevice*) override {}
    bool IsAvailable(bool) override { return true; }
    bool HasDevicePicker() override { return false; }
    bool PickDevice(const cppstring&, GPortRef*) override { return false; }
    // Every scan gives the same list in the order it was passed in, duplicates included, and
    // leaves the second argument untouched.
    std::vector<GPortRef> ScanForDevices(const cppstring&, cppstring*) override { return fPorts; }
    bool SetSynchronizedStart(bool) override { return true; }

private:
    std::vector<GPortRef> fPorts;
    GBluetoothPlatform* fFormer;
};

// The live-readout side of a handler, without its thread.
class LiveHandler : public GMBLCollectHandler
{
public:
    using GMBLCollectHandler::GMBLCollectHandler;
    ~LiveHandler() override { OSDeleteRecursiveMutex(&fPollingChangeMutex); }
    void StartLiveReadouts() override
    {
        // The mutex is made at the first start and reused by later ones. The destructor deletes
        // it.
        if (fPollingChangeMutex == nullptr)
            fPollingChangeMutex = OSNewRecursiveMutex(L"PollingChangeMutexOfWirelessTest");
        fLiveReadoutsOn = true;
    }
    void StopLiveReadouts() override
    {
        // Counts every call, even one made while the readouts are already off. A count that stays
        // at 1 therefore shows that the caller did not ask a second time.
        ++stops;
        fLiveReadoutsOn = false;
    }
    int stops = 0;
};

// The main-window object, noting the messages it is sent.
using WindowRecorder = HeadlessSourceWindow;

// Counts the pending messages that match in target, number and posting function. It works on a
// copy of the queue, so the messages stay pending and can be counted again.
size_t CountPosted(uint32_t target, int message, const std::string& origin)
{
    size_t n = 0;
    // The comparisons bind tighter than the conditional, and the addition comes last, so each
    // record adds 1 when all three match and 0 otherwise.
    for (const GMessenger& record : CopyPendingMessages())
        n += record.TargetID == target && int(record.Message) == message && record.Function == origin ? 1 : 0;
    return n;
}

// A default-made port, given to a source to stand for one that has no port at all.
const GPortRef kNoPort;

GPortRef Wireless(const cppstring& location, const cppstring& name = L"HNTX")
{
    return GPortRef(3, location, name, 0, 0);
}

// The window and the sleep hook are set up for each test. The list of known units is static and
// would carry over from one test to the next, so it is cleared both before and after.
class WirelessSources : public CoordinatorTest
{
protected:
    WirelessSources()
    {
        fWindow = new WindowRecorder(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        // The hook does nothing, so waits that go through it return at once and the wake-up tests
        // do not really sleep.
        SetSleepHook([](int) {});
        DeleteAllPendingMessages();
        GMBLQuistrelSource::GetKnownDevices().clear();
    }
    ~WirelessSources() override
    {
        SetSleepHook(nullptr);
        GMBLQuistrelSource::GetKnownDevices().clear();
    }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }
    // Hands back the same pointer with its concrete type, so a test can go on using TestBox or
    // WirelessSource members. The tests never delete what they add.
    template <class Source> Source* Add(Source* source)
    {
        Server()->AddSource(source);
        return source;
    }
    // A wireless source whose device lost its link: the port is kept, the
    // device is closed.
    WirelessSource* AddWireless(const GPortRef& port)
    {
        // The device is set but not attached or opened here, so a later openCalls above 0 comes
        // from the reconnection.
        auto* source = Add(new WirelessSource(Server()));
        source->SetDevice(new ScriptedDevice(port));
        source->SetPortRef(port);
        return source;
    }
    // Other kinds of dialog are filtered out and the order of showing is kept, so entry 0 can be
    // compared with the first source that lost its signal.
    static std::vector<GShownDialog> LostSignalDialogs(const ScriptedDialogs& dialogs)
    {
        std::vector<GShownDialog> shown;
        for (const GShownDialog& dialog : dialogs.Shown())
            if (dialog.kind == L"GQuistrelLostSignalDlg")
                shown.push_back(dialog);
        return shown;
    }
    WindowRecorder* fWindow = nullptr;
};

// --- Enhanced timing --------------------------------------------------------------------

TEST_F(WirelessSources, EveryInterfaceBoxTakesTheEnhancedTimingAndOtherKindsAreLeftAlone)
{
    TestBox* first = Add(new TestBox(Server()));
    auto* other = Add(new ScriptedSource(kStdTypeSourceMBLWendle, Server()));
    TestBox* second = Add(new TestBox(Server()));
    ASSERT_TRUE(first->GetEnhancedTiming()) << "a new box keeps its timing accurate";

    // A new box starts with the timing on, so false comes first. Each pass then changes the value,
    // and a call that did nothing would fail.
    for (bool enhanced : {false, true})
    {
        fCoordinator->SetEnhancedTimingForAllTessoras(enhanced);
        EXPECT_EQ(enhanced, first->GetEnhancedTiming());
        EXPECT_EQ(enhanced, second->GetEnhancedTiming());
    }
    EXPECT_NE(nullptr, fCoordinator->GetSourceByID(other->GetID(), false));
}

TEST_F(WirelessSources, ASourceOfTheBoxKindThatIsNoInterfaceBoxIsAnAssertion)
{
    Add(new ScriptedSource(kStdTypeSourceMBLTessora, Server()));
    TraceCapture trace;
    EXPECT_TRUE(EndsInAssertion([this] { fCoordinator->SetEnhancedTimingForAllTessoras(false); }));
}

class EnhancedTimingFromAFile : public WirelessSources
{
protected:
    // A document with two boxes, each with a sensor, as Save writes it.
    cppstring SavedDocument()
    {
        // Both boxes are in the server before the first sensor is added, because the whole list is
        // built before the loop body runs.
        for (TestBox* box : {Add(new TestBox(Server())), Add(new TestBox(Server()))})
            AddSensor(box->GetID(), 1);
        std::wostringstream out;
        fBrain.Get()->GetDocument()->WriteToXMBLStream(&out);
        return out.str();
    }
    // The text with the content of the element replaced.
    static cppstring WithTag(const cppstring& text, const cppstring& name, const cppstring& content)
    {
        // The opening bracket is part of the search text, so looking for Version does not stop
        // inside AbsoluteVersion. Only the first such element is changed, and it must have no
        // attributes.
        const cppstring start = L"<" + name + L">";
        const size_t from = text.find(start);
        const size_t to = text.find(L"</" + name + L">", from);
        EXPECT_NE(cppstring::npos, from) << ConvertWideToUTF8(name);
        if (from == cppstring::npos || to == cppstring::npos)
            return text;
        // With start 3 characters long, from at 0 and to at 5, the first 3 characters stay, the 2
        // of the old content are replaced, and the text goes on from the closing tag.
        return text.substr(0, from + start.size()) + content + text.substr(to);
    }
    // A source of the box type that is not a GMBLTessoraSource is skipped, which shortens the
    // result and fails the comparison with two entries.
    std::vector<bool> BoxTimings() const
    {
        std::vector<bool> timings;
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLTessora))
            if (auto* box = dynamic_cast<GMBLTessoraSource*>(fCoordinator->GetSourceByID(id, false)))
                timings.push_back(box->GetEnhancedTiming());
        return timings;
    }
    ScopedTestBoxClass fBoxClass;
    TempFolder fFolder;
};

TEST_F(EnhancedTimingFromAFile, OnlyAFileOlderThanTheChangeSetsEveryBox)
{
    struct Case
    {
        const char* name;
        const wchar_t* fileFormat;
        const wchar_t* version;
        const wchar_t* value;
        bool expected;
    };
    // Saved boxes carry their own timing as on. A row with value 0 that expects true therefore
    // shows the file's general flag being ignored, and the first row shows it overriding both
    // boxes. The 10.2 row needs a numeric comparison, since as text "10" sorts before "3".
    const Case cases[] = {
        {"older file, enhanced timing off", L"0", L"2.5", L"0", false},
        {"older file, enhanced timing on", L"0", L"2.5", L"1", true},
        {"older file of the version of the change", L"0", L"3.0", L"0", true},
        {"older file of a later version (10 > 3)", L"0", L"10.2", L"0", true},
        // This program's own files keep the flag in each box.
        {"a file of this program", L"1", L"1.0.0", L"0", true},
    };
    // Saved once before the loop, as opening a case replaces the boxes. Each case edits this same
    // text, so no change carries over to the next.
    const cppstring saved = SavedDocument();
    ASSERT_NE(cppstring::npos, saved.find(L"<MBLTessoraSource>"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cppstring text = WithTag(saved, L"AbsoluteVersion", c.fileFormat);
        text = WithTag(text, L"Version", c.version);
        text = WithTag(text, L"MBLCollectionEnhancedTiming", c.value);
        ASSERT_TRUE(OpenAsFileMenuDoes(fFolder.WriteFile("Timing.cmbl", ConvertWideToUTF8(text))));
        // The length is compared too, so exactly two boxes must be present after opening.
        EXPECT_EQ(std::vector<bool>(2, c.expected), BoxTimings());
    }
}

// --- Wireless sources after a wake-up ----------------------------------------------------

TEST_F(WirelessSources, AfterAWakeUpAListedSourceReconnectsAndAnUnlistedOneGetsTheLostSignalDialog)
{
    WirelessSource* listed = AddWireless(Wireless(L"00:0A:01"));
    WirelessSource* unlisted = AddWireless(Wireless(L"00:0A:02"));
    WirelessSource* offline = AddWireless(Wireless(L"00:0A:03"));
    // Its location is in the platform's list below, so the missing port is the only thing that
    // keeps this source from being reconnected.
    offline->SetPortRef(kNoPort);
    // Another kind on a listed location is not the wireless system's.
    auto* other = Add(new ScriptedSource(kStdTypeSourceMBLWendle, Server()));
    other->SetDevice(new ScriptedDevice(Wireless(L"00:0A:03")));
    other->SetPortRef(Wireless(L"00:0A:03"));
    VisiblePorts platform({Wireless(L"00:0A:09"), Wireless(L"00:0A:01", L"HNTX seen first"),
                           Wireless(L"00:0A:01", L"HNTX seen again"), Wireless(L"00:0A:03")});
    ScriptedDialogs dialogs({}, -6);
    // The units a scan found before the sleep are the known ones.
    GMBLQuistrelSource::ScanForBluetoothDevices(nullptr);

    // The scan has to come before this call. The fixture emptied the known list, and with no known
    // unit the listed source would get the dialog as well.
    fBrain.Get()->HandleWakeup();

    ASSERT_EQ(1u, listed->initPorts.size());
    EXPECT_EQ(L"HNTX seen first", listed->initPorts[0].displayName) << "the first port of its location";
    EXPECT_TRUE(listed->IsConnected());
    EXPECT_EQ(1, listed->Device()->openCalls);
    EXPECT_EQ(1u, CountPosted(kStdTypeAppBrain, 261, "ConnectMBLSource")) << "one source was connected";

    const std::vector<GShownDialog> shown = LostSignalDialogs(dialogs);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(unlisted->GetSourceDescription(false), shown[0].text);
    EXPECT_FALSE(unlisted->IsConnected());
    EXPECT_TRUE(unlisted->initPorts.empty());
    EXPECT_EQ(0, unlisted->Device()->openCalls);

    EXPECT_TRUE(offline->initPorts.empty()) << "a source without a port is passed over";
    EXPECT_EQ(0, offline->Device()->openCalls);
    EXPECT_EQ(0, other->Device()->openCalls);
}

TEST_F(WirelessSources, WithNoWirelessPortVisibleEveryWirelessSourceGetsTheDialog)
{
    WirelessSource* first = AddWireless(Wireless(L"00:0B:01"));
    WirelessSource* second = AddWireless(Wireless(L"00:0B:02"));
    // The sources stay unconnected after the first pass, so the second starts from the same state.
    for (bool withPlatform : {false, true})
    {
        SCOPED_TRACE(withPlatform ? "a platform that lists nothing" : "this platform");
        // A null pointer leaves the current platform in place. Otherwise the empty one is
        // installed for this pass and removed at its end.
        std::unique_ptr<VisiblePorts> platform(withPlatform ? new VisiblePorts({}) : nullptr);
        GMBLQuistrelSource::ScanForBluetoothDevices(nullptr);
        ScriptedDialogs dialogs;

        fBrain.Get()->HandleWakeup();

        const std::vector<GShownDialog> shown = LostSignalDialogs(dialogs);
        ASSERT_EQ(2u, shown.size());
        EXPECT_EQ(first->GetSourceDescription(false), shown[0].text);
        EXPECT_EQ(second->GetSourceDescription(false), shown[1].text);
        EXPECT_TRUE(first->initPorts.empty());
        EXPECT_EQ(0, first->Device()->openCalls + second->Device()->openCalls);
    }
}

TEST_F(WirelessSources, TheLostSignalDialogAnswersWhetherItEndedWithOK)
{
    WirelessSource* source = AddWireless(Wireless(L"00:0C:01"));
    EXPECT_FALSE(OSQuistrelLostSignalDialog(source->GetID())) << "without a hook";
    // Only -5 counts as OK; -6 and -4 both give false. The dialogs are made anew for each answer,
    // so exactly one is shown per pass.
    for (int answer : {-5, -6, -4})
    {
        ScriptedDialogs dialogs({answer});
        EXPECT_EQ(answer == -5, OSQuistrelLostSignalDialog(source->GetID())) << answer;
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(L"GQuistrelLostSignalDlg", dialogs.Shown()[0].kind);
    }
    ScriptedDialogs dialogs;
    EXPECT_FALSE(OSQuistrelLostSignalDialog(source->GetID() + 1000)) << "a source that is gone";
    EXPECT_TRUE(dialogs.Shown().empty());
}

// --- Live readouts off, and the question whether they run ----------------------------------

TEST_F(WirelessSources, MessagesTurnTheLiveReadoutsOffAndTellWhetherTheyRun)
{
    auto* source = Add(new ScriptedSource(kStdTypeSourceMBLWendle, Server()));
    ASSERT_EQ(0, source->AttachDevice(new ScriptedDevice()));
    auto* handler = new LiveHandler(source);
    source->SetCollectHandler(handler);
    // The call on the source reaches the handler's StartLiveReadouts, which only sets the flag the
    // next line asks about.
    source->MBLStartLiveReadouts();
    ASSERT_TRUE(source->AreLiveReadoutsRunning());

    bool running = false;
    // The answer is written through the pointer, while the return value only tells that the
    // message was handled. A null pointer is accepted and still gives 0.
    EXPECT_EQ(0, MessageToID(kStdTypeMBLBrain, kMsgAreLiveReadoutsRunning, &running));
    EXPECT_TRUE(running);
    EXPECT_EQ(0, MessageToID(kStdTypeMBLBrain, kMsgAreLiveReadoutsRunning, nullptr));

    for (const char* state : {"running", "already off"})
    {
        SCOPED_TRACE(state);
        fWindow->messages.clear();
        // Switched on again in each pass, so the check for off below also means something when the
        // readouts were already stopped.
        fCoordinator->SetLiveReadoutsEnabled(true);

        EXPECT_EQ(0, MessageToID(kStdTypeMBLBrain, kMsgTurnOffLiveReadouts, nullptr));

        EXPECT_EQ(1, handler->stops) << "stopped only while they ran";
        EXPECT_FALSE(source->AreLiveReadoutsRunning());
        EXPECT_FALSE(fCoordinator->GetLiveReadoutsEnabled());
        const std::vector<int>& sent = fWindow->messages;
        // Guards the step back of two from the end. Only the last two messages and their order
        // matter, and others may come before them.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ((std::vector<int>{kMsgLiveValuesChanged, kMsgRefreshMenus}),
                  std::vector<int>(sent.end() - 2, sent.end()));
    }
    // Preset to true, so the false that is expected must have been written by the message.
    running = true;
    MessageToID(kStdTypeMBLBrain, kMsgAreLiveReadoutsRunning, &running);
    EXPECT_FALSE(running);
}
}   // namespace wireless_sources
