// The updater base and its worker thread with a scripted updater: the row's
// start, its result and headline by the update's result, the messages 311
// and 266 and the delivery switch that the first update to end turns on.
#include <gtest/gtest.h>

#include "core/foundation/GStringTable.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/FirmwareUpdateSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Tests hand a scripted source to the updater, either by calling UpdateFirmware on the test's own
// thread or through StartFirmwareUpdate on the source's worker thread, and then read the
// coordinator's row and the message queue. The delivery switch and the queue are shared by the
// whole process, so the constructor empties the queue and the destructor puts both back. fSources
// holds plain pointers beside the server's, so a test in which a source gets destroyed has to
// clear that list before teardown walks it.
class FirmwareUpdaterBaseTest : public ::testing::Test
{
protected:
    FirmwareUpdaterBaseTest() : fCoordinator(fBrain.Get()->GetMBLBrain()) { DeleteAllPendingMessages(); }
    ~FirmwareUpdaterBaseTest() override
    {
        // A test may end with a worker still held at its gate, as the one with two updates does.
        // The release has to come before the wait, which would otherwise not return.
        for (UpdatableTestSource* source : fSources)
        {
            source->script.release = true;
            WaitForFirmwareThread(source);
            source->FinishFirmwareUpdate();
        }
        fCoordinator->UpdateFirmwareStatusRows();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        // Some tests leave delivery off on purpose; without this line the next test would start
        // with it off.
        gMessageDeliveryEnabled = true;
        DeleteAllPendingMessages();
    }
    // A source with its status row, as the coordinator starts an update.
    UpdatableTestSource* AddSource()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        // The number of sources so far makes the paths differ: /dev/fwbase0, then /dev/fwbase1.
        auto* source = new UpdatableTestSource(server, L"/dev/fwbase" + std::to_wstring(fSources.size()));
        server->AddSource(source);
        fSources.push_back(source);
        fCoordinator->AddFirmwareUpdateRow(source->GetID());
        return source;
    }
    std::vector<GMessenger> Records(int message)
    {
        std::vector<GMessenger> found;
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == message)
                found.push_back(record);
        return found;
    }

    // The order of these members matters: the top-level folder is set before the brain is built
    // and put back after it is gone, and fCoordinator is read out of fBrain, so it has to be
    // declared after it.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GMBLBrain* fCoordinator;
    std::vector<UpdatableTestSource*> fSources;
};

TEST_F(FirmwareUpdaterBaseTest, TheRowEndsByTheResult)
{
    struct Case
    {
        int32_t result;
        int32_t rowResult;
        bool named;
        const wchar_t* key;   // null: an empty headline
    };
    // Results 1 and 2 both end the row with 2 and differ in the headline, which names the source
    // for 1 but not for 2. The 7 stands for a result the updater has no headline for: the row
    // keeps result 0.
    const std::vector<Case> cases = {
        {0, 1, true, L"IDSX_FIRMWAREUPDATER_SUCCESS"},
        {1, 2, true, L"IDSX_FIRMWAREUPDATER_FAILED"},
        {2, 2, false, L"IDSX_FIRMWAREUPDATER_PENNARO_FAILED"},
        {7, 0, false, nullptr},
    };
    for (const Case& c : cases)
    {
        UpdatableTestSource* source = AddSource();
        source->script.result = c.result;
        // Gives the status text something to lose, so that the check for an empty text at the end
        // of the loop proves it was cleared.
        fCoordinator->SetFirmwareUpdateStatusText(source->GetID(), L"before");
        FirmwareTestUpdater updater(source, &source->script);
        // No case uses -1, so the comparison below shows that UpdateFirmware wrote the result out,
        // also when it returned false.
        int32_t result = -1;
        EXPECT_EQ(updater.UpdateFirmware(&result), c.result == 0) << c.result;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(source->script.runs, 1) << c.result;
        const GFirmwareUpdateRow row = fCoordinator->GetFirmwareUpdateRow(source->GetID());
        EXPECT_EQ(row.result, c.rowResult) << c.result;
        const cppstring name = source->GetSourceDescription(false);
        cppstring expected;
        if (c.key != nullptr)
            expected = GetStringByKey(c.key);
        if (c.named)
        {
            EXPECT_EQ(row.headline.find(L"%DEVICE%"), cppstring::npos) << c.result;
            EXPECT_NE(row.headline.find(name), cppstring::npos) << c.result;
        }
        else
        {
            EXPECT_EQ(row.headline, expected) << c.result;
            EXPECT_EQ(row.headline.find(name), cppstring::npos) << c.result;
        }
        // The headline's writer empties the status text.
        EXPECT_TRUE(row.statusText.empty()) << c.result;
    }
}

TEST_F(FirmwareUpdaterBaseTest, APlaceholderThatOccursTwiceIsReplacedTwice)
{
    ScopedStrings strings("IDSX_FIRMWAREUPDATER_SUCCESS \"%DEVICE% is new; %DEVICE% may be used\"\n");
    UpdatableTestSource* source = AddSource();
    FirmwareTestUpdater updater(source, &source->script);
    // The result pointer may be null; the caller then learns the outcome from the return value
    // alone.
    EXPECT_TRUE(updater.UpdateFirmware(nullptr));
    const cppstring name = source->GetSourceDescription(false);
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRow(source->GetID()).headline, name + L" is new; " + name + L" may be used");
}

TEST_F(FirmwareUpdaterBaseTest, ASourceWithoutAPortRunsNoDialogueAndSucceeds)
{
    UpdatableTestSource* source = AddSource();
    // A default port reference has the port type -1, and that is what makes the updater skip its
    // dialogue: runs stays 0 and the row still ends with the success result 1.
    source->SetPortRef(GPortRef());
    ASSERT_EQ(source->GetPortType(), -1);
    // The start's headline and step are written even so.
    fCoordinator->SetFirmwareUpdateStep(source->GetID(), 9);
    source->StartFirmwareUpdate();
    WaitForFirmwareThread(source);
    EXPECT_EQ(source->script.runs, 0);
    const GFirmwareUpdateRow row = fCoordinator->GetFirmwareUpdateRow(source->GetID());
    EXPECT_EQ(row.result, 1);
    // The success shows its bar whole.
    EXPECT_EQ(row.step, row.range);
    EXPECT_EQ(row.headline, GetStringByKeyReplacing(L"IDSX_FIRMWAREUPDATER_SUCCESS", L"IDSX_FIRMWAREUPDATER_SUCCESS_SUB",
                                                    source->GetSourceDescription(false)));
    ASSERT_EQ(Records(kMsgFirmwareUpdateDone).size(), 1u);
    EXPECT_EQ(Records(kMsgFirmwareUpdateDone)[0].TargetID, source->GetID());
    EXPECT_TRUE(Records(kMsgTroubleCommunicating).empty());
}

TEST_F(FirmwareUpdaterBaseTest, TheEndIsPostedAheadOfOlderMessagesAndAFailureDestroysTheSource)
{
    UpdatableTestSource* source = AddSource();
    source->script.result = 2;
    const uint32_t id = source->GetID();
    // Delivery is off before the older message is posted, so that message stays queued and the
    // worker's switch back to on can be seen.
    gMessageDeliveryEnabled = false;
    PostAsyncMessageToID(kStdTypeMBLBrain, kMsgTurnOnLiveReadouts, "test", "test", __LINE__);
    source->StartFirmwareUpdate();
    WaitForFirmwareThread(source);
    // The expected order is the end message at the front, the older message behind it and the
    // trouble message at the back. The source therefore finishes its update before the coordinator
    // hears of the trouble and destroys it.
    const std::vector<GMessenger> queued = CopyPendingMessages();
    ASSERT_GE(queued.size(), 3u);
    EXPECT_EQ(queued.front().Message, kMsgFirmwareUpdateDone);
    EXPECT_EQ(queued.front().TargetID, id);
    EXPECT_EQ(queued.back().Message, kMsgTroubleCommunicating);
    ASSERT_NE(queued.back().Data, nullptr);
    EXPECT_EQ(*static_cast<uint32_t*>(queued.back().Data), id);
    EXPECT_TRUE(queued.back().OwnsData);
    // The thread switched delivery on; delivery finishes the update on the
    // source, then the coordinator destroys it (its int freed with the record).
    EXPECT_TRUE(gMessageDeliveryEnabled.load());
    DeliverAllPendingMessages();
    // The delivery above destroyed the source, so the destructor must not find its pointer here.
    fSources.clear();
    EXPECT_EQ(fCoordinator->GetSourceByID(id, false), nullptr);
    EXPECT_TRUE(Records(kMsgTroubleCommunicating).empty());
}

TEST_F(FirmwareUpdaterBaseTest, DeliveryComesBackWhenTheFirstOfTwoUpdatesEnds)
{
    UpdatableTestSource* first = AddSource();
    UpdatableTestSource* second = AddSource();
    first->script.gated = true;
    second->script.gated = true;
    gMessageDeliveryEnabled = false;
    first->StartFirmwareUpdate();
    second->StartFirmwareUpdate();
    // Both workers have to be inside their scripts before the switch is looked at. Otherwise the
    // check could pass merely because no thread had run yet.
    while (first->script.started == 0 || second->script.started == 0)
        std::this_thread::yield();
    EXPECT_FALSE(gMessageDeliveryEnabled.load());
    first->script.release = true;
    WaitForFirmwareThread(first);
    // Running updates are not counted: the end of the first turns delivery on although the second
    // is still alive at its gate.
    EXPECT_TRUE(gMessageDeliveryEnabled.load());
    EXPECT_TRUE(second->GetFirmwareThread()->IsAlive());
    EXPECT_TRUE(second->IsUpdatingFirmware());
}
}   // namespace
