// Expression trees made once into a flat list of instructions for fast
// evaluation at one value of the variable (curve fits, fitted curves).
//
// The instructions give bit for bit what EvaluateTreeAtX gives for each
// tree: the same operations in the same order, a failing part below a root
// NaN to the expression around it, a failing root leaving its result alone.
// Common parts of the trees are computed once, parts without the variable,
// coefficients or the angle mode are computed when the list is made.  A tree
// holding a node the list has no instruction for is evaluated as a tree.
//
// The trees are only read while the list is made; the list stays valid when
// they change or go (the owner makes a new one then).  Evaluation allocates
// nothing and may run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GTreeNode;

class GCompiledExpression
{
public:
    GCompiledExpression() = default;
    // Made of the trees, in order; null trees are allowed.
    explicit GCompiledExpression(const std::vector<const GTreeNode*>& roots);

    size_t GetRootCount() const { return fRoots.size(); }
    // Trees evaluated as trees (nodes without an instruction).
    size_t GetTreeFallbackCount() const;
    size_t GetInstructionCount() const { return fCode.size(); }

    // results[i] as EvaluateTreeAtX(root i, x, the first count coefficients,
    // &results[i]) would leave it, for the first `roots` roots (at most all).
    void EvaluateAtX(double x, const double* coefficients, size_t count, double* results,
                     size_t roots = SIZE_MAX) const;

private:
    enum Op : uint8_t
    {
        kConst,
        kVariable,
        kCoefficient,
        kFail,   // no value: NaN below a root, the result left alone at one
        kAdd,
        kSubtract,
        kMultiply,
        kDivide,
        kPower,
        kNegate,
        kSin,
        kCos,
        kTan,
        kSinh,
        kCosh,
        kTanh,
        kExp,
        kLn,
        kLog,
        kSqrt,
        kAsin,
        kAcos,
        kAtan
    };
    struct Instruction
    {
        Op op = kConst;
        bool root = false;   // a tree's value: its failure is recorded
        uint16_t a = 0;
        uint16_t b = 0;
        double constant = 0.0;   // kConst: the value; kCoefficient: the index
    };
    struct Root
    {
        const GTreeNode* tree = nullptr;   // set only for a tree evaluated as a tree
        int32_t slot = -1;                 // its instruction; -1: as a tree
        bool mayFail = false;              // false: held in parentheses, never left alone
    };

    // The instruction of the node; -1 when a node below has none.
    int32_t Emit(const GTreeNode* node);
    int32_t Add(const Instruction& instruction);
    static bool Compilable(const GTreeNode* node);

    std::vector<Instruction> fCode;
    std::vector<Root> fRoots;
};
