/*
 * Brings up the main window once for the whole run and lends tests a page canvas and a probe idle.
 * The environment is registered during static initialisation, so GoogleTest sets it up before the
 * first test. ScopedPageCanvas and QueuedIdle undo in their destructors what they set up.
 */
#include "tests/gui_mainwindow/MainWindowGuiSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/pages/GPage.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"

namespace
{
class MainWindowEnvironment : public GtkSuiteEnvironment
{
public:
    void SetUp() override
    {
        GtkSuiteEnvironment::SetUp();
        LXMainWindow* window = GetMainWindow();
        window->move(0, 0);
        window->resize(kMainWindowWidth - 1, kMainWindowHeight - 1);
        window->show();
        DrainEvents();
        // A window mapped at its first size gets no configure event: a
        // change of size brings one, which the window keeps as its frame.
        window->resize(kMainWindowWidth, kMainWindowHeight);
        DrainEvents();
    }
};

testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new MainWindowEnvironment);
}

ScopedPageCanvas::ScopedPageCanvas() : fCanvas(new LXPage()), fPage(GetAppBrain()->GetActivePage())
{
    GetMainWindow()->AddToVBox(*fCanvas);
    fCanvas->show();
    if (fPage != nullptr)
        fPage->SetCanvas(fCanvas);
    DrainEvents();
}

ScopedPageCanvas::~ScopedPageCanvas()
{
    // The page lets go of the canvas before it is deleted, so it isn't left with a dangling
    // pointer.
    if (fPage != nullptr)
        fPage->SetCanvas(nullptr);
    GetMainWindow()->RemoveFromVBox(*fCanvas);
    delete fCanvas;
    DrainEvents();
}

void SendCloseRequest(Gtk::Window& window) { CloseAsTheWindowManagerDoes(window); }

QueuedIdle::QueuedIdle(std::function<void()> whenRun) : fWhenRun(std::move(whenRun))
{
    fSource = g_idle_add(&QueuedIdle::Run, this);
}

QueuedIdle::~QueuedIdle()
{
    // Run returns FALSE, which already removes the source; its ID must not be removed again.
    if (!fRan)
        g_source_remove(fSource);
}

gboolean QueuedIdle::Run(gpointer self)
{
    auto* idle = static_cast<QueuedIdle*>(self);
    idle->fRan = true;
    if (idle->fWhenRun)
        idle->fWhenRun();
    return FALSE;
}
