// Reading the sensor catalogue at start-up: InitMap of the shipped
// "sensormap.xml" with an extension file beside it, against ReadDocument
// alone of the same two files (the element trees without the records).
// "ratio" is InitMap's time over the parse alone, the unit conversions
// already read (goal <= 2: turning the elements into records costs no more
// than parsing them); "startup_ms" is what the first reading, the unit
// conversions with it, adds to the program's start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GTLXStream.h"
#include "core/objects/GXMLUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"

namespace
{
// The map alone over the XML reader of the same files: 0.48 measured, so a
// map twice as slow misses it.
constexpr double kGoal = 0.75;

// An extension file as a site would write one: a changed entry and a new one.
const char* const kExtension =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SensorMap Version=\"1.0\">\n"
    "  <Sensor ID_Name=\"TMP\"><LocalName>Temperature Probe (site)</LocalName>\n"
    "    <CalibrationList DefaultCalIDName=\"TMP_C\"><Calibration IDName=\"TMP_C\" DecimalPlaces=\"2\"/>"
    "</CalibrationList>\n  </Sensor>\n"
    "  <Sensor ID_Name=\"SITE\" BaseID=\"16\" NumAutoIDs=\"1\" Type=\"Analog5V\" CHType=\"analog-in\" "
    "InsertBefore=\"TMP\">\n    <LocalName>Site Sensor</LocalName>\n"
    "    <CalibrationList DefaultIndex=\"0\" DefaultCalIDName=\"SITE_V\">\n"
    "      <Calibration IDName=\"SITE_V\" Units=\"V\" PrettyUnits=\"V\" UserName=\"Volts\">"
    "<Equation Type=\"1\" K0=\"0\" K1=\"1\"/><DisplayRange YMin=\"0\" YMax=\"5\"/></Calibration>\n"
    "    </CalibrationList>\n  </Sensor>\n</SensorMap>\n";

// A top-level folder holding the shipped map and unit conversions and the
// extension file; made once.
const std::string& BenchTop()
{
    static const std::string top = [] {
        namespace fs = std::filesystem;
        const std::string folder = MakeBenchFolder("kelmora-bench-sensormap-");
        fs::create_directories(folder + "Support");
        const std::string shipped = std::string(KELMORA_BENCH_TOP) + "Support/";
        fs::copy_file(shipped + "sensormap.xml", folder + "Support/sensormap.xml");
        fs::copy_file(shipped + "UnitConversions.xml", folder + "Support/UnitConversions.xml");
        std::ofstream(folder + "Support/sensormapextensions.xml") << kExtension;
        return folder;
    }();
    return top;
}

// The file's element trees, as InitMap reads them; the number of top-level nodes.
size_t ParseOnly(const cppstring& path)
{
    GFileRef ref(path, 0);
    ref.SetEncoding(kFileEncodingUTF8);
    std::vector<GXMLElement*> document;
    if (ref.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false) && ref.GetStream() != nullptr)
        GXMLUtils::ReadDocument(ref.GetStream(), &document);
    ref.OSCloseFStream();
    const size_t nodes = document.size();
    DeleteXMLElements(document);
    return nodes;
}

void BM_InitMapBesideReadDocument(benchmark::State& state)
{
    EnsureBenchAppBrain();
    // The strings read from the shipped folder before the top folder moves
    // to one that holds the maps alone (a document benchmark before may
    // have left the table to be read again).
    GetStringByKey(L"IDSX_TYPE_NAME_APPBRAIN");
    const cppstring saved = OSGetTopLevelFolder();
    const cppstring top = ConvertUTF8ToWide(BenchTop());
    OSSetTopLevelFolder(top);
    const cppstring support = top + L"Support/";
    using Clock = std::chrono::steady_clock;
    Clock::duration coldTime{}, mapTime{}, parseTime{};
    bool read = true;
    size_t entries = 0;
    size_t nodes = 0;
    for (auto _ : state)
    {
        // As at start-up: nothing read, the unit conversions included.
        state.PauseTiming();
        ReleaseSensorMap();
        state.ResumeTiming();
        bool damaged = true;
        const Clock::time_point start = Clock::now();
        read = InitMap(&damaged) && !damaged && read;
        const Clock::time_point cold = Clock::now();
        // The map alone: the unit conversions stay read.
        read = InitMap(&damaged) && !damaged && read;
        const Clock::time_point warm = Clock::now();
        nodes = ParseOnly(support + L"sensormap.xml") + ParseOnly(support + L"sensormapextensions.xml");
        const Clock::time_point end = Clock::now();
        entries = SensorCatalogue::Get().Size();
        coldTime += cold - start;
        mapTime += warm - cold;
        parseTime += end - warm;
    }
    const double runs = double(state.iterations());
    auto perRunMs = [runs](Clock::duration d) {
        return runs > 0 ? double(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) / 1000.0 / runs
                        : 0.0;
    };
    const double coldMs = perRunMs(coldTime);
    const double mapMs = perRunMs(mapTime);
    const double parseMs = perRunMs(parseTime);
    const double ratio = parseMs > 0 ? mapMs / parseMs : 0.0;
    state.counters["startup_ms"] = coldMs;
    state.counters["initmap_ms"] = mapMs;
    state.counters["readdocument_ms"] = parseMs;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = kGoal;
    state.counters["entries"] = double(entries);
    std::printf("InitMap of the shipped map and an extension file: %.3f ms at start-up (the unit conversions "
                "read with it), %.3f ms for the map alone; ReadDocument alone of both files %.3f ms; ratio %.2f "
                "(goal <= %.2f); %zu entries\n",
                coldMs, mapMs, parseMs, ratio, kGoal, entries);

    // The extension's new entry and its change of a shipped one are there.
    SensorRecord site, probe;
    const bool extended = GetSensorRecordByName(L"SITE", &site) && site.LocalName == L"Site Sensor" &&
                          GetSensorRecordByName(L"TMP", &probe) && probe.LocalName == L"Temperature Probe (site)";
    // The program goes on with the shipped map it read at start-up.
    OSSetTopLevelFolder(saved);
    InitMap();
    if (!read || nodes != 4)
        state.SkipWithError("the map files were not read whole");
    else if (SensorCatalogue::Get().Size() + 1 != entries || !extended)
        state.SkipWithError("the extension file's entries are missing");
    else
        CheckBenchGoal(state, "BM_InitMapBesideReadDocument", ratio, kGoal);
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_InitMapBesideReadDocument)->Unit(benchmark::kMillisecond)->Iterations(200);
}  // namespace
