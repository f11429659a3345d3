// The interface box's non-real-time collect handler: the box samples a fast
// run into its own memory; once the run is complete the worker fetches it
// column by column and hands every column to the shared lists at once.  A
// column the box sends short or not at all is kept as it came, the missing
// points empty, and the person is told which sensor lacks data.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLTessoraNRTMultiQuery;

class GMBLCollectHandlerNRT : public GMBLCollectHandlerTessora
{
public:
    // How long the repeat requests wait for the worker, in steps (ms).
    static constexpr int32_t kRepeatWaitMs = 3000;
    static constexpr int32_t kRepeatStepMs = 10;
    // The lock FinishRetrieval waits for (ms).
    static constexpr int32_t kFinishLockMs = 100;
    // After the run's length, before its first column is asked for (ms).
    static constexpr int32_t kRunEndMarginMs = 50;
    // At Stop: the longest wait for the box's next byte or column (ms).
    static constexpr int32_t kStopFetchSilenceMs = 1500;

    explicit GMBLCollectHandlerNRT(GMBLSource* source);
    ~GMBLCollectHandlerNRT() override;

    // A keyboard-triggered time-based run is refused; nothing else here.
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override;
    // Builds the start command (not sent), the query and the stored-data
    // mode, then the worker; -1 without an open device or when the run's
    // columns cannot fit the stream buffer, before anything is sent.
    int32_t PrepareForStart() override;
    // A run the box has not sent yet is fetched first, as far as the box
    // sampled it (FetchRunAtStop); the run is then stopped as any other,
    // and a sensor no longer on its channel is told.
    void StopCollection() override;
    // Sends the pending start command, then takes in stored columns; the
    // whole run goes to the shared lists once every column has come.
    int32_t DoRetrieveData() override;
    // A repeat run: a new query and "s{3,-1}\r" armed for the next pass.
    void DoThreadRestart() override;
    void RepeatStop() override;
    int32_t RepeatStart1() override;
    void RepeatStart2() override;
    int32_t IsDataReady() override;
    // 0 while columns are missing; -1 when the lock was missed (the
    // columns are kept); else the run stored, 0.  A run of which no point
    // came reports the box lost; one with columns short or left out is
    // stored with their missing points empty, and one message names them.
    int32_t FinishRetrieval() override;
    // Until the run has come from the box: its data, still in the box, are
    // lost with it.
    const wchar_t* LostDuringCollectionKey() const override;

    const std::vector<std::vector<double>>& GetRetrievedColumns() const { return fRetrievedColumns; }
    GMBLTessoraNRTMultiQuery* GetStoredDataQuery() const { return fStoredDataQuery.get(); }
    int32_t GetNumColumns() const { return fNumColumns; }
    uint32_t GetNumPoints() const { return fNumPoints; }
    uint32_t GetPointsBeforeTrigger() const { return fPointsBeforeTrigger; }
    const std::string& GetStartCommand() const { return fStartCommand; }

private:
    // The new query in binary mode, the motion detectors' undersampling
    // and the device in stored-data mode.
    void MakeQuery(bool undersample, int32_t factor);
    // A fetch that stops (nothing more after the run's length, or in the
    // middle of a column) for the silence time-out reports the box lost;
    // a triggered run waits for its first byte as long as it takes.
    void WatchForSilence();
    // Waits in steps until the worker took the start (or stop) request;
    // false after the time-out.
    bool WaitForWorker(bool start);
    // The message naming the sensors whose columns came short or not at
    // all (empty when every column came whole).
    cppstring DescribeMissingPoints() const;
    // Main thread, at Stop, the worker ended: the box's run, complete or
    // ended early by the stop, fetched into the shared lists; when the box
    // sends none of it the person is told the run in the box is lost.
    void FetchRunAtStop();

    std::vector<std::vector<double>> fRetrievedColumns;
    std::unique_ptr<GMBLTessoraNRTMultiQuery> fStoredDataQuery;
    int32_t fNumColumns = 0;
    uint32_t fNumPoints = 0;
    uint32_t fPointsBeforeTrigger = 0;
    bool fTriggered = false;
    // The fetch's columns and bytes when it last moved (-1: not yet looked
    // at, -2: a triggered run before its first byte), and when.
    int64_t fProgress = -1;
    uint32_t fLastProgressMs = 0;
    // The run's points have been handed to the shared lists.
    std::atomic<bool> fRunDelivered{false};
};
