// Expression trees: the nodes every equation of the program is held in, the
// constructors the parser and the symbolic derivative build them with, the
// walks that ask a tree what it reads, and the text a tree prints as.
//
// Main thread only: the node constructors of the parser record every node in
// one process-wide list, so parses never overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/cppstring.h"

// Node type codes.  Functions run from kNodeSin to kNodeElectrophoresisInterpolate.
enum : int32_t
{
    kNodeUnset = -1,
    kNodePlus = 0,
    kNodeMinus = 1,
    kNodeTimes = 2,
    kNodeDivide = 3,
    kNodePower = 4,
    kNodeSin = 5,
    kNodeCos = 6,
    kNodeTan = 7,
    kNodeExp = 8,
    kNodeLn = 9,
    kNodeLog = 10,
    kNodeAsin = 11,
    kNodeAcos = 12,
    kNodeAtan = 13,
    kNodeAtan2 = 14,
    kNodeSqrt = 15,
    kNodeSinh = 16,
    kNodeCosh = 17,
    kNodeTanh = 18,
    kNodeAbs = 19,
    kNodeCeil = 20,
    kNodeCollapse = 21,
    kNodeCollapseIndirect = 22,
    kNodeSystolic = 23,
    kNodeDiastolic = 24,
    kNodePulse = 25,
    kNodeMeanArterialPressure = 26,
    kNodeOscillations = 27,
    kNodeOscillatoryPeaks = 28,
    kNodeFloor = 29,
    kNodeRound = 30,
    kNodeSum = 31,
    kNodeMean = 32,
    kNodeMedian = 33,
    kNodeStddev = 34,
    kNodeModulo = 35,
    kNodeMin2 = 36,
    kNodeMax2 = 37,
    kNodeMin = 38,
    kNodeMax = 39,
    kNodeDataSets = 40,
    kNodeAnalysis = 41,
    kNodeSmoothAve = 42,
    kNodeSmoothSG = 43,
    kNodeDerivative = 44,
    kNodeDerivativeSG = 45,
    kNodeSecondDerivative = 46,
    kNodeSecondDerivativeSG = 47,
    kNodeDerivativeTimeShift = 48,
    kNodeSecondDerivativeTimeShift = 49,
    kNodeIntegral = 50,
    kNodeDelta = 51,
    kNodeRate = 52,
    kNodeBeatsPerMinute = 53,
    kNodeNumRows = 54,
    kNodeStep = 55,
    kNodeStepColumnBased = 56,
    kNodeRandInt = 57,
    kNodeRandReal = 58,
    kNodeSubset = 59,
    kNodeConstant = 60,
    kNodeBlockedToBlocked = 61,
    kNodeBlockedToUnblocked = 62,
    kNodeUnblockedToBlocked = 63,
    kNodeUnblockedToUnblocked = 64,
    kNodeBlockedMidTimes = 65,
    kNodeBlockedToUnblockedMidTimes = 66,
    kNodeUnblockedToBlockedMidTimes = 67,
    kNodeUnblockedMidTimes = 68,
    kNodePendulumPeriod = 69,
    kNodeCountEventsOverTimeX = 70,
    kNodeCountEventsOverTimeY = 71,
    kNodeInterpolate = 72,
    kNodeInteger = 73,
    kNodeAnd = 74,
    kNodeOr = 75,
    kNodeNot = 76,
    kNodeXor = 77,
    kNodeValue = 78,
    kNodeGreatCircleDistance = 79,
    kNodeStraightLineDistance = 80,
    kNodeTTest = 81,
    kNodeElectrophoresisInterpolate = 82,
    kNodeCoefficient1 = 83,   // up to kNodeCoefficient6: the six coefficient kinds
    kNodeCoefficient6 = 88,
    kNodeVariable = 89,
    kNodeNumber = 90,       // a literal, or with a name "z<index>" a user parameter
    kNodeColumn = 91,       // name: marker "!" or "@" and the column's ID
    kNodeParentheses = 92,
    kNodeUnaryMinus = 93
};

constexpr int32_t kFirstFunctionNode = kNodeSin;
constexpr int32_t kLastFunctionNode = kNodeElectrophoresisInterpolate;
constexpr int kMaxCoefficients = 6;

// One node.  A node owns neither its children nor its parent: a whole tree
// is freed with DeleteTree.
class GTreeNode
{
public:
    GTreeNode() = default;
    GTreeNode(int32_t type, double value, const std::string& name);
    // Shallow: takes over the same children and parent pointers.
    GTreeNode(const GTreeNode& other);
    GTreeNode& operator=(const GTreeNode&) = delete;
    virtual ~GTreeNode();

    // Null when the index is out of range.
    GTreeNode* GetChild(size_t index) const { return index < children.size() ? children[index] : nullptr; }
    // Child 1 when the given node is child 0, else child 0.
    GTreeNode* GetOtherChild(const GTreeNode* child) const;

    int32_t type = kNodeUnset;
    double value = 0.0;       // a number; a column reference's column ID
    std::string name;         // UTF-8
    std::vector<GTreeNode*> children;
    GTreeNode* parent = nullptr;
};

// --- What a tree reads of the current document -------------------------------
//
// The document's derivative and smoothing widths and its user parameters, in
// list order.  Without a link the defaults hold: 7 points each, no parameters.
struct GTreeDocumentLink
{
    std::function<uint32_t()> derivativePoints;
    std::function<uint32_t()> smoothingPoints;
    std::function<size_t()> userParameterCount;
    std::function<cppstring(size_t index)> userParameterName;
    std::function<double(size_t index)> userParameterValue;
};
void SetTreeDocumentLink(const GTreeDocumentLink& link);
uint32_t GetDocumentDerivativePoints();
uint32_t GetDocumentSmoothingPoints();
size_t GetDocumentUserParameterCount();
// Empty and 0 outside the list.
cppstring GetDocumentUserParameterName(size_t index);
double GetDocumentUserParameterValue(size_t index);
// The index of the last parameter with exactly that name; -1 when none.
int32_t GetDocumentUserParameterIndex(const cppstring& name);

// --- Construction for the parser -----------------------------------------
//
// Each new node is appended to gParseNodeRegistry; the parser empties the list
// before a parse and frees every node in it after a failed one.

extern std::vector<GTreeNode*> gParseNodeRegistry;

GTreeNode* NewNumberNode(double value, const std::string& name);
// Value: the ID the token names; name: the whole token.
GTreeNode* NewColumnNode(const std::string& token);
// The decimal number after the first byte (leading blanks passed over); 0
// without digits, for a text of fewer than two bytes, or for a number past
// the largest object ID (2^32 - 1).
unsigned long ParseColumnReferenceID(const std::string& text);
// A name "z<index>" of an existing user parameter becomes a number node with
// the parameter's value; any other name a node of the kind.
GTreeNode* NewIdentifierNode(int32_t kind, const std::string& name);
GTreeNode* NewPlusNode(GTreeNode* left, GTreeNode* right);
GTreeNode* NewMinusNode(GTreeNode* left, GTreeNode* right);
GTreeNode* NewTimesNode(GTreeNode* left, GTreeNode* right);
GTreeNode* NewDivideNode(GTreeNode* left, GTreeNode* right);
GTreeNode* NewPowerNode(GTreeNode* left, GTreeNode* right);
// A function node of the code with its arguments in order.
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1);
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2);
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3);
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3, GTreeNode* a4);
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3, GTreeNode* a4, GTreeNode* a5);
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3, GTreeNode* a4, GTreeNode* a5,
                           GTreeNode* a6);
GTreeNode* NewFunctionNode(int32_t code, GTreeNode* a1, GTreeNode* a2, GTreeNode* a3, GTreeNode* a4, GTreeNode* a5,
                           GTreeNode* a6, GTreeNode* a7);
GTreeNode* NewParenthesesNode(GTreeNode* child);
GTreeNode* NewUnaryMinusNode(GTreeNode* child);

// --- Construction for the symbolic derivative (not registered) --------------

GTreeNode* NewFirstPowerNode(GTreeNode* node);   // node ^ 1
GTreeNode* NewSquareNode(GTreeNode* node);       // node ^ 2
GTreeNode* NewReciprocalNode(GTreeNode* node);   // 1 / node
GTreeNode* NewNegatedNode(GTreeNode* node);      // -1 * node
// A deep copy whose root has the given parent; null for null.
GTreeNode* CopyTree(GTreeNode* parent, const GTreeNode* node);

// --- Structure and queries ----------------------------------------------------
//
// Walks go depth first, a node before its children; a null tree does nothing.

void AddChild(GTreeNode* node, GTreeNode* child);
// The whole subtree, children first.
void DeleteTree(GTreeNode* root);

bool IsOperator(const GTreeNode* node);                     // 0-4
bool IsDifferentiableFunction(const GTreeNode* node);       // 5-13, 15-18
bool IsNonDifferentiableFunction(const GTreeNode* node);    // 19-82
// Clears the flag when a node is unset; never sets it.
void IsTreeValid(const GTreeNode* root, bool* valid);
// Set the flag when a variable node / a dataSets or analysis node is there.
void ContainsVariable(const GTreeNode* root, bool* found);
void ContainsDataSetFunction(const GTreeNode* root, bool* found);
// The last match in pre-order, not looking below a match; the out value is
// left alone when nothing matches.
void FindNodeOfType(int32_t code, GTreeNode* root, GTreeNode** found);
// Every match in pre-order, matches inside matches included.
void CollectNodesOfType(int32_t code, GTreeNode* root, std::vector<GTreeNode*>* nodes);
void CollectDataSetFunctionNodes(GTreeNode* root, std::vector<GTreeNode*>* nodes);
// At most one node per coefficient kind, in code order (the list is emptied first).
void CollectCoefficientNodes(GTreeNode* root, std::vector<GTreeNode*>* nodes);
// Appends the IDs of the columns the tree reads; a dataSets or analysis call
// reads every column named like its column (0 for a reference to no column).
void GetColumnIDs(const GTreeNode* root, std::vector<uint32_t>* ids);
// Appends each coefficient name not already in the list.
void GetCoefficientNames(const GTreeNode* root, std::vector<cppstring>* names);
// Appends the name of each user parameter the tree refers to, from the given
// list; an empty text for an index outside it.
void GetMathConstantNames(const GTreeNode* root, const std::vector<cppstring>& parameterNames,
                          std::vector<cppstring>* names);

// The node's own row width; GetTreeWindowSize combines them: the odd number of
// input rows one result row depends on, 0 when rows depend on whole columns.
int32_t GetNodeWindowSize(const GTreeNode* node);
void GetTreeWindowSize(const GTreeNode* root, int32_t* window);

// Column references to the old ID get the new one as value (the name stays).
void ReplaceColumnID(GTreeNode* root, uint32_t oldID, uint32_t newID);
// Renumbers user-parameter references after the parameters were reordered.
void ChangeConstantIndex(GTreeNode* root, const std::map<int32_t, int32_t>* indexMap);
// Coefficients named like the parameter become references to it; the code
// they had goes to replacedCode (which must be -1 or that same code).
void ReplaceCoeficientToConstant(GTreeNode* root, const cppstring& parameterName, double parameterValue,
                                 int32_t* replacedCode);
// As above, then the coefficient kinds above the replaced one move down.
void ReplaceCoefficientWithParameter(GTreeNode* root, const cppstring& parameterName, double parameterValue);
void DecrementCoefficientsAbove(GTreeNode* root, int32_t code);

// --- Text --------------------------------------------------------------------
//
// english: English function and parameter names and "." as decimal point.
// The time offset settings matter only for the variable.

cppstring GetNodeTypeAsString(const GTreeNode* node, bool english, bool useTimeOffset, bool symbolicTimeOffset,
                              double timeOffset);
// Appends the text of the subtree.
void GetTreeAsString(const GTreeNode* node, cppstring& text, bool english, bool useTimeOffset,
                     bool symbolicTimeOffset, double timeOffset);
// The localized name of the last function, met depth first, that a model
// evaluated at one value cannot hold (the non-differentiable ones and atan2).
void GetNonDifferentiableFunctionName(const GTreeNode* root, cppstring* text);

// --- Values of whole-column evaluation ------------------------------------------

// A number, a column of numbers or a column of texts.
class GTreeValue
{
public:
    GTreeValue() = default;
    GTreeValue(const GTreeValue&) = default;
    GTreeValue(GTreeValue&&) = default;
    GTreeValue& operator=(const GTreeValue&) = default;
    GTreeValue& operator=(GTreeValue&&) = default;
    virtual ~GTreeValue() = default;

    bool scalar = true;
    double number = 0.0;
    std::vector<double> values;
    uint32_t sourceColumn = 0;   // the column these values are of; 0 for results
    bool text = false;
    std::vector<cppstring> texts;

    // A number; a column of numbers.
    static GTreeValue Number(double x)
    {
        GTreeValue v;
        v.number = x;
        return v;
    }
    static GTreeValue Column(std::vector<double>&& columnValues)
    {
        GTreeValue v;
        v.scalar = false;
        v.values = std::move(columnValues);
        return v;
    }
};

// One input column of an evaluation.
struct GColumnInput
{
    uint32_t columnID = 0;
    std::vector<double> values;
};

// The message of the last argument a built-in function refused.
extern cppstring gEvaluationErrorText;
// Grows by one for every exception an EvaluateTree call absorbed, at any
// depth: a caller that must tell a failure from a result compares it around
// its call.
extern uint32_t gAbsorbedEvaluationFailures;

// --- Evaluation over whole columns ------------------------------------------------
//
// The value is evaluated in place and keeps what it held when the evaluation
// fails with an exception (the assertion's own passes through).

void EvaluateTree(const GTreeNode* root, const std::vector<GColumnInput>& inputs, GTreeValue* value);
// One node into the value; a null node leaves it alone.
void RecursiveEvaluateTree(const GTreeNode* node, const std::vector<GColumnInput>& inputs, GTreeValue* value);

// Numbers pair with numbers and columns element by element, columns up to the
// shorter length; a zero divisor gives NaN.  Two text columns add up text by text.
GTreeValue operator+(const GTreeValue& left, const GTreeValue& right);
GTreeValue operator-(const GTreeValue& left, const GTreeValue& right);
GTreeValue operator*(const GTreeValue& left, const GTreeValue& right);
GTreeValue operator/(const GTreeValue& left, const GTreeValue& right);

// --- Evaluation at one value ---------------------------------------------------------

// Why a model could not be evaluated.
enum : int32_t
{
    kCurveFitDivisionByZero = 0,     // also zero to a negative power
    kCurveFitLogOrRootDomain = 1,    // ln, log of x <= 0; sqrt of x < 0
    kCurveFitInverseTrigDomain = 2,  // asin, acos outside -1 ... 1
    kCurveFitNegativeBase = 3        // negative base, exponent not whole
};

class GCurveFitException
{
public:
    explicit GCurveFitException(int32_t reason) : fReason(reason) {}
    virtual ~GCurveFitException() = default;
    int32_t GetReason() const { return fReason; }

private:
    int32_t fReason;
};

// The tree at x with the coefficients (codes 83-88 read elements 0-5; one the
// vector lacks is NaN).  The result changes only when the evaluation completes;
// a part that fails below the root is NaN to the expression around it.
void EvaluateTreeAtX(const GTreeNode* root, double x, const std::vector<double>& coefficients, double* result);
// One node; a null node leaves the result alone.  May throw GCurveFitException.
void RecursiveEvaluateTreeAtX(const GTreeNode* node, double x, const std::vector<double>& coefficients,
                              double* result);
// Every element replaced by the tree at it (no coefficients); an element whose
// evaluation fails keeps its value.
void EvaluateTreeAtEachX(const GTreeNode* root, std::vector<double>* values);

// --- Symbolic derivative (GTreeDerivative.cpp) -----------------------------------
//
// For each node of occurrences, in order, appends a new tree (the caller owns
// it): the derivative of the root of the node's tree with respect to that
// node, by the chain rule from the node up, without simplification.  The
// model is not read; the walk starts at each node.  In degree mode the
// trigonometric and hyperbolic links carry the factor pi/180 and the inverse
// trigonometric ones 180/pi, as their evaluation converts; the angle flag is
// read when the tree is built.
void DifferentiateTree(const GTreeNode* model, const std::vector<GTreeNode*>& occurrences,
                       std::vector<GTreeNode*>* derivatives);
