// The page's mouse handling: cursor, tooltip, selection on a press, presses,
// drags and releases, double clicks and the right-button menu.
#include "core/pages/GPage.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GMessages.h"
#include "core/pages/GOptionEditing.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIObject.h"
#include "core/dialogs/GXPlatformDlg.h"

namespace
{
// Null when the event has no responder or the responder is not a page object; callers treat that
// as the bare page.
GUIObject* TargetOf(const GXMouseEvent& event) { return dynamic_cast<GUIObject*>(event.responder); }

// True only for the button going down, so moves and releases, which also carry a button number, do
// not pass.
bool IsPress(const GXMouseEvent& event, int32_t button) { return event.buttonDown && event.button == button; }
}

// The order is cursor, tooltip, selection, then the press, drag or release. Several of these steps
// can delete the target, so its id is kept and looked up again before the pointer is used further.
void GPage::XMouseEvent(GXMouseEvent& event)
{
    GUIObject* target = TargetOf(event);
    const uint32_t targetID = target != nullptr ? target->GetID() : 0;
    // The cursor stays as it is during a drag, whether on the page or in a dialog, even when the
    // mouse crosses other objects.
    if (!fPressed && fHostedDragTarget == nullptr)
    {
        int32_t cursor = event.cursorKind;
        if (cursor == kCursorAskElement && target != nullptr)
            cursor = target->XGetCursor(event);
        OSSetCursor(cursor);
    }
    if (target != nullptr)
        UpdateToolTip(target->PointToPage(event.point), target->XGetToolTipText(event));
    else
        UpdateToolTip(event.point, cppstring());
    HandleMouseSelection(event);
    MessageToAppBrain(kMsgForgetMousePoint, nullptr);
    // The messages may have deleted the target.
    if (target != nullptr && FindObjectByID(targetID) != target)
        return;

    // An element shown in a dialog takes its own path, which keeps page moves and resizes away
    // from it.
    if (target != nullptr && target->GetHostDialog() != nullptr)
    {
        XHostedMouseEvent(event, target, target->PointToPage(event.point));
        return;
    }
    if (target != nullptr)
    {
        const GRealPoint point = target->PointToPage(event.point);
        target->SetLastMousePosition(event.point);
        target->XMousePositionChanged();
        if (IsPress(event, 1) && event.clickCount == 1)
        {
            if (event.handleCode == kPressCloseBox)
            {
                if (GApplicationBrain* brain = GetAppBrain())
                    brain->RecordComboUndo(GetStringByKey(L"IDSX_HELPEROBJECTCLOSED"), false, false);
                // The closing is announced before the deletion, so listeners can still find the
                // object by its id. The return is needed because the target may no longer exist
                // afterwards.
                uint32_t id = targetID;
                MessageToAppBrain(kMsgObjectClosed, &id);
                MessageToAppBrain(kMsgDeleteTheObject, &id);
                return;
            }
            XMouseDown(event, point);
        }
        else if (event.button == 0 && fPressed)
        {
            // Events that repeat the last point are skipped, so they neither use up the first drag
            // step nor record an undo step.
            if (point != fLastMousePoint)
                XMouseMoveWhileDown(event, point);
        }
        else if (!event.buttonDown && event.button == 1 && fPressed)
            XMouseUp(event, point);
        if (FindObjectByID(targetID) != target)
            return;
        if (event.clickCount == 2 && event.buttonDown && event.button == 1)
            target->HandleDoubleClick(event);
    }
    else if (event.clickCount == 2 && IsPress(event, 1))
        EditPageOptions(this);
    // This comes after HandleMouseSelection, which also acts on button 3, so the menu opens with
    // the clicked object already selected.
    if (IsPress(event, 3))
        OSShowContextMenu(event);
}

void GPage::XHostedMouseEvent(GXMouseEvent& event, GUIObject* target, const GRealPoint& point)
{
    const uint32_t targetID = target->GetID();
    target->SetLastMousePosition(event.point);
    target->XMousePositionChanged();
    // Moving, resizing and closing belong to objects on a page: a press on
    // any other area than the element's own starts nothing.
    if (IsPress(event, 1) && event.clickCount == 1)
    {
        // A new press first drops any earlier drag, so a release that was never seen cannot leave
        // the element dragging.
        fHostedDragTarget = nullptr;
        if (event.handleCode == kPressObjectDrag)
        {
            fHostedDragTarget = target;
            fHostedFirstDragStep = true;
            fHostedLastPoint = point;
            target->SetMouseFlag(true);
            target->XMouseDown(event);
        }
    }
    else if (event.button == 0 && fHostedDragTarget == target)
    {
        // The handle code the element returns names a page move or resize:
        // not for an element on no page.
        if (point != fHostedLastPoint)
        {
            target->XMouseMoveWhileDown(event, point, fHostedLastPoint, fHostedFirstDragStep);
            fHostedFirstDragStep = false;
            fHostedLastPoint = point;
        }
    }
    else if (!event.buttonDown && event.button == 1 && fHostedDragTarget == target)
    {
        // Cleared before the element hears of the release, so the drag counts as over whatever the
        // element does there.
        fHostedDragTarget = nullptr;
        target->SetMouseFlag(false);
        target->XMouseUp(event, point, fHostedLastPoint);
    }
    // Checked again after each group of calls, since a release or a double click may delete the
    // element before the dialog is told.
    if (FindObjectByID(targetID) != target)
        return;
    if (event.clickCount == 2 && event.buttonDown && event.button == 1)
        target->HandleDoubleClick(event);
    if (FindObjectByID(targetID) != target)
        return;
    if (GXPlatformDlg* dialog = target->GetHostDialog())
        dialog->HandleHostedPageElementMouseEvent(event, target);
    if (IsPress(event, 3))
        OSShowContextMenu(event);
}

void GPage::HandleMouseSelection(const GXMouseEvent& event)
{
    if (!IsPress(event, 1) && !IsPress(event, 3))
        return;
    if (GUIObject* target = TargetOf(event))
    {
        // A graph shown in a dialog is on no page: the page's selection stays.
        if (target->GetHostDialog() != nullptr)
            return;
        // Without Shift the other objects lose their selection; with Shift the clicked one is
        // added. A Shift press on a selected object leaves it selected.
        if (!event.shift)
            DeselectAllButOneObject(target->GetID());
        // Only a newly selected object moves to the front, so pressing one already selected keeps
        // the layering.
        if (!target->IsSelected())
        {
            target->SetSelected(true);
            LayerSelectedObjects(kMsgMoveToFront, false);
        }
        return;
    }
    // A press on the bare page clears the selection, with or without Shift.
    SelectAll(false);
    XInvalidateAllObjects();
}

void GPage::XMouseDown(GXMouseEvent& event, const GRealPoint& point)
{
    GUIObject* target = TargetOf(event);
    if (target == nullptr)
        return;
    fPressed = true;
    // The whole press is kept because its handle code governs the drag until release; the codes of
    // later events are not used.
    fPressEvent = event;
    fFirstDragStep = true;
    fLastMousePoint = point;
    target->SetMouseFlag(true);
    uint32_t id = target->GetID();
    // Ending a local edit may delete the target, so it is looked up again before it receives the
    // press.
    MessageToAppBrain(kMsgLocalEditDone, &id);
    if (event.handleCode == kPressObjectDrag && FindObjectByID(id) == target)
        target->XMouseDown(event);
}

void GPage::XMouseMoveWhileDown(GXMouseEvent& event, const GRealPoint& point)
{
    GUIObject* target = TargetOf(event);
    if (target == nullptr)
        return;
    // An element may answer its own drag with another handle code, which turns this step into a
    // move or resize of the selection. If it returns kPressObjectDrag it dealt with the step
    // itself.
    int32_t handle = fPressEvent.handleCode;
    if (handle == kPressObjectDrag)
        handle = target->XMouseMoveWhileDown(event, point, fLastMousePoint, fFirstDragStep);
    if (handle != kPressObjectDrag)
        XMoveOrResizeInMouseEvent(handle, point, fLastMousePoint, GetListOfSelected(0), event.control, fFirstDragStep);
    fFirstDragStep = false;
    fLastMousePoint = point;
}

void GPage::XMouseUp(GXMouseEvent& event, const GRealPoint& point)
{
    GUIObject* target = TargetOf(event);
    // Cleared before the target test, so a release over the bare page also ends the press.
    fPressed = false;
    if (target == nullptr)
        return;
    target->SetMouseFlag(false);
    if (fPressEvent.handleCode == kPressObjectDrag)
        target->XMouseUp(event, point, fLastMousePoint);
    else
        XMoveOrResizeInMouseEvent(fPressEvent.handleCode, point, fLastMousePoint, GetListOfSelected(0), event.control,
                                  false);
}

void GPage::XMoveOrResizeInMouseEvent(int32_t handle, const GRealPoint& point, const GRealPoint& last,
                                      const std::vector<GUIObject*>& objects, bool control, bool recordUndo)
{
    // Only the first step of a drag asks for this, so undo takes back the whole drag at once.
    if (recordUndo)
        if (GApplicationBrain* brain = GetAppBrain())
            brain->RecordComboUndo(GetStringByKey(L"IDSX_MOVEORRESIZE"), false, false);
    // The step is relative to the last point: from (2, 3) to (2.5, 2.75) gives (0.5, -0.25). The
    // callers must therefore update the last point after each move.
    const GRealPoint delta(point.x - last.x, point.y - last.y);
    for (GUIObject* object : objects)
    {
        OSAssert(object != nullptr, "GPage", "XMoveOrResizeInMouseEvent", __LINE__);
        object->StopLocalEdit(true);
        // A locked subordinate still follows a plain move, but not a resize; other locked objects
        // stay put.
        if (!object->IsLocked() || (object->IsSubordinate() && handle == kPressMove))
            object->XMoveOrResizeInMouseEvent(handle, delta, control);
    }
}
