// The print kind of graphs: one graph of the current page per sheet.
#include "gui/print/LXPrintOperation.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/pages/GPage.h"
#include "core/pageobjects/GUIObject.h"

namespace
{
std::vector<uint32_t> gGraphList;
}

namespace LXPrintOperationGraphs
{
void SetGraphList(const std::vector<uint32_t>& graphIDs) { gGraphList = graphIDs; }

void BeginPrint(GtkPrintOperation* operation, GtkPrintContext*, gpointer)
{
    // The toolkit takes no job of no sheets.
    if (gGraphList.empty())
    {
        gtk_print_operation_cancel(operation);
        return;
    }
    gtk_print_operation_set_n_pages(operation, gint(gGraphList.size()));
}

void DrawPage(GtkPrintOperation*, GtkPrintContext* context, gint sheet, gpointer)
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    OSAssert(page != nullptr, "LXPrintOperationGraphs", "DrawPage", __LINE__);
    GUIObject* graph = nullptr;
    if (sheet >= 0 && size_t(sheet) < gGraphList.size())
        graph = dynamic_cast<GUIObject*>(FindObjectByID(gGraphList[size_t(sheet)]));
    OSAssert(graph != nullptr, "LXPrintOperationGraphs", "DrawPage", __LINE__);
    // The graph behind its legend, boxes and annotations, which are drawn
    // in the order the page stacks them, as on screen.
    std::vector<GUIObject*> belonging;
    graph->GetDeepSubordinateObjects(&belonging);
    std::vector<GUIObject*> objects = {graph};
    for (GUIObject* object : page->GetDisplayList())
    {
        const auto found = std::find(belonging.begin(), belonging.end(), object);
        if (found == belonging.end())
            continue;
        objects.push_back(object);
        belonging.erase(found);
    }
    objects.insert(objects.end(), belonging.begin(), belonging.end());
    PrintGUIObjects(context, page->GetDrawingContext(), GetNumberedFooterString(brain, uint32_t(sheet) + 1, false),
                    objects, page->GetObjectsUnionRectOfList(objects));
}
}
