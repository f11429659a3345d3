// The instruction list of expression trees evaluated at one value.
#include "core/math/GCompiledExpression.h"

#include <cmath>
#include <cstring>

#include "core/foundation/GNumberConstants.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"

namespace
{
// Longer lists are evaluated as trees: the values live on the stack.
constexpr size_t kMostInstructions = 1024;

// The functions as the tree evaluation hands them to the angle mode.
double Sine(double v) { return std::sin(v); }
double Cosine(double v) { return std::cos(v); }
double Tangent(double v) { return std::tan(v); }
double HyperbolicSine(double v) { return std::sinh(v); }
double HyperbolicCosine(double v) { return std::cosh(v); }
double HyperbolicTangent(double v) { return std::tanh(v); }

double ToDegrees(double angle) { return angle * 180.0 / kPi; }

// The checks and values of the tree evaluation; false: the node fails.
inline bool Divide(double l, double r, double* v)
{
    if (r == 0.0)
        return false;
    *v = l / r;
    return true;
}

inline bool Power(double base, double exponent, double* v)
{
    if (exponent < 0.0 && base == 0.0)
        return false;
    if (base < 0.0 && std::floor(exponent) < exponent)
        return false;
    *v = LimitValueMagnitude(std::pow(base, exponent));
    return true;
}

inline bool Logarithm(double a, bool natural, double* v)
{
    if (a <= 0.0)
        return false;
    *v = natural ? std::log(a) : std::log10(a);
    return true;
}

inline bool SquareRoot(double a, double* v)
{
    if (a < 0.0)
        return false;
    *v = std::sqrt(a);
    return true;
}

inline bool InverseSineOrCosine(double a, bool sine, double* v)
{
    if (a < -1.0 || a > 1.0)
        return false;
    const double angle = sine ? std::asin(a) : std::acos(a);
    *v = GetUseRadians() ? angle : ToDegrees(angle);
    return true;
}

inline double InverseTangent(double a)
{
    if (!std::isfinite(a))
        return kNaN;
    return GetUseRadians() ? std::atan(a) : ToDegrees(std::atan(a));
}

uint64_t BitsOf(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
}   // namespace

GCompiledExpression::GCompiledExpression(const std::vector<const GTreeNode*>& roots)
{
    for (const GTreeNode* tree : roots)
    {
        Root root;
        if (Compilable(tree))
        {
            // Parentheses at the root absorb the failure of what they hold.
            const GTreeNode* inner = tree;
            while (inner != nullptr && inner->type == kNodeParentheses && !inner->children.empty())
                inner = inner->children[0];
            const std::vector<Instruction> saved = fCode;
            root.slot = Emit(inner);
            if (root.slot >= 0 && fCode.size() <= kMostInstructions)
            {
                root.mayFail = inner == tree;
                if (root.mayFail)
                    fCode[size_t(root.slot)].root = true;
                else if (fCode[size_t(root.slot)].op == kFail)
                {
                    // An empty or missing part inside parentheses is NaN.
                    Instruction nan;
                    nan.constant = kNaN;
                    root.slot = Add(nan);
                }
            }
            else
            {
                fCode = saved;
                root.slot = -1;
            }
        }
        if (root.slot < 0)
            root.tree = tree;
        fRoots.push_back(root);
    }
}

size_t GCompiledExpression::GetTreeFallbackCount() const
{
    size_t count = 0;
    for (const Root& root : fRoots)
        count += root.slot < 0 ? 1 : 0;
    return count;
}

bool GCompiledExpression::Compilable(const GTreeNode* node)
{
    if (node == nullptr)
        return true;
    switch (node->type)
    {
    case kNodePlus:
    case kNodeMinus:
    case kNodeTimes:
    case kNodeDivide:
    case kNodePower:
        return Compilable(node->GetChild(0)) && Compilable(node->GetChild(1));
    case kNodeSin:
    case kNodeCos:
    case kNodeTan:
    case kNodeSinh:
    case kNodeCosh:
    case kNodeTanh:
    case kNodeExp:
    case kNodeLn:
    case kNodeLog:
    case kNodeSqrt:
    case kNodeAsin:
    case kNodeAcos:
    case kNodeAtan:
    case kNodeUnaryMinus:
        return Compilable(node->GetChild(0));
    case kNodeParentheses:
        return node->children.empty() || Compilable(node->children[0]);
    case kNodeVariable:
    case kNodeNumber:
        return true;
    default:
        return node->type >= kNodeCoefficient1 && node->type <= kNodeCoefficient6;
    }
}

int32_t GCompiledExpression::Add(const Instruction& instruction)
{
    // The same instruction of the same operands is made once.
    for (size_t i = 0; i < fCode.size(); ++i)
    {
        const Instruction& other = fCode[i];
        if (other.op == instruction.op && other.a == instruction.a && other.b == instruction.b &&
            BitsOf(other.constant) == BitsOf(instruction.constant))
            return int32_t(i);
    }
    if (fCode.size() >= kMostInstructions)
        return -1;
    fCode.push_back(instruction);
    return int32_t(fCode.size() - 1);
}

int32_t GCompiledExpression::Emit(const GTreeNode* node)
{
    Instruction in;
    if (node == nullptr)
    {
        in.op = kFail;
        return Add(in);
    }
    auto constantOf = [this](int32_t slot, double* value) {
        if (slot < 0 || fCode[size_t(slot)].op != kConst)
            return false;
        *value = fCode[size_t(slot)].constant;
        return true;
    };
    auto constant = [this](double value) {
        Instruction c;
        c.op = kConst;
        c.constant = value;
        return Add(c);
    };
    const int32_t type = node->type;
    switch (type)
    {
    case kNodeNumber:
        return constant(node->value);
    case kNodeVariable:
        in.op = kVariable;
        return Add(in);
    case kNodeParentheses:
    {
        if (node->children.empty())
        {
            in.op = kFail;
            return Add(in);
        }
        // What fails inside is NaN outside: the value of the part as it is.
        const int32_t inner = Emit(node->children[0]);
        if (inner >= 0 && fCode[size_t(inner)].op == kFail)
            return constant(kNaN);
        return inner;
    }
    default:
        break;
    }
    if (type >= kNodeCoefficient1 && type <= kNodeCoefficient6)
    {
        in.op = kCoefficient;
        in.constant = double(type - kNodeCoefficient1);
        return Add(in);
    }

    const bool binary = type == kNodePlus || type == kNodeMinus || type == kNodeTimes || type == kNodeDivide ||
                        type == kNodePower;
    const int32_t a = Emit(node->GetChild(0));
    if (a < 0)
        return -1;
    int32_t b = 0;
    if (binary)
    {
        b = Emit(node->GetChild(1));
        if (b < 0)
            return -1;
    }
    // A failed operand is NaN to this node.
    auto operand = [this, &constant](int32_t slot) {
        return fCode[size_t(slot)].op == kFail ? constant(kNaN) : slot;
    };
    const int32_t sa = operand(a);
    const int32_t sb = binary ? operand(b) : 0;
    if (sa < 0 || sb < 0)
        return -1;
    in.a = uint16_t(sa);
    in.b = uint16_t(sb);
    double l = 0.0, r = 0.0, v = 0.0;
    const bool known = constantOf(sa, &l) && (!binary || constantOf(sb, &r));
    switch (type)
    {
    case kNodePlus:
        if (known)
            return constant(l + r);
        in.op = kAdd;
        break;
    case kNodeMinus:
        if (known)
            return constant(l - r);
        in.op = kSubtract;
        break;
    case kNodeTimes:
        if (known)
            return constant(l * r);
        in.op = kMultiply;
        break;
    case kNodeDivide:
        if (known && Divide(l, r, &v))
            return constant(v);
        in.op = kDivide;
        break;
    case kNodePower:
        if (known && Power(l, r, &v))
            return constant(v);
        in.op = kPower;
        break;
    case kNodeUnaryMinus:
        if (known)
            return constant(-l);
        in.op = kNegate;
        break;
    case kNodeExp:
        if (known)
            return constant(std::exp(l));
        in.op = kExp;
        break;
    case kNodeLn:
    case kNodeLog:
        if (known && Logarithm(l, type == kNodeLn, &v))
            return constant(v);
        in.op = type == kNodeLn ? kLn : kLog;
        break;
    case kNodeSqrt:
        if (known && SquareRoot(l, &v))
            return constant(v);
        in.op = kSqrt;
        break;
    // The angle mode is read at every evaluation: never made in advance.
    case kNodeSin:
        in.op = kSin;
        break;
    case kNodeCos:
        in.op = kCos;
        break;
    case kNodeTan:
        in.op = kTan;
        break;
    case kNodeSinh:
        in.op = kSinh;
        break;
    case kNodeCosh:
        in.op = kCosh;
        break;
    case kNodeTanh:
        in.op = kTanh;
        break;
    case kNodeAsin:
        in.op = kAsin;
        break;
    case kNodeAcos:
        in.op = kAcos;
        break;
    case kNodeAtan:
        in.op = kAtan;
        break;
    default:
        return -1;
    }
    return Add(in);
}

void GCompiledExpression::EvaluateAtX(double x, const double* coefficients, size_t count, double* results,
                                      size_t roots) const
{
    const size_t n = fCode.size();
    double r[kMostInstructions];
    bool failed[kMostInstructions];
    const Instruction* code = fCode.data();
    for (size_t i = 0; i < n; ++i)
    {
        const Instruction& in = code[i];
        bool ok = true;
        double v = 0.0;
        switch (in.op)
        {
        case kConst:
            v = in.constant;
            break;
        case kVariable:
            v = x;
            break;
        case kCoefficient:
        {
            const size_t index = size_t(in.constant);
            v = index < count ? coefficients[index] : kNaN;
            break;
        }
        case kFail:
            ok = false;
            break;
        case kAdd:
            v = r[in.a] + r[in.b];
            break;
        case kSubtract:
            v = r[in.a] - r[in.b];
            break;
        case kMultiply:
            v = r[in.a] * r[in.b];
            break;
        case kDivide:
            ok = Divide(r[in.a], r[in.b], &v);
            break;
        case kPower:
            ok = Power(r[in.a], r[in.b], &v);
            break;
        case kNegate:
            v = -r[in.a];
            break;
        case kSin:
            v = EvaluateTrigInAngleMode(r[in.a], Sine);
            break;
        case kCos:
            v = EvaluateTrigInAngleMode(r[in.a], Cosine);
            break;
        case kTan:
            v = EvaluateTrigInAngleMode(r[in.a], Tangent);
            break;
        case kSinh:
            v = EvaluateTrigInAngleMode(r[in.a], HyperbolicSine);
            break;
        case kCosh:
            v = EvaluateTrigInAngleMode(r[in.a], HyperbolicCosine);
            break;
        case kTanh:
            v = EvaluateTrigInAngleMode(r[in.a], HyperbolicTangent);
            break;
        case kExp:
            v = std::exp(r[in.a]);
            break;
        case kLn:
            ok = Logarithm(r[in.a], true, &v);
            break;
        case kLog:
            ok = Logarithm(r[in.a], false, &v);
            break;
        case kSqrt:
            ok = SquareRoot(r[in.a], &v);
            break;
        case kAsin:
            ok = InverseSineOrCosine(r[in.a], true, &v);
            break;
        case kAcos:
            ok = InverseSineOrCosine(r[in.a], false, &v);
            break;
        case kAtan:
            v = InverseTangent(r[in.a]);
            break;
        }
        r[i] = ok ? v : kNaN;
        if (in.root)
            failed[i] = !ok;
    }
    std::vector<double> trial;
    for (size_t k = 0; k < fRoots.size() && k < roots; ++k)
    {
        const Root& root = fRoots[k];
        if (root.slot >= 0)
        {
            const size_t slot = size_t(root.slot);
            if (!root.mayFail || !failed[slot])
                results[k] = r[slot];
            continue;
        }
        if (trial.empty() && count > 0)
            trial.assign(coefficients, coefficients + count);
        EvaluateTreeAtX(root.tree, x, trial, &results[k]);
    }
}
