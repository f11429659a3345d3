// The coordinator's firmware updates without a display: the status rows and
// their writers' bounded lock waits, the 300 ms tick and the end of an update
// run, and UpdateFirmware's candidates, choice and start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTLXThread.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/FirmwareUpdateSupport.h"
#include "tests/support/LockHolder.h"

namespace
{
// Runs firmware updates on scripted sources, with real updater threads writing into the
// coordinator's status rows while the test acts as the main thread. A test adds sources, may gate
// their scripts so the updates stay open, calls UpdateFirmware with scripted dialog answers, and
// then looks at rows, timer and message queue. The 300 ms tick is called by hand. An update ends
// in three steps that must keep their order: the thread finishes, the source is told to finish,
// and a tick then clears the run. UpdateFirmware answers false while an update is running and true
// when none is.
class FirmwareUpdateTest : public CoordinatorTest
{
protected:
    FirmwareUpdateTest()
    {
        // Done here and again in the destructor, so a forced setting read in one test doesn't
        // decide who is offered an update in the next.
        GMBLBrain::ResetForceUpgradeSettingForTesting();
        // Only the main thread's waits count.  The updater threads wait too,
        // for real: a lock's bounded wait that returned at once would give up
        // on the message queue's lock while the main thread held it a moment.
        const std::thread::id main = std::this_thread::get_id();
        SetYieldHook([this, main](int ms) {
            // The main thread's waits are added up without sleeping, so a lock wait of 500 ms
            // passes at once and its length can be read from fYielded.
            if (std::this_thread::get_id() == main)
                fYielded += ms;
            else if (ms > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        });
    }
    ~FirmwareUpdateTest() override
    {
        // Goes through raw pointers, so a test that deletes its sources must empty fSources too.
        for (UpdatableTestSource* source : fSources)
        {
            // The gate has to open before the wait, or a gated updater thread would never end and
            // the wait would hang.
            source->script.release = true;
            WaitForFirmwareThread(source);
            source->FinishFirmwareUpdate();
        }
        // The end of the run: rows and timer go.
        fCoordinator->UpdateFirmwareStatusRows();
        SetSelectNamesDialogEditor(nullptr);
        // The hook captures this object and must be gone before it is destroyed.
        SetYieldHook(nullptr);
        // Delivery is switched off while updates run; left off, it would hold back the messages of
        // later tests.
        gMessageDeliveryEnabled = true;
        GMBLBrain::ResetForceUpgradeSettingForTesting();
    }
    // Adds a connected source with the given version on the device. The server owns it, and
    // fSources only borrows the pointer. The path is numbered by the count so far: the first is
    // /dev/fw0, the second /dev/fw1.
    UpdatableTestSource* AddUpdatable(double deviceVersion)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new UpdatableTestSource(server, L"/dev/fw" + std::to_wstring(fSources.size()));
        source->SetVersionNumber(deviceVersion);
        server->AddSource(source);
        fSources.push_back(source);
        return source;
    }
    // Starts the updates of the given sources as the coordinator does, the
    // choice answered by leaving every entry chosen.
    bool StartAll(uint32_t requestedID = 0, bool required = true)
    {
        // Chooses the indices 0 to 15 whatever the number of entries, so it relies on indices past
        // the last entry being ignored. The editor stays installed after the call, until a test
        // replaces it or the destructor removes it.
        SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) {
            chosen->clear();
            for (int32_t i = 0; i < 16; ++i)
                chosen->push_back(i);
        });
        ScriptedDialogs dialogs;
        return fCoordinator->UpdateFirmware(requestedID, required);
    }
    // The entries of the choice the last UpdateFirmware showed.
    static std::vector<cppstring> ChoiceEntries(const std::vector<GShownDialog>& shown)
    {
        // Takes the first choice dialog shown and splits its text at the line ends, so a header
        // line followed by A and B gives {A, B}. A line counts once its line end is reached; text
        // after the last one is not returned.
        for (const GShownDialog& dialog : shown)
            if (dialog.kind == L"GSelectNamesDlg")
            {
                std::vector<cppstring> lines;
                cppstring line;
                for (wchar_t c : dialog.text)
                    if (c == L'\n')
                    {
                        lines.push_back(line);
                        line.clear();
                    }
                    else
                        line += c;
                lines.erase(lines.begin());   // the header
                return lines;
            }
        // No choice dialog gives an empty list, which the tests read as nobody being offered an
        // update.
        return {};
    }
    // In the order they were added, which is also the order of the choice's entries and of the
    // rows.
    std::vector<UpdatableTestSource*> fSources;
    // Milliseconds the main thread has asked to wait; a test sets it to zero before the call it
    // wants to measure.
    std::atomic<int> fYielded{0};
};

TEST_F(FirmwareUpdateTest, AWriterWithoutARowDropsItsValue)
{
    // A writer may come with an ID that has no row; it must return without creating one.
    fCoordinator->SetFirmwareUpdateStep(77, 5);
    fCoordinator->SetFirmwareUpdateHeadline(77, L"x");
    EXPECT_EQ(fCoordinator->FindFirmwareUpdateRow(77), -1);
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 0u);
}

TEST_F(FirmwareUpdateTest, TheCopyOfAnUnknownSourceIsTheDefaultRow)
{
    const GFirmwareUpdateRow row = fCoordinator->GetFirmwareUpdateRow(12345);
    EXPECT_EQ(row.progress, 0);
    EXPECT_TRUE(row.changed);
    // Source 0 tells a caller that the ID had no row, since a found row carries its own ID. The
    // other defaults don't show it: the range is 100 and changed is already true.
    EXPECT_EQ(row.source, 0u);
    EXPECT_EQ(row.range, 100);
    EXPECT_EQ(row.step, 0);
    EXPECT_TRUE(row.statusText.empty());
    EXPECT_TRUE(row.headline.empty());
    EXPECT_EQ(row.result, 0);
}

TEST_F(FirmwareUpdateTest, ALockHeldLongerThanTheWaitDropsTheValueAndTheNextWriteCatchesUp)
{
    UpdatableTestSource* source = AddUpdatable(6.05);
    // The gate keeps the update open, so the row and its lock stay in existence for the whole
    // test.
    source->script.gated = true;
    ASSERT_FALSE(StartAll());
    // The row itself is needed for its lock; GetFirmwareUpdateRow gives a copy. The lock is
    // recursive, so the main thread could take it again if it held it itself, and the wait would
    // never happen. That is why another thread holds it.
    const GFirmwareUpdateRow* row = fCoordinator->GetFirmwareUpdateRowAt(0);
    ASSERT_NE(row, nullptr);
    {
        // Another thread holds the row's lock as long as the test wants.
        LockHolder holder([row] { return OSLockRecursiveMutex(row->lock); },
                          [row] { OSUnlockRecursiveMutex(row->lock); });
        // Reset once the holder has the lock, so that the sum covers the headline's wait and
        // nothing earlier.
        fYielded = 0;
        fCoordinator->SetFirmwareUpdateHeadline(source->GetID(), L"dropped");
        // The headline's writer waited its 500 ms, in 1 ms tries.
        EXPECT_GE(fYielded.load(), GMBLBrain::kFirmwareHeadlineLockMs);
        // One extra try of 1 ms is allowed for, so 500 and 501 both pass.
        EXPECT_LE(fYielded.load(), GMBLBrain::kFirmwareHeadlineLockMs + 1);
    }
    // The holder's scope has ended, so this read and the write after it find the lock free.
    EXPECT_NE(fCoordinator->GetFirmwareUpdateRow(source->GetID()).headline, L"dropped");
    fCoordinator->SetFirmwareUpdateHeadline(source->GetID(), L"caught up");
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRow(source->GetID()).headline, L"caught up");
}

TEST_F(FirmwareUpdateTest, TheWritersSetTheirFieldsAndTheHeadlineEmptiesTheStatusText)
{
    UpdatableTestSource* source = AddUpdatable(6.05);
    source->script.gated = true;
    ASSERT_FALSE(StartAll());
    const uint32_t id = source->GetID();
    // The updater's own writes come first; wait for them.
    while (!source->script.written)
        std::this_thread::yield();
    fCoordinator->SetFirmwareUpdateProgress(id, 7);
    fCoordinator->SetFirmwareUpdateResult(id, 2);
    GFirmwareUpdateRow row = fCoordinator->GetFirmwareUpdateRow(id);
    EXPECT_EQ(row.source, id);
    // Range 200 and step 50 were written by the scripted updater; still finding them shows that
    // the progress and result writers leave the other fields alone.
    EXPECT_EQ(row.range, 200);
    EXPECT_EQ(row.step, 50);
    EXPECT_EQ(row.progress, 7);
    EXPECT_EQ(row.result, 2);
    // Since the headline's writer also empties the status text, a caller that wants both must
    // write the status text second.
    fCoordinator->SetFirmwareUpdateHeadline(id, L"done");
    row = fCoordinator->GetFirmwareUpdateRow(id);
    EXPECT_EQ(row.headline, L"done");
    EXPECT_TRUE(row.statusText.empty());
}

TEST_F(FirmwareUpdateTest, ATickClearsEveryChangedFlag)
{
    std::vector<UpdatableTestSource*> sources = {AddUpdatable(6.05), AddUpdatable(6.05), AddUpdatable(6.05)};
    for (UpdatableTestSource* source : sources)
        source->script.gated = true;
    ASSERT_FALSE(StartAll());
    // All three threads must be done with their own writes before the tick; a late write would set
    // changed again and fail the check that follows.
    for (UpdatableTestSource* source : sources)
        while (!source->script.written)
            std::this_thread::yield();
    fCoordinator->UpdateFirmwareStatusRows();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(fCoordinator->GetFirmwareUpdateRowAt(i)->changed) << i;
    // Rows 0 and 2 are written and row 1 is skipped, to show that a writer marks its own row and
    // no neighbour.
    fCoordinator->SetFirmwareUpdateStep(sources[0]->GetID(), 1);
    fCoordinator->SetFirmwareUpdateStep(sources[2]->GetID(), 1);
    EXPECT_TRUE(fCoordinator->GetFirmwareUpdateRowAt(0)->changed);
    EXPECT_FALSE(fCoordinator->GetFirmwareUpdateRowAt(1)->changed);
    EXPECT_TRUE(fCoordinator->GetFirmwareUpdateRowAt(2)->changed);
    fCoordinator->UpdateFirmwareStatusRows();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(fCoordinator->GetFirmwareUpdateRowAt(i)->changed) << i;
    // Still running: the run goes on.
    EXPECT_NE(fCoordinator->GetFirmwareStatusTimer(), nullptr);
}

TEST_F(FirmwareUpdateTest, TheEndOfTheRunTakesTheRowsTheTimerAndTheForcedFlag)
{
    UpdatableTestSource* source = AddUpdatable(6.05);
    ASSERT_FALSE(StartAll());
    // Set by hand so that the end of the run has something to clear.
    fCoordinator->firmwareUpdateForced = true;
    ASSERT_NE(fCoordinator->GetFirmwareStatusTimer(), nullptr);
    EXPECT_EQ(fCoordinator->GetFirmwareStatusTimer()->GetInterval(), 300);
    EXPECT_EQ(fCoordinator->GetFirmwareStatusTimer()->GetMessage(), 312);
    // The thread's end alone isn't enough: the source still counts as updating until
    // FinishFirmwareUpdate is called on it.
    WaitForFirmwareThread(source);
    // Not yet finished on the source: the run goes on.
    fCoordinator->UpdateFirmwareStatusRows();
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 1u);
    source->FinishFirmwareUpdate();
    // The first tick after the source has finished is the one that removes the rows, deletes the
    // timer and resets the flag. The timer pointer must be fetched again after it.
    fCoordinator->UpdateFirmwareStatusRows();
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 0u);
    EXPECT_EQ(fCoordinator->GetFirmwareStatusTimer(), nullptr);
    EXPECT_FALSE(fCoordinator->firmwareUpdateForced);
}

TEST_F(FirmwareUpdateTest, ThreeChosenSourcesGetRowsWithNamedLocksInStartOrder)
{
    std::vector<UpdatableTestSource*> sources = {AddUpdatable(6.05), AddUpdatable(6.05), AddUpdatable(6.05)};
    for (UpdatableTestSource* source : sources)
        source->script.gated = true;
    EXPECT_FALSE(StartAll());
    ASSERT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 3u);
    std::vector<const GFirmwareUpdateRow*> rows;
    for (size_t i = 0; i < 3; ++i)
    {
        const GFirmwareUpdateRow* row = fCoordinator->GetFirmwareUpdateRowAt(i);
        rows.push_back(row);
        EXPECT_EQ(row->source, sources[i]->GetID());
        // The lock's name carries the source's ID, so two rows never share a lock and a slow
        // writer holds up its own row only.
        EXPECT_EQ(row->lockName, L"TalbrixFirmwareUpdateStatus" + std::to_wstring(sources[i]->GetID()));
        EXPECT_NE(row->lock, nullptr);
        EXPECT_TRUE(sources[i]->IsUpdatingFirmware());
    }
    // Delivery waits for the first update to end; live readouts are asked for.
    EXPECT_FALSE(gMessageDeliveryEnabled.load());
    bool liveAsked = false;
    for (const GMessenger& record : CopyPendingMessages())
        liveAsked |= record.Message == kMsgTurnOnLiveReadouts && record.TargetID == 4u;
    EXPECT_TRUE(liveAsked);

    // A fourth started during the run: appended, the first three unmoved.
    UpdatableTestSource* fourth = AddUpdatable(6.05);
    fourth->script.gated = true;
    // The three running sources are not started a second time, so the count goes from 3 to 4.
    EXPECT_FALSE(StartAll());
    ASSERT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 4u);
    // Compares addresses, not contents: updater threads work on their rows in place, so adding a
    // row must not move the existing ones in memory.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowAt(i), rows[i]) << i;
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowAt(3)->source, fourth->GetID());
}

TEST_F(FirmwareUpdateTest, RowsAppendedWhileAThreadWritesLeaveItsRowInPlace)
{
    UpdatableTestSource* writer = AddUpdatable(6.05);
    std::atomic<int> writes{0};
    writer->script.gated = true;
    // Runs on the updater thread while the gate is still closed. It writes at most 2000 times and
    // stops sooner if the source is no longer updating, so it can't outlast the update.
    writer->script.work = [&writes](GMBLSource* source) {
        GMBLBrain* coordinator = GetMBLBrain(false);
        for (int i = 0; i < 2000 && source->IsUpdatingFirmware(); ++i)
        {
            coordinator->SetFirmwareUpdateStep(source->GetID(), i);
            coordinator->SetFirmwareUpdateStatusText(source->GetID(), L"line " + std::to_wstring(i));
            ++writes;
        }
    };
    ASSERT_FALSE(StartAll());
    const GFirmwareUpdateRow* first = fCoordinator->GetFirmwareUpdateRowAt(0);
    // Waits until the thread is well into its loop, so the rows below are added while it is
    // writing.
    while (writes < 10)
        std::this_thread::yield();
    for (int i = 0; i < 8; ++i)
    {
        UpdatableTestSource* more = AddUpdatable(6.05);
        more->script.gated = true;
        // Asked for by ID, so the choice holds this one source and the call leaves the others
        // alone.
        ASSERT_FALSE(StartAll(more->GetID(), true));
    }
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowAt(0), first);
    // The writer's row and the eight added ones.
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 9u);
    writer->script.release = true;
    WaitForFirmwareThread(writer);
    const GFirmwareUpdateRow row = fCoordinator->GetFirmwareUpdateRow(writer->GetID());
    EXPECT_FALSE(row.headline.empty());   // the end of the run wrote it
    // Ten writes were already there before the first row was added; more than ten shows that the
    // thread went on writing afterwards.
    EXPECT_GT(writes.load(), 10);
}

TEST_F(FirmwareUpdateTest, LatestModeLooksOnlyAtTheRequestedSourceAndRequiredModeAtAll)
{
    UpdatableTestSource* a = AddUpdatable(6.05);
    UpdatableTestSource* b = AddUpdatable(6.05);
    // Latest mode: the file (6.0627) is newer than both devices.
    ScriptedDialogs cancel({-6});
    // The answer is true because Cancel leaves no update running, not because one was made.
    EXPECT_TRUE(fCoordinator->UpdateFirmware(b->GetID(), false));
    std::vector<cppstring> entries = ChoiceEntries(cancel.Shown());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find(b->GetSourceDescription(false)), cppstring::npos);
    EXPECT_EQ(entries[0].find(a->GetSourceDescription(false)), cppstring::npos);

    ScriptedDialogs again({-6});
    // ID 0 in required mode means any source, and both are below the required version.
    EXPECT_TRUE(fCoordinator->UpdateFirmware(0, true));
    EXPECT_EQ(ChoiceEntries(again.Shown()).size(), 2u);
    // Cancel started nothing.
    EXPECT_FALSE(a->IsUpdatingFirmware());
    EXPECT_FALSE(b->IsUpdatingFirmware());
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 0u);
    // Delivery is stopped only when an update starts, so a cancelled choice must leave it on.
    EXPECT_TRUE(gMessageDeliveryEnabled.load());
}

TEST_F(FirmwareUpdateTest, WhoIsOffered)
{
    struct Case
    {
        const char* name;
        double device, required, file;
        bool latest;
        bool force;
        bool offered;
    };
    // Required mode compares the device with the required version, latest mode with the file. At
    // 6.0626 the device needs nothing in required mode but is offered 6.0627 in latest mode.
    // Forcing also offers a device already at the required version. A file below the required
    // version rules the source out in both modes, even when forced: 6.06 is newer than the
    // device's 6.0 but older than 6.0626.
    const std::vector<Case> cases = {
        {"below required", 6.05, 6.0626, 6.0627, false, false, true},
        {"equal to the required", 6.0626, 6.0626, 6.0627, false, false, false},
        {"equal to the required, forced", 6.0626, 6.0626, 6.0627, false, true, true},
        {"equal to the file (latest)", 6.0627, 6.0626, 6.0627, true, false, false},
        {"below the file (latest)", 6.0626, 6.0626, 6.0627, true, false, true},
        {"file below the required", 6.0, 6.0626, 6.06, false, false, false},
        {"file below the required (latest)", 6.0, 6.0626, 6.06, true, false, false},
        {"file below the required, forced", 6.0, 6.0626, 6.06, false, true, false},
    };
    for (const Case& c : cases)
    {
        // The setting has to be read afresh in each case, or the value from the previous case
        // would still hold.
        GMBLBrain::ResetForceUpgradeSettingForTesting();
        // Empty for unforced cases; otherwise the changed string lasts until the end of this pass.
        std::unique_ptr<ScopedStrings> force;
        if (c.force)
            force.reset(new ScopedStrings("IDSX_FORCE_DEBUG_UPGRADE \"yes\"\n"));
        UpdatableTestSource* source = AddUpdatable(c.device);
        source->requiredVersion = c.required;
        source->fileVersion = c.file;
        ScriptedDialogs cancel({-6});
        EXPECT_TRUE(fCoordinator->UpdateFirmware(c.latest ? source->GetID() : 0, !c.latest)) << c.name;
        EXPECT_EQ(ChoiceEntries(cancel.Shown()).size(), c.offered ? 1u : 0u) << c.name;
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        // The pointers are dangling after the deletion, and the destructor would go through them.
        // Emptying the list also leaves each case with a single source.
        fSources.clear();
    }
}

TEST_F(FirmwareUpdateTest, TheShippedForceSettingIsOff)
{
    // Were it on, devices already at the required version would be offered an update, as the
    // forced case of WhoIsOffered shows with "yes".
    EXPECT_EQ(GetStringByKey(L"IDSX_FORCE_DEBUG_UPGRADE"), L"no");
}

TEST_F(FirmwareUpdateTest, NoFileIsToldNamingThePatternAndNothingIsOffered)
{
    UpdatableTestSource* source = AddUpdatable(6.05);
    // Version 0.0 stands for no firmware file found.
    source->fileVersion = 0.0;
    ScriptedDialogs dialogs;
    EXPECT_TRUE(fCoordinator->UpdateFirmware(0, true));
    // One dialog in total: the message box, with no choice after it.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKeyReplacing(L"IDSX_NO_FIRMWARE_FILE_FOUND",
                                                               L"IDSX_NO_FIRMWARE_FILE_FOUND_SUB", L"test-fw*.hex"));
    // Needed besides the comparison above, which would also pass if the pattern were left out on
    // both sides.
    EXPECT_NE(dialogs.Shown()[0].text.find(L"test-fw*.hex"), cppstring::npos);
}

TEST_F(FirmwareUpdateTest, NoFileIsNotToldAtTheSetUpOfACurrentDeviceButWhenThePersonAsks)
{
    // The device is at the required version, so the set-up's call needs no file and stays silent.
    // The latest-mode call below can't answer without one and says so.
    UpdatableTestSource* source = AddUpdatable(6.0626);
    source->fileVersion = 0.0;
    {
        ScriptedDialogs dialogs;
        EXPECT_TRUE(fCoordinator->UpdateFirmware(0, true));
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    ScriptedDialogs dialogs;
    EXPECT_TRUE(fCoordinator->UpdateFirmware(source->GetID(), false));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
}

TEST_F(FirmwareUpdateTest, AnUnknownDeviceVersionIsTracedAndTheNextSourceLookedAt)
{
    UpdatableTestSource* unknown = AddUpdatable(6.05);
    // Written straight into the field, after the source was added with a valid version.
    unknown->versionNumber = -1.0;
    UpdatableTestSource* known = AddUpdatable(6.05);
    TraceCapture trace;
    ScriptedDialogs cancel({-6});
    EXPECT_TRUE(fCoordinator->UpdateFirmware(0, true));
    char address[32];
    std::snprintf(address, sizeof(address), "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(unknown)));
    EXPECT_NE(trace.Text().find(L"*** Invalid firmware version. Get status failed? (source 0x" + Wide(address) +
                                L") Continuing with other sources."),
              cppstring::npos)
        << trace.Text();
    const std::vector<cppstring> entries = ChoiceEntries(cancel.Shown());
    // The unknown source is left out of the choice, and it doesn't end the search before the
    // second source is reached.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find(known->GetSourceDescription(false)), cppstring::npos);
}

TEST_F(FirmwareUpdateTest, TheEntryNamesTheVersionsAndOnlyTheRequestedOneIsPreselected)
{
    AddUpdatable(6.05);
    UpdatableTestSource* requested = AddUpdatable(6.05);
    // Neither expected result is {-1}, so an editor that never ran would show.
    std::vector<int32_t> preselected = {-1};
    SetSelectNamesDialogEditor([&preselected](std::vector<int32_t>* chosen) { preselected = *chosen; });
    ScriptedDialogs cancel({-6});
    fCoordinator->UpdateFirmware(requested->GetID(), true);
    // Only the requested source is a candidate in that call; with ID 0 none is preselected.
    EXPECT_EQ(preselected, std::vector<int32_t>({0}));
    const std::vector<cppstring> entries = ChoiceEntries(cancel.Shown());
    ASSERT_EQ(entries.size(), 1u);
    cppstring expected = GetStringByKey(L"IDSX_UPDATE_FIRMWARE_MSG");
    expected = ReplaceKeyPlaceholder(expected, L"IDSX_UPDATE_FIRMWARE_MSG_SOURCE", requested->GetSourceDescription(false));
    expected = ReplaceKeyPlaceholder(expected, L"IDSX_UPDATE_FIRMWARE_MSG_ONDEVICE", L"6.05");
    expected = ReplaceKeyPlaceholder(expected, L"IDSX_UPDATE_FIRMWARE_MSG_REQUIRED", L"6.0626");
    expected = ReplaceKeyPlaceholder(expected, L"IDSX_UPDATE_FIRMWARE_MSG_LATEST", L"6.0627");
    EXPECT_EQ(entries[0], expected);
    EXPECT_EQ(cancel.Shown().back().title, GetStringByKey(L"IDSX_FIRMWAREUPDATER_UPDATE_FIRMWARE"));

    ScriptedDialogs cancelAll({-6});
    fCoordinator->UpdateFirmware(0, true);
    // The editor ran again and overwrote the earlier {0} with an empty list.
    EXPECT_TRUE(preselected.empty());
}

TEST_F(FirmwareUpdateTest, OnlyTheEntriesLeftChosenAreStarted)
{
    UpdatableTestSource* a = AddUpdatable(6.05);
    UpdatableTestSource* b = AddUpdatable(6.05);
    a->script.gated = true;
    b->script.gated = true;
    // Position 1 is the second source added, so b is started and a is left alone.
    SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) { *chosen = {1}; });
    ScriptedDialogs ok;
    EXPECT_FALSE(fCoordinator->UpdateFirmware(0, true));
    EXPECT_FALSE(a->IsUpdatingFirmware());
    EXPECT_TRUE(b->IsUpdatingFirmware());
    ASSERT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 1u);
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowAt(0)->source, b->GetID());
}

TEST_F(FirmwareUpdateTest, NothingToUpdateWhileAnotherSourceUpdatesAnswersFalse)
{
    UpdatableTestSource* running = AddUpdatable(6.05);
    running->script.gated = true;
    ASSERT_FALSE(StartAll());
    // At 6.0627 it matches the file and lies above the required version, so neither mode would
    // offer it.
    AddUpdatable(6.0627);   // current
    ScriptedDialogs dialogs;
    // False tells that an update is running somewhere, even though this call started none and
    // showed no dialog.
    EXPECT_FALSE(fCoordinator->UpdateFirmware(0, true));
    EXPECT_TRUE(dialogs.Shown().empty());
    running->script.release = true;
    WaitForFirmwareThread(running);
    running->FinishFirmwareUpdate();
    // Raised to the file's version so the source is no longer a candidate. With nothing running
    // and nothing to offer, the answer turns to true.
    running->SetVersionNumber(6.0627);
    EXPECT_TRUE(fCoordinator->UpdateFirmware(0, true));
}

TEST_F(FirmwareUpdateTest, MessageThreeThirteenOffersTheLatestFirmwareOfThatSource)
{
    UpdatableTestSource* a = AddUpdatable(6.0626);   // at the required version, below the file
    AddUpdatable(6.0626);
    uint32_t id = a->GetID();
    ScriptedDialogs cancel({-6});
    // The message carries a pointer to the source's ID. Both devices are at the required version,
    // so required mode would have offered neither; the one entry shows that latest mode was used
    // for this source alone.
    fCoordinator->Message(kMsgUpdateDeviceOS, &id);
    const std::vector<cppstring> entries = ChoiceEntries(cancel.Shown());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find(a->GetSourceDescription(false)), cppstring::npos);
}

TEST_F(FirmwareUpdateTest, ACancelledRequiredUpdateLeavesTheSourceAndLetsTheAutomaticSetUpGoOn)
{
    // A new document first, with the source connected after it.
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    UpdatableTestSource* old = AddUpdatable(6.05);
    {
        // The scope ends these scripted answers before the set-up below gets its own.
        ScriptedDialogs cancel({-6});
        EXPECT_TRUE(fCoordinator->UpdateFirmware(0, true));
        EXPECT_EQ(ChoiceEntries(cancel.Shown()).size(), 1u);
    }
    // Still connected and unchanged; its live readouts stay off.
    EXPECT_TRUE(old->IsConnected());
    EXPECT_FALSE(old->IsUpdatingFirmware());
    // Cancelling doesn't make the old version count as current, so the next check asks again.
    EXPECT_FALSE(fCoordinator->AreAllFirmwareVersionsCurrent());

    // The set-up asks the same and goes on.
    ScriptedDialogs cancel({-6});
    // Held back by the firmware check it would answer -1.
    EXPECT_EQ(fCoordinator->AutoSetupAllLiveInterfaces(), 0);
    // The set-up showed its own choice, and its Cancel didn't stop it from finishing.
    EXPECT_EQ(ChoiceEntries(cancel.Shown()).size(), 1u);
    EXPECT_TRUE(old->IsConnected());
}

// The set-up that started required updates runs again once they have ended,
// so the updated source gets its sensors; an update asked for by a person
// brings no second set-up.
TEST_F(FirmwareUpdateTest, TheSetUpThatStartedUpdatesRunsAgainWhenTheyEnd)
{
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    UpdatableTestSource* old = AddUpdatable(6.05);
    SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) { *chosen = {0}; });
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(fCoordinator->AutoSetupAllLiveInterfaces(), -1) << "held back by the update";
    }
    ASSERT_TRUE(old->IsUpdatingFirmware());
    // Empties the queue, so a set-up message found later must have been posted by the end of the
    // run.
    DeleteAllPendingMessages();
    old->script.release = true;
    WaitForFirmwareThread(old);
    old->FinishFirmwareUpdate();
    // This tick sees the finished source, ends the run and posts the request for another set-up.
    fCoordinator->UpdateFirmwareStatusRows();
    EXPECT_TRUE(IsMessagePending(kMsgSetUpLiveInterfaces)) << "the set-up asked for again";
    DeleteAllPendingMessages();

    // The person's own update (latest mode) ends without one.
    old->SetVersionNumber(6.0626);
    ASSERT_FALSE(StartAll(old->GetID(), false));
    old->script.release = true;
    WaitForFirmwareThread(old);
    old->FinishFirmwareUpdate();
    fCoordinator->UpdateFirmwareStatusRows();
    // The queue was emptied before this run, so a message left over from the first one can't be
    // mistaken for a new request.
    EXPECT_FALSE(IsMessagePending(kMsgSetUpLiveInterfaces));
}
}   // namespace
