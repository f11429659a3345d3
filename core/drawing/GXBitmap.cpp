/*
 * Builds bitmaps that remember a path but hold no image; GetCachedPixbuf assembles that path and
 * allocates a new object on each call.
 */
#include "core/drawing/GXBitmap.h"

#include "core/objects/GFileRef.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"

GXBitmap::GXBitmap() = default;

GXBitmap::GXBitmap(const GFileRef& file) : fFilePath(file.GetPath()) {}

GXBitmap::~GXBitmap() = default;

GXBitmap* GetCachedPixbuf(const cppstring& name, const cppstring& suffix)
{
    // The parts are joined as they stand, with no separator inserted.
    cppstring path = OSGetSupportFolder() + GetStringByKey(L"IDSX_BUTTON_BITMAP_FOLDER_NAME") + name;
    if (!suffix.empty())
        path += suffix;
    GFileRef file(GFileRef::GFileRefFromPath(path));
    return new GXBitmap(file);
}
