/*
 * Keeps one owned platform object, replaced on reset and deleted with the mix-in.
 */
#include "core/pages/GAccessibleMixin.h"

GXPlatformAccessible::~GXPlatformAccessible() = default;

GAccessibleMixin::~GAccessibleMixin() { delete fAccessible; }

void GAccessibleMixin::AccessibleHook() {}

GXPlatformAccessible* GAccessibleMixin::CreateAccessible() { return nullptr; }

void GAccessibleMixin::AttachAccessible(GXPlatformAccessible*) {}

void GAccessibleMixin::ResetAccessible()
{
    delete fAccessible;
    // While CreateAccessible runs, GetAccessible gives null instead of the deleted object.
    fAccessible = nullptr;
    fAccessible = CreateAccessible();
    AttachAccessible(fAccessible);
}
