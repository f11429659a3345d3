// The examine and tangent box of a graph: for the examined X, trace by
// trace, the X value, each column's Y value and the slope there, in the
// traces' colours; it follows the examine line of its graph and of graphs
// X-linked with it and tells the columns their examined values.
#pragma once

#include <utility>

#include "core/analysis/GUIHelper.h"

// The examine box's font record.
typedef SGUIHelperFontDlgOptions SGUIHelperPointsTangentDlgOptions;

// The limited name of a column: its name up to 30 characters, else its
// short name up to 30, else the first 30 characters of the name.
class GColumn;
cppstring GetLimitedColumnName(const GColumn* column);

class GUIHelperPointsTangent : public GUIHelper
{
public:
    explicit GUIHelperPointsTangent(GStdObject* parent);
    ~GUIHelperPointsTangent() override;

    // The kTagPageHelperPointsTangent element around the page-object tags.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 209, 246 and 561 rebuild the lines; 555 turns the graph's examine off.
    int Message(int message, void* data) override;
    void DebugTrace() override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    cppstring GetRMBMenuName() const override;

    // The lines for the X value; NaN stands for no examined X.
    void RebuildPointTangentStrings(double x);
    // The x must be given.
    void RebuildContent(const double* x) override;
    // 1.5 in right of the graph's left edge, below its top, 1 by 0.25 in.
    void SetInitialBounds() override;
    void XDrawContent(GXDrawingContext* context) override;
    GRealPoint GetXSize(GXDrawingContext* context) override;

    SGUIHelperPointsTangentDlgOptions GetSGUIHelperPointsTangentDlgOptions() const;
    void SetSGUIHelperPointsTangentDlgOptions(const SGUIHelperPointsTangentDlgOptions& options);
    static SGUIHelperPointsTangentDlgOptions GetDefaultSGUIHelperPointsTangentDlgOptions();

    // The colour of each line.
    std::vector<GColor> lineColors;
    // (object, examined value) per listed trace or model: each value goes
    // out from the column it belongs to.
    std::vector<std::pair<uint32_t, double>> examinedValues;
    // The X of the last X line built.
    double examinedX;

private:
    void BuildColumnLines(double x);
    void BuildModelLines(double x);
};
