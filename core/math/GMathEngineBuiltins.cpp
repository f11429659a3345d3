// The table of built-in functions by node code, the argument-error texts, the
// angle flag, and the elementary and logic functions with numRows and the
// four-argument node.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "core/foundation/GAssert.h"
#include "core/foundation/GNumberConstants.h"
#include "core/math/GExpressionFunctions.h"
#include "core/math/GMathEngine.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{

// Indexed by node code; the operators' codes 0-3 stay empty (the evaluator's own).
struct GBuiltinEntry
{
    // Null means that the code has no built-in function.
    GBuiltinFunction function = nullptr;
    // Registering a kernel of one kind clears the other, so at most one of the two pointers is
    // set.
    GElementKernel1 kernel1 = nullptr;
    GElementKernel2 kernel2 = nullptr;
    // A kernel is handed out only while this still equals function. Replacing the function alone
    // therefore retires the old kernel without touching it.
    GBuiltinFunction kernelFunction = nullptr;   // the function the kernels belong to
};
// Sized so that kNodeUnaryMinus is the highest valid index.
std::array<GBuiltinEntry, kNodeUnaryMinus + 1> gBuiltins{};
// Set by InitBuiltinFunctions, which the registering and looking-up functions call before they
// touch the table.
bool gBuiltinsFilled = false;

// --- Element-wise application ------------------------------------------------------

template <typename F>
void RunElements(double* out, const double* x, size_t n, F f)
{
    // Element i is read before slot i is written, so out and x may be the same array, as they are
    // when ApplyKernel works in place.
    for (size_t i = 0; i < n; ++i)
        out[i] = f(x[i]);
}

// The kernel on the number, or on every element (the argument's column is taken over).
GTreeValue ApplyKernel(GTreeValue& argument, GElementKernel1 kernel)
{
    GTreeValue result;
    if (argument.scalar)
    {
        // A number is passed as an array of one element, so a kernel needs no separate case for
        // it.
        kernel(&result.number, &argument.number, 1);
        return result;
    }
    result.scalar = false;
    result.values = std::move(argument.values);
    // Input and output are the same storage here, so a kernel must not read an element again after
    // writing it.
    kernel(result.values.data(), result.values.data(), result.values.size());
    return result;
}

// The operators' pairing rule; a column that is no longer needed lends its
// storage to the result.
GTreeValue ApplyKernel(GTreeValue& left, GTreeValue& right, GElementKernel2 kernel)
{
    GTreeValue result;
    if (left.scalar && right.scalar)
    {
        // The two flags tell the kernel that the pointer leads to one number to be reused for all
        // rows, not to a column.
        kernel(&result.number, &left.number, &right.number, 1, true, true);
        return result;
    }
    result.scalar = false;
    if (!left.scalar && !right.scalar)
    {
        // Two columns pair up row by row to the length of the shorter one: 5 and 3 rows give 3.
        // The left storage is reused and cut to that length, while the right column is only read.
        const size_t n = std::min(left.values.size(), right.values.size());
        const double* y = right.values.data();
        result.values = std::move(left.values);
        result.values.resize(n);
        kernel(result.values.data(), result.values.data(), y, n, false, false);
        return result;
    }
    if (left.scalar)
    {
        // Here the output shares its storage with the second operand, so a kernel has to allow out
        // to equal y as well as x.
        result.values = std::move(right.values);
        kernel(result.values.data(), &left.number, result.values.data(), result.values.size(), true, false);
    }
    else
    {
        result.values = std::move(left.values);
        kernel(result.values.data(), result.values.data(), &right.number, result.values.size(), false, true);
    }
    return result;
}

// With the kernel as a template parameter, each instance is a separate function with the signature
// the table stores.
template <GElementKernel1 Kernel>
GTreeValue ApplyOne(GBuiltinArguments& a)
{
    return ApplyKernel(a.values[0], Kernel);
}

template <GElementKernel2 Kernel>
GTreeValue ApplyTwo(GBuiltinArguments& a)
{
    return ApplyKernel(a.values[0], a.values[1], Kernel);
}

// --- Elementary functions ---------------------------------------------------------------

// The nine trigonometric and hyperbolic functions; the angle flag is read once a run.
template <double (*Fn)(double)>
void TrigKernel(double* out, const double* x, size_t n)
{
    // The conversion happens before the call, so 90 in degree mode reaches Fn as half of pi. NaN
    // and infinities become NaN without calling Fn.
    if (GetUseRadians())
        RunElements(out, x, n, [](double v) { return std::isfinite(v) ? Fn(v) : kNaN; });
    else
        RunElements(out, x, n, [](double v) { return std::isfinite(v) ? Fn(v * kPi / 180.0) : kNaN; });
}

// asin, acos, atan: the argument as it is, the result in the angle unit.
template <double (*Fn)(double)>
void InverseTrigKernel(double* out, const double* x, size_t n)
{
    // Only the result is converted: the arcsine of 1 is 90 in degree mode. An argument outside the
    // domain, such as asin(2), comes out of the library function as NaN.
    if (GetUseRadians())
        RunElements(out, x, n, [](double v) { return std::isfinite(v) ? Fn(v) : kNaN; });
    else
        RunElements(out, x, n, [](double v) { return std::isfinite(v) ? ConvertRadiansToDegrees(Fn(v)) : kNaN; });
}

// The std functions are overloaded; these wrappers give the kernels one unambiguous address to use
// as a template argument.
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Sinh(double x) { return std::sinh(x); }
double Cosh(double x) { return std::cosh(x); }
double Tanh(double x) { return std::tanh(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }

void ExpKernel(double* out, const double* x, size_t n)
{
    RunElements(out, x, n, [](double v) { return std::isfinite(v) ? std::exp(v) : kNaN; });
}

// Zero and negative values give NaN, so the minus infinity that std::log returns for 0 never
// reaches a result.
void LnKernel(double* out, const double* x, size_t n)
{
    RunElements(out, x, n, [](double v) { return std::isfinite(v) && v > 0.0 ? std::log(v) : kNaN; });
}

void LogKernel(double* out, const double* x, size_t n)
{
    RunElements(out, x, n, [](double v) { return std::isfinite(v) && v > 0.0 ? std::log10(v) : kNaN; });
}

// Unlike the logarithms, zero is accepted here.
void SqrtKernel(double* out, const double* x, size_t n)
{
    RunElements(out, x, n, [](double v) { return std::isfinite(v) && v >= 0.0 ? std::sqrt(v) : kNaN; });
}

void AbsKernel(double* out, const double* x, size_t n)
{
    RunElements(out, x, n, [](double v) { return std::isfinite(v) ? std::fabs(v) : kNaN; });
}

void CeilKernel(double* out, const double* x, size_t n)
{
    RunElements(out, x, n, [](double v) { return std::isfinite(v) ? std::ceil(v) : kNaN; });
}

void FloorKernel(double* out, const double* x, size_t n)
{
    RunElements(out, x, n, [](double v) { return std::isfinite(v) ? std::floor(v) : kNaN; });
}

void RoundKernel(double* out, const double* x, size_t n)
{
    // Halves go up and not away from zero: 2.5 gives 3, but -2.5 gives -2, where std::round would
    // give -3.
    RunElements(out, x, n, [](double v) { return std::isfinite(v) ? std::floor(v + 0.5) : kNaN; });
}

// Toward zero; integer(0) is -0.  Infinities and NaN pass as they are.
void IntegerKernel(double* out, const double* x, size_t n)
{
    RunElements(out, x, n, [](double v) {
        if (!std::isfinite(v))
            return v;
        // Working on the magnitude makes negative values move toward zero: -2.7 gives -2, where a
        // plain floor gives -3.
        return v > 0.0 ? std::floor(std::fabs(v)) : -std::floor(std::fabs(v));
    });
}

// False for both infinities and also for NaN, because a comparison with NaN fails.
bool IsFiniteArgument(double x) { return std::fabs(x) <= std::numeric_limits<double>::max(); }

double PowerOf(double base, double exponent)
{
    // The test has to come before pow, which returns 1 for pow(1, NaN) and pow(NaN, 0). Here a
    // missing operand always gives a missing result.
    if (!IsFiniteArgument(base) || !IsFiniteArgument(exponent))
        return kNaN;
    return exponent == 2.0 ? base * base : std::pow(base, exponent);
}

// A square is one exact product, as pow gives it.
void PowerKernel(double* out, const double* x, const double* y, size_t n, bool xNumber, bool yNumber)
{
    // The short path for a column raised to the number 2. It must give the same results as
    // PowerOf, since other operand shapes take the loops below.
    if (yNumber && !xNumber && *y == 2.0)
    {
        // base - base is 0 for a finite base and NaN otherwise: no branch, so
        // the loop runs on vectors.
        for (size_t i = 0; i < n; ++i)
        {
            const double base = x[i];
            // For 3 this is 9 + 0; for infinity the bracket is NaN and so is the sum.
            // Floating-point options that let the compiler fold base - base to 0 would lose that.
            out[i] = base * base + (base - base);
        }
        return;
    }
    if (yNumber)
    {
        const double exponent = *y;
        for (size_t i = 0; i < n; ++i)
            out[i] = PowerOf(xNumber ? *x : x[i], exponent);
        return;
    }
    // Here y is a column, and out may be that same column when the base is a number. That works
    // because y[i] is read before out[i] is written.
    for (size_t i = 0; i < n; ++i)
        out[i] = PowerOf(xNumber ? *x : x[i], y[i]);
}

GTreeValue tv_atan2(GBuiltinArguments& a)
{
    const GTreeValue& y = a.values[0];
    const GTreeValue& x = a.values[1];
    const bool degrees = !GetUseRadians();
    auto inUnit = [degrees](double angle) { return degrees ? ConvertRadiansToDegrees(angle) : angle; };

    // A column y sets the length, whatever the length of x, and surplus rows of x are ignored.
    // This differs from the operators' rule of taking the shorter column. Only when y is a number
    // does x decide.
    const size_t rows = y.scalar ? (x.scalar ? 1 : x.values.size()) : y.values.size();
    auto yAt = [&y](size_t i) { return y.scalar ? y.number : y.values[i]; };
    // Rows past the end of a column x are missing.
    auto xAt = [&x](size_t i) { return x.scalar ? x.number : (i < x.values.size() ? x.values[i] : kNaN); };

    GTreeValue result;
    // One row gives a number as the result, even when an argument was a column with a single row.
    if (rows == 1)
    {
        const double yy = yAt(0), xx = xAt(0);
        result.number = std::isfinite(yy) && std::isfinite(xx) ? inUnit(std::atan2(yy, xx)) : kNaN;
        return result;
    }
    result.scalar = false;
    result.values.resize(rows);
    for (size_t i = 0; i < rows; ++i)
    {
        const double yy = yAt(i), xx = xAt(i);
        double angle = kNaN;
        if (std::isfinite(yy) && std::isfinite(xx) && xx != 0.0)
        {
            // The angle is first found for the absolute ratio, then the signs place it in its
            // quadrant. For y = 1 and x = -1, 45 degrees becomes 180 - 45 = 135; for y = -1 and x
            // = -1 it becomes 45 - 180 = -135.
            const double t = std::atan(std::fabs(yy / xx));
            if (yy > 0.0)
                angle = xx > 0.0 ? t : kPi - t;
            else if (yy < 0.0)
                angle = xx < 0.0 ? t - kPi : -t;
            else
                angle = t;
            angle = inUnit(angle);
        }
        result.values[i] = angle;
    }
    return result;
}

// A number counts one row; a column with no rows gives NaN.
GTreeValue tv_numRows(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    GTreeValue result;
    if (v.scalar)
        result.number = 1.0;
    else
    {
        // A text column keeps its rows in texts, so the count has to come from there.
        const size_t rows = v.text ? v.texts.size() : v.values.size();
        result.number = rows == 0 ? kNaN : double(rows);
    }
    return result;
}

// The four-argument node: always the number 0.
GTreeValue tv_TTest(GBuiltinArguments&) { return GTreeValue(); }

// --- Logic functions -----------------------------------------------------------------

bool IsTruthValue(double v) { return v == 0.0 || v == 1.0; }

// Both arguments (NOT: the first) must be columns; a failed check leaves the number 0.
template <typename Op>
GTreeValue ApplyLogic(GBuiltinArguments& a, int32_t code, bool binary, Op op)
{
    GTreeValue result;
    cppstring message;
    // Only the first wrong argument is reported. The message also serves as the failure flag
    // below.
    if (a.values[0].scalar)
        message = FormatArgumentError(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", GetOrdinalKey(1));
    else if (binary && a.values[1].scalar)
        message = FormatArgumentError(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", GetOrdinalKey(2));
    if (!message.empty())
    {
        SetEvaluationErrorForCode(message, code);
        return result;
    }
    const std::vector<double>& p = a.values[0].values;
    // For NOT, q is the same column as p, so the length and truth tests below need no special
    // case.
    const std::vector<double>& q = binary ? a.values[1].values : p;
    const size_t n = std::min(p.size(), q.size());
    result.scalar = false;
    result.values.resize(n);
    // Both rows must hold 0 or 1 before the operation is applied. 1 OR 5 is therefore NaN,
    // although the first operand alone would decide it.
    for (size_t i = 0; i < n; ++i)
        result.values[i] = IsTruthValue(p[i]) && IsTruthValue(q[i]) ? op(p[i] == 1.0, q[i] == 1.0) : kNaN;
    return result;
}

// The node code is passed along so that an argument error can name the function.
GTreeValue tv_AND(GBuiltinArguments& a)
{
    return ApplyLogic(a, kNodeAnd, true, [](bool p, bool q) { return p && q ? 1.0 : 0.0; });
}

GTreeValue tv_OR(GBuiltinArguments& a)
{
    return ApplyLogic(a, kNodeOr, true, [](bool p, bool q) { return p || q ? 1.0 : 0.0; });
}

GTreeValue tv_XOR(GBuiltinArguments& a)
{
    return ApplyLogic(a, kNodeXor, true, [](bool p, bool q) { return p != q ? 1.0 : 0.0; });
}

GTreeValue tv_NOT(GBuiltinArguments& a)
{
    return ApplyLogic(a, kNodeNot, false, [](bool p, bool) { return p ? 0.0 : 1.0; });
}
}

// --- The table ---------------------------------------------------------------------------

void RegisterBuiltinFunction(int32_t code, GBuiltinFunction function)
{
    OSAssert(code >= 0 && size_t(code) < gBuiltins.size(), "GMathEngineBuiltins", "RegisterBuiltinFunction",
             __LINE__, L"no such node code");
    // Fills the table first, so that a function registered from elsewhere replaces the family's
    // entry and is not overwritten by a later fill.
    InitBuiltinFunctions();
    // The kernels in the entry are left alone; they are withheld from now on if the function
    // differs from the one they were registered with.
    gBuiltins[size_t(code)].function = function;
}

GBuiltinFunction GetBuiltinFunction(int32_t code)
{
    InitBuiltinFunctions();
    // An unknown code is answered with null here, while registering one trips the assertion.
    if (code < 0 || size_t(code) >= gBuiltins.size())
        return nullptr;
    return gBuiltins[size_t(code)].function;
}

// Call this after RegisterBuiltinFunction for the same code, because it ties the kernel to the
// function in place at that moment. In the reverse order the kernel is withheld as belonging to
// another function.
void RegisterElementKernel(int32_t code, GElementKernel1 kernel)
{
    OSAssert(code >= 0 && size_t(code) < gBuiltins.size(), "GMathEngineBuiltins", "RegisterElementKernel",
             __LINE__, L"no such node code");
    InitBuiltinFunctions();
    GBuiltinEntry& entry = gBuiltins[size_t(code)];
    entry.kernel1 = kernel;
    entry.kernel2 = nullptr;
    entry.kernelFunction = entry.function;
}

// The two-operand counterpart, selected by the kernel's type; the same order of registration
// applies.
void RegisterElementKernel(int32_t code, GElementKernel2 kernel)
{
    OSAssert(code >= 0 && size_t(code) < gBuiltins.size(), "GMathEngineBuiltins", "RegisterElementKernel",
             __LINE__, L"no such node code");
    InitBuiltinFunctions();
    GBuiltinEntry& entry = gBuiltins[size_t(code)];
    entry.kernel1 = nullptr;
    entry.kernel2 = kernel;
    entry.kernelFunction = entry.function;
}

GElementKernel1 GetElementKernel1(int32_t code)
{
    InitBuiltinFunctions();
    if (code < 0 || size_t(code) >= gBuiltins.size())
        return nullptr;
    const GBuiltinEntry& entry = gBuiltins[size_t(code)];
    // The null test matters for a kernel registered without a function, where both pointers are
    // null and would compare equal. A code that has a two-operand kernel gives null here.
    return entry.function != nullptr && entry.function == entry.kernelFunction ? entry.kernel1 : nullptr;
}

GElementKernel2 GetElementKernel2(int32_t code)
{
    InitBuiltinFunctions();
    if (code < 0 || size_t(code) >= gBuiltins.size())
        return nullptr;
    const GBuiltinEntry& entry = gBuiltins[size_t(code)];
    return entry.function != nullptr && entry.function == entry.kernelFunction ? entry.kernel2 : nullptr;
}

void InitBuiltinFunctions()
{
    // Also ends the nested calls: each family registers through functions that call back into this
    // one.
    if (gBuiltinsFilled)
        return;
    // Set first: the families register through RegisterBuiltinFunction.
    gBuiltinsFilled = true;
    // The families run in this order, so if two of them registered the same code the later one
    // would win.
    RegisterElementaryBuiltins();
    RegisterLogicBuiltins();
    RegisterDerivativeBuiltins();
    RegisterStatisticsBuiltins();
    RegisterIntegralBuiltins();
    RegisterDistanceBuiltins();
    RegisterPhotogateBuiltins();
    RegisterSequenceBuiltins();
    RegisterRateBuiltins();
    RegisterBloodPressureBuiltins();
    RegisterLookupBuiltins();
}

void RegisterElementaryBuiltins()
{
    // Pairs each function with the kernel it wraps, so that both are registered from one row and
    // cannot drift apart.
    struct One
    {
        int32_t code;
        GBuiltinFunction function;
        GElementKernel1 kernel;
    };
    const One ones[] = {
        {kNodeSin, ApplyOne<TrigKernel<Sin>>, TrigKernel<Sin>},
        {kNodeCos, ApplyOne<TrigKernel<Cos>>, TrigKernel<Cos>},
        {kNodeTan, ApplyOne<TrigKernel<Tan>>, TrigKernel<Tan>},
        {kNodeSinh, ApplyOne<TrigKernel<Sinh>>, TrigKernel<Sinh>},
        {kNodeCosh, ApplyOne<TrigKernel<Cosh>>, TrigKernel<Cosh>},
        {kNodeTanh, ApplyOne<TrigKernel<Tanh>>, TrigKernel<Tanh>},
        {kNodeAsin, ApplyOne<InverseTrigKernel<Asin>>, InverseTrigKernel<Asin>},
        {kNodeAcos, ApplyOne<InverseTrigKernel<Acos>>, InverseTrigKernel<Acos>},
        {kNodeAtan, ApplyOne<InverseTrigKernel<Atan>>, InverseTrigKernel<Atan>},
        {kNodeExp, ApplyOne<ExpKernel>, ExpKernel},
        {kNodeLn, ApplyOne<LnKernel>, LnKernel},
        {kNodeLog, ApplyOne<LogKernel>, LogKernel},
        {kNodeSqrt, ApplyOne<SqrtKernel>, SqrtKernel},
        {kNodeAbs, ApplyOne<AbsKernel>, AbsKernel},
        {kNodeCeil, ApplyOne<CeilKernel>, CeilKernel},
        {kNodeFloor, ApplyOne<FloorKernel>, FloorKernel},
        {kNodeRound, ApplyOne<RoundKernel>, RoundKernel},
        {kNodeInteger, ApplyOne<IntegerKernel>, IntegerKernel},
    };
    for (const One& one : ones)
    {
        // The function goes first, since registering the kernel records the function found in the
        // entry.
        RegisterBuiltinFunction(one.code, one.function);
        RegisterElementKernel(one.code, one.kernel);
    }
    RegisterBuiltinFunction(kNodePower, ApplyTwo<PowerKernel>);
    RegisterElementKernel(kNodePower, PowerKernel);
    // This and the next two get no kernel, so GetElementKernel1 and GetElementKernel2 return null
    // for them and callers have to use the function.
    RegisterBuiltinFunction(kNodeAtan2, tv_atan2);
    RegisterBuiltinFunction(kNodeNumRows, tv_numRows);
    RegisterBuiltinFunction(kNodeTTest, tv_TTest);
}

void RegisterLogicBuiltins()
{
    RegisterBuiltinFunction(kNodeAnd, tv_AND);
    RegisterBuiltinFunction(kNodeOr, tv_OR);
    RegisterBuiltinFunction(kNodeNot, tv_NOT);
    RegisterBuiltinFunction(kNodeXor, tv_XOR);
}

// --- Argument errors --------------------------------------------------------------------

cppstring FormatArgumentError(const wchar_t* kindKey, const wchar_t* ordinalKey)
{
    // Fills in only the position of the argument. The placeholder for the function name is
    // replaced later, in SetEvaluationError. Without an ordinal key the position's placeholder is
    // replaced by nothing.
    cppstring text = GetStringByKey(kindKey);
    return ReplaceAll(text, GetStringByKey(L"IDSX_WRONG_ARGUMENT_NUMBER_SUB"),
                      ordinalKey != nullptr ? GetStringByKey(ordinalKey) : cppstring());
}

const wchar_t* GetOrdinalKey(int position)
{
    static const wchar_t* const kOrdinals[] = {L"IDSX_FIRST", L"IDSX_SECOND_NUM", L"IDSX_THIRD", L"IDSX_FOURTH",
                                               L"IDSX_FIFTH", L"IDSX_SIXTH",      L"IDSX_SEVENTH"};
    // Positions count from 1. Position 0 or 8 gives null, which FormatArgumentError accepts.
    return position >= 1 && position <= 7 ? kOrdinals[position - 1] : nullptr;
}

void SetEvaluationError(const cppstring& message, const wchar_t* functionKey)
{
    // An empty message leaves an earlier error text in place, whereas a non-empty one overwrites
    // it.
    if (message.empty())
        return;
    gEvaluationErrorText = ReplaceAll(message, GetStringByKey(L"IDSX_WRONG_ARGUMENT_SUB"),
                                      functionKey != nullptr ? GetStringByKey(functionKey) : cppstring());
}

void SetEvaluationErrorForCode(const cppstring& message, int32_t code)
{
    // The function name key is preferred; the English name key is used only when there is none. If
    // both are lacking, the name's placeholder is replaced by nothing.
    const wchar_t* key = GetFunctionNameKey(code);
    if (key != nullptr)
    {
        SetEvaluationError(message, key);
        return;
    }
    const cppstring englishKey = GetFunctionEnglishNameKey(code);
    // The pointer from c_str is valid only while englishKey lives, which covers this call.
    SetEvaluationError(message, englishKey.empty() ? nullptr : englishKey.c_str());
}

// --- Angles and pairing -----------------------------------------------------------------

double EvaluateTrigInAngleMode(double x, double (*fn)(double))
{
    // Works on one value and gives the same results as TrigKernel, but reads the angle flag on
    // each call. In degree mode fn receives radians, so 180 arrives as pi.
    if (!std::isfinite(x))
        return kNaN;
    return GetUseRadians() ? fn(x) : fn(x * kPi / 180.0);
}

GTreeValue PairElementwise(const GTreeValue& left, const GTreeValue& right, double (*op)(double, double))
{
    GTreeValue result;
    if (left.scalar && right.scalar)
    {
        result.number = op(left.number, right.number);
        return result;
    }
    result.scalar = false;
    // The same pairing rule as ApplyKernel: a number with a column of 4 rows gives 4, and columns
    // of 5 and 3 rows give 3. The operands are const here, so the result gets storage of its own.
    const size_t n = left.scalar ? right.values.size()
                                 : (right.scalar ? left.values.size() : std::min(left.values.size(), right.values.size()));
    result.values.resize(n);
    for (size_t i = 0; i < n; ++i)
        result.values[i] = op(left.scalar ? left.number : left.values[i], right.scalar ? right.number : right.values[i]);
    return result;
}
