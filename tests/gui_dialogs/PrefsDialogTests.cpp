// The "Application Preferences" view, opened by File > Preferences... through
// the menu manager and worked as a person would.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <filesystem>
#include <map>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPrefsDialog.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/dialogs/LXPrefsLiteDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/appbrain/AppBrainTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using PD = GPrefsDialog;

// Opens the preferences by the same path as the menu and lets a script act inside the running
// dialog. Tests set preferences first, call OpenPreferences, and examine the preferences after it
// has returned.
class PrefsView : public testing::Test
{
protected:
    ~PrefsView() override
    {
        // The hooks are global and some of them refer to locals of a test. Clearing them here also
        // covers a test that a failed assertion ended early.
        SetChosenPathHook(nullptr);
        SetOpenURLHook(nullptr);
    }
    GPreferences& Prefs() { return *GetAppPrefs(); }
    // File > Preferences... with the script working the view.
    void OpenPreferences(GDialogViewScript script)
    {
        SetNextDialogViewScript(std::move(script));
        // The script must already be in place when the handler runs. Pending messages are
        // delivered afterwards, so whatever the dialog announced has reached its receivers before
        // the test looks.
        fMenus.ActivateHandler("Pref");
        DeliverAllPendingMessages();
    }
    // Built before the menu manager and destroyed after it, so the menus never exist without an
    // application brain.
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    TempFolder fFolders;
};

bool IsTicked(LXDialog& view, int id)
{
    // The result comes back through the pointer, so it starts as false and a tick that is not
    // reported reads as off.
    bool on = false;
    OSGetCheck(view.GetPlatformWindow(), id, &on);
    return on;
}

// Every preference the dialog handles, as text, by name.
std::map<std::string, std::string> PrefsSnapshot(const GPreferences& p)
{
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    // Turning flags, numbers and paths all into text lets one map hold them. Two snapshots can
    // then be compared in a single check that also catches a change to a preference no one meant
    // to touch, and a failure shows it by name.
    return {{"AllowAutomaticCurveFit", b(p.AllowAutomaticCurveFit)},
            {"AutomaticNewFileEnabled", b(p.AutomaticNewFileEnabled)},
            {"AutomaticOpenedFileEnabled", b(p.AutomaticOpenedFileEnabled)},
            {"AutoSaveEnabled", b(p.AutoSaveEnabled)},
            {"DefaultFitPrecisionDecimal", b(p.DefaultFitPrecisionDecimal)},
            {"LargeText", b(p.LargeText)},
            {"LargeToolbars", b(p.LargeToolbars)},
            {"ColorFamilySame", b(p.ColorFamilySame)},
            {"EnableMDLiveReadouts", b(p.EnableMDLiveReadouts)},
            {"MoveTableSelectionDown", b(p.MoveTableSelectionDown)},
            {"NewDataSetTemplate", b(p.NewDataSetTemplate)},
            {"AutomaticallyStoreRuns", b(p.AutomaticallyStoreRuns)},
            {"ShowMostRecentFiles", b(p.ShowMostRecentFiles)},
            {"StartupFile", b(p.StartupFile)},
            {"StartupFileForFileNew", b(p.StartupFileForFileNew)},
            {"StartupFileReadOnly", b(p.StartupFileReadOnly)},
            {"ThickGraphLines", b(p.ThickGraphLines)},
            {"UndoLevels", std::to_string(p.UndoLevels)},
            {"DefaultFitPrecision", std::to_string(p.DefaultFitPrecision)},
            {"StartupFileRef", ConvertWideToUTF8(p.StartupFileRef.GetPath())},
            {"DefaultFolderRef", ConvertWideToUTF8(p.DefaultFolderRef.GetPath())}};
}

// All checks run inside the script, while the dialog is open; the script must end the dialog
// itself.
TEST_F(PrefsView, TheViewPlacesItsFiveControlsAsTheTableSays)
{
    // The underscore is deliberate: a GTK label that reads mnemonics would take it as an access
    // key mark and not show it.
    Prefs().DefaultFolderRef.SetPath(L"/data/class_3/");
    bool ran = false;
    OpenPreferences([&](LXDialog& view) {
        ran = true;
        // A cast to a reference throws if the menu opened some other dialog, so the rest may rely
        // on the type.
        auto& prefs = dynamic_cast<LXPrefsLiteDlg&>(view);
        EXPECT_EQ("Application Preferences", view.get_title());
        EXPECT_TRUE(view.get_modal());
        int width = 0, height = 0;
        prefs.GetFixed().get_size_request(width, height);
        EXPECT_EQ(624, width);
        EXPECT_EQ(202, height);
        const PlacedControl placed[] = {
            {PD::kDefaultFolderTextID, 16, 28, 504, 46}, {PD::kBrowseDefaultFolderID, 528, 28, 78, 28},
            {PD::kLargeTextCheckID, 26, 108, 232, 20},   {PD::kThickLinesCheckID, 26, 130, 232, 20},
            {PD::kMDLiveReadoutsCheckID, 292, 108, 304, 20}, {PD::kAutoSaveCheckID, 292, 130, 316, 20},
            {PD::kOverrideNoteID, 12, 170, 590, 22},
        };
        for (const PlacedControl& p : placed)
        {
            // A check box is wider than its place only where its label needs it.
            auto* check = dynamic_cast<Gtk::CheckButton*>(FindControl(view, p.id));
            // The table's place is a minimum for a check box. In a place 232 wide, a box asking
            // for 250 is expected at 250, and one asking for 200 is still expected at 232. Other
            // controls must match the table exactly.
            PlacedControl wanted = p;
            if (check != nullptr)
            {
                int w = 0, h = 0;
                check->get_size_request(w, h);
                wanted.width = std::max(p.width, w);
                EXPECT_TRUE(check->get_use_underline()) << p.id;
            }
            ExpectPlaced(view, wanted);
        }
        // The frames are looked up by caption, by walking the children of the fixed container, and
        // stored as left, top, width and height.
        std::map<std::string, std::vector<int>> frames;
        for (Gtk::Widget* child : prefs.GetFixed().get_children())
            if (auto* frame = dynamic_cast<Gtk::Frame*>(child))
            {
                gint x = 0, y = 0;
                // The position belongs to the container's record of the child, not to the frame,
                // so it is read as child properties; the null ends the argument list.
                gtk_container_child_get(GTK_CONTAINER(prefs.GetFixed().gobj()), GTK_WIDGET(frame->gobj()), "x", &x,
                                        "y", &y, nullptr);
                int w = 0, h = 0;
                frame->get_size_request(w, h);
                frames[frame->get_label()] = {x, y, w, h};
            }
        // Looking up a caption that was not found yields an empty vector, so a missing frame fails
        // the comparison and does not crash.
        EXPECT_EQ((std::vector<int>{6, 10, 610, 72}), frames["Default Folder:"]);
        EXPECT_EQ((std::vector<int>{8, 84, 260, 80}), frames["Presentation:"]);
        EXPECT_EQ((std::vector<int>{276, 84, 340, 80}), frames["Other:"]);
        // The label is compared with its raw text, in which the underscore marks the access key. A
        // check box is also a Gtk::Button, so the same cast serves both kinds.
        EXPECT_EQ("Display _Larger Text on Screen", dynamic_cast<Gtk::Button*>(FindControl(view, PD::kLargeTextCheckID))->get_label());
        EXPECT_EQ("Thic_k Graph Trace Lines", dynamic_cast<Gtk::Button*>(FindControl(view, PD::kThickLinesCheckID))->get_label());
        EXPECT_EQ("Enable _Motion Detector Live Readouts",
                  dynamic_cast<Gtk::Button*>(FindControl(view, PD::kMDLiveReadoutsCheckID))->get_label());
        EXPECT_EQ("Auto-_backup", dynamic_cast<Gtk::Button*>(FindControl(view, PD::kAutoSaveCheckID))->get_label());
        EXPECT_EQ("Brows_e...", dynamic_cast<Gtk::Button*>(FindControl(view, PD::kBrowseDefaultFolderID))->get_label());
        // The folder as it is, underscore included; the note hidden, nothing marked.
        EXPECT_EQ("/data/class_3/", ReadText(view, PD::kDefaultFolderTextID));
        // Unlike a raw label, get_text gives the text as displayed, with mnemonic marks removed.
        // Equality here proves that the underscore in the path was not taken for one.
        EXPECT_EQ("/data/class_3/", dynamic_cast<Gtk::Label*>(FindControl(view, PD::kDefaultFolderTextID))->get_text());
        EXPECT_FALSE(FindControl(view, PD::kOverrideNoteID)->get_visible());
        // The note already carries its text while hidden, so visibility and wording are checked
        // apart.
        EXPECT_EQ("* Overridden by global setting", ReadText(view, PD::kOverrideNoteID));
        // Only the five preferences' controls exist.
        for (int id : {PD::kUndoLevelsListID, PD::kFitPrecisionListID, PD::kAutoCurveFitCheckID, PD::kStartupFileCheckID})
            EXPECT_EQ(nullptr, FindControl(view, id)) << id;
        // Help, Cancel, OK from left to right; OK the default.
        const std::vector<Gtk::Widget*> row = ButtonRow(view);
        ASSERT_EQ(3u, row.size());
        EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
        EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
        EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
        // OK is the window's default (a focused button stands in while it has the focus).
        EXPECT_EQ(GTK_WIDGET(row[2]->gobj()), gtk_window_get_default_widget(GTK_WINDOW(view.gobj())));
        // The main window counts the dialog while it is open; the count must be back at 0 after
        // the run.
        EXPECT_EQ(1, GetMainWindow()->GetOpenDialogCount());
        EndWithCancel(view);
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

// Takes a snapshot before the dialog, writes the five wanted changes into it, and compares it with
// the preferences in memory and with those loaded anew. Anything else the dialog changes makes the
// comparison fail.
TEST_F(PrefsView, OKStoresOnlyTheFiveSavesAndAnnouncesAndKeepsTheUndoHistory)
{
    // Runs with the decimal setting off and on, paired with a precision of 1 and 0. Neither has a
    // control in this view, so both combinations must come through OK unchanged.
    for (bool decimal : {false, true})
    {
        GPreferences& p = Prefs();
        p.DefaultFitPrecisionDecimal = decimal;
        p.DefaultFitPrecision = decimal ? 0 : 1;
        p.UndoLevels = 2;
        p.LargeText = false;
        p.ThickGraphLines = false;
        p.EnableMDLiveReadouts = false;
        // This one starts on and the other three start off, so a single click on each tests both
        // directions. The values are set again for each pass because the previous pass stored
        // their opposites.
        p.AutoSaveEnabled = true;
        p.LargeToolbars = false;
        p.StartupFile = true;
        p.MoveTableSelectionDown = true;
        // Gives the history a step to lose; without it the later comparison of counts could hold
        // as 0 against 0.
        fBrain.Get()->RecordComboUndo(L"Step", false, false);
        const uint32_t undoSteps = fBrain.Get()->GetUndoCount();
        ASSERT_GT(undoSteps, 0u);
        std::map<std::string, std::string> expected = PrefsSnapshot(p);
        expected["LargeText"] = "1";
        expected["ThickGraphLines"] = "1";
        expected["EnableMDLiveReadouts"] = "1";
        expected["AutoSaveEnabled"] = "0";
        // The folder is named without a final slash, but the expected preference has one: the
        // dialog has to add it to what the chooser returns.
        const std::string folder = fFolders.Path() + "work_here/runs";
        std::filesystem::create_directories(folder);
        expected["DefaultFolderRef"] = folder + "/";

        // A plain object hung in the application's tree to receive messages, so the announcement
        // has a known receiver.
        Stand* listener = new Stand(kStdTypeData, static_cast<GStdObject*>(fBrain.Get()->GetTemporaryObjects()));
        fBrain.Get()->GetTemporaryObjects()->AppendChild(listener);
        // Cleared after the listener is added and just before the dialog opens, so the log covers
        // what the dialog causes.
        DeliveryLog().clear();
        ScriptedDialogs chooser;
        // The folder is captured by value because the hook stays set after this pass has ended and
        // its locals are gone.
        SetChosenPathHook([folder](const GShownDialog&) { return ConvertUTF8ToWide(folder); });
        OpenPreferences([folder](LXDialog& view) {
            for (int id : {PD::kLargeTextCheckID, PD::kThickLinesCheckID, PD::kMDLiveReadoutsCheckID, PD::kAutoSaveCheckID})
                Click(view, id);
            Click(view, PD::kBrowseDefaultFolderID);
            EXPECT_EQ(folder + "/", ReadText(view, PD::kDefaultFolderTextID));
            EndWithOK(view);
        });
        EXPECT_EQ(expected, PrefsSnapshot(p)) << decimal;
        // The undo levels were not changed, so OK must not shorten or clear the recorded steps.
        EXPECT_EQ(undoSteps, fBrain.Get()->GetUndoCount()) << decimal;
        // The list must hold the listener's id exactly once, so a second announcement or another
        // receiver would fail too.
        EXPECT_EQ(std::vector<uint32_t>{listener->GetID()}, ReceiversOf(kMsgPreferencesChanged)) << decimal;
        // The large toolbar setting was left alone, so its own message must not be sent.
        EXPECT_TRUE(ReceiversOf(kMsgLargeToolbarsChanged).empty());
        // A new object loaded from storage proves that OK saved the values and did not merely
        // change them in memory.
        GPreferences stored;
        stored.LoadPreferences();
        EXPECT_EQ(expected, PrefsSnapshot(stored)) << decimal;
        // Removes the listener, so the second pass again has a single receiver.
        fBrain.Get()->GetTemporaryObjects()->DeleteChildByID(listener->GetID());
    }
}

// A chosen folder shows in the dialog at once but reaches the preferences only through OK. The
// first part covers several choices in a row, the second the two ways of leaving without OK.
TEST_F(PrefsView, TheFolderChoiceCountsOnlyWhenTheDialogEndsWithOK)
{
    GPreferences& p = Prefs();
    p.DefaultFolderRef.SetPath(L"/old/");
    // These are GTK's response codes, -5 for OK and -6 for Cancel: the first two choosers are
    // accepted, the third is cancelled, and further dialogs would get -5.
    ScriptedDialogs answers({-5, -5, -6}, -5);
    std::vector<cppstring> paths = {L"/first/", L"/second_choice", L"/never"};
    size_t asked = 0;
    // Gives the paths in turn and stays on the last: the first call takes index 0, the second
    // index 1, and from the third on index 2. If the cancelled chooser counted, "/never" would
    // appear in the dialog.
    SetChosenPathHook([&](const GShownDialog&) { return paths[std::min(asked++, paths.size() - 1)]; });
    // Browse twice, then cancel the chooser: the last chosen stays.
    OpenPreferences([](LXDialog& view) {
        Click(view, PD::kBrowseDefaultFolderID);
        Click(view, PD::kBrowseDefaultFolderID);
        Click(view, PD::kBrowseDefaultFolderID);
        EXPECT_EQ("/second_choice/", ReadText(view, PD::kDefaultFolderTextID));
        EndWithOK(view);
    });
    // The second path was given without a final slash and is stored with one.
    EXPECT_EQ(L"/second_choice/", p.DefaultFolderRef.GetPath());

    // Browse, then Cancel or the window manager's close: nothing changes.
    for (bool byWindowManager : {false, true})
    {
        ScriptedDialogs chosen;
        SetChosenPathHook([](const GShownDialog&) { return cppstring(L"/elsewhere/"); });
        // Taken after the first part, so the comparison starts from its stored folder. The script
        // then changes both a folder and a check box, and neither may remain.
        const std::map<std::string, std::string> before = PrefsSnapshot(p);
        OpenPreferences([byWindowManager](LXDialog& view) {
            Click(view, PD::kBrowseDefaultFolderID);
            Click(view, PD::kThickLinesCheckID);
            if (byWindowManager)
                CloseByWindowManager(view);
            else
                EndWithCancel(view);
        });
        EXPECT_EQ(before, PrefsSnapshot(p)) << byWindowManager;
    }
}

// A first start: no preferences file yet, the person's documents folder.
class FirstStartPrefsView : public testing::Test
{
protected:
    TempFolder fHome;
    TempFolder fDocuments;
    // The order of these members matters. The variable needs the folder's path, and it must be set
    // before the brain starts, since the brain begins with an empty home folder and the default is
    // worked out from the environment.
    ScopedVariable fDocumentsVariable{"XDG_DOCUMENTS_DIR", fDocuments.Path().c_str()};
    ScopedAppBrain fBrain{fHome.WidePath()};
    LXMenuManager fMenus;
};

// The dialog must show the folder named by the variable without any preference having been set by
// the test.
TEST_F(FirstStartPrefsView, TheDefaultFolderIsThePersonsDocumentsFolder)
{
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        EXPECT_EQ(fDocuments.Path(), ReadText(view, PD::kDefaultFolderTextID));
        EndWithCancel(view);
    });
    fMenus.ActivateHandler("Pref");
    DeliverAllPendingMessages();
    EXPECT_TRUE(ran);
}

// The state is noted inside the script straight after the click, since the dialog is gone by the
// time the script's run is over.
TEST_F(PrefsView, HelpOpensThePreferencesPageAndLeavesTheDialogOpen)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    bool stillOpen = false;
    OpenPreferences([&](LXDialog& view) {
        Click(view, kDialogHelpControl);
        stillOpen = view.get_visible();
        EndWithCancel(view);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"UserPreferences.html"));
}

// A run of a motion detector: its distance column, and calculated columns
// over it, computed row by row or over several rows.
class MotionDetectorReadouts : public PrefsView
{
protected:
    // Builds nine rows of data and three calculated columns. Twice needs one distance for each of
    // its rows, the derivative needs several, and F2 rests on the force and has nothing to do with
    // the distance.
    MotionDetectorReadouts()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        fRun = world->NewDataSet(L"Run 1");
        fRun->Latest = true;
        fTime = AddNamedColumn(fRun, L"Time", {0, 1, 2, 3, 4, 5, 6, 7, 8});
        fDistance = AddNamedColumn(fRun, L"Distance", {1, 2, 3, 4, 5, 6, 7, 8, 9});
        fOther = AddNamedColumn(fRun, L"Force", {1, 1, 1, 1, 1, 1, 1, 1, 1});
        fDouble = fRun->AddNewCalculatedColumn(L"Twice", L"T", cppstring(), L"2*\"Distance\"");
        fVelocity = fRun->AddNewCalculatedColumn(L"Velocity", L"V", cppstring(), L"derivative(\"Distance\", \"Time\")");
        fForceTwice = fRun->AddNewCalculatedColumn(L"F2", L"F", cppstring(), L"2*\"Force\"");
        // Lets the messages queued by the new columns arrive before a test uses them.
        DeliverAllPendingMessages();
    }
    // A derived destructor runs before that of its base, so the brain held by PrefsView still
    // exists while the sensors are removed.
    ~MotionDetectorReadouts() override
    {
        for (GMBLSensor* sensor : fSensors)
            GetMBLBrain(true)->DeleteSensorInChannel(sensor->sourceID, sensor->channelIndex);
        DeliverAllPendingMessages();
    }
    void AttachSensor(GColumn* column, const cppstring& idName)
    {
        // The one name is used both as the sensor's id and as its family, and the column entry
        // ties the sensor to the column by id. The pointer is kept so that the source and channel
        // can be read when the sensor is removed.
        GMBLSensor* sensor = new GMBLSensor();
        sensor->sensorRecord.IDName = idName;
        sensor->sensorRecord.SensorFamily = idName;
        sensor->AddColumnEntry(ColumnEntry{column->GetID(), L""});
        GetMBLBrain(true)->InsertSensor(sensor);
        fSensors.push_back(sensor);
    }
    void SetReadoutsInDialog(bool on)
    {
        OpenPreferences([on](LXDialog& view) {
            // A click reverses the tick, so it is made only when the present state differs from
            // the wanted one. OK follows in either case.
            if (IsTicked(view, PD::kMDLiveReadoutsCheckID) != on)
                Click(view, PD::kMDLiveReadoutsCheckID);
            EndWithOK(view);
        });
    }
    // The flags come back in the order time, distance, force, twice, velocity, twice the force;
    // the expected lists below follow it.
    std::vector<bool> Flags() const
    {
        std::vector<bool> flags;
        for (GColumn* c : {fTime, fDistance, fOther, fDouble, fVelocity, fForceTwice})
            flags.push_back(c->LoadSensorPreferenceFlag());
        return flags;
    }

    GDataSet* fRun = nullptr;
    GColumn *fTime = nullptr, *fDistance = nullptr, *fOther = nullptr, *fDouble = nullptr, *fVelocity = nullptr,
            *fForceTwice = nullptr;
    std::vector<GMBLSensor*> fSensors;
};

// Turning on and turning off are not mirror images. On flags the detector's column and those
// computed from it row by row, while off clears whatever depends on it, including columns that on
// would not have flagged.
TEST_F(MotionDetectorReadouts, OnFlagsThePrimaryAndItsRowByRowColumnsOffClearsEveryDependent)
{
    // Both sensor names must be treated as motion detectors, so the same steps run for each.
    for (const wchar_t* kind : {L"MD", L"USB_MD"})
    {
        SCOPED_TRACE(ConvertWideToUTF8(kind));
        Prefs().EnableMDLiveReadouts = false;
        for (GColumn* c : {fTime, fDistance, fOther, fDouble, fVelocity, fForceTwice})
            c->SetSensorPreferenceFlag(false);
        // The sensor of the previous pass is removed and the list emptied, so one detector is
        // attached at a time and the destructor does not go through removed sensors again.
        for (GMBLSensor* sensor : fSensors)
            GetMBLBrain(true)->DeleteSensorInChannel(sensor->sourceID, sensor->channelIndex);
        fSensors.clear();
        AttachSensor(fDistance, kind);
        // Confirms the difference the test rests on: a velocity value draws on more than one
        // point, a doubled distance on exactly one.
        ASSERT_GT(fVelocity->GetNumDependentPoints(), 1u);
        ASSERT_EQ(1u, fDouble->GetNumDependentPoints());

        Prefs().EnableMDLiveReadouts = false;
        SetReadoutsInDialog(true);
        EXPECT_TRUE(Prefs().EnableMDLiveReadouts);
        // Time, distance, force, twice, velocity, twice the force.
        EXPECT_EQ((std::vector<bool>{false, true, false, true, false, false}), Flags());

        // Off clears every column that depends on the detector, the derivative too.
        fVelocity->SetSensorPreferenceFlag(true);
        // The force does not depend on the detector. It is flagged by hand to show that turning
        // the readouts off leaves it alone, which is why the third flag is still true below.
        fOther->SetSensorPreferenceFlag(true);
        SetReadoutsInDialog(false);
        EXPECT_FALSE(Prefs().EnableMDLiveReadouts);
        EXPECT_EQ((std::vector<bool>{false, false, true, false, false, false}), Flags());
    }
}

// With a sensor of another kind attached, OK still stores the preference, but there is no detector
// column to start from and all six flags stay false.
TEST_F(MotionDetectorReadouts, WithoutAMotionDetectorOnlyThePreferenceChanges)
{
    AttachSensor(fOther, L"DFS");
    Prefs().EnableMDLiveReadouts = false;
    SetReadoutsInDialog(true);
    EXPECT_TRUE(Prefs().EnableMDLiveReadouts);
    EXPECT_EQ((std::vector<bool>(6, false)), Flags());
}
}
