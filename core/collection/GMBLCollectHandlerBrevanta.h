// The base of the handheld logger's collect handlers: the split of the
// source's sensors into those read from the logger's measurement stream and
// those whose data come as time-stamped events, the preparation the runs
// share, the event rows and the stream rows' time.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/collection/GMBLCollectHandler.h"

class GMBLBrevantaSource;

class GMBLCollectHandlerBrevanta : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerBrevanta(GMBLSource* source);
    ~GMBLCollectHandlerBrevanta() override;

    // The digital configuration check alone.
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override;
    // A drop counter's drops are events, not a count over time.
    bool CountsOverTime(const GMBLSensor* sensor) const override;
    // Digital sensors are taken in time-based runs: empty.
    cppstring CheckDigitalTimeBasedConfig(const GCollectionRecord& record) override;
    // The base's preparation, then the stream rows' time from 0 and each
    // drop counter's count from the drops its column holds; -1 at once for
    // a source without its device.
    int32_t PrepareForStart() override;
    // The analog-read sensors (kind 4), the event sensors (kind 7) and every
    // input (kind 1) of the source.  The logger gives a drop counter's drops
    // as events (1 a drop, 0 between): it is an event sensor.
    void UpdateSensorLists() override;

    // Collection thread (and the stop): the event sensors' events as rows
    // of their own, a drop counter's with its running count, read without
    // asking their counts: each channel's until a read comes back short
    // (untilEmpty: empty) or one call's most (kMaxReadCount) is read, when
    // *full is set.  0, or -1 after a failed read (nothing of the call
    // stored).
    int32_t DoRetrieveDigitalData(bool untilEmpty = false, bool* full = nullptr);
    // With event sensors: the stream's columns (one per analog-read sensor,
    // in that list's order) become a time column from the running stream
    // time, then one column per collected sensor, all NaN for an event
    // sensor; true then.  Else the columns stay as they are: false.
    bool AddTimeIfNeededToAnalogMatrix(std::vector<std::vector<double>>* columns);

    double GetAnalogTime() const { return fAnalogTime; }

    // Readings averaged into one stored point.
    uint32_t GetOversampleCount() const { return fOversampleCount; }
    void SetOversampleCount(uint32_t count) { fOversampleCount = count; }

    // The most values one call reads from a channel.
    static constexpr int32_t kMaxReadCount = 65536;
    // Passes over the channels at the stop, each reading up to one call's
    // most a channel; what still waits after them counts as unread.
    static constexpr int32_t kMostDrainPasses = 64;
    // A motion detector's limits in a collection: below this period it
    // measures at the longer one.
    static constexpr double kCollectionMDThreshold = 0.02;
    static constexpr double kCollectionMDPeriod = 0.04;
    // The start command's parameter bytes, and how long its reply is awaited.
    static constexpr uint32_t kStartParameterBytes = 20;
    static constexpr uint32_t kStartReplyWaitMs = 1000;

protected:
    // The handheld source of the handler, or null.
    GMBLBrevantaSource* Handheld() const;
    // The position of the sensor in the collected sensors, or -1.
    int32_t CollectIndexOf(const GMBLSensor* sensor) const;
    // At a run's stop (TakeRowsLeftOnDevice): the logger halted, then
    // passes of ReadPassAtStop until nothing is left (at most
    // kMostDrainPasses); a logger that could not be halted or read, or that
    // still holds readings, is told of (traced, and a message once the stop
    // is over).
    void TakeRowsLeftOnLogger();
    // A run whose last readings the logger held could not be read: traced,
    // and a message once the stop is over.
    void ReportRunEndNotRead();
    // One pass over the channels reading each until it is empty, its rows
    // stored; false after a failed read, *full when a channel stopped at
    // one call's most.  The events alone by default.
    virtual bool ReadPassAtStop(bool* full);
    // The logger stopped, its period and count set with the collection's
    // motion-detector limits, and the channels of every input sensor
    // enabled: 0, -1, or the library's error of the period.
    int32_t SetUpLoggerForRun(double period, uint32_t count);
    // Command 24 with twenty zero bytes and no wait; traced (under the
    // handler's file name) when it cannot be sent.
    void SendStartCommand(const char* file);
    // Waits up to 1000 ms for the start's reply (traced without one), then
    // starts the collection thread.
    void AwaitStartReplyAndStartThread(const char* file);
    static bool IsDropCounter(const GMBLSensor* sensor);
    // A drop counter's calibrated value for its next drop, counted in counts.
    static double NextDropValue(GMBLSensor* sensor, std::map<int32_t, int64_t>* counts);

    double fAnalogTime = 0.0;
    uint32_t fOversampleCount = 1;
    // Each drop counter's running count by channel.
    std::map<int32_t, int64_t> fDropCount;
};
