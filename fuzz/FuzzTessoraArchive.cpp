// Feeds any values as the interface box's archive list and any bytes as the
// replies to the blocks of a retrieval.  The archive is read both from the
// simulated box's data list (through its replies) and straight from the
// values; the retrieval runs over a logged run of any length, first point
// and channels whose block replies the input scripts.  Nothing may crash or
// hang (every wait is on the test clock), every character of a record read
// is a character (1 to 0x10FFFF, no surrogate), a retrieval delivers at most
// one run, with a time column of the stored points and no more data columns
// than channels, and a message only of a text.
//
// Input: byte 0 picks the part (bit 0 the archive, bit 1 the retrieval) and
// the archive's version (bits 2 to 4: 1.1, 2.0, 1.0, NaN, 1.1 again, any).
// Archive: then values, each four bytes (a little-endian int32) and a byte
// whose bit 0 divides it by 10.  Retrieval: bytes of points (two, modulo 400 + 1), first
// point (one), channels (one, modulo 3 + 1), then replies, each one byte of
// length and that many bytes.
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/collection/RemoteColumnInfo.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessenger.h"
#include "fuzz/FuzzBoxRig.h"
#include "fuzz/FuzzDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"

namespace
{
const char kArchiveNode[] = "/dev/tlxusbarchivefuzz";
constexpr size_t kMostValues = 4000;
constexpr size_t kMostReplies = 64;

std::atomic<int64_t> gArchiveNow{1700000000000000};

fuzz::BoxRig& Rig()
{
    static fuzz::BoxRig* rig = fuzz::MakeBoxRig("FuzzTessoraArchive", kArchiveNode, &gArchiveNow,
                                                {{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 1.0}, {4, 1, 1.0}}, false);
    return *rig;
}

bool IsCharacter(wchar_t c)
{
    const uint32_t code = uint32_t(c);
    return code >= 1 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

void CheckText(const cppstring& text)
{
    for (wchar_t c : text)
        if (!IsCharacter(c) && c != L'\n' && c != L'\r')
            std::abort();
}

void CheckRecords(const std::vector<RemoteColumnInfo>& records)
{
    for (const RemoteColumnInfo& record : records)
        for (const cppstring* text : {&record.name, &record.shortName, &record.units, &record.equation})
            CheckText(*text);
}

double Version(int pick, double any)
{
    const double versions[] = {1.1, 2.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 1.1};
    return pick < 5 ? versions[pick] : any;
}

void FuzzArchive(fuzz::BoxRig& rig, int versionPick, const uint8_t* data, size_t size)
{
    std::vector<double> values = {0.0};
    size_t at = 0;
    while (at + 5 <= size && values.size() < kMostValues)
    {
        const int32_t number = int32_t(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 |
                                       uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24);
        values.push_back((data[at + 4] & 1) != 0 ? double(number) / 10.0 : double(number));
        at += 5;
    }
    values[0] = Version(versionPick, values.size() > 1 ? values[1] : 0.0);

    std::vector<RemoteColumnInfo> direct;
    const int32_t result = GMBLTessoraSource::ReadArchiveValues(values, &direct);
    if (result != 0 && result != -1)
        std::abort();
    CheckRecords(direct);

    SimulatedInterfaceBox::DataList list;
    list.headA = kArchiveMarkerA;
    list.headB = kArchiveMarkerB;
    list.values = values;
    rig.box->SetDataLists({list});
    std::vector<RemoteColumnInfo> read;
    rig.source->GetArchivedRemoteColumnInformation(&read);
    CheckRecords(read);
    rig.box->SetDataLists({});
}

void FuzzRetrieval(fuzz::BoxRig& rig, const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    const int64_t points = int64_t((uint32_t(data[0]) | uint32_t(data[1]) << 8) % 400) + 1;
    const int64_t first = data[2];
    const int channels = data[3] % 3 + 1;
    std::map<int, std::vector<double>> samples;
    for (int c = 1; c <= channels; ++c)
        samples[c] = std::vector<double>(size_t(points), double(c));
    rig.box->SetLoggedRun(samples, first, 0.5);
    size_t at = 4;
    for (size_t reply = 0; reply < kMostReplies && at < size; ++reply)
    {
        const size_t length = data[at++];
        const size_t taken = std::min(length, size - at);
        rig.box->ScriptLoggedReply(std::string(reinterpret_cast<const char*>(data + at), taken));
        at += taken;
    }
    std::vector<RemoteRunData> runs;
    cppstring message;
    rig.source->DoRetrieveRemoteData(&runs, &message);
    CheckText(message);
    if (runs.size() > 1)
        std::abort();
    if (!runs.empty())
    {
        const RemoteRunData& run = runs.front();
        if (run.values.empty() || run.values.size() > size_t(channels) + 1 ||
            run.values[0].size() != size_t(points) || run.columns.size() < 1)
            std::abort();
    }
    // What the script left is not the next input's.
    rig.box->ClearScriptedReplies();
    rig.box->SetMemory(SimulatedInterfaceBox::Memory());
    DeleteAllPendingMessages();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::BoxRig& rig = Rig();
    fuzz::TraceCapture quiet;
    const uint8_t pick = data[0];
    if ((pick & 1) != 0)
        FuzzArchive(rig, (pick >> 2) & 7, data + 1, size - 1);
    if ((pick & 2) != 0)
        FuzzRetrieval(rig, data + 1, size - 1);
    // The box's command log goes with the input that made it: an input
    // frees what it allocated, so no leak check runs for it.
    rig.box->ClearLog();
    return 0;
}
