// The legend box of a graph: a line with a sample of its colour and symbol
// for every visible plotted column and every model fitted to one, and on an
// FFT graph showing peaks the frequency interval of each maximum.
#pragma once

#include "core/analysis/GUIHelper.h"

class GColumn;
class GUIGraph2D;

// One line of the legend.
struct SLegendEntry
{
    GColor color;
    int32_t symbol = 0;         // the point symbol; 0 none
    double symbolSize = 0.1;    // inches
    bool drawSample = true;     // false for an added text line
};

// The legend's font record.
typedef SGUIHelperFontDlgOptions SGUIHelperLegendDlgOptions;

class GUIHelperLegend : public GUIHelper
{
public:
    explicit GUIHelperLegend(GStdObject* parent);
    ~GUIHelperLegend() override;

    // The kTagPageHelperLegend element around the page-object tags.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 555 turns the graph's legend option off.
    int Message(int message, void* data) override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    cppstring GetRMBMenuName() const override;

    // The visible plotted columns, then the models fitted to visible columns.
    std::vector<GStdObject*> GetLegendDataObjects() const;
    // Refills the lines and the entries.
    void RebuildContent(const double* x = nullptr) override;
    // Lines with their samples and symbols.
    void XDrawContent(GXDrawingContext* context) override;
    GRealPoint GetXSize(GXDrawingContext* context) override;
    // The next layout places the box at the graph's top right.
    void SetInitialBounds() override;
    void ResizeElementAreas(GXDrawingContext* context) override;

    // The frequency interval in which the amplitude column has its maximum.
    std::pair<double, double> GetFFTPeakFrequency(GColumn* amplitude) const;
    cppstring GetPeakFrequencyText(GColumn* amplitude) const;
    bool IsOwnerFFTGraph() const;
    // The FFT graph's FFTShowPeakFrequency option.
    bool IsFFTPeakFrequencyShown() const;

    SGUIHelperLegendDlgOptions GetSGUIHelperLegendDlgOptions() const;
    void SetSGUIHelperLegendDlgOptions(const SGUIHelperLegendDlgOptions& options);
    static SGUIHelperLegendDlgOptions GetDefaultSGUIHelperLegendDlgOptions();

    // Entry i belongs to line i.
    std::vector<SLegendEntry> entries;
    // Placed beside the graph at the next layout.
    bool pendingPlacement = false;

private:
    GUIGraph2D* GetOwnerGraph() const;
    // The added text lines of a column: its peak line on an FFT graph.
    bool ShowsPeakLine() const;
};
