// Retrieving the runs a wireless unit logged: the runs' parameter blocks,
// headers and codes, and a fixture that connects the unit with its runs,
// answers the coordinator's prompt Yes and marks runs in the retrieve dialog.
#pragma once

#include <chrono>
#include <sstream>
#include <thread>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "tests/quistrel/QuistrelTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace quistrel_test
{
// Masks of the unit's raw channels: the force (both ranges), the
// altimeter, the accelerations Y, X and Z.
inline constexpr uint8_t kRetrievalForceMask = 0x06;
inline constexpr uint8_t kRetrievalAltMask = 0x08;
inline constexpr uint8_t kRetrievalAccYMask = 0x10;
inline constexpr uint8_t kRetrievalAccXMask = 0x20;
inline constexpr uint8_t kRetrievalAccZMask = 0x40;

inline std::vector<uint8_t> RetrievalParameters(uint32_t points, uint8_t mask, uint32_t ticks, uint32_t headerID,
                                         int32_t preTrigger = 0)
{
    std::vector<uint8_t> block(30, 0);
    for (int b = 0; b < 4; ++b)
    {
        block[size_t(10 + b)] = uint8_t(points >> (8 * b));
        block[size_t(14 + b)] = uint8_t(uint32_t(preTrigger) >> (8 * b));
        block[size_t(22 + b)] = uint8_t(ticks >> (8 * b));
        block[size_t(26 + b)] = uint8_t(headerID >> (8 * b));
    }
    block[18] = mask;
    return block;
}

inline RemoteColumnInfo RetrievalColumn(const cppstring& name, const cppstring& units, bool time)
{
    RemoteColumnInfo column;
    column.name = name;
    column.shortName = name.substr(0, 1);
    column.units = units;
    column.precisionDecimal = true;
    column.precision = 3;
    column.ppInterval = 1;
    column.isTime = time;
    column.isIndependent = time;
    column.isDependent = !time;
    return column;
}

// A header of the time column and the named measured columns.
inline RemoteControlHeader RetrievalHeader(int32_t id, const std::vector<cppstring>& names)
{
    RemoteControlHeader header;
    header.headerID = id;
    header.columns.push_back(RetrievalColumn(L"Time", L"s", true));
    for (const cppstring& name : names)
        header.columns.push_back(RetrievalColumn(name, name == L"Force" ? L"N" : L"m/s²", false));
    return header;
}

// The headers as the unit's main area holds them.
inline std::vector<uint8_t> RetrievalBlockOf(const std::vector<RemoteControlHeader>& headers)
{
    std::wostringstream stream;
    GMBLQuistrelSource::WriteHeadersText(stream, headers);
    return QuistrelControlBlockOf(stream.str());
}

// Codes of a channel: start, start + 1, ... wrapping below 4096.
inline std::vector<uint16_t> RetrievalCodes(uint32_t points, uint16_t start, uint16_t span = 1000)
{
    std::vector<uint16_t> codes(points);
    for (uint32_t i = 0; i < points; ++i)
        codes[i] = uint16_t(start + i % span);
    return codes;
}

inline double RetrievalVolts(uint16_t code) { return code * 5.0 / 4096.0; }

// The force channel's volts for a fine-range code: the unit's fine record
// reads -10 + 4 x volts, and the force channel gives 2.5 V + 0.025 V per unit.
inline double RetrievalForceVolts(uint16_t fineCode) { return 2.5 + 0.025 * (-10.0 + 4.0 * RetrievalVolts(fineCode)); }

struct RetrievalCommandParameters
{
    uint32_t runID, count, first;
    bool operator==(const RetrievalCommandParameters& o) const
    {
        return runID == o.runID && count == o.count && first == o.first;
    }
};

inline std::ostream& operator<<(std::ostream& stream, const RetrievalCommandParameters& p)
{
    return stream << p.count << " @ " << p.first << " of run " << p.runID;
}

inline uint32_t RetrievalLE32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}
class QuistrelRetrieval : public QuistrelSourceTest
{
protected:
    // A delete needs no clean-up wait.
    QuistrelRetrieval() { fUnit.SetCleanupStartAfterDelete(100); }
    ~QuistrelRetrieval() override { SetQuistrelRetrieveDialogEditor(GQuistrelRetrieveDialogEditor()); }

    void StoreHeaders(const std::vector<RemoteControlHeader>& headers)
    {
        fUnit.SetMemory(0xFF, 0, RetrievalBlockOf(headers));
    }
    // The person marks the runs to retrieve and to delete in the dialog.
    void MarkRuns(std::vector<bool> retrieve, std::vector<bool> remove)
    {
        SetQuistrelRetrieveDialogEditor([this, retrieve, remove](RemoteRetrieveDialogData* data) {
            fDialogData = *data;
            data->retrieveSelection = retrieve;
            data->deleteSelection = remove;
        });
    }
    // Connects the unit with its stored runs; the coordinator's prompt is
    // answered Yes and the retrieval dialogs OK.
    GMBLQuistrelSource* ConnectAndRetrieve()
    {
        ScriptedDialogs dialogs({-8, -5, -5});
        GMBLQuistrelSource* source = Connect();
        DeliverAllPendingMessages();
        fShown = dialogs.Shown();
        return source;
    }
    bool WasShown(const wchar_t* kind) const
    {
        return std::any_of(fShown.begin(), fShown.end(), [kind](const GShownDialog& d) { return d.kind == kind; });
    }
    std::vector<cppstring> Messages() const
    {
        std::vector<cppstring> texts;
        for (const GShownDialog& shown : fShown)
            if (shown.kind == L"MessageBox")
                texts.push_back(shown.text);
        return texts;
    }
    std::vector<RetrievalCommandParameters> Requests() const
    {
        std::vector<RetrievalCommandParameters> requests;
        for (const SimulatedQuistrelUnit::Command& command : CommandsOf(24))
            if (command.parameters.size() == 12)
                requests.push_back({RetrievalLE32(command.parameters, 0), RetrievalLE32(command.parameters, 4),
                                    RetrievalLE32(command.parameters, 8)});
        return requests;
    }
    // The logged runs' data sets in the order they were made.
    std::vector<GDataSet*> RunDataSets() const
    {
        std::vector<GDataSet*> sets;
        for (GStdObject* child : World()->GetChildren())
            if (GDataSet* set = GDataWorld::ChildAsDataSet(child))
                if (set->GetName().compare(0, S(L"IDSX_TESSORA_REMOTE").size(), S(L"IDSX_TESSORA_REMOTE")) == 0)
                    sets.push_back(set);
        std::sort(sets.begin(), sets.end(), [](GDataSet* a, GDataSet* b) { return a->GetID() < b->GetID(); });
        return sets;
    }
    std::vector<cppstring> ColumnNames(GDataSet* set) const
    {
        std::vector<cppstring> names;
        for (uint32_t id : set->GetColumnIDs(false))
            names.push_back(World()->GetColumn(id)->GetName());
        return names;
    }
    std::vector<double> Values(GDataSet* set, const cppstring& name) const
    {
        return CellValues(set->FindColumnByName(name));
    }

    RemoteRetrieveDialogData fDialogData;
    std::vector<GShownDialog> fShown;
};

// A unit that stops sending in the middle of the second request while it
// still answers: after 60 s the rest is requested from the first missing
// point.  The clock moves 1 s with each 10 ms pause of the transfer.
class QuistrelRetrievalStall : public QuistrelRetrieval
{
protected:
    // partialMask: the unit's last blob before the stall carries only
    // those channels.
    void Stall(int silentRequests, uint8_t partialMask = 0)
    {
        StoreHeaders({RetrievalHeader(1, {L"X acceleration", L"Z acceleration"})});
        fUnit.AddLoggedRun(30, RetrievalParameters(4500, kRetrievalAccXMask | kRetrievalAccZMask, 10, 1), 4);
        fUnit.AddLoggedRun(31, RetrievalParameters(10, kRetrievalAccXMask, 10, 1), 1);
        fX = RetrievalCodes(4500, 10, 4000);
        fZ = RetrievalCodes(4500, 2000, 1500);
        fUnit.SetLoggedRunCodes(30, 5, fX);
        fUnit.SetLoggedRunCodes(30, 6, fZ);
        fUnit.StallTransferAfter(2500, silentRequests);
        fUnit.SetStallPartialBlob(partialMask);
        MarkRuns({true, false}, {false, true});
        // Only the transfer's own pauses, on the test's thread, move the
        // clock: another thread's sleep takes a moment of real time.
        const std::thread::id transfer = std::this_thread::get_id();
        SetSleepHook([this, transfer](int ms) {
            if (std::this_thread::get_id() != transfer)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                return;
            }
            fUnit.Settle();
            fClock.AdvanceMs(ms == 10 ? 1000 : ms);
        });
        TraceCapture traces;
        ASSERT_NE(ConnectAndRetrieve(), nullptr);
        fTraces = traces.Text();
    }
    std::vector<uint16_t> fX;
    std::vector<uint16_t> fZ;
    cppstring fTraces;
};

}   // namespace quistrel_test
