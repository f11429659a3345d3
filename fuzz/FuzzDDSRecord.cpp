// Feeds 128 bytes (shorter input padded with zeros, longer cut) as a smart
// sensor's memory record: both checksum tests, both conversions and the
// parameter text.  Nothing may crash or read past the record; the device
// form written must pass the strict test unless its bytes are all equal,
// and reading it back gives the host record again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready)
    {
        OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
        ready = true;
    }
    std::wostringstream traces;
    SetTraceDumpStream(&traces);

    DDSRecord device;
    std::memcpy(device.Bytes(), data, size < DDSRecord::kSize ? size : DDSRecord::kSize);
    VerifyDDSChecksum(&device, true);
    VerifyDDSChecksum(&device, false);

    static GMBLSensor* sensor = new GMBLSensor();
    sensor->rawSmartRecord = device;
    ConvertDDSRecordFromDevice(&sensor->smartRecord, &device);
    if (sensor->smartRecord.HighestValidCalPage > 2)
        std::abort();
    sensor->smartRecordValid = true;
    const cppstring text = sensor->GetSmartSensorParameterText();
    if (text.empty())
        std::abort();

    DDSRecord written;
    const uint8_t checksum = ConvertDDSRecordToDevice(&written, &sensor->smartRecord, (size & 1) != 0);
    bool allEqual = true;
    for (size_t i = 1; i < DDSRecord::kSize; ++i)
        allEqual = allEqual && written.Bytes()[i] == written.Bytes()[0];
    if (written.Checksum != checksum || VerifyDDSChecksum(&written, true) == allEqual)
        std::abort();
    DDSRecord again;
    ConvertDDSRecordFromDevice(&again, &written);
    if (std::memcmp(again.Bytes(), sensor->smartRecord.Bytes(), 5) != 0 ||
        std::memcmp(again.Bytes() + 7, sensor->smartRecord.Bytes() + 7, 120) != 0)
        std::abort();

    char units[7];
    CopyStringToDDSField(ReadDDSTextField(device.SensorLongName, sizeof device.SensorLongName), units, sizeof units);
    SetTraceDumpStream(nullptr);
    return 0;
}
