// Fixtures of the numerics tests: the shipped strings files for the whole run,
// argument values, calls of built-ins by node code, and the document's window
// settings.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/math/GTreeNode.h"
#include "tests/support/KelmoraTestSupport.h"
#include "core/foundation/GNumberConstants.h"

// A missing value in the tables of cases.
inline const double N = NAN;

class NumericsEnvironment : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

GTreeValue Column(std::vector<double> values);
GTreeValue Number(double value);
// The built-in of the code (every family registered) with the arguments.
GTreeValue Call(int32_t code, std::vector<GTreeValue> arguments);

// The document's derivative and smoothing widths while it lives.
class ScopedWindowPoints
{
public:
    ScopedWindowPoints(uint32_t derivativePoints, uint32_t smoothingPoints);
    ~ScopedWindowPoints();
};

// NaN-aware equality of columns, element by element within the tolerance.
::testing::AssertionResult ColumnsNear(const std::vector<double>& expected, const std::vector<double>& actual,
                                       double tolerance);

// An empty error text before each test; the angle flag back to radians after.
class BuiltinTest : public ::testing::Test
{
protected:
    BuiltinTest();
    ~BuiltinTest() override;
    // The message the last failing built-in left.
    cppstring Error() const;
    // The message for the kind, the argument and the function's name key.
    cppstring Message(const wchar_t* kindKey, const wchar_t* ordinalKey, const wchar_t* functionKey) const;
};
