// The calculated-column and FFT/histogram column commands driven through the
// dialog seams: what the dialog is given, what OK applies and that Cancel
// changes nothing.
#include "tests/commands/CommandsTestSupport.h"

namespace
{

// The three Run methods work alike: they install an editor for the dialog's record, script the
// answer, start the command and keep the list of dialogs shown. Afterwards a test compares the
// kept record with what the command should propose, and the columns with what it should have
// applied.
class ColumnDialogs : public CommandsTest
{
protected:
    // Runs the command with the dialog answered; the record the dialog saw
    // comes back through the editor, which may change it.
    void RunNew(int answer, const std::function<void(GCalcColumnOptions*)>& edit = nullptr)
    {
        // The editor takes its own copy of edit, since the parameter may refer to a temporary that
        // ends with the call, and nothing here removes the editor afterwards.
        SetCalcColumnOptionsDialogEditor([this, edit](GCalcColumnOptions* record) {
            // The record is copied before edit changes it, so fSeen holds what the command
            // proposed and not what the test typed in.
            fSeen = *record;
            if (edit)
                edit(record);
        });
        ScriptedDialogs dialogs({answer});
        fWorld->Message(kMsgNewCalculatedColumn, nullptr);
        // The list is copied out because the scripted dialogs end with this function.
        fShown = dialogs.Shown();
    }
    // Editing is started by a direct call with the column IDs, whereas a new column is started by
    // a message to the world.
    void RunEdit(const std::vector<uint32_t>& ids, int answer,
                 const std::function<void(GCalcColumnOptions*)>& edit = nullptr)
    {
        SetCalcColumnOptionsDialogEditor([this, edit](GCalcColumnOptions* record) {
            fSeen = *record;
            if (edit)
                edit(record);
        });
        ScriptedDialogs dialogs({answer});
        fWorld->EditCalculatedColumns(&ids);
        fShown = dialogs.Shown();
    }
    // FFT and histogram columns have a display record of their own type, and so their own editor
    // and their own copy of what was seen.
    void RunTransforms(const std::vector<uint32_t>& ids, int answer,
                       const std::function<void(GColumnDisplayOptions*)>& edit = nullptr)
    {
        SetFFTHistColumnOptionsDialogEditor([this, edit](GColumnDisplayOptions* record) {
            fSeenDisplay = *record;
            if (edit)
                edit(record);
        });
        ScriptedDialogs dialogs({answer});
        fWorld->EditFFTHistColumns(&ids);
        fShown = dialogs.Shown();
    }
    static void SetEquation(GCalcColumnOptions* record, const cppstring& equation) { record->equation = equation; }
    // Builds the numbered form of a name: base "C" and 2 give "C", the space string and "2".
    cppstring Numbered(const cppstring& base, int n) const
    {
        return base + S(L"IDSX_SPACE") + ConvertUnsignedLongToString(uint32_t(n));
    }

    // These keep the values of the latest run. When no dialog appears the editor is not called and
    // the records stay as they were, so a test for that case has to look at fShown.
    GCalcColumnOptions fSeen;
    GColumnDisplayOptions fSeenDisplay;
    std::vector<GShownDialog> fShown;
};

// --- A new calculated column -----------------------------------------------------------------------------

TEST_F(ColumnDialogs, NewColumnWithOneDataSet)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X", {1, 2, 3});
    GColor color;
    int32_t style = 0;
    // The appearance is asked for before the command runs, while the data set still has just X,
    // because this is the state from which the command makes its proposal.
    fWorld->GetNewColumnAppearance(run->GetID(), &color, &style);
    // This is the browser selection to be handed back later. The new column must be added to it,
    // not replace it.
    fApp->storedSelection.selected = {x->GetID()};
    auto worldListener = std::make_unique<RecordingObject>(kStdTypeData);
    fWorld->AddBroadcastTo(worldListener->GetID());
    const uint32_t steps = UndoCount();

    RunNew(kOK, [](GCalcColumnOptions* r) { SetEquation(r, L"\"X\"*2"); });

    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown[0].kind, cppstring(L"GCalcColumnOptsDlg"));
    EXPECT_EQ(fShown[0].title, S(L"IDSX_NEW_CALCULATED_COLUMN"));
    EXPECT_FALSE(fSeen.editExisting);
    EXPECT_EQ(fSeen.name, S(L"IDSX_CALC_COLUMN"));
    EXPECT_EQ(fSeen.shortName, S(L"IDSX_CALC_COLUMN_SHORT_NAME"));
    EXPECT_EQ(fSeen.dataSetIDs, IDs({run}));
    EXPECT_EQ(fSeen.targetDataSetID, run->GetID());
    EXPECT_EQ(fSeen.display.ppColumnNames, std::vector<cppstring>{x->GetFullName()});
    EXPECT_EQ(fSeen.display.errorColumnNames, std::vector<cppstring>{x->GetFullName()});
    // An index of -1 means that no point-protector or error column is chosen; the two lists merely
    // offer the columns of the data set.
    EXPECT_EQ(fSeen.display.ppColumnIndex, -1);
    EXPECT_EQ(fSeen.display.errorColumnIndex, -1);
    EXPECT_TRUE(fSeen.display.applyColor);
    EXPECT_TRUE(fSeen.display.applyPPStyle);
    EXPECT_TRUE(ColorsEqual(fSeen.display.color, color));
    EXPECT_EQ(fSeen.display.ppStyle, style);

    GColumn* made = run->FindColumnByName(S(L"IDSX_CALC_COLUMN"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsCalculatedColumn());
    // The equation "X"*2 turns 1, 2, 3 into 2, 4, 6. The values are there as soon as the command
    // returns, without a separate recalculation.
    EXPECT_TRUE(SameReals(made->GetValuesWithGaps(), {2, 4, 6}));
    EXPECT_TRUE(ColorsEqual(made->GetColor(), color));
    EXPECT_EQ(made->ppStyle, style);
    // Making the column, computing it and giving it its looks is one undo step.
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_NEWCALCULATEDCOLUMN"));

    // The order matters: the selection is stored before anything changes, and restored last, when
    // the column it is to include exists and has been announced.
    const std::vector<int> expected = {kMsgStoreBrowserSelection, kMsgNewDataObjects, kMsgRefreshWindows,
                                       kMsgRestoreBrowserSelection};
    EXPECT_EQ(fApp->Sequence({kMsgStoreBrowserSelection, kMsgNewDataObjects, kMsgRefreshWindows,
                              kMsgRestoreBrowserSelection}),
              expected);
    EXPECT_EQ(fApp->Of(kMsgNewDataObjects)[0].ids, IDs({made}));
    const GDataBrowserSelection restored = fApp->Of(kMsgRestoreBrowserSelection)[0].selection;
    // X was selected before and stays first, with the new column after it. The data set that
    // received the column is the second part of the selection.
    EXPECT_EQ(restored.selected, IDs({x, made}));
    EXPECT_EQ(restored.second, IDs({run}));
    EXPECT_EQ(worldListener->Count(kMsgObjectAnnounced), 1u);
}

// The proposed name is free in every visible data set and the short name
// carries the same number; with two data sets the appearance is left to each.
TEST_F(ColumnDialogs, NewColumnNameIsFreeInEveryVisibleDataSet)
{
    const cppstring base = S(L"IDSX_CALC_COLUMN");
    GDataSet* first = AddDataSet(L"Run 1");
    AddColumn(first, base);
    GDataSet* second = AddDataSet(L"Run 2");
    AddColumn(second, base);
    AddColumn(second, Numbered(base, 2));
    GDataSet* transform = AddDataSet(L"FFT");
    // The flag takes this data set out of the offered list and out of the name search. The first
    // run uses the bare name and the second also number 2, so 3 is free; counting this data set as
    // well would lead to 4.
    transform->FFT = true;
    AddColumn(transform, Numbered(base, 3));

    RunNew(kCancel);
    EXPECT_EQ(fSeen.name, Numbered(base, 3));
    EXPECT_EQ(fSeen.shortName, S(L"IDSX_CALC_COLUMN_SHORT_NAME") + S(L"IDSX_SPACE") + L"3");
    EXPECT_EQ(fSeen.dataSetIDs, IDs({first, second}));
    EXPECT_FALSE(fSeen.display.applyColor);
    EXPECT_FALSE(fSeen.display.applyPPStyle);
}

TEST_F(ColumnDialogs, CancellingANewColumnChangesNothingButRestoresTheBrowser)
{
    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"X", {1});
    fApp->storedSelection.second = {run->GetID()};
    const uint32_t steps = UndoCount();

    // The equation is filled in before Cancel, so the test shows that an edited record is thrown
    // away and not merely that an untouched one has no effect.
    RunNew(kCancel, [](GCalcColumnOptions* r) { SetEquation(r, L"\"X\"+1"); });
    EXPECT_EQ(run->GetChildCount(), 1u);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(fApp->Count(kMsgNewDataObjects), 0u);
    // Cancelling still gives the stored selection back, unchanged, and refreshes the windows once.
    ASSERT_EQ(fApp->Count(kMsgRestoreBrowserSelection), 1u);
    EXPECT_EQ(fApp->Of(kMsgRestoreBrowserSelection)[0].selection.second, IDs({run}));
    EXPECT_EQ(fApp->Count(kMsgRefreshWindows), 1u);
}

// The similar data sets first, then the target; a hidden target gets a
// hidden column.
TEST_F(ColumnDialogs, NewColumnGoesIntoSimilarDataSetsWhenChosen)
{
    GDataSet* first = AddDataSet(L"Run 1");
    AddColumn(first, L"X", {1, 2});
    GDataSet* second = AddDataSet(L"Run 2");
    AddColumn(second, L"X", {5});
    GDataSet* other = AddDataSet(L"Other");
    AddColumn(other, L"Y", {7});
    // The target is hidden while the similar data set is visible, so the two new columns must
    // differ in visibility.
    second->SetVisible(false);

    RunNew(kOK, [&](GCalcColumnOptions* r) {
        SetEquation(r, L"\"X\"+1");
        r->targetDataSetID = second->GetID();
        r->addToSimilarDataSets = true;
    });
    GColumn* inFirst = first->FindColumnByName(S(L"IDSX_CALC_COLUMN"));
    GColumn* inSecond = second->FindColumnByName(S(L"IDSX_CALC_COLUMN"));
    ASSERT_NE(inFirst, nullptr);
    ASSERT_NE(inSecond, nullptr);
    // This data set has Y and no X, the column the equation needs, and gets nothing.
    EXPECT_EQ(other->GetChildCount(), 1u);
    // Each column is computed from the X of its own data set: 1, 2 become 2, 3 in the first and 5
    // becomes 6 in the second.
    EXPECT_TRUE(SameReals(inFirst->GetValuesWithGaps(), {2, 3}));
    EXPECT_TRUE(SameReals(inSecond->GetValuesWithGaps(), {6}));
    EXPECT_TRUE(inFirst->IsVisible());
    EXPECT_FALSE(inSecond->IsVisible());
    EXPECT_EQ(fApp->Of(kMsgNewDataObjects)[0].ids, IDs({inFirst, inSecond}));
    EXPECT_EQ(fApp->Of(kMsgRestoreBrowserSelection)[0].selection.second, IDs({first, second}));
}

TEST_F(ColumnDialogs, WithoutTheChoiceOnlyTheTargetGetsTheColumn)
{
    // Both data sets have an X, so the first would qualify as well; it is the cleared choice alone
    // that keeps the column out of it.
    GDataSet* first = AddDataSet(L"Run 1");
    AddColumn(first, L"X", {1});
    GDataSet* second = AddDataSet(L"Run 2");
    AddColumn(second, L"X", {2});
    RunNew(kOK, [&](GCalcColumnOptions* r) {
        SetEquation(r, L"\"X\"+1");
        r->targetDataSetID = second->GetID();
        r->addToSimilarDataSets = false;
    });
    EXPECT_EQ(first->FindColumnByName(S(L"IDSX_CALC_COLUMN")), nullptr);
    EXPECT_NE(second->FindColumnByName(S(L"IDSX_CALC_COLUMN")), nullptr);
}

// --- Editing calculated columns ----------------------------------------------------------------------------

class EditCalcColumns : public ColumnDialogs
{
protected:
    // Two data sets each get a calculated column with the same name but another equation. When
    // both are edited together, the name therefore agrees and the equation does not. A starts with
    // 2, 4 and B with 11.
    EditCalcColumns()
    {
        fFirst = AddDataSet(L"Run 1");
        fX1 = AddColumn(fFirst, L"X", {1, 2});
        fA = AddCalc(fFirst, L"Calc", L"\"X\"*2");
        fSecond = AddDataSet(L"Run 2");
        fX2 = AddColumn(fSecond, L"X", {10});
        fB = AddCalc(fSecond, L"Calc", L"\"X\"+1");
    }
    GDataSet* fFirst = nullptr;
    GDataSet* fSecond = nullptr;
    GColumn* fX1 = nullptr;
    GColumn* fX2 = nullptr;
    GColumn* fA = nullptr;
    GColumn* fB = nullptr;
};

// Different equations are undecided; confirming without touching them
// leaves each column's equation, while a decided change reaches both.
TEST_F(EditCalcColumns, MixedFieldsStayAsTheyAreInEachColumn)
{
    const uint32_t steps = UndoCount();
    RunEdit(IDs({fA, fB}), kOK, [](GCalcColumnOptions* r) {
        // A value alone is not enough. The matching apply flag tells the command to write the
        // field, so the edit sets both.
        r->units = L"m";
        r->applyUnits = true;
    });
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown[0].title, S(L"IDSX_EDIT_CALCULATED_COLUMN"));
    EXPECT_TRUE(fSeen.editExisting);
    EXPECT_EQ(fSeen.columnIDs, IDs({fA, fB}));
    // An apply flag in the proposed record means that all chosen columns agree on the field. "X"*2
    // and "X"+1 differ, so the equation is undecided, while the name "Calc" is shared.
    EXPECT_FALSE(fSeen.applyEquation);
    EXPECT_TRUE(fSeen.applyName);
    EXPECT_FALSE(fSeen.nameLocked);

    EXPECT_EQ(Source(fA)->GetEquation(), cppstring(L"\"X\"*2"));
    EXPECT_EQ(Source(fB)->GetEquation(), cppstring(L"\"X\"+1"));
    EXPECT_EQ(fA->GetUnits(), cppstring(L"m"));
    EXPECT_EQ(fB->GetUnits(), cppstring(L"m"));
    // Two columns were changed, but it counts as one undo step.
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_CURRENTCOLUMNOPTIONS"));
    const std::vector<int> expected = {kMsgStoreBrowserSelection, kMsgRefreshWindows, kMsgRestoreBrowserSelection};
    EXPECT_EQ(fApp->Sequence({kMsgStoreBrowserSelection, kMsgRefreshWindows, kMsgRestoreBrowserSelection}),
              expected);
}

TEST_F(EditCalcColumns, MergeComparesEachFieldOnItsOwn)
{
    fB->SetColor(GColor(1, 2, 3));
    // Taking A's own precision plus 2 makes the two differ whatever the default is.
    fB->SetPrecision(fA->GetPrecision() + 2);
    fB->errorValue = std::nan("");
    fA->errorValue = std::nan("");
    RunEdit(IDs({fA, fB}), kCancel);
    EXPECT_FALSE(fSeen.display.applyColor);
    EXPECT_FALSE(fSeen.display.applyPrecision);
    // NaN differs from everything, itself included.
    EXPECT_FALSE(fSeen.display.applyErrorValue);
    // Fields that agree stay decided although others beside them differ; here both columns have
    // the same units and the same short name.
    EXPECT_TRUE(fSeen.applyUnits);
    EXPECT_TRUE(fSeen.applyShortName);
}

TEST_F(EditCalcColumns, ChangingTheEquationRecomputesAndRelinks)
{
    // With one column nothing can differ, so the equation is already decided and the edit need not
    // set its apply flag.
    RunEdit(IDs({fA}), kOK, [](GCalcColumnOptions* r) { SetEquation(r, L"\"X\"*10"); });
    EXPECT_TRUE(SameReals(fA->GetValuesWithGaps(), {10, 20}));
    // The source is fetched after the edit, so the links are checked on the one now in use. The
    // chain runs from the input and the data set to the source, and from there to the column.
    GCalcColumnSource* source = Source(fA);
    EXPECT_TRUE(source->IsBroadcastingTo(fA->GetID()));
    EXPECT_TRUE(fX1->IsBroadcastingTo(source->GetID()));
    EXPECT_TRUE(fFirst->IsBroadcastingTo(source->GetID()));
    // Still computed from its input.
    fX1->AppendValue(3);
    // The broadcast sends the change down that chain. The appended 3 then arrives as a third
    // value, 3*10 = 30.
    fX1->Broadcast(kMsgCellsChanged, fX1);
    EXPECT_TRUE(SameReals(fA->GetValuesWithGaps(), {10, 20, 30}));
}

TEST_F(EditCalcColumns, TheNameIsLockedOnlyForColumnsOfOneDataSet)
{
    GColumn* c = AddCalc(fFirst, L"Other", L"\"X\"-1");
    struct Case
    {
        std::vector<uint32_t> ids;
        bool locked;
    };
    // The lock depends on whether two of the chosen columns share a data set, not on how many are
    // chosen. A with B lie in different ones and stay free; A with Other are both in the first; in
    // the last case B adds a second data set, but the shared one still locks the name.
    const Case cases[] = {{IDs({fA}), false}, {IDs({fA, fB}), false}, {IDs({fA, c}), true}, {IDs({fB, fA, c}), true}};
    for (const Case& k : cases)
    {
        RunEdit(k.ids, kCancel);
        EXPECT_EQ(fSeen.nameLocked, k.locked) << k.ids.size();
    }
}

TEST_F(EditCalcColumns, CancelChangesNothingAndRestoresNoSelection)
{
    const uint32_t steps = UndoCount();
    RunEdit(IDs({fA, fB}), kCancel, [](GCalcColumnOptions* r) {
        r->units = L"s";
        r->applyUnits = true;
        SetEquation(r, L"1");
        // Both apply flags are set, so OK would have changed units and equation in both columns.
        // Only the answer holds this back.
        r->applyEquation = true;
    });
    EXPECT_EQ(fA->GetUnits(), cppstring());
    EXPECT_EQ(Source(fA)->GetEquation(), cppstring(L"\"X\"*2"));
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(fApp->Count(kMsgStoreBrowserSelection), 1u);
    // Unlike a cancelled new column, a cancelled edit stores the selection but sends no message to
    // restore it.
    EXPECT_EQ(fApp->Count(kMsgRestoreBrowserSelection), 0u);
}

TEST_F(EditCalcColumns, OtherColumnsInTheListArePassedOver)
{
    RunEdit(IDs({fX1, fB}), kCancel);
    // The plain column X is dropped from the list, and the proposed name comes from the first
    // column that remains.
    EXPECT_EQ(fSeen.columnIDs, IDs({fB}));
    EXPECT_EQ(fSeen.name, cppstring(L"Calc"));

    std::vector<uint32_t> none;
    fShown.clear();
    // With nothing to edit the command ends before the dialog, so the scripted OK is not used.
    RunEdit(none, kOK);
    EXPECT_TRUE(fShown.empty());
}

// The links to error and point-protector columns differ per column; left
// undecided, each column keeps its own.
TEST_F(EditCalcColumns, ConfirmingKeepsEachColumnsOwnLinks)
{
    GColumn* errors = AddColumn(fFirst, L"E", {0.1, 0.1});
    // The links must really be set, or both columns would have none, the fields would agree and
    // the test would check nothing.
    ASSERT_TRUE(fA->SetErrorColumnID(errors->GetID()));
    ASSERT_TRUE(fA->SetPPColumnID(errors->GetID()));
    RunEdit(IDs({fA, fB}), kOK);
    EXPECT_FALSE(fSeen.display.applyErrorColumn);
    EXPECT_FALSE(fSeen.display.applyPPColumn);
    EXPECT_EQ(fA->GetErrorColumnID(), errors->GetID());
    EXPECT_EQ(fA->GetPPColumnID(), errors->GetID());
    // The ID 0 means no linked column. B must not receive A's links just because the dialog was
    // confirmed.
    EXPECT_EQ(fB->GetErrorColumnID(), 0u);
    EXPECT_EQ(fB->GetPPColumnID(), 0u);
}

// --- FFT and histogram columns ---------------------------------------------------------------------

class EditTransforms : public ColumnDialogs
{
protected:
    // The two columns are made to differ in color, precision and scientific notation, so a test
    // can see which differences leave a field undecided and which do not.
    EditTransforms()
    {
        fRun = AddDataSet(L"FFT");
        fRun->FFT = true;
        fF = AddTransformColumn(fRun, L"F", kStdTypeSourceFFT);
        fH = AddTransformColumn(fRun, L"H", kStdTypeSourceHistogram);
        fF->SetColor(GColor(10, 20, 30));
        fH->SetColor(GColor(40, 50, 60));
        fF->forceScientific = true;
        fH->forceScientific = false;
        fF->SetPrecision(2);
        fH->SetPrecision(4);
        // The listener is attached last, so the changes made while setting up are not among its
        // messages.
        fListener = std::make_unique<RecordingObject>(kStdTypeData);
        fF->AddBroadcastTo(fListener->GetID());
        fH->AddBroadcastTo(fListener->GetID());
    }
    GDataSet* fRun = nullptr;
    GColumn* fF = nullptr;
    GColumn* fH = nullptr;
    std::unique_ptr<RecordingObject> fListener;
};

// The compared fields that differ are undecided; the uncompared ones take
// the first column's value for all.
TEST_F(EditTransforms, OKAppliesTheDecidedFieldsToEveryColumn)
{
    const uint32_t steps = UndoCount();
    RunTransforms(IDs({fF, fH}), kOK, [](GColumnDisplayOptions* d) {
        d->applyPrecisionDecimal = true;
        d->precisionDecimal = true;
        d->precision = 5;
        // The precisions 2 and 4 left this field undecided, so the edit has to switch it on for
        // the 5 to be written.
        d->applyPrecision = true;
        d->automaticDecimal = false;
    });
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown[0].kind, cppstring(L"GFFTHistColumnOptsDlg"));
    EXPECT_EQ(fShown[0].title, S(L"IDSX_FFT_HIST_COLUMN_OPTIONS"));
    EXPECT_FALSE(fSeenDisplay.applyColor);
    EXPECT_FALSE(fSeenDisplay.applyPrecision);
    // Scientific notation is one of the uncompared fields: F has it and H does not, yet it is
    // offered as decided with F's value. Confirming therefore switches it on for H as well.
    EXPECT_TRUE(fSeenDisplay.applyForceScientific);
    EXPECT_TRUE(fSeenDisplay.forceScientific);

    EXPECT_EQ(fF->GetPrecision(), 5);
    EXPECT_EQ(fH->GetPrecision(), 5);
    // The colors were compared and differ, so each column keeps its own.
    EXPECT_EQ(fF->GetColor().red, 10);
    EXPECT_EQ(fH->GetColor().red, 40);
    EXPECT_TRUE(fH->forceScientific);
    // One message for each of the two columns, while both changes together make one undo step.
    EXPECT_EQ(fListener->Count(kMsgColumnOptionsChanged), 2u);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabel(), S(L"IDSX_CURRENTCOLUMNOPTIONS"));
    // No data-browser state for this dialog.
    EXPECT_EQ(fApp->Count(kMsgStoreBrowserSelection), 0u);
    EXPECT_EQ(fApp->Count(kMsgRestoreBrowserSelection), 0u);
}

TEST_F(EditTransforms, CancelChangesNothing)
{
    const uint32_t steps = UndoCount();
    RunTransforms(IDs({fF, fH}), kCancel, [](GColumnDisplayOptions* d) {
        // Precision 7 is filled in and marked to be applied, so the unchanged 2 and 4 show that
        // Cancel discards the record. No column reports changed options and no undo step is added.
        d->precision = 7;
        d->applyPrecision = true;
    });
    EXPECT_EQ(fF->GetPrecision(), 2);
    EXPECT_EQ(fH->GetPrecision(), 4);
    EXPECT_EQ(fListener->Count(kMsgColumnOptionsChanged), 0u);
    EXPECT_EQ(UndoCount(), steps);

    std::vector<uint32_t> none;
    fShown.clear();
    // As with calculated columns, an empty list shows no dialog, whatever answer is waiting.
    RunTransforms(none, kOK);
    EXPECT_TRUE(fShown.empty());
}
}   // namespace
