// Every built-in of the families with arguments of every kind and length,
// missing and extreme values among them: a result of sensible size, never a
// read outside the arguments (the sanitizers watch), never a throw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/math/GExpressionFunctions.h"
#include "core/math/GMathEngine.h"
#include "core/foundation/GUtils.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{
// Calls the listed built-in functions with random arguments and checks the shape of what comes
// back, not its value. For each code the test asks GetFunctionArgumentCount how many arguments to
// make, draws them from one shared random engine and passes them to Call, 200 times over. A
// function that is to be covered has to be listed here by its node code.
const int32_t kFamilyCodes[] = {kNodeCollapse,
                                kNodeCollapseIndirect,
                                kNodeSystolic,
                                kNodeDiastolic,
                                kNodePulse,
                                kNodeMeanArterialPressure,
                                kNodeOscillations,
                                kNodeOscillatoryPeaks,
                                kNodeSum,
                                kNodeMean,
                                kNodeMedian,
                                kNodeStddev,
                                kNodeModulo,
                                kNodeMin2,
                                kNodeMax2,
                                kNodeMin,
                                kNodeMax,
                                kNodeDataSets,
                                kNodeAnalysis,
                                kNodeSmoothAve,
                                kNodeSmoothSG,
                                kNodeDerivative,
                                kNodeDerivativeSG,
                                kNodeSecondDerivative,
                                kNodeSecondDerivativeSG,
                                kNodeDerivativeTimeShift,
                                kNodeSecondDerivativeTimeShift,
                                kNodeIntegral,
                                kNodeDelta,
                                kNodeRate,
                                kNodeBeatsPerMinute,
                                kNodeStep,
                                kNodeStepColumnBased,
                                kNodeRandInt,
                                kNodeRandReal,
                                kNodeSubset,
                                kNodeConstant,
                                kNodeBlockedToBlocked,
                                kNodeBlockedToUnblocked,
                                kNodeUnblockedToBlocked,
                                kNodeUnblockedToUnblocked,
                                kNodeBlockedMidTimes,
                                kNodeBlockedToUnblockedMidTimes,
                                kNodeUnblockedToBlockedMidTimes,
                                kNodeUnblockedMidTimes,
                                kNodePendulumPeriod,
                                kNodeCountEventsOverTimeX,
                                kNodeCountEventsOverTimeY,
                                kNodeInterpolate,
                                kNodeValue,
                                kNodeGreatCircleDistance,
                                kNodeStraightLineDistance,
                                kNodeElectrophoresisInterpolate};

class ArgumentMix : public BuiltinTest
{
protected:
    // A member, so it exists before the test body starts and lasts until the body has ended.
    ScopedAppBrain fBrain;
};
}

TEST_F(ArgumentMix, AnyArgumentsGiveAValue)
{
    // The fixed seed repeats the same arguments on every run with the same standard library; the
    // distributions may draw differently in another one.
    std::mt19937 random(20240501);
    const double specials[] = {0.0,  1.0,  -1.0, 0.5, 2.0,      3.0,       1e-100, -1e99,
                               1e99, 7.25, -3.5, NAN, INFINITY, -INFINITY, 1e6,    100.0};
    // Both bounds are inclusive, hence the -1: the sixteen values have the indices 0 to 15.
    std::uniform_int_distribution<int> special(0, int(sizeof specials / sizeof specials[0]) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_real_distribution<double> uniform(-5.0, 5.0);
    // About a third of the arguments are single numbers, the others columns. Capturing by
    // reference lets every call advance the shared engine; a copy would repeat itself.
    auto value = [&]() {
        if (random() % 3 == 0)
            return Number(specials[special(random)]);
        // The length can be 0, so empty columns occur too, and the arguments of one call usually
        // differ in length.
        std::vector<double> v(size_t(length(random)));
        const int style = int(random() % 4);
        double t = 0;
        for (double& x : v)
        {
            t += 0.5;
            // Style 0 is noise, 1 rises in steps of 0.5 like a time column, 2 holds zeros and
            // ones, and 3 takes special values throughout.
            x = style == 0 ? uniform(random)
                           : (style == 1 ? t : (style == 2 ? double(random() % 2) : specials[special(random)]));
            // About one entry in nine is replaced in any style, so even a rising column can have
            // gaps, infinities or steps backwards.
            if (random() % 9 == 0)
                x = specials[special(random)];
        }
        return Column(v);
    };
    for (int32_t code : kFamilyCodes)
    {
        const int count = GetFunctionArgumentCount(code);
        // Without arguments the rounds below would exercise nothing, so a count of zero ends the
        // test.
        ASSERT_GT(count, 0) << code;
        for (int round = 0; round < 200; ++round)
        {
            std::vector<GTreeValue> arguments;
            for (int i = 0; i < count; ++i)
                arguments.push_back(value());
            const GTreeValue r = Call(code, arguments);
            // A column may be empty or hold up to kMaxSequenceValues entries, and NaN is an
            // accepted number. The assertion ends the test at the first code that breaks this and
            // prints it.
            ASSERT_TRUE(r.scalar || r.values.size() <= size_t(kMaxSequenceValues)) << code;
        }
    }
}
