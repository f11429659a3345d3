// The first page at start-up: drawn once the main loop has run until idle,
// without a tick of the 500 ms delivery timer.
#include "tests/gui_mainwindow/MainWindowGuiSupport.h"

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GColor.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXStartup.h"

namespace
{
constexpr unsigned long kPageRGB = 0x3060C0;

class StartupPage : public AppBrainTest
{
protected:
    // The clock stands still: the window's timers never tick.
    StartupPage() : fClock(1000) {}
    ~StartupPage() override
    {
        // The timers are stopped before Destroy, so none is running during the teardown; the drain
        // comes last.
        GetMainWindow()->StopTimers();
        Destroy();
        DrainEvents();
    }

    // As the program starts: the window's timers, the application object
    // given the window, the start-up document posted, then the main loop.
    void Start(const std::vector<std::string>& arguments)
    {
        GetMainWindow()->StartTimers();
        fBrain = new GApplicationBrain(GetMainWindow());
        std::vector<std::string> words = {"kelmora"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // argv points into the strings of words, so that list is complete before the first pointer
        // is taken; a later insertion could move the strings. With one path the count is 2, while
        // argv has 3 entries.
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        PostStartupDocument(int(words.size()), argv.data());
        // words and argv are locals and stay alive through this drain, in which the posted
        // document is handled.
        DrainEvents();
    }

    // Pixels of the current page's canvas near the colour.
    size_t PagePixelsNear(unsigned long rgb) const
    {
        GPage* page = fBrain->GetDocument()->GetCurrentPage();
        // A missing page, canvas or window counts as no pixels, so the caller's minimum fails as
        // an ordinary test result instead of a crash.
        if (page == nullptr || page->GetCanvas() == nullptr || !page->GetCanvas()->is_drawable())
            return 0;
        LXPage* canvas = page->GetCanvas();
        const int width = canvas->get_allocation().get_width();
        const int height = canvas->get_allocation().get_height();
        // With no destination given, GDK allocates a new pixbuf, which this method owns and must
        // release.
        GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, canvas->get_window()->gobj(), nullptr, 0, 0, 0, 0,
                                                       width, height);
        if (shot == nullptr)
            return 0;
        const guchar* pixels = gdk_pixbuf_get_pixels(shot);
        const int stride = gdk_pixbuf_get_rowstride(shot);
        const int channels = gdk_pixbuf_get_n_channels(shot);
        size_t found = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Rows are stepped by the stride, since a pixbuf row may be padded beyond width
                // times channels.
                const guchar* p = pixels + y * stride + x * channels;
                const int dr = int(p[0]) - int((rgb >> 16) & 0xFF);
                const int dg = int(p[1]) - int((rgb >> 8) & 0xFF);
                const int db = int(p[2]) - int(rgb & 0xFF);
                // Squared distance over the three channels, limit 1728. A pixel off by 23 in each
                // channel gives 1587 and counts; one off by 24 in each gives exactly 1728 and does
                // not.
                if (dr * dr + dg * dg + db * db < 3 * 24 * 24)
                    ++found;
            }
        g_object_unref(shot);
        return found;
    }

    // The current page's own colour, 0xRRGGBB.
    unsigned long PageColour() const
    {
        const GColor colour = fBrain->GetDocument()->GetCurrentPage()->GetPageOptions().color;
        // Channels have 16 bits; the upper byte of each is kept, so 0x3030, 0x6060, 0xC0C0 becomes
        // 0x3060C0.
        return (unsigned long)(colour.red >> 8) << 16 | (unsigned long)(colour.green >> 8) << 8 | (colour.blue >> 8);
    }

    ScopedClock fClock;
};

TEST_F(StartupPage, WithNoDocumentTheNewPageIsDrawnAtTheFirstIdleMoment)
{
    Start({});
    // Checked straight after Start: with the clock still, an empty queue means the message was
    // handled inside the drain.
    ASSERT_EQ(GetPendingMessageCount(), 0u) << "the start-up message waits for no timer";
    ASSERT_NE(fBrain->GetDocument()->GetCurrentPage(), nullptr);
    EXPECT_GT(PagePixelsNear(PageColour()), 10000u) << "the new page is drawn in its colour";
}

TEST_F(StartupPage, ADocumentGivenAtStartUpIsReadAndItsPageDrawnAtTheFirstIdleMoment)
{
    TempFolder folder;
    const std::string path = folder.Path() + "Start.kel";
    {
        // The maker application lives only in this block, so it is gone before Start builds the
        // one under test.
        ScopedAppBrain maker;
        GDocument* document = maker.Get()->GetDocument();
        SPageOptions options = document->GetCurrentPage()->GetPageOptions();
        options.color = GColor(0x3030, 0x6060, 0xC0C0);
        document->GetCurrentPage()->SetPageOptions(options);
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name;
        ScriptedDialogs dialogs;
        ASSERT_TRUE(document->DoSaveCurrentFile(0, false, &target, name, true, true));
        // Messages left by the maker would otherwise still be queued at Start.
        DeleteAllPendingMessages();
    }
    OSSetPreferencesHomeFolder(fHome.WidePath());
    Start({path});
    EXPECT_EQ(fBrain->GetDocument()->FileName, L"Start.kel");
    EXPECT_EQ(PageColour(), kPageRGB);
    EXPECT_GT(PagePixelsNear(kPageRGB), 10000u) << "the document's page is drawn in its colour";
}
}   // namespace
