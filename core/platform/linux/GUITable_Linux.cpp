#include "GUITable.h"

#include "GAssert.h"
#include "GHooks.h"
#include "LXMainWindow.h"

void GUITable::OSPrintTableData()
{
    GPrintJob job;
    job.kind = L"Table";
    job.objectIDs.push_back(GetID());
    if (PrintJobByHook(job))
        return;
    LXMainWindow* window = GetMainWindow();
    OSAssert(window != nullptr, "GUITable_Linux", "OSPrintTableData", __LINE__);
    window->PrintTableData(this);
}
