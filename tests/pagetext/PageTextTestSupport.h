// Fixtures of the page-text tests: an application object with its document
// and current page, text boxes, annotations, arrowheads and shapes made by
// the factory, the page's stored form written and read back, and the cairo
// images of the graph tests to draw on.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/graphtraces/GraphTracesTestSupport.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/pageobjects/GStyledText.h"
#include "core/pageobjects/GUIArrowhead.h"
#include "core/pageobjects/GUIOval.h"
#include "core/pageobjects/GUIRect.h"
#include "core/pageobjects/GUIText.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStTextPen.h"

class PageTextTest : public GraphTest
{
protected:
    template <class T> T* Make(int type, const GRealRect& bounds)
    {
        auto* object = dynamic_cast<T*>(CreateUIObjectByType(type, Page()));
        EXPECT_NE(object, nullptr);
        Page()->AppendChild(object);
        object->SetXBounds(bounds);
        object->ResizeElementAreas(nullptr);
        return object;
    }
    // The current page's element.
    cppstring WritePage()
    {
        std::wostringstream out;
        Page()->WriteToXMBLStream(&out);
        return out.str();
    }
    // One Page element read into a new page of the document, as opening a
    // document reads it (IDs remapped, objects told they were read).
    GPage* ReadPage(const cppstring& text)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, cppstring());
        ClearObjectIDRemap();
        auto* page = new GPage(Brain()->GetDocument());
        if (reader.GetNextTag() == kTagPage)
            page->ReadFromFile(&reader);
        Brain()->GetDocument()->AppendChild(page);
        ApplyObjectIDRemap();
        return page;
    }
    template <class T> static std::vector<T*> ObjectsOf(GPage* page)
    {
        std::vector<T*> found;
        for (GUIObject* object : page->GetDisplayList())
            if (auto* t = dynamic_cast<T*>(object))
                found.push_back(t);
        return found;
    }
};

// A font of the default family with the size and colour.
inline GFontSpec TextFont(int32_t size, const GColor& color = GColor(0, 0, 0))
{
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = size;
    font.Color = color;
    return font;
}

// 0xRRGGBB of a colour's 8-bit channels.
inline uint32_t RGBOf(const GColor& color)
{
    return (uint32_t(color.red >> 8) << 16) | (uint32_t(color.green >> 8) << 8) | uint32_t(color.blue >> 8);
}

// Paints the whole image in a colour.
inline void PaintImage(GraphImage& image, const GColor& color)
{
    cairo_t* cairo = image.context.GetCairo();
    cairo_save(cairo);
    cairo_set_source_rgb(cairo, color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0);
    cairo_paint(cairo);
    cairo_restore(cairo);
}
