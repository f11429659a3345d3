// The program's log file open in a folder of its own for the life of the
// object, and what it holds once closed.
#pragma once

#include <string>

#include "core/foundation/GTrace.h"
#include "core/objects/GTLXStream.h"
#include "tests/support/KelmoraTestSupport.h"

class ScopedLog
{
public:
    ScopedLog()
    {
        auto* log = new GTLXStream();
        log->fBuffer.Open((fFolder.WidePath() + L"log.txt").c_str(), std::ios_base::out);
        SetLogStream(log);
    }
    ~ScopedLog() { Close(); }
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;
    // Closes the log and returns what it holds.
    std::string Close()
    {
        if (!fClosed)
            CloseLogFile();
        fClosed = true;
        return ReadFileBytes(fFolder.Path() + "log.txt");
    }

private:
    TempFolder fFolder;
    bool fClosed = false;
};
