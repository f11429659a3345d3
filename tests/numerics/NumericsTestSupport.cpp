/*
 * Shares the set-up of the numerics tests and the one route by which they run a built-in. The
 * strings folder is opened before the first test and released after the last. A test wraps its
 * inputs as values, has the function looked up by its code, and compares the returned column or
 * the message left in the global error text. That text, the angle flag and the document link
 * outlive a single call, so the fixtures here reset them around a test.
 */
#include "tests/numerics/NumericsTestSupport.h"

#include <sstream>

#include "core/math/GMathEngine.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

testing::Environment* const gNumericsEnvironment = testing::AddGlobalTestEnvironment(new NumericsEnvironment);

void NumericsEnvironment::SetUp() { fTop = std::make_unique<ScopedTopLevelFolder>(TestTopLevelFolder()); }

void NumericsEnvironment::TearDown() { fTop.reset(); }

GTreeValue Column(std::vector<double> values)
{
    GTreeValue v;
    v.scalar = false;
    v.values = std::move(values);
    return v;
}

GTreeValue Number(double value)
{
    GTreeValue v;
    v.number = value;
    return v;
}

// The argument block gets a pointer into the vector, so the vector must live until the function
// returns. A code without a function fails the test but does not stop it, and the caller gets a
// default value.
GTreeValue Call(int32_t code, std::vector<GTreeValue> arguments)
{
    InitBuiltinFunctions();
    RegisterDerivativeBuiltins();
    RegisterStatisticsBuiltins();
    RegisterIntegralBuiltins();
    RegisterDistanceBuiltins();
    RegisterPhotogateBuiltins();
    RegisterSequenceBuiltins();
    RegisterRateBuiltins();
    RegisterBloodPressureBuiltins();
    RegisterLookupBuiltins();
    GBuiltinFunction function = GetBuiltinFunction(code);
    EXPECT_NE(nullptr, function) << "code " << code;
    if (function == nullptr)
        return GTreeValue();
    GBuiltinArguments a;
    a.values = arguments.data();
    a.count = arguments.size();
    return function(a);
}

ScopedWindowPoints::ScopedWindowPoints(uint32_t derivativePoints, uint32_t smoothingPoints)
{
    GTreeDocumentLink link;
    link.derivativePoints = [derivativePoints] { return derivativePoints; };
    link.smoothingPoints = [smoothingPoints] { return smoothingPoints; };
    SetTreeDocumentLink(link);
}

// Sets an empty link and not the previous one, so the end of an inner object also ends the widths
// of an outer one.
ScopedWindowPoints::~ScopedWindowPoints() { SetTreeDocumentLink(GTreeDocumentLink()); }

::testing::AssertionResult ColumnsNear(const std::vector<double>& expected, const std::vector<double>& actual,
                                       double tolerance)
{
    std::ostringstream problems;
    if (expected.size() != actual.size())
        problems << "length " << actual.size() << ", expected " << expected.size() << "; ";
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    {
        const double e = expected[i], a = actual[i];
        // Equality is tried before the difference because infinity minus infinity is NaN, which no
        // tolerance accepts.
        const bool same = std::isnan(e) ? std::isnan(a) : (e == a || std::fabs(e - a) <= tolerance);
        if (!same)
            problems << "[" << i << "] " << a << " expected " << e << "; ";
    }
    if (problems.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problems.str();
}

BuiltinTest::BuiltinTest() { gEvaluationErrorText.clear(); }

BuiltinTest::~BuiltinTest()
{
    SetUseRadians(true);
    gEvaluationErrorText.clear();
}

cppstring BuiltinTest::Error() const { return gEvaluationErrorText; }

cppstring BuiltinTest::Message(const wchar_t* kindKey, const wchar_t* ordinalKey, const wchar_t* functionKey) const
{
    const cppstring reason = ReplaceAll(GetStringByKey(kindKey), GetStringByKey(L"IDSX_WRONG_ARGUMENT_NUMBER_SUB"),
                                        GetStringByKey(ordinalKey));
    return ReplaceAll(reason, GetStringByKey(L"IDSX_WRONG_ARGUMENT_SUB"), GetStringByKey(functionKey));
}
