// Graph match where it asks or tells the user: a long calculation is asked
// first, and a collection without a sample period is refused with a message.
#include "tests/graphmatch/GraphMatchTestSupport.h"

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gGraphMatchEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));
}  // namespace

TEST_F(GraphMatchTest, NoLatestRunOrNoSamplePeriodMakesNothing)
{
    ScriptedRandom random;
    run->Latest = false;
    OnGraphMatch();
    EXPECT_EQ(MatchSet(), nullptr);
    run->Latest = true;
    Record().DeltaT = 0.0;
    {
        ScriptedDialogs dialogs({-5});
        OnGraphMatch();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_GRAPH_MATCH_NO_SAMPLE_PERIOD"));
    }
    EXPECT_EQ(MatchSet(), nullptr);
    // A generated column of such a run stays as it is.
    EXPECT_TRUE(Generate(pos, 10, 0.0, 5.0, 0.0).empty());
}

TEST_F(GraphMatchTest, ALongCalculationIsAskedFirst)
{
    ScriptedRandom random;
    SetRange(graph->xAxis, 0.0, 5000.0);
    Record().NumSamples = 20000;
    {
        ScriptedDialogs dialogs({-9});   // No
        OnGraphMatch();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_GRAPH_MATCH_LONG_CALCULATION_WARNING"));
    }
    EXPECT_EQ(MatchSet(), nullptr);
    {
        ScriptedDialogs dialogs({-8});   // Yes
        OnGraphMatch();
    }
    ASSERT_NE(MatchColumn(L"Time"), nullptr);
    EXPECT_EQ(MatchColumn(L"Time")->GetCellCount(), 10001u);
}
