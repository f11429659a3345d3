// The receiver unplugged while it collects: the person takes its line out
// of the device file during a long run started by Experiment › Collect.  The
// run stops with the coordinator's message about the lost device, the source
// goes, the rows collected before stay, and the program goes on: the port is
// no longer offered, and offered and connected again once plugged back in.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace gps_unplug_during_run
{
using GPSUnplugDuringRun = GPSConnectMenu;

TEST_F(GPSUnplugDuringRun, TheRunStopsWithTheMessageAndKeepsItsRows)
{
    GMBLGPSGarminSource* source = Connect();
    ASSERT_NE(source, nullptr);
    const cppstring device = source->GetSourceDescription(false);
    GMBLBrain* coordinator = Brain()->GetMBLBrain();
    SetUpRun(600.0, 1.0);
    const int64_t start = Collect();
    ASSERT_GE(start, 0);
    // Six or seven rows: the receiver's stream goes on from the live
    // readouts, so the first row takes its next fix within a second of the
    // start, wherever the stream's second stands then.
    ASSERT_TRUE(fPaced->RunWorkersUntil(start + 6500));
    coordinator->Message(kMsgCollectionUITick, nullptr);
    DeliverAllPendingMessages();
    const std::vector<double> before = Values(ColumnOf(1));
    ASSERT_GE(before.size(), 6u);
    ASSERT_LE(before.size(), 7u);

    ScriptedDialogs dialogs;
    WriteDeviceFile("# the receiver is unplugged\n");
    fPaced->ReleaseUntil(start + 600000);
    ASSERT_TRUE(WaitForWork([coordinator] {
        coordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        return !coordinator->GetCollectingFlag();
    }));
    fPaced->Finish();
    AfterTheRun();

    std::vector<cppstring> messages;
    for (const GShownDialog& shown : dialogs.Shown())
        if (shown.kind == L"MessageBox")
        {
            messages.push_back(shown.text);
            EXPECT_EQ(shown.title, GetApplicationName()) << "the box's window title";
        }
    EXPECT_EQ(messages, std::vector<cppstring>{ReplaceAll(S(L"IDSX_DEVICE_LOST_DURING_COLLECTION"),
                                                          S(L"IDSX_DEVICE_LOST_DURING_COLLECTION_SUB"), device)});
    EXPECT_EQ(Source(), nullptr);
    EXPECT_TRUE(coordinator->GetConnectedMBLSourceIDs(kStdTypeSourceMBLGPSGarmin).empty());
    // The rows before the loss stay as they were.  After it the rows stay
    // empty while the receiver may be quiet (2 s), then the failed check
    // gives a NaN row and the run ends; rows the main window had not taken
    // in when the stop came go with the stopped run.
    const std::vector<double> after = Values(RunColumn(L"Latitude"));
    ASSERT_GE(after.size(), before.size());
    EXPECT_LE(after.size(), before.size() + 3);
    for (size_t row = 0; row < after.size(); ++row)
    {
        if (row < before.size())
        {
            EXPECT_EQ(after[row], before[row]) << row;
        }
        else if (!std::isnan(after[row]))
        {
            EXPECT_EQ(after[row], before.back()) << row;
        }
    }

    // The program goes on: the unplugged port is not offered; plugged in
    // again, it is, and connects.
    fMenus.OnMenuActivate("EXPR");
    EXPECT_TRUE(Labels().empty());
    WriteDeviceFile(kReceiverLines);
    GMBLGPSGarminSource* again = Connect();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsConnected());
}
}
