// What a collection thread knows of the sensors on its channels during a
// run: the auto-ID each channel reported at the run's first look, and
// whether the later looks found that sensor still there, gone, or another
// one in its place.  A sensor's readings between two looks are filed only
// when both looks found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GRunSensorWatch
{
public:
    // A channel whose look got no answer.
    static constexpr int32_t kUnanswered = -2;

    // A new run of that many sensors: nothing looked at yet.
    void Reset(size_t sensors);
    // The auto-IDs the device reports now, one per sensor (0 or less: none;
    // kUnanswered: not known).  Answers the first sensor whose channel now
    // holds another sensor than at the first look, or -1.
    int32_t Look(const std::vector<int32_t>& ids);
    // Whether the sensor's readings since the look before may be filed.
    bool Keeps(size_t sensor) const;
    // Whether a look found another sensor on the sensor's channel.
    bool WasReplaced(size_t sensor) const;
    // The auto-ID of the first look, and of the last answered one.
    int32_t GetFirstID(size_t sensor) const;
    int32_t GetLastID(size_t sensor) const;
    size_t GetCount() const { return fFirst.size(); }

private:
    std::vector<int32_t> fFirst;
    std::vector<int32_t> fLast;
    // Whether the look before the last, and the last, found the sensor.
    std::vector<bool> fBefore;
    std::vector<bool> fNow;
    std::vector<bool> fReplaced;
};
