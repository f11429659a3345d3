/*
 * Plays a laboratory balance in memory behind a device object. OSWrite hands bytes to Receive,
 * which cuts them into commands, logs them and lets Answer append replies to one output buffer;
 * OSRead drains that buffer through TakeOutput. The buffer, the log and the stream positions are
 * shared under one mutex. Answer and Send run with it already held by Receive and must not lock it
 * again.
 */
#include "tests/support/ScriptedBalanceDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GStdTypes.h"

std::string ScriptedBalance::ReadingLine() const
{
    char number[64];
    // The number is right-aligned: 1.5 with two decimals gets eight leading spaces on a kScoutPro
    // and four otherwise. A unit index past the list leaves the unit text empty.
    std::snprintf(number, sizeof number, model == kScoutPro ? "%12.*f" : "%8.*f", int(decimals), weight);
    return std::string(number) + " " + (unit < units.size() ? units[unit] : std::string()) + "\r\n";
}

std::vector<ScriptedBalance::Received> ScriptedBalance::Commands() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return fCommands;
}

std::vector<std::string> ScriptedBalance::CommandTexts() const
{
    std::vector<std::string> texts;
    // Commands takes the lock and returns a copy, so locking here as well would deadlock.
    for (const Received& received : Commands())
        texts.push_back(received.command);
    return texts;
}

void ScriptedBalance::ClearCommands()
{
    std::lock_guard<std::mutex> lock(mutex);
    fCommands.clear();
}

void ScriptedBalance::Receive(const std::string& bytes, int64_t ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    fPending += bytes;
    // A command split over several writes waits in fPending until its line end arrives; one write
    // may also complete several. Commands are logged even when no answer follows.
    for (size_t end = fPending.find("\r\n"); end != std::string::npos; end = fPending.find("\r\n"))
    {
        const std::string command = fPending.substr(0, end);
        fPending.erase(0, end + 2);
        fCommands.push_back({command, ms});
        if (!silent && !fEndless)
            Answer(command);
    }
}

void ScriptedBalance::Send(const std::string& line)
{
    if (acknowledges)
        fOutput += "OK!\r\n";
    fOutput += line;
}

void ScriptedBalance::Answer(const std::string& command)
{
    if (command == "P")
    {
        if (errorReplies)
        {
            Send("ES\r\n");
            return;
        }
        std::string line = ReadingLine();
        if (!scriptedReadings.empty())
        {
            line = scriptedReadings.front();
            scriptedReadings.pop_front();
        }
        // The acknowledgement goes out before the position is noted, so the noted start is the
        // reading's first byte. With 20 bytes taken and an empty buffer, an acknowledged reading
        // starts at 25.
        if (acknowledges)
            fOutput += "OK!\r\n";
        fReadingStarts.push_back(fTaken + fOutput.size());
        fOutput += line;
        return;
    }
    const bool scout = model == kScoutPro;
    if (command == "V" && scout)
        Send(scoutVersion + "\r\n");
    else if (command == "PV" && !scout)
        Send(adventurerVersion + "\r\n");
    else if ((command == "T" && scout) || (command == "Z" && !scout))
    {
        weight = 0.0;
        Send("OK!\r\n");
    }
    else if (command == "U" && !scout)
    {
        // Steps round the list: with three units, index 2 goes back to 0. An empty list would make
        // the remainder divide by zero.
        unit = units.empty() ? 0 : (unit + 1) % units.size();
        Send("OK!\r\n");
    }
    else if (scout && command.size() >= 2 && command.back() == 'M' &&
             command.find_first_not_of("0123456789") == command.size() - 1)
    {
        // Only digits precede the M here, so 2M selects index 2.
        const size_t wanted = size_t(std::stoul(command.substr(0, command.size() - 1)));
        if (wanted < units.size())
        {
            unit = wanted;
            Send("OK!\r\n");
        }
        else
            Send("ES\r\n");
    }
    else
        Send("ES\r\n");
}

void ScriptedBalance::Deliver(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    fOutput += bytes;
}

void ScriptedBalance::SetEndlessAcknowledgements(bool endless)
{
    std::lock_guard<std::mutex> lock(mutex);
    fEndless = endless;
}

std::string ScriptedBalance::TakeOutput(size_t most)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Whole acknowledgements are added, so a read of 7 bytes builds 10 and leaves 3 for the next.
    while (fEndless && fOutput.size() < most)
        fOutput += "OK!\r\n";
    const std::string taken = fOutput.substr(0, most);
    fOutput.erase(0, taken.size());
    fTaken += taken.size();
    return taken;
}

size_t ScriptedBalance::OutputSize() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Endless output is made only when taken, so one acknowledgement's 5 bytes are reported even
    // while the buffer is empty.
    return fEndless ? std::max<size_t>(fOutput.size(), 5) : fOutput.size();
}

void ScriptedBalance::ClearOutput()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Dropped bytes count as taken, which keeps later reading starts in step with the stream.
    fTaken += fOutput.size();
    fOutput.clear();
    fReadingStarts.clear();
}

int32_t ScriptedBalance::TakeSlowRead()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Starts already passed by a larger read are dropped. The delay applies only when the next
    // byte out begins a reading, and once for that reading.
    while (!fReadingStarts.empty() && fReadingStarts.front() < fTaken)
        fReadingStarts.pop_front();
    if (slowReadMs <= 0 || fReadingStarts.empty() || fReadingStarts.front() != fTaken)
        return 0;
    fReadingStarts.pop_front();
    return slowReadMs;
}

ScriptedBalanceDevice::ScriptedBalanceDevice(std::shared_ptr<ScriptedBalance> balance, GStdObject* parent,
                                             const GPortRef& port)
    : GDeviceIO(kStdTypeDeviceIOUSBOhausScoutPro, parent, port), fBalance(std::move(balance))
{
}

ScriptedBalanceDevice::~ScriptedBalanceDevice()
{
    if (IsOpen())
        Close();
}

int32_t ScriptedBalanceDevice::OSOpen(void*) { return 0; }

int32_t ScriptedBalanceDevice::OSClose() { return 0; }

int32_t ScriptedBalanceDevice::OSBytesAvailable() { return int32_t(fBalance->OutputSize()); }

int32_t ScriptedBalanceDevice::OSRead(uint8_t* buffer, int32_t* count, int32_t)
{
    // Asked before TakeOutput moves the position on; the sleep happens with the mutex free.
    if (*count > 0)
        if (const int32_t slowMs = fBalance->TakeSlowRead())
            OSSleepMilliseconds(slowMs);
    const std::string taken = fBalance->TakeOutput(size_t(*count > 0 ? *count : 0));
    std::memcpy(buffer, taken.data(), taken.size());
    *count = int32_t(taken.size());
    return 0;
}

int32_t ScriptedBalanceDevice::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    fBalance->Receive(std::string(reinterpret_cast<const char*>(bytes), *count), GetClockMicroseconds() / 1000);
    return 0;
}

int32_t ScriptedBalanceDevice::OSClearIO()
{
    fBalance->ClearOutput();
    return 0;
}
