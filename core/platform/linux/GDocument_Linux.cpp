#include "core/app/GDocument.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"

cppstring GDocument::GetWindowTitleText() const
{
    cppstring title = GetApplicationName() + L" - ";
    title += FileName.empty() ? GetStringByKey(L"IDSX_FILE_DEFAULT_NAME") : FileName;
    if (Modified)
        title += L"*";
    return title;
}

void GDocument::OSUpdateUserFileNameDisplay()
{
    // Without a main window (a program without a display) there is no title
    // to keep.
    if (LXMainWindow* window = GetMainWindow())
        window->set_title(ConvertWideToUTF8(GetWindowTitleText()));
}

void GDocument::OSDocumentNameChanged() {}

int GDocument::OSNewDocumentHook() { return 1; }

void GDocument::OSOnFilePrint()
{
    GPrintJob job;
    job.kind = L"Pages";
    for (uint32_t i = 0; i < GetPageCount(); ++i)
        job.objectIDs.push_back(GetPageAt(i)->GetID());
    if (PrintJobByHook(job))
        return;
    LXMainWindow* window = GetMainWindow();
    OSAssert(window != nullptr, "GDocument_Linux", "OSOnFilePrint", __LINE__);
    window->PrintDocument();
}

// --- Why a save cannot be made ---------------------------------------------------

namespace
{
// Less room than this left on the disk after a failed write: it is full.
constexpr uint64_t kFullDiskBytes = 1024 * 1024;

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// 0 when the user may write at the path, else why not (an errno value).
int WriteRefusal(const std::string& path, int mode)
{
    int error = 0;
    if (WriteAccessByHook(path, &error))
        return error;
    return access(path.c_str(), mode) == 0 ? 0 : errno;
}

// Whether a new file can be made in the folder.
GSaveProblem FolderProblem(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return GSaveProblem::FolderMissing;
    if (const int error = WriteRefusal(folder, W_OK | X_OK))
        return error == EROFS ? GSaveProblem::ReadOnlyDisk : GSaveProblem::FolderNotWritable;
    return GSaveProblem::None;
}
}   // namespace

GSaveProblem GDocument::OSGetSaveTargetProblem(const cppstring& path)
{
    if (path.empty())
        return GSaveProblem::Unknown;
    const bool namesFolder = path.back() == L'/';
    const std::string target = ConvertWideToUTF8(OSResolveReplacedPath(path));
    struct stat info;
    if (stat(target.c_str(), &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
            return GSaveProblem::IsFolder;
        if (const int error = WriteRefusal(target, W_OK))
            return error == EROFS ? GSaveProblem::ReadOnlyDisk : GSaveProblem::ReadOnlyFile;
        // The file is put aside, not written into: its protection holds also
        // for a user whom the permissions do not bind.
        if ((info.st_mode & 0222) == 0)
            return GSaveProblem::ReadOnlyFile;
    }
    else if (namesFolder)
        return GSaveProblem::FolderMissing;
    return FolderProblem(FolderOf(WithoutTrailingSlashes(target)));
}

GSaveProblem GDocument::OSGetWriteFailureProblem(const cppstring& path)
{
    if (path.empty())
        return GSaveProblem::Unknown;
    const std::string target = ConvertWideToUTF8(OSResolveReplacedPath(path));
    struct statvfs disk;
    if (statvfs(FolderOf(WithoutTrailingSlashes(target)).c_str(), &disk) != 0)
        return GSaveProblem::Unknown;
    if ((disk.f_flag & ST_RDONLY) != 0)
        return GSaveProblem::ReadOnlyDisk;
    // A file system without blocks of its own (kernel files) is never full.
    if (disk.f_blocks == 0)
        return GSaveProblem::Unknown;
    // The blocks kept for the system administrator are room only for them.
    const uint64_t blocks = geteuid() == 0 ? uint64_t(disk.f_bfree) : uint64_t(disk.f_bavail);
    if (blocks * uint64_t(disk.f_frsize) < kFullDiskBytes)
        return GSaveProblem::DiskFull;
    return GSaveProblem::Unknown;
}
