#include "GPage.h"

#include "LXPage.h"

void GPage::OSInvalidateCanvas()
{
    if (fCanvas != nullptr && fCanvas->get_realized())
        fCanvas->queue_draw();
}
