// Partial derivatives of model trees by the chain rule.
#include <vector>

#include "core/foundation/GAssert.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// The slope of a base-10 logarithm is this constant over u, about 0.217 at u = 2.
constexpr double kLog10OfE = 0.4342944819032518;
constexpr double kDegreesToRadians = 3.141592653589793 / 180.0;
constexpr double kRadiansToDegrees = 180.0 / 3.141592653589793;

// Derivative trees are built outside the parser's node list.
GTreeNode* Number(double value) { return new GTreeNode(kNodeNumber, value, std::string()); }

// The derivative gets copies of model subtrees because a node has one parent pointer, and
// DifferentiateTree climbs the model by those pointers.
GTreeNode* Copy(const GTreeNode* node) { return CopyTree(nullptr, node); }

GTreeNode* Node(int32_t code, GTreeNode* child)
{
    GTreeNode* node = new GTreeNode(code, 0.0, std::string());
    AddChild(node, child);
    return node;
}

GTreeNode* Node(int32_t code, GTreeNode* left, GTreeNode* right)
{
    GTreeNode* node = new GTreeNode(code, 0.0, std::string());
    AddChild(node, left);
    AddChild(node, right);
    return node;
}

GTreeNode* TimesNode(GTreeNode* a, GTreeNode* b) { return Node(kNodeTimes, a, b); }
GTreeNode* DivideNode(GTreeNode* a, GTreeNode* b) { return Node(kNodeDivide, a, b); }
GTreeNode* PowerNode(GTreeNode* a, GTreeNode* b) { return Node(kNodePower, a, b); }
GTreeNode* Negated(GTreeNode* a) { return TimesNode(Number(-1.0), a); }

// 1 / ((1 - u^2)^0.5)
GTreeNode* InverseRootOfOneMinusSquare(const GTreeNode* u)
{
    // At u = 0.6 this gives 1 / 0.64^0.5 = 1.25; at u = 1 or -1 the divisor is 0 and there is no
    // value.
    GTreeNode* square = PowerNode(Copy(u), Number(2.0));
    return DivideNode(Number(1.0), PowerNode(Node(kNodeMinus, Number(1.0), square), Number(0.5)));
}

// The factor a link contributes in degree mode: the argument of the
// trigonometric and hyperbolic functions is converted to radians, the result
// of the inverse trigonometric ones to degrees.
double DegreeModeFactor(int32_t code)
{
    // Just the outer factor is needed, since the sine or cosine node put into the derivative
    // converts its own argument: at 60 degrees the slope of sin is 0.5 * pi / 180, about 0.0087
    // per degree.
    switch (code)
    {
    case kNodeSin:
    case kNodeCos:
    case kNodeTan:
    case kNodeSinh:
    case kNodeCosh:
    case kNodeTanh:
        return kDegreesToRadians;
    case kNodeAsin:
    case kNodeAcos:
    case kNodeAtan:
        return kRadiansToDegrees;
    default:
        return 1.0;
    }
}

// The derivative d (of the tree up to u) carried through u's parent p.
GTreeNode* ThroughParent(const GTreeNode* p, const GTreeNode* u, GTreeNode* d, bool degrees)
{
    // The factor joins d before the case is chosen, so it reaches the result whichever case
    // returns.
    if (degrees && DegreeModeFactor(p->type) != 1.0)
        d = TimesNode(Number(DegreeModeFactor(p->type)), d);
    const GTreeNode* left = p->GetChild(0);
    const GTreeNode* right = p->GetChild(1);
    // Each case puts d into its result exactly once, so d belongs to the returned tree and must
    // not be used again.
    switch (p->type)
    {
    case kNodePlus:
        return d;
    case kNodeMinus:
        // The side is found by comparing pointers, so u has to be the model's own child, not a
        // copy.
        return u == left ? d : Negated(d);
    case kNodeTimes:
        return TimesNode(d, Copy(p->GetOtherChild(u)));
    case kNodeDivide:
        if (u == left)
            return DivideNode(d, Copy(right));
        // For 6 / u at u = 2 this is -1 * (6 / 4) = -1.5.
        return TimesNode(Negated(d), DivideNode(Copy(left), PowerNode(Copy(u), Number(2.0))));
    case kNodePower:
        if (u == left)
            return TimesNode(d, TimesNode(Copy(right), PowerNode(Copy(left), Node(kNodeMinus, Copy(right), Number(1.0)))));
        // Here u is the exponent, and a^u is written as exp(u ln a), which needs a base above 0.
        // For 2^u at u = 3 the slope is ln 2 * 8, about 5.545.
        return TimesNode(d, TimesNode(Node(kNodeLn, Copy(left)), Node(kNodeExp, TimesNode(Copy(u), Node(kNodeLn, Copy(left))))));
    case kNodeSin:
        return TimesNode(d, Node(kNodeCos, Copy(u)));
    case kNodeCos:
        return TimesNode(d, Negated(Node(kNodeSin, Copy(u))));
    case kNodeTan:
        return DivideNode(d, TimesNode(Node(kNodeCos, Copy(u)), Node(kNodeCos, Copy(u))));
    case kNodeExp:
        return TimesNode(d, Node(kNodeExp, Copy(u)));
    case kNodeLn:
        return DivideNode(d, Copy(u));
    case kNodeLog:
        return TimesNode(d, DivideNode(Number(kLog10OfE), Copy(u)));
    case kNodeAsin:
        return TimesNode(d, InverseRootOfOneMinusSquare(u));
    case kNodeAcos:
        return TimesNode(d, Negated(InverseRootOfOneMinusSquare(u)));
    case kNodeAtan:
        return TimesNode(d, DivideNode(Number(1.0), Node(kNodePlus, Number(1.0), PowerNode(Copy(u), Number(2.0)))));
    case kNodeSqrt:
        return TimesNode(TimesNode(Number(0.5), d), PowerNode(Copy(u), Number(-0.5)));
    case kNodeSinh:
        return TimesNode(d, Node(kNodeCosh, Copy(u)));
    case kNodeCosh:
        return TimesNode(d, Node(kNodeSinh, Copy(u)));
    case kNodeTanh:
        return DivideNode(d, TimesNode(Node(kNodeCosh, Copy(u)), Node(kNodeCosh, Copy(u))));
    case kNodeUnaryMinus:
        return Node(kNodeUnaryMinus, d);
    default:
        // Parentheses, and functions a model cannot differentiate: passed through.
        return d;
    }
}
}

void DifferentiateTree(const GTreeNode* /*model*/, const std::vector<GTreeNode*>& occurrences,
                       std::vector<GTreeNode*>* derivatives)
{
    OSAssert(derivatives != nullptr, "GTreeDerivative", "DifferentiateTree", __LINE__);
    // The degree factors are built into the trees as plain numbers, while trigonometric nodes look
    // up the angle mode when they are evaluated. Trees built in one mode therefore fit that mode
    // alone.
    const bool degrees = !GetUseRadians();
    for (const GTreeNode* node : occurrences)
    {
        // Starting from 1, the slope of the occurrence by itself, the loop climbs to the root and
        // wraps d once per parent. For x in sin(x) * 3 it builds 1 * cos(x), then (1 * cos(x)) *
        // 3.
        GTreeNode* d = Number(1.0);
        for (const GTreeNode* u = node; u != nullptr && u->parent != nullptr; u = u->parent)
            d = ThroughParent(u->parent, u, d, degrees);
        // One tree is appended per occurrence, in their order, and the caller takes over the
        // pointers. Nothing is summed here: x * x with both x listed gives two trees, each worth
        // x, and the derivative is their sum.
        derivatives->push_back(d);
    }
}
