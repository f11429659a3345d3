// The device source of the interface box (type 32).  For now its
// enhanced-timing setting, its last status reply and the battery key of a
// status value; the interface box's own work completes the class.
#pragma once

#include <vector>

#include "core/collection/GMBLSource.h"
#include "core/objects/GTLXThread.h"

class GMBLTessoraSource : public GMBLSource
{
public:
    // The values of a complete status reply.
    static constexpr size_t kStatusValueCount = 17;
    // How long a reader waits for the status lock (ms).
    static constexpr int kStatusLockWaitMilliseconds = 10000;

    explicit GMBLTessoraSource(GStdObject* parent);
    ~GMBLTessoraSource() override;

    // Whether the box keeps its timing accurate (on AC power); on when made.
    bool GetEnhancedTiming() const { return fEnhancedTiming; }
    void SetEnhancedTiming(bool enhanced) { fEnhancedTiming = enhanced; }

    // The box's operating system can be updated.
    bool SupportsFirmwareUpdate() override;

    // Stores the values of the box's latest status reply; any thread.
    void SetLastStatusValues(const std::vector<double>& values);
    // The number of values of the last reply, under the status lock; 0 when
    // the lock cannot be had.
    size_t GetLastStatusValueCount();
    // The value at the index, under the status lock; NaN when the lock
    // cannot be had or the reply does not hold 17 values.  An index of 17
    // or more fails an assertion.
    double GetLastStatusValue(size_t index);
    // The battery key of status value 2: 0 OK, 1 low, anything else (NaN
    // included) really low.
    static const wchar_t* GetBatteryKey(double statusValue);

private:
    bool fEnhancedTiming = true;
    GTLXMutex fStatusMutex = nullptr;
    std::vector<double> fLastStatus;
};
