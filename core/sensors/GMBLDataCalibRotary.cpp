/*
 * Turns encoder counts into an angle or distance by one scale factor, less a zero offset.
 * SetResolution derives the scale from the record and arms a flag; the next finite reading in
 * CalibrateData consumes it and becomes the zero. ZeroCalibration shifts that zero directly, and
 * UnCalibrateData undoes offset and scale.
 */
#include "core/sensors/GMBLDataCalibRotary.h"

#include <cmath>

#include "core/foundation/GStringTable.h"
#include "core/sensors/GMBLSensor.h"
#include "core/foundation/GNumberConstants.h"

GMBLDataCalibRotary::GMBLDataCalibRotary(const CalibrationRecord& record) : GMBLDataCalibration(record)
{
    SetResolution(false);
}

void GMBLDataCalibRotary::SetResolution(bool x4)
{
    // Indexing k[0] and k[1] relies on equation type 14, for which padding yields two entries.
    const std::vector<double> k = GetPaddedCoefficients();
    // No counts per revolution: no angle (NaN rather than an infinity).
    double scale = k[0] != 0.0 && std::isfinite(k[0]) ? 1.0 / k[0] : std::nan("");
    if (x4)
        scale *= 0.25;
    const CalibrationRecord& record = GetRecord();
    const cppstring& id = record.IDName;
    const cppstring& units = record.Units;
    if (id == L"RMS" || id == L"RMSREV")
        scale *= kPi * k[1];
    else if (id == L"RMSANGLE_RAD" || id == L"RMSANGLE" || id == L"RMSANGLE4X")
        scale *= kTwoPi;
    else if (id == L"RMSANGLE_DEGREE")
        scale *= 360.0;
    else if (id == L"RMSANGLE_REV")
        scale *= 1.0;
    else if (units == L"REV" || units == L"REV1" || units == L"REV2")
        scale *= kTwoPi;
    else
        scale *= kPi * k[1];
    // Built in a local and stored once, so a concurrent CalibrateData never multiplies by a
    // partial product.
    fScale.Set(scale);
    fRezero.store(true, std::memory_order_release);
}

double GMBLDataCalibRotary::CalibrateData(double counts, bool reverse, double)
{
    // A reading that is no number neither takes nor spoils the zero.
    if (!std::isfinite(counts))
        return counts;
    const double v = counts * fScale.Get();
    // The exchange lets one arming be used by one reading only: at scale 1, counts 100 then 150
    // read 0 then 50.
    if (fRezero.exchange(false, std::memory_order_acq_rel))
        fZeroOffset.Set(v);
    const double y = v - fZeroOffset.Get();
    return reverse ? -y : y;
}

double GMBLDataCalibRotary::UnCalibrateData(int32_t, double y, bool reverse, double)
{
    // The sign is undone first because CalibrateData applies it last.
    const double forward = reverse ? -y : y;
    return (forward + fZeroOffset.Get()) / fScale.Get();
}

void GMBLDataCalibRotary::OnDataStart(GMBLSensor* sensor)
{
    if (sensor != nullptr && sensor->resetOnCollect)
        fRezero.store(true, std::memory_order_release);
}

double GMBLDataCalibRotary::ZeroCalibration(double reading, bool reverse, double)
{
    // The reading already has the old offset taken off, so adding it suffices: offset 100 and
    // reading 50 give 150.
    return fZeroOffset.Add(reverse ? -reading : reading);
}

bool GMBLDataCalibRotary::IsZeroCoefficientValueOK(int32_t) { return false; }

bool GMBLDataCalibRotary::IsCalibrationCoefficientDisplayable(int32_t n)
{
    if (n == 0)
        return true;
    // K1 is hidden by a match in the user name, not by the IDName that picks the scale.
    if (n == 1)
        return GetRecord().UserName.find(GetStringByKey(L"IDSX_USER_NAME_ROTARY_ANGULAR_CALIBRATIONS")) ==
               cppstring::npos;
    return false;
}

int32_t GMBLDataCalibRotary::GetCoefficientLabelIndex()
{
    return GetStringIndexByKey(L"IDSX_ROTARY_COUNTERPERREV_LABEL");
}

int32_t GMBLDataCalibRotary::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_ROTARY"); }
