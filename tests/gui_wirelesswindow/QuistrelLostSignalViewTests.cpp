// The wireless system's lost-signal dialog's live view over the simulated
// unit on its test link: laid out as its table gives it, opened by the
// link's lost-connection message and by a wake-up that finds no unit, and
// its three buttons worked as a person would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GQuistrelLostSignalDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXQuistrelLostSignalDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/quistrel/QuistrelTestSupport.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace quistrel_lost_signal_view
{
// The suite's shown-window environment is set up once, by the window tests.
using Logic = GQuistrelLostSignalDlg;

// Drives the lost-signal dialog through a real coordinator and a simulated unit, and checks both
// the view and what becomes of the sources. A test connects the unit, installs a script for the
// next dialog view, then opens the dialog by the factory, a lost-link message or a wake-up. The
// script runs while the dialog is open and presses its buttons, so the script must be set before
// the dialog is opened. Afterwards the test reads the factory's answer, the source's port type,
// where -1 is offline, and the sensors left.
cppstring Question(const cppstring& name)
{
    // The first string is the whole question and the second the placeholder inside it; an empty
    // name just takes the placeholder out.
    return ReplaceAll(GetStringByKey(L"IDSX_COULD_NOT_CONNECT_BLUETOOTH"),
                      GetStringByKey(L"IDSX_COULD_NOT_CONNECT_DEVICE"), name);
}

// The source ID the shown lost-signal view keeps.
uint32_t ViewSource(LXDialog& view) { return dynamic_cast<LXQuistrelLostSignalDlg&>(view).GetLogic().GetSourceID(); }

// Writes a PNG of the view when KELMORA_TEST_SHOTS names a folder, and otherwise does nothing. The
// assertion inside ends only this helper; the calling test goes on, marked as failed.
void WriteShot(LXDialog& view, const std::string& name)
{
    const char* folder = std::getenv("KELMORA_TEST_SHOTS");
    if (folder == nullptr || !view.get_window())
        return;
    ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
    int width = 0, height = 0;
    view.get_window()->get_size(width, height);
    // With no destination given, GDK allocates a new pixbuf, or returns null when it can't read
    // the window.
    GdkPixbuf* raw = gdk_pixbuf_get_from_drawable(nullptr, view.get_window()->gobj(), nullptr, 0, 0, 0, 0, width,
                                                  height);
    // The wrapper takes over the reference from the call above, so the pixbuf is freed at the end
    // of this statement.
    if (raw != nullptr)
        Glib::wrap(raw)->save(std::string(folder) + "/" + name + ".png", "png");
}

// Each test gets its own application brain, menus and simulated unit. The tests act through the
// coordinator, and the destructor empties what they leave in it.
class QuistrelLostSignalView : public ::testing::Test
{
protected:
    QuistrelLostSignalView() : fPlatform(&fUnit), fClock(&fUnit) { DrainEvents(); }
    ~QuistrelLostSignalView() override
    {
        // Dropped first, because a script left unused may hold references to locals of a test that
        // has ended.
        SetNextDialogViewScript(nullptr);
        Coordinator()->StopAllLiveReadouts();
        // Sensors go before the sources they belong to, and messages still queued are then
        // discarded, not delivered, so that none is handled after its objects are gone.
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        // This list is reached through the class, not through a fixture member, so it would carry
        // over into the next test.
        GMBLQuistrelSource::GetKnownDevices().clear();
        DrainEvents();
    }

    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    // File > New, then the coordinator connects the unit (force only) as
    // Connect Interface has it do.
    uint32_t Connect(const GPortRef& port)
    {
        // Only the first call makes a new document; a test that connects again in a loop goes on
        // in the same one.
        if (!fStarted)
        {
            ChooseMenuItem(fMenus, "FILE", "FNew");
            DrainEvents();
            fStarted = true;
        }
        Coordinator()->StopAllLiveReadouts();
        fUnit.SetMemory(0xFF, SimulatedQuistrelUnit::kMainMemorySize - 1, {0x80});
        const uint32_t id = Coordinator()->CreateMBLSource(kStdTypeSourceMBLQuistrel, port);
        // An EXPECT, since ASSERT can't be used in a function that returns a value; callers get 0
        // if the creation failed.
        EXPECT_NE(id, 0u);
        DeliverAllPendingMessages();
        // Stopped a second time, after the creation messages are delivered, so that the test
        // starts with no live readout running.
        Coordinator()->StopAllLiveReadouts();
        DrainEvents();
        return id;
    }
    GMBLSource* Source(uint32_t id) const { return Coordinator()->GetSourceByID(id, false); }
    std::vector<uint32_t> Sources() const { return Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel); }
    size_t SensorCount(uint32_t id) const { return Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, id).size(); }
    // The test link reports the unit's connection lost (message 317).
    void LoseLink()
    {
        // The message is posted and then delivered at once, so a dialog it opens has run and
        // closed by the time this method returns.
        const GPortRef port = fUnit.GetPort();
        PostDisconnectMessage(&port);
        DeliverAllPendingMessages();
        DrainEvents();
    }

    // The order matters: the platform and the clock are built with the unit's address, so the unit
    // is declared before them and destroyed after them. The brain comes first and so outlives the
    // rest.
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    quistrel_test::ScopedQuistrelSourceClass fClass;
    SimulatedQuistrelUnit fUnit;
    SimulatedQuistrelPlatform fPlatform;
    quistrel_test::QuistrelTestClock fClock;
    bool fStarted = false;
};

TEST_F(QuistrelLostSignalView, TheViewIsLaidOutAsItsTableGivesIt)
{
    const uint32_t id = Connect(fUnit.GetPort());
    ASSERT_NE(Source(id), nullptr);
    // Built and shown directly, not through the factory, so no script or dialog answer is involved
    // and the view stays up while it is measured.
    LXQuistrelLostSignalDlg view(id);
    view.show();
    DrainEvents();
    WriteShot(view, "lost-signal");
    EXPECT_EQ(ConvertWideToUTF8(Source(id)->GetSourceDescription(false)), view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(264, width);
    EXPECT_EQ(166, height);
    Gtk::Label& message = view.GetMessage();
    EXPECT_EQ("Communication with this device has been lost.  If you wish to attempt a reconnection, make sure the "
              "device is powered and is in range.",
              message.get_text());
    EXPECT_TRUE(message.get_line_wrap());
    EXPECT_EQ(Gtk::JUSTIFY_LEFT, message.get_justify());
    struct Placed
    {
        int id, x, y;
        const char* text;
    };
    // Positions are those in the fixed container; the width of 172 and height of 28 are common to
    // all three and checked in the loop.
    const Placed buttons[] = {{Logic::kRemoveID, 44, 94, "Remove HNTX"},
                              {Logic::kTakeOfflineID, 46, 128, "Take HNTX Offline"},
                              {Logic::kReconnectID, 46, 162, "Attempt Reconnection"}};
    for (const Placed& p : buttons)
    {
        auto* button = dynamic_cast<Gtk::Button*>(FindControl(view, p.id));
        ASSERT_NE(nullptr, button) << p.id;
        EXPECT_EQ(p.text, button->get_label());
        EXPECT_TRUE(button->get_use_underline());
        // Starting at -1 keeps a property that was not read from passing as a position.
        gint x = -1, y = -1;
        gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(button->gobj()), "x", &x, "y", &y,
                                nullptr);
        int w = 0, h = 0;
        button->get_size_request(w, h);
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
        EXPECT_EQ(172, w);
        EXPECT_EQ(28, h);
        EXPECT_FALSE(button->has_default());
        // The allocated area is compared, not the requested size: the last button ends at 162 + 28
        // = 190, beyond the requested height of 166, so it is whole only if the layout gives the
        // container more room.
        const Gtk::Allocation area = view.GetFixed().get_allocation();
        const Gtk::Allocation shown = button->get_allocation();
        EXPECT_LE(shown.get_y() + shown.get_height(), area.get_y() + area.get_height()) << p.text << " is cut";
    }
    gint lx = -1, ly = -1;
    gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(message.gobj()), "x", &lx, "y", &ly,
                            nullptr);
    EXPECT_EQ(8, lx);
    EXPECT_EQ(4, ly);
    EXPECT_TRUE(view.get_action_area()->get_children().empty());
    EXPECT_EQ(nullptr, FindControl(view, 10000));
    view.hide();
}

// The link's lost message opens the view: Remove deletes the source and its
// sensors and the dialog ends with OK.
TEST_F(QuistrelLostSignalView, TheLinksLostMessageOpensItAndRemoveDeletesTheSource)
{
    const uint32_t id = Connect(fUnit.GetPort());
    ASSERT_GT(SensorCount(id), 0u);
    // Counted so that the test fails if the dialog never opens, in which case the checks inside
    // the script would not run at all.
    int runs = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        ++runs;
        EXPECT_EQ(id, ViewSource(view));
        EXPECT_EQ(1, GetMainWindow()->GetOpenDialogCount());
        Click(view, Logic::kRemoveID);
    });
    LoseLink();
    EXPECT_EQ(1, runs);
    EXPECT_EQ(nullptr, Source(id));
    EXPECT_TRUE(Sources().empty());
    EXPECT_EQ(0u, SensorCount(id));
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

TEST_F(QuistrelLostSignalView, TheFactoryAnswersOKForEachActionAndFalseWhenClosed)
{
    // The script is set anew for each opening below, as each one is meant for the next view only.
    const uint32_t id = Connect(fUnit.GetPort());
    SetNextDialogViewScript([](LXDialog& view) { Click(view, Logic::kTakeOfflineID); });
    EXPECT_TRUE(OSQuistrelLostSignalDialog(id));
    EXPECT_EQ(-1, Source(id)->GetPortType());
    EXPECT_GT(SensorCount(id), 0u) << "sensors and columns kept";

    // A copy taken after going offline, to compare with the port once the dialog has been closed
    // without a choice.
    const GPortRef port = Source(id)->GetPortRef();
    SetNextDialogViewScript([](LXDialog& view) { CloseByWindowManager(view); });
    EXPECT_FALSE(OSQuistrelLostSignalDialog(id));
    EXPECT_TRUE(port == Source(id)->GetPortRef()) << "closing changes nothing";
    EXPECT_FALSE(OSQuistrelLostSignalDialog(id + 1000)) << "no such source";
}

// Out of range the scan finds nothing: the question names the port (an
// empty name leaves none), No keeps the dialog with the source offline,
// and Take Offline then does no harm.
TEST_F(QuistrelLostSignalView, AReconnectionThatFindsNothingAsksAndNoKeepsTheDialogOpen)
{
    for (const cppstring& name : {cppstring(L"TalbrixHNTX 6501"), cppstring()})
    {
        SCOPED_TRACE(ConvertWideToUTF8(name));
        const uint32_t id = Connect(fUnit.GetPort());
        ASSERT_NE(Source(id), nullptr);
        GPortRef port = Source(id)->GetPortRef();
        // The name is changed on a copy and handed back to the source, which is where the question
        // is expected to take it from.
        port.displayName = name;
        Source(id)->SetPortRef(port);
        fPlatform.SetInRange(false);
        // -9 is GTK's response for No, the answer to the one question expected.
        ScriptedDialogs dialogs({-9});
        TraceCapture traces;
        bool openAfterNo = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            Click(view, Logic::kReconnectID);
            // Read between the two clicks, while the script still runs: the question has been
            // answered by then, and the flag stays false if the dialog closed or the script never
            // ran.
            openAfterNo = view.get_visible();
            EXPECT_EQ(-1, Source(id)->GetPortType()) << "offline after the attempt";
            Click(view, Logic::kTakeOfflineID);
        });
        EXPECT_TRUE(OSQuistrelLostSignalDialog(id));
        EXPECT_TRUE(openAfterNo);
        std::vector<GShownDialog> questions;
        for (const GShownDialog& shown : dialogs.Shown())
            if (shown.kind == L"YesNo")
                questions.push_back(shown);
        ASSERT_EQ(1u, questions.size());
        EXPECT_EQ(Question(name), questions[0].text);
        EXPECT_EQ(-1, Source(id)->GetPortType());
        // Still the one source, so the failed scan made no new one.
        EXPECT_EQ((std::vector<uint32_t>{id}), Sources());
        EXPECT_GT(SensorCount(id), 0u);
        EXPECT_EQ(cppstring::npos, traces.Text().find(L"no longer exists"));
        // The next pass expects its own source to be the only one and needs the unit in range to
        // connect, so both are put back.
        Coordinator()->DestroyMBLSource(id, true);
        fPlatform.SetInRange(true);
    }
}

// Yes scans again; the unit, back in range, is found by its location: the
// coordinator makes a new source for it, connected, and the dialog ends
// with OK; the old source stays offline.
TEST_F(QuistrelLostSignalView, YesScansAgainAndTheFoundUnitGetsANewConnectedSource)
{
    const uint32_t id = Connect(fUnit.GetPort());
    fPlatform.SetInRange(false);
    int questions = 0;
    // The unit comes back into range while the question is open, before Yes is returned. The first
    // scan thus finds nothing and the second finds the unit; -8 is GTK's Yes, and any other dialog
    // gets -5, its OK.
    SetDialogAnswerHook([&](const GShownDialog& shown) {
        if (shown.kind != L"YesNo")
            return -5;
        ++questions;
        fPlatform.SetInRange(true);
        return -8;
    });
    SetNextDialogViewScript([](LXDialog& view) { Click(view, Logic::kReconnectID); });
    EXPECT_TRUE(OSQuistrelLostSignalDialog(id));
    // The hook refers to a local of this test, so it must not outlive it.
    SetDialogAnswerHook(nullptr);
    EXPECT_EQ(1, questions);
    const std::vector<uint32_t> sources = Sources();
    ASSERT_EQ(2u, sources.size());
    EXPECT_EQ(-1, Source(id)->GetPortType()) << "the old source stays offline";
    // Picks whichever of the two is not the old source, so the test doesn't depend on their order.
    const uint32_t made = sources[0] == id ? sources[1] : sources[0];
    ASSERT_NE(Source(made), nullptr);
    EXPECT_TRUE(Source(made)->IsConnected());
    EXPECT_EQ(fUnit.GetPort().location, Source(made)->GetPortRef().location);
}

// Two units lost at a wake-up: one dialog after the other, in the
// coordinator's order of its sources.
TEST_F(QuistrelLostSignalView, TwoLostSourcesGiveTwoDialogsInTheCoordinatorsOrder)
{
    const uint32_t first = Connect(fUnit.GetPort());
    // A second unit the document knew, made offline and given its port back.
    GPortRef second = fUnit.GetPort();
    second.location = L"00:16:A4:65:00:02";
    // With -1 the source is created offline, as there is no second simulated unit to connect. Its
    // port type is restored afterwards so that the wake-up treats it as a source that was
    // connected.
    second.portType = -1;
    const uint32_t next = Coordinator()->CreateMBLSource(kStdTypeSourceMBLQuistrel, second);
    ASSERT_NE(next, 0u);
    second.portType = fUnit.GetPort().portType;
    Source(next)->SetPortRef(second);
    const std::vector<uint32_t> order = Sources();
    ASSERT_EQ(2u, order.size());
    GMBLQuistrelSource::GetKnownDevices().clear();
    std::vector<uint32_t> shown;
    std::vector<int> openDialogs;
    SetNextDialogViewScript([&](LXDialog& view) {
        shown.push_back(ViewSource(view));
        // Installed from inside the first script, so it serves the second dialog. The vectors it
        // writes to belong to the test and outlive both dialogs.
        SetNextDialogViewScript([&](LXDialog& later) {
            shown.push_back(ViewSource(later));
            openDialogs.push_back(GetMainWindow()->GetOpenDialogCount());
            Click(later, Logic::kTakeOfflineID);
        });
        openDialogs.push_back(GetMainWindow()->GetOpenDialogCount());
        Click(view, Logic::kTakeOfflineID);
    });
    Coordinator()->ReconnectWirelessSources();
    EXPECT_EQ(order, shown);
    // Had the second dialog opened over the first, its count would be 2.
    EXPECT_EQ((std::vector<int>{1, 1}), openDialogs) << "the second opens when the first has closed";
    EXPECT_EQ(-1, Source(first)->GetPortType());
    EXPECT_EQ(-1, Source(next)->GetPortType());
}

// Queued messages handled while the dialog is open may delete its source:
// the next click ends the dialog (not OK) with a trace, touching nothing.
TEST_F(QuistrelLostSignalView, ASourceDeletedWhileItIsOpenEndsItAtTheNextClick)
{
    for (int button : {int(Logic::kRemoveID), int(Logic::kTakeOfflineID), int(Logic::kReconnectID)})
    {
        SCOPED_TRACE(button);
        const uint32_t id = Connect(fUnit.GetPort());
        ScriptedDialogs dialogs;
        TraceCapture traces;
        SetNextDialogViewScript([&](LXDialog& view) {
            // Deletes the source from within the script, in place of a queued message, so the view
            // is left holding an ID that no longer leads to a source.
            Coordinator()->DestroyMBLSource(id, true);
            Click(view, button);
        });
        EXPECT_FALSE(OSQuistrelLostSignalDialog(id));
        EXPECT_NE(cppstring::npos, traces.Text().find(L"no longer exists")) << ConvertWideToUTF8(traces.Text());
        EXPECT_TRUE(Sources().empty());
        // Without a source even the reconnect button must end the dialog before it asks anything.
        for (const GShownDialog& shown : dialogs.Shown())
            EXPECT_NE(L"YesNo", shown.kind);
    }
}
}   // namespace quistrel_lost_signal_view
