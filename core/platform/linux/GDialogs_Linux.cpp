#include "GDialogs.h"

#include "GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "GAppErrorDlg.h"
#include "GCalcColumnChecks.h"
#include "GCalcColumnOptions.h"
#include "GColumnDisplayOptions.h"
#include "GColumnOptions.h"
#include "GDataSet.h"
#include "GDocument.h"
#include "GPage.h"
#include "GHooks.h"
#include "GPrintOptionsDlg.h"
#include "GPreferences.h"
#include "GStringTable.h"
#include "GTextUtils.h"
#include "GTrace.h"
#include "LXAppErrorDlg.h"
#include "LXMainWindow.h"
#include "LXToolkitUtils.h"

namespace
{
// Browser processes started and not yet collected.
std::mutex gBrowsersLock;
std::vector<pid_t> gBrowsers;

void CollectFinishedBrowsers()
{
    std::lock_guard<std::mutex> lock(gBrowsersLock);
    gBrowsers.erase(std::remove_if(gBrowsers.begin(), gBrowsers.end(),
                                   [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                    gBrowsers.end());
}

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
    static const std::string kPlain = "-._~/!$&'()*+,;=:@";
    return IsASCIILetterOrDigit(c) || (c != 0 && kPlain.find(char(c)) != std::string::npos);
}

// The schemes a browser is started for.
bool IsOpenableScheme(const std::string& text)
{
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

bool OSAppErrorDialog(const SAppErrorDlgOptions& options)
{
    GShownDialog shown;
    shown.kind = L"AppError";
    shown.title = L"Error";
    shown.text = options.Message + L"\n" + options.Details;
    shown.buttons = {L"Send Error Report to Talbrix", L"OK"};
    shown.detail = options.ReportLocation;

    int response = Gtk::RESPONSE_DELETE_EVENT;
    if (!CanUseToolkit())
    {
        std::string heading = ConvertWideToUTF8(options.Message);
        std::string info = ConvertWideToUTF8(options.Details);
        std::string report = ConvertWideToUTF8(options.ReportLocation);
        std::fprintf(stderr, "%s\n%s\nError report: %s\n", heading.c_str(), info.c_str(), report.c_str());
        std::fflush(stderr);
        AnswerDialogByHook(shown, &response);
        return response == Gtk::RESPONSE_OK;
    }

    LXAppErrorDlg dialog(options);
    if (LXMainWindow* window = GetMainWindow())
        response = window->RunDialog(dialog, shown);
    else if (!AnswerDialogByHook(shown, &response))
        response = dialog.run();
    dialog.hide();
    return response == Gtk::RESPONSE_OK;
}

int OSOpenURL(const cppstring& url)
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
    std::vector<std::string> names = BrowserNames();
    std::vector<std::vector<char*>> commands;
    for (std::string& name : names)
        commands.push_back({&name[0], &address[0], nullptr});

    CollectFinishedBrowsers();
    pid_t pid = fork();
    if (pid < 0)
    {
        Trace(L"Failed to fork.", "GDialogs_Linux", "OSOpenURL", __LINE__);
        return 0;
    }
    if (pid == 0)
    {
        // The first browser that starts replaces the child; the child never
        // returns into the program.
        for (std::vector<char*>& command : commands)
            execvp(command[0], command.data());
        _exit(127);
    }
    std::lock_guard<std::mutex> lock(gBrowsersLock);
    gBrowsers.push_back(pid);
    return int(pid);
}

namespace
{
GSortDataSetDialogEditor gSortDataSetEditor;

// A dialog without a view goes through the dialog-answer hook: the editor
// fills the record as the person would; true when the dialog ends with OK.
template <class Record, class Editor> bool EditRecordByHook(GShownDialog& shown, Record* edited, const Editor& editor)
{
    shown.buttons = {L"Cancel", L"OK"};
    if (editor)
        editor(edited);
    int response = Gtk::RESPONSE_CANCEL;
    return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
}

// The editor works on a copy: a cancelled dialog leaves the record as it was.
template <class Record, class Editor> bool EditCopyByHook(GShownDialog& shown, Record* record, const Editor& editor)
{
    Record edited = *record;
    if (!EditRecordByHook(shown, &edited, editor))
        return false;
    *record = edited;
    return true;
}
}

void SetSortDataSetDialogEditor(GSortDataSetDialogEditor editor) { gSortDataSetEditor = std::move(editor); }

bool OSSortDataSetDialog(GSortDataSetOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSortDataSetDlg";
    shown.title = options->dataSetName;
    for (const cppstring& name : options->columnNames)
        shown.text += name + L"\n";
    return EditCopyByHook(shown, options, gSortDataSetEditor);
}

namespace
{
GDataSetOptionsDialogEditor gDataSetOptionsEditor;
}

void SetDataSetOptionsDialogEditor(GDataSetOptionsDialogEditor editor) { gDataSetOptionsEditor = std::move(editor); }

bool OSDataSetOptionsDialog(GDataSetOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GDataSetOptionsDlg";
    shown.title = options->name;
    shown.text = options->comments;
    return EditCopyByHook(shown, options, gDataSetOptionsEditor);
}

namespace
{
GSelectNamesDialogEditor gSelectNamesEditor;
}

void SetSelectNamesDialogEditor(GSelectNamesDialogEditor editor) { gSelectNamesEditor = std::move(editor); }

bool OSSelectNamesDialog(const std::vector<cppstring>& names, int32_t, int32_t, const cppstring& shownText,
                         const cppstring& instructions, std::vector<int32_t>* chosen, const cppstring* defaultName)
{
    if (chosen == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSelectNamesDlg";
    shown.title = shownText;
    shown.text = instructions + L"\n";
    for (const cppstring& name : names)
        shown.text += name + L"\n";
    // The caller's preselection comes in through the list.
    std::vector<int32_t> edited = *chosen;
    if (defaultName != nullptr)
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == *defaultName)
                edited.push_back(int32_t(i));
    if (!EditRecordByHook(shown, &edited, gSelectNamesEditor))
        return false;
    // Only indices of listed names count as chosen.
    chosen->clear();
    for (int32_t index : edited)
        if (index >= 0 && size_t(index) < names.size())
            chosen->push_back(index);
    return true;
}

namespace
{
GCalcColumnOptionsDialogEditor gCalcColumnEditor;
GFFTHistColumnOptionsDialogEditor gFFTHistColumnEditor;
}

void SetCalcColumnOptionsDialogEditor(GCalcColumnOptionsDialogEditor editor) { gCalcColumnEditor = std::move(editor); }

bool OSCalcColumnOptionsDialog(GCalcColumnOptions* options)
{
    if (options == nullptr)
        return false;
    GCalcColumnOptions edited = *options;
    // The destination choice shows the target when it is offered, else the
    // first offered data set, and writes its choice back.
    if (!edited.editExisting && !edited.dataSetIDs.empty() &&
        std::find(edited.dataSetIDs.begin(), edited.dataSetIDs.end(), edited.targetDataSetID) ==
            edited.dataSetIDs.end())
        edited.targetDataSetID = edited.dataSetIDs.front();
    GShownDialog shown;
    shown.kind = L"GCalcColumnOptsDlg";
    shown.title = GetStringByKey(edited.editExisting ? L"IDSX_EDIT_CALCULATED_COLUMN" : L"IDSX_NEW_CALCULATED_COLUMN");
    shown.text = edited.name + L"\n" + edited.equation + L"\n";
    if (!EditRecordByHook(shown, &edited, gCalcColumnEditor))
        return false;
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
    return EditCopyByHook(shown, options, gFFTHistColumnEditor);
}

namespace
{
GManualColumnOptionsDialogEditor gManualColumnEditor;
}

void SetManualColumnOptionsDialogEditor(GManualColumnOptionsDialogEditor editor)
{
    gManualColumnEditor = std::move(editor);
}

bool OSManualColumnOptionsDialog(GColumnOptions* options)
{
    if (options == nullptr)
        return false;
    GColumnOptions edited = *options;
    GShownDialog shown;
    shown.kind = L"GManualColumnOptsDlg";
    shown.title = GetStringByKey(edited.editExisting ? L"IDSX_EDIT_MANUAL_COLUMN" : L"IDSX_NEW_MANUAL_COLUMN");
    shown.text = edited.name;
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

bool OSAddNewPageDialog(SAddNewPageDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GAddNewPageDlg";
    shown.title = L"Add Page";
    shown.text = ConvertLongToString(options->currentPage.pageNumber) + L"\n" + options->currentPage.title + L"\n";
    return EditCopyByHook(shown, options, gAddNewPageEditor);
}

void SetFileSettingsDialogEditor(GFileSettingsDialogEditor editor) { gFileSettingsEditor = std::move(editor); }

bool OSFileSettingsDialog(SFileSettingsDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GFileSettingsDlg";
    shown.title = L"Settings for This File";
    return EditCopyByHook(shown, options, gFileSettingsEditor);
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
    return EditCopyByHook(shown, options, gPrintOptionsEditor);
}

namespace
{
GEditMathConstantsDialogEditor gEditMathConstantsEditor;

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
    if (!EditRecordByHook(shown, &edited, gEditMathConstantsEditor) || SameParameters(edited, *parameters))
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
    shown.title = L"Preferences";
    return EditCopyByHook(shown, preferences, gPrefsEditor);
}

namespace
{
GPageOptionsDialogEditor gPageOptionsEditor;
}

void SetPageOptionsDialogEditor(GPageOptionsDialogEditor editor) { gPageOptionsEditor = std::move(editor); }

bool OSPageOptionsDialog(SPageOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GPageOptionsDlg";
    shown.title = options->title;
    shown.text = ConvertLongToString(options->pageNumber);
    return EditCopyByHook(shown, options, gPageOptionsEditor);
}

void OSPageShowInfoDialog(const cppstring& text)
{
    GShownDialog shown;
    shown.kind = L"GPageShowInfoDlg";
    shown.text = text;
    shown.buttons = {L"OK"};
    int response = Gtk::RESPONSE_OK;
    AnswerDialogByHook(shown, &response);
}
