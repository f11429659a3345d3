// The drawing layer's image object: asked for by file name, measured and
// drawn into a logical rectangle.  Images come from a process-wide cache; on
// this platform none are loaded, so bitmaps measure 0 x 0 and draw nothing.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/foundation/GRect.h"

class GFileRef;
class GXDrawingContext;
typedef struct _GtkImage GtkImage;

class GXBitmap
{
public:
    // No image.
    GXBitmap();
    // No image; the file is remembered.
    explicit GXBitmap(const GFileRef& file);
    // The cached image of folder + name (none on this platform).
    GXBitmap(const cppstring& folder, const cppstring& name);
    // The image belongs to the cache.
    virtual ~GXBitmap();

    // Paints the image into the rectangle (moved by the logical offset);
    // nothing without an image or a context.
    void OSDraw(GXDrawingContext* context, const GRealRect& rect, int32_t mode = 0);
    // The image's pixel size in logical units; (0, 0) without an image.
    GRealPoint OSGetSize(GXDrawingContext* context) const;

    // Looks the full path up in the image cache; loading is not provided on
    // this platform (an assertion), so the answer is no image.
    static GtkImage* OSLoadAndCacheImage(const cppstring& folder, const cppstring& name);

    bool HasImage() const { return fImage != nullptr; }
    // The file the bitmap was asked for (empty when made from folder and name).
    const cppstring& GetFilePath() const { return fFilePath; }

    int32_t fWidth = 0;
    int32_t fHeight = 0;
    GtkImage* fImage = nullptr;

private:
    cppstring fFilePath;
};

// A new bitmap (the caller owns it) for the support folder's button-bitmap
// folder + name + suffix (when given).
GXBitmap* GetCachedPixbuf(const cppstring& name, const cppstring& suffix = cppstring());
