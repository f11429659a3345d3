#include "GProgressMonitor.h"

#include "GGLib.h"
#include <gtkmm.h>

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GTextUtils.h"

// The window behind a monitor.  Its toolkit widgets exist only when the
// toolkit runs on a display; the state it was given is kept either way.
class GProgressWindow
{
public:
    GProgressWindow()
    {
        if (Gtk::Main::instance() == nullptr || gdk_display_get_default() == nullptr)
            return;
        fWindow = new Gtk::Window();
        fWindow->set_title(ConvertWideToUTF8(GetApplicationName()));
        fWindow->set_resizable(false);
        fWindow->set_position(Gtk::WIN_POS_CENTER);
        fWindow->set_border_width(12);
        fWindow->set_size_request(360, -1);
        fBox = new Gtk::VBox(false, 6);
        fTitle = new Gtk::Label();
        fMessage = new Gtk::Label();
        fRemaining = new Gtk::Label();
        fBar = new Gtk::ProgressBar();
        for (Gtk::Label* label : {fTitle, fMessage, fRemaining})
        {
            label->set_alignment(0.0, 0.5);
            fBox->pack_start(*label, Gtk::PACK_SHRINK);
        }
        fBox->pack_start(*fBar, Gtk::PACK_SHRINK);
        fWindow->add(*fBox);
        fBox->show_all();
        State.hasToolkitWindow = true;
    }

    ~GProgressWindow()
    {
        if (fWindow != nullptr)
            fWindow->hide();
        delete fWindow;
        delete fBox;
        delete fTitle;
        delete fMessage;
        delete fRemaining;
        delete fBar;
    }

    void SetVisible(bool visible)
    {
        State.visible = visible;
        if (fWindow == nullptr)
            return;
        if (visible)
            fWindow->show();
        else
            fWindow->hide();
    }

    void SetTexts(const cppstring& title, const cppstring& message, const cppstring& remaining)
    {
        State.title = title;
        State.message = message;
        State.remainingTime = remaining;
        if (fWindow == nullptr)
            return;
        fTitle->set_text(ConvertWideToUTF8(title));
        fMessage->set_text(ConvertWideToUTF8(message));
        fRemaining->set_text(ConvertWideToUTF8(remaining));
    }

    void SetFraction(double fraction)
    {
        State.barFraction = fraction;
        if (fBar != nullptr)
            fBar->set_fraction(fraction);
    }

    GProgressMonitor::ShownState State;

private:
    Gtk::Window* fWindow = nullptr;
    Gtk::VBox* fBox = nullptr;
    Gtk::Label* fTitle = nullptr;
    Gtk::Label* fMessage = nullptr;
    Gtk::Label* fRemaining = nullptr;
    Gtk::ProgressBar* fBar = nullptr;
};

namespace
{
// Lets the window draw while the caller keeps the main loop busy.
void DrainEvents()
{
    if (Gtk::Main::instance() == nullptr || gdk_display_get_default() == nullptr)
        return;
    while (gtk_events_pending())
        gtk_main_iteration();
}
}

void GProgressMonitor::OSCreateMonitor()
{
    fWindow = new GProgressWindow();
    DrainEvents();
}

void GProgressMonitor::OSDestroyMonitor()
{
    delete fWindow;
    fWindow = nullptr;
    DrainEvents();
}

void GProgressMonitor::OSShowMonitor()
{
    OSAssert(fWindow != nullptr, "GProgressMonitor_Linux", "OSShowMonitor", __LINE__);
    fWindow->SetVisible(true);
    DrainEvents();
}

void GProgressMonitor::OSHideMonitor()
{
    OSAssert(fWindow != nullptr, "GProgressMonitor_Linux", "OSHideMonitor", __LINE__);
    fWindow->SetVisible(false);
    DrainEvents();
}

const GProgressMonitor::ShownState& GProgressMonitor::GetShownState() const
{
    static const ShownState kNone;
    return fWindow != nullptr ? fWindow->State : kNone;
}

void OSUpdateMaxValue(GProgressMonitor* monitor)
{
    OSAssert(monitor != nullptr && monitor->fWindow != nullptr, "GProgressMonitor_Linux", "OSUpdateMaxValue",
             __LINE__);
    monitor->fWindow->State.maximum = monitor->Maximum;
    DrainEvents();
}

void OSUpdateMonitor(GProgressMonitor* monitor)
{
    OSAssert(monitor != nullptr && monitor->fWindow != nullptr, "GProgressMonitor_Linux", "OSUpdateMonitor",
             __LINE__);
    GProgressWindow* window = monitor->fWindow;
    window->SetTexts(monitor->Title, monitor->Message, monitor->GetTimeRemainingText());
    window->SetFraction(GProgressMonitor::BarFraction(monitor->Value, monitor->Maximum));
    ++window->State.updateCount;
    DrainEvents();
}
