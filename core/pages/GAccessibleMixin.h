// A mix-in that owns one platform accessibility object.  The base makes
// none; a platform bridge overrides the making and the attaching.
#pragma once

// The platform's accessibility object, deleted through its own destructor.
class GXPlatformAccessible
{
public:
    virtual ~GXPlatformAccessible();
};

class GAccessibleMixin
{
public:
    GAccessibleMixin() = default;
    // Deletes the owned platform object.
    virtual ~GAccessibleMixin();
    GAccessibleMixin(const GAccessibleMixin&) = delete;
    GAccessibleMixin& operator=(const GAccessibleMixin&) = delete;

    virtual void AccessibleHook();
    // A new platform object; null in the base.
    virtual GXPlatformAccessible* CreateAccessible();
    virtual void AttachAccessible(GXPlatformAccessible* accessible);

    // Deletes the owned object, then owns a new one from CreateAccessible
    // (also when null), handed to AttachAccessible.
    void ResetAccessible();
    GXPlatformAccessible* GetAccessible() const { return fAccessible; }

private:
    GXPlatformAccessible* fAccessible = nullptr;
};
