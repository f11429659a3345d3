// The data browser of the application's main-window object: its commands,
// their enabling and its empty window, which "DBrw" shows and hides.  Paste
// needs the clipboard object: tests/gui_replay.
#include "tests/mainwindow/MainWindowTestSupport.h"

#include "core/data/GDataWorld.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "gui/dialogs/LXUtilityWindow.h"

namespace
{
// The data world, noting what it is sent and the IDs it is asked to delete;
// a paste finds nothing to paste.
class NotingDataWorld : public GDataWorld
{
public:
    explicit NotingDataWorld(GStdObject* parent) : GDataWorld(parent) {}
    int Message(int message, void* data) override
    {
        // Both requests are noted before they are handled, but they part ways after that. A
        // deletion still goes on to GDataWorld::Message, so a wrong ID would really remove data,
        // while a paste is answered here with -1.
        if (message == kMsgDeleteDataObjects || message == kMsgPasteDataObjects)
        {
            received.push_back(message);
            if (message == kMsgDeleteDataObjects)
                deleted.push_back(*static_cast<std::vector<uint32_t>*>(data));
            // No clipboard here: the answer of an empty one.
            else
                return -1;
        }
        return GDataWorld::Message(message, data);
    }
    std::vector<int> received;
    std::vector<std::vector<uint32_t>> deleted;
};

class DataBrowserTest : public AppBrainTest
{
protected:
    DataBrowserTest()
    {
        // Make() comes first because the lines after it work on fBrain. The noting world then
        // takes its place before the run is added, so the run lands in the world that the tests
        // look at.
        Make();
        fWorld = new NotingDataWorld(fBrain);
        fBrain->SetOwnedObjectForTesting(kStdTypeDataWorld, fWorld);
        fBrowser = fBrain->GetDataBrowser();
        GDataSet* run = fWorld->NewDataSet(L"Run 1");
        // One run with one column and one value gives the world something to lose if a command
        // deletes too much.
        run->NewColumn(L"Time")->AppendValue(1.0);
    }
    bool Visible() { return fBrowser->OSIsWindowVisible(); }

    NotingDataWorld* fWorld = nullptr;
    GDataBrowser* fBrowser = nullptr;
};
}

TEST_F(DataBrowserTest, AfterStartUpObject8IsTheBrowserWithAHiddenWindowThatBroadcasts)
{
    // A fatal check, since Visible() would otherwise go through a null pointer.
    ASSERT_NE(fBrowser, nullptr);
    EXPECT_EQ(dynamic_cast<GDataBrowser*>(FindObjectByID(kStdTypeDataBrowser)), fBrowser);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(fBrowser->GetBroadcastEnableCount(), 1);
}

TEST_F(DataBrowserTest, TheMenuCommandShowsAndHidesTheWindow)
{
    // The window starts hidden, so three dispatches must leave it shown, hidden and shown.
    for (bool visible : {true, false, true})
    {
        ASSERT_TRUE(DispatchMenuCommand(L"DBrw", false));
        EXPECT_EQ(Visible(), visible);
    }
    // 172 and 166 toggle the same way.
    for (int message : {172, 172, int(kMsgToggleUtilityWindow), int(kMsgToggleUtilityWindow)})
    {
        // Compared with the state just before, as the loop above leaves the window shown: the four
        // messages hide, show, hide and show it.
        const bool before = Visible();
        EXPECT_EQ(MessageToID(kStdTypeMainWindow, message, nullptr), 0) << message;
        EXPECT_NE(Visible(), before) << message;
    }
}

TEST_F(DataBrowserTest, EditCommandsBecomeRequestsToTheDataWorld)
{
    struct Case
    {
        int message;
        std::vector<int> received;
    } cases[] = {
        {kMsgEditCut, {kMsgDeleteDataObjects}},
        {kMsgEditCopy, {}},
        {kMsgEditPaste, {kMsgPasteDataObjects}},
        {kMsgEditDelete, {kMsgDeleteDataObjects}},
        {kMsgEditSelectAll, {}},
    };
    for (const Case& c : cases)
    {
        fWorld->received.clear();
        fWorld->deleted.clear();
        // The browser answers 0 for the paste too, although the world answers that request with
        // -1: the world's answer is not passed on.
        EXPECT_EQ(fBrowser->Message(c.message, nullptr), 0) << c.message;
        EXPECT_EQ(fWorld->received, c.received) << c.message;
        // The empty selection deletes nothing.
        for (const std::vector<uint32_t>& ids : fWorld->deleted)
            EXPECT_TRUE(ids.empty()) << c.message;
    }
    // The deletions did reach the real world, yet "Run 1" is still its one child.
    EXPECT_EQ(GetChildIDVector(fWorld).size(), 1u);
}

TEST_F(DataBrowserTest, OnlySelectAllIsEnabledWithTheEmptySelection)
{
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (int message : {int(kMsgEditCut), int(kMsgEditCopy), int(kMsgEditDelete), 20, 117, 172, 0})
        EXPECT_FALSE(fBrowser->IsEnabledForMessage(message)) << message;
    EXPECT_TRUE(fBrowser->IsEnabledForMessage(kMsgEditSelectAll));
}

TEST_F(DataBrowserTest, TheSelectionRecordComesBackEmptyAndNeedsARecord)
{
    GDataBrowserSelection selection;
    // Each field starts with something other than its empty value, so the checks below show that
    // storing overwrote it and did not merely leave it alone.
    selection.selected = {5, 6};
    selection.second = {7};
    selection.third = {8};
    selection.firstNumber = 3;
    selection.secondNumber = -4;
    EXPECT_EQ(MessageToID(kStdTypeMainWindow, kMsgStoreBrowserSelection, &selection), 0);
    EXPECT_TRUE(selection.selected.empty());
    EXPECT_TRUE(selection.second.empty());
    EXPECT_TRUE(selection.third.empty());
    EXPECT_EQ(selection.firstNumber, 0);
    EXPECT_EQ(selection.secondNumber, 0);
    // The record just emptied is a valid one to restore.
    EXPECT_EQ(MessageToID(kStdTypeMainWindow, kMsgRestoreBrowserSelection, &selection), 0);

    EXPECT_TRUE(EndsTheProgram([&] { fBrowser->Message(kMsgStoreBrowserSelection, nullptr); }));
    EXPECT_TRUE(EndsTheProgram([&] { fBrowser->Message(kMsgRestoreBrowserSelection, nullptr); }));
}

TEST_F(DataBrowserTest, AnObjectToSelectShowsTheHiddenWindow)
{
    uint32_t id = GetChildIDVector(fWorld).front();
    EXPECT_EQ(fBrowser->Message(119, &id), 0);
    EXPECT_TRUE(Visible());
    // Hidden again, or the last check would pass on the visibility left by the first message.
    fBrowser->Hide();
    // Shown before the missing ID ends the program.
    EXPECT_TRUE(EndsTheProgram([&] { fBrowser->Message(119, nullptr); }));
    // This relies on what the lambda did to the window lasting after EndsTheProgram returns.
    EXPECT_TRUE(Visible());
}

TEST_F(DataBrowserTest, NoticesChangeNothingAndStillReachTheReplayWindow)
{
    GReplayWindow* replay = fBrain->GetReplayWindow();
    replay->Show();
    GDataSet* added = fWorld->NewDataSet(L"Run 2");
    added->NewColumn(L"Time")->AppendValue(2.0);
    for (int message : {int(kMsgDataBrowserRebuild), int(kMsgDataWorldEmptied), int(kMsgRefreshWindows), 573, 581})
    {
        EXPECT_EQ(fBrowser->Message(message, nullptr), 0) << message;
        EXPECT_FALSE(Visible()) << message;
    }
    // The list goes out empty, so the two runs expected below cannot have come from it: they are
    // "Run 1" of the fixture and "Run 2" added here.
    std::vector<uint32_t> ids;
    EXPECT_EQ(MessageToID(kStdTypeMainWindow, kMsgNewDataObjects, &ids), 0);
    // 85 goes on past the browser: the replay window lists the new run.
    EXPECT_EQ(replay->GetReplayableDataSetIDs().size(), 2u);
}
