/*
 * Maps key values to the edit-key codes and ends an open field with its object.
 */
#include "core/drawing/GXEdit.h"

bool gLocalEditOpen = false;

GXEdit::GXEdit(int32_t mode) : fMode(mode) {}

GXEdit::~GXEdit() { OSDestroy(); }

int32_t GetEditKeyCode(uint32_t keyValue)
{
    switch (keyValue)
    {
    case 0xFF52:   // Up
        return kEditKeyUp;
    case 0xFF54:   // Down
        return kEditKeyDown;
    case 0xFF1B:   // Escape
        return kEditKeyEscape;
    case 0xFF0D:   // Return
    case 0xFF8D:   // keypad Enter
        return kEditKeyReturn;
    case 0xFF09:   // Tab
        return kEditKeyTab;
    case 0xFE20:   // ISO_Left_Tab, that is Shift+Tab
        return kEditKeyBackTab;
    // 0 can mean no edit key because the codes start at 3.
    default:
        return 0;
    }
}
