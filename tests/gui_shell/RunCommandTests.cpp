// External commands run from an argument vector: no shell splits or
// interprets an argument.
#include "tests/gui_shell/CanvasTestSupport.h"

#include "core/foundation/GHooks.h"

namespace
{
// Real commands are run and their status and captured text compared, then a hook stands in for
// running one: it sees the argument vector, and its result comes back to the caller.
TEST(RunCommand, EachArgumentStaysOneArgumentAndTheOutputAndStatusComeBack)
{
    // printf repeats its format for each remaining argument, so three arguments give three bars;
    // one split at its space would give a fourth.
    const GCommandResult listed = RunCommandSync({"printf", "%s|", "a b", "$HOME;echo x", "'q'"});
    EXPECT_TRUE(listed.started);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "a b|$HOME;echo x|'q'|");

    const GCommandResult failed = RunCommandSync({"sh", "-c", "echo oops >&2; exit 3"});
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.err, "oops\n");
}

TEST(RunCommand, ACommandThatCannotStartSaysSo)
{
    EXPECT_FALSE(RunCommandSync({"kelmora-no-such-command"}).started);
    EXPECT_FALSE(RunCommandSync({}).started);
}

TEST(RunCommand, AHookAnswersInPlaceOfTheCommand)
{
    std::vector<std::string> seen;
    SetRunCommandHook([&](const std::vector<std::string>& argv) {
        seen = argv;
        GCommandResult result;
        result.started = true;
        result.status = 0;
        result.out = "vantelo\n";
        return result;
    });
    const GCommandResult result = RunCommandSync({"ps", "-C", "vantelo"});
    // The hook refers to the local seen, so it is taken out before the test ends.
    SetRunCommandHook(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"ps", "-C", "vantelo"}));
    EXPECT_EQ(result.out, "vantelo\n");
}
}   // namespace
