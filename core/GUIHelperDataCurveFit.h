// The curve-fit box: a function model fitted to a range of a trace.
#pragma once

#include <cstdint>
#include <vector>

#include "GUIHelperData.h"

class GFunctionModel;
class GUIGraph2D;

class GUIHelperDataCurveFit : public GUIHelperData
{
public:
    explicit GUIHelperDataCurveFit(GStdObject* parent);
    ~GUIHelperDataCurveFit() override;

    // The kTagPageHelperDataCurveFit element.
    void WriteToXMBLStream(std::wostream* stream) override;

    // A manual fit draws its curve solid everywhere, an automatic one over
    // its range only.
    bool IsXInRange(double x) const override;

    // --- Calculation (GUIHelperDataCurveFitCalc.cpp) -----------------------------------
    // Fits the model to the trace's points in range and publishes the result.
    void UpdateCalculation() override;
    // The trace's valid points in range without those the model's invalid-data
    // flags leave out, with the extremes of X and of Y.
    void GetCurveFitData(GUIGraph2D* graph, double* minX, double* maxX, std::vector<double>* x, double* minY,
                         double* maxY, std::vector<double>* y) const;
    // The pairs sorted by X (three pairs or more).
    static void Sort(std::vector<double>& x, std::vector<double>& y);
    // The straight line by least squares, with correlation and uncertainties.
    bool FitLinearDirectly(const std::vector<double>& x, const std::vector<double>& y);
    // The RMSE of the model's coefficients as they are.
    void ComputeManualFitError(const std::vector<double>& x, const std::vector<double>& y);
    // One search for starting coefficients, then the refinement of all points.
    bool RunFitAttempt(double minX, double maxX, const std::vector<double>& x, double minY, double maxY,
                       const std::vector<double>& y);
    // The best of the random, the given and the adjusted coefficients after a
    // few steps each; c becomes it.
    bool GetBestStartingCoefficientsForCurveFit(double minX, double maxX, const std::vector<double>& x, double minY,
                                                double maxY, const std::vector<double>& y, std::vector<double>& c);
    // The candidates of that search, in the order they are tried, for all
    // the fitted points (their number sets how many random ones).
    std::vector<std::vector<double>> GetTrialCandidates(double minX, double maxX, const std::vector<double>& x,
                                                        double minY, double maxY, const std::vector<double>& y,
                                                        std::vector<double>& c);
    // count vectors of P components, each of random sign, size and magnitude.
    static void GenerateRandomTrialVectors(uint32_t count, uint32_t coefficientCount, double a, double b,
                                           std::vector<std::vector<double>>* vectors);
    void AdjustCurveFitCoefficientsByFunctionType(const std::vector<double>& x, std::vector<double>& c) const;
    // The sine's B from the strongest spectral line, C and D fitted to it.
    bool PrepareSineTrialVector(const std::vector<double>& x, const std::vector<double>& y, std::vector<double>& c);
    static double EstimateDominantFrequency(const std::vector<double>& x, const std::vector<double>& y);
    // False for a sine whose frequency lies above the sampling limit.
    bool IsNonSinFitOrSinFitOK(const std::vector<double>& x) const;
    void AllocateFitWorkArrays(uint32_t pointCount, uint32_t coefficientCount);
    void FreeFitWorkArrays();
    // A new straight-line or exponential model for the box, fitted at once.
    void InitializeLinearFit();
    void InitializeExponentialFit();

    // --- Used by the calculation (GUIHelperDataCurveFit.cpp) ----------------------------
    // The model by ID, null when there is none.
    static GFunctionModel* GetFunctionModelPtrFromID(uint32_t id);
    // Rebuilds the box's lines from the model.
    void RefreshDisplay();
    // The variable name the equations show.
    cppstring GetShortVariableName() const;
    // Default steps for the manual adjustment of each coefficient.
    void InitializeParameterIncrements();

    // The fitted function model; 0 none yet.
    uint32_t mFunctionModelID = 0;
    double mFitError = 0.0;       // RMSE of the fit as shown
    double mCorrelation = 0.0;    // r of the last direct linear fit
    bool mFitValid = false;       // the last calculation produced coefficients
    // 1 automatic, 0 manual.
    int mFitType = 1;
    uint32_t mNumTrialVectors = 130;
    uint32_t mNumTrialIterations = 40;
    uint32_t mDefaultMaxIterations = 100;
    uint32_t mMaxStalledIterations = 15;
    uint32_t mTrialVectorDataThreshold = 300;
    double mMinChangeForImprovement = 0.00001;
    uint32_t mTrialMaxNoChangeIterations = 4;
    double mTrialMaxChiSqr = 1e10;
    // 0 the model's status was 0 after the last calculation, 1 it was not,
    // 2 a calculation is under way.
    int mFitStatus = 0;
    // Work arrays of the damped least-squares steps, allocated for one
    // search or attempt: rows point into mWorkStorage.
    std::vector<double*> mAlpha;
    std::vector<double*> mCovariance;
    std::vector<double> mSigma;
    uint32_t mWorkPointCount = 0;
    uint32_t mWorkCoefficientCount = 0;
    std::vector<double> mTrial;
    std::vector<double> mBeta;
    std::vector<double> mDelta;
    std::vector<double*> mDeltaColumn;
    std::vector<double> mWorkStorage;
    bool mShowUncertainty = true;
    std::vector<double> mIncrements;   // manual-fit step of each coefficient

private:
    // The fit of UpdateCalculation's automatic branch.
    bool FitAutomatically(GFunctionModel* model, double minX, double maxX, const std::vector<double>& x, double minY,
                          double maxY, const std::vector<double>& y);
    // Gives the box a new model of the type, fitted at once.
    void InitializeFit(int32_t type, const wchar_t* nameKey);
};

// Gives the math engine's ElectrophoresisInterpolate the curve-fit boxes of
// the document: the first box, in page order, fitting the y column over the
// x column.
void InstallCurveFitFinder();
