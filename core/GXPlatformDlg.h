// The portable base of every dialog's logic.
#pragma once

class GXPageElement;
struct GXMouseEvent;

class GXPlatformDlg
{
public:
    GXPlatformDlg();
    virtual ~GXPlatformDlg();
    GXPlatformDlg(const GXPlatformDlg&) = delete;
    GXPlatformDlg& operator=(const GXPlatformDlg&) = delete;

    // At every tick of the dialog's message timer; dialogs that poll a device
    // override it.
    virtual void OnTimer();
    // A mouse event of a page element the dialog shows (a preview graph).
    virtual void HandleHostedPageElementMouseEvent(const GXMouseEvent& event, GXPageElement* element);
};
