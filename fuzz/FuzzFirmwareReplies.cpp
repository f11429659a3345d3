// Feeds any bytes as the interface box's answers in the firmware dialogue:
// the simulated box sends scripted replies of any bytes in place of its
// acknowledgements and query answers, every reply also cut at a byte of the
// input's choice, while the updater sends an announcement, waits for a line's
// acknowledgement, streams a small image and asks for the free memory and the
// calculator program's date.  Nothing may crash or hang (every wait is on the
// test clock), no reply is longer than what its tries can collect, and every
// call ends within the program-clock time of its try count.
//
// Input: byte 0 picks the operations (one bit each; bit 6 pokes while
// waiting); byte 1 the cut (0: none); byte 2 the time-out in seconds of the
// direct calls (1 to 4); then replies, each two bytes of length
// (little-endian, modulo 600) and that many bytes (cut short at the end).
// An empty reply sends nothing in place of that answer.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/interfacebox/GFirmwareUpdaterTessora.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessenger.h"
#include "fuzz/FuzzBoxRig.h"
#include "fuzz/FuzzDriver.h"

namespace
{
typedef GFirmwareUpdaterTessora Updater;

const char kFirmwareNode[] = "/dev/tlxusbfirmwarefuzz";
constexpr size_t kLongestReply = 600;

std::atomic<int64_t> gFirmwareNow{1700000000000000};

fuzz::BoxRig& Rig()
{
    static fuzz::BoxRig* rig = fuzz::MakeBoxRig("FuzzFirmwareReplies", kFirmwareNode, &gFirmwareNow, {}, false);
    return *rig;
}

// The program-clock time (microseconds) SendCommand may take for a time-out:
// the two settles, then one settle per try.
int64_t CommandBound(const Updater& updater, int32_t timeout)
{
    return (int64_t(Updater::kSettleBeforeCommand) + Updater::kSettleAfterCommand +
            int64_t(updater.GetCommandTries(timeout)) * Updater::kSettleAfterCommand) *
           1000;
}

// The time WaitForReplyLine may take: each try one read, which waits at most
// its poll time (give or take one wait step of the test clock).
int64_t ReplyLineBound(const Updater& updater, int32_t timeout)
{
    return int64_t(updater.GetReplyLineTries(timeout)) * 2 * updater.pollTime * 1000;
}

// A call's result must hold: else the process ends, naming the check.
void Check(bool holds, int line)
{
    if (holds)
        return;
    std::fprintf(stderr, "FuzzFirmwareReplies: the check of line %d failed\n", line);
    std::abort();
}
#define CHECK_HOLDS(holds) Check(holds, __LINE__)
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TraceCapture traces;
    fuzz::ByteReader in(data, size);
    const uint8_t choice = in.Byte();
    const uint8_t cut = in.Byte();
    const int32_t timeout = 1 + in.Byte() % 4;

    fuzz::BoxRig& rig = Rig();
    GMBLTessoraSource& source = *rig.source;
    rig.box->ClearScriptedReplies();
    rig.box->ClearLog();
    rig.box->SetSplitAt(cut);
    source.GetDevice()->ClearIO();
    while (!in.Done())
    {
        const size_t length = in.Word() % kLongestReply;
        const std::vector<uint8_t> reply = in.Bytes(length);
        rig.box->ScriptReply(std::string(reply.begin(), reply.end()));
    }

    Updater updater(&source);
    const bool poke = (choice & 64) != 0;
    if ((choice & 1) != 0)
    {
        // The announcement: any first bytes end it.
        std::string reply;
        int32_t count = 0;
        const int64_t start = gFirmwareNow.load();
        const bool ok =
            updater.SendCommand(Updater::MakeBaseCodeAnnouncement(6.0627), true, &reply, &count, timeout, poke);
        CHECK_HOLDS(gFirmwareNow.load() - start <= CommandBound(updater, timeout));
        CHECK_HOLDS(count >= 0 && size_t(count) == reply.size());
        CHECK_HOLDS(!ok || count > 0);
        CHECK_HOLDS(reply.size() <= size_t(updater.GetCommandTries(timeout)) * Updater::kLineBufferSize);
    }
    if ((choice & 2) != 0)
    {
        // A counted reply: done only once the count came.
        std::string reply;
        int32_t count = 117;
        const int64_t start = gFirmwareNow.load();
        const bool ok = updater.SendCommand(Updater::kFreeMemoryQuery, false, &reply, &count, timeout, poke);
        CHECK_HOLDS(gFirmwareNow.load() - start <= CommandBound(updater, timeout));
        CHECK_HOLDS(count >= 0 && size_t(count) == reply.size());
        CHECK_HOLDS(!ok || count >= 117);
    }
    if ((choice & 4) != 0)
    {
        // One image line's acknowledgement: at most six bytes, a line feed
        // among them when it came.  The reads wait the poll time, as after
        // the announcement that sets it.
        source.GetDevice()->SetTimeOut(uint32_t(updater.pollTime));
        uint32_t length = 12;
        source.GetDevice()->Write(reinterpret_cast<const uint8_t*>(":00000001FF\n"), &length);
        std::string reply = "unchanged";
        const int64_t start = gFirmwareNow.load();
        const bool ok = updater.WaitForReplyLine(timeout, &reply);
        CHECK_HOLDS(gFirmwareNow.load() - start <= ReplyLineBound(updater, timeout));
        if (ok)
            CHECK_HOLDS(reply.size() <= size_t(Updater::kAcknowledgementLength) && reply.find('\n') != std::string::npos);
        else
            CHECK_HOLDS(reply == "unchanged");
    }
    if ((choice & 8) != 0)
    {
        const int64_t start = gFirmwareNow.load();
        updater.QueryFreeMemory();
        const double version = updater.QueryPennaroVersion();
        CHECK_HOLDS(gFirmwareNow.load() - start <= 2 * CommandBound(updater, 30));
        CHECK_HOLDS(std::isfinite(version));
    }
    if ((choice & 16) != 0)
    {
        // A three-line image: the announcement's tries, then per line the
        // acknowledgement's and a ten-millisecond pause; the box never holds more lines than were sent.
        const std::string image = ":0100000001FE\n:0100010002FC\n:00000001FF\n";
        source.SetUpdatingFirmware(true);
        const int64_t start = gFirmwareNow.load();
        updater.SendImage(true, std::vector<uint8_t>(image.begin(), image.end()));
        source.SetUpdatingFirmware(false);
        CHECK_HOLDS(gFirmwareNow.load() - start <= CommandBound(updater, 30) + 3 * (ReplyLineBound(updater, 30) + 10 * 1000));
        CHECK_HOLDS(rig.box->FirmwareLines(SimulatedInterfaceBox::FirmwareImage::kBase).size() <= 3);
    }
    rig.box->SetSplitAt(0);
    DeleteAllPendingMessages();
    return 0;
}
