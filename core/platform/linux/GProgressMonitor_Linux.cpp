/*
 * Shows a progress monitor's values in a dialog and, after each change, runs the waiting toolkit
 * events so that the dialog can redraw during long work. OSCreateMonitor has to come before the
 * show, hide and update calls, which assert that the window exists. What the window was last given
 * is recorded in fShown.
 */
#include "core/app/GProgressMonitor.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GAssert.h"
#include "gui/dialogs/LXProgressDlg.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// Lets the window draw, and the main loop's timers and handlers run, while
// the caller keeps the main loop busy.
void DrainEvents()
{
    if (!CanUseToolkit())
        return;
    // Handlers run inside this loop, so the caller's state has to be consistent before DrainEvents
    // is called.
    while (gtk_events_pending())
        gtk_main_iteration();
}

LXProgressDlg* RequiredProgressDlg(LXProgressDlg* window, const char* operation)
{
    OSAssert(window != nullptr, "GProgressMonitor_Linux", operation, __LINE__);
    return window;
}
}

void GProgressMonitor::OSCreateMonitor()
{
    fWindow = new LXProgressDlg();
    // Starts a fresh record, so nothing from an earlier window carries over.
    fShown = ShownState();
    fShown.hasToolkitWindow = fWindow->GetToolkitWindow() != nullptr;
    DrainEvents();
}

void GProgressMonitor::OSDestroyMonitor()
{
    delete fWindow;
    // Cleared before the events run, so a handler that asks for the monitor's state finds no
    // window instead of a deleted one.
    fWindow = nullptr;
    DrainEvents();
}

void GProgressMonitor::OSShowMonitor()
{
    RequiredProgressDlg(fWindow, "OSShowMonitor")->ShowWindow();
    fShown.visible = true;
    DrainEvents();
}

void GProgressMonitor::OSHideMonitor()
{
    RequiredProgressDlg(fWindow, "OSHideMonitor")->Hide();
    fShown.visible = false;
    DrainEvents();
}

const GProgressMonitor::ShownState& GProgressMonitor::GetShownState() const
{
    // Static because a reference is returned; it hides the old record once the window is gone.
    static const ShownState kNone;
    return fWindow != nullptr ? fShown : kNone;
}

void OSUpdateMaxValue(GProgressMonitor* monitor)
{
    OSAssert(monitor != nullptr, "GProgressMonitor_Linux", "OSUpdateMaxValue", __LINE__);
    RequiredProgressDlg(monitor->fWindow, "OSUpdateMaxValue")->SetMaximum(monitor->Maximum);
    monitor->fShown.maximum = monitor->Maximum;
    DrainEvents();
}

void OSUpdateMonitor(GProgressMonitor* monitor)
{
    OSAssert(monitor != nullptr, "GProgressMonitor_Linux", "OSUpdateMonitor", __LINE__);
    LXProgressDlg* window = RequiredProgressDlg(monitor->fWindow, "OSUpdateMonitor");
    // Fetched once, so the window and the record hold the same text.
    const cppstring remaining = monitor->GetTimeRemainingText();
    window->SetControlText(LXProgressDlg::kTitleControl, monitor->Title);
    window->SetControlText(LXProgressDlg::kMessageControl, monitor->Message);
    window->SetControlText(LXProgressDlg::kRemainingTimeControl, remaining);
    // Against the maximum the window was last given.
    window->SetFractionFromValue(monitor->Value);
    GProgressMonitor::ShownState& shown = monitor->fShown;
    shown.title = monitor->Title;
    shown.message = monitor->Message;
    shown.remainingTime = remaining;
    shown.barFraction = window->GetFraction();
    ++shown.updateCount;
    // Told only after the record is complete, so the observer sees this update's values.
    GProgressMonitor::NotifyUpdateObserver(*monitor);
    DrainEvents();
}
