// The interface box's interface: the sensor set-up refresh, and its
// enhanced-timing setting stored in its own box only.
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <string>
#include <vector>

#include "core/windows/GMBLTessoraInterface.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "tests/interfaces/InterfaceWindowTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace tessora_interface_tests
{
using Ops = std::vector<std::string>;
using Box = FixtureSource<GMBLTessoraSource>;

// The box's interface noting the platform operations it is asked for; its
// controls are a headless host holding the enhanced-timing check box.
class NotingTessoraInterface : public GMBLTessoraInterface
{
public:
    NotingTessoraInterface(GStdObject* mainWindow, uint32_t sourceID) : GMBLTessoraInterface(mainWindow, sourceID)
    {
        // The check box has to exist before a test sets or reads it through the window that
        // OSGetControlWindow returns.
        controls.Add(kEnhancedTimingCheckID, HeadlessDialog::Kind::kCheck);
    }
    void OSEnable() override { ops.push_back("OSEnable"); }
    void OSDisable() override { ops.push_back("OSDisable"); }
    void OSUpdateControls() override { ops.push_back("OSUpdateControls"); }
    void OSUpdateSensorSites() override { ops.push_back("OSUpdateSensorSites"); }
    // Returning null stands for an interface without a window, so a test can switch the control
    // window away in the middle of a run.
    void* OSGetControlWindow() override { return withControls ? controls.GetPlatformWindow() : nullptr; }

    HeadlessDialog controls;
    bool withControls = true;
    // Calls are noted in the order they arrive, so comparing the whole list checks the order, the
    // count and the absence of other noted operations at once.
    Ops ops;
};

class TessoraInterface : public AppBrainTest
{
protected:
    TessoraInterface()
    {
        // Make comes first because the next line already reaches the main window through fBrain.
        Make();
        fMainWindow = fBrain->GetMainWindowObject();
    }
    // Drops whatever a test left in the message queue, so that no message outlives the fixture.
    ~TessoraInterface() override { DeleteAllPendingMessages(); }

    // A box in the source server over a scripted device that records what
    // it is sent.
    Box* AddBox()
    {
        GSourceServer* server = fBrain->GetSourceServer();
        auto* box = new Box(server);
        server->AddSource(box);
        box->SetPortRef(GPortRef(2, L"/dev/box", L"USB /dev/box", 2295, 1));
        box->SetDevice(new ScriptedDevice());
        return box;
    }
    // Ties a new interface to the source by its ID and inserts it into the main window, which is
    // how notices sent through the program reach it.
    NotingTessoraInterface* Adopt(GMBLSource* source)
    {
        auto* face = new NotingTessoraInterface(fMainWindow, source->GetID());
        InsertObject(fMainWindow, face, 0, false);
        return face;
    }
    // The cast is unchecked, so the box must come from AddBox, which gives it a ScriptedDevice.
    static const std::vector<uint8_t>& Written(Box* box)
    {
        return static_cast<ScriptedDevice*>(box->GetDevice())->written;
    }

    GMainWindow* fMainWindow = nullptr;
};

TEST_F(TessoraInterface, ASensorSetupChangeRefreshesTheSitesBeforeTheOtherControls)
{
    NotingTessoraInterface* face = Adopt(AddBox());
    // First the queued route: the notice is posted to the brain and acts on the interface once the
    // pending messages are delivered.
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgMainWindowNotice, "TessoraInterfaceTests", "Send", __LINE__);
    DeliverAllPendingMessages();
    EXPECT_EQ(face->ops, (Ops{"OSUpdateSensorSites", "OSUpdateControls"}));

    face->ops.clear();
    // Then the direct route: the same notice handed straight to the interface gives the same two
    // operations in the same order, and returns 0.
    EXPECT_EQ(face->Message(kMsgMainWindowNotice, nullptr), 0);
    EXPECT_EQ(face->ops, (Ops{"OSUpdateSensorSites", "OSUpdateControls"}));

    // A collection's start keeps the base's handling.
    face->ops.clear();
    MessageToAppBrain(kMsgStoreCollectionMode, nullptr);
    EXPECT_EQ(face->ops, (Ops{"OSUpdateControls", "OSDisable"}));
}

TEST_F(TessoraInterface, TheEnhancedTimingSettingIsStoredInItsOwnBoxOnlyAndSentNowhere)
{
    Box* first = AddBox();
    // The second box has no interface of its own; it is there to show that a change made through
    // the first one's interface does not spread.
    Box* second = AddBox();
    NotingTessoraInterface* face = Adopt(first);
    // Both settings must start on, or the later change to off would prove nothing.
    ASSERT_TRUE(first->GetEnhancedTiming());
    ASSERT_TRUE(second->GetEnhancedTiming());
    // Setting up may have queued messages; emptying the queue here makes the check below see just
    // what the setter posts.
    DeleteAllPendingMessages();

    // The return value matches the setting now stored: false here, true for the call at the end.
    EXPECT_FALSE(face->SetEnhancedTimingAccuracy(false));
    EXPECT_FALSE(first->GetEnhancedTiming());
    EXPECT_TRUE(second->GetEnhancedTiming());
    EXPECT_TRUE(Written(first).empty());
    EXPECT_TRUE(Written(second).empty());
    EXPECT_TRUE(CopyPendingMessages().empty()) << "no message is sent";
    EXPECT_TRUE(face->ops.empty());

    EXPECT_TRUE(face->SetEnhancedTimingAccuracy(true));
    EXPECT_TRUE(first->GetEnhancedTiming());
}

TEST_F(TessoraInterface, TheCheckBoxStateGoesToTheBoxAndAnUnreadableBoxCountsAsUnchecked)
{
    Box* box = AddBox();
    NotingTessoraInterface* face = Adopt(box);

    // Setting the check changes the control alone; the handler called next reads it and stores the
    // state in the box.
    OSSetCheck(face->OSGetControlWindow(), GMBLTessoraInterface::kEnhancedTimingCheckID, false);
    face->OnEnhancedTimingAccuracy();
    EXPECT_FALSE(box->GetEnhancedTiming());
    OSSetCheck(face->OSGetControlWindow(), GMBLTessoraInterface::kEnhancedTimingCheckID, true);
    face->OnEnhancedTimingAccuracy();
    EXPECT_TRUE(box->GetEnhancedTiming());

    // No window to read from: unchecked.
    face->withControls = false;
    // The box was left on by the step before, so ending up off shows that a missing window stores
    // false and does not leave the old value in place.
    face->OnEnhancedTimingAccuracy();
    EXPECT_FALSE(box->GetEnhancedTiming());
    EXPECT_TRUE(Written(box).empty());
}

TEST_F(TessoraInterface, ASettingForAWindowWhoseSourceIsGoneFailsAnAssertion)
{
    Box* box = AddBox();
    // With one box in the server, its ID plus 1000 matches no source. This window is a local
    // object and is not inserted into the main window.
    NotingTessoraInterface orphan(fMainWindow, box->GetID() + 1000);
    EXPECT_TRUE(EndsTheProgram([&] { orphan.SetEnhancedTimingAccuracy(false); }));
    // The failed call must not fall back to the box that does exist.
    EXPECT_TRUE(box->GetEnhancedTiming());
}
}   // namespace tessora_interface_tests
