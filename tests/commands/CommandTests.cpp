// The data world's commands reached through its message handler: showing
// and hiding, the curve-fit data set, deleting (what is accepted), clearing
// all data and the column-options routing.  Refusals show message boxes and
// are in the gui_commands suite.
#include "tests/commands/CommandsTestSupport.h"

#include "core/sources/GFunctionModel.h"

namespace
{

// Base fixture of the suites here. Tests act on fWorld and then read the outcome from its
// children, the undo count and the messages recorded by fApp and fBrowser. Each test gets a new
// fixture, but the recorders run from its construction and no test clears them, so counts also
// include whatever the set-up announced.
class Commands : public CommandsTest
{
protected:
    // The data pointer is untyped, and the message number decides what it must point to: a
    // GDataSet pointer to fill, one ID, a name or a vector of IDs. The compiler can't catch a
    // mismatch.
    int Send(int message, void* data = nullptr) { return fWorld->Message(message, data); }
};

// --- Commands of the other data-world operations -------------------------------------------

TEST_F(Commands, NewDataSetCommandsHandBackTheDataSetWhenAsked)
{
    GDataSet* made = nullptr;
    EXPECT_EQ(Send(kMsgNewDataSetCommand, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(fWorld->GetChildAtIndex(fWorld->GetChildCount() - 1), made);
    // A null pointer is accepted here: the data set is still made, it just isn't handed back. With
    // the first and the quiet command that gives three children.
    EXPECT_EQ(Send(kMsgNewDataSetCommand, nullptr), 0);
    EXPECT_EQ(Send(kMsgNewDataSetQuiet), 0);
    EXPECT_EQ(fWorld->GetChildCount(), 3u);
}

TEST_F(Commands, DialogCommandsOpenTheirDialogs)
{
    GDataSet* run = AddDataSet(L"Run 1");
    // Kept in a variable because the case table stores its address, which must stay valid through
    // the loop.
    uint32_t runID = run->GetID();
    struct Case
    {
        int message;
        void* data;
        const wchar_t* kind;
    };
    const Case cases[] = {{kMsgNewManualColumnCommand, nullptr, L"GManualColumnOptsDlg"},
                          {kMsgEditDataSetCommand, &runID, L"GDataSetOptionsDlg"}};
    for (const Case& c : cases)
    {
        // Built anew for each case, so Shown() holds just the dialog of this command. Every dialog
        // is answered with Cancel.
        ScriptedDialogs dialogs({}, kCancel);
        EXPECT_EQ(Send(c.message, c.data), 0);
        ASSERT_EQ(dialogs.Shown().size(), 1u) << c.message;
        EXPECT_EQ(dialogs.Shown()[0].kind, cppstring(c.kind));
    }
    // The cancelled new-column dialog must not leave a column behind in the data set.
    EXPECT_EQ(run->GetChildCount(), 0u);
}

// Other messages reach the data sets, which pass them to their columns.
TEST_F(Commands, OtherMessagesAreOfferedToTheDataSets)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X", {1, 2});
    // Sent to the data world without naming a column, so the emptied cells of x show that the
    // message was passed down two levels.
    EXPECT_EQ(Send(kMsgClearColumnCells), 0);
    EXPECT_EQ(x->GetCellCount(), 0u);
}

// --- Showing and hiding ----------------------------------------------------------------------

TEST_F(Commands, HidingAndShowingADataSetByName)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X", {1});
    // Taken after the set-up, so the checks below count just the steps of the command and don't
    // depend on how many the set-up recorded.
    const uint32_t steps = UndoCount();

    cppstring name = L"Run 1";
    EXPECT_EQ(Send(kMsgHideDataSet, &name), 0);
    EXPECT_FALSE(run->IsVisible());
    EXPECT_FALSE(x->IsVisible());
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_HIDE_DATASET"));
    // Sequence drops messages that aren't watched, so others may come in between. A watched one
    // that is repeated, absent or out of order fails the comparison.
    const std::vector<int> expected = {kMsgDataSetShownChanged, kMsgBinGraphSourceChanged, kMsgRedrawGraph,
                                       kMsgRefreshWindows};
    EXPECT_EQ(fApp->Sequence({kMsgDataSetShownChanged, kMsgBinGraphSourceChanged, kMsgRedrawGraph,
                              kMsgRefreshWindows}),
              expected);
    // Asserted rather than expected, since the next line indexes the first entry.
    ASSERT_EQ(fApp->Count(kMsgDataSetShownChanged), 1u);
    EXPECT_EQ(fApp->Of(kMsgDataSetShownChanged)[0].id, run->GetID());

    Send(kMsgShowDataSet, &name);
    EXPECT_TRUE(run->IsVisible());
    EXPECT_TRUE(x->IsVisible());
    EXPECT_EQ(UndoLabel(), S(L"IDSX_SHOW_DATASET"));
}

TEST_F(Commands, ShowingAnUnknownOrMissingNameDoesNothing)
{
    AddDataSet(L"Run 1");
    const uint32_t steps = UndoCount();
    cppstring unknown = L"Run 9";
    Send(kMsgHideDataSet, &unknown);
    Send(kMsgShowDataSet, nullptr);
    // The direct call has to treat an unknown name like the messages do: no undo step and no
    // announcement.
    fWorld->ShowDataSet(L"Run 9", false, true);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(fApp->Count(kMsgDataSetShownChanged), 0u);
}

// --- The curve-fit data set --------------------------------------------------------------------

TEST_F(Commands, FunctionModelsGoIntoOneHiddenCurveFitDataSet)
{
    AddDataSet(L"Run 1");
    cppstring fit = L"Linear Fit";
    Send(kMsgAddCurveFitModel, &fit);
    // The same name a second time must give a second model in the same data set, not a second data
    // set and not a replaced model.
    Send(kMsgAddCurveFitModel, &fit);
    GDataSet* fits = fWorld->GetDataSet(S(L"IDSX_CURVE_FIT_DATASET_NAME"));
    ASSERT_NE(fits, nullptr);
    EXPECT_FALSE(fits->ShowInDataBrowser);
    EXPECT_NE(fits->FindFunctionModelByName(L"Linear Fit"), nullptr);
    // The repeated name is made unique with the separator from the string table and a number that
    // starts at 2, so the pair is the plain name and the name with 2.
    EXPECT_NE(fits->FindFunctionModelByName(L"Linear Fit" + S(L"IDSX_SPACE") + L"2"), nullptr);
    EXPECT_EQ(fWorld->GetChildCount(), 2u);
}

TEST_F(Commands, WithoutANameOnlyTheCurveFitDataSetIsMade)
{
    Send(kMsgAddCurveFitModel, nullptr);
    GDataSet* fits = fWorld->GetDataSet(S(L"IDSX_CURVE_FIT_DATASET_NAME"));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->GetChildCount(), 0u);
    // The second request finds the data set made by the first, so the world still has one child.
    Send(kMsgAddCurveFitModel, nullptr);
    EXPECT_EQ(fWorld->GetChildCount(), 1u);
}

// --- Deleting -------------------------------------------------------------------------------------

TEST_F(Commands, DeletingAColumnAnnouncesItAndRecordsOneStep)
{
    GDataSet* first = AddDataSet(L"Run 1");
    AddDataSet(L"Run 2");
    GColumn* x = AddColumn(first, L"X", {1});
    GColumn* y = AddColumn(first, L"Y", {2});
    // Copied before the command, because x points to a deleted object afterwards and may not be
    // used. The lookup by ID is how the test sees that it is gone.
    const uint32_t xID = x->GetID();
    const uint32_t steps = UndoCount();

    std::vector<uint32_t> ids = {xID};
    EXPECT_EQ(Send(kMsgDeleteDataObjects, &ids), 0);
    EXPECT_EQ(FindObjectByID(xID), nullptr);
    EXPECT_EQ(first->FindColumnByName(L"Y"), y);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_EDITDELETE"));
    const std::vector<int> expected = {kMsgColumnAboutToBeDeleted, kMsgRefreshWindows, kMsgDataSetNamesChanged};
    EXPECT_EQ(fApp->Sequence({kMsgColumnAboutToBeDeleted, kMsgRefreshWindows, kMsgDataSetNamesChanged}), expected);
    EXPECT_EQ(fApp->Of(kMsgColumnAboutToBeDeleted)[0].id, xID);
    // Message 109 leaves the data browser alone.
    EXPECT_EQ(fBrowser->Count(kMsgRefreshWindows), 0u);
}

TEST_F(Commands, Message40AlsoRefreshesTheDataBrowser)
{
    GDataSet* first = AddDataSet(L"Run 1");
    AddDataSet(L"Run 2");
    std::vector<uint32_t> ids = {AddColumn(first, L"X")->GetID()};
    EXPECT_EQ(Send(kMsgDeleteAndRefreshBrowser, &ids), 0);
    EXPECT_EQ(first->GetChildCount(), 0u);
    ASSERT_EQ(fBrowser->Count(kMsgRefreshWindows), 1u);
    EXPECT_FALSE(fBrowser->Of(kMsgRefreshWindows)[0].hadData);
}

TEST_F(Commands, DeletingADataSetAnnouncesItsColumnsThenItself)
{
    GDataSet* first = AddDataSet(L"Run 1");
    AddDataSet(L"Run 2");
    // The braced list is evaluated from left to right, so T is created before X, and columns[0] is
    // T and columns[1] is X. The order of the announcements below relies on this.
    const std::vector<uint32_t> columns = IDs({AddColumn(first, L"T"), AddColumn(first, L"X")});
    const uint32_t firstID = first->GetID();
    const uint32_t steps = UndoCount();

    // The data set's column later in the list is not found again.
    std::vector<uint32_t> ids = {firstID, columns[1]};
    Send(kMsgDeleteDataObjects, &ids);
    EXPECT_EQ(fWorld->GetDataSetByID(firstID), nullptr);
    EXPECT_EQ(Names(fWorld), std::vector<cppstring>{L"Run 2"});
    EXPECT_EQ(UndoCount(), steps + 1);
    const std::vector<ReceivedMessage> announced = fApp->Of(kMsgColumnAboutToBeDeleted);
    // X is announced once although it is reached twice, as a column of the deleted data set and by
    // its own entry in the list.
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0].id, columns[0]);
    EXPECT_EQ(announced[1].id, columns[1]);
    // This message comes to the recorder through RecordingDocument, which forwards it to fApp.
    // That puts it in the same record as the column messages, so their order can be compared.
    ASSERT_EQ(fApp->Count(kMsgDataSetDeletedOrCleared), 1u);
    EXPECT_EQ(fApp->Of(kMsgDataSetDeletedOrCleared)[0].id, firstID);
    const std::vector<int> expected = {kMsgColumnAboutToBeDeleted, kMsgColumnAboutToBeDeleted,
                                       kMsgDataSetDeletedOrCleared, kMsgRefreshWindows, kMsgDataSetNamesChanged};
    EXPECT_EQ(fApp->Sequence({kMsgColumnAboutToBeDeleted, kMsgDataSetDeletedOrCleared, kMsgRefreshWindows,
                              kMsgDataSetNamesChanged}),
              expected);
}

TEST_F(Commands, AColumnOfTheLatestDataSetCanBeDeleted)
{
    GDataSet* latest = AddDataSet(L"Latest");
    // The flag protects the data set from being removed by the clear-all command, but it must not
    // stop the user from deleting single columns in it.
    latest->Latest = true;
    GColumn* x = AddColumn(latest, L"X", {1});
    const uint32_t xID = x->GetID();
    std::vector<uint32_t> ids = {xID};
    Send(kMsgDeleteDataObjects, &ids);
    EXPECT_EQ(FindObjectByID(xID), nullptr);
}

TEST_F(Commands, NothingToDeleteRecordsNothing)
{
    GDataSet* first = AddDataSet(L"Run 1");
    AddDataSet(L"Run 2");
    GFunctionModel* model = first->AddNewFunctionModel(L"Fit");
    const uint32_t steps = UndoCount();
    std::vector<uint32_t> none;
    // One ID belongs to a real object of a kind this command doesn't delete, the other is meant to
    // match no object. Both are passed over without an undo step.
    std::vector<uint32_t> others = {model->GetID(), 999999u};
    Send(kMsgDeleteDataObjects, nullptr);
    Send(kMsgDeleteDataObjects, &none);
    Send(kMsgDeleteDataObjects, &others);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(first->FindFunctionModelByName(L"Fit"), model);
    EXPECT_EQ(fApp->Count(kMsgDataSetNamesChanged), 0u);
}

// Only the first deletable data set of the name goes.
TEST_F(Commands, DeleteDataSetsNamedDeletesAtMostOne)
{
    GDataSet* transform = AddDataSet(L"Run");
    transform->FFT = true;
    GDataSet* second = AddDataSet(L"Other");
    GDataSet* third = AddDataSet(L"Third");
    // Both get their shared name by renaming, so three data sets are called Run when the deletion
    // starts.
    second->SetName(L"Run");
    third->SetName(L"Run");
    const uint32_t secondID = second->GetID();
    const uint32_t steps = UndoCount();

    // The children are the FFT set, second and third, all named Run. The FFT set is skipped as not
    // deletable, second is deleted, and third stays although it matches, so two children remain.
    fWorld->DeleteDataSetsNamed(L"Run", true);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_DELETE_DATASETS"));
    EXPECT_EQ(fWorld->GetDataSetByID(secondID), nullptr);
    EXPECT_EQ(fWorld->GetChildCount(), 2u);
    EXPECT_EQ(fWorld->GetChildAtIndex(0), transform);
    EXPECT_EQ(fWorld->GetChildAtIndex(1), third);

    fWorld->DeleteDataSetsNamed(L"Nobody", false);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(fWorld->GetChildCount(), 2u);
}

// --- Clear all data -------------------------------------------------------------------------------

class ClearAllData : public Commands
{
protected:
    // Just the red part varies, so it alone tells which column a colour was copied from.
    static GColor Color(uint16_t red) { return GColor(red, 1, 2, 0xFFFF, 0); }
};

TEST_F(ClearAllData, DeletesTheDeletableAndEmptiesTheRest)
{
    GDataSet* latest = AddDataSet(L"Latest");
    latest->Latest = true;
    GColumn* time = AddColumn(latest, L"Time", {0, 1});
    GColumn* position = AddColumn(latest, L"Position", {5, 6});
    GColumn* third = AddColumn(latest, L"Third", {7});
    // A colour that no run uses, so it shows whether this column was left out of the copying.
    third->SetColor(Color(999));
    time->lastDataCollectedMode = 3;

    GDataSet* run1 = AddDataSet(L"Run 1");
    run1->StoredRun = true;
    AddColumn(run1, L"Time", {0})->SetColor(Color(100));
    AddColumn(run1, L"Position", {1})->SetColor(Color(200));
    GDataSet* run2 = AddDataSet(L"Run 2");
    run2->StoredRun = true;
    AddColumn(run2, L"Time", {0})->SetColor(Color(300));

    GDataSet* fft = AddDataSet(L"FFT");
    fft->FFT = true;
    GColumn* fftColumn = AddColumn(fft, L"Amplitude", {1, 2});
    GDataSet* hidden = AddDataSet(L"Hidden");
    hidden->ShowInDataBrowser = false;
    GColumn* hiddenColumn = AddColumn(hidden, L"H", {1});
    GDataSet* sensors = AddDataSet(L"Sensors");
    GColumn* sensorColumn = AddColumn(sensors, L"S", {1});
    // One column that may not be deleted is enough to keep its whole data set, which is then
    // emptied instead.
    sensorColumn->allowUserDelete = false;
    GColumn* calc = AddCalc(latest, L"Twice", L"\"Position\"*2");
    // The calculated column must hold cells beforehand, or finding it empty after the command
    // would prove nothing.
    ASSERT_EQ(calc->GetCellCount(), 2u);

    auto listener = std::make_unique<RecordingObject>(kStdTypeData);
    // Broadcast targets are registered by ID. The listener is attached to one plain and one
    // calculated column, hence at least two cell-change messages are expected below.
    position->AddBroadcastTo(listener->GetID());
    calc->AddBroadcastTo(listener->GetID());
    const uint32_t steps = UndoCount();

    EXPECT_EQ(Send(kMsgClearAllData), 0);

    EXPECT_EQ(Names(fWorld), (std::vector<cppstring>{L"Latest", L"FFT", L"Hidden", L"Sensors"}));
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_CLEARALLDATA"));
    // These columns belong to data sets that were kept, so the pointers are still valid. The
    // columns of Run 1 and Run 2 are gone and must not be touched here.
    for (GColumn* column : {time, position, third, calc, fftColumn, hiddenColumn, sensorColumn})
        EXPECT_EQ(column->GetCellCount(), 0u) << column->GetName();
    EXPECT_EQ(time->lastDataCollectedMode, 0u);
    // The first stored run's colours, up to the shorter list.
    EXPECT_EQ(time->GetColor().red, 100);
    EXPECT_EQ(position->GetColor().red, 200);
    // Run 1 has two columns, so 100 goes to Time and 200 to Position, while Third, the next in
    // line, keeps 999. The 300 of Run 2 is not used.
    EXPECT_EQ(third->GetColor().red, 999);
    EXPECT_GE(listener->Count(kMsgColumnOptionsChanged), 1u);
    EXPECT_GE(listener->Count(kMsgCellsChanged), 2u);
    // Two runs were deleted, yet the one announcement is for the latest data set, which was
    // emptied.
    ASSERT_EQ(fApp->Count(kMsgDataSetDeletedOrCleared), 1u);
    EXPECT_EQ(fApp->Of(kMsgDataSetDeletedOrCleared)[0].id, latest->GetID());
    EXPECT_EQ(fBrowser->Count(kMsgRefreshWindows), 1u);
}

TEST_F(ClearAllData, TheOnlyDeletableDataSetStaysWithoutALatestOne)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X", {1, 2});
    Send(kMsgClearAllData);
    EXPECT_EQ(Names(fWorld), std::vector<cppstring>{L"Run 1"});
    EXPECT_EQ(x->GetCellCount(), 0u);
    // Unlike a latest data set, the one kept here is emptied without this announcement.
    EXPECT_EQ(fApp->Count(kMsgDataSetDeletedOrCleared), 0u);
}

// A page whose graphs all plot nothing gets a trace of the latest data set
// (base: its time column) on its last graph; other pages are left alone.
TEST_F(ClearAllData, PagesOfEmptyGraphsGetADefaultTraceOnTheLastGraph)
{
    GDataSet* latest = AddDataSet(L"Latest");
    latest->Latest = true;
    GColumn* position = AddColumn(latest, L"Position");
    // Created after Position, so a base picked simply as the first child would be wrong and the
    // test would notice.
    GColumn* time = AddColumn(latest, L"Time");
    GDataSet* run = AddDataSet(L"Run 1");
    GDataSet* run2 = AddDataSet(L"Run 2");
    GColumn* old = AddColumn(run, L"Old", {1});
    AddColumn(run2, L"Other", {1});

    GPage* emptied = AddPage();
    GUIGraph2D* first = AddGraph(emptied);
    GUIGraph2D* last = AddGraph(emptied);
    // Old belongs to a run that is deleted by the command. This graph therefore counts as empty by
    // the time the pages are examined, although it has a trace now.
    first->AddTrace(old->GetID(), 0);
    GPage* plotted = AddPage();
    GUIGraph2D* keeps = AddGraph(plotted);
    // Position is in the data set that is kept, so this graph still has its trace and its page
    // must not get a default one.
    keeps->AddTrace(position->GetID(), 0);
    // A page without graphs has no last graph to give a trace to, and the command must cope with
    // it.
    AddPage();

    Send(kMsgClearAllData);

    EXPECT_TRUE(first->IsEmpty());
    ASSERT_EQ(last->traces.size(), 1u);
    EXPECT_EQ(last->traces[0].second, position->GetID());
    EXPECT_EQ(last->GetBaseColumnID(), time->GetID());
    ASSERT_EQ(keeps->traces.size(), 1u);
    // Its trace took the data set's time column as base when it was added.
    EXPECT_EQ(keeps->GetBaseColumnID(), time->GetID());
}

// Without a latest data set: the data set kept (the only deletable one),
// its first child as base and the next one as trace.
TEST_F(ClearAllData, WithoutALatestDataSetTheKeptOneGivesTheTrace)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* a = AddColumn(run, L"A", {1});
    GColumn* b = AddColumn(run, L"B", {2});
    GUIGraph2D* graph = AddGraph(AddPage());
    Send(kMsgClearAllData);
    EXPECT_EQ(graph->GetBaseColumnID(), a->GetID());
    ASSERT_EQ(graph->traces.size(), 1u);
    EXPECT_EQ(graph->traces[0].second, b->GetID());
}

TEST_F(ClearAllData, WithoutDataSetsPagesAreLeftAlone)
{
    GUIGraph2D* graph = AddGraph(AddPage());
    Send(kMsgClearAllData);
    EXPECT_TRUE(graph->IsEmpty());
    // An ID of 0 means that no base column is set.
    EXPECT_EQ(graph->GetBaseColumnID(), 0u);
}

// A page that dropped empty auto-created objects is redrawn in full, once.
class DroppingPage : public GPage
{
public:
    explicit DroppingPage(GStdObject* owner, bool drops) : GPage(owner), fDrops(drops) {}
    int Message(int message, void* data) override
    {
        if (message == kMsgDropEmptyAutoCreated && fDrops)
        {
            // The sender passes a list that pages add their own IDs to, so data must point to such
            // a vector whenever this page is set to drop.
            auto* pages = static_cast<std::vector<uint32_t>*>(data);
            pages->push_back(GetID());
            // The same ID twice, as from a page that dropped two objects, so the command has to
            // accept duplicates in the list.
            pages->push_back(GetID());
        }
        return GPage::Message(message, data);
    }

private:
    bool fDrops;
};

TEST_F(ClearAllData, PagesThatDroppedObjectsAreRedrawn)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X", {1});
    // The two pages differ just in the flag, so the second is the control: whatever redraws both
    // has nothing to do with dropped objects.
    GPage* pages[2] = {new DroppingPage(fDocument, true), new DroppingPage(fDocument, false)};
    // A graph redraws when its column is cleared: a rectangle shows the page's redraw.
    GUIObject* marks[2];
    for (int i = 0; i < 2; ++i)
    {
        fDocument->AppendChild(pages[i]);
        AddGraph(pages[i])->AddTrace(x->GetID(), 0);
        marks[i] = static_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageRectangle, pages[i]));
        pages[i]->AppendChild(marks[i]);
        // Reset last, once the rectangle is on its page, so a flag found later was set by the
        // command and not by the set-up.
        marks[i]->ClearNeedsRedraw();
    }
    Send(kMsgClearAllData);
    EXPECT_TRUE(marks[0]->NeedsRedraw());
    EXPECT_FALSE(marks[1]->NeedsRedraw());
}

// --- Column options routing ------------------------------------------------------------------------

class ColumnOptionsRouting : public Commands
{
protected:
    ColumnOptionsRouting()
    {
        fRun = AddDataSet(L"Run 1");
        fManual = AddColumn(fRun, L"M", {1, 2});
        fManual2 = AddColumn(fRun, L"N", {3, 4});
        fCalc = AddCalc(fRun, L"C", L"\"M\"+1");
        fFFT = AddTransformColumn(fRun, L"F", kStdTypeSourceFFT);
        fHistogram = AddTransformColumn(fRun, L"H", kStdTypeSourceHistogram);
        // The editors capture this fixture and note which columns each dialog was opened for. They
        // are registered globally, and the base destructor unregisters them so that no later test
        // calls into a destroyed object.
        SetManualColumnOptionsDialogEditor([this](GColumnOptions* record) { fManualSeen = record->columnIDs; });
        SetCalcColumnOptionsDialogEditor([this](GCalcColumnOptions* record) { fCalcSeen = record->columnIDs; });
    }
    // The kinds of the dialogs shown, all cancelled.
    std::vector<cppstring> Kinds(const std::function<void()>& command)
    {
        // Must exist before the command runs, so that its dialogs are answered by the script, and
        // is read before it goes out of scope.
        ScriptedDialogs dialogs({}, kCancel);
        command();
        std::vector<cppstring> kinds;
        for (const GShownDialog& shown : dialogs.Shown())
            kinds.push_back(shown.kind);
        return kinds;
    }

    GDataSet* fRun = nullptr;
    GColumn* fManual = nullptr;
    GColumn* fManual2 = nullptr;
    GColumn* fCalc = nullptr;
    GColumn* fFFT = nullptr;
    GColumn* fHistogram = nullptr;
    // Overwritten each time the dialog opens and not reset in between, so after a command that
    // opens no such dialog it still holds the earlier IDs.
    std::vector<uint32_t> fManualSeen;
    std::vector<uint32_t> fCalcSeen;
};

TEST_F(ColumnOptionsRouting, OneColumnOpensTheDialogOfItsKind)
{
    struct Case
    {
        GColumn* column;
        const wchar_t* kind;
    };
    // FFT and histogram columns share one dialog, so four columns lead to three kinds.
    const Case cases[] = {{fManual, L"GManualColumnOptsDlg"},
                          {fCalc, L"GCalcColumnOptsDlg"},
                          {fFFT, L"GFFTHistColumnOptsDlg"},
                          {fHistogram, L"GFFTHistColumnOptsDlg"}};
    for (const Case& c : cases)
    {
        uint32_t id = c.column->GetID();
        EXPECT_EQ(Kinds([&] { Send(kMsgEditColumn, &id); }), std::vector<cppstring>{c.kind}) << c.column->GetName();
    }
    // Without an ID there is no column to edit and no dialog may appear.
    EXPECT_TRUE(Kinds([&] { Send(kMsgEditColumn, nullptr); }).empty());
}

TEST_F(ColumnOptionsRouting, AListIsSplitByKindKeepingTheOrder)
{
    // Deliberately mixed: F, N, C, M. The dialogs still come in the fixed order manual,
    // calculated, transform, and the manual one gets N before M, as in the list and not as in the
    // data set.
    std::vector<uint32_t> ids = IDs({fFFT, fManual2, fCalc, fManual});
    const std::vector<cppstring> expected = {L"GManualColumnOptsDlg", L"GCalcColumnOptsDlg",
                                             L"GFFTHistColumnOptsDlg"};
    EXPECT_EQ(Kinds([&] { Send(kMsgEditColumns, &ids); }), expected);
    EXPECT_EQ(fManualSeen, IDs({fManual2, fManual}));
    EXPECT_EQ(fCalcSeen, IDs({fCalc}));

    // Parts without columns open no dialog.
    std::vector<uint32_t> calcOnly = IDs({fCalc});
    EXPECT_EQ(Kinds([&] { Send(kMsgEditColumns, &calcOnly); }), std::vector<cppstring>{L"GCalcColumnOptsDlg"});
}
}   // namespace
