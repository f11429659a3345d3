/*
 * Checks who decides whether the interface may be updated: a hook where one is set, and otherwise
 * the active page, whose absence or missing canvas ends the process.
 */
#include "tests/replay/ReplayTestSupport.h"

#include "core/foundation/GAssert.h"

namespace
{
class CanUpdateUI : public ReplayTest
{
};
}

TEST_F(CanUpdateUI, AHookAnswersInPlaceOfThePage)
{
    fCanDraw = false;
    EXPECT_FALSE(OSCanUpdateUI());
    fCanDraw = true;
    EXPECT_TRUE(OSCanUpdateUI());
}

TEST_F(CanUpdateUI, WithoutAHookAPageWithACanvasMustExist)
{
    SetCanUpdateUIHook(nullptr);
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_THROW(OSCanUpdateUI(), ProcessExit) << "no page";
    // Clears what the first assertion left, so the second call is judged afresh.
    ResetAssertStateForTesting();
    fDocument->CreateFirstPage();
    ASSERT_NE(fBrain.Get()->GetActivePage(), nullptr);
    EXPECT_THROW(OSCanUpdateUI(), ProcessExit) << "a page without its canvas";
    ResetAssertStateForTesting();
}
