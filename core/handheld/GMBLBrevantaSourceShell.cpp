// The handheld's remote commands, clock and battery, over its file-transfer
// device.
#include "core/handheld/GMBLBrevantaSource.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GBrevantaDevice.h"

namespace
{
const char kShellFile[] = "GMBLBrevantaSourceShell";
constexpr int32_t kLockTimeoutMs = 1;
constexpr int kOutputPauseMs = 10;
constexpr double kDefaultBatteryCutoff = 20.0;

// Copies the text into the zero-filled field, cut to its size (then
// without a terminating zero).
void FillField(uint8_t* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

void PutLittle32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

uint32_t Little32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// A text setting read at its first use and kept (again only when the
// strings table changed, as in tests).
class KeptSetting
{
public:
    explicit KeptSetting(const wchar_t* key) : fKey(key) {}
    cppstring Get()
    {
        std::lock_guard<std::mutex> hold(fMutex);
        const uint64_t generation = GetStringTableGeneration();
        if (!fRead || generation != fGeneration)
        {
            fText = GetStringByKey(fKey);
            fGeneration = GetStringTableGeneration();
            fRead = true;
        }
        return fText;
    }

private:
    const wchar_t* fKey;
    std::mutex fMutex;
    bool fRead = false;
    uint64_t fGeneration = 0;
    cppstring fText;
};

// The two battery questions keep their own copies of the command text.
KeptSetting gPercentCommand(L"IDSX_BREVANTA_BATTERY_STATUS_CMD");
KeptSetting gPercentArguments(L"IDSX_BREVANTA_BATTERY_STATUS_PARAMETERS");
KeptSetting gPercentParseText(L"IDSX_BREVANTA_BATTERY_STATUS_PARSE");
KeptSetting gChargeCommand(L"IDSX_BREVANTA_BATTERY_STATUS_CMD");
KeptSetting gChargeArguments(L"IDSX_BREVANTA_BATTERY_CHARGE_PARAMETERS");
KeptSetting gNotChargingText(L"IDSX_BREVANTA_BATTERY_NOT_CHARGING");
}

cppstring QuoteForHandheldShell(const cppstring& text)
{
    cppstring quoted = L"'";
    for (wchar_t c : text)
    {
        if (c == L'\'')
            quoted += L"'\\''";
        else
            quoted += c;
    }
    return quoted + L"'";
}

GBrevantaDevice* GMBLBrevantaSource::GetBrevantaDevice() const { return dynamic_cast<GBrevantaDevice*>(GetDevice()); }

bool GMBLBrevantaSource::ZQExecute(const cppstring& command, const cppstring& arguments, uint8_t* exitStatus,
                                   cppstring* output, bool reportTrouble, bool searchPath, uint32_t timeoutMs)
{
    if (GetPortType() == -1)
        return false;
    GBrevantaDevice* device = GetBrevantaDevice();
    bool succeeded = false;
    if (device != nullptr && device->LockFTLDevice(kLockTimeoutMs))
    {
        MERNIO_DEVICE_HANDLE ftl = device->GetFTLDeviceHandle();
        uint8_t parameter[2 * kExecuteFieldSize];
        const std::string commandText = ConvertWideToUTF8(command);
        FillField(parameter, kExecuteFieldSize, commandText);
        FillField(parameter + kExecuteFieldSize, kExecuteFieldSize, ConvertWideToUTF8(arguments));
        uint8_t job = 0;
        uint32_t capacity = 1;
        bool started = MERNIO_Device_SendCmdAndGetResponse(ftl, kCmdExecute, parameter, sizeof parameter, &job,
                                                           &capacity, timeoutMs) == MERNIO_SUCCESS;
        if (!started && searchPath)
            for (const cppstring& folder : ZQGetPathFolders())
            {
                FillField(parameter, kExecuteFieldSize, ConvertWideToUTF8(folder) + commandText);
                capacity = 1;
                if (MERNIO_Device_SendCmdAndGetResponse(ftl, kCmdExecute, parameter, sizeof parameter, &job,
                                                        &capacity, timeoutMs) == MERNIO_SUCCESS)
                {
                    started = true;
                    break;
                }
            }
        if (started)
        {
            std::vector<uint8_t> reply(kOutputReplySize, 0);
            succeeded = ReadCommandOutput(job, reply.data(), output, timeoutMs);
            if (exitStatus != nullptr)
                *exitStatus = reply[0];
            if (reply[0] != 0)
                Trace(L"Error from ZQExecute: " + command + L" = " + std::to_wstring(unsigned(reply[0])), kShellFile,
                      "ZQExecute", __LINE__);
        }
        device->UnlockFTLDevice();
    }
    if (succeeded)
        return true;
    Trace(L"Problem in ZQExecute", kShellFile, "ZQExecute", __LINE__);
    if (reportTrouble)
        HandleTroubleCommunicating();
    return false;
}

bool GMBLBrevantaSource::ReadCommandOutput(uint8_t job, uint8_t* reply, cppstring* output, uint32_t timeoutMs)
{
    MERNIO_DEVICE_HANDLE ftl = GetFTLDeviceHandle();
    for (uint32_t request = 0; request < kMaxOutputRequests; ++request)
    {
        uint32_t capacity = kOutputReplySize;
        if (MERNIO_Device_SendCmdAndGetResponse(ftl, kCmdGetOutput, &job, 1, reply, &capacity, timeoutMs) !=
            MERNIO_SUCCESS)
            return false;
        // Nothing is read past the reply, nor past what a reply may hold.
        const uint32_t count = Little32(reply + 2);
        if (capacity < kOutputHeaderSize || capacity > kOutputReplySize || count > kMaxOutputPiece ||
            count > capacity - kOutputHeaderSize)
        {
            Trace(L"ZQExecute: output reply of " + std::to_wstring(capacity) + L" bytes states " +
                      std::to_wstring(count),
                  kShellFile, "ReadCommandOutput", __LINE__);
            return false;
        }
        if (output != nullptr)
            for (uint32_t i = 0; i < count; ++i)
                output->push_back(wchar_t(reply[kOutputHeaderSize + i]));
        OSSleepMilliseconds(kOutputPauseMs);
        if (reply[1] == 0)
            return true;
    }
    Trace(L"ZQExecute: the output did not end after " + std::to_wstring(kMaxOutputRequests) + L" requests",
          kShellFile, "ReadCommandOutput", __LINE__);
    return false;
}

std::vector<cppstring> GMBLBrevantaSource::ParsePathFolders(const cppstring& environment)
{
    std::vector<cppstring> folders;
    const size_t found = environment.find(L"PATH=");
    if (found == cppstring::npos)
        return folders;
    const size_t start = found + 5;
    const size_t end = environment.find(L'\n', start);
    const cppstring value = environment.substr(start, end == cppstring::npos ? cppstring::npos : end - start);
    auto close = [&](cppstring piece) {
        if (piece.empty() || piece.back() != L'/')
            piece += L'/';
        folders.push_back(piece);
    };
    cppstring piece;
    for (wchar_t c : value)
    {
        if (c == L':')
        {
            close(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty())
        close(piece);
    return folders;
}

std::vector<cppstring> GMBLBrevantaSource::ZQGetPathFolders()
{
    cppstring environment;
    if (!ZQExecute(L"/usr/bin/env", cppstring(), nullptr, &environment, false, false, kShellTimeoutMs))
        return std::vector<cppstring>();
    return ParsePathFolders(environment);
}

bool GMBLBrevantaSource::ZQSetBrevantaTime()
{
    if (GetPortType() == -1)
        return false;
    GBrevantaDevice* device = GetBrevantaDevice();
    if (device != nullptr && device->LockFTLDevice(kLockTimeoutMs))
    {
        uint8_t parameter[kClockParameterSize] = {};
        bool daylight = false;
        int offset = 0;
        cppstring standardName;
        cppstring daylightName;
        OSGetTimeZoneInfo(&daylight, &offset, &standardName, &daylightName);
        PutLittle32(parameter, uint32_t(OSGetTime()));
        parameter[4] = daylight ? 1 : 0;
        PutLittle32(parameter + 5, uint32_t(int32_t(offset)));
        FillField(parameter + 9, kClockNameSize, ConvertWideToUTF8(standardName));
        FillField(parameter + 9 + kClockNameSize, kClockNameSize, ConvertWideToUTF8(daylightName));
        const int32_t result = MERNIO_Device_SendCmdAndGetResponse(device->GetFTLDeviceHandle(), kCmdSetClock,
                                                                   parameter, sizeof parameter, nullptr, nullptr,
                                                                   kShellTimeoutMs);
        device->UnlockFTLDevice();
        if (result == MERNIO_SUCCESS)
            return true;
    }
    Trace(L"Problem in ZQSetBrevantaTime", kShellFile, "ZQSetBrevantaTime", __LINE__);
    HandleTroubleCommunicating();
    return false;
}

bool GMBLBrevantaSource::GetBatteryChargePercent(double* percent)
{
    double unused = 0.0;
    double& charge = percent != nullptr ? *percent : unused;
    charge = 0.0;
    if (GetPortType() == -1 || IsTroubleReported())
        return false;
    uint8_t status = 0;
    cppstring output;
    if (!ZQExecute(gPercentCommand.Get(), gPercentArguments.Get(), &status, &output, true, true, kShellTimeoutMs))
    {
        // ZQExecute reported the trouble; once is enough.
        if (!IsTroubleReported())
            HandleTroubleCommunicating();
        return false;
    }
    if (status != 0)
    {
        Trace(L"WTF? ZQExecute returns error: " + std::to_wstring(unsigned(status)), kShellFile,
              "GetBatteryChargePercent", __LINE__);
        return false;
    }
    const cppstring parseText = gPercentParseText.Get();
    const size_t found = output.find(parseText);
    if (found == cppstring::npos)
        return false;
    charge = ConvertStringToReal(output.substr(found + parseText.size()));
    return true;
}

bool GMBLBrevantaSource::IsBatteryStatusOK()
{
    uint8_t status = 0;
    cppstring output;
    if (!ZQExecute(gChargeCommand.Get(), gChargeArguments.Get(), &status, &output, true, true, kShellTimeoutMs))
    {
        if (!IsTroubleReported())
            HandleTroubleCommunicating();
        return true;
    }
    if (status != 0)
    {
        Trace(L"WTF? ZQExecute returns error: " + std::to_wstring(unsigned(status)), kShellFile, "IsBatteryStatusOK",
              __LINE__);
        return true;
    }
    const cppstring notCharging = gNotChargingText.Get();
    double percent = 0.0;
    if (!notCharging.empty() && output.find(notCharging) != cppstring::npos && GetBatteryChargePercent(&percent))
        return std::isnan(percent) || percent >= GetNumberByKey(L"IDSX_BREVANTA_BATTERY_OK_CUTTOFF", kDefaultBatteryCutoff);
    return true;
}

cppstring GMBLBrevantaSource::GetBatteryStatusText()
{
    double percent = 0.0;
    if (GetDevice() == nullptr || !GetBatteryChargePercent(&percent))
        return GetStringByKey(L"IDSX_BREVANTA_BATTERY_STATUS_UNKNOWN");
    return GetStringByKey(IsBatteryStatusOK() ? L"IDSX_BREVANTA_BATTERY_STATUS_OK"
                                              : L"IDSX_BREVANTA_BATTERY_STATUS_LOW");
}
