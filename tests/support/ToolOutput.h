#pragma once

#include <cstdio>
#include <string>

// What a shell command (the poppler tools that read a printed file back)
// writes to its standard output; empty when it cannot be run.
inline std::string ToolOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}
