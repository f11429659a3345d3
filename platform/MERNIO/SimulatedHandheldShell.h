// The simulated handheld's command runner behind its file-transfer device:
// the clock command (176) and the run and output commands (177, 178).
// Nothing runs on the host: each program is an emulation.  Not thread-safe:
// the library's lock guards it.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The handheld's file system as the runner's "rm", "chmod" and "ls" use it.
class SimulatedHandheldShellFiles
{
public:
    virtual ~SimulatedHandheldShellFiles() = default;
    // False, with the reason, when the entry cannot be removed.
    virtual bool Remove(const std::string& path, std::string* reason) = 0;
    virtual bool ChangeMode(const std::string& path, uint32_t mode, std::string* reason) = 0;
    // The names in a folder, or the path itself for a file.
    virtual bool List(const std::string& path, std::vector<std::string>* names, std::string* reason) = 0;
    // The entry's flags (0x02 file, 0x04 folder, 0x10 readable, 0x20
    // writable, 0x40 browsable), or -1 when it is absent.
    virtual int32_t EntryFlags(const std::string& path) const = 0;
};

class SimulatedHandheldShell
{
public:
    static constexpr uint8_t kCmdSetClock = 176;
    static constexpr uint8_t kCmdExecute = 177;
    static constexpr uint8_t kCmdGetOutput = 178;
    static constexpr uint32_t kExecuteParameterSize = 512;
    static constexpr uint32_t kFieldSize = 256;
    static constexpr uint32_t kClockParameterSize = 41;
    static constexpr uint32_t kMaxPiece = 4096;
    static constexpr uint32_t kOutputHeaderSize = 6;
    // The battery program and the arguments its two questions take.
    static constexpr const char* kBatteryProgram = "/usr/bin/battstat";

    // A program's scripted answer.
    struct Scripted
    {
        std::string output;
        uint8_t exitStatus = 0;
    };
    // A finished run whose output is being fetched.
    struct Job
    {
        std::string output;
        size_t sent = 0;
        uint8_t exitStatus = 0;
    };
    // The decoded clock parameter.
    struct Clock
    {
        bool set = false;
        uint32_t seconds = 0;
        uint8_t daylight = 0;
        int32_t offsetSeconds = 0;
        std::string standardName;
        std::string daylightName;
    };

    SimulatedHandheldShell();

    // A command of the file-transfer device (176 to 178).  False for one it
    // does not take or refuses; the log line out describes what it did.
    bool Command(uint8_t command, const uint8_t* parameter, uint32_t length, std::vector<uint8_t>* reply,
                 std::string* logLine);
    static bool IsShellCommand(uint8_t command) { return command >= kCmdSetClock && command <= kCmdGetOutput; }

    // The text split as a shell splits words: blanks apart, single quotes
    // taken literally, a backslash outside them taking the next character.
    // False for an unterminated quote.
    static bool SplitWords(const std::string& text, std::vector<std::string>* words);
    // The value of the environment line NAME=, or false without one.
    bool Variable(const std::string& name, std::string* value) const;
    // Sets the PATH line (added at the end when there is none).
    void SetPath(const std::string& value);
    // Reads a device-file line of the runner; false when the word is not
    // one of its words, fits false when the line does not fit its form.
    bool ReadSetting(const std::string& word, std::istringstream& fields, bool* fits);

    // Settings.
    std::vector<std::string> environment;        // NAME=VALUE lines of /usr/bin/env, in order
    double batteryPercent = 87.0;
    bool batteryCharging = false;
    bool batteryPercentScripted = false;         // the outputs below in place of the state
    bool batteryChargeScripted = false;
    std::string batteryPercentOutput;
    std::string batteryChargeOutput;
    std::map<std::string, Scripted> programs;    // full path to a scripted program
    int64_t outputCountFault = -1;               // every 178 reply states this data count
    SimulatedHandheldShellFiles* files = nullptr;

    // State.
    Clock clock;
    std::map<uint8_t, Job> jobs;
    uint8_t nextJob = 1;
    // Each run: the program and its split arguments, and its argument text
    // as it came.
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> argumentTexts;

private:
    bool Run(const std::string& program, const std::vector<std::string>& arguments, Job* job);
    bool RunFileProgram(const std::string& name, const std::vector<std::string>& arguments, Job* job);
};
