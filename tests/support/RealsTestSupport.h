// Comparing numbers and columns of numbers where NaN equals NaN.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

inline bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Element-wise equality where NaN equals NaN.
inline ::testing::AssertionResult SameReals(const std::vector<double>& actual, const std::vector<double>& expected)
{
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = SameValue(actual[i], expected[i]);
    if (same)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "got {";
    for (double v : actual)
        failure << " " << v;
    failure << " }, expected {";
    for (double v : expected)
        failure << " " << v;
    return failure << " }";
}
