// An equation that applies constants to x one after another (x*9/5+32,
// (x-32)*5/9, x/0.3048, x+273.15): the same double operations in the same
// order as the tree's evaluation gives, without walking the tree.  Copies
// own their steps; evaluation reads only the chain, on any thread.
#pragma once

#include <cstdint>
#include <utility>

class GTreeNode;

class GLinearChain
{
public:
    // False, and the chain left empty, unless the tree is such a chain.
    bool Build(const GTreeNode* root);
    bool IsValid() const { return fValid; }
    double Evaluate(double x) const { return fRun(fSteps, x); }

private:
    enum Op : uint8_t
    {
        kAdd,
        kSubtract,       // v - c
        kSubtractFrom,   // c - v
        kMultiply,
        kDivide,         // v / c, c never 0
        kNegate,
        kEnd             // after the last step
    };
    struct Step
    {
        Op op;
        double constant;
    };
    typedef double (*Runner)(const Step* steps, double x);
    static constexpr int kOpCount = 6;   // kAdd ... kNegate
    template <Op op> static double ApplyOp(double v, double c);
    template <int n, int code> static double RunSteps(const Step* steps, double v);
    template <int n, int... codes> static const Runner* Runners(std::integer_sequence<int, codes...>);
    static double RunAny(const Step* steps, double v);
    static double RunNone(const Step* steps, double v);
    // What a subtree is: a constant, x through the steps so far, or neither.
    enum Kind
    {
        kNone,
        kConstant,
        kChain
    };
    Kind Walk(const GTreeNode* node, double* constant);
    bool Append(Op op, double constant);

    static constexpr int kMaxSteps = 8;
    Step fSteps[kMaxSteps] = {{kEnd, 0.0}, {kEnd, 0.0}, {kEnd, 0.0}, {kEnd, 0.0},
                              {kEnd, 0.0}, {kEnd, 0.0}, {kEnd, 0.0}, {kEnd, 0.0}};
    int fCount = 0;
    bool fValid = false;
    // Straight-line code for the chain's operations.
    Runner fRun = RunNone;
};
