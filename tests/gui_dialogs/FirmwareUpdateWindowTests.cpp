// The firmware-update window under the display: its layout, the slots the
// rows fill with the scroll bar for more than four, the bars drawn from step
// and range, and the coordinator's window from the first added device to OK
// after the end of the run.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GFirmwareUpdateDlg.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXFirmwareUpdateDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/FirmwareUpdateSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace firmware_update_window
{
using F = GFirmwareUpdateDlg;

// Tests the update window at two levels. The first fixture feeds rows straight into the dialog's
// logic and reads back texts, visibility, scroll range and painted pixels. The second goes through
// the coordinator, whose updates run on threads that scripted sources hold back until a test
// releases them. There a test starts an update, sends the status tick by hand to bring its news
// into the window, and ends it. Rows are matched by source id all the way, so a changed row
// replaces the one with the same source.
GFirmwareUpdateRow Row(uint32_t source, int32_t step, int32_t range, const cppstring& headline,
                       const cppstring& status)
{
    GFirmwareUpdateRow row;
    row.source = source;
    row.step = step;
    row.range = range;
    row.headline = headline;
    row.statusText = status;
    return row;
}

// Null for a missing control and for one of another class, so a check against null also checks the
// kind of control.
template <class Widget> Widget* Control(LXDialog& view, int id) { return dynamic_cast<Widget*>(view.GetControl(id)); }

// The pixels of the left and the right eighth of a shown bar (its centre,
// where its text stands, left out), three bytes each.
struct BarEnds
{
    // Both lists are filled in step and have equal length, or are both empty when no picture could
    // be taken.
    std::vector<guchar> left, right;
};
BarEnds BarPixels(Gtk::ProgressBar& bar)
{
    // Once the window has drawn itself, as the person's screen shows it.
    EXPECT_TRUE(WaitUntilDrawn(bar)) << "the window was not shown";
    BarEnds ends;
    const Gtk::Allocation a = bar.get_allocation();
    // From the top-level window: the fixed area may have a window of its own.
    Gtk::Widget* top = bar.get_toplevel();
    // The bar's corner is turned into coordinates of the top-level window, since that is the
    // window the picture is taken from.
    int x0 = 0, y0 = 0;
    if (!bar.translate_coordinates(*top, 0, 0, x0, y0))
        return ends;
    GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, top->get_window()->gobj(), nullptr, x0, y0, 0, 0,
                                                   a.get_width(), a.get_height());
    if (shot == nullptr)
        return ends;
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    // In a bar 234 wide an eighth is 29, so the left end covers columns 4 to 28. The right end is
    // its mirror image, columns 229 down to 205.
    const int eighth = a.get_width() / 8;
    // Four pixels are left out along the edges, which keeps the outermost pixels of the frame out
    // of the comparison.
    for (int y = 4; y < a.get_height() - 4; ++y)
        for (int x = 4; x < eighth; ++x)
            for (int c = 0; c < 3; ++c)
            {
                // A row of the picture may be padded and a pixel may have a fourth byte, so the
                // offset uses the stride and the channel count, while only three bytes are copied.
                ends.left.push_back(pixels[y * stride + x * channels + c]);
                ends.right.push_back(pixels[y * stride + (a.get_width() - 1 - x) * channels + c]);
            }
    // The pixels belong to the picture, so it is released only after they have been copied.
    g_object_unref(shot);
    return ends;
}

class FirmwareUpdateWindow : public testing::Test
{
protected:
    // The window is shown for every test, as visibility and painting are read from the live
    // window.
    FirmwareUpdateWindow() { fView.show(); }
    F& Logic() { return fView.GetLogic(); }
    bool Visible(int id) { return fView.GetControl(id)->get_visible(); }
    cppstring Text(int id)
    {
        cppstring text;
        OSGetControlText(fView.GetPlatformWindow(), id, &text);
        return text;
    }
    // Row i gets source 100 + i and step i of 10, while its texts count from one. Source 103 is
    // therefore the row headed "Head 4".
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            Logic().AddRow(Row(uint32_t(100 + i), i, 10, L"Head " + std::to_wstring(i + 1),
                               L"Info " + std::to_wstring(i + 1)));
    }
    // Refreshes through a changed row, as the coordinator's tick does.
    void Touch(uint32_t source)
    {
        // The row is handed back with its values unchanged, so the refresh is the only effect. A
        // source that is not in the list does nothing.
        for (const GFirmwareUpdateRow& row : Logic().GetRows())
            if (row.source == source)
            {
                Logic().CopyStatusRows(row);
                return;
            }
    }

    // Declared before the view, so it is built first and destroyed last, and the view lives wholly
    // within it.
    ScopedAppBrain fBrain;
    LXFirmwareUpdateDlg fView;
};

TEST_F(FirmwareUpdateWindow, TheLayoutOfTheWindow)
{
    EXPECT_EQ(fView.get_title(), "Updating Device Operating Systems");
    int width = 0, height = 0;
    fView.GetFixed().get_size_request(width, height);
    EXPECT_EQ(width, 610);
    EXPECT_EQ(height, 204);
    // Each slot has three controls with ids that run in step: headline from 2071, bar from 2066,
    // status text from 2061. The third slot is thus 2073, 2068 and 2063, and the scroll bar is
    // 2070.
    const std::vector<PlacedControl> placed = {
        {2071, 14, 14, 554, 16},  {2066, 16, 34, 234, 22},  {2061, 254, 36, 320, 16},
        {2072, 14, 60, 554, 16},  {2067, 16, 78, 234, 22},  {2062, 254, 80, 320, 16},
        {2073, 14, 106, 554, 16}, {2068, 16, 126, 234, 22}, {2063, 254, 128, 320, 16},
        {2074, 14, 152, 554, 16}, {2069, 16, 174, 234, 22}, {2064, 254, 176, 320, 16},
        {2070, 576, 34, 20, 162},
    };
    for (const PlacedControl& p : placed)
        ExpectPlaced(fView, p);
    // Until a refresh fills the slots, the controls show these starting texts.
    EXPECT_EQ(Text(2071), L"runtime Status 1");
    EXPECT_EQ(Text(2064), L"runtime Info 4");
    for (int id : {2061, 2071})
    {
        auto* label = Control<Gtk::Label>(fView, id);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->get_line_wrap());
    }
    EXPECT_NE(Control<Gtk::VScrollbar>(fView, 2070), nullptr);
    // OK is stock, disabled at first; the window counts as an open dialog.
    auto* ok = Control<Gtk::Button>(fView, kDialogOKControl);
    ASSERT_NE(ok, nullptr);
    // A stock button returns its stock id as the label, not the words on the screen.
    EXPECT_EQ(ok->get_label(), "gtk-ok");
    EXPECT_FALSE(ok->is_sensitive());
    EXPECT_GE(GetMainWindow()->GetOpenDialogCount(), 1);
}

TEST_F(FirmwareUpdateWindow, OneRowFillsTheFirstSlotOnly)
{
    Fill(1);
    Touch(100);
    EXPECT_TRUE(Visible(2071));
    EXPECT_TRUE(Visible(2066));
    EXPECT_TRUE(Visible(2061));
    EXPECT_EQ(Text(2071), L"Head 1");
    EXPECT_EQ(Text(2061), L"Info 1");
    // All three controls of an unused slot must go, not just its headline.
    for (int slot = 1; slot < 4; ++slot)
    {
        EXPECT_FALSE(Visible(2071 + slot)) << slot;
        EXPECT_FALSE(Visible(2066 + slot)) << slot;
        EXPECT_FALSE(Visible(2061 + slot)) << slot;
    }
    EXPECT_FALSE(Visible(2070));
    // Starts at a value the bar cannot have, so a 0 proves that the position was really read.
    int position = -1;
    OSGetScrollPosition(fView.GetPlatformWindow(), 2070, &position);
    EXPECT_EQ(position, 0);
}

TEST_F(FirmwareUpdateWindow, FourRowsFillEverySlotWithoutAScrollBar)
{
    Fill(4);
    Touch(103);
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_TRUE(Visible(2071 + slot)) << slot;
        EXPECT_EQ(Text(2071 + slot), L"Head " + std::to_wstring(slot + 1));
    }
    EXPECT_FALSE(Visible(2070));
}

TEST_F(FirmwareUpdateWindow, SixRowsAtScrollPositionTwoShowTheThirdToTheSixth)
{
    Fill(6);
    Touch(100);
    EXPECT_TRUE(Visible(2070));
    int min = -1, max = -1, page = -1;
    OSGetScrollRange(fView.GetPlatformWindow(), 2070, &min, &max, &page);
    EXPECT_EQ(min, 0);
    // The range ends at the row count less the four slots, 6 - 4 = 2, so the last position still
    // fills every slot.
    EXPECT_EQ(max, 2);
    // The bar moved by the person: nothing is refreshed until a row changes.
    Control<Gtk::VScrollbar>(fView, 2070)->set_value(2);
    EXPECT_EQ(Text(2071), L"Head 1");
    // One changed row refreshes all the slots. At position 2 the first slot takes row index 2,
    // headed "Head 3", and the fourth takes index 5, headed "Head 6".
    Touch(104);
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(Text(2071 + slot), L"Head " + std::to_wstring(slot + 3)) << slot;
        EXPECT_EQ(Text(2061 + slot), L"Info " + std::to_wstring(slot + 3)) << slot;
    }
}

TEST_F(FirmwareUpdateWindow, TheBarShowsStepOverRangeWithTheStepAsItsText)
{
    struct Case
    {
        int32_t step, range;
        double fraction;
        const char* text;
    };
    // The fraction is held within 0 and 1, so 150 of 100 gives 1.0, and a range of 0 gives 0.0
    // with no division. The text is the bare step, even where it lies above the range.
    const std::vector<Case> cases = {
        {50, 100, 0.5, "50"}, {150, 100, 1.0, "150"}, {5, 0, 0.0, "5"}, {0, 100, 0.0, "0"}, {100, 100, 1.0, "100"},
    };
    Logic().AddRow(Row(7, 0, 100, L"h", L"s"));
    auto* bar = Control<Gtk::ProgressBar>(fView, 2066);
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases)
    {
        Logic().CopyStatusRows(Row(7, c.step, c.range, L"h", L"s"));
        EXPECT_DOUBLE_EQ(bar->get_fraction(), c.fraction) << c.step << "/" << c.range;
        EXPECT_EQ(bar->get_text(), c.text);
    }
}

TEST_F(FirmwareUpdateWindow, TheBarsArePaintedFromTheirFraction)
{
    Logic().AddRow(Row(7, 0, 100, L"h", L"s"));
    // Brings the row into its slot at step 0, the empty bar that the later pictures are compared
    // with.
    Touch(7);
    auto* bar = Control<Gtk::ProgressBar>(fView, 2066);
    const BarEnds empty = BarPixels(*bar);
    // Two empty pictures would count as equal, so the test goes no further without pixels.
    ASSERT_FALSE(empty.left.empty());
    // Range 0: an empty bar, drawn as one at step 0.
    Logic().CopyStatusRows(Row(7, 40, 0, L"h", L"s"));
    const BarEnds zeroRange = BarPixels(*bar);
    EXPECT_EQ(DifferingPixels(zeroRange.left, empty.left), 0u);
    EXPECT_EQ(DifferingPixels(zeroRange.right, empty.right), 0u);
    // Half: the left end filled, the right end not.
    Logic().CopyStatusRows(Row(7, 50, 100, L"h", L"s"));
    const BarEnds half = BarPixels(*bar);
    // The list has three bytes to a pixel, so a sixth of its length is half as many as it has
    // pixels.
    EXPECT_GT(DifferingPixels(half.left, empty.left), empty.left.size() / 6);
    EXPECT_EQ(DifferingPixels(half.right, empty.right), 0u);
    // Above the range: full.
    Logic().CopyStatusRows(Row(7, 500, 100, L"h", L"s"));
    const BarEnds full = BarPixels(*bar);
    // The left end was already filled at one half, so only the right end may change.
    EXPECT_EQ(DifferingPixels(full.left, half.left), 0u);
    EXPECT_GT(DifferingPixels(full.right, empty.right), empty.right.size() / 6);
}

TEST_F(FirmwareUpdateWindow, ARowOfAnUnknownSourceChangesNothing)
{
    Fill(1);
    Touch(100);
    // Marked so that a refresh would show.
    OSSetControlText(fView.GetPlatformWindow(), 2071, L"marker");
    Logic().CopyStatusRows(Row(999, 5, 10, L"other", L"other"));
    EXPECT_EQ(Text(2071), L"marker");
    // The unknown row is not added either; the list keeps its one row as it was.
    EXPECT_EQ(Logic().GetRows().size(), 1u);
    EXPECT_EQ(Logic().GetRows()[0].headline, L"Head 1");
}

TEST_F(FirmwareUpdateWindow, ALongHeadlineWrapsWithinItsWidth)
{
    cppstring words;
    // Forty times ten characters, far more than fits on one line of the label.
    for (int i = 0; i < 40; ++i)
        words += L"operating ";
    Logic().AddRow(Row(7, 1, 2, words, L"s"));
    Touch(7);
    DrainEvents();
    auto* label = Control<Gtk::Label>(fView, 2071);
    Glib::RefPtr<Pango::Layout> layout = label->get_layout();
    ASSERT_TRUE(bool(layout));
    EXPECT_GT(layout->get_line_count(), 1);
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    // 554 is the width given to the headline in the layout.
    EXPECT_LE(width, 554);
}

TEST_F(FirmwareUpdateWindow, HelpOpensTheUpdatePage)
{
    // The table entry is checked by itself first, so a wrong page name can be told from a Help
    // call that opens nothing.
    EXPECT_EQ(gHelpPages[F::kHelpPage], L"OSUpdate.html");
    cppstring opened;
    SetOpenURLHook([&opened](const cppstring& url) {
        opened = url;
        return 1;
    });
    Logic().OnHelp();
    SetOpenURLHook(nullptr);
    EXPECT_NE(opened.find(L"OSUpdate.html"), cppstring::npos) << opened;
}

// The coordinator's window over updates of scripted sources.
class CoordinatorWindow : public testing::Test
{
protected:
    // Messages left waiting by an earlier test are dropped, so that none of them reaches this
    // coordinator.
    CoordinatorWindow() : fCoordinator(fBrain.Get()->GetMBLBrain()) { DeleteAllPendingMessages(); }
    ~CoordinatorWindow() override
    {
        // A test may end with updates still held back, so every source is released and its thread
        // waited for. Only then may the window and the sources go, as a running updater still
        // writes to its source.
        for (UpdatableTestSource* source : fSources)
        {
            source->script.release = true;
            WaitForFirmwareThread(source);
            source->FinishFirmwareUpdate();
        }
        fCoordinator->UpdateFirmwareStatusRows();
        fCoordinator->OSDestroyFirmwareUpdateWindow();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        // This switch and the window setting outlive the fixture, so both are put back for the
        // next test.
        gMessageDeliveryEnabled = true;
        DeleteAllPendingMessages();
        if (GPreferences* prefs = GetAppPrefs())
            prefs->FirmwareWindowSetting = 3;
    }
    UpdatableTestSource* AddSource()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        // The count of sources so far makes each port name different: fwwin0, then fwwin1.
        auto* source = new UpdatableTestSource(server, L"/dev/fwwin" + std::to_wstring(fSources.size()));
        source->SetVersionNumber(6.05);
        // Holds the update back until release is set, so a test can look at the window while the
        // update is surely still running.
        source->script.gated = true;
        server->AddSource(source);
        // These are plain pointers for the fixture's use. The sources are deleted through the
        // server, so nothing may use the list after that.
        fSources.push_back(source);
        return source;
    }
    // The requested source's update, its entry preselected and the choice
    // confirmed.
    void Start(UpdatableTestSource* source)
    {
        ScriptedDialogs ok;
        // False is the expected answer even though the update starts. A failure here leaves only
        // this helper and not the test, so the tests check View() before they use it.
        ASSERT_FALSE(fCoordinator->UpdateFirmware(source->GetID(), true));
    }
    void End(UpdatableTestSource* source)
    {
        // The order matters: without the release the held thread would not end, and the wait would
        // not return.
        source->script.release = true;
        WaitForFirmwareThread(source);
        source->FinishFirmwareUpdate();
    }
    LXFirmwareUpdateDlg* View()
    {
        void* window = fCoordinator->GetFirmwareUpdateWindow();
        // Null once the coordinator has no window, which the tests use to see that it is gone.
        return window != nullptr ? static_cast<LXFirmwareUpdateDlg*>(LXDialog::FromPlatformWindow(window)) : nullptr;
    }
    bool OKEnabled()
    {
        bool enabled = false;
        OSIsControlEnabled(fCoordinator->GetFirmwareUpdateWindow(), kDialogOKControl, &enabled);
        return enabled;
    }

    ScopedAppBrain fBrain;
    GMBLBrain* fCoordinator;
    std::vector<UpdatableTestSource*> fSources;
};

TEST_F(CoordinatorWindow, OneDeviceFromTheStartToOK)
{
    UpdatableTestSource* source = AddSource();
    Start(source);
    LXFirmwareUpdateDlg* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->get_visible());
    EXPECT_FALSE(OKEnabled());
    ASSERT_EQ(view->GetLogic().GetRows().size(), 1u);
    EXPECT_EQ(view->GetLogic().GetRows()[0].source, source->GetID());
    // The updater's writes reach the window at the next tick.
    while (!source->script.written)
        std::this_thread::yield();
    // The tick is delivered by a direct call, so the test does not depend on a timer.
    fCoordinator->Message(kMsgFirmwareStatusTick, nullptr);
    cppstring status;
    OSGetControlText(view->GetPlatformWindow(), 2061, &status);
    EXPECT_EQ(status, L"sending");
    EXPECT_FALSE(OKEnabled());

    End(source);
    // The end of the update also needs a tick before the window shows it.
    fCoordinator->Message(kMsgFirmwareStatusTick, nullptr);
    // The success headline is shown, OK is available and the window stays (setting 3).
    ASSERT_EQ(View(), view);
    cppstring headline;
    OSGetControlText(view->GetPlatformWindow(), 2071, &headline);
    EXPECT_NE(headline.find(source->GetSourceDescription(false)), cppstring::npos) << headline;
    EXPECT_TRUE(OKEnabled());
    // The coordinator has dropped its rows by now, while the window still shows the result.
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 0u);

    // OK hides the window and the coordinator destroys it.
    const int dialogs = GetMainWindow()->GetOpenDialogCount();
    view->GetOKButton().clicked();
    EXPECT_FALSE(view->get_visible());
    // OK only hides the window at first. It is destroyed when the pending events run, so view must
    // not be used after this line.
    DrainEvents();
    EXPECT_EQ(fCoordinator->GetFirmwareUpdateWindow(), nullptr);
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), dialogs - 1);
}

TEST_F(CoordinatorWindow, OKDoesNothingWhileUpdatesRun)
{
    UpdatableTestSource* source = AddSource();
    Start(source);
    LXFirmwareUpdateDlg* view = View();
    ASSERT_NE(view, nullptr);
    // The button is disabled and cannot be clicked, so the response is sent straight to the dialog
    // to test its own refusal.
    view->response(Gtk::RESPONSE_OK);
    DrainEvents();
    EXPECT_EQ(View(), view);
    EXPECT_TRUE(view->get_visible());
}

TEST_F(CoordinatorWindow, ASecondRunAppendsBelowTheFirstRunsRows)
{
    UpdatableTestSource* first = AddSource();
    Start(first);
    End(first);
    fCoordinator->Message(kMsgFirmwareStatusTick, nullptr);
    LXFirmwareUpdateDlg* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(OKEnabled());

    UpdatableTestSource* second = AddSource();
    Start(second);
    EXPECT_EQ(View(), view);
    // A new update takes back the OK that the end of the first run had made available.
    EXPECT_FALSE(OKEnabled());
    ASSERT_EQ(view->GetLogic().GetRows().size(), 2u);
    EXPECT_EQ(view->GetLogic().GetRows()[0].source, first->GetID());
    // The finished row keeps its place at the top and the new one follows it, so the second slot
    // is now in use.
    EXPECT_EQ(view->GetLogic().GetRows()[1].source, second->GetID());
    EXPECT_TRUE(view->GetControl(2072)->get_visible());
}

TEST_F(CoordinatorWindow, WithTheSettingAtZeroTheWindowGoesAtTheEnd)
{
    // Both settings must close the window without an OK from the person.
    for (int setting : {0, 1})
    {
        GetAppPrefs()->FirmwareWindowSetting = setting;
        UpdatableTestSource* source = AddSource();
        Start(source);
        ASSERT_NE(View(), nullptr) << setting;
        End(source);
        fCoordinator->Message(kMsgFirmwareStatusTick, nullptr);
        // Checked with no events run in between: the tick that reports the last update as ended
        // also destroys the window.
        EXPECT_EQ(fCoordinator->GetFirmwareUpdateWindow(), nullptr) << setting;
        EXPECT_EQ(fCoordinator->GetFirmwareUpdateRowCount(), 0u) << setting;
    }
}
}   // namespace firmware_update_window
