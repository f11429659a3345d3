// Fixtures of the resource tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

// Strings from the build's Support folder and an application object.
class ResourcesTest : public ::testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// A top-level folder of its own holding a copy of the shipped Support files,
// which a test may change before the strings are loaded.  The string table
// is emptied on entry and on exit, so the next lookup loads again.
class SupportCopy
{
public:
    SupportCopy()
    {
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        std::filesystem::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", fFolder.Path() + "Support",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(fFolder.Path() + "Linux/tmp");
        fTop.reset(new ScopedTopLevelFolder(fFolder.WidePath()));
    }
    ~SupportCopy()
    {
        fTop.reset();
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }
    SupportCopy(const SupportCopy&) = delete;
    SupportCopy& operator=(const SupportCopy&) = delete;

    std::string SupportPath() const { return fFolder.Path() + "Support/"; }
    void WriteSupportFile(const std::string& name, const std::string& bytes) const
    {
        fFolder.WriteFile("Support/" + name, bytes);
    }
    void RemoveSupportFile(const std::string& name) const { std::filesystem::remove(SupportPath() + name); }
    // Drops every line of a strings file that defines the key.
    void RemoveKey(const std::string& file, const std::string& key) const
    {
        std::istringstream in(ReadFileBytes(SupportPath() + file));
        std::string kept, line;
        while (std::getline(in, line))
            if (line.compare(0, key.size() + 1, key + " ") != 0)
                kept += line + "\n";
        WriteSupportFile(file, kept);
    }

private:
    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};
