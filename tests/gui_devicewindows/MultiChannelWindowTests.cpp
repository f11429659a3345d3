// The multi-channel window base and the box interface's platform half, on
// the interface box's window: every channel's name and reading, the
// enabling through collections and firmware updates, the waveform
// pictures, the handlers and their suppression, the layout choice, the
// minimize request, the refreshes of a shown and a hidden window, and the
// catalogues of a window never shown.
#include "tests/gui_devicewindows/TessoraWindowSupport.h"

#include "core/collection/GCollectionRecord.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensorMap.h"
#include "gui/shell/LXToolkitUtils.h"
#include "tests/support/XServerInput.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace tessora_window
{
// Live readouts on (the motion detector's too): each channel with a sensor
// shows its name and its readout, the separator and its units, the
// separator also after the heat pulser's empty units; a channel without a
// sensor shows nothing.
TEST_F(TessoraWindow, EachChannelShowsItsSensorsNameAndReadingWithTheSeparator)
{
    GPreferences* prefs = GetAppPrefs();
    const bool motionLive = prefs->EnableMDLiveReadouts;
    prefs->EnableMDLiveReadouts = true;
    struct Restore
    {
        GPreferences* prefs;
        bool value;
        ~Restore() { prefs->EnableMDLiveReadouts = value; }
    } restore{prefs, motionLive};
    GMBLTessoraSource* box = Connect();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(Window(), nullptr);
    const std::vector<int> withSensor = {1, 2, 5, 6};
    for (int n : withSensor)
    {
        ASSERT_NE(ColumnOf(n), nullptr) << n;
        ColumnOf(n)->SetCachedValue(1.25 * n);
    }
    ASSERT_TRUE(SensorOn(box, 6)->GetUnits().empty()) << "the heat pulser has no units";
    Coordinator()->SetLiveReadoutsEnabled(true);
    Show();
    ASSERT_TRUE(Window()->IsVisible());
    for (int n = 1; n <= Win::kChannelCount; ++n)
    {
        SCOPED_TRACE(n);
        GMBLSensor* sensor = SensorOn(box, n);
        const bool has = std::find(withSensor.begin(), withSensor.end(), n) != withSensor.end();
        ASSERT_EQ(sensor != nullptr, has);
        EXPECT_EQ(Text(NameID(n)), has ? ConvertWideToUTF8(sensor->GetSensorNameWithRange()) : "");
        EXPECT_EQ(Text(ReadingID(n)), has ? ExpectedReading(n) : "");
    }
    EXPECT_EQ(Text(ReadingID(6)), ConvertWideToUTF8(ColumnOf(6)->GetReadoutText() + GetStringByKey(L"IDSX_SPACE")));
    EXPECT_NE(Text(ReadingID(6)), ConvertWideToUTF8(ColumnOf(6)->GetReadoutText()));
}

// The name stays and the reading goes for a sensor without a reading yet,
// for one whose first column is no column, and when the live readouts are
// off.
TEST_F(TessoraWindow, WithoutAColumnOrLiveReadoutsOnlyTheNameShows)
{
    GMBLTessoraSource* box = Connect();
    ASSERT_NE(box, nullptr);
    ColumnOf(1)->SetCachedValue(20.5);
    ColumnOf(2)->SetCachedValue(1.5);
    Coordinator()->SetLiveReadoutsEnabled(true);
    Show();
    ASSERT_EQ(Text(ReadingID(2)), ExpectedReading(2));

    // The motion detector has no reading yet: its units do not stand alone.
    ASSERT_TRUE(ColumnOf(5)->GetReadoutText().empty());
    ASSERT_FALSE(SensorOn(box, 5)->GetUnits().empty());
    EXPECT_EQ(Text(ReadingID(5)), "");
    EXPECT_EQ(Text(NameID(5)), ConvertWideToUTF8(SensorOn(box, 5)->GetSensorNameWithRange()));

    GMBLSensor* temperature = SensorOn(box, 1);
    const uint32_t kept = temperature->columns.front().columnID;
    temperature->columns.front().columnID = box->GetID();   // an object, but no column
    Notify(kMsgLiveValuesChanged);
    EXPECT_EQ(Text(NameID(1)), ConvertWideToUTF8(temperature->GetSensorNameWithRange()));
    EXPECT_EQ(Text(ReadingID(1)), "");
    EXPECT_EQ(Text(ReadingID(2)), ExpectedReading(2));
    temperature->columns.front().columnID = kept;

    Coordinator()->SetLiveReadoutsEnabled(false);
    Notify(kMsgLiveValuesChanged);
    for (int n : {1, 2})
    {
        EXPECT_EQ(Text(NameID(n)), ConvertWideToUTF8(SensorOn(box, n)->GetSensorNameWithRange())) << n;
        EXPECT_EQ(Text(ReadingID(n)), "") << n;
    }
}

// Idle everything can be used; a firmware update greys the sites, Identify
// and the check box but not the catalogues; a collection greys them all;
// afterwards they come back.
TEST_F(TessoraWindow, FirmwareUpdatesAndCollectionsGreyTheirControls)
{
    GMBLTessoraSource* box = Connect();
    ASSERT_NE(box, nullptr);
    Show();
    struct Expected
    {
        const char* state;
        bool sites, catalogues, identify, check;
    };
    const auto expect = [&](const Expected& e) {
        SCOPED_TRACE(e.state);
        for (int n = 1; n <= Win::kChannelCount; ++n)
            EXPECT_EQ(Sensitive(SiteID(n)), e.sites) << n;
        EXPECT_EQ(Sensitive(Win::kAnalogCatalogueID), e.catalogues);
        EXPECT_EQ(Sensitive(Win::kDigitalCatalogueID), e.catalogues);
        EXPECT_EQ(Sensitive(Win::kIdentifyID), e.identify);
        EXPECT_EQ(Sensitive(Win::kEnhancedTimingID), e.check);
        EXPECT_TRUE(Sensitive(Win::kHelpID));
    };
    expect({"idle", true, true, true, true});

    box->SetUpdatingFirmware(true);
    Notify(kMsgMainWindowNotice);
    expect({"firmware update", false, true, false, false});
    box->SetUpdatingFirmware(false);
    Notify(kMsgMainWindowNotice);
    expect({"update over", true, true, true, true});

    Collect();
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    expect({"collecting", false, false, false, false});
    StopCollection();
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    expect({"stopped", true, true, true, true});
}

// A document's offline box (no port): no firmware line, Identify greyed
// even when idle.
TEST_F(TessoraWindow, ABoxWithoutAPortHasNoFirmwareLineAndNoIdentify)
{
    ASSERT_NE(Connect(), nullptr);
    Show();
    EXPECT_FALSE(Text(Win::kVersionTextID).empty());
    EXPECT_TRUE(Sensitive(Win::kIdentifyID));
    Poll();   // the poll knows the box from now on
    TempFolder folder;
    const std::string path = folder.Path() + "Box.cmbl";
    ASSERT_FALSE(SavedDocumentBytes(path).empty());
    Rewrite("# unplugged\n");
    Poll();
    ASSERT_TRUE(WaitForWork([&] {
        DeliverAllPendingMessages();
        return Boxes().empty();
    }));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(OpenAsFileMenuDoes(path));
    DrainEvents();
    ASSERT_NE(TheBox(), nullptr) << "the document keeps the box";
    ASSERT_EQ(TheBox()->GetPortType(), -1);
    ASSERT_NE(Window(), nullptr);
    Show();
    EXPECT_EQ(Text(Win::kVersionTextID), "");
    EXPECT_FALSE(Sensitive(Win::kIdentifyID));
    EXPECT_TRUE(Sensitive(SiteID(1)));
    EXPECT_EQ(Text(NameID(1)), ConvertWideToUTF8(SensorOn(TheBox(), 1)->GetSensorNameWithRange()));
}

// The waveform code of the analog output picks the one picture shown.
TEST_F(TessoraWindow, TheAnalogOutputsWaveformPicksItsPicture)
{
    GMBLTessoraSource* box = Connect();
    ASSERT_NE(box, nullptr);
    Show();
    const int codes[] = {3, 0, 7, 6, 1, -1};
    for (int code : codes)
    {
        SCOPED_TRACE(code);
        AnalogOutSettings settings = box->GetAnalogOutSettings();
        settings.waveForm = code;
        box->SetAnalogOutSettings(settings);
        Notify(kMsgLiveValuesChanged);
        for (int k = 1; k <= Win::kWaveformPictureCount; ++k)
            EXPECT_EQ(Visible(Win::kFirstWaveformPictureID - 1 + k), k == code) << k;
        EXPECT_FALSE(Visible(Win::kWaveformCaptionID)) << "the normal layout's caption stays hidden";
    }
}

// The site list holds an empty entry 0 and the six sites by channel; the
// redraw reaches each site and re-reads its channel's sensor.
TEST_F(TessoraWindow, RedrawingTheSitesReadsEachChannelsSensorAndNeverEntryZero)
{
    GMBLTessoraSource* box = Connect();
    ASSERT_NE(box, nullptr);
    LXMBLTessoraInterfaceWindow* window = Window();
    ASSERT_NE(window, nullptr);
    const std::vector<LXWidgetSensorSiteButton*>& sites = window->GetSensorSites();
    ASSERT_EQ(sites.size(), 7u);
    EXPECT_EQ(sites[0], nullptr);
    for (int n = 1; n <= Win::kChannelCount; ++n)
    {
        ASSERT_NE(sites[size_t(n)], nullptr);
        EXPECT_EQ(sites[size_t(n)], Control(SiteID(n)));
        EXPECT_EQ(sites[size_t(n)]->channel, n);
        EXPECT_EQ(sites[size_t(n)]->sourceID, int32_t(box->GetID()));
        sites[size_t(n)]->sensorMapName = L"stale";
    }
    window->UpdateAllSensorSites();
    const std::vector<cppstring> expected = {L"TMP", L"V10", L"", L"", L"MD", L"HP"};
    for (int n = 1; n <= Win::kChannelCount; ++n)
        EXPECT_EQ(sites[size_t(n)]->sensorMapName, expected[size_t(n - 1)]) << n;
}

// While the view suppresses its handlers a click or a drop on a site does
// nothing; then the click pops up the channel's menu and the drop connects
// the sensor.  The update-OS button asks the coordinator, suppressed or not.
TEST_F(TessoraWindow, SuppressedHandlersIgnoreTheSitesButNotTheUpdateOSButton)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    GMBLTessoraSource* box = Connect();
    ASSERT_NE(box, nullptr);
    Show();
    ASSERT_TRUE(WaitUntilDrawn(*Window()->GetToolkitWindow())) << "the window was not shown";
    LXMBLTessoraInterfaceWindow* window = Window();
    LXWidgetSensorSiteButton* site1 = window->GetSensorSites()[1];
    LXWidgetSensorSiteButton* site3 = window->GetSensorSites()[3];
    auto* list = dynamic_cast<LXWidgetSensorList*>(Control(Win::kAnalogCatalogueID));
    ASSERT_NE(list, nullptr);
    const int row = CatalogueRow(*list, L"V10");
    ASSERT_GE(row, 0);
    const auto dragToSite3 = [&] {
        int fromX = 0, fromY = 0, toX = 0, toY = 0;
        XServerInput::RowPoint(list->GetTreeView(), row, 1, &fromX, &fromY);
        XServerInput::Centre(*site3, &toX, &toY);
        input.Drag(list->GetTreeView(), fromX, fromY, toX, toY);
        DeliverAllPendingMessages();
        DrainEvents();
    };
    {
        StSuppressHandlers quiet(window->GetView());
        bool clicked = false;
        sigc::connection seen = site1->signal_clicked().connect([&clicked] { clicked = true; });
        input.Click(*site1);
        EXPECT_TRUE(RunToolkitUntil([&clicked] { return clicked; })) << "the click did not reach the site";
        seen.disconnect();
        Gtk::Menu* menu = fMenus.GetSensorMenu();
        EXPECT_TRUE(menu == nullptr || !menu->get_visible()) << "no menu while suppressed";
        dragToSite3();
        EXPECT_EQ(SensorOn(box, 3), nullptr) << "no drop while suppressed";

        // The button asks for the box's newest firmware: with no file in
        // the support folder the person is told so.
        ScriptedDialogs dialogs;
        window->OnUpdateOSClicked();
        DeliverAllPendingMessages();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
        EXPECT_NE(dialogs.Shown()[0].text.find(L"base-qv*.hex"), cppstring::npos) << dialogs.Shown()[0].text;
    }
    input.Click(*site1);
    EXPECT_TRUE(RunToolkitUntil([this] { return fMenus.GetSensorMenu() != nullptr && fMenus.GetSensorMenu()->get_visible(); }))
        << "the sensor menu did not open";
    ASSERT_NE(fMenus.GetSensorMenu(), nullptr);
    EXPECT_TRUE(fMenus.GetSensorMenu()->get_visible());
    EXPECT_FALSE(site1->menuTexts.empty());
    fMenus.GetSensorMenu()->popdown();
    DrainEvents();

    dragToSite3();
    GMBLSensor* dropped = SensorOn(box, 3);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->sensorRecord.IDName, L"V10");
    EXPECT_FALSE(dropped->columns.empty()) << "the sensor brings its columns";
    EXPECT_EQ(site3->sensorMapName, L"V10") << "the refresh redrew the site";
    EXPECT_EQ(Text(NameID(3)), ConvertWideToUTF8(dropped->GetSensorNameWithRange()));
}

// The normal layout when the screen holds 890 x 388, else the small one;
// only "yes" forces it.  The test's screen is big and nothing forces.
TEST_F(TessoraWindow, TheLayoutFollowsTheScreenAndOnlyYesForcesTheSmallOne)
{
    struct Case
    {
        int width, height;
        bool small;
    };
    const Case cases[] = {{890, 388, false}, {889, 388, true}, {890, 387, true}, {1280, 1024, false}, {600, 400, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSmallScreenFor(c.width, c.height, GMBLTessoraInterface::kLayoutWidth,
                                   GMBLTessoraInterface::kLayoutHeight),
                  c.small)
            << c.width << " x " << c.height;
    EXPECT_TRUE(IsSmallScreenOverride(L"yes"));
    for (const wchar_t* text : {L"Yes", L"YES", L"yes ", L"no", L""})
        EXPECT_FALSE(IsSmallScreenOverride(text)) << ConvertWideToUTF8(text);
    ASSERT_NE(Connect(), nullptr);
    EXPECT_NE(dynamic_cast<LXMBLTessoraInterfaceWindowDlg*>(Window()), nullptr);
}

// The minimize request (message 171) only writes its trace line: a shown,
// a hidden and an iconified window stay as they were.
TEST_F(TessoraWindow, MinimizingOnlyTraces)
{
    ASSERT_NE(Connect(), nullptr);
    Gtk::Window* toolkit = Window()->GetToolkitWindow();
    const auto minimize = [&](const char* state) {
        SCOPED_TRACE(state);
        const bool visible = toolkit->get_visible();
        const Gdk::WindowState before =
            toolkit->get_window() ? toolkit->get_window()->get_state() : Gdk::WindowState(0);
        TraceCapture trace;
        Notify(kMsgToggleUtilityMinimized);
        // A round trip: whatever the message asked of the server has been handled.
        DrainEvents();
        EXPECT_EQ(CountSubstring(ConvertWideToUTF8(trace.Text()), "Trying to minimize"), 1) << trace.Text();
        EXPECT_NE(trace.Text().find(L"GMBLTessoraInterface_Linux"), cppstring::npos);
        EXPECT_EQ(toolkit->get_visible(), visible);
        if (toolkit->get_window())
        {
            EXPECT_EQ(toolkit->get_window()->get_state(), before);
        }
    };
    Show();
    minimize("shown");
    Toggle();
    ASSERT_FALSE(Window()->IsVisible());
    minimize("hidden");
    Show();
    toolkit->iconify();
    DrainEvents();
    minimize("iconified");
}

// The start and the stop of a collection refresh a shown window twice each
// (the controls, then the enabling); a hidden one not at all.
TEST_F(TessoraWindow, CollectionMessagesRefreshOnlyAShownWindowTwice)
{
    ASSERT_NE(Connect(), nullptr);
    int refreshes = 0;
    CountRefreshes(Window(), &refreshes);
    for (int message : {kMsgStoreCollectionMode, kMsgUpdateAllWindows, kMsgLiveValuesChanged, kMsgMainWindowNotice})
        Notify(message);
    EXPECT_EQ(refreshes, 0) << "hidden";
    Show();
    refreshes = 0;
    Notify(kMsgStoreCollectionMode);
    EXPECT_EQ(refreshes, 2) << "a collection prepared";
    refreshes = 0;
    Notify(kMsgUpdateAllWindows);
    EXPECT_EQ(refreshes, 2) << "a collection stopped";
    refreshes = 0;
    Notify(kMsgMainWindowNotice);
    EXPECT_EQ(refreshes, 1) << "the sensor set-up changed: the sites, then the controls";
}

// The catalogues are filled right after creation, for a window never shown,
// and show with it.
TEST_F(TessoraWindow, TheCataloguesOfAWindowNeverShownAreFilled)
{
    ASSERT_NE(Connect(), nullptr);
    ASSERT_FALSE(Window()->IsVisible());
    auto* analog = dynamic_cast<LXWidgetSensorList*>(Control(Win::kAnalogCatalogueID));
    auto* digital = dynamic_cast<LXWidgetSensorList*>(Control(Win::kDigitalCatalogueID));
    ASSERT_NE(analog, nullptr);
    ASSERT_NE(digital, nullptr);
    EXPECT_TRUE(analog->IsAnalog());
    EXPECT_FALSE(digital->IsAnalog());
    const std::vector<SensorRecord> analogRecords = GetAnalogSensorRecords(kStdTypeSourceMBLTessora);
    const std::vector<SensorRecord> digitalRecords = GetDigitalSensorRecords(kStdTypeSourceMBLTessora, true);
    ASSERT_FALSE(analogRecords.empty());
    ASSERT_GT(digitalRecords.size(), GetDigitalSensorRecords(kStdTypeSourceMBLTessora, false).size())
        << "the outputs are listed too";
    EXPECT_EQ(analog->GetListStore()->children().size(), analogRecords.size());
    EXPECT_EQ(digital->GetListStore()->children().size(), digitalRecords.size());
    EXPECT_GE(CatalogueRow(*digital, digitalRecords.back().IDName), 0);
    Show();
    EXPECT_TRUE(WaitUntilDrawn(*analog)) << "the catalogue was not shown";
    EXPECT_TRUE(analog->get_visible() && analog->is_drawable());
    EXPECT_TRUE(digital->get_visible() && digital->is_drawable());
}

// Unplugging the box while its window is shown deletes the interface and
// the window with the source: no refresh looks for the missing source.
TEST_F(TessoraWindow, UnpluggingTheBoxTakesItsShownWindowAlong)
{
    ASSERT_NE(Connect(), nullptr);
    Show();
    ASSERT_TRUE(Window()->IsVisible());
    Poll();
    Rewrite("# unplugged\n");
    Poll();
    ASSERT_TRUE(WaitForWork([&] {
        DeliverAllPendingMessages();
        DrainEvents();
        return Boxes().empty();
    }));
    GMainWindow* main = fBrain.Get()->GetMainWindowObject();
    for (GStdObject* child : main->GetChildren())
        EXPECT_EQ(dynamic_cast<GMBLTessoraInterface*>(child), nullptr) << "the interface went with its box";
    main->Message(kMsgLiveValuesChanged, nullptr);
}
}   // namespace tessora_window
