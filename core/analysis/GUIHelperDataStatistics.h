// The statistics box of a range of a trace: minimum and maximum with their
// places, mean, median, sample standard deviation and the number of points.
#pragma once

#include "core/analysis/GUIHelperData.h"

// The statistics box's options record.
struct SGUIHelperDataStatisticsDlgOptions : SGUIHelperDataDlgOptions
{
};

// The statistics of the Y values of points, in row order.
struct GHelperStatistics
{
    uint32_t count = 0;
    double minimum = 0.0;
    double minimumX = 0.0;      // the earliest row holding the minimum
    double maximum = 0.0;
    double maximumX = 0.0;
    double mean = 0.0;
    double median = 0.0;
    double standardDeviation = 0.0;   // the sample deviation; 0 for one point
};

// All 0 without points.  Reorders the points (for the median).
GHelperStatistics ComputeHelperStatistics(std::vector<GRealPoint>& points);

class GUIHelperDataStatistics : public GUIHelperData
{
public:
    // Takes the default options record.
    explicit GUIHelperDataStatistics(GStdObject* parent);
    ~GUIHelperDataStatistics() override;

    // The kTagPageHelperDataStatistics element around the data box's tags.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 57 and 551 here, the rest as a data box.
    int Message(int message, void* data) override;
    // The settings of the box created before it.
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    cppstring GetRMBMenuName() const override;

    // The points of the trace in the range (on a histogram, the values of
    // the counted column within half a bin of it) and their statistics.
    void UpdateCalculation() override;
    // Over the middle of the selection, else of the graph's ranges.
    void CenterAndConstrainBounds() override;

    // With the statistics settings overriding, their precision and mode.
    SGUIHelperDataStatisticsDlgOptions GetSGUIHelperDataStatisticsDlgOptions() const;
    void SetSGUIHelperDataStatisticsDlgOptions(const SGUIHelperDataStatisticsDlgOptions& options);
    static SGUIHelperDataStatisticsDlgOptions GetDefaultSGUIHelperDataStatisticsDlgOptions();

    // The result of the last calculation.
    GHelperStatistics statistics;

private:
    // The points of the last calculation, kept so that recalculating a
    // large trace does not take fresh memory each time.
    std::vector<GRealPoint> fPoints;
    // The points and the name the title shows; false when there are none
    // to take (no graph, no columns).
    bool GatherPoints(std::vector<GRealPoint>* points, cppstring* name, bool* histogram, GColumn** xColumn);
    // Where an extreme lies: a row label, a time of day or a number.
    cppstring FormatLocation(double x, GColumn* xColumn, int mode) const;
};
