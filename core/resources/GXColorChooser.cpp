#include "core/resources/GXColorChooser.h"

namespace
{
GChosenColorHook& Hook()
{
    static GChosenColorHook hook;
    return hook;
}
}

void SetChosenColorHook(GChosenColorHook hook) { Hook() = std::move(hook); }

bool ChooseColorByHook(GColor* color, bool* chosen)
{
    if (!Hook())
        return false;
    *chosen = Hook()(color);
    return true;
}
