// Numerical routines shared by the transforms, the smoothing functions and
// the curve fit: the amplitude spectrum of evenly spaced samples, the
// Savitzky-Golay convolution coefficients with their LU solve, and one step
// of the Levenberg-Marquardt least-squares method.
//
// Plain doubles in and out; nothing here touches the document, and the only
// object is the function model the fit step may evaluate.
// The Levenberg-Marquardt step remembers the fit in progress, so one fit at
// a time, on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/foundation/cppstring.h"

// --- Amplitude spectrum ------------------------------------------------------

// Option bits of the spectrum.
enum : uint32_t
{
    kFFTRemoveLinearTrend = 1,
    kFFTApplyWindow = 2
};

// The frequency and the amplitude (2|X_k|/N) of each bin of the samples,
// taken as evenly spaced by the first two times.  Nothing happens with fewer
// than two common samples or a missing output; equal first two times leave
// the outputs as they were.
void FFTAmplitudeSpectrum(uint32_t flags, const std::vector<double>& times, const std::vector<double>& values,
                          std::vector<double>* frequencies, std::vector<double>* amplitudes);

// Copies the first min(sizes) samples and gives |t1 - t0|; copies nothing
// when that spacing is not above 0.
void FFTCopyDataAndInterpolate(const std::vector<double>& times, const std::vector<double>& values, double* spacing,
                               std::vector<double>* timesCopy, std::vector<double>* valuesCopy);
// The trend removal and the window the flags ask for.
void FFTPrepareData(uint32_t flags, const std::vector<double>& timesCopy, std::vector<double>* valuesCopy);
// Subtracts the least-squares line over the times.
void RemoveLinearTrend(const std::vector<double>& times, std::vector<double>* values);
// The window named by IDSX_FFT_WINDOW_TYPE: "Hann", "Bartlett" or "Welch";
// any other name leaves the values alone.
void FFTApplyWindow(std::vector<double>* values);
void FFTApplyWindow(std::vector<double>* values, const cppstring& windowName);
// n real values become n complex ones (real, imaginary interleaved) padded
// with zeros to the transform length: the next power of two above n, doubled
// when that would pad by less than a tenth.
void FFTPackComplexAndPad(std::vector<double>* values, uint32_t* length, uint32_t* padding);
// The smallest power of two strictly greater than n; 0 for n <= 0 or when it
// does not fit.
uint32_t NextPowerOfTwoAbove(int64_t n);
// In-place radix-2 transform of count complex elements (count a power of two),
// X_k = sum x_j e^(+2 pi i jk / count).
void FFTComplexInPlace(double* buffer, uint32_t count);
// The first element of largest magnitude (from index 1 when fromSecond); -1
// when none is above 0.  NaN is never chosen.
int32_t IndexOfLargestMagnitude(const std::vector<double>& values, bool fromSecond);

// --- Savitzky-Golay ------------------------------------------------------------

constexpr int kSavitzkyGolayMaxPoints = 97;
constexpr int kSavitzkyGolayMaxDegree = 6;

// The nl + nr + 1 weights, leftmost point first, that give the coefficient of
// the ld-th power of the fitted polynomial of degree m (in units of one point
// spacing: the caller divides by h for ld 1 and by h*h/2 for ld 2).  Writes
// nothing and returns false unless np >= nl + nr + 1, nl >= 0, nr >= 0,
// 0 <= ld <= m, nl + nr >= m, m <= 6 and np <= 97.
bool SavitskyGolay(double* coefficients, int np, int nl, int nr, int ld, int m);

// Square matrices of LU decomposition, rows and columns 1..n.
constexpr int kLUMaxOrder = kSavitzkyGolayMaxDegree + 1;
typedef double GLUMatrix[kLUMaxOrder + 1][kLUMaxOrder + 1];

// Crout's method with implicit partial pivoting, in place; the pivot rows go
// to pivots[1..n] and the parity of the row swaps to parity.  A row of zeros
// is an internal error (assertion).
void luDecomposition(GLUMatrix matrix, int n, int* pivots, double* parity);
// Solves with the decomposed matrix; rhs[1..n] becomes the solution.
void luBackSubstitution(const GLUMatrix matrix, int n, const int* pivots, double* rhs);

// --- Levenberg-Marquardt -------------------------------------------------------

// The model at x for the ma parameters: its value and its partial derivative
// by every parameter; false when it has no value there.
typedef std::function<bool(double x, const double* parameters, int ma, double* value, double* derivatives)> GFitModel;

// One step of the fit.  Matrices are ma row pointers of ma doubles; free
// flags are nonzero for fitted parameters.  A negative lambda starts a fit,
// lambda 0 ends it (covar becomes the covariance, alpha the curvature matrix,
// both in full parameter order).  atry, beta, da (ma each) and oneda (ma rows
// of at least one) are working storage kept for the whole fit.  1, or 0 when
// the model gave no value.
int LevenbergMarquardtStep(const double* x, const double* y, const double* sig, int ndata, double* a, const int* ia,
                           int ma, double** covar, double** alpha, double* chisq, const GFitModel& model,
                           double* lambda, double* atry, double* beta, double* da, double** oneda);
// alpha (leading mfit x mfit block), beta (mfit) and chi-square at a; 1, or 0
// when the model gave no value.
int ComputeCurvatureMatrix(const double* x, const double* y, const double* sig, int ndata, const double* a,
                           const int* ia, int ma, double** alpha, double* beta, double* chisq, const GFitModel& model);
// The same two with a function model: its EvaluateWithDerivatives gives the
// values and derivatives, and ma must be its coefficient count.
class GFunctionModel;
GFitModel MakeFitModel(GFunctionModel& model);
int LevenbergMarquardtStep(const double* x, const double* y, const double* sig, int ndata, double* a, const int* ia,
                           int ma, double** covar, double** alpha, double* chisq, GFunctionModel& model,
                           double* lambda, double* atry, double* beta, double* da, double** oneda);
int ComputeCurvatureMatrix(const double* x, const double* y, const double* sig, int ndata, const double* a,
                           const int* ia, int ma, double** alpha, double* beta, double* chisq, GFunctionModel& model);
// Gauss-Jordan elimination with full pivoting: a (n x n) becomes its inverse
// and columns 0..lastColumn of b (n rows) the solutions; a negative
// lastColumn means no right-hand side.  No singularity test.
void GaussJordanSolve(double** a, int n, double** b, int lastColumn);
// Spreads the leading mfit x mfit block over the ma x ma matrix in the order
// of all parameters; held parameters get zero rows and columns.
void ExpandCovariance(double** covar, int ma, const int* ia, int mfit);
