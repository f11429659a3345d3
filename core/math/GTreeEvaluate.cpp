// Evaluation of expression trees: over whole columns (calculated columns) and
// at one value of the variable (models, calibrations, unit conversions).
#include <algorithm>
#include <cmath>
#include <memory>
#include <exception>
#include <limits>
#include <utility>

#include "core/foundation/GAssert.h"
#include "core/foundation/GNumberConstants.h"
#include "core/foundation/GException.h"
#include "core/math/GExpressionFunctions.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// Size of the argument array in EvaluateFunction, which cuts the argument count down to it so that
// its loop stays inside the array.
constexpr size_t kMostArguments = 7;

// --- Operands of the operators ---------------------------------------------------------

// A number, or elements: the operand's own (a result may take their storage
// over) or another value's (read only).
struct Operand
{
    // While scalar is true, number holds the operand; otherwise data and size do, and a size of 0
    // is a column without rows.
    bool scalar = true;
    double number = 0.0;
    // Borrowed, so the value or input it points into has to outlive the operand.
    const double* data = nullptr;
    size_t size = 0;
    // Set just when the elements sit in the evaluation's own temporary storage. It stays null for
    // a lent input column, which must not be changed or moved from.
    std::vector<double>* own = nullptr;
    const std::vector<cppstring>* texts = nullptr;
};

// Leaves own null, as the value viewed is const and its storage may not be taken over.
Operand ViewOf(const GTreeValue& value)
{
    Operand operand;
    operand.scalar = value.scalar;
    operand.number = value.number;
    if (!value.scalar)
    {
        operand.data = value.values.data();
        operand.size = value.values.size();
    }
    if (value.text)
        operand.texts = &value.texts;
    return operand;
}

const GColumnInput* FindInput(const std::vector<GColumnInput>& inputs, double reference)
{
    // The whole part of the reference names the column, so 12.3 finds column 12. With duplicate
    // IDs the first input wins.
    const double id = std::trunc(reference);
    for (const GColumnInput& input : inputs)
        if (double(input.columnID) == id)
            return &input;
    return nullptr;
}

// The child's value in storage; a column reference, also in parentheses,
// lends its input's elements instead of a copy of them.
Operand EvaluateOperand(const GTreeNode* child, const std::vector<GColumnInput>& inputs, GTreeValue& storage)
{
    // Stepping inside the parentheses first lets ((A)) borrow the column just as A does.
    const GTreeNode* node = child;
    while (node != nullptr && node->type == kNodeParentheses && !node->children.empty())
        node = node->children[0];
    if (node != nullptr && node->type == kNodeColumn)
    {
        Operand operand;
        // Set before the lookup, so a reference to a column that is not among the inputs becomes a
        // column of no rows rather than a number.
        operand.scalar = false;
        if (const GColumnInput* input = FindInput(inputs, node->value))
        {
            operand.data = input->values.data();
            operand.size = input->values.size();
        }
        return operand;
    }
    // The operand may point into storage from here on, so the caller keeps storage alive and
    // unchanged for as long as it reads the operand.
    EvaluateTree(child, inputs, &storage);
    Operand operand = ViewOf(storage);
    if (!storage.scalar)
        operand.own = &storage.values;
    return operand;
}

// The pairing rule: number with number, number with every element, element
// with element up to the shorter length.
template <typename Op>
GTreeValue Combine(const Operand& l, const Operand& r, Op op)
{
    GTreeValue result;
    if (l.scalar && r.scalar)
    {
        result.number = op(l.number, r.number);
        return result;
    }
    result.scalar = false;
    // A number stretches to the length of the column beside it, and two columns stop at the
    // shorter: 5 rows with 3 rows give 3. A number with an empty column gives an empty column.
    const size_t n = l.scalar ? r.size : (r.scalar ? l.size : std::min(l.size, r.size));
    const double* a = l.data;
    const double* b = r.data;
    result.values.resize(n);
    double* out = result.values.data();
    if (l.scalar)
    {
        const double x = l.number;
        for (size_t i = 0; i < n; ++i)
            out[i] = op(x, b[i]);
    }
    else if (r.scalar)
    {
        const double y = r.number;
        for (size_t i = 0; i < n; ++i)
            out[i] = op(a[i], y);
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = op(a[i], b[i]);
    }
    return result;
}

// These operations are types, so the loops of Combine and RunOperator are instantiated for each
// one and its arithmetic can be inlined in them.
struct Add
{
    double operator()(double a, double b) const { return a + b; }
};
struct Subtract
{
    double operator()(double a, double b) const { return a - b; }
};
struct Multiply
{
    double operator()(double a, double b) const { return a * b; }
};
// A zero divisor gives NaN, not an infinity.
struct Divide
{
    double operator()(double a, double b) const
    {
        // IEEE division by zero yields an infinity or NaN without throwing, so q can be formed
        // before the test. Since -0.0 == 0.0 holds, a negative zero divisor gives NaN too.
        const double q = a / b;
        return b == 0.0 ? kNaN : q;
    }
};

GTreeValue Sum(const Operand& l, const Operand& r)
{
    // Joining needs texts on both sides. A text beside a number or a plain column is paired by its
    // numeric elements, and its texts are ignored.
    if (l.texts == nullptr || r.texts == nullptr)
        return Combine(l, r, Add());
    GTreeValue result;
    result.scalar = false;
    result.text = true;
    // Rows past the shorter of the two columns are dropped. The result has texts but no numeric
    // elements.
    const size_t n = std::min(l.texts->size(), r.texts->size());
    result.texts.reserve(n);
    for (size_t i = 0; i < n; ++i)
        result.texts.push_back((*l.texts)[i] + (*r.texts)[i]);
    return result;
}

void TraceBadNode()
{
    Trace(L"Bad Node in EvaluateTree", "GTreeNode", "RecursiveEvaluateTree", __LINE__);
}

// --- Expressions of operators and element-wise functions, block by block -------------------
//
// The part of a tree made of operators, unary minus, parentheses, numbers,
// column references and functions with element kernels runs as one program
// over blocks of rows: inputs are read where they are, intermediate values
// live in a few block-sized registers, and the result is written once.  Other
// nodes inside it are evaluated first, in their order, and enter as leaves.

constexpr size_t kBlock = 512;

enum class SourceKind
{
    Number,
    Elements,   // an input column or a leaf's column
    Register
};

// Tells a step where to read an operand: a constant, a column read in place, or the register an
// earlier step wrote.
struct Source
{
    SourceKind kind = SourceKind::Number;
    double number = 0.0;
    const double* data = nullptr;
    size_t size = 0;   // elements; for a register, the rows it holds
    int reg = -1;
    // Set for scalar leaves as well. Compile uses it to recognize texts, and Run to hand over a
    // whole leaf, so it has to stay valid until Run is done.
    GTreeValue* leaf = nullptr;   // the value of a leaf, texts and all
};

enum class StepKind
{
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
    Kernel1,
    Kernel2
};

// One operation over a block of rows. Unary steps leave b at its default, the number 0, and the
// kernel pointer that belongs to the kind must be set, because Run calls it without a test.
struct Step
{
    StepKind kind = StepKind::Add;
    Source a, b;
    GElementKernel1 kernel1 = nullptr;
    GElementKernel2 kernel2 = nullptr;
    int out = -1;
};

Step MakeStep(StepKind kind, const Source& a, const Source& b = Source())
{
    Step step;
    step.kind = kind;
    step.a = a;
    step.b = b;
    return step;
}

// A function qualifies when it has a kernel for its own argument count, one or two. The node must
// not be null; both callers have checked that.
bool IsFusedFunction(const GTreeNode* node)
{
    if (node->type == kNodePower || (node->type >= kFirstFunctionNode && node->type <= kLastFunctionNode))
    {
        const int32_t count = node->type == kNodePower ? 2 : GetFunctionArgumentCount(node->type);
        return (count == 1 && GetElementKernel1(node->type) != nullptr) ||
               (count == 2 && GetElementKernel2(node->type) != nullptr);
    }
    return false;
}

template <typename Op>
void RunOperator(double* out, const Source& a, const Source& b, const double* pa, const double* pb, size_t n, Op op)
{
    // At least one side is a column, because Compile folds two numbers into one. The kind is
    // tested before any element is read, as the pointer of a number is null.
    if (a.kind == SourceKind::Number)
    {
        const double x = a.number;
        for (size_t i = 0; i < n; ++i)
            out[i] = op(x, pb[i]);
    }
    else if (b.kind == SourceKind::Number)
    {
        const double y = b.number;
        for (size_t i = 0; i < n; ++i)
            out[i] = op(pa[i], y);
    }
    else
    {
        // The output may be the same register as an input, which works because element i is read
        // before it is written and no other element is touched.
        for (size_t i = 0; i < n; ++i)
            out[i] = op(pa[i], pb[i]);
    }
}

// Compile turns a tree into steps, operands before the operations that use them, and Run then
// carries out the steps for each block. Sources point into the leaves held here and into the
// caller's inputs, so both must live until Run returns. An object serves for one tree and one Run,
// since steps accumulate and Run may move a leaf's value out.
class FusedProgram
{
public:
    explicit FusedProgram(const std::vector<GColumnInput>& inputs) : fInputs(inputs) {}

    // Returns where the node's value will be found. Constant parts are already worked out and
    // leaves already evaluated by then; only the steps wait for Run.
    Source Compile(const GTreeNode* node);
    // The value of the compiled root.
    void Run(const Source& root, GTreeValue* value);

private:
    Source Leaf(const GTreeNode* node);
    Source Number(double number) const
    {
        Source s;
        s.number = number;
        return s;
    }
    Source AddStep(Step step);
    int TakeRegister();
    void Release(const Source& s)
    {
        if (s.kind == SourceKind::Register)
            fFree.push_back(s.reg);
    }
    const double* At(const Source& s, size_t start) const
    {
        // A column is entered at the current row, while a register holds just the current block
        // and is read from its beginning.
        if (s.kind == SourceKind::Elements)
            return s.data + start;
        if (s.kind == SourceKind::Register)
            return fRegisters.data() + size_t(s.reg) * fStride;
        // Null marks a number; Run turns it into a pointer to the constant for two-argument
        // kernels.
        return nullptr;
    }

    const std::vector<GColumnInput>& fInputs;
    std::vector<Step> fSteps;
    // Held by pointer so that a leaf keeps its address when the vector grows; sources already
    // handed out point at it.
    std::vector<std::unique_ptr<GTreeValue>> fLeaves;
    std::vector<int> fFree;
    // Counts the registers ever needed at the same time, which sets the size of the register
    // storage in Run.
    int fRegisterCount = 0;
    size_t fStride = kBlock;
    std::vector<double> fRegisters;
};

int FusedProgram::TakeRegister()
{
    // A new register is made just when none is free. For (A + B) * (C + D) the sums go to
    // registers 0 and 1, and the product reuses 0, so two registers serve three steps.
    if (fFree.empty())
        return fRegisterCount++;
    auto lowest = std::min_element(fFree.begin(), fFree.end());
    const int reg = *lowest;
    fFree.erase(lowest);
    return reg;
}

Source FusedProgram::AddStep(Step step)
{
    Source result;
    result.kind = SourceKind::Register;
    const bool aColumn = step.a.kind != SourceKind::Number;
    const bool bColumn = step.kind != StepKind::Negate && step.kind != StepKind::Kernel1 &&
                         step.b.kind != SourceKind::Number;
    // The row count is the shorter of two columns, or that of the single column. At least one
    // operand must be a column, because a number's size of 0 would otherwise be taken.
    result.size = aColumn && bColumn ? std::min(step.a.size, step.b.size) : (aColumn ? step.a.size : step.b.size);
    // The inputs are given back before the output is taken, so a step can write over its own
    // input. This relies on each register source being used by a single step, as holds in a tree
    // where a value has one parent.
    Release(step.a);
    Release(step.b);
    step.out = TakeRegister();
    result.reg = step.out;
    fSteps.push_back(std::move(step));
    return result;
}

Source FusedProgram::Leaf(const GTreeNode* node)
{
    fLeaves.push_back(std::make_unique<GTreeValue>());
    GTreeValue& value = *fLeaves.back();
    // Runs at once, during compilation. A failure inside is absorbed by EvaluateTree, and the leaf
    // then keeps its default value while the rest of the expression goes on.
    EvaluateTree(node, fInputs, &value);
    Source s;
    s.leaf = &value;
    if (value.scalar)
        s.number = value.number;
    else
    {
        s.kind = SourceKind::Elements;
        s.data = value.values.data();
        s.size = value.values.size();
    }
    return s;
}

Source FusedProgram::Compile(const GTreeNode* node)
{
    // A missing child counts as zero.
    if (node == nullptr)
        return Number(0.0);
    switch (node->type)
    {
    case kNodeNumber:
        return Number(node->value);
    case kNodeColumn:
    {
        Source s;
        s.kind = SourceKind::Elements;
        // An unknown column keeps size 0, and as lengths are cut to the shortest column, the
        // entire expression then has no rows.
        if (const GColumnInput* input = FindInput(fInputs, node->value))
        {
            s.data = input->values.data();
            s.size = input->values.size();
        }
        return s;
    }
    case kNodeParentheses:
    {
        Source s = Compile(node->GetChild(0));
        return s;
    }
    case kNodeUnaryMinus:
    {
        const Source a = Compile(node->GetChild(0));
        // Constants are folded while compiling: -(2) * A becomes a single step with the number -2.
        if (a.kind == SourceKind::Number)
            return Number(-a.number);
        return AddStep(MakeStep(StepKind::Negate, a));
    }
    case kNodePlus:
    case kNodeMinus:
    case kNodeTimes:
    case kNodeDivide:
    {
        // Left is compiled before right, so leaves are evaluated in the order they stand in the
        // expression.
        const Source a = Compile(node->GetChild(0));
        const Source b = Compile(node->GetChild(1));
        // Two texts add up as texts: a leaf of its own.
        if (node->type == kNodePlus && a.leaf != nullptr && b.leaf != nullptr && a.leaf->text && b.leaf->text)
        {
            // The joined text is itself a leaf, so a chain such as T1 + T2 + T3 keeps joining from
            // the left. Its source size stays 0 because a joined text has no numeric elements, and
            // a numeric step on it yields no rows.
            fLeaves.push_back(std::make_unique<GTreeValue>(*a.leaf + *b.leaf));
            Source s;
            s.leaf = fLeaves.back().get();
            s.kind = SourceKind::Elements;
            return s;
        }
        // This folding is also required by the later stages: AddStep needs a column to take the
        // row count from, and RunOperator would read through a null pointer for two numbers.
        if (a.kind == SourceKind::Number && b.kind == SourceKind::Number)
        {
            switch (node->type)
            {
            case kNodePlus:
                return Number(Add()(a.number, b.number));
            case kNodeMinus:
                return Number(Subtract()(a.number, b.number));
            case kNodeTimes:
                return Number(Multiply()(a.number, b.number));
            default:
                return Number(Divide()(a.number, b.number));
            }
        }
        const StepKind kind = node->type == kNodePlus    ? StepKind::Add
                              : node->type == kNodeMinus ? StepKind::Subtract
                              : node->type == kNodeTimes ? StepKind::Multiply
                                                         : StepKind::Divide;
        return AddStep(MakeStep(kind, a, b));
    }
    default:
        break;
    }
    // Whatever has no kernel goes back through EvaluateTree. That does not loop, because
    // RecursiveEvaluateTree makes the same test and sends such a node to EvaluateFunction or to
    // the trace.
    if (!IsFusedFunction(node))
        return Leaf(node);
    if (GElementKernel1 kernel = GetElementKernel1(node->type))
    {
        const Source a = Compile(node->GetChild(0));
        if (a.kind == SourceKind::Number)
        {
            double r = 0.0;
            // The kernel itself works out the constant, as a block of one row, so constants and
            // columns follow the same arithmetic.
            kernel(&r, &a.number, 1);
            return Number(r);
        }
        Step step = MakeStep(StepKind::Kernel1, a);
        step.kernel1 = kernel;
        return AddStep(std::move(step));
    }
    GElementKernel2 kernel = GetElementKernel2(node->type);
    const Source a = Compile(node->GetChild(0));
    const Source b = Compile(node->GetChild(1));
    if (a.kind == SourceKind::Number && b.kind == SourceKind::Number)
    {
        double r = 0.0;
        // The two flags say that each pointer leads to a single number instead of a column.
        kernel(&r, &a.number, &b.number, 1, true, true);
        return Number(r);
    }
    Step step = MakeStep(StepKind::Kernel2, a, b);
    step.kernel2 = kernel;
    return AddStep(std::move(step));
}

void FusedProgram::Run(const Source& root, GTreeValue* value)
{
    GTreeValue result;
    if (root.kind == SourceKind::Number)
    {
        result.number = root.number;
        *value = std::move(result);
        return;
    }
    if (root.kind == SourceKind::Elements)
    {
        // A leaf is moved out whole, so its texts come along, and it is no longer usable in the
        // program.
        if (root.leaf != nullptr)
        {
            *value = std::move(*root.leaf);
            // The result was computed, so it must not pass for a direct copy of a source column.
            value->sourceColumn = 0;
            return;
        }
        result.scalar = false;
        result.values.assign(root.data, root.data + root.size);
        *value = std::move(result);
        return;
    }

    // All steps run for the root's row count. Lengths can only shrink on the way to the root, so
    // each column read has at least n elements.
    const size_t n = root.size;
    result.scalar = false;
    // Grown block by block from the last step's register: a result sized
    // first would be cleared to zeros only to be written over.
    result.values.reserve(n);
    // Short columns need short registers.
    fStride = std::max<size_t>(1, std::min(kBlock, n));
    // Registers lie one after another, fStride doubles apart, and At uses the same stride, so it
    // has to be settled before this line.
    fRegisters.assign(size_t(fRegisterCount) * fStride, 0.0);
    for (size_t start = 0; start < n; start += fStride)
    {
        // The last block may be short: 1200 rows run as 512, 512 and 176. With n = 0 the loop does
        // not run and the result is an empty column.
        const size_t m = std::min(fStride, n - start);
        // The whole program runs on one block before the next begins, as registers are overwritten
        // each time round.
        for (size_t k = 0; k < fSteps.size(); ++k)
        {
            const Step& step = fSteps[k];
            double* out = fRegisters.data() + size_t(step.out) * fStride;
            const double* pa = At(step.a, start);
            const double* pb = At(step.b, start);
            switch (step.kind)
            {
            case StepKind::Add:
                RunOperator(out, step.a, step.b, pa, pb, m, Add());
                break;
            case StepKind::Subtract:
                RunOperator(out, step.a, step.b, pa, pb, m, Subtract());
                break;
            case StepKind::Multiply:
                RunOperator(out, step.a, step.b, pa, pb, m, Multiply());
                break;
            case StepKind::Divide:
                RunOperator(out, step.a, step.b, pa, pb, m, Divide());
                break;
            case StepKind::Negate:
                for (size_t i = 0; i < m; ++i)
                    out[i] = -pa[i];
                break;
            case StepKind::Kernel1:
                step.kernel1(out, pa, m);
                break;
            case StepKind::Kernel2:
                // A number is passed as the address of its constant, with a flag that keeps the
                // kernel from stepping through it as a column.
                step.kernel2(out, pa != nullptr ? pa : &step.a.number, pb != nullptr ? pb : &step.b.number, m,
                             pa == nullptr, pb == nullptr);
                break;
            }
        }
        // The root's step was added last, so its register holds the finished block. It has to be
        // copied out now, before the next block overwrites it.
        const double* last = fRegisters.data() + size_t(fSteps.back().out) * fStride;
        result.values.insert(result.values.end(), last, last + m);
    }
    *value = std::move(result);
}

// The program has to stay alive across both calls, since root may point into its leaves.
void EvaluateFused(const GTreeNode* node, const std::vector<GColumnInput>& inputs, GTreeValue* value)
{
    FusedProgram program(inputs);
    const Source root = program.Compile(node);
    program.Run(root, value);
}

void EvaluateFunction(const GTreeNode* node, const std::vector<GColumnInput>& inputs, GTreeValue* value)
{
    // Without a function the value stays as the caller passed it.
    GBuiltinFunction function = GetBuiltinFunction(node->type);
    if (function == nullptr)
    {
        TraceBadNode();
        return;
    }
    // A negative count is raised to 0 first; converted straight to size_t it would become huge.
    size_t count = node->type == kNodePower ? 2 : size_t(std::max(0, GetFunctionArgumentCount(node->type)));
    count = std::min(count, kMostArguments);

    // Each argument is evaluated on its own, so one that fails keeps its default value and the
    // function is still called.
    GTreeValue arguments[kMostArguments];
    for (size_t i = 0; i < count; ++i)
        EvaluateTree(node->GetChild(i), inputs, &arguments[i]);

    GBuiltinArguments call;
    call.values = arguments;
    call.count = count;
    // These functions also receive the IDs of the columns they refer to, read from the name of the
    // argument node itself because an evaluated value need not tell which column it came from.
    // Interpolation names two columns, the others one.
    if (node->type == kNodeDataSets || node->type == kNodeAnalysis || node->type == kNodeElectrophoresisInterpolate)
    {
        const size_t named = node->type == kNodeElectrophoresisInterpolate ? 2 : 1;
        for (size_t i = 0; i < named; ++i)
            if (const GTreeNode* child = node->GetChild(i))
                call.columnIDs[i] = uint32_t(ParseColumnReferenceID(child->name));
    }
    *value = function(call);
}

void EvaluateUnaryMinus(const GTreeNode* node, const std::vector<GColumnInput>& inputs, GTreeValue* value)
{
    GTreeValue storage;
    // The operand may borrow from storage, which is why storage is declared before it and outlives
    // it.
    const Operand operand = EvaluateOperand(node->GetChild(0), inputs, storage);
    if (operand.scalar)
    {
        value->scalar = true;
        value->number = -operand.number;
        return;
    }
    value->scalar = false;
    // Temporary elements are taken over and negated in place, which saves a copy. An input column
    // has a null own and takes the path below, so the caller's data stays unchanged.
    if (value->values.empty() && operand.own != nullptr)
    {
        value->values = std::move(*operand.own);
        for (double& v : value->values)
            v = -v;
        return;
    }
    // Elements already in value are kept and the negated ones go behind them, hence the condition
    // of an empty target for the takeover above.
    value->values.reserve(value->values.size() + operand.size);
    for (size_t i = 0; i < operand.size; ++i)
        value->values.push_back(-operand.data[i]);
}

}

// --- Whole columns -------------------------------------------------------------------------

uint32_t gAbsorbedEvaluationFailures = 0;

// Works on a copy and replaces the caller's value only on success. Nested operands come back
// through here as well, so a failure is absorbed at the innermost evaluation and the surrounding
// expression continues with what that operand held before.
void EvaluateTree(const GTreeNode* root, const std::vector<GColumnInput>& inputs, GTreeValue* value)
{
    OSAssert(value != nullptr, "GTreeNode", "EvaluateTree", __LINE__);
    // Queued messages wait until the evaluation is over, whatever it runs (a
    // dialog, a progress window, a curve fit): a queued deletion of the source
    // would free the tree under the evaluation.
    StSuspendMessageDelivery holdDelivery;
    // The copy starts from the caller's value because some nodes, such as a null or unknown one,
    // leave it untouched.
    GTreeValue work(*value);
    // The assertion's way out (the process exit) is no evaluation failure and passes.
    try
    {
        RecursiveEvaluateTree(root, inputs, &work);
    }
    catch (const GCurveFitException&)
    {
        // The failure leaves no other sign than this count, as value keeps its old content.
        ++gAbsorbedEvaluationFailures;
        return;
    }
    catch (const GException&)
    {
        ++gAbsorbedEvaluationFailures;
        return;
    }
    catch (const std::exception&)
    {
        ++gAbsorbedEvaluationFailures;
        return;
    }
    *value = std::move(work);
}

// Does one node without catching anything: exceptions go to EvaluateTree, which is the entry to
// use when a failure must not spread.
void RecursiveEvaluateTree(const GTreeNode* node, const std::vector<GColumnInput>& inputs, GTreeValue* value)
{
    if (node == nullptr)
        return;
    switch (node->type)
    {
    // The entire arithmetic subtree goes to one program, so its inner operators do not come back
    // through this switch.
    case kNodePlus:
    case kNodeMinus:
    case kNodeTimes:
    case kNodeDivide:
        EvaluateFused(node, inputs, value);
        return;
    case kNodeNumber:
        value->scalar = true;
        value->number = node->value;
        return;
    case kNodeColumn:
        value->scalar = false;
        if (const GColumnInput* input = FindInput(inputs, node->value))
        {
            // A bare reference is copied together with its column ID, and the parentheses case
            // moves the child's value whole, so (A) still names its source column.
            value->values = input->values;
            value->sourceColumn = input->columnID;
        }
        return;
    case kNodeParentheses:
    {
        GTreeValue child;
        EvaluateTree(node->GetChild(0), inputs, &child);
        *value = std::move(child);
        return;
    }
    case kNodeUnaryMinus:
        EvaluateUnaryMinus(node, inputs, value);
        return;
    default:
        break;
    }
    // Relies on the node codes from the power operator to the last function being one unbroken
    // range.
    if (node->type >= kNodePower && node->type <= kLastFunctionNode)
    {
        if (IsFusedFunction(node))
            EvaluateFused(node, inputs, value);
        else
            EvaluateFunction(node, inputs, value);
    }
    else
        TraceBadNode();
}

// Two texts are joined row by row; Compile depends on this for text sums. The other three
// operators pair numeric elements alone and ignore texts.
GTreeValue operator+(const GTreeValue& left, const GTreeValue& right) { return Sum(ViewOf(left), ViewOf(right)); }

GTreeValue operator-(const GTreeValue& left, const GTreeValue& right)
{
    return Combine(ViewOf(left), ViewOf(right), Subtract());
}

GTreeValue operator*(const GTreeValue& left, const GTreeValue& right)
{
    return Combine(ViewOf(left), ViewOf(right), Multiply());
}

GTreeValue operator/(const GTreeValue& left, const GTreeValue& right)
{
    return Combine(ViewOf(left), ViewOf(right), Divide());
}

// --- One value -------------------------------------------------------------------------------

void EvaluateTreeAtX(const GTreeNode* root, double x, const std::vector<double>& coefficients, double* result)
{
    OSAssert(result != nullptr, "GTreeNode", "EvaluateTreeAtX", __LINE__);
    // The caller's number is the starting value and survives a failure, so what the caller puts in
    // decides what a failed evaluation gives.
    double work = *result;
    try
    {
        RecursiveEvaluateTreeAtX(root, x, coefficients, &work);
    }
    catch (const GCurveFitException&)
    {
        return;
    }
    catch (const GException&)
    {
        return;
    }
    catch (const std::exception&)
    {
        return;
    }
    *result = work;
}

void RecursiveEvaluateTreeAtX(const GTreeNode* node, double x, const std::vector<double>& coefficients,
                              double* result)
{
    if (node == nullptr)
        return;
    // A subexpression that fails gives NaN to the expression around it.
    auto operand = [&](size_t index) {
        // Operands start from NaN and are evaluated with their own catch. So ln(-1) + 2 gives NaN,
        // while ln(-1) as the whole expression leaves the caller's result as it was.
        double v = kNaN;
        EvaluateTreeAtX(node->GetChild(index), x, coefficients, &v);
        return v;
    };
    const int32_t type = node->type;
    switch (type)
    {
    case kNodePlus:
    {
        // Stored first to fix the order, since C++ does not say which side of an operator is
        // evaluated first.
        const double l = operand(0);
        *result = l + operand(1);
        return;
    }
    case kNodeMinus:
    {
        const double l = operand(0);
        *result = l - operand(1);
        return;
    }
    case kNodeTimes:
    {
        const double l = operand(0);
        *result = l * operand(1);
        return;
    }
    case kNodeDivide:
    {
        const double l = operand(0);
        const double r = operand(1);
        // Here a zero divisor is a failure, unlike in whole columns, where Divide gives NaN for
        // that row.
        if (r == 0.0)
            throw GCurveFitException(kCurveFitDivisionByZero);
        *result = l / r;
        return;
    }
    case kNodePower:
    {
        const double base = operand(0);
        const double exponent = operand(1);
        // Zero to a negative power is a division by zero, so it raises the same exception as the
        // divide case.
        if (exponent < 0.0 && base == 0.0)
            throw GCurveFitException(kCurveFitDivisionByZero);
        // A negative base needs a whole exponent: (-2)^3 passes, as floor(3) is not below 3, and
        // gives -8, while (-8)^0.5 fails because floor(0.5) = 0 is below 0.5.
        if (base < 0.0 && std::floor(exponent) < exponent)
            throw GCurveFitException(kCurveFitNegativeBase);
        // A square is the product, rounded once (pow may round it otherwise).
        *result = LimitValueMagnitude(exponent == 2.0 ? base * base : std::pow(base, exponent));
        return;
    }
    case kNodeSin:
        *result = EvaluateTrigInAngleMode(operand(0), [](double v) { return std::sin(v); });
        return;
    case kNodeCos:
        *result = EvaluateTrigInAngleMode(operand(0), [](double v) { return std::cos(v); });
        return;
    case kNodeTan:
        *result = EvaluateTrigInAngleMode(operand(0), [](double v) { return std::tan(v); });
        return;
    case kNodeSinh:
        *result = EvaluateTrigInAngleMode(operand(0), [](double v) { return std::sinh(v); });
        return;
    case kNodeCosh:
        *result = EvaluateTrigInAngleMode(operand(0), [](double v) { return std::cosh(v); });
        return;
    case kNodeTanh:
        *result = EvaluateTrigInAngleMode(operand(0), [](double v) { return std::tanh(v); });
        return;
    case kNodeExp:
        *result = std::exp(operand(0));
        return;
    case kNodeLn:
    case kNodeLog:
    {
        const double a = operand(0);
        // NaN passes this test, since comparisons with it are false, and the logarithm then
        // returns NaN without an exception. Zero is refused here but allowed for the square root.
        if (a <= 0.0)
            throw GCurveFitException(kCurveFitLogOrRootDomain);
        *result = type == kNodeLn ? std::log(a) : std::log10(a);
        return;
    }
    case kNodeSqrt:
    {
        const double a = operand(0);
        if (a < 0.0)
            throw GCurveFitException(kCurveFitLogOrRootDomain);
        *result = std::sqrt(a);
        return;
    }
    case kNodeAsin:
    case kNodeAcos:
    {
        const double a = operand(0);
        // The limits themselves are allowed, and NaN passes through to a NaN result.
        if (a < -1.0 || a > 1.0)
            throw GCurveFitException(kCurveFitInverseTrigDomain);
        // In degree mode the angle is converted after the call: asin(0.5) is about 0.5236 and
        // becomes 30.
        const double angle = type == kNodeAsin ? std::asin(a) : std::acos(a);
        *result = GetUseRadians() ? angle : ConvertRadiansToDegrees(angle);
        return;
    }
    case kNodeAtan:
    {
        const double a = operand(0);
        // An infinite operand gives NaN, not the limit of a quarter turn.
        if (!std::isfinite(a))
            *result = kNaN;
        else
            *result = GetUseRadians() ? std::atan(a) : ConvertRadiansToDegrees(std::atan(a));
        return;
    }
    case kNodeVariable:
        *result = x;
        return;
    case kNodeNumber:
        *result = node->value;
        return;
    case kNodeParentheses:
        // Empty parentheses leave the result alone, which means NaN when they are an operand.
        if (!node->children.empty())
            *result = operand(0);
        return;
    case kNodeUnaryMinus:
        *result = -operand(0);
        return;
    default:
        break;
    }
    // The coefficient codes are consecutive, so the distance from the first is the index: the
    // third coefficient reads coefficients[2].
    if (type >= kNodeCoefficient1 && type <= kNodeCoefficient6)
    {
        // A coefficient the caller did not give is no number.
        const size_t index = size_t(type - kNodeCoefficient1);
        *result = index < coefficients.size() ? coefficients[index] : kNaN;
        return;
    }
    // Nodes without a case, column references among them, are traced and leave the result
    // unchanged.
    Trace(L"Bad Node in EvaluateTreeAtX", "GTreeNode", "RecursiveEvaluateTreeAtX", __LINE__);
}

void EvaluateTreeAtEachX(const GTreeNode* root, std::vector<double>* values)
{
    OSAssert(values != nullptr, "GTreeNode", "EvaluateTreeAtEachX", __LINE__);
    // With no coefficients given, a coefficient node in the tree gives NaN.
    static const std::vector<double> kNoCoefficients;
    for (double& v : *values)
    {
        // Each element is both the variable and the starting result, so an element whose
        // evaluation fails at the root keeps its old value.
        double result = v;
        EvaluateTreeAtX(root, v, kNoCoefficients, &result);
        v = result;
    }
}
