/*
 * Stores the bounds of an element and gives neutral defaults for the control callbacks: nothing
 * happens, and activating an in-place edit reports success.
 */
#include "GXPageElement.h"

GXPageElement::GXPageElement() = default;

GXPageElement::~GXPageElement() = default;

GRealRect GXPageElement::GetXBounds() const { return fBounds; }

void GXPageElement::SetXBounds(const GRealRect& bounds) { fBounds = bounds; }

void GXPageElement::XScrollBarMoved(int32_t) {}

void GXPageElement::LocalEditKeyPressed(int32_t) {}

bool GXPageElement::ActivateLocalEdit(const cppstring&) { return true; }

void GXPageElement::DeactivateLocalEdit(bool) {}
