// A stored track of 10,000 timed points downloaded from the simulated Garmin
// receiver on USB (argument 1: the simulated Garmin USB driver) or on the
// serial line (0: the simulated serial port, every packet acknowledged)
// through the Garmin core's retrieval (GetAllData: the empty waypoint and
// route downloads, then the track in calls of 25 packets), on the test
// clock, and its time,
// latitude, longitude and altitude put into a new data set's four columns;
// beside building the same four columns directly from the receiver's
// stored points, by turns.  Both sides are checked value by value.  Goal:
// the median of the runs' download / direct ratios (the counter "ratio")
// within a bound per link set so that a download twice as slow misses it.
// Each link runs in a fresh copy of the benchmark program: in whole runs what
// earlier benchmarks left in the process took the figures from 10.8-11.6 and
// 15.7-16.8 alone to 13.7-15.2 and 20.4.
#include <benchmark/benchmark.h>

#include "bench/BenchFreshCopy.h"
#include "bench/BenchGPSSupport.h"
#include "bench/BenchSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/GSerialDevice.h"
#include "core/foundation/GHooks.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/gps/GUSBGarminDevice.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "platform/Serial/SimulatedGarminReceiver.h"
#include "platform/Serial/SimulatedGarminUSBDriver.h"
#include "platform/Serial/SimulatedSerialDriver.h"

namespace
{
constexpr int kTrackBenchPoints = 10000;
constexpr const char* kTrackBenchPort = "/dev/ttySIMBENCH";
constexpr const char* kTrackBenchUSB = "GarminUSBBench";
constexpr uint32_t kTrackBenchStart = 1000000000;   // Garmin seconds of the first point
// The median download over the direct columns at most this (serial, USB),
// in a fresh copy of the program: 12.6-13.1 and 7.5-8.1 (bench/README.md).
constexpr double kTrackBenchGoalSerial = 16.0;
constexpr double kTrackBenchGoalUSB = 10.0;

typedef BenchGPSSource TrackBenchSource;

SimulatedGarminReceiver::Settings TrackBenchSettings()
{
    SimulatedGarminReceiver::Settings settings;
    SimulatedGarminReceiver::StoredPath track;
    track.name = "WALK";
    for (int i = 0; i < kTrackBenchPoints; ++i)
    {
        SimulatedGarminReceiver::StoredPoint point;
        point.latitude = 47.0 + i * 1e-5;
        point.longitude = 8.0 + i * 2e-5;
        point.altitude = 400.0 + (i % 100);
        point.time = kTrackBenchStart + uint32_t(i);
        track.points.push_back(point);
    }
    settings.tracks.push_back(track);
    return settings;
}

// The four columns of a new data set in the world.
struct TrackBenchColumns
{
    GDataSet* dataSet = nullptr;
    GColumn* columns[4] = {nullptr, nullptr, nullptr, nullptr};
};

TrackBenchColumns NewTrackDataSet(GDataWorld* world)
{
    TrackBenchColumns made;
    made.dataSet = new GDataSet(world);
    world->AppendChild(made.dataSet);
    const wchar_t* names[4] = {L"Time", L"Latitude", L"Longitude", L"Altitude"};
    for (int i = 0; i < 4; ++i)
        made.columns[i] = AddBenchColumn(made.dataSet, names[i]);
    return made;
}

void AppendPoint(const TrackBenchColumns& made, double time, double latitude, double longitude, double altitude)
{
    made.columns[0]->AppendValue(time);
    made.columns[1]->AppendValue(latitude);
    made.columns[2]->AppendValue(longitude);
    made.columns[3]->AppendValue(altitude);
}

// The values as the receiver writes them: semicircles and a float altitude.
double AsSemicircles(double degrees) { return std::round(degrees / 180.0 * 2147483648.0) * (180.0 / 2147483648.0); }

void BM_GarminTrackDownloadBesideDirectColumns(benchmark::State& state)
{
    BenchFreshCopy fresh(state, "BM_GarminTrackDownloadBesideDirectColumns/" + std::to_string(state.range(0)));
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    auto now = std::make_shared<std::atomic<int64_t>>(int64_t(1000000) * 1000000);
    SetClockHook([now] { return now->load(); });
    SetSleepHook([now](int milliseconds) { *now += int64_t(milliseconds > 0 ? milliseconds : 0) * 1000; });
    std::string error;
    {
        const SimulatedGarminReceiver::Settings settings = TrackBenchSettings();
        const bool usb = state.range(0) != 0;
        SimulatedSerialDriver serialDriver;
        SimulatedGarminUSBDriver usbDriver;
        TrackBenchSource source;
        if (usb)
        {
            usbDriver.AddDevice(kTrackBenchUSB, settings);
            source.SetPortRef(GPortRef(2, L"GarminUSBBench", L"GarminUSBBench", 0, 0));
            source.SetDevice(new GUSBGarminDevice(&source, source.GetPortRef()));
        }
        else
        {
            serialDriver.AddPort(kTrackBenchPort,
                                 std::make_shared<SimulatedGarminReceiver>(settings, now->load() / 1000));
            source.SetPortRef(GPortRef(0, L"/dev/ttySIMBENCH", L"/dev/ttySIMBENCH", 0, 0));
            source.SetDevice(new GSerialDevice(kStdTypeDeviceIOSerial, &source, source.GetPortRef()));
        }
        auto* core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
        if (source.GetDevice()->Open(nullptr) != 0 || core->TestConnection(nullptr, nullptr) != 0)
            error = "the simulated receiver did not connect";

        double downloadSeconds = 0.0, directSeconds = 0.0;
        int64_t runs = 0;
        // Each run's download over its direct columns, timed a moment apart.
        std::vector<double> ratios;
        for (auto _ : state)
        {
            if (!error.empty())
                break;
            // The download into a data set.
            auto start = std::chrono::steady_clock::now();
            core->BeginRetrieval();
            cppstring status;
            int32_t done = 0, total = 0, result = 1;
            while (result == 1)
                result = core->GetAllData(&status, &done, &total);
            core->EndRetrieval();
            TrackBenchColumns downloaded = NewTrackDataSet(world);
            if (result == 0 && core->GetTracks().size() == 1)
                for (const GPSPoint& point : core->GetTracks()[0].points)
                    AppendPoint(downloaded, point.time, point.latitude, point.longitude, point.altitude);
            const double download = BenchSecondsSince(start);
            downloadSeconds += download;

            // The same columns built directly.
            start = std::chrono::steady_clock::now();
            TrackBenchColumns direct = NewTrackDataSet(world);
            const auto& points = settings.tracks[0].points;
            for (const SimulatedGarminReceiver::StoredPoint& point : points)
                AppendPoint(direct, double(point.time - points[0].time), AsSemicircles(point.latitude),
                            AsSemicircles(point.longitude), double(float(point.altitude)));
            const double directRun = BenchSecondsSince(start);
            directSeconds += directRun;
            if (directRun > 0.0)
                ratios.push_back(download / directRun);
            ++runs;

            if (result != 0)
                error = "the download failed";
            for (int c = 0; error.empty() && c < 4; ++c)
            {
                const std::vector<double> a = BenchColumnCells(downloaded.columns[c]);
                const std::vector<double> b = BenchColumnCells(direct.columns[c]);
                if (a.size() != size_t(kTrackBenchPoints) || a != b)
                    error = "the downloaded column " + std::to_string(c) + " differs from the direct one";
            }
            world->DeleteChildByID(downloaded.dataSet->GetID());
            world->DeleteChildByID(direct.dataSet->GetID());
            DeleteAllPendingMessages();
        }
        if (runs > 0 && directSeconds > 0)
        {
            const double ratio = BenchMedian(ratios);
            const double goal = usb ? kTrackBenchGoalUSB : kTrackBenchGoalSerial;
            BenchFreshCounter(state, "ratio", ratio);
            BenchFreshCounter(state, "download_ms", downloadSeconds * 1000.0 / double(runs));
            BenchFreshCounter(state, "direct_ms", directSeconds * 1000.0 / double(runs));
            BenchFreshSay("Garmin track of %d points on %s: download %.2f ms, direct columns %.3f ms; median ratio "
                          "%.2f of %zu runs (goal <= %.1f)",
                          kTrackBenchPoints, usb ? "USB" : "the serial port", downloadSeconds * 1000.0 / double(runs),
                          directSeconds * 1000.0 / double(runs), ratio, ratios.size(), goal);
            if (error.empty())
                BenchFreshGoal(state, std::string("BM_GarminTrackDownloadBesideDirectColumns/") + (usb ? "1" : "0") +
                                          " download over direct",
                               ratio, goal);
        }
        source.SetGPSCore(new GMBLGPSCore(&source));
        source.SetDevice(nullptr);
    }
    DeleteAllPendingMessages();
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
    if (!error.empty())
        BenchFreshFail(state, error);
}
}

BENCHMARK(BM_GarminTrackDownloadBesideDirectColumns)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(15);
