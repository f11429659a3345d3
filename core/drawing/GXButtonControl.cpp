/*
 * Turns a name stem into three owned bitmaps and draws the one whose index equals the state.
 */
#include "core/drawing/GXButtonControl.h"

#include "core/foundation/GStringTable.h"
#include "core/drawing/GXBitmap.h"

GXButtonControl::GXButtonControl(const cppstring& stem, int32_t identifier) : GXControl(identifier)
{
    LoadBitmaps(stem);
}

GXButtonControl::~GXButtonControl()
{
    // GetCachedPixbuf hands over ownership, so the bitmaps are deleted here.
    for (GXBitmap* bitmap : fBitmaps)
        delete bitmap;
    fBitmaps.clear();
}

void GXButtonControl::LoadBitmaps(const cppstring& stem)
{
    // The order must match the state values 0, 1 and 2, because XDraw uses fState as the index.
    static const wchar_t* const kSuffixKeys[] = {L"IDSX_BUTTON_BITMAP_ENABLE_SUFFIX", L"IDSX_BUTTON_BITMAP_DOWN_SUFFIX",
                                                 L"IDSX_BUTTON_BITMAP_DISABLE_SUFFIX"};
    const cppstring extension = GetStringByKey(L"IDSX_BUTTON_BITMAP_EXT");
    for (const wchar_t* key : kSuffixKeys)
        fBitmaps.push_back(GetCachedPixbuf(stem + GetStringByKey(key), extension));
}

void GXButtonControl::SetDown(bool down) { fState = down ? kXButtonStateDown : kXButtonStateNormal; }

void GXButtonControl::XDraw(GXDrawingContext* context)
{
    // The sign is tested first, since a negative state would become a huge size_t.
    if (fState >= 0 && size_t(fState) < fBitmaps.size())
        fBitmaps[size_t(fState)]->OSDraw(context, fBounds, 0);
}
