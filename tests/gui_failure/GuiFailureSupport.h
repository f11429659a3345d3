// Finding and driving the toolkit's dialogs from a test.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/KelmoraTestSupport.h"

// The newest toplevel window that is a dialog, or null.
GtkDialog* FindDialog();

struct DialogButton
{
    std::string label;
    int response;
    GtkWidget* widget;
};
std::vector<DialogButton> DialogButtons(GtkDialog* dialog);
// The response of the default button, or 1 when there is none.
int DefaultResponse(GtkDialog* dialog);
// Every label's text in the dialog, with its markup flag.
struct DialogLabel
{
    std::string text;
    bool useMarkup;
};
std::vector<DialogLabel> DialogLabels(GtkDialog* dialog);

// What the test does to the running dialog.
enum class DialogAction
{
    kWindowManagerClose,
    kEscapeKey,
    kClickResponse,
    kClickLabel
};

// While it lives, with no answer hook set: once a dialog is on screen the
// action is applied once (kClickResponse clicks the button of the given
// response, kClickLabel the button of the given label).  A dialog still open ten seconds later is closed and the test fails.
class DialogDriver
{
public:
    explicit DialogDriver(DialogAction action, int response = 0);
    DialogDriver(DialogAction action, const std::string& label);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

private:
    DialogDriver(DialogAction action, int response, const std::string& label);
    ScopedRealDialogRuns fRealRuns;
    sigc::connection fTimer;
};
