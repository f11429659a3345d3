#include "LXMainWindow.h"

#include "GAssert.h"
#include "GHooks.h"

namespace
{
LXMainWindow* gMainWindow = nullptr;
}

LXMainWindow::LXMainWindow() : fBox(false, 0)
{
    OSAssert(gMainWindow == nullptr, "LXMainWindow", "LXMainWindow", __LINE__);
    gMainWindow = this;
    add(fBox);
    fBox.show_all();
}

LXMainWindow::~LXMainWindow()
{
    if (gMainWindow == this)
        gMainWindow = nullptr;
}

int LXMainWindow::RunDialog(Gtk::Dialog& dialog, const GShownDialog& shown)
{
    ++fOpenDialogCount;
    int response = 0;
    if (!AnswerDialogByHook(shown, &response))
        response = dialog.run();
    --fOpenDialogCount;
    return response;
}

LXMainWindow* GetMainWindow() { return gMainWindow; }
