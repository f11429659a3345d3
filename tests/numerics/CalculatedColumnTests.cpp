// The families inside whole-column evaluation: expressions that call them
// through the parser and the evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GMathEngine.h"
#include "core/foundation/GTextUtils.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{

// Runs whole expressions as text through ParseExpression and EvaluateTree against two fixed
// columns, y = x squared for x from 1 to 8, so the expected results can be worked out by hand. A
// tree belongs to the caller once parsed, so Evaluate deletes it after copying out the result.
class CalculatedColumns : public BuiltinTest
{
protected:
    // The expression (columns written "!<id>.") over columns 1 (y) and 2 (x).
    GTreeValue Evaluate(const cppstring& text)
    {
        GTreeNode* tree = ParseExpression(text);
        EXPECT_NE(nullptr, tree) << ConvertWideToUTF8(text);
        GTreeValue value;
        // An unparsable text has already failed the test above; returning the default value keeps
        // EvaluateTree from receiving a null tree.
        if (tree == nullptr)
            return value;
        std::vector<GColumnInput> inputs(2);
        inputs[0].columnID = 1;
        inputs[0].values = {1, 4, 9, 16, 25, 36, 49, 64};
        inputs[1].columnID = 2;
        inputs[1].values = {1, 2, 3, 4, 5, 6, 7, 8};
        EvaluateTree(tree, inputs, &value);
        DeleteTree(tree);
        return value;
    }
    ScopedAppBrain fBrain;
};
}

TEST_F(CalculatedColumns, FamiliesAnswerInsideExpressions)
{
    EXPECT_TRUE(ColumnsNear({2, 2, 2, 2, 2, 2, 2, 2}, Evaluate(L"secondDerivativeSG(!1.,!2.)").values, 1e-10));
    // The slope of x squared is 2x, so x = 2 gives 4. The first and last rows lack a neighbour on
    // one side and stay NaN.
    EXPECT_TRUE(ColumnsNear({N, 4, 6, 8, 10, 12, 14, N}, Evaluate(L"derivativeTimeShift(!1.,!2.)").values, 1e-12));
    EXPECT_TRUE(ColumnsNear({1, 5, 14, 30, 55, 91, 140, 204}, Evaluate(L"sum(!1.)").values, 0));
    EXPECT_NEAR(25.5, Evaluate(L"mean(!1.)").number, 1e-12);
    EXPECT_TRUE(ColumnsNear({1, 1, 0, 1, 1, 0, 1, 1}, Evaluate(L"modulo(!1.,3)").values, 0));
    EXPECT_TRUE(ColumnsNear({1, 2, 3, 4, 5}, Evaluate(L"step(1,1,5,1,0)").values, 0));
    EXPECT_TRUE(ColumnsNear({N, N, N, 16, N, N, N, 64}, Evaluate(L"subset(!1.,4,4)").values, 0));
    // Results combine with the operators row by row.
    EXPECT_TRUE(ColumnsNear({N, 6, 9, 12, 15, 18, 21, N}, Evaluate(L"derivativeTimeShift(!1.,!2.)+!2.").values, 1e-12));
    EXPECT_TRUE(Error().empty());
    // The scalar 4 stands where a column is required, so the message must name the first argument
    // and the function.
    Evaluate(L"integral(4,!2.)");
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", L"IDSX_integral"), Error());
}
