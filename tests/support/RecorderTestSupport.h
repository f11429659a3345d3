// An object that notes what it is told, for listening to columns.
#pragma once

#include <cstddef>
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
