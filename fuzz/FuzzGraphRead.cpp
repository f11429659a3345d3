// Feeds arbitrary bytes as the content of one Cartesian graph element to a
// new graph of the current page, as reading a document does (IDs remapped
// afterwards), lays it out and draws it on a small image, writes it and reads
// the written text into a second graph: the second graph must write the same
// graph tags again.  A small data set gives the IDs in the input something to
// name.  Nothing may crash, end the process or leak.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/foundation/GUtils.h"
#include "fuzz/FuzzDriver.h"

// The font library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace
{
GApplicationBrain* Setup()
{
    static GApplicationBrain* brain = nullptr;
    if (brain != nullptr)
        return brain;
    OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
    brain = new GApplicationBrain();
    // Columns for the IDs of the input to name (their IDs are small).
    GDataSet* run = GetRequiredAccessToDataWorld()->NewDataSet(L"Run 1");
    for (const wchar_t* name : {L"Time", L"Position", L"Velocity"})
    {
        GColumn* column = run->NewColumn(name);
        for (int i = 0; i < 4; ++i)
            column->AppendValue(double(i * i));
    }
    return brain;
}

GUIGraphCartesian* ReadGraph(GPage* page, const cppstring& text)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, cppstring());
    reader.SetLimits(1 << 20, 512);
    ClearObjectIDRemap();
    auto* graph = new GUIGraphCartesian(page);
    page->AppendChild(graph);
    if (reader.GetNextTag() == kTagPageGraphCartesian)
        graph->ReadFromFile(&reader);
    ApplyObjectIDRemap();
    return graph;
}

cppstring WriteGraph(GUIGraph2D* graph)
{
    std::wostringstream out;
    out.precision(17);
    graph->WriteToXMBLStream(&out);
    return out.str();
}

// The graph's own tags: from the title on (the object tags before it hold
// the object's ID, which differs between the two graphs).
cppstring GraphTags(const cppstring& text)
{
    const size_t start = text.find(L"<GraphTitle>");
    return start == cppstring::npos ? cppstring() : text.substr(start);
}

void Draw(GUIGraph2D* graph)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 60);
    cairo_t* cairo = cairo_create(surface);
    GXDrawingContext context;
    context.SetCairo(cairo);
    context.SetTransformation(GRealRect(0.0, 0.0, 8.0, 6.0), GRealRect(0, 0, 80, 60));
    graph->SetXBounds(GRealRect(0.5, 0.5, 6.5, 4.5));
    graph->ResizeElementAreas(&context);
    graph->XDrawSelf(&context);
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = Setup();
    GPage* page = GetCurrentPage(true);
    fuzz::TraceCapture traces;

    const cppstring text = L"<PageGraphCartesian>\n" +
                           ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(data), size)) +
                           L"\n</PageGraphCartesian>\n";
    GUIGraphCartesian* first = ReadGraph(page, text);
    Draw(first);
    const cppstring written = WriteGraph(first);
    GUIGraphCartesian* second = ReadGraph(page, written);
    const cppstring again = WriteGraph(second);
    if (GraphTags(again) != GraphTags(written))
    {
        std::fprintf(stderr, "first:\n%s\nsecond:\n%s\n", ConvertWideToUTF8(written).c_str(),
                     ConvertWideToUTF8(again).c_str());
        std::abort();
    }
    Draw(second);

    const uint32_t firstID = first->GetID();
    const uint32_t secondID = second->GetID();
    page->DeleteChildByID(firstID);
    page->DeleteChildByID(secondID);
    DeliverAllPendingMessages();
    ClearPendingMessages();
    brain->ClearUndoHistory();

    return 0;
}
