/*
 * Plays the far side of a device line from a script, so that source, collection and logged-data
 * code can run without hardware. A run starts in StartScriptedRun, which makes the columns and the
 * handler and starts the collection thread. Each pass of that thread takes the rows due by the
 * clock from the device, calibrates them and hands them to the base's point processing. Reads,
 * writes, queries and sampling passes all spend from one budget in Answers, so a test can silence
 * the device at a chosen exchange or time. The read script and the channels have separate mutexes,
 * because tests and worker threads touch them at the same time.
 */
#include "tests/support/ScriptedDeviceSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

// --- ScriptedClock ----------------------------------------------------------------

ScriptedClock::ScriptedClock()
{
    // The hook captures this object, so the clock must outlive whatever asks for the time. Time
    // starts at 1000000 microseconds and moves only through AdvanceMilliseconds; looking at it
    // does not advance it.
    SetClockHook([this] { return fNow.load(); });
}

ScriptedClock::~ScriptedClock() { SetClockHook(nullptr); }

// --- ScriptedChannel ----------------------------------------------------------------

double ScriptedChannel::ValueAt(double seconds)
{
    // Also the answer for a list shape whose list is empty.
    double value = start;
    switch (shape)
    {
    case kConstant:
        break;
    case kList:
        // The list {5, 7} gives 5, 7, 7, 7 and so on. The test for empty comes first because
        // size() - 1 would wrap round on an empty list.
        value = list.empty() ? start : list[std::min(readings, list.size() - 1)];
        break;
    case kRamp:
        value = start + slope * seconds;
        break;
    case kSine:
        value = start + amplitude * std::sin(2.0 * M_PI * frequency * seconds);
        break;
    }
    // Counted for every shape and every caller, so a live query between two sampled rows also uses
    // up a list value. Callers on worker threads hold the channels' lock, which keeps this count
    // consistent.
    ++readings;
    return value;
}

// --- ScriptedDevice -------------------------------------------------------------------

ScriptedDevice::ScriptedDevice(const GPortRef& port, ScriptedClock* scriptedClock)
    : GDeviceIO(kStdTypeDeviceIOUSBTessora, nullptr, port), clock(scriptedClock)
{
}

ScriptedDevice::~ScriptedDevice()
{
    // The holder thread uses this object and a joinable std::thread must not be destroyed, so it
    // ends first; joining also brings the device lock back before Close. Closing belongs here
    // rather than in the base's destructor, where a virtual call would no longer reach this
    // class's OSClose.
    JoinLockHolder();
    if (IsOpen())
        Close();
}

void ScriptedDevice::QueueRead(const std::string& bytes, int32_t milliseconds, int32_t result)
{
    ReadStep step;
    step.bytes.assign(bytes.begin(), bytes.end());
    step.milliseconds = milliseconds;
    step.result = result;
    std::lock_guard<std::mutex> lock(fScriptMutex);
    reads.push_back(step);
}

// A step without bytes is used up by a single read, which still takes its time and gives its
// result.
void ScriptedDevice::QueueEmptyRead(int32_t result, int32_t milliseconds) { QueueRead(std::string(), milliseconds, result); }

std::string ScriptedDevice::WrittenText() const { return std::string(written.begin(), written.end()); }

bool ScriptedDevice::Answers()
{
    // The time limit is looked at first, so an exchange refused for lateness leaves answersLeft as
    // it was.
    const double silentAt = silentAtSeconds.load();
    if (silentAt >= 0.0 && RunSeconds() >= silentAt)
        return false;
    int32_t left = answersLeft.load();
    for (;;)
    {
        // A negative count means no limit and is not counted down.
        if (left < 0)
            return true;
        if (left == 0)
            return false;
        // A failed exchange reloads left and the loop judges it afresh. With one answer left and
        // two threads asking, one changes 1 to 0 and gets true, the other then sees 0 and gets
        // false.
        if (answersLeft.compare_exchange_weak(left, left - 1))
            return true;
    }
}

void ScriptedDevice::SetAutoID(int32_t channel, int32_t autoID)
{
    std::unique_lock<std::recursive_mutex> lock = LockChannels();
    // A channel not yet in the map is created here with default values.
    channels[channel].autoID = autoID;
}

int64_t ScriptedDevice::NowMicroseconds() const
{
    return clock != nullptr ? clock->Microseconds() : GetClockMicroseconds();
}

// Counted from the opening, not from StartSampling; live values use this time, while sampled rows
// use their own.
double ScriptedDevice::RunSeconds() const { return double(NowMicroseconds() - fOpenedAt.load()) / 1e6; }

void ScriptedDevice::StartSampling(double period)
{
    fSamplePeriod = period;
    fSamplingStart = NowMicroseconds();
    fRowsTaken = 0;
}

bool ScriptedDevice::TakeDueRows(const std::vector<int32_t>& channelOrder, std::vector<double>* rows)
{
    // Cleared before the silence test, so a false answer leaves no rows of an earlier pass behind.
    // The exchange is spent even when no row turns out to be due.
    rows->clear();
    if (!Answers())
        return false;
    const double period = fSamplePeriod.load();
    if (period <= 0.0)
        return true;
    const double delay = double(synchronizationDelay) / 1000.0;
    // Time since the first row was measured; negative while the start delay still runs. With a
    // period of 0.1 s and a delay of 50 ms, 0.35 s after the start gives 0.30 s, so rows 0 to 3
    // are due: floor(3) + 1 = 4.
    const double elapsed = double(NowMicroseconds() - fSamplingStart.load()) / 1e6 - delay;
    if (elapsed < 0.0)
        return true;
    // Row k is due at k x period; the small margin keeps a row due exactly
    // on the clock from being lost to rounding.
    const int64_t due = int64_t(std::floor(elapsed / period + 1e-9)) + 1;
    std::unique_lock<std::recursive_mutex> lock = LockChannels();
    for (int64_t k = fRowsTaken.load(); k < due; ++k)
    {
        // The stamp leaves the start delay out, but the channels are measured at delay + t. With a
        // delay of 50 ms, row 0 is stamped 0 and holds the values at 0.05 s.
        const double t = double(k) * period;
        if (timeStamps == kAbsoluteTimeStamps)
            rows->push_back(t);
        else if (timeStamps == kDeltaTimeStamps)
            rows->push_back(period);
        for (int32_t channel : channelOrder)
        {
            // A channel the device lacks gives NaN, so each row keeps its full length and the
            // later values stay in their places.
            auto found = channels.find(channel);
            rows->push_back(found != channels.end() ? found->second.RawAt(delay + t)
                                                    : std::numeric_limits<double>::quiet_NaN());
        }
    }
    // The larger value is kept, so a due count below the rows already taken cannot make them due a
    // second time.
    fRowsTaken = std::max(due, fRowsTaken.load());
    return true;
}

void ScriptedDevice::HoldLockOnAnotherThread()
{
    HoldLockOnAnotherThread([] { return false; });
}

void ScriptedDevice::HoldLockOnAnotherThread(const std::function<bool()>& release)
{
    // An earlier holder is joined first, since assigning over a joinable std::thread ends the
    // program. The caller must own the device lock at this point, because the next step gives it
    // up.
    JoinLockHolder();
    UnlockIO();
    std::atomic<bool> taken{false};
    fLockHolder = std::thread([this, release, &taken] {
        const bool locked = LockIO(1000);
        // Set even when the lock was not obtained, or the caller would wait below without end. It
        // is the thread's last use of the caller's local variable.
        taken = true;
        while (!fReleaseHeldLock.load() && !release())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (locked)
            UnlockIO();
    });
    // Returning only once the thread has reported keeps the captured local alive as long as it is
    // needed, and means the lock attempt is over when the test goes on.
    while (!taken.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ScriptedDevice::JoinLockHolder()
{
    // Without a holder the lock is left untouched, so calling this twice does not lock twice.
    if (!fLockHolder.joinable())
        return;
    fReleaseHeldLock = true;
    fLockHolder.join();
    // Reset after the join, or the next holder would let go at once.
    fReleaseHeldLock = false;
    // Needed also when release() ended the holder by itself: the lock is then free, but not yet
    // back with this thread.
    LockIO(1000);
}

int32_t ScriptedDevice::OSOpen(void*)
{
    ++openCalls;
    // Run time restarts with each opening, even one that openResult reports as failed.
    fOpenedAt = NowMicroseconds();
    return openResult;
}

int32_t ScriptedDevice::OSClose()
{
    ++closeCalls;
    return 0;
}

int32_t ScriptedDevice::OSBytesAvailable()
{
    std::lock_guard<std::mutex> lock(fScriptMutex);
    // Only what is left of the front step counts, not the whole script, and looking spends no
    // answer.
    return reads.empty() ? 0 : int32_t(reads.front().bytes.size());
}

int32_t ScriptedDevice::OSRead(uint8_t* buffer, int32_t* count, int32_t)
{
    std::lock_guard<std::mutex> lock(fScriptMutex);
    ++readCalls;
    readTimeOuts.push_back(GetTimeOut());
    // The wanted size is saved before count is cleared for the early return; a negative size
    // counts as zero.
    const int32_t wanted = std::max(*count, 0);
    *count = 0;
    // Answers is asked first, so a read with an empty script also spends an exchange. The clock
    // does not move on this path.
    if (!Answers() || reads.empty())
        return emptyReadResult;
    ReadStep& step = reads.front();
    // The full time is taken by each read, not shared out over the step. A step of 5 bytes and 10
    // ms read 2 bytes at a time takes three reads and 30 ms.
    if (clock != nullptr)
        clock->AdvanceMilliseconds(step.milliseconds);
    const int32_t taken = std::min<int32_t>(wanted, int32_t(step.bytes.size()));
    if (taken > 0)
        std::memcpy(buffer, step.bytes.data(), size_t(taken));
    *count = taken;
    // Copied out because step refers into the queue and pop_front may destroy it.
    const int32_t result = step.result;
    step.bytes.erase(step.bytes.begin(), step.bytes.begin() + taken);
    if (step.bytes.empty())
        reads.pop_front();
    return result;
}

int32_t ScriptedDevice::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    std::lock_guard<std::mutex> lock(fScriptMutex);
    // A scripted failure is tested first and spends no answer. With writeFailures 2 and
    // answersLeft 1, two writes fail, the third succeeds and the fourth meets silence.
    if (writeFailures > 0 || !Answers())
    {
        if (writeFailures > 0)
            --writeFailures;
        *count = 0;
        return -1;
    }
    written.insert(written.end(), bytes, bytes + *count);
    return 0;
}

int32_t ScriptedDevice::OSClearIO()
{
    std::lock_guard<std::mutex> lock(fScriptMutex);
    // Drops the unread script steps; the record of written bytes stays.
    reads.clear();
    return 0;
}

// --- ScriptedSource --------------------------------------------------------------------

ScriptedSource::ScriptedSource(int type, GStdObject* parent) : GMBLSource(type, parent) {}

ScriptedSource::~ScriptedSource() = default;

// Null both without a device and with a device of another class, so callers test one thing.
ScriptedDevice* ScriptedSource::Device() const { return dynamic_cast<ScriptedDevice*>(GetDevice()); }

int32_t ScriptedSource::AttachDevice(ScriptedDevice* device)
{
    SetDevice(device);
    SetPortRef(device->GetPortRef());
    return OpenDevice(device->GetPortRef());
}

double ScriptedSource::GetMinimumSamplePeriod()
{
    ScriptedDevice* device = Device();
    return device != nullptr ? device->fastestPeriod : fastestPeriod;
}

void ScriptedSource::MBLCreateCollectHandler() { SetCollectHandler(new ScriptedCollectHandler(this)); }

int32_t ScriptedSource::GetSynchronizationDelay()
{
    ScriptedDevice* device = Device();
    return device != nullptr ? device->synchronizationDelay : 0;
}

double ScriptedSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    // Zero counts as set. Otherwise a record asking for 0.01 s with a fastest period of 0.05 s
    // gets 0.05 s, and one asking for 0.5 s keeps it.
    if (collectionPeriod >= 0.0)
        return collectionPeriod;
    return std::max(record.DeltaT, GetMinimumSamplePeriod());
}

int32_t ScriptedSource::MBLTestConnection()
{
    ScriptedDevice* device = Device();
    if (device == nullptr || !device->IsOpen() || !device->Answers())
        return -1;
    // A device that answers reports its firmware version.
    SetVersionNumber(device->firmwareVersion);
    return 0;
}

void ScriptedSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool)
{
    ScriptedDevice* device = Device();
    if (values == nullptr || device == nullptr)
        return;
    // QueryChannelForID takes this lock again on the same thread, which works because the mutex is
    // recursive.
    std::unique_lock<std::recursive_mutex> lock = device->LockChannels();
    for (const auto& entry : device->channels)
    {
        AutoIDValue value;
        value.channel = entry.first;
        int32_t id = 0;
        // Each channel spends one exchange. If the device falls silent part way, the remaining
        // channels are still listed, with the default autoID.
        if (QueryChannelForID(entry.first, &id) != 0)
            value.autoID = id;
        values->push_back(value);
    }
}

int32_t ScriptedSource::QueryChannelForID(int32_t channel, int32_t* sensorID)
{
    ScriptedDevice* device = Device();
    // The answer is 1 for success and 0 for failure. The exchange is spent before the channel is
    // looked up, so an unknown channel costs one too.
    if (device == nullptr || sensorID == nullptr || !device->IsOpen() || !device->Answers())
        return 0;
    std::unique_lock<std::recursive_mutex> lock = device->LockChannels();
    auto found = device->channels.find(channel);
    if (found == device->channels.end())
        return 0;
    *sensorID = found->second.autoID;
    return 1;
}

int32_t ScriptedSource::QueryForLiveData(int32_t channel, double* value)
{
    ScriptedDevice* device = Device();
    // Counted before the checks, so refused queries show up as well.
    if (device != nullptr)
        ++device->liveQueries;
    if (device == nullptr || value == nullptr || !device->IsOpen() || !device->Answers())
        return 0;
    std::unique_lock<std::recursive_mutex> lock = device->LockChannels();
    auto found = device->channels.find(channel);
    if (found == device->channels.end())
        return 0;
    *value = found->second.RawAt(device->RunSeconds());
    return 1;
}

void ScriptedSource::CheckRemoteDataAvailable()
{
    ++remoteChecks;
    ScriptedDevice* device = Device();
    remoteDataAvailable = device != nullptr && !device->loggedData.empty();
    remoteDataChecked = true;
}

cppstring ScriptedSource::GetFirmwareFilePattern() { return firmwarePattern; }

void ScriptedSource::DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* errorText)
{
    ++remoteRetrievals;
    ScriptedDevice* device = Device();
    // The outcomes are tried in order: an error text wins over a delivered document, and a
    // document over the logged data.
    if (!retrieveError.empty())
    {
        *errorText = retrieveError;
        return;
    }
    RemoteRunData run;
    if (!deliveredDocument.empty())
    {
        run.documentFile = GFileRef(deliveredDocument, 0);
        runs->push_back(run);
        return;
    }
    if (device == nullptr || device->loggedData.empty())
        return;
    run.values = device->loggedData;
    run.comment = device->loggedComment;
    run.startTime = device->loggedStartTime;
    // One stream serves all columns, each read going on where the last one stopped.
    std::wistringstream stored(device->loggedColumnText);
    for (size_t i = 0; i < run.values.size(); ++i)
    {
        RemoteColumnInfo info;
        // An empty text is no error: each column gets a default description and the naming further
        // down has nothing to add.
        if (!device->loggedColumnText.empty() && !ReadRemoteColumnInfo(stored, info))
        {
            *errorText = GetStringByKey(L"IDSX_REMOTE_COLUMN_INFO_UNREADABLE");
            // Descriptions already read are dropped too, so the run does not mix stored and plain
            // columns. Three value vectors become Time, Channel 1 and Channel 2, and the run is
            // delivered along with the error text.
            run.columns.clear();
            break;
        }
        run.columns.push_back(info);
    }
    // Without readable descriptions the raw values keep plain columns.
    if (run.columns.size() < run.values.size())
        for (size_t i = run.columns.size(); i < run.values.size(); ++i)
        {
            RemoteColumnInfo info;
            info.name = i == 0 ? cppstring(L"Time") : L"Channel " + ConvertLongToString(int32_t(i));
            info.isTime = info.isIndependent = i == 0;
            info.isDependent = i != 0;
            run.columns.push_back(info);
        }
    runs->push_back(run);
}

void ScriptedSource::ClearRemoteData()
{
    ++remoteClears;
    // Only the values go; the stored comment, column text and start time stay on the device.
    if (ScriptedDevice* device = Device())
        device->loggedData.clear();
    remoteDataAvailable = false;
}

// --- ScriptedCollectHandler ---------------------------------------------------------------

ScriptedCollectHandler::ScriptedCollectHandler(GMBLSource* source) : GMBLCollectHandler(source) {}

int32_t ScriptedCollectHandler::PrepareForStart()
{
    const int32_t prepared = GMBLCollectHandler::PrepareForStart();
    // Only -1 is a failure; another answer of the base is handed on once the thread has started.
    if (prepared == -1)
        return -1;
    // Reset before the thread starts, or it could wipe out the clock of the first pass.
    fLastPassClock = -1;
    return StartRetrievalThread(false) ? prepared : -1;
}

int32_t ScriptedCollectHandler::DoRetrieveData()
{
    auto* source = dynamic_cast<ScriptedSource*>(fSource);
    ScriptedDevice* device = source != nullptr ? source->Device() : nullptr;
    if (device == nullptr || !device->IsOpen())
    {
        ++fFailedPasses;
        if (fSource != nullptr)
            fSource->HandleTroubleCommunicating();
        return -1;
    }
    GMBLBrain* coordinator = GetMBLBrain(false);
    // Counting replaces sampling altogether: this path returns before StartSampling, the deferred
    // commands and the update of fLastPassClock.
    if (device->countsEvents && coordinator != nullptr &&
        coordinator->GetCollectionRecord().UserCollectMode == kCollectModeDigitalEvents)
        return TakeCounts(device);
    if (!fRetrievalStarted)
    {
        // Sampling starts in the thread's first pass rather than in PrepareForStart, so row 0 is
        // timed from when the thread really runs.
        device->StartSampling(fDeltaT);
        fRetrievalStarted = true;
    }
    SendDeferredCommands();
    // Built in the order of fCollectSensors, on which the calibration below relies to match each
    // value with its sensor.
    fChannels.clear();
    for (const GMBLSensor* sensor : fCollectSensors)
        fChannels.push_back(sensor->channelIndex);
    // Read before the rows are taken, so a clock moved during the pass cannot claim rows that were
    // not yet due.
    const int64_t passClock = device->clock != nullptr ? device->clock->Microseconds() : GetClockMicroseconds();
    if (!device->TakeDueRows(fChannels, &fRows))
    {
        ++fFailedPasses;
        fSource->HandleTroubleCommunicating();
        return -1;
    }
    const bool hasTime = device->timeStamps != ScriptedDevice::kNoTimeStamps;
    const size_t rowLength = fCollectSensors.size() + (hasTime ? 1 : 0);
    if (rowLength > 0 && !fRows.empty())
    {
        // Calibrated in place: the time stamp stays, each raw value becomes
        // its sensor's reading.
        const size_t first = hasTime ? 1 : 0;
        // With time stamps and two sensors a row has 3 values, and those at row + 1 and row + 2
        // are calibrated.
        for (size_t row = 0; row + rowLength <= fRows.size(); row += rowLength)
            for (size_t i = 0; i < fCollectSensors.size(); ++i)
                fRows[row + first + i] = fCollectSensors[i]->CalibrateValue(fRows[row + first + i]);
        // Batches no longer than the pending ring holds.
        size_t rowsPerBatch = GetPendingCapacity() / rowLength;
        // One row below the capacity, but at least one row. A capacity of 100 with 3 values per
        // row gives 33, so 32 rows or 96 values go in a batch, and no batch splits a row.
        rowsPerBatch = rowsPerBatch > 1 ? rowsPerBatch - 1 : 1;
        const size_t batch = rowsPerBatch * rowLength;
        for (size_t from = 0; from < fRows.size(); from += batch)
        {
            const size_t to = std::min(fRows.size(), from + batch);
            fPoints.assign(fRows.begin() + std::ptrdiff_t(from), fRows.begin() + std::ptrdiff_t(to));
            DoProcessMultiplePoints(fPoints, hasTime, device->timeStamps == ScriptedDevice::kDeltaTimeStamps);
        }
    }
    // Stored after the points are processed, so whoever sees a new value here knows that the pass
    // has handed its rows on.
    fLastPassClock = passClock;
    return 0;
}

int32_t ScriptedCollectHandler::TakeCounts(ScriptedDevice* device)
{
    if (!device->Answers())
    {
        ++fFailedPasses;
        fSource->HandleTroubleCommunicating();
        return -1;
    }
    // Taken and zeroed in one step, so counts queued by another thread meanwhile wait for the next
    // pass.
    const int32_t counts = device->countsDue.exchange(0);
    if (counts > 0)
    {
        StLockSharedData lock(this, 1000);
        if (!lock.locked)
        {
            // Added back rather than assigned, since new counts may have arrived. The pass is not
            // a failure; the next one tries again.
            device->countsDue += counts;
            return 0;
        }
        // Each count is stored as its running number: a list of 3 values with 2 counts due gets 4
        // and 5.
        for (SharedDataElement& element : SharedData())
            for (int32_t i = 0; i < counts; ++i)
                element.Values.push_back(double(element.Values.size() + 1));
        // Raised after the lists have grown, so a test that waits for this number finds the rows
        // stored.
        device->countsTaken += counts;
    }
    return 0;
}

void MakeScriptedRunColumns(ScriptedSource* source)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || source == nullptr)
        return;
    GDataSet* latest = coordinator->FindOrCreateLatestDataSet();
    if (latest->GetTimeColumnID() == 0)
    {
        GColumn* time = latest->NewColumn(L"Time");
        time->SetName(L"Time", false);
        time->userCreated = false;
        time->matchTag = L"Time";
    }
    for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, source->GetID()))
    {
        // A sensor whose first column is in the latest run keeps it, so a second call adds no
        // duplicates. A column that belongs to another run is not found here and gets a successor.
        if (!sensor->columns.empty() && latest->GetColumn(sensor->columns.front().columnID) != nullptr)
            continue;
        const cppstring name = sensor->sensorRecord.IDName + L" " + ConvertLongToString(sensor->channelIndex);
        GColumn* column = latest->NewColumn(name);
        column->SetName(name, false);
        column->userCreated = false;
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        column->SetDataSourceID(source->GetID());
        sensor->SetSensorColumnIDs({column->GetID()});
    }
}

bool StartScriptedRun(ScriptedSource* source)
{
    if (source == nullptr)
        return false;
    MakeScriptedRunColumns(source);
    // A handler derived from ScriptedCollectHandler passes the cast and is kept; another kind, or
    // none, is replaced.
    if (dynamic_cast<ScriptedCollectHandler*>(source->GetCollectHandler()) == nullptr)
        source->MBLCreateCollectHandler();
    // Fetched only now, because the step above may have put a new handler in place of the old one.
    GMBLCollectHandler* handler = source->GetCollectHandler();
    handler->SetStartTime(0.0);
    if (source->MBLPrepareForStart() == -1)
        return false;
    // The order matters: columns and handler exist before preparing, and preparing, which starts
    // the thread, comes before the synchronized start and MBLStartCollection.
    handler->SynchronizedStart();
    handler->SynchronizedStartCleanup();
    if (source->MBLStartCollection() == -1)
        return false;
    return source->IsCollecting();
}

// --- ScopedScriptedSourceClass ------------------------------------------------------------

ScopedScriptedSourceClass::ScopedScriptedSourceClass(int type, int elementTag) : fType(type)
{
    // Copied, because the registration below takes the place of this entry. Without a former class
    // fFormer stays default-made apart from its type, and that entry is what the destructor
    // registers.
    if (const GSourceClass* former = FindSourceClassByType(type))
        fFormer = *former;
    fFormer.type = type;
    GSourceClass scripted;
    scripted.type = type;
    scripted.elementTag = elementTag;
    scripted.device = true;
    // The type is captured by value, since the function is called long after the constructor's
    // argument is gone.
    scripted.create = [type](GStdObject* parent) -> GDataSource* { return new ScriptedSource(type, parent); };
    RegisterSourceClass(scripted);
}

// Objects for the same type must end in the reverse order of their making, or an inner one would
// put a scripted class back after the outer one has restored the original.
ScopedScriptedSourceClass::~ScopedScriptedSourceClass() { RegisterSourceClass(fFormer); }
