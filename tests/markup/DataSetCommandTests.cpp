// Creating data sets (empty, default, cloned by the new-data-set command,
// adopted from a stream), the data-set options command, moving and adding
// columns by name, and the new-column and column-options commands, with
// their dialogs answered through the seams.  Commands that show a message
// box are in gui_markup.
#include "tests/markup/MarkupTestSupport.h"

#include "core/collection/GMBLBrain.h"
#include "core/resources/GXColor.h"

namespace
{

class DataSetCommands : public MarkupTest
{
protected:
    // The record the new-column dialog received, as the person saw it.
    GColumnOptions fShownRecord;
};

TEST_F(DataSetCommands, EmptyAndDefaultDataSets)
{
    // Clearing drops whatever was logged before, and the log is not cleared again. The count of 0
    // therefore belongs to the empty data set, and the 1 that follows comes from the default data
    // set alone.
    fLog->Clear();
    const uint32_t empty = fWorld->NewEmptyDataSet();
    EXPECT_EQ(0u, fLog->Count(kMsgRefreshWindows));
    const uint32_t automatic = fWorld->NewDefaultDataSet();
    EXPECT_EQ(1u, fLog->Count(kMsgRefreshWindows));
    EXPECT_EQ(S(L"IDSX_DATA_SET"), fWorld->GetDataSetByID(empty)->GetName());
    // The order of creation matters. The empty data set takes the plain base name first, so the
    // default one has to become the same name with " 2".
    EXPECT_EQ(S(L"IDSX_DATA_SET") + L" 2", fWorld->GetDataSetByID(automatic)->GetName());
    EXPECT_FALSE(fWorld->GetDataSetByID(empty)->AutoCreated);
    EXPECT_TRUE(fWorld->GetDataSetByID(automatic)->AutoCreated);
    EXPECT_EQ(automatic, fWorld->GetChildren().back()->GetID());
}

TEST_F(DataSetCommands, AnAdoptedDataSetTakesAFreeName)
{
    AddDataSet(L"Run 1");
    // This data set is built directly rather than through AddDataSet, because adoption is what is
    // under test. The test does not delete it: once adopted it is among the world's children,
    // which the fixture's destructor deletes.
    auto* read = new GDataSet(fWorld);
    read->SetName(L"Run 1");
    // The listener is attached after SetName, so the one name-change message it counts is the
    // renaming by the adoption, from "Run 1" to "Run 1 2".
    BroadcastLog* listener = Listen(read);
    EXPECT_EQ(read, fWorld->AdoptDataSet(read));
    EXPECT_EQ(L"Run 1 2", read->GetName());
    EXPECT_EQ(1u, listener->Count(kMsgDataObjectNameChanged));
    EXPECT_EQ(read, fWorld->GetChildren().back());
}

// Lists four data sets so that the choice of the one to copy can be told from the result. Spectrum
// and Unlisted come first but do not qualify, Run 1 is the first that does, and Run 2 follows it.
// A copy named after Run 1 proves that the search skips two and stops at the third.
class NewDataSet : public MarkupTest
{
protected:
    NewDataSet()
    {
        // The first data set in the list is not regular, the second not shown.
        GDataSet* spectrum = AddDataSet(L"Spectrum");
        spectrum->FFT = true;
        AddColumn(spectrum, L"Frequency", {1, 2});
        GDataSet* unlisted = AddDataSet(L"Unlisted");
        unlisted->ShowInDataBrowser = false;
        AddColumn(unlisted, L"Nothing", {1});
        fRun = AddDataSet(L"Run 1");
        // Set on the original so that the test can show the copy does not inherit it.
        fRun->Latest = true;
        fTime = AddColumn(fRun, L"Time", {0, 1, 2}, L"s");
        fX = AddColumn(fRun, L"X", {5, 6, 7}, L"m");
        // X is protected and closed to editing here, while its copy is expected to be neither.
        // With the default values the test could not tell a reset from a plain copy.
        fX->isProtected = true;
        fX->userEditable = false;
        // The equation names its input as "X", a name that exists in both the original and the
        // copy. That makes it possible to check which of the two X columns the copied calculation
        // reads.
        fDoubled = AddCalc(fRun, L"Doubled", L"\"X\"*2");
        fRun->AddNewFunctionModel(L"Linear Fit");
        AddDataSet(L"Run 2");
    }
    GDataSet* fRun = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fX = nullptr;
    GColumn* fDoubled = nullptr;
};

// The structure of the first visible regular data set, without its cells.
TEST_F(NewDataSet, CopiesTheFirstVisibleDataSet)
{
    // With this preference off, the command copies an existing data set. With it on, the next test
    // expects an empty one although Run 1 is there to copy.
    GetAppPrefs()->NewDataSetTemplate = false;
    const uint32_t undo = UndoCount();
    fLog->Clear();
    GDataSet* made = fWorld->HandleNewDataSet();
    // Posted messages are delivered before anything is checked, so that work the command put off
    // has been done.
    DeliverAllPendingMessages();

    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, LastDataSet());
    EXPECT_EQ(L"Run 1 2", made->GetName());
    EXPECT_FALSE(made->Latest);
    EXPECT_FALSE(made->AutoCreated);
    EXPECT_TRUE(made->IsVisible());
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"X", L"Doubled"}), made->GetColumnNames(false, false));
    EXPECT_NE(nullptr, made->FindFunctionModelByName(L"Linear Fit"));
    EXPECT_EQ(undo + 1, UndoCount());
    EXPECT_EQ(UndoTextFor(L"IDSX_NEWDATASET"), UndoText());

    // The expected colour depends on two positions, that of the data set in the world and that of
    // the column in the data set, so both are looked up for the new data set instead of being
    // taken from Run 1.
    const uint32_t position = uint32_t(fWorld->GetDataSetIndex(made->GetID()));
    const std::vector<uint32_t> columns = made->GetColumnIDs(true);
    for (size_t i = 0; i < columns.size(); ++i)
    {
        GColumn* column = made->GetColumn(columns[i]);
        EXPECT_EQ(0u, column->GetCellCount()) << i;
        EXPECT_FALSE(ColorsDiffer(GetDefaultColumnColor(position, uint32_t(i)), column->GetColor())) << i;
        EXPECT_TRUE(column->userEditable);
        EXPECT_TRUE(column->userCreated);
        EXPECT_TRUE(column->IsVisible());
    }
    // Protection is not simply copied. X was protected in Run 1 and its copy is not, while the
    // copy of the calculated column Doubled is protected.
    EXPECT_FALSE(made->FindColumnByName(L"X")->isProtected);
    GColumn* doubled = made->FindColumnByName(L"Doubled");
    EXPECT_TRUE(doubled->isProtected);
    EXPECT_EQ(L"m", made->FindColumnByName(L"X")->GetUnits());
    // Its calculated column has a source of its own over its own input.
    ASSERT_NE(nullptr, Source(doubled));
    // Different source objects alone would not prove independence, so new values follow. The
    // copy's X gets 1 and 2, and its Doubled must become 2 and 4. The original Doubled must stay
    // at 10, 12 and 14, computed from 5, 6 and 7.
    EXPECT_NE(Source(fDoubled), Source(doubled));
    GColumn* x = made->FindColumnByName(L"X");
    x->SetValues({1, 2}, 0, kValuesEnd);
    // Doubled is recomputed in answer to messages, so the change of X is broadcast and the queue
    // emptied before the values are read.
    x->Broadcast(kMsgCellsChanged, x);
    DeliverAllPendingMessages();
    EXPECT_TRUE(SameReals({2, 4}, ValuesOf(doubled)));
    EXPECT_TRUE(SameReals({10, 12, 14}, ValuesOf(fDoubled)));

    // The browser selects the new data set; its columns and it are announced.
    std::vector<uint32_t> announced = columns;
    // The announcement is compared as an ordered list: the columns' IDs in their order first, the
    // data set's own ID last.
    announced.push_back(made->GetID());
    ASSERT_FALSE(fLog->announced.empty());
    EXPECT_EQ(announced, fLog->announced.back());
    ASSERT_FALSE(fLog->restored.empty());
    const std::vector<uint32_t>& second = fLog->restored.back().second;
    EXPECT_NE(second.end(), std::find(second.begin(), second.end(), made->GetID()));
    EXPECT_EQ(kFetchedSelectionMark, fLog->restored.back().selected.front());
    // The restore has to follow the last window refresh. Of the two kinds of message it must be
    // the final one.
    EXPECT_EQ(kMsgRestoreBrowserSelection, fLog->Only({kMsgRefreshWindows, kMsgRestoreBrowserSelection}).back());
}

// Two separate ways lead to an empty data set: the preference is on although Run 1 could be
// copied, or it is off and no visible data set is left. The second case comes last because hiding
// the data sets is not undone, and it also hides the one made by the first case.
TEST_F(NewDataSet, AnEmptyDataSetWithTheTemplateOrWithoutAVisibleOne)
{
    struct Case
    {
        bool useTemplate;
        bool keepRegular;
    };
    for (const Case c : {Case{true, true}, Case{false, false}})
    {
        GetAppPrefs()->NewDataSetTemplate = c.useTemplate;
        if (!c.keepRegular)
            for (uint32_t id : fWorld->GetVisibleDataSetIDs())
                fWorld->GetDataSetByID(id)->ShowInDataBrowser = false;
        const uint32_t undo = UndoCount();
        GDataSet* made = fWorld->HandleNewDataSet();
        ASSERT_NE(nullptr, made);
        EXPECT_TRUE(made->GetChildren().empty());
        // Only the beginning of the name is compared, since a data set made by the first case
        // still exists in the second and a number may follow the base name.
        EXPECT_EQ(0u, made->GetName().find(S(L"IDSX_DATA_SET")));
        EXPECT_FALSE(made->AutoCreated);
        EXPECT_EQ(undo + 1, UndoCount());
        EXPECT_EQ(UndoTextFor(L"IDSX_NEWDATASET"), UndoText());
    }
    GetAppPrefs()->NewDataSetTemplate = false;
}

class DataSetOptions : public MarkupTest
{
protected:
    DataSetOptions()
    {
        fRun = AddDataSet(L"Run 1");
        fColumn = AddColumn(fRun, L"X", {1});
    }
    GDataSet* fRun = nullptr;
    GColumn* fColumn = nullptr;
};

TEST_F(DataSetOptions, OKAppliesTheRecordAndTellsEveryone)
{
    // This function plays the user: it changes the record the dialog was given, and the scripted
    // OK then accepts it. The fixture's destructor removes it again.
    SetDataSetOptionsDialogEditor([](GDataSetOptions* options) {
        options->name = L"Trial";
        options->comments = L"windy";
        options->hidden = true;
    });
    ScriptedDialogs dialogs({kOK});
    // The listener hangs on the column, not on the data set being edited, to show that a change of
    // the data set's options is passed on to its columns.
    BroadcastLog* listener = Listen(fColumn);
    const uint32_t id = fRun->GetID();
    const uint32_t undo = UndoCount();
    fLog->Clear();
    fWorld->EditDataSet(&id);

    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"GDataSetOptionsDlg", dialogs.Shown()[0].kind);
    EXPECT_EQ(L"Trial", fRun->GetName());
    EXPECT_EQ(L"windy", fRun->GetComments());
    EXPECT_FALSE(fRun->IsVisible());
    EXPECT_EQ(undo + 1, UndoCount());
    EXPECT_EQ(UndoTextFor(L"IDSX_EDITCURRENTDATASET"), UndoText());
    // At least one announcement is required, and more are allowed. The messages to the application
    // object below are held to exact counts and order.
    EXPECT_LE(1u, listener->Count(kMsgObjectAnnounced));
    EXPECT_EQ(1u, fLog->Count(kMsgDataSetShownChanged));
    // The rebuild of the browser has to come before the news of changed names, and each is sent
    // once.
    EXPECT_EQ((std::vector<int>{kMsgDataBrowserRebuild, kMsgDataSetNamesChanged}),
              fLog->Only({kMsgDataBrowserRebuild, kMsgDataSetNamesChanged}));
}

TEST_F(DataSetOptions, CancelOrNoDataSetChangesNothing)
{
    SetDataSetOptionsDialogEditor([](GDataSetOptions* options) { options->name = L"Trial"; });
    // One answer is scripted for three calls, and one dialog is expected. The null pointer and the
    // ID of a column, which exists but is not a data set, must both return without opening a
    // dialog.
    ScriptedDialogs dialogs({kCancel});
    const uint32_t id = fRun->GetID();
    const uint32_t column = fColumn->GetID();
    const uint32_t undo = UndoCount();
    fLog->Clear();
    fWorld->EditDataSet(&id);
    fWorld->EditDataSet(nullptr);
    fWorld->EditDataSet(&column);
    EXPECT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"Run 1", fRun->GetName());
    EXPECT_EQ(undo, UndoCount());
    // Not a single message may reach the application object. This is stricter than for the column
    // commands, where a cancelled dialog still refreshes the windows and restores the selection.
    EXPECT_TRUE(fLog->messages.empty());
}

// Gives a source with one column to move and one to leave behind, and a target that already has a
// column. The target is needed to see that a moved column goes to the end and that a repeated name
// gets a number.
class ColumnsByName : public MarkupTest
{
protected:
    ColumnsByName()
    {
        fFrom = AddDataSet(L"From");
        fMoving = AddColumn(fFrom, L"Speed", {1, 2});
        AddColumn(fFrom, L"Stays");
        fTo = AddDataSet(L"To");
        fTo->Latest = true;
        AddColumn(fTo, L"Time");
    }
    GDataSet* fFrom = nullptr;
    GColumn* fMoving = nullptr;
    GDataSet* fTo = nullptr;
};

TEST_F(ColumnsByName, AMovedColumnEndsTheTargetsChildren)
{
    fWorld->MoveColumn(L"Speed", L"From", L"To");
    EXPECT_EQ(nullptr, fFrom->FindColumnByName(L"Speed"));
    // The pointer itself is compared, so the move must hand over the same object and not a copy.
    // Pointers and IDs held elsewhere stay good, and the cells come along.
    EXPECT_EQ(fMoving, fTo->GetChildren().back());
    EXPECT_EQ(fTo, fMoving->GetParent());
    // The target is the data set marked Latest, and the column is expected to draw thick lines
    // once it is there.
    EXPECT_TRUE(fMoving->GetThickLines());
    EXPECT_TRUE(SameReals({1, 2}, ValuesOf(fMoving)));
    // Nothing for a missing column or the same data set.
    fWorld->MoveColumn(L"Nope", L"From", L"To");
    fWorld->MoveColumn(L"Speed", L"To", L"To");
    EXPECT_EQ(fMoving, fTo->GetChildren().back());
    // The two children are Time, which was there before, and Speed. Neither of the calls without
    // effect may add or remove one.
    EXPECT_EQ(2u, fTo->GetChildCount());
}

TEST_F(ColumnsByName, AddNewColumnByDataSetName)
{
    // The data set's name comes first and the column's second. "Time" is taken in the target, so
    // the new column becomes "Time 2", and an unknown data set gives null.
    GColumn* added = fWorld->AddNewColumn(L"To", L"Time");
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(L"Time 2", added->GetName());
    EXPECT_EQ(fTo, added->GetParent());
    EXPECT_EQ(nullptr, fWorld->AddNewColumn(L"Nowhere", L"Time"));
}

class ManualColumns : public MarkupTest
{
protected:
    ManualColumns()
    {
        fA = AddDataSet(L"A");
        // A holds "Column 2" and B holds "Column", so neither data set alone rules out both names.
        // The first name free in both is "Column 3", which shows that the command looks at all its
        // targets together.
        AddColumn(fA, L"Column 2");
        fB = AddDataSet(L"B");
        AddColumn(fB, L"Column");
        fC = AddDataSet(L"C");
        // C is hidden. It can still be a target when its ID is passed, its new column is then
        // hidden too, and it is left out when the command falls back to the visible data sets.
        fC->SetVisible(false);
    }
    // Runs the command with the dialog answered; the record the dialog got.
    GColumnOptions Run(const std::vector<uint32_t>* ids, int answer,
                       std::function<void(GColumnOptions*)> edit = nullptr)
    {
        GColumnOptions shown;
        SetManualColumnOptionsDialogEditor([&shown, edit](GColumnOptions* options) {
            // The record is copied before the edit function changes it, so the caller gets what
            // the command offered and not what the user made of it.
            shown = *options;
            if (edit)
                edit(options);
        });
        ScriptedDialogs dialogs({answer});
        fWorld->NewManualColumn(ids);
        // The editor holds a reference to the local record, so it must be taken out before this
        // method returns. A later dialog would otherwise write to a variable that no longer
        // exists.
        SetManualColumnOptionsDialogEditor(nullptr);
        EXPECT_EQ(1u, dialogs.Shown().size());
        // A failed EXPECT does not end the test, so the list is checked again before its first
        // entry is read.
        if (!dialogs.Shown().empty())
        {
            EXPECT_EQ(L"GManualColumnOptsDlg", dialogs.Shown()[0].kind);
            EXPECT_EQ(S(L"IDSX_NEW_MANUAL_COLUMN"), dialogs.Shown()[0].title);
        }
        return shown;
    }
    GDataSet* fA = nullptr;
    GDataSet* fB = nullptr;
    GDataSet* fC = nullptr;
};

// The offered name is free in every target, and each target's column wears
// that data set's own colour and point style unless the user chose one.
TEST_F(ManualColumns, ANewColumnInEachTarget)
{
    const std::vector<uint32_t> ids = {fA->GetID(), fB->GetID(), fC->GetID()};
    const uint32_t undo = UndoCount();
    fLog->Clear();
    const GColumnOptions shown = Run(&ids, kOK);
    EXPECT_EQ(L"Column 3", shown.name);
    // C is a short name in a target already: the next free letter.
    EXPECT_EQ(L"D", shown.shortName);
    EXPECT_FALSE(shown.editExisting);
    // Both flags are off, which means that the user has not chosen a colour or style. That is what
    // leaves each target free to use its own defaults below.
    EXPECT_FALSE(shown.display.applyColor);
    EXPECT_FALSE(shown.display.applyPPStyle);
    EXPECT_EQ(ids, shown.dataSetIDs);

    // Three columns in three data sets make one undo step.
    EXPECT_EQ(undo + 1, UndoCount());
    EXPECT_EQ(UndoTextFor(L"IDSX_NEWMANUALCOLUMNS"), UndoText());
    std::vector<uint32_t> made;
    for (GDataSet* dataSet : {fA, fB, fC})
    {
        GColumn* column = dataSet->FindColumnByName(L"Column 3");
        ASSERT_NE(nullptr, column) << dataSet->GetName();
        EXPECT_EQ(dataSet->GetChildren().back(), column);
        EXPECT_EQ(L"D", column->GetShortName());
        EXPECT_EQ(dataSet->IsVisible(), column->IsVisible());
        // The new column is the last in its data set, so its index is the number of columns less
        // one: 1 in A and B, which already had a column, and 0 in C.
        EXPECT_FALSE(ColorsDiffer(GetDefaultColumnColor(uint32_t(fWorld->GetDataSetIndex(dataSet->GetID())),
                                                        uint32_t(dataSet->GetChildIDsOfType(kStdTypeDataColumn).size() - 1)),
                                  column->GetColor()))
            << dataSet->GetName();
        made.push_back(column->GetID());
    }
    // The three columns are announced together in one message, in the order of the targets.
    ASSERT_EQ(1u, fLog->announced.size());
    EXPECT_EQ(made, fLog->announced[0]);
    ASSERT_EQ(1u, fLog->restored.size());
    // The expected selection is the fetched mark followed by the new columns, so the earlier
    // selection is extended and not replaced.
    std::vector<uint32_t> selected = {kFetchedSelectionMark};
    selected.insert(selected.end(), made.begin(), made.end());
    EXPECT_EQ(selected, fLog->restored[0].selected);
    EXPECT_EQ(ids, fLog->restored[0].second);
    EXPECT_EQ(kMsgRestoreBrowserSelection, fLog->messages.back());
}

TEST_F(ManualColumns, AChosenColourGoesToEveryTarget)
{
    const std::vector<uint32_t> ids = {fA->GetID(), fB->GetID()};
    const GColor chosen = GetStandardColor(7);
    Run(&ids, kOK, [&chosen](GColumnOptions* options) {
        // The flag marks the colour as the user's choice. With it set, both columns must have this
        // colour in place of the default ones that the test above expects.
        options->display.applyColor = true;
        options->display.color = chosen;
        options->units = L"kg";
    });
    for (GDataSet* dataSet : {fA, fB})
    {
        GColumn* column = dynamic_cast<GColumn*>(dataSet->GetChildren().back());
        EXPECT_FALSE(ColorsDiffer(chosen, column->GetColor()));
        EXPECT_EQ(L"kg", column->GetUnits());
    }
}

// Without a target, or when the user asks for one, a new data set takes the column.
TEST_F(ManualColumns, ANewDataSetReceivesTheColumn)
{
    // An empty list is not the same as null. Empty means no target, so a new data set is made and
    // the three become four. Null stands for the visible data sets, as the cancel test shows.
    const std::vector<uint32_t> none;
    Run(&none, kOK);
    ASSERT_EQ(4u, fWorld->GetChildCount());
    EXPECT_EQ(1u, LastDataSet()->GetChildCount());

    const std::vector<uint32_t> one = {fA->GetID()};
    Run(&one, kOK, [](GColumnOptions* options) {
        options->newDataSet = true;
        options->newDataSetName = L"Extra";
    });
    ASSERT_EQ(5u, fWorld->GetChildCount());
    EXPECT_EQ(L"Extra", LastDataSet()->GetName());
    EXPECT_EQ(1u, LastDataSet()->GetChildCount());
    // Asking for a new data set does not replace the given target. A goes from one column to two,
    // and Extra receives a column as well.
    EXPECT_EQ(2u, fA->GetChildCount());
}

// The visible data sets when none are given; a cancelled dialog changes
// nothing but still refreshes and restores the selection.
TEST_F(ManualColumns, CancelChangesNothing)
{
    const uint32_t undo = UndoCount();
    fLog->Clear();
    const GColumnOptions shown = Run(nullptr, kCancel);
    EXPECT_EQ(fWorld->GetVisibleDataSetIDs(), shown.dataSetIDs);
    EXPECT_EQ(undo, UndoCount());
    EXPECT_EQ(1u, fA->GetChildCount());
    EXPECT_EQ(0u, fC->GetChildCount());
    // The message for new objects is in the filter although it is not expected, so the comparison
    // also proves that nothing was announced.
    EXPECT_EQ((std::vector<int>{kMsgRefreshWindows, kMsgRestoreBrowserSelection}),
              fLog->Only({kMsgRefreshWindows, kMsgRestoreBrowserSelection, kMsgNewDataObjects}));
}

// Height and Width share a data set and a unit, while Mass differs from them in both. Pairs of
// these columns can therefore agree or differ in units and lie in one data set or in two.
class ColumnOptions : public MarkupTest
{
protected:
    ColumnOptions()
    {
        fA = AddDataSet(L"A");
        fHeight = AddColumn(fA, L"Height", {1.5}, L"m");
        fWidth = AddColumn(fA, L"Width", {2.5}, L"m");
        fB = AddDataSet(L"B");
        fMass = AddColumn(fB, L"Mass", {3.5}, L"kg");
    }
    GColumnOptions Run(const std::vector<uint32_t>* ids, int answer, std::function<void(GColumnOptions*)> edit)
    {
        GColumnOptions shown;
        SetManualColumnOptionsDialogEditor([&shown, edit](GColumnOptions* options) {
            shown = *options;
            if (edit)
                edit(options);
        });
        ScriptedDialogs dialogs({answer});
        fWorld->EditManualColumns(ids);
        SetManualColumnOptionsDialogEditor(nullptr);
        if (!dialogs.Shown().empty())
        {
            EXPECT_EQ(S(L"IDSX_EDIT_MANUAL_COLUMN"), dialogs.Shown()[0].title);
        }
        return shown;
    }
    GDataSet* fA = nullptr;
    GColumn* fHeight = nullptr;
    GColumn* fWidth = nullptr;
    GDataSet* fB = nullptr;
    GColumn* fMass = nullptr;
};

TEST_F(ColumnOptions, TwoColumnsOfOneDataSetCannotShareAName)
{
    const std::vector<uint32_t> same = {fHeight->GetID(), fWidth->GetID()};
    GColumnOptions shown = Run(&same, kCancel, nullptr);
    // Both columns are in A, where one name for the two would clash, so the name is locked. Their
    // units are both "m", so that field stays decided even though the names differ.
    EXPECT_TRUE(shown.nameLocked);
    EXPECT_FALSE(shown.applyName);
    EXPECT_TRUE(shown.applyUnits);
    EXPECT_TRUE(shown.editExisting);
    EXPECT_EQ(same, shown.columnIDs);

    // Height and Mass lie in different data sets, where the same name is allowed, so differing
    // names leave the field undecided but not locked.
    const std::vector<uint32_t> apart = {fHeight->GetID(), fMass->GetID()};
    shown = Run(&apart, kCancel, nullptr);
    EXPECT_FALSE(shown.nameLocked);
    const std::vector<uint32_t> one = {fHeight->GetID()};
    shown = Run(&one, kCancel, nullptr);
    EXPECT_FALSE(shown.nameLocked);
    EXPECT_TRUE(shown.applyName);
    EXPECT_EQ(L"Height", shown.name);
}

// Units that differ stay undecided: applying keeps each column's own, while
// a field the user sets goes to both.
TEST_F(ColumnOptions, UndecidedFieldsStayAsTheyAreInEachColumn)
{
    const std::vector<uint32_t> apart = {fHeight->GetID(), fMass->GetID()};
    const uint32_t undo = UndoCount();
    fLog->Clear();
    const GColumnOptions shown = Run(&apart, kOK, [](GColumnOptions* options) {
        // Each value needs its flag. A value set without it would count as undecided, and the
        // columns would keep their own.
        options->display.applyPrecision = true;
        options->display.precision = 4;
        options->display.applyAutomaticDecimal = true;
        options->display.automaticDecimal = false;
    });
    EXPECT_FALSE(shown.applyUnits);
    EXPECT_FALSE(shown.applyName);
    EXPECT_EQ(L"m", fHeight->GetUnits());
    EXPECT_EQ(L"kg", fMass->GetUnits());
    EXPECT_EQ(L"Height", fHeight->GetName());
    EXPECT_EQ(L"Mass", fMass->GetName());
    EXPECT_EQ(4, fHeight->GetPrecision());
    EXPECT_EQ(4, fMass->GetPrecision());
    EXPECT_EQ(undo + 1, UndoCount());
    EXPECT_EQ(UndoTextFor(L"IDSX_CURRENTCOLUMNOPTIONS"), UndoText());
    EXPECT_EQ((std::vector<int>{kMsgRefreshWindows, kMsgRestoreBrowserSelection}),
              fLog->Only({kMsgRefreshWindows, kMsgRestoreBrowserSelection}));
}

TEST_F(ColumnOptions, CancelOrNoColumnChangesNothing)
{
    const std::vector<uint32_t> one = {fHeight->GetID()};
    const uint32_t undo = UndoCount();
    fLog->Clear();
    // The edit does reach the record, but Cancel drops it: the units stay "m" and no undo step is
    // added.
    Run(&one, kCancel, [](GColumnOptions* options) { options->units = L"cm"; });
    EXPECT_EQ(L"m", fHeight->GetUnits());
    EXPECT_EQ(undo, UndoCount());
    EXPECT_EQ(1u, fLog->Count(kMsgRestoreBrowserSelection));

    // Neither a list nor an empty list opens the dialog.
    ScriptedDialogs dialogs({kOK});
    const std::vector<uint32_t> empty;
    fWorld->EditManualColumns(nullptr);
    fWorld->EditManualColumns(&empty);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// The columns a collection fills by hand pass their names to its settings.
TEST_F(ColumnOptions, EventColumnsRenameTheirCollectionHeaders)
{
    // The tag, not the name or the position, ties a column to a header in the collection settings.
    // "EWE2" leads to the header at index 1, since the index counts from zero, and "RowIndex" to
    // the header of selected events.
    fHeight->matchTag = L"EWE2";
    fMass->matchTag = L"RowIndex";
    const std::vector<uint32_t> ids = {fHeight->GetID(), fMass->GetID()};
    Run(&ids, kOK, [](GColumnOptions* options) {
        // The short name alone is set for both columns. Names and units differ between them and
        // stay undecided, so each header must get its own column's name and units along with the
        // shared "q".
        options->applyShortName = true;
        options->shortName = L"q";
    });
    const GCollectionRecord& record = GetMBLBrain(true)->GetCollectionRecord();
    cppstring name, shortName, units;
    record.GetEWEColumnHeader(1, &name, &shortName, &units);
    EXPECT_EQ(L"Height", name);
    EXPECT_EQ(L"q", shortName);
    EXPECT_EQ(L"m", units);
    record.GetEWEColumnHeader(0, &name, &shortName, &units);
    EXPECT_EQ(GetStringByKey(L"IDSX_EWE1_NAME"), name) << "the first column's header is left alone";
    EXPECT_EQ(L"Mass", record.SelectedEventHeader.name);
    EXPECT_EQ(L"q", record.SelectedEventHeader.shortName);
    EXPECT_EQ(L"kg", record.SelectedEventHeader.units);
}

// Each field of the table on its own: a difference leaves exactly its flag
// clear; equal records keep every flag.
TEST(ManualColumnMerge, EachDifferenceLeavesItsFieldUndecided)
{
    typedef std::function<void(GColumnOptions&)> Change;
    // Returns the address of the flag and not its value, so that two rows can be compared to see
    // whether they stand for the same flag.
    typedef std::function<bool*(GColumnOptions&)> Flag;
    struct Case
    {
        const char* field;
        Change change;
        Flag flag;
    };
    // Each change must differ from the default of a new record, or the merge would see no
    // difference. NaN serves for this too, as it is unequal to every number. The seven rows for
    // generated values all point to one shared flag.
    const Case cases[] = {
        {"name", [](GColumnOptions& o) { o.name = L"Other"; }, [](GColumnOptions& o) { return &o.applyName; }},
        {"shortName", [](GColumnOptions& o) { o.shortName = L"o"; },
         [](GColumnOptions& o) { return &o.applyShortName; }},
        {"units", [](GColumnOptions& o) { o.units = L"kg"; }, [](GColumnOptions& o) { return &o.applyUnits; }},
        {"protected", [](GColumnOptions& o) { o.isProtected = true; },
         [](GColumnOptions& o) { return &o.applyProtected; }},
        {"dataType", [](GColumnOptions& o) { o.dataType = 4; },
         [](GColumnOptions& o) { return &o.applyDataType; }},
        {"generateValues", [](GColumnOptions& o) { o.generateValues = true; },
         [](GColumnOptions& o) { return &o.applyGenerate; }},
        {"generateType", [](GColumnOptions& o) { o.generateType = 2; },
         [](GColumnOptions& o) { return &o.applyGenerate; }},
        {"generateStart", [](GColumnOptions& o) { o.generateStart = 5; },
         [](GColumnOptions& o) { return &o.applyGenerate; }},
        {"generateEnd", [](GColumnOptions& o) { o.generateEnd = 5; },
         [](GColumnOptions& o) { return &o.applyGenerate; }},
        {"generateIncrement", [](GColumnOptions& o) { o.generateIncrement = std::nan(""); },
         [](GColumnOptions& o) { return &o.applyGenerate; }},
        {"generateNameStart", [](GColumnOptions& o) { o.generateNameStart = 3; },
         [](GColumnOptions& o) { return &o.applyGenerate; }},
        {"generateCount", [](GColumnOptions& o) { o.generateCount = 30; },
         [](GColumnOptions& o) { return &o.applyGenerate; }},
        {"ppStyle", [](GColumnOptions& o) { o.display.ppStyle = 3; },
         [](GColumnOptions& o) { return &o.display.applyPPStyle; }},
        {"ppInterval", [](GColumnOptions& o) { o.display.ppInterval = 5; },
         [](GColumnOptions& o) { return &o.display.applyPPInterval; }},
        {"ppIntervalAuto", [](GColumnOptions& o) { o.display.ppIntervalAuto = true; },
         [](GColumnOptions& o) { return &o.display.applyPPIntervalAuto; }},
        {"ppFromColumn", [](GColumnOptions& o) { o.display.ppFromColumn = true; },
         [](GColumnOptions& o) { return &o.display.applyPPFromColumn; }},
        {"ppColumn", [](GColumnOptions& o) { o.display.ppColumnIndex = 1; },
         [](GColumnOptions& o) { return &o.display.applyPPColumn; }},
        {"color", [](GColumnOptions& o) { o.display.color = GColor(1, 2, 3, 0xFFFF, 0); },
         [](GColumnOptions& o) { return &o.display.applyColor; }},
        {"automaticDecimal", [](GColumnOptions& o) { o.display.automaticDecimal = false; },
         [](GColumnOptions& o) { return &o.display.applyAutomaticDecimal; }},
        {"precisionDecimal", [](GColumnOptions& o) { o.display.precisionDecimal = false; },
         [](GColumnOptions& o) { return &o.display.applyPrecisionDecimal; }},
        {"precision", [](GColumnOptions& o) { o.display.precision = 7; },
         [](GColumnOptions& o) { return &o.display.applyPrecision; }},
        {"forceScientific", [](GColumnOptions& o) { o.display.forceScientific = true; },
         [](GColumnOptions& o) { return &o.display.applyForceScientific; }},
        {"useErrorCalculations", [](GColumnOptions& o) { o.display.useErrorCalculations = true; },
         [](GColumnOptions& o) { return &o.display.applyUseErrorCalculations; }},
        {"errorFixed", [](GColumnOptions& o) { o.display.errorFixed = false; },
         [](GColumnOptions& o) { return &o.display.applyErrorFixed; }},
        {"errorConstant", [](GColumnOptions& o) { o.display.errorConstant = false; },
         [](GColumnOptions& o) { return &o.display.applyErrorConstant; }},
        {"errorValue", [](GColumnOptions& o) { o.display.errorValue = std::nan(""); },
         [](GColumnOptions& o) { return &o.display.applyErrorValue; }},
        {"errorColumn", [](GColumnOptions& o) { o.display.errorColumnNames = {L"A|B"}; },
         [](GColumnOptions& o) { return &o.display.applyErrorColumn; }},
    };
    for (const Case& c : cases)
    {
        GColumnOptions merged;
        GColumnOptions further;
        c.change(further);
        // The first record takes the result and the second is only read. A change of units must
        // clear applyUnits and leave the other rows' flags set. A change of generateStart clears
        // the shared flag, so all seven rows that point to it must read false.
        MergeManualColumnOptions(&merged, further);
        // Exactly the field's own flag is clear (the generation fields share one).
        for (const Case& other : cases)
            EXPECT_EQ(other.flag(merged) != c.flag(merged), *other.flag(merged)) << c.field << " / " << other.field;
    }
    // Two untouched records must keep every flag, which shows that the flags cleared above come
    // from the differences and not from merging as such.
    GColumnOptions merged;
    MergeManualColumnOptions(&merged, GColumnOptions());
    for (const Case& c : cases)
        EXPECT_TRUE(*c.flag(merged)) << c.field;
}

// One record is carried through four merges, so the order of the steps matters and each check
// builds on the state left by the one before.
TEST(ManualColumnMerge, EditableAndUnitChoices)
{
    GColumnOptions merged;
    // Starts out false although the first merge is expected to give true, so the merge must set
    // this field itself and not just keep it.
    merged.unitsEditable = false;
    GColumnOptions further;
    // One record that forbids editing is enough: the merged record starts with the default and
    // must end up not editable, both here and in its display part.
    further.userEditable = false;
    further.display.userEditable = false;
    further.isSensorColumn = true;
    // Set in both records, and still expected to be false afterwards, so the result of a merge
    // does not count as a sensor column even when both sides do.
    merged.isSensorColumn = true;
    MergeManualColumnOptions(&merged, further);
    EXPECT_FALSE(merged.userEditable);
    EXPECT_FALSE(merged.display.userEditable);
    EXPECT_FALSE(merged.isSensorColumn);
    EXPECT_TRUE(merged.unitsEditable);

    // The choices of a sensor column are taken; the same units keep the units editable.
    GColumnOptions sensor;
    sensor.sensorUnitChoices = {L"m", L"cm"};
    MergeManualColumnOptions(&merged, sensor);
    EXPECT_EQ(sensor.sensorUnitChoices, merged.sensorUnitChoices);
    EXPECT_TRUE(merged.unitsEditable);
    GColumnOptions otherUnits = sensor;
    // The choices are the same as before and only the unit differs, which is enough to close the
    // units to editing. The plain record merged afterwards must not open them again.
    otherUnits.units = L"cm";
    MergeManualColumnOptions(&merged, otherUnits);
    EXPECT_FALSE(merged.unitsEditable);
    GColumnOptions plain;
    MergeManualColumnOptions(&merged, plain);
    EXPECT_FALSE(merged.unitsEditable);
}
}   // namespace
