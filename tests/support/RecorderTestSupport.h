// An object that notes what it is told, for listening to columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/data/GColumn.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"

// What an object was told: message numbers, and the records of 95 and 104.
class AnnouncementRecorder : public GStdObject
{
public:
    AnnouncementRecorder() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        if (message == kMsgRowsAppended && data != nullptr)
            appended.push_back(*static_cast<const AppendedRowsRecord*>(data));
        if (message == kMsgLiveValue && data != nullptr)
            live.push_back(*static_cast<const LiveValueRecord*>(data));
        return 0;
    }
    size_t Count(int message) const
    {
        size_t n = 0;
        for (int m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    void Clear()
    {
        messages.clear();
        appended.clear();
        live.clear();
    }
    std::vector<int> messages;
    std::vector<AppendedRowsRecord> appended;
    std::vector<LiveValueRecord> live;
};

// Stands in for the main-window object during collection: the messages it
// gets, the payloads of 582 (data set, rows), 105 (proposed values) and 279
// (live values).
class CollectionWindowRecorder : public GStdObject
{
public:
    CollectionWindowRecorder() : GStdObject(kStdTypeMainWindow, nullptr) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        if (data == nullptr)
            return 0;
        if (message == kMsgLatestDataSetGrew)
        {
            const int32_t* grown = static_cast<const int32_t*>(data);
            grew.push_back({grown[0], grown[1]});
        }
        if (message == kMsgEventValuesProposed)
            proposals.push_back(*static_cast<const std::vector<std::pair<double, int32_t>>*>(data));
        if (message == kMsgLiveValuesChanged)
            lists.push_back(*static_cast<const std::vector<LiveValueRecord>*>(data));
        return 0;
    }
    size_t Count(int message) const
    {
        size_t n = 0;
        for (int m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    std::vector<int> messages;
    std::vector<std::pair<int32_t, int32_t>> grew;
    std::vector<std::vector<std::pair<double, int32_t>>> proposals;
    std::vector<std::vector<LiveValueRecord>> lists;
};
