// The sensor confirmation's rows and menus on a headless host, over scripted
// interfaces whose channels the test fills: the interface-and-channel menu
// across interfaces with its separators, the sensor menu of a family, the
// handlers without a selection, and what the list holds after each ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"
#include "tests/coordinator/SensorConflictTestSupport.h"
#include "tests/sensorconfirm/SensorConfirmationSupport.h"
#include "tests/support/AssertionSupport.h"

namespace sensor_confirmation_menus
{
using sensor_confirmation::ConfirmationHost;
using sensor_confirmation::D;
using sensor_conflicts::ConflictTestSource;

namespace
{
// A scripted interface with channels 1 to n named "CHk".
class ChannelsSource : public ConflictTestSource
{
public:
    explicit ChannelsSource(GStdObject* parent) : ConflictTestSource(parent) {}
    int32_t GetLastChannel() override { return lastChannel; }
    cppstring GetChannelShortName(int32_t channel) override { return L"CH" + std::to_wstring(channel); }
    int32_t lastChannel = 1;
};

// Catalogue entries of one family, made from the temperature sensor's: the
// first usable on the USB interface, the second only on the interface box.
void AddFamily()
{
    SensorRecord record;
    ASSERT_TRUE(GetSensorRecordByName(L"TMP", &record));
    record.SensorFamily = L"Kin";
    record.IDName = L"KIN_A";
    record.LocalName = L"Kin A";
    record.BaseID = 91;
    SensorCatalogue::Get().Append(record);
    record.IDName = L"KIN_B";
    record.LocalName = L"Kin B";
    record.BaseID = 92;
    record.WendleSourceSupported = false;
    record.TessoraSourceSupported = true;
    SensorCatalogue::Get().Append(record);
}
}   // namespace

class SensorConfirmationMenus : public sensor_conflicts::SensorConflictTest
{
protected:
    // A connected interface with the channels, each free unless given an
    // auto-ID.
    ChannelsSource* AddInterface(const std::string& name, int32_t channels, const std::map<int32_t, int32_t>& ids = {})
    {
        auto* source = new ChannelsSource(fBrain.Get()->GetSourceServer());
        fBrain.Get()->GetSourceServer()->AddSource(source);
        fNames[source->GetID()] = name;
        source->lastChannel = channels;
        const cppstring location = L"/dev/" + ConvertUTF8ToWide(name);
        auto* device = new ScriptedDevice(GPortRef(2, location, L"USB " + location, 2295, 3));
        for (int32_t channel = 1; channel <= channels; ++channel)
            device->channels[channel].autoID = ids.count(channel) != 0 ? ids.at(channel) : 0;
        EXPECT_EQ(0, source->AttachDevice(device));
        EXPECT_EQ(0, source->MBLTestConnection());
        return source;
    }
    // The dialog over the list, run by the script; the list as it came back.
    bool Run(std::vector<SensorConflict>* conflicts,
             const std::function<void(GSensorConflictDialog&, HeadlessDialog&)>& script)
    {
        fHost.script = script;
        std::vector<std::vector<AutoIDValue>> lists;
        SensorConflictRequest request;
        request.conflicts = conflicts;
        request.autoIDLists = &lists;
        GSensorConflictDialog dialog(&request);
        EXPECT_EQ(fHost.created, 1);
        return dialog.GetResult();
    }
    cppstring Entry(GMBLSource* source, int32_t channel)
    {
        // Channels without short names (a one-channel interface): the source alone.
        if (source->GetChannelShortName(channel).empty())
            return source->GetSourceDescription(false);
        return ReplaceAll(ReplaceAll(S(L"IDSX_CHANNEL_SOURCE"), S(L"IDSX_CHANNEL_SOURCE_CHANNEL"),
                                     source->GetChannelShortName(channel)),
                          S(L"IDSX_CHANNEL_SOURCE_SOURCE"), source->GetSourceDescription(false));
    }
    HeadlessDialog::Control& Control(int id) { return fHost.View().Get(id); }

    ConfirmationHost fHost;
    // A document source that no hardware stands for.
    uint32_t fDocumentSource = AddOffline("doc")->GetID();
};

// Two qualifying interfaces: the first's free channels, one separator, the
// second's; choosing the separator puts the menu back on the channel before.
TEST_F(SensorConfirmationMenus, TheChannelMenuListsEachInterfaceWithASeparatorBetween)
{
    ChannelsSource* a = AddInterface("a", 3, {{2, 10}});
    ChannelsSource* b = AddInterface("b", 1);
    std::vector<SensorConflict> conflicts = {Unfound(fDocumentSource, 1, L"TMP")};
    std::vector<std::pair<int32_t, int32_t>> entries;
    std::vector<int> afterSeparator;
    Run(&conflicts, [&](GSensorConflictDialog& dialog, HeadlessDialog& view) {
        EXPECT_EQ(Control(D::kChannelMenuID).items,
                  std::vector<cppstring>({Entry(a, 1), Entry(a, 3), S(L"IDSX_MENU_SEPARATOR"), Entry(b, 1)}));
        entries = dialog.GetRows()[0].channelMenuEntries;
        EXPECT_EQ(Control(D::kChannelMenuID).activeRow, 0) << "no target: the first channel";
        view.UserSelectRow(D::kChannelMenuID, 3);
        EXPECT_EQ(dialog.GetRows()[0].chosenChannelIndex, 3);
        view.UserSelectRow(D::kChannelMenuID, 2);
        afterSeparator = {Control(D::kChannelMenuID).activeRow, dialog.GetRows()[0].chosenChannelIndex};
    });
    const int32_t idA = int32_t(a->GetID()), idB = int32_t(b->GetID());
    EXPECT_EQ(entries, (std::vector<std::pair<int32_t, int32_t>>{{idA, 1}, {idA, 3}, {0, -1}, {idB, 1}}));
    EXPECT_EQ(afterSeparator, (std::vector<int>{3, 3}));
    EXPECT_EQ(S(L"IDSX_CHANNEL_SOURCE"), L"%CHANNEL% of %SOURCE%");
    EXPECT_EQ(Entry(a, 3), L"CH3 of " + a->GetSourceDescription(false));
}

// The record's target is preselected unless its channel holds another
// identified sensor; a first interface without a free channel opens the
// menu with a separator.
TEST_F(SensorConfirmationMenus, TheTargetIsPreselectedAndAFullFirstInterfaceLeadsWithASeparator)
{
    ChannelsSource* a = AddInterface("a", 1, {{1, 10}});
    ChannelsSource* b = AddInterface("b", 2);
    SensorConflict targeted = Unfound(fDocumentSource, 1, L"TMP");
    targeted.OnlineSourceID = b->GetID();
    targeted.OnlineChannel = 2;
    SensorConflict taken = targeted;
    taken.OfflineChannel = 2;
    taken.DetectedSensorOnChannel = true;
    std::vector<SensorConflict> conflicts = {targeted, taken};
    std::vector<int32_t> chosen;
    Run(&conflicts, [&](GSensorConflictDialog& dialog, HeadlessDialog&) {
        EXPECT_EQ(Control(D::kChannelMenuID).items,
                  std::vector<cppstring>({S(L"IDSX_MENU_SEPARATOR"), Entry(b, 1), Entry(b, 2)}));
        for (const SensorConflictRow& row : dialog.GetRows())
            chosen.push_back(row.chosenChannelIndex);
    });
    (void)a;
    // The taken one falls back on the first entry (0, a separator here).
    EXPECT_EQ(chosen, (std::vector<int32_t>{2, 0}));
}

// Two undetected sensors of one kind and one free channel: once the first is
// connected the second has nowhere to go; leaving gives false and an empty
// list, and the handlers do nothing without a selection.
TEST_F(SensorConfirmationMenus, AfterTheOnlyFreeChannelIsTakenTheSecondSensorCannotBeConnected)
{
    AddInterface("a", 1);
    std::vector<SensorConflict> conflicts = {Unfound(fDocumentSource, 1, L"TMP"), Unfound(fDocumentSource, 2, L"TMP")};
    std::vector<cppstring> channelItems;
    std::vector<bool> enabled;
    Run(&conflicts, [&](GSensorConflictDialog& dialog, HeadlessDialog& view) {
        EXPECT_EQ(Control(D::kUndetectedListID).items.size(), 2u);
        view.UserClick(D::kConnectButtonID);
        EXPECT_FALSE(fHost.Closed());
        EXPECT_EQ(Control(D::kUndetectedListID).items, std::vector<cppstring>({GetSensorDisplayName(L"TMP")}));
        EXPECT_EQ(Control(D::kActiveSensorsLabelID).text, GetSensorDisplayName(L"TMP") + L"\n");
        channelItems = Control(D::kChannelMenuID).items;
        for (int id : {int(D::kChannelMenuID), int(D::kSensorMenuID), int(D::kConnectButtonID)})
            enabled.push_back(Control(id).enabled);
        // Connect on the message entry, then every handler without a list
        // selection: nothing changes.
        view.UserClick(D::kConnectButtonID);
        Control(D::kUndetectedListID).selected.clear();
        Control(D::kUndetectedListID).activeRow = -1;
        dialog.OnUndetectedSensorSelected();
        dialog.OnSensorType();
        dialog.OnInterfaceAndChannel();
        dialog.OnConnect();
        EXPECT_FALSE(fHost.Closed());
        EXPECT_EQ(dialog.GetRows()[1].connected, false);
    });
    EXPECT_EQ(channelItems, std::vector<cppstring>({S(L"IDSX_LOCATE_SENSORS_NO_SOURCE_AVAILABLE")}));
    EXPECT_EQ(enabled, std::vector<bool>({false, false, false}));
    EXPECT_TRUE(conflicts.empty());
}

// Connecting the last undetected sensor closes the window: connected rows
// come back settled with their place and sensor, the others as they were.
TEST_F(SensorConfirmationMenus, ConnectingTheLastSensorWritesEveryRowBack)
{
    ChannelsSource* a = AddInterface("a", 2);
    const SensorConflict matched = Matched(fDocumentSource, 3, L"LGT", 12);
    const SensorConflict detected = Detected(a->GetID(), 2, L"PRS", 24);
    std::vector<SensorConflict> conflicts = {matched, Unfound(fDocumentSource, 1, L"TMP"), detected};
    const bool result = Run(&conflicts, [&](GSensorConflictDialog&, HeadlessDialog& view) {
        EXPECT_EQ(Control(D::kActiveSensorsLabelID).text, GetSensorDisplayName(L"LGT") + L"\n");
        view.UserSelectRow(D::kChannelMenuID, 1);
        view.UserClick(D::kConnectButtonID);
        EXPECT_TRUE(fHost.Closed());
    });
    EXPECT_TRUE(result);
    SensorConflict connected = Unfound(fDocumentSource, 1, L"TMP");
    connected.Kind = 0;
    connected.OnlineSourceID = a->GetID();
    connected.OnlineChannel = 2;
    connected.OnlineSensorIDName = L"TMP";
    EXPECT_EQ(Described(conflicts), Described({matched, connected, detected}));
    EXPECT_EQ(conflicts[1].Kind, 0);
}

// The sensor menu: the family's members, the preferred one selected; a
// member that offers no channel here rebuilds the row back on the preferred
// one; an empty preferred name, or an unknown sensor, leaves the controls
// disabled.
TEST_F(SensorConfirmationMenus, TheSensorMenuOffersTheFamilyAndFallsBackOnThePreferredMember)
{
    AddFamily();
    AddInterface("a", 2);
    SensorConflict kin = Unfound(fDocumentSource, 1, L"KIN_A");
    kin.SensorDisplayName = GetSensorNameForConflict(L"KIN_A");
    SensorConflict unpreferred = kin;
    unpreferred.OfflineChannel = 2;
    unpreferred.SensorDisplayName.clear();
    SensorConflict unknown = Unfound(fDocumentSource, 3, L"NO_SUCH_SENSOR");
    std::vector<SensorConflict> conflicts = {kin, unpreferred, unknown};
    struct Seen
    {
        std::vector<cppstring> sensors;
        cppstring active;
        int channelRow;
        bool enabled;
    };
    std::vector<Seen> seen;
    const auto note = [&] {
        seen.push_back({Control(D::kSensorMenuID).items, Control(D::kSensorMenuID).ActiveItem(),
                        Control(D::kChannelMenuID).activeRow, Control(D::kConnectButtonID).enabled});
    };
    Run(&conflicts, [&](GSensorConflictDialog&, HeadlessDialog& view) {
        view.UserSelectRow(D::kChannelMenuID, 1);
        view.UserSelectRow(D::kSensorMenuID, 1);   // Kin B: nothing on this interface
        note();
        view.UserSelectRow(D::kUndetectedListID, 1);
        note();
        view.UserSelectRow(D::kUndetectedListID, 2);
        note();
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].sensors, std::vector<cppstring>({L"Kin A", L"Kin B"}));
    EXPECT_EQ(seen[0].active, L"Kin A") << "back on the preferred member";
    EXPECT_EQ(seen[0].channelRow, 0);
    EXPECT_TRUE(seen[0].enabled);
    EXPECT_EQ(seen[1].active, L"<none>");
    EXPECT_FALSE(seen[1].enabled);
    EXPECT_TRUE(seen[2].sensors.empty());
    EXPECT_FALSE(seen[2].enabled);
}

// Help opens the sensor confirmation's page.
TEST_F(SensorConfirmationMenus, HelpOpensPage113)
{
    AddInterface("a", 1);
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    std::vector<SensorConflict> conflicts = {Unfound(fDocumentSource, 1, L"TMP")};
    Run(&conflicts, [&](GSensorConflictDialog& dialog, HeadlessDialog&) { dialog.OnHelp(); });
    SetOpenURLHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"SensorConfirmation.html"), cppstring::npos);
}

// A document sensor without a source: the automatic placement settles it
// without a place, and the coordinator's set-up takes that without an
// assertion.
TEST_F(SensorConfirmationMenus, ARowWithoutADocumentSourceIsSettledWithoutAPlace)
{
    ChannelsSource* a = AddInterface("a", 2, {{1, 10}});
    Attach(L"TMP", a->GetID(), 1);
    Attach(L"LGT", 0, 2);
    fDocument->SensorConflictEnabled = false;
    // An opened document of ours: its sensors are reconciled, its
    // collection settings kept.
    fDocument->CreatorApp = 2;
    fDocument->LoadedFromFile = true;
    std::vector<std::vector<AutoIDValue>> lists;
    fCoordinator->AutoIDAllSources(&lists, false, false);
    std::vector<std::vector<AutoIDValue>> extra;
    std::vector<SensorConflict> conflicts;
    IdentifySensorConflicts(&lists, &extra, &conflicts);
    ASSERT_EQ(std::count_if(conflicts.begin(), conflicts.end(),
                            [](const SensorConflict& c) { return c.Kind == 1 && c.OfflineSourceID == 0; }),
              1);
    int result = 1;
    EXPECT_FALSE(EndsInAssertion([&] { result = fCoordinator->AutoSetupAllLiveInterfaces(); }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fHost.runs, 0);
    EXPECT_EQ(fHost.destroyed, 1);
}


// Without confirmation every undetected sensor goes, in row order, to the
// first free channel of its menu that no earlier row took, with its
// preferred member, and a row without a document source gets no place and
// the blank name; no window runs.
TEST_F(SensorConfirmationMenus, WithoutConfirmationEachSensorTakesTheNextFreeChannel)
{
    fDocument->SensorConflictEnabled = false;
    ChannelsSource* a = AddInterface("a", 1);
    ChannelsSource* b = AddInterface("b", 2, {{1, 10}});
    SensorConflict light = Unfound(fDocumentSource, 2, L"LGT");
    light.SensorDisplayName = GetSensorNameForConflict(L"LGT");
    // The third has no document source: it is settled without a place.
    std::vector<SensorConflict> conflicts = {Unfound(fDocumentSource, 1, L"TMP"), light, Unfound(0, 3, L"TMP")};
    conflicts[0].SensorDisplayName = GetSensorNameForConflict(L"TMP");
    conflicts[2].SensorDisplayName = GetSensorNameForConflict(L"TMP");
    EXPECT_TRUE(Run(&conflicts, [&](GSensorConflictDialog&, HeadlessDialog&) {}));
    EXPECT_EQ(fHost.runs, 0);
    std::vector<std::string> placed;
    for (const SensorConflict& c : conflicts)
        placed.push_back(std::to_string(c.Kind) + " " + fNames[c.OnlineSourceID] + ":" +
                         std::to_string(c.OnlineChannel) + " " + ConvertWideToUTF8(c.OnlineSensorIDName));
    EXPECT_EQ(placed, (std::vector<std::string>{"0 a:1 TMP", "0 b:2 LGT", "0 -:-1 "}));
    (void)a;
    (void)b;
}

// The same with the second of three sensors without a free channel (a
// digital sensor where only analog channels are): the window runs, and no
// row is connected.
TEST_F(SensorConfirmationMenus, WithoutConfirmationASensorWithoutAFreeChannelRunsTheWindowWithNothingConnected)
{
    fDocument->SensorConflictEnabled = false;
    AddInterface("a", 3);
    std::vector<SensorConflict> conflicts = {Unfound(fDocumentSource, 1, L"TMP"), Unfound(fDocumentSource, 2, L"MD"),
                                             Unfound(fDocumentSource, 3, L"LGT")};
    size_t connected = 99;
    size_t listed = 0;
    const bool result = Run(&conflicts, [&](GSensorConflictDialog& dialog, HeadlessDialog&) {
        connected = size_t(std::count_if(dialog.GetRows().begin(), dialog.GetRows().end(),
                                         [](const SensorConflictRow& row) { return row.connected; }));
        listed = Control(D::kUndetectedListID).items.size();
    });
    EXPECT_EQ(fHost.runs, 1);
    EXPECT_EQ(connected, 0u);
    EXPECT_EQ(listed, 3u);
    EXPECT_FALSE(result);
    EXPECT_TRUE(conflicts.empty());
}

}   // namespace sensor_confirmation_menus
