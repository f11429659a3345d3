// The main window's cursors: the table of the cursor kinds, the pictures of
// the drawn ones and their making into toolkit cursors.
#pragma once

#include <cstdint>

typedef struct _GdkDrawable GdkBitmap;
typedef struct _GdkCursor GdkCursor;

// Picture cursors are 32 x 32 pixels, 4 bytes a row.
constexpr int32_t kCursorPictureSize = 32;
constexpr int32_t kCursorBitmapBytes = kCursorPictureSize * kCursorPictureSize / 8;
// Kinds 0 to 51; 26 and 27 name no cursor.
constexpr int32_t kCursorKindCount = 52;

struct GCursorTableEntry
{
    // The toolkit's standard cursor number, or -1 for a picture cursor.
    int32_t standardCursor;
    int32_t hotX;
    int32_t hotY;
    // 36 strings: "32 32 3 1", the colour lines of " ", "." and "+", then
    // 32 rows of 32 characters; null for a standard cursor.
    const char* const* picture;
};

// The entry of a kind; null for 26, 27 and kinds outside the table.
const GCursorTableEntry* GetCursorTableEntry(int32_t kind);

// The bits of a picture's rows, leftmost pixel in the lowest bit: a space is
// transparent, "." sets the mask bit (black), anything else both (white).  A
// row shorter than 32 characters is transparent beyond its end.
void ReadCursorPictureBits(const char* const* picture, uint8_t source[kCursorBitmapBytes],
                           uint8_t mask[kCursorBitmapBytes]);
// The picture as two 32 x 32 one-bit bitmaps, owned by the caller.
void OSCreateCursorBitmaps(const char* const* picture, GdkBitmap** source, GdkBitmap** mask);
// The cached toolkit cursor of a kind: null before the first
// GApplicationBrain::OSSetCursorType and for kinds that name no cursor.
GdkCursor* GetCachedCursor(int32_t kind);
