/*
 * Keeps the state that page objects share and turns messages into calls on it. A new object is
 * placed on the active page at once; later, Message passes focus, edit, link and ID changes to the
 * setters here. Selecting, focusing and editing form a chain: a sole selected object takes the
 * focus, opening an edit takes it too, and deselecting closes the edit before it drops the focus.
 * Owner and link partners are held as IDs, not pointers, so they are looked up at use and
 * renumbered by message. Placement and focus ask the active page, whereas enabling asks the page
 * found by climbing the parents.
 */
#include "core/pageobjects/GUIObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GMessages.h"
#include "core/pages/GOptionEditing.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
GPage* ActivePageOf(GApplicationBrain* brain) { return brain != nullptr ? brain->GetActivePage() : nullptr; }
}

// While this constructor runs, virtual calls stop at this class, so GetDefaultSize gives 2 by 1
// here whatever a kind overrides. A kind with another default size has to be placed again once its
// own constructor is running.
GUIObject::GUIObject(int type, GStdObject* parent) : GStdObject(type, parent) { GUIObject::SetDefaultBounds(); }

GUIObject::~GUIObject()
{
    // The area the object covered has to be repainted. An object shown in a dialog, or one without
    // an application brain, goes without this.
    if (GetAppBrain() != nullptr && fHostDialog == nullptr)
    {
        fNeedsRedraw = true;
        OS_XInvalidate();
    }
}

// --- Placement ---------------------------------------------------------------------

void GUIObject::SetDefaultBounds()
{
    GPage* page = ActivePageOf(GetAppBrain());
    // Without an active page the bounds stay as they are.
    if (page == nullptr)
        return;
    const GRealRect p = page->GetXBounds();
    GRealPoint spot = page->GetNextObjectSpot();
    const GRealPoint size = GetDefaultSize();
    GRealRect r(spot.x, spot.y, spot.x + size.x, spot.y + size.y);
    // An object that would cross the right or bottom edge starts again near the corner. With a
    // right edge at 10, a spot at (9, 1) and a size of 2 by 1, the right side would be 11, so the
    // bounds become (0.3, 0.3) to (2.3, 1.3).
    if (r.right > p.right || r.bottom > p.bottom)
        r = GRealRect(0.3, 0.3, 0.3 + size.x, 0.3 + size.y);
    // An object still too large after the restart is cut to the page and loses part of its default
    // size.
    if (r.right > p.right)
        r.right = p.right;
    if (r.bottom > p.bottom)
        r.bottom = p.bottom;
    SetXBounds(r);
    // The step is taken from where the object landed, not from the old spot: after a restart at
    // 0.3 the next spot is (0.6, 0.6).
    page->SetNextObjectSpot(GRealPoint(r.left + 0.3, r.top + 0.3));
}

void GUIObject::OffsetBounds(double dx, double dy)
{
    GRealRect r = GetXBounds();
    r.Offset(dx, dy);
    SetXBounds(r);
}

void GUIObject::SetBoundsAtLeast(double width, double height)
{
    const GRealPoint minimum = GetMinimumSize();
    const GRealRect r = GetXBounds();
    // Each side takes the larger of the asked and the minimum size, with the top left corner
    // fixed. Asked for 0.5 by 3 with a minimum of 1 by 1, the object becomes 1 by 3. The present
    // size plays no part, so the call can also shrink the object.
    const double w = std::max(width, minimum.x);
    const double h = std::max(height, minimum.y);
    SetXBounds(GRealRect(r.left, r.top, r.left + w, r.top + h));
}

void GUIObject::XInvalidate()
{
    fNeedsRedraw = true;
    OS_XInvalidate();
}

// --- Kind answers --------------------------------------------------------------------

bool GUIObject::CopiesAsText(int32_t) const { return false; }

bool GUIObject::CopiesAsPicture(int32_t) const { return true; }

// NaN stands for no axis limit, and it compares unequal to every number, so callers have to test
// for it with isnan or isfinite.
double GUIObject::GetAxisMin() const { return std::numeric_limits<double>::quiet_NaN(); }
void GUIObject::SetAxisMin(double) {}
double GUIObject::GetAxisMax() const { return std::numeric_limits<double>::quiet_NaN(); }
void GUIObject::SetAxisMax(double) {}
void GUIObject::SetLogAxis(bool) {}
bool GUIObject::DisplaysColumn(uint32_t) const { return false; }
bool GUIObject::CanAcceptDragKind(int) const { return false; }

int GUIObject::HandleDoubleClick(const GXMouseEvent&)
{
    // Shown in a dialog: the page's options are not this object's.
    if (GetHostDialog() != nullptr)
        return 0;
    GPage* page = ActivePageOf(GetAppBrain());
    OSAssert(page != nullptr, "GUIObject", "HandleDoubleClick", __LINE__);
    return EditSelectedObjectsOfType(page, GetStdType(), false, false);
}

cppstring GUIObject::GetJAWSString()
{
    // The bounds are given in pixels, as kind:left,top,right,bottom with a closing bar, for
    // example 10,20,110,70 after the kind's name.
    const GIntRect pixels = RealRectToPixelRect(GetXBounds());
    return GetStdTypeName(GetStdType()) + L":" + ConvertLongToString(pixels.left) + L"," +
           ConvertLongToString(pixels.top) + L"," + ConvertLongToString(pixels.right) + L"," +
           ConvertLongToString(pixels.bottom) + L"|";
}

void GUIObject::Copy(GStdObject* source)
{
    auto* other = dynamic_cast<GUIObject*>(source);
    OSAssert(other != nullptr, "GUIObject", "Copy", __LINE__);
    // Selection comes before focus because SetSelected can change the focus by itself; the next
    // line then sets it to the source's state.
    SetSelected(other->IsSelected());
    SetFocused(other->IsFocused());
    fSubordinateToID = other->fSubordinateToID;
    fBackgroundColor = other->fBackgroundColor;
    SetBackgroundTransparent(other->IsBackgroundTransparent());
    fAddNewData = other->fAddNewData;
    fLocked = other->fLocked;
    fSubordinateOffset = other->fSubordinateOffset;
    fAutoCreated = other->fAutoCreated;
    SetXBounds(other->GetXBounds());
}

// Does nothing here, so a kind without an override keeps its own settings when
// ApplyMostRecentlyCreatedSettings runs.
void GUIObject::CopyFromMostRecentlyCreated(GUIObject*) {}

void GUIObject::ApplyMostRecentlyCreatedSettings()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    if (document == nullptr)
        return;
    const uint32_t newest = document->GetHighestIDOfType(GetID(), GetStdType());
    // 0 means that no object was found, and the object's own ID would mean copying from itself;
    // both leave the settings alone.
    if (newest == 0 || newest == GetID())
        return;
    if (auto* other = dynamic_cast<GUIObject*>(FindObjectByID(newest)))
        CopyFromMostRecentlyCreated(other);
}

// --- Selection, focus and editing -------------------------------------------------------

void GUIObject::SetSelected(bool selected)
{
    // A repeated call stops here, so it neither takes the focus again nor ends an open edit.
    if (fSelected == selected)
        return;
    fSelected = selected;
    if (selected)
    {
        // Only an object of the shown page takes the keyboard focus.
        GPage* page = ActivePageOf(GetAppBrain());
        if (page != nullptr && page->FindChildByID(GetID()) == this)
        {
            // The flag is already set at this point. In a selection of several objects none gets
            // the focus through this path.
            const std::vector<uint32_t> ids = page->GetSelectedIDs();
            if (ids.size() == 1 && ids.front() == GetID())
                SetFocused(true);
        }
    }
    else
    {
        // The edit is closed with its text kept while the object still has the focus; only then is
        // the focus given up.
        StopLocalEdit(true);
        SetFocused(false);
    }
    XInvalidate();
}

void GUIObject::SetFocused(bool focused)
{
    if (focused)
        if (GPage* page = ActivePageOf(GetAppBrain()))
        {
            // The page is told before fFocused is set. The message carries this object as its
            // data, and the kMsgFocusTaken case compares that pointer so that the new holder does
            // not clear its own focus.
            page->Message(kMsgFocusTaken, this);
            OSSetFocus(true);
        }
    fFocused = focused;
}

void GUIObject::StartLocalEdit(const cppstring& area)
{
    uint32_t id = GetID();
    // An object that receives this message closes its edit and keeps the text, so it has to go out
    // before the new edit is opened.
    MessageToAppBrain(kMsgLocalEditDone, &id);
    SetFocused(true);
    // The flag is set only when the element did open an edit, since StopLocalEdit relies on it to
    // decide whether there is one to close.
    if (ActivateLocalEdit(area))
        fLocalEditActive = true;
}

void GUIObject::StopLocalEdit(bool keep)
{
    if (fLocalEditActive)
        DeactivateLocalEdit(keep);
    fLocalEditActive = false;
}

void GUIObject::SetBackgroundTransparent(bool transparent)
{
    if (transparent == fBackgroundTransparent)
        return;
    fBackgroundTransparent = transparent;
    // This only marks the object for redraw; unlike XInvalidate it does not invalidate the screen.
    fNeedsRedraw = true;
}

void GUIObject::SetVisible(bool visible)
{
    if (IsVisible() == visible)
        return;
    GStdObject::SetVisible(visible);
    XInvalidate();
}

GPage* GUIObject::GetOwningPage() const
{
    // The search starts at the parent and works for a page that is not the active one.
    for (GStdObject* owner = GetParent(); owner != nullptr; owner = owner->GetParent())
        if (owner->GetStdType() == kStdTypePage)
            return dynamic_cast<GPage*>(owner);
    return nullptr;
}

GFontSpec GUIObject::GetScaledFontSpec(GXDrawingContext* context) const
{
    GFontSpec font = fFontSpec;
    if (context == nullptr)
        return font;
    GPage* page = ActivePageOf(GetAppBrain());
    if (page == nullptr)
        return font;
    const GXDeviceRect device = context->LogicalToDeviceRect(page->GetXBounds());
    // The sign of the device height does not matter. At a height of 300 the factor is 0.75, so a
    // size of 10 gives 7.5 + 0.5 and becomes 8; from 400 upwards the size is unchanged.
    const double f = std::fabs(double(device.height)) / 400.0;
    if (f < 1.0)
        font.Size = int32_t(double(font.Size) * f + 0.5);
    return font;
}

// --- Messages and enabling ------------------------------------------------------------------

void GUIObject::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GStdObject::CollectRemapIDs(ids);
    // These are the same IDs that the kMsgRemapID case rewrites; an ID member added to one place
    // belongs in the other too. The owner ID goes in even when it is 0.
    ids->push_back(fSubordinateToID);
    ids->insert(ids->end(), fXLinkIDs.begin(), fXLinkIDs.end());
    ids->insert(ids->end(), fYLinkIDs.begin(), fYLinkIDs.end());
}

int GUIObject::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgClearAutoCreated:
        // An unselected object keeps its flag.
        if (fSelected)
            fAutoCreated = false;
        return 0;
    case kMsgRemoveDanglingLinks:
        RemoveDanglingLinks();
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgSelectYourself:
        SetSelected(true);
        return 0;
    case kMsgFocusTaken:
        if (data != static_cast<void*>(this))
            SetFocused(false);
        return 0;
    case kMsgConstrainToPage:
        if (ActivePageOf(GetAppBrain()) != nullptr)
            ConstrainToPage();
        return 0;
    case kMsgWriteYourself:
        if (data != nullptr)
            WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgObjectDeleted:
        // Only the ID of the dying object may be used here.
        if (data != nullptr)
        {
            const uint32_t id = *static_cast<const uint32_t*>(data);
            fXLinkIDs.erase(std::remove(fXLinkIDs.begin(), fXLinkIDs.end(), id), fXLinkIDs.end());
            fYLinkIDs.erase(std::remove(fYLinkIDs.begin(), fYLinkIDs.end(), id), fYLinkIDs.end());
        }
        // The base class gets this message as well, after the links are cleared.
        return GStdObject::Message(message, data);
    case kMsgRemapID:
    {
        GStdObject::Message(message, data);
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        if (pair == nullptr)
            return 0;
        // An owner ID of 0 means no owner, so a pair with old ID 0 must not turn a free object
        // into a subordinate.
        if (fSubordinateToID == pair->oldID && pair->oldID != 0)
            fSubordinateToID = pair->newID;
        // Replacing keeps the order of the list: with the pair 5 to 12, the links 5, 9 become 12,
        // 9.
        std::replace(fXLinkIDs.begin(), fXLinkIDs.end(), pair->oldID, pair->newID);
        std::replace(fYLinkIDs.begin(), fYLinkIDs.end(), pair->oldID, pair->newID);
        return 0;
    }
    case kMsgSelectDeepSubordinates:
        if (data != nullptr)
            SelectDeepSubordinates(*static_cast<const bool*>(data));
        return 0;
    case kMsgRedrawGraph:
        XInvalidate();
        return 0;
    case kMsgStartLocalEdit:
        StartLocalEdit(cppstring());
        return 0;
    case kMsgLocalEditDone:
        StopLocalEdit(true);
        return 0;
    case kMsgForgetMousePoint:
        // The point (-1, -1) marks that there is no mouse position, and it has to be stored before
        // the change is announced.
        fLastMousePosition = GRealPoint(-1.0, -1.0);
        XMousePositionChanged();
        return 0;
    case kMsgStartLocalEditOfArea:
        if (data != nullptr)
            StartLocalEdit(*static_cast<const cppstring*>(data));
        return 0;
    default:
        return GStdObject::Message(message, data);
    }
}

bool GUIObject::IsEnabledForMessage(int message)
{
    // A subordinate whose owner can be found refuses to be copied by itself. If the owner ID names
    // no page object, the page decides as usual.
    if (message == kMsgEditCopy && fSubordinateToID != 0)
        if (dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID)) != nullptr)
            return false;
    GPage* page = GetOwningPage();
    // An object that is on no page is disabled for every message that gets this far.
    return page != nullptr && page->IsEnabledForMessage(message);
}

void GUIObject::DebugTrace()
{
    GStdObject::DebugTrace();
    const GRealRect b = GetXBounds();
    // Shortens the numbers to six significant figures.
    auto real = [](double v) { return ConvertRealToString(v, 6, kRealFormatSigFigs, true); };
    cppstring text = L"    Position(m_bounds-RealRect): (" + real(b.left) + L", " + real(b.top) + L") (" + real(b.right) +
                     L", " + real(b.bottom) + L")\r";
    text += L"\t   Size: {W:" + real(b.GetWidth()) + L" H:" + real(b.GetHeight()) + L"    Focused: " +
            (fFocused ? L"1" : L"0") + L" EditActive " + (IsLocalEditActive() ? L"1" : L"0") + L"\r";
    text += L"    Link IDs " + ConvertIDVectorToString(fXLinkIDs) + L"\r";
    text += L"    YLink IDs " + ConvertIDVectorToString(fYLinkIDs) + L"\r";
    if (IsSubordinate())
        text += L"    Subordinate to: " + ConvertUnsignedLongToString(fSubordinateToID) + L" Offset: " +
                real(fSubordinateOffset.x) + L" " + real(fSubordinateOffset.y) + L"\r";
    Trace(text, nullptr, nullptr, -1);
    for (const auto& entry : fAreas)
    {
        const GRealRect& r = entry.second.rect;
        Trace(L"    Element Area: " + entry.first + L" " + real(r.left) + L" " + real(r.top) + L" " + real(r.right) +
                  L" " + real(r.bottom) + L"\r",
              nullptr, nullptr, -1);
    }
}
