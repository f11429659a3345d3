// While it lives, the coordinator's sensor of a primary column is read from
// a table of every sensor's primary column made once at its start: for a
// stretch of work that asks it of many columns and changes no sensor's
// columns (a graph's units compared column by column).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

class GMBLBrain;
class GMBLSensor;

class StPrimaryColumnMemo
{
public:
    explicit StPrimaryColumnMemo(const GMBLBrain* coordinator);
    ~StPrimaryColumnMemo();
    StPrimaryColumnMemo(const StPrimaryColumnMemo&) = delete;
    StPrimaryColumnMemo& operator=(const StPrimaryColumnMemo&) = delete;

    // The sensor of the column in *sensor (null: none has it) when the memo
    // of the calling thread answers for that coordinator; false when the
    // coordinator must look (several sensors share the column, or none lives).
    static bool Answer(const GMBLBrain* coordinator, uint32_t columnID, GMBLSensor** sensor);

private:
    const GMBLBrain* fCoordinator;
    bool fUsable = true;
    std::unordered_map<uint32_t, GMBLSensor*> fOnly;
    std::unordered_set<uint32_t> fShared;
    StPrimaryColumnMemo* fOuter;
};
