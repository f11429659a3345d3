/*
 * Decodes fixed-size command parameters, runs emulated programs to their end at once, and hands
 * the output back in pieces. An execute command splits its argument text, picks a scripted answer
 * or a built-in emulation, and keeps the finished result as a job under a one-byte id. Output
 * commands with that id then drain the job, and the last piece deletes it. The file programs go
 * through the attached file system, which may be null. Device-file lines change the environment,
 * battery state and scripted programs, which are read when a run starts, so they do not alter a
 * job that already exists.
 */
#include "platform/MERNIO/SimulatedHandheldShell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A zero-filled text field: its bytes up to the first zero or its end.
std::string FieldText(const uint8_t* field, size_t size)
{
    // The search stops at the field's size, so a 16-byte name that fills its field is taken whole
    // and does not run on into the next one.
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(field, 0, size));
    return std::string(reinterpret_cast<const char*>(field), end != nullptr ? size_t(end - field) : size);
}

uint32_t Little32(const uint8_t* bytes)
{
    // Put together byte by byte, so neither the host's byte order nor the alignment matters: 10 0E
    // 00 00 (hex) gives 3600. The casts come before the shifts to keep a high top byte out of the
    // sign bit of an int.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void PutLittle32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

// The words quoted for a log line.
std::string LogWords(const std::vector<std::string>& words)
{
    // No words give "[]"; the words a and b give ["a", "b"]. Quotes inside a word are not escaped.
    std::string text = "[";
    for (size_t i = 0; i < words.size(); ++i)
        text += (i > 0 ? ", \"" : "\"") + words[i] + "\"";
    return text + "]";
}

std::string RestOfLine(std::istringstream& fields)
{
    std::string rest;
    std::getline(fields, rest);
    // Drops the blanks left between the last word read and the text; blanks at the end of the line
    // stay.
    const size_t start = rest.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : rest.substr(start);
}

// "\n" in a device-file text stands for a line end.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A backslash before any other character is copied as it is, and so is one at the very
        // end.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out += '\n';
            ++i;
        }
        else
            out += text[i];
    }
    return out;
}

// The programs the runner has, by their full paths.
const char* const kEnvProgram = "/usr/bin/env";
const char* const kFilePrograms[] = {"/bin/rm", "/bin/chmod", "/bin/ls"};
}

SimulatedHandheldShell::SimulatedHandheldShell()
    : environment{"HOME=/storage", "PATH=/bin:/usr/bin", "SHELL=/bin/sh", "MANPATH=/usr/share/man"}
{
}

bool SimulatedHandheldShell::SplitWords(const std::string& text, std::vector<std::string>* words)
{
    words->clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n')
        {
            if (inWord)
                words->push_back(word);
            word.clear();
            inWord = false;
        }
        else if (c == '\'')
        {
            // On a missing closing quote the words finished before it stay in the list, and
            // Command still records them with the run.
            const size_t close = text.find('\'', i + 1);
            if (close == std::string::npos)
                return false;
            word += text.substr(i + 1, close - i - 1);
            inWord = true;
            // Leaves i on the closing quote; the loop's own step moves past it, and text right
            // after it continues the same word.
            i = close;
        }
        else if (c == '\\' && i + 1 < text.size())
        {
            word += text[++i];
            inWord = true;
        }
        else
        {
            // A backslash that ends the text also lands here and stands for itself.
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words->push_back(word);
    return true;
}

bool SimulatedHandheldShell::Variable(const std::string& name, std::string* value) const
{
    // The size test makes line[name.size()] a valid character, and the "=" test keeps PATH from
    // matching a line such as PATHX=1. The value is left untouched when nothing matches.
    for (const std::string& line : environment)
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == '=')
        {
            *value = line.substr(name.size() + 1);
            return true;
        }
    return false;
}

void SimulatedHandheldShell::SetPath(const std::string& value)
{
    // The line is changed in place because the env program prints the lines in their stored order.
    for (std::string& line : environment)
        if (line.compare(0, 5, "PATH=") == 0)
        {
            line = "PATH=" + value;
            return;
        }
    environment.push_back("PATH=" + value);
}

bool SimulatedHandheldShell::Command(uint8_t command, const uint8_t* parameter, uint32_t length,
                                     std::vector<uint8_t>* reply, std::string* logLine)
{
    reply->clear();
    logLine->clear();
    // A null parameter passes with length 0; the size checks of the commands below then refuse it.
    if (length > 0 && parameter == nullptr)
        return false;
    switch (command)
    {
    case kCmdSetClock:
    {
        // The 41 bytes are seconds (4), daylight (1), offset (4) and two names of 16, hence the
        // offsets 0, 4, 5, 9 and 25.
        if (length != kClockParameterSize)
            return false;
        clock.set = true;
        clock.seconds = Little32(parameter);
        clock.daylight = parameter[4];
        // The offset is signed: the bytes F0 F1 FF FF are read as FFFFF1F0 and become -3600.
        clock.offsetSeconds = int32_t(Little32(parameter + 5));
        clock.standardName = FieldText(parameter + 9, 16);
        clock.daylightName = FieldText(parameter + 25, 16);
        char text[200];
        std::snprintf(text, sizeof text, "clock %u daylight %u offset %d \"%s\" \"%s\"", unsigned(clock.seconds),
                      unsigned(clock.daylight), int(clock.offsetSeconds), clock.standardName.c_str(),
                      clock.daylightName.c_str());
        *logLine = text;
        return true;
    }
    case kCmdExecute:
    {
        if (length != kExecuteParameterSize)
            return false;
        // The first 256 bytes name the program, the second 256 hold its argument text.
        const std::string program = FieldText(parameter, kFieldSize);
        const std::string argumentText = FieldText(parameter + kFieldSize, kFieldSize);
        std::vector<std::string> arguments;
        Job job;
        const bool split = SplitWords(argumentText, &arguments);
        // A bad quote still succeeds as a command: the caller gets a job whose output and status 2
        // tell of the error. An unknown program instead refuses the command, and no job id is used
        // up.
        if (!split)
        {
            job.output = "sh: unterminated quoted string\n";
            job.exitStatus = 2;
        }
        else if (!Run(program, arguments, &job))
        {
            *logLine = "run \"" + program + "\" " + LogWords(arguments) + " text \"" + argumentText + "\" not found";
            return false;
        }
        // The one-byte counter wraps from 255 to 0; 0 is not given out, and an id whose output is
        // still waiting is stepped over.
        while (jobs.count(nextJob) != 0 || nextJob == 0)
            ++nextJob;
        const uint8_t id = nextJob++;
        jobs[id] = job;
        std::vector<std::string> run{program};
        run.insert(run.end(), arguments.begin(), arguments.end());
        runs.push_back(run);
        argumentTexts.push_back(argumentText);
        *logLine = "run \"" + program + "\" " + LogWords(arguments) + " text \"" + argumentText + "\" job " +
                   std::to_string(id) + " exit " + std::to_string(job.exitStatus);
        *reply = {id};
        return true;
    }
    case kCmdGetOutput:
    {
        if (length != 1)
            return false;
        auto found = jobs.find(parameter[0]);
        if (found == jobs.end())
            return false;
        Job& job = found->second;
        // sent does not pass the output's size, so the subtraction cannot wrap. An output of 5000
        // bytes goes out as 4096 bytes with the more flag set, then 904 without it; an empty
        // output is one reply of the header alone.
        const size_t piece = std::min<size_t>(kMaxPiece, job.output.size() - job.sent);
        const bool more = job.sent + piece < job.output.size();
        // Header: exit status, more flag, then the data count in four bytes. The status reads 0
        // until the last piece, so it means something only when the more flag is 0.
        reply->assign(kOutputHeaderSize + piece, 0);
        (*reply)[0] = more ? 0 : job.exitStatus;
        (*reply)[1] = more ? 1 : 0;
        // The fault falsifies only the stated count; the reply still carries the real piece.
        PutLittle32(reply->data() + 2, outputCountFault >= 0 ? uint32_t(outputCountFault) : uint32_t(piece));
        std::memcpy(reply->data() + kOutputHeaderSize, job.output.data() + job.sent, piece);
        job.sent += piece;
        *logLine = "output job " + std::to_string(unsigned(found->first)) + " " + std::to_string(piece) + " bytes" +
                   (more ? " more" : "");
        // Erased after the log line is built, because job and found both refer to this entry.
        // Asking again for the finished id is refused until a new run takes it.
        if (!more)
            jobs.erase(found);
        return true;
    }
    default:
        return false;
    }
}

bool SimulatedHandheldShell::Run(const std::string& program, const std::vector<std::string>& arguments, Job* job)
{
    // A bare name is not looked up here: only a full path names a program.
    auto scripted = programs.find(program);
    // Looked up before the built-in programs, so a scripted entry can stand in for env, the
    // battery program or a file program. The arguments do not influence its answer.
    if (scripted != programs.end())
    {
        job->output = scripted->second.output;
        job->exitStatus = scripted->second.exitStatus;
        return true;
    }
    if (program == kEnvProgram)
    {
        for (const std::string& line : environment)
            job->output += line + "\n";
        return true;
    }
    if (program == kBatteryProgram)
    {
        char text[100];
        if (arguments.size() == 1 && arguments[0] == "-p")
        {
            // %g drops needless zeros: 87.0 prints as "Charge: 87" and 62.5 as "Charge: 62.5". A
            // scripted text replaces the whole line, and no line end is added to it.
            std::snprintf(text, sizeof text, "Charge: %g\n", batteryPercent);
            job->output = batteryPercentScripted ? batteryPercentOutput : text;
        }
        else if (arguments.size() == 1 && arguments[0] == "-c")
            job->output = batteryChargeScripted ? batteryChargeOutput
                                                : batteryCharging ? "State: charging\n" : "State: not charging\n";
        else
        {
            // The program exists, so wrong arguments are a finished run with status 2, not a
            // refused command.
            job->output = "battstat: use -p or -c\n";
            job->exitStatus = 2;
        }
        return true;
    }
    for (const char* path : kFilePrograms)
        if (program == path)
            return RunFileProgram(program.substr(program.rfind('/') + 1), arguments, job);
    return false;
}

bool SimulatedHandheldShell::RunFileProgram(const std::string& name, const std::vector<std::string>& arguments,
                                            Job* job)
{
    // Failures are appended, so a run over several paths reports each one that failed and still
    // goes on with the rest; one failure is enough for status 1.
    auto fail = [&](const std::string& reason) {
        job->output += name + ": " + reason + "\n";
        job->exitStatus = 1;
    };
    std::vector<std::string> paths = arguments;
    uint32_t mode = 0;
    if (name == "chmod")
    {
        if (paths.empty())
        {
            fail("missing operand");
            return true;
        }
        char* end = nullptr;
        // The mode is octal, so "755" is 493. The whole word must be used up, which refuses "79"
        // and "u+x"; the empty word needs its own test because its end is reached at once.
        const unsigned long parsed = std::strtoul(paths[0].c_str(), &end, 8);
        if (paths[0].empty() || *end != '\0' || parsed > 07777)
        {
            fail("invalid mode: '" + paths[0] + "'");
            return true;
        }
        mode = uint32_t(parsed);
        paths.erase(paths.begin());
    }
    if (paths.empty() && name != "ls")
    {
        fail("missing operand");
        return true;
    }
    // "ls" takes options before its paths; "-l" lists each entry's kind and
    // permissions before its name.
    bool longForm = false;
    // Options end at the first word without a leading "-"; a lone "-" counts as a path. "1" and
    // "a" are accepted but change nothing.
    while (name == "ls" && !paths.empty() && paths[0].size() > 1 && paths[0][0] == '-')
    {
        if (paths[0].find_first_not_of("-l1a") != std::string::npos)
        {
            fail("invalid option -- '" + paths[0].substr(1) + "'");
            return true;
        }
        longForm = longForm || paths[0].find('l') != std::string::npos;
        paths.erase(paths.begin());
    }
    if (paths.empty())
        paths.push_back(".");
    for (const std::string& path : paths)
    {
        // Without a file system the request is only recorded.
        if (files == nullptr)
            continue;
        std::string reason;
        std::vector<std::string> names;
        // Only the listing call is given names, so for rm and chmod the loop below prints nothing.
        const bool done = name == "rm"      ? files->Remove(path, &reason)
                          : name == "chmod" ? files->ChangeMode(path, mode, &reason)
                                            : files->List(path, &names, &reason);
        if (!done)
            fail("'" + path + "': " + (reason.empty() ? std::string("No such file or directory") : reason));
        for (const std::string& entry : names)
        {
            if (longForm)
            {
                // For a file the listing holds the path itself, for a folder the bare names. The
                // flags are therefore looked up at the path or at path/entry, with a "/" put
                // between only when the path does not end in one.
                const int32_t own = files->EntryFlags(path);
                const bool inFolder = own >= 0 && (own & 0x04) != 0;
                const int32_t flags =
                    files->EntryFlags(inFolder ? (path.back() == '/' ? path : path + "/") + entry : path);
                // An absent entry is -1, which has all bits set, so the sign is tested before any
                // bit. Flags 0x74 print as "drwx".
                std::string mode = flags >= 0 && (flags & 0x04) != 0 ? "d" : "-";
                mode += flags >= 0 && (flags & 0x10) != 0 ? "r" : "-";
                mode += flags >= 0 && (flags & 0x20) != 0 ? "w" : "-";
                mode += flags >= 0 && (flags & 0x40) != 0 ? "x" : "-";
                job->output += mode + " " + entry + "\n";
            }
            else
                job->output += entry + "\n";
        }
    }
    return true;
}

bool SimulatedHandheldShell::ReadSetting(const std::string& word, std::istringstream& fields, bool* fits)
{
    *fits = false;
    if (word == "path")
    {
        std::string value;
        *fits = static_cast<bool>(fields >> value);
        // A second word makes the line unfit, and the PATH then stays as it was.
        std::string extra;
        if (*fits && (fields >> extra))
            *fits = false;
        if (*fits)
            SetPath(value);
        return true;
    }
    if (word == "env")
    {
        const std::string line = RestOfLine(fields);
        // The name must be non-empty and free of blanks, while the value may hold them: "A=b c"
        // fits, "A B=c" does not. The last test also holds when there is no blank, as npos is
        // larger than any position.
        const size_t equals = line.find('=');
        *fits = equals != std::string::npos && equals > 0 && line.find_first_of(" \t") > equals;
        if (*fits)
        {
            const std::string name = line.substr(0, equals);
            auto same = std::find_if(environment.begin(), environment.end(), [&](const std::string& l) {
                return l.compare(0, name.size() + 1, name + "=") == 0;
            });
            if (same != environment.end())
                *same = line;
            else
                environment.push_back(line);
        }
        return true;
    }
    if (word == "battery")
    {
        // State and percentage are stored only when the whole line fits, as in "battery 62.5
        // charging". The number must be finite but has no range.
        double percent = NAN;
        std::string state;
        std::string extra;
        fields >> percent >> state;
        *fits = !fields.fail() && std::isfinite(percent) && (state == "charging" || state == "discharging") &&
                !(fields >> extra);
        if (*fits)
        {
            batteryPercent = percent;
            batteryCharging = state == "charging";
        }
        return true;
    }
    if (word == "battery-output")
    {
        std::string which;
        fields >> which;
        const std::string text = Unescape(RestOfLine(fields));
        *fits = which == "percent" || which == "charge";
        if (which == "percent")
        {
            // The flag is separate from the text so that an empty text can be a scripted answer
            // too.
            batteryPercentScripted = true;
            batteryPercentOutput = text;
        }
        else if (which == "charge")
        {
            batteryChargeScripted = true;
            batteryChargeOutput = text;
        }
        return true;
    }
    if (word == "program")
    {
        std::string path;
        // Read as a double so that 1.5 or 300 can be refused before the cast to one byte. "program
        // /bin/x 3 one\ntwo" gives status 3 and two lines; a later line for the same path replaces
        // the first.
        double status = -1;
        fields >> path >> status;
        *fits = !fields.fail() && !path.empty() && path[0] == '/' && status == std::floor(status) && status >= 0 &&
                status <= 255;
        if (*fits)
            programs[path] = Scripted{Unescape(RestOfLine(fields)), uint8_t(status)};
        return true;
    }
    return false;
}
