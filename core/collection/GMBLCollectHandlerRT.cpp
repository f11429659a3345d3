/*
 * Runs a collection in which the interface box streams binary records while it samples.
 * PrepareForStart builds the real-time stream, settles undersampling or oversampling and fixes the
 * real period, which SynchronizedStart then sends to the box. In a worker pass the base retrieval
 * fills the stream and calls IsDataReady, which turns records into rows for
 * ProcessRowsOfRunSensors. The positions stored in fFieldSensors at preparation tie record fields
 * to collected sensors, so the two steps must see the same sensor list. Silence is measured from
 * fLastBytesMs, which is set when the run starts and moved on whenever bytes arrive.
 */
#include "core/collection/GMBLCollectHandlerRT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"
#include "core/interfacebox/GMBLTessoraRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kRTHandlerFile[] = "GMBLCollectHandlerRT";
// The most empty rows one record's step makes.
constexpr int64_t kMostGapRows = 1000000;
}

GMBLCollectHandlerRT::GMBLCollectHandlerRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerRT::~GMBLCollectHandlerRT() = default;

int32_t GMBLCollectHandlerRT::PrepareForStart()
{
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    if (!OSAssert(device != nullptr, kRTHandlerFile, "PrepareForStart", __LINE__))
        return -1;
    if (fSource->GetPortType() == -1 || !device->IsOpen())
        return -1;
    auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(box != nullptr && coordinator != nullptr, kRTHandlerFile, "PrepareForStart", __LINE__))
        return -1;
    GMBLCollectHandler::PrepareForStart();

    ResetInputStream(true, false);
    // The cast holds because ResetInputStream(true, false) has just made this very class; other
    // arguments would create a different stream.
    auto* stream = static_cast<GMBLTessoraRTBinaryInputStream*>(GetBinaryInputStream());
    stream->SetupForSensors(coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()));
    // The collected sensors (inputs, by channel, as the stream's fields)
    // that have a field.
    fFieldSensors.clear();
    const std::vector<GMBLSensor*>& collected = GetCollectSensors();
    // The converter is made only to learn whether the type has one, and is freed at once.
    // Positions are stored in rising order, which the single forward walk in IsDataReady relies
    // on: of three sensors whose second has no converter, {0, 2} remains and a record has three
    // columns, the step and two fields.
    for (size_t i = 0; i < collected.size(); ++i)
        if (std::unique_ptr<GMBLInputStreamBinaryConverter> converter{
                MakeInputStreamBinaryConverter(collected[i]->GetSensorType())})
            fFieldSensors.push_back(i);
    // The device takes one record from each 16-byte sub-packet.
    if (!stream->HasExtraByte() && stream->GetRecordSize() > kMaxSubPacketRecord)
    {
        Trace(L"The box's records of " + ConvertLongToString(stream->GetRecordSize()) +
                  L" bytes do not fit its 16-byte sub-packets; the run is refused",
              kRTHandlerFile, "PrepareForStart", __LINE__);
        return -1;
    }
    box->WakeInterface();
    // This takes the record size from the stream, so it must follow SetupForSensors.
    EnterRealTimeBinaryMode();
    stream->SetTimeFirst(true);
    device->Message(kMsgDeviceSetSubPacketMode, nullptr);
    bool text = false;
    device->Message(kMsgDeviceSetTextMode, &text);
    ClearSharedData();

    // The choice below sets at most one of these two, so values from an earlier preparation must
    // go first.
    fUndersampleFactor = 0;
    fOversampleCount = 0;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    double period = fSource->GetCollectionDeltaT(record);
    int32_t oversamples = fSource->GetNumOversamples();
    std::array<int32_t, kProbeTypeCount> counts{};
    CountProbeTypes(&counts);
    const int32_t motionDetectors = counts[size_t(kOperationMotion)];
    int32_t factor = 0;
    if (ComputeMotionDetectorUndersample(period, &factor))
    {
        ApplyMotionDetectorUndersample(factor);
        fUndersampleFactor = factor;
    }
    else if (oversamples > 1)
    {
        double point = period / oversamples;
        if (point < kMotionOversamplePeriod && motionDetectors > 0)
        {
            // Truncating keeps the points no closer than the detector's limit. A 0.11 s period
            // with 10 oversamples would give 0.011 s points; 3.3 is cut to 3, and the points end
            // up about 0.037 s apart. A period shorter than the limit gives 0 here and is taken as
            // one point.
            const int32_t fitting = int32_t(std::trunc(period / kMotionOversamplePeriod));
            oversamples = fitting <= 0 ? 1 : fitting;
            point = period / oversamples;
        }
        fOversampleCount = oversamples;
        // From here on the period is the spacing of the single points. It becomes fRealDeltaT, the
        // rate the box is told, while IsDataReady measures its rows by GetDeltaT.
        period = point;
    }
    if (fOversampleCount != 0)
        stream->SetPacking(fOversampleCount, record.SampleAtZero);
    if (fUndersampleFactor > 1)
        ConfigureStreamForCrashMode(stream, fUndersampleFactor);
    stream->PrepareForCollect();
    // A packed run's blocks end at their rows' ends by the box's count.
    stream->SetRecordPeriod(fOversampleCount > 1 ? period : 0.0);
    MessageToAppBrain(kMsgCollectionPointsCleared, nullptr);
    fRealDeltaT = period;
    return 0;
}

void GMBLCollectHandlerRT::StartCollection()
{
    // ReportLostDevice acts only while this flag is down, so each run must lower it to have its
    // own loss reported.
    fLossReported = false;
    fLastBytesMs = OSGetMilliseconds();
    // Set before the start releases the worker, which reads it.
    fFirstRecordPending = true;
    GMBLCollectHandler::StartCollection();
}

double GMBLCollectHandlerRT::GetSilenceTimeoutMs()
{
    static const double timeout = GetNumberByKey(L"IDSX_TESSORA_DISCONNECT_DURING_COLLECT_TIMEOUT_MS", 3000.0);
    return timeout;
}

int32_t GMBLCollectHandlerRT::DoRetrieveData()
{
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    // Asked before the base's pass, which takes the waiting bytes into the stream. A missing or
    // closed device counts as arrived, so it is not reported as silent here.
    const bool arrived = device == nullptr || !device->IsOpen() || fSource->MBLBytesAvailable() > 0;
    const int32_t result = GMBLCollectHandlerTessora::DoRetrieveData();
    // The box's answer about its sensors may come in a pass without records.
    if (!arrived)
        ProcessRowsOfRunSensors(std::vector<double>(), 1 + GetCollectSensors().size(), 1, true, true);
    // With the default of 3000 ms, last bytes at 4294967000 and a clock now at 2704 give 296 +
    // 2704 = 3000, which is just enough to report.
    const uint32_t now = OSGetMilliseconds();
    if (arrived)
        fLastBytesMs = now;
    // The unsigned difference survives the clock's wrap.
    else if (double(uint32_t(now - fLastBytesMs)) >= GetSilenceTimeoutMs())
        ReportLostDevice();
    return result;
}

// Uses the same fRecords and fPoints as the worker, with no lock taken here, so it must not
// overlap a worker's pass.
void GMBLCollectHandlerRT::TakeRowsLeftOnDevice()
{
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    if (fInputStream == nullptr || device == nullptr || !device->IsOpen())
        return;
    fInputStream->AppendAvailableBytes();
    if (fInputStream->GetBlockCount() > 0)
        IsDataReady();
}

void GMBLCollectHandlerRT::SynchronizedStart()
{
    if (fSource != nullptr)
        fSource->MBLCommandToInterface(MakeRealTimeCollectCommand(GetRealDeltaT()), 0);
}

void GMBLCollectHandlerRT::SynchronizedStartCleanup() { StartRetrievalThread(false); }

int32_t GMBLCollectHandlerRT::IsDataReady()
{
    if (fInputStream == nullptr || fInputStream->ReadAllRecords(&fRecords) == 0 || fRecords.empty())
        return 0;
    // The first record sets the width for the batch. The test below also demands one column for
    // the step and one for each entry of fFieldSensors, which keeps the field lookups in range.
    const size_t width = fRecords.front().size();
    const std::vector<GMBLSensor*>& sensors = GetCollectSensors();
    const double period = GetDeltaT();
    // A packed run's stream counts the records left out by their times.
    auto* packed = fOversampleCount > 1 ? dynamic_cast<GMBLTessoraRTBinaryInputStream*>(fInputStream) : nullptr;
    fPoints.clear();
    for (std::vector<double>& row : fRecords)
    {
        if (row.size() != width || width == 0 || width != 1 + fFieldSensors.size())
            continue;
        if (row[0] == 0.0)
        {
            if (!fFirstRecordPending)
            {
                // No time of its own: no row of its own.
                Trace(L"A record of the interface box without a time step makes no row", kRTHandlerFile,
                      "IsDataReady", __LINE__);
                continue;
            }
            row[0] = period;
        }
        else if (period > 0.0 && row[0] > 1.5 * period)
        {
            // The step spans records the box did not send: their rows stay
            // empty, each at its own time.
            const int64_t missing = int64_t(std::min(std::round(row[0] / period) - 1.0, double(kMostGapRows)));
            // With a period of 0.1 s, a step of 0.4 s gives 4 - 1 = 3 empty rows, while 0.14 s is
            // under the 1.5 limit and stays as it is. In a packed run the stream's own count goes
            // into the trace only; the number of empty rows still comes from the step.
            const int64_t records = packed != nullptr ? packed->TakeLostRecords() : missing;
            Trace(L"The interface box did not send " + std::to_wstring(records) +
                      L" records of the run; their rows are left empty",
                  kRTHandlerFile, "IsDataReady", __LINE__);
            for (int64_t k = 0; k < missing; ++k)
            {
                fPoints.push_back(period);
                fPoints.insert(fPoints.end(), sensors.size(), std::numeric_limits<double>::quiet_NaN());
            }
            // Keeps the total of the steps unchanged: 0.4 s less three periods leaves 0.1 s for
            // this row. When the row limit cuts the gap short, the rest stays in this step, so
            // later rows keep their times.
            row[0] -= double(missing) * period;
        }
        // Reached only by a record that makes a row, so a first record of the wrong width leaves
        // the flag up for the next one.
        fFirstRecordPending = false;
        // One value per collected sensor; a sensor without a field is empty.
        fPoints.push_back(row[0]);
        size_t field = 1;
        for (size_t i = 0; i < sensors.size(); ++i)
        {
            // With fFieldSensors {0, 2}, sensor 0 takes column 1, sensor 1 gets an empty value and
            // sensor 2 takes column 2. The width test comes first because fFieldSensors has no
            // entry past the last column.
            if (field < width && fFieldSensors[field - 1] == i)
                fPoints.push_back(sensors[i]->CalibrateValue(row[field++]));
            else
                fPoints.push_back(std::numeric_limits<double>::quiet_NaN());
        }
    }
    if (fPoints.empty())
        return 0;
    return ProcessRowsOfRunSensors(fPoints, 1 + sensors.size(), 1, true, true);
}
