// The Linux half of the bitmap: the image cache and its (empty) image half.
#include "core/drawing/GXBitmap.h"

#include <map>

#include "core/platform/linux/GGLib.h"
#include <gtk/gtk.h>

#include "core/foundation/GAssert.h"
#include "core/drawing/GXDrawingContext.h"

namespace
{
// Full path to image; the images are not owned.  Nothing is inserted on this
// platform.
std::map<cppstring, GtkImage*>& ImageCache()
{
    static std::map<cppstring, GtkImage*> cache;
    return cache;
}

GdkPixbuf* PixbufOf(GtkImage* image)
{
    if (image == nullptr || gtk_image_get_storage_type(image) != GTK_IMAGE_PIXBUF)
        return nullptr;
    return gtk_image_get_pixbuf(image);
}
}

GXBitmap::GXBitmap(const cppstring& folder, const cppstring& name) : fImage(OSLoadAndCacheImage(folder, name))
{
    if (GdkPixbuf* pixbuf = PixbufOf(fImage))
    {
        fWidth = gdk_pixbuf_get_width(pixbuf);
        fHeight = gdk_pixbuf_get_height(pixbuf);
    }
}

GtkImage* GXBitmap::OSLoadAndCacheImage(const cppstring& folder, const cppstring& name)
{
    std::map<cppstring, GtkImage*>& cache = ImageCache();
    const auto found = cache.find(folder + name);
    if (found != cache.end())
        return found->second;
    OSAssert(false, "GXBitmap_Linux", "OSLoadAndCacheImage", __LINE__);
    return nullptr;
}

void GXBitmap::OSDraw(GXDrawingContext* context, const GRealRect& rect, int32_t)
{
    if (fImage == nullptr || context == nullptr)
        return;
    GRealRect r = rect;
    r.Offset(context->LogicalOffset.x, context->LogicalOffset.y);
    (void)context->LogicalToDeviceRect(r);
    // Painting images is not provided on this platform.
}

GRealPoint GXBitmap::OSGetSize(GXDrawingContext* context) const
{
    GdkPixbuf* pixbuf = PixbufOf(fImage);
    if (pixbuf == nullptr || context == nullptr)
        return GRealPoint(0.0, 0.0);
    return GRealPoint(context->DeviceToLogicalWidth(gdk_pixbuf_get_width(pixbuf)),
                      context->DeviceToLogicalWidth(gdk_pixbuf_get_height(pixbuf)));
}
