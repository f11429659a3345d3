/*
 * Sets up and tears down a page, keeps its bounds, routes messages by ID and writes a debug dump.
 * Construction fills in options and bounds before the window-system part and the two timers start;
 * destruction removes the child objects first, then the timers, then the window-system part.
 */
#include "core/pages/GPage.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIObject.h"

GPage::GPage(GStdObject* owner) : GStdObject(kStdTypePage, owner)
{
    SetPageOptions(SPageOptions());
    // No canvas is attached yet, so this only stores the rectangle and triggers no refresh.
    SetXBounds(gDefaultPageRect);
    GStdObject::Message(kMsgIncBroadcastEnable, nullptr);
    OS_XInitOSUIObject();
    fRedrawTimer.SetTimer(100, this, kMsgFlushInvalidations);
    fToolTipTimer.SetTimer(500, this, kMsgTooltipTimer);
}

GPage::~GPage()
{
    // The objects go while the page is whole: they invalidate where they
    // stood.
    DeleteAllChildren();
    // Both timers were given this page as their target, so they are stopped before the page goes
    // away.
    fToolTipTimer.OSStopTimer();
    fRedrawTimer.OSStopTimer();
    OS_XDestroyOSUIObject();
}

void GPage::SetXBounds(const GRealRect& bounds)
{
    fBounds = bounds;
    if (fCanvas != nullptr)
        OSRefreshAfterResize();
}

int GPage::ForwardMessage(uint32_t targetID, int message, void* data)
{
    // The page's own ID is tested first, then its descendants; an unknown ID yields 0, which a
    // caller cannot tell from a handler that answered 0.
    if (targetID == GetID())
        return Message(message, data);
    GStdObject* target = FindDescendantByID(targetID);
    return target != nullptr ? target->Message(message, data) : 0;
}

bool GPage::CanAcceptDragKind(int kind) const
{
    // Kinds 1 and 3 are refused, as is anything outside 0 to 7.
    return kind == 0 || kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 7;
}

void GPage::DebugTrace()
{
    GStdObject::DebugTrace();
    auto real = [](double v) { return ConvertRealToString(v, 6, kRealFormatSigFigs, true); };
    cppstring text = L"    Bounds: " + real(fBounds.left) + L" " + real(fBounds.top) + L" " + real(fBounds.right) +
                     L" " + real(fBounds.bottom) + L"\n";
    // The stored options carry no page number, so the parent document is asked; 1 stands when the
    // parent is not a GDocument.
    int32_t number = 1;
    if (auto* document = dynamic_cast<GDocument*>(GetParent()))
        number = document->GetPageNumberOfID(GetID());
    text += L"    Page Number: " + ConvertLongToString(number) + L"\n";
    text += L"    Page color RGB: " + ColorToText(fOptions.color) + L"\n";
    text += cppstring(L"    is background graph paper: ") + (fOptions.graphPaper ? L"true" : L"false") + L"\n";
    if (fOptions.graphPaper)
        text += L"    Graph paper spacing: " + real(fOptions.graphPaperLineSpacing) + L"\n";
    if (!fOptions.title.empty())
        text += L"    The Title of this page is: " + fOptions.title + L"\n";
    text += cppstring(L"    m_bDisplayPageInfo is: ") + (fOptions.displayPageInfo ? L"true" : L"false") + L"\n";
    if (!fOptions.pageInfo.empty())
        text += L"    pageInfo is: " + fOptions.pageInfo + L"\n";
    text += L"    Display list size: " + ConvertUnsignedLongToString(uint32_t(GetChildCount())) + L"\n";
    // Written before the children get the dump message, so the page's text precedes theirs.
    Trace(text);
    MessageToAllChildren(kMsgDebugDump, nullptr, true);
}
