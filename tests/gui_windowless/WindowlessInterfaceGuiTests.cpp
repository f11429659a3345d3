// The balance, DAQ-box and GPS interfaces without windows on the program's
// paths: a document that holds them opens, collects from a connected USB
// sensor interface and closes; Show All and Hide All Interfaces and the
// bar's toggle pass over them; the GPS readings reach the controls a window
// would hold.  With KELMORA_SAVE_WINDOWLESS_DOCUMENT set, the document is
// also written to that path, for a look at it in the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/app/GMainWindow.h"
#include "core/data/GColumn.h"
#include "core/devices/GPortRef.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLGPSGarminInterface.h"
#include "core/windows/GMBLOhausScoutProInterface.h"
#include "core/windows/GMBLTrivoxInterface.h"
#include "core/foundation/GStringTable.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXUtilityWindow.h"
#include "tests/appbrain/AppBrainTestSupport.h"
#include "tests/gui_interfaces/WendleInterfaceWindowSupport.h"
#include "tests/interfaces/InterfaceWindowTestSupport.h"
#include "tests/support/ToolWindowTestSupport.h"

namespace windowless_interface_gui_tests
{
// A tool window holding only the GPS window's labels under their IDs.
class GPSLabelsWindow : public LXUtilityWindow
{
public:
    static constexpr int kIDs[] = {GMBLGPSGarminInterface::kReceiverID, GMBLGPSGarminInterface::kLatitudeID,
                                   GMBLGPSGarminInterface::kLongitudeID, GMBLGPSGarminInterface::kAltitudeID};
    GPSLabelsWindow()
    {
        for (size_t i = 0; i < 4; ++i)
        {
            fLabels[i].set_text("Static");
            GetView()->RegisterControl(kIDs[i], fLabels[i]);
        }
    }
    std::string Text(int id)
    {
        for (size_t i = 0; i < 4; ++i)
            if (kIDs[i] == id)
                return fLabels[i].get_text().raw();
        return "<no label>";
    }

private:
    Gtk::Label fLabels[4];
};

// The GPS interface given that window as its platform window.
class LabelledGPSInterface : public GMBLGPSGarminInterface
{
public:
    LabelledGPSInterface(GStdObject* mainWindow, uint32_t sourceID) : GMBLGPSGarminInterface(mainWindow, sourceID)
    {
        SetPlatformWindow(fWindow = new GPSLabelsWindow());
    }
    GPSLabelsWindow* fWindow;
};

class WindowlessPaths : public WendleWindowTest
{
protected:
    WindowlessPaths()
    {
        // The sensor confirmation, as the person answers it: the document's
        // sensors that no hardware shows stay where they are, and OK.
        SetSensorConflictDialogEditor([](std::vector<SensorConflict>* conflicts, std::vector<std::vector<AutoIDValue>>*) {
            for (SensorConflict& entry : *conflicts)
                if (entry.Kind == 1)
                {
                    entry.OnlineSourceID = entry.OfflineSourceID;
                    entry.OnlineChannel = entry.OfflineChannel;
                    entry.OnlineSensorIDName = entry.OfflineSensorIDName;
                    entry.Kind = 0;
                }
        });
    }
    ~WindowlessPaths() override
    {
        SetSensorConflictDialogEditor(nullptr);
        for (const GShownDialog& shown : fDialogs.Shown())
            if (shown.kind != L"GSensorConflictDialog" && shown.kind != L"AskSaveChanges")
                ADD_FAILURE() << "dialog: " << ConvertWideToUTF8(shown.kind + L" / " + shown.title + L" / " + shown.text);
        std::error_code ignored;
        std::filesystem::remove_all(fFolder.Path(), ignored);
    }
    GMainWindow* MainWindow() const { return Brain()->GetMainWindowObject(); }
    uint32_t OnlySourceOf(int type) const
    {
        const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(type);
        return ids.size() == 1 ? ids.front() : 0;
    }
    GMBLInterface* InterfaceOf(uint32_t sourceID) const { return MainWindow()->GetMBLInterface(sourceID); }
    // A GPS receiver's source made by the fixture (no device kind makes
    // one yet); the main-window object makes its interface as for any
    // source that is created.
    GMBLGPSGarminSource* AddGPS()
    {
        GSourceServer* server = Brain()->GetSourceServer();
        auto* source = new FixtureSource<GMBLGPSGarminSource>(server);
        server->AddSource(source);
        int32_t id = int32_t(source->GetID());
        MessageToID(kStdTypeMainWindow, kMsgCreateInterfaceWindow, &id);
        DeliverAllPendingMessages();
        return source;
    }
    // Show All Interfaces, Hide All Interfaces and the bar's toggle of each
    // window-less interface, with what they write to standard output.
    std::string ShowToggleAndHideAll(const std::vector<uint32_t>& windowless)
    {
        testing::internal::CaptureStdout();
        Choose("EXPR", "ESIA");
        EXPECT_TRUE(Interface()->OSIsWindowVisible()) << "the interface's window is shown";
        for (uint32_t id : windowless)
        {
            int32_t sourceID = int32_t(id);
            EXPECT_EQ(MainWindow()->Message(kMsgToggleInterfaceWindow, &sourceID), 0);
            MessageToID(InterfaceOf(id)->GetID(), kMsgToggleInterfaceVisibility, nullptr);
            DeliverAllPendingMessages();
            DrainEvents();
            EXPECT_FALSE(InterfaceOf(id)->OSIsWindowVisible());
        }
        Choose("EXPR", "EHIA");
        EXPECT_FALSE(Interface()->OSIsWindowVisible());
        return testing::internal::GetCapturedStdout();
    }

    TempFolder fFolder;
    // Every message box shown fails the test, naming its text; an
    // assertion ends the test there.
    ScriptedDialogs fDialogs;
    ThrowingProcessExit fExit;
};

TEST_F(WindowlessPaths, ADocumentWithAnOfflineBalanceAndDAQBoxOpensCollectsFromTheInterfaceAndCloses)
{
    StartUp();
    ASSERT_NE(Source(), nullptr) << "the scan connected the interface";
    // The document: the interface with an offline balance and DAQ box,
    // each with a sensor (a device source without one is not saved).
    GSourceServer* server = Brain()->GetSourceServer();
    GPortRef noPort;
    const uint32_t savedBalance = server->NewMBLSource(kStdTypeSourceMBLOhausScoutPro, &noPort);
    const uint32_t savedBox = server->NewMBLSource(kStdTypeSourceMBLTrivox, &noPort);
    GMBLInterface::DragSensorToChannel(savedBalance, 1, L"OHAUS");
    GMBLInterface::DragSensorToChannel(savedBox, 1, L"TMP");
    DeliverAllPendingMessages();

    if (const char* path = std::getenv("KELMORA_SAVE_WINDOWLESS_DOCUMENT"))
    {
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name;
        ASSERT_TRUE(Brain()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true));
    }
    ASSERT_TRUE(SaveAndReopen(fFolder.Path() + "offline.cmbl"));

    const uint32_t balance = OnlySourceOf(kStdTypeSourceMBLOhausScoutPro);
    const uint32_t box = OnlySourceOf(kStdTypeSourceMBLTrivox);
    ASSERT_NE(balance, 0u);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(Coordinator()->GetSourceByID(balance, false)->GetPortType(), -1);
    EXPECT_EQ(Coordinator()->GetSourceByID(box, false)->GetPortType(), -1);
    ASSERT_NE(InterfaceOf(balance), nullptr) << "the opened source got its interface";
    ASSERT_NE(InterfaceOf(box), nullptr);
    EXPECT_EQ(typeid(*InterfaceOf(balance)), typeid(GMBLOhausScoutProInterface));
    EXPECT_EQ(typeid(*InterfaceOf(box)), typeid(GMBLTrivoxInterface));
    EXPECT_FALSE(InterfaceOf(balance)->HasPlatformWindow());
    EXPECT_FALSE(InterfaceOf(box)->HasPlatformWindow());
    ASSERT_NE(Source(), nullptr) << "the interface is connected to the opened document";
    ASSERT_NE(Interface(), nullptr);

    const std::string written = ShowToggleAndHideAll({balance, box});
    EXPECT_EQ(written.find("Orphaned readouts window found"), std::string::npos) << written;

    // Experiment › Collect starts and stops a run from the interface; the
    // run's clock stands still from its start, so it is still under way at
    // the Stop however the machine is loaded.
    SetShortTimedRun(Coordinator()->GetCollectionRecord());
    fClock->HoldWorkers();
    Choose("EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    for (int i = 0; i < 20; ++i)
    {
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
    }
    Choose("EXPR", "Coll");
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    fClock->Restart();
    EXPECT_FALSE(InterfaceOf(balance)->OSIsWindowVisible());
    EXPECT_FALSE(InterfaceOf(box)->HasPlatformWindow());

    // Closing the document deletes their interfaces.
    const uint32_t balanceFace = InterfaceOf(balance)->GetID();
    const uint32_t boxFace = InterfaceOf(box)->GetID();
    Choose("FILE", "FNew");
    EXPECT_EQ(FindObjectByID(balanceFace), nullptr);
    EXPECT_EQ(FindObjectByID(boxFace), nullptr);
    EXPECT_EQ(OnlySourceOf(kStdTypeSourceMBLOhausScoutPro), 0u);
    EXPECT_EQ(OnlySourceOf(kStdTypeSourceMBLTrivox), 0u);
}

TEST_F(WindowlessPaths, AGPSInterfaceTakesNoCascadePlaceAndShowAllAndHideAllPassOverIt)
{
    StartUp();
    ASSERT_NE(Interface(), nullptr);
    const int32_t cascade = MainWindow()->GetCascadeOffset();
    GMBLGPSGarminSource* gps = AddGPS();
    GMBLInterface* face = InterfaceOf(gps->GetID());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(typeid(*face), typeid(GMBLGPSGarminInterface));
    EXPECT_FALSE(face->HasPlatformWindow());
    EXPECT_EQ(MainWindow()->GetCascadeOffset(), cascade) << "no offset for an interface without a window";
    EXPECT_EQ(gps->GetInterfaceWindowID(), face->GetID());

    const std::string written = ShowToggleAndHideAll({gps->GetID()});
    EXPECT_EQ(written.find("Orphaned readouts window found"), std::string::npos) << written;
}

class GPSReadings : public WindowlessPaths
{
protected:
    // The GPS source with the labelled interface, and sensors on the
    // channels given, each column holding a latest value.
    void Make(const std::vector<int32_t>& channels)
    {
        StartUp();
        GSourceServer* server = Brain()->GetSourceServer();
        fSource = new FixtureSource<GMBLGPSGarminSource>(server);
        server->AddSource(fSource);
        fSource->SetReceiverDescription(L"eTrex Test 2.10");
        fFace = new LabelledGPSInterface(MainWindow(), fSource->GetID());
        InsertObject(MainWindow(), fFace, 0, false);
        const wchar_t* names[] = {L"GPS_LAT", L"GPS_LONG", L"GPS_ALT"};
        const double values[] = {45.25, -122.5, 130.0};
        for (int32_t channel : channels)
        {
            GMBLInterface::DragSensorToChannel(fSource->GetID(), channel, names[channel - 1]);
            GMBLSensor* sensor = Coordinator()->GetSensorForChannelIndex(fSource->GetID(), channel);
            ASSERT_NE(sensor, nullptr) << channel;
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
            ASSERT_NE(column, nullptr) << channel;
            // What the receiver's location update leaves in the column.
            column->SetCachedValue(values[channel - 1]);
        }
        DeliverAllPendingMessages();
    }
    // The reading the channel's sensor gives: its readout, a space, units.
    std::string Reading(int32_t channel)
    {
        GMBLSensor* sensor = Coordinator()->GetSensorForChannelIndex(fSource->GetID(), channel);
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
        return ConvertWideToUTF8(column->GetReadoutText() + L" " + sensor->GetUnits());
    }
    std::string Label(int id) { return fFace->fWindow->Text(id); }

    GMBLGPSGarminSource* fSource = nullptr;
    LabelledGPSInterface* fFace = nullptr;
};

TEST_F(GPSReadings, TheReadingsShowWithTheirUnitsOnlyWhileLiveReadoutsAreOn)
{
    Make({1, 2, 3});
    EXPECT_EQ(fFace->GetReadingControlIDs(), (std::vector<uint32_t>{2119, 2120, 2118}));
    const std::string receiver = ConvertWideToUTF8(ReplaceKeyPlaceholder(
        GetStringByKey(L"IDSX_GPSGARMIN_SERIAL_NUMBER"), L"IDSX_GPSGARMIN_SERIAL_NUMBER_SUB", L"eTrex Test 2.10"));

    Coordinator()->SetLiveReadoutsEnabled(false);
    fFace->UpdateReadings();
    EXPECT_EQ(Label(2112), receiver);
    for (int id : {2119, 2120, 2118})
        EXPECT_EQ(Label(id), "") << id;

    Coordinator()->SetLiveReadoutsEnabled(true);
    fFace->UpdateReadings();
    EXPECT_EQ(Label(2112), receiver);
    EXPECT_EQ(Label(2119), Reading(1));
    EXPECT_EQ(Label(2120), Reading(2));
    EXPECT_EQ(Label(2118), Reading(3));
    EXPECT_NE(Label(2119).find("45.25"), std::string::npos) << Label(2119);
    EXPECT_NE(Label(2118).find("130"), std::string::npos) << Label(2118);
}

TEST_F(GPSReadings, WithoutASensorOnChannelTwoItsReadingIsEmpty)
{
    Make({1, 3});
    Coordinator()->SetLiveReadoutsEnabled(true);
    fFace->UpdateReadings();
    EXPECT_EQ(Label(2119), Reading(1));
    EXPECT_EQ(Label(2120), "");
    EXPECT_EQ(Label(2118), Reading(3));
}
}   // namespace windowless_interface_gui_tests
