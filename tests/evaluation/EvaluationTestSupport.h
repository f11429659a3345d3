// Fixtures of the evaluation tests: the shipped strings with an application
// object, input columns, trees from text, the angle unit and stand-in
// built-ins that put the registered ones back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GMathEngine.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/BuiltinTestSupport.h"
#include "core/foundation/GNumberConstants.h"

const double kInf = std::numeric_limits<double>::infinity();

struct TreeDeleter
{
    void operator()(GTreeNode* node) const { DeleteTree(node); }
};
typedef std::unique_ptr<GTreeNode, TreeDeleter> TreePtr;

// The tree of an expression in the parser's form: columns as "!<id>.".
inline TreePtr Parse(const cppstring& text)
{
    TreePtr tree(ParseExpression(text));
    EXPECT_NE(tree, nullptr) << ConvertWideToUTF8(text) << ": " << ConvertWideToUTF8(gParseErrorText);
    return tree;
}

// A model equation in the variable t; coefficients get their codes in order of appearance.
inline TreePtr ParseModel(const cppstring& text, const cppstring& variable = L"t")
{
    cppstring equation = text;
    TreePtr tree(ParseModelEquation(equation, variable));
    EXPECT_NE(tree, nullptr) << ConvertWideToUTF8(text) << ": " << ConvertWideToUTF8(gParseErrorText);
    return tree;
}

inline GColumnInput Input(uint32_t id, std::vector<double> values)
{
    GColumnInput input;
    input.columnID = id;
    input.values = std::move(values);
    return input;
}

// Equal element by element, NaN equal to NaN.
inline ::testing::AssertionResult SameValues(const std::vector<double>& actual, const std::vector<double>& expected)
{
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
    {
        const double a = actual[i], e = expected[i];
        same = (std::isnan(a) && std::isnan(e)) || a == e || std::fabs(a - e) <= 1e-12 * std::fabs(e);
    }
    if (same)
        return ::testing::AssertionSuccess();
    auto text = [](const std::vector<double>& v) {
        std::string s = "(";
        for (size_t i = 0; i < v.size(); ++i)
            s += (i ? ", " : "") + std::to_string(v[i]);
        return s + ")";
    };
    return ::testing::AssertionFailure() << "got " << text(actual) << ", expected " << text(expected);
}

inline ::testing::AssertionResult SameNumber(double actual, double expected)
{
    if ((std::isnan(actual) && std::isnan(expected)) || actual == expected ||
        std::fabs(actual - expected) <= 1e-12 * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

// Degrees or radians while it lives.
class ScopedAngleUnit
{
public:
    explicit ScopedAngleUnit(bool radians) : fSaved(GetUseRadians()) { SetUseRadians(radians); }
    ~ScopedAngleUnit() { SetUseRadians(fSaved); }

private:
    bool fSaved;
};


// The shipped strings and an application object; radians, no error text.
class EvaluationTest : public ::testing::Test
{
protected:
    EvaluationTest()
    {
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        ResetTextConversionCachesForTesting();
        gEvaluationErrorText.clear();
    }
    ~EvaluationTest() override { gEvaluationErrorText.clear(); }

    // The expression over the inputs, from a default value.
    GTreeValue Evaluate(const cppstring& text) const
    {
        TreePtr tree = Parse(text);
        GTreeValue value;
        EvaluateTree(tree.get(), fInputs, &value);
        return value;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    ScopedAngleUnit fRadians{true};
    std::vector<GColumnInput> fInputs;
};
