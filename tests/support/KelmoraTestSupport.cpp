#include "tests/support/KelmoraTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/objects/GMessages.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

// The toolkit and its font and wrapper libraries keep memory to the end of
// the process by design.  GLib and GObject are built without frame pointers:
// the fast unwinder stops in their allocators, so the toolkit's blocks made
// through them are known only by those frames.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgtkmm-2.4.so\n"
           "leak:libgtk-x11-2.0.so\n"
           "leak:libgdk-x11-2.0.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libcairo.so\n"
           // GLib's first quark table, made while the library loads, is
           // left behind on purpose when a run makes more quarks.
           "leak:_dl_init\n";
}

// GoogleTest calls PrintTo for values in failure messages; the quotes make empty texts and outer
// spaces visible there.
void PrintTo(const cppstring& text, std::ostream* out) { *out << '"' << ConvertWideToUTF8(text) << '"'; }

std::ostream& operator<<(std::ostream& out, const cppstring& text) { return out << ConvertWideToUTF8(text); }

TraceCapture::TraceCapture() { SetTraceDumpStream(&fLines); }

// Clears the stream rather than restoring an earlier one, and must do so before fLines is
// destroyed, or trace output would go to a dead stream.
TraceCapture::~TraceCapture() { SetTraceDumpStream(nullptr); }

cppstring TestTopLevelFolder() { return ConvertUTF8ToWide(std::string(KELMORA_TEST_TOP)); }

std::string TestSourceFolder() { return KELMORA_TEST_SOURCE_DIR; }

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmora-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer
    // instead of the string's own constant text.
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    fPath = std::string(buffer.data()) + "/";
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
}

cppstring TempFolder::WidePath() const { return ConvertUTF8ToWide(fPath); }

std::string TempFolder::WriteFile(const std::string& name, const std::string& bytes) const
{
    std::string path = fPath + name;
    // The name may hold subfolders: "a/b.txt" makes "a" first, since opening a stream creates no
    // folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}

std::string ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty text and no error, so callers cannot tell it
    // from an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ScopedStrings::ScopedStrings(const std::string& lines)
{
    // The lookup's result is not used; it is made so that the table is filled before the override
    // lines are read over it.
    GetStringByKey(L"IDSX_SPACE");   // the shipped files first
    ResetNumberCacheForTesting();
    fRead = ReadStringsFromFile(ConvertUTF8ToWide(fFolder.WriteFile("Override.txt", lines)));
}

ScopedStrings::~ScopedStrings()
{
    ResetStringTableForTesting();
    ResetNumberCacheForTesting();
}

// The former folder is saved in the initializer list, before the body replaces it.
ScopedTopLevelFolder::ScopedTopLevelFolder(const cppstring& folder) : fSaved(OSGetTopLevelFolder())
{
    OSSetTopLevelFolder(folder);
}

ScopedTopLevelFolder::~ScopedTopLevelFolder() { OSSetTopLevelFolder(fSaved); }

ScopedVariable::ScopedVariable(const char* name, const char* value) : fName(name)
{
    if (const char* saved = std::getenv(name))
    {
        // Remembered apart from the text, because a variable set to "" must come back as empty and
        // not as unset.
        fHad = true;
        fSaved = saved;
    }
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedVariable::~ScopedVariable()
{
    if (fHad)
        setenv(fName.c_str(), fSaved.c_str(), 1);
    else
        unsetenv(fName.c_str());
}

ScopedCacheHome::ScopedCacheHome(const std::string& folder) : fFolder(folder)
{
    // Strips trailing slashes so that TempPath joins cleanly: "/x/y/" becomes "/x/y" and gives
    // "/x/y/kelmora/". A lone "/" is kept.
    while (fFolder.size() > 1 && fFolder.back() == '/')
        fFolder.pop_back();
    if (const char* saved = std::getenv("XDG_CACHE_HOME"))
    {
        fHadSaved = true;
        fSaved = saved;
    }
    setenv("XDG_CACHE_HOME", fFolder.c_str(), 1);
}

ScopedCacheHome::~ScopedCacheHome()
{
    if (fHadSaved)
        setenv("XDG_CACHE_HOME", fSaved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

ScopedSupportSetting::ScopedSupportSetting(const std::string& key, const std::string& text)
{
    namespace fs = std::filesystem;
    fs::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", fFolder.Path() + "Support",
             fs::copy_options::recursive);
    fs::create_directories(fFolder.Path() + "Linux/tmp");
    const std::string path = fFolder.Path() + "Support/UserSettings.txt";
    std::istringstream in(ReadFileBytes(path));
    // The text goes between the quotes as it is, without escaping.
    const std::string setting = key + " \"" + text + "\"";
    std::string result, line;
    bool replaced = false;
    while (std::getline(in, line))
    {
        // The space after the key is part of the comparison, so key "Font" matches the line "Font
        // ..." but not "FontSize ...". Each matching line is replaced, not just the first.
        const bool match = line.compare(0, key.size() + 1, key + " ") == 0;
        replaced = replaced || match;
        result += (match ? setting : line) + "\n";
    }
    if (!replaced)
        result += setting + "\n";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // folder is switched and the strings are reset.
    std::ofstream(path, std::ios::binary) << result;
    fTop = std::make_unique<ScopedTopLevelFolder>(ConvertUTF8ToWide(fFolder.Path()));
    ResetStringTableForTesting();
    ResetNumberCacheForTesting();
}

ScopedSupportSetting::~ScopedSupportSetting()
{
    // The former folder must be back before the tables are reset, so that a later load finds the
    // shipped files and not the copy. The copy itself is removed after this body, when fFolder is
    // destroyed.
    fTop.reset();
    ResetStringTableForTesting();
    ResetNumberCacheForTesting();
}

ScopedAppBrain::ScopedAppBrain(const cppstring& home)
{
    if (home.empty())
        fHome.reset(new TempFolder());
    // Set before the application object is made, so that nothing in its construction meets another
    // preferences folder.
    OSSetPreferencesHomeFolder(home.empty() ? fHome->WidePath() : home);
    fBrain = new GApplicationBrain();
}

ScopedAppBrain::~ScopedAppBrain()
{
    // Deleted while the preferences still point at the test's home; a temporary home is removed
    // last, with the member fHome.
    delete fBrain;
    OSSetPreferencesHomeFolder(cppstring());
    // The folder a chooser last went to is the session's, not the next test's.
    ResetLastChooserFolderForTesting();
}

bool OpenAsFileMenuDoes(const std::string& path)
{
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    const bool opened = MessageToAppBrain(kMsgOpenFile, &ref) == 0;
    DeliverAllPendingMessages();
    // Fetched only after the posted messages were delivered, so the checks see the document as the
    // open left it. Comparing the path as well rules out a document loaded earlier from another
    // file.
    GDocument* document = GetAppBrain()->GetDocument();
    return opened && document->LoadedFromFile && document->FileRef.GetPath() == ref.GetPath();
}

bool SaveAndReopen(const std::string& path)
{
    GDocument* document = GetAppBrain()->GetDocument();
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    if (!document->DoSaveCurrentFile(0, false, &target, name, true, true))
        return false;
    return OpenAsFileMenuDoes(path);
}

std::string SavedDocumentBytes(const std::string& path)
{
    GDocument* document = GetAppBrain() != nullptr ? GetAppBrain()->GetDocument() : nullptr;
    if (document == nullptr)
    {
        ADD_FAILURE() << "no document to save";
        return std::string();
    }
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    if (!document->DoSaveCurrentFile(0, false, &target, name, true, true))
    {
        ADD_FAILURE() << "the document was not saved to " << path;
        return std::string();
    }
    std::string bytes = ReadFileBytes(path);
    // The minute of the save is no change of the document's.
    const std::string open = "<ModifiedDateTime>", close = "</ModifiedDateTime>";
    // With the opening tag (18 characters) found at 100 and the closing one at 130, 12 characters
    // are erased from 118 on, leaving both tags in place. When either tag is absent the bytes stay
    // as they are.
    const size_t start = bytes.find(open);
    const size_t end = start == std::string::npos ? start : bytes.find(close, start);
    if (end != std::string::npos)
        bytes.erase(start + open.size(), end - start - open.size());
    return bytes;
}

ScriptedDialogs::ScriptedDialogs(std::vector<int> answers, int defaultAnswer)
    : fShown(std::make_shared<std::vector<GShownDialog>>())
{
    // The hook gets shares of the record, the script and the position instead of a pointer to this
    // object, so what it uses lives as long as the hook does.
    auto shown = fShown;
    auto script = std::make_shared<std::vector<int>>(std::move(answers));
    auto next = std::make_shared<size_t>(0);
    SetDialogAnswerHook([shown, script, next, defaultAnswer](const GShownDialog& dialog) {
        shown->push_back(dialog);
        // With answers {-6} and default -5, the first dialog gets -6 and each later one -5.
        return *next < script->size() ? (*script)[(*next)++] : defaultAnswer;
    });
}

ScriptedDialogs::~ScriptedDialogs() { SetDialogAnswerHook(nullptr); }

namespace
{
// Gives, for example, kind "title": text [Yes, No]; the brackets are left out when there are no
// buttons.
std::string DescribeDialog(const GShownDialog& shown)
{
    std::string line = ConvertWideToUTF8(shown.kind) + " \"" + ConvertWideToUTF8(shown.title) + "\": " +
                       ConvertWideToUTF8(shown.text);
    if (!shown.buttons.empty())
    {
        line += " [";
        for (size_t i = 0; i < shown.buttons.size(); ++i)
            line += (i > 0 ? ", " : "") + ConvertWideToUTF8(shown.buttons[i]);
        line += "]";
    }
    return line;
}

class DialogLogPerTest : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { ClearShownDialogLog(); }
};

void RefuseUnansweredDialogs()
{
    SetUnansweredDialogHook([](const GShownDialog& shown) {
        // ADD_FAILURE marks the test failed without leaving it, so the code that asked still gets
        // an answer and runs on.
        ADD_FAILURE() << "A dialog would wait for a person; no seam answers it: " << DescribeDialog(shown);
        return -4;
    });
}
}

namespace
{
std::string gProcessFolder;
pid_t gProcessFolderOwner = 0;

// A process forked by a test (and not started afresh) shares the folder:
// only its owner removes it.
void RemoveFoldersOfThisProcess()
{
    // A forked child inherits both the folder name and the exit handler, so the process id is what
    // tells it from the owner.
    if (gProcessFolder.empty() || getpid() != gProcessFolderOwner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(gProcessFolder, ignored);
}
}   // namespace

void UseFoldersOfThisProcess()
{
    if (!gProcessFolder.empty())
        return;
    // temp_directory_path looks at TMPDIR, so this must come before the loop below changes it. A
    // child process inherits the changed value, which puts its folder inside this one.
    const std::string pattern = (std::filesystem::temp_directory_path() / "kelmora-process-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
    {
        std::fprintf(stderr, "No folder of its own for the test process in %s\n", pattern.c_str());
        std::exit(2);
    }
    gProcessFolder = std::string(buffer.data()) + "/";
    gProcessFolderOwner = getpid();
    // Registered before the subfolders are made, so that the exit on a failed mkdir below still
    // removes what exists.
    std::atexit(RemoveFoldersOfThisProcess);
    const struct
    {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "home"},          {"XDG_CACHE_HOME", "cache"}, {"XDG_CONFIG_HOME", "config"},
                   {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"}, {"XDG_RUNTIME_DIR", "runtime"},
                   {"TMPDIR", "tmp"}};
    for (const auto& f : folders)
    {
        const std::string path = gProcessFolder + f.folder;
        // Mode 0700 keeps the folders to the user, as the XDG rules demand of the runtime folder.
        if (mkdir(path.c_str(), 0700) != 0)
        {
            std::fprintf(stderr, "No folder %s for the test process\n", path.c_str());
            std::exit(2);
        }
        setenv(f.variable, path.c_str(), 1);
    }
}

void InstallTestProcessSeams()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The installation the build made, whatever the working folder holds.
    if (OSGetTopLevelFolder().empty())
        OSSetTopLevelFolder(TestTopLevelFolder());
    KeepShownDialogLog(true);
    RefuseUnansweredDialogs();
    // The listener list takes ownership of the object, so it is not deleted here.
    testing::UnitTest::GetInstance()->listeners().Append(new DialogLogPerTest);
}

ScopedRealDialogRuns::ScopedRealDialogRuns() { SetUnansweredDialogHook(nullptr); }

// Puts the refusing hook in place whatever was set before the object was made.
ScopedRealDialogRuns::~ScopedRealDialogRuns() { RefuseUnansweredDialogs(); }

std::string DescribeDialogsMet()
{
    std::string lines;
    for (const GShownDialog& shown : GetShownDialogLog())
        lines += DescribeDialog(shown) + "\n";
    return lines;
}

void SetTimedRun(GCollectionRecord& record, double deltaT, double seconds, bool sampleAtZero)
{
    record.UserCollectMode = kCollectModeTimeBased;
    record.TimeUnit = 1;
    record.Continuous = false;
    record.TriggerEnabled = false;
    record.SetSampleAtZero(sampleAtZero);
    record.SetDeltaT(deltaT);
    record.SetMaxDuration(seconds);
}

namespace
{
// A count and not a flag, so that overlapping waits do not end each other; atomic because other
// threads may read it.
std::atomic<int> gWaitsForWork{0};
}

bool IsTestWaitingForWork() { return gWaitsForWork.load() > 0; }

bool WaitForWork(const std::function<bool()>& look)
{
    // Counts the wait for exactly this scope, so the count also drops when look() throws.
    struct Waiting
    {
        Waiting() { ++gWaitsForWork; }
        ~Waiting() { --gWaitsForWork; }
    } waiting;
    // The steady clock is unaffected by changes to the system time. The limit is checked only
    // between calls, so a look() that blocks can overrun it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!look())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

ThrowingProcessExit::ThrowingProcessExit()
{
    // The exception unwinds from the place of the exit up to the test, so nothing on the way may
    // swallow it or be noexcept.
    SetProcessExitHook([](int status) { throw ProcessExit{status}; });
}

ThrowingProcessExit::~ThrowingProcessExit()
{
    SetProcessExitHook(nullptr);
    ResetAssertStateForTesting();
}

ScopedClock::ScopedClock(int64_t secondsSince1970) : fMicros(std::make_shared<int64_t>(secondsSince1970 * 1000000))
{
    // The hook shares the value with this object, so SetSeconds and SetMicroseconds take effect at
    // the next reading; between them time stands still. The unit is microseconds: 2 seconds are
    // stored as 2000000.
    auto micros = fMicros;
    SetClockHook([micros] { return *micros; });
}

ScopedClock::~ScopedClock() { SetClockHook(nullptr); }

ScopedTimeZone::ScopedTimeZone(const char* zone)
{
    const char* old = std::getenv("TZ");
    fHad = old != nullptr;
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (fHad)
        fSaved = old;
    setenv("TZ", zone, 1);
    // The C library keeps its own zone data; tzset makes it take up the changed TZ, here and again
    // on restoring.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (fHad)
        setenv("TZ", fSaved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

GColumn* AddNamedColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values)
{
    GColumn* column = dataSet->NewColumn(name);
    column->SetName(name, false);
    for (double v : values)
        column->AppendValue(v);
    return column;
}

std::vector<double> CellValues(const GColumn* column)
{
    std::vector<double> values;
    // NaN never equals itself, so tests must check text cells with isnan and not compare whole
    // vectors that hold them.
    for (const GCell& cell : column->GetCells())
        values.push_back(cell.kind == kCellKindText ? std::numeric_limits<double>::quiet_NaN() : cell.value);
    return values;
}
