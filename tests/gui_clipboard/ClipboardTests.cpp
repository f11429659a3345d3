// Plain and styled text through the CLIPBOARD selection, checked from this
// program and from another client of the display.
#include <gtest/gtest.h>

#include "GGLib.h"
#include <gtkmm.h>

#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ClipboardChild.h"
#include "GTextUtils.h"
#include "KelmoraTestSupport.h"
#include "LXClipboard.h"
#include "GtkTestSupport.h"
#include "LXMainWindow.h"

// Full stacks let the leak suppressions see through GLib.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace
{
// A display of the test's own, so that test programs running side by side do
// not take the CLIPBOARD from each other.  Without Xvfb the given display is used.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        gchar* server = g_find_program_in_path("Xvfb");
        if (server == nullptr)
            return;
        gchar* argv[] = {server, const_cast<gchar*>("-displayfd"), const_cast<gchar*>("1"),
                         const_cast<gchar*>("-nolisten"), const_cast<gchar*>("tcp"), nullptr};
        int out = -1;
        bool started = g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, EndWithThisProgram,
                                                nullptr, &fPid, nullptr, &out, nullptr, nullptr);
        g_free(server);
        if (!started)
            return;
        // The server writes its display number once it accepts clients.
        std::string number;
        char c;
        while (read(out, &c, 1) == 1 && c != '\n')
            number += c;
        close(out);
        if (number.empty())
            return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~PrivateDisplay()
    {
        if (fPid == 0)
            return;
        kill(fPid, SIGTERM);
        int status = 0;
        waitpid(fPid, &status, 0);
        g_spawn_close_pid(fPid);
    }

private:
    // Runs in the server's process: it ends when this test program ends, however that happens.
    static void EndWithThisProgram(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

    GPid fPid = 0;
};

// The toolkit, the main window and the clipboard object for the whole run, as
// start-up makes them.
class ClipboardEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        fDisplay = new PrivateDisplay;
        StartToolkitForTests();
        fWindow = new LXMainWindow;
        fClipboard = new LXClipboard;
    }
    void TearDown() override
    {
        delete fClipboard;
        delete fWindow;
        // No toolkit call follows: the display can go.
        delete fDisplay;
    }

    // The clipboard object made anew, as start-up makes it, after the toolkit
    // has heard what other programs did with the CLIPBOARD.
    static void RestartClipboard()
    {
        DrainEvents();
        delete fClipboard;
        fClipboard = new LXClipboard;
        DrainEvents();
    }

private:
    PrivateDisplay* fDisplay = nullptr;
    LXMainWindow* fWindow = nullptr;
    static LXClipboard* fClipboard;
};
LXClipboard* ClipboardEnvironment::fClipboard = nullptr;
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new ClipboardEnvironment);

const cppstring kText = L"Temp \u00B0C\t\u00B5s \u03C0 \u20AC \U0001F600\nline 2";
}

// Right after start-up the program answers with its own targets, served
// from what the clipboard object keeps.
TEST(ClipboardTest, OwnTargetsServeTheKeptTexts)
{
    ClipboardEnvironment::RestartClipboard();
    ASSERT_NE(nullptr, GetClipboard());
    EXPECT_TRUE(OSStyledTextToClipboard(L"{\\rtf1 \u00E9}", false));
    EXPECT_EQ("{\\rtf1 \xC3\xA9}", GetClipboard()->GetKeptStyledText());

    EXPECT_TRUE(OSIsStyledTextClipDataAvailable());
    ClipboardChildResult styled = ReadClipboardInAnotherProgram("text/richtext");
    ASSERT_TRUE(styled.finished);
    EXPECT_EQ("OK:{\\rtf1 \xC3\xA9}", styled.output);
    cppstring received = L"unchanged";
    EXPECT_TRUE(OSGetStyledTextClipData(received));
    EXPECT_EQ(L"{\\rtf1 \u00E9}", received);

    // The plain text is empty: another program pasting gets empty text.
    ClipboardChildResult plain = ReadClipboardInAnotherProgram("UTF8_STRING");
    ASSERT_TRUE(plain.finished);
    EXPECT_EQ("OK:", plain.output);
}

TEST(ClipboardTest, TextRoundTripInThisProgram)
{
    EXPECT_TRUE(OSTextDataToClipboard(kText, true));
    EXPECT_TRUE(OSIsTextClipDataAvailable());
    cppstring text = L"old";
    EXPECT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(kText, text);
}

TEST(ClipboardTest, AnotherProgramPastesTheText)
{
    ASSERT_TRUE(OSTextDataToClipboard(kText, false));
    ClipboardChildResult pasted = ReadClipboardInAnotherProgram("UTF8_STRING");
    ASSERT_TRUE(pasted.finished);
    EXPECT_EQ("OK:" + ConvertWideToUTF8(kText), pasted.output);
}

TEST(ClipboardTest, TextCopiedInAnotherProgramIsRead)
{
    const std::string copied = "copied \xE2\x82\xAC elsewhere";
    ClipboardChildResult serving = ServeClipboardTextInAnotherProgram(copied);
    ASSERT_TRUE(serving.finished) << serving.output;
    EXPECT_TRUE(OSIsTextClipDataAvailable());
    EXPECT_FALSE(OSIsStyledTextClipDataAvailable());
    cppstring text;
    EXPECT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(ConvertUTF8ToWide(copied), text);

    // Keeping styled text does not take the CLIPBOARD from the other program.
    EXPECT_TRUE(OSStyledTextToClipboard(L"styled", true));
    EXPECT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(ConvertUTF8ToWide(copied), text);

    // Copying here takes it back; the other program then ends.
    EXPECT_TRUE(OSTextDataToClipboard(L"mine", false));
    EXPECT_TRUE(WaitForServingChild());
    EXPECT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(L"mine", text);
}

TEST(ClipboardTest, EmptyClipboard)
{
    ClipboardChildResult taken = TakeClipboardInAnotherProgram();
    ASSERT_TRUE(taken.finished);
    ASSERT_EQ("READY\n", taken.output);

    EXPECT_FALSE(OSIsTextClipDataAvailable());
    EXPECT_FALSE(OSIsStyledTextClipDataAvailable());
    cppstring text = L"old";
    EXPECT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(L"", text);
    cppstring styled = L"unchanged";
    EXPECT_TRUE(OSGetStyledTextClipData(styled));
    EXPECT_EQ(L"unchanged", styled);
}

TEST(ClipboardTest, ClearFirstDropsTheKeptTexts)
{
    ASSERT_TRUE(OSStyledTextToClipboard(L"styled", false));
    ASSERT_TRUE(OSTextDataToClipboard(L"plain", true));
    EXPECT_EQ("", GetClipboard()->GetKeptStyledText());
    EXPECT_EQ("plain", GetClipboard()->GetKeptText().raw());
    GetClipboard()->ClearText();
    EXPECT_EQ("", GetClipboard()->GetKeptText().raw());
}
