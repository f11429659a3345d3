// The sensor's element of the document stream.
#include "core/sensors/GMBLSensor.h"

#include "core/objects/GFileIO.h"

void GMBLSensor::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr)
        return;
    WriteStartTag(stream, kTagMBLChannel, true);
    GStdObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLChannel, true);
}

void GMBLSensor::ReadFromFile(GFileIO* reader) { GStdObject::ReadFromFile(reader); }

CalibrationRecord GMBLSensor::ReadCalibration(GFileIO*) { return CalibrationRecord(); }

CalcColumnRecord GMBLSensor::ReadCalcColumnCalibration(GFileIO*) { return CalcColumnRecord(); }

bool GMBLSensor::ReadColumnHeader(GFileIO*) { return false; }
