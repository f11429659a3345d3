// The function model: set-up, names of coefficients and the variable, and
// evaluation.
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GNumberConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/math/GCompiledExpression.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GMathEngine.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// Stands for "no value at this x" in the closed forms, such as 1/x at zero. NaN is kept for a
// model that can't be evaluated as a whole.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr double kLn10 = 2.302585092994046;
// Log10 of e, the factor that turns the derivative of a natural log into that of a base-10 log.
constexpr double kModelLog10OfE = 0.4342944819032518;
// Exponents of the closed forms are limited to this magnitude.
constexpr double kExponentLimit = 90.0;

// What the table gives each built-in type.
struct GBuiltInType
{
    // Number of coefficients. The coefficient vectors are sized from it, and evaluation refuses a
    // vector that is shorter.
    uint32_t count;
    // Bit flags that SetModelType copies to invalidDataFlags. SetModelByType may add another bit
    // for a fixed power.
    int32_t invalidData;
    int32_t iterationLimit;
};

// Indexed directly by the model type, so the rows must stay in the order of the type codes. A row
// left out at the end would be zero-filled and give a type without coefficients.
const GBuiltInType kBuiltInTypes[kModelTypeLastBuiltIn + 1] = {
    {1, 0, 100},   // 0 proportional
    {2, 0, 100},   // 1 linear
    {3, 0, 100},   // 2 quadratic
    {4, 0, 600},   // 3 cubic
    {5, 0, 600},   // 4 quartic
    {6, 0, 600},   // 5 quintic
    {2, 1, 100},   // 6 power
    {1, 1, 100},   // 7 fixed power
    {1, 1, 100},   // 8 inverse
    {1, 1, 100},   // 9 inverse square
    {2, 1, 100},   // 10 inverse fixed power
    {3, 0, 100},   // 11 natural exponent
    {2, 3, 100},   // 12 natural log
    {2, 0, 100},   // 13 base-10 exponent
    {2, 3, 100},   // 14 base-10 log
    {3, 0, 100},   // 15 inverse exponent
    {4, 0, 500},   // 16 sine
    {2, 0, 100},   // 17 normal gaussian
    {4, 0, 100},   // 18 gaussian
};

// Guards each index into kBuiltInTypes, so it must be asked before the table is read.
bool IsBuiltInType(int32_t type) { return type >= 0 && type <= kModelTypeLastBuiltIn; }

// Decides whether a negative x may be raised to this exponent: true for -3.0, false for 0.5, and
// false for NaN, which equals nothing.
bool IsWhole(double v) { return v == std::floor(v); }

// Keeps a strongly negative exponent at -90, where e^-90 is about 8e-40, so a curve runs out flat.
// NaN passes through unchanged, as the comparison is false for it.
double LimitBelow(double t) { return t < -kExponentLimit ? -kExponentLimit : t; }

// Used by the fit, which needs a finite number on both sides; the plain evaluation mostly answers
// infinity above the limit instead.
double LimitBoth(double t) { return t > kExponentLimit ? kExponentLimit : LimitBelow(t); }

// std::sin is overloaded; this wrapper has one signature and can be passed by name to
// EvaluateTrigInAngleMode.
double ModelSine(double v) { return std::sin(v); }

double ModelCosine(double v) { return std::cos(v); }

cppstring DefaultVariableName() { return GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB"); }

bool HasNodeOfType(GTreeNode* tree, int32_t code)
{
    std::vector<GTreeNode*> nodes;
    CollectNodesOfType(code, tree, &nodes);
    return !nodes.empty();
}

// A name of the equation that became a user parameter keeps its coefficient
// position in the parse; the kinds above it move down so that the codes have
// no gap and code 83 + i reads coefficient i.
void CloseCoefficientGaps(GTreeNode* tree)
{
    // With codes 83 and 85 in the tree, 83 is found and passed, 84 is missing while 85 exists, so
    // 85 moves down to 84. The next round finds 84, then sees nothing at 85 or above and stops.
    int32_t code = kNodeCoefficient1;
    while (code <= kNodeCoefficient6)
    {
        if (HasNodeOfType(tree, code))
        {
            ++code;
            continue;
        }
        // Looks for a coefficient beyond the gap. Without this test the loop would not end on a
        // missing code that has nothing above it, since moving codes down would change nothing.
        bool higher = false;
        for (int32_t above = code + 1; above <= kNodeCoefficient6 && !higher; ++above)
            higher = HasNodeOfType(tree, above);
        if (!higher)
            break;
        // The code isn't advanced here: a gap may be several codes wide, so the same position is
        // tested again after each move.
        DecrementCoefficientsAbove(tree, code);
    }
}

// A derivative tree of the sum of the parts (which it takes over).
GTreeNode* SumOfTrees(const std::vector<GTreeNode*>& parts)
{
    // No occurrence means the value doesn't depend on the coefficient, so the derivative is the
    // constant 0.
    if (parts.empty())
        return new GTreeNode(kNodeNumber, 0.0, std::string());
    // The sum leans to the left: three parts become (p0 + p1) + p2. A single part is returned as
    // it is, without a plus node.
    GTreeNode* sum = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
    {
        GTreeNode* plus = new GTreeNode(kNodePlus, 0.0, std::string());
        AddChild(plus, sum);
        AddChild(plus, parts[i]);
        sum = plus;
    }
    return sum;
}
}   // namespace

// --- Construction and set-up ---------------------------------------------------------

GFunctionModel::GFunctionModel(GStdObject* parent) : GTLXData(kStdTypeFunctionModel, parent) { ResetModel(); }

GFunctionModel::~GFunctionModel() { DeleteTrees(); }

// Sets every field to its starting value but only drops the tree pointers, without deleting the
// trees. Once the model owns trees, DeleteTrees must run first, as ClearModel does. The count is
// set before ResetCoefficients, which sizes the vectors from it.
void GFunctionModel::ResetModel()
{
    power = 1.0;
    degree = 1.0;
    linear = false;
    defined = false;
    numCoefficients = 1;
    modelType = kModelTypeNone;
    invalidDataFlags = 0;
    fTree = nullptr;
    ForgetCompiledForms();
    fitStatus = kFitStatusUsable;
    fitIterationLimit = 100;
    fDerivativeTrees.clear();
    fVariableName = DefaultVariableName();
    coefficientTagNames.clear();
    ResetCoefficients();
    useTimeOffset = false;
    timeOffset = 0.0;
}

// Frees the equation tree and the derivative trees. The compiled forms were built from these
// trees, so they go too, and the pointer and list are cleared so that a second call can't free the
// same trees again.
void GFunctionModel::DeleteTrees()
{
    ForgetCompiledForms();
    DeleteTree(fTree);
    fTree = nullptr;
    for (GTreeNode* tree : fDerivativeTrees)
        DeleteTree(tree);
    fDerivativeTrees.clear();
}

// The order matters: ResetModel nulls the tree pointers, so trees not deleted before it would be
// leaked.
void GFunctionModel::ClearModel()
{
    DeleteTrees();
    ResetModel();
}

// Discards all values: each coefficient becomes 1.0 with its fixed flag set and no uncertainty.
// The three vectors must keep the same length, numCoefficients.
void GFunctionModel::ResetCoefficients()
{
    coefficients.assign(numCoefficients, 1.0);
    fixedCoefficients.assign(numCoefficients, 1);
    uncertainties.assign(numCoefficients, 0.0);
}

// Unlike ResetCoefficients, keeps the values that exist. Going from 3 to 4 coefficients keeps
// three and appends 1.0; going to 2 drops the last one.
void GFunctionModel::SizeCoefficientVectors()
{
    coefficients.resize(numCoefficients, 1.0);
    fixedCoefficients.resize(numCoefficients, 1);
    uncertainties.resize(numCoefficients, 0.0);
}

// Applies the count, flags and iteration limit of a type, resets the coefficients to 1.0 and
// renames the model. It overwrites invalidDataFlags, so extra flags have to be set after this
// call. For a type that is neither built-in nor user-defined, just the type and the linear flag
// change.
void GFunctionModel::SetModelType(int32_t type)
{
    modelType = type;
    linear = false;
    if (IsBuiltInType(type))
    {
        const GBuiltInType& entry = kBuiltInTypes[type];
        numCoefficients = entry.count;
        invalidDataFlags = entry.invalidData;
        fitIterationLimit = entry.iterationLimit;
        coefficientTagNames.assign(numCoefficients, cppstring());
        if (type == kModelTypeLinear)
            coefficientTagNames = {GetStringByKey(L"IDSX_LINEAR_TAG_NAME1"), GetStringByKey(L"IDSX_LINEAR_TAG_NAME2")};
        else if (type == kModelTypeNormalGaussian)
            coefficientTagNames = {GetStringByKey(L"IDSX_NORMGAUSSIAN_TAG_NAME1"),
                                   GetStringByKey(L"IDSX_NORMGAUSSIAN_TAG_NAME2")};
    }
    else if (type == kModelTypeUserDefined)
    {
        // One coefficient until the tree is known.
        numCoefficients = 1;
        invalidDataFlags = 0;
        fitIterationLimit = 100;
        coefficientTagNames.clear();
    }
    else
        return;
    ResetCoefficients();
    NameAfterEquation();
}

// Gives the model its displayed equation as its name, made unique within the data set. A model
// whose parent isn't a data set, or that has no parent, keeps its name.
void GFunctionModel::NameAfterEquation()
{
    auto* dataSet = dynamic_cast<GDataSet*>(GetParent());
    if (dataSet == nullptr)
        return;
    cppstring name = GetDisplayEquation(true, true);
    // No equation yet: the model keeps the name it has.
    if (name.empty())
        return;
    // The model itself may already bear this name. Without the comparison with this, it would
    // count as its own rival and get a new name on each call.
    const GTLXData* other = dataSet->FindDataObjectByName(name);
    if (other != nullptr && other != this)
        name = dataSet->MakeUniqueChildName(name, cppstring());
    SetName(name, true);
}

void GFunctionModel::SetModelByType(int32_t type, double newPower, const cppstring& variableName)
{
    // The equation texts of the built-in types lie one after another in the string table, in the
    // order of the type codes, so type 4 is found at first + 4. The end index itself is out of
    // range.
    const int32_t first = GetStringIndexByKey(L"IDSX_EQ1");
    const int32_t end = GetStringIndexByKey(L"IDSX_LAST_EQU");
    OSAssert(type >= 0 && first + type < end, "GFunctionModel", "SetModelByType", __LINE__);

    defined = false;
    ClearModel();
    // Must follow ClearModel, which puts the default variable name back. There is no tree at this
    // point, so the name is just stored.
    SetVariableName(variableName);

    cppstring text = GetStringByIndex(uint32_t(first + type));
    const bool fixedPower = type == kModelTypeFixedPower || type == kModelTypeInverseFixedPower;
    // The text gets the power in its formatted, possibly rounded form. The evaluation reads the
    // member power, which keeps the full value.
    if (fixedPower)
        text = ReplaceAll(text, GetStringByKey(L"IDSX_CURVE_FIT_N"),
                          ConvertRealToString(newPower, 3, kRealFormatGeneral, false));
    StoreEquationText(text);
    SetModelType(type);
    if (fixedPower)
    {
        // Set after ClearModel, which resets the power to 1.0, and after SetModelType, which would
        // overwrite the added flag with that of the table.
        power = newPower;
        if (newPower < 0.0)
            invalidDataFlags |= kInvalidDataZeroX;
    }
    ResetCoefficients();

    // The text from the string table is written in the default variable, so it's parsed with that
    // one; the nodes get the model's own variable name afterwards. If parsing fails, the model is
    // still defined, since its values don't need the tree.
    GTreeNode* tree = ParseEquation(text, DefaultVariableName());
    if (tree != nullptr)
    {
        // Built-in types take their values from the closed forms: the tree
        // serves names and texts only, without derivative trees.
        fTree = tree;
        ForgetCompiledForms();
        std::vector<cppstring> names;
        GetCoefficientNames(fTree, &names);
        FixCoefficientAndVariableConflict(fTree, names, fVariableName);
        // Named again now that the equation is shown in the variable.
        NameAfterEquation();
    }
    defined = true;
}

// Replaces the whole model by a user-defined equation written in the given variable; an empty name
// leaves the default that ClearModel has set. If the equation can't be parsed, the model has no
// tree and evaluates to NaN, though it still counts as defined. On success the tree belongs to the
// model.
void GFunctionModel::SetCustomEquation(const cppstring& equation, const cppstring& variableName)
{
    defined = false;
    ClearModel();
    SetModelType(kModelTypeUserDefined);
    if (!variableName.empty())
        SetVariableName(variableName);
    GTreeNode* tree = ParseEquation(equation, fVariableName);
    if (tree != nullptr)
        SetCustomTree(tree, equation);
    defined = true;
}

void GFunctionModel::SetCustomTree(GTreeNode* tree, const cppstring& equation)
{
    // The model's own tree may be passed in again, and must then survive. Its old derivative trees
    // are replaced further down.
    if (tree != fTree)
        DeleteTrees();
    // Comes before anything that counts or differentiates coefficients, because the node codes
    // serve as indices into the coefficient vector.
    CloseCoefficientGaps(tree);
    fTree = tree;
    ForgetCompiledForms();
    SetEquationText(equation);
    // The variable as shown before the model is named after the equation.
    SetVariableNodeNames(fTree, fVariableName);
    // Sets the count to 1, so it has to come before BuildDerivativeTrees, which finds the real
    // count. ResetCoefficients then sizes the vectors to that. In another order the vectors
    // wouldn't match the tree.
    SetModelType(kModelTypeUserDefined);
    BuildDerivativeTrees();
    ResetCoefficients();
}

// The text comes in the model's variable and is stored in the default one, so fVariableName must
// be right before the call. A text that can't be parsed is stored as an empty string.
void GFunctionModel::SetEquationText(const cppstring& text)
{
    StoreEquationText(ConvertEquationToDefaultVariable(text, fVariableName));
}

// Takes a text already in the default variable and also keeps the form in which its parse tree
// prints. That second form stays empty if the parse fails. The tree is temporary and is deleted
// here.
void GFunctionModel::StoreEquationText(const cppstring& text)
{
    fEquationText = text;
    fCanonicalEquationText.clear();
    GTreeNode* tree = ParseEquation(text, DefaultVariableName());
    if (tree == nullptr)
        return;
    GetTreeAsString(tree, fCanonicalEquationText, true, false, true, 0.0);
    DeleteTree(tree);
}

// Renames the variable in the tree, and any coefficient that would clash with it. The stored text
// isn't touched: it is kept in the default variable, whatever name is shown.
void GFunctionModel::SetVariableName(const cppstring& variableName)
{
    fVariableName = variableName.empty() ? DefaultVariableName() : variableName;
    if (fTree == nullptr)
        return;
    ForgetCompiledForms();
    std::vector<cppstring> names;
    GetCoefficientNames(fTree, &names);
    FixCoefficientAndVariableConflict(fTree, names, fVariableName);
}

// Rebuilds the tree from the stored text. On false the model has called DeleteSelf, so the caller
// must not go on using it.
bool GFunctionModel::ReparseEquation()
{
    GTreeNode* tree = ParseEquation(fEquationText, DefaultVariableName());
    if (tree == nullptr)
    {
        // The model goes away; until its parent deletes it nobody fits it.
        defined = false;
        DeleteSelf();
        return false;
    }
    // The old trees are deleted once the new parse has succeeded; their coefficient vectors stay.
    DeleteTrees();
    fTree = tree;
    ForgetCompiledForms();
    std::vector<cppstring> names;
    GetCoefficientNames(fTree, &names);
    FixCoefficientAndVariableConflict(fTree, names, fVariableName);
    // The built-in types keep the count of their table and need no derivative trees.
    if (modelType == kModelTypeUserDefined)
    {
        BuildDerivativeTrees();
        // Resizes rather than resets, so that coefficients already fitted survive the new parse.
        SizeCoefficientVectors();
    }
    return true;
}

// Takes the coefficient count from the tree but leaves the vectors alone. The caller has to follow
// with ResetCoefficients or SizeCoefficientVectors, or they may differ in length from the count.
void GFunctionModel::BuildDerivativeTrees()
{
    std::vector<GTreeNode*> nodes;
    CollectCoefficientNodes(fTree, &nodes);
    numCoefficients = uint32_t(nodes.size());
    RebuildDerivativeTrees();
}

// Kept apart from the count, because evaluation also calls it when the angle mode has changed and
// the coefficients must then stay as they are. Tree i is the derivative that ends up in d[i].
void GFunctionModel::RebuildDerivativeTrees()
{
    ForgetCompiledForms();
    for (GTreeNode* tree : fDerivativeTrees)
        DeleteTree(tree);
    fDerivativeTrees.clear();
    std::vector<GTreeNode*> nodes;
    CollectCoefficientNodes(fTree, &nodes);
    for (GTreeNode* node : nodes)
    {
        // A coefficient that stands more than once contributes through every
        // place: the derivative is the sum of those of its occurrences.
        std::vector<GTreeNode*> occurrences;
        // For A*x + A*x^2 the coefficient A stands twice: the parts are x and x^2, and their sum
        // is the derivative.
        CollectNodesOfType(node->type, fTree, &occurrences);
        std::vector<GTreeNode*> parts;
        DifferentiateTree(fTree, occurrences, &parts);
        fDerivativeTrees.push_back(SumOfTrees(parts));
    }
    // Remembered so that evaluation can tell when the user's angle mode no longer matches these
    // trees.
    fDerivativeTreesInRadians = GetUseRadians();
}

// --- Names of coefficients and the variable ----------------------------------------------

GTreeNode* GFunctionModel::ParseEquation(const cppstring& text, const cppstring& variableName)
{
    // The parser works on a copy, so the caller's text stays as it is. The caller owns the
    // returned tree, which is null if the text can't be parsed.
    cppstring copy = text;
    GTreeNode* tree = ParseModelEquation(copy, variableName.empty() ? DefaultVariableName() : variableName);
    if (tree != nullptr)
        CloseCoefficientGaps(tree);
    return tree;
}

void GFunctionModel::FixCoefficientAndVariableConflict(GTreeNode* tree, std::vector<cppstring>& names,
                                                       const cppstring& variableName)
{
    if (tree == nullptr)
        return;
    // Changes the caller's list in place; the names are then written back to the nodes, where
    // names[i] belongs to nodes[i].
    MakeCoefficientNamesUnique(names, variableName);
    std::vector<GTreeNode*> nodes;
    CollectCoefficientNodes(tree, &nodes);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // Holds if the codes have no gap, which CloseCoefficientGaps provides for each parsed
        // tree.
        const size_t index = size_t(nodes[i]->type - kNodeCoefficient1);
        OSAssert(index < nodes.size(), "GFunctionModel", "FixCoefficientAndVariableConflict", __LINE__);
        if (i >= names.size())
            continue;
        // Every place of the coefficient, so that the text names it one way.
        std::vector<GTreeNode*> occurrences;
        CollectNodesOfType(nodes[i]->type, tree, &occurrences);
        const std::string name = ConvertWideToUTF8(names[i]);
        for (GTreeNode* occurrence : occurrences)
            occurrence->name = name;
    }
    SetVariableNodeNames(tree, variableName);
}

void GFunctionModel::MakeCoefficientNamesUnique(std::vector<cppstring>& names, const cppstring& variableName)
{
    // The parser takes a name for the variable in any case.
    const cppstring variable = ConvertToLowercase(variableName);
    for (cppstring& name : names)
    {
        // With the variable T and the coefficients t and B, t clashes despite its case and becomes
        // T1, or T2 if T1 is already in the list.
        if (ConvertToLowercase(name) != variable)
            continue;
        // Ends at the latest after one more try than there are names, since the list is finite and
        // each k gives another candidate.
        for (int32_t k = 1;; ++k)
        {
            const cppstring candidate = variableName + ConvertLongToString(k);
            bool taken = false;
            for (const cppstring& other : names)
                taken = taken || other == candidate;
            if (!taken)
            {
                name = candidate;
                break;
            }
        }
    }
}

void GFunctionModel::SetVariableNodeNames(GTreeNode* tree, const cppstring& variableName)
{
    if (tree == nullptr)
        return;
    std::vector<GTreeNode*> nodes;
    CollectNodesOfType(kNodeVariable, tree, &nodes);
    const std::string name = ConvertWideToUTF8(variableName);
    for (GTreeNode* node : nodes)
        node->name = name;
}

// Parses the text in its own variable, renames the variable nodes and prints the tree again. A
// coefficient that bears the default variable's name gets a number, so that the two stay distinct
// in the result. Returns an empty text if the parse fails.
cppstring GFunctionModel::ConvertEquationToDefaultVariable(const cppstring& text, const cppstring& variableName)
{
    GTreeNode* tree = ParseEquation(text, variableName);
    if (tree == nullptr)
        return cppstring();
    std::vector<cppstring> names;
    GetCoefficientNames(tree, &names);
    FixCoefficientAndVariableConflict(tree, names, DefaultVariableName());
    cppstring stored;
    GetTreeAsString(tree, stored, true, false, true, 0.0);
    DeleteTree(tree);
    return PrepareEquationText(stored);
}

// --- Evaluation -----------------------------------------------------------------------

double GFunctionModel::CalculateValue(double x) const
{
    // A failed fit leaves coefficients that mean nothing, so no curve is drawn while that status
    // stands.
    if (fitStatus != kFitStatusUsable)
        return kNaN;
    // The offset is subtracted here and not in CalculateValueAt: with an offset of 10, x = 12.5 is
    // evaluated at 2.5. Callers that want it applied have to come through this method.
    if (useTimeOffset)
        x -= timeOffset;
    // A user-defined model straight to its instruction list once it has one.
    if (modelType == kModelTypeUserDefined && fTree != nullptr && fCompiledValue)
        return fCompiledValue->ValueAtX(x, coefficients.data(), coefficients.size());
    return CalculateValueAt(x);
}

// Fills out[0] to out[n - 1] with what CalculateValue gives for each x; the loops for the low
// polynomials just avoid a call per point.
void GFunctionModel::CalculateValues(const double* x, size_t n, double* out) const
{
    if (fitStatus != kFitStatusUsable)
    {
        std::fill(out, out + n, kNaN);
        return;
    }
    const bool shifted = useTimeOffset;
    const double* c = coefficients.data();
    // A coefficient vector that is too short would be read past its end in the loops below. Such a
    // model takes the general loop instead, which yields NaN.
    const bool enough = !IsBuiltInType(modelType) || coefficients.size() >= kBuiltInTypes[modelType].count;
    // The polynomials in loops of their own, as CalculateValueAt computes them.
    if (enough && !shifted)
        switch (modelType)
        {
        case kModelTypeProportional:
            for (size_t i = 0; i < n; ++i)
                out[i] = c[0] * x[i];
            return;
        case kModelTypeLinear:
            for (size_t i = 0; i < n; ++i)
                out[i] = c[0] * x[i] + c[1];
            return;
        case kModelTypeQuadratic:
            for (size_t i = 0; i < n; ++i)
                out[i] = (c[0] * x[i] + c[1]) * x[i] + c[2];
            return;
        default:
            break;
        }
    for (size_t i = 0; i < n; ++i)
        out[i] = CalculateValue(x[i]);
}

double GFunctionModel::CalculateValueAt(double x) const
{
    // Protects each c[i] of the built-in cases below.
    if (IsBuiltInType(modelType) && coefficients.size() < kBuiltInTypes[modelType].count)
        return kNaN;
    const double* c = coefficients.data();
    switch (modelType)
    {
    case kModelTypeProportional:
        return c[0] * x;
    case kModelTypeLinear:
        return c[0] * x + c[1];
    case kModelTypeQuadratic:
        return (c[0] * x + c[1]) * x + c[2];
    case kModelTypeCubic:
    case kModelTypeQuartic:
    case kModelTypeQuintic:
    {
        // Here c[k] belongs to x^k, so c[0] is the constant, the reverse of the linear and
        // quadratic cases. For c = {1, 2, 3, 4} and x = 2 the loop gives 8, 22, 48, and the
        // constant makes it 49. The degree follows from the vector's length.
        double result = 0.0;
        for (size_t k = coefficients.size(); k-- > 1;)
            result = (result + c[k]) * x;
        return result + c[0];
    }
    case kModelTypePower:
        // Zero to a negative power is infinite, and a negative x has no real value for a
        // fractional exponent. Exponents beyond 90 in size are treated as having no value, whereas
        // the fit limits them.
        if ((x == 0.0 && c[1] < 0.0) || (x < 0.0 && !IsWhole(c[1])) || c[1] > kExponentLimit ||
            c[1] < -kExponentLimit)
            return kInfinity;
        return c[0] * std::pow(x, c[1]);
    case kModelTypeFixedPower:
        if ((x == 0.0 && power < 0.0) || (x < 0.0 && !IsWhole(power)) || power > kExponentLimit ||
            power < -kExponentLimit)
            return kInfinity;
        return c[0] * std::pow(x, power);
    case kModelTypeInverse:
        return x == 0.0 ? kInfinity : c[0] / x;
    case kModelTypeInverseSquare:
        return x == 0.0 ? kInfinity : c[0] / (x * x);
    case kModelTypeInverseFixedPower:
        // The exponent is negated below, so here it is a positive power that divides by zero.
        if (x == 0.0 && power > 0.0)
            return kInfinity;
        return c[0] * std::pow(x, -power) + c[1];
    case kModelTypeNaturalExponent:
    {
        // Growth beyond e^90 counts as no value, while decay is held at e^-90, so the curve
        // settles at c[2].
        const double t = -c[1] * x;
        return t > kExponentLimit ? kInfinity : c[0] * std::exp(LimitBelow(t)) + c[2];
    }
    case kModelTypeNaturalLog:
    {
        // The product has to be positive, not x itself: c[1] = -2 and x = -3 give a valid log of
        // 6.
        const double u = c[1] * x;
        return u <= 0.0 ? kInfinity : c[0] * std::log(u);
    }
    case kModelTypeBase10Exponent:
    {
        const double t = c[1] * x;
        return (t > kExponentLimit || t < -kExponentLimit) ? kInfinity : c[0] * std::pow(10.0, t);
    }
    case kModelTypeBase10Log:
    {
        const double u = c[1] * x;
        return u <= 0.0 ? kInfinity : c[0] * std::log10(u);
    }
    case kModelTypeInverseExponent:
    {
        const double t = -c[1] * x;
        return t > kExponentLimit ? kInfinity : c[0] * (1.0 - std::exp(LimitBelow(t))) + c[2];
    }
    case kModelTypeSine:
        return c[0] * EvaluateTrigInAngleMode(c[1] * x + c[2], ModelSine) + c[3];
    case kModelTypeNormalGaussian:
    {
        // c[0] is the standard deviation and c[1] the centre; the area is fixed at 1, so there is
        // no separate height.
        if (c[0] == 0.0)
            return kInfinity;
        const double dx = x - c[1];
        const double s = LimitBelow(-dx * dx / (2.0 * c[0] * c[0]));
        return std::exp(s) / (c[0] * kSqrtTwoPi);
    }
    case kModelTypeGaussian:
    {
        if (c[2] == 0.0)
            return kInfinity;
        // There is no factor 2 under the square, so c[2] is the standard deviation times the
        // square root of 2. At the centre the value is c[0] + c[3].
        const double dx = x - c[1];
        return c[0] * std::exp(LimitBelow(-dx * dx / (c[2] * c[2]))) + c[3];
    }
    case kModelTypeUserDefined:
    {
        // An equation that could not be read draws no curve.
        if (fTree == nullptr)
            return kNaN;
        // The first call builds the instruction list; from then on CalculateValue takes its short
        // way.
        return CompiledValue().ValueAtX(x, coefficients.data(), coefficients.size());
    }
    case kModelTypeNone:
        // Not set up yet: no value.
        return kNaN;
    default:
        OSAssert(false, "GFunctionModel", "CalculateValue", __LINE__);
        return kNaN;
    }
}

// Samples 2n + 1 points around x and takes the weighted derivative at the middle one, index n.
// With n = 2, x = 5 and a step of 0.5 these are 4, 4.5, 5, 5.5 and 6. The samples come from
// CalculateValue, so the time offset and the fit status count here too.
bool GFunctionModel::CalculateTangent(double x, double step, double* slope) const
{
    OSAssert(slope != nullptr, "GFunctionModel", "CalculateTangent", __LINE__);
    const uint32_t n = GetDocumentDerivativePoints();
    std::vector<GDerivativePoint> points;
    points.reserve(size_t(2) * n + 1);
    const double start = x - double(n) * step;
    for (uint32_t i = 0; i <= 2 * n; ++i)
    {
        // Computed from the start each time, so that rounding errors don't add up over the points.
        const double at = start + double(i) * step;
        points.push_back({at, CalculateValue(at)});
    }
    *slope = WeightedDerivativeAtPoint(points, n, n);
    return true;
}

// One step of a fit at one point: a holds the trial coefficients, not the stored ones, and
// derivatives[i] is the partial derivative by a[i]. The time offset isn't applied to x. A result
// of 0 means the fit must stop, and the outputs are then not set.
int GFunctionModel::EvaluateWithDerivatives(double x, const double* a, double* value, double* derivatives)
{
    if (modelType == kModelTypeUserDefined)
        return EvaluateTreeWithDerivatives(x, a, value, derivatives);
    return EvaluateBuiltInWithDerivatives(x, a, value, derivatives);
}

int GFunctionModel::EvaluateBuiltInWithDerivatives(double x, const double* a, double* value, double* d)
{
    switch (modelType)
    {
    case kModelTypeProportional:
        *value = a[0] * x;
        d[0] = x;
        break;
    case kModelTypeLinear:
        *value = a[0] * x + a[1];
        d[0] = x;
        d[1] = 1.0;
        break;
    case kModelTypeQuadratic:
        *value = a[0] * x * x + a[1] * x + a[2];
        d[0] = x * x;
        d[1] = x;
        d[2] = 1.0;
        break;
    case kModelTypeCubic:
    case kModelTypeQuartic:
    case kModelTypeQuintic:
    {
        // The degree comes from the stored vector, so a must hold at least that many values.
        const size_t n = coefficients.size();
        double result = 0.0;
        for (size_t k = n; k-- > 1;)
            result = (result + a[k]) * x;
        *value = n > 0 ? result + a[0] : 0.0;
        // Runs through 1, x, x^2 and so on, which are the derivatives by the ascending
        // coefficients.
        double xk = 1.0;
        for (size_t k = 0; k < n; ++k)
        {
            d[k] = xk;
            xk *= x;
        }
        break;
    }
    case kModelTypePower:
    {
        if ((x == 0.0 && a[1] < 0.0) || (x < 0.0 && !IsWhole(a[1])))
        {
            *value = a[0] * kFitFailureValue;
            d[0] = d[1] = 1.0;
            break;
        }
        // The trial exponent may run far off during a fit; it's limited for the power while a[1]
        // itself stays unchanged.
        const double b = LimitBoth(a[1]);
        const double p = std::pow(x, b);
        *value = a[0] * p;
        d[0] = p;
        // d/db x^b = ln|x| x^b (for x < 0 the exponent is whole), 0 at x = 0.
        d[1] = x == 0.0 ? 0.0 : a[0] * std::log(std::fabs(x)) * p;
        break;
    }
    case kModelTypeFixedPower:
        power = LimitBoth(power);
        if ((x == 0.0 && power < 0.0) || (x < 0.0 && !IsWhole(power)))
        {
            *value = a[0] * kFitFailureValue;
            d[0] = 1.0;
            break;
        }
        d[0] = std::pow(x, power);
        *value = a[0] * d[0];
        break;
    case kModelTypeInverse:
        if (x == 0.0)
        {
            *value = a[0] * kFitFailureValue;
            d[0] = 1.0;
            break;
        }
        *value = a[0] / x;
        d[0] = 1.0 / x;
        break;
    case kModelTypeInverseSquare:
        if (x == 0.0)
        {
            *value = a[0] * kFitFailureValue;
            d[0] = 1.0;
            break;
        }
        *value = a[0] / (x * x);
        d[0] = 1.0 / (x * x);
        break;
    case kModelTypeInverseFixedPower:
        // A negative x has no real power unless the exponent is whole.
        if ((x == 0.0 && power > 0.0) || (x < 0.0 && !IsWhole(power)))
        {
            *value = a[0] * kFitFailureValue;
            d[0] = d[1] = 1.0;
            break;
        }
        d[0] = std::pow(x, -power);
        d[1] = 1.0;
        *value = a[0] * d[0] + a[1];
        break;
    case kModelTypeNaturalExponent:
    {
        const double e = std::exp(LimitBoth(-a[1] * x));
        *value = a[0] * e + a[2];
        d[0] = e;
        // The derivative by a[1] brings down -x from the exponent.
        d[1] = -x * a[0] * e;
        d[2] = 1.0;
        break;
    }
    case kModelTypeNaturalLog:
    {
        const double u = a[1] * x;
        // Written as a negation so that NaN is caught as well as zero and negative products.
        if (!(u > 0.0))
        {
            *value = kFitFailureValue;
            d[0] = d[1] = 1.0;
            break;
        }
        d[0] = std::log(u);
        // x cancels out: a[0] * ln(a[1] * x) has the slope a[0] / a[1] by a[1], for example 6 / 2
        // = 3 at every valid x.
        d[1] = a[0] / a[1];
        *value = a[0] * d[0];
        break;
    }
    case kModelTypeBase10Exponent:
    {
        const double p = std::pow(10.0, LimitBoth(a[1] * x));
        *value = a[0] * p;
        d[0] = p;
        d[1] = p * a[0] * x * kLn10;
        break;
    }
    case kModelTypeBase10Log:
    {
        const double u = a[1] * x;
        if (!(u > 0.0))
        {
            *value = kFitFailureValue;
            d[0] = d[1] = 1.0;
            break;
        }
        d[0] = std::log10(u);
        d[1] = (a[0] / a[1]) * kModelLog10OfE;
        *value = a[0] * d[0];
        break;
    }
    case kModelTypeInverseExponent:
    {
        const double e = std::exp(LimitBoth(-a[1] * x));
        *value = a[0] * (1.0 - e) + a[2];
        d[0] = 1.0 - e;
        // Positive, unlike the natural exponent: the exponential is subtracted here, which turns
        // the sign.
        d[1] = x * a[0] * e;
        d[2] = 1.0;
        break;
    }
    case kModelTypeSine:
    {
        const double theta = a[1] * x + a[2];
        // A runaway angle (either sign, or NaN) ends the fit.
        if (!(std::fabs(theta) <= kFitFailureValue))
        {
            // While this status stands, CalculateValue returns NaN, so the model draws no curve.
            fitStatus = kFitStatusSineOverflow;
            return 0;
        }
        const double s = EvaluateTrigInAngleMode(theta, ModelSine);
        // In degrees the angle is converted before the sine is taken: the
        // derivatives by B and C carry the factor of the conversion.
        const double cosine = EvaluateTrigInAngleMode(theta, ModelCosine) * (GetUseRadians() ? 1.0 : kPi / 180.0);
        *value = a[0] * s + a[3];
        d[0] = s;
        d[1] = x * a[0] * cosine;
        d[2] = a[0] * cosine;
        d[3] = 1.0;
        break;
    }
    case kModelTypeNormalGaussian:
    {
        if (a[0] == 0.0)
        {
            *value = kFitFailureValue;
            d[0] = d[1] = 1.0;
            break;
        }
        const double dx = x - a[1];
        const double v = std::exp(LimitBelow(-dx * dx / (2.0 * a[0] * a[0]))) / (a[0] * kSqrtTwoPi);
        *value = v;
        // The width stands both in the exponent and in the divisor, which gives the two terms. At
        // the centre, dx = 0, just -v / a[0] is left.
        d[0] = v * (dx * dx / (a[0] * a[0] * a[0]) - 1.0 / a[0]);
        d[1] = v * dx / (a[0] * a[0]);
        break;
    }
    case kModelTypeGaussian:
    {
        if (a[2] == 0.0)
        {
            *value = kFitFailureValue;
            d[0] = d[1] = d[2] = d[3] = 1.0;
            break;
        }
        const double dx = x - a[1];
        const double e = std::exp(LimitBelow(-dx * dx / (a[2] * a[2])));
        *value = a[0] * e + a[3];
        d[0] = e;
        d[1] = 2.0 * dx * a[0] * e / (a[2] * a[2]);
        // The cube comes from differentiating 1 / a[2]^2 by the width.
        d[2] = 2.0 * a[0] * dx * dx * e / (a[2] * a[2] * a[2]);
        d[3] = 1.0;
        break;
    }
    default:
        break;
    }
    return 1;
}

int GFunctionModel::EvaluateTreeWithDerivatives(double x, const double* a, double* value, double* d)
{
    // The trig links of the derivative trees hold the angle mode they were built in.
    if (fTree != nullptr && fDerivativeTreesInRadians != GetUseRadians())
        RebuildDerivativeTrees();
    // Where the equation has no value (a division by zero, a logarithm of a
    // negative number, ...) the fit meets what the built-in types give it:
    // a huge value, which the step then rejects, and derivatives of 1.0, so
    // that no NaN enters its sums.
    constexpr size_t kMostResults = 1 + kMaxCoefficients;
    // Derivatives can be read for as many coefficients as have a tree; the others get 1.0 below.
    const size_t derivatives = std::min<size_t>(numCoefficients, fDerivativeTrees.size());
    // The value and its derivatives share one fixed array on the stack. More derivatives than it
    // can hold are evaluated tree by tree instead, and so is a missing tree, which ends in the
    // failure value.
    if (fTree == nullptr || fDerivativeTrees.size() >= kMostResults)
    {
        const std::vector<double> trial(a, a + numCoefficients);
        double result = kNaN;
        if (fTree != nullptr)
            EvaluateTreeAtX(fTree, x, trial, &result);
        *value = std::isfinite(result) ? result : kFitFailureValue;
        for (uint32_t i = 0; i < numCoefficients; ++i)
        {
            double work = kNaN;
            if (i < fDerivativeTrees.size())
                EvaluateTreeAtX(fDerivativeTrees[i], x, trial, &work);
            d[i] = std::isfinite(work) ? work : 1.0;
        }
        return 1;
    }
    double results[kMostResults];
    // A result that the evaluation leaves unwritten stays NaN and is then replaced like any other
    // missing value.
    for (double& r : results)
        r = kNaN;
    // Slot 0 receives the value and slot 1 + i the derivative by coefficient i, in the order of
    // the roots in CompiledWithDerivatives.
    CompiledWithDerivatives().EvaluateAtX(x, a, numCoefficients, results, 1 + derivatives);
    *value = std::isfinite(results[0]) ? results[0] : kFitFailureValue;
    for (uint32_t i = 0; i < numCoefficients; ++i)
    {
        const double work = i < derivatives ? results[1 + i] : kNaN;
        d[i] = std::isfinite(work) ? work : 1.0;
    }
    return 1;
}

// Evaluates a user-defined model at n points in one pass. The result holds rows of n numbers: the
// values first, then one row per derivative. With 2 derivatives and 100 points, the second
// derivative starts at index 200. NaN and infinity are not replaced here. Null means the caller
// has to evaluate in another way, and rows is then not set.
const double* GFunctionModel::EvaluateRowsAtEach(const double* x, size_t n, const double* a, size_t* rows)
{
    if (modelType != kModelTypeUserDefined || fTree == nullptr)
        return nullptr;
    if (fDerivativeTreesInRadians != GetUseRadians())
        RebuildDerivativeTrees();
    if (fDerivativeTrees.size() > size_t(kMaxCoefficients))
        return nullptr;
    const size_t count = std::min<size_t>(numCoefficients, fDerivativeTrees.size());
    // Kept between calls: a fit evaluates the same points step after step.
    static thread_local std::vector<double> results;
    // One buffer per thread, shared by all models: the returned pointer holds until the next call
    // on the same thread. It grows as needed and isn't shrunk.
    if (results.size() < (1 + count) * n)
        results.resize((1 + count) * n);
    CompiledWithDerivatives().EvaluateAtEachXFromNaN(x, n, a, numCoefficients, results.data(), 1 + count);
    *rows = count;
    return results.data();
}

// The same evaluation as EvaluateRowsAtEach, under the same conditions, but the results go to the
// visitor in blocks instead of into one buffer. After an early false, neither rows has been set
// nor the visitor called.
bool GFunctionModel::VisitRowsAtEach(const double* x, size_t n, const double* a, size_t* rows,
                                     GCompiledExpression::BlockVisitor visit, void* context)
{
    if (modelType != kModelTypeUserDefined || fTree == nullptr)
        return false;
    if (fDerivativeTreesInRadians != GetUseRadians())
        RebuildDerivativeTrees();
    if (fDerivativeTrees.size() > size_t(kMaxCoefficients))
        return false;
    const size_t count = std::min<size_t>(numCoefficients, fDerivativeTrees.size());
    *rows = count;
    return CompiledWithDerivatives().VisitBlocksAtEachX(x, n, a, numCoefficients, 1 + count, visit, context);
}

// Copies the rows into the caller's vectors: the derivative by coefficient k at point j is at k *
// n + j. On false the vectors are unchanged.
bool GFunctionModel::EvaluateWithDerivativesAtEach(const double* x, size_t n, const double* a,
                                                   std::vector<double>* values, std::vector<double>* derivatives)
{
    size_t count = 0;
    const double* results = EvaluateRowsAtEach(x, n, a, &count);
    if (results == nullptr)
        return false;
    // As one point at a time: no NaN or infinity enters the fit's sums.
    values->resize(n);
    derivatives->resize(size_t(numCoefficients) * n);
    double* out = values->data();
    const double* in = results;
    for (size_t j = 0; j < n; ++j)
        out[j] = FitValue(in[j]);
    for (size_t k = 0; k < numCoefficients; ++k)
    {
        out = derivatives->data() + k * n;
        // A coefficient without a derivative row gets 1.0 throughout, as in the evaluation of a
        // single point.
        if (k >= count)
        {
            std::fill(out, out + n, 1.0);
            continue;
        }
        in = results + (1 + k) * n;
        for (size_t j = 0; j < n; ++j)
            out[j] = FitDerivative(in[j]);
    }
    return true;
}

// Built on first use and kept until ForgetCompiledForms. The tree must not be null, which the
// callers check beforehand.
const GCompiledExpression& GFunctionModel::CompiledValue() const
{
    if (!fCompiledValue)
        fCompiledValue = std::make_shared<const GCompiledExpression>(std::vector<const GTreeNode*>{fTree});
    return *fCompiledValue;
}

const GCompiledExpression& GFunctionModel::CompiledWithDerivatives() const
{
    if (!fCompiledWithDerivatives)
    {
        // The equation comes first and the derivatives follow in coefficient order; the callers
        // rely on this for their result slots.
        std::vector<const GTreeNode*> roots{fTree};
        roots.insert(roots.end(), fDerivativeTrees.begin(), fDerivativeTrees.end());
        fCompiledWithDerivatives = std::make_shared<const GCompiledExpression>(roots);
    }
    return *fCompiledWithDerivatives;
}

// Has to be called whenever the tree, its names or its derivatives change, or evaluation would go
// on with the old instructions. The counter is shared by all models, so each call gives this one a
// stamp that differs from the earlier ones.
void GFunctionModel::ForgetCompiledForms()
{
    static uint64_t stamps = 0;
    fTreeStamp = ++stamps;
    fCompiledValue.reset();
    fCompiledWithDerivatives.reset();
}

// Rewrites A*sin(B*x + C) so that A and B aren't negative and C lies within one turn, without
// changing the curve. In radians, A = 2, B = -3, C = 1 first becomes -2, 3, -1 and then 2, 3,
// 2.14. A fourth coefficient, the vertical shift, isn't affected.
void GFunctionModel::NormalizeSineCoefficients(bool radians)
{
    if (coefficients.size() < 3)
        return;
    double& A = coefficients[0];
    double& B = coefficients[1];
    double& C = coefficients[2];
    if (B < 0.0)
    {
        // Since sin(-t) = -sin(t), turning the sign of the whole angle is made up for by turning
        // that of A.
        A = -A;
        B = -B;
        C = -C;
    }
    if (A < 0.0)
    {
        A = -A;
        // Half a turn more changes the sign of the sine, which makes up for the new sign of A.
        // This comes after the step for B, which may itself have made A negative.
        C += radians ? kPi : 180.0;
    }
    double angle = radians ? C : C * kPi / 180.0;
    // Rounding down handles negative angles too: -1 gives floor(-0.16) = -1, so a whole turn is
    // added and 5.28 results.
    angle -= std::floor(angle / kTwoPi) * kTwoPi;
    // A tiny negative angle rounds up to a whole turn.
    if (angle >= kTwoPi)
        angle = 0.0;
    C = radians ? angle : angle * 180.0 / kPi;
    // Converting back to degrees can round an angle just below a whole turn up to 360.
    if (!radians && C >= 360.0)
        C = 0.0;
}

// Puts 1.0, the value that ResetCoefficients uses, in place of NaN or infinity; finite
// coefficients stay as they are.
void GFunctionModel::ReplaceNonFiniteCoefficients()
{
    for (double& c : coefficients)
        if (!std::isfinite(c))
            c = 1.0;
}
