// The page's message handler: the commands it carries out, those it hands
// to the selected objects or the graphs, its key navigation and the
// enabling of its commands.
#include "core/pages/GPage.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/analysis/GGraphMatch.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/menus/GCommandDispatch.h"
#include "core/menus/GDynamicMenus.h"
#include "core/pages/GOptionEditing.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/pageobjects/GUIObject.h"
#include "core/foundation/GUtils.h"

namespace
{
// The standard printable page of the drawing layer, portrait.
const GRealRect kStandardPrintablePage(0.0, 0.0, 7.5, 10.0);

// Both ends count, so InRange(message, 13, 15) accepts 13, 14 and 15.
bool InRange(int message, int first, int last) { return message >= first && message <= last; }

// GPage::Message tests this first, and its edit branch returns on every path. A number added here
// therefore stops reaching the options table, the graph ranges and the switch.
bool IsEditCommand(int message)
{
    return InRange(message, 13, 15) || message == 20 || message == 21 || message == 23 || InRange(message, 28, 33);
}

// Writes through type only on a match; on false the caller's value stays as it was. 386 and 387
// give the same type, so the caller has to look at the number again to tell them apart.
bool IsOptionsCommand(int message, int* type)
{
    static const struct
    {
        int message;
        int type;
    } kOptions[] = {
        {201, kStdTypePageGraphCartesian}, {204, kStdTypePageGraphHistogram}, {205, kStdTypePageGraphFFT},
        {375, kStdTypePageOval},           {376, kStdTypePageRectangle},      {379, kStdTypePageTable},
        {380, kStdTypePageText},           {381, kStdTypePageConstant},       {382, kStdTypePageTextAnnotation},
        {391, kStdTypePageDigitalMeter},   {392, kStdTypePageThermometer},    {393, kStdTypePageGauge},
        {394, kStdTypePageAnimatedMeter},  {386, kStdTypePageHelperDataCurveFit},
        {387, kStdTypePageHelperDataCurveFit}, {389, kStdTypePageHelperDataIntegral},
        {390, kStdTypePageHelperDataInterpCalc}, {383, kStdTypePageHelperPointsTangent},
        {384, kStdTypePageHelperLegend},   {388, kStdTypePageHelperDataStatistics},
    };
    for (const auto& entry : kOptions)
        if (entry.message == message)
        {
            *type = entry.type;
            return true;
        }
    return false;
}

// Gives the string table key for the undo label of a graph command, or nullptr when the command
// has none, in which case the caller records no step. The toggle numbers 214, 217, 223 and 236
// arrive already turned into their on or off command by ReturnAnalyzeMessage.
const wchar_t* GraphUndoKey(int message)
{
    if (InRange(message, 212, 214))
        return L"IDSX_EXAMINE";
    if (InRange(message, 215, 217))
        return L"IDSX_TANGENT";
    if (InRange(message, 218, 220) || InRange(message, 224, 226))
        return L"IDSX_NEWHELPER";
    if (InRange(message, 221, 223))
        return L"IDSX_LEGEND_UNDO_TEXT";
    if (InRange(message, 234, 236))
        return L"IDSX_INTERPOLATE";
    if (InRange(message, 237, 238))
        return L"IDSX_ZOOM";
    if (message == 239)
        return L"IDSX_AUTOSCALE";
    return nullptr;
}

// Does nothing when there is no application brain, so callers need no test of their own before
// recording.
void RecordPageUndo(const cppstring& label, bool includeData)
{
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(label, includeData, false);
}

// The analysis boxes of the page, in page order.
std::vector<uint32_t> AnalysisBoxIDs(const GPage* page)
{
    std::vector<uint32_t> ids;
    // The ids come grouped by type in this fixed order. MessageSelectedGraphs compares a list
    // taken before a command with one taken after it to see whether a box was made, so both calls
    // must build the list the same way.
    for (int type : {kStdTypePageHelperDataIntegral, kStdTypePageHelperDataStatistics, kStdTypePageHelperDataCurveFit,
                     kStdTypePageHelperDataInterpCalc})
    {
        const std::vector<uint32_t> some = page->GetDescendantIDsOfType(type);
        ids.insert(ids.end(), some.begin(), some.end());
    }
    return ids;
}

GReplayWindow* PageReplayWindow()
{
    // The result is null without a brain, and callers must test it in either case, since the
    // brain's own answer is passed on unchecked.
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetReplayWindow() : nullptr;
}
}   // namespace

// The tests run in a fixed order: edit commands, options commands, graph ranges, alignment,
// layering, the switch, and last the base class and the children. The first one that accepts the
// message decides the result, so moving a range or a case can change who receives a number. An
// answer of 1 from an object means it took the command itself.
int GPage::Message(int message, void* data)
{
    if (IsEditCommand(message))
    {
        // The page itself can be the first selected object. Sending the message to it would come
        // straight back to this method, so that case goes directly to DoPageEditCommand.
        GStdObject* first = GetFirstSelectedObject();
        if (first == nullptr || first == this || IsFirstSelectedThePage())
        {
            DoPageEditCommand(message, data);
            return 0;
        }
        // The id is read before the message is sent, because the object may be deleted while it
        // answers. After that only the id is used, not the pointer.
        const uint32_t firstID = first->GetID();
        const int answer = first->Message(message, data);
        // The page steps in only if the object did not take the command and still exists. An
        // object that vanished has already changed the page, and a second delete or cut would then
        // hit whatever is selected next. The object's answer is returned even when the page did
        // the work.
        if (answer != 1 && FindObjectByID(firstID) != nullptr)
            DoPageEditCommand(message, data);
        return answer;
    }
    int optionsType = 0;
    if (IsOptionsCommand(message, &optionsType))
    {
        // An object passed in data is edited alone; with null data the command covers the selected
        // objects of the type found in the table.
        std::vector<GUIObject*> objects;
        if (auto* object = static_cast<GUIObject*>(data))
            objects.push_back(object);
        else
            objects = GetListOfSelected(optionsType);
        if (message == 386 || message == 387)
        {
            // The linear-fit form is 386; the fit kind is the first box's.
            auto* first = objects.empty() ? nullptr : dynamic_cast<GUIHelperDataCurveFit*>(objects.front());
            // With no box in the list, or a first object of another class, the last argument is
            // true, the same as for mFitType 1. For example, 387 with a first box of mFitType 3
            // passes false and false.
            EditHelperDataCurveFitOptions(this, objects, message == 386, first == nullptr || first->mFitType == 1);
            return 0;
        }
        EditObjectsOfKind(this, optionsType, objects);
        return 0;
    }
    // Numbers 227 to 233 lie between the two ranges and go on to the tests below.
    if (InRange(message, 212, 226) || InRange(message, 234, 239))
        return MessageSelectedGraphs(message, data);
    if (InRange(message, kMsgAlignTop, kMsgSameHeight))
    {
        AlignObjects(message);
        return 0;
    }
    if (InRange(message, kMsgMoveToFront, kMsgMoveToBack))
    {
        LayerSelectedObjects(message, true);
        return 0;
    }

    switch (message)
    {
    case kMsgEditDeleteNoRule:
        // Goes straight to the page's own delete, without first offering the command to the
        // selected object as the edit branch does.
        DoEditDelete();
        return 0;
    case kMsgEditSelectAll:
    case kMsgSelectNone:
    {
        // A single selected object that is enabled for the command gets it first, so it can select
        // within itself. Only an answer of 1 keeps the page from changing its own selection; with
        // none or several selected the page acts at once.
        const std::vector<GUIObject*> selected = GetListOfSelected(0);
        if (selected.size() == 1 && selected.front()->IsEnabledForMessage(message))
            if (SendToSelected(message, data, false) == 1)
                return 0;
        SelectAll(message == kMsgEditSelectAll);
        return 0;
    }
    case kMsgStrikeSelected:
    case kMsgRestoreSelected:
        // The step is recorded before the objects hear the command, so that undo returns to the
        // state before it. Data is included here, unlike in the graph commands of
        // MessageSelectedGraphs.
        RecordPageUndo(GetStringByKey(message == kMsgStrikeSelected ? L"IDSX_EDITSTRIKETHROUGH" : L"IDSX_EDITRESTORE"),
                   true);
        SendToSelected(message, data, false);
        return 0;
    case kMsgTooltipTimer:
        ShowPendingToolTip();
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgNewTableIfNone:
        // The test makes the command harmless to repeat: a page that has a table gets no second
        // one.
        if (GetObjectIDsOfType(kStdTypePageTable).empty())
            CreateNewUIObject(395, nullptr);
        return 0;
    case kMsgTableSelectRows:
    case 246:
    case 247:
        return MessageToAllChildren(message, data, false);
    case kMsgGraphMatchShown:
        // Every page hears the command; the current one carries it out.
        if (GetCurrentPage(false) == this)
            OnGraphMatch();
        return 0;
    // Null data, or an object that is not a Cartesian graph, fails the dynamic_cast, and the
    // command ends without opening options.
    case 202:
    case 203:
        // The axis options of the graph given as data.
        if (auto* graph = dynamic_cast<GUIGraphCartesian*>(static_cast<GUIObject*>(data)))
        {
            if (message == 202)
                EditGraphXAxisOptions(this, graph);
            else
                EditGraphYAxisOptions(this, graph, false);
        }
        return 0;
    // Answered here so that these numbers do not fall to the default branch and travel on to the
    // base class and the children.
    case 377:
    case 378:
    case 385:
        return 0;
    case kMsgPageAboutToChange:
        // Only the active page stores the position, and only while a replay window exists;
        // otherwise the rectangle saved earlier stays in replayWindowRect.
        if (GApplicationBrain* brain = GetAppBrain())
            if (brain->GetActivePage() == this)
                if (GReplayWindow* replay = PageReplayWindow())
                    replayWindowRect = replay->GetWindowPosition();
        return 0;
    case kMsgPageMadeCurrent:
        // The replay window is brought into line first, then the children hear that the page is
        // current, and their answer is the result.
        ApplyReplayWindowState(static_cast<GPage*>(data));
        return MessageToAllChildren(message, data, false);
    case kMsgResetToDefaultText:
        ResetToDefaultText();
        return 0;
    case kMsgSelectNext:
    case kMsgSelectPrevious:
        SelectAdjacentObject(message == kMsgSelectNext);
        return 0;
    case kMsgPageOptions:
        EditPageOptions(this);
        return 0;
    case kMsgXLink:
        XLinkObjects(GetSelectedGraphIDs(true));
        return 0;
    case kMsgYLink:
        YLinkObjects(GetLinkableObjectIDs(false));
        return 0;
    case kMsgUnlink:
        UnlinkObjects(GetLinkableObjectIDs(false));
        return 0;
    case kMsgLock:
    case kMsgUnlock:
        LockSelected(message == kMsgLock);
        return 0;
    case kMsgForceRelayout:
        XForceRedraw();
        return 0;
    case kMsgDropEmptyAutoCreated:
    case kMsgDropAutoCreatedText:
    {
        // The data is a list of ids owned by the sender. A page that dropped something appends its
        // own id, so the sender can tell which pages changed. Null data ends the command before
        // anything is deleted.
        OSAssert(data != nullptr, "GPage", "Message", __LINE__);
        if (data == nullptr)
            return 0;
        const bool dropped =
            message == kMsgDropEmptyAutoCreated ? DeleteEmptyAutoCreatedObjects() : DeleteAutoCreatedText();
        if (dropped)
            static_cast<std::vector<uint32_t>*>(data)->push_back(GetID());
        return 0;
    }
    case kMsgGraphsWithBaseColumn:
    {
        // The record carries the column id in and the graph ids out. Ids are appended and the list
        // is not cleared, so several pages can fill one record in turn.
        OSAssert(data != nullptr, "GPage", "Message", __LINE__);
        if (data == nullptr)
            return 0;
        auto* record = static_cast<GColumnGraphsRecord*>(data);
        const std::vector<uint32_t> ids = GetGraphIDsWithBaseColumn(record->columnID);
        record->ids.insert(record->ids.end(), ids.begin(), ids.end());
        return 0;
    }
    case kMsgSetTableActive:
        OnSetTableActive();
        return 0;
    case kMsgPrintablePageBounds:
        ChangePageBounds(kStandardPrintablePage);
        return 0;
    case kMsgChangePageBounds:
    {
        // An empty window rectangle is ignored, since it would leave the page with no area for its
        // objects.
        const GRealRect window = OSGetWindowLogicalRect();
        if (!window.IsEmpty())
            ChangePageBounds(window);
        return 0;
    }
    case kMsgDeselectAll:
        SelectAll(false);
        return 0;
    case kMsgOffsetDuplicates:
        OffsetDuplicateObjects();
        return 0;
    case kMsgSetPageBounds:
        if (data != nullptr)
            HandleSizeObjectsToNewScreen(*static_cast<const GRealRect*>(data));
        return 0;
    case kMsgSetPredictionMode:
        predictionMode = true;
        return 0;
    case kMsgClearPredictionMode:
        predictionMode = false;
        return 0;
    case kMsgGetPredictionMode:
        // Writes exactly one byte, 0 or 1, so the sender must pass the address of a uint8_t and
        // not of a wider type it expects to be filled.
        if (data != nullptr)
            *static_cast<uint8_t*>(data) = predictionMode ? 1 : 0;
        return 0;
    case kMsgWriteYourself:
        if (data != nullptr)
            WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgRedrawGraph:
    {
        // The children get the message before everything is invalidated, so the repaint shows what
        // they changed. Their answer is kept across the invalidation.
        const int answer = MessageToAllChildren(message, data, false);
        XInvalidateAllObjects();
        return answer;
    }
    case kMsgShowWindow:
        Show();
        return 0;
    case kMsgHideWindow:
        Hide();
        return 0;
    case kMsgPageKey:
    {
        // Missing key data counts as kPageKeyOther: none of the special keys below applies, but
        // the selection is still offered the message.
        const int32_t key = data != nullptr ? *static_cast<const int32_t*>(data) : kPageKeyOther;
        GMBLBrain* coordinator = GetMBLBrain(false);
        // While a collection is waiting, Space, Return and Tab first try to end the wait. If the
        // brain answers 1 the key is used up; otherwise it goes on to the selection like any other
        // key.
        if (coordinator != nullptr && coordinator->GetWaitingFlag() &&
            (key == kPageKeySpace || key == kPageKeyReturn || key == kPageKeyTab))
            if (MessageToAppBrain(kMsgEndCollectionWait, nullptr) == 1)
                return 1;
        GStdObject* first = GetFirstSelectedObject();
        int answer = 0;
        // When the page is the first selected object the key goes to the graphs, because sending
        // it to the page would call this case again. With nothing selected nobody is asked and the
        // answer stays 0.
        if (first == this)
            answer = MessageSelectedGraphs(kMsgPageKey, data);
        else if (first != nullptr)
            answer = first->Message(kMsgPageKey, data);
        // Space toggles collection only when the selection did not take it, so an object that uses
        // the key keeps it.
        if (answer != 1 && key == kPageKeySpace)
            MessageToAppBrain(kMsgCollectionToggle, nullptr);
        // A Delete the selection leaves does what Edit › Delete does.
        if (answer != 1 && key == kPageKeyDelete && IsMenuItemEnabled(L"Dele"))
        {
            // Answering 1 marks the key as used, so the sender does not handle the same Delete
            // again.
            DispatchMenuCommand(L"Dele", false);
            answer = 1;
        }
        return answer;
    }
    case kMsgFlushInvalidations:
        FlushPendingInvalidations();
        return 0;
    default:
        break;
    }
    // The base class goes first, and any nonzero answer from it keeps the message from the
    // children.
    const int answer = GStdObject::Message(message, data);
    if (answer != 0)
        return answer;
    return MessageToAllChildren(message, data, false);
}

// Reached when no object is selected or the selected one left the command. The answer is 0 even
// when something was done, except for the page key, which returns what the graphs answered.
int GPage::DoPageEditCommand(int message, void* data)
{
    switch (message)
    {
    case kMsgEditCut:
        CutSelection();
        return 0;
    case kMsgEditCopy:
        // This must run before the list is taken, so that the objects it adds to the selection are
        // in the copy too.
        SelectMissingSubordinates();
        CopyObjectsToClipboard(GetListOfSelected(0));
        return 0;
    case kMsgEditPaste:
        PasteFromClipboard();
        return 0;
    case kMsgEditDelete:
        DoEditDelete();
        return 0;
    case kMsgDeleteTheObject:
        // The data points to the id of a child, not to the object itself.
        if (data != nullptr)
            DeleteChildByID(*static_cast<const uint32_t*>(data));
        return 0;
    case kMsgPageKey:
        return MessageSelectedGraphs(kMsgPageKey, data);
    default:
        return 0;
    }
}

void GPage::CutSelection()
{
    // With nothing unlocked selected the method ends before copying, so the clipboard keeps what
    // it held.
    if (GetSelectedUnlockedIDs().empty())
        return;
    // The order matters: the selection is completed, then copied, and only then deleted, because
    // the copy needs the objects alive.
    SelectMissingSubordinates();
    CopyObjectsToClipboard(GetListOfSelected(0));
    DoEditDelete();
}

void GPage::DoEditDelete()
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr, "GPage", "DoEditDelete", __LINE__);
    if (brain == nullptr || GetSelectedUnlockedIDs().empty())
        return;
    // The objects name their data themselves, so the ids must be collected while the objects still
    // exist, before the deletion below.
    const std::vector<uint32_t> owned = GetDataObjectIDs(GetListOfSelected(0), true);
    // The undo step carries data only if data objects are about to go as well; otherwise the
    // lighter step is enough.
    brain->RecordComboUndo(GetStringByKey(L"IDSX_EDITDELETE"), !owned.empty(), false);
    DeleteSelectedUnlockedObjects();
    // Each id is looked up afresh, because deleting the page objects or an earlier id may already
    // have removed this one. The parent does the deleting, as it holds the child.
    for (uint32_t id : owned)
        if (GStdObject* object = FindObjectByID(id))
            if (GStdObject* owner = object->GetParent())
                owner->DeleteChildByID(id);
}

std::vector<uint32_t> GPage::GetDataObjectIDs(const std::vector<GUIObject*>& objects, bool ownedOnly) const
{
    // One record passes through the objects and collects their ids. Two objects can name the same
    // data object, so duplicates are removed before the caller acts on the list.
    GDataObjectIDsRecord record;
    record.ownedOnly = ownedOnly;
    for (GUIObject* object : objects)
        object->Message(kMsgCollectDataObjectIDs, &record);
    return RemoveDuplicateIDs(record.ids);
}

std::vector<uint32_t> GPage::GetLinkableObjectIDs(bool allWhenNoneSelected) const
{
    std::vector<uint32_t> ids;
    bool anySelected = false;
    for (GUIObject* object : GetDisplayList())
    {
        // This remembers a selection of any kind, not only of objects with a linkable axis. If
        // just a text is selected, ids is empty but anySelected is true, so the fallback to the
        // whole page below does not apply.
        anySelected = anySelected || object->IsSelected();
        if (object->IsSelected() && object->HasLinkableAxis())
            ids.push_back(object->GetID());
    }
    if (ids.empty() && allWhenNoneSelected && !anySelected)
        for (GUIObject* object : GetDisplayList())
            if (object->HasLinkableAxis())
                ids.push_back(object->GetID());
    return ids;
}

// Turns a toggle command into a plain on or off command, so that several graphs end in the same
// state instead of each flipping its own. With 214 and two graphs, one of them showing points, the
// result is 213 and both turn off; if neither shows them it is 212. Other numbers come back
// unchanged.
int GPage::ReturnAnalyzeMessage(int message) const
{
    int on = 0;
    int off = 0;
    switch (message)
    {
    case 214:
        on = 212;
        off = 213;
        break;
    case 217:
        on = 215;
        off = 216;
        break;
    case 223:
        on = 221;
        off = 222;
        break;
    case 236:
        on = 234;
        off = 235;
        break;
    default:
        return message;
    }
    for (uint32_t id : GetSelectedGraphIDs(true))
    {
        auto* graph = dynamic_cast<GUIGraph*>(FindObjectByID(id));
        if (graph == nullptr)
            continue;
        // A graph that does not allow a tangent counts as off even if its showTangent flag is set,
        // so it cannot force the off command on the others.
        const bool featureOn = message == 214   ? graph->showPoints
                               : message == 217 ? graph->AllowsTangent() && graph->showTangent
                               : message == 223 ? graph->showLegend
                                                : graph->interpolate;
        // One graph with the feature on is enough to decide; the on command results only if the
        // loop finds none, which includes having no graph.
        if (featureOn)
            return off;
    }
    return on;
}

int GPage::MessageSelectedGraphs(int message, void* data)
{
    // This must come first: the tests below name the on and off numbers, such as 212 and 213, but
    // not the toggle 214.
    message = ReturnAnalyzeMessage(message);
    // Command 220 leaves out FFT graphs, both among the selected ones and in the automatic choice.
    const std::vector<int> kinds = message == 220
                                       ? std::vector<int>{kStdTypePageGraphCartesian, kStdTypePageGraphHistogram}
                                       : std::vector<int>{kStdTypePageGraphCartesian, kStdTypePageGraphHistogram,
                                                          kStdTypePageGraphFFT};
    // Ids are kept rather than pointers, because a graph may be deleted while the messages go
    // round.
    std::vector<uint32_t> targets;
    for (GUIObject* object : GetListOfSelected(0))
        if (std::find(kinds.begin(), kinds.end(), object->GetStdType()) != kinds.end())
            targets.push_back(object->GetID());
    bool automatic = false;
    if (targets.empty())
    {
        automatic = true;
        const std::vector<uint32_t> all = GetObjectIDsByTypeVector(kinds);
        // With no suitable graph selected, these commands go to every graph of the allowed kinds
        // and the others only to the last in the list. For graphs 4, 9 and 12, command 212 reaches
        // all three and 218 only 12.
        const bool toAll = message == 212 || message == 213 || message == 215 || message == 216 || message == 234 ||
                           message == 235 || message == 239;
        if (toAll)
            targets = all;
        else if (!all.empty())
            targets.push_back(all.back());
    }
    // Returning here, before the undo step is recorded, keeps a command without a target from
    // leaving an empty step.
    if (targets.empty())
        return 0;
    const bool stopAtFirst = message == 225 || message == 226 || message == kMsgPageKey;
    // The new-box commands whose step goes again when no graph made a box
    // (the person cancelled the choice of columns).
    const bool makesBox = message == 218 || message == 219 || message == 220 || message == 224;
    const std::vector<uint32_t> boxesBefore = makesBox ? AnalysisBoxIDs(this) : std::vector<uint32_t>();
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // Read before the undo step and the messages, so that a cancelled command can put the
    // document's modified state back.
    const bool wasModified = document != nullptr && document->IsModified();
    bool recorded = false;
    if (!stopAtFirst)
        if (const wchar_t* key = GraphUndoKey(message))
        {
            RecordPageUndo(GetStringByKey(key), false);
            // Stays false without a brain, which is what makes the later use of brain without a
            // null test valid.
            recorded = brain != nullptr;
        }
    if (automatic)
        SelectAll(false);
    int answer = 0;
    if (message == 225 || message == 226)
    {
        // The first graph with something to fit takes the command, whether
        // its dialog was confirmed (1) or cancelled (another nonzero answer).
        for (uint32_t id : targets)
            if ((answer = MessageToID(id, message, data)) != 0)
                break;
    }
    else
        answer = MessageToIDVector(&targets, message, data, !stopAtFirst);
    // The same ids before and after mean that no box was made. The step just recorded is dropped
    // and the modified state restored, so cancelling leaves no trace in either.
    if (makesBox && recorded && AnalysisBoxIDs(this) == boxesBefore)
    {
        brain->DropNewestUndoRecord();
        if (document != nullptr)
            document->SetModified(wasModified);
    }
    XInvalidateAllObjects();
    // Tagged children go only after the last target has answered, so no graph loses an object in
    // the middle of the round.
    DeleteTaggedChildren(this);
    // Tables hear 213 too, also when it came from the toggle 214; its counterpart 212 is not
    // passed on to them.
    if (message == 213)
        for (uint32_t id : GetObjectIDsOfType(kStdTypePageTable))
            MessageToID(id, 213, nullptr);
    return answer;
}

int GPage::DoNewObjectCommand(int command, int)
{
    // Command 232 has its own way of making the object and skips the insertion and placing below.
    if (command == 232)
    {
        HandleNewTextAnnotation();
        return 0;
    }
    const uint32_t id = InsertObjectWithUndo(command, nullptr);
    // The cast also covers an insertion that gave no object: the lookup then finds nothing and the
    // rest is skipped. The object is placed before UserCreated is called, so it already has its
    // final position there.
    if (auto* object = dynamic_cast<GUIObject*>(FindChildByID(id)))
    {
        PlaceNewObjectClearOfOthers(object);
        object->UserCreated();
    }
    return 0;
}

void GPage::RestoreMaximizedTables(bool maximizeLater)
{
    // The tables receive the address of a local variable, so they must read it during the call and
    // not keep the pointer. RemaximizeTables sends the matching message after the save.
    int32_t flag = maximizeLater ? 1 : 0;
    for (uint32_t id : GetObjectIDsOfType(kStdTypePageTable))
        MessageToID(id, kMsgTableBeforeSave, &flag);
}

void GPage::RemaximizeTables()
{
    for (uint32_t id : GetObjectIDsOfType(kStdTypePageTable))
        MessageToID(id, kMsgTableAfterSave, nullptr);
}

// --- Command enabling ----------------------------------------------------------------------

bool GPage::IsEnabledForMessage(int message)
{
    const std::vector<GUIObject*> objects = GetDisplayList();
    const std::vector<GUIObject*> selected = GetListOfSelected(0);
    switch (message)
    {
    case kMsgShowHelpers:
        // One hidden subordinate on any 2D graph is enough to enable the command.
        for (GUIObject* object : objects)
            if (dynamic_cast<GUIGraph2D*>(object) != nullptr)
                for (GUIObject* subordinate : object->GetSubordinateObjects(0))
                    if (!subordinate->IsVisible())
                        return true;
        return false;
    case kMsgEditCut:
    {
        // The filter works on a copy, so asking whether Cut is possible does not change the
        // selection. A list left empty by it gives false.
        std::vector<GUIObject*> kept = selected;
        RemoveDanglingSubordinates(kept);
        return std::any_of(kept.begin(), kept.end(), [](GUIObject* object) { return !object->IsLocked(); });
    }
    case kMsgEditCopy:
        return !selected.empty();
    case kMsgEditPaste:
        return OSPageObjectsAvailableInClipboard();
    case kMsgEditDelete:
        // One unlocked object enables Delete, which matches the test in DoEditDelete; a selection
        // of locked objects only would do nothing there.
        return std::any_of(selected.begin(), selected.end(), [](GUIObject* object) { return !object->IsLocked(); });
    case kMsgEditSelectAll:
        // False once everything is selected, and also on an empty page, where 0 < 0 fails.
        return selected.size() < objects.size();
    case 239:
        return !GetGraphIDs().empty();
    case 240:
        // A single logarithmic axis on any of these graphs disables the command; with no graph to
        // check it stays enabled.
        for (uint32_t id : GetSelectedGraphIDs(true))
            if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
                if (graph->IsXLogAxis() || graph->IsLogAxis() || graph->IsRightYLogAxis())
                    return false;
        return true;
    case kMsgSelectNext:
    case kMsgSelectPrevious:
        return !objects.empty();
    case kMsgXLink:
    {
        // Enabled when two graphs share a base column name. Names are compared, not ids, so
        // separate columns with one name match: with Time, Distance, Time the third graph finds
        // the first. Graphs without a base column are passed over.
        std::vector<cppstring> names;
        for (uint32_t id : GetSelectedGraphIDs(true))
            if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
                if (auto* base = dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnID())))
                {
                    if (std::find(names.begin(), names.end(), base->GetName()) != names.end())
                        return true;
                    names.push_back(base->GetName());
                }
        return false;
    }
    case kMsgYLink:
        return GetLinkableObjectIDs(true).size() >= 2;
    case kMsgUnlink:
        return std::any_of(selected.begin(), selected.end(), [](GUIObject* object) {
            return !object->GetXLinkIDs().empty() || !object->GetYLinkIDs().empty();
        });
    default:
        break;
    }
    if (InRange(message, kMsgAlignTop, kMsgSameHeight))
    {
        // The two kinds are counted apart, so one subordinate and one independent object do not
        // enable aligning, while two of either kind do. One unlocked object anywhere in the
        // selection is then enough.
        size_t subordinates = 0;
        size_t independents = 0;
        bool unlocked = false;
        for (GUIObject* object : selected)
        {
            (object->IsSubordinate() ? subordinates : independents) += 1;
            unlocked = unlocked || !object->IsLocked();
        }
        return (subordinates >= 2 || independents >= 2) && unlocked;
    }
    // A command not named above counts as disabled, so a new page command needs its own case here
    // to be enabled.
    return false;
}
