// The instruction list of expression trees evaluated at one value.
#include "core/math/GCompiledExpression.h"

#include <cmath>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/foundation/GNumberConstants.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"

namespace
{
// The functions as the tree evaluation hands them to the angle mode.
double Sine(double v) { return std::sin(v); }
double Cosine(double v) { return std::cos(v); }
double Tangent(double v) { return std::tan(v); }
double HyperbolicSine(double v) { return std::sinh(v); }
double HyperbolicCosine(double v) { return std::cosh(v); }
double HyperbolicTangent(double v) { return std::tanh(v); }

// The checks and values of the tree evaluation; false: the node fails.
inline bool DivideChecked(double l, double r, double* v)
{
    // Negative zero equals 0.0 and fails too, while a NaN divisor passes and gives NaN. On failure
    // *v is left untouched, here and in the checks below.
    if (r == 0.0)
        return false;
    *v = l / r;
    return true;
}

inline bool Power(double base, double exponent, double* v)
{
    // Zero to a negative exponent would be a division by zero.
    if (exponent < 0.0 && base == 0.0)
        return false;
    // A negative base takes whole exponents only: (-8)^2 is computed, (-8)^0.5 fails because
    // floor(0.5) is below 0.5. NaN compares false in both tests and goes on to std::pow.
    if (base < 0.0 && std::floor(exponent) < exponent)
        return false;
    // A square is the product, rounded once, as the tree gives it.
    *v = LimitValueMagnitude(exponent == 2.0 ? base * base : std::pow(base, exponent));
    return true;
}

inline bool Logarithm(double a, bool natural, double* v)
{
    // Zero fails as well as negative values; NaN passes the test and comes out of the logarithm as
    // NaN.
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
    // The ends -1 and 1 belong to the range. Written as two rejections, the test lets NaN through
    // to give NaN, which counts as a value rather than a failure.
    if (a < -1.0 || a > 1.0)
        return false;
    const double angle = sine ? std::asin(a) : std::acos(a);
    *v = GetUseRadians() ? angle : ConvertRadiansToDegrees(angle);
    return true;
}

inline double InverseTangent(double a)
{
    // An infinite argument gives NaN here, not the quarter turn that std::atan would answer.
    if (!std::isfinite(a))
        return kNaN;
    return GetUseRadians() ? std::atan(a) : ConvertRadiansToDegrees(std::atan(a));
}

// b^2 as Power gives it: the product, limited where it leaves the range.
inline double LimitedSquare(double b)
{
    // The product is never negative, so its magnitude needs no fabs. Zero and the normal range
    // pass directly; an overflow, a tiny nonzero product or NaN fails the comparisons and goes
    // through LimitValueMagnitude.
    const double p = b * b;
    return p <= kMaxRealMagnitude && (p >= kMinRealMagnitude || p == 0.0) ? p : LimitValueMagnitude(p);
}

// Has no failing case; it answers true so that Apply can treat it like the other checked
// functions.
inline bool Square(double base, double* v)
{
    *v = LimitedSquare(base);
    return true;
}

inline double SquareAtPoint(double a) { return LimitedSquare(a); }

// Blocks two values at a time where the processor has SSE2: each lane
// computes what the scalar code computes, in the same order.
#ifdef __SSE2__
inline __m128d SelectNaN(__m128d mask, __m128d value)
{
    // A comparison mask is all ones or all zeros in a lane, so the two AND results never overlap
    // and the OR picks NaN or the value for each lane.
    return _mm_or_pd(_mm_and_pd(mask, _mm_set1_pd(kNaN)), _mm_andnot_pd(mask, value));
}
#endif

// o[j] = op(a[j], b[j], c[j]) two at a time; op takes doubles and pairs.
template <typename Op>
inline void EachOfBlock(const double* a, const double* b, const double* c, double* o, size_t m, Op op)
{
    // For m = 5 the pairs 0-1 and 2-3 go through SSE2 and element 4 through the scalar loop, which
    // without SSE2 does all of them. The loads and stores ask no alignment, so a row may start at
    // any double.
    size_t j = 0;
#ifdef __SSE2__
    for (; j + 2 <= m; j += 2)
        _mm_storeu_pd(o + j, op(_mm_loadu_pd(a + j), _mm_loadu_pd(b + j), _mm_loadu_pd(c + j)));
#endif
    for (; j < m; ++j)
        o[j] = op(a[j], b[j], c[j]);
}

#ifdef __SSE2__
// These and the scalar functions below share their names, so one generic lambda in RunBlock
// compiles for pairs and for single doubles alike.
inline __m128d Plus(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m128d Minus(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline __m128d Times(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
#endif
inline double Plus(double a, double b) { return a + b; }
inline double Minus(double a, double b) { return a - b; }
inline double Times(double a, double b) { return a * b; }

// o[j] = a[j] / b[j], NaN where b[j] is zero.
inline void DivideBlock(const double* a, const double* b, double* o, size_t m)
{
    size_t j = 0;
#ifdef __SSE2__
    const __m128d zero = _mm_setzero_pd();
    for (; j + 2 <= m; j += 2)
    {
        // The division runs in both lanes and the mask then replaces the quotients of zero
        // divisors. The comparison takes -0.0 as zero and NaN as not zero, just as the scalar loop
        // does.
        const __m128d divisor = _mm_loadu_pd(b + j);
        const __m128d q = _mm_div_pd(_mm_loadu_pd(a + j), divisor);
        _mm_storeu_pd(o + j, SelectNaN(_mm_cmpeq_pd(divisor, zero), q));
    }
#endif
    for (; j < m; ++j)
    {
        const double q = a[j] / b[j];
        o[j] = b[j] == 0.0 ? kNaN : q;
    }
}

// row[j] = values[j] where divisor[j] is not zero.
inline void KeepQuotients(const double* values, const double* divisor, double* row, size_t m)
{
    size_t j = 0;
#ifdef __SSE2__
    const __m128d zero = _mm_setzero_pd();
    for (; j + 2 <= m; j += 2)
    {
        // A lane with a zero divisor gets back what the row already held. That is how a failing
        // quotient leaves the caller's result alone.
        const __m128d none = _mm_cmpeq_pd(_mm_loadu_pd(divisor + j), zero);
        _mm_storeu_pd(row + j, _mm_or_pd(_mm_and_pd(none, _mm_loadu_pd(row + j)),
                                         _mm_andnot_pd(none, _mm_loadu_pd(values + j))));
    }
#endif
    for (; j < m; ++j)
        row[j] = divisor[j] != 0.0 ? values[j] : row[j];
}

// o[j] = a[j]^2 as Square gives it: the products, those outside the limits
// limited.
inline void SquareBlock(const double* a, double* o, size_t m)
{
    // The first pass computes plain products and only notes whether one left the limits, with &
    // instead of && so that the loop has no jumps. If one did, or was NaN, the second pass
    // computes every element again from a, so o must not be the same row as a.
    bool inside = true;
    for (size_t j = 0; j < m; ++j)
    {
        const double p = a[j] * a[j];
        o[j] = p;
        inside = inside & (p <= kMaxRealMagnitude) & ((p >= kMinRealMagnitude) | (p == 0.0));
    }
    if (!inside)
        for (size_t j = 0; j < m; ++j)
            o[j] = LimitedSquare(a[j]);
}

// Comparing bits tells 0.0 from -0.0 and finds a NaN equal to itself; == does neither.
uint64_t BitsOf(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// As the lowest int32_t it also satisfies value <= ConstantValue(0), the test for a constant. Code
// that may meet it has to rule it out first, or it would index far outside fConstants.
constexpr int32_t kNoValue = INT32_MIN;

// What the list at one point runs.  The instructions after the plain ones
// read the value of the instruction before from a register, as operand A,
// B, ... in place of its slot.
enum PointCode : uint8_t
{
    // The order is a contract with two other places. PointCode adds 1 for form A, 2 for B and so
    // on to the plain code, so kPointAdd + 2 must be kPointAddB; EvaluateInFrame's address table
    // lists its labels in this same order. A new code has to go into both at the same position.
    kPointFail,
    kPointAdd,
    kPointAddA,
    kPointAddB,
    kPointSubtract,
    kPointSubtractA,
    kPointSubtractB,
    kPointMultiply,
    kPointMultiplyA,
    kPointMultiplyB,
    kPointDivide,
    kPointDivideA,
    kPointDivideB,
    kPointPower,
    kPointSquare,
    kPointSquareA,
    kPointNegate,
    kPointNegateA,
    kPointExp,
    kPointExpA,
    kPointOther,
    kPointOtherA,
    kPointAddProduct,
    kPointAddProductA,
    kPointAddProductB,
    kPointAddProductC,
    kPointSubtractProduct,
    kPointSubtractProductA,
    kPointSubtractProductB,
    kPointSubtractProductC,
    kPointProductAdd,
    kPointProductAddA,
    kPointProductAddB,
    kPointProductAddC,
    kPointProductSubtract,
    kPointProductSubtractA,
    kPointProductSubtractB,
    kPointProductSubtractC,
    kPointAddTwoProducts,
    kPointAddTwoProductsA,
    kPointAddTwoProductsB,
    kPointAddTwoProductsC,
    kPointAddTwoProductsD,
    kPointAddTwoProductsE,
    kPointKeep,
    kPointKeepA,
    kPointKeepQuotient,
    kPointKeepQuotientA,
    kPointKeepChecked,
    // The end of the first root's list: its value given back.
    kPointReturn,
    kPointReturnA,
    kPointEnd,
    // Not a code but their number: it sizes the address arrays in SetTargets and is checked
    // against the table in EvaluateInFrame.
    kPointCodes
};

// The node kinds whose own evaluation may fail.
bool CanFail(int32_t type)
{
    // Has to agree with Fails. A root of a kind missing here gets its NaN written into the result,
    // where a failing root should leave the result as the caller set it.
    return type == kNodeDivide || type == kNodePower || type == kNodeLn || type == kNodeLog || type == kNodeSqrt ||
           type == kNodeAsin || type == kNodeAcos;
}
// The count that asks EvaluateInFrame for the addresses of its code.
constexpr size_t kCodeAsked = SIZE_MAX;
// Longer lists are evaluated as trees: the values live on the stack.
constexpr size_t kMostSlots = 1024;
// Besides kMostSlots this gives the frame sizes MakeRun chooses from: 32, 64 or 1024 doubles.
constexpr size_t kFewSlots = 64;
// The most values of the variable's own parts kept between calls.
constexpr size_t kMostKeptValues = size_t(1) << 20;
}   // namespace

GCompiledExpression::GCompiledExpression()
    : fAtX(&EvaluateInFrame<kFewSlots / 2, false>), fValueAtX(&TreeValueAtX)
{
    // Even a list without roots needs one closing instruction, because EvaluateInFrame jumps to
    // the first instruction's target without asking whether there is one.
    fPointRun.push_back(Instruction());
    fPointRun.back().op = kEnd;
    fPointRun.back().code = kPointEnd;
    SetTargets();
}

// Works in two stages. Emit first writes instructions whose operands are symbolic values, since
// the number of constants, and with it the slot of each result, is known only after the last root.
// Then unused constants are dropped, the values are turned into slots, and MakeRun builds the
// lists that are run.
GCompiledExpression::GCompiledExpression(const std::vector<const GTreeNode*>& roots)
    : fAtX(&EvaluateInFrame<kFewSlots / 2, false>), fValueAtX(&TreeValueAtX)
{
    struct Made
    {
        Value value = kNoValue;
        bool mayFail = false;
    };
    std::vector<Made> made;
    for (const GTreeNode* tree : roots)
    {
        Made m;
        if (Compilable(tree))
        {
            // The sizes before this root, so that a root that turns out too large can be taken
            // back without touching the earlier ones.
            const size_t pending = fPending.size(), constants = fConstants.size();
            // Parentheses at the root absorb the failure of what they hold.
            const GTreeNode* inner = tree;
            while (inner != nullptr && inner->type == kNodeParentheses && !inner->children.empty())
                inner = inner->children[0];
            Value value = Emit(inner);
            // The count covers what all roots so far need together, before unused constants are
            // dropped. The root that passes kMostSlots is evaluated as a tree, while those before
            // it stay compiled.
            if (value != kNoValue && kFirstConstantSlot + fConstants.size() + fPending.size() > kMostSlots)
                value = kNoValue;
            if (value == kNoValue)
            {
                // Shrinking to the old sizes is enough: earlier roots refer only to entries below
                // these marks, because an instruction or constant is found again or appended,
                // never changed.
                fPending.resize(pending);
                fConstants.resize(constants);
            }
            else if (inner == tree)
                // Only the root's own instruction may fail (1 * v passes v on).
                m.mayFail = value >= 0 && (tree == nullptr || CanFail(tree->type) ||
                                           (tree->type == kNodeParentheses && tree->children.empty()));
            else if (value >= 0 && fPending[size_t(value)].op == kFail)
                // An empty or missing part inside parentheses is NaN.
                value = Constant(kNaN);
            m.value = value;
        }
        made.push_back(m);
    }
    // Only the constants something reads keep a slot (a folded part or the
    // exponent of a square reads none).
    std::vector<int32_t> renumbered(fConstants.size(), -1);
    // Marks a constant as read by setting its entry from -1 to 0. The variable, the coefficients
    // and the results lie above ConstantValue(0) and are passed over.
    auto use = [&](Value v) {
        if (v != kNoValue && v <= ConstantValue(0))
            renumbered[size_t(ConstantValue(0) - v)] = 0;
    };
    for (const Pending& pending : fPending)
    {
        use(pending.a);
        use(pending.b);
    }
    for (const Made& m : made)
        use(m.value);
    // Closes the gaps. For 2 * 3 + x the constants are 2, 3 and 6 but only 6 is read, so the map
    // becomes -1, -1, 0 and one constant is kept.
    std::vector<double> kept;
    for (size_t i = 0; i < fConstants.size(); ++i)
        if (renumbered[i] == 0)
        {
            renumbered[i] = int32_t(kept.size());
            kept.push_back(fConstants[i]);
        }
    fConstants.swap(kept);
    // The first two constants are copied into the object itself, so that EvaluateInFrame loads
    // them without going through the vector. Slots of lead constants that do not exist are written
    // over by results before anything reads them.
    for (size_t i = 0; i < 2 && i < fConstants.size(); ++i)
        fLeadConstants[i] = fConstants[i];
    fMoreConstants = fConstants.size() > 2 ? fConstants.size() - 2 : 0;
    // Must run after the swap over every operand and every root; a value left out would still
    // carry its old index and name another constant's slot.
    auto renumber = [&](Value* v) {
        if (*v != kNoValue && *v <= ConstantValue(0))
            *v = ConstantValue(size_t(renumbered[size_t(ConstantValue(0) - *v)]));
    };
    for (Pending& pending : fPending)
    {
        renumber(&pending.a);
        renumber(&pending.b);
    }
    for (Made& m : made)
        renumber(&m.value);
    // Entry i of fCode writes the slot firstResult + i. MakeRun and EvaluateAtEach count on this
    // to get from a root's slot back to its instruction, so nothing may be removed from fCode or
    // reordered.
    for (size_t i = 0; i < fPending.size(); ++i)
    {
        Instruction in;
        in.op = fPending[i].op;
        in.a = SlotOf(fPending[i].a);
        in.b = SlotOf(fPending[i].b);
        fCode.push_back(in);
    }
    // A root without a value keeps its tree pointer, and the negative slot tested elsewhere marks
    // it as a fallback. The tree is not copied, so it has to outlive this object.
    for (size_t k = 0; k < roots.size(); ++k)
    {
        Root root;
        if (made[k].value == kNoValue)
            root.tree = roots[k];
        else
        {
            root.slot = SlotOf(made[k].value);
            root.mayFail = made[k].mayFail;
        }
        fRoots.push_back(root);
    }
    fFallbacks = GetTreeFallbackCount();
    MakeRun();
    // The swap with an empty vector gives the memory back, which clear() would keep.
    std::vector<Pending>().swap(fPending);
}

// Derives four lists from fCode, which itself stays as it is. fRun joins products into sums,
// fPointRun joins further and adds the storing of results, fFirstRun is its beginning for the
// first root alone, and fBlockRun puts the reusable instructions first. The order of the steps
// matters, as each list is made from an earlier one.
void GCompiledExpression::MakeRun()
{
    // A product read once, by a sum or a difference, is computed there.
    const size_t firstResult = kFirstConstantSlot + fConstants.size();
    // Counts how often each result is read. The second operand of a one-operand instruction is the
    // variable's slot 0, which lies below firstResult and is not counted.
    std::vector<uint32_t> reads(fCode.size(), 0);
    auto read = [&](uint16_t slot) {
        if (slot >= firstResult)
            ++reads[slot - firstResult];
    };
    for (const Instruction& in : fCode)
    {
        read(in.a);
        read(in.b);
    }
    // A root is a reader too. Without this a product that is both a result and part of a sum would
    // be absorbed, and its own slot would never be written.
    for (const Root& root : fRoots)
        if (root.slot >= 0)
            read(uint16_t(root.slot));
    auto product = [&](uint16_t slot) {
        return slot >= firstResult && fCode[slot - firstResult].op == kMultiply && reads[slot - firstResult] == 1;
    };
    std::vector<bool> inside(fCode.size(), false);
    std::vector<Instruction> run = fCode;
    for (size_t i = 0; i < run.size(); ++i)
    {
        Instruction& in = run[i];
        if (in.op != kAdd && in.op != kSubtract)
            continue;
        const bool sum = in.op == kAdd;
        // For c1 + c2 * x the code holds a product p and the sum c1 + p; p is read once, so the
        // sum becomes kAddProduct of c1, c2 and x, and p is skipped. In p + p the count is 2 and
        // both instructions stay. When both operands are products, the second is absorbed and the
        // first keeps its instruction.
        if (product(in.b))
        {
            // a + b * c, a - b * c
            const Instruction& m = fCode[in.b - firstResult];
            inside[in.b - firstResult] = true;
            in.op = sum ? kAddProduct : kSubtractProduct;
            in.b = m.a;
            in.c = m.b;
        }
        else if (product(in.a))
        {
            // b * c + a, b * c - a
            const Instruction& m = fCode[in.a - firstResult];
            inside[in.a - firstResult] = true;
            in.op = sum ? kProductAdd : kProductSubtract;
            // The operand that is not the product always goes into a. The two product-first kinds
            // are needed because b * c - a is not a - b * c, and they keep the sum's operands in
            // the tree's order.
            in.a = in.b;
            in.b = m.a;
            in.c = m.b;
        }
    }
    fRun.clear();
    for (size_t i = 0; i < run.size(); ++i)
    {
        if (inside[i])
            continue;
        // The slot comes from the position in fCode, not in fRun. When instruction 0 is absorbed,
        // instruction 1 still writes firstResult + 1, and the readers' slot numbers stay right.
        run[i].out = uint16_t(firstResult + i);
        fRun.push_back(run[i]);
    }
    fRun.push_back(Instruction());
    fRun.back().op = kEnd;

    // The list at one point: (a + b * c) + d * e in one where the first sum
    // is read by the second alone, as its first operand.
    const size_t slots = firstResult + fCode.size();
    // Counted anew because absorbing products changed who reads what. The producer is the index in
    // fRun of the instruction that writes a slot, or -1 for the variable, coefficients and
    // constants.
    std::vector<uint32_t> uses(slots, 0);
    std::vector<int32_t> producer(slots, -1);
    for (size_t i = 0; i + 1 < fRun.size(); ++i)
    {
        const Instruction& in = fRun[i];
        ++uses[in.a];
        ++uses[in.b];
        // Field c is an operand in the four product kinds only; the others would add a read that
        // does not take place.
        if (in.op >= kAddProduct && in.op <= kProductSubtract)
            ++uses[in.c];
        producer[in.out] = int32_t(i);
    }
    // Counting the roots keeps a partial sum that is itself a result from being merged away.
    for (const Root& root : fRoots)
        if (root.slot >= 0)
            ++uses[size_t(root.slot)];
    std::vector<Instruction> point = fRun;
    std::vector<bool> merged(point.size(), false);
    // Sums pair up along a chain. In s1 = a + b * c, s2 = s1 + d * e, s3 = s2 + f * g, s2 takes in
    // s1 and becomes kAddTwoProducts; s3 then finds a producer that is no longer kAddProduct and
    // stays alone, free to be taken in by an s4.
    for (size_t i = 0; i + 1 < point.size(); ++i)
    {
        Instruction& in = point[i];
        if (in.op != kAddProduct || uses[in.a] != 1 || producer[in.a] < 0)
            continue;
        const size_t j = size_t(producer[in.a]);
        if (point[j].op != kAddProduct || merged[j])
            continue;
        // The first sum is now computed later, at the place of the second. That gives the same
        // value because each slot is written by one instruction only, so its operands still hold
        // what they held.
        merged[j] = true;
        in.op = kAddTwoProducts;
        // d and e have to take the instruction's own product before b and c are overwritten with
        // the product of the earlier sum.
        in.d = in.b;
        in.e = in.c;
        in.a = point[j].a;
        in.b = point[j].b;
        in.c = point[j].c;
    }
    fPointRun.clear();
    for (size_t i = 0; i < point.size(); ++i)
        if (!merged[i])
            fPointRun.push_back(point[i]);
    // This is the highest coefficient slot read, not the number of them: a list that reads the
    // third coefficient alone gets 3, and EvaluateInFrame then fills slots 1 to 3.
    fCoefficientsRead = 0;
    for (const Instruction& in : fPointRun)
        for (uint16_t slot : {in.a, in.b, in.c, in.d, in.e})
            if (slot >= 1 && slot <= 6)
                fCoefficientsRead = std::max<size_t>(fCoefficientsRead, slot);
    // A root may be a coefficient itself.
    for (const Root& root : fRoots)
        if (root.slot >= 1 && root.slot <= 6)
            fCoefficientsRead = std::max<size_t>(fCoefficientsRead, size_t(root.slot));
    // The results, before the closing kEnd: a root fails by its own operands
    // alone, what failed below it is NaN.
    fPointRun.pop_back();
    // These instructions go in rising order of the roots. EvaluateInFrame leaves the list at the
    // first whose index reaches the number of results asked for, so one out of order would cut off
    // valid results after it.
    for (size_t k = 0; k < fRoots.size(); ++k)
    {
        const Root& root = fRoots[k];
        if (root.slot < 0)
            continue;
        Instruction keep;
        keep.op = kKeep;
        keep.a = uint16_t(root.slot);
        // A root's index may need more than 16 bits and is split over d and e: root 70000 is
        // stored as 4464 and 1, and 1 * 65536 + 4464 gives it back.
        keep.d = uint16_t(k);
        keep.e = uint16_t(k >> 16);
        if (root.mayFail)
        {
            const Instruction& own = fCode[size_t(root.slot) - firstResult];
            // A root that is missing altogether gets no storing instruction, so its result stays
            // as the caller set it.
            if (own.op == kFail)
                continue;
            if (own.op == kDivide)
                keep.op = kKeepQuotient;
            else if (own.op == kPower || own.op == kLn || own.op == kLog || own.op == kSqrt || own.op == kAsin ||
                     own.op == kAcos)
                keep.op = kKeepChecked;
            // What the check reads: the divisor in b for a quotient, otherwise the root's own
            // operands in b and c. The field out carries the operation for Fails here and is no
            // slot, which works because the storing instructions write no slot.
            keep.b = own.op == kDivide ? own.b : own.a;
            keep.c = own.b;
            keep.out = own.op;
        }
        fPointRun.push_back(keep);
    }
    fPointRun.push_back(Instruction());
    fPointRun.back().op = kEnd;
    // The first root's value alone: the instructions up to its own (the
    // first root's come first), its value given back.  Where it fails that
    // is NaN, as its result from NaN.
    fFirstRun.clear();
    if (!fRoots.empty() && fRoots[0].slot >= 0)
    {
        const uint16_t slot = uint16_t(fRoots[0].slot);
        // A root that is the variable, a coefficient or a constant needs no instruction at all,
        // and the list is then just the closing one that gives its slot back.
        if (slot >= firstResult)
            for (const Instruction& in : fPointRun)
            {
                if (in.op >= kKeep)
                    break;
                fFirstRun.push_back(in);
                if (in.out == slot)
                    break;
            }
        Instruction back;
        back.op = kEnd;
        // The closing instruction holds the slot to return, which the two return codes set below
        // read.
        back.a = slot;
        fFirstRun.push_back(back);
    }
    for (std::vector<Instruction>* list : {&fPointRun, &fFirstRun})
    {
        // Follows which slot's value the register holds at each instruction. It starts at slot 0
        // because EvaluateInFrame sets the register to x before the first jump, and the storing
        // kinds leave it alone, so both sides have to agree on what changes it. The comparison
        // with kKeep needs the kinds that compute to come before it in Op.
        int32_t before = 0;   // the variable
        for (Instruction& in : *list)
        {
            in.code = PointCode(in, before);
            if (in.op < kKeep)
                before = in.out;
        }
        // If the last value computed is the root's own, as is usual, it is returned from the
        // register; otherwise, as for a constant root, from its slot.
        if (list == &fFirstRun && !list->empty())
            list->back().code = int32_t(list->back().a) == before ? kPointReturnA : kPointReturn;
    }

    // The blocks' list: first what depends on the variable and constants
    // alone (not on the angle mode), then the rest, each in its order.
    std::vector<bool> fixed(firstResult + fCode.size(), false);
    // Coefficients are not marked, since they change from call to call while the points and
    // constants may stay.
    fixed[0] = true;
    for (size_t slot = kFirstConstantSlot; slot < firstResult; ++slot)
        fixed[slot] = true;
    std::vector<Instruction> varying;
    fBlockRun.clear();
    for (size_t i = 0; i + 1 < fRun.size(); ++i)
    {
        const Instruction& in = fRun[i];
        // The angle functions are left out, and with them whatever reads their results: the angle
        // mode may change between two calls, and kept rows would still hold the values of the old
        // mode.
        const bool angle = (in.op >= kSin && in.op <= kTanh) || in.op == kAsin || in.op == kAcos || in.op == kAtan;
        if (!angle && fixed[in.a] && fixed[in.b] && fixed[in.c])
        {
            fixed[in.out] = true;
            fBlockRun.push_back(in);
        }
        else
            varying.push_back(in);
    }
    // The first fFixedCount instructions can be run or replaced by kept rows as one piece. Moving
    // them forward is possible because they read only the variable, constants and one another's
    // results, in unchanged order.
    fFixedCount = fBlockRun.size();
    fBlockRun.insert(fBlockRun.end(), varying.begin(), varying.end());
    // Counted apart from fCoefficientsRead because the blocks run their own list; here too it is
    // the highest slot and not a number of slots.
    fBlockCoefficientsRead = 0;
    for (const Instruction& in : fBlockRun)
        for (uint16_t slot : {in.a, in.b, in.c})
            if (slot >= 1 && slot <= 6)
                fBlockCoefficientsRead = std::max<size_t>(fBlockCoefficientsRead, slot);
    for (const Root& root : fRoots)
        if (root.slot >= 1 && root.slot <= 6)
            fBlockCoefficientsRead = std::max<size_t>(fBlockCoefficientsRead, size_t(root.slot));
    static std::atomic<uint64_t> serials{0};
    // The count is atomic because lists may be made on several threads. The first serial is 1,
    // which leaves 0 to mean that nothing is kept in RunBlocks.
    fSerial = ++serials;
    // A short list keeps its values in a small frame; a first root that is
    // a tree (or none) is evaluated as one.
    if (slots <= kFewSlots / 2)
    {
        fAtX = &EvaluateInFrame<kFewSlots / 2, false>;
        fValueAtX = &EvaluateInFrame<kFewSlots / 2, true>;
    }
    else if (slots <= kFewSlots)
    {
        fAtX = &EvaluateInFrame<kFewSlots, false>;
        fValueAtX = &EvaluateInFrame<kFewSlots, true>;
    }
    else
    {
        fAtX = &EvaluateInFrame<kMostSlots, false>;
        fValueAtX = &EvaluateInFrame<kMostSlots, true>;
    }
    // Replaces the frame function chosen above, which would have no instruction to start from.
    if (fFirstRun.empty())
        fValueAtX = &TreeValueAtX;
    // Has to come last: the targets depend on the codes set above and on which frame size was
    // chosen.
    SetTargets();
}

void GCompiledExpression::SetTargets()
{
    // Label addresses can be taken only inside the function that holds the labels, so
    // EvaluateInFrame is called with the count kCodeAsked and copies its table into this array.
    // The other arguments are not looked at in that call.
    void* code[kPointCodes];
    fAtX(*this, 0.0, nullptr, kCodeAsked, reinterpret_cast<double*>(code), 0);
    for (Instruction& in : fPointRun)
        in.target = code[in.code];
    if (fFirstRun.empty())
        return;
    // Asked again, because each instantiation of the template has labels of its own. Targets from
    // fAtX in this list would jump into the code of another function.
    fValueAtX(*this, 0.0, nullptr, kCodeAsked, reinterpret_cast<double*>(code), 0);
    for (Instruction& in : fFirstRun)
        in.target = code[in.code];
}

double GCompiledExpression::TreeValueAtX(const GCompiledExpression& list, double x, const double* coefficients,
                                         size_t count, double*, size_t)
{
    // Starts as NaN, so a tree that fails and leaves its result alone answers NaN, as the compiled
    // first root does.
    double result = kNaN;
    list.EvaluateTreesAtX(x, coefficients, count, &result, 1);
    return result;
}

// Picks the form of the instruction that reads the value before from the register. If slot 9 was
// just written, an addition of slots 3 and 9 gets kPointAdd + 2, the B form; if neither operand
// matches it stays plain and reads both slots.
uint8_t GCompiledExpression::PointCode(const Instruction& in, int32_t before)
{
    // The first operand the value before stands for, of the first `operands`.
    auto from = [&](uint8_t plain, int operands) {
        // Only the first match counts. In a square written as x * x right after x, A comes from
        // the register and B from the slot, which holds the same value. The number of operands
        // given keeps unused fields from matching by chance.
        const uint16_t slots[] = {in.a, in.b, in.c, in.d, in.e};
        for (int k = 0; k < operands; ++k)
            if (int32_t(slots[k]) == before)
                return uint8_t(plain + 1 + k);
        return plain;
    };
    switch (in.op)
    {
    case kFail:
        return kPointFail;
    case kAdd:
        return from(kPointAdd, 2);
    case kSubtract:
        return from(kPointSubtract, 2);
    case kMultiply:
        return from(kPointMultiply, 2);
    case kDivide:
        return from(kPointDivide, 2);
    case kPower:
        // Has no register forms and reads its slots even when the base was just computed.
        return kPointPower;
    case kSquare:
        return from(kPointSquare, 1);
    case kNegate:
        return from(kPointNegate, 1);
    case kExp:
        return from(kPointExp, 1);
    case kAddProduct:
        return from(kPointAddProduct, 3);
    case kSubtractProduct:
        return from(kPointSubtractProduct, 3);
    case kProductAdd:
        return from(kPointProductAdd, 3);
    case kProductSubtract:
        return from(kPointProductSubtract, 3);
    case kAddTwoProducts:
        return from(kPointAddTwoProducts, 5);
    case kKeep:
        return from(kPointKeep, 1);
    case kKeepQuotient:
        return from(kPointKeepQuotient, 1);
    case kKeepChecked:
        return kPointKeepChecked;
    case kEnd:
        return kPointEnd;
    default:
        // The functions: sin ... atan.
        return from(kPointOther, 1);
    }
}

uint16_t GCompiledExpression::SlotOf(Value value) const
{
    // The slots are the variable at 0, six coefficients from 1, the constants, then the results.
    // With three constants, result 4 stands at kFirstConstantSlot + 7. Adding a constant would
    // move every result, so this is used only once the constants are final.
    if (value >= 0)
        return uint16_t(kFirstConstantSlot + fConstants.size() + size_t(value));
    if (value == kVariableValue)
        return 0;
    // Constants count downwards from ConstantValue(0), so the difference is the index. The test
    // must come before the coefficients' line, which takes whatever is left.
    if (value <= ConstantValue(0))
        return uint16_t(kFirstConstantSlot + size_t(ConstantValue(0) - value));
    return uint16_t(1 + (CoefficientValue(0) - value));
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
    // A missing child is accepted here; Emit turns it into a failing instruction.
    if (node == nullptr)
        return true;
    // Looks through the whole tree before Emit adds anything. One node of another kind, however
    // deep, makes the whole root a tree evaluation; there is no mix within a root.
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

GCompiledExpression::Value GCompiledExpression::Constant(double value)
{
    // Equal bits share one entry, so 0.0 and -0.0 stay apart, which matters in products and signs,
    // and the NaN for failed parts is entered once.
    for (size_t i = 0; i < fConstants.size(); ++i)
        if (BitsOf(fConstants[i]) == BitsOf(value))
            return ConstantValue(i);
    fConstants.push_back(value);
    return ConstantValue(fConstants.size() - 1);
}

bool GCompiledExpression::IsConstant(Value value, double* number) const
{
    // The value must not be kNoValue, which would pass this test; Emit returns on kNoValue
    // operands before it asks.
    if (value > ConstantValue(0))
        return false;
    *number = fConstants[size_t(ConstantValue(0) - value)];
    return true;
}

// Appends an instruction or finds the same one again, also from an earlier root. Operands are
// emitted before their reader, so an instruction reads only results with lower indices, and
// running the list from front to back is enough.
GCompiledExpression::Value GCompiledExpression::Add(Op op, Value a, Value b)
{
    // The same instruction of the same operands is made once.
    for (size_t i = 0; i < fPending.size(); ++i)
        if (fPending[i].op == op && fPending[i].a == a && fPending[i].b == b)
            return Value(i);
    // Gives up rather than grow without end on a huge tree; kNoValue goes up through Emit, and the
    // constructor takes back what the root added.
    if (fPending.size() >= kMostSlots)
        return kNoValue;
    fPending.push_back({op, a, b});
    return Value(fPending.size() - 1);
}

GCompiledExpression::Value GCompiledExpression::Emit(const GTreeNode* node)
{
    // The operands carry no meaning; using the variable for both lets Add find one shared failing
    // instruction.
    if (node == nullptr)
        return Add(kFail, kVariableValue, kVariableValue);
    const int32_t type = node->type;
    switch (type)
    {
    case kNodeNumber:
        return Constant(node->value);
    case kNodeVariable:
        return kVariableValue;
    case kNodeParentheses:
    {
        if (node->children.empty())
            return Add(kFail, kVariableValue, kVariableValue);
        // What fails inside is NaN outside: the value of the part as it is.
        const Value inner = Emit(node->children[0]);
        // Only a part that is missing is replaced here. Something like 1 / x inside the
        // parentheses stays an instruction, which gives NaN by itself when it fails.
        if (inner >= 0 && fPending[size_t(inner)].op == kFail)
            return Constant(kNaN);
        return inner;
    }
    default:
        break;
    }
    if (type >= kNodeCoefficient1 && type <= kNodeCoefficient6)
        return CoefficientValue(type - kNodeCoefficient1);

    const bool binary = type == kNodePlus || type == kNodeMinus || type == kNodeTimes || type == kNodeDivide ||
                        type == kNodePower;
    // A failed operand is NaN to this node.
    auto operand = [this](size_t index, const GTreeNode* parent) {
        // Turning a missing operand into the constant NaN lets the parent be folded or computed
        // like any other: x plus a missing part is x + NaN.
        const Value v = Emit(parent->GetChild(index));
        if (v >= 0 && fPending[size_t(v)].op == kFail)
            return Constant(kNaN);
        return v;
    };
    const Value a = operand(0, node);
    if (a == kNoValue)
        return kNoValue;
    // One-operand instructions name the variable as their second operand. Slot 0 can always be
    // read, and the same filling each time lets Add recognise equal instructions.
    Value b = kVariableValue;
    if (binary)
    {
        b = operand(1, node);
        if (b == kNoValue)
            return kNoValue;
    }
    double l = 0.0, r = 0.0, v = 0.0;
    // True when every operand is a constant, so 2 * 3 becomes 6 here and costs nothing at
    // evaluation. The numbers l and r are set only for operands that are constants.
    const bool known = IsConstant(a, &l) && (!binary || IsConstant(b, &r));
    Op op = kFail;
    switch (type)
    {
    case kNodePlus:
        if (known)
            return Constant(l + r);
        op = kAdd;
        break;
    case kNodeMinus:
        if (known)
            return Constant(l - r);
        op = kSubtract;
        break;
    case kNodeTimes:
        if (known)
            return Constant(l * r);
        // 1 * v is v to the last bit.
        if (IsConstant(a, &l) && BitsOf(l) == BitsOf(1.0))
            return b;
        // No instruction is made, so the root's value may belong to a child, as in (1 / x) * 1.
        // The constructor therefore judges failure by the root's own kind: at x = 0 this product
        // is NaN but has not failed.
        if (IsConstant(b, &r) && BitsOf(r) == BitsOf(1.0))
            return a;
        op = kMultiply;
        break;
    case kNodeDivide:
        // With a zero divisor nothing is folded. The instruction stays, so that 1 / 0 at a root
        // still fails at evaluation and leaves the result alone, where a constant NaN would be
        // written.
        if (known && DivideChecked(l, r, &v))
            return Constant(v);
        op = kDivide;
        break;
    case kNodePower:
        // The same holds for powers: 2^3 becomes 8, while (-2)^0.5 stays an instruction that fails
        // when run.
        if (known && Power(l, r, &v))
            return Constant(v);
        op = kPower;
        // x^2 becomes a square and no longer reads the exponent, whose constant may then lose its
        // slot. A square cannot fail, so the root's result is stored without a check.
        if (IsConstant(b, &r) && BitsOf(r) == BitsOf(2.0))
        {
            op = kSquare;
            b = kVariableValue;
        }
        break;
    case kNodeUnaryMinus:
        if (known)
            return Constant(-l);
        op = kNegate;
        break;
    case kNodeExp:
        if (known)
            return Constant(std::exp(l));
        op = kExp;
        break;
    case kNodeLn:
    case kNodeLog:
        // ln(-1) and log(0) stay instructions for the same reason, as does the root of a negative
        // number below.
        if (known && Logarithm(l, type == kNodeLn, &v))
            return Constant(v);
        op = type == kNodeLn ? kLn : kLog;
        break;
    case kNodeSqrt:
        if (known && SquareRoot(l, &v))
            return Constant(v);
        op = kSqrt;
        break;
    // The angle mode is read at every evaluation: never worked out in advance.
    case kNodeSin:
        op = kSin;
        break;
    case kNodeCos:
        op = kCos;
        break;
    case kNodeTan:
        op = kTan;
        break;
    case kNodeSinh:
        op = kSinh;
        break;
    case kNodeCosh:
        op = kCosh;
        break;
    case kNodeTanh:
        op = kTanh;
        break;
    case kNodeAsin:
        op = kAsin;
        break;
    case kNodeAcos:
        op = kAcos;
        break;
    case kNodeAtan:
        op = kAtan;
        break;
    default:
        return kNoValue;
    }
    return Add(op, a, b);
}

// The value of one instruction: NaN where the node fails.
inline double GCompiledExpression::Apply(Op op, double a, double b)
{
    // Receives what the checked functions compute and is used only when they answer true.
    double v = 0.0;
    switch (op)
    {
    case kFail:
        return kNaN;
    case kAdd:
        return a + b;
    case kSubtract:
        return a - b;
    case kMultiply:
        return a * b;
    case kDivide:
        return DivideChecked(a, b, &v) ? v : kNaN;
    case kPower:
        return Power(a, b, &v) ? v : kNaN;
    case kSquare:
        return Square(a, &v) ? v : kNaN;
    case kNegate:
        return -a;
    case kSin:
        return EvaluateTrigInAngleMode(a, Sine);
    case kCos:
        return EvaluateTrigInAngleMode(a, Cosine);
    case kTan:
        return EvaluateTrigInAngleMode(a, Tangent);
    case kSinh:
        return EvaluateTrigInAngleMode(a, HyperbolicSine);
    case kCosh:
        return EvaluateTrigInAngleMode(a, HyperbolicCosine);
    case kTanh:
        return EvaluateTrigInAngleMode(a, HyperbolicTangent);
    case kExp:
        return std::exp(a);
    case kLn:
        return Logarithm(a, true, &v) ? v : kNaN;
    case kLog:
        return Logarithm(a, false, &v) ? v : kNaN;
    case kSqrt:
        return SquareRoot(a, &v) ? v : kNaN;
    case kAsin:
        return InverseSineOrCosine(a, true, &v) ? v : kNaN;
    case kAcos:
        return InverseSineOrCosine(a, false, &v) ? v : kNaN;
    case kAtan:
        return InverseTangent(a);
    // The joined kinds need a third operand and are computed in RunBlock and EvaluateInFrame
    // themselves; the others listed here give no value. With each kind named and no default, a
    // compiler can warn when a new one is not handled.
    case kAddProduct:
    case kSubtractProduct:
    case kProductAdd:
    case kProductSubtract:
    case kAddTwoProducts:
    case kKeep:
    case kKeepQuotient:
    case kKeepChecked:
    case kEnd:
        break;
    }
    return kNaN;
}

// The checks of the tree evaluation alone, without the values.
inline bool GCompiledExpression::Fails(Op op, double a, double b)
{
    // Repeats the conditions of DivideChecked, Power, Logarithm, SquareRoot and
    // InverseSineOrCosine and has to change with them. If they differ, a root either writes NaN
    // over a result that should stay or leaves out a valid value.
    switch (op)
    {
    case kFail:
        return true;
    case kDivide:
        return b == 0.0;
    case kPower:
        // Here a is the base and b the exponent.
        return (b < 0.0 && a == 0.0) || (a < 0.0 && std::floor(b) < b);
    case kLn:
    case kLog:
        return a <= 0.0;
    case kSqrt:
        return a < 0.0;
    case kAsin:
    case kAcos:
        return a < -1.0 || a > 1.0;
    // A sum or product that is NaN because of its operands has not failed: that NaN is the result
    // and gets stored.
    default:
        return false;
    }
}

// Each instruction jumps to the next one's code itself: one indirect jump
// per kind of instruction, which the processor tells apart.  The value of
// each instruction stays in a register for the next one as well as in its
// slot.  The list ends in the results' instructions and kEnd.
template <size_t kSlots, bool kFirst>
double GCompiledExpression::EvaluateInFrame(const GCompiledExpression& list, double x, const double* coefficients,
                                            size_t count, double* results, size_t roots)
{
    // Entries stand in the order of the PointCode enumerators, and SetTargets picks them by that
    // number. Taking the address of a label and jumping to it is an extension of GCC and Clang.
    static void* const kCode[] = {
        &&fail,
        &&add, &&addA, &&addB,
        &&subtract, &&subtractA, &&subtractB,
        &&multiply, &&multiplyA, &&multiplyB,
        &&divide, &&divideA, &&divideB,
        &&power,
        &&square, &&squareA,
        &&negate, &&negateA,
        &&exp, &&expA,
        &&other, &&otherA,
        &&addProduct, &&addProductA, &&addProductB, &&addProductC,
        &&subtractProduct, &&subtractProductA, &&subtractProductB, &&subtractProductC,
        &&productAdd, &&productAddA, &&productAddB, &&productAddC,
        &&productSubtract, &&productSubtractA, &&productSubtractB, &&productSubtractC,
        &&addTwoProducts, &&addTwoProductsA, &&addTwoProductsB, &&addTwoProductsC, &&addTwoProductsD, &&addTwoProductsE,
        &&keep, &&keepA, &&keepQuotient, &&keepQuotientA, &&keepChecked,
        &&back, &&backA,
        &&end};
    // This catches a missing or extra entry but not two in the wrong order.
    static_assert(sizeof kCode / sizeof kCode[0] == size_t(kPointCodes), "one entry for each code");
    // Asked for the addresses of its code: into results.
    if (__builtin_expect(count == kCodeAsked, 0))
    {
        // This branch comes before anything else is read, so x, the coefficients and the lists may
        // hold anything in such a call.
        std::memcpy(results, kCode, sizeof kCode);
        return 0.0;
    }
    // What the trees read at the end, kept in memory rather than in
    // registers through the run; the first root's list keeps no result.
    const GCompiledExpression* volatile trees;
    const double* volatile treeCoefficients;
    volatile size_t treeCount;
    if (kFirst)
    {
        results = nullptr;
        roots = 0;
    }
    else
    {
        trees = &list;
        treeCoefficients = coefficients;
        treeCount = count;
    }
    // Left uninitialised, since clearing up to 1024 doubles at each point would cost more than
    // many lists do. It relies on each slot being filled below or written by an earlier
    // instruction before it is read.
    double r[kSlots];
    r[0] = x;
    // The coefficients the list reads, NaN past the count.  Where all are
    // given (the usual case) in two moves that may overlap, without a jump.
    const size_t read = list.fCoefficientsRead;
    double* const to = r + 1;
    // For read from 4 to 6 the two moves cover everything: with 5 they copy indices 0-3 and 3-4,
    // with 6 indices 0-3 and 4-5. With fewer than 4 the first would read more than the list needs
    // and perhaps more than was given.
    if (__builtin_expect(read <= count && read >= 4, 1))
    {
        std::memcpy(to, coefficients, 4 * sizeof(double));
        std::memcpy(to + read - 2, coefficients + read - 2, 2 * sizeof(double));
    }
    else
    {
        // With two coefficients given and slots up to the third read, two are copied and the third
        // becomes NaN, which then runs through whatever uses it. With a count of 0 the pointer is
        // not followed.
        const size_t known = std::min(count, read);
        for (size_t k = 0; k < known; ++k)
            to[k] = coefficients[k];
        for (size_t k = known; k < read; ++k)
            to[k] = kNaN;
    }
    // The first two constants in one move (a value's slot after them is
    // written before it is read), the rest after them.
    std::memcpy(r + kFirstConstantSlot, list.fLeadConstants, sizeof list.fLeadConstants);
    if (__builtin_expect(list.fMoreConstants != 0, 0))
        std::memcpy(r + kFirstConstantSlot + 2, list.fConstants.data() + 2, list.fMoreConstants * sizeof(double));

    const Instruction* in = kFirst ? list.fFirstRun.data() : list.fPointRun.data();
    // Has to start as x, because MakeRun took slot 0 as the value before the first instruction.
    double before = x;   // the value of the instruction before
// Steps to the following instruction and jumps to its code. There is no loop and no end test, so a
// list must close with an instruction that leaves the function.
#define KELMORA_NEXT()                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        ++in;                                                                                                          \
        goto* in->target;                                                                                              \
    } while (false)
// The slots of a, b, c and out in one load, kept in a register: one load
// in place of one per operand.
#define KELMORA_FIELDS()                                                                                               \
    uint64_t w;                                                                                                        \
    std::memcpy(&w, &in->a, sizeof w);                                                                                 \
    asm("" : "+r"(w))
// The shifts 0, 16, 32 and 48 select a, b, c and out. With a = 0, b = 3, c = 8 and out = 9 the
// word is 0x0009000800030000 and a shift of 16 gives 3. This holds on little-endian processors and
// while the four 16-bit fields lie side by side in this order in Instruction.
#define KELMORA_R(shift) r[uint16_t(w >> (shift))]
// And d and e.
#define KELMORA_FIELDS2()                                                                                              \
    uint32_t w2;                                                                                                       \
    std::memcpy(&w2, &in->d, sizeof w2);                                                                               \
    asm("" : "+r"(w2))
// The same for the two fields d and e, which must be neighbours too.
#define KELMORA_RD() r[uint16_t(w2)]
#define KELMORA_RE() r[uint16_t(w2 >> 16)]
// The value is worked out before the register is overwritten, so a form that reads the register
// still sees the previous instruction's value. The slot is written as well, because a later
// instruction or a stored result may read it.
#define KELMORA_SET(value)                                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        before = (value);                                                                                              \
        r[uint16_t(w >> 48)] = before;                                                                                 \
        KELMORA_NEXT();                                                                                                \
    } while (false)
// An instruction of one operand, a, and its form reading the value before.
#define KELMORA_ONE(label, value)                                                                                      \
    label:                                                                                                             \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = KELMORA_R(0);                                                                                 \
        KELMORA_SET(value);                                                                                            \
    }                                                                                                                  \
    label##A:                                                                                                          \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = before;                                                                                       \
        KELMORA_SET(value);                                                                                            \
    }
// Of a and b.
#define KELMORA_TWO(label, value)                                                                                      \
    label:                                                                                                             \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = KELMORA_R(0), b = KELMORA_R(16);                                                              \
        KELMORA_SET(value);                                                                                            \
    }                                                                                                                  \
    label##A:                                                                                                          \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = before, b = KELMORA_R(16);                                                                    \
        KELMORA_SET(value);                                                                                            \
    }                                                                                                                  \
    label##B:                                                                                                          \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = KELMORA_R(0), b = before;                                                                     \
        KELMORA_SET(value);                                                                                            \
    }
// A sum or difference of a and the product of b and c, the product first.
#define KELMORA_THREE(label, value)                                                                                    \
    label:                                                                                                             \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = KELMORA_R(0), product = KELMORA_R(16) * KELMORA_R(32);                                        \
        KELMORA_SET(value);                                                                                            \
    }                                                                                                                  \
    label##A:                                                                                                          \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = before, product = KELMORA_R(16) * KELMORA_R(32);                                              \
        KELMORA_SET(value);                                                                                            \
    }                                                                                                                  \
    label##B:                                                                                                          \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = KELMORA_R(0), product = before * KELMORA_R(32);                                               \
        KELMORA_SET(value);                                                                                            \
    }                                                                                                                  \
    label##C:                                                                                                          \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        const double a = KELMORA_R(0), product = KELMORA_R(16) * before;                                               \
        KELMORA_SET(value);                                                                                            \
    }
// (a + b * c) + d * e.
#define KELMORA_FIVE(label, a, b, c, d, e)                                                                             \
    label:                                                                                                             \
    {                                                                                                                  \
        KELMORA_FIELDS();                                                                                              \
        KELMORA_FIELDS2();                                                                                             \
        const double left = (b) * (c);                                                                                 \
        const double sum = (a) + left;                                                                                 \
        const double right = (d) * (e);                                                                                \
        KELMORA_SET(sum + right);                                                                                      \
    }
// Result d | e << 16 of the roots asked for, or the end.
#define KELMORA_RESULT()                                                                                               \
    const size_t result = size_t(in->d) | size_t(in->e) << 16;                                                         \
    if (result >= roots)                                                                                               \
        goto end

    // The first jump goes without KELMORA_NEXT, which would skip the first instruction.
    goto* in->target;
fail:
{
    KELMORA_FIELDS();
    KELMORA_SET(kNaN);
}
    // The quotient tests the divisor here instead of calling DivideChecked; a zero gives NaN in
    // the slot, and whether the root's result is kept is decided later by the storing instruction.
    KELMORA_TWO(add, a + b)
    KELMORA_TWO(subtract, a - b)
    KELMORA_TWO(multiply, a * b)
    KELMORA_TWO(divide, b != 0.0 ? a / b : kNaN)
power:
{
    // Power checks and limits the value; a failure becomes NaN, so that instructions reading it go
    // on without a test.
    KELMORA_FIELDS();
    double v = 0.0;
    KELMORA_SET(Power(KELMORA_R(0), KELMORA_R(16), &v) ? v : kNaN);
}
    // The labels named other serve the functions without code of their own here. Apply finds the
    // function by op, and the b it is handed is the filler from slot 0.
    KELMORA_ONE(square, SquareAtPoint(a))
    KELMORA_ONE(negate, -a)
    KELMORA_ONE(exp, std::exp(a))
    KELMORA_ONE(other, Apply(in->op, a, KELMORA_R(16)))
    KELMORA_THREE(addProduct, a + product)
    KELMORA_THREE(subtractProduct, a - product)
    KELMORA_THREE(productAdd, product + a)
    KELMORA_THREE(productSubtract, product - a)
    KELMORA_FIVE(addTwoProducts, KELMORA_R(0), KELMORA_R(16), KELMORA_R(32), KELMORA_RD(), KELMORA_RE())
    KELMORA_FIVE(addTwoProductsA, before, KELMORA_R(16), KELMORA_R(32), KELMORA_RD(), KELMORA_RE())
    KELMORA_FIVE(addTwoProductsB, KELMORA_R(0), before, KELMORA_R(32), KELMORA_RD(), KELMORA_RE())
    KELMORA_FIVE(addTwoProductsC, KELMORA_R(0), KELMORA_R(16), before, KELMORA_RD(), KELMORA_RE())
    KELMORA_FIVE(addTwoProductsD, KELMORA_R(0), KELMORA_R(16), KELMORA_R(32), before, KELMORA_RE())
    KELMORA_FIVE(addTwoProductsE, KELMORA_R(0), KELMORA_R(16), KELMORA_R(32), KELMORA_RD(), before)
// Kept where the root's own operands do not fail.
#define KELMORA_KEEP(label, value, kept)                                                                               \
    label:                                                                                                             \
    {                                                                                                                  \
        KELMORA_RESULT();                                                                                              \
        if (kept)                                                                                                      \
            results[result] = (value);                                                                                 \
        KELMORA_NEXT();                                                                                                \
    }
    KELMORA_KEEP(keep, r[in->a], true)
    KELMORA_KEEP(keepA, before, true)
    KELMORA_KEEP(keepQuotient, r[in->a], r[in->b] != 0.0)
    KELMORA_KEEP(keepQuotientA, before, r[in->b] != 0.0)
    KELMORA_KEEP(keepChecked, r[in->a], !Fails(Op(in->out), r[in->b], r[in->c]))
back:
    // Reached from the first root's list alone, which ends here and does not come to the label
    // end.
    return r[in->a];
backA:
    return before;
#undef KELMORA_KEEP
#undef KELMORA_RESULT
#undef KELMORA_FIVE
#undef KELMORA_THREE
#undef KELMORA_TWO
#undef KELMORA_ONE
#undef KELMORA_SET
#undef KELMORA_RE
#undef KELMORA_RD
#undef KELMORA_FIELDS2
#undef KELMORA_R
#undef KELMORA_FIELDS
#undef KELMORA_NEXT
end:
    // Trees come after the compiled roots and write only their own entries. x is read back from
    // slot 0, which no instruction writes. The values have gone out through results, so the NaN
    // returned below carries nothing for this form.
    if (!kFirst && trees->fFallbacks > 0)
        trees->EvaluateTreesAtX(r[0], treeCoefficients, treeCount, results, roots);
    return kNaN;
}

void GCompiledExpression::EvaluateTreesAtX(double x, const double* coefficients, size_t count, double* results,
                                           size_t roots) const
{
    // EvaluateTreeAtX takes a vector, so the coefficients are copied once for all trees at this
    // point. EvaluateInFrame comes here only when there are fallbacks, and lists without them do
    // not pay for the allocation.
    const std::vector<double> trial(coefficients, coefficients + count);
    const size_t used = std::min(fRoots.size(), roots);
    for (size_t k = 0; k < used; ++k)
        if (fRoots[k].slot < 0)
            EvaluateTreeAtX(fRoots[k].tree, x, trial, &results[k]);
}

void GCompiledExpression::RunBlock(const Instruction* in, const Instruction* end, double* r, size_t m)
{
    // Each slot is a row of kBlock doubles, so slot 3 starts at r + 3 * kBlock, and one
    // instruction handles all m points before the next begins. The output row differs from the
    // input rows, because an instruction reads only lower results.
    for (; in != end; ++in)
    {
        const double* a = r + size_t(in->a) * kBlock;
        const double* b = r + size_t(in->b) * kBlock;
        const double* c = r + size_t(in->c) * kBlock;
        double* o = r + size_t(in->out) * kBlock;
        switch (in->op)
        {
        // The product first, then the sum or difference, as at one point.
        case kAddProduct:
            EachOfBlock(a, b, c, o, m, [](auto x, auto y, auto z) { return Plus(x, Times(y, z)); });
            break;
        case kSubtractProduct:
            EachOfBlock(a, b, c, o, m, [](auto x, auto y, auto z) { return Minus(x, Times(y, z)); });
            break;
        case kProductAdd:
            EachOfBlock(a, b, c, o, m, [](auto x, auto y, auto z) { return Plus(Times(y, z), x); });
            break;
        case kProductSubtract:
            EachOfBlock(a, b, c, o, m, [](auto x, auto y, auto z) { return Minus(Times(y, z), x); });
            break;
        case kAdd:
            // The lambda ignores its third argument; b is passed again just to give EachOfBlock a
            // row it may load.
            EachOfBlock(a, b, b, o, m, [](auto x, auto y, auto) { return Plus(x, y); });
            break;
        case kSubtract:
            EachOfBlock(a, b, b, o, m, [](auto x, auto y, auto) { return Minus(x, y); });
            break;
        case kMultiply:
            EachOfBlock(a, b, b, o, m, [](auto x, auto y, auto) { return Times(x, y); });
            break;
        case kDivide:
            // The quotients a block at a time, NaN for a zero divisor.
            DivideBlock(a, b, o, m);
            break;
        case kNegate:
            for (size_t j = 0; j < m; ++j)
                o[j] = -a[j];
            break;
        case kSquare:
            SquareBlock(a, o, m);
            break;
        case kPower:
            for (size_t j = 0; j < m; ++j)
            {
                // One point at a time, with failures as NaN, as in EvaluateInFrame.
                double v = 0.0;
                o[j] = Power(a[j], b[j], &v) ? v : kNaN;
            }
            break;
        case kExp:
            for (size_t j = 0; j < m; ++j)
                o[j] = std::exp(a[j]);
            break;
        default:
            // The remaining kinds, mainly the angle functions, logarithms and roots, go through
            // the same Apply as at a single point, which keeps both ways of evaluating equal.
            for (size_t j = 0; j < m; ++j)
                o[j] = Apply(in->op, a[j], b[j]);
            break;
        }
    }
}

template <typename PerBlock>
void GCompiledExpression::RunBlocks(const double* x, size_t points, const double* coefficients, size_t count,
                                    PerBlock perBlock) const
{
    const size_t constants = fConstants.size();
    const size_t slots = kFirstConstantSlot + constants + fCode.size();
    // Kept between calls: fits evaluate the same list over and over.
    static thread_local std::vector<double> storage;
    // Grows and does not shrink. Growing may move the rows, which the comparison with constantsIn
    // further down notices. As the rows are shared by all lists on a thread, nothing called from
    // within a block may evaluate another list.
    if (storage.size() < slots * kBlock)
        storage.resize(slots * kBlock);
    double* r = storage.data();
    // The coefficients read and the constants stand in every row of their
    // slots; the constants stay from the last run of this list (or a copy)
    // in the same storage, nothing else writing their slots.
    for (size_t k = 0; k < fBlockCoefficientsRead; ++k)
        std::fill(r + (1 + k) * kBlock, r + (2 + k) * kBlock, k < count ? coefficients[k] : kNaN);
    static thread_local uint64_t constantsOf = 0;
    static thread_local const double* constantsIn = nullptr;
    // Both tests are needed: another list writes its own rows over the constants, and a moved
    // storage has a new address. When both agree the rows still hold, since instructions write
    // only slots after the constants.
    if (constantsOf != fSerial || constantsIn != r)
    {
        for (size_t k = 0; k < constants; ++k)
            std::fill(r + (kFirstConstantSlot + k) * kBlock, r + (kFirstConstantSlot + k + 1) * kBlock,
                      fConstants[k]);
        constantsOf = fSerial;
        constantsIn = r;
    }
    // A fit evaluates the same points step after step: what depends on the
    // variable alone is kept from the last call on this thread.
    struct KeptRows
    {
        // Zero matches no list, as serials start at 1. The rows hold one run of all points for
        // each fixed instruction, so the value of instruction k at point j stands at k * points +
        // j.
        uint64_t serial = 0;
        std::vector<double> x;
        std::vector<double> rows;
    };
    static thread_local KeptRows kept;
    // The points are compared by their bits and by their number, not by address, so a caller may
    // refill or move its array. Any changed point means computing all of them anew.
    const bool reuse = fFixedCount > 0 && kept.serial == fSerial && kept.x.size() == points &&
                       std::memcmp(kept.x.data(), x, points * sizeof(double)) == 0;
    // The limit of 1048576 values bounds the memory held by each thread: four fixed instructions
    // are kept for up to 262144 points, and larger runs are computed in full each time.
    const bool keep = !reuse && fFixedCount > 0 && fFixedCount * points <= kMostKeptValues;
    if (keep)
    {
        // Marks the kept rows as invalid while they are being filled. If an exception ends the run
        // half way, the next call does not take the mixture of old and new rows for valid ones.
        kept.serial = 0;
        kept.x.assign(x, x + points);
        kept.rows.resize(fFixedCount * points);
    }
    const Instruction* block = fBlockRun.data();
    const Instruction* blockEnd = block + fBlockRun.size();
    // The last block may be shorter: m then counts the points left, and the rows beyond m hold old
    // values that nobody may read.
    for (size_t start = 0; start < points; start += kBlock)
    {
        const size_t m = std::min(kBlock, points - start);
        std::copy(x + start, x + start + m, r);
        if (reuse)
        {
            // The parts of the variable alone as the last call left them.
            for (size_t k = 0; k < fFixedCount; ++k)
                std::memcpy(r + size_t(block[k].out) * kBlock, kept.rows.data() + k * points + start,
                            m * sizeof(double));
            // Starts after the fixed instructions; their rows were just copied in, so the rest
            // finds its operands as if they had been computed.
            RunBlock(block + fFixedCount, blockEnd, r, m);
        }
        else
        {
            RunBlock(block, blockEnd, r, m);
            if (keep)
                for (size_t k = 0; k < fFixedCount; ++k)
                    std::memcpy(kept.rows.data() + k * points + start, r + size_t(block[k].out) * kBlock,
                                m * sizeof(double));
        }
        // The next block overwrites the rows, so whatever is wanted from them has to be taken out
        // here.
        perBlock(static_cast<const double*>(r), start, m);
    }
    // Set only after the last block, when every row is complete.
    if (keep)
        kept.serial = fSerial;
}

void GCompiledExpression::EvaluateAtEach(const double* x, size_t points, const double* coefficients, size_t count,
                                         double* results, size_t roots, bool fromNaN) const
{
    const size_t firstResult = kFirstConstantSlot + fConstants.size();
    const size_t used = std::min(fRoots.size(), roots);
    RunBlocks(x, points, coefficients, count, [&](const double* r, size_t start, size_t m) {
        for (size_t k = 0; k < used; ++k)
        {
            const Root& root = fRoots[k];
            // Results are laid out root by root: root k has its points in a row from k * points
            // on.
            double* row = results + k * points + start;
            if (root.slot < 0)
            {
                // Trees in the order of the points, as one point after another evaluates them.
                continue;
            }
            const double* values = r + size_t(root.slot) * kBlock;
            // Only a root that may fail needs its own instruction, to test the operands that
            // decided it. Those operands' rows are still in place, because a product is absorbed
            // only when a sum is its single reader.
            const Instruction* in = root.mayFail ? &fCode[size_t(root.slot) - firstResult] : nullptr;
            // A failing instruction gives NaN, which is what the result
            // left alone holds from NaN.
            if (in == nullptr || fromNaN || in->op == kAdd || in->op == kSubtract || in->op == kMultiply ||
                in->op == kNegate || in->op == kSquare || in->op == kExp)
                std::copy(values, values + m, row);
            else if (in->op == kDivide)
            {
                // b is the divisor, the one operand that decides whether a quotient failed.
                KeepQuotients(values, r + size_t(in->b) * kBlock, row, m);
            }
            else
            {
                // Point by point, a failed root leaves the caller's value. For sqrt(x) at x = 4
                // and x = -1 the first entry becomes 2 and the second stays as it was.
                for (size_t j = 0; j < m; ++j)
                    if (!Fails(in->op, r[size_t(in->a) * kBlock + j], r[size_t(in->b) * kBlock + j]))
                        row[j] = values[j];
            }
        }
    });
    if (fFallbacks == 0)
        return;
    // A tree that fails leaves its entry alone, so with fromNaN the entries have to be made NaN
    // first. The compiled roots need none of this, as their rows were copied whole.
    if (fromNaN)
        for (size_t k = 0; k < used; ++k)
            if (fRoots[k].slot < 0)
                std::fill(results + k * points, results + (k + 1) * points, kNaN);
    const std::vector<double> trial(coefficients, coefficients + count);
    // The points form the outer loop, so every tree is evaluated at one point before the next
    // point begins, the order in which EvaluateTreesAtX would do it.
    for (size_t j = 0; j < points; ++j)
        for (size_t k = 0; k < used; ++k)
            if (fRoots[k].slot < 0)
                EvaluateTreeAtX(fRoots[k].tree, x[j], trial, &results[k * points + j]);
}

// Hands out the computed rows block by block instead of copying them. On false, visit has not been
// called at all, and the caller has to evaluate in another way, for example with EvaluateAtEach.
bool GCompiledExpression::VisitBlocksAtEachX(const double* x, size_t points, const double* coefficients, size_t count,
                                             size_t roots, BlockVisitor visit, void* context) const
{
    const size_t used = std::min(fRoots.size(), roots);
    // More roots than the fixed array of row pointers can hold are refused before anything is
    // computed.
    if (used > kMostVisitedRoots)
        return false;
    // A tree root has no row to point at, so even one among those asked for refuses the whole
    // call.
    for (size_t k = 0; k < used; ++k)
        if (fRoots[k].slot < 0)
            return false;
    RunBlocks(x, points, coefficients, count, [&](const double* r, size_t start, size_t m) {
        // A failing instruction gives NaN: the rows are the values from NaN.
        const double* rows[kMostVisitedRoots];
        // In the visitor rows[k][j] belongs to the point x[start + j], for j below m. The pointers
        // lead into the thread's shared storage and are good only during that one call; a root
        // that is a coefficient or constant points at its filled row.
        for (size_t k = 0; k < used; ++k)
            rows[k] = r + size_t(fRoots[k].slot) * kBlock;
        visit(context, start, m, rows);
    });
    return true;
}
