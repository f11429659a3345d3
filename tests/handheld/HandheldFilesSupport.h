// What the simulated handheld's files and command runner hold, read for
// tests: a file's bytes, the file-transfer commands it received and the
// words of the last command it ran.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MERNIO/MERNIOSimulation.h"

namespace handheld_files
{
// The file's bytes, or "<absent>".
inline std::string HandheldFileBytes(const char* handheld, const std::string& path)
{
    const int32_t n = MERNIOSim_GetHandheldFile(handheld, path.c_str(), nullptr, 0);
    if (n < 0)
        return "<absent>";
    std::string bytes(size_t(n), '\0');
    MERNIOSim_GetHandheldFile(handheld, path.c_str(), reinterpret_cast<uint8_t*>(&bytes[0]), uint32_t(n));
    return bytes;
}

inline void AddHandheldFile(const char* handheld, const std::string& path, const std::string& bytes)
{
    ASSERT_EQ(MERNIOSim_AddHandheldFile(handheld, path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                        uint32_t(bytes.size())),
              0);
}

// The file-transfer commands since the log was cleared; only those of the
// number when it is not negative.
inline std::vector<std::string> HandheldFileLog(const char* handheld, int command = -1)
{
    std::vector<std::string> lines;
    const std::string prefix = std::to_string(command);
    for (int32_t i = 0; i < MERNIOSim_GetFileLogCount(handheld); ++i)
    {
        char text[600] = "";
        MERNIOSim_GetFileLogLine(handheld, i, text, sizeof text);
        const std::string line = text;
        if (command < 0 ||
            (line.compare(0, prefix.size(), prefix) == 0 && (line.size() == prefix.size() || line[prefix.size()] == ' ')))
            lines.push_back(line);
    }
    return lines;
}

// The program and split arguments of the last command the handheld ran.
inline std::vector<std::string> LastShellRun(const char* handheld)
{
    std::vector<std::string> words;
    const int32_t run = MERNIOSim_GetShellRunCount(handheld) - 1;
    char text[600];
    for (int32_t w = 0; run >= 0 && MERNIOSim_GetShellRunWord(handheld, run, w, text, sizeof text) >= 0; ++w)
        words.push_back(text);
    return words;
}
}   // namespace handheld_files
