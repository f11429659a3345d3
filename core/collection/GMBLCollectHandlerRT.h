// The interface box's real-time collect handler: the box streams binary
// records while it samples (a motion detector beside analog probes
// undersampled, oversampled runs packed into blocks of averaged points),
// and the worker calibrates them into the shared lists as they arrive.
#pragma once

#include <vector>

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerRT : public GMBLCollectHandlerTessora
{
public:
    // Oversampled points faster than this beside a motion detector are too
    // fast for it (s).
    static constexpr double kMotionOversamplePeriod = 1.0 / 30.0;
    // The largest record a 16-byte sub-packet carries (bytes).
    static constexpr int32_t kMaxSubPacketRecord = 16;

    explicit GMBLCollectHandlerRT(GMBLSource* source);
    ~GMBLCollectHandlerRT() override;

    // The box stopped and put into binary real-time transfer, the stream
    // set up for the source's sensors, undersampling or oversampling chosen
    // and the real period fixed; -1 without a valid port or an open device,
    // or for records no sub-packet carries (nothing sent then).
    int32_t PrepareForStart() override;
    void StartCollection() override;
    // The box starts sampling at the real period.
    void SynchronizedStart() override;
    void SynchronizedStartCleanup() override;
    // The stream's records, each row at the time its step gives: the run's
    // first zero step becomes the period, a later record with a zero step
    // makes no row, and a step over records the box did not send puts an
    // empty row at each of their times (one trace line); the values
    // calibrated; the rows to point processing.
    int32_t IsDataReady() override;
    // The base's retrieval; a box silent for the disconnect time-out during
    // the run is reported as trouble.
    int32_t DoRetrieveData() override;
    // At Stop: the records that reached the input after the worker's last
    // pass become rows before the stop clears the input.
    void TakeRowsLeftOnDevice() override;

    // The silence (ms) after which a running box counts as lost, read once
    // in the process.
    static double GetSilenceTimeoutMs();

    bool IsFirstRecordPending() const { return fFirstRecordPending; }

private:
    bool fFirstRecordPending = false;
    // The clock when the run started or bytes last came (ms).
    uint32_t fLastBytesMs = 0;
    std::vector<std::vector<double>> fRecords;
    std::vector<double> fPoints;
    // Positions in the collected sensors of those the records carry.
    std::vector<size_t> fFieldSensors;
};
