/*
 * Flattens an expression tree into the operations it applies to x and packs them into the blocks
 * that Evaluate runs. Build empties the chain, Walk recurses through the tree, folding constant
 * subtrees into one double and appending a step for each operation on x, and Pack merges
 * neighbouring steps into blocks. Steps land in evaluation order because operands are walked
 * before their operator is appended. A subtree that does not fit sends kNone up to Build, which
 * marks the chain as not valid.
 */
#include "core/math/GLinearChain.h"

#include "core/math/GTreeNode.h"

bool GLinearChain::Build(const GTreeNode* root)
{
    // Walk accepts x only while fCount is 0, so a reused chain must be emptied first. A bare x
    // leaves no steps and no blocks, which still counts as valid and evaluates to x.
    fCount = 0;
    fBlockCount = 0;
    double constant = 0.0;
    if (Walk(root, &constant) != kChain || !Pack())
    {
        fCount = 0;
        fBlockCount = -1;
        return false;
    }
    return true;
}

// Each step as a block's part: v - c is v + -c, c - v is -v + c, -v is
// v * -1, all exactly.  A step whose part, or a later one, is taken starts
// the next block.
bool GLinearChain::Pack()
{
    enum Part
    {
        kMultiplyPart,
        kDividePart,
        kAddPart
    };
    struct Piece
    {
        Part part;
        double value;
    };
    // The lowest part the current block can still take. For x*9/5+32 the parts 0, 1, 2 rise,
    // giving one block (9, 5, 32); for (x-32)*5/9 the add comes first, so the multiply opens a
    // second block.
    int next = kAddPart + 1;   // no block yet
    for (int i = 0; i < fCount; ++i)
    {
        const Step& step = fSteps[i];
        // One or two pieces, in block order.
        Piece pieces[2] = {};
        int n = 0;
        switch (step.op)
        {
        case kAdd:
            pieces[n++] = Piece{kAddPart, step.constant};
            break;
        case kSubtract:
            pieces[n++] = Piece{kAddPart, -step.constant};
            break;
        case kSubtractFrom:
            pieces[n++] = Piece{kMultiplyPart, -1.0};
            pieces[n++] = Piece{kAddPart, step.constant};
            break;
        case kMultiply:
            pieces[n++] = Piece{kMultiplyPart, step.constant};
            break;
        case kDivide:
            pieces[n++] = Piece{kDividePart, step.constant};
            break;
        case kNegate:
            pieces[n++] = Piece{kMultiplyPart, -1.0};
            break;
        }
        // Testing the first piece is enough: kSubtractFrom begins with a multiply, which opens a
        // new block, and its add fits behind it.
        if (pieces[0].part < next)
        {
            if (fBlockCount >= kMaxSteps)
                return false;
            // The slot may hold values from an earlier Build, so it is reset to the identities.
            fBlocks[fBlockCount++] = Block();
        }
        Block& block = fBlocks[fBlockCount - 1];
        for (int k = 0; k < n; ++k)
        {
            if (pieces[k].part == kMultiplyPart)
                block.multiply = pieces[k].value;
            else if (pieces[k].part == kDividePart)
                block.divide = pieces[k].value;
            else
                block.add = pieces[k].value;
            next = pieces[k].part + 1;
        }
    }
    return true;
}

bool GLinearChain::Append(Op op, double constant)
{
    if (fCount >= kMaxSteps)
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
    // x + x arrives here as two chains, since neither side added a step; in x*2 + x the second x
    // already fails because fCount is 1.
    if (rightKind == kNone || (leftKind == kChain && rightKind == kChain))
        return kNone;
    const int32_t type = node->type;
    // x*(9/5) folds the bracket to 1.8 and then appends a single multiply, as the tree would
    // compute it.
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
            // A zero divisor fails the build instead of folding to an infinity or NaN.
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
    // c / x has no matching step.
    default:
        return kNone;
    }
}
