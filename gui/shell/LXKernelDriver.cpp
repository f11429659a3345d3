#include "gui/shell/LXKernelDriver.h"

#include "core/platform/linux/GGLib.h"
#include <glib.h>
#include <glib/gstdio.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "core/objects/GFileRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GKernelRelease.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
typedef std::vector<std::string> ArgumentVector;

const char kModuleName[] = "tlxusb.ko";
const char kDriverSubfolder[] = "tlxusb/";
const char kInstallScript[] = "copy_usb_driver.sh";
const char kLauncher[] = "pkexec";
const char kDefaultModulesRoot[] = "/lib/modules/";

std::mutex gModulesRootMutex;
std::string gModulesRoot = kDefaultModulesRoot;

std::string ModulesRoot()
{
    std::lock_guard<std::mutex> lock(gModulesRootMutex);
    return gModulesRoot;
}

void Print(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

// The command as a person would type it, each argument quoted for a shell.
std::string CommandLineText(const ArgumentVector& argv)
{
    std::string text;
    for (const std::string& argument : argv)
    {
        gchar* quoted = g_shell_quote(argument.c_str());
        if (!text.empty())
            text += ' ';
        text += quoted;
        g_free(quoted);
    }
    return text;
}

bool Exists(const std::string& path)
{
    return GFileRef::GFileRefFromPath(ConvertUTF8ToWide(path)).OSExists();
}

bool IsRegularFileNotLink(const std::string& path)
{
    GStatBuf info;
    return g_lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The kernel release names one folder: no separators, nothing that climbs.
bool IsUsableRelease(const std::string& release)
{
    if (release.empty() || release == "." || release == "..")
        return false;
    for (unsigned char c : release)
        if (c == '/' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The SHA-256 digest of the file in lower-case hexadecimal; empty when it
// cannot be read.
std::string FileSHA256(const std::string& path)
{
    FILE* file = g_fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::string();
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    std::vector<guchar> buffer(65536);
    size_t count = 0;
    bool failed = false;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        g_checksum_update(checksum, buffer.data(), static_cast<gssize>(count));
    failed = std::ferror(file) != 0;
    std::fclose(file);
    std::string digest = failed ? std::string() : std::string(g_checksum_get_string(checksum));
    g_checksum_free(checksum);
    return digest;
}

// A private folder of this user for the download, removed with what it holds.
class PrivateDownloadFolder
{
public:
    PrivateDownloadFolder()
    {
        // TMPDIR is read afresh each time (the toolkit's copy is made once).
        const char* variable = std::getenv("TMPDIR");
        std::string base = variable != nullptr && variable[0] == '/' ? variable : "/tmp";
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        const std::string pattern = base + "/kelmora-tlxusb-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (g_mkdtemp_full(name.data(), 0700) != nullptr)
            fPath = name.data();
    }
    ~PrivateDownloadFolder()
    {
        if (!fPath.empty())
            RemoveTree(fPath);
    }
    PrivateDownloadFolder(const PrivateDownloadFolder&) = delete;
    PrivateDownloadFolder& operator=(const PrivateDownloadFolder&) = delete;

    bool IsMade() const { return !fPath.empty(); }
    const std::string& Path() const { return fPath; }

private:
    static void RemoveTree(const std::string& path)
    {
        GStatBuf info;
        if (g_lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        {
            if (GDir* folder = g_dir_open(path.c_str(), 0, nullptr))
            {
                while (const gchar* name = g_dir_read_name(folder))
                    RemoveTree(path + "/" + name);
                g_dir_close(folder);
            }
            g_rmdir(path.c_str());
        }
        else
            g_unlink(path.c_str());
    }

    std::string fPath;
};

// The archive's own name, from the address, when it is a plain file name.
std::string ArchiveFileName(const std::string& address)
{
    std::string name = ConvertWideToUTF8(GetFileNameFromPath(ConvertUTF8ToWide(address)));
    const size_t query = name.find_first_of("?#");
    if (query != std::string::npos)
        name.erase(query);
    if (name.empty() || name == "." || name == ".." || name[0] == '-' || name.find('/') != std::string::npos)
        return "tlxusb-modules.tar.gz";
    return name;
}

// The archive member that holds the module for the release, as the archive
// names it; empty when it holds none.
std::string FindModuleMember(const std::string& archive, const std::string& release)
{
    const GCommandResult listing = RunCommandSync({"tar", "-tzf", archive});
    if (!listing.started || listing.status != 0)
        return std::string();
    const std::string wanted = std::string(kDriverSubfolder) + release + "/" + kModuleName;
    size_t start = 0;
    while (start < listing.out.size())
    {
        size_t end = listing.out.find('\n', start);
        if (end == std::string::npos)
            end = listing.out.size();
        const std::string member = listing.out.substr(start, end - start);
        if (member == wanted || member == "./" + wanted)
            return member;
        start = end + 1;
    }
    return std::string();
}

struct DriverPaths
{
    std::string release;
    std::string driverFolder;
    std::string prebuiltModule;
    std::string installScript;
};

// Fetches, verifies and unpacks the archive as the user in a private
// folder; only putting the verified module in the driver folder runs
// elevated.  A wrong or missing digest unpacks nothing.
void DownloadModule(const DriverPaths& paths)
{
    const std::string address = Trimmed(ConvertWideToUTF8(GetStringByKey(L"IDSX_LINUX_SUPPORT_URL")));
    const std::string expected = LowerCase(Trimmed(ConvertWideToUTF8(GetStringByKey(L"IDSX_LINUX_SUPPORT_SHA256"))));
    PrivateDownloadFolder folder;
    if (!folder.IsMade())
    {
        Print("tlxusb: no private folder for the download\n");
        return;
    }
    const std::string archive = folder.Path() + "/" + ArchiveFileName(address);

    const ArgumentVector download = {"wget", "-O", archive, "--", address};
    Print(CommandLineText(download) + "\n");
    const GCommandResult fetched = RunCommandSync(download);
    Print("wget output: " + fetched.err + " nExit " + std::to_string(fetched.status) + "\n");
    if (!fetched.started || fetched.status != 0)
        return;

    const std::string digest = FileSHA256(archive);
    if (digest.empty() || digest != expected)
    {
        Print("tlxusb: the downloaded archive does not match its digest; nothing is unpacked\n");
        return;
    }
    const std::string member = FindModuleMember(archive, paths.release);
    if (member.empty())
    {
        Print("tlxusb: the archive holds no module for this kernel\n");
        return;
    }
    const std::string unpacked = folder.Path() + "/unpacked";
    if (g_mkdir(unpacked.c_str(), 0700) != 0)
        return;
    const ArgumentVector unpack = {"tar", "-xzvf", archive, "-C", unpacked, "--no-same-owner",
                                   "--no-same-permissions", "--", member};
    Print(CommandLineText(unpack) + "\n");
    RunCommandSync(unpack);

    const std::string module = unpacked + "/" + member;
    if (!IsRegularFileNotLink(module))
    {
        Print("tlxusb: the archive's module is not a plain file; nothing is installed\n");
        return;
    }
    const ArgumentVector place = {kLauncher, "install", "-D", "-m", "0644", "--", module, paths.prebuiltModule};
    Print(CommandLineText(place) + "\n");
    RunCommandSync(place);
}
}

void SetKernelModulesRootForTests(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gModulesRootMutex);
    gModulesRoot = folder.empty() ? std::string(kDefaultModulesRoot) : folder;
}

void CheckUSBKernelDriver()
{
    // The uname call, not a process: a process here costs start-up time.
    std::string release;
    if (!OSGetKernelRelease(&release))
    {
        std::printf("ERROR the kernel release could not be read\n");
        std::fflush(stdout);
        return;
    }
    const std::string installedFolder = ModulesRoot() + release + "/kernel/drivers/usb/misc/";
    Print("Checking tlxusb: sKernel " + release + " sKernelPath " + installedFolder + "\n");
    if (!IsUsableRelease(release))
    {
        Print("tlxusb: the kernel release names no folder\n");
        return;
    }
    if (Exists(installedFolder + kModuleName))
        return;

    DriverPaths paths;
    paths.release = release;
    paths.driverFolder = ConvertWideToUTF8(OSGetTopLevelFolder()) + "Linux/Support/" + kDriverSubfolder;
    paths.prebuiltModule = paths.driverFolder + release + "/" + kModuleName;
    paths.installScript = paths.driverFolder + kInstallScript;

    bool downloadAttempted = false;
    if (!Exists(paths.prebuiltModule))
    {
        const std::string address = Trimmed(ConvertWideToUTF8(GetStringByKey(L"IDSX_LINUX_SUPPORT_URL")));
        const std::string digest = Trimmed(ConvertWideToUTF8(GetStringByKey(L"IDSX_LINUX_SUPPORT_SHA256")));
        if (address.compare(0, 8, "https://") != 0 || address.size() <= 8 || digest.empty())
        {
            Print("tlxusb: no verified download is configured\n");
            return;
        }
        if (!YesNo(GetStringByKey(L"IDSX_LINUX_MISSING_TLXUSB_PREINSTALLED")))
            return;
        downloadAttempted = true;
        DownloadModule(paths);
    }

    const bool present = Exists(paths.prebuiltModule);
    if (present && !downloadAttempted)
    {
        if (!YesNo(GetStringByKey(L"IDSX_LINUX_MISSING_TLXUSB_PREINSTALLED")))
            return;
        const ArgumentVector install = {kLauncher, paths.installScript, release, paths.driverFolder};
        Print("executing: " + CommandLineText(install) + "\n");
        RunCommandSync(install);
    }
    else if (!present && downloadAttempted)
        MessageBox(GetStringByKey(L"IDSX_LINUX_CANT_GET_TLXUSB"));
}
