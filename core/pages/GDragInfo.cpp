/*
 * Owns the heap objects that a drag carries, kept as void pointers in a map keyed by kind. The
 * setters store a copy under their kind, the getters lend a pointer, and FreeDragEntry turns a
 * kind back into the type to delete. A kind and the type stored under it must therefore agree in
 * the setter, the getter and FreeDragEntry.
 */
#include "core/pages/GDragInfo.h"

#include <algorithm>

#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"

namespace
{
void FreeDragEntry(int32_t kind, void* data)
{
    switch (kind)
    {
    case kDragKindText:
        delete static_cast<cppstring*>(data);
        return;
    case kDragKindDataObjects:
        delete static_cast<std::vector<uint32_t>*>(data);
        return;
    default:
        // A void pointer cannot be deleted without its type, so an entry of another kind is only
        // reported.
        Trace(L"Trying to delete drag data of an unknown type", "GXDragAndDrop", "~GDragInfo", __LINE__);
        OSAssert(false, "GXDragAndDrop", "~GDragInfo", __LINE__);
        return;
    }
}
}

GDragInfo::GDragInfo() = default;

GDragInfo::~GDragInfo()
{
    // The known kinds first, so that an unknown one cannot keep them alive.
    for (auto& entry : payload)
        if (entry.first == kDragKindText || entry.first == kDragKindDataObjects)
            FreeDragEntry(entry.first, entry.second);
    for (auto& entry : payload)
        if (entry.first != kDragKindText && entry.first != kDragKindDataObjects)
            FreeDragEntry(entry.first, entry.second);
}

void GDragInfo::SetText(const cppstring& text)
{
    auto found = payload.find(kDragKindText);
    if (found != payload.end())
        FreeDragEntry(kDragKindText, found->second);
    payload[kDragKindText] = new cppstring(text);
}

void GDragInfo::SetIDs(const std::vector<uint32_t>& ids)
{
    auto found = payload.find(kDragKindDataObjects);
    if (found != payload.end())
        FreeDragEntry(kDragKindDataObjects, found->second);
    payload[kDragKindDataObjects] = new std::vector<uint32_t>(ids);
}

const cppstring* GDragInfo::GetText() const
{
    // The map keeps ownership: the pointer is good until the next SetText or the end of this
    // object.
    auto found = payload.find(kDragKindText);
    return found == payload.end() ? nullptr : static_cast<const cppstring*>(found->second);
}

const std::vector<uint32_t>* GDragInfo::GetIDs() const
{
    auto found = payload.find(kDragKindDataObjects);
    return found == payload.end() ? nullptr : static_cast<const std::vector<uint32_t>*>(found->second);
}

bool GDragInfo::OffersDropKind(int32_t kind) const
{
    // With no kinds offered the search finds nothing and the answer is false.
    return std::find(offeredDropKinds.begin(), offeredDropKinds.end(), kind) != offeredDropKinds.end();
}
