/*
 * Sorts a handheld logger's sensors into stream-read and event-read ones and turns both kinds of
 * reading into rows laid out by collected sensor. Sensor lists are filled first, since preparation
 * and every read walk them. Preparation seeds the drop counts and the stream clock, and reads then
 * advance both from call to call. At a stop the logger is halted and read through ReadPassAtStop,
 * which a derived handler may replace, until a pass leaves nothing behind.
 */
#include "core/collection/GMBLCollectHandlerBrevanta.h"

#include <algorithm>
#include <limits>

#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"

namespace
{
// Fills the cells of a row that have no reading of their own. NaN is unequal even to itself, so
// such cells must be tested with isnan and not with ==.
const double kNoEventValue = std::numeric_limits<double>::quiet_NaN();
}

GMBLCollectHandlerBrevanta::GMBLCollectHandlerBrevanta(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerBrevanta::~GMBLCollectHandlerBrevanta() = default;

// The cast gives null for a null source as well as for one of another type, so callers test this
// one result before using the logger.
GMBLBrevantaSource* GMBLCollectHandlerBrevanta::Handheld() const { return dynamic_cast<GMBLBrevantaSource*>(fSource); }

int32_t GMBLCollectHandlerBrevanta::CollectIndexOf(const GMBLSensor* sensor) const
{
    // Sensors are matched by pointer, not by channel or ID. With -1 as the result no column index
    // matches, so an event of an uncollected sensor gets a row of NaN after its time.
    const auto found = std::find(fCollectSensors.begin(), fCollectSensors.end(), sensor);
    return found == fCollectSensors.end() ? -1 : int32_t(found - fCollectSensors.begin());
}

cppstring GMBLCollectHandlerBrevanta::CheckConfigForCollect(const GCollectionRecord& record)
{
    return CheckDigitalConfigForCollect(record);
}

bool GMBLCollectHandlerBrevanta::CountsOverTime(const GMBLSensor* sensor) const
{
    // The drop counter test comes first, so the base's answer is never asked for one.
    return !IsDropCounter(sensor) && GMBLCollectHandler::CountsOverTime(sensor);
}

cppstring GMBLCollectHandlerBrevanta::CheckDigitalTimeBasedConfig(const GCollectionRecord&) { return cppstring(); }

int32_t GMBLCollectHandlerBrevanta::PrepareForStart()
{
    // An offline handheld (no device) has nothing to collect from.
    if (Handheld() == nullptr || fSource->GetDevice() == nullptr)
        return -1;
    GMBLCollectHandler::PrepareForStart();
    // The running times and counts restart here because the read methods only ever advance them.
    fAnalogTime = 0.0;
    fDropCount.clear();
    // This call comes before the loop so that a run without event sensors is left with a tick of
    // 0.0; otherwise the last event sensor's tick is the one set last.
    SetEventTimeTick(0.0, fTimeUnit);
    for (const GMBLSensor* sensor : fDigitalSensors)
    {
        // Events are stamped by the logger's clock.
        SetEventTimeTick(Handheld()->GetMeasurementTick(sensor->channelIndex), fTimeUnit);
        if (!IsDropCounter(sensor))
            continue;
        // Counting resumes after the valid cells of the sensor's first column: with 12 cells
        // there, the next drop is number 13. Without a column ID or a matching column it starts
        // from 0.
        const std::vector<uint32_t> ids = sensor->GetColumnIDs();
        const GColumn* column = !ids.empty() ? FindColumnByID(ids.front()) : nullptr;
        fDropCount[sensor->channelIndex] = column != nullptr ? int64_t(column->CountValidCells()) : 0;
    }
    return 0;
}

void GMBLCollectHandlerBrevanta::UpdateSensorLists()
{
    FillSensorLists(GMBLBrain::kSensorsAnalogRead, GMBLBrain::kSensorsDigitalEvents);
    // The partition moves drop counters to the tail and keeps the order within both groups. With
    // analog channels 1, 2 (a drop counter) and 3 and event channel 4, the lists end as 1, 3 and
    // 2, 4.
    const auto counters = std::stable_partition(fAnalogSensors.begin(), fAnalogSensors.end(),
                                                [](const GMBLSensor* sensor) { return !IsDropCounter(sensor); });
    if (counters == fAnalogSensors.end())
        return;
    // The counters are copied before the erase, which would invalidate the iterator that marks
    // where they begin.
    fDigitalSensors.insert(fDigitalSensors.end(), counters, fAnalogSensors.end());
    fAnalogSensors.erase(counters, fAnalogSensors.end());
    std::stable_sort(fDigitalSensors.begin(), fDigitalSensors.end(),
                     [](const GMBLSensor* a, const GMBLSensor* b) { return a->channelIndex < b->channelIndex; });
}

bool GMBLCollectHandlerBrevanta::IsDropCounter(const GMBLSensor* sensor)
{
    return sensor->sensorRecord.IDName == kDropCounterIDName;
}

double GMBLCollectHandlerBrevanta::NextDropValue(GMBLSensor* sensor, std::map<int32_t, int64_t>* counts)
{
    // The increment comes before the calibration, so the first drop counts as 1; a channel missing
    // from the map starts at 0.
    return sensor->CalibrateValue(double(++(*counts)[sensor->channelIndex]));
}

int32_t GMBLCollectHandlerBrevanta::DoRetrieveDigitalData(bool untilEmpty, bool* full)
{
    GMBLBrevantaSource* source = Handheld();
    if (!OSAssert(source != nullptr, "GMBLCollectHandlerBrevanta", "DoRetrieveDigitalData", __LINE__))
        return -1;
    // Time, then one column per collected sensor: an event's value goes
    // into the column of its own sensor.
    std::vector<std::vector<double>> columns(1 + fCollectSensors.size());
    std::vector<int32_t> values;
    std::vector<int64_t> stamps;
    // Drops are counted in a copy that replaces fDropCount only after all channels were read. A
    // failed read thus leaves the count in step with the rows that were stored.
    std::map<int32_t, int64_t> dropCounts = fDropCount;
    for (GMBLSensor* sensor : fDigitalSensors)
    {
        const int32_t channel = sensor->channelIndex;
        values.clear();
        stamps.clear();
        bool most = false;
        if (source->ReadWaitingMeasurements(channel, &values, &stamps, size_t(kMaxReadCount), untilEmpty, &most) != 0)
        {
            Trace(L"Can't get measurements: " + source->GetSourceDescription(false), "GMBLCollectHandlerBrevanta",
                  "DoRetrieveDigitalData", __LINE__);
            return -1;
        }
        // The flag is only ever raised here, so a caller that loops on it must clear it before
        // each call.
        if (most && full != nullptr)
            *full = true;
        const size_t n = values.size();
        if (n == 0)
            continue;
        const double tick = source->GetMeasurementTick(channel);
        const int32_t own = CollectIndexOf(sensor);
        const bool drops = IsDropCounter(sensor);
        for (size_t i = 0; i < n; ++i)
        {
            // Entries without a positive stamp make no row, and a drop counter's entry makes one
            // only when its value is 1.
            if (stamps[i] <= 0 || (drops && values[i] != 1))
                continue;
            const double value = drops ? NextDropValue(sensor, &dropCounts) : double(values[i]);
            // The stamp is a count of ticks: 2500 at a tick of 0.001 gives 2.5. Rows follow sensor
            // order, so times may step back where the next sensor's events begin.
            columns[0].push_back(double(stamps[i]) * tick);
            // Every column grows by one cell per event, which keeps them equal in length; j + 1
            // skips the time column.
            for (size_t j = 0; j < fCollectSensors.size(); ++j)
                columns[j + 1].push_back(int32_t(j) == own ? value : kNoEventValue);
        }
    }
    fDropCount = std::move(dropCounts);
    if (!columns[0].empty())
        ProcessChannelVectors(columns, true, false);
    return 0;
}

bool GMBLCollectHandlerBrevanta::ReadPassAtStop(bool* full) { return DoRetrieveDigitalData(true, full) == 0; }

void GMBLCollectHandlerBrevanta::TakeRowsLeftOnLogger()
{
    GMBLBrevantaSource* source = Handheld();
    if (source == nullptr || !IsStartRequested() || source->IsTroubleReported())
        return;
    // Halted, the logger measures no more and keeps what it measured; one
    // that could not be halted is read all the same, but its last readings
    // may be missing.
    const bool halted = source->HaltMeasurements();
    bool read = true;
    // Starting as true lets the first pass run. If it is still true after the loop, the last pass
    // allowed also stopped at its limit, and the run's end is reported as unread.
    bool full = true;
    for (int32_t pass = 0; read && full && pass < kMostDrainPasses; ++pass)
    {
        full = false;
        read = ReadPassAtStop(&full);
    }
    if (!halted || !read || full)
        ReportRunEndNotRead();
}

void GMBLCollectHandlerBrevanta::ReportRunEndNotRead()
{
    GMBLBrevantaSource* source = Handheld();
    if (source == nullptr)
        return;
    const cppstring text = GetStringByKeyReplacing(L"IDSX_BREVANTA_RUN_END_NOT_READ",
                                                   L"IDSX_DEVICE_LOST_DURING_COLLECTION_SUB",
                                                   source->GetSourceDescription(false));
    Trace(text, "GMBLCollectHandlerBrevanta", "ReportRunEndNotRead", __LINE__);
    PostMessageText(text);
}

bool GMBLCollectHandlerBrevanta::AddTimeIfNeededToAnalogMatrix(std::vector<std::vector<double>>* columns)
{
    if (columns == nullptr || fDigitalSensors.empty() || columns->empty())
        return false;
    const size_t n = columns->front().size();
    std::vector<std::vector<double>> timed;
    timed.reserve(1 + fCollectSensors.size());
    std::vector<double> time(n);
    for (size_t k = 0; k < n; ++k)
    {
        // The time carries over between calls: three rows at a fDeltaT of 0.5 get 0, 0.5 and 1.0,
        // and the next call begins at 1.5.
        time[k] = fAnalogTime;
        fAnalogTime += fDeltaT;
    }
    timed.push_back(std::move(time));
    // Each stream column goes to its sensor's place among the collected
    // sensors; the event sensors' places are NaN.
    for (GMBLSensor* sensor : fCollectSensors)
    {
        const auto found = std::find(fAnalogSensors.begin(), fAnalogSensors.end(), sensor);
        const size_t a = size_t(found - fAnalogSensors.begin());
        // The search result is tested before the index is used. A sensor outside the stream, or
        // one whose column is absent, gets n NaN cells so that all columns match the time column.
        if (found != fAnalogSensors.end() && a < columns->size())
            timed.push_back(std::move((*columns)[a]));
        else
            timed.emplace_back(n, kNoEventValue);
    }
    columns->swap(timed);
    return true;
}

int32_t GMBLCollectHandlerBrevanta::SetUpLoggerForRun(double period, uint32_t count)
{
    GMBLBrevantaSource* source = Handheld();
    // Measuring must have stopped before the period is set, and the channels are enabled only once
    // the period was accepted.
    if (source == nullptr || !source->StopMeasurements())
        return -1;
    const int32_t result = source->SetMeasurementPeriod(period, count, kCollectionMDThreshold, kCollectionMDPeriod);
    if (result != 0)
        return result;
    return source->SetChannelEnableMask(true) ? 0 : -1;
}

void GMBLCollectHandlerBrevanta::SendStartCommand(const char* file)
{
    GMBLBrevantaSource* source = Handheld();
    if (!OSAssert(source != nullptr, file, "SynchronizedStart", __LINE__))
        return;
    const uint8_t parameters[kStartParameterBytes] = {};
    // A failed send is only traced; the caller gets no result, and the missing reply is noticed in
    // AwaitStartReplyAndStartThread.
    if (source->SendCmd(GMBLBrevantaSource::kCmdStartMeasurements, parameters, kStartParameterBytes, 0) != 0)
        Trace(L"Can't send start command on " + source->GetSourceDescription(false), file, "SynchronizedStart",
              __LINE__);
}

void GMBLCollectHandlerBrevanta::AwaitStartReplyAndStartThread(const char* file)
{
    GMBLBrevantaSource* source = Handheld();
    if (!OSAssert(source != nullptr, file, "SynchronizedStartCleanup", __LINE__))
        return;
    uint8_t command = 0;
    int32_t status = 0;
    if (source->GetNextResponse(nullptr, nullptr, &command, &status, kStartReplyWaitMs) != 0)
        Trace(L"Can't Get Response on " + source->GetSourceDescription(false), file, "SynchronizedStartCleanup",
              __LINE__);
    // The thread is started even when no reply came.
    StartRetrievalThread(false);
}
