// From the user's equation to the parser's: column names, default arguments
// of the function families, argument separators and user parameters.
#include "tests/calccolumns/CalcSourceTestSupport.h"

#include "core/math/GEquationPreprocessing.h"

namespace
{
class Preprocess : public CalcSourceTest
{
protected:
    Preprocess()
    {
        fRun = AddDataSet(L"Run 1");
        fTime = AddColumn(fRun, L"Time", {0, 1, 2});
        fDistance = AddColumn(fRun, L"Distance", {0, 2, 4});
    }
    cppstring Run(const cppstring& equation, uint32_t dataSetID)
    {
        cppstring text = equation;
        const cppstring result = PreprocessEquation(text, dataSetID);
        EXPECT_EQ(result, text) << "the argument holds the result too";
        return result;
    }
    // The expected text with $T and $D standing for the references of Time and
    // Distance.
    cppstring Expect(const cppstring& pattern) const
    {
        cppstring text = ReplaceAll(pattern, L"$T", Ref(fTime));
        return ReplaceAll(text, L"$D", Ref(fDistance));
    }
    GDataSet* fRun = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fDistance = nullptr;
};

struct Case
{
    const wchar_t* equation;
    const wchar_t* expected;   // $T and $D: the references of Time and Distance
};

TEST_F(Preprocess, DefaultArgumentsPerFamily)
{
    const Case cases[] = {
        // y-x functions: the base column, or the other column for the base itself.
        {L"derivative(\"Distance\")", L"derivative($D;$T)"},
        {L"derivative(\"Time\")", L"derivative($T;$D)"},
        {L"derivative(derivative(\"Distance\"))", L"derivative(derivative($D;$T);$T)"},
        {L"smoothSG(\"Distance\", \"Time\")", L"smoothSG($D;$T)"},
        {L"integral(\"Distance\", \"Time\")", L"integral($D;$T)"},
        {L"secondDerivativeTimeShift(\"Distance\")", L"secondDerivativeTimeShift($D;$T)"},
        // photogate timing: (a) becomes (B, a, a), (a, b) becomes (a, b, b).
        {L"BlockedToBlocked(\"Distance\")", L"BlockedToBlocked($T;$D;$D)"},
        {L"UnblockedMidTimes(\"Distance\", \"Time\")", L"UnblockedMidTimes($D;$T;$T)"},
        {L"PendulumPeriod(\"Distance\")", L"PendulumPeriod($T;$D)"},
        {L"PendulumPeriod(\"Distance\", \"Time\")", L"PendulumPeriod($D;$T)"},
        // rate and beatsPerMinute fill up to seven arguments.
        {L"rate(\"Distance\")", L"rate($D;$T;0;40;60;0;0)"},
        {L"beatsPerMinute(\"Distance\", \"Time\")", L"beatsPerMinute($D;$T;0;40;60;0;0)"},
        {L"rate(\"Distance\", \"Time\", 5)", L"rate($D;$T;5;40;60;0;0)"},
        {L"rate(\"Distance\", \"Time\", 1, 2, 3, 4, 5)", L"rate($D;$T;1;2;3;4;5)"},
        // step: three or four arguments get the rest.
        {L"step(1, 1, 5)", L"step(1;1;5;1;0)"},
        {L"step(1, 1, 5, 2)", L"step(1;1;5;2;0)"},
        {L"step(1, 2)", L"step(1;2)"},
        // A letter before a name ends the search for that function.
        {L"xderivative(\"Distance\")+derivative(\"Distance\")", L"xderivative($D)+derivative($D)"},
        {L"derivative(\"Distance\")+xderivative(\"Distance\")", L"derivative($D;$T)+xderivative($D)"},
        // Names: both occurrences go at once; ",," is repaired.
        {L"\"Distance\"+\"Distance\"", L"$D+$D"},
        {L"smoothSG(\"Distance\",,\"Time\")", L"smoothSG($D,$T)"},
        {L"\"Run 1|Distance\"*2", L"@$D*2"},
    };
    for (const Case& c : cases)
    {
        cppstring expected = Expect(c.expected);
        expected = ReplaceAll(expected, L"@" + Ref(fDistance), L"@" + Ref(fDistance).substr(1));
        EXPECT_EQ(expected, Run(c.equation, fRun->GetID())) << c.equation;
    }
}

TEST_F(Preprocess, ABaseColumnAloneIsAlsoTheOtherColumn)
{
    GDataSet* single = AddDataSet(L"Single");
    GColumn* time = AddColumn(single, L"Time", {0, 1});
    EXPECT_EQ(L"derivative(" + Ref(time) + L";" + Ref(time) + L")", Run(L"derivative(\"Time\")", single->GetID()));
}

TEST_F(Preprocess, WithoutADataSetOnlyFullNamesResolve)
{
    EXPECT_EQ(L"@" + Ref(fDistance).substr(1) + L"+1", Run(L"\"Run 1|Distance\"+1", 0));
    EXPECT_EQ(L"step(1;1;5)", Run(L"step(1, 1, 5)", 0));
    EXPECT_EQ(L"derivative(\"Distance\")", Run(L"derivative(\"Distance\")", 0));
    // An empty data set adds no default arguments either.
    GDataSet* empty = AddDataSet(L"Empty");
    EXPECT_EQ(L"step(1;1;5)", Run(L"step(1, 1, 5)", empty->GetID()));
}

TEST_F(Preprocess, UserParametersBecomeIndices)
{
    AddParameter(L"k", 2.0);
    AddParameter(L"k2", 3.0);
    EXPECT_EQ(Expect(L"derivative($D;$T)*z0"), Run(L"derivative(\"Distance\")*k", fRun->GetID()));
    EXPECT_EQ(L"z1*z0+z0", Run(L"k2*k+k", fRun->GetID()));
    // A name followed by "(" is a call, not a parameter.
    EXPECT_EQ(L"k(2)+z0", Run(L"k(2)+k", fRun->GetID()));
    EXPECT_EQ(Expect(L"$D*z0"), Run(L"\"Distance\"*k", fRun->GetID()));
}

TEST_F(Preprocess, QuotesLeftOverAreTraced)
{
    const struct
    {
        const wchar_t* equation;
        const wchar_t* expected;
    } cases[] = {
        {L"\"\"+1", L"\"\"+1"},
        {L"\"Nope\"*2", L"\"Nope\"*2"},
        {L"\"Distance", L"\"Distance"},
    };
    for (const auto& c : cases)
    {
        TraceCapture trace;
        EXPECT_EQ(c.expected, Run(c.equation, fRun->GetID()));
        EXPECT_NE(cppstring::npos, trace.Text().find(L"Bad equation string (" + cppstring(c.expected) +
                                                     L") in PreprocessEquation"))
            << c.equation;
    }
}

TEST_F(Preprocess, ArgumentScanAndCallSearch)
{
    int32_t count = 0;
    std::vector<int32_t> positions;
    EXPECT_EQ(15, ScanForNumArguments(L"f(a, g(b, c), d)", 2, &count, &positions));
    EXPECT_EQ(3, count);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 12}), positions);
    EXPECT_EQ(-1, ScanForNumArguments(L"f(a, (b", 2, &count, nullptr));
    EXPECT_EQ(2, count);

    EXPECT_TRUE(IsFunctionCallAt(L"sin(1)", 0, L"sin("));
    EXPECT_FALSE(IsFunctionCallAt(L"xsin(1)+sin(2)", 0, L"sin("));
    EXPECT_TRUE(IsFunctionCallAt(L"xsin(1)+sin(2)", 5, L"sin("));
    EXPECT_FALSE(IsFunctionCallAt(L"sin(1)", 1, L"sin("));
}

TEST_F(Preprocess, OneQuestionEntryPoints)
{
    EXPECT_EQ((std::vector<uint32_t>{fDistance->GetID(), fTime->GetID()}),
              ParseEquationColumnIDs(L"\"Distance\"*\"Time\"", fRun->GetID()));
    EXPECT_TRUE(ParseEquationColumnIDs(L"\"Nope\"*2", fRun->GetID()).empty());

    // analysis calls first, then dataSets calls.
    const std::vector<uint32_t> inCalls =
        ParseEquationFunctionColumnIDs(L"dataSets(\"Time\")+analysis(\"Distance\", 1, 2)", fRun->GetID());
    ASSERT_FALSE(inCalls.empty());
    EXPECT_EQ(fDistance->GetID(), inCalls.front());
    EXPECT_EQ(fTime->GetID(), inCalls.back());
    EXPECT_TRUE(ParseEquationFunctionColumnIDs(L"\"Distance\"*2", fRun->GetID()).empty());

    EXPECT_EQ(L"derivative(\"Distance\", \"Time\")", EquationToDisplayText(L"derivative(\"Distance\")", fRun->GetID()));
    EXPECT_EQ(L"", EquationToDisplayText(L"2*(", fRun->GetID()));
}
}
