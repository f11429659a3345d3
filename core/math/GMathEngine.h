// Equation texts between their displayed form (localized function and
// constant names, the user's decimal separator, quoted column names) and the
// stored form the parser reads (English names, "." as decimal point); the
// clean-up of model equations; and the checks of typed equations.
//
// Parts that must survive a conversion (quoted column names, function names
// with their "(") stand in as numbered tokens while it runs.
#pragma once

#include <cstddef>
#include <vector>

#include "core/foundation/cppstring.h"

// "(", "*", "+", "-", "/", "^" and ",".
bool IsOperatorOrOpen(wchar_t c);
// a to z, A to Z and 0 to 9.
bool IsAsciiAlphanumeric(wchar_t c);

// The localized function names, each with its "(", longest first.
std::vector<cppstring> GetFunctionNameList();
// "\"?k\"" and "\";k\"".
cppstring FunctionToken(size_t k);
cppstring ColumnToken(size_t k);

// Every quoted known column name, plain names first, then full names, is
// replaced by its column token (tokenize set) or removed; the list receives
// every quoted name in token order.  Without a data world nothing is known.
cppstring ReplaceColumnNames(const cppstring& text, std::vector<cppstring>* columnNames, bool tokenize);
cppstring RestoreColumnNames(const cppstring& text, const std::vector<cppstring>& columnNames);
cppstring TokenizeFunctionNames(const cppstring& text);
cppstring RestoreFunctionNames(const cppstring& text);

// Displayed form to stored form, and back.
cppstring NormalizeExpressionText(const cppstring& text);
cppstring PrepareEquationText(const cppstring& text);
// Cleans a model equation in place: with the model flag, "*" for implied
// products next to the variable (its first character, in either case) and
// before "("; blanks after argument commas.
void FixupEquationString(cppstring* text, int modelFlag, const cppstring& variableName);

// --- Checks: a message, empty when the text passes -------------------------------

cppstring CheckExpressionNotEmpty(const cppstring& expression);
// Empty, quotes, quoted names, parentheses: the first failing check speaks.
cppstring CheckExpressionText(const cppstring& expression);
cppstring CheckMatchedQuotes(const cppstring& text);
cppstring CheckQuotedColumnNames(const cppstring& text);
cppstring CheckParentheses(const cppstring& text);
// A fit model: not empty, no quotes, parentheses, parses, at most six
// coefficients, only functions a model can hold, uses the variable, has a
// coefficient.
cppstring ValidateModelEquation(const cppstring& equation, const cppstring& variableName);

// --- Built-in functions of whole-column evaluation ------------------------------
//
// Contract: every built-in is a GBuiltinFunction registered under its node code
// with RegisterBuiltinFunction; it takes the evaluated arguments in the order
// written and returns a new value (a failed check: the value its rules name,
// usually scalar NaN, and SetEvaluationError).  It never throws for a bad argument.
// The arguments are the evaluator's temporaries, dropped after the call: a
// built-in may move a column out of one it reads no more, and changes no other.
// A code without a function is a bad node to the evaluator (trace, value unchanged).

#include <cstdint>
#include <functional>
#include <utility>

class GTreeValue;

struct GBuiltinArguments
{
    GTreeValue* values = nullptr;   // one per child of the function node
    size_t count = 0;
    // dataSets, analysis (first) and ElectrophoresisInterpolate (first two):
    // the column IDs read from the names of those column-reference arguments.
    uint32_t columnIDs[2] = {0, 0};
};
typedef GTreeValue (*GBuiltinFunction)(GBuiltinArguments& arguments);

// A second registration of a code replaces the first; null empties it.
void RegisterBuiltinFunction(int32_t code, GBuiltinFunction function);
// Null for a code without a function.
GBuiltinFunction GetBuiltinFunction(int32_t code);

// An element-wise built-in may also hand the evaluator its element kernel:
// out[i] = f(x[i]) (one argument) or f(x[i], y[i]) (two; with xNumber, x points
// to one number that stands for every x[i], and likewise y), out possibly x or
// y.  The evaluator then runs expressions of such functions and the operators
// block by block.  A kernel gives exactly what its function gives, element by
// element; it counts for the function registered when the kernel was, and for
// no other.
typedef void (*GElementKernel1)(double* out, const double* x, size_t n);
typedef void (*GElementKernel2)(double* out, const double* x, const double* y, size_t n, bool xNumber,
                                bool yNumber);
void RegisterElementKernel(int32_t code, GElementKernel1 kernel);
void RegisterElementKernel(int32_t code, GElementKernel2 kernel);
// Null unless the code's current function came with such a kernel.
GElementKernel1 GetElementKernel1(int32_t code);
GElementKernel2 GetElementKernel2(int32_t code);
// Fills the table once (every family below); the evaluator calls it before
// its first evaluation, later calls do nothing.
void InitBuiltinFunctions();

// The families' registration functions, each defined in its family's file and
// called from InitBuiltinFunctions (a new family adds its line here).
void RegisterElementaryBuiltins();     // ^ as code 4, 5-20, 29, 30, 73 and 54, 81
void RegisterLogicBuiltins();          // 74-77
void RegisterDerivativeBuiltins();     // 43-49 (GMathEngineDerivatives.cpp)
void RegisterStatisticsBuiltins();     // 21, 22, 31-39, 42, 51, 78 (GMathEngineStatistics.cpp)
void RegisterIntegralBuiltins();       // 50, 59, 72 (GMathEngineIntegral.cpp)
void RegisterDistanceBuiltins();       // 79, 80 (GMathEngineDistance.cpp)
void RegisterPhotogateBuiltins();      // 61-69 (GMathEnginePhotogate.cpp)
void RegisterSequenceBuiltins();       // 55-58, 60 (GMathEngineSequence.cpp)
void RegisterRateBuiltins();           // 52, 53, 70, 71 (GMathEngineRate.cpp)
void RegisterBloodPressureBuiltins();  // 23-28 (GMathEngineBloodPressure.cpp)
void RegisterLookupBuiltins();         // 40, 41, 82 (GMathEngineLookup.cpp)

// Argument errors.  The kind key's text with the ordinal key's text in place of
// the IDSX_WRONG_ARGUMENT_NUMBER_SUB text.
cppstring FormatArgumentError(const wchar_t* kindKey, const wchar_t* ordinalKey);
// IDSX_FIRST, IDSX_SECOND_NUM, ... IDSX_SEVENTH for positions 1 to 7; null otherwise.
const wchar_t* GetOrdinalKey(int position);
// Replaces gEvaluationErrorText with the message, the function's name text in
// place of the IDSX_WRONG_ARGUMENT_SUB text.  Nothing for an empty message.
void SetEvaluationError(const cppstring& message, const wchar_t* functionKey);
// The same with the display-name key of the node code.
void SetEvaluationErrorForCode(const cppstring& message, int32_t code);

// fn(x), x first converted from degrees unless the angle flag says radians;
// NaN for a NaN or infinite x.
double EvaluateTrigInAngleMode(double x, double (*fn)(double));
// The document's process-wide angle flag (true radians, the initial value),
// kept by GDocument (GDocumentSettings.cpp); its reader GetUseRadians is
// declared in GUtils.h.
void SetUseRadians(bool radians);

// The operators' pairing rule with an operation of two doubles: a number for
// two numbers, else a column up to the shorter length (source column 0).
GTreeValue PairElementwise(const GTreeValue& left, const GTreeValue& right, double (*op)(double, double));

// Column names offered for an expression of the target columns (or of new
// columns in the data sets when there are no targets): full names of the data
// world's columns that make no circular reference.
std::vector<cppstring> GetColumnNames(const std::vector<uint32_t>& targetColumnIDs,
                                      const std::vector<uint32_t>& dataSetIDs);

// --- Numeric routines of the built-in families ----------------------------------
//
// The built-ins of the families above live in core/math/GMathEngine<Family>.cpp;
// these are the routines they share or that other parts of the program call.

// A chain of argument checks: the first failing test keeps its message, the
// later ones are not made; Report publishes it under the code's name.
class GArgumentChecks
{
public:
    explicit GArgumentChecks(int32_t code) : fCode(code) {}
    // The argument at the position (1 to 7) must be a column / a number.
    GArgumentChecks& Column(const GTreeValue& value, int position);
    GArgumentChecks& Number(const GTreeValue& value, int position);
    // A failed test of the kind key for the position (ordinal key given
    // directly, for the few checks that name it otherwise).
    GArgumentChecks& Fail(bool failed, const wchar_t* kindKey, int position);
    GArgumentChecks& FailWithOrdinal(bool failed, const wchar_t* kindKey, const wchar_t* ordinalKey);
    bool Passed() const { return fMessage.empty(); }
    // True when every test passed; otherwise sets the evaluation error.
    bool Report() const;

private:
    int32_t fCode;
    cppstring fMessage;
};

// Usable rows (x and y both finite, of the first min(sizes) rows) appended to
// the outputs, with the count of rows dropped just before each kept one.
// Every output must be given.
void StripOutNANs(const std::vector<double>& x, const std::vector<double>& y, std::vector<double>* xOut,
                  std::vector<double>* yOut, std::vector<uint32_t>* gaps);
// The slope at the row: the weighted mean of the symmetric difference
// quotients over (points - 1) / 2 distances, clipped to the rows; NaN for
// fewer than 3 points, a zero x step or a row outside the data.
double WeightedDerivativeAt(const std::vector<double>& x, const std::vector<double>& y, uint32_t row,
                            uint32_t points);
struct GDerivativePoint
{
    double x;
    double y;
};
double WeightedDerivativeAtPoint(const std::vector<GDerivativePoint>& points, uint32_t row, uint32_t window);
// The weighted derivative of y by x at every usable row, missing rows NaN in
// place, ending at the last usable row.
std::vector<double> DerivativeColumn(const std::vector<double>& y, const std::vector<double>& x, uint32_t points);
// Savitzky-Golay smoothing (order 0) or derivative (1, 2) of y over x with a
// polynomial of the degree in a window of about the points given; missing rows
// NaN in place; empty for no more usable rows than the degree or a window
// below 2.
std::vector<double> SavitzkyGolayColumn(const std::vector<double>& x, const std::vector<double>& y, uint32_t window,
                                        int degree, int order);

// Bin centres and counts of the finite values on the grid of edges
// start + k |width|; values within |width|/1e9 below an edge count above it.
// Both empty for a width or start that is not finite, no finite value, or a
// grid of 100000 bins or more.
std::pair<std::vector<double>, std::vector<double>> histogram(double width, double start,
                                                              const std::vector<double>& values);
// Frequencies and amplitudes of the spectrum (GNumericalMethods.h flags);
// both empty unless each input holds at least two values.
std::pair<std::vector<double>, std::vector<double>> ComputeFFT(const std::vector<double>& times,
                                                               const std::vector<double>& values, uint32_t flags);

// Cycles per unit of the times of the values in rows first to last: the
// alternating peaks above and troughs below the two percentages of the range,
// counted from the second extreme to the second-to-last; 0 for a range not
// above the minimum, fewer than four extremes or rows outside the data.  The
// extreme rows go to the list when one is given (not when the range is too
// small).
double PeakRate(const std::vector<double>& values, const std::vector<double>& times, double percentA, double percentB,
                double minimumRange, uint32_t first, uint32_t last, std::vector<uint32_t>* extremes = nullptr);

// a - b floor(a / b): the sign of b; NaN when either is not finite or b is 0.
double FloorModulo(double a, double b);

// The photogate scan behind the nine timing built-ins: each first-state event
// of the first state column opens an interval that the next second-state
// event of the second closes (after passing over passOver of them); the
// difference or the mid time stands at the closing row, NaN elsewhere.  The
// pendulum passes one state column as both.  Argument errors name the code.
GTreeValue PhotogateEventTimes(double firstState, double secondState, bool difference, uint32_t passOver,
                               const GTreeValue& times, const GTreeValue& first, const GTreeValue& second,
                               int32_t code);

// step (start, increment, count, first row, gap rows): the arithmetic
// sequence with ceil(first row) - 1 empty rows before it and ceil(gap) after
// each value, every value rounded to the decimals of start and increment;
// argument errors as the built-in reports them (scalar NaN), also past
// 1000000 rows.  Column generation calls it with the same five values.
GTreeValue tv_step(const GTreeValue& start, const GTreeValue& increment, const GTreeValue& count,
                   const GTreeValue& firstRow, const GTreeValue& gap);

// rate over the complete rows of the values and times: a window of the width
// (0 or less: a tenth of the time span) slides by the step (off when 0, NaN
// or not below the width) and PeakRate of each window stands at the row that
// ends it; empty for less than one window of time.
GTreeValue RateColumn(const std::vector<double>& values, const std::vector<double>& times, double width,
                      double percentA, double percentB, double minimumRange, double step);

// The oscillometric analysis of a cuff recording (pressures p over times t):
// each wanted output (null: not wanted) gets systolic, diastolic and mean
// arterial pressure, the pulse per minute, the oscillation signal and its
// peaks.  The numbers start as NaN; the columns are replaced only when the
// analysis finds its largest peak.  Tuning values come from the IDSX_BP_
// settings; failures leave trace lines only.
void FindSystolicAndDiastolic(const std::vector<double>& p, const std::vector<double>& t, double* systolic,
                              double* diastolic, double* pulse, double* meanPressure, std::vector<double>* oscillations,
                              std::vector<double>* oscillatoryPeaks);

// ElectrophoresisInterpolate's way to the curve fits: the fitted function of
// the first curve-fit box, in page order, whose trace shows the y column over
// the x column.  The graph helpers install it; without it no box is found.
typedef std::function<bool(uint32_t xColumnID, uint32_t yColumnID, std::function<double(double)>* fit)>
    GCurveFitFinder;
void SetCurveFitFinder(GCurveFitFinder finder);
