// The interpolation calculator: reads a curve fit backwards, showing the X
// at which the fitted model of a curve-fit box takes a typed value.
#pragma once

#include "core/analysis/GUIHelperData.h"

class GColumn;
class GUIHelperDataCurveFit;

// The interpolation calculator's options record.
struct SGUIHelperDataInterpCalcDlgOptions
{
    SGUIHelperDataAppearance appearance;
    uint32_t graphID = 0;          // the owning graph: the dialog lists its curve fits
    uint32_t curveFitHelperID = 0;
    double value;                  // NaN: none typed
    double rangeStart;             // the box's range, for the dialog's preview only
    double rangeEnd;
    SGUIHelperDataInterpCalcDlgOptions();
};

class GUIHelperDataInterpCalc : public GUIHelperData
{
public:
    // Takes the default options record.
    explicit GUIHelperDataInterpCalc(GStdObject* parent);
    ~GUIHelperDataInterpCalc() override;

    // The kTagPageHelperDataInterpCalc element: the data box's tags, the value
    // and the curve-fit box.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 253 and 552 recompute; 553 of the curve-fit box removes the calculator.
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    // Its graph, trace column and, when it names one, its curve-fit box.
    bool HasRequiredObjects() const override;
    // The appearance, curve fit and value of the calculator created before it.
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    cppstring GetRMBMenuName() const override;

    // Title, curve fit, typed value and the X found.
    void UpdateCalculation() override;
    // Over the middle of the selection, else of the graph's ranges.
    void CenterAndConstrainBounds() override;
    // The trace's point at the X found, when it lies in the data range.
    bool GetEndPointForHelperLine(GRealPoint* point) override;

    // Keeps the curve-fit box and, when it is one, joins its listeners.
    // Does not recompute.
    void SetCurveFitID(uint32_t id);

    SGUIHelperDataInterpCalcDlgOptions GetSGUIHelperDataInterpCalcDlgOptions() const;
    // Applies the record with broadcasting held off (560 at the end); the
    // range fields are not applied.  Does not recompute.
    void SetSGUIHelperDataInterpCalcDlgOptions(const SGUIHelperDataInterpCalcDlgOptions& options);
    static SGUIHelperDataInterpCalcDlgOptions GetDefaultSGUIHelperDataInterpCalcDlgOptions();

    // The search: the first X from the range start at which the model of the
    // curve-fit box takes the value, in 2000 steps over the range (and one
    // beyond its end).  NaN when there is none, the range is reversed or
    // unset, the value is not finite, or box, model or graph is missing.  A
    // range of one X is evaluated there once.  A step with a model value that
    // is not finite holds no crossing.  The template, when given, is rewritten
    // with the X column and the X found (the bad-value text for none; empty
    // when nothing could be searched).
    static double CalculateFromFunctionModel(cppstring* text, uint32_t traceID, uint32_t curveFitHelperID,
                                             GUIGraph2D* graph, double value, double rangeStart, double rangeEnd);
    // The same over the box's own settings.
    double CalculateFromFunctionModel(cppstring* text);
    // An X found, as the template's value shows it: a time of day for a
    // time-of-day column, else the column's format with one digit more.
    static cppstring FormatFoundX(double x, GColumn* column);
    // The options dialog's live text: the search over the record's curve fit,
    // value and range, in the dialog's template.
    static cppstring GetPreviewText(const SGUIHelperDataInterpCalcDlgOptions& options);

    double mValue;                    // PageHelperInterpCalcValue: the typed value
    double mResultX;                  // the X found by the last calculation; NaN none
    uint32_t mCurveFitHelperID = 0;   // PageHelperInterpCalcCurveFitHelperID

private:
    // The linked curve-fit box, or null.
    GUIHelperDataCurveFit* GetCurveFit() const;
};
