// Feeds the handheld source's folder listing replies of any bytes, lengths
// and more-to-come words, over several replies, from the simulated
// handheld's file-transfer device, with or without a device whose
// more-to-come never ends.  No crash, no read past a reply, every loop ends:
// a plain listing gives exactly the entries that the data bytes of the
// replies it was given hold, or fails when a reply is too short or too long
// for its buffer, or more is still to come after 4096 replies.
//
// Input: byte 0: bit 0 the never-ending device; bits 1 and 2 the operation
// (a plain listing, the browser's top, an entry's flags, a deletion).  Then
// replies, each: a length word (up to 4200 bytes), a byte choosing the
// more-to-come word (0, 1, -1 or the next four bytes), and the reply's data
// bytes after its four header bytes (the input's bytes while they last).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "fuzz/FuzzHandheldRig.h"

namespace
{
using fuzz::kHandheld;

constexpr size_t kCapacity = 4100;
constexpr size_t kPiece = 4096;
constexpr uint32_t kMaxPieces = 4096;
// The simulation's data folder: empty, its own listing "." and "..".
const char kFolder[] = "/storage/data";
const uint8_t kOwnListing[] = {0x74, '.', 0, 0x74, '.', '.', 0};

int32_t MoreWord(const std::vector<uint8_t>& reply)
{
    return int32_t(uint32_t(reply[0]) | uint32_t(reply[1]) << 8 | uint32_t(reply[2]) << 16 |
                   uint32_t(reply[3]) << 24);
}

// What a plain listing must give for the replies: false when it must fail.
bool ExpectedEntries(const std::vector<std::vector<uint8_t>>& replies, bool endless,
                     std::vector<ZQFolderEntry>* entries)
{
    std::vector<uint8_t> data;
    for (uint32_t piece = 0;; ++piece)
    {
        if (piece == kMaxPieces)
            return false;
        std::vector<uint8_t> reply;
        if (piece < replies.size())
            reply = replies[piece];
        else
        {
            reply = {uint8_t(endless ? 1 : 0), 0, 0, 0};
            const size_t offset = size_t(piece) * kPiece;
            if (offset < sizeof kOwnListing)
                reply.insert(reply.end(), kOwnListing + offset, kOwnListing + sizeof kOwnListing);
        }
        if (reply.size() < 4 || reply.size() > kCapacity)
            return false;
        data.insert(data.end(), reply.begin() + 4, reply.end());
        if (MoreWord(reply) <= 0)
            break;
    }
    // Records: flags, name, NUL; the last one may be cut off.
    size_t at = 0;
    while (at < data.size())
    {
        const uint8_t flags = data[at];
        size_t end = at + 1;
        while (end < data.size() && data[end] != 0)
            ++end;
        if (end >= data.size())
            break;
        const std::string name(data.begin() + std::ptrdiff_t(at + 1), data.begin() + std::ptrdiff_t(end));
        if ((flags & 0x06) != 0 && name != "." && name != "..")
            entries->push_back({ConvertUTF8ToWide(name), flags});
        at = end + 1;
    }
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::HandheldClock("FuzzHandheldListing");
    fuzz::ByteReader in(data, size);
    const uint8_t mode = in.Byte();
    const bool endless = (mode & 1) != 0;
    const int operation = (mode >> 1) & 3;

    fuzz::HandheldRig rig({});
    MERNIOSim_SetCallLog(0);
    // The connection's own folder steps are not the input's.
    MERNIOSim_ClearFileLog(kHandheld);
    if (endless)
        MERNIOSim_SetFileFault(kHandheld, MERNIOSIM_FILE_FAULT_ENDLESS_LISTING);
    std::vector<std::vector<uint8_t>> replies;
    while (!in.Done())
    {
        std::vector<uint8_t> reply(in.Word() % 4201, 0);
        const uint8_t choice = in.Byte();
        const int32_t more = choice % 4 == 0 ? 0 : choice % 4 == 1 ? 1 : choice % 4 == 2 ? -1 : in.Int32();
        uint8_t header[4];
        std::memcpy(header, &more, 4);
        for (size_t i = 0; i < reply.size(); ++i)
            reply[i] = i < 4 ? header[i] : in.Done() ? uint8_t('a' + i % 26) : in.Byte();
        MERNIOSim_QueueReply(kHandheld, 164, MERNIO_SUCCESS, reply.data(), uint32_t(reply.size()));
        replies.push_back(reply);
    }

    GMBLBrevantaSource* source = rig.source;
    switch (operation)
    {
    case 0:
    {
        std::vector<ZQFolderEntry> entries;
        const bool listed = source->ListSingleZQFolderContents(ConvertUTF8ToWide(kFolder), &entries);
        std::vector<ZQFolderEntry> expected;
        const bool expectedListed = ExpectedEntries(replies, endless, &expected);
        if (listed != expectedListed || (listed && !(entries == expected)))
            std::abort();
        break;
    }
    case 1:
    {
        std::vector<ZQFolderEntry> entries;
        source->ZQListFolderContents(L"/", &entries);
        if (entries.empty() || entries.front().name != GMBLBrevantaSource::GetFolderTexts().browserRootName)
            std::abort();
        for (const ZQFolderEntry& entry : entries)
            if (entry.flags != ZQFolderEntry::kTopEntryFlags)
                std::abort();
        break;
    }
    case 2:
        source->ZQGetEntryFlags(L"/Handheld/run.gmbl");
        break;
    default:
        source->ZQDeleteFolderOrFile(0, L"/Handheld/run.gmbl");
        break;
    }
    // Every loop ended: at most one listing piece more than the limit was
    // asked of the device itself.
    if (MERNIOSim_GetFileLogCount(kHandheld) > int32_t(kMaxPieces) + 1)
        std::abort();
    return 0;
}
