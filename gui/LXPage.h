// The canvas widget of one page.
#pragma once

#include "LXWindow.h"

class GPage;

class LXPage : public LXWindow
{
public:
    // 500 x 300 pixels requested, focusable, no page yet.
    LXPage();
    ~LXPage() override;

    GPage* GetPage() const { return fPage; }
    void SetPage(GPage* page) { fPage = page; }

    // Set by the mouse handler while it delivers a double click.
    bool IsDeliveringDoubleClick() const { return fDeliveringDoubleClick; }
    void SetDeliveringDoubleClick(bool delivering) { fDeliveringDoubleClick = delivering; }

private:
    GPage* fPage = nullptr;
    bool fDeliveringDoubleClick = false;
};
