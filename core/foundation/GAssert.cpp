/*
 * Turns a failed assertion into a log line, a report file and a dialog, then ends the process.
 * OSAssertFailed takes the reporting lock, collects the program's state through the trace stream
 * and calls AssertDialog, which has WriteReportPage fill the template. A depth counter keeps a
 * failure inside the reporting itself from starting over. The lock is released nowhere but in
 * ResetAssertStateForTesting, so other failing threads wait until the process is gone.
 * GetAssertReportText uses the same page writer without the lock or the handler's state.
 */
#include "core/foundation/GAssert.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/dialogs/GAppErrorDlg.h"
#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXThread.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
// Tries of the reporting lock, 1 ms apart.
constexpr int kReportingLockTries = 10000;

// The handler's state; only a thread that holds the reporting lock reads or
// changes it.
struct AssertState
{
    // 0 before any failure, 1 while the first is reported, 2 once a second one has struck during
    // that report.
    int depth = 0;
    // The first failure's details are kept here so that a second report can name where the trouble
    // began.
    cppstring firstFile;
    cppstring firstFunction;
    int firstLine = 0;
    cppstring firstMessage;
    cppstring firstDump;
    std::unique_ptr<std::wostringstream> dumpStream;
    // The thread that holds the reporting lock and how often it took it.
    std::thread::id holder;
    // Counts up with each failure on the holding thread, so that the reset knows how many unlocks
    // are due.
    int holds = 0;
};

AssertState& State()
{
    // Allocated once and not destroyed, so a failure during static destruction at exit still finds
    // it.
    static AssertState* state = new AssertState;
    return *state;
}

std::mutex& LockCreation()
{
    static std::mutex* creation = new std::mutex;
    return *creation;
}
GTLXMutex gReportingLock = nullptr;

GTLXMutex ReportingLock()
{
    // Two threads failing at the same moment must get the same lock; without this guard each could
    // create its own and report alongside the other.
    std::lock_guard<std::mutex> guard(LockCreation());
    if (gReportingLock == nullptr)
        gReportingLock = OSNewRecursiveMutex(L"AssertMutex");
    return gReportingLock;
}

// The mutex is recursive because the reporting thread may fail again and come back here; it then
// gets the lock at once instead of waiting for itself.
void TakeReportingLock()
{
    GTLXMutex lock = ReportingLock();
    // 10000 tries 1 ms apart make about ten seconds before a waiting thread leaves its trace line.
    if (!OSTryLockRecursiveMutex(lock, kReportingLockTries))
    {
        // Another thread is reporting its failure and will end the process:
        // never report alongside it.
        Trace(L"Waiting for the report of another failure.", "GAssert", "OSAssertFailed", __LINE__);
        OSLockRecursiveMutex(lock);
    }
    AssertState& state = State();
    state.holder = std::this_thread::get_id();
    ++state.holds;
}

cppstring ReplaceMarker(const cppstring& text, const wchar_t* markerKey, const cppstring& value)
{
    // A marker whose string is empty leaves the text unchanged.
    cppstring marker = GetStringByKey(markerKey);
    return marker.empty() ? text : ReplaceAll(text, marker, value);
}

cppstring ApplicationText()
{
    cppstring text = GetApplicationName();
    GApplicationBrain* brain = GetAppBrain();
    // An assertion can fail before the brain or its preferences exist; the version is then left
    // out.
    if (brain != nullptr && brain->GetPreferences() != nullptr)
        text += L" " + brain->GetPreferences()->ApplicationVersion;
    text += L" Build Date/Time: " + GetBuildDateTime();
    return text;
}

}

bool OSAssertFailed(const char* file, const char* function, int line, const cppstring& message)
{
    // Must come before State() is read, since depth and the saved texts belong to the lock's
    // holder.
    TakeReportingLock();
    AssertState& state = State();

    if (state.depth == 0)
    {
        // Raised before any work that might itself fail, so that a nested failure takes the second
        // branch instead of collecting the dump again.
        state.depth = 1;
        state.firstLine = line;
        state.firstFile = ConvertUTF8ToWide(file);
        state.firstFunction = ConvertUTF8ToWide(function);
        state.firstMessage = message;

        state.dumpStream.reset(new std::wostringstream);
        // The stream is owned by the state and not by this call: a nested failure, or an exit hook
        // that throws, leaves the trace with a pointer that still has its target.
        SetTraceDumpStream(state.dumpStream.get());
        MessageToAppBrain(kMsgDebugDump, nullptr);
        // The trace must let go of the stream before it is deleted two steps on.
        SetTraceDumpStream(nullptr);
        state.firstDump = state.dumpStream->str();
        state.dumpStream.reset();

        AssertDialog(state.firstFile, state.firstFunction, state.firstLine, state.firstMessage, state.firstDump,
                     cppstring());
    }
    else if (state.depth == 1)
    {
        state.depth = 2;
        // A failure while the dump was collected: its own lines go to standard output.
        SetTraceDumpStream(nullptr);
        cppstring secondFile = ConvertUTF8ToWide(file);
        cppstring secondFunction = ConvertUTF8ToWide(function);
        cppstring extended = message + L"\n Second Error while Processing Error at:" + state.firstFile + L"File: " +
                             state.firstFunction + L"\nLine Number: " + ConvertLongToString(state.firstLine);
        // The dump is passed empty because collecting it may be what failed.
        AssertDialog(secondFile, secondFunction, line, extended, cppstring(), cppstring());
    }
    // A third failure finds depth 2, skips both reports and comes straight here. The lock is still
    // held, so no waiting thread can start a report of its own.
    OSExitProcess(kAssertExitStatus);
}

void AssertDialog(const cppstring& file, const cppstring& function, int line, const cppstring& message,
                  const cppstring& dump, const cppstring& stackTrace)
{
    // Logged first, so a trace of the failure remains even when the texts below are missing and no
    // dialog appears.
    if (IsLogFileOpen())
        WriteToLogFile(L"Assert Failed! " + message + L" " + file + L" " + function + L" " + ConvertLongToString(line),
                       "GAssert", "AssertDialog", __LINE__);

    cppstring heading = GetStringByKey(L"IDSX_ASSERT_MESSAGE");
    cppstring info = GetStringByKey(L"IDSX_ASSERT_INFO");
    cppstring lineText = ConvertLongToString(line);
    // Returning here also means that no report file is written.
    if (heading.empty() || info.empty() || lineText.empty())
        return;

    info = ReplaceMarker(info, L"IDSX_ASSERT_TESTINGINFO_SUB", message.empty() ? GetStringByKey(L"IDSX_NONE") : message);
    info = ReplaceMarker(info, L"IDSX_ASSERT_FILE_SUB", file);
    info = ReplaceMarker(info, L"IDSX_ASSERT_FUNCTION_SUB", function);
    if (line >= 0)
        info = ReplaceMarker(info, L"IDSX_ASSERT_LINE_SUB", lineText);

    SAppErrorDlgOptions options;
    options.Message = heading;
    options.Details = info;
    // WriteAssertReport takes the stack trace before the dump, the reverse of this function's
    // order. Both are strings, so the compiler would not notice a swap.
    options.ReportLocation = WriteAssertReport(file, function, line, message, stackTrace, dump);
    OSAppErrorDialog(options);
}

namespace
{
// A page whose name ends in ".html" or ".htm" (any case) is HTML.
bool IsHTMLName(const cppstring& name)
{
    const size_t dot = name.rfind(L'.');
    if (dot == cppstring::npos)
        return false;
    // A dot in a folder's name does no harm: "a.b/page" gives "b/page", which matches neither
    // ending.
    cppstring extension = name.substr(dot + 1);
    // Lowers ASCII letters by hand, so the answer does not depend on the locale.
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return extension == L"html" || extension == L"htm";
}

// An inserted text as the page takes it: a NUL, a surrogate or a value
// above U+10FFFF (a damaged file's text may hold them) becomes U+FFFD, since
// none can be written as UTF-8 and the page would be cut or lost; an HTML
// page gets it escaped.
cppstring ReportTextFor(const cppstring& text, bool html)
{
    cppstring clean = text;
    for (wchar_t& c : clean)
    {
        // Where wchar_t is signed, a negative value becomes a huge unsigned one and is caught by
        // the upper limit.
        const uint32_t code = uint32_t(c);
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            c = wchar_t(0xFFFD);
    }
    // Escaping comes last, so it works on the replaced characters.
    return html ? EscapeForHTML(clean) : clean;
}

// The format with every marker replaced by its value in one pass, so that a
// value holding another marker's text (a file's text) stays as it is.
cppstring SubstituteMarkers(const cppstring& format, const std::vector<std::pair<cppstring, cppstring>>& values)
{
    cppstring result;
    size_t at = 0;
    while (at < format.size())
    {
        bool replaced = false;
        // The first match in list order wins, so a marker that begins another one would have to
        // stand after it. An empty marker is skipped: it would match everywhere without moving at,
        // and the loop would not end.
        for (const auto& value : values)
            if (!value.first.empty() && format.compare(at, value.first.size(), value.first) == 0)
            {
                // With [F] standing for "[L]" and [L] for 12, the format "[F] [L]" gives "[L] 12":
                // the inserted text is not scanned again.
                result += value.second;
                at += value.first.size();
                replaced = true;
                break;
            }
        if (!replaced)
            result.push_back(format[at++]);
    }
    return result;
}

cppstring MakeReportText(const cppstring& file, const cppstring& function, int line, const cppstring& message,
                         const cppstring& stackTrace, const cppstring& dump, bool html)
{
    const cppstring format = GetStringByKey(L"IDSX_ASSERT_DATA_FORMAT");
    if (format.empty())
        return format;
    // Values are cleaned and escaped one by one, before they go in, so that the format's own
    // markup survives. The line number is the one value taken as it is.
    const std::pair<const wchar_t*, cppstring> markers[] = {
        {L"IDSX_ASSERT_TESTINGINFO_SUB", ReportTextFor(message, html)},
        {L"IDSX_ASSERT_FILE_SUB", ReportTextFor(file, html)},
        {L"IDSX_ASSERT_FUNCTION_SUB", ReportTextFor(function, html)},
        {L"IDSX_ASSERT_LINE_SUB", ConvertLongToString(line)},
        {L"IDSX_ASSERT_APP_SUB", ReportTextFor(ApplicationText(), html)},
        {L"IDSX_ASSERT_OS_SUB", ReportTextFor(OSGetOSDescription(), html)},
        {L"IDSX_ASSERT_JUNGO_SUB", ReportTextFor(OSGetUSBDriverVersionText(), html)},
        {L"IDSX_ASSERT_STACKTRACE_SUB", ReportTextFor(stackTrace, html)},
        {L"IDSX_ASSERT_DEBUGTRACE_SUB", ReportTextFor(dump, html)},
    };
    std::vector<std::pair<cppstring, cppstring>> values;
    for (const auto& marker : markers)
        values.emplace_back(GetStringByKey(marker.first), marker.second);
    return SubstituteMarkers(format, values);
}

void TraceReport(const cppstring& text) { Trace(text, "GAssert", "WriteAssertReport", __LINE__); }

// A new file in the folder, named after the template with a part of its own
// before the extension; its path, or empty (the trace then says why).
cppstring CreateReportFile(const cppstring& folder, const cppstring& templateName, const cppstring& page)
{
    cppstring name = templateName;
    // Only the last path part is used: "pages/Error.html" gives the prefix "Error-" and the
    // extension ".html".
    const size_t slash = name.rfind(L'/');
    if (slash != cppstring::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    // A leading dot starts a name, not an extension, so ".html" is all stem.
    const bool hasExtension = dot != cppstring::npos && dot != 0;
    cppstring stem = hasExtension ? name.substr(0, dot) : name;
    // Reached when the template name is empty or ends in a slash.
    if (stem.empty())
        stem = L"ErrorReport";
    cppstring failure;
    const cppstring path = OSCreatePrivateFile(folder, stem + L"-", hasExtension ? name.substr(dot) : cppstring(),
                                               ConvertWideToUTF8(page), &failure);
    if (path.empty())
        TraceReport(L"Error report not written in " + folder + L": " + failure);
    return path;
}

// The report put into the template page, written as a new file in the
// temporary folder; where it was written (the template's path when it could
// not be).
cppstring WriteReportPage(const cppstring& file, const cppstring& function, int line, const cppstring& message,
                          const cppstring& stackTrace, const cppstring& dump, cppstring* reportText)
{
    const cppstring templateName = GetStringByKey(L"IDSX_ASSERT_TEMPLATE_NAME");
    // No separator is put in between, so the two texts must supply it themselves.
    const cppstring templatePath = OSGetSupportFolder() + templateName;
    const cppstring report =
        MakeReportText(file, function, line, message, stackTrace, dump, IsHTMLName(templateName));
    // Handed out before the file work, so the caller has the report even when the template cannot
    // be read or the page cannot be written. For an HTML template this text is already escaped.
    if (reportText != nullptr)
        *reportText = report;
    cppstring page;
    if (!ReadFileIntoString(templatePath, page))
    {
        TraceReport(L"Error report template not readable: " + templatePath);
        return templatePath;
    }
    page = ReplaceAll(page, L"ReplaceMe", report);

    const cppstring folder = OSGetTempFolder();
    if (folder.empty())
    {
        TraceReport(L"Error report not written: no temporary folder of the user's.");
        return templatePath;
    }
    const cppstring reportPath = CreateReportFile(folder, templateName, page);
    return reportPath.empty() ? templatePath : reportPath;
}
}

cppstring EscapeForHTML(const cppstring& text)
{
    cppstring escaped;
    escaped.reserve(text.size());
    // Each character is handled once, so the ampersand that begins an inserted entity is not
    // escaped again.
    for (wchar_t c : text)
        switch (c)
        {
        case L'&':
            escaped += L"&amp;";
            break;
        case L'<':
            escaped += L"&lt;";
            break;
        case L'>':
            escaped += L"&gt;";
            break;
        case L'"':
            escaped += L"&quot;";
            break;
        case L'\'':
            escaped += L"&#39;";
            break;
        default:
            escaped.push_back(c);
        }
    return escaped;
}

cppstring WriteAssertReport(const cppstring& file, const cppstring& function, int line, const cppstring& message,
                            const cppstring& stackTrace, const cppstring& dump)
{
    return WriteReportPage(file, function, line, message, stackTrace, dump, nullptr);
}

cppstring GetAssertReportText(const cppstring& file, const cppstring& function, int line, const cppstring& message,
                              const cppstring& attachment, const cppstring& extra, cppstring* location)
{
    cppstring report;
    // A caller's attachment goes in the dump's place and its extra text in the stack trace's; the
    // order here matters, as all are strings.
    const cppstring written = WriteReportPage(file, function, line, message, extra, attachment, &report);
    if (location != nullptr)
        *location = written;
    return report;
}

void ResetAssertStateForTesting()
{
    // Detached first, since the stream it may point to is deleted further down.
    SetTraceDumpStream(nullptr);
    AssertState& state = State();
    {
        std::lock_guard<std::mutex> guard(LockCreation());
        if (gReportingLock != nullptr && state.holds > 0)
        {
            // A recursive mutex can be unlocked only by the thread that holds it.
            if (state.holder == std::this_thread::get_id())
            {
                // One unlock for each recorded hold; the mutex must be fully released before it is
                // deleted.
                for (int i = 0; i < state.holds; ++i)
                    OSUnlockRecursiveMutex(gReportingLock);
                OSDeleteRecursiveMutex(&gReportingLock);
            }
            else
            {
                // Held by another thread: leave it to that thread, start a new one.
                gReportingLock = nullptr;
            }
        }
    }
    state.depth = 0;
    state.firstFile.clear();
    state.firstFunction.clear();
    state.firstLine = 0;
    state.firstMessage.clear();
    state.firstDump.clear();
    state.dumpStream.reset();
    state.holder = std::thread::id();
    // Must match the new, untaken lock: a leftover count would make the next reset unlock too
    // often.
    state.holds = 0;
}
