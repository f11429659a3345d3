// The logic of the collection dialog's time-based page: length, time unit,
// rate as samples per unit or as time per sample, sampling at time zero and
// continuous collection, written into the dialog's working record as the
// person types.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

class GCollectionRecord;
class GMBLSource;

class GDataCollectionTimePanel : public GXPlatformDlg
{
public:
    enum
    {
        kModeComboID = 2323,
        kLengthLabelID = 1876,
        kLengthEditID = 1875,
        kTimeUnitComboID = 1877,
        kSampleAtZeroCheckID = 1884,
        kContinuousCheckID = 1874,
        kRateFrameID = 1888,
        kRateEditID = 1882,
        kSamplesPerUnitLabelID = 1883,
        kPeriodEditID = 1885,
        kUnitsPerSampleLabelID = 1886,
        kSamplesCaptionLabelID = 1881,
        kSamplesLabelID = 1880,
        kWarningsTextID = 1890,
        kTooManySamplesLabelID = 1558,
        kRepeatCheckID = 1879,
        kOversamplingCheckID = 1878,
        kTriggerStateLabelID = 1889
    };

    GDataCollectionTimePanel() = default;
    ~GDataCollectionTimePanel() override;

    // Keeps the view and the record (the dialog's working record) and fills
    // the controls.
    void Initialize(void* window, GCollectionRecord* record);
    void SetControls() override;
    // Length, unit, sample at zero, repeat, oversampling and the sample
    // count into the record; the rate's handlers keep the period current.
    void GetControls() override;

    void OnLengthChanged();
    void OnTimeUnitChanged();
    void OnRateChanged();
    void OnPeriodChanged();
    void OnSampleAtZeroClicked();
    void OnContinuousClicked();
    // The person leaves the length, rate or period entry: a rate that no
    // source reaches gives way to the run's, in the record and both
    // entries.
    void ShowRunRate();

    void SetSamplesPerUnitText(int32_t unit);
    void SetUnitsPerSampleText(int32_t unit);
    // The rate as entry text, with the near-misses of 30 and 60 samples per
    // unit that decimal periods give shown as 30 and 60.
    cppstring GetSampleString(double rate, int decimals) const;
    // Recounts the samples, shows the count and what the connected hardware
    // cannot do with these settings.
    void UpdateSamplesAndWarnings();

    // The record's unit as shown: below milliseconds as milliseconds, above
    // hours as hours.
    int32_t GetShownTimeUnit() const;

private:
    // The rate and period entries from the record's period.
    void ShowRecordRate();
    // The period the run will use: the shortest that the connected sources
    // with input sensors collect at for the record; the record's without
    // one.
    double GetRunPeriod() const;
    // The connected sources that have input sensors.
    std::vector<GMBLSource*> GetInputSources() const;
    // True when every connected source with sensors needs a longer period
    // than the record's.
    bool IsFasterThanEverySource() const;
    // A rate in samples per second as samples per shown unit.
    double PerShownUnit(double rate) const;
    // The handlers' objections, then the sensor, source and interface-box
    // warnings, joined.
    cppstring GetHardwareWarnings() const;
    // The entry's text with its first misplaced character removed.
    cppstring GetCorrectedText(int entryID);

    GCollectionRecord* fRecord = nullptr;
    bool fReady = false;
};
