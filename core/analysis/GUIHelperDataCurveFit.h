// The curve-fit box: a function model fitted to a range of a trace, or set
// by hand (a manual fit), shown as a few lines of text beside the graph.
//
// Model, stream, options and messages: GUIHelperDataCurveFit.cpp; the fit:
// GUIHelperDataCurveFitCalc.cpp; text, layout and drawing:
// GUIHelperDataCurveFitText.cpp; coefficient editing and precision:
// GUIHelperDataCurveFitEdit.cpp; the right-button menu: the platform half.
#pragma once

#include <cstdint>
#include <vector>

#include "core/analysis/GUIHelperData.h"
#include "core/drawing/GXEdit.h"

class GFunctionModel;
class GXBitmap;

// The element area of the coefficient lines: it covers the whole box.
extern const wchar_t kAreaHelperDataCurveFitModel[];   // "GXE_HelperDataCurveFitModel"

// Cursors over a curve-fit box.
constexpr int32_t kCursorCurveFitBox = 16;
constexpr int32_t kCursorCurveFitValue = 19;
constexpr int32_t kCursorCurveFitLine = 20;

// The options record of a curve-fit box: each setting is applied only with
// its flag set.  Coefficients and increments pass between manual fits only.
struct SGUIHelperDataCurveFitDlgOptions
{
    SGUIHelperDataAppearance appearance;
    bool applyPrecision = true;
    int32_t precision = 4;
    bool applyPrecisionKind = true;
    bool precisionDecimal = false;      // significant figures
    bool spareFlag = true;
    bool applyShowUncertainty = true;
    bool showUncertainty = true;
    bool applyVisible = true;
    bool visible = true;
    bool applyShowRMSE = true;
    bool showRMSE = true;
    bool applyRangeChoice = true;
    bool useEntireRange = false;
    std::vector<bool> coefficientGiven;
    std::vector<double> coefficients;
    std::vector<bool> incrementGiven;
    std::vector<double> increments;
    std::vector<bool> labelGiven;
    std::vector<cppstring> coefficientLabels;
};

class GUIHelperDataCurveFit : public GUIHelperData
{
public:
    // Layout length between the selection arrow and the text beside it.
    static constexpr double kArrowGap = 0.03;

    explicit GUIHelperDataCurveFit(GStdObject* parent);
    ~GUIHelperDataCurveFit() override;

    // --- Object model (GUIHelperDataCurveFit.cpp) -----------------------------------------
    // The kTagPageHelperDataCurveFit element around the data box's tags.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    // Its graph and model, and its trace column while the graph draws the
    // model.
    bool HasRequiredObjects() const override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;

    SGUIHelperDataCurveFitDlgOptions GetSGUIHelperDataCurveFitDlgOptions() const;
    void SetSGUIHelperDataCurveFitDlgOptions(const SGUIHelperDataCurveFitDlgOptions& options);
    static SGUIHelperDataCurveFitDlgOptions GetDefaultSGUIHelperDataCurveFitDlgOptions();

    // 1 automatic, 0 manual; the RMSE line shows for automatic fits.
    void SetFitType(int type);
    // Refills the mirror column with the model's values at the base column's X.
    void FillFitColumn();

    // --- The fit (GUIHelperDataCurveFitCalc.cpp) ------------------------------------------------
    // Fits the model to the trace's points in range and publishes the result.
    void UpdateCalculation() override;
    // The trace's valid points in range without those the model's invalid-data
    // flags leave out, with the extremes of X and of Y; monotonic tells
    // whether X never both rises and falls.
    void GetCurveFitData(GUIGraph2D* graph, double* minX, double* maxX, std::vector<double>* x, double* minY,
                         double* maxY, std::vector<double>* y, bool* monotonic = nullptr) const;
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
    // A new straight-line or exponential model for the box, plotted and
    // fitted at once.
    void InitializeLinearFit();
    void InitializeExponentialFit();

    // --- Text and drawing (GUIHelperDataCurveFitText.cpp) -----------------------------------------
    // The model of that ID in the curve-fit data set, or null.
    static GFunctionModel* GetFunctionModelPtrFromID(uint32_t id);
    GFunctionModel* GetFunctionModel() const { return GetFunctionModelPtrFromID(mFunctionModelID); }
    void BuildDisplayLines(std::vector<cppstring>& out) const;
    std::vector<cppstring> GetEquationLines() const;
    std::vector<cppstring> GetErrorLines() const;
    // The lines rebuilt, the mirror column filled, the box redrawn.
    void RefreshDisplay();
    void UpdateVariableName();
    std::vector<cppstring> GetCoefficientStrings() const;
    std::vector<cppstring> GetCoefficientLabels() const;
    cppstring GetCorrelationText(double value) const;
    cppstring GetRMSEText() const;
    // A one-character short name of the base column, else the default variable.
    cppstring GetShortVariableName() const;
    uint32_t GetFirstCoefficientIndex() const;
    uint32_t GetLastCoefficientIndex() const;
    bool IsCoefficientLine(uint32_t line) const;
    // The fit's equation name with its column, for the interpolation calculator.
    cppstring GetCurveFitAndColumnDisplayName() const;
    void DebugTrace() override;
    void SetHelperColor(const GColor& color) override;
    void ResizeElementAreas(GXDrawingContext* context) override;
    void XDrawContent(GXDrawingContext* context) override;
    // Every X for a manual fit; the range for an automatic one.
    bool IsXInRange(double x) const override;
    // In the middle of the selection, else of the graph's ranges.
    void CenterAndConstrainBounds() override;
    // The line from the curve at the middle of the range to the box.
    void XDrawSubordinateData(GXDrawingContext* context) override;
    void AddModelElementArea();
    // The linear-fit or the curve-fit menu after the model (platform half).
    GtkMenu* OSGetRMBMenu() override;

    // --- Coefficient editing (GUIHelperDataCurveFitEdit.cpp) ---------------------------------------
    // Stores the coefficients in the model, recalculates, rebuilds and redraws.
    void SetCoefficientsAndRefresh(const std::vector<double>& coefficients);
    void InitializeParameterIncrements();
    void SetFunctionType(int32_t type, double power);
    bool SetCustomEquation(const cppstring& equation, const cppstring& variableName);
    // Plots the model on the graph once.
    void AddFitTraceToGraph(GUIGraph2D* graph);
    void SetPrecision(int32_t digits) override;
    int32_t GetPrecision() const override;
    void SetPrecisionDecimal(bool decimal) override;
    bool IsPrecisionDecimal() const override;
    bool IsDataAvailable() const override;
    void SetTraceAndRange(double start, double end, uint32_t traceID) override;
    int HandleDoubleClick(const GXMouseEvent& event) override;
    void XMouseDown(const GXMouseEvent& event) override;
    int32_t XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous,
                                bool firstMove) override;
    void XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous) override;
    int32_t XGetCursor(const GXMouseEvent& event) override;
    bool ActivateLocalEdit(const cppstring& initialText) override;
    void DeactivateLocalEdit(bool accept) override;
    // The keys the open edit field passes on.
    void XEditKey(int32_t code) override;
    void XLocalEditKey(int32_t code);
    bool WantsKeyDown() const override { return true; }
    bool XKeyDown(int32_t code) override;
    // Message 595: steps, increments, selection and the edit field by key.
    bool DoManualAdjustment(int32_t code);

    // --- Members, in declaration order --------------------------------------------------------------
    GXEdit mCoefficientEdit;
    uint32_t mFunctionModelID = 0;
    double mFitError = 0.0;
    double mCorrelation = 0.0;
    bool mFitValid = false;
    bool mFitTraceAdded = false;
    int mFitType = 1;
    uint32_t mFitColumnID = 0;
    uint32_t mNumTrialVectors = 130;
    uint32_t mNumTrialIterations = 40;
    uint32_t mDefaultMaxIterations = 100;
    uint32_t mMaxStalledIterations = 15;
    uint32_t mTrialVectorDataThreshold = 300;
    double mMinChangeForImprovement = 0.00001;
    uint32_t mTrialMaxNoChangeIterations = 4;
    double mTrialMaxChiSqr = 1e10;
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
    int mSelectedCoefficient = -1;
    int mDrawnSelectedCoefficient = -1;
    std::vector<double> mIncrements;
    bool mShowRMSE = true;
    int mLastManualCommand = 0;
    int mHitKind = 0;
    std::vector<GRealRect> mLabelRects;
    std::vector<GRealRect> mValueRects;
    int mHitIndex = -1;
    GXBitmap* mSelectionArrowBitmap = nullptr;

private:
    // The trace's valid points in range without those the model's
    // invalid-data flags leave out, in the order of the rows.
    void GatherFitPoints(GUIGraph2D* graph, std::vector<double>* x, std::vector<double>* y) const;
    // The fit of UpdateCalculation's automatic branch.
    bool FitAutomatically(GFunctionModel* model, double minX, double maxX, const std::vector<double>& x, double minY,
                          double maxY, const std::vector<double>& y);
    // Gives the box a new model of the type, fitted at once.
    void InitializeFit(int32_t type, const wchar_t* nameKey);
    // Width of the selection mark text at the last drawing (drawn in place
    // of the arrow picture when there is none).
    double fSelectionMarkWidth = 0.0;
    // The step keys: undo grouping, snap to zero, the new coefficients.
    void StepCoefficient(int32_t code, std::vector<double> coefficients, size_t k, double delta);
};

// While it lives the box does not hear trace lists change: a trace of its
// own model coming or going (into the dialog's preview, onto the graph)
// leaves its data as they were, so the box would only compute its fit again.
class StBoxNotListening
{
public:
    explicit StBoxNotListening(GUIHelperDataCurveFit* box)
        : fBox(box), fReceived(box != nullptr && box->GetReceivesBroadcasts())
    {
        if (fBox != nullptr)
            fBox->SetReceivesBroadcasts(false);
    }
    ~StBoxNotListening()
    {
        if (fBox != nullptr)
            fBox->SetReceivesBroadcasts(fReceived);
    }
    StBoxNotListening(const StBoxNotListening&) = delete;
    StBoxNotListening& operator=(const StBoxNotListening&) = delete;

private:
    GUIHelperDataCurveFit* fBox;
    bool fReceived;
};

// Gives the math engine's ElectrophoresisInterpolate the curve-fit boxes of
// the document: the first box, in page order, fitting the y column over the
// x column.
void InstallCurveFitFinder();
