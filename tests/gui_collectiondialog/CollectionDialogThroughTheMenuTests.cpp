// Experiment › Data Collection Setup chosen through the menu manager, its
// real view worked through its own controls and left with its own buttons:
// what OK keeps is in the saved and reopened document, and Cancel or the
// window manager's close leaves the saved document byte for byte.
#include "tests/gui_collectiondialog/CollectionViewSupport.h"
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/dialogs/GDataCollectionTimePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXDataCollectionLiteDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/KelmoraTestSupport.h"

namespace collection_dialog_menu
{
using TP = GDataCollectionTimePanel;
using EP = GDataCollectionEWEPanel;

// Runs the dialog from the menu command to the saved file. The constructor puts the coordinator's
// record into a known state, ChooseDataCollection opens the view and lets a script work it, and
// the tests then read the record again or compare the bytes of saved documents.
class CollectionDialogThroughTheMenu : public testing::Test
{
protected:
    CollectionDialogThroughTheMenu()
    {
        // The members are already built when this body runs, so the brain and the menu manager
        // exist here.
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        GCollectionRecord& record = Record();
        // Ten seconds at a period of 0.5 s, with the sample at zero and not continuous: the tests
        // start from these values, and their edits are changes against them.
        record.UserCollectMode = kCollectModeTimeBased;
        record.TimeUnit = 1;
        record.Continuous = false;
        record.SetSampleAtZero(true);
        record.SetMaxDuration(10.0);
        record.SetDeltaT(0.5);
        // The menu bar the menu manager adds resizes the page: settled
        // before anything is saved.
        DrainEvents();
    }
    ~CollectionDialogThroughTheMenu() override
    {
        // A script left behind refers to locals of a test that has ended, so it is removed before
        // anything else is taken down.
        SetNextDialogViewScript(nullptr);
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        // Messages still waiting are dropped while the brain and the menu manager exist; both are
        // destroyed after this body.
        DeleteAllPendingMessages();
    }
    // Asks the coordinator on each call, so a test that has reopened a document gets the record as
    // it stands then.
    GCollectionRecord& Record() const { return GetAppBrain()->GetMBLBrain()->GetCollectionRecord(); }
    // Experiment › Data Collection Setup with the script working the view;
    // false when no collection view came.
    bool ChooseDataCollection(const std::function<void(LXDialog&)>& work)
    {
        bool opened = false;
        // The cast tells whether the view is the collection dialog's. The script runs on whatever
        // view came, so the caller has to test the result before trusting what the script read.
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = dynamic_cast<LXDataCollectionLiteDlg*>(&view) != nullptr;
            work(view);
        });
        ChooseMenuItem(fMenus, "EXPR", "xCfg");
        // The script refers to `opened` and `work`, which end with this call.
        SetNextDialogViewScript(nullptr);
        DrainEvents();
        return opened;
    }
    // The collection dialog is the only dialog the test met.
    static void ExpectOnlyTheCollectionDialogMet()
    {
        // An empty log passes as well; that a collection view did open is told by the result of
        // ChooseDataCollection.
        for (const GShownDialog& shown : GetShownDialogLog())
            EXPECT_EQ(L"GDataCollectionDialog", shown.kind) << DescribeDialogsMet();
    }

    // Declared before the menu manager, so it is built first and destroyed last, and the menus
    // have a brain for their whole life.
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    TempFolder fFiles;
};

// The view works in the chosen unit while the record holds seconds, so the typed 3 and 2 must come
// back as 180 s of length and a period of 30 s.
TEST_F(CollectionDialogThroughTheMenu, TheTypedTimeSettingsAreKeptByOKAndSavedWithTheDocument)
{
    // Saved before the dialog opens, as the bytes the later save has to differ from.
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    bool zeroTickedAtStart = false, continuousAfterClick = false;
    ASSERT_TRUE(ChooseDataCollection([&](LXDialog& view) {
        // Minutes, three of them, two samples a minute.
        ChooseCollectionViewRow(view, TP::kTimeUnitComboID, 2);
        // Typed after the unit has been chosen, so that the 3 counts as minutes.
        TypeCollectionViewKeys(view, TP::kLengthEditID, "3");
        TypeCollectionViewKeys(view, TP::kRateEditID, "2");
        // Read before the click below turns it, to show that the view took the tick from the
        // record.
        zeroTickedAtStart = IsCollectionViewTicked(view, TP::kSampleAtZeroCheckID);
        Click(view, TP::kSampleAtZeroCheckID);
        Click(view, TP::kContinuousCheckID);
        continuousAfterClick = IsCollectionViewTicked(view, TP::kContinuousCheckID);
        // Two samples a minute are one every 1/2 = 0.5 minutes; the period is shown in the chosen
        // unit, not in seconds.
        EXPECT_EQ("0.5", ReadText(view, TP::kPeriodEditID)) << "the period follows the rate";
        EndWithOK(view);
    }));
    ExpectOnlyTheCollectionDialogMet();
    EXPECT_TRUE(zeroTickedAtStart);
    EXPECT_TRUE(continuousAfterClick);
    EXPECT_TRUE(fBrain.Get()->GetDocument()->IsModified());
    ASSERT_NE(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));

    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "reopened.cmbl"));
    // Fetched after the reopening, so the checks below read what came from the file.
    const GCollectionRecord& reopened = Record();
    EXPECT_EQ(kCollectModeTimeBased, reopened.UserCollectMode);
    EXPECT_EQ(2, reopened.TimeUnit);
    // 3 minutes × 60 = 180 s.
    EXPECT_DOUBLE_EQ(180.0, reopened.MaxDuration);
    // 0.5 minutes × 60 = 30 s between samples.
    EXPECT_DOUBLE_EQ(30.0, reopened.DeltaT);
    // The record started with the sample at zero, so the one click in the view has taken it away.
    EXPECT_FALSE(reopened.SampleAtZero);
    EXPECT_TRUE(reopened.Continuous);
}

TEST_F(CollectionDialogThroughTheMenu, ColumnsOfEventsWithEntryTypedInTheViewAreSavedWithTheDocument)
{
    ASSERT_TRUE(ChooseDataCollection([&](LXDialog& dialog) {
        // A cast to a reference throws if another dialog came, so the lines below run on the
        // collection view alone.
        auto& view = dynamic_cast<LXDataCollectionLiteDlg&>(dialog);
        ChooseCollectionViewRow(view, TP::kModeComboID, kCollectModeEventsWithEntry);
        // The mode combo swaps the notebook's page: the entry page now stands at index 0, in place
        // of the time page.
        ASSERT_EQ(&view.GetEWEPage(), view.GetNotebook().get_nth_page(0));
        // The rows count from 0 and the columns from 1, so row 1 means two columns. The entry IDs
        // also count from 0, which makes NameEntryID(1) the second column's and still sensitive.
        ChooseCollectionViewRow(view, EP::kNumColumnsComboID, 1);
        EXPECT_TRUE(FindControl(view, EP::NameEntryID(1))->is_sensitive()) << "two columns in use";
        EXPECT_FALSE(FindControl(view, EP::NameEntryID(2))->is_sensitive());
        // Name, short name and units for each column; the second is left without units, which OK
        // accepts.
        const char* typed[2][3] = {{"Volume", "V", "mL"}, {"Colour", "C", ""}};
        for (int n = 0; n < 2; ++n)
        {
            Type(view, EP::NameEntryID(n), typed[n][0]);
            Type(view, EP::ShortNameEntryID(n), typed[n][1]);
            Type(view, EP::UnitsEntryID(n), typed[n][2]);
        }
        EndWithOK(view);
    }));
    ExpectOnlyTheCollectionDialogMet();
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "events.cmbl"));
    const GCollectionRecord& reopened = Record();
    EXPECT_EQ(kCollectModeEventsWithEntry, reopened.UserCollectMode);
    // Two of the record's three headers are in use, as chosen by the combo.
    EXPECT_EQ(2, reopened.GetUsedEWEColumnCount());
    EXPECT_EQ(L"Volume", reopened.EWEColumnHeaders[0].name);
    EXPECT_EQ(L"V", reopened.EWEColumnHeaders[0].shortName);
    EXPECT_EQ(L"mL", reopened.EWEColumnHeaders[0].units);
    EXPECT_EQ(L"Colour", reopened.EWEColumnHeaders[1].name);
    EXPECT_EQ(L"C", reopened.EWEColumnHeaders[1].shortName);
}

// Everything changed on both pages, then Cancel or the window manager's
// close: the saved document is the same to the byte and unmodified.
TEST_F(CollectionDialogThroughTheMenu, CancelAndTheWindowManagersCloseLeaveTheSavedDocumentAsItWas)
{
    // Both ways out run after the same edits, so either would show a change that slipped past the
    // working record.
    const struct
    {
        const char* what;
        std::function<void(LXDialog&)> leave;
    } cases[] = {
        {"Cancel", [](LXDialog& view) { EndWithCancel(view); }},
        {"closed", [](LXDialog& view) { CloseByWindowManager(view); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so the second is compared with the document as it stood at its
        // own start.
        const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
        // A copy and not a reference: Record() refers to the coordinator's own record, which would
        // change along with any edit that leaked and make the comparison below pass.
        const GCollectionRecord record = Record();
        ASSERT_TRUE(ChooseDataCollection([&](LXDialog& view) {
            ChooseCollectionViewRow(view, TP::kTimeUnitComboID, 3);
            TypeCollectionViewKeys(view, TP::kLengthEditID, "2");
            TypeCollectionViewKeys(view, TP::kRateEditID, "60");
            Click(view, TP::kSampleAtZeroCheckID);
            Click(view, TP::kContinuousCheckID);
            ChooseCollectionViewRow(view, TP::kModeComboID, kCollectModeEventsWithEntry);
            // Row 2 asks for three columns, which puts the third column's units entry, typed into
            // below, in use.
            ChooseCollectionViewRow(view, EP::kNumColumnsComboID, 2);
            Type(view, EP::NameEntryID(0), "Dropped");
            Type(view, EP::UnitsEntryID(2), "kg");
            // Both ways of leaving come after the edits of both pages, so the working record has
            // really changed by then.
            c.leave(view);
        }));
        ExpectOnlyTheCollectionDialogMet();
        // Checks the record in memory, while the two lines below check the document's modified
        // state and its bytes on disk.
        EXPECT_TRUE(Record().IsSameAs(record));
        EXPECT_FALSE(fBrain.Get()->GetDocument()->IsModified());
        EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
    }
}
}   // namespace collection_dialog_menu
