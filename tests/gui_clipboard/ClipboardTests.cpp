// Plain and styled text through the CLIPBOARD selection, checked from this
// program and from another client of the display.
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/gui_clipboard/ClipboardChild.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/UTF8SequenceCases.h"
#include "gui/shell/LXClipboard.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"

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

// Starting the program never takes the CLIPBOARD: what another program
// copied stays there and is what the program pastes.
TEST(ClipboardTest, StartingLeavesWhatAnotherProgramCopied)
{
    const std::string copied = "before start-up \xC2\xB0";
    ClipboardChildResult serving = ServeClipboardTextInAnotherProgram(copied);
    ASSERT_TRUE(serving.finished) << serving.output;
    ClipboardEnvironment::RestartClipboard();
    ASSERT_NE(nullptr, GetClipboard());
    EXPECT_FALSE(GetClipboard()->OwnsClipboard());
    cppstring text;
    EXPECT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(ConvertUTF8ToWide(copied), text);
    ClipboardChildResult pasted = ReadClipboardInAnotherProgram("UTF8_STRING");
    ASSERT_TRUE(pasted.finished);
    EXPECT_EQ("OK:" + copied, pasted.output);

    // Keeping page-object and data-object markup takes nothing either.
    GetClipboard()->SetPageObjects(L"<page objects/>");
    GetClipboard()->SetDataObjects(L"<data objects/>");
    EXPECT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(ConvertUTF8ToWide(copied), text);

    EXPECT_TRUE(OSTextDataToClipboard(L"mine", false));
    EXPECT_TRUE(WaitForServingChild());
    EXPECT_TRUE(GetClipboard()->OwnsClipboard());
}

// Text another program copied is outside text: each sequence of the
// standard is pasted as the strict decoding reads it, the rest of the text
// with it.
TEST(ClipboardTest, TextCopiedInAnotherProgramIsPastedWithOneReplacementPerIllFormedPart)
{
    std::string copied = "copied";
    cppstring expected = L"copied";
    for (const UTF8SequenceCase& c : UTF8SequenceCases())
    {
        copied += "|" + c.bytes;
        expected += L"|" + c.text;
    }
    ClipboardChildResult serving = ServeClipboardTextInAnotherProgram(copied);
    ASSERT_TRUE(serving.finished) << serving.output;
    DrainEvents();
    cppstring text;
    EXPECT_TRUE(OSGetTextClipData(text));
    EXPECT_EQ(expected, text);
    EXPECT_TRUE(OSTextDataToClipboard(L"mine", false));
    EXPECT_TRUE(WaitForServingChild());
}

// Styled text kept before the plain text is copied goes with it, under
// "text/richtext", to this program and to others.
TEST(ClipboardTest, RichTextRoundTrip)
{
    ClipboardEnvironment::RestartClipboard();
    const cppstring styled = L"{\\rtf1 \u00E9 \u20AC}";
    EXPECT_TRUE(OSStyledTextToClipboard(styled, true));
    EXPECT_FALSE(GetClipboard()->OwnsClipboard());
    EXPECT_TRUE(OSTextDataToClipboard(L"plain \u00E9", false));

    EXPECT_TRUE(OSIsStyledTextClipDataAvailable());
    cppstring received = L"unchanged";
    EXPECT_TRUE(OSGetStyledTextClipData(received));
    EXPECT_EQ(styled, received);
    ClipboardChildResult rich = ReadClipboardInAnotherProgram("text/richtext");
    ASSERT_TRUE(rich.finished);
    EXPECT_EQ("OK:" + ConvertWideToUTF8(styled), rich.output);
    ClipboardChildResult plain = ReadClipboardInAnotherProgram("UTF8_STRING");
    ASSERT_TRUE(plain.finished);
    EXPECT_EQ("OK:plain \xC3\xA9", plain.output);

    // Styled text replaced while the program holds the CLIPBOARD is what is served.
    EXPECT_TRUE(OSStyledTextToClipboard(L"{second}", false));
    EXPECT_TRUE(OSGetStyledTextClipData(received));
    EXPECT_EQ(L"{second}", received);
}

// Plain text alone offers no styled text.
TEST(ClipboardTest, PlainTextAloneOffersNoRichText)
{
    ClipboardEnvironment::RestartClipboard();
    EXPECT_TRUE(OSTextDataToClipboard(L"only plain", true));
    EXPECT_FALSE(OSIsStyledTextClipDataAvailable());
    ClipboardChildResult rich = ReadClipboardInAnotherProgram("text/richtext");
    ASSERT_TRUE(rich.finished);
    EXPECT_EQ("NONE", rich.output);
    // Other programs asking for plain text by its older names get it too.
    ClipboardChildResult old = ReadClipboardInAnotherProgram("STRING");
    ASSERT_TRUE(old.finished);
    EXPECT_EQ("OK:only plain", old.output);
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

namespace
{
// A small picture with a different colour in each pixel.
Glib::RefPtr<Gdk::Pixbuf> TestPicture()
{
    Glib::RefPtr<Gdk::Pixbuf> picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            guint8* pixel = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
            pixel[0] = guint8(40 * x + 10);
            pixel[1] = guint8(100 * y + 20);
            pixel[2] = guint8(7 * x + 13 * y);
        }
    return picture;
}

// "r,g,b" of each pixel, row by row.
std::vector<std::string> Pixels(const Glib::RefPtr<Gdk::Pixbuf>& picture)
{
    std::vector<std::string> pixels;
    if (!picture)
        return pixels;
    for (int y = 0; y < picture->get_height(); ++y)
        for (int x = 0; x < picture->get_width(); ++x)
        {
            const guint8* pixel = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
            pixels.push_back(std::to_string(pixel[0]) + "," + std::to_string(pixel[1]) + "," + std::to_string(pixel[2]));
        }
    return pixels;
}

Glib::RefPtr<Gdk::Pixbuf> DecodePicture(const std::string& bytes)
{
    Glib::RefPtr<Gdk::PixbufLoader> loader = Gdk::PixbufLoader::create();
    loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
    loader->close();
    return loader->get_pixbuf();
}
}

// The picture goes on the CLIPBOARD; another program gets it as PNG under
// "PIXMAP" and "image/png", and this program reads it back.
TEST(ClipboardTest, PictureRoundTrip)
{
    ClipboardEnvironment::RestartClipboard();
    const Glib::RefPtr<Gdk::Pixbuf> picture = TestPicture();
    ASSERT_TRUE(OSTextDataToClipboard(L"text before", false));
    GetClipboard()->SetImage(picture);
    EXPECT_TRUE(GetClipboard()->IsImageAvailable());
    EXPECT_FALSE(OSIsTextClipDataAvailable());

    for (const char* target : {"PIXMAP", "image/png"})
    {
        ClipboardChildResult read = ReadClipboardInAnotherProgram(target);
        ASSERT_TRUE(read.finished) << target;
        ASSERT_EQ(read.output.compare(0, 3, "OK:"), 0) << target << ": " << read.output.substr(0, 8);
        EXPECT_EQ(Pixels(DecodePicture(read.output.substr(3))), Pixels(picture)) << target;
    }
    Glib::RefPtr<Gdk::Pixbuf> back = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->wait_for_image();
    EXPECT_EQ(Pixels(back), Pixels(picture));
}

// Page-object and data-object markup stay in this process: another program
// finds nothing of them, and they outlive texts, pictures and clears.
TEST(ClipboardTest, MarkupStaysInTheProcessAndOutlivesOtherCopies)
{
    ClipboardEnvironment::RestartClipboard();
    LXClipboard* clipboard = GetClipboard();
    clipboard->SetPageObjects(L"<first page objects/>");
    clipboard->SetPageObjects(L"<second page objects/>");
    clipboard->SetDataObjects(L"<data objects \u00E9/>");
    EXPECT_FALSE(clipboard->OwnsClipboard());

    ASSERT_TRUE(OSTextDataToClipboard(L"text between", true));
    clipboard->SetImage(TestPicture());
    clipboard->ClearText();
    ClipboardChildResult taken = TakeClipboardInAnotherProgram();
    ASSERT_TRUE(taken.finished);
    DrainEvents();

    EXPECT_TRUE(clipboard->HasPageObjects());
    EXPECT_EQ(clipboard->GetPageObjects(), L"<second page objects/>");
    EXPECT_TRUE(clipboard->HasDataObjects());
    EXPECT_EQ(clipboard->GetDataObjects(), L"<data objects \u00E9/>");
    // ClearText and losing the CLIPBOARD keep the picture too.
    EXPECT_EQ(Pixels(clipboard->GetKeptImage()), Pixels(TestPicture()));
    EXPECT_FALSE(clipboard->OwnsClipboard());
}

// Another program taking the CLIPBOARD empties the kept texts.
TEST(ClipboardTest, LosingTheClipboardEmptiesTheTexts)
{
    ClipboardEnvironment::RestartClipboard();
    ASSERT_TRUE(OSStyledTextToClipboard(L"styled", false));
    ASSERT_TRUE(OSTextDataToClipboard(L"plain", false));
    ClipboardChildResult taken = TakeClipboardInAnotherProgram();
    ASSERT_TRUE(taken.finished);
    DrainEvents();
    EXPECT_FALSE(GetClipboard()->OwnsClipboard());
    EXPECT_EQ("", GetClipboard()->GetKeptText().raw());
    EXPECT_EQ("", GetClipboard()->GetKeptStyledText());
}
