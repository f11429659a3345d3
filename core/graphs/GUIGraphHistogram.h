// The graph of how the values of columns spread over bins of equal width,
// fed by a histogram source that reads the bins from it.
#pragma once

#include <vector>

#include "core/resources/GColor.h"
#include "core/graphs/GUIGraphWithBins.h"

// The record exchanged with the histogram options dialog: a value is
// applied only when its flag is set.
struct SGUIGraphHistogramOptions
{
    SGUIGraphHistogramOptions();

    bool titleSet = true;
    cppstring title;
    bool titleColorSet = true;
    GColor titleColor;
    bool showLegendSet = true;
    bool showLegend = false;
    bool majorTickStyleSet = true;
    uint32_t majorTickStyle = 0;
    bool majorTickColorSet = true;
    GColor majorTickColor;
    bool minorTickStyleSet = true;
    uint32_t minorTickStyle = 0;
    bool minorTickColorSet = true;
    GColor minorTickColor;
    bool addNewDataSet = true;
    bool addNewData = false;
    bool binSizeSet = true;
    double binSize = 1.0;
    bool binDivideSet = true;
    double binDivide = 0.5;
    bool binAxisAutoscaleSet = true;
    int32_t binAxisAutoscale = 0;
    bool binAxisMinSet = true;
    double binAxisMin = 0.0;
    bool binAxisMaxSet = true;
    double binAxisMax = 100.0;
    bool binLabelSet = true;
    cppstring binLabel;
    bool stackColumnsSet = true;
    bool stackColumns = false;
    bool columnIDsSet = false;
    std::vector<uint32_t> columnIDs;
    bool countsAxisAutoscaleSet = true;
    int32_t countsAxisAutoscale = 1;
    bool countsAxisMinSet = true;
    int32_t countsAxisMin = 0;
    bool countsAxisMaxSet = true;
    int32_t countsAxisMax = 100;
    bool countsLabelSet = true;
    cppstring countsLabel;
};

// 9 when the record may be applied; otherwise the user is told why (or
// answers No to applying no column) and the code of the check is returned.
int32_t ValidateGraphHistogramOptions(SGUIGraphHistogramOptions options);

class GUIGraphHistogram : public GUIGraphWithBins
{
public:
    explicit GUIGraphHistogram(GStdObject* parent);
    ~GUIGraphHistogram() override;

    // The PageGraphHistogram element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 357 adds the stored run's columns that replace inputs.
    int Message(int message, void* data) override;
    // The settings of another histogram, without its title and inputs.
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    cppstring GetRMBMenuName() const override;
    // The label, else the bin columns of a shown histogram data set.
    std::vector<GXDisplayString> GetXAxisDisplayStrings(GXDrawingContext* context, double length,
                                                        const GFontSpec& font) override;
    // The label, else IDSX_COUNTSAXIS_LABEL in black.
    std::vector<GXDisplayString> GetYAxisDisplayStrings(GXDrawingContext* context, double length,
                                                        const GFontSpec& font) override;
    cppstring MakeNewBinGraphName() override;
    GBulkSource* CreateBinDataSource() override;

    SGUIGraphHistogramOptions GetSGUIGraphHistogramOptions();
    void SetSGUIGraphHistogramOptions(const SGUIGraphHistogramOptions& options, bool initializing);

    // Stored as FFTShowPeakFrequency and read back; nothing else reads it.
    bool showPeakFrequency = false;
};
