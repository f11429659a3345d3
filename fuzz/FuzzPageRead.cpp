// Feeds arbitrary bytes as the elements of a document file: the data sets
// and the source server go into the data world and the first "Page"
// element into a new page, all in one reading as opening a document reads
// them.  That page is written and the written text read into another page:
// the second reading must give the same objects in the same order, of the
// same kinds, with the same bounds.  The pages are drawn on a small image
// and laid out in between; then pages and data go again.  Nothing may crash,
// end the process or leak.
#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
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
// Data sets and the source server go into the data world and the first
// page into a new page, wherever they stand (a document holds its pages
// first, inside a document element or not); everything else is passed
// over.
GPage* ReadWorldAndPage(GDocument* document, const cppstring& text)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, cppstring());
    reader.SetLimits(1 << 20, 512);
    ClearObjectIDRemap();
    auto* page = new GPage(document);
    {
        StSuspendMessageDelivery suspend;
        bool pageRead = false;
        for (;;)
        {
            const int tag = reader.GetNextTag();
            if (tag == kTagEndOfStream)
                break;
            if (tag == kTagPage && !pageRead)
            {
                page->ReadFromFile(&reader);
                pageRead = true;
            }
            else if (tag == kTagDataSet || tag == kTagDataSourceServer)
                document->ProcessTag(&reader, tag);
            else if (tag != kTagEndTag && tag != kTagDocument)
                reader.FlushTag(tag);
        }
    }
    document->AppendChild(page);
    ApplyObjectIDRemap();
    return page;
}

// A page's written text into a new page (its references name what is there).
GPage* ReadPage(GDocument* document, const cppstring& text)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, cppstring());
    reader.SetLimits(1 << 20, 512);
    ClearObjectIDRemap();
    auto* page = new GPage(document);
    if (reader.GetNextTag() == kTagPage)
        page->ReadFromFile(&reader);
    document->AppendChild(page);
    ApplyObjectIDRemap();
    return page;
}

cppstring WritePage(GPage* page)
{
    std::wostringstream out;
    out.precision(17);
    page->WriteToXMBLStream(&out);
    return out.str();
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
        context.Background = true;
        page->DrawPageAndObjects(&context);
    }
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

void Compare(GPage* first, GPage* second)
{
    const std::vector<GUIObject*> a = first->GetDisplayList();
    const std::vector<GUIObject*> b = second->GetDisplayList();
    // Placeholders write nothing, so they are not read again.
    std::vector<GUIObject*> kept;
    for (GUIObject* object : a)
        if (object->GetStdType() != kStdTypePageDummy)
            kept.push_back(object);
    if (kept.size() != b.size())
        std::abort();
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (kept[i]->GetStdType() != b[i]->GetStdType())
            std::abort();
        // Bounds the program itself moved near the stored range's end may be
        // refused on reading; all others come back exactly.
        const GRealRect r = kept[i]->GetXBounds();
        const double half = kMaxStoredCoordinate / 2.0;
        if (std::fabs(r.left) < half && std::fabs(r.top) < half && std::fabs(r.right) < half &&
            std::fabs(r.bottom) < half && r != b[i]->GetXBounds())
            std::abort();
    }
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = fuzz::Application("pageread");
    GDocument* document = brain->GetDocument();
    fuzz::TraceCapture traces;

    const cppstring text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    GPage* first = ReadWorldAndPage(document, text);
    DeliverAllPendingMessages();
    Draw(first);
    first->SelectAll(true);
    first->LayerSelectedObjects(kMsgMoveToFront, false);
    first->AlignObjects(kMsgAlignLeft);
    const cppstring written = WritePage(first);
    GPage* second = ReadPage(document, written);
    Compare(first, second);
    Draw(second);
    const uint32_t firstID = first->GetID();
    const uint32_t secondID = second->GetID();
    document->DeleteChildByID(firstID);
    document->DeleteChildByID(secondID);
    for (GStdObject* root :
         {static_cast<GStdObject*>(brain->GetDataWorld()), static_cast<GStdObject*>(brain->GetSourceServer())})
        for (uint32_t id : GetChildIDVector(root))
            root->DeleteChildByID(id);
    DeliverAllPendingMessages();
    ClearPendingMessages();
    brain->ClearUndoHistory();

    return 0;
}
