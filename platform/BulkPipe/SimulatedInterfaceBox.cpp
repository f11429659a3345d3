#include "platform/BulkPipe/SimulatedInterfaceBox.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/foundation/GHooks.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"

namespace
{
// The C locale's numbers, made once, for the replies whatever the process
// locale is.
locale_t CNumbers()
{
    static const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return numbers;
}

}

SimulatedInterfaceBox::SimulatedInterfaceBox(SimulatedBulkPipeDriver& driver, const std::string& nodePath)
    : fDriver(driver), fPath(nodePath), fStart(GetClockMicroseconds())
{
    fStatus[0] = kDefaultFirmware;
    fStatus[2] = kDefaultBattery;
    fStatus[3] = kStatusMarker;

    // By the command's first number; a handler answers false for no reply.
    fHandlers[0] = [](const std::vector<double>&, std::vector<double>*) { return false; };
    fHandlers[6] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 3 && arguments[1] == 5)
            fStatus[16] = arguments[2];
        return false;
    };
    fHandlers[7] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        if (arguments.size() != 1)
            return false;
        reply->assign(fStatus.begin(), fStatus.end());
        return true;
    };
    fHandlers[80] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        if (arguments.size() != 2 || arguments[1] != 0)
            return false;
        for (const Channel& channel : fChannels)
            reply->push_back(channel.autoID);
        return true;
    };
    fHandlers[8] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        Channel* channel = arguments.size() == 3 && arguments[2] == 0 ? ChannelOfID(arguments[1]) : nullptr;
        if (channel == nullptr)
            return false;
        *reply = {double(channel->autoID), 0.0, 0.0};
        return true;
    };
    fHandlers[8] = [this, autoID = fHandlers[8]](const std::vector<double>& arguments, std::vector<double>* reply) {
        if (arguments.size() == 3 && arguments[2] == 1)
        {
            Channel* channel = ChannelOfID(arguments[1]);
            if (channel == nullptr || channel->autoID == 0)
                return false;
            *reply = {channel->logged ? 1.0 : 0.0, 0.0, 0.0};
            return true;
        }
        return autoID(arguments, reply);
    };
    fHandlers[9] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        Channel* channel = arguments.size() == 2 ? ChannelOfID(arguments[1]) : nullptr;
        if (channel == nullptr)
            return false;
        *reply = {SimulatedSignalValue(channel->signal, Seconds(), &channel->listIndex)};
        return true;
    };
    fHandlers[401] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        fAnalogOutput = arguments;
        return false;
    };
    fHandlers[2011] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 2)
            fDigitalLines[0] = arguments[1];
        return false;
    };
    fHandlers[2012] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 2)
            fDigitalLines[1] = arguments[1];
        return false;
    };
    fHandlers[106] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        for (int index = 1; arguments.size() == 3 && index <= kChannelCount; ++index)
            if (double(ConvertChannelIndexToID(index)) == arguments[1])
                fUndersample[size_t(index - 1)] = arguments[2];
        return false;
    };

    // Power: -1 keeps the box powered, 0 lets it save power.
    fHandlers[102] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 2 && (arguments[1] == -1 || arguments[1] == 0))
            fPower = arguments[1] == -1 ? Power::kKeptOn : Power::kSaving;
        return false;
    };

    fHandlers[110] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        if (arguments.size() != 3 || arguments[2] != -1 || arguments[1] < 1 || arguments[1] > kChannelCount ||
            arguments[1] != std::trunc(arguments[1]))
            return false;
        const Channel& channel = fChannels[size_t(arguments[1]) - 1];
        reply->assign(channel.record.begin(), channel.record.end());
        return true;
    };
    fHandlers[111] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        Channel* channel = arguments.size() == 11 ? ChannelOfID(arguments[1]) : nullptr;
        const double block = arguments.size() == 11 ? arguments[2] : -1;
        if (channel == nullptr || block < 0 || block > 15 || block != std::trunc(block))
            return false;
        for (size_t i = 0; i < 8; ++i)
            channel->record[size_t(block) * 8 + i] = uint8_t(int(arguments[3 + i]));
        if (fFailingBlock >= 0 && int(block) + 1 == fFailingBlock)
            ArmWriteFailure();
        return false;
    };
    fHandlers[1] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        // The write mode set before block 0.
        if (fFailingBlock == 0 && arguments.size() == 3 && arguments[2] == 1)
            ArmWriteFailure();
        return false;
    };

    fDriver.SetFarEndPump(fPath, [this] { Pump(); });
}

// An unplugged box's path may have a new node already.
SimulatedInterfaceBox::~SimulatedInterfaceBox()
{
    if (!fUnplugged)
        fDriver.SetFarEndPump(fPath, nullptr);
}

void SimulatedInterfaceBox::SetStatusValue(size_t index, double value)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (index < kStatusCount)
        fStatus[index] = value;
}

double SimulatedInterfaceBox::GetStatusValue(size_t index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index < kStatusCount ? fStatus[index] : 0.0;
}

bool SimulatedInterfaceBox::SetChannel(int index, int32_t autoID, const SimulatedSignal& signal)
{
    if (index < 1 || index > kChannelCount || !SimulatedSignalFits(signal.kind, signal.values))
        return false;
    std::lock_guard<std::mutex> lock(fMutex);
    Channel& channel = fChannels[size_t(index - 1)];
    channel.autoID = autoID;
    channel.signal = signal;
    channel.listIndex = 0;
    return true;
}

void SimulatedInterfaceBox::SetChannelRecord(int index, const std::array<uint8_t, 128>& record)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (index >= 1 && index <= kChannelCount)
        fChannels[size_t(index - 1)].record = record;
}

std::array<uint8_t, 128> SimulatedInterfaceBox::GetChannelRecord(int index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index >= 1 && index <= kChannelCount ? fChannels[size_t(index - 1)].record : std::array<uint8_t, 128>{};
}

void SimulatedInterfaceBox::SetChannelLogged(int index, bool logged)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (index >= 1 && index <= kChannelCount)
        fChannels[size_t(index - 1)].logged = logged;
}

void SimulatedInterfaceBox::SetSilentCommand(int command)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSilentCommand = command;
}

void SimulatedInterfaceBox::SetFailingRecordBlock(int block)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fFailingBlock = block;
}

void SimulatedInterfaceBox::ScriptReply(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fScripted.push_back(bytes);
}

void SimulatedInterfaceBox::ClearScriptedReplies()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fScripted.clear();
}

// Under the lock: the next write is cut to one byte, so it fails.
void SimulatedInterfaceBox::ArmWriteFailure()
{
    fDriver.LimitNextWrite(fPath, 1);
    fDropNextWrite = true;
}

void SimulatedInterfaceBox::SetEchoCommands(bool echo)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fEcho = echo;
}

void SimulatedInterfaceBox::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSilent = silent;
}

void SimulatedInterfaceBox::SetShortBy(size_t bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fShortBy = bytes;
}

void SimulatedInterfaceBox::SetShortReplies(size_t bytes, int replies)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fShortOnceBy = bytes;
    fShortRepliesLeft = replies;
}

SimulatedInterfaceBox::Power SimulatedInterfaceBox::GetPower() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fPower;
}

void SimulatedInterfaceBox::SetValueCount(int count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fValueCount = count;
}

void SimulatedInterfaceBox::Unplug()
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        if (fUnplugged)
            return;
        fUnplugged = true;
    }
    fDriver.SetFarEndPump(fPath, nullptr);
    fDriver.Unplug(fPath);
}

void SimulatedInterfaceBox::SetSplitAt(size_t byte)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSplitAt = byte;
}

void SimulatedInterfaceBox::SetZeroPadding(bool pad)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fZeroPadding = pad;
}

void SimulatedInterfaceBox::SetInsertedOneAt(int byte)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fInsertedOneAt = byte;
}

std::vector<SimulatedInterfaceBox::LoggedCommand> SimulatedInterfaceBox::Log() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fLog;
}

void SimulatedInterfaceBox::ClearLog()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fLog.clear();
}

std::vector<double> SimulatedInterfaceBox::AnalogOutput() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fAnalogOutput;
}

double SimulatedInterfaceBox::DigitalLines(int index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index == 5 || index == 6 ? fDigitalLines[size_t(index - 5)] : 0.0;
}

double SimulatedInterfaceBox::UndersampleFactor(int index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index >= 1 && index <= kChannelCount ? fUndersample[size_t(index - 1)] : 1.0;
}

int64_t SimulatedInterfaceBox::Milliseconds() const { return (GetClockMicroseconds() - fStart) / 1000; }

double SimulatedInterfaceBox::Seconds() const { return double(GetClockMicroseconds() - fStart) / 1e6; }

std::string SimulatedInterfaceBox::FormatReply(const std::vector<double>& values)
{
    std::string reply = "{";
    const locale_t previous = uselocale(CNumbers());
    for (size_t i = 0; i < values.size(); ++i)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%13.5E", values[i]);
        reply += i == 0 ? " " : ",";
        reply += number;
    }
    uselocale(previous);
    return reply + " }\r\n";
}

SimulatedInterfaceBox::Channel* SimulatedInterfaceBox::ChannelOfID(double id)
{
    for (int index = 1; index <= kChannelCount; ++index)
        if (double(ConvertChannelIndexToID(index)) == id)
            return &fChannels[size_t(index - 1)];
    return nullptr;
}

// On the writer's thread, after each write the node took.
void SimulatedInterfaceBox::Pump()
{
    const std::vector<uint8_t> written = fDriver.TakeWritten(fPath);
    std::lock_guard<std::mutex> lock(fMutex);
    if (fDropNextWrite)
    {
        fDropNextWrite = false;
        return;
    }
    fPending.append(written.begin(), written.end());
    for (size_t end = fPending.find('\r'); end != std::string::npos; end = fPending.find('\r'))
    {
        const std::string command = fPending.substr(0, end + 1);
        fPending.erase(0, end + 1);
        fLog.push_back({Milliseconds(), command});
        if (fEcho)
            std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: %s\n", fPath.c_str(),
                         static_cast<long long>(fLog.back().milliseconds),
                         command.substr(0, command.size() - 1).c_str());
        Answer(command);
    }
}

void SimulatedInterfaceBox::Answer(const std::string& command)
{
    if (command.empty() || command[0] != 's')
        return;   // "g\r", "g{x}\r" and others: not answered yet
    const char* record = FindStartOfBlock(command.c_str());
    std::vector<double> arguments;
    if (record != nullptr)
        ParseFullBlock(record, &arguments);
    if (arguments.empty())
        return;   // the wake-up "s\r", or no record
    auto handler = fHandlers.find(int(arguments[0]));
    if (handler == fHandlers.end() || double(handler->first) != arguments[0])
        return;
    std::vector<double> reply;
    if (!handler->second(arguments, &reply) || fSilent || fUnplugged || handler->first == fSilentCommand)
        return;
    if (!fScripted.empty())
    {
        const std::string scripted = fScripted.front();
        fScripted.erase(fScripted.begin());
        if (!scripted.empty())
            Send(scripted);
        return;
    }
    if (fValueCount >= 0)
        reply.resize(size_t(fValueCount), 0.0);
    std::string text = FormatReply(reply);
    text.resize(text.size() - std::min(fShortBy, text.size()));
    if (fShortRepliesLeft > 0)
    {
        --fShortRepliesLeft;
        text.resize(text.size() - std::min(fShortOnceBy, text.size()));
    }
    if (fInsertedOneAt >= 0 && size_t(fInsertedOneAt) <= text.size())
        text.insert(size_t(fInsertedOneAt), 1, '\x01');
    Send(text);
}

void SimulatedInterfaceBox::Send(std::string reply)
{
    std::vector<std::string> parts;
    if (fSplitAt > 0 && fSplitAt < reply.size())
        parts = {reply.substr(0, fSplitAt), reply.substr(fSplitAt)};
    else
        parts = {reply};
    for (const std::string& part : parts)
        for (size_t at = 0; at < part.size(); at += kTransferSize)
        {
            const size_t length = std::min(kTransferSize, part.size() - at);
            std::vector<uint8_t> transfer(part.begin() + long(at), part.begin() + long(at + length));
            if (fZeroPadding)
                transfer.resize(kTransferSize, 0);
            fDriver.SendTransfer(fPath, transfer);
        }
}
