// Experiment › Connect Interface for the wireless system: its manual-connect
// entry, which scans for units over Bluetooth, offers them in the selection
// dialog and connects the units ticked.
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/gui_menus/MenuTestSupport.h"
#include "tests/support/SimulatedQuistrelUnit.h"
#include "tests/usb/WendleTestSupport.h"

namespace wireless_connect_menu
{
namespace
{
const int kNo = -9;

// The ports the coordinator initialised wireless-system sources on.
std::vector<GPortRef>& InitPorts()
{
    static std::vector<GPortRef> ports;
    return ports;
}

// The wireless system's source, noting the port it is made for.
class NotingSource : public GMBLQuistrelSource
{
public:
    explicit NotingSource(GStdObject* parent) : GMBLQuistrelSource(parent) {}
    int32_t InitDevice(const GPortRef& port) override
    {
        InitPorts().push_back(port);
        return GMBLQuistrelSource::InitDevice(port);
    }
};

// The program's device kinds, the wireless system's sources made as
// NotingSource while it lives.
class ScopedNotingClass
{
public:
    ScopedNotingClass()
    {
        const GSourceClass* registered = FindSourceClassByType(kStdTypeSourceMBLQuistrel);
        EXPECT_NE(registered, nullptr);
        if (registered == nullptr)
            return;
        GSourceClass noting = *registered;
        noting.create = [](GStdObject* parent) -> GDataSource* { return new NotingSource(parent); };
        RegisterSourceClass(noting);
    }

private:
    // The program's device kinds, put back as they were afterwards.
    ScopedDeviceSourceClasses fClasses;
};

void ClickControl(LXDialog& view, int id)
{
    if (auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(id)))
        button->clicked();
}
}   // namespace

class WirelessConnectMenu : public MenuManagerTest
{
protected:
    // A document made as File › New makes it: devices connected to it are
    // set up.
    WirelessConnectMenu()
    {
        InitPorts().clear();
        GMBLQuistrelSource::GetKnownDevices().clear();
        Choose("FNew");
    }
    // The sources go before the unit and its platform (members).
    ~WirelessConnectMenu() override
    {
        Brain()->GetMBLBrain()->StopAllLiveReadouts();
        Brain()->GetMBLBrain()->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteAllSources();
        GMBLQuistrelSource::GetKnownDevices().clear();
        InitPorts().clear();
        DeleteAllPendingMessages();
    }
    void Open() { fMenus.OnMenuActivate("EXPR"); }
    void Choose(const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(name);
        ASSERT_TRUE(action) << name;
        action->activate();
        DeliverAllPendingMessages();
    }
    // The labels of the wireless system's items as the submenu shows them.
    std::vector<std::string> Labels() const { return PortItemLabels("EHNT", false); }
    static std::string ManualEntry() { return ConvertWideToUTF8(GetStringByKey(L"IDSX_BLUETOOTH_MANUAL_CONNECT_ENTRY")); }
    // The simulated unit in range, behind the Bluetooth seam.
    template <class Platform = SimulatedQuistrelPlatform> Platform& PlaceUnit()
    {
        fUnit.reset(new SimulatedQuistrelUnit());
        auto* platform = new Platform(fUnit.get());
        fPlatform.reset(platform);
        return *platform;
    }
    std::vector<GMBLSource*> WirelessSources() const
    {
        std::vector<GMBLSource*> sources;
        GMBLBrain* coordinator = Brain()->GetMBLBrain();
        for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel))
            sources.push_back(coordinator->GetSourceByID(id, true));
        return sources;
    }
    ScopedNotingClass fNoting;
    std::unique_ptr<SimulatedQuistrelUnit> fUnit;
    std::unique_ptr<SimulatedQuistrelPlatform> fPlatform;
};

// This platform has no Bluetooth: the submenu holds the manual-connect entry
// alone, and choosing it ends at once with nothing shown and nothing made.
TEST_F(WirelessConnectMenu, WithoutBluetoothOnlyTheManualEntryIsListedAndChoosingItEndsAtOnce)
{
    ScriptedDialogs dialogs;
    bool viewShown = false;
    SetNextDialogViewScript([&viewShown](LXDialog& view) {
        viewShown = true;
        view.response(Gtk::RESPONSE_CANCEL);
    });
    Open();
    EXPECT_EQ(std::vector<std::string>{ManualEntry()}, Labels());

    Choose("EHNT0");

    EXPECT_FALSE(viewShown);
    SetNextDialogViewScript(nullptr);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    EXPECT_TRUE(Brain()->GetMBLBrain()->GetMBLSourceIDs(0).empty());
    EXPECT_TRUE(InitPorts().empty());
}

// With the simulated unit in range: the entry scans, the dialog offers the
// unit ticked, and OK connects a wireless-system source on the unit's port.
// Once disconnected, the known unit has an entry of its own, which connects
// it without a scan.
TEST_F(WirelessConnectMenu, TheManualEntryScansOffersTheUnitAndConnectsIt)
{
    SimulatedQuistrelPlatform& platform = PlaceUnit();
    const GPortRef port = fUnit->GetPort();
    ScriptedDialogs dialogs;
    std::string title;
    std::string hidden;
    bool ticked = false;
    int openDialogs = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        openDialogs = GetMainWindow()->GetOpenDialogCount();
        if (auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(GSelectNamesDlg::kHiddenButtonID)))
            hidden = button->get_label();
        if (auto* row = dynamic_cast<Gtk::ToggleButton*>(view.GetControl(GSelectNamesDlg::kFirstCheckRowID)))
            ticked = row->get_active() && row->get_label() == ConvertWideToUTF8(port.displayName);
        ClickControl(view, kDialogOKControl);
    });
    Open();
    EXPECT_EQ(std::vector<std::string>{ManualEntry()}, Labels());

    Choose("EHNT0");

    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_SCAN_FOR_BLUETOOTH_DEVICES_TITLE")), title);
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_QUISTREL_SELECT_NAMES_HACK")), hidden);
    EXPECT_TRUE(ticked) << "the one unit found is preselected";
    EXPECT_EQ(1, openDialogs);
    EXPECT_EQ(std::vector<GPortRef>{port}, InitPorts()) << "one source made for the unit";
    std::vector<GMBLSource*> sources = WirelessSources();
    ASSERT_EQ(1u, sources.size());
    EXPECT_TRUE(sources[0]->IsConnected());
    EXPECT_EQ(port, sources[0]->GetPortRef());
    EXPECT_EQ(std::vector<GPortRef>{port}, GMBLQuistrelSource::GetKnownDevices());
    EXPECT_TRUE(dialogs.Shown().empty()) << "no question: the unit answered";
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());

    Open();
    EXPECT_EQ(std::vector<std::string>{ManualEntry()}, Labels()) << "a connected unit is not offered again";
    Choose("DisC0");
    ASSERT_TRUE(WirelessSources().empty());
    Open();
    EXPECT_EQ((std::vector<std::string>{ManualEntry(), ConvertWideToUTF8(port.displayName)}), Labels());

    platform.SetInRange(false);
    Choose("EHNT1");
    EXPECT_EQ((std::vector<GPortRef>{port, port}), InitPorts());
    sources = WirelessSources();
    ASSERT_EQ(1u, sources.size());
    EXPECT_TRUE(sources[0]->IsConnected());
    EXPECT_EQ(std::vector<GPortRef>{port}, GMBLQuistrelSource::GetKnownDevices()) << "no scan";
}

// The extra button of the dialog scans again and shows the dialog anew.
TEST_F(WirelessConnectMenu, TheExtraButtonScansAgain)
{
    PlaceUnit();
    ScriptedDialogs dialogs({kNo}, kNo);
    int shown = 0;
    std::function<void(LXDialog&)> script;
    script = [&](LXDialog& view) {
        ++shown;
        if (shown == 1)
        {
            SetNextDialogViewScript(script);
            ClickControl(view, GSelectNamesDlg::kHiddenButtonID);
        }
        else
            ClickControl(view, kDialogCancelControl);
    };
    SetNextDialogViewScript(script);
    Open();
    Choose("EHNT0");
    EXPECT_EQ(2, shown);
    EXPECT_TRUE(InitPorts().empty()) << "cancelled";
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

// Nothing in range: the question whether to scan again; yes scans again, no
// ends the scan with nothing made.
TEST_F(WirelessConnectMenu, WithNoUnitInRangeThePersonIsAskedWhetherToScanAgain)
{
    PlaceUnit().SetInRange(false);
    ScriptedDialogs dialogs({-8, kNo});
    Open();
    Choose("EHNT0");
    ASSERT_EQ(2u, dialogs.Shown().size());
    for (const GShownDialog& shown : dialogs.Shown())
    {
        EXPECT_EQ(L"YesNo", shown.kind);
        EXPECT_EQ(GetStringByKey(L"IDSX_QUISTREL_NO_DEVICES_FOUND"), shown.text);
    }
    EXPECT_TRUE(InitPorts().empty());
    EXPECT_TRUE(Brain()->GetMBLBrain()->GetMBLSourceIDs(0).empty());
}

// A platform that says why it found nothing: its text is the question.
class FailingScan : public SimulatedQuistrelPlatform
{
public:
    using SimulatedQuistrelPlatform::SimulatedQuistrelPlatform;
    std::vector<GPortRef> ScanForDevices(const cppstring&, cppstring* error) override
    {
        *error = L"The Bluetooth adapter is switched off.";
        return {};
    }
};

TEST_F(WirelessConnectMenu, ThePlatformsReasonIsTheQuestionWhenItFindsNothing)
{
    PlaceUnit<FailingScan>();
    ScriptedDialogs dialogs({kNo});
    Open();
    Choose("EHNT0");
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"The Bluetooth adapter is switched off.", dialogs.Shown()[0].text);
    EXPECT_TRUE(InitPorts().empty());
}
}   // namespace wireless_connect_menu
