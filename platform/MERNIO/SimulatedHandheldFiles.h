// The file system of the simulated handheld, held in memory, and the
// file-transfer commands of its FTL device (164 to 170).  Not thread-safe:
// the library's lock guards it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/MERNIO/SimulatedHandheldShell.h"

class SimulatedHandheldFiles : public SimulatedHandheldShellFiles
{
public:
    // Entry flags.
    static constexpr uint8_t kFile = 0x02;
    static constexpr uint8_t kFolder = 0x04;
    static constexpr uint8_t kReadable = 0x10;
    static constexpr uint8_t kWritable = 0x20;
    static constexpr uint8_t kBrowsable = 0x40;
    static constexpr uint8_t kOpenAttributes = kReadable | kWritable | kBrowsable;
    static constexpr uint8_t kFolderFlags = kFolder | kOpenAttributes;
    static constexpr uint8_t kFileFlags = kFile | kOpenAttributes;
    // Data bytes of one listing piece or one file block.
    static constexpr uint32_t kBlock = 4096;

    // The folders the shipped folder texts name.
    static constexpr const char* kRootFolder = "/storage";
    static constexpr const char* kDataFolder = "/storage/data";
    static constexpr const char* kDrivesFolder = "/media";
    static constexpr const char* kDriveNamePrefix = "usb";
    static constexpr const char* kRemoteFolder = "/storage/remote";
    static constexpr const char* kRemoteDataFile = "/storage/remote/remote_data.gmbl";

    enum Fault : int32_t
    {
        kNoFault = 0,
        kReadCountOver4096 = 1,    // every read-block reply claims 4097 bytes or more
        kReadCountOverReply = 2,   // every read-block reply claims one byte more than it holds
        kEndlessListing = 3        // every listing reply says more is to come
    };

    // The storage, its data folder and the external-drives folder.
    SimulatedHandheldFiles();

    static bool TakesCommand(uint8_t command) { return command >= 164 && command <= 170; }
    // A file-transfer command with its parameter; the reply it has (none for
    // 165, 167 to 170).  False for a command, parameter or state it refuses.
    bool Command(uint8_t command, const uint8_t* parameter, uint32_t length, std::vector<uint8_t>* reply);

    // The path without doubled or trailing "/" ("/" itself stays).
    static std::string Normal(const std::string& path);

    // The store.  Folders above a new entry are made as folders; an entry
    // already there keeps its kind.  False for a path that is not absolute,
    // or when an entry on the way is a file.
    bool AddFolder(const std::string& path, uint8_t flags = kFolderFlags);
    bool AddFile(const std::string& path, const std::vector<uint8_t>& content, uint8_t flags = kFileFlags);
    // The entry's flags, or -1 when it is absent ("/" is a folder).
    int32_t Flags(const std::string& path) const;
    bool SetFlags(const std::string& path, uint8_t flags);
    // Null for no such file.
    const std::vector<uint8_t>* Content(const std::string& path) const;
    // Removes the entry with everything below it; false when absent.
    bool Remove(const std::string& path);
    // The names in the folder, in listing order.
    std::vector<std::string> Names(const std::string& folder) const;
    // The external drive folder of the suffix ("/media/usb" + suffix).
    static std::string DrivePath(const std::string& suffix);

    bool IsFileOpen() const { return fOpen.mode != 0; }

    // The command runner's "rm" (files only), "chmod" (the mode's read,
    // write and execute bits as the flags 0x10, 0x20 and 0x40) and "ls".
    // A path without a leading "/" is taken from "/".
    bool Remove(const std::string& path, std::string* reason) override;
    bool ChangeMode(const std::string& path, uint32_t mode, std::string* reason) override;
    bool List(const std::string& path, std::vector<std::string>* names, std::string* reason) override;
    int32_t EntryFlags(const std::string& path) const override;

    Fault fault = kNoFault;
    // One line a file-transfer command, refusals too (" refused" at the
    // end); the older half goes at 200000 lines.
    std::vector<std::string> log;

private:
    struct Entry
    {
        uint8_t flags = kFolderFlags;
        std::vector<uint8_t> content;
    };
    struct OpenFile
    {
        std::string path;
        int mode = 0;   // 0 none, 1 read, 2 write
        size_t position = 0;
    };

    bool Run(uint8_t command, const uint8_t* parameter, uint32_t length, std::vector<uint8_t>* reply,
             std::string* note);
    bool IsFolder(const std::string& path) const;
    static std::string Parent(const std::string& path);
    // The NUL-ended text of a fixed field (all of it when it has no NUL).
    static std::string Field(const uint8_t* bytes, size_t size);
    std::vector<uint8_t> Listing(const std::string& folder) const;

    std::map<std::string, Entry> fEntries;   // by normal path; "/" is not stored
    OpenFile fOpen;
};
