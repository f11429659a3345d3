// Auto-identification of the connected sources, the settling of sensor
// conflicts without and with the confirmation dialog, the aftermath of a
// sensor change and the interfaces the user took away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessages.h"
#include "tests/coordinator/SensorConflictTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace sensor_conflicts
{
using Lines = std::vector<std::string>;

// The answers handed to the scripted dialogs. Cancel and closing are separate values, yet the
// dialog test below expects the same false from both.
constexpr int kOK = -5;
constexpr int kCancel = -6;
constexpr int kClosed = -4;

// The two flags of AutoIDAllSources work independently. The second argument decides whether a
// source's own copy is overwritten, and the third blanks just the returned lists. The four rows
// run every combination, so a change that ties one flag to the other fails here.
TEST_F(SensorConflictTest, AutoIDGivesOneListPerConnectedSourceAndTheCopiesKeepWhatTheHardwareReported)
{
    ConflictTestSource* box = AddConnected("box", {{1, 10}, {2, 24}});
    AddOffline("offline");
    ConflictTestSource* logger = AddConnected("logger", {{1, 12}, {3, 0}});
    // The blanking flag acts on a source that disables its sensors. The box leaves this off, so
    // its list is the same in all four rows.
    logger->disablesSensors = true;
    const std::string boxValues = "1=TMP#10 2=PRS#24 ";
    // Describe writes channel=name#autoID and a space for each value. Channel 3 reports 0 and so
    // has no name, which leaves "3=#0".
    const std::string loggerValues = "1=LGT#12 3=#0 ";
    const std::string loggerBlank = "1=#0 3=#0 ";
    // A value that neither source reports, so a copy that still reads "9=#99" was certainly not
    // written by the call.
    const std::string former = "9=#99 ";
    struct Case
    {
        bool storeCopies;
        bool blankDisabled;
        std::string loggerList;
        std::string boxCopy;
        std::string loggerCopy;
    };
    // The last row is the telling one: the returned list reads "1=#0 3=#0" while the stored copy
    // still holds LGT#12. The copy has to be taken from the hardware's values, not from the
    // blanked list.
    const Case cases[] = {
        {false, false, loggerValues, former, former},
        {true, false, loggerValues, boxValues, loggerValues},
        {false, true, loggerBlank, former, former},
        {true, true, loggerBlank, boxValues, loggerValues},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("store ") + (c.storeCopies ? "on" : "off") + ", blank " +
                     (c.blankDisabled ? "on" : "off"));
        // Both copies are put back before the call. Otherwise the values stored by the second row
        // would still be there in the third, where nothing may be stored.
        box->SetAutoIDValuesCopy({{9, L"", 99}});
        logger->SetAutoIDValuesCopy({{9, L"", 99}});
        // The list starts with three entries, one of them filled. Ending with exactly two shows
        // that the call replaces what it is given instead of adding to it.
        std::vector<std::vector<AutoIDValue>> lists = {{{5, L"X", 5}}, {}, {}};
        EXPECT_TRUE(fCoordinator->AutoIDAllSources(&lists, c.storeCopies, c.blankDisabled));
        // An ASSERT, because the lines below index both lists and would read past the end of a
        // shorter vector.
        ASSERT_EQ(lists.size(), 2u) << "the offline source has no list";
        EXPECT_EQ(Describe(lists[0]), boxValues);
        EXPECT_EQ(Describe(lists[1]), c.loggerList);
        EXPECT_EQ(Describe(box->GetAutoIDValuesCopy()), c.boxCopy);
        EXPECT_EQ(Describe(logger->GetAutoIDValuesCopy()), c.loggerCopy);
    }
}

// ResolveAllConflicts rewrites the vector in place. Three records go in: if the unfound and the
// detected sensor of channel 1 merge, two come out, otherwise three.
TEST_F(SensorConflictTest, AnUnfoundSensorMergesWithTheSensorDetectedOnItsChannelWhenNameOrFamilyAgree)
{
    ConflictTestSource* box = AddConnected("box", {});
    const uint32_t id = box->GetID();
    struct Case
    {
        const char* what;
        const wchar_t* document;
        const wchar_t* detected;
        int32_t detectedAutoID;
        bool detectedFirst;
        // One line for each record: its state, the document's source:channel and sensor, then the
        // hardware's source:channel, sensor and auto-ID. The state is 0 for a matched or settled
        // record, 1 for an unfound sensor and 2 for a detected one. A side without a sensor reads
        // "-:-1".
        Lines resolved;
    };
    // The sensor detected on channel 3 has no partner in the document. It comes out as a record of
    // its own in each row, which shows that merging goes by channel and does not take whatever
    // detected sensor is left.
    const std::string other = "0 -:-1  -> box:3 LGT #12";
    // With TMP in the document and MRNTMP (11) detected, the family agrees, so one record remains
    // and carries the detected sensor's name. With TMP against PRS, the first record loses its
    // hardware side and the second brings PRS in. LGT and PH have no family, and two missing
    // families must not count as the same one.
    const Case cases[] = {
        {"same name", L"PRS", L"PRS", 24, false, {"0 box:1  -> box:1 PRS #24", other}},
        {"same name, detected first", L"PRS", L"PRS", 24, true, {"0 box:1  -> box:1 PRS #24", other}},
        {"same family", L"TMP", L"MRNTMP", 11, false, {"0 box:1  -> box:1 MRNTMP #11", other}},
        {"other family", L"TMP", L"PRS", 24, false, {"0 box:1 TMP -> -:-1  #0", "0 -:-1  -> box:1 PRS #24", other}},
        {"no family on either", L"LGT", L"PH", 13, false,
         {"0 box:1 LGT -> -:-1  #0", "0 -:-1  -> box:1 PH #13", other}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The sensor is put in the document as well as in the conflict list, so that the unfound
        // record speaks of a sensor that really exists on that channel.
        Attach(c.document, id, 1);
        std::vector<SensorConflict> conflicts = {Unfound(id, 1, c.document),
                                                 Detected(id, 1, c.detected, c.detectedAutoID),
                                                 Detected(id, 3, L"LGT", 12)};
        // The same pair in the opposite order has to give the same result, with the merged record
        // still ahead of the one for channel 3.
        if (c.detectedFirst)
            std::swap(conflicts[0], conflicts[1]);
        fCoordinator->ResolveAllConflicts(&conflicts);
        EXPECT_EQ(Described(conflicts), c.resolved);
        // Each row attaches its sensor to channel 1 of the same box, so the sensor of this row has
        // to go before the next one starts.
        fCoordinator->DeleteAllSensors();
    }
}

// A sensor without an auto-ID is not reported by the hardware even when it is plugged in, so being
// unfound does not prove that it is gone. A smart sensor would have been reported, so for it
// unfound does mean gone.
TEST_F(SensorConflictTest, AnUnfoundSensorThatCannotIdentifyItselfStaysOnItsChannelUnlessAnotherTookIt)
{
    ConflictTestSource* box = AddConnected("box", {});
    ConflictTestSource* offline = AddOffline("off");
    const uint32_t id = box->GetID();
    struct Case
    {
        const char* what;
        // A function rather than a ready list, because building the list also attaches sensors. It
        // has to run in the row's own turn, after the previous row's sensors were deleted;
        // otherwise the sensors of all rows would be in the document together.
        std::function<std::vector<SensorConflict>()> conflicts;
        Lines resolved;
    };
    const Case cases[] = {
        {"no auto-ID, connected source",
         [&] {
             Attach(L"UNKNOWN_ANALOG", id, 2);
             return std::vector<SensorConflict>{Unfound(id, 2, L"UNKNOWN_ANALOG")};
         },
         {"0 box:2 UNKNOWN_ANALOG -> box:2 UNKNOWN_ANALOG #0"}},
        {"no auto-ID, offline source",
         [&] {
             Attach(L"UNKNOWN_ANALOG", offline->GetID(), 1);
             return std::vector<SensorConflict>{Unfound(offline->GetID(), 1, L"UNKNOWN_ANALOG")};
         },
         {"0 off:1 UNKNOWN_ANALOG -> off:1 UNKNOWN_ANALOG #0"}},
        {"no auto-ID, offline source paired with the connected one",
         [&] {
             Attach(L"UNKNOWN_ANALOG", offline->GetID(), 1);
             SensorConflict expected = Unfound(offline->GetID(), 1, L"UNKNOWN_ANALOG");
             // The record is still unfound, but it already names a connected source and channel
             // that stand in for the offline one. Settling it moves the sensor from off:1 to box:1
             // instead of leaving it on the offline source.
             expected.OnlineSourceID = id;
             expected.OnlineChannel = 1;
             return std::vector<SensorConflict>{expected};
         },
         {"0 off:1 UNKNOWN_ANALOG -> box:1 UNKNOWN_ANALOG #0"}},
        {"a smart sensor goes",
         [&] {
             // TMP can identify itself, so its absence is believed: the hardware side is emptied
             // to "-:-1", although nothing else wants channel 2.
             Attach(L"TMP", id, 2);
             return std::vector<SensorConflict>{Unfound(id, 2, L"TMP")};
         },
         {"0 box:2 TMP -> -:-1  #0"}},
        {"its channel taken by a moved sensor",
         [&] {
             Attach(L"TMP", id, 1);
             Attach(L"UNKNOWN_ANALOG", id, 2);
             // A matched record starts with the same channel on both sides. Changing the online
             // channel to 2 makes it a sensor moved from channel 1 to channel 2, which is where
             // the unidentifiable sensor sits. The sensor that was really detected wins the
             // channel, and the other one loses its place.
             SensorConflict moved = Matched(id, 1, L"TMP", 10);
             moved.OnlineChannel = 2;
             return std::vector<SensorConflict>{moved, Unfound(id, 2, L"UNKNOWN_ANALOG")};
         },
         {"0 box:1 TMP -> box:2 TMP #10", "0 box:2 UNKNOWN_ANALOG -> -:-1  #0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<SensorConflict> conflicts = c.conflicts();
        fCoordinator->ResolveAllConflicts(&conflicts);
        EXPECT_EQ(Described(conflicts), c.resolved);
        fCoordinator->DeleteAllSensors();
    }
}

// The rows of the decision that show no message box (those are in the
// display suite).
TEST_F(SensorConflictTest, ReconcilingDecidesWithoutAskingWhereNoBoxIsNeeded)
{
    // The box reports TMP on channel 1 and PRS on channel 2, and the matched and detected records
    // in the rows below agree with that.
    ConflictTestSource* box = AddConnected("box", {{1, 10}, {2, 24}});
    const uint32_t id = box->GetID();
    struct Case
    {
        const char* what;
        // Sets the document and coordinator up for the row and returns its conflicts. It may
        // change the three settings that the loop resets, so it has to run after that reset.
        std::function<std::vector<SensorConflict>()> setUp;
        bool result;
        Lines after;
        std::vector<std::wstring> shown;
    };
    const Case cases[] = {
        {"no conflict",
         [&] {
             Attach(L"TMP", id, 1);
             return std::vector<SensorConflict>{Matched(id, 1, L"TMP", 10)};
         },
         true,
         {"0 box:1 TMP -> box:1 TMP #10"},
         {}},
        {"the set-up ran before",
         [&] {
             // A count above zero means that a set-up has already run. The records are then
             // settled without a question: the missing TMP leaves its channel and the detected PRS
             // comes in.
             fCoordinator->autoSetupRunCount = 1;
             Attach(L"TMP", id, 1);
             return std::vector<SensorConflict>{Unfound(id, 1, L"TMP"), Detected(id, 2, L"PRS", 24)};
         },
         true,
         {"0 box:1 TMP -> -:-1  #0", "0 -:-1  -> box:2 PRS #24"},
         {}},
        {"empty document, first set-up",
         [&] {
             // The document has no sensors that could be lost, so the detected TMP is taken over
             // at once and its state goes from 2 to 0.
             fDocument->StartedAsNew = true;
             return std::vector<SensorConflict>{Detected(id, 1, L"TMP", 10)};
         },
         true,
         {"0 -:-1  -> box:1 TMP #10"},
         {}},
        {"empty document, conflicts disabled",
         [&] {
             // The same empty document as in the row before, but with conflicts switched off. The
             // answer is false and the record keeps state 2, so nothing was settled.
             fDocument->SensorConflictEnabled = false;
             return std::vector<SensorConflict>{Detected(id, 1, L"TMP", 10)};
         },
         false,
         {"2 -:-1  -> box:1 TMP #10"},
         {}},
        {"some document sensors unfound: the dialog decides",
         [&] {
             // TMP is matched but PRS on channel 3 is missing. This is the one row that raises the
             // dialog. Its expected list is empty because the editor set below clears it.
             Attach(L"TMP", id, 1);
             Attach(L"PRS", id, 3);
             return std::vector<SensorConflict>{Matched(id, 1, L"TMP", 10), Unfound(id, 3, L"PRS")};
         },
         true,
         {},
         {L"GSensorConflictDialog"}},
        {"only new sensors",
         [&] {
             // True is returned although the new PRS keeps state 2. The call leaves that record
             // unsettled, so a true result does not mean that all records are at 0.
             Attach(L"TMP", id, 1);
             return std::vector<SensorConflict>{Matched(id, 1, L"TMP", 10), Detected(id, 2, L"PRS", 24)};
         },
         true,
         {"0 box:1 TMP -> box:1 TMP #10", "2 -:-1  -> box:2 PRS #24"},
         {}},
    };
    // Stands in for the user's edits in the dialog. Clearing the list leaves a trace: an empty
    // result shows that the dialog worked on the caller's own records.
    SetSensorConflictDialogEditor([](std::vector<SensorConflict>* conflicts, std::vector<std::vector<AutoIDValue>>*) {
        conflicts->clear();
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rows change these three settings, so they are put back first. A run count left at 1, for
        // example, would keep the dialog row from showing its dialog.
        fCoordinator->autoSetupRunCount = 0;
        fDocument->StartedAsNew = false;
        fDocument->SensorConflictEnabled = true;
        std::vector<SensorConflict> conflicts = c.setUp();
        std::vector<std::vector<AutoIDValue>> lists;
        fCoordinator->AutoIDAllSources(&lists, false, false);
        // Created anew for each row, so Shown holds just the dialogs raised by the call below.
        ScriptedDialogs dialogs({}, kOK);
        EXPECT_EQ(fCoordinator->ReconcileSensorConflicts(&lists, &conflicts), c.result);
        EXPECT_EQ(Described(conflicts), c.after);
        std::vector<std::wstring> kinds;
        for (const GShownDialog& shown : dialogs.Shown())
            kinds.push_back(shown.kind);
        EXPECT_EQ(kinds, c.shown);
        fCoordinator->DeleteAllSensors();
    }
}

// While the dialog is up, two things are held back: live readouts, since the dialog reads the
// devices itself, and the set-up that a newly connected source would ask for. The checks run
// inside the dialog's editor, the one moment at which that state can be seen.
TEST_F(SensorConflictTest, TheConfirmationDialogGetsBothListsAndHoldsLiveReadoutsAndSetUpsBack)
{
    ConflictTestSource* box = AddConnected("box", {{1, 10}});
    const uint32_t id = box->GetID();
    Attach(L"TMP", id, 1);
    Attach(L"PRS", id, 2);
    MakeScriptedRunColumns(box);
    box->MBLCreateCollectHandler();
    struct Case
    {
        const char* what;
        int answer;
        // Tried both on and off. A call that simply switched the setting on again afterwards would
        // pass the first three rows and fail the last.
        bool postConnection;
        bool result;
    };
    const Case cases[] = {
        {"OK", kOK, true, true},
        {"Cancel", kCancel, true, false},
        {"closed", kClosed, true, false},
        {"OK, set-up on connection off", kOK, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fCoordinator->autoSetupOnConnect = c.postConnection;
        std::vector<std::vector<AutoIDValue>> lists;
        fCoordinator->AutoIDAllSources(&lists, true, false);
        std::vector<SensorConflict> conflicts = {Matched(id, 1, L"TMP", 10), Unfound(id, 2, L"PRS")};
        // Noted before the call, because the editor empties the conflict list and nothing would be
        // left to compare with.
        const Lines given = Described(conflicts);
        // Readouts that started before (a question asked first lets queued
        // messages start them) stop for the dialog, which reads the devices.
        fCoordinator->AreLiveReadoutsEnabled();
        // AreLiveReadoutsEnabled is called for its side effect: it starts the readouts when
        // nothing stands in the way, and its result is ignored here. Without running readouts, the
        // first check in the editor would prove nothing.
        ASSERT_TRUE(box->AreLiveReadoutsRunning());
        // Shows that the editor ran. If no dialog came up, the checks inside it would be skipped
        // and could not fail.
        bool called = false;
        SetSensorConflictDialogEditor([&](std::vector<SensorConflict>* list,
                                          std::vector<std::vector<AutoIDValue>>* ids) {
            called = true;
            EXPECT_FALSE(box->AreLiveReadoutsRunning()) << "readouts running before are stopped for the dialog";
            EXPECT_EQ(Described(*list), given);
            // Compares addresses, not contents: the dialog gets the caller's own lists, so values
            // read again while it is open reach the caller.
            EXPECT_EQ(ids, &lists);
            EXPECT_TRUE(fCoordinator->sensorConflictDialogRunning);
            EXPECT_FALSE(fCoordinator->autoSetupOnConnect) << "connecting asks for no set-up meanwhile";
            fCoordinator->AreLiveReadoutsEnabled();
            EXPECT_FALSE(box->AreLiveReadoutsRunning()) << "live readouts wait for the dialog";
            list->clear();
        });
        ScriptedDialogs dialogs({c.answer});
        EXPECT_EQ(fCoordinator->ReconcileSensorConflicts(&lists, &conflicts), c.result);
        EXPECT_TRUE(called);
        // The cleared list comes back after Cancel and closing too. The return value, not the
        // state of the list, tells whether the user agreed.
        EXPECT_TRUE(conflicts.empty());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GSensorConflictDialog");
        // One line for each conflict, with tabs between state, document source, channel and name,
        // then online source, channel and name. The unfound PRS has state 1 and ends in source 0,
        // channel -1 and an empty name.
        EXPECT_EQ(dialogs.Shown()[0].text, L"0\t" + std::to_wstring(id) + L"\t1\tTMP\t" + std::to_wstring(id) +
                                               L"\t1\tTMP\n1\t" + std::to_wstring(id) + L"\t2\tPRS\t0\t-1\t\n");
        EXPECT_FALSE(fCoordinator->sensorConflictDialogRunning);
        EXPECT_EQ(fCoordinator->autoSetupOnConnect, c.postConnection);

        // Once the dialog is closed live readouts start again.
        fCoordinator->AreLiveReadoutsEnabled();
        EXPECT_TRUE(box->AreLiveReadoutsRunning());
        // Stops the readouts started just above, so that the next row starts its own.
        box->MBLStopLiveReadouts();
    }
}

TEST_F(SensorConflictTest, WithoutAnAnswerTheDialogKeepsTheDocumentAsItIs)
{
    ConflictTestSource* box = AddConnected("box", {{1, 10}});
    Attach(L"TMP", box->GetID(), 1);
    Attach(L"PRS", box->GetID(), 2);
    std::vector<SensorConflict> conflicts = {Matched(box->GetID(), 1, L"TMP", 10), Unfound(box->GetID(), 2, L"PRS")};
    std::vector<std::vector<AutoIDValue>> lists;
    fCoordinator->AutoIDAllSources(&lists, false, false);
    // No scripted answer is set up here, so the dialog gets no reply. That has to count as a
    // refusal and not as an OK.
    EXPECT_FALSE(fCoordinator->ReconcileSensorConflicts(&lists, &conflicts));
    // PRS keeps state 1. Had the conflicts been settled, it would read 0 and the sensor would have
    // been dropped from the document.
    EXPECT_EQ(Described(conflicts), (Lines{"0 box:1 TMP -> box:1 TMP #10", "1 box:2 PRS -> -:-1  #0"}));
    EXPECT_FALSE(fCoordinator->sensorConflictDialogRunning);
    EXPECT_TRUE(fCoordinator->autoSetupOnConnect);
}

TEST_F(SensorConflictTest, ASensorChangeReachesEverySourceNotUpdatingFirmwareWithLiveReadoutsPaused)
{
    ConflictTestSource* box = AddConnected("box", {{1, 10}});
    Attach(L"TMP", box->GetID(), 1);
    MakeScriptedRunColumns(box);
    box->MBLCreateCollectHandler();
    ConflictTestSource* offline = AddOffline("offline");
    ConflictTestSource* updating = AddConnected("updating", {});
    updating->SetUpdatingFirmware(true);
    const std::string former = "1=TMP#10 ";
    // The first pass keeps the sources' copies and the second clears them. The rest of the
    // behaviour must be the same in both.
    for (bool clearCopies : {false, true})
    {
        SCOPED_TRACE(clearCopies ? "copies cleared" : "copies kept");
        // Counters, flags and copies are reset on all three sources, because the pass before has
        // changed them.
        for (ConflictTestSource* source : {box, offline, updating})
        {
            source->SetAutoIDValuesCopy({{1, L"TMP", 10}});
            source->setupChanges = 0;
            source->readoutsRanDuringChange = false;
        }
        // Live readouts do not start while a source updates its firmware. The update is therefore
        // lifted just long enough to get them running, then switched on again before the change is
        // announced.
        updating->SetUpdatingFirmware(false);
        fCoordinator->AreLiveReadoutsEnabled();
        ASSERT_TRUE(box->AreLiveReadoutsRunning());
        updating->SetUpdatingFirmware(true);

        fCoordinator->SensorSetupHasChanged(clearCopies);
        EXPECT_EQ(box->setupChanges, 1);
        EXPECT_EQ(offline->setupChanges, 1);
        // The updating source is left out altogether: it is not told of the change, and it also
        // keeps its copy in the pass that clears the others.
        EXPECT_EQ(updating->setupChanges, 0);
        EXPECT_FALSE(box->readoutsRanDuringChange);
        EXPECT_FALSE(box->AreLiveReadoutsRunning()) << "no live readouts restart while a firmware update runs";
        updating->SetUpdatingFirmware(false);
        fCoordinator->AreLiveReadoutsEnabled();
        EXPECT_TRUE(box->AreLiveReadoutsRunning()) << "they run again once it is over";
        // The live readouts store the hardware's values again once they run.
        EXPECT_EQ(box->copyDuringChange, clearCopies ? "" : former);
        EXPECT_EQ(Describe(offline->GetAutoIDValuesCopy()), clearCopies ? "" : former);
        EXPECT_EQ(Describe(updating->GetAutoIDValuesCopy()), former);
        box->MBLStopLiveReadouts();
    }
    updating->SetUpdatingFirmware(false);
}

TEST_F(SensorConflictTest, ASensorChangeMarksTheDocumentRechecksTheTriggerForgetsUndoAndTellsTheWindows)
{
    ConflictTestSource* box = AddConnected("box", {});
    GMBLSensor* sensor = Attach(L"TMP", box->GetID(), 1);
    struct Case
    {
        int32_t creator;
        bool triggerEnabled;
        bool fastStart;
        bool triggerSensor;
        int32_t creatorAfter;
        bool triggerAfter;
    };
    // A creator of -1 or 0 becomes 2, while 1, 2 and 7 stay. An enabled trigger survives if fast
    // start is on or a trigger sensor exists, and one that was off is not switched on. In the
    // first row neither holds, so it goes off.
    const Case cases[] = {
        {-1, true, false, false, 2, false},   // the trigger sensor went
        {0, true, false, true, 2, true},
        {1, true, true, false, 1, true},      // fast start keeps its trigger
        {2, false, false, true, 2, false},
        {7, false, true, false, 7, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.creator);
        fDocument->CreatorApp = c.creator;
        // Held by reference, so the check after the call reads what the call wrote into the
        // coordinator's record.
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.TriggerEnabled = c.triggerEnabled;
        record.FastStart = c.fastStart;
        sensor->isTriggerSensor = c.triggerSensor;
        // Gives the call something to forget. Without a recorded edit the undo count would be 0
        // from the start.
        fBrain.Get()->RecordComboUndo(L"an edit", false, false);
        ASSERT_EQ(fBrain.Get()->GetUndoCount(), 1u);
        fWindow->messages.clear();
        fBrowser->messages.clear();

        fCoordinator->SensorSetupHasChanged(false);
        EXPECT_EQ(fDocument->CreatorApp, c.creatorAfter);
        EXPECT_EQ(record.TriggerEnabled, c.triggerAfter);
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);
        EXPECT_EQ(fBrain.Get()->GetRedoCount(), 0u);
        // 186 to the window, 335 through the application object, 174 to the
        // browser, before the call returns.
        EXPECT_EQ(fWindow->messages, (std::vector<int>{kMsgRefreshMenus, kMsgMainWindowNotice}));
        // Counted rather than compared as a whole list, so other messages to the browser do not
        // matter, but a second refresh would fail.
        EXPECT_EQ(std::count(fBrowser->messages.begin(), fBrowser->messages.end(), kMsgRefreshWindows), 1);
    }
}

TEST_F(SensorConflictTest, ARemovedInterfaceIsRememberedOnceAndItsRemovedSensorsForgotten)
{
    ConflictTestSource* first = AddConnected("first", {});
    ConflictTestSource* second = AddConnected("second", {});
    ConflictTestSource* offline = AddOffline("offline");
    // Writes the remembered sensors as name:channel#autoID in the order they are held, so the
    // checks below cover their order as well.
    const auto removedSensors = [this] {
        Lines lines;
        for (const GMBLBrain::RemovedSensor& removed : fCoordinator->GetRemovedSensors())
            lines.push_back(fNames[removed.sourceID] + ":" + std::to_string(removed.channel) + "#" +
                            std::to_string(removed.autoID));
        return lines;
    };
    fCoordinator->RememberRemovedSensor(first->GetID(), 2, 25);
    fCoordinator->RememberRemovedSensor(second->GetID(), 1, 10);
    fCoordinator->RememberRemovedSensor(offline->GetID(), 1, 24);

    // An offline source has no port to remember it by, so the call does nothing, and the source's
    // removed sensor stays in the list.
    fCoordinator->RememberRemovedInterface(offline->GetID());
    EXPECT_TRUE(fCoordinator->removedInterfacePorts.empty()) << "a source without a port";
    EXPECT_EQ(removedSensors(), (Lines{"first:2#25", "second:1#10", "offline:1#24"}));

    // The port is noted and first:2#25 is dropped. The sensors of the other two sources keep their
    // places.
    fCoordinator->RememberRemovedInterface(first->GetID());
    EXPECT_EQ(fCoordinator->removedInterfacePorts, std::vector<cppstring>{L"/dev/first"});
    EXPECT_EQ(removedSensors(), (Lines{"second:1#10", "offline:1#24"}));

    // A location already remembered changes nothing, not even the sensors.
    fCoordinator->RememberRemovedSensor(first->GetID(), 3, 12);
    fCoordinator->RememberRemovedInterface(first->GetID());
    EXPECT_EQ(fCoordinator->removedInterfacePorts, std::vector<cppstring>{L"/dev/first"});
    EXPECT_EQ(removedSensors(), (Lines{"second:1#10", "offline:1#24", "first:3#12"}));

    // The new port goes behind the earlier one. Just the second source's sensor is dropped;
    // first:3#12 stays, although its interface is remembered too.
    fCoordinator->RememberRemovedInterface(second->GetID());
    EXPECT_EQ(fCoordinator->removedInterfacePorts, (std::vector<cppstring>{L"/dev/first", L"/dev/second"}));
    EXPECT_EQ(removedSensors(), (Lines{"offline:1#24", "first:3#12"}));
}

TEST_F(SensorConflictTest, ANewOrEmptiedDocumentStartsTheSetUpCountAgainAndReadingMarksTheLoad)
{
    for (int message : {int(kMsgDocumentImported), int(kMsgDocumentClearDone)})
    {
        SCOPED_TRACE(message);
        // Any count other than 0 will do here, so that the reset can be seen. A count of 0 is what
        // lets the sensor dialog come up again.
        fCoordinator->autoSetupRunCount = 3;
        fCoordinator->Message(message, nullptr);
        EXPECT_EQ(fCoordinator->autoSetupRunCount, 0);
    }
    // The flag is held from the start of reading to the end of opening. While it is set, sensors
    // put on channels get no new columns.
    fCoordinator->Message(kMsgReadingBegins, nullptr);
    EXPECT_TRUE(fCoordinator->documentLoading);
    fCoordinator->Message(kMsgOpenEnded, nullptr);
    EXPECT_FALSE(fCoordinator->documentLoading);
}
}   // namespace sensor_conflicts
