// Keeping a calculated column's equation in step: renamed columns and data
// sets, remapped IDs, renumbered and removed user parameters, and the
// dependency queries.
#include "tests/calccolumns/CalcSourceTestSupport.h"

#include "core/dialogs/GDialogs.h"
#include "core/math/GTreeNode.h"

namespace
{
// A holds 1, 2, 3 and B ten times as much, so a result shows at a glance which of the two an
// equation has read.
class Upkeep : public CalcSourceTest
{
protected:
    Upkeep()
    {
        fRun = AddDataSet(L"Run 1");
        fA = AddColumn(fRun, L"A", {1, 2, 3});
        fB = AddColumn(fRun, L"B", {10, 20, 30});
    }
    // The dialog editor is global. Resetting it in the destructor also works when an ASSERT leaves
    // a test early, so no later test inherits it.
    ~Upkeep() override { SetSelectNamesDialogEditor(GSelectNamesDialogEditor()); }
    GDataSet* fRun = nullptr;
    GColumn* fA = nullptr;
    GColumn* fB = nullptr;
};

TEST_F(Upkeep, RenamedColumnsAndDataSetsAreRewritten)
{
    GColumn* plain = AddCalc(fRun, L"Plain", L"\"A\"*2");
    GColumn* full = AddCalc(fRun, L"Full", L"\"Run 1|A\"+\"Run 1|B\"");
    fA->SetName(L"Alpha", true);
    // The equation is right straight after SetName, with no messages delivered in between.
    EXPECT_EQ(L"\"Alpha\"*2", Source(plain)->GetEquation());
    EXPECT_EQ(L"\"Run 1|Alpha\"+\"Run 1|B\"", Source(full)->GetEquation());

    // Each full reference keeps its own column part.
    fRun->SetName(L"Trial");
    // Only the part before the bar changes, twice in one equation, and the column parts Alpha and
    // B must not be mixed up. The short reference names no data set and stays as it was.
    EXPECT_EQ(L"\"Trial|Alpha\"+\"Trial|B\"", Source(full)->GetEquation());
    EXPECT_EQ(L"\"Alpha\"*2", Source(plain)->GetEquation());
    EXPECT_TRUE(SameReals(CellValues(full), {11, 22, 33}));

    // The rewritten equations still compute.
    fA->AppendValue(4);
    // The append alone is not enough; this broadcast tells the sources. The result gains 8, so the
    // connection to A has survived both renames.
    fA->Broadcast(kMsgCellsChanged, fA);
    EXPECT_TRUE(SameReals(CellValues(plain), {2, 4, 6, 8}));
}

TEST_F(Upkeep, RemappedIDs)
{
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*2");
    GCalcColumnSource* source = Source(c);
    const cppstring before = source->GetEquation();
    // An old ID of 0 matches nothing and must change neither the output nor the equation.
    GObjectIDPair none{0, fB->GetID()};
    source->Message(kMsgRemapID, &none);
    EXPECT_EQ(c->GetID(), source->outputColumnID);
    EXPECT_EQ(before, source->GetEquation());

    // A reference to A now reads B.
    GObjectIDPair input{fA->GetID(), fB->GetID()};
    source->Message(kMsgRemapID, &input);
    source->FilterData(nullptr);
    // The equation keeps its form but reads B: 10*2, 20*2, 30*2.
    EXPECT_TRUE(SameReals(CellValues(c), {20, 40, 60}));

    // The output moves to another column.
    GColumn* target = AddColumn(fRun, L"Target");
    // The output is matched as well as the inputs, so one message kind serves both. The last check
    // shows that the inputs stay with B after the move.
    GObjectIDPair output{c->GetID(), target->GetID()};
    source->Message(kMsgRemapID, &output);
    EXPECT_EQ(target->GetID(), source->outputColumnID);
    source->FilterData(nullptr);
    EXPECT_TRUE(SameReals(CellValues(target), {20, 40, 60}));
}

TEST_F(Upkeep, DataSetCallsFollowARemapToo)
{
    GColumn* all = AddCalc(fRun, L"All", L"analysis(\"A\", 1, 3)");
    EXPECT_TRUE(SameReals(CellValues(all), {1, 2, 3}));
    GObjectIDPair pair{fA->GetID(), fB->GetID()};
    Source(all)->Message(kMsgRemapID, &pair);
    Source(all)->FilterData(nullptr);
    // The function works from a set of columns rather than a plain reference, and that set has to
    // follow the remap as well.
    EXPECT_TRUE(SameReals(CellValues(all), {10, 20, 30}));
    const std::vector<uint32_t> inputs = Source(all)->GetInputIDs();
    EXPECT_NE(inputs.end(), std::find(inputs.begin(), inputs.end(), fB->GetID()));
}

TEST_F(Upkeep, ParametersInUse)
{
    AddParameter(L"k", 2);
    AddParameter(L"g", 9.8);
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*k");
    // The record is question and answer in one: the receiver compares the name and sets used.
    GUserParameterUse question{L"g", false};
    EXPECT_EQ(0, Source(c)->Message(kMsgUserParameterInUse, &question));
    EXPECT_FALSE(question.used);
    question.name = L"k";
    Source(c)->Message(kMsgUserParameterInUse, &question);
    EXPECT_TRUE(question.used);
    // Never cleared.
    question.name = L"g";
    Source(c)->Message(kMsgUserParameterInUse, &question);
    // The receiver only ever sets the flag, so one record can go round many sources and still tell
    // whether at least one uses the name. The asker has to start it at false.
    EXPECT_TRUE(question.used);
}

TEST_F(Upkeep, RenumberedParametersRewriteTheEquation)
{
    AddParameter(L"k", 2);
    AddParameter(L"g", 10);
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*k+g");
    // A*2+10 gives 12, 14, 16.
    EXPECT_TRUE(SameReals(CellValues(c), {12, 14, 16}));
    // The list swapped: k is parameter 1 now, g parameter 0.
    std::swap(fDocument->UserParameters[0], fDocument->UserParameters[1]);
    std::vector<int32_t> oldIndices{1, 0};
    // Without the new numbers k and g would trade values, and the result would be A*10+2: 12, 22,
    // 32. For a plain swap the list reads the same from old to new as from new to old.
    Source(c)->Message(kMsgUserParametersReindexed, &oldIndices);
    EXPECT_EQ(L"\"A\"*k+g", Source(c)->GetEquation());
    Source(c)->FilterData(nullptr);
    EXPECT_TRUE(SameReals(CellValues(c), {12, 14, 16}));
}

TEST_F(Upkeep, ARemovedParameterIsReplacedOrTheColumnGoes)
{
    AddParameter(L"k", 2);
    AddParameter(L"m", 5);
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*k");
    const std::vector<GUserParameter> before = fDocument->UserParameters;

    // k is gone; the user picks m in its place.
    fDocument->UserParameters.erase(fDocument->UserParameters.begin());
    // The choice counts in the list that is left: after k is erased, index 0 is m.
    SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) { *chosen = {0}; });
    {
        ScriptedDialogs dialogs({-5});
        // The message takes a pointer to the previous list, and that list is how the source learns
        // that the missing parameter was called k.
        std::vector<GUserParameter> old = before;
        Source(c)->Message(kMsgUserParametersChanged, &old);
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(L"GSelectNamesDlg", dialogs.Shown()[0].kind);
        EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"m\n"));
    }
    EXPECT_EQ(L"\"A\"*m", Source(c)->GetEquation());
    // A*5, without a FilterData call: accepting the replacement also recomputes.
    EXPECT_TRUE(SameReals(CellValues(c), {5, 10, 15}));

    // Cancelled: the column and its source go.
    const uint32_t id = c->GetID();
    const uint32_t sourceID = c->GetDataSourceID();
    const std::vector<GUserParameter> withM = fDocument->UserParameters;
    fDocument->UserParameters.clear();
    // One parameter has to remain, or the column would go without the question this part is about.
    AddParameter(L"other", 1);
    {
        ScriptedDialogs dialogs({-6});
        std::vector<GUserParameter> old = withM;
        Source(c)->Message(kMsgUserParametersChanged, &old);
        EXPECT_EQ(1u, dialogs.Shown().size());
    }
    // The deletion is posted rather than done inside the source's own message, so the column
    // disappears only now.
    DeliverAllPendingMessages();
    EXPECT_EQ(nullptr, fRun->GetColumn(id));
    EXPECT_EQ(nullptr, FindObjectByID(sourceID));
}

TEST_F(Upkeep, WithNoParametersLeftTheColumnGoesWithoutAsking)
{
    AddParameter(L"k", 2);
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*k");
    const uint32_t id = c->GetID();
    std::vector<GUserParameter> old = fDocument->UserParameters;
    fDocument->UserParameters.clear();
    // No answers are scripted, and the empty list of shown dialogs proves that none was asked for:
    // with nothing to choose from, a question would be pointless.
    ScriptedDialogs dialogs;
    Source(c)->Message(kMsgUserParametersChanged, &old);
    EXPECT_TRUE(dialogs.Shown().empty());
    DeliverAllPendingMessages();
    EXPECT_EQ(nullptr, fRun->GetColumn(id));
}

TEST_F(Upkeep, AChangedValueRecomputes)
{
    AddParameter(L"k", 2);
    GColumn* c = AddCalc(fRun, L"C", L"\"A\"*k");
    std::vector<GUserParameter> old = fDocument->UserParameters;
    // Name and position stay the same, so the equation needs no change; the old list still holds
    // 2, and comparing the two lists reveals the new value.
    fDocument->UserParameters[0].Value = 3;
    Source(c)->Message(kMsgUserParametersChanged, &old);
    EXPECT_TRUE(SameReals(CellValues(c), {3, 6, 9}));
}

TEST_F(Upkeep, RelativeDependentsFollowTheChain)
{
    GColumn* b2 = AddCalc(fRun, L"B2", L"\"A\"*2");
    GColumn* c = AddCalc(fRun, L"C", L"\"B2\"+1");
    std::vector<uint32_t> ids;
    Source(c)->GetRelativeDependentIDs(&ids);
    // Nearest input first: B2 is read directly, A through it.
    EXPECT_EQ((std::vector<uint32_t>{b2->GetID(), fA->GetID()}), ids);

    // A full name of another data set names the column of the own data set.
    GDataSet* other = AddDataSet(L"Run 2");
    AddColumn(other, L"B", {1});
    GColumn* d = AddCalc(fRun, L"D", L"\"Run 2|B\"+1");
    // The call adds to the vector, so IDs from the first question would remain without this.
    ids.clear();
    Source(d)->GetRelativeDependentIDs(&ids);
    // The ID is that of B in Run 1, not the one in Run 2 that the equation names: relative means
    // the column of the same name in the data set of the calculated column.
    EXPECT_EQ((std::vector<uint32_t>{fB->GetID()}), ids);
}

TEST_F(Upkeep, CircularInputs)
{
    GColumn* b2 = AddCalc(fRun, L"B2", L"\"A\"*2");
    GColumn* c = AddCalc(fRun, L"C", L"\"B2\"+1");
    // A column offered as its own input is the shortest cycle, and the return value is the ID of
    // the offending input.
    EXPECT_EQ(b2->GetID(), FindCircularInput(b2->GetID(), {fA->GetID(), b2->GetID()}));
    // 0 means that none of the proposed inputs leads back to the column.
    EXPECT_EQ(0u, FindCircularInput(b2->GetID(), {fA->GetID(), fB->GetID()}));
    // B2 made to read C would close a cycle through C.
    EXPECT_EQ(c->GetID(), FindCircularInput(b2->GetID(), {fA->GetID(), c->GetID()}));
    // And a document that holds one does not hang the walks.
    Source(b2)->SetEquation(L"\"C\"*2");
    Source(b2)->FilterData(nullptr);
    std::vector<uint32_t> ids;
    Source(c)->GetRelativeDependentIDs(&ids);
    // The walk from C meets B2, then C itself, and stops there. A is missing because B2 no longer
    // reads it.
    EXPECT_EQ((std::vector<uint32_t>{b2->GetID(), c->GetID()}), ids);
}
}
