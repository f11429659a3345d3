// Fixtures shared by the test suites.
#pragma once

#include <functional>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

// The answers of a dialog: OK and Cancel.
constexpr int kOK = -5;
constexpr int kCancel = -6;

class GApplicationBrain;
class GCollectionRecord;
class GColumn;
class GDataSet;

// The shipped text of a key; a UTF-8 text as a wide one.
inline cppstring S(const wchar_t* key) { return GetStringByKey(key); }
// The shipped texts of the keys, in order.
inline std::vector<cppstring> ShippedTexts(const std::vector<const wchar_t*>& keys)
{
    std::vector<cppstring> texts;
    for (const wchar_t* key : keys)
        texts.push_back(S(key));
    return texts;
}
inline cppstring Wide(const std::string& text) { return ConvertUTF8ToWide(text); }

// Failure messages show texts as UTF-8.
void PrintTo(const cppstring& text, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const cppstring& text);

// Collects the trace lines written while it lives.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    cppstring Text() const { return fLines.str(); }

private:
    std::wostringstream fLines;
};

// The build's runnable top-level folder (ends in "/"), with the shipped Support files.
cppstring TestTopLevelFolder();
// The source tree's top folder (ends in "/").
std::string TestSourceFolder();

// A fresh folder under the system's temp folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return fPath; }   // ends in "/"
    cppstring WidePath() const;
    // Writes bytes into a file of this folder and returns its full path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::string fPath;
};

std::string ReadFileBytes(const std::string& path);

// Reads one more strings file (lines of the strings format) over the shipped
// ones while it lives; the table and the cached numbers are loaded afresh
// when it goes.
class ScopedStrings
{
public:
    explicit ScopedStrings(const std::string& lines);
    ~ScopedStrings();
    ScopedStrings(const ScopedStrings&) = delete;
    ScopedStrings& operator=(const ScopedStrings&) = delete;
    // False when the file was not read.
    bool IsRead() const { return fRead; }

private:
    TempFolder fFolder;
    bool fRead = false;
};

// Points the top-level folder somewhere for the life of the object.
class ScopedTopLevelFolder
{
public:
    explicit ScopedTopLevelFolder(const cppstring& folder);
    ~ScopedTopLevelFolder();

private:
    cppstring fSaved;
};

// Points XDG_CACHE_HOME at the folder for the life of the object (the
// program's temporary folder is then its "kelmora/"), and puts the former
// value back.
class ScopedCacheHome
{
public:
    explicit ScopedCacheHome(const std::string& folder);
    ~ScopedCacheHome();
    ScopedCacheHome(const ScopedCacheHome&) = delete;
    ScopedCacheHome& operator=(const ScopedCacheHome&) = delete;
    // The program's temporary folder under it, ending in "/".
    std::string TempPath() const { return fFolder + "/kelmora/"; }

private:
    std::string fFolder;
    bool fHadSaved = false;
    std::string fSaved;
};

// Sets an environment variable (or clears it, for a null value) while it
// lives, and puts the former state back.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string fName;
    bool fHad = false;
    std::string fSaved;
};

// A copy of the shipped Support folder, with one line of UserSettings.txt
// giving the key the text (added when the file has no such line), made the
// top-level folder while it lives; the strings are read anew on both ends.
class ScopedSupportSetting
{
public:
    ScopedSupportSetting(const std::string& key, const std::string& text);
    ~ScopedSupportSetting();
    ScopedSupportSetting(const ScopedSupportSetting&) = delete;
    ScopedSupportSetting& operator=(const ScopedSupportSetting&) = delete;

private:
    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

// An application object for the life of the fixture; its preferences live
// in the given home folder, or in one of its own, never the real one.
class ScopedAppBrain
{
public:
    explicit ScopedAppBrain(const cppstring& home = cppstring());
    ~ScopedAppBrain();
    GApplicationBrain* Get() const { return fBrain; }

private:
    std::unique_ptr<TempFolder> fHome;
    GApplicationBrain* fBrain;
};

// The document written to the path as Save writes it, then opened again as
// File › Open and Open Recent open a file: message 127 with the file to the
// application object.  The messages the open posts are delivered.  True
// when the document was reopened from the file.
bool SaveAndReopen(const std::string& path);
// The open alone, as above.
bool OpenAsFileMenuDoes(const std::string& path);
// The current document written to the path as File › Save writes it (which
// leaves it unmodified), read back without the save's own time stamp: equal
// texts are equal documents, so a test compares what a dialog left byte for
// byte.  A message box the save raises is answered as the test's own hooks
// answer it; a failed save fails the test and gives an empty text.
std::string SavedDocumentBytes(const std::string& path);

// Records every dialog shown and answers each with the next scripted response
// (or the default answer once the script is used up).
class ScriptedDialogs
{
public:
    explicit ScriptedDialogs(std::vector<int> answers = {}, int defaultAnswer = -5);
    ~ScriptedDialogs();
    const std::vector<GShownDialog>& Shown() const { return *fShown; }

private:
    std::shared_ptr<std::vector<GShownDialog>> fShown;
};

// The clock stands where the test puts it while the object lives.
class ScopedClock
{
public:
    explicit ScopedClock(int64_t secondsSince1970 = 0);
    ~ScopedClock();
    void SetSeconds(int64_t seconds) { *fMicros = seconds * 1000000; }
    void SetMicroseconds(int64_t micros) { *fMicros = micros; }

private:
    std::shared_ptr<int64_t> fMicros;
};

// Sets TZ for the life of the object and puts the former value back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();

private:
    bool fHad = false;
    std::string fSaved;
};

// Sets the seams of a test process, once, before its first test: a dialog
// that would wait for a person with no answer scripted fails the test at
// once with its kind, title and text, and is answered as closed by the
// window manager; the log of the dialogs met is kept and emptied as each
// test starts (GetShownDialogLog).
void InstallTestProcessSeams();

// Gives the test process per-user folders of its own, made fresh in a new
// folder of the system's temporary folder: HOME, the XDG cache,
// configuration, data, state and runtime folders, and TMPDIR itself.  No
// test reads or writes the person's folders, and nothing a process leaves (a
// recovery file, an error report, preferences) reaches another.  The folder
// goes when the process ends; a child process started by a test makes its
// own inside it.  Called first thing in main.
void UseFoldersOfThisProcess();
// The dialogs met in the test so far, one line each: kind, title and text.
std::string DescribeDialogsMet();
// For a test that works a toolkit dialog itself from inside its run (a
// timer of its own finds the dialog and presses its keys or buttons): while
// the object lives, dialogs that no hook answers run for real.
class ScopedRealDialogRuns
{
public:
    ScopedRealDialogRuns();
    ~ScopedRealDialogRuns();
    ScopedRealDialogRuns(const ScopedRealDialogRuns&) = delete;
    ScopedRealDialogRuns& operator=(const ScopedRealDialogRuns&) = delete;
};

// Sets the record up for a time-based run without a trigger: a sample
// every deltaT seconds for that many seconds, the first at zero unless told
// otherwise.
void SetTimedRun(GCollectionRecord& record, double deltaT, double seconds, bool sampleAtZero = true);

// Waits for work of another thread: `look` (which may tick the coordinator
// or deliver messages first) is asked again and again, a moment of real
// time apart, until it answers true.  False only when that did not come
// within a minute, a bound far beyond any machine's slowness: how long the
// work takes never decides a test.
bool WaitForWork(const std::function<bool()>& look);
// True while a test thread is inside WaitForWork: a test clock may let
// other threads' sleeps move it only then.
bool IsTestWaitingForWork();

// Turns the process exit into a thrown ProcessExit, so a test sees where the
// program would have ended.
struct ProcessExit
{
    int status;
};
class ThrowingProcessExit
{
public:
    ThrowingProcessExit();
    ~ThrowingProcessExit();
};

// A number locale with "," as the decimal point ("." groups thousands when
// grouping is set), for the narrow and the wide streams.
template <class Char> class CommaPunct : public std::numpunct<Char>
{
public:
    explicit CommaPunct(bool grouping = false) : fGrouping(grouping) {}

protected:
    Char do_decimal_point() const override { return Char(','); }
    Char do_thousands_sep() const override { return Char('.'); }
    std::string do_grouping() const override { return fGrouping ? std::string("\3") : std::string(); }

private:
    bool fGrouping;
};

inline std::locale CommaLocale(bool grouping = false)
{
    std::locale narrow(std::locale::classic(), new CommaPunct<char>(grouping));
    return std::locale(narrow, new CommaPunct<wchar_t>(grouping));
}

// A new column of the data set that carries the name itself, with the values.
GColumn* AddNamedColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {});
// The cells of a column as values (text cells as NaN).
std::vector<double> CellValues(const GColumn* column);
