#include "LXPage.h"

LXPage::LXPage()
{
    set_size_request(500, 300);
    set_can_focus(true);
}

LXPage::~LXPage() = default;
