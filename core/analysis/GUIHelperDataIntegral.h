// The integral box: the signed area under a trace over the box's range (or
// the whole trace), by the trapezoid rule with the range ends interpolated.
#pragma once

#include "core/analysis/GUIHelperData.h"

// The integral box's options record.
struct SGUIHelperDataIntegralDlgOptions : SGUIHelperDataDlgOptions
{
};

class GUIHelperDataIntegral : public GUIHelperData
{
public:
    // Takes the default options record.
    explicit GUIHelperDataIntegral(GStdObject* parent);
    ~GUIHelperDataIntegral() override;

    // The kTagPageHelperDataIntegral element around the data box's tags.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 57 and 551 here, the rest as a data box.
    int Message(int message, void* data) override;
    // Its graph and its trace column: the graph fills the area under it.
    bool HasRequiredObjects() const override { return GUIHelperData::HasRequiredObjects() && HasTraceColumn(); }
    void DebugTrace() override;
    // The font, colour, precision, visibility and range choice of the box
    // created before it.
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    cppstring GetRMBMenuName() const override;

    // The title line and the value with its units; the outline of the
    // integrated region.
    void UpdateCalculation() override;
    // Over the mean of the outline's vertices.
    void CenterAndConstrainBounds() override;

    SGUIHelperDataIntegralDlgOptions GetSGUIHelperDataIntegralDlgOptions() const;
    void SetSGUIHelperDataIntegralDlgOptions(const SGUIHelperDataIntegralDlgOptions& options);
    static SGUIHelperDataIntegralDlgOptions GetDefaultSGUIHelperDataIntegralDlgOptions();

    // The integrated region in data units: (first x, 0), the integrated
    // points, (last x, 0); empty when nothing was integrated.
    std::vector<GRealPoint> integralOutline;
    // The last computed area; NaN when none.
    double integralValue;
};
