/*
 * Writes the annotation's element around the text box's tags, and removes its right-axis
 * arrowheads when that axis goes.
 */
#include "GUITextAnnotation.h"

#include "GFileIO.h"
#include "GPage.h"
#include "GStdTypes.h"
#include "GUIArrowhead.h"

GUITextAnnotation::GUITextAnnotation(GStdObject* parent) : GUIText(kStdTypePageTextAnnotation, parent)
{
    EnableBroadcasting();
}

GUITextAnnotation::~GUITextAnnotation() = default;

void GUITextAnnotation::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageTextAnnotation, true);
    GUIText::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageTextAnnotation, true);
}

void GUITextAnnotation::RightYAxisRemoved()
{
    // The IDs are collected first and deleted in one call after the loop, so no arrowhead goes
    // away during the walk.
    std::vector<uint32_t> doomed;
    for (GUIObject* object : GetSubordinateObjects(kStdTypePageArrowhead))
    {
        auto* arrowhead = dynamic_cast<GUIArrowhead*>(object);
        if (arrowhead != nullptr && arrowhead->rightYAxis)
            doomed.push_back(arrowhead->GetID());
    }
    // Deletion is the page's job; under any other parent nothing is deleted.
    if (auto* page = dynamic_cast<GPage*>(GetParent()))
        if (!doomed.empty())
            page->DeleteGUIObjects(doomed);
}
