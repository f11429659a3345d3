// The runs a wireless unit logged on its own: the retrieve dialog, the
// transfer of the marked runs into run records, and deleting runs.
#include <algorithm>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/app/GProgressMonitor.h"
#include "core/app/GWorkUnderWay.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GStdTypes.h"

namespace
{
const char kQuistrelRetrievalFile[] = "GMBLQuistrelSourceRetrieval";
const uint8_t kQuistrelRetrievalCmdSendStored = 24;
const uint8_t kQuistrelRetrievalCmdRunParameters = 47;
const uint32_t kQuistrelRetrievalCommandTimeoutMs = 2000;
const uint32_t kQuistrelRetrievalPointsPerRequest = 2000;
const int kQuistrelRetrievalPauseMs = 10;
const double kQuistrelRetrievalTimeLimit = 60.0;
// Seconds of a transfer before its progress window appears, and between
// two of its updates (a person sees no finer steps).
const double kQuistrelRetrievalProgressDelay = 0.5;
const double kQuistrelRetrievalProgressInterval = 0.1;
// The most points of one channel the run memory holds (2 bytes each).
const uint32_t kQuistrelRetrievalMaxPoints = GMBLQuistrelSource::kRunMemorySize / 2;

bool QuistrelRetrievalHas(const std::vector<int32_t>& channels, int32_t channel)
{
    return std::find(channels.begin(), channels.end(), channel) != channels.end();
}
}   // namespace

void GMBLQuistrelSource::DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* errorText)
{
    DoRetrieve(true, runs, errorText);
}

void GMBLQuistrelSource::DoRetrieve(bool retrieve, std::vector<RemoteRunData>* runs, cppstring* errorText)
{
    if (retrieve && !OSAssert(runs != nullptr, kQuistrelRetrievalFile, "DoRetrieve", __LINE__))
        return;
    RemoteRetrieveDialogData data;
    data.deviceName = GetPortRef().displayName;
    std::vector<int32_t> runIDs, points, headerIDs;
    std::vector<std::vector<int32_t>> channels;
    std::vector<double> periods;
    if (!EnumerateRemoteRuns(&runIDs, &points, &channels, &periods, &headerIDs))
        return;
    for (size_t i = 0; i < runIDs.size(); ++i)
    {
        const uint32_t runPoints = uint32_t(std::max(points[i], 0));
        data.points.push_back(runPoints);
        data.hasForce.push_back(QuistrelRetrievalHas(channels[i], kForceChannel));
        data.hasChannel5.push_back(QuistrelRetrievalHas(channels[i], 5));
        data.hasChannel4.push_back(QuistrelRetrievalHas(channels[i], 4));
        data.hasChannel6.push_back(QuistrelRetrievalHas(channels[i], 6));
        data.hasChannel3.push_back(QuistrelRetrievalHas(channels[i], 3));
        data.memory.push_back(ComputeRunMemorySize(channels[i], runPoints));
    }
    data.totalMemory = GMBLQuistrelSource::kRunMemorySize;
    data.retrieveMode = retrieve;
    if (!OSQuistrelRetrieveRemoteDataDialog(&data))
    {
        if (errorText != nullptr)
            *errorText = GetStringByKey(L"IDSX_CANCEL");
        return;
    }

    std::vector<RemoteControlHeader> headers;
    GetRemoteControlHeaders(&headers);
    bool handled = false;
    int32_t failure = 0;
    const auto isMarked = [](const std::vector<bool>& selection, size_t i) {
        return i < selection.size() && selection[i];
    };
    for (size_t i = 0; retrieve && i < runIDs.size() && failure == 0; ++i)
    {
        if (!isMarked(data.retrieveSelection, i))
            continue;
        RemoteRunData record;
        failure = RetrieveRemoteRun(runIDs[i], data.points[i], channels[i], periods[i], headerIDs[i], headers,
                                    &record);
        if (failure != 0)
            break;
        handled = true;
        if (record.values.size() > record.columns.size())
            MessageBox(GetStringByKey(L"IDSX_QUISTREL_REMOTE_RETRIEVE_MISMATCH"));
        else
            runs->push_back(std::move(record));
    }
    if (failure != 0)
    {
        // Nothing is deleted after a failed transfer.
        if (errorText != nullptr)
            *errorText = GetStringByKey(L"IDSX_QUISTREL_REMOTE_ERROR");
    }
    else
        DeleteRemoteRuns(runIDs, data.deleteSelection, headerIDs);
    if (!handled && failure == 0 && errorText != nullptr)
        *errorText = GetStringByKey(L"IDSX_CANCEL");
}

int32_t GMBLQuistrelSource::RetrieveRemoteRun(int32_t runID, uint32_t points, const std::vector<int32_t>& channels,
                                              double period, int32_t headerID,
                                              const std::vector<RemoteControlHeader>& headers, RemoteRunData* record)
{
    const size_t c = channels.size();
    // No run holds more points than the run memory: a larger count is not
    // allocated or requested, whatever the unit claims.
    if (points > kQuistrelRetrievalMaxPoints)
    {
        Trace(L"A logged run claims " + std::to_wstring(points) + L" points; " +
                  std::to_wstring(kQuistrelRetrievalMaxPoints) + L" are kept on " + GetSourceDescription(false),
              kQuistrelRetrievalFile, "RetrieveRemoteRun", __LINE__);
        points = kQuistrelRetrievalMaxPoints;
    }
    record->values.assign(1 + c, std::vector<double>());
    for (std::vector<double>& column : record->values)
        column.reserve(points);
    {
        // No command starts while the points come; the progress window
        // appears once the transfer has lasted long enough for a person to
        // wait on it, so that a short one flashes no window.
        StWorkUnderWay working;
        std::unique_ptr<GProgressMonitor> monitor;
        const auto showProgress = [&](uint64_t value) {
            if (monitor == nullptr)
            {
                monitor = std::make_unique<GProgressMonitor>(false);
                monitor->Title = ReplaceAll(GetStringByKey(L"IDSX_REMOTE_PROGRESS"),
                                            GetStringByKey(L"IDSX_REMOTE_PROGRESS_SUB"), GetSourceDescription(false));
                monitor->Maximum = uint32_t(std::min<uint64_t>(uint64_t(c) * points, 0xFFFFFFFFu));
                monitor->SetValue(0);
                monitor->Show();
                OSUpdateMaxValue(monitor.get());
            }
            monitor->SetValue(uint32_t(std::min<uint64_t>(value, 0xFFFFFFFFu)));
            OSUpdateMonitor(monitor.get());
        };
        const auto hideProgress = [&] {
            if (monitor != nullptr)
                monitor->Hide();
        };
        uint64_t progress = 0;

        const double t0 = OSGetSeconds();
        double lastShown = t0 - kQuistrelRetrievalProgressInterval;
        // When the last new point arrived: after the time-out, a request
        // that brings none 60 s after it ends the transfer as failed.
        double lastNewPoint = t0;
        bool timedOut = false;
        uint32_t received = 0;
        // A run without channels has its time column only.
        while (c > 0 && received < points)
        {
            const uint32_t first = received;
            const bool afterTimeOut = timedOut;
            const uint32_t count = std::min(kQuistrelRetrievalPointsPerRequest, points - received);
            ClearMeasurementBuffer(-1);
            uint8_t parameters[12];
            PutLE32(parameters, uint32_t(runID));
            PutLE32(parameters + 4, count);
            PutLE32(parameters + 8, first);
            const int32_t sent = SendCmdAndGetResponse(kQuistrelRetrievalCmdSendStored, parameters, 12, nullptr, nullptr,
                                                       kQuistrelRetrievalCommandTimeoutMs,
                                                       static_cast<const bool*>(nullptr));
            if (sent != 0)
            {
                hideProgress();
                return sent;
            }
            do
            {
                for (size_t k = 0; k < c; ++k)
                {
                    const std::vector<int32_t> raw = ReadRawMeasurements(channels[k], -1);
                    std::vector<double>& column = record->values[1 + k];
                    for (int32_t value : raw)
                        column.push_back(ConvertToVoltage(value, channels[k]));
                    progress += raw.size();
                }
                const double at = OSGetSeconds();
                if (at - t0 >= kQuistrelRetrievalProgressDelay && at - lastShown >= kQuistrelRetrievalProgressInterval)
                {
                    showProgress(progress);
                    lastShown = at;
                }
                OSSleepMilliseconds(kQuistrelRetrievalPauseMs);
                size_t shortest = record->values[1].size();
                for (size_t k = 2; k <= c; ++k)
                    shortest = std::min(shortest, record->values[k].size());
                const uint32_t now = uint32_t(std::min<size_t>(shortest, 0xFFFFFFFFu));
                if (now > received)
                    lastNewPoint = OSGetSeconds();
                received = now;
                if (OSGetSeconds() - t0 > kQuistrelRetrievalTimeLimit)
                {
                    if (!timedOut)
                        Trace(L"1 minute timeout retrieving remote data on " + GetSourceDescription(false),
                              kQuistrelRetrievalFile, "RetrieveRemoteRun", __LINE__);
                    timedOut = true;
                    break;
                }
            } while (received < first + count);
            if (!StopMeasurements())
            {
                Trace(L"Error stopping collection on " + GetSourceDescription(false), kQuistrelRetrievalFile,
                      "RetrieveRemoteRun", __LINE__);
                hideProgress();
                return -1;
            }
            // The next request starts at the shortest column: longer ones
            // are cut so that no value comes twice.
            for (size_t k = 1; k <= c; ++k)
                if (record->values[k].size() > received)
                    record->values[k].resize(received);
            if (afterTimeOut && received == first && OSGetSeconds() - lastNewPoint > kQuistrelRetrievalTimeLimit)
            {
                Trace(L"No new point for 1 minute retrieving remote data on " + GetSourceDescription(false),
                      kQuistrelRetrievalFile, "RetrieveRemoteRun", __LINE__);
                hideProgress();
                return -1;
            }
        }
        hideProgress();
    }
    // A unit that sent more than the run holds: the run's points only.
    for (size_t k = 1; k <= c; ++k)
        if (record->values[k].size() > points)
            record->values[k].resize(points);

    record->comment = GetSourceDescription(false);
    if (headerID == 0)
    {
        // A run logged without a setup of the program's: the default
        // header's columns of the run's own channels, whatever headers the
        // unit holds for other runs.
        record->columns = MakeDefaultControlHeader(channels).columns;
    }
    else
    {
        const auto header = std::find_if(headers.begin(), headers.end(),
                                         [headerID](const RemoteControlHeader& h) { return h.headerID == headerID; });
        if (header == headers.end())
        {
            Trace(L"Error getting header from ID on " + GetSourceDescription(false), kQuistrelRetrievalFile,
                  "RetrieveRemoteRun", __LINE__);
            return -1;
        }
        record->columns = header->columns;
    }

    uint8_t idBytes[4];
    PutLE32(idBytes, uint32_t(runID));
    uint8_t block[GMBLQuistrelSource::kSetupBlockSize] = {};
    uint32_t length = sizeof(block);
    int32_t result = SendCmdAndGetResponse(kQuistrelRetrievalCmdRunParameters, idBytes, 4, block, &length,
                                           kQuistrelRetrievalCommandTimeoutMs, static_cast<const bool*>(nullptr));
    // The reply must reach the pre-trigger count (bytes 14 to 17).
    if (result == 0 && length < 18)
        result = -1;
    if (result != 0)
    {
        Trace(L"Error getting Collection Parameters on " + GetSourceDescription(false), kQuistrelRetrievalFile,
              "RetrieveRemoteRun", __LINE__);
        return result;
    }
    // The unit's own description of the run may hold no column at all.
    if (record->columns.empty())
    {
        Trace(L"The run's header has no columns on " + GetSourceDescription(false), kQuistrelRetrievalFile,
              "RetrieveRemoteRun", __LINE__);
        return -1;
    }

    const int32_t preTrigger = int32_t(GetLE32(block + 14));
    // Time i is (i + offset) periods: -k with k pre-trigger points, else 0
    // with the sample-at-zero flag and 1 without it.
    const double offset = preTrigger > 0 ? -double(preTrigger) : record->columns[0].sampleAtZero ? 0.0 : 1.0;
    std::vector<double>& times = record->values[0];
    times.resize(points);
    for (uint32_t i = 0; i < points; ++i)
        times[i] = (double(i) + offset) * period;
    return 0;
}

bool GMBLQuistrelSource::RemoteColumnsCarryCalibration() { return true; }

void GMBLQuistrelSource::GetRemoteRetrievalNames(bool, std::vector<cppstring>* portNames,
                                                 std::vector<int32_t>* portKinds, std::vector<cppstring>* sourceNames,
                                                 std::vector<uint32_t>* sourceIDs)
{
    if (!OSAssert(sourceNames != nullptr, kQuistrelRetrievalFile, "GetRemoteRetrievalNames", __LINE__))
        return;
    sourceNames->clear();
    if (sourceIDs != nullptr)
        sourceIDs->clear();
    GetUnusedPorts(portNames, portKinds);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel))
    {
        GMBLSource* source = coordinator->GetSourceByID(id, false);
        if (!OSAssert(source != nullptr, kQuistrelRetrievalFile, "GetRemoteRetrievalNames", __LINE__))
            continue;
        if (!source->IsRemoteDataAvailable())
            continue;
        sourceNames->push_back(source->GetSourceDescription(false));
        if (sourceIDs != nullptr)
            sourceIDs->push_back(id);
    }
}
