// The interface box's digital real-time collect handler: photogates,
// counters and rotary sensors on the box's digital ports, alone or beside
// analog sensors, and the digital-events mode.  The worker reads one live
// record a sample period and, between them, asks the box for the events each
// digital channel stored (how many, then their values and times), telling
// replies from live records by their size.  Set-up and control in
// GMBLCollectHandlerDigitalRT.cpp, the worker's data path in
// GMBLCollectHandlerDigitalRTData.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GMBLCollectHandlerTessora.h"
#include "core/interfacebox/GMBLTessoraChannelCollector.h"

class GMBLRunningTime;
class GMBLMultiChannelQuery;

class GMBLCollectHandlerDigitalRT : public GMBLCollectHandlerTessora
{
public:
    static constexpr size_t kCollectorCount = 7;
    // Operation types of the photogate and of the digital counter.
    static constexpr int32_t kOperationPhotogate = 7;
    static constexpr int32_t kOperationDigitalCount = 10;
    // Analog beside digital probes: at most that many samples a second.
    static constexpr double kAnalogDigitalMinPeriod = 0.004;
    // The period of a run of digital probes only: the box sends a live
    // record at its start and the queries bring the rest (s).
    static constexpr double kOnlyDigitalPeriod = 15000.0;
    // The period of the digital-events mode's live records (s).
    static constexpr double kDigitalEventsPeriod = 0.5;
    // Live records a second above which the box streams binary records.
    static constexpr double kTextRateLimit = 25.0;
    static constexpr double kTextRateLimitWithEvents = 10.0;
    // A run of digital probes only ends that long after its length (s).
    static constexpr double kFinishGraceSeconds = 2.0;
    // The tick of the box's clock, the resolution of its event times (s).
    static constexpr double kEventTickSeconds = 4e-7;
    // Seconds the gate of older box firmware trails the second gate.
    static constexpr double kGatePairOffset = -0.0058;
    static constexpr double kGatePairFirmware = 6.063;
    // The time value of a digital-events live row.
    static constexpr double kEventsModeLiveTime = -9999.9999;
    // Passes of the draining after a stop.
    static constexpr int32_t kMaxDrainPasses = 2000;
    // The number of values of a status record of the box.
    static constexpr size_t kStatusRecordValues = 17;
    // Most events a counter's live record adds (a damaged count adds no more).
    static constexpr double kMaxCountedEventsPerRecord = 10000.0;
    // How long the queries wait for the box's answer which sensors its
    // channels hold, in a run of text records (ms).
    static constexpr uint32_t kSensorAnswerWaitMs = 1000;

    explicit GMBLCollectHandlerDigitalRT(GMBLSource* source);
    ~GMBLCollectHandlerDigitalRT() override;

    // The first request of a run only notes it; the second finishes the run.
    void SetRunFinished(bool finished) override;
    // 20000 with a photogate, else the record's NumSamples.
    uint32_t GetNumSamplesToCollect() override;
    bool HasCountingSensor() override;
    bool IsCountingInEventMode() override;
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override;
    // Analog beside digital probes at most 250 samples a second.
    cppstring CheckDigitalTimeBasedConfig(const GCollectionRecord& record) override;
    // The collectors, the queries, the stream and the box readied; the start
    // command built.  -1 without a valid port or an open device, while a
    // collection thread runs, for a counting run without a usable interval,
    // or for live records no stream can carry (nothing sent then).
    int32_t PrepareForStart() override;
    // The start command is sent on the worker's first pass.
    void StartCollection() override;
    // The queries told to stop, the base's stop, then the gate's blocked
    // rows erased for a gate timed from one edge.
    void StopCollection() override;
    void StartLiveReadouts() override;
    // After the worker: the events the queries still hold fetched and
    // handed to the columns.
    void FinishAfterStop() override;
    int32_t GetNumRecordValues() override;
    // The worker's pass: queries serviced, the stream read, a finish
    // requested by the deadline carried out.
    int32_t IsDataReady() override;
    // The current query's next request, with the stream switched between
    // its live mode and the stored-data transfer.
    int32_t ServiceDelayedQueries() override;
    // Every pass reads what came and services the queries, whatever the
    // stream holds.
    int32_t DoRetrieveData() override;

    GMBLTessoraChannelCollector& GetChannelCollector(size_t index);
    GMBLMultiChannelQuery* GetDelayedQueries() const { return fDelayedQueries.get(); }
    GMBLRunningTime* GetRunningTime() const { return fRunningTime.get(); }
    bool IsFinishArmed() const { return fFinishArmed; }
    double GetFinishDeadline() const { return fFinishDeadline; }
    int32_t GetLiveRecordValues() const { return fLiveRecordValues; }
    bool IsDropFirstLiveRecord() const { return fDropFirstLiveRecord; }
    bool IsEventsMode() const { return fEventsMode; }
    bool HasTimedProbe() const { return fHasTimedProbe; }
    bool HasDigitalEventSensor() const { return fHasDigitalEventSensor; }
    bool HasPhotogate() const { return fHasPhotogate; }
    bool AreQueriesHeldUntilEnd() const { return fQueriesHeldUntilEnd; }
    bool HasOnlyDigitalProbes() const { return fOnlyDigitalProbes; }
    bool DoQueriesUseStoredDataMode() const { return fQueriesUseStoredDataMode; }
    bool IsLiveRecordSeen() const { return fLiveRecordSeen; }
    bool HasNoAnalogProbes() const { return fNoAnalogProbes; }
    bool IsFinishRequested() const { return fFinishRequested; }
    int32_t GetEventChannel() const { return fEventChannel; }
    bool AreEventsCounted() const { return fCountedEvents; }
    const std::string& GetStartCommand() const { return fStartCommand; }

protected:
    // In a run of text records the question which sensors the channels hold
    // goes out between two queries, and its answer is told from the live
    // records and the query replies by its six values; in binary records
    // the source asks and hears it as in a real-time run.
    bool AskRunSensors(const std::vector<int32_t>& channels, bool* atOnce) override;
    // A sensor changed during the run leaves its cells empty; the run goes
    // on and the person is told at its end.
    bool StopsRunAtSensorChange() const override { return false; }

private:
    // --- Set-up (GMBLCollectHandlerDigitalRT.cpp) -----------------------------
    // The run's flags; the collectors reset for the run.
    void PrepareChannelFlags();
    void SetupForDigitalEventMode();
    // The last sensor of the source on a digital event channel; else the
    // last counter on a digital channel (its drops counted from the live
    // records, *counted true).
    bool FindDigitalEventChannelIndex(int32_t* channel, bool* counted = nullptr);
    void ChannelPrepareToCollect(int32_t channel);
    // A query for the channel when its operation is fetched by queries.
    void AddDigitalQuery(int32_t channel);
    // Values of one live record, its time step last.
    int32_t CountLiveValues();
    void EraseGateTimes();
    // The channel is a digital input whose operation is fetched by queries.
    bool IsDigitalEventChannel(const GMBLSensor* sensor) const;
    // The channel is a digital input counting in the live records (a drop
    // counter).
    bool IsCountedEventChannel(const GMBLSensor* sensor) const;
    // Digital events from a counter: each rise of its running count in a
    // live record (raw) an event at the record's time.
    void KeepCountedEvents(double rawCount, double elapsed);
    // The source's sensors (all, or inputs only).
    std::vector<GMBLSensor*> SourceSensors(bool inputsOnly) const;
    // The coordinator waits for the keyboard to start a fast-start run.
    bool IsFastStartWaiting() const;
    // The position of the channel's sensor among the collected sensors; -1.
    int32_t CollectedPositionOfChannel(int32_t channel) const;

    // --- Data path (GMBLCollectHandlerDigitalRTData.cpp) ----------------------
    int32_t ProcessStreamPass();
    int32_t DoProcessDataInStream();
    int32_t ProcessLiveData(std::vector<double>* row, std::vector<double>* out);
    int32_t ProcessStatusRecord(const std::vector<double>& row);
    int32_t CollectNRTQueryData();
    int32_t StoreQueryReply(const std::vector<double>& row);
    // The events kept so far as rows, appended to the rows of the pass.
    void DoDigitalEventKeep(std::vector<double>* rows);
    // The pass's rows to the lists once the box has told which sensors its
    // channels hold (ProcessRowsOfRunSensors).
    void FileRows(const std::vector<double>& rows);
    // The held question sent when no query awaits its reply; true while the
    // next query waits for its answer.
    bool HoldQueriesForSensorQuestion();
    // A record of the answer's size while one is owed: the answer, handed to
    // the source when it is the latest question's, covering the rows before
    // it (those waiting and that many values of the pass's rows); true when
    // taken.
    bool TakeSensorAnswer(const std::vector<double>& row, size_t valuesBefore);
    bool EnterQueryTransferMode();
    void LeaveQueryTransferMode();
    void SetupNRTConverters();
    // What the status request after the stop found.
    enum class StopSync
    {
        kNotAsked,
        kPassed,
        kNoStatus,   // bytes came, no status reply: the drain goes on as it is
        kSilent      // nothing came for a reply's time-out, or the box is gone
    };
    // The stop cleared the input, but answers to questions asked before it
    // and records sent before it may still be on their way, of a reply's
    // size: a status request goes first, and what comes before its reply
    // (the box answers in order) is thrown away.
    StopSync PassAnswersSentBeforeStop();
    // The box is gone or its listener has ended: nothing more comes.
    bool IsBoxGone() const;
    void FinishQueries();
    // After the stop, on the main thread: the queries' last replies read,
    // each awaited for its time-out and asked again when it came disturbed;
    // the person told when the events could not all be read.
    void DrainQueries();
    // A reply of the wrong size (or a transfer with more after it) while one
    // is awaited: traced and dropped, and what comes until its request goes
    // again thrown away; after the stop asked again once the rest of it is
    // over.
    void DropDisturbedReply(int32_t values, int32_t expected, bool overlong);
    // After the stop, a pass of the drain while the rest of a disturbed
    // reply comes: a sleep, what came thrown away; the request made ready
    // to go again once a sleep brought nothing (or a reply's time-out has
    // passed).
    void AwaitRestOfDisturbedReply();
    void ReportEventsNotRead();
    // The stream readied for the current query's reply.
    void PrepareTransfer();

    bool fFinishArmed = false;
    double fFinishDeadline = -1.0;
    std::unique_ptr<GMBLRunningTime> fRunningTime;
    std::unique_ptr<GMBLMultiChannelQuery> fDelayedQueries;
    std::array<GMBLTessoraChannelCollector, kCollectorCount> fCollectors;
    int32_t fLiveRecordValues = 0;
    int32_t fLiveRecordShift = 0;
    bool fDropFirstLiveRecord = false;
    bool fEventsMode = false;
    bool fHasTimedProbe = false;
    bool fHasDigitalEventSensor = false;
    bool fHasPhotogate = false;
    bool fQueriesHeldUntilEnd = false;
    bool fErasePhotogateTimesAtStop = false;
    bool fOnlyDigitalProbes = false;
    bool fQueriesUseStoredDataMode = false;
    bool fLiveRecordSeen = false;
    std::vector<double> fEventTimes;
    std::vector<double> fEventValues;
    int32_t fEventChannel = 0;
    // Digital events from a counter's live values, and its count so far.
    bool fCountedEvents = false;
    double fLastEventCount = 0.0;
    bool fNoAnalogProbes = false;
    // Channel 1 was set to the placeholder operation for the run.
    bool fPlaceholderSet = false;
    std::array<int32_t, kCollectorCount> fChannelOrder{{0, 1, 2, 3, 4, 5, 6}};
    bool fFinishRequested = false;
    // The run's collection mode.
    int32_t fCollectMode = 0;
    // The channel of each collected sensor, in their order.
    std::vector<int32_t> fCollectedChannels;
    // Draining after the stop; bytes came since the last question.
    bool fDraining = false;
    bool fReplyBytesSeen = false;
    // A reply came disturbed once more than the query asks again.
    bool fDrainGivenUp = false;
    // A reply was dropped disturbed (when): what comes before its request
    // goes again is the rest of it.
    bool fDisturbedRestComing = false;
    uint32_t fDisturbedAtMs = 0;
    // Reused buffers of the worker.
    std::vector<std::vector<double>> fRecords;
    // The question which sensors the channels hold: waiting for the queries
    // to let it out, its answers not yet come, when the last one went out.
    std::string fSensorQuestion;
    bool fSensorQuestionHeld = false;
    int32_t fSensorAnswersOwed = 0;
    uint32_t fSensorQuestionSentMs = 0;
};
