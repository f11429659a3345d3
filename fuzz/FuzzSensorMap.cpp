// Feeds bytes to the sensor map reader as "sensormap.xml" and, after the
// marker line "--extensions--", as "sensormapextensions.xml", read through
// InitMap beside the shipped unit conversions; then asks the lookups about
// what was read.  Nothing may crash, hang, leak or end the process, and no
// entry may hold more switch labels than auto-ID numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/BurnRecordCatalogue.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"
#include "fuzz/FuzzScratchFolder.h"

namespace
{
const std::string kMarker = "\n--extensions--\n";

// The application object over the shipped files (it reads the shipped map),
// then a top-level folder of the run's own whose Support folder holds the
// shipped unit conversions.
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::string& scratch = fuzz::ScratchFolder("sensormap");
    OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
    std::filesystem::create_directories(scratch + "home");
    OSSetPreferencesHomeFolder(ConvertUTF8ToWide(scratch + "home/"));
    static GApplicationBrain* brain = new GApplicationBrain();
    (void)brain;
    std::filesystem::create_directories(scratch + "top/Support");
    std::filesystem::copy_file(std::string(KELMORA_FUZZ_TOP) + "Support/UnitConversions.xml",
                               scratch + "top/Support/UnitConversions.xml",
                               std::filesystem::copy_options::overwrite_existing);
    OSSetTopLevelFolder(ConvertUTF8ToWide(scratch + "top/"));
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void AskTheLookups()
{
    const SensorCatalogue& catalogue = SensorCatalogue::Get();
    const bool hasUnknown = catalogue.FindIndex(L"UNKNOWN_ANALOG") >= 0;
    for (size_t i = 0; i < catalogue.Size() && i < 64; ++i)
    {
        const SensorRecord& entry = catalogue.Entry(i);
        if (entry.SwitchLabels.size() != size_t(entry.NumAutoIDs < 0 ? 0 : entry.NumAutoIDs))
            std::abort();
        GetSubstitutionSensorName(entry.IDName);
        entry.IsSupportedThroughFamily(33);
        cppstring column, shortColumn, units;
        GetColumnNameEtcFromSensorName(entry.IDName, &column, &shortColumn, &units);
        GetShortColumnNameForColumnName(entry.ColumnName);
        for (int32_t k = -1; k <= 1; ++k)
        {
            const int32_t number = int32_t(int64_t(entry.BaseID) + k);
            SensorRecord record;
            FindSensorRecordByAutoID(number, true, &record);
            if (hasUnknown || number <= 19)
                FindSensorRecordByAutoID(number, false, &record);
            SensorBurnRecord burn;
            GetSensorBurnRecord(entry.IDName, number, &burn);
        }
    }
    std::vector<std::vector<cppstring>> rows;
    std::vector<cppstring> names;
    for (bool analog : {true, false})
        for (uint32_t source : {0u, 32u, 33u, 40u})
        {
            GetChooseSensorPopupNames(analog, source, &rows, &names);
            size_t items = 0;
            for (const std::vector<cppstring>& row : rows)
                items += row.size() == 1 ? 1 : row.size() - 1;
            if (items != names.size())
                std::abort();
        }
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    const std::string& scratch = fuzz::ScratchFolder("sensormap");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t marker = bytes.find(kMarker);
    WriteBytes(scratch + "top/Support/sensormap.xml", bytes.substr(0, marker));
    const std::string extension = scratch + "top/Support/sensormapextensions.xml";
    if (marker != std::string::npos)
        WriteBytes(extension, bytes.substr(marker + kMarker.size()));
    else
        std::filesystem::remove(extension);

    std::wostringstream traces;
    SetTraceDumpStream(&traces);
    InitMap();
    AskTheLookups();
    // Released now and then: the next reading reads the unit conversions again.
    static unsigned runs = 0;
    if (++runs % 64 == 0)
        ReleaseSensorMap();
    SetTraceDumpStream(nullptr);
    return 0;
}
