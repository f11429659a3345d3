// An equation that applies constants to x one after another (x*9/5+32,
// (x-32)*5/9, x/0.3048, x+273.15): the same double operations in the same
// order as the tree's evaluation gives, without walking the tree.  The steps
// are packed into blocks v = v * m / d + a, whose unused parts are exact
// identities (* 1, / 1, + -0).  Copies own their blocks; evaluation reads
// only the chain, on any thread.
#pragma once

#include <cstdint>

class GTreeNode;

class GLinearChain
{
public:
    // False, and the chain left empty, unless the tree is such a chain.
    bool Build(const GTreeNode* root);
    bool IsValid() const { return fBlockCount >= 0; }
    // x through the blocks; x unchanged by a chain that is not valid.
    double Evaluate(double x) const
    {
        double v = x;
        for (int i = 0; i < fBlockCount; ++i)
        {
            const Block& block = fBlocks[i];
            v = v * block.multiply / block.divide + block.add;
        }
        return v;
    }

private:
    enum Op : uint8_t
    {
        kAdd,
        kSubtract,       // v - c
        kSubtractFrom,   // c - v
        kMultiply,
        kDivide,         // v / c, c never 0
        kNegate
    };
    struct Step
    {
        Op op;
        double constant;
    };
    struct Block
    {
        double multiply = 1.0;
        double divide = 1.0;
        double add = -0.0;
    };
    // What a subtree is: a constant, x through the steps so far, or neither.
    enum Kind
    {
        kNone,
        kConstant,
        kChain
    };
    Kind Walk(const GTreeNode* node, double* constant);
    bool Append(Op op, double constant);
    // The steps as blocks; false when they take more blocks than there are.
    bool Pack();

    static constexpr int kMaxSteps = 8;
    Step fSteps[kMaxSteps] = {};
    int fCount = 0;
    Block fBlocks[kMaxSteps];
    // -1: not a chain.
    int fBlockCount = -1;
};
