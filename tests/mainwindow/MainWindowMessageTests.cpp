/*
 * Sends messages straight to the main-window object and checks which windows get them, in what
 * order, and whose answer comes back. The fixture puts noting windows in place of the real ones;
 * each writes to a shared delivery log and gives a preset answer, and Receivers() turns the log
 * into names. Further tests follow the messages that act on one source's interface window, the
 * motion detector count and the toolbar records. Where bad input must be fatal, the call is
 * wrapped in EndsTheProgram. The two suites at the end need no fixture, as they call static
 * functions that compute window places from rectangles.
 */
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <map>

#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "gui/windows/LXLiveReadoutManager.h"

namespace
{
// The application's main-window object with noting tool windows and two
// noting interface windows as its children.
class MainWindowTest : public AppBrainTest
{
protected:
    MainWindowTest()
    {
        // The main window exists only after Make(), and the tool windows and interface windows
        // below are built on it.
        Make();
        fMainWindow = fBrain->GetMainWindowObject();
        fBrowser = new NotingDataBrowser(fMainWindow);
        fReplay = new NotingReplayWindow(fMainWindow);
        fMainWindow->ReplaceToolWindows(fBrowser, fReplay);
        fFirstSource = AddDeviceSource(kStdTypeSourceMBLTessora);
        fSecondSource = AddDeviceSource(kStdTypeSourceMBLWendle);
        // The order of these two lines matters: the routing table expects the children as first,
        // second, and takes fSecond's answer for that of the last child.
        fFirst = AddWindow(fFirstSource->GetID());
        fSecond = AddWindow(fSecondSource->GetID());
        // Setting up may deliver messages of its own; each test starts with an empty log.
        DeliveryLog().clear();
    }

    NotingInterface* AddWindow(uint32_t sourceID)
    {
        auto* window = new NotingInterface(fMainWindow, sourceID);
        InsertObject(fMainWindow, window, 0, false);
        return window;
    }

    // Who received the message: "browser", "replay", "first", "second".
    std::vector<std::string> Receivers(int message) const
    {
        // Built anew on each call from the present IDs. The tool windows are found under their
        // type constants, the interface windows under the IDs they were given.
        const std::map<uint32_t, std::string> names = {{kStdTypeDataBrowser, "browser"},
                                                       {kStdTypeReplayWindow, "replay"},
                                                       {fFirst->GetID(), "first"},
                                                       {fSecond->GetID(), "second"}};
        std::vector<std::string> receivers;
        // Order and repeats are kept, so a window reached twice shows up twice. An ID outside the
        // map appears as its number, which makes an unexpected receiver readable in the failure
        // text and keeps at() from throwing.
        for (uint32_t id : ReceiversOf(message))
            receivers.push_back(names.count(id) != 0 ? names.at(id) : std::to_string(id));
        return receivers;
    }

    GMainWindow* fMainWindow = nullptr;
    NotingDataBrowser* fBrowser = nullptr;
    NotingReplayWindow* fReplay = nullptr;
    GMBLSource* fFirstSource = nullptr;
    GMBLSource* fSecondSource = nullptr;
    NotingInterface* fFirst = nullptr;
    NotingInterface* fSecond = nullptr;
};

using Names = std::vector<std::string>;

// --- Routing ------------------------------------------------------------------------

TEST_F(MainWindowTest, MessagesGoToTheWindowsTheirNumberNames)
{
    struct Case
    {
        int message;
        int browserAnswer, replayAnswer, firstAnswer, secondAnswer;
        Names receivers;
        int result;
    };
    const Names browser = {"browser"};
    const Names replay = {"replay"};
    const Names children = {"first", "second"};
    // The 9s are decoys: they belong to windows whose answer must not count, so a 9 in the result
    // betrays a wrong route. In the first row the browser alone is reached and its 3 comes back.
    // The browser's 0 for kMsgDataBrowserRebuild and the replay window's 0 for kMsgStopReplay are
    // final as well: a message with a fixed receiver does not move on to the others after a 0, as
    // 9001 does.
    const Case cases[] = {
        // The data browser's messages, whatever the others would answer.
        {kMsgStoreBrowserSelection, 3, 9, 9, 9, browser, 3},
        {kMsgRestoreBrowserSelection, 3, 9, 9, 9, browser, 3},
        {kMsgDataBrowserRebuild, 0, 9, 9, 9, browser, 0},
        {kMsgDataWorldEmptied, 3, 9, 9, 9, browser, 3},
        {172, 3, 9, 9, 9, browser, 3},
        {kMsgRefreshWindows, 3, 9, 9, 9, browser, 3},
        {kMsgLocalEditDone, 3, 9, 9, 9, browser, 3},
        // The object base answers 0 to the dump: the browser dumps too.
        {kMsgDebugDump, 4, 9, 9, 9, browser, 4},
        // The replay window's.
        {173, 9, 5, 9, 9, replay, 5},
        {kMsgReplayStarting, 9, 5, 9, 9, replay, 5},
        {kMsgReplayEnded, 9, 5, 9, 9, replay, 5},
        {kMsgStopReplay, 9, 0, 9, 9, replay, 0},
        {kMsgSetReplayOffset, 9, 5, 9, 9, replay, 5},
        // Every child, none of them answering for the main window.
        {kMsgLiveValuesChanged, 9, 9, 6, 7, children, 0},
        // Every child; the answer is the last child's.
        {kMsgUpdateAllWindows, 9, 9, 6, 7, children, 7},
        // Handled here alone.
        {kMsgShowPlatformHook, 9, 9, 9, 9, {}, 0},
        {kMsgHidePlatformHook, 9, 9, 9, 9, {}, 0},
        {kMsgCountMotionDetectors, 9, 9, 9, 9, {}, 0},
        {kMsgUnitsSwitched, 9, 9, 9, 9, {}, 0},
        {kMsgRefreshAllPages, 9, 9, 9, 9, {}, 0},
        // Anything else: every child, then the browser and the replay window
        // while the answer is 0; the first child's answer is not kept.
        {9001, 0, 0, 0, 4, children, 4},
        {9001, 2, 8, 6, 0, {"first", "second", "browser"}, 2},
        {9001, 0, 8, 6, 0, {"first", "second", "browser", "replay"}, 8},
        {9001, 0, 0, 0, 0, {"first", "second", "browser", "replay"}, 0},
    };
    // In the second 9001 row fFirst answers 6 and fSecond 0, and the 0 replaces the 6, so the
    // browser is asked; its 2 ends the search before the replay window. In the third row the
    // browser answers 0 too, and the replay window's 8 is the result. An interface window set to 0
    // gives the answer of its base class, so these rows also need that to be 0 for 9001.
    for (const Case& c : cases)
    {
        fBrowser->answer = c.browserAnswer;
        fReplay->answer = c.replayAnswer;
        fFirst->answer = c.firstAnswer;
        fSecond->answer = c.secondAnswer;
        // 9001 is sent by four rows and Receivers() filters by number alone, so deliveries left
        // from an earlier row would be counted again.
        DeliveryLog().clear();

        EXPECT_EQ(c.result, fMainWindow->Message(c.message, nullptr)) << c.message;
        EXPECT_EQ(c.receivers, Receivers(c.message)) << c.message;
    }
}

TEST_F(MainWindowTest, WithoutToolWindowsTheirMessagesAnswerZero)
{
    fMainWindow->ReplaceToolWindows(nullptr, nullptr);
    // The fixture's pointers are cleared too, so that nothing later in the test uses the replaced
    // windows.
    fBrowser = nullptr;
    fReplay = nullptr;
    // If a message without its tool window fell through to the children, fFirst's 5 could turn up
    // in place of the 0.
    fFirst->answer = 5;
    EXPECT_EQ(0, fMainWindow->Message(kMsgDataBrowserRebuild, nullptr));
    EXPECT_EQ(0, fMainWindow->Message(kMsgStopReplay, nullptr));
    EXPECT_TRUE(Receivers(kMsgDataBrowserRebuild).empty());
    EXPECT_TRUE(Receivers(kMsgStopReplay).empty());
}

// 308 first refreshes the readouts and toolbar (186) for itself, then goes
// to the children.
TEST_F(MainWindowTest, UpdatingAllWindowsAlsoRefreshesTheReadoutLabels)
{
    // The manager is not handed to the main window, which reaches it by itself; it has to exist
    // before the message is sent.
    LXLiveReadoutManager readouts;
    fFirst->answer = 1;
    fMainWindow->Message(kMsgUpdateAllWindows, nullptr);
    EXPECT_EQ(1u, readouts.GetLabelUpdateCount());
    // The refresh is done inside the main window, so the children see 308 but no 186.
    EXPECT_TRUE(Receivers(kMsgRefreshMenus).empty());
}

TEST_F(MainWindowTest, ReadoutButtonsAreMadeAndRemovedForTheSource)
{
    LXLiveReadoutManager readouts;
    // The ID travels by address, and the button is filed under it; the same number sent with the
    // removal finds it again.
    int32_t source = 77;
    EXPECT_EQ(0, fMainWindow->Message(kMsgCreateReadoutButton, &source));
    EXPECT_EQ(std::vector<uint32_t>{77}, readouts.GetButtonSourceIDs());
    EXPECT_EQ(0, fMainWindow->Message(kMsgRemoveReadoutButton, &source));
    EXPECT_TRUE(readouts.GetButtonSourceIDs().empty());
}

// --- Interface windows ------------------------------------------------------------------

TEST_F(MainWindowTest, TheLastWindowOfASourceIsItsInterfaceWindow)
{
    EXPECT_EQ(fFirst, fMainWindow->GetMBLInterface(fFirstSource->GetID()));
    // The lookup itself answers null for an unknown source. The failures tested further down come
    // from the messages that need a window.
    EXPECT_EQ(nullptr, fMainWindow->GetMBLInterface(12345));
    // fFirst stays a child, so two windows now match the source, and the one inserted last is
    // returned.
    NotingInterface* later = AddWindow(fFirstSource->GetID());
    EXPECT_EQ(later, fMainWindow->GetMBLInterface(fFirstSource->GetID()));
}

TEST_F(MainWindowTest, AChildThatIsNoInterfaceWindowIsAFailure)
{
    // The stand comes after fFirst, which already matches, and still the lookup fails on it: the
    // search does not stop at a match. Children of another kind therefore must not be put under
    // the main window where this lookup is used.
    InsertObject(fMainWindow, new Stand(kStdTypeData), 0, false);
    EXPECT_TRUE(EndsTheProgram([&] { fMainWindow->GetMBLInterface(fFirstSource->GetID()); }));
}

TEST_F(MainWindowTest, DeletingAnInterfaceWindowLeavesTheOthers)
{
    LXLiveReadoutManager readouts;
    // Copied beforehand, because the message deletes the window and fFirst must not be used after
    // it.
    const uint32_t firstID = fFirst->GetID();
    // Set by hand to a value other than 0, so the 0 expected below shows that the deletion reset
    // it.
    fFirstSource->SetInterfaceWindowID(firstID);
    int32_t source = int32_t(fFirstSource->GetID());

    EXPECT_EQ(0, fMainWindow->Message(kMsgDeleteInterfaceWindow, &source));

    EXPECT_EQ(nullptr, FindObjectByID(firstID));
    EXPECT_EQ((std::vector<uint32_t>{fSecond->GetID()}), GetChildIDVector(fMainWindow));
    // The source keeps no ID of a window that is gone.
    EXPECT_EQ(0u, fFirstSource->GetInterfaceWindowID());
    EXPECT_EQ(1u, readouts.GetLabelUpdateCount());

    // A source without a window: nothing is deleted, and no failure.
    EXPECT_FALSE(EndsTheProgram([&] { fMainWindow->Message(kMsgDeleteInterfaceWindow, &source); }));
    EXPECT_EQ(1u, fMainWindow->GetChildCount());
    // A missing ID is a failure, unlike an ID whose window is already gone.
    EXPECT_TRUE(EndsTheProgram([&] { fMainWindow->Message(kMsgDeleteInterfaceWindow, nullptr); }));
}

TEST_F(MainWindowTest, ShowingHidingAndTogglingAnInterfaceWindow)
{
    struct Case
    {
        bool visibleBefore;
        int message;
        bool visibleAfter;
    };
    // Each of the three messages is tried from both states. The toggle inverts the state, while
    // show and hide leave a window alone that is already as asked.
    const Case cases[] = {
        {false, kMsgToggleInterfaceWindow, true},  {true, kMsgToggleInterfaceWindow, false},
        {false, kMsgShowInterfaceWindow, true},    {true, kMsgShowInterfaceWindow, true},
        {true, kMsgHideInterfaceWindow, false},    {false, kMsgHideInterfaceWindow, false},
    };
    int32_t source = int32_t(fSecondSource->GetID());
    for (const Case& c : cases)
    {
        // All cases share one window, so its state is set each time and not taken over from the
        // case before.
        if (c.visibleBefore)
            fSecond->Show();
        else
            fSecond->Hide();
        // The other window is kept hidden, so a message that showed the wrong one would be
        // noticed.
        fFirst->Hide();

        EXPECT_EQ(0, fMainWindow->Message(c.message, &source));

        EXPECT_EQ(c.visibleAfter, fSecond->OSIsWindowVisible()) << c.message << " " << c.visibleBefore;
        EXPECT_FALSE(fFirst->OSIsWindowVisible());
    }
}

TEST_F(MainWindowTest, ShowingOrHidingTheWindowOfASourceWithoutOneIsAFailure)
{
    int32_t unknown = 12345;
    // These three need an existing window, whereas kMsgDeleteInterfaceWindow accepts a source
    // without one. An ID that matches nothing and a null pointer fail alike.
    for (int message : {kMsgToggleInterfaceWindow, kMsgShowInterfaceWindow, kMsgHideInterfaceWindow})
    {
        EXPECT_TRUE(EndsTheProgram([&] { fMainWindow->Message(message, &unknown); })) << message;
        EXPECT_TRUE(EndsTheProgram([&] { fMainWindow->Message(message, nullptr); })) << message;
    }
}

TEST_F(MainWindowTest, HidingAllInterfaceWindowsHidesEveryDeviceSourcesWindow)
{
    fFirst->Show();
    fSecond->Show();
    // A device source without an interface window has nothing to hide.
    AddDeviceSource(kStdTypeSourceMBLSpectrometer);

    // Hiding the window of one named source is fatal when there is none; hiding them all has to
    // pass over the spectrometer source instead. The answer is checked within the lambda, the
    // survival after it.
    bool ended = EndsTheProgram([&] { EXPECT_EQ(0, fMainWindow->Message(kMsgHideInterfaceWindows, nullptr)); });

    EXPECT_FALSE(ended);
    EXPECT_FALSE(fFirst->OSIsWindowVisible());
    EXPECT_FALSE(fSecond->OSIsWindowVisible());
}

TEST_F(MainWindowTest, NoWindowIsMadeForASourceTypeWithoutInterfaceWindow)
{
    GMBLSource* spectrometer = AddDeviceSource(kStdTypeSourceMBLSpectrometer);
    int32_t id = int32_t(spectrometer->GetID());
    // Taken after the source is added, so that messages posted by the adding are not put down to
    // the command.
    const size_t pending = GetPendingMessageCount();

    // A known source of a type without a window is no failure: the answer is 0 and nothing is
    // made. An unknown ID, as in the next test, is fatal.
    EXPECT_EQ(0, fMainWindow->Message(kMsgCreateInterfaceWindow, &id));

    EXPECT_EQ(2u, fMainWindow->GetChildCount());
    EXPECT_EQ(0u, spectrometer->GetInterfaceWindowID());
    EXPECT_EQ(pending, GetPendingMessageCount());
    // The cascade advances for windows that are made, so the next one still starts at 0.
    EXPECT_EQ(0, fMainWindow->GetCascadeOffset());
}

TEST_F(MainWindowTest, MakingTheWindowOfAnUnknownSourceOrWithoutDataIsAFailure)
{
    int32_t unknown = 12345;
    EXPECT_TRUE(EndsTheProgram([&] { fMainWindow->Message(kMsgCreateInterfaceWindow, &unknown); }));
    EXPECT_TRUE(EndsTheProgram([&] { fMainWindow->Message(kMsgCreateInterfaceWindow, nullptr); }));
    // Both failures come before a child is added: the two windows are the fixture's.
    EXPECT_EQ(2u, fMainWindow->GetChildCount());
}

// --- Motion detectors --------------------------------------------------------------------

TEST_F(MainWindowTest, OnlyAGrowingMotionDetectorCountShowsGraphMatch)
{
    GDocument* document = fBrain->GetDocument();
    GMBLBrain* coordinator = fBrain->GetMBLBrain();
    // Of the three sensors added here, "MD" and "USB_MD" count as motion detectors and
    // "Temperature" does not, which gives the 2 of the first step.
    AddSensor(L"Temperature");
    GMBLSensor* md = AddSensor(L"MD");
    AddSensor(L"USB_MD");
    document->ShowGraphMatchOnToolbar = false;

    struct Step
    {
        const char* what;
        int message;
        int32_t count;
        bool flag;
    };
    // The flag is cleared before each message, so its value afterwards tells whether this very
    // step set it.
    auto check = [&](const Step& step) {
        document->ShowGraphMatchOnToolbar = false;
        EXPECT_EQ(0, fMainWindow->Message(step.message, nullptr)) << step.what;
        EXPECT_EQ(step.count, fMainWindow->GetMotionDetectorCount()) << step.what;
        EXPECT_EQ(step.flag, document->ShowGraphMatchOnToolbar) << step.what;
    };
    check({"two detectors", kMsgCountMotionDetectors, 2, true});
    check({"the same two again", kMsgCountMotionDetectors, 2, false});
    // A menu refresh counts the detectors as well, with the same rule for the flag.
    check({"the same two on a menu refresh", kMsgRefreshMenus, 2, false});
    // The channel is given a number so that the deletion by source and channel has one to match.
    md->channelIndex = 7;
    coordinator->DeleteSensorInChannel(md->sourceID, 7);
    // The lower count is stored although the flag stays off. Growth is measured from the latest
    // count and not from the highest, which is why going from 1 back to 2 sets the flag in the
    // last step.
    check({"one removed", kMsgCountMotionDetectors, 1, false});
    AddSensor(L"MD");
    check({"one added again", kMsgRefreshMenus, 2, true});
}

// --- Toolbar records -------------------------------------------------------------------------

TEST_F(MainWindowTest, ToolbarRecordsAreEmptyAndOnlyTwoCanBeRead)
{
    for (size_t index : {size_t(0), size_t(1)})
    {
        const GToolbarStruct record = fMainWindow->GetToolbarStruct(index);
        EXPECT_EQ(-1, record.ID);
        EXPECT_TRUE(record.itemIDs.empty());
        EXPECT_FALSE(record.flag);
    }
    // Indexes 0 and 1 are the whole range; 2 ends the program and does not return an empty record.
    EXPECT_TRUE(EndsTheProgram([&] { fMainWindow->GetToolbarStruct(2); }));
}

// --- Cascading and arranging --------------------------------------------------------------

TEST(MainWindowCascade, NewWindowsAreOffsetBy50UntilTheFrameLimitThenFrom50Again)
{
    // The limit here is the smaller of 800 - 200 and 600 - 300, so 300. An offset equal to it is
    // still used: 250 leads to 300, but 300 would lead to 350 and gives 50. The 0 belongs to the
    // first window alone and does not come back.
    const GIntRect frame(0, 0, 800, 600);
    std::vector<int32_t> offsets;
    int32_t offset = 0;
    for (int i = 0; i < 10; ++i)
    {
        offsets.push_back(offset);
        offset = GMainWindow::NextCascadeOffset(offset, frame);
    }
    EXPECT_EQ((std::vector<int32_t>{0, 50, 100, 150, 200, 250, 300, 50, 100, 150}), offsets);

    // The limit is the nearer of right - 200 and bottom - 300.
    EXPECT_EQ(150, GMainWindow::NextCascadeOffset(100, GIntRect(0, 0, 350, 1000)));
    // The limit is 150, from 350 - 200, against 700 from the bottom. The step from 100 just
    // reaches it; the one from 150 would give 200 and starts over.
    EXPECT_EQ(50, GMainWindow::NextCascadeOffset(150, GIntRect(0, 0, 350, 1000)));
    // An empty frame puts the limit at -300, below any step, so the result is 50.
    EXPECT_EQ(50, GMainWindow::NextCascadeOffset(0, GIntRect()));
}

TEST(MainWindowArrange, WindowsArePlacedInRowsAndCascadedWhenTheyDoNotFit)
{
    struct Case
    {
        const char* what;
        GIntRect frame;
        std::vector<GIntRect> sizes;
        std::vector<GIntRect> placed;
    };
    const GIntRect frame(0, 0, 800, 600);
    // The 5 and 7 appear in no expected place: arranging takes the width and height from the
    // rectangle and ignores where it was.
    const GIntRect window = SizedRect(5, 7, 300, 200);
    // Wider than the frame, so it fits in no row. Rows at 0 and 250 end at 250 and 500; a third
    // would end at 750, past 600, and the placing returns to the corner.
    const GIntRect wide = SizedRect(0, 0, 900, 250);
    // In the first case a third window in the row would end at 900, past 800, so a row starts at
    // 100 + 200 = 300. A third row would end at 700, past 600, so the cascade begins 50 further
    // right and down, at (50, 150), and fills rows from there in the same way.
    const Case cases[] = {
        {"a row from 100 below the top, a second under it, then cascades",
         frame,
         std::vector<GIntRect>(7, window),
         {SizedRect(0, 100, 300, 200), SizedRect(300, 100, 300, 200), SizedRect(0, 300, 300, 200),
          SizedRect(300, 300, 300, 200), SizedRect(50, 150, 300, 200), SizedRect(350, 150, 300, 200),
          SizedRect(50, 350, 300, 200)}},
        {"too wide: new rows from 0 down, then the top-left corner",
         frame,
         std::vector<GIntRect>(4, wide),
         {SizedRect(0, 0, 900, 250), SizedRect(0, 250, 900, 250), SizedRect(0, 0, 900, 250),
          SizedRect(0, 250, 900, 250)}},
        {"a frame away from the screen's corner",
         GIntRect(10, 20, 610, 420),
         std::vector<GIntRect>(5, window),
         {SizedRect(10, 120, 300, 200), SizedRect(310, 120, 300, 200), SizedRect(60, 170, 300, 200),
          SizedRect(110, 220, 300, 200), SizedRect(10, 20, 300, 200)}},
        {"a cascade that runs past the bottom starts at the corner again",
         GIntRect(0, 0, 800, 380),
         std::vector<GIntRect>(5, SizedRect(0, 0, 400, 200)),
         {SizedRect(0, 100, 400, 200), SizedRect(400, 100, 400, 200), SizedRect(50, 150, 400, 200),
          SizedRect(0, 0, 400, 200), SizedRect(400, 0, 400, 200)}},
        {"no windows", frame, {}, {}},
    };
    // Edges may touch the frame. In the third case the cascade step to (110, 220) ends at 420,
    // exactly the bottom, and is kept; the next would end at 470, so the window goes to (10, 20).
    // In the fourth the step to (100, 200) would end at 400, past 380, and the row begins again at
    // (0, 0).
    for (const Case& c : cases)
        EXPECT_EQ(c.placed, GMainWindow::ArrangeWindowRects(c.frame, c.sizes)) << c.what;
}
}   // namespace
