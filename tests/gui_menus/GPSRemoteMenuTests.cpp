// Experiment › Remote Devices › GPS Receiver: the connected receivers that
// hold stored data are listed; choosing one downloads its lists, opens the
// "Retrieve Remote GPS Data..." dialog, and what the person chooses in it
// becomes a new data set.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGPSGarminRetrieveRemoteDataDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXDialog.h"
#include "tests/gps/GPSSourceTestSupport.h"
#include "tests/gui_menus/MenuTestSupport.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace gps_remote_menu
{
using Logic = GGPSGarminRetrieveRemoteDataDlg;

class GPSRemoteMenu : public MenuManagerTest
{
protected:
    GPSRemoteMenu() { Choose("FNew"); }
    // A destructor's body runs before its members go, so the sources are deleted while fDriver and
    // fClasses still exist. Sensors go first, then the sources, and last the messages still
    // queued, which would otherwise stay for the next test.
    ~GPSRemoteMenu() override
    {
        Brain()->GetMBLBrain()->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    // Stands for a person's choice of the named action. The queued messages are delivered before
    // it returns, so callers can check the outcome at once. A failed ASSERT leaves this helper
    // only; the calling test runs on.
    void Choose(const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(name);
        ASSERT_TRUE(action) << name;
        action->activate();
        DeliverAllPendingMessages();
    }
    // A receiver on a simulated serial port, connected as the coordinator
    // connects one, its stored data the scripted core's.
    ScriptedGPSCore* AddReceiver(const std::string& port)
    {
        auto receiver = std::make_shared<SimulatedGarminReceiver>(SimulatedGarminReceiver::Settings{},
                                                                  WorkerPacedClock::NowMs());
        EXPECT_TRUE(fDriver.AddPort(port, receiver));
        const cppstring name = ConvertUTF8ToWide(port);
        const GPortRef ref(0, name, name, 0, 0);
        const uint32_t id = Brain()->GetSourceServer()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &ref);
        auto* source = dynamic_cast<GMBLGPSGarminSource*>(Brain()->GetMBLBrain()->GetSourceByID(id, false));
        // On failure fSources is not extended, so an index into it matches the order of
        // AddReceiver calls only while each call succeeds. The tests assert on the returned core
        // for that reason.
        if (source == nullptr)
            return nullptr;
        source->OpenDevice(ref);
        auto* core = new ScriptedGPSCore(source);
        // Set after OpenDevice, so that the scripted core is the one in place when the collect
        // handler is created and when the menu asks for stored data.
        source->SetGPSCore(core);
        source->MBLCreateCollectHandler();
        fSources.push_back(source);
        return core;
    }
    // The labels of the submenu's receivers, as the person sees them.
    std::vector<std::string> Receivers() const
    {
        std::vector<std::string> labels;
        // GtkUIManager merges its menus in an idle callback; without this call the widgets read
        // below could still be those of the state before.
        fMenus.GetUIManager()->ensure_update();
        auto* menu = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(fMenus.GetMenuPath("RGPS")));
        if (menu == nullptr || menu->get_submenu() == nullptr)
            return labels;
        // The name test picks the numbered receiver items: "RGPS0" passes, the submenu's own
        // "RGPS" is too short, and the placeholder "RGP0" fails at its fourth character. Hidden
        // items are left out, as a leftover item may still be in the menu.
        for (Gtk::Widget* child : menu->get_submenu()->get_children())
            if (GTK_IS_ACTIVATABLE(child->gobj()) && child->get_visible())
                if (GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj())))
                    if (std::string(gtk_action_get_name(action)).compare(0, 4, "RGPS") == 0 &&
                        std::string(gtk_action_get_name(action)).size() > 4)
                        labels.push_back(gtk_action_get_label(action));
        return labels;
    }
    bool NoDevicesShown() const
    {
        Glib::RefPtr<Gtk::Action> none = fMenus.GetAction("RGP0");
        return none && none->is_visible();
    }
    // The coordinator's "Retrieve Remote Data" dialog confirmed, then the
    // script works the GPS receiver's own dialog.
    static void ThroughTheRemoteDialog(GDialogViewScript script)
    {
        // Two dialogs open one after the other, so the outer script installs the inner one before
        // it presses OK; afterwards would be too late. The script is captured by value because it
        // runs after this function has returned.
        SetNextDialogViewScript([script](LXDialog& view) {
            SetNextDialogViewScript(script);
            EndWithOK(view);
        });
    }
    std::vector<uint32_t> DataSets() const { return World()->GetVisibleDataSetIDs(); }
    // The data sets that are not among the earlier ones (the empty data set
    // of a new document gives way to the first retrieved one).
    std::vector<GDataSet*> Added(const std::vector<uint32_t>& before) const
    {
        // Compares by ID and keeps the order of the visible data sets. A data set that has
        // disappeared since is not reported, and an ID that cannot be resolved gives a null entry,
        // which is why callers check the pointer.
        std::vector<GDataSet*> added;
        for (uint32_t id : DataSets())
            if (std::find(before.begin(), before.end(), id) == before.end())
                added.push_back(World()->GetDataSetByID(id));
        return added;
    }
    static std::string Description(GMBLGPSGarminSource* source)
    {
        return ConvertWideToUTF8(source->GetSourceDescription(false));
    }

    // Members are destroyed in reverse order, so the source classes outlast the driver. fSources
    // holds plain pointers and deletes nothing; the sources end through the source server in the
    // destructor.
    ScopedDeviceSourceClasses fClasses;
    SimulatedSerialDriver fDriver;
    std::vector<GMBLGPSGarminSource*> fSources;
};

GPSPoint At(double latitude, double longitude, double altitude, int32_t time = 0, const wchar_t* name = L"")
{
    GPSPoint point;
    point.name = name;
    point.time = time;
    point.latitude = latitude;
    point.longitude = longitude;
    point.altitude = altitude;
    return point;
}

TEST_F(GPSRemoteMenu, OnlyReceiversWithStoredDataAreListed)
{
    // Opening the Experiment menu is what brings the receiver items up to date, so each test does
    // this before it reads or chooses one.
    fMenus.OnMenuActivate("EXPR");
    EXPECT_TRUE(Receivers().empty());
    EXPECT_TRUE(NoDevicesShown());

    ScriptedGPSCore* empty = AddReceiver("/dev/ttySIM0");
    ScriptedGPSCore* storing = AddReceiver("/dev/ttySIM1");
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(storing, nullptr);
    // Both receivers are connected and differ in this flag alone, so the list must shrink to
    // fSources[1].
    storing->storesData = true;
    fMenus.OnMenuActivate("EXPR");
    EXPECT_EQ((std::vector<std::string>{Description(fSources[1])}), Receivers());
    EXPECT_FALSE(NoDevicesShown());
    fMenus.OnMenuActivate("EXPR");
    EXPECT_EQ(1, storing->remoteChecks) << "the receiver is asked once, not at every opening";
}

TEST_F(GPSRemoteMenu, ChoosingTheReceiverRetrievesTheTrackChosenInTheDialog)
{
    // A second storing receiver makes the item number matter: "RGPS1" must reach fSources[1], with
    // its two tracks, and not fSources[0], with its single waypoint.
    ScriptedGPSCore* other = AddReceiver("/dev/ttySIM0");
    ScriptedGPSCore* core = AddReceiver("/dev/ttySIM1");
    ASSERT_NE(core, nullptr);
    other->storesData = true;
    other->storedWaypoints = {At(1.0, 2.0, 3.0, 0, L"1")};
    core->storesData = true;
    GPSPath untimed;
    untimed.name = L"Walk";
    untimed.points = {At(47.0, 8.0, 400.0), At(47.1, 8.1, 410.0)};
    GPSPath timed;
    timed.name = L"Run";
    timed.startTime = 1700000000;
    timed.points = {At(46.0, 7.0, 500.0, 0), At(46.5, 7.5, 510.0, 30), At(46.6, 7.6, 520.0, 60)};
    core->storedTracks = {untimed, timed};
    core->storedRoutes = {GPSPath()};
    core->storedRoutes[0].name = L"Home";

    fMenus.OnMenuActivate("EXPR");
    ASSERT_EQ((std::vector<std::string>{Description(fSources[0]), Description(fSources[1])}), Receivers());
    // Taken before the choice, so that whatever the retrieval creates can be told apart by its ID.
    const std::vector<uint32_t> before = DataSets();
    std::vector<std::string> offered;
    // The script runs inside Choose("RGPS1") below, while offered is still in scope, so capturing
    // it by reference holds.
    ThroughTheRemoteDialog([&offered](LXDialog& view) {
        EXPECT_EQ("Retrieve Remote GPS Data...", view.get_title());
        auto* tracks = dynamic_cast<Gtk::ToggleButton*>(FindControl(view, Logic::kTracksID));
        EXPECT_TRUE(tracks->get_active()) << "no waypoints: tracks come first";
        EXPECT_FALSE(FindControl(view, Logic::kWaypointsID)->is_sensitive());
        // The dialog has a fixed number of radio rows and shows just those it needs. With two
        // stored tracks the visible ones are "Walk" and "Run".
        for (int row = 0; row < Logic::kRowCount; ++row)
        {
            Gtk::Widget* radio = FindControl(view, Logic::kFirstRadioRowID + row);
            if (radio->get_visible())
                offered.push_back(dynamic_cast<Gtk::Button*>(radio)->get_label());
        }
        // Rows count from 0, so this is the second track, "Run"; taking the second shows that the
        // choice counts and not merely the first row.
        Click(view, Logic::kFirstRadioRowID + 1);
        EndWithOK(view);
    });
    Choose("RGPS1");
    // The script is used up when a dialog opens. One still waiting would mean that the checks
    // inside it did not run.
    EXPECT_FALSE(HasNextDialogViewScript()) << "the dialog was shown";
    EXPECT_EQ((std::vector<std::string>{"Walk", "Run"}), offered);
    const std::vector<GDataSet*> added = Added(before);
    ASSERT_EQ(1u, added.size());
    GDataSet* run = added.front();
    ASSERT_NE(run, nullptr);
    std::vector<cppstring> names;
    std::vector<double> latitudes;
    for (uint32_t id : run->GetColumnIDs(false))
        if (GColumn* column = run->GetColumn(id))
        {
            names.push_back(column->GetName());
            if (column->GetName() == GetStringByKey(L"IDSX_LATITUDE"))
                for (const GCell& cell : column->GetCells())
                    latitudes.push_back(cell.value);
        }
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ(GetStringByKey(L"IDSX_LATITUDE"), names[1]);
    EXPECT_EQ(GetStringByKey(L"IDSX_LONGITUDE"), names[2]);
    EXPECT_EQ(GetStringByKey(L"IDSX_ALTITUDE"), names[3]);
    // These are the latitudes of "Run"; "Walk" would have given 47.0 and 47.1. Exact comparison is
    // meant, since the values should pass through unchanged.
    EXPECT_EQ((std::vector<double>{46.0, 46.5, 46.6}), latitudes);
}

TEST_F(GPSRemoteMenu, SelectAllOnTheWaypointsOrCancel)
{
    ScriptedGPSCore* core = AddReceiver("/dev/ttySIM0");
    ASSERT_NE(core, nullptr);
    core->storesData = true;
    for (int i = 0; i < 12; ++i)
        core->storedWaypoints.push_back(At(45.0 + i, 7.0, 300.0, 0, (L"P" + std::to_wstring(i)).c_str()));
    // One empty track beside the waypoints gives the dialog two kinds to offer, so the check that
    // waypoints come first has something to decide.
    core->storedTracks = {GPSPath()};

    fMenus.OnMenuActivate("EXPR");
    const std::vector<uint32_t> before = DataSets();
    ThroughTheRemoteDialog([](LXDialog& view) {
        Click(view, Logic::kFirstRadioRowID);
        EndWithCancel(view);
    });
    Choose("RGPS0");
    EXPECT_FALSE(HasNextDialogViewScript());
    // A row was picked before Cancel, so this shows that the pick alone has no effect. It also
    // keeps the list valid as the starting point for the second half.
    EXPECT_EQ(before, DataSets()) << "Cancel adds nothing";

    fMenus.OnMenuActivate("EXPR");
    ThroughTheRemoteDialog([](LXDialog& view) {
        EXPECT_TRUE(dynamic_cast<Gtk::ToggleButton*>(FindControl(view, Logic::kWaypointsID))->get_active());
        Click(view, Logic::kSelectAllID);
        EndWithOK(view);
    });
    Choose("RGPS0");
    const std::vector<GDataSet*> added = Added(before);
    ASSERT_EQ(1u, added.size());
    GDataSet* run = added.front();
    ASSERT_NE(run, nullptr);
    // Stays 0 when no latitude column is found, so a missing column fails the count below instead
    // of slipping through.
    size_t rows = 0;
    for (uint32_t id : run->GetColumnIDs(false))
        if (GColumn* column = run->GetColumn(id))
            if (column->GetName() == GetStringByKey(L"IDSX_LATITUDE"))
                rows = column->GetCells().size();
    EXPECT_EQ(12u, rows);
}
}   // namespace gps_remote_menu
