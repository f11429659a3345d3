// Page-object markup: the tag-stream text that carries copied page objects.
#include "GPage.h"

#include <locale>
#include <sstream>

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GDocument.h"
#include "GFileIO.h"
#include "GMessages.h"
#include "GStringTable.h"
#include "GUIObject.h"
#include "GUITable.h"
#include "GUtils.h"

namespace
{
// Texts of the stop tags that close the sections. Their order is fixed: objects, models, then data
// world and sources twice, so even a copy of no objects carries six stop tags.
const wchar_t kEndOfObjects[] = L"End of GUIObjects";
const wchar_t kEndOfModels[] = L"End of CurveFit FunctionModels";
const wchar_t kEndOfDataWorld[] = L"End of DataWorld Objects";
const wchar_t kEndOfSources[] = L"End of SourceServer Objects";

// Null while there is no application object or it has no document; callers must test it.
GDocument* ApplicationDocument()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetDocument() : nullptr;
}
}

void GPage::WritePageObjectsForClipboard(const std::vector<GUIObject*>& objects, cppstring* text) const
{
    if (text == nullptr)
        return;
    std::wostringstream stream;
    // The classic locale keeps numbers independent of the user's settings: 1234.5 is written with
    // a point and no grouping.
    stream.imbue(std::locale::classic());
    GDocument* document = ApplicationDocument();
    WriteValueTag(&stream, kTagFileIDString, document != nullptr ? document->FileIDString : cppstring());
    // Each object writes its own element into the shared stream, in list order.
    for (GUIObject* object : objects)
        if (object != nullptr)
            object->Message(kMsgWriteYourself, &stream);
    WriteValueTag(&stream, kTagStop, kEndOfObjects);
    WriteValueTag(&stream, kTagStop, kEndOfModels);
    // The owned and the shown data: no page object owns or shows data yet.
    for (int section = 0; section < 2; ++section)
    {
        WriteValueTag(&stream, kTagStop, kEndOfDataWorld);
        WriteValueTag(&stream, kTagStop, kEndOfSources);
    }
    *text = stream.str();
}

bool GPage::PastePageObjectsMarkup(const cppstring& text, bool recordUndo)
{
    if (text.empty())
        return false;
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr && brain->GetDocument() != nullptr,
             "GPage", "PastePageObjectsMarkup", __LINE__);
    // Recorded before anything is read, so the step precedes every change the paste makes.
    if (recordUndo)
        brain->RecordComboUndo(GetStringByKey(L"IDSX_ACCEPTCLIPDATA"), true, false);

    std::wistringstream stream(text);
    GFileIO reader(&stream, 0, cppstring());
    const int first = reader.GetNextTag();
    if (first == kTagFileIDString)
        reader.GetTagContent(first);
    else if (first != kTagStop && first != kTagEndTag && first != kTagEndOfStream)
        reader.FlushTag(first);
    // Emptied before the read so that ID pairs from an earlier read cannot touch this paste. The
    // remap is applied only after the read, when all pasted objects exist, since one object may
    // refer to another that comes later in the text.
    ClearObjectIDRemap();
    // A stop tag in first place means there are no objects to read.
    if (first != kTagStop)
        ReadFromFile(&reader);
    ApplyObjectIDRemap();
    XInvalidateAllObjects();
    return true;
}

bool GPage::AcceptClipData(int kind, void* data)
{
    if (kind != 7 || data == nullptr)
        return false;
    return PastePageObjectsMarkup(*static_cast<const cppstring*>(data), true);
}

void GPage::CopyObjectsToClipboard(const std::vector<GUIObject*>& objects)
{
    // A working copy, because dangling subordinates are taken out of it further down while the
    // caller's list stays as it is.
    std::vector<GUIObject*> list = objects;
    if (list.empty())
        return;
    const int32_t count = int32_t(list.size());
    bool text = false;
    bool picture = false;
    for (GUIObject* object : list)
    {
        // One object that copies as text, or as a picture, is enough to set the flag for the whole
        // list; the count lets an object answer differently when it is copied with others.
        text = text || object->CopiesAsText(count);
        picture = picture || object->CopiesAsPicture(count);
    }
    OSClearClipboard();
    // With text only, the text goes out; with both flags, text and picture; with picture only, no
    // text. With neither flag, any text found goes out and the picture is added as well.
    if (text || !picture)
    {
        cppstring joined;
        for (size_t i = 0; i < list.size(); ++i)
            joined += (i == 0 ? cppstring() : cppstring(L"\n")) + list[i]->GetSelectedTabText();
        if (!joined.empty())
            OSTextDataToClipboard(joined, false);
        if (!text)
            picture = true;
    }
    // Done after the text was gathered, so the text covers the full list but markup and picture
    // only what remains. If nothing remains, the text alone stays on the clipboard.
    RemoveDanglingSubordinates(list);
    if (list.empty())
        return;
    cppstring markup;
    WritePageObjectsForClipboard(list, &markup);
    OSPageObjectsMarkupToClipboard(markup);
    if (picture)
        OSPageObjectsBitmapToClipboard(list);
}

void GPage::PasteFromClipboard()
{
    if (!OSPageObjectsAvailableInClipboard())
        return;
    cppstring markup;
    if (OSPageObjectsMarkupFromClipboard(&markup))
        AcceptClipData(7, &markup);
}

bool GPage::AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point)
{
    if (kind != 2)
        return false;
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAGANDDROP"), false, false);
    SelectAll(false);
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, this));
    OSAssert(table != nullptr, "GPage", "AcceptDragData", __LINE__);
    if (table == nullptr)
        return false;
    table->Message(kMsgSelectYourself, nullptr);
    AppendChild(table);
    // Emptied first so that the table shows only the dropped columns.
    table->ClearColumns();
    const bool added = table->AddColumns(ExpandDataSetIDsToColumnIDs(ids));
    GRealRect bounds = table->GetXBounds();
    // Moves the top left corner to the drop point: from (100, 50) to a drop at (130, 90) is a
    // shift of 30 and 40. The result is then kept inside the page bounds.
    bounds.Offset(point.x - bounds.left, point.y - bounds.top);
    table->SetXBounds(GRealRect::ConstrainInside(bounds, fBounds));
    table->XInvalidate();
    return added;
}
