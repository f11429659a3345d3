#include "GXPageElement.h"

#include "GApplicationBrain.h"
#include "GPage.h"
#include "LXPage.h"

void GXPageElement::OS_XInvalidate()
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    LXPage* canvas = page != nullptr ? page->GetCanvas() : nullptr;
    if (canvas == nullptr || !canvas->get_realized())
        return;
    GXDeviceRect area = page->GetDrawingContext()->LogicalToDeviceRect(fBounds);
    // Whole pixels that cover the area.
    canvas->queue_draw_area(int(area.x) - 1, int(area.y) - 1, int(area.width) + 3, int(area.height) + 3);
}
