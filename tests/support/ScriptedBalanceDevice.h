// A balance at the other end of a line device, for tests of the balance
// source and its collect handler.  Never part of the program.
//
// ScriptedBalance: what the balance is and does (its model, weight, units,
// acknowledgements, error replies, slow replies, silence, acknowledgements
// without end) and a record of
// the commands it was sent with the clock time of each.
// ScriptedBalanceDevice: a GDeviceIO over one ScriptedBalance that answers
// every command line the way that model does.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/devices/GDeviceIO.h"

class ScriptedBalance
{
public:
    enum Model
    {
        kScoutPro,
        kAdventurerPro
    };

    // One command line received, without its line end, and the clock (ms).
    struct Received
    {
        std::string command;
        int64_t ms = 0;
    };

    Model model = kScoutPro;
    // The version replies (without the line end).
    std::string scoutVersion = "SP VER: 1.23";
    std::string adventurerVersion = "AP VER-2.10";
    double weight = 0.0;
    // The units in the order the unit commands reach them; "g" first.
    std::vector<std::string> units{"g", "kg", "oz", "lb"};
    size_t unit = 0;
    int32_t decimals = 2;
    // An "OK!" line before every reply.
    bool acknowledges = false;
    // "ES" in place of every reading.
    bool errorReplies = false;
    // Nothing is ever answered.
    bool silent = false;
    // The clock time each reading line's first byte takes to be read.
    int32_t slowReadMs = 0;
    // Reading lines sent in turn in place of the balance's own (each with
    // its line end); the balance's own once they are used up.
    std::deque<std::string> scriptedReadings;

    // The reading line of the balance's model for its weight and unit.
    std::string ReadingLine() const;
    std::vector<Received> Commands() const;
    std::vector<std::string> CommandTexts() const;
    void ClearCommands();

    // Bytes the balance sends as they are, beside its replies.
    void Deliver(const std::string& bytes);
    // From now on (or no longer) the balance sends "OK!" lines without end
    // and answers nothing else: a reader finds a line waiting at every look.
    void SetEndlessAcknowledgements(bool endless);

    // The device's side.
    void Receive(const std::string& command, int64_t ms);
    std::string TakeOutput(size_t most);
    size_t OutputSize() const;
    void ClearOutput();
    // The clock time the next byte takes: slowReadMs when it opens a
    // reading line whose slow read has not been taken, else 0.
    int32_t TakeSlowRead();

    mutable std::mutex mutex;

private:
    void Answer(const std::string& command);
    void Send(const std::string& line);

    std::string fOutput;
    std::string fPending;
    // Output positions where a reading line starts.
    std::deque<size_t> fReadingStarts;
    size_t fTaken = 0;
    std::vector<Received> fCommands;
    bool fEndless = false;
};

class ScriptedBalanceDevice : public GDeviceIO
{
public:
    ScriptedBalanceDevice(std::shared_ptr<ScriptedBalance> balance, GStdObject* parent, const GPortRef& port);
    ~ScriptedBalanceDevice() override;

    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;

private:
    std::shared_ptr<ScriptedBalance> fBalance;
};
