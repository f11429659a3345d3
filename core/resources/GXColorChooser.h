// The colour chooser: the person picks a colour, starting from a given one.
// Tests script the answer with the hook.
#pragma once

#include <functional>

#include "core/resources/GColor.h"

// Answers in place of the person: true with the colour set when one was
// chosen, false when the chooser was cancelled.
typedef std::function<bool(GColor*)> GChosenColorHook;
void SetChosenColorHook(GChosenColorHook hook);

// Shows the chooser on the colour; true when the person chose one, which is
// then in color (platform half; the hook answers first).
bool OSChooseColor(GColor* color);
// The hook's answer when one is set.
bool ChooseColorByHook(GColor* color, bool* chosen);
