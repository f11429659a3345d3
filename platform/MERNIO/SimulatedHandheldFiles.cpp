/*
 * Keeps a file tree in memory as a sorted map from normalised absolute paths to flags and content,
 * with folders as entries of their own. Two kinds of caller reach it: numbered commands 164 to 170
 * with fixed-size byte parameters, which Command logs and hands to Run, and calls with path words,
 * which FromRoot first makes absolute. Both work on the same entries and the same single open
 * file. A transfer is an open (165), then reads (166) or writes (167), then a close (168), and
 * fOpen carries the path, mode and position between them.
 */
#include "platform/MERNIO/SimulatedHandheldFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Each size is the sum of its fields: 256 + 4 for a path and offset, 256 + 1 + 1 for a path, mode
// and attributes, 4 + 4096 for a count and data, 1 + 256 for a kind and path, 1 + 256 + 256 for
// attributes, parent and name.
constexpr uint32_t kListParameter = 260;
constexpr uint32_t kOpenParameter = 258;
constexpr uint32_t kBlockParameter = 4100;
constexpr uint32_t kDeleteParameter = 257;
constexpr uint32_t kCreateParameter = 513;
constexpr size_t kPathField = 256;
constexpr size_t kLogLimit = 200000;   // lines; the older half goes when full

int32_t ReadInt(const uint8_t* bytes)
{
    // Lowest byte first, put together bytewise so that neither alignment nor the host's byte order
    // matters. The casts keep the shift by 24 out of the sign bit of an int.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

void WriteInt(int32_t value, uint8_t* bytes)
{
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(v >> (8 * i));
}

std::string Hex(uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", unsigned(value));
    return text;
}
}

SimulatedHandheldFiles::SimulatedHandheldFiles()
{
    AddFolder(kDataFolder);
    AddFolder(kDrivesFolder);
}

std::string SimulatedHandheldFiles::Normal(const std::string& path)
{
    std::string out;
    // Runs of slashes shrink to one and a trailing one goes: "//a///b/" becomes "/a/b", while "/"
    // and the empty text stay as they are. "." and ".." are not resolved.
    for (char c : path)
        if (c != '/' || out.empty() || out.back() != '/')
            out += c;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

std::string SimulatedHandheldFiles::Parent(const std::string& path)
{
    // Expects a normalised path: "/a/b" gives "/a", and "/a" gives "/".
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string SimulatedHandheldFiles::Field(const uint8_t* bytes, size_t size)
{
    // A field filled to its last byte needs no terminating zero.
    const void* end = std::memchr(bytes, 0, size);
    const size_t n = end != nullptr ? size_t(static_cast<const uint8_t*>(end) - bytes) : size;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

std::string SimulatedHandheldFiles::DrivePath(const std::string& suffix)
{
    return std::string(kDrivesFolder) + "/" + kDriveNamePrefix + suffix;
}

bool SimulatedHandheldFiles::IsFolder(const std::string& path) const
{
    const int32_t flags = Flags(path);
    // The sign is tested first because -1, for a missing entry, has every bit set.
    return flags >= 0 && (flags & kFolder) != 0;
}

bool SimulatedHandheldFiles::AddFolder(const std::string& path, uint8_t flags)
{
    const std::string normal = Normal(path);
    if (normal.empty() || normal[0] != '/')
        return false;
    if (normal == "/")
        return true;
    // Missing parents are made by recursion, which ends at "/" or at an existing folder; a file in
    // the way makes the whole call fail.
    const std::string parent = Parent(normal);
    if (!IsFolder(parent) && !AddFolder(parent))
        return false;
    auto found = fEntries.find(normal);
    // An existing folder counts as success and keeps its old flags.
    if (found != fEntries.end())
        return (found->second.flags & kFolder) != 0;
    fEntries[normal].flags = flags;
    return true;
}

bool SimulatedHandheldFiles::AddFile(const std::string& path, const std::vector<uint8_t>& content, uint8_t flags)
{
    const std::string normal = Normal(path);
    if (normal.size() < 2 || normal[0] != '/' || !AddFolder(Parent(normal)))
        return false;
    auto found = fEntries.find(normal);
    if (found != fEntries.end() && (found->second.flags & kFolder) != 0)
        return false;
    // An existing file is replaced, flags and content both.
    Entry& entry = fEntries[normal];
    entry.flags = flags;
    entry.content = content;
    return true;
}

int32_t SimulatedHandheldFiles::Flags(const std::string& path) const
{
    const std::string normal = Normal(path);
    // The root has no entry in the map, so SetFlags and Remove fail on it while Flags and IsFolder
    // know it.
    if (normal == "/")
        return kFolderFlags;
    auto found = fEntries.find(normal);
    return found == fEntries.end() ? -1 : int32_t(found->second.flags);
}

bool SimulatedHandheldFiles::SetFlags(const std::string& path, uint8_t flags)
{
    auto found = fEntries.find(Normal(path));
    if (found == fEntries.end())
        return false;
    // The whole byte is replaced, so a caller changing permissions must carry over the bits that
    // tell a file from a folder.
    found->second.flags = flags;
    return true;
}

const std::vector<uint8_t>* SimulatedHandheldFiles::Content(const std::string& path) const
{
    auto found = fEntries.find(Normal(path));
    if (found == fEntries.end() || (found->second.flags & kFolder) != 0)
        return nullptr;
    // This points into the entry itself and must not be used once the entry is removed.
    return &found->second.content;
}

bool SimulatedHandheldFiles::Remove(const std::string& path)
{
    const std::string normal = Normal(path);
    auto found = fEntries.find(normal);
    if (found == fEntries.end())
        return false;
    // The added slash keeps "/ab" out when "/a" is removed. The scan starts at "/a/" and not at
    // "/a", because a name such as "/a-b" sorts between the two.
    const std::string below = normal + "/";
    auto end = fEntries.lower_bound(below);
    while (end != fEntries.end() && end->first.compare(0, below.size(), below) == 0)
        ++end;
    fEntries.erase(fEntries.lower_bound(below), end);
    fEntries.erase(normal);
    return true;
}

std::vector<std::string> SimulatedHandheldFiles::Names(const std::string& folder) const
{
    std::vector<std::string> names;
    const std::string normal = Normal(folder);
    const std::string prefix = normal == "/" ? normal : normal + "/";
    for (auto it = fEntries.lower_bound(prefix); it != fEntries.end(); ++it)
    {
        if (it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        const std::string rest = it->first.substr(prefix.size());
        // Only direct children count: under "/a", "/a/b" gives "b", while "/a/b/c" leaves "b/c"
        // and is passed over. A missing folder gives an empty list.
        if (!rest.empty() && rest.find('/') == std::string::npos)
            names.push_back(rest);
    }
    return names;
}

namespace
{
// The runner's working folder is "/"; an empty word names nothing.
std::string FromRoot(const std::string& path)
{
    if (path.empty())
        return std::string();
    std::string rest = path;
    // Strips each leading "./", so "././x" becomes "/x" and "." alone becomes "/".
    while (rest == "." || rest.compare(0, 2, "./") == 0)
        rest.erase(0, rest.size() == 1 ? 1 : 2);
    return SimulatedHandheldFiles::Normal(!rest.empty() && rest[0] == '/' ? rest : "/" + rest);
}
}

bool SimulatedHandheldFiles::Remove(const std::string& path, std::string* reason)
{
    const std::string normal = FromRoot(path);
    // A missing path returns false with the reason untouched; only a folder or an open file sets
    // one.
    const int32_t flags = Flags(normal);
    if (normal.empty() || flags < 0)
        return false;
    if ((flags & kFolder) != 0)
    {
        *reason = "Is a directory";
        return false;
    }
    if (IsFileOpen() && fOpen.path == normal)
    {
        *reason = "Device or resource busy";
        return false;
    }
    // The one-argument Remove would take a folder with everything below it, so folders must have
    // been turned away by here.
    return Remove(normal);
}

bool SimulatedHandheldFiles::ChangeMode(const std::string& path, uint32_t mode, std::string* reason)
{
    (void)reason;
    const std::string normal = FromRoot(path);
    const int32_t flags = Flags(normal);
    if (normal.empty() || flags < 0 || normal == "/")
        return false;
    // One bit among owner, group and others is enough: 0644 adds kReadable and kWritable but not
    // kBrowsable. Bits outside kOpenAttributes are carried over.
    uint8_t changed = uint8_t(flags & ~kOpenAttributes);
    if ((mode & 0444) != 0)
        changed |= kReadable;
    if ((mode & 0222) != 0)
        changed |= kWritable;
    if ((mode & 0111) != 0)
        changed |= kBrowsable;
    return SetFlags(normal, changed);
}

bool SimulatedHandheldFiles::List(const std::string& path, std::vector<std::string>* names, std::string* reason)
{
    (void)reason;
    const std::string normal = FromRoot(path);
    const int32_t flags = Flags(normal);
    if (normal.empty() || flags < 0)
        return false;
    // A file is listed by the word as given and added to the names; a folder's names replace what
    // was there.
    if ((flags & kFolder) == 0)
        names->push_back(path);
    else
        *names = Names(normal);
    return true;
}

int32_t SimulatedHandheldFiles::EntryFlags(const std::string& path) const
{
    const std::string normal = FromRoot(path);
    return normal.empty() ? -1 : Flags(normal);
}

std::vector<uint8_t> SimulatedHandheldFiles::Listing(const std::string& folder) const
{
    // As the handheld's own file system lists: "." and ".." first.
    std::vector<uint8_t> bytes;
    const std::string normal = Normal(folder);
    const std::string prefix = normal == "/" ? normal : normal + "/";
    // An entry is its flags byte, its name and a zero, so an empty folder lists as 3 + 4 = 7
    // bytes.
    auto add = [&](uint8_t flags, const std::string& name) {
        bytes.push_back(flags);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    };
    add(kFolderFlags, ".");
    add(kFolderFlags, "..");
    for (const std::string& name : Names(normal))
        add(fEntries.at(prefix + name).flags, name);
    return bytes;
}

bool SimulatedHandheldFiles::Command(uint8_t command, const uint8_t* parameter, uint32_t length,
                                     std::vector<uint8_t>* reply)
{
    reply->clear();
    std::string note = std::to_string(unsigned(command));
    // Run reads the parameter without a null check, so that case is refused here. Run adds to the
    // note before most of its checks, which lets the log show what a refused command asked for.
    const bool done = (length == 0 || parameter != nullptr) && Run(command, parameter, length, reply, &note);
    if (!done)
    {
        // A refused command leaves no partial reply.
        reply->clear();
        note += " refused";
    }
    if (log.size() >= kLogLimit)
        log.erase(log.begin(), log.begin() + kLogLimit / 2);
    log.push_back(note);
    return done;
}

bool SimulatedHandheldFiles::Run(uint8_t command, const uint8_t* p, uint32_t length, std::vector<uint8_t>* reply,
                                 std::string* note)
{
    switch (command)
    {
    case 164:
    {
        if (length != kListParameter)
            return false;
        const std::string folder = Field(p, kPathField);
        const int32_t offset = ReadInt(p + kPathField);
        *note += " " + folder + " offset " + std::to_string(offset);
        if (!IsFolder(folder) || offset < 0)
            return false;
        // Built afresh for each call, so a change to the folder between two calls shifts the bytes
        // an offset refers to. The cut is by bytes and can split an entry between replies.
        const std::vector<uint8_t> listing = Listing(folder);
        // An offset past the end gives no bytes: a 10-byte listing from offset 7 sends 3, from
        // offset 12 none.
        const size_t from = std::min(listing.size(), size_t(offset));
        const size_t to = std::min(listing.size(), from + kBlock);
        const bool more = fault == kEndlessListing || to < listing.size();
        reply->assign(4, 0);
        WriteInt(more ? 1 : 0, reply->data());
        reply->insert(reply->end(), listing.begin() + std::ptrdiff_t(from), listing.begin() + std::ptrdiff_t(to));
        return true;
    }
    case 165:
    {
        if (length != kOpenParameter)
            return false;
        const std::string sent = Field(p, kPathField);
        const std::string path = Normal(sent);
        const uint8_t mode = p[kPathField];
        const uint8_t attributes = p[kPathField + 1];
        *note += " " + sent + " mode " + std::to_string(unsigned(mode)) + " attribute " + Hex(attributes);
        // One file at a time: a second open is refused until command 168.
        if (IsFileOpen())
            return false;
        const int32_t flags = Flags(path);
        if (mode == 1)
        {
            if (flags < 0 || (flags & kFile) == 0 || (flags & kReadable) == 0)
                return false;
        }
        else if (mode == 2)
        {
            if (flags >= 0 && ((flags & kFile) == 0 || (flags & kWritable) == 0))
                return false;
            // A new file needs its folder to exist already; unlike AddFile, this makes no parents.
            if (flags < 0 && (!IsFolder(Parent(path)) || path == "/"))
                return false;
            if (flags < 0)
                fEntries[path].flags = uint8_t(kFile | (attributes & kOpenAttributes));
            // Opening for writing empties the file at once, even if no block follows. An existing
            // file keeps its flags, as the attributes sent apply only to a new one.
            fEntries[path].content.clear();
        }
        else
            return false;
        fOpen = OpenFile{path, mode, 0};
        return true;
    }
    case 166:
    {
        if (length != 4 || fOpen.mode != 1)
            return false;
        const std::vector<uint8_t>* content = Content(fOpen.path);
        if (content == nullptr)
            return false;
        // A file no longer than a block comes whole in the first reply, and the next reply has
        // count 0, which marks the end.
        const size_t n = std::min<size_t>(kBlock, content->size() - std::min(content->size(), fOpen.position));
        int32_t claimed = int32_t(n);
        // The faults change only the count announced, not the bytes sent: a 10-byte file under
        // kReadCountOverReply claims 11 and sends 10.
        if (fault == kReadCountOver4096)
            claimed = int32_t(kBlock) + 1;
        else if (fault == kReadCountOverReply)
            claimed = int32_t(n) + 1;
        *note += " count " + std::to_string(claimed);
        reply->assign(4, 0);
        WriteInt(claimed, reply->data());
        reply->insert(reply->end(), content->begin() + std::ptrdiff_t(fOpen.position),
                      content->begin() + std::ptrdiff_t(fOpen.position + n));
        fOpen.position += n;
        return true;
    }
    case 167:
    {
        if (length != kBlockParameter || fOpen.mode != 2)
            return false;
        const int32_t count = ReadInt(p);
        *note += " count " + std::to_string(count);
        // The parameter has its full size however few bytes count, and this bound keeps the copy
        // within a block. Zero is accepted and adds nothing.
        if (count < 0 || count > int32_t(kBlock))
            return false;
        std::vector<uint8_t>& content = fEntries[fOpen.path].content;
        // Writes append in the order they come; the position in fOpen plays no part.
        content.insert(content.end(), p + 4, p + 4 + count);
        return true;
    }
    case 168:
        if (length != 0 || !IsFileOpen())
            return false;
        fOpen = OpenFile{};
        return true;
    case 169:
    {
        if (length != kDeleteParameter)
            return false;
        const uint8_t kind = p[0];
        const std::string sent = Field(p + 1, kPathField);
        const std::string path = Normal(sent);
        *note += " kind " + std::to_string(unsigned(kind)) + " " + sent;
        const int32_t flags = Flags(path);
        if (flags < 0 || path == "/" || kind > 1 || (IsFileOpen() && fOpen.path == path))
            return false;
        // The kind must agree with the entry: 0 takes only a file, 1 only what is not one. A
        // folder goes with everything below it.
        if ((kind == 0) != ((flags & kFile) != 0 && (flags & kFolder) == 0))
            return false;
        return Remove(path);
    }
    case 170:
    {
        if (length != kCreateParameter)
            return false;
        const uint8_t attributes = p[0];
        const std::string sent = Field(p + 1, kPathField);
        const std::string parent = Normal(sent);
        const std::string field = Field(p + 1 + kPathField, kPathField);
        *note += " attribute " + Hex(attributes) + " " + sent + " " + field;
        // The program's folder texts carry their separators: "/name/" is
        // the folder "name".
        const size_t first = field.find_first_not_of('/');
        // A field of slashes alone gives an empty name, which is refused below; so is a slash left
        // inside, so one command makes one level.
        const std::string name =
            first == std::string::npos ? std::string() : field.substr(first, field.find_last_not_of('/') - first + 1);
        if (!IsFolder(parent) || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            return false;
        const std::string path = parent == "/" ? "/" + name : parent + "/" + name;
        // Anything already at the path is refused, where AddFolder would accept an existing
        // folder.
        if (Flags(path) >= 0)
            return false;
        fEntries[path].flags = uint8_t(kFolder | (attributes & kOpenAttributes));
        return true;
    }
    default:
        return false;
    }
}
