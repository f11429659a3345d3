// What bin graphs tell the user: dropped columns an FFT graph cannot pair
// with a base column, and the checks of the histogram options.
#include "tests/graphs/BinGraphTestSupport.h"

#include <functional>
#include <limits>

#include "core/pages/GDragInfo.h"
#include "core/foundation/GHooks.h"

namespace
{
// Adds nothing to the base fixture but a suite name. The tests put a ScriptedDialogs in place
// before the call under test, then read from it which messages were shown.
class BinGraphMessages : public BinGraphTest
{
};

TEST_F(BinGraphMessages, FFTDropsPairColumnsWithTheirBaseAndRefuseThoseWithout)
{
    // Run 1 has the base column Time with the values A and B. Run 2 has no Time column, so Force
    // has nothing to pair with once the graph's base is Time (s).
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddUnitsColumn(run, L"Time", L"s", {0, 1, 2, 3});
    AddUnitsColumn(run, L"A", L"V", {0, 1, 0, 1});
    GColumn* b = AddUnitsColumn(run, L"B", L"V", {1, 1, 0, 0});
    GDataSet* other = AddDataSet(L"Run 2");
    AddUnitsColumn(other, L"Distance", L"m", {0, 1});
    GColumn* lone = AddUnitsColumn(other, L"Force", L"N", {3, 4});
    GUIGraphFFT* graph = NewFFT();
    ASSERT_NE(graph, nullptr);
    // The latest data set is Run 2: its last column against its first.
    graph->SetBinInputColumns({time->GetID(), b->GetID()});
    graph->baseColumnName = L"Time (s)";
    // Of the two inputs only B counts as a value; Time is its base.
    ASSERT_EQ(graph->GetValueColumnIDs(), (std::vector<uint32_t>{b->GetID()}));

    ScriptedDialogs dialogs;
    // AcceptDragData returns false for all the drops here, even the one that adds a column, so the
    // result alone tells nothing. The dialogs and the input columns show what happened.
    EXPECT_FALSE(graph->AcceptDragData(2, {b->GetID()}, GRealPoint()));
    EXPECT_TRUE(dialogs.Shown().empty()) << "an input already: nothing to say";

    EXPECT_FALSE(graph->AcceptDragData(2, {lone->GetID()}, GRealPoint()));
    // The recorder is still the one from the drop before, so a count of one also shows that the
    // earlier drop stayed silent.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring& text = dialogs.Shown()[0].text;
    EXPECT_NE(text.find(L"Time (s)"), cppstring::npos) << text;
    EXPECT_NE(text.find(lone->GetFullName()), cppstring::npos) << text;
    EXPECT_FALSE(graph->IsBinInputColumn(lone->GetID()));

    // The whole run: A joins with its base, the base itself is no value.
    EXPECT_FALSE(graph->AcceptDragData(2, {run->GetID()}, GRealPoint()));
    DeliverAllPendingMessages();
    // Run 1 has three columns and Force was refused, so four inputs mean that one column is listed
    // twice. This fits two pairs, B and A, each stored with Time.
    EXPECT_EQ(graph->GetBinInputColumnIDs().size(), 4u);
    EXPECT_EQ(graph->GetTraceIDPairs().size(), 2u);
}
// The data set of the first dropped column gives no base column name (its
// first child is a fitted model, no column): the drop is refused, saying so.
TEST_F(BinGraphMessages, AnFFTDropWithNoBaseColumnNameIsRefusedWithAMessage)
{
    // The graph is made before this test adds any data set, and its base column name must still be
    // empty for the drop to need one.
    GUIGraphFFT* graph = NewFFT();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->baseColumnName.empty());
    GDataSet* run = AddDataSet(L"Run 1");
    // The model has to be added before the columns, as the first child is the one that would give
    // the base name.
    run->AddNewFunctionModel(L"Fit");
    GColumn* a = AddColumn(run, L"A", {1, 2});
    GColumn* b = AddColumn(run, L"B", {1, 2});
    ScriptedDialogs dialogs;
    EXPECT_FALSE(graph->AcceptDragData(2, {a->GetID(), b->GetID()}, GRealPoint()));
    DeliverAllPendingMessages();
    // Two columns are dropped but one message is shown, and it names the first of them.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_NE(dialogs.Shown()[0].text.find(S(L"IDSX_FFT_NO_BASE_NAME")), cppstring::npos);
    EXPECT_NE(dialogs.Shown()[0].text.find(a->GetFullName()), cppstring::npos);
    // A refused drop leaves the graph as it was, with neither inputs nor a base name.
    EXPECT_TRUE(graph->GetBinInputColumnIDs().empty());
    EXPECT_TRUE(graph->baseColumnName.empty());
}

// Each check of the histogram options, in order: its message and code; a
// record that passes gives 9.
TEST_F(BinGraphMessages, TheHistogramOptionsChecksRefuseEachBadValueWithItsCode)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each change is applied to default options, so a case states only what differs from them. A
    // null key means that no dialog may appear.
    struct Case
    {
        const char* what;
        std::function<void(SGUIGraphHistogramOptions&)> change;
        const wchar_t* key;
        int32_t code;
    };
    // NaN has cases of its own because every ordered comparison with it is false, so a plain test
    // for zero or less would let it through. Equal limits are refused only in mode 2, and reversed
    // ones such as 7 and 2 pass. With both the size and the bin minimum NaN, the size is reported,
    // with code 0 and not 3.
    const std::vector<Case> cases = {
        {"valid", [](SGUIGraphHistogramOptions&) {}, nullptr, 9},
        {"zero size", [](SGUIGraphHistogramOptions& o) { o.binSize = 0.0; }, L"IDSX_BIN_SIZE_MUST_BE_POSITIVE", 0},
        {"negative size", [](SGUIGraphHistogramOptions& o) { o.binSize = -1.0; }, L"IDSX_BIN_SIZE_MUST_BE_POSITIVE", 0},
        {"NaN size", [&](SGUIGraphHistogramOptions& o) { o.binSize = nan; }, L"IDSX_BIN_SIZE_MUST_BE_POSITIVE", 0},
        {"unset bad size", [](SGUIGraphHistogramOptions& o) { o.binSize = 0.0, o.binSizeSet = false; }, nullptr, 9},
        {"infinite divide", [&](SGUIGraphHistogramOptions& o) { o.binDivide = inf; }, L"IDSX_BIN_DIVIDE_MUST_BE_NUMBER", 1},
        {"NaN bin min", [&](SGUIGraphHistogramOptions& o) { o.binAxisMin = nan; }, L"IDSX_BAD_AXISMIN", 3},
        {"infinite bin max", [&](SGUIGraphHistogramOptions& o) { o.binAxisMax = -inf; }, L"IDSX_BAD_AXISMAX", 4},
        {"equal counts, mode 2",
         [](SGUIGraphHistogramOptions& o) { o.countsAxisAutoscale = 2, o.countsAxisMin = o.countsAxisMax = 10; },
         L"IDSX_BAD_AXISMINMAX", 7},
        {"equal counts, mode 1", [](SGUIGraphHistogramOptions& o) { o.countsAxisMin = o.countsAxisMax = 10; },
         nullptr, 9},
        {"equal bins, mode 2",
         [](SGUIGraphHistogramOptions& o) { o.binAxisAutoscale = 2, o.binAxisMin = o.binAxisMax = 5.0; },
         L"IDSX_BAD_AXISMINMAX", 8},
        {"equal bins, mode 0", [](SGUIGraphHistogramOptions& o) { o.binAxisMin = o.binAxisMax = 5.0; }, nullptr, 9},
        {"min above max", [](SGUIGraphHistogramOptions& o) { o.binAxisMin = 7.0, o.binAxisMax = 2.0; }, nullptr, 9},
        {"first failure wins",
         [&](SGUIGraphHistogramOptions& o) { o.binSize = nan, o.binAxisMin = nan; }, L"IDSX_BIN_SIZE_MUST_BE_POSITIVE", 0},
    };
    for (const Case& c : cases)
    {
        SGUIGraphHistogramOptions options;
        c.change(options);
        // A new recorder for each case keeps the expected count at one, whatever earlier cases
        // showed.
        ScriptedDialogs dialogs;
        EXPECT_EQ(ValidateGraphHistogramOptions(options), c.code) << c.what;
        if (c.key == nullptr)
            EXPECT_TRUE(dialogs.Shown().empty()) << c.what;
        else
        {
            ASSERT_EQ(dialogs.Shown().size(), 1u) << c.what;
            EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox") << c.what;
            EXPECT_EQ(dialogs.Shown()[0].text, S(c.key)) << c.what;
        }
    }
    // No column: asked; Yes lets it pass, No gives 2.
    SGUIGraphHistogramOptions none;
    // The flag is set while no column is given, which is what brings up the question. The valid
    // case above leaves the flag alone and passes without a dialog.
    none.columnIDsSet = true;
    {
        // The number is the scripted answer: -8 is taken as Yes here, and -9 as No below. Each
        // recorder has its own scope, so the first is gone before the second starts.
        ScriptedDialogs yes({-8});
        EXPECT_EQ(ValidateGraphHistogramOptions(none), 9);
        ASSERT_EQ(yes.Shown().size(), 1u);
        EXPECT_EQ(yes.Shown()[0].kind, L"YesNo");
        EXPECT_EQ(yes.Shown()[0].text, S(L"IDSX_NO_HISTOGRAM_COLUMN"));
    }
    {
        ScriptedDialogs no({-9});
        EXPECT_EQ(ValidateGraphHistogramOptions(none), 2);
    }
}

}  // namespace
