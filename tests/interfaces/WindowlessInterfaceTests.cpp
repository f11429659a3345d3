// The balance, DAQ-box and GPS interfaces have no toolkit window here: they
// follow the program's messages without one and nothing fails.
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <string>
#include <vector>

#include "core/windows/GMBLGPSGarminInterface.h"
#include "core/windows/GMBLOhausScoutProInterface.h"
#include "core/windows/GMBLTrivoxInterface.h"
#include "core/foundation/GHooks.h"
#include "core/gps/GMBLGPSCore.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "tests/interfaces/InterfaceWindowTestSupport.h"

namespace windowless_interface_tests
{
using Ops = std::vector<std::string>;

// A DAQ-box interface that notes the platform operations its messages reach.
class NotingTrivoxInterface : public GMBLTrivoxInterface
{
public:
    using GMBLTrivoxInterface::GMBLTrivoxInterface;
    // Each override only appends its name in place of the platform work, so ops records the order
    // of the calls as well as which were made.
    void OSEnable() override { ops.push_back("OSEnable"); }
    void OSDisable() override { ops.push_back("OSDisable"); }
    void OSUpdateControls() override { ops.push_back("OSUpdateControls"); }
    void OSUpdateSensorSites() override { ops.push_back("OSUpdateSensorSites"); }
    void OSUpdateLiveReadings() override { ops.push_back("OSUpdateLiveReadings"); }
    Ops ops;
};

// A GPS core that offers details and counts their showing.
class DetailedCore : public GMBLGPSCore
{
public:
    using GMBLGPSCore::GMBLGPSCore;
    // The two overrides work together: the answer of true lets OnDetails go on, and the counter
    // takes the place of a dialog, so a test can tell one showing from none or two.
    bool HasDetails() override { return true; }
    void DisplayDetailsDlg() override { ++shown; }
    int shown = 0;
};

class WindowlessInterface : public AppBrainTest
{
protected:
    WindowlessInterface()
    {
        // Make has to run first, because the next line reads the main-window object from fBrain.
        Make();
        fMainWindow = fBrain->GetMainWindowObject();
    }
    ~WindowlessInterface() override
    {
        // The help test's hook refers to a local vector that is gone by now, so the hook must not
        // outlive the test.
        SetOpenURLHook(nullptr);
        DeleteAllPendingMessages();
    }
    // An interface of the source's kind, a child of the main-window object.
    template <class Interface> Interface* Adopt(GMBLSource* source)
    {
        // The interface is given its source by ID, not by pointer, so the source has to exist
        // before this call. Being a child of the main-window object is what lets messages sent to
        // the app brain reach it.
        auto* face = new Interface(fMainWindow, source->GetID());
        InsertObject(fMainWindow, face, 0, false);
        return face;
    }
    GMBLSource* AddGPS()
    {
        // The source is handed to the server before its ID goes to an interface. It comes back as
        // the base type, so a test that needs the GPS members casts it down again.
        GSourceServer* server = fBrain->GetSourceServer();
        auto* source = new FixtureSource<GMBLGPSGarminSource>(server);
        server->AddSource(source);
        return source;
    }

    // Borrowed from fBrain and not deleted here.
    GMainWindow* fMainWindow = nullptr;
};

// Every message is delivered twice, once from the app brain down and once straight to the
// interface, and must cause the same operations both ways. Whole lists are compared, so a stray
// OSEnable or OSDisable, or a changed order, fails the case.
TEST_F(WindowlessInterface, TheDAQBoxRefreshesButNeitherDisablesNorEnablesForACollection)
{
    NotingTrivoxInterface* face = Adopt<NotingTrivoxInterface>(AddDeviceSource(kStdTypeSourceMBLTrivox));
    struct Case
    {
        int message;
        Ops ops;
    };
    const Case cases[] = {
        {kMsgStoreCollectionMode, {"OSUpdateSensorSites", "OSUpdateControls"}},
        {kMsgUpdateAllWindows, {"OSUpdateSensorSites", "OSUpdateControls"}},
        // Other messages keep the base's handling.
        {kMsgLiveValuesChanged, {"OSUpdateLiveReadings"}},
    };
    for (const Case& c : cases)
    {
        // Cleared before each delivery, since ops keeps growing: without the second clear a
        // store-mode case would hold four entries instead of two.
        face->ops.clear();
        MessageToAppBrain(c.message, nullptr);
        EXPECT_EQ(face->ops, c.ops) << c.message;
        face->ops.clear();
        EXPECT_EQ(face->Message(c.message, nullptr), 0) << c.message;
        EXPECT_EQ(face->ops, c.ops) << c.message;
    }
}

TEST_F(WindowlessInterface, EachKindHasNoWindowAndItsMessagesAndWindowOperationsDoNothing)
{
    const int types[] = {kStdTypeSourceMBLOhausScoutPro, kStdTypeSourceMBLTrivox, kStdTypeSourceMBLGPSGarmin};
    for (int type : types)
    {
        GMBLSource* source = type == kStdTypeSourceMBLGPSGarmin ? AddGPS() : AddDeviceSource(type);
        GMBLInterface* face = nullptr;
        if (type == kStdTypeSourceMBLOhausScoutPro)
            face = Adopt<GMBLOhausScoutProInterface>(source);
        else if (type == kStdTypeSourceMBLTrivox)
            face = Adopt<GMBLTrivoxInterface>(source);
        else
            face = Adopt<GMBLGPSGarminInterface>(source);
        EXPECT_FALSE(face->HasPlatformWindow()) << type;
        // Initializing reports failure and must not leave a window behind, hence the same question
        // before and after it.
        EXPECT_FALSE(face->OSInitialize()) << type;
        EXPECT_FALSE(face->HasPlatformWindow()) << type;
        EXPECT_EQ(face->OSGetControlWindow(), nullptr) << type;

        const bool ended = EndsTheProgram([&] {
            for (int message : {kMsgToggleInterfaceVisibility, kMsgToggleUtilityWindow, kMsgShowUtilityWindow,
                                kMsgHideUtilityWindow, kMsgUpdateUtilityControls, kMsgLiveValuesChanged,
                                kMsgMainWindowNotice, kMsgStoreCollectionMode, kMsgUpdateAllWindows})
                EXPECT_EQ(face->Message(message, nullptr), 0) << type << " " << message;
            EXPECT_FALSE(face->OSIsWindowVisible());
            // Show has no window to make visible, so the state stays false even after the toggle
            // and show messages above.
            face->Show();
            EXPECT_FALSE(face->OSIsWindowVisible());
            face->Hide();
            face->Enable();
            face->Disable();
            face->OSBuildSensorCatalogMenus();
            face->UpdateTitle();
            face->SetWindowPosition(GIntRect(10, 20, 300, 400));
            // The rectangle set just before is dropped, not remembered: an empty one comes back.
            EXPECT_EQ(face->GetWindowPosition(), GIntRect());
            face->SetAutoResize(false);
            EXPECT_EQ(face->GetSavedSize(), GIntRect());
        });
        EXPECT_FALSE(ended) << type;
        EXPECT_FALSE(face->OSIsWindowVisible()) << type;
    }
}

TEST_F(WindowlessInterface, TheHelpButtonsOpenTheirKindsPages)
{
    struct Case
    {
        const char* name;
        // A function rather than a ready interface, so source and interface are made only when
        // their case runs.
        std::function<GMBLInterface*()> make;
        const wchar_t* page;   // null: no page
    };
    const Case cases[] = {
        {"balance", [&] { return Adopt<GMBLOhausScoutProInterface>(AddDeviceSource(kStdTypeSourceMBLOhausScoutPro)); },
         L"OHausHowTo.html"},
        {"GPS receiver", [&] { return Adopt<GMBLGPSGarminInterface>(AddGPS()); }, L"GPS.html"},
        {"DAQ box", [&] { return Adopt<GMBLTrivoxInterface>(AddDeviceSource(kStdTypeSourceMBLTrivox)); }, nullptr},
        {"interface box", [&] { return Adopt<GMBLTessoraInterface>(AddDeviceSource(kStdTypeSourceMBLTessora)); },
         L"ShowSensors.html"},
    };
    for (const Case& c : cases)
    {
        // The hook holds a reference to this vector, which lives for one pass only. Each pass
        // therefore installs a new hook before it asks for help.
        std::vector<cppstring> opened;
        SetOpenURLHook([&](const cppstring& url) {
            opened.push_back(url);
            return 7;
        });
        c.make()->ShowHelp();
        // A kind without a page must not open any address at all, not merely a different one.
        if (c.page == nullptr)
        {
            EXPECT_TRUE(opened.empty()) << c.name;
            continue;
        }
        // Stops the test here on failure, as opened[0] is read next.
        ASSERT_EQ(opened.size(), 1u) << c.name;
        EXPECT_NE(opened[0].find(c.page), cppstring::npos) << c.name << ": " << ConvertWideToUTF8(opened[0]);
    }
}

TEST_F(WindowlessInterface, DetailsAreShownOnlyByACoreThatHasThem)
{
    auto* source = static_cast<GMBLGPSGarminSource*>(AddGPS());
    auto* face = Adopt<GMBLGPSGarminInterface>(source);
    EXPECT_EQ(source->GetStdType(), kStdTypeSourceMBLGPSGarmin);
    EXPECT_EQ(source->versionNumber, -1.0);

    // The plain core has no details: nothing happens (its DisplayDetailsDlg
    // would fail an assertion).
    ASSERT_NE(source->GPSCore(), nullptr);
    EXPECT_FALSE(EndsTheProgram([&] { face->OnDetails(); }));

    auto* core = new DetailedCore(source);
    source->SetGPSCore(core);
    // It must be the very same object, since the count is read through core below.
    EXPECT_EQ(source->GPSCore(), core);
    // This call needs no EndsTheProgram around it: the replaced DisplayDetailsDlg only counts.
    face->OnDetails();
    EXPECT_EQ(core->shown, 1);
}

// A GPS interface can be built on a balance's source without complaint; the mismatch shows only
// when the details are asked for.
TEST_F(WindowlessInterface, DetailsOfASourceOfAnotherKindFailAnAssertion)
{
    auto* face = Adopt<GMBLGPSGarminInterface>(AddDeviceSource(kStdTypeSourceMBLOhausScoutPro));
    EXPECT_TRUE(EndsTheProgram([&] { face->OnDetails(); }));
}
}   // namespace windowless_interface_tests
