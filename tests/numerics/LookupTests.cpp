// dataSets, analysis and ElectrophoresisInterpolate over a data world.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GMathEngine.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{

class Lookups : public BuiltinTest
{
protected:
    ~Lookups() override
    {
        fWorld->DeleteAllChildren();
        SetCurveFitFinder(GCurveFitFinder());
    }

    GDataSet* Set(const cppstring& name) { return fWorld->NewDataSet(name); }
    GColumn* Add(GDataSet* set, const cppstring& name, const std::vector<double>& values)
    {
        GColumn* column = set->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // A call whose first argument names the column by ID (the others follow).
    GTreeValue CallNamed(int32_t code, uint32_t id, std::vector<GTreeValue> rest, uint32_t second = 0)
    {
        std::vector<GTreeValue> arguments;
        arguments.push_back(Number(0));
        if (code == kNodeElectrophoresisInterpolate)
            arguments.push_back(Number(0));
        for (GTreeValue& v : rest)
            arguments.push_back(std::move(v));
        InitBuiltinFunctions();
        RegisterLookupBuiltins();
        GBuiltinArguments a;
        a.values = arguments.data();
        a.count = arguments.size();
        a.columnIDs[0] = id;
        a.columnIDs[1] = second;
        return GetBuiltinFunction(code)(a);
    }
    GTreeValue Analysis(uint32_t id, double first, double last)
    {
        return CallNamed(kNodeAnalysis, id, {Number(first), Number(last)});
    }

    ScopedAppBrain fBrain;
    GDataWorld* fWorld = GetAppBrain()->GetDataWorld();
};
}

TEST_F(Lookups, DataSetsHoldingTheName)
{
    GDataSet* a = Set(L"Run 1");
    GDataSet* b = Set(L"Run 2");
    GDataSet* c = Set(L"Run 3");
    GColumn* x = Add(a, L"Pressure", {1});
    Add(b, L"Temperature", {1});
    Add(c, L"Pressure", {2});
    Add(c, L"pressure", {3});   // names compare exactly
    GTreeValue r = CallNamed(kNodeDataSets, x->GetID(), {});
    EXPECT_FALSE(r.scalar);
    EXPECT_TRUE(r.text);
    EXPECT_EQ((std::vector<cppstring>{a->GetName(), c->GetName()}), r.texts);
    EXPECT_TRUE(r.values.empty());
    EXPECT_TRUE(Error().empty());

    r = CallNamed(kNodeDataSets, 0, {});
    EXPECT_TRUE(r.scalar);
    EXPECT_EQ(0.0, r.number);
    EXPECT_EQ(Message(L"IDSX_BAD_COLUMN_NAME", L"IDSX_FIRST", L"IDSX_dataSets"), Error());
    // An ID of something that is no column.
    CallNamed(kNodeDataSets, a->GetID(), {});
    EXPECT_EQ(Message(L"IDSX_BAD_COLUMN_NAME", L"IDSX_FIRST", L"IDSX_dataSets"), Error());
}

TEST_F(Lookups, AnalysisGathersRowsOfEveryColumnOfTheName)
{
    GColumn* first = Add(Set(L"Run 1"), L"Y", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Add(Set(L"Run 2"), L"Y", {11, 12, 13});
    Add(Set(L"Run 3"), L"Other", {99});
    const uint32_t id = first->GetID();
    // An explicit range always yields its full length for each column.
    EXPECT_TRUE(ColumnsNear({1, 2, 3, 4, 5, 11, 12, 13, N, N}, Analysis(id, 1, 5).values, 0));
    // Last row 0: to the end of each column.
    EXPECT_TRUE(ColumnsNear({3, 4, 5, 6, 7, 8, 9, 10, 13}, Analysis(id, 3, 0).values, 0));
    // A reversed pair is swapped, without padding after the swap.
    EXPECT_TRUE(ColumnsNear({2, 3, 4, 5, 12, 13}, Analysis(id, 5, 2).values, 0));
    // Past the end of the short column: NaN up to the explicit end.
    EXPECT_TRUE(ColumnsNear({5, 6, N, N}, Analysis(id, 5, 6).values, 0));
    EXPECT_TRUE(Error().empty());
}

TEST_F(Lookups, AnalysisCellsThatHoldNoNumber)
{
    GDataSet* set = Set(L"Run 1");
    GColumn* y = Add(set, L"Y", {1, 2, 3});
    y->InsertTextAt(1, L"text");
    y->StrikeThroughCells(2, 2, true, false);
    Add(Set(L"Run 2"), L"Y", {});
    // Rows 1..4 of Y: 1, the text, the struck-out 2, 3; the empty column pads.
    GTreeValue r = Analysis(y->GetID(), 1, 4);
    EXPECT_TRUE(ColumnsNear({1, N, N, 3, N, N, N, N}, r.values, 0));
    // The empty column adds nothing to a range that runs to the end.
    EXPECT_TRUE(ColumnsNear({1, N, N, 3}, Analysis(y->GetID(), 1, 0).values, 0));
    // First rows past a column's end, to its end: nothing from it.
    EXPECT_TRUE(Analysis(y->GetID(), 9, 0).values.empty());
}

TEST_F(Lookups, AnalysisChecksAndItsCap)
{
    GColumn* y = Add(Set(L"Run 1"), L"Y", {1, 2});
    GTreeValue r = CallNamed(kNodeAnalysis, 0, {Number(1), Number(2)});
    EXPECT_TRUE(r.scalar);
    EXPECT_EQ(0.0, r.number);
    EXPECT_EQ(Message(L"IDSX_BAD_COLUMN_NAME", L"IDSX_FIRST", L"IDSX_analysis"), Error());
    CallNamed(kNodeAnalysis, y->GetID(), {Column({1}), Number(2)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE_INTEGER", L"IDSX_SECOND_NUM", L"IDSX_analysis"), Error());
    CallNamed(kNodeAnalysis, y->GetID(), {Number(1), Column({2})});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_CANNOT_BE_NEGATIVE", L"IDSX_THIRD", L"IDSX_analysis"), Error());
    // Padding beyond a million rows is refused.
    gEvaluationErrorText.clear();
    EXPECT_EQ(1000000u, Analysis(y->GetID(), 1, 1000000).values.size());
    EXPECT_TRUE(Error().empty());
    r = Analysis(y->GetID(), 1, 3e9);
    EXPECT_TRUE(r.scalar);
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_TOO_LARGE", L"IDSX_THIRD", L"IDSX_analysis"), Error());
}

TEST_F(Lookups, ElectrophoresisInterpolateThroughTheCurveFit)
{
    GDataSet* set = Set(L"Run 1");
    GColumn* x = Add(set, L"X", {1, 2});
    GColumn* y = Add(set, L"Y", {3, 4});
    // No curve fit: an empty column.
    GTreeValue r = CallNamed(kNodeElectrophoresisInterpolate, x->GetID(), {Column({1, 2})}, y->GetID());
    EXPECT_FALSE(r.scalar);
    EXPECT_TRUE(r.values.empty());

    std::vector<std::pair<uint32_t, uint32_t>> asked;
    SetCurveFitFinder([&asked, x, y](uint32_t xID, uint32_t yID, std::function<double(double)>* fit) {
        asked.emplace_back(xID, yID);
        if (xID != x->GetID() || yID != y->GetID())
            return false;
        *fit = [](double v) { return 2 * v + 1; };
        return true;
    });
    r = CallNamed(kNodeElectrophoresisInterpolate, x->GetID(), {Column({0, 1.5, N})}, y->GetID());
    EXPECT_TRUE(ColumnsNear({1, 4, N}, r.values, 0));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{x->GetID(), y->GetID()}}), asked);
    r = CallNamed(kNodeElectrophoresisInterpolate, y->GetID(), {Column({0})}, x->GetID());
    EXPECT_TRUE(r.values.empty());
    EXPECT_TRUE(Error().empty());

    r = CallNamed(kNodeElectrophoresisInterpolate, x->GetID(), {Number(1)}, y->GetID());
    EXPECT_TRUE(r.scalar);
    EXPECT_EQ(0.0, r.number);
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_THIRD", L"IDSX_ElectrophoresisInterpolate"), Error());
}
