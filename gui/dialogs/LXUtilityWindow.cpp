#include "gui/dialogs/LXUtilityWindow.h"

#include <cstdint>

#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXUtilityDialog::LXUtilityDialog(LXUtilityWindow& owner) : LXDialog(false), fOwner(owner) {}

void LXUtilityDialog::CancelDialog() { fOwner.CancelDialog(); }

bool LXUtilityDialog::on_delete_event(GdkEventAny*)
{
    // Tool windows live as long as their owner: closing only hides.
    fOwner.OnCloseRequest();
    return true;
}

bool LXUtilityDialog::on_configure_event(GdkEventConfigure* event)
{
    fOwner.OnConfigure(event);
    return LXDialog::on_configure_event(event);
}

LXUtilityWindow::LXUtilityWindow()
{
    if (!CanUseToolkit())
        return;
    fWindow = new LXUtilityDialog(*this);
    fWindow->set_type_hint(Gdk::WINDOW_TYPE_HINT_UTILITY);
    if (LXMainWindow* main = GetMainWindow())
        fWindow->set_transient_for(*main);
    // No separator and no empty action area above the controls.
    fWindow->set_has_separator(false);
    fWindow->get_action_area()->hide();
}

LXUtilityWindow::~LXUtilityWindow()
{
    if (fWindow == nullptr)
        return;
    fWindow->hide();
    delete fWindow;
    fWindow = nullptr;
}

void LXUtilityWindow::UpdateControls() {}

void LXUtilityWindow::ShowWindow()
{
    fVisible = true;
    if (fWindow != nullptr)
        fWindow->show();
}

void LXUtilityWindow::Hide()
{
    fVisible = false;
    if (fWindow != nullptr)
        fWindow->hide();
}

bool LXUtilityWindow::IsVisible() const { return fWindow != nullptr ? fWindow->get_visible() : fVisible; }

void LXUtilityWindow::EnableControls(bool enabled)
{
    fEnabled = enabled;
    if (fWindow != nullptr && fWindow->get_child() != nullptr)
        fWindow->get_child()->set_sensitive(enabled);
}

void LXUtilityWindow::CancelDialog() { Hide(); }

void LXUtilityWindow::UpdateFrameRect()
{
    if (fWindow == nullptr)
        return;
    int x = 0, y = 0, width = 0, height = 0;
    fWindow->get_position(x, y);
    fWindow->get_size(width, height);
    fFrameRect = GRealRect(x, y, double(x) + width, double(y) + height);
}

void LXUtilityWindow::MoveAndResize(const GIntRect& rect)
{
    const int64_t width = int64_t(rect.right) - rect.left;
    const int64_t height = int64_t(rect.bottom) - rect.top;
    // The toolkit refuses a size without width or height: such a rectangle
    // only moves the window, which keeps its size.
    const bool sized = width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX;
    const double keptWidth = fFrameRect.right - fFrameRect.left;
    const double keptHeight = fFrameRect.bottom - fFrameRect.top;
    fFrameRect.left = rect.left;
    fFrameRect.top = rect.top;
    fFrameRect.right = double(rect.left) + (sized ? double(width) : keptWidth);
    fFrameRect.bottom = double(rect.top) + (sized ? double(height) : keptHeight);
    if (fWindow == nullptr)
        return;
    fWindow->move(rect.left, rect.top);
    if (sized)
        fWindow->resize(int(width), int(height));
}

void LXUtilityWindow::OnCloseRequest() { Hide(); }

void LXUtilityWindow::OnConfigure(GdkEventConfigure* event)
{
    // The frame's corner, as move places it.
    int x = event->x;
    int y = event->y;
    fWindow->get_position(x, y);
    fFrameRect = GRealRect(x, y, double(x) + event->width, double(y) + event->height);
}
