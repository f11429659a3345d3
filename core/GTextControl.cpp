/*
 * Defines a constructor and destructor that add nothing to the defaults.
 */
#include "GTextControl.h"

GTextControl::GTextControl() = default;

GTextControl::~GTextControl() = default;
