// The base of the calibration equations: a raw reading to a calibrated value
// and back, point checks and fits, zeroing and the texts of the equation.
// The base itself is the identity equation.
//
// Threads: the conversions run on collection threads and on the main thread
// at once; fits, zeroing and new coefficients run on the main thread only.
// The conversions read the coefficients through one published vector that
// is never changed once published: new coefficients are a new vector, and
// the old ones stay alive until the object dies.  The inversion grids are
// built once, under a one-time guard.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sensors/SensorRecord.h"

class GMBLSensor;
class GMBLSource;

// A raw reading and the calibrated value it stands for.
struct CalibrationPoint
{
    double raw = 0.0;
    double value = 0.0;
};

// Denominators and determinants below this count as zero.
constexpr double kCalibrationTiny = 1.1e-99;

class GMBLDataCalibration
{
public:
    explicit GMBLDataCalibration(const CalibrationRecord& record);
    virtual ~GMBLDataCalibration();
    GMBLDataCalibration(const GMBLDataCalibration&) = delete;
    GMBLDataCalibration& operator=(const GMBLDataCalibration&) = delete;

    // The equation of the record's type; the sensor (may be null) picks the
    // thermistor's divider and the motion detector's time unit.  Never null.
    static GMBLDataCalibration* CreateCalibration(const CalibrationRecord& record, GMBLSensor* sensor);

    // --- The equation ---
    // The raw value unchanged.
    virtual double CalibrateData(double raw, bool reverse, double offset);
    // Through the inversion grids of the sensor type's input range (built on
    // the first call); the value itself when no grid step holds it.
    virtual double UnCalibrateData(int32_t sensorType, double value, bool reverse, double offset);
    // A collection or live readouts of the sensor start.
    virtual void OnDataStart(GMBLSensor* sensor);
    virtual void AttachToSource(GMBLSource* source);
    // Makes the present reading read 0; gives the value the sensor keeps as
    // its channel offset (the offset it has now is currentOffset).  The
    // base changes nothing and gives 0.
    virtual double ZeroCalibration(double reading, bool reverse, double currentOffset);
    virtual double GetAuxiliaryValue();
    virtual bool IsZeroCoefficientValueOK(int32_t n);
    virtual bool IsCalibrationCoefficientDisplayable(int32_t n);
    // String-table index of the label of K0 (K1's follows it...); 0: none.
    virtual int32_t GetCoefficientLabelIndex();
    // String-table index of the equation's text; 0: none.
    virtual int32_t GetEquationTextIndex();
    virtual void NotifyCalibrationChanged(bool changed);
    // Empty when the points can be fitted, else the message.
    virtual cppstring CheckCalibrationPoints(const std::vector<CalibrationPoint>& points);
    // 0 on success; units names the units of the known values (may be null).
    virtual int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring* units);

    // --- The record and its coefficients (main thread) ---
    const CalibrationRecord& GetRecord() const { return fRecord; }
    int32_t GetEquationType() const { return fRecord.EquationType; }
    // The coefficients the conversions read; safe on any thread.
    const std::vector<double>& GetCoefficients() const { return *fCoefficients.load(std::memory_order_acquire); }
    // Publishes new coefficients (the record follows); main thread only.
    void SetCoefficients(const std::vector<double>& coefficients);

    // The equation's text, empty when it has none.
    cppstring GetCalibrationCoefficientNotes();
    // The label of coefficient n, or "K" followed by n.
    cppstring GetCalibrationCoefficientNName(int32_t n);
    // Exactly as many as the type uses: surplus ones cut, a missing K1 is
    // 1.0 and any other missing one 0.0.
    std::vector<double> GetPaddedCoefficients() const;
    // Not for the motion, rotary, heat-pulser and drop-counter types.
    bool SupportsLiveCalibration() const;
    // The object is a GMBLDataCalibLinear, whose Evaluate a sensor calls
    // inline.
    bool IsLinear() const { return fLinear; }

    // --- Questions about a record, without a sensor ---
    // 0 to 3; 0 for unknown types.
    static int32_t GetNumCalibrationCoefficients(int32_t equationType);
    // The calibrated values at the two ends of the sensor type's input
    // range, ordered; a constant equation gives max = min + 0.1.
    static void ComputeYExtremes(int32_t sensorType, const CalibrationRecord& record, double* yMin, double* yMax);
    static int32_t ComputeNumPlacesFromCalibration(int32_t sensorType, const CalibrationRecord& record);
    static bool IsStaticZeroCoefficientValueOK(const CalibrationRecord& record, int32_t n);
    static bool IsStaticCalibrationCoefficientDisplayable(const CalibrationRecord& record, int32_t n);
    static cppstring GetStaticCalibrationCoefficientNotes(const CalibrationRecord& record);
    static cppstring GetStaticCalibrationCoefficientNName(const CalibrationRecord& record, int32_t n);

    // The input range of a sensor type: -10..10 V for "Analog10V", else 0..5 V.
    static void GetInputRange(int32_t sensorType, double* low, double* high);

protected:
    // Traces the text of an equation given too few coefficients under the
    // class's file and the function, and gives the value back unchanged.
    [[gnu::cold, gnu::noinline]] static double TooFewCoefficients(double value, const char* file,
                                                                 const char* function, const wchar_t* text);
    // The message of a point check that found two points too close.
    static cppstring EqualValuesMessage(double tolerance, int32_t precision);
    // The points in order: one not finite, or one within 0.05 raw or 1.1e-99
    // calibrated of an earlier one; the last finding's message, or empty.
    static cppstring CheckPointValues(const std::vector<CalibrationPoint>& points);
    // Set by GMBLDataCalibLinear only.
    bool fLinear = false;
    // The frame of the closed-form equations: too few coefficients traces
    // the text and gives x; x not finite gives x; with zeroGivesZero, x = 0
    // gives 0; else the formula, negated when reversed.
    template <class Formula>
    double EvaluateClosedForm(double x, bool reverse, size_t needed, const char* file, const wchar_t* text,
                              bool zeroGivesZero, Formula formula) const
    {
        const std::vector<double>& k = GetCoefficients();
        if (k.size() < needed)
            return TooFewCoefficients(x, file, "CalibrateData", text);
        if (!std::isfinite(x) || (zeroGivesZero && x == 0.0))
            return x;
        const double y = formula(k, x);
        return reverse ? -y : y;
    }

private:
    void BuildInversionGrids(int32_t sensorType);

    CalibrationRecord fRecord;
    std::atomic<const std::vector<double>*> fCoefficients;
    // Every vector published, the current one last; freed with the object.
    std::vector<std::unique_ptr<const std::vector<double>>> fPublished;
    std::once_flag fGridsBuilt;
    std::vector<double> fRawGrid;
    std::vector<double> fValueGrid;
};
