// The collection engine of one device source: it runs a collection or a
// live readout on a worker thread and hands the points to the main thread
// through per-column shared lists guarded by a recursive mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "core/collection/GRunSensorWatch.h"
#include "core/devices/GWorkerDeviceLock.h"
#include "core/foundation/cppstring.h"
#include "core/objects/GTLXThread.h"

class GMBLSource;
class GMBLSensor;
class GCollectionRecord;

// One column's shared point list.
struct SharedDataElement
{
    // Appended by the worker, taken out by the main thread; during live
    // readouts the single newest calibrated reading.
    std::vector<double> Values;
    std::vector<double> SpareValues;
    double LatestValue = std::numeric_limits<double>::quiet_NaN();
    double LiveRawValue = 0.0;
    int32_t ColumnID = 0;
    // 0 for the time (or wavelength) element.
    int32_t SensorChannel = 0;
};

class GMBLCollectHandler
{
public:
    explicit GMBLCollectHandler(GMBLSource* source);
    virtual ~GMBLCollectHandler();
    GMBLCollectHandler(const GMBLCollectHandler&) = delete;
    GMBLCollectHandler& operator=(const GMBLCollectHandler&) = delete;

    // --- Virtual operations ---------------------------------------------------
    virtual void SetRunFinished(bool finished);
    // The coordinator's collection record's NumSamples.
    virtual uint32_t GetNumSamplesToCollect();
    virtual bool HasCountingSensor();
    virtual bool IsCountingInEventMode();
    // Configuration checks; an empty text when the record suits the handler.
    virtual cppstring CheckConfigForCollect(const GCollectionRecord& record);
    virtual cppstring CheckDigitalConfigForCollect(const GCollectionRecord& record);
    // Whether the sensor counts over time, which an events run refuses.
    virtual bool CountsOverTime(const GMBLSensor* sensor) const;
    // Readies a run; 0 on success, -1 refused.
    virtual int32_t PrepareForStart();
    virtual void StartCollection();
    // Ends the run, empties the lists and sends the deferred commands.
    virtual void StopCollection();
    // A stop of several sources at once, before each one's StopCollection:
    // the collection worker asked to end, without a wait; then
    // StopWorkerAhead joins it (true), after which the caller sends the
    // device its stop (the source's SendStopAhead).  Nothing, and false,
    // while no collection worker runs.
    void RequestWorkerStop();
    bool StopWorkerAhead();
    virtual int32_t DoLiveReadout();
    virtual void StartLiveReadouts();
    virtual void StopLiveReadouts();
    // One retrieval pass on the worker; -1 ends the thread.
    virtual int32_t DoRetrieveData();
    virtual void DoThreadRestart();
    virtual void DoThreadStop();
    virtual void RepeatStop();
    virtual int32_t RepeatStart1();
    virtual void RepeatStart2();
    // Must be overridden where it is called (asserts).
    virtual double GetRealDeltaT();
    virtual bool NeedsRestartAroundCommands();
    virtual void SynchronizedStart();
    virtual void SynchronizedStartCleanup();
    virtual void FinishAfterStop();
    // Main thread, at a run's stop: the worker joined, the device not yet
    // stopped by the source: the rows the device still holds for the run go
    // to the lists before that stop clears them.  Nothing by default.
    virtual void TakeRowsLeftOnDevice();
    virtual cppstring CheckDigitalTimeBasedConfig(const GCollectionRecord& record);
    // ClearSharedData, then the record's time unit.
    virtual void ResetSharedData();
    virtual int32_t IsDataReady();
    virtual int32_t FinishRetrieval();
    virtual int32_t ServiceDelayedQueries();
    virtual bool IgnoresSynchronizationDelay();
    // The key of the message telling that the device was lost during a
    // collection (the device's name for IDSX_DEVICE_LOST_DURING_COLLECTION_SUB).
    virtual const wchar_t* LostDuringCollectionKey() const;
    // The worker found the device lost during the last run.
    virtual bool WasLostDuringLastRun() const { return false; }
    // The source's analog-like, digital-input and collected sensors.
    virtual void UpdateSensorLists();
    // The decimals of the run's time unit that times of events between the
    // samples carry (the resolution of their clock); -1 for a run whose rows
    // are at its sample times only.
    int32_t GetEventTimePlaces() const { return fEventTimePlaces.load(); }
    // The three lists: the source's sensors of the two kinds of the
    // coordinator's lists, and every input.
    void FillSensorLists(int analogKind, int digitalKind);

    // --- Shared lists ---------------------------------------------------------
    // ms >= 0: up to ms + 1 tries 1 ms apart; ms < 0: traces, then waits
    // without limit.  True when the calling thread holds the lock.
    bool LockSharedData(int32_t ms);
    void UnlockSharedData();
    // Empties every element's values (elements and their fields stay);
    // waits up to 1000 ms for the lock, traces when it cannot be taken.
    void ClearSharedData();
    // The first element serving the sensor's channel; the caller holds the lock.
    bool GetSharedDataForSensor(const GMBLSensor* sensor, SharedDataElement** element);
    // The elements; the caller holds the lock.
    std::vector<SharedDataElement>& SharedData() { return fSharedData; }

    // --- Deferred commands ----------------------------------------------------
    bool LockDeferredCommands(int32_t ms);
    void UnlockDeferredCommands();
    // Queues a command with its wait after sending; dropped when the list
    // stays locked for 100 ms.
    void AddDeferredCommand(const std::string& bytes, int32_t waitMs);
    // Sends the queued commands in order, outside the lock; a command queued
    // meanwhile waits for the next call.
    void SendDeferredCommands();
    // Commands still queued (takes the lock; 0 when it cannot).
    size_t DeferredCommandCount();

    // --- Point processing (GMBLCollectHandlerPoints.cpp) -------------------------
    // Rebuilds the lists: the latest data set's "Wavelength" or time column
    // first (channel 0), then each collected sensor's first column.
    void MakeSharedData();
    // Finds the trigger sensor and sizes the pending ring.
    void SizePendingData();
    // The start of a run read from the source's serial device: false when
    // the source has no port or no open device; else the base preparation,
    // the lists and the device's input cleared and the ring sized.
    bool PrepareSerialRun();
    // Worker: whole rows of values (a time first when hasTime; an increment
    // to the running time when timeIsDelta), one per collected sensor.
    // Drops leading rows, waits for the trigger, stamps times, thins and
    // appends to the lists.  Always 0.
    int32_t DoProcessMultiplePoints(const std::vector<double>& points, bool hasTime, bool timeIsDelta);
    // Worker, after each pass, and the main thread once the worker has
    // stopped: rows that a busy lock held back in the ring go to the lists,
    // even when no further batch comes.
    void FlushWaitingRows();
    // One value of the one collected sensor, without a time.
    void ProcessOnePoint(double value);
    // One vector per row position (a time vector first when hasTime), all
    // as long as the first.
    void ProcessChannelVectors(const std::vector<std::vector<double>>& channels, bool hasTime, bool timeIsDelta);
    // The pending ring of values (oldest first).
    bool AppendToPendingData(const std::vector<double>& points, size_t rowLength);
    size_t GetNumPendingPoints() const;
    double GetPendingPoint(size_t position) const;
    void ClearPendingData();
    // count -1: up to the newest value.
    void GetPointsFromPendingData(std::vector<double>* out, size_t from, int64_t count) const;
    size_t GetPendingCapacity() const { return fPendingData.size(); }
    // Type 0 rising, 1 falling; false unless both values are finite.
    static bool IsTriggerCrossing(int32_t type, double previous, double current, double level);
    // Main thread: the worker keeps only the values of that parity (0: the
    // first, third ...) of those still waiting, then stores every second row.
    void RequestThinning(uint8_t parity);
    bool IsThinningRequested() const { return fThinRequest.load(); }
    int32_t GetKeepEvery() const { return fKeepEvery; }
    int32_t GetRowsToDrop() const { return fRowsToDrop; }
    int32_t GetNumSensors() const { return fNumSensors; }
    double GetDeltaT() const { return fDeltaT; }
    bool HasTimeElement() const { return fHasTimeElement; }
    int32_t GetTriggerSensorIndex() const { return fTriggerSensorIndex; }

private:
    // Main thread, before the run: the rows this source records before the
    // slowest source of the run begins.
    int32_t RowsBeforeSlowestSource();
    // Worker, under the lock: halves the values still waiting in the lists.
    void ThinWaitingValues();
    // Worker: the ring position of the first row of the unsearched rows
    // whose trigger sensor crosses the level, or -1.
    int64_t FindTriggerRow(size_t rowLength, size_t preTriggerValues, bool hasTime, int32_t type, double level) const;
    // Worker, under the lock: moves the pending rows into the lists, from
    // the pre-trigger window's first row on the first store after a trigger.
    void StoreRows(size_t rowLength, bool hasTime, bool timeIsDelta, bool sampleAtZeroDropped, double preTriggerTime,
                   double triggerTime);
    // 1 when the lists start with a time (or wavelength) element.
    size_t fSensorElementOffset = 0;
    // Values at the end of the ring that no trigger search has seen yet.
    size_t fUnsearchedValues = 0;
    // Rows taken into the ring since PrepareForStart; the trigger time
    // counts rows from the first of them.
    int64_t fRowsReceived = 0;
    std::vector<double> fStagedValues;
    // The row layout of rows waiting for the lists; 0: none wait.
    size_t fWaitingRowLength = 0;
    bool fWaitingHasTime = false;
    bool fWaitingTimeIsDelta = false;

public:

    // --- Retrieval thread and live readouts (GMBLCollectHandlerThread.cpp) -------
    // Makes the thread object (a collection thread, or a live-readout thread
    // when live), hands the device lock to it and starts it; waits until the
    // thread's begin check has taken the device lock.  True when the thread
    // runs and holds the device (or the source has none).  A thread that
    // could not get the device within kRetrievalLockWaitMilliseconds is
    // joined at once, the source reports trouble, and the answer is false.
    // While a thread still runs, a second call only answers true; a thread
    // that has ended is stopped first and a new one made.
    bool StartRetrievalThread(bool live);
    // Quits and joins the thread and takes the device lock back (waiting up
    // to kRetrievalLockWaitMilliseconds; trouble when it cannot); clears the
    // running flags and the coordinator's waiting-for-trigger flag.
    void StopRetrievalThread();
    // Worker, during live readouts: raises AutoIDChanged when the channels'
    // auto-ID values differ from the source's copy.
    void CheckAutoIDValues();
    // Main thread: moves a raised AutoIDChanged into *changed when that is
    // given and false.
    void TakeAutoIDChangedFlag(bool* changed);
    // Worker, during a run: whole rows of values (a time first when
    // hasTime), each collected sensor's value at firstSensor on, go to
    // DoProcessMultiplePoints once the source has told which sensors the
    // channels hold, asked after the rows came (every few passes).  A sensor not on its channel
    // at that look and the one before gets empty cells in them; a channel
    // holding another sensor than at the run's first look is reported to the
    // coordinator, once a run.  A source that cannot tell gets its rows in at
    // once.  Always 0.
    int32_t ProcessRowsOfRunSensors(const std::vector<double>& rows, size_t rowLength, size_t firstSensor,
                                    bool hasTime, bool timeIsDelta);
    // Main thread, the worker ended: the rows still waiting for a look go in,
    // as the last look and the answer after the run (fSensorsAfterRun, when
    // the handler got one) both find the sensors.
    void ProcessRowsWaitingForLook();
    // The worker's side of the device hand-over (the thread's begin and end
    // checks): the begin check's wait, and the release at the end.
    void TakeDeviceOnWorker();
    bool ReleaseDeviceOnWorker();
    // The worker may use the device: it holds its lock, or there is none.
    bool WorkerHasDevice() const;
    // Also while a worker stopped ahead of the run's stop waits for
    // StopCollection: the run is not over yet.
    bool IsCollectThreadRunning() const { return fCollectThreadRunning.load() || fWorkerStoppedAhead.load(); }
    bool IsLiveThreadRunning() const { return fLiveThreadRunning.load(); }
    bool IsAutoIDChanged() const { return fAutoIDChanged.load(); }
    bool IsStartRequested() const { return fStartRequested.load(); }
    bool IsStopLiveRequested() const { return fStopLiveRequested.load(); }
    // Asks a running live-readout thread to end its pass early, so that the
    // threads of several sources wind down together before each is stopped.
    void RequestLiveStop()
    {
        if (fLiveThreadRunning.load())
            fStopLiveRequested = true;
    }
    GTLXThread* GetThread() const { return fThread; }
    // Worker: the thread is asked to quit, or the live readouts to end.
    bool IsStopWanted() const { return fStopLiveRequested.load() || (fThread != nullptr && fThread->ShouldQuit()); }
    // Set at the end of a run the main thread detected.
    void SetStartedFlag(bool started) { fStartedFlag = started; }
    bool GetStartedFlag() const { return fStartedFlag; }

    // --- Thread requests (a thread object must exist) --------------------------
    void SetThreadStart();
    void SetThreadStop();
    bool IsThreadStart() const;
    bool IsThreadStop() const;

    // --- Members the source and the coordinator read ---------------------------
    GMBLSource* GetSource() const { return fSource; }
    bool IsRunFinished() const { return fRunFinished.load(); }
    bool AreLiveReadoutsOn() const { return fLiveReadoutsOn.load(); }
    int32_t GetTimeUnit() const { return fTimeUnit; }
    double GetStartTime() const { return fStartTime; }
    void SetStartTime(double seconds) { fStartTime = seconds; }
    const std::vector<GMBLSensor*>& GetAnalogSensors() const { return fAnalogSensors; }
    const std::vector<GMBLSensor*>& GetDigitalSensors() const { return fDigitalSensors; }
    const std::vector<GMBLSensor*>& GetCollectSensors() const { return fCollectSensors; }

protected:
    // Worker: the source asked which sensors the channels hold (its own
    // AskChannelIDsDuringRun by default); TakeChannelIDsDuringRun answers.
    virtual bool AskRunSensors(const std::vector<int32_t>& channels, bool* atOnce);
    // A channel found holding another sensor stops the run (the coordinator
    // told); else the run goes on with its cells empty.
    virtual bool StopsRunAtSensorChange() const { return true; }
    // Worker, as the source's answer comes in the stream of rows: it covers
    // the rows waiting and that many values of the rows not yet handed to
    // ProcessRowsOfRunSensors (those the device sent before it).
    void CoverRowsBeforeAnswer(size_t values)
    {
        fLookCovered = fLookRows.size() + values;
        fLookCoverTold = true;
    }
    // A message box posted for the main thread to show once the current
    // step (a stop, a pass) is over.
    static void PostMessageText(const cppstring& text);

    GMBLSource* fSource;
    std::atomic<bool> fCollectThreadRunning{false};
    std::atomic<bool> fLiveThreadRunning{false};
    GTLXThread* fThread = nullptr;
    // StopWorkerAhead ended the collection worker; StopCollection finishes.
    std::atomic<bool> fWorkerStoppedAhead{false};
    GTLXMutex fSharedDataMutex = nullptr;
    std::vector<SharedDataElement> fSharedData;
    int32_t fTimeUnit = 1;
    // The run's events are timed by a clock of this tick (s) in the time
    // unit; a tick of 0 or less: no event times.
    void SetEventTimeTick(double seconds, int32_t timeUnit);
    // Set as a run is prepared, read by the main thread as rows come.
    std::atomic<int32_t> fEventTimePlaces{-1};
    bool fHasTimeElement = true;
    std::string fStartCommand;
    GTLXMutex fDeferredCommandsMutex = nullptr;
    std::deque<std::string> fDeferredCommands;
    std::deque<int32_t> fDeferredCommandWaits;
    double fStartTime = 0.0;
    double fCurrentTime = 0.0;
    std::atomic<bool> fLiveReadoutsOn{false};
    int32_t fTriggerSensorIndex = -1;
    bool fRetrievalStarted = false;
    std::vector<double> fPendingData;
    size_t fPendingHead = 0;
    size_t fPendingTail = 0;
    GTLXMutex fPollingChangeMutex = nullptr;
    std::atomic<bool> fAutoIDChanged{false};
    double fDeltaT = 0.0;
    std::vector<GMBLSensor*> fAnalogSensors;
    std::vector<GMBLSensor*> fDigitalSensors;
    std::vector<GMBLSensor*> fCollectSensors;
    // The live-readout sensors, listed on the main thread when live
    // readouts start; the worker reads no coordinator or document list.
    std::vector<GMBLSensor*> fLiveSensors;
    bool fTriggerHandled = false;
    std::atomic<bool> fRunFinished{true};
    std::atomic<bool> fStartRequested{false};
    int32_t fRowsToDrop = 0;
    int32_t fNumSensors = 0;
    bool fFirstBatch = true;
    std::atomic<bool> fStopLiveRequested{false};
    std::atomic<bool> fThinRequest{false};
    std::atomic<uint8_t> fThinParity{0};
    int32_t fKeepEvery = 1;
    int32_t fKeepCountdown = 0;
    int64_t fFirstDataTimeMs = 0;
    bool fStartedFlag = false;
    GWorkerDeviceLock fDeviceLock;
    GRunSensorWatch fRunSensorWatch;
    bool fRunSensorChangeReported = false;
    // The auto-ID each collected sensor's channel answered after the run's
    // worker ended (kUnanswered: none; empty: not asked).
    std::vector<int32_t> fSensorsAfterRun;

private:
    // The look's answer (kUnanswered for each channel when none came) into
    // the watch.
    void NoteRunSensorLook(std::vector<int32_t> ids);
    // The first values waiting (whole rows) into the lists, the cells of
    // sensors not kept empty.
    void ProcessLookedRows(size_t values);
    // Looks in a row without an answer after which a run looks no more, and
    // how long an answer is awaited.
    static constexpr int32_t kMostUnansweredLooks = 3;
    static constexpr uint32_t kRunLookTimeoutMs = 1000;
    // A device whose answer comes in a later pass is asked when the run's
    // rows have moved on this long or after the most passes with rows
    // waiting (this many passes when rows carry no time), after this many
    // passes that brought no rows while rows wait, or this long after the
    // last question.
    static constexpr double kRunLookEveryRunSeconds = 0.25;
    static constexpr int32_t kRunLookMostPasses = 16;
    static constexpr int32_t kRunLookEveryPasses = 4;
    static constexpr uint32_t kRunLookEveryMs = 150;
    int32_t fRunSensorLooksUnanswered = 0;
    bool fRunLookOff = false;
    bool fRunLookAsked = false;
    bool fRunLookEverAsked = false;
    bool fRunLookAnswersAtOnce = false;
    int32_t fRunLookPasses = 0;
    int32_t fRunLookIdlePasses = 0;
    uint32_t fRunLookAskedMs = 0;
    // The run's time of the newest row, and at the last question.
    double fLookRunTime = 0.0;
    double fLookRunTimeAsked = 0.0;
    // The rows waiting for a look, the values of them the asked look covers,
    // and their layout.
    std::vector<double> fLookRows;
    size_t fLookCovered = 0;
    // Whether the stream told which rows the answer covers.  Else the values
    // at the front that came between a question and the pass after its
    // answer, open until that pass, and whether the looks around the answer
    // both found each sensor.
    bool fLookCoverTold = false;
    size_t fLookZone = 0;
    bool fLookZoneOpen = false;
    std::vector<bool> fLookZoneKeeps;
    size_t fLookRowLength = 0;
    size_t fLookFirstSensor = 0;
    bool fLookHasTime = false;
    bool fLookTimeIsDelta = false;
};

// How long the worker's begin check, and the main thread taking the device
// back, wait for the device lock (ms).
constexpr int32_t kRetrievalLockWaitMilliseconds = 1000;

// Scoped lock of a handler's shared lists; test `locked` before touching them.
class StLockSharedData
{
public:
    StLockSharedData(GMBLCollectHandler* handler, int32_t ms);
    StLockSharedData(GMBLCollectHandler& handler, int32_t ms) : StLockSharedData(&handler, ms) {}
    virtual ~StLockSharedData();
    StLockSharedData(const StLockSharedData&) = delete;
    StLockSharedData& operator=(const StLockSharedData&) = delete;

    bool locked = false;

private:
    GMBLCollectHandler* fHandler;
};
