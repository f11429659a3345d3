#include "GPage.h"

#include "GAssert.h"
#include "GHooks.h"
#include "GTextUtils.h"
#include "LXMainWindow.h"
#include "LXPage.h"

void GPage::OSInvalidateCanvas()
{
    if (fCanvas != nullptr && fCanvas->get_realized())
        fCanvas->queue_draw();
}

void GPage::OS_XPrintGraphs(const std::vector<uint32_t>& graphIDs)
{
    GPrintJob job;
    job.kind = L"Graphs";
    job.objectIDs = graphIDs;
    if (PrintJobByHook(job))
        return;
    LXMainWindow* window = GetMainWindow();
    OSAssert(window != nullptr, "GPage_Linux", "OS_XPrintGraphs", __LINE__);
    window->PrintGraphs(graphIDs);
}

bool GPage::OSIsRedrawDue() const
{
    if (fLastDrawMilliseconds < 0)
        return true;
    const int64_t interval = int64_t(GetNumberByKey(L"IDSX_LINUX_DRAW_TIMEOUT", 10.0));
    return GetClockMicroseconds() / 1000 - fLastDrawMilliseconds >= interval;
}

void GPage::OSNoteDrawn() { fLastDrawMilliseconds = GetClockMicroseconds() / 1000; }
