/*
 * Runs a fast collection in which the box samples into its own memory and sends the columns
 * afterwards. PrepareForStart works out length, trigger and start command and builds the query;
 * the worker's DoRetrieveData then sends the command once, takes in bytes on each pass and lets
 * FinishRetrieval calibrate and hand over the whole run. StopCollection first fetches what the box
 * still holds, since the query is dropped right after. A non-empty fStartCommand means the box has
 * not been told to start, and fRunDelivered means its points have reached the shared lists.
 */
#include "core/collection/GMBLCollectHandlerNRT.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLInputStream.h"
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraNRTMultiQuery.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kNRTHandlerFile[] = "GMBLCollectHandlerNRT";
// A time closer to zero than this is stored as zero.
constexpr double kZeroTime = 1e-99;

// Gives null for a missing source or device, a port type of -1 or a closed device, so callers need
// test only one pointer. The source is used after the device test alone, because a device implies
// a source.
GDeviceIO* OpenDeviceOf(GMBLSource* source)
{
    GDeviceIO* device = source != nullptr ? source->GetDevice() : nullptr;
    if (device == nullptr || source->GetPortType() == -1 || !device->IsOpen())
        return nullptr;
    return device;
}
}  // namespace

GMBLCollectHandlerNRT::GMBLCollectHandlerNRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerNRT::~GMBLCollectHandlerNRT()
{
    // The activity stops before the query is freed, since a DoRetrieveData pass reads through that
    // query.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->StopMBLActivity(0);
    fStoredDataQuery.reset();
}

cppstring GMBLCollectHandlerNRT::CheckConfigForCollect(const GCollectionRecord& record)
{
    // All three conditions must hold for a refusal; an empty string means the run is accepted.
    if (record.UserCollectMode == kCollectModeTimeBased && record.TriggerEnabled && record.FastStart)
        return GetStringByKey(L"IDSX_CANT_NRT_WITH_KEYBOARD_TRIGGER");
    return cppstring();
}

// Shared by the first start and every repeat. fNumPoints must be set beforehand, because the
// stored-data mode is entered with it. A stored factor of 0 stands for no undersampling.
void GMBLCollectHandlerNRT::MakeQuery(bool undersample, int32_t factor)
{
    fStoredDataQuery = std::make_unique<GMBLTessoraNRTMultiQuery>(fSource, true);
    fUndersampleFactor = undersample ? factor : 0;
    // The cast is unchecked: it relies on the query above having been built with a binary stream.
    if (undersample)
        ConfigureStreamForCrashMode(static_cast<GMBLTessoraNRTBinaryInputStream*>(fStoredDataQuery->GetStream()),
                                    factor);
    EnterStoredDataBinaryMode(int32_t(std::min<uint32_t>(fNumPoints, std::numeric_limits<int32_t>::max())));
    // Bytes left from earlier exchanges would otherwise be read as the start of the first column.
    if (GDeviceIO* device = OpenDeviceOf(fSource))
        device->ClearIO();
}

int32_t GMBLCollectHandlerNRT::PrepareForStart()
{
    if (!OSAssert(fSource != nullptr && fSource->GetDevice() != nullptr, kNRTHandlerFile, "PrepareForStart", __LINE__))
        return -1;
    GMBLCollectHandler::PrepareForStart();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (OpenDeviceOf(fSource) == nullptr || coordinator == nullptr)
        return -1;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    fNumColumns = GetNumRecordValues();
    const double dt = fSource->GetCollectionDeltaT(record);
    // Adding a half before truncating rounds to the nearest count: 2 s at 0.0003 s gives 6666.67,
    // so 6667 points. A zero dt yields infinity or NaN, which fails the range test and gives 0
    // points. The upper bound leaves room for the increment below.
    const double points = std::trunc(record.MaxDuration / dt + 0.5);
    fNumPoints = points > 0.0 && points < double(std::numeric_limits<uint32_t>::max() - 1) ? uint32_t(points) : 0;
    // A run that includes its starting instant has one point more than it has intervals: 10
    // intervals need 11 points.
    if (record.SampleAtZero || record.TriggerEnabled)
        ++fNumPoints;
    // Replaced further down by the box's own share when this source carries the trigger.
    fPointsBeforeTrigger = record.Trigger.PreTriggerPoints;
    fLossReported = false;
    fRunDelivered = false;

    // The columns must fit the stream's buffer before the box is told
    // anything.
    if (fNumColumns > 0)
    {
        // A separate query that lives only for this test, so a refusal leaves the member query
        // untouched.
        GMBLTessoraNRTMultiQuery probe(fSource, true);
        if (!probe.CanHoldColumns(uint32_t(fNumColumns), int32_t(std::min<uint32_t>(fNumPoints, INT32_MAX))))
        {
            Trace(L"The run's " + std::to_wstring(fNumColumns) + L" columns of " + std::to_wstring(fNumPoints) +
                      L" points do not fit the stream buffer; the run is refused",
                  kNRTHandlerFile, "PrepareForStart", __LINE__);
            return -1;
        }
    }

    fSource->StopDeviceSampling();
    int32_t factor = 0;
    const bool undersample = ComputeMotionDetectorUndersample(dt, &factor);
    if (undersample)
        ApplyMotionDetectorUndersample(factor);

    fTriggered = false;
    uint32_t triggerSource = 0;
    int32_t triggerChannel = -1;
    coordinator->GetTriggerSensorSourceAndChannel(&triggerSource, &triggerChannel);
    // Stays null for a fast start or when another source holds the trigger; this box then gets the
    // plain command and its run is treated as untriggered.
    GMBLSensor* trigger = record.TriggerEnabled && !record.FastStart && triggerSource == fSource->GetID()
                              ? coordinator->GetSensorForChannelIndex(triggerSource, triggerChannel)
                              : nullptr;
    if (trigger != nullptr)
    {
        // The box compares raw readings, so the threshold is turned back from calibrated units.
        // With a calibration of 2 x raw + 1, a trigger value of 5 becomes a raw 2.
        const double threshold = trigger->UnCalibrateValue(record.Trigger.TriggerValue);
        // TriggerType 1 gives code 3, any other type code 2. With a decreasing calibration the two
        // change places, so type 1 ends as 2.
        int32_t code = record.Trigger.TriggerType == 1 ? 3 : 2;
        // A falling calibration crosses the raw threshold the other way.
        if (!trigger->IsCalibrationIncreasing())
            code = code == 3 ? 2 : 3;
        double percent = 0.0;
        // For example, 50 points before the trigger out of 400 samples are 12.5 percent. Rounded
        // to 13 and applied to 401 points, that is 52.13, so fPointsBeforeTrigger becomes 52
        // rather than 50 and the time axis follows the 52.
        if (record.NumSamples != 0)
            percent = double(fPointsBeforeTrigger) * 100.0 / double(record.NumSamples);
        if (record.NumSamples == 0 || !std::isfinite(percent) || percent < 0.0 || percent > 100.0)
        {
            Trace(L"The part of the run before the trigger is not a percent; none is kept", kNRTHandlerFile,
                  "PrepareForStart", __LINE__);
            percent = 0.0;
        }
        // The box keeps the share of the whole percent the command sends.
        fPointsBeforeTrigger = uint32_t(std::trunc(double(fNumPoints) * std::floor(percent + 0.5) / 100.0));
        // Changes later steps: no end time is given for the fetch, the silence watch waits for a
        // first byte, and an empty run at Stop is only traced.
        fTriggered = true;
        fStartCommand = MakeTriggeredCollectCommand(dt, fNumPoints, code, trigger->channelIndex, threshold, percent,
                                                    false);
    }
    else
        fStartCommand = MakeCollectCommand(dt, fNumPoints);
    fRealDeltaT = dt;

    fRetrievedColumns.clear();
    // The query must exist before the thread starts, since DoRetrieveData does nothing without
    // one.
    MakeQuery(undersample, factor);
    return StartRetrievalThread(false) ? 1 : 0;
}

void GMBLCollectHandlerNRT::StopCollection()
{
    // Comes first because the fetch needs the query and the collecting flag still set. The query
    // is released only after the base's stop.
    FetchRunAtStop();
    GMBLCollectHandlerTessora::StopCollection();
    fStoredDataQuery.reset();
    TellSensorsChangedDuringRun(AskSensorsAfterRun());
}

void GMBLCollectHandlerNRT::FetchRunAtStop()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    // A start command still pending means the box never began, so it holds nothing to fetch. A
    // null thread is accepted only if the worker was stopped ahead of this call.
    if (fLiveThreadRunning || fRunDelivered || fLossReported || fStoredDataQuery == nullptr || fNumColumns <= 0 ||
        !fStartCommand.empty() || coordinator == nullptr || !coordinator->GetCollectingFlag() ||
        (fThread == nullptr && !fWorkerStoppedAhead))
        return;
    // The worker ends first: the device is the main thread's from here on.
    if (fThread != nullptr)
        StopWorkerAhead();
    // A run that waited for its trigger may have measured nothing.
    const auto tellLost = [this] {
        fRetrievedColumns.clear();
        Trace(L"The box sent none of its stored run at Stop", kNRTHandlerFile, "FetchRunAtStop", __LINE__);
        if (!fTriggered)
            PostMessageText(ReplaceAll(GetStringByKey(L"IDSX_STORED_RUN_LOST_AT_STOP"),
                                       GetStringByKey(L"IDSX_DEVICE_LOST_DURING_COLLECTION_SUB"),
                                       fSource->GetSourceDescription(false)));
    };
    if (OpenDeviceOf(fSource) == nullptr || ReportLostPipe())
        return tellLost();
    // The box ends its run with the points it has taken; a complete run
    // stays as it is.
    fSource->MBLCommandToInterface(kTessoraStopSamplingCommand, 0);
    // A fetch the worker had begun is carried on from where it stands; setting up the columns
    // again would lose what has already come.
    const bool underWay = fStoredDataQuery->IsFetchUnderWay();
    if (!underWay)
    {
        if (GDeviceIO* device = OpenDeviceOf(fSource))
            device->ClearIO();
        // The present time is passed as the run's completion time, so the columns are asked for at
        // once instead of after the planned length.
        if (!fStoredDataQuery->SetupColumns(false, uint32_t(fNumColumns),
                                            int32_t(std::min<uint32_t>(fNumPoints, INT32_MAX)), &fRetrievedColumns,
                                            int64_t(OSGetMilliseconds()), true))
            return tellLost();
    }
    // No real progress value is -1, so the first pass always starts the silence clock.
    int64_t progress = -1;
    uint32_t movedMs = OSGetMilliseconds();
    const std::vector<int32_t>& received = fStoredDataQuery->GetPointsReceived();
    // Polls in short steps on the calling thread. The silence limit restarts whenever something
    // arrives, so a long fetch is not cut off while data keep coming.
    while (!fStoredDataQuery->DataReady())
    {
        // A first column with no point: the box holds nothing to send.
        if (!underWay && fStoredDataQuery->GetColumnsDone() > 0 && !received.empty() && received.front() <= 0)
            break;
        // A finished column counts as a full buffer, so the figure still moves when the stream
        // empties for the next column.
        const int64_t now = int64_t(fStoredDataQuery->GetColumnsDone()) * GMBLInputStream::kCapacity +
                            fStoredDataQuery->GetStream()->GetLength();
        if (now != progress)
        {
            progress = now;
            movedMs = OSGetMilliseconds();
        }
        else if (uint32_t(OSGetMilliseconds() - movedMs) >= uint32_t(kStopFetchSilenceMs))
            break;
        OSSleepMilliseconds(kRepeatStepMs);
    }
    const bool complete = uint32_t(fStoredDataQuery->GetColumnsDone()) >= fStoredDataQuery->GetColumnCount();
    const bool anyPoint = std::any_of(received.begin(), received.end(), [](int32_t points) { return points > 0; });
    // A fetch that broke off is given up as a whole: every column must be done and at least one
    // must hold a point.
    if (!complete || !anyPoint)
        return tellLost();
    // The run as long as the box took it.
    fNumPoints = uint32_t(std::max(0, fStoredDataQuery->GetPointsPerColumn()));
    // With fNumPoints now the sampled length, a run planned for 1000 points but stopped at 600 is
    // not reported as 400 points short.
    FinishRetrieval();
}

int32_t GMBLCollectHandlerNRT::DoRetrieveData()
{
    if (OpenDeviceOf(fSource) == nullptr || fStoredDataQuery == nullptr || ReportLostPipe())
        return 0;
    if (!fStartCommand.empty())
    {
        fSource->MBLCommandToInterface(fStartCommand, 0);
        // Cleared at once so that later passes skip this block and a Stop knows the box was
        // started.
        fStartCommand.clear();
        fProgress = -1;
        // An untriggered run is complete after its length: its columns are
        // asked for only then, one "g\r" each.
        int64_t completeAt = -1;
        // 2000 points at 0.0005 s take 1000 ms, so the columns are asked for 1050 ms from now. The
        // cap keeps the conversion to 32 bits in range. The sum wraps like the clock and is
        // widened without a sign, so it cannot be mistaken for the -1 of a triggered run.
        if (!fTriggered)
            completeAt = int64_t(uint32_t(OSGetMilliseconds() + kRunEndMarginMs +
                                          uint32_t(std::ceil(std::min(double(fNumPoints) * GetRealDeltaT() * 1000.0,
                                                                      2.0e9)))));
        if (fNumColumns > 0 &&
            !fStoredDataQuery->SetupColumns(false, uint32_t(fNumColumns),
                                            int32_t(std::min<uint32_t>(fNumPoints, INT32_MAX)), &fRetrievedColumns,
                                            completeAt))
        {
            ReportLostDevice();
            return 0;
        }
    }
    // New bytes are taken in before the silence watch looks, so that they count as progress in the
    // same pass.
    IsDataReady();
    WatchForSilence();
    return FinishRetrieval();
}

void GMBLCollectHandlerNRT::WatchForSilence()
{
    const uint32_t count = fStoredDataQuery->GetColumnCount();
    // Nothing has been asked for, or every column is in: silence then means nothing.
    if (count == 0 || uint32_t(fStoredDataQuery->GetColumnsDone()) >= count)
        return;
    const int64_t progress = int64_t(fStoredDataQuery->GetColumnsDone()) * GMBLInputStream::kCapacity +
                             fStoredDataQuery->GetStream()->GetLength();
    const uint32_t now = OSGetMilliseconds();
    if (fProgress == -1)
    {
        // Nothing comes while the box samples: the silence counts from the
        // end of the run's own length.
        fProgress = fTriggered ? -2 : progress;
        // Usually lies in the future. At clock 10000 with a 1000 ms run it is 11000; at 10500 the
        // signed difference below is -500 and no silence counts. With a 3000 ms time-out the box
        // is reported lost at 14000.
        fLastProgressMs = now + uint32_t(std::min(double(fNumPoints) * GetRealDeltaT() * 1000.0, 4.0e9));
        return;
    }
    // A triggered run keeps its -2 while nothing has come; its first byte switches it to the
    // ordinary watch.
    if (progress != fProgress && !(fProgress == -2 && progress == 0))
    {
        fProgress = progress;
        fLastProgressMs = now;
        return;
    }
    // A triggered run waits for its trigger as long as it takes.
    if (fProgress == -2 || int32_t(now - fLastProgressMs) < 0)
        return;
    // Looked up once, at the first need, and kept for all later runs.
    static const double timeout = GetNumberByKey(L"IDSX_TESSORA_DISCONNECT_DURING_COLLECT_TIMEOUT_MS", 3000.0);
    if (double(uint32_t(now - fLastProgressMs)) >= timeout)
        ReportLostDevice();
}

int32_t GMBLCollectHandlerNRT::IsDataReady()
{
    // The call is made for its effect of taking in stored bytes; FinishRetrieval judges
    // completeness from the column counts.
    if (fStoredDataQuery != nullptr)
        fStoredDataQuery->DataReady();
    return 0;
}

int32_t GMBLCollectHandlerNRT::FinishRetrieval()
{
    // The columns are emptied after the hand-over, so later passes end here and the run is not
    // stored twice.
    if (fStoredDataQuery == nullptr || fStoredDataQuery->GetColumnCount() == 0 ||
        uint32_t(fStoredDataQuery->GetColumnsDone()) < fStoredDataQuery->GetColumnCount() || fRetrievedColumns.empty())
        return 0;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(fSource != nullptr && coordinator != nullptr, kNRTHandlerFile, "FinishRetrieval", __LINE__))
        return 0;
    const std::vector<int32_t>& received = fStoredDataQuery->GetPointsReceived();
    if (fNumPoints > 0 && std::all_of(received.begin(), received.end(), [](int32_t points) { return points <= 0; }))
    {
        // Not one point came: the box no longer answers.
        fRetrievedColumns.clear();
        ReportLostDevice();
        return 0;
    }
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    const double dt = GetRealDeltaT();
    // Without a sample at zero the first row lies one period in. With a trigger, 52 earlier points
    // at 0.01 s start the axis at -0.52 s, and row 52 falls on zero.
    double t0 = record.SampleAtZero ? 0.0 : dt;
    if (record.TriggerEnabled && !record.FastStart)
        t0 = -(dt * double(fPointsBeforeTrigger));
    // Every column as long as the shortest, so that each row has its time.
    size_t rows = fNumPoints;
    for (const std::vector<double>& column : fRetrievedColumns)
        rows = std::min(rows, column.size());
    std::vector<double> times(rows + 1);
    for (size_t i = 0; i < rows; ++i)
    {
        double seconds = double(i) * dt + t0;
        if (std::fabs(seconds) < kZeroTime)
            seconds = 0.0;
        times[i] = ConvertSecondsToTimeUnits(seconds, record.TimeUnit);
    }
    // The closing entry lies past the run's end, so that the run ends with
    // its last row.
    times[rows] = std::max(ConvertSecondsToTimeUnits((double(fNumPoints) + 1.0) * dt + t0, record.TimeUnit),
                           coordinator->GetRunEndTime() + ConvertSecondsToTimeUnits(dt, record.TimeUnit));

    StLockSharedData lock(this, kFinishLockMs);
    // Nothing has been changed yet, so a later pass can try again with the same columns. The times
    // were worked out before locking to keep the lock short.
    if (!lock.locked)
        return -1;
    std::vector<SharedDataElement>& shared = SharedData();
    for (size_t k = 0; k < shared.size(); ++k)
    {
        SharedDataElement& element = shared[k];
        // List 0 holds the times, and list k takes column k - 1, so the lists must stand in the
        // order in which the box sends its columns.
        if (k == 0)
        {
            element.Values = times;
            continue;
        }
        element.Values.clear();
        GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(fSource->GetID(), element.SensorChannel);
        const size_t column = k - 1;
        if (!OSAssert(sensor != nullptr, kNRTHandlerFile, "FinishRetrieval", __LINE__) ||
            column >= fRetrievedColumns.size())
        {
            // A list without a sensor or column is filled with NaN to the common length, so that
            // rows stay aligned across lists.
            element.Values.assign(rows + 1, std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        element.Values.reserve(rows + 1);
        for (size_t i = 0; i < rows; ++i)
            element.Values.push_back(sensor->CalibrateValue(fRetrievedColumns[column][i]));
        // Pairs with the closing time entry, which has no measured value.
        element.Values.push_back(std::numeric_limits<double>::quiet_NaN());
    }
    // The box found the trigger: the run is no longer waiting for it.
    if (record.TriggerEnabled)
        coordinator->SetWaitingForTriggerFlag(false);
    fRetrievedColumns.clear();
    // From here on a Stop fetches nothing more, and a lost device is reported with the base's
    // text.
    fRunDelivered = true;
    const cppstring missing = DescribeMissingPoints();
    // Shown by the main thread; the run goes on to its end.
    if (!missing.empty())
        PostMessageText(missing);
    return 0;
}

cppstring GMBLCollectHandlerNRT::DescribeMissingPoints() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || fSource == nullptr || fStoredDataQuery == nullptr)
        return cppstring();
    const std::vector<int32_t>& received = fStoredDataQuery->GetPointsReceived();
    const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, fSource->GetID());
    cppstring text;
    for (size_t column = 0; column < received.size(); ++column)
    {
        // Of 1000 planned points, a count of 1000 is whole, 600 gives the short-column line and 0
        // the missing-column line. A negative count is passed over.
        if (received[column] < 0 || uint32_t(received[column]) >= fNumPoints)
            continue;
        // Falls back to the column's number, counted from 1, when there are fewer sensors than
        // columns.
        const cppstring sensor = column < sensors.size() ? sensors[column]->GetNameWithSourcePrefix(true, false)
                                                          : std::to_wstring(column + 1);
        cppstring line;
        if (received[column] == 0)
            line = GetStringByKey(L"IDSX_STORED_RUN_MISSING_COLUMN");
        else
        {
            line = GetStringByKey(L"IDSX_STORED_RUN_SHORT_COLUMN");
            line = ReplaceAll(line, GetStringByKey(L"IDSX_STORED_RUN_GOT_SUB"), std::to_wstring(received[column]));
            line = ReplaceAll(line, GetStringByKey(L"IDSX_STORED_RUN_POINTS_SUB"), std::to_wstring(fNumPoints));
        }
        line = ReplaceAll(line, GetStringByKey(L"IDSX_STORED_RUN_SENSOR_SUB"), sensor);
        Trace(line, kNRTHandlerFile, "DescribeMissingPoints", __LINE__);
        text += (text.empty() ? cppstring() : cppstring(L"\n")) + line;
    }
    return text;
}

const wchar_t* GMBLCollectHandlerNRT::LostDuringCollectionKey() const
{
    // Once delivered, the points no longer depend on the box, so the texts about a lost stored run
    // do not apply.
    if (fRunDelivered)
        return GMBLCollectHandlerTessora::LostDuringCollectionKey();
    return fLossReported && fLossBySilence ? L"IDSX_DEVICE_SILENT_DURING_STORED_RUN"
                                           : L"IDSX_DEVICE_LOST_DURING_STORED_RUN";
}

// Keeps the point count, column count and trigger state from PrepareForStart; only the query, the
// undersampling and the delivery mark are renewed.
void GMBLCollectHandlerNRT::DoThreadRestart()
{
    if (!OSAssert(fSource != nullptr, kNRTHandlerFile, "DoThreadRestart", __LINE__))
        return;
    int32_t factor = 0;
    const bool undersample = ComputeMotionDetectorUndersample(GetRealDeltaT(), &factor);
    if (undersample)
        ApplyMotionDetectorUndersample(factor);
    fRetrievedColumns.clear();
    MakeQuery(undersample, factor);
    fRunDelivered = false;
    // Set last, because a non-empty command is what makes DoRetrieveData start a run, and the new
    // query must be ready by then.
    fStartCommand = "s{3,-1}\r";
}

bool GMBLCollectHandlerNRT::WaitForWorker(bool start)
{
    const uint32_t began = OSGetMilliseconds();
    // The request flag stays up until it is taken, so its fall is the answer. The unsigned clock
    // difference stays right when the millisecond counter wraps.
    while (start ? IsThreadStart() : IsThreadStop())
    {
        if (uint32_t(OSGetMilliseconds() - began) >= uint32_t(kRepeatWaitMs))
        {
            Trace(start ? L"Hung in RepeatStart!" : L"Hung in RepeatStop!", kNRTHandlerFile,
                  start ? "RepeatStart1" : "RepeatStop", __LINE__);
            return false;
        }
        OSSleepMilliseconds(kRepeatStepMs);
    }
    return true;
}

void GMBLCollectHandlerNRT::RepeatStop()
{
    SetThreadStop();
    // A time-out here is only traced, whereas RepeatStart1 passes it on as -1.
    WaitForWorker(false);
}

int32_t GMBLCollectHandlerNRT::RepeatStart1()
{
    SetThreadStart();
    return WaitForWorker(true) ? 0 : -1;
}

// Nothing is left for this step: the command armed by DoThreadRestart goes out with the worker's
// next pass.
void GMBLCollectHandlerNRT::RepeatStart2() {}
