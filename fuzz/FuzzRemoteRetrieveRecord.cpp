// Feeds the wireless system's retrieval dialog logic, headless: any run list
// (lengths, points, channel flags, memory per run, the memory's size, both
// modes), then the person's clicks on the row boxes (rows past the runs
// too), the all/none buttons and scrolls to any position.  No crash and no
// read outside a list; after every step the marks hold one entry per run,
// every shown row is a run, and the memory figures never go below nothing.
//
// Input: byte 0 the mode (bit 0) and, with byte 1, the number of runs (at
// most 300); four bytes the memory's size (0 taken as 1); per run four bytes
// of points, a byte of channel flags and four bytes of memory; then steps,
// each an opcode byte and its operands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/devices/RemoteRetrieveDialogData.h"
#include "core/dialogs/GQuistrelRetrieveRemoteDataDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/DialogTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using Logic = GQuistrelRetrieveRemoteDataDlg;

const int kRetrieveFuzzFamilies[] = {Logic::kRunFirstID,   Logic::kDeleteFirstID, Logic::kRetrieveFirstID,
                                     Logic::kPointsFirstID, Logic::kForceFirstID,  Logic::kAccXFirstID,
                                     Logic::kAccYFirstID,  Logic::kAccZFirstID,   Logic::kAltitudeFirstID};

class RetrieveFuzzHost : public HeadlessDialog
{
public:
    RetrieveFuzzHost()
    {
        for (int row = 0; row < Logic::kRowCount; ++row)
        {
            for (int first : kRetrieveFuzzFamilies)
                Add(first + row, Kind::kLabel, L"Static");
            Get(Logic::kDeleteFirstID + row).kind = Kind::kCheck;
            Get(Logic::kRetrieveFirstID + row).kind = Kind::kCheck;
            OnChange(Logic::kDeleteFirstID + row, [this, row] { logic.OnDeleteCheck(row); });
            OnChange(Logic::kRetrieveFirstID + row, [this, row] { logic.OnRetrieveCheck(row); });
        }
        for (int id : {int(Logic::kDeleteAllID), int(Logic::kRetrieveAllID), int(Logic::kOKID),
                       int(Logic::kCancelID), int(Logic::kHelpID)})
            Add(id, Kind::kButton);
        for (int id : {int(Logic::kDeleteHeaderID), int(Logic::kRetrieveHeaderID), int(Logic::kMemoryID),
                       int(Logic::kDeviceID)})
            Add(id, Kind::kLabel);
        Add(Logic::kScrollID, Kind::kScrollbar);
        OnChange(Logic::kDeleteAllID, [this] { logic.OnDeleteAllOrNone(); });
        OnChange(Logic::kRetrieveAllID, [this] { logic.OnRetrieveAllOrNone(); });
        OnChange(Logic::kScrollID, [this] { logic.OnRunScroll(); });
    }
    Logic logic;
};

// The marks' lengths, the rows and the memory text after a step.
void RequireRetrieveInvariants(RetrieveFuzzHost& host, const RemoteRetrieveDialogData& data)
{
    const size_t n = data.points.size();
    if (data.deleteSelection.size() != n || data.retrieveSelection.size() != n)
        std::abort();
    if (n > 0 && size_t(host.logic.GetTopRow()) + size_t(Logic::kRowCount) > std::max<size_t>(n, Logic::kRowCount))
        std::abort();
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        const bool shown = size_t(host.logic.GetTopRow()) + size_t(row) < n;
        if (host.Get(Logic::kRunFirstID + row).visible != shown)
            std::abort();
        if (shown && host.Get(Logic::kRunFirstID + row).text !=
                         std::to_wstring(size_t(host.logic.GetTopRow()) + size_t(row) + 1))
            std::abort();
    }
    // The figures are plain numbers: no sign anywhere in the text.
    if (host.Get(Logic::kMemoryID).text.find(L'-') != cppstring::npos)
        std::abort();
    bool marked = false;
    for (size_t run = 0; run < n; ++run)
        marked = marked || data.deleteSelection[run] || (data.retrieveMode && data.retrieveSelection[run]);
    if (host.Get(Logic::kOKID).enabled != marked)
        std::abort();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    fuzz::ByteReader in(data, size);
    const uint8_t head = in.Byte();
    const size_t runs = (size_t(head >> 1) | size_t(in.Byte()) << 7) % 301;
    RemoteRetrieveDialogData record;
    record.retrieveMode = (head & 1) != 0;
    record.totalMemory = uint32_t(in.Int32());
    if (record.totalMemory == 0)
        record.totalMemory = 1;
    record.deviceName = L"TalbrixHNTX 6501";
    for (size_t run = 0; run < runs; ++run)
    {
        record.points.push_back(uint32_t(in.Int32()));
        const uint8_t flags = in.Byte();
        record.hasForce.push_back((flags & 1) != 0);
        record.hasChannel5.push_back((flags & 2) != 0);
        record.hasChannel4.push_back((flags & 4) != 0);
        record.hasChannel6.push_back((flags & 8) != 0);
        record.hasChannel3.push_back((flags & 16) != 0);
        record.memory.push_back(uint32_t(in.Int32()));
    }
    RetrieveFuzzHost host;
    host.logic.Initialize(host.GetPlatformWindow(), &record);
    RequireRetrieveInvariants(host, record);
    for (int steps = 0; !in.Done() && steps < 400; ++steps)
    {
        const uint8_t op = in.Byte();
        // Rows -1 to 11: the ones past the grid reach the logic directly.
        const int row = int(in.Byte() % 13) - 1;
        switch (op % 7)
        {
        case 0:
            if (row >= 0 && row < Logic::kRowCount)
                host.UserClick(Logic::kDeleteFirstID + row);
            break;
        case 1:
            if (row >= 0 && row < Logic::kRowCount)
                host.UserClick(Logic::kRetrieveFirstID + row);
            break;
        case 2:
            host.UserClick(Logic::kDeleteAllID);
            break;
        case 3:
            host.UserClick(Logic::kRetrieveAllID);
            break;
        case 4:
            host.UserScroll(Logic::kScrollID, int(int16_t(in.Word())));
            break;
        case 5:
            host.logic.OnDeleteCheck(row);
            break;
        default:
            host.logic.OnRetrieveCheck(row);
            break;
        }
        RequireRetrieveInvariants(host, record);
    }
    return 0;
}
