// The Linux half of the bulk-pipe devices: the driver's nodes in sysfs.
#include "core/devices/GUSBBulkPipeDevice.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "core/foundation/GTextUtils.h"

namespace
{
const char kDefaultSysfsClassFolder[] = "/sys/class/usb";
const char kDriverNodePrefix[] = "tlxusb";

std::mutex gSysfsFolderMutex;
std::string gSysfsClassFolder = kDefaultSysfsClassFolder;

// Reads up to 100 bytes of the file as a hexadecimal number; false when the
// file cannot be opened or is empty.
bool ReadHexNumberFile(const std::string& path, unsigned long* number)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[101] = {};
    const ssize_t count = read(fd, text, 100);
    close(fd);
    if (count <= 0)
        return false;
    text[count] = '\0';
    *number = std::strtoul(text, nullptr, 16);
    return true;
}
}

void GUSBBulkPipeDevice::SetSysfsClassFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gSysfsFolderMutex);
    gSysfsClassFolder = folder.empty() ? std::string(kDefaultSysfsClassFolder) : folder;
}

std::string GUSBBulkPipeDevice::GetSysfsClassFolder()
{
    std::lock_guard<std::mutex> lock(gSysfsFolderMutex);
    return gSysfsClassFolder;
}

std::vector<cppstring> GUSBBulkPipeDevice::GetListOfAvailableDevices(int32_t vendorID, int32_t productID)
{
    std::vector<cppstring> paths;
    const std::string folder = GetSysfsClassFolder();
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return paths;
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name.compare(0, sizeof kDriverNodePrefix - 1, kDriverNodePrefix) != 0)
            continue;
        const std::string device = folder + "/" + name + "/device/../";
        unsigned long vendor = 0;
        if (!ReadHexNumberFile(device + "idVendor", &vendor) || vendor != static_cast<unsigned long>(vendorID))
            continue;
        unsigned long product = 0;
        if (!ReadHexNumberFile(device + "idProduct", &product) || product != static_cast<unsigned long>(productID))
            continue;
        paths.push_back(ConvertUTF8ToWide("/dev/" + name));
    }
    closedir(directory);
    return paths;
}
