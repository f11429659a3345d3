// The NMEA core's sentence parsing: 100,000 sentences (nine "$GPGGA" position
// sentences in ten, each tenth a "$GPRMC" to be passed over) through
// ProcessNMEASentence (split, dispatch, coordinates and altitude), beside a
// plain split of the same sentences on commas into byte strings with the same
// numbers read by strtod.  Both sides run in every iteration and must end on
// the same position and count the same position sentences, else the
// benchmark ends with an error.  The ratio ours / plain is the counter
// "ratio"; the same sentences read byte by byte from a device serving them
// from memory by ProcessAvailableSentences give "reader_ratio".  Goal:
// ratio <= 3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchGPSSupport.h"
#include "bench/BenchSupport.h"
#include "core/collection/GCollectionRecord.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GTrace.h"
#include "core/gps/GMBLGPSCoreNMEA.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GStdTypes.h"
#include "platform/Serial/SimulatedNMEATalker.h"

namespace
{
constexpr int kNMEASentences = 100000;
// Our parsing at most this many times the plain split.
constexpr double kNMEAGoal = 3.0;

using NMEAClock = std::chrono::steady_clock;
double NMEASecondsSince(NMEAClock::time_point start)
{
    return std::chrono::duration<double>(NMEAClock::now() - start).count();
}

// Serves the bytes from memory; Rewind starts them again.
typedef BenchMemoryDevice<std::string> NMEAMemoryDevice;

typedef BenchGPSSource NMEABenchSource;

std::vector<std::string> MakeNMEASentences()
{
    std::vector<std::string> sentences;
    sentences.reserve(kNMEASentences);
    for (int i = 0; i < kNMEASentences; ++i)
    {
        const double latitude = 47.0 + (i % 1000) * 1e-5;
        const double longitude = -(8.0 + (i % 777) * 2e-5);
        const std::string where = SimulatedNMEATalker::Coordinate(latitude, false) + ",N," +
                                  SimulatedNMEATalker::Coordinate(longitude, true) + ",W";
        if (i % 10 == 9)
            sentences.push_back(SimulatedNMEATalker::Sentence("GPRMC,123519,A," + where + ",0.0,0.0,311226,,"));
        else
            sentences.push_back(SimulatedNMEATalker::Sentence("GPGGA,123519," + where + ",1,08,0.9," +
                                                              std::to_string(400 + i % 100) + ".5,M,46.9,M,,"));
    }
    return sentences;
}

struct PlainPosition
{
    double latitude = 0, longitude = 0, altitude = 0;
    int count = 0;
};

double PlainCoordinate(const std::string& text, size_t degreeDigits, const std::string& hemisphere)
{
    const double value = std::strtod(text.substr(0, degreeDigits).c_str(), nullptr) +
                         std::strtod(text.substr(degreeDigits).c_str(), nullptr) / 60.0;
    return !hemisphere.empty() && (hemisphere[0] == 'S' || hemisphere[0] == 'W') ? -value : value;
}

// The plain side: a split on commas, the same numbers read by strtod.
void PlainParse(const std::string& sentence, PlainPosition* position)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = sentence.find(',', start);
        if (comma == std::string::npos)
        {
            fields.push_back(sentence.substr(start, sentence.find('*', start) - start));
            break;
        }
        fields.push_back(sentence.substr(start, comma - start));
        start = comma + 1;
    }
    if (fields[0] != "$GPGGA" || fields.size() < 10)
        return;
    ++position->count;
    position->latitude = PlainCoordinate(fields[2], 2, fields[3]);
    position->longitude = PlainCoordinate(fields[4], 3, fields[5]);
    position->altitude = std::strtod(fields[9].c_str(), nullptr);
}
}

static void BM_NMEASentencesBesidePlainSplit(benchmark::State& state)
{
    EnsureBenchAppBrain();
    std::wostringstream traces;
    SetTraceDumpStream(&traces);
    const std::vector<std::string> sentences = MakeNMEASentences();
    std::string stream;
    for (const std::string& sentence : sentences)
        stream += sentence;
    {
        NMEABenchSource source;
        auto* device = new NMEAMemoryDevice(&stream);
        source.SetDevice(device);
        if (device->Open(nullptr) != 0)
            state.SkipWithError("the device did not open");
        double oursSeconds = 0, plainSeconds = 0, readerSeconds = 0;
        bool same = true;
        int64_t processed = 0;
        for (auto _ : state)
        {
            auto* core = new GMBLGPSCoreNMEA(&source);
            source.SetGPSCore(core);
            NMEAClock::time_point start = NMEAClock::now();
            bool isPosition = false;
            for (const std::string& sentence : sentences)
                same = core->ProcessNMEASentence(sentence, &isPosition) && same;
            oursSeconds += NMEASecondsSince(start);

            PlainPosition plain;
            start = NMEAClock::now();
            for (const std::string& sentence : sentences)
                PlainParse(sentence, &plain);
            plainSeconds += NMEASecondsSince(start);
            benchmark::DoNotOptimize(plain);
            same = same && plain.count == int(core->GetPositionSentenceCount()) &&
                   plain.latitude == core->GetLatitude() && plain.longitude == core->GetLongitude() &&
                   plain.altitude == core->GetAltitude();

            auto* reader = new GMBLGPSCoreNMEA(&source);
            source.SetGPSCore(reader);
            device->Rewind();
            start = NMEAClock::now();
            const int32_t read = reader->ProcessAvailableSentences();
            readerSeconds += NMEASecondsSince(start);
            same = same && read == kNMEASentences && reader->GetLatitude() == plain.latitude;
            processed += kNMEASentences;
        }
        if (!same)
            state.SkipWithError("the two sides parsed different positions");
        else
            CheckBenchGoal(state, "BM_NMEASentencesBesidePlainSplit", plainSeconds > 0 ? oursSeconds / plainSeconds : 0,
                           kNMEAGoal);
        const double perSentence = processed > 0 ? 1e9 / double(processed) : 0;
        state.counters["ours_ns_per_sentence"] = oursSeconds * perSentence;
        state.counters["plain_ns_per_sentence"] = plainSeconds * perSentence;
        state.counters["reader_ns_per_sentence"] = readerSeconds * perSentence;
        state.counters["ratio"] = plainSeconds > 0 ? oursSeconds / plainSeconds : 0;
        state.counters["reader_ratio"] = plainSeconds > 0 ? readerSeconds / plainSeconds : 0;
        state.SetItemsProcessed(processed);
    }
    SetTraceDumpStream(nullptr);
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_NMEASentencesBesidePlainSplit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
