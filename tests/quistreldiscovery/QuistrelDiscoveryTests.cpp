// The wireless units found over Bluetooth: the scan through the platform
// seam and its selection dialog, answered as the person answers it, the
// known-device list and its lookups, and the port list that offers units
// no source holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace quistrel_discovery
{
namespace
{
const int kOK = -5;
const int kCancel = -6;
const int kYes = -8;
const int kNo = -9;
// Taken from the dialog class rather than written as a number, so the scripted answer stays the id
// of the extra button if that id changes.
const int kScanAgain = GSelectNamesDlg::kHiddenButtonID;

// Ports made here can differ only in location and name. The type 3 is the same for all of them; a
// test that needs a disconnected port sets the type to -1 afterwards.
GPortRef Unit(const cppstring& location, const cppstring& name)
{
    return GPortRef(3, location, name, 0, 0);
}

// A Bluetooth platform whose scans answer the scripted lists in turn (the
// last one again once they run out), with an error text for every scan.
class ScriptedScans : public GBluetoothPlatform
{
public:
    // Members are initialized in the order they are declared, so the object registers itself last,
    // when its scripted lists, error text and counters are ready. What SetBluetoothPlatform
    // returns is kept for the destructor.
    explicit ScriptedScans(std::vector<std::vector<GPortRef>> scans, cppstring error = cppstring())
        : fScans(std::move(scans)), fError(std::move(error)), fFormer(SetBluetoothPlatform(this))
    {
    }
    // Puts the former platform back. Where two of these overlap they must go in reverse order of
    // creation, or a dead one would be registered again; as locals in a block they do.
    ~ScriptedScans() override { SetBluetoothPlatform(fFormer); }
    void Startup(GBluetoothDevice*) override {}
    void Shutdown(GBluetoothDevice*) override {}
    bool IsAvailable(bool) override { return true; }
    bool HasDevicePicker() override { return picker; }
    bool PickDevice(const cppstring& namePrefix, GPortRef* port) override
    {
        // The prefix is noted before the answer is decided, so even a pick that yields nothing
        // leaves a trace in prefixes.
        prefixes.push_back(namePrefix);
        if (picked.portType == -1)
            return false;
        *port = picked;
        return true;
    }
    std::vector<GPortRef> ScanForDevices(const cppstring& namePrefix, cppstring* error) override
    {
        prefixes.push_back(namePrefix);
        ++scans;
        // The error text is written on every scan when the caller gives a place for it, also when
        // it is empty, and independently of the list returned.
        if (error != nullptr)
            *error = fError;
        // Without this check size() - 1 below would wrap round to a huge number and the first scan
        // would index into an empty vector.
        if (fScans.empty())
            return {};
        // With two lists, scan 1 takes index 0, scan 2 index 1, and scan 3 takes min(2, 1) = 1,
        // the last list again. The counter has to be raised before this line for that to hold.
        return fScans[std::min(size_t(scans - 1), fScans.size() - 1)];
    }
    bool SetSynchronizedStart(bool) override { return true; }

    bool picker = false;
    // Left at its default, this means that nothing was picked: PickDevice then answers false and
    // does not touch the caller's port.
    GPortRef picked;
    int scans = 0;
    std::vector<cppstring> prefixes;

private:
    std::vector<std::vector<GPortRef>> fScans;
    cppstring fError;
    GBluetoothPlatform* fFormer;
};

// Keeps the order of the ports, so comparisons made with it also check the sorting.
std::vector<cppstring> Names(const std::vector<GPortRef>& ports)
{
    std::vector<cppstring> names;
    for (const GPortRef& port : ports)
        names.push_back(port.displayName);
    return names;
}

std::vector<cppstring> Kinds(const std::vector<GShownDialog>& shown)
{
    std::vector<cppstring> kinds;
    for (const GShownDialog& dialog : shown)
        kinds.push_back(dialog.kind);
    return kinds;
}
}   // namespace

// The list of known devices is static and outlives a test, so it is emptied before and after each
// one. Otherwise the units of one test would be offered in the next.
class QuistrelDiscovery : public ::testing::Test
{
protected:
    QuistrelDiscovery() { GMBLQuistrelSource::GetKnownDevices().clear(); }
    ~QuistrelDiscovery() override
    {
        // The editor set by Tick captures this fixture, so it has to be removed before the fixture
        // is gone.
        SetSelectNamesDialogEditor(nullptr);
        // Sources are deleted here in the body, while fBrain and its source server still exist;
        // members are destroyed only after the body has run.
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        GMBLQuistrelSource::GetKnownDevices().clear();
        DeleteAllPendingMessages();
    }
    // The person's ticks: each opening of the dialog notes the preselection
    // and replaces it by the next scripted one (kept as it came without).
    void Tick(std::vector<std::vector<int32_t>> ticks)
    {
        // The editor runs after Tick has returned, so the script and the position in it live on
        // the heap. Copies of the lambda share them and advance one common position.
        auto script = std::make_shared<std::vector<std::vector<int32_t>>>(std::move(ticks));
        auto next = std::make_shared<size_t>(0);
        SetSelectNamesDialogEditor([this, script, next](std::vector<int32_t>* chosen) {
            fPreselections.push_back(*chosen);
            // A script without entries keeps the preselection, while an entry that is itself empty
            // unticks everything. With {0} preselected, {} leaves {0} and {{}} gives no selection.
            if (*next < script->size())
                *chosen = (*script)[(*next)++];
        });
    }
    // A wireless-system source on the port, as a connection leaves it.
    GMBLQuistrelSource* AddSource(const GPortRef& port)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new GMBLQuistrelSource(server);
        // The source goes to the server, and the fixture's destructor removes it through
        // DeleteAllSources, so callers must not delete it. The port is set directly, without
        // InitDevice, so no device has to answer.
        server->AddSource(source);
        source->SetPortRef(port);
        return source;
    }
    static std::vector<cppstring> UnusedPorts(std::vector<int32_t>* kinds)
    {
        // The entry put in beforehand shows that GetUnusedPorts replaces the names it is given;
        // the expected lists do not contain it.
        std::vector<cppstring> names{L"left over"};
        GMBLQuistrelSource::GetUnusedPorts(&names, kinds);
        return names;
    }

    // Declared before fBrain, so the folder exists when the brain is built and is released only
    // after the brain is gone.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    // One entry for each opening of the selection dialog, holding what was ticked before the
    // script changed it. It grows until a test clears it.
    std::vector<std::vector<int32_t>> fPreselections;
};

// On this platform Bluetooth is unavailable: the scan ends at once, leaves
// the list it was given alone and shows nothing; the ports are only the
// manual-connect entry.
TEST_F(QuistrelDiscovery, WithoutBluetoothTheScanEndsAtOnceAndOnlyTheManualEntryIsOffered)
{
    ScriptedDialogs dialogs;
    // No scripted platform is installed in this test, so the scan meets the platform's own answer.
    std::vector<GPortRef> chosen{Unit(L"kept", L"kept")};
    EXPECT_FALSE(GMBLQuistrelSource::ScanForBluetoothDevices(&chosen));
    EXPECT_FALSE(GMBLQuistrelSource::ScanForBluetoothDevices(nullptr));
    EXPECT_EQ(std::vector<cppstring>{L"kept"}, Names(chosen));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(GMBLQuistrelSource::GetKnownDevices().empty());

    std::vector<int32_t> kinds{7};
    EXPECT_EQ(std::vector<cppstring>{GetStringByKey(L"IDSX_BLUETOOTH_MANUAL_CONNECT_ENTRY")}, UnusedPorts(&kinds));
    EXPECT_EQ((std::vector<int32_t>{7, 10}), kinds) << "the kinds are extended, not emptied";
    // The list of kinds is optional: with null the names are still filled in.
    EXPECT_EQ(1u, UnusedPorts(nullptr).size());
}

// The scan and its dialog by table: what the platform finds in each scan,
// the person's answers to the dialogs in turn and the ticks in each opening
// of the selection dialog.
TEST_F(QuistrelDiscovery, TheScanOffersTheUnitsFoundAndGivesThePortsChosen)
{
    const GPortRef a = Unit(L"00:16:A4:65:00:0A", L"TalbrixHNTX Alpha");
    const GPortRef b = Unit(L"00:16:A4:65:00:0B", L"TalbrixHNTX Bravo");
    const cppstring dialog = L"GSelectNamesDlg";
    const cppstring question = L"YesNo";
    struct Case
    {
        const char* name;
        std::vector<std::vector<GPortRef>> scans;
        cppstring error;
        std::vector<int> answers;
        // One entry for each opening of the dialog, as indexes into the sorted names. Scans that
        // find {b, a} still show Alpha as 0 and Bravo as 1, so the tick {1} takes Bravo.
        std::vector<std::vector<int32_t>> ticks;
        // True means that the dialog was closed with OK, even with nothing selected; Cancel gives
        // false.
        bool result;
        std::vector<cppstring> chosen;
        std::vector<cppstring> shown;
        std::vector<std::vector<int32_t>> preselections;
        int scanCount;
    };
    // The last case traced: the first scan finds only Alpha, which is preselected as {0}; the
    // script unticks it and presses the extra button. The second scan finds two units, so nothing
    // is preselected, and the tick {1} with OK gives Bravo.
    const std::vector<Case> cases = {
        {"one unit found is preselected and taken", {{a}}, L"", {kOK}, {}, true, {a.displayName}, {dialog}, {{0}}, 1},
        {"OK without a selection", {{a}}, L"", {kOK}, {{}}, true, {}, {dialog}, {{0}}, 1},
        {"two units, nothing preselected, sorted, both taken", {{b, a}}, L"", {kOK}, {{0, 1}}, true,
         {a.displayName, b.displayName}, {dialog}, {{}}, 1},
        {"two units, the second ticked", {{b, a}}, L"", {kOK}, {{1}}, true, {b.displayName}, {dialog}, {{}}, 1},
        {"cancelled", {{a}}, L"", {kCancel}, {}, false, {}, {dialog}, {{0}}, 1},
        {"the extra button scans again", {{a}, {a, b}}, L"", {kScanAgain, kOK}, {{}, {1}}, true, {b.displayName},
         {dialog, dialog}, {{0}, {}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The preselections pile up over the openings, so those of the case before have to go
        // first.
        fPreselections.clear();
        // Made anew for each case, so that the scan counter and the noted prefixes start from
        // nothing.
        ScriptedScans platform(c.scans, c.error);
        ScriptedDialogs dialogs(c.answers, kCancel);
        Tick(c.ticks);
        // A port already in the list must be gone afterwards, also after Cancel, where an empty
        // list is expected. Only a scan without Bluetooth leaves the list as it was.
        std::vector<GPortRef> chosen{Unit(L"stale", L"stale")};

        EXPECT_EQ(c.result, GMBLQuistrelSource::ScanForBluetoothDevices(&chosen));

        EXPECT_EQ(c.chosen, Names(chosen));
        EXPECT_EQ(c.shown, Kinds(dialogs.Shown()));
        EXPECT_EQ(c.preselections, fPreselections);
        EXPECT_EQ(c.scanCount, platform.scans);
        // The parentheses choose the constructor that repeats a value: a case with two scans
        // expects the prefix twice.
        EXPECT_EQ(std::vector<cppstring>(size_t(c.scanCount), kBluetoothDeviceNamePrefix), platform.prefixes);
        // Two scans give index min(2, 2) - 1 = 1, the second list. The known devices keep the
        // order in which the platform found them; sorting is left to the dialog.
        EXPECT_EQ(c.scans[std::min(size_t(c.scanCount), c.scans.size()) - 1], GMBLQuistrelSource::GetKnownDevices())
            << "the list is the last scan's";
        for (const GShownDialog& shown : dialogs.Shown())
            if (shown.kind == question)
                EXPECT_EQ(c.error.empty() ? GetStringByKey(L"IDSX_QUISTREL_NO_DEVICES_FOUND") : c.error, shown.text);
            else
            {
                EXPECT_EQ(GetStringByKey(L"IDSX_SCAN_FOR_BLUETOOTH_DEVICES_TITLE"), shown.title);
                // A find result of 0 means that the text begins with the instructions. The names
                // are part of the same text, so it cannot be compared as a whole.
                EXPECT_EQ(0u, shown.text.find(GetStringByKey(L"IDSX_SCAN_FOR_BLUETOOTH_DEVICES_INSTRUCTIONS")));
                EXPECT_EQ((std::vector<cppstring>{L"Cancel", L"OK", GetStringByKey(L"IDSX_QUISTREL_SELECT_NAMES_HACK")}),
                          shown.buttons);
            }
    }
}

TEST_F(QuistrelDiscovery, TheSelectionListsTheNamesInOrderAndAScanWithoutAListOnlyRefreshes)
{
    const GPortRef a = Unit(L"00:0A", L"TalbrixHNTX Alpha");
    const GPortRef b = Unit(L"00:0B", L"TalbrixHNTX Bravo");
    ScriptedScans platform({{b, a}});
    ScriptedDialogs dialogs({kCancel});
    std::vector<GPortRef> chosen;
    GMBLQuistrelSource::ScanForBluetoothDevices(&chosen);
    ASSERT_EQ(1u, dialogs.Shown().size());
    const cppstring& text = dialogs.Shown()[0].text;
    // The platform found Bravo first, so Alpha standing earlier in the text shows that the dialog
    // sorted the names.
    EXPECT_LT(text.find(a.displayName), text.find(b.displayName));

    // False here does not mean that no scan took place, as the next line shows: it says that no
    // ports were chosen.
    EXPECT_FALSE(GMBLQuistrelSource::ScanForBluetoothDevices(nullptr));
    EXPECT_EQ(2, platform.scans);
    EXPECT_EQ(1u, dialogs.Shown().size()) << "no dialog without a list";
    // Still in the order found, Bravo first: the sorting for the dialog does not reach the stored
    // list.
    EXPECT_EQ((std::vector<GPortRef>{b, a}), GMBLQuistrelSource::GetKnownDevices());
}

// A platform with its own chooser: the unit picked joins the list once and
// is the only one chosen; without a list to fill nothing is asked.
TEST_F(QuistrelDiscovery, APickedUnitJoinsTheListOnce)
{
    const GPortRef a = Unit(L"00:0A", L"TalbrixHNTX Alpha");
    ScriptedScans platform({});
    platform.picker = true;
    EXPECT_FALSE(GMBLQuistrelSource::ScanForBluetoothDevices(nullptr));
    // Both PickDevice and ScanForDevices note the prefix, so an empty list proves that neither was
    // called.
    EXPECT_TRUE(platform.prefixes.empty());

    std::vector<GPortRef> chosen;
    EXPECT_FALSE(GMBLQuistrelSource::ScanForBluetoothDevices(&chosen)) << "nothing picked";
    platform.picked = a;
    // The second round picks the same unit again, which must not enter the known devices twice.
    // The stale port put in each time shows that the caller's list is replaced, not extended.
    for (int round = 0; round < 2; ++round)
    {
        chosen = {Unit(L"stale", L"stale")};
        EXPECT_TRUE(GMBLQuistrelSource::ScanForBluetoothDevices(&chosen));
        EXPECT_EQ(std::vector<GPortRef>{a}, chosen);
    }
    EXPECT_EQ(std::vector<GPortRef>{a}, GMBLQuistrelSource::GetKnownDevices());
    // With a picker the platform's scan is not used at all, not even when nothing was picked.
    EXPECT_EQ(0, platform.scans);
}

// A unit held by a connected source is not offered again; one whose source
// was disconnected is, and a source of another kind holds none.
TEST_F(QuistrelDiscovery, OnlyUnitsNoConnectedSourceHoldsAreOffered)
{
    const GPortRef a = Unit(L"00:0A", L"TalbrixHNTX Alpha");
    const GPortRef b = Unit(L"00:0B", L"TalbrixHNTX Bravo");
    const GPortRef c = Unit(L"00:0C", L"TalbrixHNTX Charlie");
    // GetKnownDevices gives a reference, so the list can be set here without a scan.
    GMBLQuistrelSource::GetKnownDevices() = {a, b, c};
    AddSource(a);
    GPortRef disconnected = b;
    // Only the type changes; location and name remain those of Bravo. The unit is therefore free
    // because of the type -1 and not because its port no longer matches.
    disconnected.portType = -1;
    AddSource(disconnected);
    // This source holds Charlie's port exactly as the first one holds Alpha's, but its kind is
    // another, so Charlie must still be offered.
    auto* other = new ScriptedSource(kStdTypeSourceMBLWendle, fBrain.Get()->GetSourceServer());
    fBrain.Get()->GetSourceServer()->AddSource(other);
    other->SetPortRef(c);

    EXPECT_EQ((std::vector<cppstring>{b.displayName, c.displayName}),
              GMBLQuistrelSource::GetUnopenedPotentialDeviceNames());
    std::vector<int32_t> kinds;
    EXPECT_EQ((std::vector<cppstring>{GetStringByKey(L"IDSX_BLUETOOTH_MANUAL_CONNECT_ENTRY"), b.displayName,
                                      c.displayName}),
              UnusedPorts(&kinds));
    // One kind for every name, the manual entry at the front included, so the two lists stay
    // parallel when both start empty.
    EXPECT_EQ((std::vector<int32_t>{10, 10, 10}), kinds);

    // The scan offers the same names.
    ScriptedScans platform({{a, b, c}});
    ScriptedDialogs dialogs({kCancel});
    std::vector<GPortRef> chosen;
    GMBLQuistrelSource::ScanForBluetoothDevices(&chosen);
    ASSERT_EQ(1u, dialogs.Shown().size());
    // The scan did find Alpha, but its source is still connected, so the dialog must leave it out.
    EXPECT_EQ(cppstring::npos, dialogs.Shown()[0].text.find(a.displayName));
}

TEST_F(QuistrelDiscovery, ASourceOfTheWirelessKindThatIsNotOneIsAnAssertion)
{
    GMBLQuistrelSource::GetKnownDevices() = {Unit(L"00:0A", L"TalbrixHNTX Alpha")};
    // A source that reports the wireless kind without being a GMBLQuistrelSource. The kind alone
    // must not be enough to treat it as one.
    auto* wrong = new ScriptedSource(kStdTypeSourceMBLQuistrel, fBrain.Get()->GetSourceServer());
    fBrain.Get()->GetSourceServer()->AddSource(wrong);
    TraceCapture trace;
    EXPECT_TRUE(EndsInAssertion([] { GMBLQuistrelSource::GetUnopenedPotentialDeviceNames(); }));
}

// The lookups: exact text, the first of two with one location, and a miss
// that leaves the port alone.
TEST_F(QuistrelDiscovery, TheLookupsFindTheFirstKnownUnitWithExactlyThatText)
{
    const GPortRef first = Unit(L"00:0A", L"TalbrixHNTX First");
    const GPortRef second = Unit(L"00:0A", L"TalbrixHNTX Second");
    // Both units have the same location, so the order in this list decides which of them a lookup
    // by location returns.
    GMBLQuistrelSource::GetKnownDevices() = {first, second};
    struct Case
    {
        bool byLocation;
        const wchar_t* text;
        bool found;
        GPortRef expected;
    };
    // Put into the port before each lookup, so that a miss which wrote anything would show.
    const GPortRef untouched = Unit(L"untouched", L"untouched");
    // The misses are near ones: a letter in the other case, a trailing blank, empty text, and a
    // beginning that both display names share.
    const Case cases[] = {
        {true, L"00:0A", true, first},
        {true, L"00:0a", false, untouched},
        {true, L"00:0A ", false, untouched},
        {true, L"", false, untouched},
        {false, L"TalbrixHNTX Second", true, second},
        {false, L"TalbrixHNTX", false, untouched},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.text));
        GPortRef port = untouched;
        const bool found = c.byLocation ? GMBLQuistrelSource::FindKnownPortByLocation(c.text, &port)
                                        : GMBLQuistrelSource::FindKnownPortByDisplayName(c.text, &port);
        EXPECT_EQ(c.found, found);
        EXPECT_EQ(c.expected, port);
    }
}
// The ports the coordinator made wireless-system sources for.
std::vector<GPortRef>& MadePorts()
{
    // The sources are made inside the coordinator, where a test cannot reach them, so they note
    // their ports in this shared list. It outlives a test and has to be cleared between cases.
    static std::vector<GPortRef> ports;
    return ports;
}

class NotingQuistrelSource : public GMBLQuistrelSource
{
public:
    explicit NotingQuistrelSource(GStdObject* parent) : GMBLQuistrelSource(parent) {}
    int32_t InitDevice(const GPortRef& port) override
    {
        // Noted before the real InitDevice runs, so an attempt counts whether or not the device
        // then answers.
        MadePorts().push_back(port);
        return GMBLQuistrelSource::InitDevice(port);
    }
};

// A remembered wireless unit when a document opens: looked up among the
// known units, and when it is not there one scan refreshes them first.
class RememberedUnit : public QuistrelDiscovery
{
protected:
    // The program's device kinds, put back as they were afterwards.
    ScopedDeviceSourceClasses fClasses;
    RememberedUnit()
    {
        MadePorts().clear();
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, new HeadlessSourceWindow(fBrain.Get()));
        const GSourceClass* registered = FindSourceClassByType(kStdTypeSourceMBLQuistrel);
        // Not an ASSERT, because the fatal assertions of googletest cannot be used in a
        // constructor; the return below takes its place.
        EXPECT_NE(registered, nullptr);
        if (registered == nullptr)
            return;
        // A copy of the registered entry in which only the factory is replaced, so the coordinator
        // finds everything else about the kind unchanged.
        GSourceClass noting = *registered;
        noting.create = [](GStdObject* parent) -> GDataSource* { return new NotingQuistrelSource(parent); };
        RegisterSourceClass(noting);
        // The first run is past: remembered units are reopened from then on.
        fBrain.Get()->GetMBLBrain()->InitAndConnect();
    }
    ~RememberedUnit() override { MadePorts().clear(); }
    void Remember(const cppstring& location)
    {
        // Written as the name of the kind, a semicolon, the location and a closing semicolon. It
        // replaces the former value, so exactly one unit is remembered.
        fBrain.Get()->GetPreferences()->LastGoodAutoOpenPortNames =
            GetStdTypeName(kStdTypeSourceMBLQuistrel) + L";" + location + L";";
    }
};

TEST_F(RememberedUnit, AnUnknownLocationGetsOneScanAndThenALookup)
{
    const GPortRef a = Unit(L"00:16:A4:65:00:0A", L"TalbrixHNTX Alpha");
    const GPortRef b = Unit(L"00:16:A4:65:00:0B", L"TalbrixHNTX Bravo");
    struct Case
    {
        const char* name;
        const char* setting;
        std::vector<GPortRef> known;
        std::vector<GPortRef> found;
        int scans;
        std::vector<GPortRef> made;
    };
    // The first case lets the scan find only Bravo, so a source made for Alpha can come only from
    // the known list. In the last one Alpha is known, yet the setting 0.5 does not count as on and
    // nothing is made.
    const std::vector<Case> cases = {
        {"known: no scan", "1", {a}, {b}, 0, {a}},
        {"not known: found by the scan", "1", {b}, {b, a}, 1, {a}},
        {"not known and not found", "1", {}, {b}, 1, {}},
        {"the setting off", "0.5", {a}, {a}, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedStrings setting(std::string("IDSX_QUISTREL_OPEN_ON_INIT_AND_CONNECT \"") + c.setting + "\"\n");
        ASSERT_TRUE(setting.IsRead());
        ScriptedScans platform({c.found});
        ScriptedDialogs dialogs;
        GMBLQuistrelSource::GetKnownDevices() = c.known;
        MadePorts().clear();
        Remember(a.location);

        fBrain.Get()->GetMBLBrain()->InitAndConnect();

        EXPECT_EQ(c.scans, platform.scans);
        EXPECT_EQ(c.made, MadePorts());
        // The scan for a remembered unit must run without its selection dialog, since nobody asked
        // for it.
        EXPECT_TRUE(dialogs.Shown().empty());
        // A source left over would still hold Alpha's port when the next case begins.
        fBrain.Get()->GetMBLBrain()->DestroyAllSources();
    }
}
}   // namespace quistrel_discovery
