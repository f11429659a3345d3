// The bookkeeping of one channel of the interface box during a collection:
// its sensor and the handler's shared lists of the channel and of the time
// column (neither owned), values calibrated through the sensor, leading
// points dropped, counters of what was saved, the last saved value, and the
// photogate's raw states turned into edges or numbered events.  It appends
// to the shared lists only for a phased photogate; the handler appends what
// comes back.  Used on the handler's worker thread, under the handler's lock
// whenever the lists are touched.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

class GMBLSensor;
struct SharedDataElement;

class GMBLTessoraChannelCollector
{
public:
    // The photogate calibration that numbers the blocking events.
    static constexpr int32_t kCountCalibration = 1008;

    GMBLTessoraChannelCollector() = default;

    // Every field to its start value: no sensor, no lists, operation type
    // 0, no time offset, column slot 1.
    void Initialize();
    // Clears saving off; a sensor also gives its operation type.
    void SetSensor(GMBLSensor* sensor);
    GMBLSensor* GetSensor() const { return fSensor; }
    // The channel of the value list (0 for the time column); -1 without one.
    int32_t GetChannelID() const;
    // The number of the last event: n, plus 1 outside event mode.
    void SetPointCount(int32_t n);
    // Added to every event time while it is a finite number.
    void SetTimeOffset(double seconds);
    // Readies a run; a channel of operation type 0 is left as it is.
    void ResetForCollect(bool countSaved, bool eventMode, bool keepTimes);
    // Calibrates *value (unless a second value is given) and accounts the
    // point; false when saving is off, the point is dropped, or a list it
    // needs is not attached (traced, nothing changed).  True: the handler
    // appends the point.
    bool SavePoint(double* value, const double* second = nullptr);
    // Calibrates *value in place; a dropped point becomes NaN and false
    // comes back.  With remember the value becomes the last saved value;
    // without a value list then, nothing changes and false comes back
    // (traced).
    bool CalibratePoint(double* value, bool remember);
    // Processes and accounts a batch (times may be null); the number of
    // values the handler is to append.  Saving off, or a list it needs not
    // attached (traced), empties both and gives 0.  A phased photogate
    // appends its last level to the value list itself and gives 0.
    int32_t SavePoints(bool phased, std::vector<double>* values, std::vector<double>* times);
    // Without times: calibrates the values and drops leading points.  With
    // times: the count calibration's events, or the photogate's edges.
    void ProcessPoints(std::vector<double>* values, std::vector<double>* times);
    // The edges, then one calibrated event number per block at its time.
    void ProcessDigitalEventDriverData(std::vector<double>* states, std::vector<double>* times);

    // A photogate's level of a raw state of the box: 1.0 (blocked) when no
    // bit of the mask is set, else 0.0; NaN for a state that is no number in
    // the integer range.
    static double GateLevelOfState(double state, int32_t mask = 1);

    // The photogate mode of the sensor's calibration (1001 to 1008), else
    // the calibration's ID value; 0 without a calibration.
    int32_t GetCalibrationCode() const;

    int32_t GetOperationType() const { return fOperationType; }
    void SetOperationType(int32_t type) { fOperationType = type; }
    double GetLastSavedValue() const { return fLastSavedValue; }
    void SetLastSavedValue(double value) { fLastSavedValue = value; }
    int32_t GetPointsToDrop() const { return fPointsToDrop; }
    void SetPointsToDrop(int32_t count) { fPointsToDrop = count; }
    int32_t GetColumnSlot() const { return fColumnSlot; }
    void SetColumnSlot(int32_t slot) { fColumnSlot = slot; }
    bool TakesLiveValue() const { return fTakesLiveValue; }
    void SetTakesLiveValue(bool takes) { fTakesLiveValue = takes; }
    bool IsSavingOff() const { return fSavingOff; }
    void SetSavingOff(bool off) { fSavingOff = off; }
    int32_t GetValuesSaved() const { return fValuesSaved; }
    int32_t GetSecondValuesSaved() const { return fSecondValuesSaved; }
    int32_t GetEventCount() const { return fEventCount; }
    bool IsFirstEventPending() const { return fFirstEventPending; }
    SharedDataElement* GetValueList() const { return fValueList; }
    void SetValueList(SharedDataElement* list) { fValueList = list; }
    SharedDataElement* GetTimeList() const { return fTimeList; }
    void SetTimeList(SharedDataElement* list) { fTimeList = list; }

private:
    // The sensor's calibration, when there is one.
    bool HasCalibration() const;
    // Calibrates when no second value is given; true when the point is dropped.
    bool CalibrateOne(double* value, bool hasSecond);
    // Keeps the accepted edges of states and times (the shorter length); a
    // time that is not finite, or becomes so, comes out as NaN.
    void FilterEdges(std::vector<double>* states, std::vector<double>* times);
    // 1.0 when the state has no bit of the level mask (blocked), else 0.0;
    // a state that is no number in the integer range counts as 0.0.
    double LevelOfState(double state, bool* unusable) const;
    // False, with a trace line, when the list is missing.
    bool HasList(const SharedDataElement* list, const wchar_t* name, const char* function) const;

    int32_t fValuesSaved = 0;
    int32_t fSecondValuesSaved = 0;
    SharedDataElement* fValueList = nullptr;
    SharedDataElement* fTimeList = nullptr;
    GMBLSensor* fSensor = nullptr;
    int32_t fColumnSlot = 1;
    bool fSavingOff = false;
    bool fFirstEventPending = false;
    bool fTimeOffsetValid = false;
    double fTimeOffset = std::numeric_limits<double>::quiet_NaN();
    bool fCountSaved = false;
    bool fKeepTimes = false;
    bool fEventMode = false;
    int32_t fEventCount = 0;
    double fLastSavedValue = std::numeric_limits<double>::quiet_NaN();
    int32_t fOperationType = 0;
    int32_t fLevelMask = 1;
    bool fLastLevel = false;
    bool fPendulum = false;
    bool fMotionStart = false;
    double fTimeOrigin = 0.0;
    // Motion start: the events so far had no finite time to take as origin.
    bool fOriginPending = false;
    int32_t fPointsToDrop = 0;
    bool fTakesLiveValue = false;
};
