// Derivative and smoothing built-ins: the weighted derivative, the
// Savitzky-Golay smoothing and derivatives and the three-point derivatives
// for uneven spacing; and the stripping of missing rows they share.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/foundation/GNumberConstants.h"
#include "core/math/GMathEngine.h"
#include "core/math/GNumericalMethods.h"
#include "core/math/GTreeNode.h"

namespace
{




// Rows handled together by the inner loops, so that they run over short
// contiguous runs the compiler can vectorize.
constexpr size_t kRowBlock = 256;

// The hot loops come in a wider-vector version too, picked when the processor
// has it; both do the same operations in the same order (no fused
// multiply-add), so that they give the same bits.  Not under the thread
// sanitizer (its build sets KELMORA_SINGLE_VERSION_LOOPS), whose run time is
// not ready when the loader picks the version.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__) && \
    !defined(KELMORA_SINGLE_VERSION_LOOPS)
#define KELMORA_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define KELMORA_WIDE_LOOPS
#endif

// The distances a window of points reaches on each side.
uint32_t HalfWindow(uint32_t points) { return points == 0 ? 0 : (points - 1) / 2; }

// Whether rows [from, to) of x and y are all finite.  A value is not finite
// when every exponent bit is set; adding one unit of the exponent then carries
// into the sign bit.  Integer operations only, so that the loop vectorizes.
constexpr uint64_t kExponent = 0x7FF0000000000000ull;
constexpr uint64_t kExponentUnit = 0x0010000000000000ull;

KELMORA_WIDE_LOOPS bool RowsUsable(const double* x, const double* y, size_t from, size_t to)
{
    uint64_t carry = 0;
    for (size_t i = from; i < to; ++i)
    {
        uint64_t a, b;
        std::memcpy(&a, x + i, sizeof a);
        std::memcpy(&b, y + i, sizeof b);
        carry |= ((a & kExponent) + kExponentUnit) | ((b & kExponent) + kExponentUnit);
    }
    return (carry >> 63) == 0;
}

KELMORA_WIDE_LOOPS bool AllFinite(const double* v, size_t count)
{
    uint64_t carry = 0;
    for (size_t i = 0; i < count; ++i)
    {
        uint64_t a;
        std::memcpy(&a, v + i, sizeof a);
        carry |= (a & kExponent) + kExponentUnit;
    }
    return (carry >> 63) == 0;
}

// With check set, every row of [0, n) is tested a block at a time and the
// kernel runs over the part of the block in [first, end); false at the first
// block with an unusable row (the rows computed so far are then worthless: a
// kernel may have read the rows of the next block).  Without check it just
// runs over [first, end) in blocks.
template <typename Kernel>
bool RunOverBlocks(const double* x, const double* y, size_t n, size_t first, size_t end, bool check, Kernel kernel)
{
    if (!check)
    {
        for (size_t start = first; start < end; start += kRowBlock)
            kernel(start, end - start < kRowBlock ? end - start : kRowBlock);
        return true;
    }
    for (size_t start = 0; start < n; start += kRowBlock)
    {
        const size_t stop = n - start < kRowBlock ? n : start + kRowBlock;
        if (!RowsUsable(x, y, start, stop))
            return false;
        const size_t a = start > first ? start : first;
        const size_t b = stop < end ? stop : end;
        if (a < b)
            kernel(a, b - a);
    }
    return true;
}

// The kept rows of a pair with missing rows, and their way back.
struct StrippedRows
{
    StrippedRows(const std::vector<double>& xValues, const std::vector<double>& yValues)
    {
        StripOutNANs(xValues, yValues, &x, &y, &gaps);
    }
    // The values of the kept rows laid onto the input rows.
    std::vector<double> Spread(const std::vector<double>& kept) const
    {
        size_t total = kept.size();
        for (uint32_t g : gaps)
            total += g;
        std::vector<double> result;
        result.reserve(total);
        for (size_t k = 0; k < kept.size(); ++k)
        {
            result.insert(result.end(), gaps[k], kNaN);
            result.push_back(kept[k]);
        }
        return result;
    }
    std::vector<double> x, y;
    std::vector<uint32_t> gaps;
};

// Runs compute(x, y, n, check, out) on the pair as it is when every row is
// usable, else on its kept rows, and gives the result on the input rows.
template <typename Compute>
std::vector<double> OnUsableRows(const std::vector<double>& x, const std::vector<double>& y, Compute compute)
{
    const size_t n = x.size() < y.size() ? x.size() : y.size();
    std::vector<double> result;
    if (compute(x.data(), y.data(), n, true, &result))
        return result;
    const StrippedRows rows(x, y);
    std::vector<double> kept;
    compute(rows.x.data(), rows.y.data(), rows.x.size(), false, &kept);
    return rows.Spread(kept);
}

// The weighted derivative over n points of x and y at row a, h distances.
template <typename XAt, typename YAt>
double WeightedSlope(XAt x, YAt y, size_t a, size_t n, uint32_t h)
{
    if (h == 0)
        return kNaN;
    double weighted = 0.0;
    double weights = 0.0;
    for (uint32_t d = 1; d <= h; ++d)
    {
        const size_t lo = a >= d ? a - d : 0;
        const size_t hi = a + d < n ? a + d : n - 1;
        const double dx = x(hi) - x(lo);
        if (dx == 0.0)
            return kNaN;
        const double w = double(h + 1 - d);
        weights += w;
        weighted += w * (y(hi) - y(lo)) / dx;
    }
    return weights < 1.0 ? kNaN : weighted / weights;
}

double SlopeAt(const double* x, const double* y, size_t a, size_t n, uint32_t h)
{
    return WeightedSlope([x](size_t i) { return x[i]; }, [y](size_t i) { return y[i]; }, a, n, h);
}

// Weighted slopes of rows [start, start + m), all at least h rows from both
// ends.  The quotients of up to three distances share one division; a sum
// that is not finite (a zero step among them, or a product out of range)
// sends its row the careful way.
KELMORA_WIDE_LOOPS void InnerSlopes(const double* x, const double* y, size_t n, uint32_t h, size_t start, size_t m,
                                    double* out)
{
    double sums[kRowBlock];
    for (size_t j = 0; j < m; ++j)
        sums[j] = 0.0;
    const double* xs = x + start;
    const double* ys = y + start;
    uint32_t d = 1;
    for (; d + 2 <= h; d += 3)
    {
        const double w1 = double(h + 1 - d), w2 = double(h - d), w3 = double(h - 1 - d);
        for (size_t j = 0; j < m; ++j)
        {
            const double d1 = xs[j + d] - xs[j - d];
            const double d2 = xs[j + d + 1] - xs[j - d - 1];
            const double d3 = xs[j + d + 2] - xs[j - d - 2];
            const double n1 = w1 * (ys[j + d] - ys[j - d]);
            const double n2 = w2 * (ys[j + d + 1] - ys[j - d - 1]);
            const double n3 = w3 * (ys[j + d + 2] - ys[j - d - 2]);
            sums[j] += (n1 * (d2 * d3) + n2 * (d1 * d3) + n3 * (d1 * d2)) / (d1 * (d2 * d3));
        }
    }
    for (; d + 1 <= h; d += 2)
    {
        const double w1 = double(h + 1 - d), w2 = double(h - d);
        for (size_t j = 0; j < m; ++j)
        {
            const double d1 = xs[j + d] - xs[j - d];
            const double d2 = xs[j + d + 1] - xs[j - d - 1];
            sums[j] += (w1 * (ys[j + d] - ys[j - d]) * d2 + w2 * (ys[j + d + 1] - ys[j - d - 1]) * d1) / (d1 * d2);
        }
    }
    for (; d <= h; ++d)
    {
        const double w = double(h + 1 - d);
        for (size_t j = 0; j < m; ++j)
            sums[j] += w * (ys[j + d] - ys[j - d]) / (xs[j + d] - xs[j - d]);
    }
    const double inverseWeights = 2.0 / (double(h) * double(h + 1));
    double* o = out + start;
    for (size_t j = 0; j < m; ++j)
        o[j] = sums[j] * inverseWeights;
    if (!AllFinite(sums, m))
        for (size_t j = 0; j < m; ++j)
            if (!std::isfinite(sums[j]))
                o[j] = SlopeAt(x, y, start + j, n, h);
}

// The weighted slope of every row; false (with check) at an unusable row.
bool Slopes(const double* x, const double* y, size_t n, uint32_t points, bool check, std::vector<double>* out)
{
    const uint32_t h = HalfWindow(points);
    if (h == 0 || n == 0)
    {
        out->assign(n, kNaN);
        return !check || RowsUsable(x, y, 0, n);
    }
    // Every row is written below.
    out->resize(n);
    double* o = out->data();
    const size_t first = h < n ? h : n;
    const size_t end = n > h ? n - h : 0;
    if (!RunOverBlocks(x, y, n, first, end, check,
                       [&](size_t start, size_t m) { InnerSlopes(x, y, n, h, start, m, o); }))
        return false;
    for (size_t a = 0; a < first; ++a)
        o[a] = SlopeAt(x, y, a, n, h);
    for (size_t a = end > first ? end : first; a < n; ++a)
        o[a] = SlopeAt(x, y, a, n, h);
    return true;
}

// Fills the window's coefficients, NaN when the arguments are refused.
void Coefficients(double* c, int nl, int nr, int order, int degree)
{
    const int np = nl + nr + 1;
    for (int i = 0; i < np; ++i)
        c[i] = kNaN;
    SavitskyGolay(c, np, nl, nr, order, degree);
}

double Convolve(const double* c, const double* y, uint32_t w)
{
    double sum = 0.0;
    for (uint32_t i = 0; i < w; ++i)
        sum += c[i] * y[i];
    return sum;
}

// Convolve for rows [start, start + m) over y[k - half ...], the sums adding
// up in the same order.  The common small windows have their own loops that
// keep every weight in a register.
template <uint32_t W, bool Divide>
void ConvolveFixed(const double* c, const double* base, size_t m, double divisor, double* o)
{
    double k[W];
    for (uint32_t i = 0; i < W; ++i)
        k[i] = c[i];
    for (size_t j = 0; j < m; ++j)
    {
        double t = 0.0;
        for (uint32_t i = 0; i < W; ++i)
            t += k[i] * base[j + i];
        o[j] = Divide ? t / divisor : t;
    }
}

template <bool Divide>
bool ConvolveSmall(const double* c, uint32_t w, const double* base, size_t m, double divisor, double* o)
{
    switch (w)
    {
    case 3:
        ConvolveFixed<3, Divide>(c, base, m, divisor, o);
        return true;
    case 5:
        ConvolveFixed<5, Divide>(c, base, m, divisor, o);
        return true;
    case 7:
        ConvolveFixed<7, Divide>(c, base, m, divisor, o);
        return true;
    case 9:
        ConvolveFixed<9, Divide>(c, base, m, divisor, o);
        return true;
    case 11:
        ConvolveFixed<11, Divide>(c, base, m, divisor, o);
        return true;
    default:
        return false;
    }
}

// Each sum is divided by the divisor unless it is 1.
void ConvolveRows(const double* c, uint32_t w, uint32_t half, const double* y, size_t start, size_t m, double divisor,
                  double* out)
{
    const double* base = y + (start - half);
    double* o = out + start;
    if (divisor == 1.0 ? ConvolveSmall<false>(c, w, base, m, divisor, o)
                       : ConvolveSmall<true>(c, w, base, m, divisor, o))
        return;
    // Four weights per pass keep the sum in a register between them.
    for (size_t j = 0; j < m; ++j)
        o[j] = 0.0;
    uint32_t i = 0;
    for (; i + 4 <= w; i += 4)
    {
        const double c0 = c[i], c1 = c[i + 1], c2 = c[i + 2], c3 = c[i + 3];
        const double* y0 = base + i;
        for (size_t j = 0; j < m; ++j)
        {
            double t = o[j];
            t += c0 * y0[j];
            t += c1 * y0[j + 1];
            t += c2 * y0[j + 2];
            t += c3 * y0[j + 3];
            o[j] = t;
        }
    }
    for (; i < w; ++i)
    {
        const double ci = c[i];
        const double* yi = base + i;
        for (size_t j = 0; j < m; ++j)
            o[j] += ci * yi[j];
    }
    if (divisor != 1.0)
        for (size_t j = 0; j < m; ++j)
            o[j] /= divisor;
}

// The Savitzky-Golay values of every row; false (with check) at an unusable
// row.  An empty result for no more rows than the degree or a window below 2.
bool SavitzkyGolayRows(const double* x, const double* y, size_t n, uint32_t window, int degree, int order, bool check,
                       std::vector<double>* out)
{
    out->clear();
    if (degree < 0 || n <= size_t(degree) || window < 2)
        return !check || RowsUsable(x, y, 0, n);
    // The first step counts only once the first two rows are known usable.
    if (check && !RowsUsable(x, y, 0, n < 2 ? n : 2))
        return false;
    const double h = n >= 2 ? std::fabs(x[1] - x[0]) : kNaN;

    uint32_t w = n < window ? uint32_t(n) : window;
    if (w > uint32_t(kSavitzkyGolayMaxPoints))
        w = uint32_t(kSavitzkyGolayMaxPoints);
    if (w % 2 == 0)
        --w;
    if (w < uint32_t(degree))
    {
        w = uint32_t(degree);
        if (w % 2 == 0)
            ++w;
    }
    const uint32_t half = (w - 1) / 2;

    // Every row is written below.
    out->resize(n);
    double* o = out->data();
    double c[kSavitzkyGolayMaxPoints];
    // Derivatives come in units of the point spacing.
    const double divisor = order == 1 ? h : (order == 2 ? h * h * 0.5 : 1.0);
    const size_t innerEnd = n > 2 * size_t(half) ? n - half : half;
    Coefficients(c, int(half), int(half), order, degree);
    if (!RunOverBlocks(x, y, n, half, innerEnd, check,
                       [&](size_t start, size_t m) { ConvolveRows(c, w, half, y, start, m, divisor, o); }))
        return false;
    for (uint32_t k = 0; k < half && k < n; ++k)
    {
        Coefficients(c, int(k), int(w - 1 - k), order, degree);
        o[k] = Convolve(c, y, w) / divisor;
    }
    for (size_t k = n > half ? n - half : 0; k < n; ++k)
    {
        const int nr = int(n - 1 - k);
        Coefficients(c, int(w) - 1 - nr, nr, order, degree);
        o[k] = Convolve(c, y + (n - w), w) / divisor;
    }
    return true;
}

// y and x must both be columns (first and second arguments).
bool CheckPair(GBuiltinArguments& a, int32_t code)
{
    return GArgumentChecks(code).Column(a.values[0], 1).Column(a.values[1], 2).Report();
}

GTreeValue tv_derivative(GBuiltinArguments& a)
{
    if (!CheckPair(a, kNodeDerivative))
        return GTreeValue::Number(kNaN);
    return GTreeValue::Column(DerivativeColumn(a.values[0].values, a.values[1].values, GetDocumentDerivativePoints()));
}

GTreeValue tv_secondDerivative(GBuiltinArguments& a)
{
    if (!CheckPair(a, kNodeSecondDerivative))
        return GTreeValue::Number(kNaN);
    const uint32_t points = GetDocumentDerivativePoints();
    const std::vector<double> first = DerivativeColumn(a.values[0].values, a.values[1].values, points);
    return GTreeValue::Column(DerivativeColumn(first, a.values[1].values, points));
}

int DerivativeDegree(uint32_t points) { return points < 5 ? 2 : 4; }

GTreeValue tv_smoothSG(GBuiltinArguments& a)
{
    if (!CheckPair(a, kNodeSmoothSG))
        return GTreeValue::Number(kNaN);
    return GTreeValue::Column(SavitzkyGolayColumn(a.values[1].values, a.values[0].values, GetDocumentSmoothingPoints(), 2, 0));
}

GTreeValue tv_derivativeSG(GBuiltinArguments& a)
{
    if (!CheckPair(a, kNodeDerivativeSG))
        return GTreeValue::Number(kNaN);
    const uint32_t points = GetDocumentDerivativePoints();
    return GTreeValue::Column(
        SavitzkyGolayColumn(a.values[1].values, a.values[0].values, points, DerivativeDegree(points), 1));
}

GTreeValue tv_secondDerivativeSG(GBuiltinArguments& a)
{
    if (!CheckPair(a, kNodeSecondDerivativeSG))
        return GTreeValue::Number(kNaN);
    const uint32_t points = GetDocumentDerivativePoints();
    return GTreeValue::Column(
        SavitzkyGolayColumn(a.values[1].values, a.values[0].values, points, DerivativeDegree(points), 2));
}

// The slope (first) or the curvature (second) at x1 of the parabola through
// three points.
double ThreePointSlope(double x0, double x1, double x2, double y0, double y1, double y2)
{
    return ((x1 - x0) * (y2 - y1) / (x2 - x1) + (x2 - x1) * (y1 - y0) / (x1 - x0)) / (x2 - x0);
}

double ThreePointCurvature(double x0, double x1, double x2, double y0, double y1, double y2)
{
    return 2.0 * ((y2 - y1) / (x2 - x1) - (y1 - y0) / (x1 - x0)) / (x2 - x0);
}

template <double (*Formula)(double, double, double, double, double, double)>
GTreeValue ThreePoint(GBuiltinArguments& a, int32_t code)
{
    if (!CheckPair(a, code))
        return GTreeValue::Number(kNaN);
    auto compute = [](const double* x, const double* y, size_t n, bool check, std::vector<double>* out) {
        if (check && !RowsUsable(x, y, 0, n))
            return false;
        out->clear();
        if (n < 4)
            return true;
        out->resize(n);
        double* o = out->data();
        o[0] = kNaN;
        o[n - 1] = kNaN;
        for (size_t k = 1; k + 1 < n; ++k)
        {
            const double x0 = x[k - 1], x1 = x[k], x2 = x[k + 1];
            o[k] = x1 - x0 != 0.0 && x2 - x1 != 0.0 && x2 - x0 != 0.0 ? Formula(x0, x1, x2, y[k - 1], y[k], y[k + 1])
                                                                      : kNaN;
        }
        return true;
    };
    return GTreeValue::Column(OnUsableRows(a.values[1].values, a.values[0].values, compute));
}

GTreeValue tv_derivativeTimeShift(GBuiltinArguments& a)
{
    return ThreePoint<ThreePointSlope>(a, kNodeDerivativeTimeShift);
}

GTreeValue tv_secondDerivativeTimeShift(GBuiltinArguments& a)
{
    return ThreePoint<ThreePointCurvature>(a, kNodeSecondDerivativeTimeShift);
}
}

// --- Shared routines --------------------------------------------------------------------

void StripOutNANs(const std::vector<double>& x, const std::vector<double>& y, std::vector<double>* xOut,
                  std::vector<double>* yOut, std::vector<uint32_t>* gaps)
{
    OSAssert(xOut != nullptr && yOut != nullptr && gaps != nullptr, "GMathEngineDerivatives", "StripOutNANs", __LINE__);
    const size_t n = x.size() < y.size() ? x.size() : y.size();
    uint32_t dropped = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
        {
            ++dropped;
            continue;
        }
        xOut->push_back(x[i]);
        yOut->push_back(y[i]);
        gaps->push_back(dropped);
        dropped = 0;
    }
}

double WeightedDerivativeAt(const std::vector<double>& x, const std::vector<double>& y, uint32_t row, uint32_t points)
{
    const size_t n = x.size() < y.size() ? x.size() : y.size();
    if (row >= n)
        return kNaN;
    return WeightedSlope([&x](size_t i) { return x[i]; }, [&y](size_t i) { return y[i]; }, row, n, HalfWindow(points));
}

double WeightedDerivativeAtPoint(const std::vector<GDerivativePoint>& points, uint32_t row, uint32_t window)
{
    if (row >= points.size())
        return kNaN;
    return WeightedSlope([&points](size_t i) { return points[i].x; }, [&points](size_t i) { return points[i].y; }, row,
                         points.size(), HalfWindow(window));
}

std::vector<double> DerivativeColumn(const std::vector<double>& y, const std::vector<double>& x, uint32_t points)
{
    return OnUsableRows(x, y,
                        [points](const double* xs, const double* ys, size_t n, bool check, std::vector<double>* out) {
                            return Slopes(xs, ys, n, points, check, out);
                        });
}

std::vector<double> SavitzkyGolayColumn(const std::vector<double>& x, const std::vector<double>& y, uint32_t window,
                                        int degree, int order)
{
    return OnUsableRows(x, y, [=](const double* xs, const double* ys, size_t n, bool check, std::vector<double>* out) {
        return SavitzkyGolayRows(xs, ys, n, window, degree, order, check, out);
    });
}

void RegisterDerivativeBuiltins()
{
    RegisterBuiltinFunction(kNodeDerivative, tv_derivative);
    RegisterBuiltinFunction(kNodeSmoothSG, tv_smoothSG);
    RegisterBuiltinFunction(kNodeDerivativeSG, tv_derivativeSG);
    RegisterBuiltinFunction(kNodeSecondDerivative, tv_secondDerivative);
    RegisterBuiltinFunction(kNodeSecondDerivativeSG, tv_secondDerivativeSG);
    RegisterBuiltinFunction(kNodeDerivativeTimeShift, tv_derivativeTimeShift);
    RegisterBuiltinFunction(kNodeSecondDerivativeTimeShift, tv_secondDerivativeTimeShift);
}
