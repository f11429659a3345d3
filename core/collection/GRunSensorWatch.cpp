/*
 * Judges each look against the first answered one and keeps two verdicts per sensor, for the last
 * look and the one before, which Keeps joins. Reset comes before the first Look because it sizes
 * the lists.
 */
#include "core/collection/GRunSensorWatch.h"

void GRunSensorWatch::Reset(size_t sensors)
{
    fFirst.assign(sensors, kUnanswered);
    fLast.assign(sensors, kUnanswered);
    fBefore.assign(sensors, true);
    fNow.assign(sensors, true);
    fReplaced.assign(sensors, false);
}

int32_t GRunSensorWatch::Look(const std::vector<int32_t>& ids)
{
    int32_t changed = -1;
    for (size_t i = 0; i < fFirst.size(); ++i)
    {
        // Shifted before the answer is checked. A sensor missing at look 2 and back at look 3 is
        // kept again only from look 4.
        fBefore[i] = fNow[i];
        const int32_t id = i < ids.size() ? ids[i] : kUnanswered;
        // No answer tells nothing: the sensor stays as the last look found it.
        if (id == kUnanswered)
            continue;
        fLast[i] = id;
        if (fFirst[i] == kUnanswered)
        {
            fFirst[i] = id;
            fNow[i] = true;
            fBefore[i] = true;
            continue;
        }
        // All IDs of 0 or less count as one "none". After a first 5, a 0 means gone, and a 7 means
        // replaced.
        const bool same = id == fFirst[i] || (id <= 0 && fFirst[i] <= 0);
        fNow[i] = same;
        if (same || id <= 0)
            continue;
        // Stays set until Reset, even if the first sensor returns.
        fReplaced[i] = true;
        if (changed < 0)
            changed = int32_t(i);
    }
    return changed;
}

bool GRunSensorWatch::Keeps(size_t sensor) const
{
    return sensor >= fFirst.size() || (fBefore[sensor] && fNow[sensor]);
}

bool GRunSensorWatch::WasReplaced(size_t sensor) const { return sensor < fReplaced.size() && fReplaced[sensor]; }

int32_t GRunSensorWatch::GetFirstID(size_t sensor) const
{
    return sensor < fFirst.size() ? fFirst[sensor] : kUnanswered;
}

int32_t GRunSensorWatch::GetLastID(size_t sensor) const
{
    return sensor < fLast.size() ? fLast[sensor] : kUnanswered;
}
