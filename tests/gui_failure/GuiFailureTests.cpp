/*
 * Checks what the message boxes and the error dialog show, what they return for each way of
 * answering, and how a fatal failure ends the process. Dialogs are answered in three ways:
 * ScriptedDialogs supplies answers and records what was shown, InspectingHook examines the built
 * GTK dialog before answering, and DialogDriver lets the dialog really run and acts on it from a
 * timer. The answer hook is one setting for the whole process, so these helpers live in narrow
 * scopes and must not overlap. The fatal cases run in a child process, whose exit status and
 * stderr are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/dialogs/GAppErrorDlg.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GException.h"
#include "core/foundation/GHooks.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GTrace.h"
#include "tests/gui_failure/GuiFailureSupport.h"
#include "gui/dialogs/LXAppErrorDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/strings/StringsTestSupport.h"

namespace
{
// Holds tags and a bare ampersand on purpose: if a box parsed its text as markup, the label's
// plain text would no longer equal this string.
const cppstring kMarkup = L"Keep <b>this</b> & <i>that</i> as it is";

// Calls a box and gives its answer as an int.
typedef std::function<int()> BoxCall;

// Looks at the dialog while the answer hook is asked, then answers.
class InspectingHook
{
public:
    // The inspect function is copied into the hook, but whatever it captures by reference must
    // outlive this object. FindDialog is called at the moment the hook is asked, so it sees the
    // dialog of the box being tested.
    InspectingHook(int answer, std::function<void(const GShownDialog&, GtkDialog*)> inspect)
    {
        SetDialogAnswerHook([answer, inspect](const GShownDialog& shown) {
            inspect(shown, FindDialog());
            return answer;
        });
    }
    ~InspectingHook() { SetDialogAnswerHook(nullptr); }
};

// A set drops the order, so comparisons do not depend on how the action area arranges its buttons.
std::set<int> Responses(const std::vector<DialogButton>& buttons)
{
    std::set<int> responses;
    for (const DialogButton& button : buttons)
        responses.insert(button.response);
    return responses;
}
}

TEST(GuiMessageBox, AnswersMapToResults)
{
    struct Case
    {
        const char* name;
        BoxCall call;
        int answer;
        int expected;
    };
    // The two-way boxes are cast to int so that one table can hold every kind. Closing the window
    // counts as no or cancel, except for the custom box, which returns the raw response: 0 for its
    // first button, 1 for its second, and GTK's delete-event value when closed.
    const Case cases[] = {
        {"YesNo yes", [] { return int(YesNo(L"q")); }, Gtk::RESPONSE_YES, 1},
        {"YesNo no", [] { return int(YesNo(L"q")); }, Gtk::RESPONSE_NO, 0},
        {"YesNo closed", [] { return int(YesNo(L"q")); }, Gtk::RESPONSE_DELETE_EVENT, 0},
        {"OKCancel ok", [] { return int(OKCancel(L"q")); }, Gtk::RESPONSE_OK, 1},
        {"OKCancel cancel", [] { return int(OKCancel(L"q")); }, Gtk::RESPONSE_CANCEL, 0},
        {"OKCancel closed", [] { return int(OKCancel(L"q")); }, Gtk::RESPONSE_DELETE_EVENT, 0},
        {"YesNoCancel yes", [] { return YesNoCancel(L"q"); }, Gtk::RESPONSE_YES, kAnswerYes},
        {"YesNoCancel no", [] { return YesNoCancel(L"q"); }, Gtk::RESPONSE_NO, kAnswerNo},
        {"YesNoCancel cancel", [] { return YesNoCancel(L"q"); }, Gtk::RESPONSE_CANCEL, kAnswerCancel},
        {"YesNoCancel closed", [] { return YesNoCancel(L"q"); }, Gtk::RESPONSE_DELETE_EVENT, kAnswerCancel},
        {"Custom first", [] { return CustomMessageBox(L"T", L"q", {L"A", L"B"}); }, 0, 0},
        {"Custom second", [] { return CustomMessageBox(L"T", L"q", {L"A", L"B"}); }, 1, 1},
        {"Custom closed", [] { return CustomMessageBox(L"T", L"q", {L"A", L"B"}); }, Gtk::RESPONSE_DELETE_EVENT,
         Gtk::RESPONSE_DELETE_EVENT},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so exactly one dialog is expected in its record. The size check
        // is an ASSERT because the next line reads element 0.
        ScriptedDialogs dialogs({c.answer});
        EXPECT_EQ(c.call(), c.expected) << c.name;
        ASSERT_EQ(dialogs.Shown().size(), 1u) << c.name;
        EXPECT_EQ(Narrow(dialogs.Shown()[0].text), "q") << c.name;
    }
    // Each box must have taken itself off the window's count again, including those that were
    // closed without a button.
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

TEST(GuiMessageBox, DialogsAreBuiltWithTheirTypeButtonsAndDefault)
{
    struct Case
    {
        const char* name;
        std::function<void()> call;
        GtkMessageType type;
        std::set<int> responses;
        int defaultResponse;   // 1: none
    };
    const Case cases[] = {
        {"MessageBox", [] { MessageBox(kMarkup); }, GTK_MESSAGE_INFO, {GTK_RESPONSE_OK}, 1},
        {"YesNo", [] { YesNo(kMarkup); }, GTK_MESSAGE_QUESTION, {GTK_RESPONSE_YES, GTK_RESPONSE_NO}, GTK_RESPONSE_YES},
        {"OKCancel", [] { OKCancel(kMarkup); }, GTK_MESSAGE_QUESTION, {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL},
         GTK_RESPONSE_OK},
        {"YesNoCancel", [] { YesNoCancel(kMarkup); }, GTK_MESSAGE_QUESTION,
         {GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_CANCEL}, GTK_RESPONSE_YES},
        {"Custom", [] { CustomMessageBox(L"Title", kMarkup, {L"First", L"Second", L"Third"}); },
         GTK_MESSAGE_QUESTION, {0, 1, 2}, 1},
    };
    for (const Case& c : cases)
    {
        // Shows that the hook really ran; if no dialog were shown, the expectations inside the
        // lambda would be skipped and the case would pass unnoticed. An ASSERT in the lambda
        // leaves only the lambda, not the test.
        bool inspected = false;
        InspectingHook hook(GTK_RESPONSE_DELETE_EVENT, [&](const GShownDialog&, GtkDialog* dialog) {
            inspected = true;
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(GTK_IS_MESSAGE_DIALOG(dialog));
            GtkMessageType type;
            // Starts as TRUE so that the check for FALSE can pass only if the property was really
            // read.
            gboolean markup = TRUE;
            g_object_get(dialog, "message-type", &type, "use-markup", &markup, nullptr);
            EXPECT_EQ(type, c.type) << c.name;
            EXPECT_FALSE(markup) << c.name;
            // The window's title: the program's name, or the box's own.
            const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
            EXPECT_STREQ(title, std::string(c.name) == "Custom" ? "Title" : "Kelmora") << c.name;
            std::vector<DialogLabel> labels = DialogLabels(dialog);
            // The dialog may hold other labels too, so one match is enough. It must carry the full
            // text, tags included, with markup switched off.
            bool literal = std::any_of(labels.begin(), labels.end(), [](const DialogLabel& label) {
                return label.text == Narrow(kMarkup) && !label.useMarkup;
            });
            EXPECT_TRUE(literal) << c.name;
            EXPECT_EQ(Responses(DialogButtons(dialog)), c.responses) << c.name;
            EXPECT_EQ(DefaultResponse(dialog), c.defaultResponse) << c.name;
            EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(GetMainWindow()->gobj()));
            // gtk_dialog_run sets the modal flag itself for the length of a run, so the dialog as
            // built is expected without it.
            EXPECT_FALSE(gtk_window_get_modal(GTK_WINDOW(dialog))) << c.name;
            // The dialog is counted as open by the time the hook is asked, and the count of
            // exactly 1 also shows that the previous case left nothing behind.
            EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 1);
        });
        c.call();
        EXPECT_TRUE(inspected) << c.name;
    }
}

TEST(GuiMessageBox, CustomBoxShowsItsTitleAndButtonTextsInOrder)
{
    InspectingHook hook(1, [](const GShownDialog& shown, GtkDialog* dialog) {
        EXPECT_EQ(Narrow(shown.title), "Auto-save");
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Auto-save");
        std::vector<DialogButton> buttons = DialogButtons(dialog);
        // The action area need not list buttons in the order they were given. Sorting by response
        // restores it, since each custom button answers with its index: 0 is the first text and 1
        // the second.
        std::sort(buttons.begin(), buttons.end(),
                  [](const DialogButton& a, const DialogButton& b) { return a.response < b.response; });
        ASSERT_EQ(buttons.size(), 2u);
        // The wide character U+00E9 must arrive as the two UTF-8 bytes C3 A9.
        EXPECT_EQ(buttons[0].label, "Open \xC3\xA9");
        EXPECT_EQ(buttons[1].label, "Delete");
    });
    EXPECT_EQ(CustomMessageBox(L"Auto-save", L"Found one", {L"Open \x00E9", L"Delete"}), 1);
}

TEST(GuiMessageBox, RealDialogsAnswerTheWindowManagerTheEscapeKeyAndButtons)
{
    struct Case
    {
        const char* name;
        DialogAction action;
        int click;
        BoxCall call;
        int expected;
    };
    // The click column is read only by the kClickResponse rows; the others put 0 there. A custom
    // box without buttons can still be closed through the window manager, and then returns the raw
    // delete-event response.
    const Case cases[] = {
        {"YesNoCancel closed", DialogAction::kWindowManagerClose, 0, [] { return YesNoCancel(L"q"); }, kAnswerCancel},
        {"YesNoCancel Escape", DialogAction::kEscapeKey, 0, [] { return YesNoCancel(L"q"); }, kAnswerCancel},
        {"YesNoCancel No", DialogAction::kClickResponse, GTK_RESPONSE_NO, [] { return YesNoCancel(L"q"); }, kAnswerNo},
        {"YesNo closed", DialogAction::kWindowManagerClose, 0, [] { return int(YesNo(L"q")); }, 0},
        {"OKCancel OK", DialogAction::kClickResponse, GTK_RESPONSE_OK, [] { return int(OKCancel(L"q")); }, 1},
        {"Custom second", DialogAction::kClickResponse, 1,
         [] { return CustomMessageBox(L"T", L"q", {L"A", L"B"}); }, 1},
        {"Custom without buttons closed", DialogAction::kWindowManagerClose, 0,
         [] { return CustomMessageBox(L"T", L"q", {}); }, GTK_RESPONSE_DELETE_EVENT},
    };
    for (const Case& c : cases)
    {
        // Must be constructed before the call, which blocks until the dialog is answered. A driver
        // acts only once, so each case needs its own.
        DialogDriver driver(c.action, c.click);
        EXPECT_EQ(c.call(), c.expected) << c.name;
    }
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

TEST(GuiBadAllocation, TracesAndShowsTheReportThenGoesOn)
{
    ScriptedDialogs dialogs;
    std::wostringstream dump;
    // The trace keeps a pointer to this local stream, so it is reset straight after the call,
    // before the stream goes out of scope. That the test gets that far also shows that the handler
    // returns instead of ending the process.
    SetTraceDumpStream(&dump);
    OSHandleBadAllocObject();
    SetTraceDumpStream(nullptr);
    EXPECT_EQ(Narrow(dump.str()), "GException_Linux OSHandleBadAllocObject(9) : Bad allocation.\n");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(Narrow(dialogs.Shown()[0].text), "Bad Allocation");
}

TEST(GuiAppErrorDialog, LayoutAndButtons)
{
    SAppErrorDlgOptions options{L"Heading with_an underscore", L"Details_here", L"/reports/Error Report.txt"};
    LXAppErrorDlg dialog(options);
    EXPECT_EQ(dialog.get_title(), "Error");
    EXPECT_TRUE(dialog.get_modal());

    int width = 0, height = 0;
    dialog.GetFixed().get_size_request(width, height);
    EXPECT_EQ(width, 508);
    EXPECT_EQ(height, 132);

    Gtk::Label& label = dialog.GetMessageLabel();
    // Heading and details are joined by a newline. The underscores must survive: a label that
    // parsed mnemonics would drop them from its text.
    EXPECT_EQ(label.get_text(), "Heading with_an underscore\nDetails_here");
    EXPECT_TRUE(label.get_line_wrap());
    EXPECT_EQ(label.get_justify(), Gtk::JUSTIFY_LEFT);
    label.get_size_request(width, height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 98);
    gint x = 0, y = 0;
    // The position is a child property of the GtkFixed container, not of the label, so it is read
    // through the container.
    gtk_container_child_get(GTK_CONTAINER(dialog.GetFixed().gobj()), GTK_WIDGET(label.gobj()), "x", &x, "y", &y,
                            nullptr);
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 16);

    Gtk::Button& report = dialog.GetReportButton();
    EXPECT_EQ(report.get_label(), "Send Error Report to Talbrix");
    EXPECT_TRUE(report.get_use_underline());
    report.get_size_request(width, height);
    EXPECT_EQ(width, 202);
    EXPECT_EQ(height, 28);
    Gtk::Button& ok = dialog.GetOKButton();
    // For a stock button the label is the stock id; the visible text comes from the toolkit.
    EXPECT_EQ(ok.get_label(), "gtk-ok");
    EXPECT_TRUE(ok.get_use_stock());
    EXPECT_TRUE(ok.has_default());
    EXPECT_EQ(report.get_parent(), dialog.get_action_area());
    EXPECT_EQ(ok.get_parent(), dialog.get_action_area());

    // The report button opens the location each time and leaves the dialog open.
    std::vector<cppstring> opened;
    // The hook captures a local vector by reference, so it has to be cleared before the test ends.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    // 0 stands for no response yet, as GTK's own responses are negative. It must still be 0 after
    // two clicks on the report button and change only with OK.
    int response = 0;
    dialog.signal_response().connect([&](int r) { response = r; });
    report.clicked();
    report.clicked();
    SetOpenURLHook(nullptr);
    // Two clicks give two identical entries, and the space in the path is passed on unescaped.
    EXPECT_EQ(opened, (std::vector<cppstring>(2, L"/reports/Error Report.txt")));
    EXPECT_EQ(response, 0);
    ok.clicked();
    EXPECT_EQ(response, Gtk::RESPONSE_OK);
}

TEST(GuiAppErrorDialog, RunsModallyAndAnswersOKOnlyForTheOKButton)
{
    // Each block below ends its helper before the next one starts: a driver works with no answer
    // hook set, while ScriptedDialogs answers in place of a real run.
    SAppErrorDlgOptions options{L"Heading", L"", L"/reports/ErrorReport.txt"};
    {
        DialogDriver driver(DialogAction::kClickLabel, std::string("gtk-ok"));
        EXPECT_TRUE(OSAppErrorDialog(options));
    }
    {
        DialogDriver driver(DialogAction::kWindowManagerClose);
        EXPECT_FALSE(OSAppErrorDialog(options));
    }
    {
        ScriptedDialogs dialogs({Gtk::RESPONSE_OK});
        EXPECT_TRUE(OSAppErrorDialog(options));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        // With empty details the separating newline stays, so the text is "Heading" plus a line
        // break.
        EXPECT_EQ(Narrow(dialogs.Shown()[0].text), "Heading\n");
        EXPECT_EQ(Narrow(dialogs.Shown()[0].detail), "/reports/ErrorReport.txt");
    }
}

TEST(GuiFailureDeathTest, MissingKeyShowsTheMessageWritesTheReportAndEnds)
{
    // In this style the child starts the test program again instead of continuing from a bare
    // fork, which is unreliable once a process has several threads. The lines before EXPECT_EXIT
    // therefore run in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StringsFolder strings(StringsFolder::Shipped{});
    // The child leaves through process exit, which skips the destructors of locals, so the strings
    // folder is handed to RemoveAtProcessExit. The pattern also fixes the order: first the message
    // box about the key, then the error dialog, then the contents of its report.
    EXPECT_EXIT(
        {
            RemoveAtProcessExit(strings);
            SetDialogAnswerHook([](const GShownDialog& shown) {
                // The parent can match only the child's stderr, so the hook prints what each
                // dialog would have shown.
                std::fprintf(stderr, "SHOWN %s: %s\n", Narrow(shown.kind).c_str(), Narrow(shown.text).c_str());
                // For this kind the detail is the path of the report, which is read back here so
                // that its contents can be matched too.
                if (shown.kind == L"AppError")
                    std::fprintf(stderr, "REPORT %s\n", ReadFileBytes(Narrow(shown.detail)).c_str());
                return int(Gtk::RESPONSE_OK);
            });
            GetStringByKey(L"IDSX_NO_SUCH_KEY");
        },
        testing::ExitedWithCode(kAssertExitStatus),
        "SHOWN MessageBox: Error finding text string for: IDSX_NO_SUCH_KEY\nSupport Folder: [^\n]*/Support/\n"
        "Your installation support files may need to be updated.\n"
        "SHOWN AppError: Kelmora has met an internal error.*"
        "REPORT Kelmora error report.*Source file: GStringTable\r\nFunction: GetStringByKey\r\n");
}

TEST(GuiFailureDeathTest, FailureOnAWorkerThreadBuildsNoWindow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StringsFolder strings(StringsFolder::Shipped{});
    // No hook or driver is set, so nothing would answer a window if one opened. The child must
    // still reach the assert exit status, with the worker's message on stderr.
    EXPECT_EXIT(
        {
            RemoveAtProcessExit(strings);
            std::thread([] { OSAssert(false, "GWorker", "Run", 3, L"in a worker"); }).join();
        },
        testing::ExitedWithCode(kAssertExitStatus), "Kelmora has met an internal error.*Message: in a worker");
}
