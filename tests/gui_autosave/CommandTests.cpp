// The whole-application commands: File New (with the save question, a
// running collection and the start-up file), quitting, the preferences and
// the log file.
#include "tests/autosave/AutoSaveTestSupport.h"

#include <fstream>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GDialogs.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"
#include "core/dialogs/GPrefsDialog.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{

class Commands : public AutoSaveTest
{
protected:
    // Members are built before this body runs, so fMenus already exists when Start() makes the
    // application object. Calling Start() from a base constructor would turn that order round.
    Commands() { Start(); }
    ~Commands() override
    {
        fRun.reset();
        // The hook is not tied to the fixture. Left in place, the path chosen in one test would
        // answer the file dialogs of the next.
        SetChosenPathHook(nullptr);
    }

    // A real run from the simulated interface: File › New connects it (the
    // test's data come after), then Experiment › Collect from the menu.
    void Connect()
    {
        fRun = std::make_unique<SimulatedInterfaceRun>();
        // A failed ASSERT in a helper leaves only the helper; the test that called it carries on.
        ASSERT_TRUE(fRun->Connect());
    }
    void Collect()
    {
        ASSERT_TRUE(fRun->Collect([this] { ChooseMenuItem(fMenus, "EXPR", "Coll"); }));
    }
    void StopCollecting()
    {
        // The same menu item starts and stops: chosen while a run is going, it ends the run.
        fRun->Stop([this] { ChooseMenuItem(fMenus, "EXPR", "Coll"); });
    }

    void FileNew() { fBrain->Message(kMsgFileNew, nullptr); }
    // A recovery file of the user's, as an auto-save leaves it.
    void PutRecoveryFile() { std::ofstream(RecoveryPath()) << "<Document>"; }
    // Every dialog of the kind shown so far.
    static size_t Count(const ScriptedDialogs& dialogs, const wchar_t* kind)
    {
        size_t n = 0;
        for (const GShownDialog& shown : dialogs.Shown())
            n += shown.kind == kind ? 1 : 0;
        return n;
    }
    // Checks the state that File New should leave. The label goes into each failure message, so a
    // test with several cases shows which one failed.
    void ExpectNewDocument(const std::string& label)
    {
        GDocument* document = Document();
        EXPECT_EQ(document->GetPageCount(), 1u) << label;
        EXPECT_EQ(document->FileName, S(L"IDSX_BLANK")) << label;
        EXPECT_TRUE(document->FileRef.GetPath().empty()) << label;
        EXPECT_TRUE(document->IsNew) << label;
        EXPECT_TRUE(document->StartedAsNew) << label;
        EXPECT_FALSE(document->LoadedFromFile) << label;
        EXPECT_FALSE(document->Modified) << label;
        EXPECT_EQ(TakeDataSnapshot(World()).count("Run A"), 0u) << label;
    }
    // A document of one data set, saved to the file; the document is new again.
    std::string SaveTemplate(const std::string& name)
    {
        AddRun(L"Template", {{L"Time", {0, 1}}});
        const std::string path = fFiles.Path() + name;
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring display;
        EXPECT_TRUE(Document()->DoSaveCurrentFile(0, false, &target, display, false, true));
        // Clearing the flag keeps the File New below from asking to save. It also drops the data
        // set, so a "Template" found later can only have come from the file.
        Document()->SetModified(false);
        FileNew();
        return path;
    }
    // Call it after SaveTemplate(), whose own File New would otherwise already open the start-up
    // file.
    void UseStartupFile(const std::string& path, bool readOnly)
    {
        GPreferences* prefs = fBrain->GetPreferences();
        prefs->StartupFile = true;
        prefs->StartupFileForFileNew = true;
        prefs->StartupFileReadOnly = readOnly;
        prefs->StartupFileRef = GFileRef(ConvertUTF8ToWide(path), 0);
    }

    // Made before the application object, as the program makes it.
    LXMenuManager fMenus;
    // Empty until Connect(), so Collect() and StopCollecting() may only follow it.
    std::unique_ptr<SimulatedInterfaceRun> fRun;
};

TEST_F(Commands, FileNewOnAnUnmodifiedDocumentAsksNothingAndKeepsTheRecoveryFile)
{
    AddTwoRuns();
    // Adding runs marks the document as modified; with the flag cleared, File New has nothing to
    // ask about.
    Document()->SetModified(false);
    PutRecoveryFile();
    ScriptedDialogs dialogs;
    FileNew();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(PathExists(RecoveryPath()));
    ExpectNewDocument("unmodified");
    EXPECT_EQ(Document()->CreatorApp, 2);
    EXPECT_EQ(Document()->AbsoluteVersion, S(L"IDSX_ABSOLUTE_FILE_VERSION"));
    EXPECT_FALSE(Document()->FileIDString.empty());
}

TEST_F(Commands, FileNewAnsweredNoDiscardsTheChangesAndTheRecoveryFile)
{
    AddTwoRuns();
    PutRecoveryFile();
    ScriptedDialogs dialogs({kAnswerNoResponse});
    FileNew();
    EXPECT_EQ(Count(dialogs, L"AskSaveChanges"), 1u);
    // Answering No gives up the data for good, so the recovery file goes too, unlike in the
    // unmodified case above.
    EXPECT_FALSE(PathExists(RecoveryPath()));
    ExpectNewDocument("no");
}

TEST_F(Commands, FileNewEndsWithNothingChangedWhenTheUserHoldsBack)
{
    // Answers are used in order. In the second case Yes accepts the save question and Cancel then
    // closes the save-as dialog; in the third the single No refuses to stop the collection, so the
    // save question is never reached.
    const struct
    {
        const char* label;
        std::vector<int> answers;
        bool collecting;
    } cases[] = {
        {"cancelled save question", {kAnswerCancelResponse}, false},
        {"cancelled save-as", {kAnswerYesResponse, kAnswerCancelResponse}, false},
        {"running collection kept", {kAnswerNoResponse}, true},
    };
    for (const auto& c : cases)
    {
        // Connecting runs a File New of its own, which would throw away the two runs if they were
        // added first.
        if (c.collecting)
            Connect();
        AddTwoRuns();
        PutRecoveryFile();
        if (c.collecting)
            Collect();
        ScriptedDialogs dialogs(c.answers);
        FileNew();
        EXPECT_EQ(Count(dialogs, L"YesNo"), c.collecting ? 1u : 0u) << c.label;
        EXPECT_EQ(TakeDataSnapshot(World()).count("Run A"), 1u) << c.label;
        EXPECT_TRUE(Document()->Modified) << c.label;
        EXPECT_TRUE(PathExists(RecoveryPath())) << c.label;
        EXPECT_EQ(fBrain->GetMBLBrain()->GetCollectingFlag(), c.collecting) << c.label;
        // Clears up for the next case: with the collection stopped and the flag cleared, the last
        // File New replaces the document without a question.
        if (c.collecting)
            StopCollecting();
        Document()->SetModified(false);
        FileNew();
    }
}

TEST_F(Commands, FileNewAfterASaveThatFailedKeepsTheDocument)
{
    AddTwoRuns();
    PutRecoveryFile();
    const std::string own = fFiles.WriteFile("Lab.cmbl", "yesterday's");
    // Makes the document look as if it had been opened from this file, so that Yes saves straight
    // to it. One scripted answer is then enough, and the second dialog is the failure message.
    Document()->FileRef = GFileRef(ConvertUTF8ToWide(own), 0);
    Document()->FileName = L"Lab.cmbl";
    Document()->IsNew = false;
    Document()->Stationery = false;
    ScriptedDialogs dialogs({kAnswerYesResponse});
    {
        // Refuses each write, but only while File New runs; the hook is gone again before the
        // checks.
        ScopedFileWriteHook refused([](size_t) { return false; });
        FileNew();
    }
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].text, S(L"IDSX_FILE_WRITE_FAILURE"));
    EXPECT_EQ(TakeDataSnapshot(World()).count("Run A"), 1u);
    EXPECT_TRUE(Document()->Modified);
    EXPECT_EQ(Document()->FileName, L"Lab.cmbl");
    EXPECT_TRUE(PathExists(RecoveryPath()));
    // A failed save must leave the former file byte for byte, not cut short or emptied.
    EXPECT_EQ(ReadFileBytes(own), "yesterday's");
}

TEST_F(Commands, FileNewAnsweredYesSavesUnderTheChosenNameFirst)
{
    AddTwoRuns();
    const std::string chosen = fFiles.Path() + "Chosen.cmbl";
    // The path is captured by value because the hook stays set until the fixture's destructor,
    // after the local string has gone.
    SetChosenPathHook([chosen](const GShownDialog&) { return ConvertUTF8ToWide(chosen); });
    ScriptedDialogs dialogs({kAnswerYesResponse});
    FileNew();
    const std::string text = ReadFileBytes(chosen);
    EXPECT_NE(text.find("Run A"), std::string::npos);
    ExpectNewDocument("saved");
}

TEST_F(Commands, FileNewStopsARunningCollectionWhenTheUserAgrees)
{
    Connect();
    Collect();
    // The stopped run is unsaved data: File New asks about it next.
    ScriptedDialogs dialogs({kAnswerYesResponse, kAnswerNoResponse});
    FileNew();
    ASSERT_EQ(Count(dialogs, L"YesNo"), 1u);
    // First in the list, so the collection is settled before the question about saving comes up.
    EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_STOP_COLLECTION_FILENEW"));
    EXPECT_EQ(Count(dialogs, L"AskSaveChanges"), 1u);
    ExpectNewDocument("stopped");
    EXPECT_FALSE(fBrain->GetMBLBrain()->GetCollectingFlag());
}

TEST_F(Commands, FileNewWithAReadOnlyStartupFileOpensAnUntitledCopy)
{
    const std::string path = SaveTemplate("Start.cmbl");
    UseStartupFile(path, true);
    ScriptedDialogs dialogs;
    FileNew();
    GDocument* document = Document();
    // The contents come from the file while the name and path stay those of an untitled document,
    // so the read-only file is not the target of a later save.
    EXPECT_EQ(TakeDataSnapshot(World()).count("Template"), 1u);
    EXPECT_EQ(document->FileName, S(L"IDSX_BLANK"));
    EXPECT_TRUE(document->FileRef.GetPath().empty());
    EXPECT_TRUE(document->IsNew);
    EXPECT_TRUE(document->StartedAsNew);
    EXPECT_FALSE(document->LoadedFromFile);
}

TEST_F(Commands, FileNewWithAWritableStartupFileKeepsItsNameAndFile)
{
    const std::string path = SaveTemplate("Start.cmbl");
    UseStartupFile(path, false);
    ScriptedDialogs dialogs;
    FileNew();
    GDocument* document = Document();
    EXPECT_EQ(TakeDataSnapshot(World()).count("Template"), 1u);
    EXPECT_EQ(document->FileRef.GetPath(), ConvertUTF8ToWide(path));
    EXPECT_NE(document->FileName, S(L"IDSX_BLANK"));
    // The two flags part here: the document came from File New, yet it has a file of its own and
    // so is not new.
    EXPECT_FALSE(document->IsNew);
    EXPECT_TRUE(document->StartedAsNew);
}

TEST_F(Commands, FileNewWithAStartupFileThatIsGoneFallsBackToTheEmptyDocument)
{
    // Nothing was ever written at this path, and File New has to cope without showing an error
    // that ends the command.
    UseStartupFile(fFiles.Path() + "gone.cmbl", false);
    ScriptedDialogs dialogs;
    FileNew();
    ExpectNewDocument("gone");
}

// --- Quitting, the preferences and the log -------------------------------------------

// Sends the toolkit window an event as the X server would.
void SendWindowEvents(LXMainWindow* window, int x, int y, int width, int height, bool maximized)
{
    GdkEventConfigure configure = {};
    configure.type = GDK_CONFIGURE;
    // The window must be realized by now, since the toolkit has no underlying window to give
    // before that.
    configure.window = window->get_window()->gobj();
    configure.send_event = TRUE;
    configure.x = x;
    configure.y = y;
    configure.width = width;
    configure.height = height;
    // Goes straight to the widget instead of through the event queue, so the handlers have run
    // when the call returns.
    gtk_widget_event(GTK_WIDGET(window->gobj()), reinterpret_cast<GdkEvent*>(&configure));
    GdkEventWindowState state = {};
    state.type = GDK_WINDOW_STATE;
    state.window = window->get_window()->gobj();
    state.send_event = TRUE;
    // The mask tells which state changed and the next field its new value: the bit set here with a
    // state of 0 means that the window is no longer maximized.
    state.changed_mask = GDK_WINDOW_STATE_MAXIMIZED;
    state.new_window_state = maximized ? GDK_WINDOW_STATE_MAXIMIZED : GdkWindowState(0);
    gtk_widget_event(GTK_WIDGET(window->gobj()), reinterpret_cast<GdkEvent*>(&state));
}

class Quitting : public AutoSaveTest
{
protected:
    // The preferences as the next start reads them.
    static GPreferences Stored()
    {
        // A fresh object filled from storage, apart from the one the application holds, so it
        // shows what was really written and not just what is in memory.
        GPreferences prefs;
        prefs.LoadPreferences();
        return prefs;
    }
};

TEST_F(Quitting, TheMainWindowsPlaceAndStateAreKeptInThePreferences)
{
    for (bool maximized : {true, false})
    {
        fBrain = new GApplicationBrain(GetMainWindow());
        ClearPendingMessagesByMatchingID(kMsgCheckRecoveryFile);
        // Window events still waiting are handled now, so they cannot arrive after the two sent
        // below and replace their values.
        DrainEvents();
        SendWindowEvents(GetMainWindow(), 30, 40, 500, 350, maximized);
        fBrain->Message(kMsgQuit, nullptr);
        const GPreferences stored = Stored();
        // The rectangle holds edges, not a size: 30 + 500 gives the right edge 530 and 40 + 350
        // the bottom edge 390.
        EXPECT_EQ(stored.MainWindowPosition, GIntRect(30, 40, 530, 390)) << maximized;
        EXPECT_EQ(stored.MainWindowState, maximized ? 2 : 1);
        Destroy();
    }
}

TEST_F(Quitting, PreferencesConfirmedInTheDialogAreSavedAndAnnounced)
{
    Start();
    Stand* listener = new Stand(kStdTypeData, fBrain->GetTemporaryObjects());
    fBrain->GetTemporaryObjects()->AppendChild(listener);
    // The person unticks Auto-backup in the dialog, then cancels or confirms.
    auto untickAndEnd = [](int buttonID) {
        // The script serves the next dialog only, so it is set again before each command. It runs
        // after this lambda has returned, which is why buttonID is copied.
        SetNextDialogViewScript([buttonID](LXDialog& view) {
            // A check button is a kind of button in the toolkit, so the cast succeeds and
            // clicked() flips the tick.
            if (auto* check = dynamic_cast<Gtk::Button*>(view.GetControl(GPrefsDialog::kAutoSaveCheckID)))
                check->clicked();
            if (auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(buttonID)))
                button->clicked();
        });
    };
    untickAndEnd(kDialogCancelControl);
    fBrain->Message(kMsgUserPreferences, nullptr);
    // Cancelling must leave three things alone: the preferences in use, the stored ones, and the
    // listener, which hears nothing.
    EXPECT_TRUE(fBrain->GetPreferences()->AutoSaveEnabled);
    EXPECT_TRUE(Stored().AutoSaveEnabled);
    EXPECT_TRUE(ReceiversOf(kMsgPreferencesChanged).empty());
    // The cancelled dialog changed nothing, so the box starts ticked again and one click unticks
    // it.
    untickAndEnd(kDialogOKControl);
    fBrain->Message(kMsgUserPreferences, nullptr);
    EXPECT_FALSE(fBrain->GetPreferences()->AutoSaveEnabled);
    EXPECT_FALSE(Stored().AutoSaveEnabled);
    EXPECT_EQ(ReceiversOf(kMsgPreferencesChanged), std::vector<uint32_t>{listener->GetID()});
}

TEST_F(Quitting, TheLogCommandOpensThenClosesTheLogAndSaysSo)
{
    Start();
    // The log is written in the working folder.
    TempFolder working;
    const std::filesystem::path former = std::filesystem::current_path();
    // The working folder belongs to the whole process, so the former one is kept and put back once
    // the log is closed.
    std::filesystem::current_path(working.Path());
    ScriptedDialogs dialogs;
    fBrain->ToggleLogFile();
    ASSERT_TRUE(IsLogFileOpen());
    std::vector<std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(working.Path()))
        logs.push_back(entry.path().filename().string());
    fBrain->ToggleLogFile();
    EXPECT_FALSE(IsLogFileOpen());
    std::filesystem::current_path(former);

    ASSERT_EQ(logs.size(), 1u);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    // The log's name is not known beforehand: it is read from the folder, and the message has to
    // contain it. The placeholder looked for next must be gone, which shows that the name took its
    // place.
    EXPECT_NE(dialogs.Shown()[0].text.find(ConvertUTF8ToWide(logs[0])), cppstring::npos);
    EXPECT_EQ(dialogs.Shown()[0].text.find(S(L"IDSX_OPENING_LOGFILE_SUB")), cppstring::npos);
    EXPECT_EQ(dialogs.Shown()[1].text, S(L"IDSX_CLOSING_LOGFILE"));
}
}   // namespace
