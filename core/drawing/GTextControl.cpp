/*
 * Defines the defaulted constructor and destructor; the text accessors are inline in the class.
 */
#include "core/drawing/GTextControl.h"

GTextControl::GTextControl() = default;

GTextControl::~GTextControl() = default;
