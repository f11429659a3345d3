// The base of the interface box's collect handlers: the box's reply stream
// (text, real-time binary or stored-data binary) and the switching of the
// box and its USB device between text and binary transfer, the packing of
// fast runs, the motion detector's undersampling, the box's live-readout
// pass and the retrieval step of every box handler's worker.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "core/collection/GMBLCollectHandler.h"

class GMBLInputStream;
class GMBLTessoraBinaryInputStream;
class GMBLTessoraNRTBinaryInputStream;

class GMBLCollectHandlerTessora : public GMBLCollectHandler
{
public:
    // Operation types 0 to 13.
    static constexpr size_t kProbeTypeCount = 14;
    // The operation types of the motion detector and the analog probes.
    static constexpr int32_t kOperationMotion = 6;
    static constexpr int32_t kOperationAnalog5V = 2;
    static constexpr int32_t kOperationAnalog10V = 3;
    // Periods below it undersample a motion detector beside analog probes (s).
    static constexpr double kMotionUndersamplePeriod = 1.0 / 31.0;
    // The live pass's lock wait and its sleeps (ms).
    static constexpr int32_t kLiveLockMs = 100;
    static constexpr int32_t kLiveAfterQueriesMs = 50;
    static constexpr int32_t kLiveShortPauseMs = 10;
    static constexpr int32_t kLivePauseMs = 100;

    explicit GMBLCollectHandlerTessora(GMBLSource* source);
    ~GMBLCollectHandlerTessora() override;

    // The digital checks of the base; the mode checks are not the box's.
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override;
    // Queries every live sensor (a motion detector through its reading and
    // calibration), checks the auto-IDs, sets the sensors up again; 0.
    int32_t DoLiveReadout() override;
    // With an open device and no thread: the box stopped, the device split
    // into sub-packets, text mode, then the base's start.
    void StartLiveReadouts() override;
    // Reads what the device holds; complete records go to IsDataReady, then
    // the base's retrieval and delayed queries; the deferred commands are
    // sent.  0 without a source, port, stream or open device; a USB device
    // whose pipe has gone (unplugged) is reported as trouble once.
    int32_t DoRetrieveData() override;
    // The period the box really samples at (asserted > 0).
    double GetRealDeltaT() override;
    bool NeedsRestartAroundCommands() override;
    // The source's sensors that are no outputs.
    virtual int32_t GetNumRecordValues();
    // Device binary, sub-packets of the stream's record, then "s{4,0,-1}\r".
    virtual void EnterRealTimeBinaryMode();
    // Device binary, one value a record, then "s{4,0,-1}\r".
    virtual void EnterStoredDataBinaryMode(int32_t points);
    // "s{4,0,0}\r", then the device in text mode.
    virtual void EnterTextMode();
    // Packing from the period; above 1 the packing command is sent.  True
    // when the box packs.
    virtual bool SetBinaryPacking(double deltaT);
    // The handler's flag query; false for every interface-box handler.
    virtual bool QueryFlag() const;

    // A new stream of that kind in place of the old one (its bytes lost).
    void ResetInputStream(bool binary, bool storedData);
    // Points per block for the period: 4 from 80 samples a second, 3 from
    // 60, 2 from 40, else 1; the rate is truncated from the extended-
    // precision quotient.
    static uint32_t ConvertDeltaTToPacking(double deltaT);
    // The source's sensors by operation type.
    void CountProbeTypes(std::array<int32_t, kProbeTypeCount>* counts);
    // A motion detector beside an analog probe below 1/31 s, live readouts
    // off: the factor (written only then) and whether it is above 1.
    bool ComputeMotionDetectorUndersample(double deltaT, int32_t* factor);
    // The box undersamples every motion detector of the source.
    void ApplyMotionDetectorUndersample(int32_t factor);
    // The stream wraps the motion detectors' converters.
    static void ConfigureStreamForCrashMode(GMBLTessoraBinaryInputStream* stream, int32_t factor);

    // The stream of a binary (or stored-data) mode; asserted.
    GMBLTessoraBinaryInputStream* GetBinaryInputStream() const;
    GMBLTessoraNRTBinaryInputStream* GetNRTBinaryInputStream() const;
    GMBLInputStream* GetInputStream() const { return fInputStream; }
    bool IsBinaryMode() const { return fBinaryMode; }
    bool IsStoredDataMode() const { return fStoredDataMode; }
    int32_t GetPacking() const { return fPacking; }
    int32_t GetUndersampleFactor() const { return fUndersampleFactor; }
    int32_t GetOversampleCount() const { return fOversampleCount; }
    // The message of a box lost in a run: it stopped answering, or it was
    // disconnected.
    const wchar_t* LostDuringCollectionKey() const override;
    bool WasLostDuringLastRun() const override { return fLossReported; }

protected:
    // Main thread, as a run ends (worker ended, the run not yet over): each
    // collected analog sensor's channel asked for its auto-ID, the box put
    // in text output first; one per collected sensor, kUnanswered for the
    // others and from the first channel that does not answer on.
    std::vector<int32_t> AskSensorsAfterRun();
    // The collected sensors whose channel held another sensor, or none,
    // after the run (as AskSensorsAfterRun answered), or another sensor at a
    // look during it, told in one message.
    void TellSensorsChangedDuringRun(const std::vector<int32_t>& after);
    // The command to the box with no wait; nothing without a source.
    void SendToBox(const std::string& command);
    // The source reports trouble once a run (the coordinator then removes
    // it): a box that stopped answering (silence) or one whose pipe ended.
    void ReportLostDevice(bool silence = true);
    // A USB device whose pipe listener has ended is reported lost; true then.
    bool ReportLostPipe();

    bool fBinaryMode = false;
    bool fStoredDataMode = false;
    GMBLInputStream* fInputStream = nullptr;
    int32_t fPacking = 1;
    int32_t fUndersampleFactor = 0;
    int32_t fOversampleCount = 0;
    double fRealDeltaT = 0.0;
    // Trouble was reported during this run; it was the box's silence.
    std::atomic<bool> fLossReported{false};
    std::atomic<bool> fLossBySilence{false};
};
