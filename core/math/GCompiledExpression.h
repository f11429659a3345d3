// Expression trees made once into a flat list of instructions for fast
// evaluation at one value of the variable (curve fits, fitted curves).
//
// The instructions give bit for bit what EvaluateTreeAtX gives for each
// tree: the same operations in the same order, a failing part below a root
// NaN to the expression around it, a failing root leaving its result alone.
// Common parts of the trees are computed once, parts without the variable,
// coefficients or the angle mode are computed when the list is made.  A tree
// holding a node the list has no instruction for is evaluated as a tree.
// At one point the value of each instruction also stays in a register for
// the next one, and each result is kept by an instruction of its own.
//
// The trees are only read while the list is made; the list stays valid when
// they change or go (the owner makes a new one then).  Evaluation at one
// value allocates nothing; evaluations may run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GTreeNode;

class GCompiledExpression
{
public:
    // No roots.
    GCompiledExpression();
    // Made of the trees, in order; null trees are allowed.
    explicit GCompiledExpression(const std::vector<const GTreeNode*>& roots);

    size_t GetRootCount() const { return fRoots.size(); }
    // Trees evaluated as trees (nodes without an instruction).
    size_t GetTreeFallbackCount() const;
    size_t GetInstructionCount() const { return fCode.size(); }

    // results[i] as EvaluateTreeAtX(root i, x, the first count coefficients,
    // &results[i]) would leave it, for the first `roots` roots (at most all).
    void EvaluateAtX(double x, const double* coefficients, size_t count, double* results,
                     size_t roots = SIZE_MAX) const
    {
        fAtX(*this, x, coefficients, count, results, roots);
    }
    // The first root's result as EvaluateAtX leaves it from NaN (NaN without roots).
    double ValueAtX(double x, const double* coefficients, size_t count) const
    {
        return fValueAtX(*this, x, coefficients, count, nullptr, 1);
    }
    // The same at each of the points: results[i * points + j] for root i at
    // x[j] (trees evaluated as trees point after point, root after root).
    void EvaluateAtEachX(const double* x, size_t points, const double* coefficients, size_t count, double* results,
                         size_t roots = SIZE_MAX) const
    {
        EvaluateAtEach(x, points, coefficients, count, results, roots, false);
    }
    // EvaluateAtEachX with every result NaN before: writes every entry of
    // the first `roots` rows (at most all), whatever they held.
    void EvaluateAtEachXFromNaN(const double* x, size_t points, const double* coefficients, size_t count,
                                double* results, size_t roots = SIZE_MAX) const
    {
        EvaluateAtEach(x, points, coefficients, count, results, roots, true);
    }

    // The results of EvaluateAtEachXFromNaN a block of at most kBlockPoints points
    // at a time, in the order of the points: visit(context, start, m, rows)
    // with rows[i] the m results of root i at x[start] on, valid during the
    // call.  False, and no call, when one of the first `roots` roots
    // (at most all) is evaluated as a tree or there are more than
    // kMostVisitedRoots of them.
    typedef void (*BlockVisitor)(void* context, size_t start, size_t m, const double* const* rows);
    static constexpr size_t kBlockPoints = 64;
    static constexpr size_t kMostVisitedRoots = 16;
    bool VisitBlocksAtEachX(const double* x, size_t points, const double* coefficients, size_t count, size_t roots,
                            BlockVisitor visit, void* context) const;

private:
    enum Op : uint8_t
    {
        kFail,   // no value: NaN below a root, the result left alone at one
        kAdd,
        kSubtract,
        kMultiply,
        kDivide,
        kPower,
        kSquare,   // ^2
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
        kAtan,
        // Only in the list Run follows: a + b * c, a - b * c, b * c + a, b * c - a.
        kAddProduct,
        kSubtractProduct,
        kProductAdd,
        kProductSubtract,
        // Only in the list at one point: (a + b * c) + d * e.
        kAddTwoProducts,
        // Only at the end of the list at one point, a root each, in their
        // order: result d | e << 16 = slot a; where divisor b is not zero;
        // where Op(out) of b and c does not fail.
        kKeep,
        kKeepQuotient,
        kKeepChecked,
        kEnd   // closes the lists Run follows
    };
    // Values while the list is made: an instruction's index, or the
    // variable, a coefficient or a constant (negative codes).
    typedef int32_t Value;
    static constexpr Value kVariableValue = -1;
    static Value CoefficientValue(int32_t index) { return -2 - index; }
    static Value ConstantValue(size_t index) { return -100 - int32_t(index); }
    struct Instruction
    {
        Op op = kFail;
        uint8_t code = 0;    // what the list at one point runs for it
        uint16_t a = 0;      // slots of the operands
        uint16_t b = 0;
        uint16_t c = 0;      // the third operand of a sum or difference with a product
        uint16_t out = 0;    // the result's slot, in the list Run follows
        uint16_t d = 0;      // the second product of kAddTwoProducts
        uint16_t e = 0;
        void* target = nullptr;   // the address of its code in the function that runs its list
    };
    struct Root
    {
        const GTreeNode* tree = nullptr;   // set only for a tree evaluated as a tree
        int32_t slot = -1;                 // its value's slot; -1: as a tree
        bool mayFail = false;              // its own instruction may fail
    };
    // Slots: the variable, the six coefficients, the constants, the results
    // (the frame at one point has room for two constants even with fewer).
    static constexpr size_t kFirstConstantSlot = 7;

    // EvaluateAtX with room for kSlots values; for kFirst ValueAtX of a
    // first root with a list (results and roots unused).  fAtX and
    // fValueAtX are the ones the list fits in.
    template <size_t kSlots, bool kFirst>
    __attribute__((visibility("hidden"))) static double EvaluateInFrame(const GCompiledExpression& list, double x,
                                                                        const double* coefficients, size_t count,
                                                                        double* results, size_t roots);
    // ValueAtX of a first root that is a tree, or of none.
    static double TreeValueAtX(const GCompiledExpression& list, double x, const double* coefficients, size_t count,
                               double* results, size_t roots);
    typedef double (*AtX)(const GCompiledExpression&, double, const double*, size_t, double*, size_t);
    // The code of the list at one point for an instruction after one whose
    // result is in slot `before` (the variable's at the start).
    static uint8_t PointCode(const Instruction& in, int32_t before);
    // EvaluateAtEachX; fromNaN: as if every result were NaN before.
    void EvaluateAtEach(const double* x, size_t points, const double* coefficients, size_t count, double* results,
                        size_t roots, bool fromNaN) const;
    // Runs the list over the points a block at a time:
    // perBlock(slots, start, m) after each block of m.
    template <typename PerBlock>
    void RunBlocks(const double* x, size_t points, const double* coefficients, size_t count,
                   PerBlock perBlock) const;
    // The roots evaluated as trees, of the first `roots`.
    void EvaluateTreesAtX(double x, const double* coefficients, size_t count, double* results, size_t roots) const;
    static double Apply(Op op, double a, double b);
    // fRun of fCode, and fBlockRun.
    void MakeRun();
    // Each instruction's target of the lists at one point, of the functions chosen.
    void SetTargets();
    // The m values of each instruction from in to end, kBlock to a slot.
    static void RunBlock(const Instruction* in, const Instruction* end, double* r, size_t m);
    static constexpr size_t kBlock = kBlockPoints;
    // Whether the instruction's own checks fail for the operands.
    static bool Fails(Op op, double a, double b);
    Value Emit(const GTreeNode* node);
    Value Add(Op op, Value a, Value b);
    Value Constant(double value);
    bool IsConstant(Value value, double* number) const;
    uint16_t SlotOf(Value value) const;
    static bool Compilable(const GTreeNode* node);

    // While made: operands as values.
    struct Pending
    {
        Op op;
        Value a, b;
    };
    std::vector<Pending> fPending;
    std::vector<double> fConstants;
    double fLeadConstants[2] = {0.0, 0.0};   // the first two, zero where there are fewer
    size_t fMoreConstants = 0;               // how many come after them
    std::vector<Instruction> fCode;
    std::vector<Root> fRoots;
    std::vector<Instruction> fRun;   // fCode with products inside sums, closed by kEnd
    // fRun with two sums of products in one where the first is read once, by
    // the second, then the results' instructions.
    std::vector<Instruction> fPointRun;
    // Its part up to the first root's value, then kEnd giving back slot a
    // (empty when the first root is a tree or there is none).
    std::vector<Instruction> fFirstRun;
    size_t fCoefficientsRead = 0;   // 1 + the last coefficient the list reads
    // fRun without kEnd, the fFixedCount instructions of the variable alone first.
    std::vector<Instruction> fBlockRun;
    size_t fFixedCount = 0;
    size_t fBlockCoefficientsRead = 0;   // 1 + the last coefficient fBlockRun or a root reads
    uint64_t fSerial = 0;   // tells lists apart (copies share it)
    AtX fAtX;               // EvaluateAtX
    AtX fValueAtX;          // ValueAtX
    size_t fFallbacks = 0;             // roots evaluated as trees
};
