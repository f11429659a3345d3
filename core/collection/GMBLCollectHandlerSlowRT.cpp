/*
 * Takes one calibrated point per sample time, paced by this computer's clock instead of a stream
 * from the box. PrepareForStart reads the burst's size and spacing and starts the worker, whose
 * calls to DoRetrieveData return at once until a point is due. The point then comes from TakeBurst
 * or ReadChannels, both of which fill one value per collected sensor in that list's order, and
 * goes on as a single row. The schedule rests on fRunStartMs and fSamplesTaken, which mean
 * something only once fRunBegun is set.
 */
#include "core/collection/GMBLCollectHandlerSlowRT.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraNRTMultiQuery.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kSlowRTHandlerFile[] = "GMBLCollectHandlerSlowRT";
const wchar_t kSlowRTMotionIDName[] = L"MD";
}

GMBLCollectHandlerSlowRT::GMBLCollectHandlerSlowRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerSlowRT::~GMBLCollectHandlerSlowRT() = default;

bool GMBLCollectHandlerSlowRT::NeedsRestartAroundCommands() { return false; }

bool GMBLCollectHandlerSlowRT::IgnoresSynchronizationDelay() { return true; }

int32_t GMBLCollectHandlerSlowRT::PrepareForStart()
{
    GMBLCollectHandler::PrepareForStart();
    GMBLBrain* coordinator = GetMBLBrain(false);
    const bool carbonDioxide =
        coordinator != nullptr && fSource != nullptr &&
        !coordinator->GetSensorFamilyPtrVector(GetStringByKey(L"IDSX_SENSORMAP_FAMILY_CO2"), fSource->GetID()).empty();
    if (carbonDioxide)
    {
        // These defaults make a burst of 200 points 0.01 s apart, or 2 s; the ordinary ones make
        // 100 points 0.001 s apart, or 0.1 s. Settings whose burst outlasts kBurstWaitMs would
        // have every burst given up as trouble.
        fOversamplePeriod = GetNumberByKey(L"IDSX_TESSORA_OVERSAMPLE_PERIOD_CO2", kDefaultCO2OversamplePeriod);
        fOversampleCount =
            int32_t(std::trunc(GetNumberByKey(L"IDSX_TESSORA_OVERSAMPLE_NUM_POINTS_CO2", kDefaultCO2OversampleCount)));
    }
    else
    {
        fOversamplePeriod = GetNumberByKey(L"IDSX_TESSORA_OVERSAMPLE_PERIOD", kDefaultOversamplePeriod);
        fOversampleCount =
            int32_t(std::trunc(GetNumberByKey(L"IDSX_TESSORA_OVERSAMPLE_NUM_POINTS", kDefaultOversampleCount)));
    }
    fRealDeltaT = fDeltaT;
    // Must be down before the worker starts, since its first pass uses it to take a point at once
    // and set the clock.
    fRunBegun = false;
    StartRetrievalThread(false);
    return 0;
}

int32_t GMBLCollectHandlerSlowRT::DoRetrieveData()
{
    auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
    if (!OSAssert(box != nullptr && box->GetDevice() != nullptr, kSlowRTHandlerFile, "DoRetrieveData", __LINE__))
        return 0;
    const uint32_t now = OSGetMilliseconds();
    if (!fRunBegun)
    {
        fRunStartMs = now;
        fSamplesTaken = 0;
    }
    else
    {
        // The unsigned difference survives the clock's wrap; the burst's
        // middle falls on the sample time.
        const double elapsed = double(uint32_t(now - fRunStartMs)) / 1000.0;
        // Times count from the run's start, not from the previous point, so a late pass does not
        // shift the later ones. With a period of 2 s and 100 points 0.001 s apart, the second
        // point is due at 2 - 50 * 0.001 = 1.95 s.
        const double due = double(fSamplesTaken) * fDeltaT - double(fOversampleCount / 2) * fOversamplePeriod;
        if (elapsed < due)
            return 0;
    }
    box->WakeInterface();

    // One digital sensor other than a motion detector is enough to rule out the burst for all
    // channels.
    bool digital = false;
    for (const GMBLSensor* sensor : GetDigitalSensors())
        digital = digital || sensor->sensorRecord.IDName != kSlowRTMotionIDName;
    GMBLBrain* coordinator = GetMBLBrain(false);
    const bool oversampling = coordinator != nullptr && coordinator->GetCollectionRecord().Oversampling;
    std::vector<double> values;
    const bool taken = !digital && oversampling && fDeltaT >= kOversampleInterval ? TakeBurst(&values)
                                                                                   : ReadChannels(&values);
    int32_t result = 0;
    // The row carries no time step in front, unlike those of the streaming handler.
    if (taken && !values.empty())
        result = ProcessRowsOfRunSensors(values, values.size(), 0, false, false);
    // A dropped point is counted too: the schedule moves on to the next sample time instead of
    // trying again.
    ++fSamplesTaken;
    fRunBegun = true;
    SendDeferredCommands();
    return result;
}

bool GMBLCollectHandlerSlowRT::TakeBurst(std::vector<double>* values)
{
    const std::vector<GMBLSensor*>& sensors = GetCollectSensors();
    auto query = std::make_unique<GMBLTessoraNRTMultiQuery>(fSource, true);
    EnterStoredDataBinaryMode(fOversampleCount);
    // The lower bound keeps a negative setting from turning into a huge unsigned count.
    fSource->MBLCommandToInterface(MakeCollectCommand(fOversamplePeriod, uint32_t(std::max(fOversampleCount, 0))), 0);
    OSSleepMilliseconds(kAfterCommandMs);
    std::vector<std::vector<double>> columns;
    const int32_t count = int32_t(sensors.size());
    bool complete = count == 0;
    if (count > 0)
    {
        query->SetupColumns(false, count, fOversampleCount, &columns);
        // Asked once straight away, then after each of up to 4000 / 100 = 40 sleeps.
        complete = query->DataReady();
        // The wait ends at the run's stop, which is no trouble of the box.
        for (int32_t waited = 0; !complete && waited < kBurstWaitMs && !IsStopWanted(); waited += kBurstPollMs)
        {
            OSSleepMilliseconds(kBurstPollMs);
            complete = query->DataReady();
        }
        if (!complete && IsStopWanted())
            return false;
        if (!complete)
        {
            if (IsLogFileOpen())
                WriteToLogFile(L"Slow Collection failed to get NRT in 4 seconds.", kSlowRTHandlerFile,
                               "DoRetrieveData", __LINE__);
            // The code goes on to look at the columns, but complete stays false, so the point is
            // dropped even if all columns hold data.
            fSource->HandleTroubleCommunicating();
        }
    }
    // The counts are copied because the query is destroyed on the next line.
    const std::vector<int32_t> received = query->GetPointsReceived();
    query.reset();
    // With no sensors complete was set true above, yet there is no point to make.
    if (count == 0 || columns.size() != size_t(count))
        return false;
    values->clear();
    for (size_t i = 0; i < sensors.size(); ++i)
    {
        // A column that never came is empty like one that came empty.
        if (columns[i].empty() || i >= received.size() || received[i] <= 0)
        {
            Trace(L"Bad matrix in GMBLCollectHandlerSlowRT -- unplug?", kSlowRTHandlerFile, "DoRetrieveData",
                  __LINE__);
            return false;
        }
        // The raw readings are averaged first and the mean is calibrated once, which for a curved
        // calibration differs from averaging calibrated values.
        values->push_back(sensors[i]->CalibrateValue(GetMeanOfFiniteValues(columns[i])));
    }
    return complete;
}

bool GMBLCollectHandlerSlowRT::ReadChannels(std::vector<double>* values)
{
    // The unchecked cast relies on DoRetrieveData having tested the source's class before calling.
    auto* box = static_cast<GMBLTessoraSource*>(fSource);
    bool failed = false;
    values->clear();
    for (GMBLSensor* sensor : GetCollectSensors())
    {
        // Starting from an empty value makes a read that delivers nothing count as failed. The
        // loop still goes through the remaining channels, and the caller drops the whole point.
        double reading = std::nan("");
        box->ReadChannelInputValue(sensor->channelIndex, &reading, 1);
        if (!std::isfinite(reading))
            failed = true;
        // The motion reading is taken back through its calibration here, so that the
        // CalibrateValue call shared by all sensors can follow.
        if (sensor->sensorRecord.IDName == kSlowRTMotionIDName && sensor->calibration != nullptr)
            reading = sensor->calibration->UnCalibrateData(kOperationMotion, reading, false, 0.0);
        values->push_back(sensor->CalibrateValue(reading));
    }
    return !failed;
}
