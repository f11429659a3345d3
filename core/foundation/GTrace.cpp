/*
 * Sends trace text to the dump stream while one is set, otherwise to OSTrace, and copies it as a
 * stamped line into the log file while one is open. OpenLogFile builds a stream and hands it to
 * SetLogStream, which owns it until CloseLogFile or a different stream replaces it; the dump
 * stream is only borrowed and is not deleted here. One recursive lock covers both pointers, and a
 * per-thread flag stops a trace raised during a log write from writing again.
 */
#include "core/foundation/GTrace.h"

#include <atomic>
#include <cstdint>

#include <exception>
#include <ios>
#include <memory>
#include <mutex>

#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// One lock for the log and dump pointers and the writes through them.  It is
// never destroyed, so traces from static destructors still find it.
std::recursive_mutex& TraceLock()
{
    // Recursive because WriteToLogFile writes while holding it: a trace raised by the stream on
    // the same thread comes back through Trace and IsLogFileOpen, which lock again and would
    // deadlock on a plain mutex.
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

GTLXStream* gLogStream = nullptr;
std::wostringstream* gDumpStream = nullptr;

// Set while this thread writes a log line, so that a trace raised by the log
// stream itself does not write into the log again.
thread_local bool tWritingLog = false;

cppstring NameOrEmpty(const char* name) { return name ? ConvertUTF8ToWide(name) : cppstring(); }
}

namespace
{
std::atomic<uint64_t> gTraceLines{0};
}

uint64_t TraceLineCount() { return gTraceLines.load(); }

void Trace(const cppstring& text, const char* file, const char* function, int line)
{
    gTraceLines.fetch_add(1);
    cppstring out;
    if (file != nullptr && function != nullptr && line > 0)
    {
        out.reserve(text.size() + 64);
        out += ConvertUTF8ToWide(file);
        out += L' ';
        out += ConvertUTF8ToWide(function);
        out += L'(';
        out += ConvertLongToString(line);
        out += L") : ";
        out += text;
        out += L'\n';
    }
    // The prefix branch leaves at least its separators in out, so an empty out means that the
    // location was incomplete and the text goes out unchanged, without an added newline.
    const cppstring& written = out.empty() ? text : out;

    bool diverted = false;
    {
        std::lock_guard<std::recursive_mutex> lock(TraceLock());
        if (gDumpStream != nullptr)
        {
            gDumpStream->write(written.data(), std::streamsize(written.size()));
            diverted = true;
        }
    }
    // Runs after the lock is released, so slow output does not hold up other threads that trace or
    // log.
    if (!diverted)
        OSTrace(written);

    if (IsLogFileOpen())
        WriteToLogFile(text, "GTrace", "Trace", __LINE__);
}

void WriteToLogFile(const cppstring& text, const char* file, const char* function, int line)
{
    if (!IsLogFileOpen() || tWritingLog)
        return;

    cppstring entry;
    entry.reserve(text.size() + 64);
    entry += OSGetTimeOfDayText();
    entry += L' ';
    entry += GetFileNameWithoutExtension(NameOrEmpty(file));
    entry += L' ';
    entry += NameOrEmpty(function);
    entry += L':';
    entry += ConvertLongToString(line);
    entry += L' ';
    entry += text;
    entry += L'\n';

    std::lock_guard<std::recursive_mutex> lock(TraceLock());
    // Checked again under the lock: another thread may have closed and deleted the stream since
    // the first check.
    if (gLogStream == nullptr)
        return;
    tWritingLog = true;
    gLogStream->write(entry.data(), std::streamsize(entry.size()));
    gLogStream->flush();
    tWritingLog = false;
}

bool IsLogFileOpen()
{
    std::lock_guard<std::recursive_mutex> lock(TraceLock());
    return gLogStream != nullptr;
}

void CloseLogFile()
{
    std::lock_guard<std::recursive_mutex> lock(TraceLock());
    if (gLogStream != nullptr)
    {
        gLogStream->fBuffer.Close();
        delete gLogStream;
    }
    gLogStream = nullptr;
}

void SetLogStream(GTLXStream* stream)
{
    std::lock_guard<std::recursive_mutex> lock(TraceLock());
    // Handing over the stream already in use must not close it, or gLogStream would keep a pointer
    // to a deleted object.
    if (gLogStream != nullptr && gLogStream != stream)
    {
        gLogStream->fBuffer.Close();
        delete gLogStream;
    }
    gLogStream = stream;
}

void SetTraceDumpStream(std::wostringstream* stream)
{
    std::lock_guard<std::recursive_mutex> lock(TraceLock());
    gDumpStream = stream;
}

std::wostringstream* GetTraceDumpStream()
{
    std::lock_guard<std::recursive_mutex> lock(TraceLock());
    return gDumpStream;
}

// --- Opening the log file -----------------------------------------------------

namespace
{
void ReportLogFileFailure(const std::exception& failure, const cppstring& name)
{
    OSReportFileException(failure);
    MessageBox(OSGetFileExceptionText(failure) + name);
}
}

cppstring OpenLogFile()
{
    CloseLogFile();
    cppstring name = OSGetLogFileName();
    try
    {
        // A new stream writes plain UTF-8 without a byte-order mark.
        std::unique_ptr<GTLXStream> stream(new GTLXStream);
        cppstring opened;
        if (!OSOpenNewLogFile(*stream, name, &opened))
        {
            // Not created (a folder the user may not write, or no free name):
            // reported like a file error, and logging stays off.
            ReportLogFileFailure(std::ios_base::failure("log file not created"), name);
            return cppstring();
        }
        // Until this release the unique_ptr deletes the stream when opening fails or throws;
        // afterwards SetLogStream is the owner.
        SetLogStream(stream.release());
        return opened;
    }
    catch (const std::ios_base::failure& failure)
    {
        ReportLogFileFailure(failure, name);
    }
    catch (...)
    {
        MessageBox(L"A generic exception occurred opening log file");
    }
    return cppstring();
}

void ToggleLogFile()
{
    if (IsLogFileOpen())
    {
        CloseLogFile();
        MessageBox(GetStringByKey(L"IDSX_CLOSING_LOGFILE"));
        return;
    }
    cppstring path = OpenLogFile();
    // An empty path needs no message here, because OpenLogFile has already shown one for the
    // failure.
    if (!path.empty())
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_OPENING_LOGFILE"), GetStringByKey(L"IDSX_OPENING_LOGFILE_SUB"), path));
}
