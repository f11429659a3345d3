// The undo and redo rings of the application object: their length from the
// preferences, record / undo / redo sequences, the menu texts, the modified
// flag and what is sent and posted around a restore.
#include "tests/undo/UndoTestSupport.h"

#include <string>

#include "tests/appbrain/AppBrainTestSupport.h"

#include "core/objects/GFileRef.h"

namespace
{
// The marker is a number that a restore puts back, even when a step is recorded without data. Its
// value after an undo or redo therefore tells which state was restored.
class UndoRing : public UndoTest
{
protected:
    // Records n steps: before step k the marker is k, after it k + 1.
    void RecordSteps(int n, int first = 0)
    {
        // A step is recorded before the change it names, so undoing step k gives back marker k.
        // With n = 2 and first = 20 the steps hold 20 and 21, and the marker ends at 22.
        for (int k = first; k < first + n; ++k)
        {
            SetMarker(k);
            Brain()->RecordComboUndo(L"step " + std::to_wstring(k), false, false);
            SetMarker(k + 1);
        }
    }
};
}   // namespace

TEST_F(UndoRing, TheRingKeepsThePreferencesNumberOfStepsAtMostFour)
{
    struct Case
    {
        uint32_t levels;   // given to SetUndoLevels
        uint32_t kept;     // steps that can be undone
    };
    for (const Case& c : {Case{4, 4}, Case{2, 2}, Case{1, 1}, Case{9, 4}})
    {
        SCOPED_TRACE(c.levels);
        // Setting the levels also empties both rings, so the steps left over from the row before
        // do not count in this one. The row 9, 4 shows that the setter itself cuts the number down
        // to 4.
        GetAppPrefs()->SetUndoLevels(c.levels);
        EXPECT_EQ(uint32_t(GetAppPrefs()->UndoLevels), c.kept);
        // One step more than fits. With four levels, five steps leave the marker at 5 and step 0
        // is lost, so the undos give 4, 3, 2 and 1.
        const int recorded = int(c.kept) + 1;
        RecordSteps(recorded);
        EXPECT_EQ(Brain()->GetUndoCount(), c.kept);

        // The oldest step is lost; the newest come back newest first.
        for (uint32_t u = 1; u <= c.kept; ++u)
        {
            Brain()->DoAppUndo();
            EXPECT_EQ(Marker(), recorded - int(u));
        }
        EXPECT_EQ(Brain()->GetUndoCount(), 0u);
        EXPECT_EQ(Brain()->GetRedoCount(), c.kept);
        // The restores above have posted refreshes. The queue is emptied so that whatever waits
        // afterwards can come from the extra undo alone.
        DeleteAllPendingMessages();
        Brain()->DoAppUndo();
        EXPECT_EQ(Marker(), recorded - int(c.kept)) << "an undo past the ring does nothing";
        EXPECT_TRUE(Pending().empty()) << "and posts nothing";

        // The redos climb from the oldest state still kept: with four levels from marker 1 up to
        // 5.
        for (uint32_t r = 1; r <= c.kept; ++r)
        {
            Brain()->DoAppRedo();
            EXPECT_EQ(Marker(), recorded - int(c.kept) + int(r));
        }
        EXPECT_EQ(Brain()->GetUndoCount(), c.kept);
        EXPECT_EQ(Brain()->GetRedoCount(), 0u);
        DeleteAllPendingMessages();
        Brain()->DoAppRedo();
        EXPECT_EQ(Marker(), recorded) << "a redo past the ring does nothing";
        EXPECT_TRUE(Pending().empty());
        DeleteAllPendingMessages();
    }
}

TEST_F(UndoRing, UndoAndRedoWalkBackAndForthAcrossTheRing)
{
    RecordSteps(3);   // marker 3 now; steps hold 0, 1, 2
    Brain()->DoAppUndo();
    Brain()->DoAppUndo();
    EXPECT_EQ(Marker(), 1);
    Brain()->DoAppRedo();
    EXPECT_EQ(Marker(), 2);
    // Two steps lie behind marker 2 and one ahead of it; together they are still the three
    // recorded ones.
    EXPECT_EQ(Brain()->GetUndoCount(), 2u);
    EXPECT_EQ(Brain()->GetRedoCount(), 1u);
    Brain()->DoAppUndo();
    Brain()->DoAppUndo();
    // This third undo meets an empty ring, since two steps were left, and leaves the marker at 0.
    // The three redos can then go all the way up to 3.
    Brain()->DoAppUndo();
    EXPECT_EQ(Marker(), 0);
    Brain()->DoAppRedo();
    Brain()->DoAppRedo();
    Brain()->DoAppRedo();
    EXPECT_EQ(Marker(), 3);
    EXPECT_EQ(Brain()->GetUndoCount(), 3u);
    EXPECT_EQ(Brain()->GetRedoCount(), 0u);
}

TEST_F(UndoRing, AFullRingWrapsAroundAndStillUndoesInOrder)
{
    // Nine steps through a ring of four: the head has gone round twice.
    RecordSteps(9);
    // Steps 5 to 8 are in the ring and the marker is 9. Two undos bring it to 7 and leave 5 and 6,
    // so the two new steps fill the ring again without pushing out an older one. Undoing then
    // gives 21, 20, 6 and 5.
    Brain()->DoAppUndo();
    Brain()->DoAppUndo();
    RecordSteps(2, 20);   // marker 22; the steps 20 and 21 replace the redo
    EXPECT_EQ(Brain()->GetRedoCount(), 0u);
    std::vector<double> seen;
    while (Brain()->GetUndoCount() != 0)
    {
        Brain()->DoAppUndo();
        seen.push_back(Marker());
    }
    EXPECT_EQ(seen, (std::vector<double>{21, 20, 6, 5}));
}

TEST_F(UndoRing, ARecordingAfterAnUndoEmptiesTheRedoRing)
{
    RecordSteps(2);
    Brain()->DoAppUndo();
    EXPECT_EQ(Brain()->GetRedoMenuText(), MenuText(L"IDSX_REDO", L"step 1"));
    SetMarker(7);
    // The new step starts another history, so the undone step 1 must no longer be reachable
    // through count, menu text or snapshot.
    Brain()->RecordComboUndo(L"again", false, false);
    EXPECT_EQ(Brain()->GetRedoCount(), 0u);
    EXPECT_EQ(Brain()->GetRedoMenuText(), MenuText(L"IDSX_REDO", GetStringByKey(L"IDSX_BLANK")));
    EXPECT_EQ(Brain()->GetUndoMenuText(), MenuText(L"IDSX_UNDO", L"again"));
    // The slots are looked at directly, because a count of 0 would not show whether the old
    // snapshots are still held.
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(Brain()->GetUndoRecordForTesting(true, slot).snapshot, GetStringByKey(L"IDSX_BLANK"))
            << "the redo snapshots are released";
    // Had step 1 survived, this redo would put back marker 2.
    Brain()->DoAppRedo();
    EXPECT_EQ(Marker(), 7) << "nothing to redo";
}

TEST_F(UndoRing, TheMenuTextsNameTheNewestStepOfEachRing)
{
    const cppstring blank = GetStringByKey(L"IDSX_BLANK");
    EXPECT_EQ(Brain()->GetUndoMenuText(), MenuText(L"IDSX_UNDO", blank));
    EXPECT_EQ(Brain()->GetRedoMenuText(), MenuText(L"IDSX_REDO", blank));
    Brain()->RecordComboUndo(L"Sort Data Set", false, false);
    Brain()->RecordComboUndo(L"New Page", false, false);
    EXPECT_EQ(Brain()->GetUndoMenuText(), L"Undo New Page");
    // The label moves with its step: New Page leaves the undo text and becomes the redo text.
    Brain()->DoAppUndo();
    EXPECT_EQ(Brain()->GetUndoMenuText(), L"Undo Sort Data Set");
    EXPECT_EQ(Brain()->GetRedoMenuText(), L"Redo New Page");
    Brain()->DoAppUndo();
    EXPECT_EQ(Brain()->GetUndoMenuText(), MenuText(L"IDSX_UNDO", blank));
    // The step undone last is redone first, so the older label now stands in front of New Page.
    EXPECT_EQ(Brain()->GetRedoMenuText(), L"Redo Sort Data Set");
    Brain()->DoAppRedo();
    EXPECT_EQ(Brain()->GetUndoMenuText(), L"Undo Sort Data Set");
    EXPECT_EQ(Brain()->GetRedoMenuText(), L"Redo New Page");
}

TEST_F(UndoRing, UndoAfterASaveMarksTheDocumentModifiedAndRedoReturnsToTheSavedState)
{
    fDocument->SetModified(false);
    Brain()->RecordComboUndo(L"change", false, false);
    SetMarker(1);
    EXPECT_TRUE(fDocument->IsModified());

    TempFolder folder;
    GFileRef target(ConvertUTF8ToWide(folder.Path() + "saved.cmbl"), 0);
    cppstring name;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fDocument->DoSaveCurrentFile(0, false, &target, name, true, true));
    EXPECT_FALSE(fDocument->IsModified());

    // The step was taken while the document was unmodified, yet its flag must not simply be put
    // back. The file now holds marker 1 and the document 0, so the old flag would pass an unsaved
    // state off as saved.
    Brain()->DoAppUndo();
    EXPECT_EQ(Marker(), 0);
    EXPECT_TRUE(fDocument->IsModified()) << "the state before the save differs from the file";
    Brain()->DoAppRedo();
    EXPECT_EQ(Marker(), 1);
    EXPECT_FALSE(fDocument->IsModified()) << "this is the state that was saved";
    Brain()->DoAppUndo();
    EXPECT_TRUE(fDocument->IsModified());
}

TEST_F(UndoRing, AStepKeepsTheModifiedFlagAndPageIndexItWasTakenWith)
{
    MakePages(3);
    fDocument->SetCurrentPageIndex(2, false);
    // Cleared after the page change and before the recording, so that the step holds page index 2
    // together with an unmodified document. Recording itself sets the flag again.
    fDocument->SetModified(false);
    Brain()->RecordComboUndo(L"on page 3", false, false);
    fDocument->SetCurrentPageIndex(0, true);
    EXPECT_TRUE(fDocument->IsModified());
    Brain()->DoAppUndo();
    EXPECT_EQ(fDocument->GetCurrentPageIndex(), 2);
    EXPECT_FALSE(fDocument->IsModified()) << "nothing was saved since: the step was unmodified";
    EXPECT_TRUE(fDocument->GetCurrentPage()->IsVisible());
}

TEST_F(UndoRing, WithoutLevelsNothingIsRecordedButTheRestOfARecordingHappens)
{
    // Leaves one step to redo, so that setting the levels to 0 has something to clear.
    RecordSteps(1);
    Brain()->DoAppUndo();
    ASSERT_EQ(Brain()->GetRedoCount(), 1u);
    GetAppPrefs()->SetUndoLevels(0);
    fDocument->SetModified(false);
    // Counted beforehand, since the step above may have sent this message too; the difference
    // belongs to the recording below.
    const size_t recorded = fCoordinator->Count(kMsgUndoRecorded);

    Brain()->RecordComboUndo(L"unrecorded", false, false);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    EXPECT_EQ(Brain()->GetRedoCount(), 0u);
    EXPECT_TRUE(fDocument->IsModified());
    EXPECT_EQ(fCoordinator->Count(kMsgUndoRecorded), recorded + 1);
    SetMarker(5);
    Brain()->DoAppUndo();
    EXPECT_EQ(Marker(), 5);
}

TEST_F(UndoRing, ChangingTheLevelsClearsBothRingsEvenToTheSameValue)
{
    RecordSteps(3);
    Brain()->DoAppUndo();
    ASSERT_EQ(Brain()->GetUndoCount(), 2u);
    ASSERT_EQ(Brain()->GetRedoCount(), 1u);
    // The number is set to what it already is, so the clearing cannot depend on a change of value.
    GetAppPrefs()->SetUndoLevels(uint32_t(GetAppPrefs()->UndoLevels));
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    EXPECT_EQ(Brain()->GetRedoCount(), 0u);
    for (bool redo : {false, true})
        for (uint32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(Brain()->GetUndoRecordForTesting(redo, slot).snapshot, GetStringByKey(L"IDSX_BLANK"));
    EXPECT_EQ(Brain()->GetUndoMenuText(), MenuText(L"IDSX_UNDO", GetStringByKey(L"IDSX_BLANK")));
}

TEST_F(UndoRing, ALevelSetInThePreferencesDirectlyTakesEffectWithEmptyRings)
{
    // The preferences file can hold any number; the ring uses at most four.
    RecordSteps(3);
    // SetUndoLevels is passed by, so the ring has to take up the new number by itself by the time
    // steps are recorded. Of the steps 10, 11 and 12 it keeps two, and two undos end at marker 11.
    GetAppPrefs()->UndoLevels = 2;
    RecordSteps(3, 10);
    EXPECT_EQ(Brain()->GetUndoCount(), 2u);
    Brain()->DoAppUndo();
    Brain()->DoAppUndo();
    EXPECT_EQ(Marker(), 11);
    GetAppPrefs()->UndoLevels = 40;
    // Of the six steps 20 to 25, four can be undone in spite of the 40.
    RecordSteps(6, 20);
    EXPECT_EQ(Brain()->GetUndoCount(), 4u);
}

TEST_F(UndoRing, DroppingTheNewestStepForgetsItWithoutARestore)
{
    RecordSteps(2);
    // The marker stays at 2: the step is forgotten, not undone.
    Brain()->DropNewestUndoRecord();
    EXPECT_EQ(Marker(), 2);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_EQ(Brain()->GetUndoMenuText(), MenuText(L"IDSX_UNDO", L"step 0"));
    Brain()->DoAppUndo();
    EXPECT_EQ(Marker(), 0);
    // The undo ring is empty by now. A drop must leave the count at 0, as an unsigned count taken
    // below zero would become huge.
    Brain()->DropNewestUndoRecord();
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    // The next step goes where the dropped one was.
    RecordSteps(1, 30);
    Brain()->DoAppUndo();
    EXPECT_EQ(Marker(), 30);
}

TEST_F(UndoRing, ARestorePostsTheRefreshesInOrder)
{
    RecordSteps(1);
    const std::vector<std::pair<uint32_t, int>> refreshes = {
        {kStdTypeAppBrain, kMsgUnitsSwitched},      {kStdTypeAppBrain, kMsgMainWindowNotice},
        {kStdTypeDataBrowser, kMsgRefreshWindows}, {kStdTypeReplayWindow, kMsgDataSetNamesChanged},
        {kStdTypeAppBrain, kMsgRefreshMenus}};
    for (bool undo : {true, false})
    {
        SCOPED_TRACE(undo ? "undo" : "redo");
        // Emptied for each turn, because the recording and the first restore may leave messages
        // that would show up in the comparison. The undo comes first so that the redo has a step
        // to restore.
        DeleteAllPendingMessages();
        undo ? Brain()->DoAppUndo() : Brain()->DoAppRedo();
        EXPECT_EQ(Pending(), refreshes);
    }
}

TEST_F(UndoRing, TheUndoAndRedoCommandsReachTheRings)
{
    RecordSteps(1);
    // Go by the effect, not by the names: kMsgUndoSnapshot runs an undo, marker 1 to 0, and
    // kMsgUndoRestore a redo, back to 1.
    EXPECT_EQ(Brain()->Message(kMsgUndoSnapshot, nullptr), 0);
    EXPECT_EQ(Marker(), 0);
    EXPECT_EQ(Brain()->Message(kMsgUndoRestore, nullptr), 0);
    EXPECT_EQ(Marker(), 1);
}

TEST_F(UndoRing, EveryOperationNeedsADocument)
{
    Brain()->SetOwnedObjectForTesting(kStdTypeDocument, nullptr);
    fDocument = nullptr;
    // An empty ring makes undo and redo quietly do nothing, but a missing document is a failed
    // precondition that ends the program.
    EXPECT_TRUE(EndsTheProgram([&] { Brain()->RecordComboUndo(L"x", false, false); }));
    EXPECT_TRUE(EndsTheProgram([&] { Brain()->DoAppUndo(); }));
    EXPECT_TRUE(EndsTheProgram([&] { Brain()->DoAppRedo(); }));
}
