// The portable base of every dialog's logic.  The logic reaches the controls
// of its view only through the OS... control functions, naming each control
// by its ID and passing the platform window first.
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

    // Reads the controls and stores the record; true lets the dialog close.
    virtual bool OnOK();
    virtual void OnHelp();
    virtual void OnCancel();
    // At every tick of the dialog's message timer; dialogs that poll a device
    // override it.
    virtual void OnTimer();
    // The special-symbol menu of an edit field's symbol button.
    virtual void PopupInsertSymbolMenu(int baseID, int x, int y, int targetID);
    // Inserts the chosen special symbol into the edit field.
    virtual void HandleInsertSymbolChoice(int entryID, int choice);
    virtual void ShowInsertSymbolButton(int editID);
    virtual void HideInsertSymbolButton(int editID);
    // A mouse event of a page element the dialog shows (a preview graph).
    virtual void HandleHostedPageElementMouseEvent(const GXMouseEvent& event, GXPageElement* element);
    // Controls into the record, and the record into the controls.
    virtual void GetControls();
    virtual void SetControls();
    virtual void RefreshControls();
    virtual void ReadControls();

    // The view that owns this logic; null until the initialisation sets it.
    void* GetPlatformWindow() const { return fPlatformWindow; }
    void SetPlatformWindow(void* window) { fPlatformWindow = window; }

protected:
    void* fPlatformWindow = nullptr;
};
