/*
 * Ties a path to the one stream it owns, and adds free functions that relate, search, number and
 * delete paths. SetPathAndKind, Clear and assignment drop the stream along with the old path,
 * while plain SetPath changes only the path text. The free functions treat paths as text with "/"
 * separators and use temporary references to ask the file system what exists.
 */
#include "core/objects/GFileRef.h"

#include <cstdint>
#include <sstream>

#include "core/foundation/GAssert.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStreamTokenizer.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/foundation/GWildcardMatch.h"

GFileRef::GFileRef() = default;

GFileRef::GFileRef(const cppstring& path, int32_t kind) { SetPathAndKind(path, kind); }

// The member initializers have already set fStream to null here, so the assignment's DeleteStream
// has nothing to delete.
GFileRef::GFileRef(const GFileRef& other) { *this = other; }

GFileRef& GFileRef::operator=(const GFileRef& other)
{
    // Without this test, assigning a reference to itself would delete its own stream.
    if (this == &other)
        return *this;
    OSReset();
    fKind = 0;
    fPath = other.fPath;
    fStationery = other.fStationery;
    fIsDirectory = other.fIsDirectory;
    fEncoding = other.fEncoding;
    // The other's stream is not taken over: both destructors would delete the same object.
    DeleteStream();
    OSCopyPlatformData(other);
    return *this;
}

GFileRef::~GFileRef()
{
    DeleteStream();
    // In a destructor this virtual call runs GFileRef's own version, not that of a subclass.
    OSReset();
}

void GFileRef::SetPath(const cppstring& path) { fPath = path; }

void GFileRef::SetPathAndKind(const cppstring& path, int32_t kind)
{
    DeleteStream();
    fKind = kind;
    fStationery = false;
    SetPath(path);
    // Asked last, because the answer belongs to the path just set. SetPath alone leaves the flag
    // as it was.
    fIsDirectory = OSIsDirectory();
}

void GFileRef::Clear()
{
    if (fStream != nullptr)
    {
        if (IsStreamOpen())
            OSCloseFStream();
        DeleteStream();
    }
    SetPath(cppstring());
    OSReset();
    fKind = 0;
    fIsDirectory = false;
    fStationery = false;
}

void GFileRef::DeleteStream()
{
    delete fStream;
    // Null marks the stream as gone, so a second call deletes nothing.
    fStream = nullptr;
}

cppstring GFileRef::GetFileName() const { return GetFileNameFromPath(fPath); }

cppstring GFileRef::GetFolder() const { return GetFolderFromPath(fPath); }

bool GFileRef::IsStreamOpen() const { return fStream != nullptr && fStream->fBuffer.IsOpen(); }

// Drops the folders both paths share, then writes one "../" for each "/" left in the base. From
// "/a/b/c.txt" to "/a/d/e.txt" the shared part is "/a/", the base keeps "b/c.txt", and the result
// is "../d/e.txt". An empty base returns the target unchanged.
cppstring GetRelativePath(const cppstring& basePathIn, const cppstring& targetPathIn)
{
    cppstring base = basePathIn;
    cppstring target = targetPathIn;
    size_t common = 0;
    if (!base.empty())
    {
        for (size_t i = 0; i < target.size() && i < base.size(); ++i)
        {
            if (base[i] != target[i])
                break;
            // The shared part grows only at a "/", so "/a/bc" and "/a/bd" share "/a/" and not
            // "/a/b".
            if (base[i] == L'/')
                common = i + 1;
        }
    }
    base.erase(0, common);
    target.erase(0, common);
    cppstring result;
    for (wchar_t c : base)
        if (c == L'/')
            result += L"../";
    return result + target;
}

// Undoes GetRelativePath: "/a/b/c.txt" with "../d/e.txt" first becomes the folder "/a/b/", then
// "/a/", and gives "/a/d/e.txt". A base without any "/" gives an empty path.
cppstring ResolveRelativePath(const cppstring& basePathIn, const cppstring& relativePathIn)
{
    cppstring base = basePathIn;
    cppstring relative = relativePathIn;
    size_t slash = base.rfind(L'/');
    if (slash == cppstring::npos)
        return cppstring();
    base.erase(slash + 1);
    while (relative.compare(0, 3, L"../") == 0)
    {
        relative.erase(0, 3);
        // A "../" beyond the top is dropped without effect, so the base never climbs above the
        // root.
        if (base.empty() || base == L"/")
            continue;
        // Drop the trailing "/" and the last folder's name.
        base.erase(base.size() - 1);
        size_t last = base.rfind(L'/');
        if (last == cppstring::npos)
            base.clear();
        else
            base.erase(last + 1);
    }
    return base + relative;
}

// Tries the absolute path, the path relative to the document, then the bare file name beside the
// document and in the top-level folder; the first that exists wins.
GFileRef FindReferencedFile(const GFileRef& documentRef, const cppstring& relativePath, const cppstring& absolutePath)
{
    std::vector<cppstring> candidates;
    candidates.push_back(absolutePath);
    cppstring resolved = ResolveRelativePath(documentRef.GetPath(), relativePath);
    candidates.push_back(resolved);
    cppstring leaf = GetFileNameFromPath(resolved);
    const cppstring& documentPath = documentRef.GetPath();
    if (!documentPath.empty())
    {
        size_t slash = documentPath.rfind(L'/');
        cppstring folder = slash == cppstring::npos ? documentPath : cppstring(documentPath.substr(0, slash));
        if (folder.empty() || folder.back() != L'/')
            folder += L'/';
        candidates.push_back(folder + leaf);
    }
    cppstring top = OSGetTopLevelFolder();
    if (!top.empty())
    {
        if (top.back() != L'/')
            top += L'/';
        candidates.push_back(top + leaf);
    }

    GFileRef found;
    for (const cppstring& candidate : candidates)
    {
        found.SetPath(candidate);
        if (found.OSExists())
            break;
    }
    // When no candidate exists, this still holds the last one tried, so a caller must test for
    // existence itself.
    return found;
}

GFileRef GetUniqueFileRef(const cppstring& path)
{
    cppstring folder = GetFolderFromPath(path);
    cppstring name = GetFileNameWithoutExtension(path);
    cppstring extension = GetFileExtension(GetFileNameFromPath(path));
    OSAssert(!folder.empty() && !name.empty(), "GFileRef", "GetUniqueFileRef", __LINE__,
             L"A unique file name needs a folder and a name.");

    // Splits trailing digits off the name, so "Run7" gives the stem "Run" and the run "7".
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= L'0' && name[digits - 1] <= L'9')
        --digits;
    cppstring stem = name.substr(0, digits);
    cppstring run = name.substr(digits);

    // A run too long to count up from stays part of the name.
    size_t significant = run.find_first_not_of(L'0');
    // Eighteen significant digits always fit in int64_t; leading zeros do not count towards the
    // limit.
    if (significant != cppstring::npos && run.size() - significant > 18)
    {
        stem = name;
        run.clear();
    }
    // A name without a usable number counts from 1: "Data" is followed by "Data1", then "Data2".
    int64_t n = 1;
    if (!run.empty())
    {
        n = 0;
        for (wchar_t c : run)
            n = n * 10 + (c - L'0');
    }

    GFileRef ref;
    // The name is tried as given first. Later tries print the plain number, so a taken "Run07"
    // leads to "Run7", then "Run8".
    ref.SetPathAndKind(folder + stem + run + extension, 0);
    while (ref.OSExists())
    {
        ref.SetPathAndKind(folder + stem + cppstring(std::to_wstring(n)) + extension, 0);
        ++n;
    }
    return ref;
}

cppstring GetFileExtensionForType(int32_t kind)
{
    switch (kind)
    {
    case kFileKindDocument:
        return GetStringByKey(L"IDSX_NATIVE_FILE_EXTENSION_QK");
    case kFileKindExportText:
        return GetStringByKey(L"IDSX_EXPORT_TEXT_FILE_EXTENSION");
    case kFileKindLoggerDocument:
        return GetStringByKey(L"IDSX_BREVANTA_FILE_EXTENSION");
    case kFileKindExportCSV:
        return GetStringByKey(L"IDSX_EXPORT_CSV_FILE_EXTENSION");
    // Movies and images land here too, as they have no extension of their own.
    default:
        return cppstring();
    }
}

cppstring GetDefaultFileNameForType(int32_t kind)
{
    return GetStringByKey(L"IDSX_FILE_DEFAULT_NAME") + L"." + GetFileExtensionForType(kind);
}

void DeleteFolderContents(const cppstring& folderPathIn)
{
    // An empty path must stop here, since adding "/" to it would name the root folder.
    if (folderPathIn.empty())
        return;
    cppstring folderPath = folderPathIn;
    if (folderPath.back() != L'/')
        folderPath += L'/';
    GFileRef folder(folderPath, 0);
    for (const cppstring& name : folder.OSGetFolderEntries())
    {
        GFileRef entry(folderPath + name, 0);
        // A link is removed itself; what it points to is never touched.
        if (!entry.OSIsSymbolicLink() && entry.IsDirectory())
            DeleteFolderContents(entry.GetPath());
        // A subfolder's contents are handled before the subfolder itself. The folder passed in
        // stays.
        entry.OSDelete();
    }
}

// With withFolder the path and name are joined as they are, so the folder's path must end in "/".
std::vector<cppstring> GetMatchingFileNames(const GFileRef& folderRef, const cppstring& pattern, bool withFolder)
{
    std::vector<cppstring> names;
    if (!folderRef.OSIsDirectory())
        return names;
    for (const cppstring& name : folderRef.OSGetFolderEntries())
        if (MatchesWildcard(pattern, name))
            names.push_back(withFolder ? cppstring(folderRef.GetPath() + name) : name);
    return names;
}

std::vector<cppstring> ReadQTAbsolutePaths(std::wistream& document)
{
    std::vector<cppstring> paths;
    const cppstring startMarker = MakeStartTagText(kTagQTAbsolutePath);
    const cppstring endMarker = MakeEndTagText(kTagQTAbsolutePath);
    GStreamTokenizer lines(document, L"\n\r");
    for (;;)
    {
        cppstring line = lines.NextToken(true);
        // An empty token ends the reading.
        if (line.empty())
            break;
        size_t p = line.find(startMarker);
        if (p == cppstring::npos)
            continue;
        size_t begin = p + startMarker.size();
        size_t e = line.find(endMarker);
        if (e == cppstring::npos || e < begin)
            e = line.size();
        paths.push_back(line.substr(begin, e - begin));
    }
    return paths;
}

std::vector<cppstring> GetDocumentMoviePaths(const cppstring& documentPath)
{
    GFileRef ref(documentPath, 0);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false))
        return std::vector<cppstring>();
    // The reference owns the stream and deletes it on return; the paths are copies and outlive it.
    return ReadQTAbsolutePaths(*ref.GetStream());
}
