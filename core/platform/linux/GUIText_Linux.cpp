/*
 * Scales styled text from the screen page to the printed page and tells whether printing is under
 * way, both by asking the main window.
 */
#include "core/pageobjects/GUIText.h"

#include <cmath>

#include "gui/shell/LXMainWindow.h"

void GUIText::OSScaleTextForPrinting(GStyledText* text) const
{
    LXMainWindow* window = GetMainWindow();
    if (text == nullptr || window == nullptr)
        return;
    const double screen = window->GetScreenPageHeight();
    const double printed = window->GetPrintPageHeight();
    if (screen == 0.0 || printed == 0.0)
        return;
    // Sizes are cut to whole numbers: 11 with a ratio of 400 / 800 gives 5. Each call scales
    // again, so a text must pass here only once.
    for (GStyleRun& run : text->m_runs)
        run.m_font.Size = int32_t(std::trunc(double(run.m_font.Size) * (printed / screen)));
}

bool GUIText::OSIsPrinting()
{
    LXMainWindow* window = GetMainWindow();
    return window != nullptr && window->IsPrinting();
}
