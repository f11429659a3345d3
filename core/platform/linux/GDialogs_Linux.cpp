/*
 * Opens the application's dialogs, starts a browser for an address and gives portable dialog code
 * access to controls by window and number. A dialog function describes itself in a GShownDialog,
 * then either runs its LX view modally or, without a toolkit or main window, lets an editor and
 * the dialog-answer hook stand in for the person. The control functions ask GXControlHost::Find
 * for a host of the window before they touch a widget, and otherwise work on the LXDialog's own
 * widgets. The editors and the list of launcher processes are the state kept between calls.
 */
#include "core/dialogs/GDialogs.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/collection/AnalogOutSettings.h"
#include "core/collection/AutoIDValue.h"
#include "core/collection/SensorConflict.h"
#include "core/dialogs/GSensorConflictDialog.h"
#include "core/dialogs/GAppErrorDlg.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GColor.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXControlHost.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgets.h"
#include "core/sources/GCalcColumnChecks.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/data/GColumnDisplayOptions.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/sensors/GMBLSensor.h"
#include "core/pages/GPage.h"
#include "core/foundation/GHooks.h"
#include "core/dialogs/GPrintOptionsDlg.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "gui/dialogs/LXAddNewPageLiteDlg.h"
#include "gui/dialogs/LXAnalogOutDlg.h"
#include "gui/dialogs/LXDigitalOutDlg.h"
#include "gui/dialogs/LXAppErrorDlg.h"
#include "gui/dialogs/LXCalcColumnOptsLiteDlg.h"
#include "gui/dialogs/LXCalibrateDlg.h"
#include "gui/dialogs/LXDataCollectionLiteDlg.h"
#include "gui/dialogs/LXPageOptionsLiteDlg.h"
#include "gui/dialogs/LXPageShowInfoDlg.h"
#include "gui/dialogs/LXPrefsLiteDlg.h"
#include "gui/dialogs/LXPrintOptionsDlg.h"
#include "gui/dialogs/LXDataSetOptionsDlg.h"
#include "gui/dialogs/LXEditMathConstantsDlg.h"
#include "gui/dialogs/LXFFTHistColumnOptsDlg.h"
#include "gui/dialogs/LXFileSettingsLiteDlg.h"
#include "gui/dialogs/LXManualColumnOptsLiteDlg.h"
#include "gui/dialogs/LXSelectNamesDialog.h"
#include "gui/dialogs/LXSimpleEditDlg.h"
#include "gui/dialogs/LXSortDataSetDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// Browser processes started and not yet collected.
std::mutex gBrowsersLock;
// Holds the launcher processes that OSOpenURL forks, not the browsers those start in turn.
// gBrowsersLock guards it, and a pid stays until CollectFinishedBrowsers finds it ended.
std::vector<pid_t> gBrowsers;

// With WNOHANG, waitpid answers 0 while the child still runs, so that pid stays in the list. The
// child's own pid (now collected) and -1 (no such child) both remove the entry. OSOpenURL calls
// this before it forks, so an ended launcher stays uncollected until the next address is opened.
void CollectFinishedBrowsers()
{
    std::lock_guard<std::mutex> lock(gBrowsersLock);
    gBrowsers.erase(std::remove_if(gBrowsers.begin(), gBrowsers.end(),
                                   [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                    gBrowsers.end());
}

// Splits the list at ";" and drops empty parts. In "a;;b" the parts start at 0, 2 and 3 and the
// middle one is empty, which gives a and b. The order matters: the launcher tries the browsers in
// it.
std::vector<std::string> BrowserNames()
{
    std::vector<std::string> names;
    cppstring list = GetStringByKey(L"IDSX_LINUX_BROWSERS");
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(L';', start);
        if (end == cppstring::npos)
            end = list.size();
        if (end > start)
            names.push_back(ConvertWideToUTF8(list.substr(start, end - start)));
        // After the last part end equals the size, so start becomes size + 1 and the loop ends. An
        // empty list makes one pass in the same way and adds nothing.
        start = end + 1;
    }
    return names;
}

// ASCII only, whatever the locale says.
bool IsASCIILetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsASCIILetterOrDigit(unsigned char c) { return IsASCIILetter(c) || (c >= '0' && c <= '9'); }

// "scheme:" at the start: a letter, then letters, digits, "+", "-" or ".".
// One letter before the ":" is no scheme.
bool HasURLScheme(const std::string& text)
{
    if (text.empty() || !IsASCIILetter(static_cast<unsigned char>(text[0])))
        return false;
    // "http:" meets its colon at i = 4 and has a scheme; "c:" meets it at i = 1 and has none. A
    // byte that no scheme may hold ends the search, so "a/b:c" is no URL either, although it has a
    // colon.
    for (size_t i = 1; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return i >= 2;
        if (!IsASCIILetterOrDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

// What a path may hold as it is; every other byte is percent-encoded.
bool IsPlainPathByte(unsigned char c)
{
    // The characters "%", "?", "#" and the blank are not in this list. Left as they are, they
    // would be read as an escape, a query or a fragment instead of a part of the file name.
    static const std::string kPlain = "-._~/!$&'()*+,;=:@";
    return IsASCIILetterOrDigit(c) || (c != 0 && kPlain.find(char(c)) != std::string::npos);
}

// The schemes a browser is started for.
bool IsOpenableScheme(const std::string& text)
{
    // MakeBrowserAddress calls this after HasURLScheme, so a colon is there to be found. Schemes
    // ignore case, hence the lowering to small letters: "HTTP:" passes, "mailto:" does not.
    const size_t colon = text.find(':');
    std::string scheme = text.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return scheme == "http" || scheme == "https" || scheme == "file";
}

// An http, https or file URL as it is; an absolute path as a "file://" URL.
// Anything else (other schemes, relative paths, a text that begins with "-")
// is refused: false.  So the browser never takes the argument for one of
// its options, nor opens what it should not.
bool MakeBrowserAddress(const cppstring& url, std::string* address)
{
    const std::string text = ConvertWideToUTF8(url);
    if (text.empty() || text[0] == '-')
        return false;
    // The scheme is tested before the path. A text such as "c:/x" has no scheme by HasURLScheme,
    // then fails the test for a leading slash and is refused.
    if (HasURLScheme(text))
    {
        if (!IsOpenableScheme(text))
            return false;
        *address = text;
        return true;
    }
    if (text[0] != '/')
        return false;
    static const char kHex[] = "0123456789ABCDEF";
    *address = "file://";
    for (char byte : text)
    {
        unsigned char c = static_cast<unsigned char>(byte);
        if (IsPlainPathByte(c))
            *address += byte;
        else
        {
            *address += '%';
            *address += kHex[c >> 4];
            *address += kHex[c & 0x0F];
        }
    }
    return true;
}
}

// Shows an error report in a view, or prints it when no view can be made. In the printed case the
// result is true just for RESPONSE_OK. The starting value, RESPONSE_DELETE_EVENT, is what a closed
// window gives, so an unanswered report counts as not confirmed.
bool OSAppErrorDialog(const SAppErrorDlgOptions& options)
{
    GShownDialog shown;
    shown.kind = L"AppError";
    shown.title = L"Error";
    shown.text = options.Message + L"\n" + options.Details;
    shown.buttons = {L"Send Error Report to Talbrix", L"OK"};
    shown.detail = options.ReportLocation;

    int response = Gtk::RESPONSE_DELETE_EVENT;
    // Without a main window (an early failure) the report cannot be a view.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        // The report is printed and flushed before the hook is asked, so the text is out whatever
        // the hook then does.
        std::string heading = ConvertWideToUTF8(options.Message);
        std::string info = ConvertWideToUTF8(options.Details);
        std::string report = ConvertWideToUTF8(options.ReportLocation);
        std::fprintf(stderr, "%s\n%s\nError report: %s\n", heading.c_str(), info.c_str(), report.c_str());
        std::fflush(stderr);
        AnswerDialogByHook(shown, &response);
        return response == Gtk::RESPONSE_OK;
    }
    LXAppErrorDlg dialog(options);
    return dialog.RunModal(shown);
}

namespace
{
// The program file of a browser name: an absolute path as it is, a bare
// name searched in the absolute folders of the search path only, so that
// the working folder never chooses the program; empty when none is there.
std::string FindBrowserProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name[0] == '/' && access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* variable = std::getenv("PATH");
    const std::string path = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string folder = path.substr(start, end - start);
        // An empty entry in the search path is by custom the working folder, and a relative one
        // depends on it, so both are passed over.
        if (!folder.empty() && folder[0] == '/')
        {
            // For a folder, access with X_OK tells that it may be entered, not that it can be run;
            // the test for a regular file rules that case out. The first match in the order of the
            // search path wins.
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0 && g_file_test(candidate.c_str(), G_FILE_TEST_IS_REGULAR))
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

// Without a main window (no display) the text goes to standard error.
void TellPageNotShown(const cppstring& text)
{
    if (GetMainWindow() != nullptr)
        MessageBox(text);
    else
    {
        std::fprintf(stderr, "%s\n", ConvertWideToUTF8(text).c_str());
        std::fflush(stderr);
    }
}

// The launcher's verdict: "0" when a browser took the address; anything
// else, or nothing, when none did.
struct BrowserWatch
{
    // The text for the person if no browser took the address. OSOpenURL allocates the struct,
    // hands it to the watch as its data, and OnBrowserVerdict deletes it.
    cppstring message;
};

// Runs on the main loop when the launcher has written its byte or closed its end of the pipe. A
// launcher that dies without a verdict gives end of file, so count is 0 and the message is shown
// as for a "1".
gboolean OnBrowserVerdict(GIOChannel* channel, GIOCondition, gpointer data)
{
    // Takes over the allocation from OSOpenURL and frees it on return. That needs the FALSE at the
    // end: it removes the watch, so the callback does not run a second time with the freed
    // pointer.
    std::unique_ptr<BrowserWatch> watch(static_cast<BrowserWatch*>(data));
    char verdict = 0;
    gsize count = 0;
    g_io_channel_read_chars(channel, &verdict, 1, &count, nullptr);
    if (count != 1 || verdict != '0')
        TellPageNotShown(watch->message);
    return FALSE;
}
}

// Starts a launcher process for the address and returns its pid without waiting for it; a hook
// that takes the call supplies the number instead. Past the hook, 0 means that no launcher was
// started: the address was refused, no browser program was found, or the pipe or fork failed.
// Whether a browser took the address is known later, in OnBrowserVerdict.
int OSOpenURL(const cppstring& url, const wchar_t* failureKey)
{
    int hookPid = 0;
    if (OpenURLByHook(url, &hookPid))
        return hookPid;

    // Everything the child needs is made before the fork.
    std::string address;
    if (!MakeBrowserAddress(url, &address))
    {
        Trace(L"Refused to open the address \"" + url + L"\".", "GDialogs_Linux", "OSOpenURL", __LINE__);
        return 0;
    }
    // The placeholder is itself an entry of the string table. It is replaced by the address as the
    // caller gave it, not by the encoded form that the browser gets.
    const cppstring message = ReplaceAll(GetStringByKey(failureKey), GetStringByKey(L"IDSX_LINUX_PAGE_NOT_SHOWN_SUB"), url);
    std::vector<std::string> programs;
    for (const std::string& name : BrowserNames())
    {
        const std::string program = FindBrowserProgram(name);
        if (!program.empty())
            programs.push_back(program);
    }
    if (programs.empty())
    {
        TellPageNotShown(message);
        return 0;
    }
    // One argument list for execv per browser: program, address, null. The pointers lead into
    // programs and address, so neither may be changed or moved between here and the fork.
    std::vector<std::vector<char*>> commands;
    for (std::string& program : programs)
        commands.push_back({&program[0], &address[0], nullptr});

    // With O_CLOEXEC a started browser does not keep the pipe open. The only lasting writer is the
    // launcher, and the program sees end of file once that is gone.
    int verdict[2];
    if (pipe2(verdict, O_CLOEXEC) != 0)
    {
        Trace(L"Failed to fork.", "GDialogs_Linux", "OSOpenURL", __LINE__);
        return 0;
    }
    CollectFinishedBrowsers();
    // Two levels of processes are needed. The launcher waits for a browser to end before it can
    // judge it, and that may take as long as the browser runs; the program itself must not be
    // blocked for that time.
    pid_t pid = fork();
    if (pid < 0)
    {
        close(verdict[0]);
        close(verdict[1]);
        Trace(L"Failed to fork.", "GDialogs_Linux", "OSOpenURL", __LINE__);
        return 0;
    }
    if (pid == 0)
    {
        // The launcher runs the browsers in turn until one takes the
        // address, and tells the program; it never returns into the
        // program and runs nothing but these calls.  Its own name keeps it
        // from counting as a running copy of the program while it waits.
        prctl(PR_SET_NAME, "kelmora-url", 0, 0, 0);
        close(verdict[0]);
        int status = 127;
        for (std::vector<char*>& command : commands)
        {
            const pid_t browser = fork();
            if (browser == 0)
            {
                // A return from execv means that it failed. The forked copy then leaves by _exit,
                // which runs no exit handlers and flushes no output buffers inherited from the
                // program. 127 is the shell's customary status for a command that could not be
                // found.
                execv(command[0], command.data());
                _exit(127);
            }
            // A failed fork or wait moves on to the next browser and leaves status as the earlier
            // ones set it, 127 at the start.
            if (browser < 0)
                continue;
            int result = 0;
            if (waitpid(browser, &result, 0) != browser)
                continue;
            // An exit status of 0 is taken as success and ends the search. A browser that ends
            // with another status or by a signal lets the next one try, and status then holds the
            // latest failure.
            if (WIFEXITED(result) && WEXITSTATUS(result) == 0)
            {
                status = 0;
                break;
            }
            status = WIFEXITED(result) ? WEXITSTATUS(result) : 127;
        }
        const char said = status == 0 ? '0' : '1';
        ssize_t written = write(verdict[1], &said, 1);
        (void)written;
        _exit(status);
    }
    // The program must give up its copy of the write end. Otherwise the pipe would keep a writer,
    // and a launcher that died without a verdict would never show as end of file.
    close(verdict[1]);
    GIOChannel* channel = g_io_channel_unix_new(verdict[0]);
    g_io_channel_set_close_on_unref(channel, TRUE);
    // Without an encoding the channel passes raw bytes, so the verdict arrives as the byte that
    // was written, with no conversion.
    g_io_channel_set_encoding(channel, nullptr, nullptr);
    g_io_add_watch(channel, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), OnBrowserVerdict,
                   new BrowserWatch{message});
    // The watch keeps a reference of its own. With this one dropped, removal of the watch frees
    // the channel, and close-on-unref then closes the read end.
    g_io_channel_unref(channel);
    std::lock_guard<std::mutex> lock(gBrowsersLock);
    gBrowsers.push_back(pid);
    return int(pid);
}

namespace
{
// Stands for the person in the viewless path of OSSortDataSetDialog. Like the other editor
// variables in this file it starts empty and holds what its setter was last given; setting an
// empty one takes the editor out again.
GSortDataSetDialogEditor gSortDataSetEditor;

// A dialog without a view goes through the dialog-answer hook with OK and
// Cancel: the editor fills the record as the person would; true when the
// dialog ends with OK.
template <class Record, class Editor> bool EditRecordByHook(GShownDialog& shown, Record* edited, const Editor& editor)
{
    // The editor writes to the record before the answer is known, so its changes stay even after a
    // Cancel. A caller that needs the old values then passes a copy, as OSCalcColumnOptionsDialog
    // and OSManualColumnOptionsDialog do.
    shown.buttons = {L"Cancel", L"OK"};
    if (editor)
        editor(edited);
    // Cancel is the starting answer, and two things are needed for true: AnswerViewlessDialog
    // succeeds and the response is OK.
    int response = Gtk::RESPONSE_CANCEL;
    return AnswerViewlessDialog(shown, &response) && response == Gtk::RESPONSE_OK;
}

// The same on a copy: a cancelled dialog leaves the record as it was.
template <class Record, class Editor> bool EditCopyByHook(GShownDialog& shown, Record* record, const Editor& editor)
{
    // Replaces the buttons the caller may have listed. OSFileSettingsDialog and
    // OSPrintOptionsDialog list Help as well, before they choose their path; the viewless dialog
    // offers Cancel and OK.
    shown.buttons = {L"Cancel", L"OK"};
    return EditCopyByAnswer(shown, record, editor);
}

// A dialog without a view, shown through the hook under its kind and title,
// its editor filling a copy that an OK answer keeps; false for no record.
template <class Record, class Editor>
bool EditCopyByHook(const wchar_t* kind, const cppstring& title, Record* record, const Editor& editor)
{
    if (record == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = kind;
    shown.title = title;
    return EditCopyByHook(shown, record, editor);
}
}

void SetSortDataSetDialogEditor(GSortDataSetDialogEditor editor) { gSortDataSetEditor = std::move(editor); }

// Null is refused, shown is filled from the record, and then either the editor path or the view's
// RunModal decides the result. The text names the columns one to a line, so the hook sees what
// could be sorted by.
bool OSSortDataSetDialog(GSortDataSetOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSortDataSetDlg";
    shown.title = options->dataSetName;
    for (const cppstring& name : options->columnNames)
        shown.text += name + L"\n";
    // Test programs without a toolkit fill the record through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByHook(shown, options, gSortDataSetEditor);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXSortDataSetDlg view(options);
    return view.RunModal(shown);
}

namespace
{
GDataSetOptionsDialogEditor gDataSetOptionsEditor;
}

void SetDataSetOptionsDialogEditor(GDataSetOptionsDialogEditor editor) { gDataSetOptionsEditor = std::move(editor); }

// Title and text are copied from the data set before anything is edited, so the hook is shown the
// old name and comments, not what the editor made of them.
bool OSDataSetOptionsDialog(GDataSetOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GDataSetOptionsDlg";
    shown.title = options->name;
    shown.text = options->comments;
    // Test programs without a toolkit fill the record through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByHook(shown, options, gDataSetOptionsEditor);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXDataSetOptionsDlg view(options);
    return view.RunModal(shown);
}

namespace
{
GSelectNamesDialogEditor gSelectNamesEditor;
}

void SetSelectNamesDialogEditor(GSelectNamesDialogEditor editor) { gSelectNamesEditor = std::move(editor); }

// Lets the person choose from names. Without a view, an OK cuts names down to the chosen ones and
// gives chosenIndices, if present, their old positions, while a Cancel leaves both. The hidden
// button gives true too, so a caller that offers it must look at pressed before it takes names for
// a choice.
bool OSSelectNamesDialog(std::vector<cppstring>& names, int32_t helpPage, bool singleChoice, const cppstring& title,
                         const cppstring& instructions, std::vector<int32_t>* chosenIndices,
                         GSelectNamesHiddenButton* hiddenButton)
{
    GShownDialog shown;
    shown.kind = L"GSelectNamesDlg";
    shown.title = title;
    shown.text = instructions + L"\n";
    for (const cppstring& name : names)
        shown.text += name + L"\n";
    if (CanUseToolkit() && GetMainWindow() != nullptr)
    {
        shown.buttons = {L"Help", L"Cancel", L"OK"};
        LXSelectNamesDialog view(names, helpPage, singleChoice, title, instructions, chosenIndices, hiddenButton);
        return view.RunModal(shown);
    }
    // Without a main window the editor stands for the person; the hook
    // presses the hidden button by answering with its ID.
    std::vector<int32_t> edited = chosenIndices != nullptr ? *chosenIndices : std::vector<int32_t>();
    // The editor works on a local list that starts with the caller's preselection. chosenIndices
    // itself is written after an OK, so a Cancel keeps the preselection.
    if (gSelectNamesEditor)
        gSelectNamesEditor(&edited);
    shown.buttons = {L"Cancel", L"OK"};
    if (hiddenButton != nullptr)
        shown.buttons.push_back(hiddenButton->label);
    int response = Gtk::RESPONSE_CANCEL;
    if (!AnswerViewlessDialog(shown, &response))
        return false;
    // Tested before the OK check, where an answer other than OK counts as a Cancel. names and
    // chosenIndices stay as they came in.
    if (hiddenButton != nullptr && response == GSelectNamesDlg::kHiddenButtonID)
    {
        hiddenButton->pressed = true;
        return true;
    }
    if (response != Gtk::RESPONSE_OK)
        return false;
    // Marks by position bring the choice into list order and drop duplicates and indices out of
    // range. With names A, B, C and edited 2, 0, 2, 7 the marks are true, false, true: names
    // becomes A, C and chosenIndices 0, 2.
    std::vector<bool> chosen(names.size(), false);
    for (int32_t index : edited)
        if (index >= 0 && size_t(index) < names.size())
            chosen[size_t(index)] = true;
    std::vector<cppstring> chosenNames;
    if (chosenIndices != nullptr)
        chosenIndices->clear();
    for (size_t i = 0; i < names.size(); ++i)
        if (chosen[i])
        {
            chosenNames.push_back(names[i]);
            if (chosenIndices != nullptr)
                chosenIndices->push_back(int32_t(i));
        }
    names.swap(chosenNames);
    return true;
}

// Without a view nothing edits the record, so an OK from the hook gives true with the value the
// caller put in.
bool OSSimpleEditDialog(GSimpleEditRecord& record)
{
    GShownDialog shown;
    shown.kind = L"GSimpleEditDlg";
    shown.title = record.title;
    shown.text = record.value;
    shown.buttons = {L"Cancel", L"OK"};
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    LXSimpleEditDlg view(record);
    return view.RunModal(shown);
}

namespace
{
GCalcColumnOptionsDialogEditor gCalcColumnEditor;
GFFTHistColumnOptionsDialogEditor gFFTHistColumnEditor;
}

void SetCalcColumnOptionsDialogEditor(GCalcColumnOptionsDialogEditor editor) { gCalcColumnEditor = std::move(editor); }

// Edits the options of a calculated column. The viewless path takes a copy through three steps,
// editor, answer and validation, and writes it back only when the last two succeed. For a new
// column with data sets 4 and 9 on offer and target 7, the copy starts with target 4; an existing
// column keeps its target.
bool OSCalcColumnOptionsDialog(GCalcColumnOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GCalcColumnOptsDlg";
    shown.title = GetStringByKey(options->editExisting ? L"IDSX_EDIT_CALCULATED_COLUMN" : L"IDSX_NEW_CALCULATED_COLUMN");
    if (CanUseToolkit() && GetMainWindow() != nullptr)
    {
        // The view checks the record on OK and stays open on a refusal.
        shown.text = options->name + L"\n" + options->equation + L"\n";
        shown.buttons = {L"Help", L"Cancel", L"OK"};
        LXCalcColumnOptsLiteDlg view(shown.title, options);
        return view.RunModal(shown);
    }
    // Test programs without a toolkit fill a copy through the editor.
    GCalcColumnOptions edited = *options;
    // The destination choice shows the target when it is offered, else the
    // first offered data set, and writes its choice back.
    if (!edited.editExisting && !edited.dataSetIDs.empty() &&
        std::find(edited.dataSetIDs.begin(), edited.dataSetIDs.end(), edited.targetDataSetID) ==
            edited.dataSetIDs.end())
        edited.targetDataSetID = edited.dataSetIDs.front();
    shown.text = edited.name + L"\n" + edited.equation + L"\n";
    if (!EditRecordByHook(shown, &edited, gCalcColumnEditor))
        return false;
    // A record that does not validate looks like a Cancel to the caller. No dialog is open here
    // that could stay up for a correction, as the view does.
    if (ValidateCalcColumnMultiDlgOptions(edited) != kCalcColumnValid)
        return false;
    *options = edited;
    return true;
}

void SetFFTHistColumnOptionsDialogEditor(GFFTHistColumnOptionsDialogEditor editor)
{
    gFFTHistColumnEditor = std::move(editor);
}

bool OSFFTHistColumnOptionsDialog(GColumnDisplayOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GFFTHistColumnOptsDlg";
    shown.title = GetStringByKey(L"IDSX_FFT_HIST_COLUMN_OPTIONS");
    // Test programs without a toolkit fill a copy through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByHook(shown, options, gFFTHistColumnEditor);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXFFTHistColumnOptsDlg view(options);
    return view.RunModal(shown);
}

namespace
{
GManualColumnOptionsDialogEditor gManualColumnEditor;
}

void SetManualColumnOptionsDialogEditor(GManualColumnOptionsDialogEditor editor)
{
    gManualColumnEditor = std::move(editor);
}

// Follows the same course as the calculated column: the view gets the caller's record, the
// viewless path a copy. The copy must pass both the answer and Validate; otherwise it is dropped
// and the caller's options stay as they were.
bool OSManualColumnOptionsDialog(GColumnOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GManualColumnOptsDlg";
    shown.title = GetStringByKey(options->editExisting ? L"IDSX_EDIT_MANUAL_COLUMN" : L"IDSX_NEW_MANUAL_COLUMN");
    shown.text = options->name;
    if (CanUseToolkit() && GetMainWindow() != nullptr)
    {
        // The view checks the pages on OK and stays open on a refusal.
        shown.buttons = {L"Help", L"Cancel", L"OK"};
        LXManualColumnOptsLiteDlg view(shown.title, options);
        return view.RunModal(shown);
    }
    // Test programs without a toolkit fill a copy through the editor.
    GColumnOptions edited = *options;
    if (!EditRecordByHook(shown, &edited, gManualColumnEditor))
        return false;
    if (edited.Validate() != GColumnOptions::kValid)
        return false;
    *options = edited;
    return true;
}

namespace
{
GAddNewPageDialogEditor gAddNewPageEditor;
GFileSettingsDialogEditor gFileSettingsEditor;
}

void SetAddNewPageDialogEditor(GAddNewPageDialogEditor editor) { gAddNewPageEditor = std::move(editor); }

// The text for the hook is made of the current page's number and title, a line each. It is fixed
// before the editor runs.
bool OSAddNewPageDialog(SAddNewPageDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GAddNewPageDlg";
    shown.title = L"Add Page";
    shown.text = ConvertLongToString(options->currentPage.pageNumber) + L"\n" + options->currentPage.title + L"\n";
    // Test programs without a toolkit fill the record through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByHook(shown, options, gAddNewPageEditor);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXAddNewPageLiteDlg view(options);
    return view.RunModal(shown);
}

void SetFileSettingsDialogEditor(GFileSettingsDialogEditor editor) { gFileSettingsEditor = std::move(editor); }

bool OSFileSettingsDialog(SFileSettingsDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GFileSettingsDlg";
    shown.title = L"Settings for This File";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Test programs without a toolkit fill the record through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByHook(shown, options, gFileSettingsEditor);
    LXFileSettingsLiteDlg view(options);
    return view.RunModal(shown);
}

namespace
{
GPrintOptionsDialogEditor gPrintOptionsEditor;
}

void SetPrintOptionsDialogEditor(GPrintOptionsDialogEditor editor) { gPrintOptionsEditor = std::move(editor); }

bool OSPrintOptionsDialog(SPrintDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GPrintOptionsDlg";
    shown.title = L"Printing Options";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Test programs without a toolkit fill the record through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByHook(shown, options, gPrintOptionsEditor);
    LXPrintOptionsDlg view(options);
    return view.RunModal(shown);
}

namespace
{
GEditMathConstantsDialogEditor gEditMathConstantsEditor;

// Compares the sizes and then the entries pair by pair, so the same parameters in another order
// count as a change. Through the bitwise comparison 0.0 and -0.0 count as different values, while
// a NaN with unchanged bits is equal to itself.
bool SameParameters(const std::vector<GUserParameter>& a, const std::vector<GUserParameter>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const GUserParameter& p = a[i];
        const GUserParameter& q = b[i];
        // Bit patterns, so that a value that is not a number equals itself.
        if (p.Name != q.Name || std::memcmp(&p.Value, &q.Value, sizeof(double)) != 0 || p.NumPlaces != q.NumPlaces ||
            std::memcmp(&p.Increment, &q.Increment, sizeof(double)) != 0 || p.Editable != q.Editable ||
            p.Units != q.Units || p.CustomName != q.CustomName)
            return false;
    }
    return true;
}
}

void SetEditMathConstantsDialogEditor(GEditMathConstantsDialogEditor editor)
{
    gEditMathConstantsEditor = std::move(editor);
}

// True means that the list has really changed. Both paths edit a local copy and share the
// comparison at the end. A null list, a Cancel and an OK without a change give false and leave the
// caller's vector untouched.
bool OSEditMathConstantsDialog(std::vector<GUserParameter>* parameters)
{
    if (parameters == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GEditMathConstantsDlg";
    shown.title = L"User Parameters";
    for (const GUserParameter& parameter : *parameters)
        shown.text += parameter.Name + L"\n";
    std::vector<GUserParameter> edited = *parameters;
    // Test programs without a toolkit edit the list through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        if (!EditRecordByHook(shown, &edited, gEditMathConstantsEditor))
            return false;
    }
    else
    {
        shown.buttons = {L"Help", L"Cancel", L"OK"};
        LXEditMathConstantsDlg view(edited);
        if (!view.RunModal(shown))
            return false;
    }
    // An OK that changed nothing is no change: no undo step, no message 613.
    if (SameParameters(edited, *parameters))
        return false;
    *parameters = edited;
    return true;
}

namespace
{
GPrefsDialogEditor gPrefsEditor;
}

void SetPrefsDialogEditor(GPrefsDialogEditor editor) { gPrefsEditor = std::move(editor); }

bool OSPrefsDialog(GPreferences* preferences)
{
    if (preferences == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GPrefsDialog";
    shown.title = L"Application Preferences";
    // Test programs without a toolkit edit a copy through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByHook(shown, preferences, gPrefsEditor);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXPrefsLiteDlg view(preferences);
    return view.RunModal(shown);
}

namespace
{
GPageOptionsDialogEditor gPageOptionsEditor;
}

void SetPageOptionsDialogEditor(GPageOptionsDialogEditor editor) { gPageOptionsEditor = std::move(editor); }

// The page's title and number are put into shown, so that the hook can tell which page the dialog
// is for.
bool OSPageOptionsDialog(SPageOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GPageOptionsDlg";
    shown.title = options->title;
    shown.text = ConvertLongToString(options->pageNumber);
    // Test programs without a toolkit fill the record through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByHook(shown, options, gPageOptionsEditor);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXPageOptionsLiteDlg view(options);
    return view.RunModal(shown);
}

// There is nothing to decide in this dialog, so the answer is dropped. The hook is still asked
// when no view can be made, which lets it see the text.
void OSPageShowInfoDialog(const cppstring& text)
{
    GShownDialog shown;
    shown.kind = L"GPageShowInfoDlg";
    shown.text = text;
    shown.buttons = {L"Help", L"OK"};
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        int response = Gtk::RESPONSE_OK;
        AnswerDialogByHook(shown, &response);
        return;
    }
    LXPageShowInfoDlg view(text);
    view.RunModal(shown);
}

namespace
{
GSensorConflictDialogEditor gSensorConflictEditor;
}

// Makes one line of seven fields with tabs between them: the kind, then source, channel and sensor
// name of the offline side, then the same three of the online side. Kind 1, offline 3, 2, Temp and
// online 5, 1, pH read 1, 3, 2, Temp, 5, 1, pH. The order is fixed; OSSensorConflictDialog shows
// one such line per conflict.
cppstring DescribeSensorConflict(const SensorConflict& conflict)
{
    return ConvertLongToString(conflict.Kind) + L"\t" + ConvertLongToString(int32_t(conflict.OfflineSourceID)) + L"\t" +
           ConvertLongToString(conflict.OfflineChannel) + L"\t" + conflict.OfflineSensorIDName + L"\t" +
           ConvertLongToString(int32_t(conflict.OnlineSourceID)) + L"\t" + ConvertLongToString(conflict.OnlineChannel) +
           L"\t" + conflict.OnlineSensorIDName;
}

void SetSensorConflictDialogEditor(GSensorConflictDialogEditor editor) { gSensorConflictEditor = std::move(editor); }

// Chooses between two ways. A set editor leads to the dialog-answer hook even when a view could be
// shown. Without one, GSensorConflictDialog runs if there is a view or a host for its controls;
// with neither, the hook alone answers.
bool OSSensorConflictDialog(std::vector<SensorConflict>* conflicts, std::vector<std::vector<AutoIDValue>>* autoIDLists)
{
    if (conflicts == nullptr || autoIDLists == nullptr)
        return false;
    // The dialog itself, with its view or a test's host of its controls.
    const bool viewPossible = CanUseToolkit() && GetMainWindow() != nullptr;
    if (!gSensorConflictEditor && (viewPossible || GetSensorConflictDialogHost() != nullptr))
    {
        // The request carries pointers, so the dialog works on the caller's own lists. It is
        // declared before the dialog and therefore outlives it.
        SensorConflictRequest request;
        request.conflicts = conflicts;
        request.autoIDLists = autoIDLists;
        GSensorConflictDialog dialog(&request);
        return dialog.GetResult();
    }
    GShownDialog shown;
    shown.kind = L"GSensorConflictDialog";
    for (const SensorConflict& conflict : *conflicts)
        shown.text += DescribeSensorConflict(conflict) + L"\n";
    // Tests' editors handle the list as the dialog does.
    std::function<void(std::vector<SensorConflict>*)> editor;
    // EditRecordByHook passes an editor just the record, so the second list is bound in here.
    // Without an editor the function object stays empty, and EditRecordByHook then skips the call.
    if (gSensorConflictEditor)
        editor = [autoIDLists](std::vector<SensorConflict>* list) { gSensorConflictEditor(list, autoIDLists); };
    return EditRecordByHook(shown, conflicts, editor);
}

// ---------------------------------------------------------------------------
// Control access
// ---------------------------------------------------------------------------
namespace
{
const char kDialogsLinuxFile[] = "GDialogs_Linux";

// Callers below use the result without a test. A non-null window that has no GXControlHost must
// therefore belong to an LXDialog.
LXDialog* ViewOf(void* window) { return window != nullptr ? LXDialog::FromPlatformWindow(window) : nullptr; }

// Null when the control is missing and also when it is of another kind, so callers need one test
// for both. To be used only after GXControlHost::Find has found no host: for a hosted window
// OSGetControlWidget answers the host itself, and the cast to Gtk::Widget would be wrong.
template <class Kind> Kind* ControlOf(void* window, int controlID)
{
    return dynamic_cast<Kind*>(static_cast<Gtk::Widget*>(OSGetControlWidget(window, controlID)));
}

// The widget whatever its kind, null if the dialog has none of that number. The rule of ControlOf
// holds here too: the window must have no host.
Gtk::Widget* WidgetOf(void* window, int controlID)
{
    return static_cast<Gtk::Widget*>(OSGetControlWidget(window, controlID));
}

Glib::ustring UTF8(const cppstring& text) { return ConvertWideToUTF8(text); }
cppstring Wide(const Glib::ustring& text) { return ConvertUTF8ToWide(text.raw()); }

// Rows of a combo, by text.
int ComboRowCount(Gtk::ComboBox* combo)
{
    Glib::RefPtr<Gtk::TreeModel> model = combo->get_model();
    return model ? int(model->children().size()) : 0;
}

// The text in column 0 of a row. A combo without a model and a row out of range give an empty
// text, so an empty result does not prove that the row exists.
Glib::ustring ComboRowText(Gtk::ComboBox* combo, int row)
{
    Glib::RefPtr<Gtk::TreeModel> model = combo->get_model();
    if (!model || row < 0 || row >= int(model->children().size()))
        return Glib::ustring();
    Glib::ustring text;
    model->children()[row]->get_value(0, text);
    return text;
}

// Empties the combo's list store but keeps it attached, so rows can be added again at once. A
// missing model or one of another type is left alone.
void ClearCombo(Gtk::ComboBox* combo)
{
    Glib::RefPtr<Gtk::ListStore> store = Glib::RefPtr<Gtk::ListStore>::cast_dynamic(combo->get_model());
    if (store)
        store->clear();
}

// The chosen top-level row numbers in ascending order. OSGetListSelection relies on the sorting
// when it takes the first entry as the topmost chosen row.
std::vector<int> SelectedRows(Gtk::ListViewText* list)
{
    std::vector<int> rows;
    for (const Gtk::TreeModel::Path& path : list->get_selection()->get_selected_rows())
        if (!path.empty())
            rows.push_back(path[0]);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Hands back the adjustment even when the assertion failed, so callers test it for null once more
// before use. The function name is passed in to make the assertion name the caller.
Gtk::Adjustment* AdjustmentOf(Gtk::Scrollbar* bar, const char* function)
{
    Gtk::Adjustment* adjustment = bar->get_adjustment();
    OSAssert(adjustment != nullptr, kDialogsLinuxFile, function, __LINE__);
    return adjustment;
}

// The highest whole position of a scroll bar: upper minus page.
int ScrollLimit(Gtk::Adjustment* adjustment) { return int(adjustment->get_upper()) - int(adjustment->get_page_size()); }
}

// For a hosted window the result is the host and not a widget: it tells that the control exists
// and must not be cast to a toolkit type. A null window and an unknown control of a host give
// null.
void* OSGetControlWidget(void* window, int controlID)
{
    if (window == nullptr)
        return nullptr;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host : nullptr;
    return ViewOf(window)->GetControl(controlID);
}

// Tells how many suppressions are in force for the window, 0 for none or for a null window.
// HandleFloatingMenuChoice drops its choice while the count is not 0.
int OSGetSuppressionCount(void* window)
{
    if (window == nullptr)
        return 0;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->GetSuppressionCount();
    return ViewOf(window)->GetSuppressionCount();
}

void OSGetControlText(void* window, int controlID, cppstring* text)
{
    OSAssert(text != nullptr, kDialogsLinuxFile, "OSGetControlText", __LINE__);
    if (text == nullptr)
        return;
    // A host takes over the whole call: a control it does not have is ignored, and the widget code
    // below is not reached. Most control functions open in this way. The void() gives both arms of
    // the conditional the same type.
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->GetControlText(controlID, text) : void();
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (widget == nullptr)
        return;
    // The kinds are tried one after another. If the control is missing or of none of these kinds,
    // the caller's text keeps its old content, so it should be set beforehand.
    if (Gtk::Label* label = dynamic_cast<Gtk::Label*>(widget))
        *text = Wide(label->get_label());
    else if (Gtk::Entry* entry = dynamic_cast<Gtk::Entry*>(widget))
        *text = Wide(entry->get_text());
    else if (Gtk::Button* button = dynamic_cast<Gtk::Button*>(widget))
        *text = Wide(button->get_label());
    else if (Gtk::TextView* view = dynamic_cast<Gtk::TextView*>(widget))
    {
        Glib::RefPtr<Gtk::TextBuffer> buffer = view->get_buffer();
        *text = Wide(buffer->get_slice(buffer->begin(), buffer->end(), true));
    }
    else if (Gtk::ComboBoxEntryText* comboEntry = dynamic_cast<Gtk::ComboBoxEntryText*>(widget))
        *text = Wide(comboEntry->get_entry()->get_text());
    else if (Gtk::ComboBoxText* combo = dynamic_cast<Gtk::ComboBoxText*>(widget))
        *text = Wide(combo->get_active_text());
}

// Writes the text into the control whatever its kind; a kind not listed is left as it is. Combo
// boxes are not among them: what they show is chosen through OSSetListSelection and the item
// functions.
void OSSetControlText(void* window, int controlID, const cppstring& text)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetControlText(controlID, text) : void();
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (widget == nullptr)
        return;
    // Lives until the function returns, so it spans each write below. Setting a text makes the
    // toolkit send change signals just as typing does, and the dialog would otherwise take them
    // for the person's own input.
    StSuppressHandlers quiet(ViewOf(window));
    // A label shows its text as it is: paths and names keep their underscores.
    if (Gtk::Label* label = dynamic_cast<Gtk::Label*>(widget))
        label->set_text(UTF8(text));
    else if (Gtk::Entry* entry = dynamic_cast<Gtk::Entry*>(widget))
        entry->set_text(UTF8(text));
    else if (Gtk::Button* button = dynamic_cast<Gtk::Button*>(widget))
        button->set_label(UTF8(text));
    else if (Gtk::ProgressBar* bar = dynamic_cast<Gtk::ProgressBar*>(widget))
        bar->set_text(UTF8(text));
    else if (Gtk::TextView* view = dynamic_cast<Gtk::TextView*>(widget))
    {
        // The view gets a new buffer instead of new text in the old one. Marks, tags and signal
        // handlers attached to the old buffer do not carry over, so code that needs them must
        // fetch the buffer again after this call.
        Glib::RefPtr<Gtk::TextBuffer> buffer = Gtk::TextBuffer::create();
        buffer->set_text(UTF8(text));
        view->set_buffer(buffer);
        view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    }
}

// Without a selection both results are the caret position. When the control is no entry the
// results are not written; OSSetFocus depends on that, as it starts them at -1.
void OSGetEditSelection(void* window, int controlID, int* start, int* end)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->GetEditSelection(controlID, start, end) : void();
    Gtk::Entry* entry = ControlOf<Gtk::Entry>(window, controlID);
    if (entry == nullptr || start == nullptr || end == nullptr)
        return;
    int from = 0, to = 0;
    if (!entry->get_selection_bounds(from, to))
        from = to = entry->get_position();
    *start = from;
    *end = to;
}

// Equal positions set the caret, different ones select the text between them: 2, 2 puts the caret
// behind the second character, 2, 5 selects three. A start of -1 means no position and changes
// nothing; this is what OSSetFocus passes for a control whose selection could not be read.
void OSSetEditSelection(void* window, int controlID, int start, int end)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetEditSelection(controlID, start, end) : void();
    Gtk::Entry* entry = ControlOf<Gtk::Entry>(window, controlID);
    if (entry == nullptr)
    {
        std::printf("pEdit == NULL\n");
        return;
    }
    if (start == -1)
    {
        std::printf("nStartIndex == BAD_INDEX\n");
        return;
    }
    if (start == end)
        entry->set_position(start);
    else
        entry->select_region(start, end);
}

// Puts text in place of the selection, or at the caret when nothing is selected. "abcdef" with 1
// to 3 selected and the text "X" becomes "aXdef". No StSuppressHandlers is made here, so the
// dialog hears of the change as it would of typing.
void OSReplaceEditSelection(void* window, int controlID, const cppstring& text)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->ReplaceEditSelection(controlID, text) : void();
    Gtk::Entry* entry = ControlOf<Gtk::Entry>(window, controlID);
    if (entry == nullptr)
        return;
    int from = 0, to = 0;
    if (entry->get_selection_bounds(from, to))
        entry->delete_text(from, to);
    else
        from = entry->get_position();
    int at = from;
    // The length counts bytes and the position characters: "é" has length 2 but takes one
    // position. A length in characters would cut off texts beyond ASCII.
    entry->insert_text(UTF8(text), int(UTF8(text).bytes()), at);
}

void OSSetFocus(void* window, int controlID)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetFocus(controlID) : void();
    Gtk::Widget* widget = WidgetOf(window, controlID);
    // A tree takes the focus in its list, not in its scrolled frame.
    if (auto* tree = dynamic_cast<LXWidgetTree*>(widget))
        widget = &tree->GetTreeView();
    // A control that already has the focus is left alone, so its selection and caret are not
    // disturbed.
    if (widget == nullptr || widget->has_focus())
        return;
    // Taking the focus makes an entry select its whole text by default, so the selection is read
    // before and put back after. For other widgets start stays -1 and nothing is restored.
    int start = -1, end = -1;
    OSGetEditSelection(window, controlID, &start, &end);
    widget->grab_focus();
    OSSetEditSelection(window, controlID, start, end);
}

void OSControlHasFocus(void* window, int controlID, bool* hasFocus)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->ControlHasFocus(controlID, hasFocus) : void();
    Gtk::Widget* widget = WidgetOf(window, controlID);
    // The focus widget of its window, whether or not that window is active:
    // only it takes the person's keys.
    if (widget != nullptr && hasFocus != nullptr)
        *hasFocus = widget->is_focus();
}

void OSSetDefaultButton(void* window, int controlID)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetDefaultButton(controlID) : void();
    if (Gtk::Widget* widget = WidgetOf(window, controlID))
    {
        // The toolkit accepts a widget as the default only once it is marked as able to be one, so
        // this must come before grab_default.
        widget->set_can_default(true);
        widget->grab_default();
    }
}

void OSEnableControl(void* window, int controlID, bool enable)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->EnableControl(controlID, enable) : void();
    if (Gtk::Widget* widget = WidgetOf(window, controlID))
        widget->set_sensitive(enable);
}

// Gives the effective state. A control that is enabled itself but sits in a disabled container
// reads as disabled, so the result may differ from what OSEnableControl last set.
void OSIsControlEnabled(void* window, int controlID, bool* enabled)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->IsControlEnabled(controlID, enabled) : void();
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (widget != nullptr && enabled != nullptr)
        *enabled = widget->is_sensitive();
}

void OSShowControl(void* window, int controlID, bool show)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->ShowControl(controlID, show) : void();
    if (Gtk::Widget* widget = WidgetOf(window, controlID))
    {
        if (show)
            widget->show();
        else
            widget->hide();
    }
}

void OSInvalidateControl(void* window, int controlID)
{
    if (GXControlHost::Find(window) != nullptr)
        return;
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (widget == nullptr)
        return;
    // A widget has no window before it is realized. Nothing needs a redraw then, as it is drawn in
    // full when it first appears.
    Glib::RefPtr<Gdk::Window> drawing = widget->get_window();
    if (!drawing)
        return;
    int x = 0, y = 0, width = 0, height = 0, depth = 0;
    drawing->get_geometry(x, y, width, height, depth);
    drawing->invalidate_rect(Gdk::Rectangle(x, y, width, height), false);
}

void OSGetCheck(void* window, int controlID, bool* checked)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->GetCheck(controlID, checked) : void();
    Gtk::ToggleButton* button = ControlOf<Gtk::ToggleButton>(window, controlID);
    if (button != nullptr && checked != nullptr)
        *checked = button->get_active();
}

// Sets a check box or radio button under StSuppressHandlers, so the dialog's handlers do not take
// the change for a click. A control that is no toggle button is ignored.
void OSSetCheck(void* window, int controlID, bool checked)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetCheck(controlID, checked) : void();
    Gtk::ToggleButton* button = ControlOf<Gtk::ToggleButton>(window, controlID);
    if (button == nullptr)
        return;
    StSuppressHandlers quiet(ViewOf(window));
    // The toolkit does not switch off an active radio button directly, because its group needs one
    // active member. The view's dummy is therefore brought in before set_active. This happens for
    // each active radio button, whatever checked says.
    if (dynamic_cast<Gtk::RadioButton*>(button) != nullptr && button->get_active())
        ViewOf(window)->SetDummyRadioButton(controlID);
    button->set_active(checked);
}

// Gives one chosen row. A combo without a choice writes -1, but a list without a choice writes
// nothing, so the caller must set a starting value. With several chosen rows the topmost is given.
void OSGetListSelection(void* window, int controlID, int* row, bool)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->GetListSelection(controlID, row) : void();
    if (row == nullptr)
        return;
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (Gtk::ComboBox* combo = dynamic_cast<Gtk::ComboBox*>(widget))
        *row = combo->get_active_row_number();
    else if (Gtk::ListViewText* list = dynamic_cast<Gtk::ListViewText*>(widget))
    {
        const std::vector<int> rows = SelectedRows(list);
        if (!rows.empty())
            *row = rows.front();
    }
}

void OSGetListSelections(void* window, int controlID, std::vector<int>* rows)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->GetListSelections(controlID, rows) : void();
    Gtk::ListViewText* list = ControlOf<Gtk::ListViewText>(window, controlID);
    if (list != nullptr && rows != nullptr)
        *rows = SelectedRows(list);
}

// Writes a count only when the control really is a list; OSIsListRowSelected uses this to tell a
// list without a choice (0) from a control that is no list.
void OSGetListSelectionCount(void* window, int controlID, int* count)
{
    std::vector<int> rows;
    bool isList = false;
    if (GXControlHost* host = GXControlHost::Find(window))
    {
        if (!host->HasControl(controlID))
            return;
        // The value -2 is no row number and marks the vector as untouched. If it is still in front
        // after the call, the host did not fill the vector and the control is no list; an empty
        // vector is a list with nothing chosen.
        rows.assign(1, -2);
        host->GetListSelections(controlID, &rows);
        isList = rows.empty() || rows.front() != -2;
    }
    else if (Gtk::ListViewText* list = ControlOf<Gtk::ListViewText>(window, controlID))
    {
        rows = SelectedRows(list);
        isList = true;
    }
    if (isList && count != nullptr)
        *count = int(rows.size());
}

void OSIsListRowSelected(void* window, int controlID, int row, bool* selected)
{
    // The -1 survives when the control is missing or no list, and then selected is not written.
    // For a list the result is written either way, false for a row that does not exist.
    int count = -1;
    OSGetListSelectionCount(window, controlID, &count);
    if (count < 0 || selected == nullptr)
        return;
    std::vector<int> rows;
    OSGetListSelections(window, controlID, &rows);
    *selected = std::find(rows.begin(), rows.end(), row) != rows.end();
}

// In a combo -1 clears the choice. In a list a row out of range, -1 included, is ignored, and the
// row is added to the selection: where the list allows several, the rows chosen before stay
// chosen.
void OSSetListSelection(void* window, int controlID, int row, bool)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetListSelection(controlID, row) : void();
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (widget == nullptr)
        return;
    StSuppressHandlers quiet(ViewOf(window));
    if (Gtk::ComboBox* combo = dynamic_cast<Gtk::ComboBox*>(widget))
        combo->set_active(row);
    else if (Gtk::ListViewText* list = dynamic_cast<Gtk::ListViewText*>(widget))
    {
        if (row >= 0 && row < int(list->size()))
        {
            Gtk::TreeModel::Path path;
            path.push_back(row);
            list->get_selection()->select(path);
        }
    }
}

// Adds rows behind those already there and chooses one. selectText goes before selectIndex, which
// counts within texts. A widget that gets no texts returns early, so then the choice is not
// changed either.
void OSAddListItems(void* window, int controlID, const std::vector<cppstring>& texts, const cppstring& selectText,
                    int selectIndex, bool flag)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->AddListItems(controlID, texts, selectText, selectIndex) : void();
    if (texts.empty())
        return;
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (widget == nullptr)
        return;
    StSuppressHandlers quiet(ViewOf(window));
    if (Gtk::ComboBoxText* combo = dynamic_cast<Gtk::ComboBoxText*>(widget))
    {
        // The rows go into the store while the combo does not watch it: a
        // combo told of each new row takes time for every row it has.
        Glib::RefPtr<Gtk::TreeModel> model = combo->get_model();
        Glib::RefPtr<Gtk::ListStore> store = Glib::RefPtr<Gtk::ListStore>::cast_dynamic(model);
        if (store)
        {
            // Taking the model off the combo loses its active row, so the row is noted first and
            // set again afterwards. The store lives on meanwhile because this function holds
            // references to it.
            const int active = combo->get_active_row_number();
            gtk_combo_box_set_model(combo->gobj(), nullptr);
            for (const cppstring& text : texts)
                store->append()->set_value(0, UTF8(text));
            combo->set_model(model);
            combo->set_active(active);
        }
        else
            for (const cppstring& text : texts)
                combo->append_text(UTF8(text));
        // The index is turned into its text and the text is looked up among all rows, since older
        // rows shift the positions: with A and B present, adding C and D with index 1 finds D in
        // row 3. The first equal row wins. As unsigned, -1 is larger than any list, so it chooses
        // nothing.
        Glib::ustring wanted;
        if (!selectText.empty())
            wanted = UTF8(selectText);
        else if (unsigned(selectIndex) < texts.size())
            wanted = UTF8(texts[size_t(selectIndex)]);
        else
            return;
        const int rows = ComboRowCount(combo);
        for (int row = 0; row < rows; ++row)
            if (ComboRowText(combo, row) == wanted)
            {
                combo->set_active(row);
                break;
            }
    }
    else if (Gtk::ComboBoxEntryText* comboEntry = dynamic_cast<Gtk::ComboBoxEntryText*>(widget))
    {
        // The entry shows the text; the row equal to it is chosen.
        for (const cppstring& text : texts)
            comboEntry->append_text(UTF8(text));
        const Glib::ustring wanted = !selectText.empty()                 ? UTF8(selectText)
                                     : unsigned(selectIndex) < texts.size() ? UTF8(texts[size_t(selectIndex)])
                                                                            : Glib::ustring();
        // Written even when empty, so an entry with nothing to choose is cleared. The loop below
        // then looks for no row, as an empty text would match an empty row.
        comboEntry->get_entry()->set_text(wanted);
        const int rows = ComboRowCount(comboEntry);
        for (int row = 0; row < rows && !wanted.empty(); ++row)
            if (ComboRowText(comboEntry, row) == wanted)
            {
                comboEntry->set_active(row);
                break;
            }
    }
    else if (Gtk::ListViewText* list = dynamic_cast<Gtk::ListViewText*>(widget))
    {
        // Here the choice is a row number. A row whose text equals selectText replaces
        // selectIndex; there is no break, so of several equal texts the last is chosen, unlike in
        // the combos. An index of -1 without a match chooses nothing.
        int select = selectIndex;
        for (const cppstring& text : texts)
        {
            const int row = int(list->append_text(UTF8(text)));
            if (!selectText.empty() && text == selectText)
                select = row;
        }
        if (unsigned(select) < texts.size())
            OSSetListSelection(window, controlID, select, flag);
    }
}

// Replaces the whole content: clears the control by its kind, then lets OSAddListItems fill it and
// choose. With empty texts the control ends up empty. A widget that is no list of any of these
// kinds is left alone.
void OSSetListItems(void* window, int controlID, const std::vector<cppstring>& texts, const cppstring& selectText,
                    int selectIndex, bool flag)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetListItems(controlID, texts, selectText, selectIndex) : void();
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (widget == nullptr)
        return;
    StSuppressHandlers quiet(ViewOf(window));
    if (Gtk::ComboBoxText* combo = dynamic_cast<Gtk::ComboBoxText*>(widget))
        ClearCombo(combo);
    else if (Gtk::ComboBoxEntryText* comboEntry = dynamic_cast<Gtk::ComboBoxEntryText*>(widget))
    {
        ClearCombo(comboEntry);
        // Clearing the rows does not clear what stands in the entry. With empty texts
        // OSAddListItems returns before it writes the entry, so the old text would stay.
        comboEntry->get_entry()->set_text("");
    }
    else if (Gtk::ListViewText* list = dynamic_cast<Gtk::ListViewText*>(widget))
        list->clear_items();
    else
        return;
    // OSAddListItems makes a StSuppressHandlers of its own inside this one. Suppression must
    // therefore be counted and not just switched, or the inner object's end would lift it too
    // early.
    OSAddListItems(window, controlID, texts, selectText, selectIndex, flag);
}

// Reads the position as a whole number and also moves the bar there, so what is shown agrees with
// what is reported. A value of 95.6 with a limit of 91 gives 91 and sets the bar to 91.
void OSGetScrollPosition(void* window, int controlID, int* position)
{
    OSAssert(position != nullptr, kDialogsLinuxFile, "OSGetScrollPosition", __LINE__);
    if (position == nullptr)
        return;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->GetScrollPosition(controlID, position) : void();
    Gtk::Scrollbar* bar = ControlOf<Gtk::Scrollbar>(window, controlID);
    if (bar == nullptr)
        return;
    Gtk::Adjustment* adjustment = AdjustmentOf(bar, "OSGetScrollPosition");
    if (adjustment == nullptr)
        return;
    const int value = std::min(int(adjustment->get_value()), ScrollLimit(adjustment));
    *position = value;
    adjustment->set_value(value);
}

void OSSetScrollPosition(void* window, int controlID, int position)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetScrollPosition(controlID, position) : void();
    Gtk::Scrollbar* bar = ControlOf<Gtk::Scrollbar>(window, controlID);
    if (bar == nullptr)
        return;
    Gtk::Adjustment* adjustment = AdjustmentOf(bar, "OSSetScrollPosition");
    if (adjustment == nullptr)
        return;
    StSuppressHandlers quiet(ViewOf(window));
    // The toolkit holds a value between lower and upper but does not take off the page. With upper
    // 101 and page 10 it would accept 101, while the last position that shows a full page is 91.
    adjustment->set_value(std::min(position, ScrollLimit(adjustment)));
}

// The inverse of OSSetScrollRange: upper lies one past the last position, so the 1 is taken off
// again. min and max are required, page may be null.
void OSGetScrollRange(void* window, int controlID, int* min, int* max, int* page)
{
    OSAssert(min != nullptr && max != nullptr, kDialogsLinuxFile, "OSGetScrollRange", __LINE__);
    if (min == nullptr || max == nullptr)
        return;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->GetScrollRange(controlID, min, max, page) : void();
    Gtk::Scrollbar* bar = ControlOf<Gtk::Scrollbar>(window, controlID);
    if (bar == nullptr)
        return;
    Gtk::Adjustment* adjustment = AdjustmentOf(bar, "OSGetScrollRange");
    if (adjustment == nullptr)
        return;
    *min = int(adjustment->get_lower());
    *max = int(adjustment->get_upper()) - 1;
    if (page != nullptr)
        *page = int(adjustment->get_page_size());
}

void OSSetScrollRange(void* window, int controlID, int min, int max, int page)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetScrollRange(controlID, min, max, page) : void();
    Gtk::Scrollbar* bar = ControlOf<Gtk::Scrollbar>(window, controlID);
    if (bar == nullptr)
        return;
    Gtk::Adjustment* adjustment = AdjustmentOf(bar, "OSSetScrollRange");
    if (adjustment == nullptr)
        return;
    StSuppressHandlers quiet(ViewOf(window));
    adjustment->set_lower(min);
    // The toolkit's upper end is exclusive: a range of 0 to 100 is stored as upper 101. The
    // conversion to double comes before the addition, so the largest int does not overflow.
    adjustment->set_upper(double(max) + 1.0);
    adjustment->set_page_increment(1.0);
    adjustment->set_page_size(page);
}

void OSSetProgressFraction(void* window, int controlID, double fraction)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetProgressFraction(controlID, fraction) : void();
    Gtk::ProgressBar* bar = ControlOf<Gtk::ProgressBar>(window, controlID);
    if (bar == nullptr)
        return;
    double shown = fraction;
    // Both tests are negated so that a value that is not a number fails the first one and shows as
    // 0. Besides that, -0.5 becomes 0, 1.2 becomes 1 and 0.25 stays.
    if (!(fraction > 0.0))
        shown = 0.0;
    else if (!(fraction < 1.0))
        shown = 1.0;
    bar->set_fraction(shown);
}

namespace
{
// Treats two failures differently: a missing control gives null without a word, while a control of
// another kind is a mistake in the dialog and asserts, then gives null as well.
LXWidgetTriStateCheck* TriStateOf(void* window, int controlID, const char* function)
{
    Gtk::Widget* widget = WidgetOf(window, controlID);
    if (widget == nullptr)
        return nullptr;
    LXWidgetTriStateCheck* check = dynamic_cast<LXWidgetTriStateCheck*>(widget);
    OSAssert(check != nullptr, kDialogsLinuxFile, function, __LINE__);
    return check;
}
}

void OSTriStateGetState(void* window, int controlID, bool* determinate, bool* active)
{
    if (GXControlHost* host = GXControlHost::Find(window))
    {
        // The host's call stands inside the assertion, so OSAssert must evaluate its argument in
        // every build; were the argument dropped, the results would not be filled in. The two
        // functions below do the same. A false from the host means an assertion, a control it
        // lacks does not.
        if (host->HasControl(controlID))
            OSAssert(host->TriStateGetState(controlID, determinate, active), kDialogsLinuxFile, "OSTriStateGetState", __LINE__);
        return;
    }
    if (LXWidgetTriStateCheck* check = TriStateOf(window, controlID, "OSTriStateGetState"))
    {
        if (determinate != nullptr)
            *determinate = check->IsDeterminate();
        if (active != nullptr)
            *active = check->get_active();
    }
}

// Sets both halves of the state under StSuppressHandlers, so the two steps do not reach the dialog
// as clicks.
void OSTriStateSetState(void* window, int controlID, bool determinate, bool active)
{
    if (GXControlHost* host = GXControlHost::Find(window))
    {
        if (host->HasControl(controlID))
            OSAssert(host->TriStateSetState(controlID, determinate, active), kDialogsLinuxFile, "OSTriStateSetState", __LINE__);
        return;
    }
    if (LXWidgetTriStateCheck* check = TriStateOf(window, controlID, "OSTriStateSetState"))
    {
        StSuppressHandlers quiet(ViewOf(window));
        check->SetDeterminate(determinate);
        check->set_active(active);
    }
}

// A click ends the undecided state for good: the box becomes determinate and the caller's flag is
// set to true. Whether it is checked is not touched here; OSTriStateGetState tells that.
void OSTriStateOnClick(void* window, int controlID, bool* determinate)
{
    if (GXControlHost* host = GXControlHost::Find(window))
    {
        if (host->HasControl(controlID))
            OSAssert(host->TriStateOnClick(controlID, determinate), kDialogsLinuxFile, "OSTriStateOnClick", __LINE__);
        return;
    }
    if (LXWidgetTriStateCheck* check = TriStateOf(window, controlID, "OSTriStateOnClick"))
    {
        check->SetDeterminate(true);
        if (determinate != nullptr)
            *determinate = true;
    }
}

// The result tells whether the control is a tree that could be asked, not whether anything is
// checked. Without one, ids keeps its old content.
bool OSTreeGetCheckedIDs(void* window, int controlID, std::vector<uint32_t>* ids)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) && host->TreeGetCheckedIDs(controlID, ids);
    LXWidgetTree* tree = ControlOf<LXWidgetTree>(window, controlID);
    if (tree == nullptr)
        return false;
    tree->GetCheckedIDs(ids);
    return true;
}

void OSTreeSetCheckedIDs(void* window, int controlID, const std::vector<uint32_t>& ids)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->TreeSetCheckedIDs(controlID, ids) : void();
    if (LXWidgetTree* tree = ControlOf<LXWidgetTree>(window, controlID))
        tree->SetCheckedIDs(ids);
}

void OSTreeEnable(void* window, int controlID, bool enable)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->TreeEnable(controlID, enable) : void();
    if (LXWidgetTree* tree = ControlOf<LXWidgetTree>(window, controlID))
        tree->set_sensitive(enable);
}

void OSTreeSetDataSets(void* window, int controlID, const std::vector<uint32_t>& dataSetIDs)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->TreeSetDataSets(controlID, dataSetIDs) : void();
    if (LXWidgetTree* tree = ControlOf<LXWidgetTree>(window, controlID))
        tree->SetDatSetIDs(dataSetIDs);
}

// The order is part of the result, for the host as for the widget. The data sets must be there
// before rows can be expanded, expanding disturbs the checks, so they are cleared after it, and
// the wanted checks come last.
void OSTreeFill(void* window, int controlID, const std::vector<uint32_t>& dataSetIDs,
                const std::vector<uint32_t>& expandedIDs, const std::vector<uint32_t>& checkedIDs)
{
    if (GXControlHost* host = GXControlHost::Find(window))
    {
        if (!host->HasControl(controlID))
            return;
        host->TreeSetDataSets(controlID, dataSetIDs);
        host->TreeExpandIDs(controlID, expandedIDs);
        host->TreeClearChecks(controlID);
        host->TreeSetCheckedIDs(controlID, checkedIDs);
        return;
    }
    // Expanding toggles a data set's check; only the listed rows end checked.
    if (LXWidgetTree* tree = ControlOf<LXWidgetTree>(window, controlID))
    {
        tree->SetDatSetIDs(dataSetIDs);
        tree->ExpandIDs(expandedIDs);
        tree->ClearChecks();
        tree->SetCheckedIDs(checkedIDs);
    }
}

// True when the control is a color button; the color itself may be left out by passing null, which
// makes this a test of the kind.
bool OSGetColorButtonColor(void* window, int controlID, GColor* color)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) && host->GetColorButtonColor(controlID, color);
    LXWidgetColorButton* button = ControlOf<LXWidgetColorButton>(window, controlID);
    if (button == nullptr)
        return false;
    if (color != nullptr)
        *color = button->GetColor();
    return true;
}

void OSSetColorButtonColor(void* window, int controlID, const GColor& color)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->HasControl(controlID) ? host->SetColorButtonColor(controlID, color) : void();
    if (LXWidgetColorButton* button = ControlOf<LXWidgetColorButton>(window, controlID))
        button->SetColor(color);
}

// Font buttons: the name is the family, the style words, a blank and the size.
void OSSetFontButton(void* window, int controlID, bool familyKnown, const cppstring& family, bool sizeKnown, int size,
                     bool boldKnown, bool bold, bool italicKnown, bool italic, bool underlineKnown, bool underline)
{
    // The order family, size, bold, italic, underline is shared with fKnown, with the host and
    // with OSGetFontButton, which reads the same places by number. A change must be made in all of
    // them.
    const bool known[5] = {familyKnown, sizeKnown, boldKnown, italicKnown, underlineKnown};
    const bool allKnown = familyKnown && sizeKnown && boldKnown && italicKnown && underlineKnown;
    GXControlHost* host = GXControlHost::Find(window);
    LXWidgetFontButton* button = host == nullptr ? ControlOf<LXWidgetFontButton>(window, controlID) : nullptr;
    // One test for both cases: a host without this control, or no host and no font button. Past
    // this line exactly one of host and button is in use.
    if (host != nullptr ? !host->HasControl(controlID) : button == nullptr)
        return;
    cppstring name;
    // A name is put together only if each part is known; one unknown part replaces the whole name
    // by the text for mixed fonts. The style words are joined on without a blank, so a blank
    // between them must come with the string itself. A size of 0 is written as 10.
    if (allKnown)
    {
        name = family;
        if (bold)
            name += GetStringByKey(L"IDSX_LINUX_BOLD");
        if (italic)
            name += GetStringByKey(L"IDSX_LINUX_ITALIC");
        if (underline)
            name += GetStringByKey(L"IDSX_LINUX_UNDERLINE");
        name += L" " + ConvertLongToString(size == 0 ? 10 : size);
    }
    else
        name = GetStringByKey(L"IDSX_LINUX_FONT_INDETERMINATE");
    if (host != nullptr)
    {
        host->SetFontButtonName(controlID, name, known, allKnown);
        return;
    }
    // The flags are kept on the button because its font name cannot tell which parts were unknown.
    // OSGetFontButton reads them back from there.
    for (int i = 0; i < 5; ++i)
        button->fKnown[i] = known[i];
    if (!allKnown)
    {
        button->set_show_size(false);
        button->set_show_style(false);
    }
    button->set_font_name(UTF8(name));
}

void OSGetFontButton(void* window, int controlID, bool* familyKnown, cppstring* family, bool* sizeKnown, int* size,
                     bool* boldKnown, bool* bold, bool* italicKnown, bool* italic, bool* underlineKnown,
                     bool* underline)
{
    cppstring name;
    bool known[5] = {true, true, true, true, true};
    if (GXControlHost* host = GXControlHost::Find(window))
    {
        if (!host->HasControl(controlID) || !host->GetFontButtonName(controlID, &name, known))
            return;
    }
    else
    {
        LXWidgetFontButton* button = ControlOf<LXWidgetFontButton>(window, controlID);
        if (button == nullptr)
            return;
        name = Wide(button->get_font_name());
        for (int i = 0; i < 5; ++i)
            known[i] = button->fKnown[i];
    }
    // A name without a blank has no size part: all of it is the family.
    const size_t blank = name.rfind(L' ');
    // The name is taken apart from the end: first the size goes, then each style word that is
    // found, and what is left in working is the family.
    cppstring working = name;
    int parsedSize = 0;
    if (blank != cppstring::npos)
    {
        // A fractional size becomes the nearest whole number of points, at least 1.
        const double real = ConvertStringToReal(name.substr(blank + 1));
        // "10.5" rounds to 11 and "0.3" to 0, which is raised to 1. Text that gives no positive
        // finite number goes to ConvertStringToInt instead.
        parsedSize = std::isfinite(real) && real > 0 ? std::max(1, int(std::lround(real)))
                                                     : ConvertStringToInt(name.substr(blank));
        working = name.substr(0, blank);
    }
    if (size != nullptr)
        *size = parsedSize;
    if (sizeKnown != nullptr)
        *sizeKnown = known[1];
    const wchar_t* words[3] = {L"IDSX_LINUX_BOLD", L"IDSX_LINUX_ITALIC", L"IDSX_LINUX_UNDERLINE"};
    bool* knownOut[3] = {boldKnown, italicKnown, underlineKnown};
    bool* foundOut[3] = {bold, italic, underline};
    for (int i = 0; i < 3; ++i)
    {
        const cppstring word = GetStringByKey(words[i]);
        // Both sides are compared in capitals, so case does not matter; the position found is then
        // used in the original text, which needs a conversion that keeps the length. An empty word
        // is left out, as it would be found at position 0 of any name and every style would read
        // as set.
        const size_t at = word.empty() ? cppstring::npos : ConvertToUppercase(working).find(ConvertToUppercase(word));
        if (knownOut[i] != nullptr)
            *knownOut[i] = known[2 + i];
        if (foundOut[i] != nullptr)
            *foundOut[i] = at != cppstring::npos;
        // The word is cut out before the next one is searched, so the three words must be looked
        // for and removed one after another. Its known flag comes from place 2 + i, behind family
        // and size.
        if (at != cppstring::npos)
            working = working.substr(0, at) + working.substr(at + word.size());
    }
    if (familyKnown != nullptr)
        *familyKnown = known[0];
    if (family != nullptr)
        *family = working;
}

// A dialog without tabs counts as being on page 0, so callers need not know which kind they have.
// OSSetActivePageIndex in turn does nothing for such a dialog.
int OSGetActivePageIndex(void* window)
{
    OSAssert(window != nullptr, kDialogsLinuxFile, "OSGetActivePageIndex", __LINE__);
    if (window == nullptr)
        return 0;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->GetActivePageIndex();
    LXTabbedDialog* tabbed = dynamic_cast<LXTabbedDialog*>(ViewOf(window));
    return tabbed != nullptr ? tabbed->GetCurrentPage() : 0;
}

void OSSetActivePageIndex(void* window, int index)
{
    OSAssert(window != nullptr, kDialogsLinuxFile, "OSSetActivePageIndex", __LINE__);
    if (window == nullptr)
        return;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->SetActivePageIndex(index);
    if (LXTabbedDialog* tabbed = dynamic_cast<LXTabbedDialog*>(ViewOf(window)))
        tabbed->SetCurrentPage(index);
}

void OSGetDialogTitle(void* window, cppstring* title)
{
    OSAssert(window != nullptr, kDialogsLinuxFile, "OSGetDialogTitle", __LINE__);
    if (window == nullptr || title == nullptr)
        return;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->GetDialogTitle(title);
    *title = Wide(ViewOf(window)->get_title());
}

void OSSetDialogTitle(void* window, const cppstring& title)
{
    OSAssert(window != nullptr, kDialogsLinuxFile, "OSSetDialogTitle", __LINE__);
    if (window == nullptr)
        return;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->SetDialogTitle(title);
    ViewOf(window)->set_title(UTF8(title));
}

// Sends the dialog the same response as its OK or Cancel button would, so an end asked for by code
// takes the same way as one asked for by the person. A host is told through its own EndDialog.
void OSEndDialog(void* window, bool accepted)
{
    OSAssert(window != nullptr, kDialogsLinuxFile, "OSEndDialog", __LINE__);
    if (window == nullptr)
        return;
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->EndDialog(accepted);
    ViewOf(window)->response(accepted ? Gtk::RESPONSE_OK : Gtk::RESPONSE_CANCEL);
}

int OSVAScaleDialog()
{
    OSAssert(false, kDialogsLinuxFile, "OSVAScaleDialog", __LINE__);
    return 0;
}

// ---------------------------------------------------------------------------
// Toolkit services of the factories
// ---------------------------------------------------------------------------
void OSProcessPendingEvents()
{
    if (!CanUseToolkit())
        return;
    // Runs until no event is waiting; the false keeps iteration from blocking for a new one.
    // Handlers run inside this call, so a caller must expect that windows and data have changed
    // when it returns.
    while (Gtk::Main::events_pending())
        Gtk::Main::iteration(false);
}

// The unnamed numbers, the position among them, are not used: host and menu manager get just the
// texts, the first item number, the control and the target. Without a menu manager nothing opens.
void OSBuildFloatingMenu(void* window, const std::vector<cppstring>& texts, int first, int, int, int controlID, int,
                         int targetID)
{
    if (GXControlHost* host = GXControlHost::Find(window))
        return host->PopupFloatingMenu(texts, first, controlID, targetID);
    if (LXMenuManager* menus = GetMenuManager())
        menus->BuildFloatingMenu(window, texts, first, controlID, targetID);
}

void OSPopupFloatingMenu(void* window, int baseID, const std::vector<cppstring>& texts, int x, int y, int targetID)
{
    // The control number is passed as 0, so this menu is known by its target alone. In
    // HandleFloatingMenuChoice a control number of 0 leads past the dialog's own menus to the
    // targetID branch.
    OSBuildFloatingMenu(window, texts, baseID, x, y, 0, 0, targetID);
}

// Sends a chosen menu item to its receiver. The three control numbers below belong to the host or
// view; for others the item is inserted as a symbol into the target control. With neither a known
// control nor a target, just a line is printed.
void HandleFloatingMenuChoice(void* window, int controlID, int item, int targetID)
{
    if (window == nullptr)
        return;
    if (controlID == 1496 || controlID == 1497 || controlID == 1499)
    {
        // While suppression is in force the dialog is being changed by code, and the choice is
        // dropped instead of being handled in the middle of that.
        if (OSGetSuppressionCount(window) != 0)
            return;
        if (GXControlHost* host = GXControlHost::Find(window))
            host->HandleFloatingMenuChoice(controlID, item);
        else
            ViewOf(window)->HandleFloatingMenuChoice(controlID, item);
        return;
    }
    if (targetID != 0)
        HandleInsertSymbolChoice(window, targetID, item);
    else
    {
        std::printf("UNKNOWN: HandleFloatingMenuChoice got unknown nControlID: %d (nTargetCtrlID == 0)\n", controlID);
        std::fflush(stdout);
    }
}

// Replaces the rows by the color names in the order of colorIndices, so a row number is a place in
// that list and not a color index. The -1 leaves nothing chosen.
void OSFillColorCombo(void* window, int controlID, const std::vector<int32_t>& colorIndices)
{
    std::vector<cppstring> names;
    for (int32_t index : colorIndices)
        names.push_back(GetStringByIndex(uint32_t(GetStandardColorStringID(index))));
    OSSetListItems(window, controlID, names, cppstring(), -1, true);
}

void OSAddListItemsFromStringRange(void* window, int controlID, int first, int end, const cppstring& selectText,
                                   int selectIndex, bool flag)
{
    std::vector<cppstring> texts;
    // The end is exclusive: first 5 and end 8 give the strings 5, 6 and 7. selectIndex counts from
    // the start of this range. If end is not above first, no texts result.
    for (int index = first; index < end; ++index)
        texts.push_back(GetStringByIndex(uint32_t(index)));
    OSAddListItems(window, controlID, texts, selectText, selectIndex, flag);
}

// Asserts and answers false, so a caller goes on as after a Cancel. The assertion gets a fixed
// number where others pass __LINE__, so its report does not shift when the file is edited.
bool OSVideoCaptureOptionsDialog()
{
    OSAssert(false, "GDialogs_Linux.cpp", "OSVideoCaptureOptionsDialog", 600);
    return false;
}

bool OSSelectWavelengthsDialog(SWavelengthSelection*)
{
    // No view on this platform: nothing is shown.
    return false;
}

bool OSSpectrometerCalibrationDialog()
{
    OSAssert(false, "GDialogs_Linux.cpp", "OSSpectrometerCalibrationDialog", 622);
    return false;
}

bool OSHelperPhotoDistanceOptionsDialog()
{
    OSAssert(false, "GDialogs_Linux.cpp", "OSHelperPhotoDistanceOptionsDialog", 738);
    return false;
}

bool OSTIImport()
{
    OSAssert(false, "GDialogs_Linux.cpp", "OSTIImport", 811);
    return false;
}


// --- The collection set-up and the entry dialog -----------------------------------------------

namespace
{
GDataCollectionDialogEditor gDataCollectionEditor;
}

void SetDataCollectionDialogEditor(GDataCollectionDialogEditor editor) { gDataCollectionEditor = std::move(editor); }

// A set editor goes before the view here, even with a main window. In most dialogs above, the
// editor is used just when no view can be made.
bool OSDataCollectionDialog(GCollectionRecord* record)
{
    if (record == nullptr)
        return false;
    // Test programs without a toolkit, and tests that set an editor, fill
    // the record through the editor.
    if (!CanUseToolkit() || GetMainWindow() == nullptr || gDataCollectionEditor)
        return EditCopyByHook(L"GDataCollectionDialog", L"Data Collection", record, gDataCollectionEditor);
    GShownDialog shown;
    shown.kind = L"GDataCollectionDialog";
    shown.title = GetStringByKey(L"IDSX_DATA_COLLECT_CAPTION");
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXDataCollectionLiteDlg view(record);
    return view.RunModal(shown);
}

// --- Sensor outputs and calibration ---------------------------------------------------------
// The output and calibration dialogs run their views; without a main
// window, or with an editor set, they go through the dialog-answer hook, the
// editor filling a copy that an OK answer keeps.

namespace
{
GAnalogOutDialogEditor gAnalogOutEditor;
GDigitalOutDialogEditor gDigitalOutEditor;
GCalibrateDialogEditor gCalibrateEditor;
}

void SetAnalogOutDialogEditor(GAnalogOutDialogEditor editor) { gAnalogOutEditor = std::move(editor); }
void SetDigitalOutDialogEditor(GDigitalOutDialogEditor editor) { gDigitalOutEditor = std::move(editor); }
void SetCalibrateDialogEditor(GCalibrateDialogEditor editor) { gCalibrateEditor = std::move(editor); }

// Both paths show the same kind to the hook, but the text with the wave form is given just with
// the view. The view works on the caller's settings, the hook path on a copy.
bool OSAnalogOutDialog(AnalogOutSettings* settings)
{
    if (settings == nullptr)
        return false;
    // Test programs without a toolkit, and tests that set an editor, fill
    // the record through the dialog-answer hook.
    if (!CanUseToolkit() || GetMainWindow() == nullptr || gAnalogOutEditor)
        return EditCopyByHook(L"GAnalogOutDlg", L"Analog Output", settings, gAnalogOutEditor);
    GShownDialog shown;
    shown.kind = L"GAnalogOutDlg";
    shown.title = L"Analog Out";
    shown.text = ConvertLongToString(settings->waveForm);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXAnalogOutDlg view(settings);
    return view.RunModal(shown);
}

bool OSDigitalOutDialog(GMBLPRXSourceRecord* record)
{
    if (record == nullptr)
        return false;
    if (!CanUseToolkit() || GetMainWindow() == nullptr || gDigitalOutEditor)
        return EditCopyByHook(L"GDigitalOutDlg", L"Digital Output", record, gDigitalOutEditor);
    GShownDialog shown;
    shown.kind = L"GDigitalOutDlg";
    shown.title = L"Digital Out";
    shown.text = ConvertLongToString(record->lineIndex);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXDigitalOutDlg view(record);
    return view.RunModal(shown);
}

// Opens on options->initialPage, which both paths give as the text. With an editor set or no
// toolkit the title is the sensor's local name, empty when there is no sensor, and an editor fills
// a copy; otherwise the view gets the caller's options.
bool OSCalibrateDialog(SCalibrateDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GCalibrateDlg";
    if (gCalibrateEditor || !CanUseToolkit())
    {
        shown.title = options->sensor != nullptr ? options->sensor->sensorRecord.LocalName : cppstring();
        shown.text = ConvertLongToString(options->initialPage);
        return EditCopyByHook(shown, options, gCalibrateEditor);
    }
    shown.title = GetStringByKey(L"IDSX_CALIBRATION_DIALOG_TITLE");
    shown.text = ConvertLongToString(options->initialPage);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXCalibrateDlg view(shown.title, options);
    return view.RunModal(shown);
}
