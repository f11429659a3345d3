#include "GDocument.h"

#include "GGLib.h"
#include <gtkmm.h>

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GHooks.h"
#include "GStringTable.h"
#include "GTextUtils.h"
#include "LXMainWindow.h"

cppstring GDocument::GetWindowTitleText() const
{
    cppstring title = GetApplicationName() + L" - ";
    title += FileName.empty() ? GetStringByKey(L"IDSX_FILE_DEFAULT_NAME") : FileName;
    if (Modified)
        title += L"*";
    return title;
}

void GDocument::OSUpdateUserFileNameDisplay()
{
    // Without a main window (a program without a display) there is no title
    // to keep.
    if (LXMainWindow* window = GetMainWindow())
        window->set_title(ConvertWideToUTF8(GetWindowTitleText()));
}

void GDocument::OSDocumentNameChanged() {}

int GDocument::OSNewDocumentHook() { return 1; }

void GDocument::OSOnFilePrint()
{
    GPrintJob job;
    job.kind = L"Pages";
    for (uint32_t i = 0; i < GetPageCount(); ++i)
        job.objectIDs.push_back(GetPageAt(i)->GetID());
    if (PrintJobByHook(job))
        return;
    LXMainWindow* window = GetMainWindow();
    OSAssert(window != nullptr, "GDocument_Linux", "OSOnFilePrint", __LINE__);
    window->PrintDocumentPages();
}
