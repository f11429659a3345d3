/*
 * Drives a document together with the real GTK main window and checks the window title, the
 * fitting of pages to the canvas, and the check made before closing. The fixtures build on
 * DocumentTest and use its document. Most closing tests queue answers in a ScriptedDialogs object,
 * call CanCloseDocument, then compare the dialogs shown, the modified flag, the file's bytes and
 * the shut-down count kept by fSources. One closing test shows the real question instead, and a
 * timer callback acts on it from the main loop. Global state such as gDefaultPageRect is put back
 * by the fixture that changes it.
 */
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>
#include <gdk/gdkkeysyms.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/document/DocumentTestSupport.h"
#include "core/drawing/GDrawing.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
// The initialiser registers the environment before main runs the tests. GoogleTest takes
// ownership, so nothing here deletes it.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment);

std::string Title() { return GetMainWindow()->get_title(); }

std::string Narrow(const cppstring& text) { return ConvertWideToUTF8(text); }

// --- The window title ---------------------------------------------------------------

using TitleTest = DocumentTest;

TEST_F(TitleTest, TheTitleFollowsTheModifiedFlagOncePerChange)
{
    // FileName is assigned directly, which leaves the title alone; the refresh comes from a change
    // of the modified flag. With an empty name the title shows the default file name.
    fDocument->FileName = cppstring();
    fDocument->SetModified(true);
    const std::string untitled = Narrow(GetApplicationName() + L" - " + GetStringByKey(L"IDSX_FILE_DEFAULT_NAME"));
    EXPECT_EQ(untitled + "*", Title());

    // The same value again does not refresh: the new name is not shown yet.
    fDocument->FileName = L"Pendulum.cmbl";
    fDocument->SetModified(true);
    EXPECT_EQ(untitled + "*", Title());

    // The flag really changes here, from true to false, so the title is rebuilt and picks up the
    // name assigned earlier.
    fDocument->SetModified(false);
    EXPECT_EQ(Narrow(GetApplicationName() + L" - Pendulum.cmbl"), Title());
    fDocument->SetModified(true);
    EXPECT_EQ(Narrow(GetApplicationName() + L" - Pendulum.cmbl*"), Title());
}

// --- Fitting the pages to the window ------------------------------------------------

class FitTest : public DocumentTest
{
protected:
    // The canvas has to be inside a shown window before Place can use its GDK window, so it is
    // added, shown and the events drained before the page is given the canvas.
    FitTest()
    {
        // Saved before the window is shown, because showing the canvas already fits the pages and
        // changes this global.
        fDefaultRect = gDefaultPageRect;
        GetMainWindow()->AddToVBox(fCanvas);
        GetMainWindow()->show_all();
        DrainEvents();
        fDocument->GetCurrentPage()->SetCanvas(&fCanvas);
    }
    ~FitTest() override
    {
        // The page lets go of the canvas first: fCanvas is a member of this class and is destroyed
        // before the base fixture.
        fDocument->GetCurrentPage()->SetCanvas(nullptr);
        GetMainWindow()->RemoveFromVBox(fCanvas);
        GetMainWindow()->hide();
        DrainEvents();
        // Put back after the events are drained, so that a late resize cannot overwrite the
        // restored value.
        gDefaultPageRect = fDefaultRect;
    }
    // The canvas placement as a configure event gives it.
    void Place(int width, int height)
    {
        GdkEvent* event = gdk_event_new(GDK_CONFIGURE);
        // gdk_event_free drops a reference on the event's window. The extra reference taken here
        // balances that; without it the canvas would lose its own.
        event->configure.window = GDK_WINDOW(g_object_ref(fCanvas.get_window()->gobj()));
        event->configure.send_event = TRUE;
        event->configure.x = 0;
        event->configure.y = 0;
        event->configure.width = width;
        event->configure.height = height;
        // The event is handed straight to the widget and handled before the call returns, so it
        // can be freed on the next line.
        gtk_widget_event(GTK_WIDGET(fCanvas.gobj()), event);
        gdk_event_free(event);
    }

    LXPage fCanvas;
    GRealRect fDefaultRect;
};

void ExpectRect(const GRealRect& expected, const GRealRect& actual)
{
    // The fitted coordinates come from divisions such as 4 / 6, so they are compared within a
    // small tolerance and not exactly.
    EXPECT_NEAR(expected.left, actual.left, 1e-9);
    EXPECT_NEAR(expected.top, actual.top, 1e-9);
    EXPECT_NEAR(expected.right, actual.right, 1e-9);
    EXPECT_NEAR(expected.bottom, actual.bottom, 1e-9);
}

TEST_F(FitTest, EveryPageTakesTheCurrentPagesWidthAndTheWindowsShape)
{
    MakePages(2);
    GPage* first = fDocument->GetPageAt(0);
    GPage* second = fDocument->GetPageAt(1);
    first->SetXBounds(GRealRect(0, 0, 8, 6));
    second->SetXBounds(GRealRect(0, 0, 4, 3));
    TestPageObject* a = AddObject(first, GRealRect(1, 1, 3, 2));
    TestPageObject* b = AddObject(second, GRealRect(1, 1, 2, 2));
    Place(800, 400);

    fDocument->UseEntireWindow();

    // The width of 8 comes from the first page. The canvas is 800 by 400, so the height becomes 8
    // * 400 / 800 = 4, and the second page gets the same rectangle although it was 4 by 3.
    const GRealRect fitted(0, 0, 8, 4);
    ExpectRect(fitted, gDefaultPageRect);
    ExpectRect(fitted, first->GetXBounds());
    ExpectRect(fitted, second->GetXBounds());
    // Each page's objects keep their place relative to their page.
    ExpectRect(GRealRect(1, 1.0 * 4 / 6, 3, 2.0 * 4 / 6), a->GetXBounds());
    // The second page grew from 4 by 3 to 8 by 4, so x is scaled by 2 and y by 4 / 3: the object
    // at (1, 1, 2, 2) moves to (2, 4/3, 4, 8/3). On the first page x keeps its scale and y shrinks
    // by 4 / 6.
    ExpectRect(GRealRect(2, 4.0 / 3, 4, 8.0 / 3), b->GetXBounds());
}

TEST_F(FitTest, AWindowAreaWithoutWidthLeavesThePages)
{
    fDocument->GetCurrentPage()->SetXBounds(GRealRect(0, 0, 8, 6));
    TestPageObject* a = AddObject(fDocument->GetCurrentPage(), GRealRect(1, 1, 3, 2));
    // The canvas fitted the pages when it was shown.
    const GRealRect defaultBefore = gDefaultPageRect;
    // A width of 0 gives no usable ratio of height to width. The fit must then change neither the
    // page, nor its objects, nor the default rectangle.
    Place(0, 400);
    fDocument->UseEntireWindow();
    ExpectRect(GRealRect(0, 0, 8, 6), fDocument->GetCurrentPage()->GetXBounds());
    ExpectRect(GRealRect(1, 1, 3, 2), a->GetXBounds());
    ExpectRect(defaultBefore, gDefaultPageRect);
}

// --- The closing check ----------------------------------------------------------------

enum
{
    // The values are GTK's own response codes, since the scripted answers stand for what a dialog
    // returns. kClosed equals GTK_RESPONSE_DELETE_EVENT, the response to a dialog closed without
    // pressing a button.
    kYes = -8,
    kNo = -9,
    kCancel = -6,
    kClosed = -4
};

class CloseTest : public DocumentTest
{
protected:
    // Every test here starts with an unnamed document. A test that wants a save in place sets both
    // FileName and the path in FileRef.
    CloseTest() { fDocument->FileName = cppstring(); }
    size_t Count(const ScriptedDialogs& dialogs, const wchar_t* kind) const
    {
        size_t n = 0;
        for (const GShownDialog& shown : dialogs.Shown())
            n += shown.kind == kind ? 1 : 0;
        return n;
    }
    TempFolder fFolder;
    // Built from the base fixture's fBrain, which already exists when the members of this class
    // are constructed.
    ShutDownWatch fSources{fBrain.Get()};
};

TEST_F(CloseTest, AnUnchangedDocumentClosesWithoutAQuestion)
{
    ScriptedDialogs dialogs;
    EXPECT_TRUE(fDocument->CanCloseDocument());
    EXPECT_TRUE(dialogs.Shown().empty());
    // Closing shuts the sources down exactly once and ends the live readouts, even when there is
    // nothing to ask.
    EXPECT_EQ(1, fSources.ShutDowns());
    EXPECT_FALSE(fSources.LiveReadoutsRunning());
}

TEST_F(CloseTest, TheQuestionNamesTheDocument)
{
    fDocument->SetModified(true);
    // No means close without saving, so a single answer is enough and the sources are shut down as
    // for an unchanged document.
    ScriptedDialogs dialogs({kNo});
    EXPECT_TRUE(fDocument->CanCloseDocument());
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"AskSaveChanges", dialogs.Shown()[0].kind);
    EXPECT_EQ(GetStringByKey(L"IDSX_SAVE_CHANGES_TO") + fDocument->GetFileNameForDisplay() + L"\"?",
              dialogs.Shown()[0].text);
    EXPECT_EQ(1, fSources.ShutDowns());
    EXPECT_FALSE(fSources.LiveReadoutsRunning());
}

TEST_F(CloseTest, CancelKeepsTheProgramOpen)
{
    fDocument->SetModified(true);
    ScriptedDialogs dialogs({kCancel});
    EXPECT_FALSE(fDocument->CanCloseDocument());
    EXPECT_TRUE(fDocument->Modified);
    // A cancelled question leaves everything running: no shut-down is counted and the live
    // readouts go on.
    EXPECT_EQ(0, fSources.ShutDowns());
    EXPECT_TRUE(fSources.LiveReadoutsRunning());
}

TEST_F(CloseTest, YesOnAnUntitledDocumentAsksForAFileAndACancelStopsClosing)
{
    fDocument->SetModified(true);
    ScriptedDialogs dialogs({kYes, kCancel});
    EXPECT_FALSE(fDocument->CanCloseDocument());
    EXPECT_EQ(1u, Count(dialogs, L"FileChooser"));
    EXPECT_TRUE(fDocument->Modified);
    // Yes already leads to the shut-down, although the cancelled file chooser then refuses the
    // close. This differs from a cancel in the question itself, where the count stays 0.
    EXPECT_EQ(1, fSources.ShutDowns());
    EXPECT_FALSE(fSources.LiveReadoutsRunning());
}

TEST_F(CloseTest, ClosingTheQuestionWithoutAnAnswerIsCancel)
{
    fDocument->SetModified(true);
    // The dialog's closing response is neither Yes nor No, and it must have the same result as
    // kCancel: no chooser, no save, no shut-down.
    ScriptedDialogs dialogs({kClosed});
    EXPECT_FALSE(fDocument->CanCloseDocument());
    EXPECT_EQ(0u, Count(dialogs, L"FileChooser"));
    EXPECT_TRUE(fDocument->Modified);
    EXPECT_EQ(0, fSources.ShutDowns());
    EXPECT_TRUE(fSources.LiveReadoutsRunning());
}

TEST_F(CloseTest, AStationeryFileIsNeverOverwritten)
{
    // A real file with known bytes, so that a save over it would show in the last check.
    const std::string path = fFolder.WriteFile("Template.cmbl", "template");
    fDocument->FileName = L"Template.cmbl";
    fDocument->FileRef.SetPath(ConvertUTF8ToWide(path));
    // The document has a name and a valid path, so this flag alone is what sends the save to the
    // file chooser instead of to that path.
    fDocument->Stationery = true;
    fDocument->SetModified(true);
    ScriptedDialogs dialogs({kYes, kCancel});

    EXPECT_FALSE(fDocument->CanCloseDocument());

    // The question offers the default name, not the template's.
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(cppstring::npos, dialogs.Shown()[0].text.find(L"Template"));
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(GetStringByKey(L"IDSX_FILE_DEFAULT_NAME")));
    EXPECT_EQ(1u, Count(dialogs, L"FileChooser"));
    EXPECT_EQ("template", ReadFileBytes(path));
}

TEST_F(CloseTest, YesSavesANamedDocumentInPlace)
{
    // The file does not exist yet, so finding bytes in it afterwards proves that the save wrote
    // them.
    const std::string path = fFolder.Path() + "Saved.cmbl";
    fDocument->FileName = L"Saved.cmbl";
    fDocument->FileRef.SetPath(ConvertUTF8ToWide(path));
    fDocument->SetModified(true);
    ScriptedDialogs dialogs({kYes});

    EXPECT_TRUE(fDocument->CanCloseDocument());

    EXPECT_EQ(0u, Count(dialogs, L"FileChooser"));
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_FALSE(ReadFileBytes(path).empty());
}

TEST_F(CloseTest, AFailedSaveKeepsTheProgramOpen)
{
    // The folder "missing" is not created, so the save has no place to write and fails. The
    // document must then stay modified and the close be refused.
    const std::string path = fFolder.Path() + "missing/Saved.cmbl";
    fDocument->FileName = L"Saved.cmbl";
    fDocument->FileRef.SetPath(ConvertUTF8ToWide(path));
    fDocument->SetModified(true);
    // Yes, the error box, then the file chooser that follows is cancelled.
    ScriptedDialogs dialogs({kYes, -5, kCancel});

    EXPECT_FALSE(fDocument->CanCloseDocument());
    EXPECT_TRUE(fDocument->Modified);
}

// The save question shown for real: once it is on screen, the person
// presses Escape in it or closes it with the window manager's button.  The
// timer runs until the test removes it.
struct SaveQuestionWork
{
    // Chooses the act: Escape when true, the window manager's close when false.
    bool escape = true;
    std::string text;
    // Set once the act has been sent. It keeps later ticks from sending it again and tells the
    // test that the question did appear.
    bool done = false;
    // Counts the ticks on which the question is still on screen after the act.
    int ticksOpenAfter = 0;
    bool ignored = false;
};

gboolean WorkSaveQuestion(gpointer data)
{
    // Runs on the main loop, also while the dialog's own loop is waiting. It returns TRUE on every
    // path, so the source still exists when the test removes it by its number.
    auto* work = static_cast<SaveQuestionWork*>(data);
    GtkWidget* question = nullptr;
    GList* windows = gtk_window_list_toplevels();
    // A dialog that is not mapped is passed over, because the key event needs a window on screen.
    // The list is freed afterwards but its widgets are not, as they belong to GTK.
    for (GList* window = windows; window != nullptr; window = window->next)
        if (GTK_IS_MESSAGE_DIALOG(window->data) && gtk_widget_get_mapped(GTK_WIDGET(window->data)))
            question = GTK_WIDGET(window->data);
    g_list_free(windows);
    if (question == nullptr)
        return TRUE;
    // Still open well after the person's act: the act was not taken, and
    // the question is answered Cancel so that the test goes on.
    if (work->done)
    {
        // At 50 ms a tick, the 41st tick comes about two seconds after the act. Answering then
        // turns a stuck dialog into a failed check instead of a test that hangs.
        if (++work->ticksOpenAfter > 40)
        {
            work->ignored = true;
            gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
        }
        return TRUE;
    }
    gchar* text = nullptr;
    // g_object_get hands back a new copy of the text, so it is freed once it has been stored in
    // the result.
    g_object_get(question, "text", &text, nullptr);
    work->text = text != nullptr ? text : "";
    g_free(text);
    if (work->escape)
        SendKeyEvent(gtk_widget_get_window(question), GDK_KEY_PRESS, GDK_Escape);
    else
        CloseAsTheWindowManagerDoes(*Glib::wrap(question));
    work->done = true;
    return TRUE;
}

TEST_F(CloseTest, EscapeOrClosingTheSaveQuestionSavesNothingAndClosesNothing)
{
    const std::string path = fFolder.WriteFile("Saved.cmbl", "before");
    fDocument->FileName = L"Saved.cmbl";
    fDocument->FileRef.SetPath(ConvertUTF8ToWide(path));
    // The fixture's start-up messages stay undelivered, as in the other tests.
    DeleteAllPendingMessages();
    LXMenuManager menus;
    GetMainWindow()->show_all();
    ASSERT_TRUE(WaitUntilDrawn(*GetMainWindow())) << "the main window was not shown";
    // Drops what was queued while the window came up, so that the delivery in the loop starts from
    // an empty queue.
    DeleteAllPendingMessages();
    // Ctrl+Q, File > Quit and the main window's close button.
    const std::function<void()> ways[] = {
        [] { SendKeyEvent(GetMainWindow()->get_window()->gobj(), GDK_KEY_PRESS, GDK_q, GDK_CONTROL_MASK); },
        [&menus] { ChooseMenuItem(menus, "FILE", "Quit"); },
        [] { CloseAsTheWindowManagerDoes(*GetMainWindow()); },
    };
    // Two acts times three ways give six passes over the same document, so the shut-down count and
    // the modified flag are set afresh in each.
    for (bool escape : {true, false})
        for (size_t way = 0; way < std::size(ways); ++way)
        {
            SCOPED_TRACE(std::string(escape ? "Escape" : "closed") + " after way " + std::to_string(way));
            fSources.Reset();
            fDocument->SetModified(true);
            SaveQuestionWork work;
            work.escape = escape;
            {
                ScopedRealDialogRuns real;
                const guint source = g_timeout_add(50, WorkSaveQuestion, &work);
                ways[way]();
                // Whatever the chosen way has queued is delivered while the timer still runs, so a
                // question that opens only now is answered too. The timer is removed before work
                // goes out of scope.
                DeliverAllPendingMessages();
                g_source_remove(source);
            }
            // Checked first and fatally: without a question, the untouched file and the zero
            // shut-downs below would prove nothing.
            ASSERT_TRUE(work.done) << "the save question was shown";
            EXPECT_FALSE(work.ignored) << "the question stayed open";
            EXPECT_EQ(Narrow(GetStringByKey(L"IDSX_SAVE_CHANGES_TO") + fDocument->GetFileNameForDisplay() + L"\"?"),
                      work.text);
            EXPECT_EQ("before", ReadFileBytes(path));
            EXPECT_TRUE(fDocument->Modified);
            EXPECT_EQ(0, fSources.ShutDowns());
            EXPECT_TRUE(fSources.LiveReadoutsRunning());
            EXPECT_TRUE(GetMainWindow()->get_visible());
        }
    GetMainWindow()->hide();
    DrainEvents();
}

TEST_F(CloseTest, TheCoordinatorMayRefuse)
{
    fDocument->SetModified(true);
    // The refusal comes before any question, even though the document is modified.
    fCoordinator->refuseClosing = true;
    ScriptedDialogs dialogs;
    EXPECT_FALSE(fDocument->CanCloseDocument());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(0, fSources.ShutDowns());
    EXPECT_TRUE(fSources.LiveReadoutsRunning());
}

// A real run of the watched source with a temperature sensor on it, started
// from the Experiment menu.  The test's coordinator reads the sensor map as
// the program's does at its start; the stopped run's auto-save goes to a
// cache folder of the test's.
TEST_F(CloseTest, ARunningCollectionIsStoppedOnlyWhenTheUserAgrees)
{
    ScopedCacheHome cache(fFolder.Path() + "cache");
    fCoordinator->Initialize();
    // The fixture's start-up messages stay undelivered, as in the other tests.
    DeleteAllPendingMessages();
    LXMenuManager menus;
    auto* source = dynamic_cast<ScriptedSource*>(fSources.Source());
    ASSERT_NE(nullptr, source);
    // The device reports sensor 10 on channel 1, and the coordinator is then given the same
    // channel and number, so the two agree before collection starts.
    source->Device()->SetAutoID(1, 10);
    fCoordinator->ConnectSensorToChannel(source->GetID(), 1, L"TMP", 10, false);
    // A long limit keeps the run from ending by itself before the closing check is made.
    fCoordinator->GetCollectionRecord().SetMaxDuration(1000.0);
    ChooseMenuItem(menus, "EXPR", "Coll");
    // The coordinator and the source each keep their own collecting state, so both are checked
    // before and after the questions.
    ASSERT_TRUE(fCoordinator->GetCollectingFlag());
    ASSERT_TRUE(source->IsCollecting());
    {
        // No to the first question leaves the run going and ends the check there, so no save
        // question follows.
        ScriptedDialogs dialogs({kNo});
        EXPECT_FALSE(fDocument->CanCloseDocument());
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(GetStringByKey(L"IDSX_QUIT_WHILE_COLLECTING"), dialogs.Shown()[0].text);
        EXPECT_TRUE(fCoordinator->GetCollectingFlag());
        EXPECT_TRUE(source->IsCollecting());
    }
    // The stopped run is unsaved data: the save question follows.
    ScriptedDialogs dialogs({kYes, kNo});
    // Yes stops the run and No declines the save, which together allow the close.
    EXPECT_TRUE(fDocument->CanCloseDocument());
    ASSERT_EQ(2u, dialogs.Shown().size());
    EXPECT_EQ(L"AskSaveChanges", dialogs.Shown()[1].kind);
    EXPECT_FALSE(fCoordinator->GetCollectingFlag());
    EXPECT_FALSE(source->IsCollecting());
    EXPECT_EQ(1, fSources.ShutDowns());
    EXPECT_FALSE(fSources.LiveReadoutsRunning());
}
}
