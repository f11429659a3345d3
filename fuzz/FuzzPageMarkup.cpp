// Feeds arbitrary bytes as page-object markup to the paste of the current
// page, as the Paste command hands it what the clipboard object holds: as
// they are, or after the markup's head naming this document (odd first
// byte) or another one (first byte 2 mod 4).  A paste that is refused must
// leave the page, the data and the sources exactly as they were; one that
// is taken is copied again and that markup must always be taken.  Nothing
// may crash, end the process or leak.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIObject.h"
#include "core/foundation/GUtils.h"
#include "fuzz/FuzzDriver.h"

// The font library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace
{
const wchar_t kOwnID[] = L"fuzz document";

GApplicationBrain* Setup()
{
    static GApplicationBrain* brain = nullptr;
    if (brain != nullptr)
        return brain;
    OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
    OSSetPreferencesHomeFolder(ConvertUTF8ToWide(fuzz::ScratchFolder("markup")));
    brain = new GApplicationBrain();
    GDocument* document = brain->GetDocument();
    if (brain->GetActivePage() == nullptr)
        document->CreateFirstPage();
    document->FileIDString = kOwnID;
    return brain;
}

// Every object under the page, the data world and the source server.
std::vector<uint32_t> AllIDs(GApplicationBrain* brain, GPage* page)
{
    std::vector<uint32_t> ids;
    for (GStdObject* root : {static_cast<GStdObject*>(page), static_cast<GStdObject*>(brain->GetDataWorld()),
                             static_cast<GStdObject*>(brain->GetSourceServer())})
    {
        const std::vector<uint32_t> below = root->GetAllDescendantIDs();
        ids.insert(ids.end(), below.begin(), below.end());
    }
    return ids;
}

void Draw(GPage* page)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
    cairo_t* cairo = cairo_create(surface);
    GXDrawingContext context;
    context.SetCairo(cairo);
    if (!page->GetXBounds().IsEmpty())
    {
        context.SetTransformation(page->GetXBounds(), GRealRect(0, 0, 64, 48));
        page->DrawPageAndObjects(&context);
    }
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

// Back to an empty page with no data, as before the input.
void Empty(GApplicationBrain* brain, GPage* page)
{
    page->DeleteGUIObjects(GetChildIDVector(page));
    for (GStdObject* root :
         {static_cast<GStdObject*>(brain->GetDataWorld()), static_cast<GStdObject*>(brain->GetSourceServer())})
        for (uint32_t id : GetChildIDVector(root))
            root->DeleteChildByID(id);
    DeliverAllPendingMessages();
    ClearPendingMessages();
    brain->ClearUndoHistory();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = Setup();
    GPage* page = brain->GetActivePage();
    if (page == nullptr)
        std::abort();
    fuzz::TraceCapture traces;

    cppstring text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    if (size > 0 && (data[0] & 1) != 0)
        text = L"<FileIDString>" + cppstring(kOwnID) + L"</FileIDString>" + text.substr(1);
    else if (size > 0 && (data[0] & 3) == 2)
        text = L"<FileIDString>elsewhere</FileIDString>" + text.substr(1);

    const std::vector<uint32_t> before = AllIDs(brain, page);
    if (!page->ReadPageObjectsMarkup(text, true))
    {
        if (AllIDs(brain, page) != before || brain->GetUndoCount() != 0)
            std::abort();
    }
    else
    {
        DeliverAllPendingMessages();
        Draw(page);
        // What was pasted copies again, and that copy always pastes.
        page->SelectAll(true);
        page->SelectMissingSubordinates();
        std::vector<GUIObject*> objects = page->GetListOfSelected(0);
        page->RemoveDanglingSubordinates(objects);
        cppstring again;
        page->WritePageObjectsForClipboard(objects, &again);
        if (!page->ReadPageObjectsMarkup(again, false))
            std::abort();
        DeliverAllPendingMessages();
        Draw(page);
    }
    Empty(brain, page);

    return 0;
}
