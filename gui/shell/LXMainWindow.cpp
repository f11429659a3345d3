#include "gui/shell/LXMainWindow.h"

#include <algorithm>
#include <climits>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/foundation/GTextUtils.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXUSBPolling.h"

namespace
{
LXMainWindow* gMainWindow = nullptr;

constexpr unsigned kPollMilliseconds = 250;
constexpr unsigned kDeliverMilliseconds = 500;
constexpr unsigned kRefreshMilliseconds = 500;

// For tests that start the program as a separate process: the environment
// variable KELMORA_TEST_DIALOG_ANSWERS names a file of dialog responses, one
// whole number a line, used in order in place of the person; every dialog so
// answered is appended to the file named by KELMORA_TEST_DIALOG_LOG as
// "kind<TAB>title<TAB>text<TAB>response".  A line "person" leaves its dialog
// to the person: it is shown and waits, and the answer given is logged.  Once
// the answers run out a dialog is answered as closed by the window manager
// (-4).  Unset, nothing changes.
class ScriptedAnswers
{
public:
    ScriptedAnswers()
    {
        const char* answers = std::getenv("KELMORA_TEST_DIALOG_ANSWERS");
        if (answers == nullptr || *answers == 0)
            return;
        fActive = true;
        std::ifstream in(answers);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty())
                fAnswers.push_back(line == "person" ? kPerson : std::atoi(line.c_str()));
        if (const char* log = std::getenv("KELMORA_TEST_DIALOG_LOG"))
            fLogPath = log;
    }

    // False when the person answers this dialog.
    bool Answer(const GShownDialog& shown, int* response)
    {
        if (!fActive)
            return false;
        *response = Gtk::RESPONSE_DELETE_EVENT;
        if (!fAnswers.empty())
        {
            *response = fAnswers.front();
            fAnswers.pop_front();
            if (*response == kPerson)
            {
                fPersonAnswers = true;
                return false;
            }
        }
        Log(shown, *response);
        return true;
    }
    // The answer a dialog got from the person.
    void LogPersonAnswer(const GShownDialog& shown, int response)
    {
        if (fPersonAnswers)
            Log(shown, response);
        fPersonAnswers = false;
    }

private:
    static std::string OneLine(const cppstring& text)
    {
        std::string line = ConvertWideToUTF8(text);
        for (char& c : line)
            if (c == '\n' || c == '\r' || c == '\t')
                c = ' ';
        return line;
    }

    void Log(const GShownDialog& shown, int response) const
    {
        if (fLogPath.empty())
            return;
        std::ofstream log(fLogPath, std::ios::app);
        log << ConvertWideToUTF8(shown.kind) << '\t' << OneLine(shown.title) << '\t' << OneLine(shown.text) << '\t'
            << response << '\n';
    }

    static constexpr int kPerson = INT_MIN;
    bool fActive = false;
    bool fPersonAnswers = false;
    std::deque<int> fAnswers;
    std::string fLogPath;
};

// A timeout of the main window: by the main loop's clock, or, while a clock
// hook is set, polled until that clock has passed its time.
sigc::connection ConnectTimeout(const sigc::slot<bool>& handler, unsigned milliseconds)
{
    if (!HasClockHook())
        return Glib::signal_timeout().connect(handler, milliseconds);
    constexpr unsigned kHookedClockPollMilliseconds = 5;
    const int64_t interval = int64_t(std::max(milliseconds, 1u)) * 1000;
    auto due = std::make_shared<int64_t>(GetClockMicroseconds() + interval);
    return Glib::signal_timeout().connect(
        [handler, due, interval]() {
            const int64_t now = GetClockMicroseconds();
            if (now < *due)
                return true;
            *due = now + interval;
            return handler();
        },
        kHookedClockPollMilliseconds);
}

ScriptedAnswers& Script()
{
    static ScriptedAnswers script;
    return script;
}
}   // namespace

LXMainWindow::LXMainWindow() : fBox(false, 0), fPageSetup(Gtk::PageSetup::create())
{
    OSAssert(gMainWindow == nullptr, "LXMainWindow", "LXMainWindow", __LINE__);
    gMainWindow = this;
    // Pages are wider than high, as the window is: sheets are landscape
    // until the person chooses otherwise.
    fPageSetup->set_orientation(Gtk::PAGE_ORIENTATION_LANDSCAPE);
    add(fBox);
    fBox.show_all();
    StartTimers();
    signal_window_state_event().connect(sigc::mem_fun(*this, &LXMainWindow::OnWindowStateEvent), true);
}

void LXMainWindow::SetOpeningSize()
{
    const Glib::RefPtr<Gdk::Screen> screen = get_screen();
    set_default_size(std::max(640, screen->get_width() * 3 / 4), std::max(480, screen->get_height() * 3 / 4));
}

LXMainWindow::~LXMainWindow()
{
    StopTimers();
    if (fPrintSettings != nullptr)
        g_object_unref(fPrintSettings);
    if (gMainWindow == this)
        gMainWindow = nullptr;
}

void LXMainWindow::StartTimers()
{
    if (AreTimersRunning())
        return;
    fPollTimer = ConnectTimeout(sigc::mem_fun(*this, &LXMainWindow::OnPollTimer), kPollMilliseconds);
    fDeliverTimer = ConnectTimeout(sigc::mem_fun(*this, &LXMainWindow::OnDeliverMessagesTimer), kDeliverMilliseconds);
    fRefreshTimer = ConnectTimeout(sigc::mem_fun(*this, &LXMainWindow::OnRefreshMenusTimer), kRefreshMilliseconds);
    DeliverPostedMessagesAtIdle();
}

void LXMainWindow::StopTimers()
{
    fPollTimer.disconnect();
    fDeliverTimer.disconnect();
    fRefreshTimer.disconnect();
    fIdleDelivery.disconnect();
}

void LXMainWindow::DeliverPostedMessagesAtIdle()
{
    if (!AreTimersRunning() || fIdleDelivery.connected())
        return;
    // Before the toolkit's resizing and redrawing, so that a document the
    // messages open is laid out and drawn in the same pass.
    fIdleDelivery = Glib::signal_idle().connect(
        []() {
            DeliverAllPendingMessages();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

bool LXMainWindow::OnPollTimer()
{
    PollForUSBDevices();
    return true;
}

bool LXMainWindow::OnDeliverMessagesTimer()
{
    DeliverAllPendingMessages();
    return true;
}

bool LXMainWindow::OnRefreshMenusTimer()
{
    LXMenuManager* menus = GetMenuManager();
    if (menus != nullptr && fOpenDialogCount <= 0)
        menus->UpdateToolBarState();
    return true;
}

int LXMainWindow::RunDialog(Gtk::Dialog& dialog, const GShownDialog& shown, bool count)
{
    if (count)
        AddOpenDialog();
    int response = 0;
    if (!AnswerDialogByHook(shown, &response) && !Script().Answer(shown, &response) &&
        !AnswerUnansweredDialogByHook(shown, &response))
    {
        response = dialog.run();
        Script().LogPersonAnswer(shown, response);
    }
    if (count)
        RemoveOpenDialog();
    return response;
}

void LXMainWindow::RemoveOpenDialog()
{
    if (--fOpenDialogCount != 0)
        return;
    if (GApplicationBrain* brain = GetAppBrain())
        brain->AllDialogsClosed();
}

bool LXMainWindow::AnswerFromTestScript(const GShownDialog& shown, int* response)
{
    return Script().Answer(shown, response);
}

void LXMainWindow::DeliverPendingClick()
{
    if (auto* canvas = dynamic_cast<LXPage*>(get_focus()))
        canvas->GetMouseHandler().DeliverPendingPress();
}

void LXMainWindow::AddToVBox(Gtk::Widget& widget, Gtk::PackOptions options) { fBox.pack_start(widget, options, 0); }

void LXMainWindow::RemoveFromVBox(Gtk::Widget& widget) { fBox.remove(widget); }

void LXMainWindow::AddReadoutBar(Gtk::Widget& bar)
{
    // Sideways only: the bar's height is its buttons'.  A bar that comes
    // after an earlier one's end takes its place in the same viewport.
    fReadoutScroller.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
    fReadoutScroller.set_shadow_type(Gtk::SHADOW_NONE);
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(fReadoutScroller.get_child()))
    {
        if (viewport->get_child() != nullptr)
            viewport->remove();
        viewport->add(bar);
    }
    else
    {
        // Its shadow set before it shows: on a shown viewport the change lays
        // the bar out at once.
        auto* created = Gtk::manage(
            new Gtk::Viewport(*fReadoutScroller.get_hadjustment(), *fReadoutScroller.get_vadjustment()));
        created->set_shadow_type(Gtk::SHADOW_NONE);
        created->add(bar);
        fReadoutScroller.add(*created);
    }
    fReadoutScroller.show_all();
    if (fReadoutScroller.get_parent() == nullptr)
    {
        // The toolkit keeps room for a sideways scrollbar that may come: the
        // bar takes it only while its scrollbar shows.
        fReadoutScroller.signal_size_request().connect(
            [this](Gtk::Requisition* wanted) {
                Gtk::Widget* child = fReadoutScroller.get_child();
                Gtk::HScrollbar* scrollbar = fReadoutScroller.get_hscrollbar();
                if (wanted != nullptr && child != nullptr && scrollbar != nullptr && !scrollbar->is_visible())
                    wanted->height = child->size_request().height;
            },
            true);
        if (Gtk::HScrollbar* scrollbar = fReadoutScroller.get_hscrollbar())
        {
            scrollbar->signal_show().connect([this] { fReadoutScroller.queue_resize(); });
            scrollbar->signal_hide().connect([this] { fReadoutScroller.queue_resize(); });
        }
        fBox.pack_start(fReadoutScroller, Gtk::PACK_SHRINK, 0);
    }
    int position = 0;
    for (Gtk::Widget* child : fBox.get_children())
    {
        if (dynamic_cast<Gtk::MenuBar*>(child) == nullptr && dynamic_cast<Gtk::Toolbar*>(child) == nullptr)
            break;
        ++position;
    }
    fBox.reorder_child(fReadoutScroller, position);
}

void LXMainWindow::ToggleFullScreen()
{
    if (fFullScreen)
        unfullscreen();
    else
        fullscreen();
}

void LXMainWindow::RunPageSetup()
{
    Glib::RefPtr<Gtk::PrintSettings> settings;
    if (fPrintSettings != nullptr)
        settings = Glib::wrap(fPrintSettings, true);
    else
        settings = Gtk::PrintSettings::create();
    GShownDialog shown;
    shown.kind = L"PageSetup";
    int response = 0;
    if (AnswerDialogByHook(shown, &response) || AnswerUnansweredDialogByHook(shown, &response))
        return;
    AddOpenDialog();
    Glib::RefPtr<Gtk::PageSetup> chosen = Gtk::run_page_setup_dialog(*this, fPageSetup, settings);
    RemoveOpenDialog();
    if (!chosen)
        return;
    fPageSetup = chosen;
    // Kept print settings carry a paper and orientation of their own, which
    // a print would take over the page setup's: the newer choice is this.
    if (fPrintSettings != nullptr)
    {
        gtk_print_settings_set_orientation(fPrintSettings, gtk_page_setup_get_orientation(chosen->gobj()));
        gtk_print_settings_set_paper_size(fPrintSettings, gtk_page_setup_get_paper_size(chosen->gobj()));
    }
}

bool LXMainWindow::OnWindowStateEvent(GdkEventWindowState* event)
{
    fFullScreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    fMaximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    fIconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return true;
}

bool LXMainWindow::on_configure_event(GdkEventConfigure* event)
{
    GApplicationBrain* brain = GetAppBrain();
    if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
        page->XInvalidateAllObjects();
    const GRealRect frame(event->x, event->y, double(event->x) + event->width, double(event->y) + event->height);
    if (frame.left != fFrameRect.left || frame.top != fFrameRect.top || frame.right != fFrameRect.right ||
        frame.bottom != fFrameRect.bottom)
    {
        fFrameRect = frame;
        // Ends any in-place text editing on the pages.
        MessageToAppBrain(kMsgLocalEditDone, nullptr);
    }
    return Gtk::Window::on_configure_event(event);
}

LXMainWindow* GetMainWindow() { return gMainWindow; }
