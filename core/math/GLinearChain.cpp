#include "core/math/GLinearChain.h"

#include "core/math/GTreeNode.h"

template <GLinearChain::Op op> double GLinearChain::ApplyOp(double v, double c)
{
    if constexpr (op == kAdd)
        return v + c;
    else if constexpr (op == kSubtract)
        return v - c;
    else if constexpr (op == kSubtractFrom)
        return c - v;
    else if constexpr (op == kMultiply)
        return v * c;
    else if constexpr (op == kDivide)
        return v / c;
    else
        return -v;
}

// The operations of code, one base-6 digit each from the lowest, in turn.
template <int n, int code> double GLinearChain::RunSteps(const Step* steps, double v)
{
    if constexpr (n == 0)
        return v;
    else
        return RunSteps<n - 1, code / kOpCount>(steps + 1, ApplyOp<Op(code % kOpCount)>(v, steps->constant));
}

template <int n, int... codes> const GLinearChain::Runner* GLinearChain::Runners(std::integer_sequence<int, codes...>)
{
    static const Runner runners[] = {&RunSteps<n, codes>...};
    return runners;
}

double GLinearChain::RunNone(const Step*, double v) { return v; }

double GLinearChain::RunAny(const Step* steps, double v)
{
    for (const Step* step = steps; step->op != kEnd; ++step)
        switch (step->op)
        {
        case kAdd:
            v = ApplyOp<kAdd>(v, step->constant);
            break;
        case kSubtract:
            v = ApplyOp<kSubtract>(v, step->constant);
            break;
        case kSubtractFrom:
            v = ApplyOp<kSubtractFrom>(v, step->constant);
            break;
        case kMultiply:
            v = ApplyOp<kMultiply>(v, step->constant);
            break;
        case kDivide:
            v = ApplyOp<kDivide>(v, step->constant);
            break;
        case kNegate:
            v = ApplyOp<kNegate>(v, step->constant);
            break;
        case kEnd:
            break;
        }
    return v;
}

bool GLinearChain::Build(const GTreeNode* root)
{
    fCount = 0;
    fValid = false;
    fRun = RunNone;
    for (Step& step : fSteps)
        step = Step{kEnd, 0.0};
    double constant = 0.0;
    if (Walk(root, &constant) != kChain)
    {
        for (Step& step : fSteps)
            step = Step{kEnd, 0.0};
        fCount = 0;
        return false;
    }
    fValid = true;
    int code = 0;
    for (int i = fCount - 1; i >= 0; --i)
        code = code * kOpCount + int(fSteps[i].op);
    switch (fCount)
    {
    case 0:
        break;
    case 1:
        fRun = Runners<1>(std::make_integer_sequence<int, kOpCount>())[code];
        break;
    case 2:
        fRun = Runners<2>(std::make_integer_sequence<int, kOpCount * kOpCount>())[code];
        break;
    case 3:
        fRun = Runners<3>(std::make_integer_sequence<int, kOpCount * kOpCount * kOpCount>())[code];
        break;
    default:
        fRun = RunAny;
        break;
    }
    return true;
}

bool GLinearChain::Append(Op op, double constant)
{
    // The last place stays the end mark.
    if (fCount >= kMaxSteps - 1)
        return false;
    fSteps[fCount++] = Step{op, constant};
    return true;
}

GLinearChain::Kind GLinearChain::Walk(const GTreeNode* node, double* constant)
{
    if (node == nullptr)
        return kNone;
    switch (node->type)
    {
    case kNodeVariable:
        // x itself only at the start of the chain.
        return fCount == 0 ? kChain : kNone;
    case kNodeNumber:
        if (!node->name.empty())
            return kNone;
        *constant = node->value;
        return kConstant;
    case kNodeParentheses:
        return node->children.size() == 1 ? Walk(node->children[0], constant) : kNone;
    case kNodeUnaryMinus:
    {
        if (node->children.size() != 1)
            return kNone;
        const Kind kind = Walk(node->children[0], constant);
        if (kind == kConstant)
            *constant = -*constant;
        else if (kind == kChain && !Append(kNegate, 0.0))
            return kNone;
        return kind;
    }
    case kNodePlus:
    case kNodeMinus:
    case kNodeTimes:
    case kNodeDivide:
        break;
    default:
        return kNone;
    }
    if (node->children.size() != 2)
        return kNone;
    // One side is a constant; x, walked first wherever it stands, appears
    // once.
    double left = 0.0;
    double right = 0.0;
    const Kind leftKind = Walk(node->children[0], &left);
    if (leftKind == kNone)
        return kNone;
    const Kind rightKind = Walk(node->children[1], &right);
    if (rightKind == kNone || (leftKind == kChain && rightKind == kChain))
        return kNone;
    const int32_t type = node->type;
    if (leftKind == kConstant && rightKind == kConstant)
    {
        switch (type)
        {
        case kNodePlus:
            *constant = left + right;
            break;
        case kNodeMinus:
            *constant = left - right;
            break;
        case kNodeTimes:
            *constant = left * right;
            break;
        default:
            if (right == 0.0)
                return kNone;
            *constant = left / right;
            break;
        }
        return kConstant;
    }
    if (leftKind == kChain)
    {
        switch (type)
        {
        case kNodePlus:
            return Append(kAdd, right) ? kChain : kNone;
        case kNodeMinus:
            return Append(kSubtract, right) ? kChain : kNone;
        case kNodeTimes:
            return Append(kMultiply, right) ? kChain : kNone;
        default:
            return right != 0.0 && Append(kDivide, right) ? kChain : kNone;
        }
    }
    // A constant on the left of x: addition and multiplication give the
    // same double either way round.
    switch (type)
    {
    case kNodePlus:
        return Append(kAdd, left) ? kChain : kNone;
    case kNodeMinus:
        return Append(kSubtractFrom, left) ? kChain : kNone;
    case kNodeTimes:
        return Append(kMultiply, left) ? kChain : kNone;
    default:
        return kNone;
    }
}
