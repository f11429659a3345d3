/*
 * Sends messages to the main window object and checks the outcome both in the core objects and in
 * the GTK windows behind them. A typical test adds a device source, passes the source's ID in a
 * create message, fetches the new window by the same ID and then sends further messages about it.
 * The GTK main window is shared by all tests in the run, so its state is set or measured before it
 * is compared. Creating a window leaves a refresh message queued, which is why several tests end
 * by clearing the queue.
 */
#include "tests/gui_mainwindow/MainWindowGuiSupport.h"

#include <algorithm>
#include <typeinfo>

#include "core/windows/GMBLBrevantaInterface.h"
#include "core/windows/GMBLGPSGarminInterface.h"
#include "core/windows/GMBLOhausScoutProInterface.h"
#include "core/windows/GMBLPellquinInterface.h"
#include "core/windows/GMBLQuistrelInterface.h"
#include "core/windows/GMBLTrivoxInterface.h"
#include "core/windows/GMBLUSBDirectTempInterface.h"
#include "core/windows/GMBLWendleInterface.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "gui/windows/LXLiveReadoutManager.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/dialogs/LXUtilityWindow.h"

namespace
{
class MainWindowGuiTest : public AppBrainTest
{
protected:
    MainWindowGuiTest()
    {
        Make();
        fMainWindow = fBrain->GetMainWindowObject();
    }

    // A device source of the type and the window 542 makes for it.
    GMBLInterface* MakeWindow(int type, GMBLSource** sourceOut = nullptr)
    {
        GMBLSource* source = AddDeviceSource(type);
        if (sourceOut != nullptr)
            *sourceOut = source;
        // The message carries a pointer to a 32-bit ID, so the source's ID is narrowed into a
        // local that outlives the call.
        int32_t id = int32_t(source->GetID());
        // A failed expectation doesn't stop the test, so the lookup below can still hand back
        // null; callers that dereference the result in a loop assert on it first.
        EXPECT_EQ(0, fMainWindow->Message(kMsgCreateInterfaceWindow, &id));
        return fMainWindow->GetMBLInterface(source->GetID());
    }

    GMainWindow* fMainWindow = nullptr;
};

TEST_F(MainWindowGuiTest, TheClientFrameIsTheToolkitWindowsFrame)
{
    EXPECT_EQ(GIntRect(0, 0, kMainWindowWidth, kMainWindowHeight), fMainWindow->OSGetClientFrame());
    EXPECT_FALSE(fMainWindow->OSIsMinimized());
    EXPECT_FALSE(fMainWindow->OSIsMaximized());
}

TEST_F(MainWindowGuiTest, AnInterfaceWindowOfTheSourcesClassIsMadeForEachDeviceType)
{
    struct Case
    {
        int type;
        // A type_info can't be copied, so the case holds a reference; the object typeid yields
        // lasts until the program ends.
        const std::type_info& windowClass;
    };
    const Case cases[] = {
        {kStdTypeSourceMBLTessora, typeid(GMBLTessoraInterface)},
        {kStdTypeSourceMBLWendle, typeid(GMBLWendleInterface)},
        {kStdTypeSourceMBLUSBDirectTemp, typeid(GMBLUSBDirectTempInterface)},
        {kStdTypeSourceMBLPellquin, typeid(GMBLPellquinInterface)},
        {kStdTypeSourceMBLOhausScoutPro, typeid(GMBLOhausScoutProInterface)},
        {kStdTypeSourceMBLGPSGarmin, typeid(GMBLGPSGarminInterface)},
        {kStdTypeSourceMBLQuistrel, typeid(GMBLQuistrelInterface)},
        {kStdTypeSourceMBLTrivox, typeid(GMBLTrivoxInterface)},
        {kStdTypeSourceMBLBrevanta, typeid(GMBLBrevantaInterface)},
    };
    for (const Case& c : cases)
    {
        // Hidden again for each case, so that finding it visible further down proves this creation
        // showed it. The queue is emptied for the same reason: the one message counted later must
        // come from this window.
        GetMainWindow()->hide();
        ClearPendingMessages();
        GMBLSource* source = nullptr;
        GMBLInterface* window = MakeWindow(c.type, &source);

        ASSERT_NE(nullptr, window) << c.type;
        // On a dereferenced pointer to a polymorphic class, typeid gives the class of the actual
        // object, not GMBLInterface. It would throw on null, hence the assertion above.
        EXPECT_EQ(c.windowClass, typeid(*window)) << c.type;
        EXPECT_EQ(kStdTypeMBLInterfaceWindow, window->GetStdType());
        EXPECT_EQ(source->GetID(), window->GetSourceID());
        EXPECT_EQ(window->GetID(), source->GetInterfaceWindowID()) << c.type;
        // New children go to the end of the list, so the last ID is the window just made.
        EXPECT_EQ(window->GetID(), GetChildIDVector(fMainWindow).back()) << c.type;
        // The balance, GPS receiver and DAQ box have no window here.
        const bool windowless = c.type == kStdTypeSourceMBLOhausScoutPro || c.type == kStdTypeSourceMBLGPSGarmin ||
                                c.type == kStdTypeSourceMBLTrivox;
        EXPECT_EQ(!windowless, window->HasPlatformWindow()) << c.type;
        if (!windowless)
        {
            EXPECT_NE(nullptr, window->GetPlatformWindow()->GetToolkitWindow());
        }
        // The window refreshes its controls once the message is delivered.
        const std::vector<GMessenger> pending = CopyPendingMessages();
        // Fatal on a mismatch, because the next lines read the first element.
        ASSERT_EQ(1u, pending.size()) << c.type;
        EXPECT_EQ(window->GetID(), pending[0].TargetID);
        EXPECT_EQ(kMsgUpdateUtilityControls, pending[0].Message);
        // The main window is shown, the new window is not.
        EXPECT_TRUE(GetMainWindow()->get_visible()) << c.type;
        EXPECT_FALSE(window->OSIsWindowVisible()) << c.type;
    }
    // The windows of earlier cases stay children of the main window, one for each of the nine
    // rows.
    EXPECT_EQ(9u, fMainWindow->GetChildCount());
    ClearPendingMessages();
    DrainEvents();
}

TEST_F(MainWindowGuiTest, ASourceHasOneInterfaceWindow)
{
    GMBLSource* source = nullptr;
    GMBLInterface* window = MakeWindow(kStdTypeSourceMBLWendle, &source);
    int32_t id = int32_t(source->GetID());
    // Asking again for the same source still reports success, but adds no child and returns the
    // same window. The offset of 50 is one cascade step: a second window would have moved it to
    // 100.
    EXPECT_EQ(0, fMainWindow->Message(kMsgCreateInterfaceWindow, &id));
    EXPECT_EQ(1u, fMainWindow->GetChildCount());
    EXPECT_EQ(window, fMainWindow->GetMBLInterface(source->GetID()));
    EXPECT_EQ(50, fMainWindow->GetCascadeOffset());
}

// In the 800 x 600 frame the offset falls back to 50 once it would pass
// 600 - 300.
TEST_F(MainWindowGuiTest, NewInterfaceWindowsAreCascaded)
{
    std::vector<int32_t> lefts, tops;
    for (int i = 0; i < 9; ++i)
    {
        GMBLInterface* window = MakeWindow(kStdTypeSourceMBLWendle);
        ASSERT_NE(nullptr, window);
        const GIntRect position = window->GetWindowPosition();
        lefts.push_back(position.left);
        tops.push_back(position.top);
    }
    // Each window starts where its toolkit window was built, the same
    // place for all of them.
    const std::vector<int32_t> offsets = {0, 50, 100, 150, 200, 250, 300, 50, 100};
    // The seventh window sits at 300, which is not past 600 - 300 = 300. The next step, 350, would
    // be, so the eighth goes to 50 and not to 0, and the ninth to 100. Positions are compared
    // relative to the first window, whose own offset is 0.
    std::vector<int32_t> expectedLefts, expectedTops;
    for (int32_t offset : offsets)
    {
        expectedLefts.push_back(lefts[0] + offset);
        expectedTops.push_back(tops[0] + offset);
    }
    EXPECT_EQ(expectedLefts, lefts);
    EXPECT_EQ(expectedTops, tops);
    // The stored offset is the one for the next window: the ninth used 100, so 150 is waiting.
    EXPECT_EQ(150, fMainWindow->GetCascadeOffset());
    ClearPendingMessages();
}

TEST_F(MainWindowGuiTest, ArrangingPlacesTheWindowsByDeviceTypeAndShowsThem)
{
    // Made in this order; arranged as interface box, wireless system, the
    // two sensor interfaces in child order, motion detector.
    const int types[] = {kStdTypeSourceMBLPellquin, kStdTypeSourceMBLTessora, kStdTypeSourceMBLWendle,
                         kStdTypeSourceMBLQuistrel, kStdTypeSourceMBLWendle};
    std::vector<GMBLInterface*> windows;
    for (int type : types)
    {
        windows.push_back(MakeWindow(type));
        ASSERT_NE(nullptr, windows.back());
        // All start from one rectangle, so different positions afterwards can only come from the
        // arranging, and an unchanged 300 x 200 shows that it moves windows without resizing them.
        windows.back()->SetWindowPosition(SizedRect(700, 500, 300, 200));
    }

    EXPECT_EQ(0, fMainWindow->Message(kMsgArrangeInterfaceWindows, nullptr));

    // In arranged order these are windows 1, 3, 2, 4 and 0. Two windows of width 300 fill a row,
    // since a third would end at 900, past 800; rows start at 100 and 300. A third row would end
    // at 700, past 600, so the fifth window goes to (50, 150), 50 right of and below the first.
    EXPECT_EQ(SizedRect(50, 150, 300, 200), windows[0]->GetWindowPosition());
    EXPECT_EQ(SizedRect(0, 100, 300, 200), windows[1]->GetWindowPosition());
    EXPECT_EQ(SizedRect(0, 300, 300, 200), windows[2]->GetWindowPosition());
    EXPECT_EQ(SizedRect(300, 100, 300, 200), windows[3]->GetWindowPosition());
    EXPECT_EQ(SizedRect(300, 300, 300, 200), windows[4]->GetWindowPosition());
    // Lets the toolkit handle the queued show and resize events before sizes are read.
    DrainEvents();
    for (GMBLInterface* window : windows)
    {
        Gtk::Window* toolkit = window->GetPlatformWindow()->GetToolkitWindow();
        EXPECT_TRUE(toolkit->get_visible());
        int width = 0, height = 0;
        toolkit->get_size(width, height);
        // A window is never made smaller than its controls.
        const Gtk::Requisition least = toolkit->size_request();
        // If the controls needed 340 pixels, say, the expected width would be 340 and not the 300
        // asked for.
        EXPECT_EQ(std::max(300, least.width), width);
        EXPECT_EQ(std::max(200, least.height), height);
    }
    ClearPendingMessages();
}

TEST_F(MainWindowGuiTest, TogglingAnInterfaceWindowShowsAndHidesTheToolkitWindow)
{
    GMBLSource* source = nullptr;
    GMBLInterface* window = MakeWindow(kStdTypeSourceMBLPellquin, &source);
    Gtk::Window* toolkit = window->GetPlatformWindow()->GetToolkitWindow();
    int32_t id = int32_t(source->GetID());

    // The same message both shows and hides: a new window starts hidden, so the first toggle shows
    // it and the second hides it.
    fMainWindow->Message(kMsgToggleInterfaceWindow, &id);
    DrainEvents();
    EXPECT_TRUE(toolkit->get_visible());
    EXPECT_TRUE(toolkit->get_mapped());
    fMainWindow->Message(kMsgToggleInterfaceWindow, &id);
    DrainEvents();
    EXPECT_FALSE(toolkit->get_visible());
    // Visibility is the widget's own flag and changes at once, so this pair needs no drain. Hiding
    // takes no ID, as it applies to the interface windows together.
    fMainWindow->Message(kMsgShowInterfaceWindow, &id);
    fMainWindow->Message(kMsgHideInterfaceWindows, nullptr);
    EXPECT_FALSE(toolkit->get_visible());
    ClearPendingMessages();
}

TEST_F(MainWindowGuiTest, RefreshingTheMenusUpdatesLabelsOrToolbarByKind)
{
    // Neither manager is handed to the main window, yet their counters are expected to move, so
    // both must stay alive while the messages are sent.
    LXMenuManager menus;
    LXLiveReadoutManager readouts;
    struct Case
    {
        bool withData;
        int32_t kind;
        uint32_t labels, toolbar;
    };
    // No data refreshes both, kind 6 only the labels, kind 5 only the toolbar and kind 8 both. The
    // 0 in the first row is never sent, because that case passes null.
    const Case cases[] = {{false, 0, 1, 1}, {true, 6, 1, 0}, {true, 8, 1, 1}, {true, 5, 0, 1}};
    for (const Case& c : cases)
    {
        // Counters keep growing from case to case, so each case compares the difference and not
        // the total.
        const uint32_t labels = readouts.GetLabelUpdateCount();
        const uint32_t toolbar = menus.GetToolBarUpdateCount();
        int32_t kind = c.kind;
        fMainWindow->Message(kMsgRefreshMenus, c.withData ? &kind : nullptr);
        EXPECT_EQ(c.labels, readouts.GetLabelUpdateCount() - labels) << c.withData << " " << c.kind;
        EXPECT_EQ(c.toolbar, menus.GetToolBarUpdateCount() - toolbar) << c.withData << " " << c.kind;
    }
    // Deleting an interface window refreshes both.
    GMBLSource* source = nullptr;
    MakeWindow(kStdTypeSourceMBLWendle, &source);
    int32_t id = int32_t(source->GetID());
    // Read after the window is made, so that a toolbar refresh caused by the creation isn't taken
    // for one caused by the deletion.
    const uint32_t toolbar = menus.GetToolBarUpdateCount();
    fMainWindow->Message(kMsgDeleteInterfaceWindow, &id);
    EXPECT_EQ(toolbar + 1, menus.GetToolBarUpdateCount());
    ClearPendingMessages();
}

TEST_F(MainWindowGuiTest, MouseMessagesStopUntilEveryStopIsFollowedByAStart)
{
    LXMainWindow* window = GetMainWindow();
    // The count belongs to the shared main window, so it is measured and not assumed to be zero.
    // Two stops need two starts: after the first start the count is still one above the beginning.
    // The test must end balanced, or later tests would inherit the suppression.
    const int before = window->GetMouseSuppressionCount();
    fMainWindow->OSStopMouseMessages();
    fMainWindow->OSStopMouseMessages();
    EXPECT_EQ(before + 2, window->GetMouseSuppressionCount());
    fMainWindow->OSStartMouseMessages();
    EXPECT_EQ(before + 1, window->GetMouseSuppressionCount());
    fMainWindow->OSStartMouseMessages();
    EXPECT_EQ(before, window->GetMouseSuppressionCount());
}
}   // namespace
