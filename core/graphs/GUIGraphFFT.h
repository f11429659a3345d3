// The graph of the frequency spectrum of (base, value) column pairs, fed by
// an FFT source, and the settings that source computes with.
#pragma once

#include <vector>

#include "core/resources/GColor.h"
#include "core/graphs/GUIGraphWithBins.h"

// The record exchanged with the FFT options dialog: a value is applied only
// when its flag is set; the region is always applied.
struct SGUIGraphFFTOptions
{
    bool titleSet = true;
    cppstring title;
    bool titleColorSet = true;
    GColor titleColor;
    bool showLegendSet = true;
    bool showLegend = false;
    bool showPeakFrequencySet = true;
    bool showPeakFrequency = false;
    bool highPassFilterSet = true;
    bool highPassFilter = true;
    bool windowSet = true;
    bool window = true;
    bool connectLinesSet = true;
    bool connectLines = false;
    bool selectedRegion = false;
    double selectedRegionFrom = 0.0;
    double selectedRegionTo = 0.0;
    bool majorTickStyleSet = true;
    int32_t majorTickStyle = 0;
    bool majorTickColorSet = true;
    GColor majorTickColor;
    bool minorTickStyleSet = true;
    int32_t minorTickStyle = 0;
    bool minorTickColorSet = true;
    GColor minorTickColor;
    bool baseColumnNameSet = true;
    cppstring baseColumnName;
    bool columnIDsSet = true;
    std::vector<uint32_t> columnIDs;
    bool frequencyAxisLabelSet = true;
    cppstring frequencyAxisLabel;
    bool frequencyAxisAutoscaleSet = true;
    int32_t frequencyAxisAutoscale = 0;
    bool frequencyAxisMinSet = true;
    double frequencyAxisMin = 0.0;
    bool frequencyAxisMaxSet = true;
    double frequencyAxisMax = 100.0;
    bool frequencyAxisLogSet = true;
    bool frequencyAxisLog = false;
    bool amplitudeAxisLabelSet = true;
    cppstring amplitudeAxisLabel;
    bool amplitudeAxisAutoscaleSet = true;
    int32_t amplitudeAxisAutoscale = 0;
    bool amplitudeAxisMinSet = true;
    double amplitudeAxisMin = 0.0;
    bool amplitudeAxisMaxSet = true;
    double amplitudeAxisMax = 10.0;
    bool amplitudeAxisLogSet = true;
    bool amplitudeAxisLog = false;
};

// The default record: the standard colours, and the base column name
// IDSX_TIME when some data set has a column of that name.
SGUIGraphFFTOptions GetDefaultSGUIGraphFFTOptions();

class GUIGraphFFT : public GUIGraphWithBins
{
public:
    explicit GUIGraphFFT(GStdObject* parent);
    ~GUIGraphFFT() override;

    // The PageGraphFFT element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 357 adds the new runs' columns as pairs; 553 of the first base empties
    // the base column name.
    int Message(int message, void* data) override;
    // The bins graph's copy and the FFT settings, not the region.
    void Copy(GStdObject* source) override;
    // A new FFT graph takes over nothing.
    void CopyFromMostRecentlyCreated(GUIObject*) override {}
    cppstring GetRMBMenuName() const override;
    std::vector<GXDisplayString> GetXAxisDisplayStrings(GXDrawingContext* context, double length,
                                                        const GFontSpec& font) override;
    std::vector<GXDisplayString> GetYAxisDisplayStrings(GXDrawingContext* context, double length,
                                                        const GFontSpec& font) override;

    // One frequency step, from the first trace with valid frequencies.
    double GetBinSize() override;
    // Half a step below the first frequency.
    double GetBinDivide() override;
    // Frequencies are not negative: the bar of frequency 0 does not widen
    // the frequency axis below 0.
    double GetXAutoscaleFloor() const override { return 0.0; }
    void SetOutputColumnColors(uint32_t inputID) override;
    // The dropped columns as (base, value) pairs; columns without a base
    // column in their data set are refused with a message.
    std::vector<uint32_t> PreProcessDropppedColumns(const std::vector<uint32_t>& ids) override;
    // The IDs come as (base, value) pairs.
    void AddDataObjects(const std::vector<uint32_t>& ids) override;
    cppstring MakeNewBinGraphName() override;
    GBulkSource* CreateBinDataSource() override;
    // The last column of the latest data set against its time column, or
    // every column plotted on a Cartesian graph's selection, over its range.
    void AddDefaultColumns() override;

    SGUIGraphFFTOptions GetSGUIGraphFFTOptions();
    void SetSGUIGraphFFTOptions(const SGUIGraphFFTOptions& options, bool initializing);
    // The inputs become the pairs (base of the value's data set, value).
    void ChangeColumnInputs(const cppstring& baseName, const std::vector<uint32_t>& valueIDs);
    // The inputs whose name with units is not the base column name.
    std::vector<uint32_t> GetValueColumnIDs() const;
    // The peak-frequency readout of the legend.
    bool GetShowPeakFrequency() const { return showPeakFrequency; }

    // Name with units of the base column of every pair; FFTBaseColumnName.
    cppstring baseColumnName;
    // The legend shows each trace's peak frequency; FFTShowPeakFrequency.
    bool showPeakFrequency = false;
    // The least-squares line is subtracted before the transform; stored as
    // FFTHighPassFilter.
    bool highPassFilter = true;
    // The values are windowed; stored as FFTWindow.
    bool window = true;
    // Only the rows from selectedRegionFrom to selectedRegionTo (base
    // values) are transformed; stored as SelectedRegion.
    bool selectedRegion = false;
    double selectedRegionFrom = 0.0;
    double selectedRegionTo = 0.0;

private:
    // The first trace base with a valid value, null when none.
    GColumn* GetFirstFrequencyColumn() const;
};
