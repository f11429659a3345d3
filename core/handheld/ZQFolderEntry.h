// One entry of a listing of a folder on the handheld: its name and its flags.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

struct ZQFolderEntry
{
    // Flag bits.
    static constexpr uint8_t kFile = 0x02;
    static constexpr uint8_t kFolder = 0x04;
    static constexpr uint8_t kReadable = 0x10;
    static constexpr uint8_t kWritable = 0x20;
    static constexpr uint8_t kBrowsable = 0x40;
    // What the browser's top entries carry: a readable, writable, browsable
    // folder.
    static constexpr uint8_t kTopEntryFlags = kFolder | kReadable | kWritable | kBrowsable;
    // The attribute byte of new files and folders.
    static constexpr uint8_t kNewEntryAttributes = kReadable | kWritable | kBrowsable;

    cppstring name;
    uint8_t flags = 0;

    bool operator==(const ZQFolderEntry& other) const { return name == other.name && flags == other.flags; }
};
