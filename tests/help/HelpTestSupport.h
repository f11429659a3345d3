// A recording stand-in browser, listed first among the browsers of a copy of
// the shipped support files.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/strings/StringsTestSupport.h"

class RecordingBrowser
{
public:
    // Each start appends "<argument count>|<first argument>" as a line.
    RecordingBrowser()
    {
        fScript = fFolder.WriteFile("recording browser", "#!/bin/sh\n"
                                                         "printf '%s|%s\\n' \"$#\" \"$1\" >> \"$0.log\"\n");
        std::filesystem::permissions(fScript, std::filesystem::perms::owner_all);
        fStrings.reset(new StringsFolder(StringsFolder::Shipped{}));
        ListFirst(fStrings->SupportPath() + "UserSettings.txt");
    }

    const StringsFolder& Strings() const { return *fStrings; }
    std::string Script() const { return fScript; }

    // The lines recorded so far.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::string text = ReadFileBytes(fScript + ".log");
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // Waits, up to a bound, until that many lines are recorded.
    std::vector<std::string> WaitForLines(size_t count) const
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<std::string> lines = Lines();
        while (lines.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lines = Lines();
        }
        return lines;
    }

private:
    // Puts the script before the shipped browsers.
    void ListFirst(const std::string& settingsPath)
    {
        std::string text = ReadFileBytes(settingsPath);
        size_t key = text.find("IDSX_LINUX_BROWSERS");
        ASSERT_NE(key, std::string::npos);
        size_t quote = text.find('"', key);
        ASSERT_NE(quote, std::string::npos);
        text.insert(quote + 1, fScript + ";");
        std::ofstream(settingsPath, std::ios::binary | std::ios::trunc) << text;
    }

    TempFolder fFolder;
    std::string fScript;
    std::unique_ptr<StringsFolder> fStrings;
};
