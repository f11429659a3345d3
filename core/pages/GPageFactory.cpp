// The page-object factory and the page's creation and deletion of objects.
#include "core/pages/GPage.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIArrowhead.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIDummy.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/analysis/GUIHelperPointsTangent.h"
#include "core/pageobjects/GUIOval.h"
#include "core/pageobjects/GUIRect.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/drawing/GXEdit.h"

namespace
{
// Ties a menu message to the object type it creates and to the string key that labels its undo
// step.
struct InsertCommand
{
    int message;
    int type;
    const wchar_t* undoKey;
};

// Messages are unique but types are not: 197 and 200 both make a Cartesian graph, 400 and 401 both
// a movie. Code that must tell such pairs apart has to test the message, as CreateNewUIObject
// does. A new insert command needs a row here, or CreateNewUIObject refuses it.
const InsertCommand kInsertCommands[] = {
    {197, kStdTypePageGraphCartesian, L"IDSX_INSERT_GRAPHCARTESIAN"},
    {198, kStdTypePageGraphHistogram, L"IDSX_INSERT_GRAPHHISTOGRAM"},
    {199, kStdTypePageGraphFFT, L"IDSX_INSERT_GRAPHFFT"},
    {200, kStdTypePageGraphCartesian, L"IDSX_INSERT_GRAPHSTRIPCHART"},
    {227, kStdTypePageConstant, L"IDSX_INSERT_CONSTANT"},
    {232, kStdTypePageTextAnnotation, L"IDSX_INSERT_TEXTANNOTATION"},
    {395, kStdTypePageTable, L"IDSX_INSERT_TABLE"},
    {396, kStdTypePageText, L"IDSX_INSERT_TEXT"},
    {397, kStdTypePageOval, L"IDSX_INSERT_OVAL"},
    {398, kStdTypePageRectangle, L"IDSX_INSERT_RECTANGLE"},
    {399, kStdTypePageQTPicture, L"IDSX_INSERT_QTPICTURE"},
    {400, kStdTypePageQTMovie, L"IDSX_INSERT_QTMOVIE"},
    {401, kStdTypePageQTMovie, L"IDSX_INSERT_QTMOVIEFROMVIDEOCAPTURE"},
    {402, kStdTypePageDigitalMeter, L"IDSX_INSERT_DIGITALMETER"},
    {403, kStdTypePageThermometer, L"IDSX_INSERT_THERMOMETER"},
    {407, kStdTypePageGauge, L"IDSX_INSERT_GAUGE"},
    {408, kStdTypePageAnimatedMeter, L"IDSX_INSERT_ANIMATEDMETER"},
};

// Returns a pointer into the static table, which the caller must not free, or null for a message
// without a row.
const InsertCommand* FindInsertCommand(int message)
{
    for (const InsertCommand& command : kInsertCommands)
        if (command.message == message)
            return &command;
    return nullptr;
}

void RecordFactoryUndo(const cppstring& label, bool includeData)
{
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(label, includeData, false);
}
}   // namespace

// Makes an object for the given owner without adding it to the owner's children; until the caller
// appends it, the caller has to delete it if it is not wanted. An unknown type gives null.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner)
{
    GStdObject* made = nullptr;
    switch (type)
    {
    case kStdTypePage:
        // A page leaves at once and so skips the platform hook below, which is meant for elements
        // on a page.
        return new GPage(owner);
    case kStdTypePageGraphCartesian:
        made = new GUIGraphCartesian(owner);
        break;
    case kStdTypePageGraphHistogram:
        made = new GUIGraphHistogram(owner);
        break;
    case kStdTypePageGraphFFT:
        made = new GUIGraphFFT(owner);
        break;
    case kStdTypePageTable:
        made = new GUITable(owner);
        break;
    case kStdTypePageQTMovie:
    case kStdTypePageQTPicture:
    case kStdTypePageHelperPhotoDistance:
        // Three types share one placeholder class, so the type is passed along to keep them
        // distinguishable.
        made = new GUIDummy(owner, type);
        break;
    case kStdTypePageDigitalMeter:
        made = new GUIDigitalMeter(owner);
        break;
    case kStdTypePageThermometer:
        made = new GUIThermometer(owner);
        break;
    case kStdTypePageGauge:
        made = new GUIGauge(owner);
        break;
    case kStdTypePageAnimatedMeter:
        made = new GUIAnimatedMeter(owner);
        break;
    case kStdTypePageText:
        made = new GUITextEdit(owner);
        break;
    case kStdTypePageTextAnnotation:
        made = new GUITextAnnotation(owner);
        break;
    case kStdTypePageRectangle:
        made = new GUIRect(owner);
        break;
    case kStdTypePageOval:
        made = new GUIOval(owner);
        break;
    case kStdTypePageHelperPointsTangent:
        made = new GUIHelperPointsTangent(owner);
        break;
    case kStdTypePageHelperDataIntegral:
        made = new GUIHelperDataIntegral(owner);
        break;
    case kStdTypePageHelperDataInterpCalc:
        made = new GUIHelperDataInterpCalc(owner);
        break;
    case kStdTypePageHelperDataStatistics:
        made = new GUIHelperDataStatistics(owner);
        break;
    case kStdTypePageHelperDataCurveFit:
        made = new GUIHelperDataCurveFit(owner);
        break;
    case kStdTypePageHelperLegend:
        made = new GUIHelperLegend(owner);
        break;
    case kStdTypePageArrowhead:
        made = new GUIArrowhead(owner);
        break;
    case kStdTypePageConstant:
        made = new GUIConstant(owner);
        break;
    default:
        break;
    }
    // For an unknown type the hook is still called, with a null element.
    OSAfterUIObjectCreated(dynamic_cast<GXPageElement*>(made), owner);
    return made;
}

// --- Reading and inserting ------------------------------------------------------------------

void GPage::CreateGUIObjectFromFile(int type, GFileIO* reader)
{
    GStdObject* made = CreateUIObjectByType(type, this);
    auto* object = dynamic_cast<GUIObject*>(made);
    OSAssert(object != nullptr, "GPage", "CreateGUIObjectFromFile", __LINE__);
    // The object is read and finishes its own after-read work before the page lists it as a child,
    // so walks over the page do not meet it half loaded.
    object->ReadFromFile(reader);
    object->AfterReadFromFile();
    AppendChild(object);
    if (type == kStdTypePageGraphCartesian)
        fGroupIDs.push_back(object->GetID());
    if (type == kStdTypePageHelperPointsTangent || type == kStdTypePageHelperDataIntegral ||
        type == kStdTypePageHelperDataStatistics || type == kStdTypePageHelperDataCurveFit)
        PostAsyncMessageToID(object->GetID(), kMsgHelperRecompute, "GPage", "CreateGUIObjectFromFile", 2857);
    if (object->GetXBounds().IsEmpty())
    {
        // An object stored without a usable box gets its default size at the page origin.
        // XForceRedraw then requests an arrangement, which is left out for subordinates.
        const GRealPoint size = object->GetDefaultSize();
        object->SetXBounds(GRealRect(0.0, 0.0, size.x, size.y));
        // A box that follows its owner sizes itself as it is drawn.
        if (!object->IsSubordinate())
            XForceRedraw();
    }
}

uint32_t GPage::CreateNewUIObject(int message, void* data)
{
    const InsertCommand* command = FindInsertCommand(message);
    OSAssert(command != nullptr, "GPage", "CreateNewUIObject", __LINE__);
    if (command == nullptr)
        return 0;
    // An FFT graph leaves the selection alone until the end, so its set-up message still finds
    // whatever was selected before. For other objects the selection is cleared first and the new
    // object is selected right after set-up.
    const bool fft = message == 199;
    if (!fft)
        SelectAll(false);
    auto* object = dynamic_cast<GUIObject*>(CreateUIObjectByType(command->type, this));
    OSAssert(object != nullptr, "GPage", "CreateNewUIObject", __LINE__);
    if (object == nullptr)
        return 0;
    const int answer = object->Message(message == 401 ? kMsgSetUpNewMovie : kMsgSetUpNewObject, data);
    if (!fft)
        object->Message(kMsgSelectYourself, nullptr);
    // An answer of -1 cancels the insertion. The object has not been appended yet, so deleting it
    // directly leaves no trace in the child list, and the caller gets 0 instead of an ID.
    if (answer == -1)
    {
        delete object;
        return 0;
    }
    AppendChild(object);
    OSNotifyObjectsChanged();
    object->ApplyMostRecentlyCreatedSettings();
    // The ID is kept because the steps below send messages that could remove the object; the ID
    // can be looked up again, while a stale pointer cannot be tested.
    const uint32_t id = object->GetID();
    object->ApplyOptionChanges();
    // A strip chart is the same type as the plain Cartesian graph of message 197; what sets it
    // apart is the autoscale mode, title and range given here.
    if (message == 200)
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(object);
        OSAssert(graph != nullptr, "GPage", "CreateNewUIObject", __LINE__);
        graph->SetXAutoscaleMode(4);
        graph->graphTitle = GetStringByKey(L"IDSX_STRIP_CHART");
        graph->SetStripChartRangeFromCollection();
    }
    else if (message == 396)
        object->Message(kMsgStartLocalEdit, nullptr);
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    if (fft)
    {
        SelectAll(false);
        // The pointer is used again just when the page still holds a child with this ID.
        if (FindChildByID(id) != nullptr)
            object->Message(kMsgSelectYourself, nullptr);
    }
    XInvalidateAllObjects();
    return id;
}

uint32_t GPage::InsertObjectWithUndo(int message, void* data)
{
    const InsertCommand* command = FindInsertCommand(message);
    // The undo step is recorded before the object exists, so that undoing returns to the page
    // without it. Message 397, for example, is labelled through IDSX_INSERT_OVAL. The step is
    // recorded even if creation then returns 0.
    RecordFactoryUndo(command != nullptr ? GetStringByKey(command->undoKey) : cppstring(), true);
    return CreateNewUIObject(message, data);
}

int GPage::HandleNewTextAnnotation()
{
    // The IDs are gathered up front because the loop below clears the selection that they come
    // from.
    const std::vector<uint32_t> candidates =
        GetSelectedIDsByTypeVector({kStdTypePageGraphCartesian, kStdTypePageGraphHistogram, kStdTypePageGraphFFT,
                                    kStdTypePageQTPicture});
    if (candidates.empty())
    {
        XInvalidateAllObjects();
        return 0;
    }
    // One undo step covers the annotations of all selected objects, and it is recorded after the
    // empty check, so a call with nothing suitable selected leaves no step behind.
    RecordFactoryUndo(GetStringByKey(L"IDSX_INSERT_TEXTANNOTATION"), false);
    for (uint32_t id : candidates)
    {
        SelectAll(false);
        if (auto* object = dynamic_cast<GUIObject*>(FindChildByID(id)))
            object->AddTextAnnotationWithOffset();
    }
    XInvalidateAllObjects();
    return 0;
}

void GPage::OnForceGraphSize()
{
    // The configured sizes are in pixels and this is the logical size of one. At 0.02 units per
    // pixel, the defaults of 800 and 500 give a graph of 16 by 10; the casts drop any fraction of
    // a pixel first. The top left corner stays in place.
    const double unit = fContext.DeviceToLogicalWidth(1.0);
    const double width = double(int64_t(GetNumberByKey(L"IDSX_FORCE_GRAPH_SIZE_WIDTH", 800.0))) * unit;
    const double height = double(int64_t(GetNumberByKey(L"IDSX_FORCE_GRAPH_SIZE_HEIGHT", 500.0))) * unit;
    for (uint32_t id : GetSelectedGraphIDs(true))
        if (auto* graph = dynamic_cast<GUIObject*>(FindChildByID(id)))
        {
            const GRealRect b = graph->GetXBounds();
            graph->SetXBounds(GRealRect(b.left, b.top, b.left + width, b.top + height));
        }
    XInvalidateAllObjects();
}

void GPage::OnSetTableActive()
{
    // Editing starts just for an untouched starting set: one table on the page, two columns in all
    // the data, both shown by that table in the same order, named X and Y and without cells. Any
    // other state returns without a change, so a user's data or selection is not disturbed.
    const std::vector<uint32_t> tables = GetObjectIDsOfType(kStdTypePageTable);
    if (tables.size() != 1)
        return;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return;
    const std::vector<uint32_t> all = world->GetAllColumnObjectIDs();
    auto* table = dynamic_cast<GUITable*>(FindChildByID(tables.front()));
    if (all.size() != 2 || table == nullptr || table->GetColumnIDs() != all)
        return;
    auto* x = dynamic_cast<GColumn*>(FindObjectByID(all[0]));
    auto* y = dynamic_cast<GColumn*>(FindObjectByID(all[1]));
    if (x == nullptr || y == nullptr)
        return;
    if (x->GetName() != GetStringByKey(L"IDSX_X") || x->GetCellCount() != 0 || !x->userEditable ||
        y->GetName() != GetStringByKey(L"IDSX_Y") || y->GetCellCount() != 0)
        return;
    table->SetSelected(true);
    table->SetColumnSelection(all[0], 0);
    table->StartLocalEdit(cppstring());
    OSNotifyObjectsChanged();
}

// --- Deleting ---------------------------------------------------------------------------------

void GPage::DeleteGUIObjects(const std::vector<uint32_t>& ids)
{
    const std::vector<uint32_t> unique = RemoveDuplicateIDs(ids);
    if (unique.empty())
        return;
    std::vector<uint32_t> deletion = unique;
    for (uint32_t id : unique)
        if (auto* object = dynamic_cast<GUIObject*>(FindChildByID(id)))
        {
            const std::vector<uint32_t> deep = object->GetDeepSubordinateIDs();
            // Subordinates go in front of their owners so that they are deleted first. If 5 has
            // the subordinates 8 and 9, the list becomes 8, 9, 5. An ID may then appear twice; the
            // second time the lookup finds nothing and it is skipped.
            deletion.insert(deletion.begin(), deep.begin(), deep.end());
        }
    for (uint32_t id : deletion)
    {
        auto* object = dynamic_cast<GUIObject*>(FindChildByID(id));
        if (object == nullptr)
            continue;
        if (object->IsSubordinate())
        {
            uint32_t closed = id;
            // The brain hears of the closing while the object still exists. Handling the message
            // may already delete it, which is why the child is looked up again before the
            // deletion.
            MessageToAppBrain(kMsgObjectClosed, &closed);
        }
        if (FindChildByID(id) != nullptr)
            DeleteChildByID(id);
    }
    // The window refresh is posted, so it is not handled in the middle of this call.
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgRefreshWindows, "GPage", "DeleteGUIObjects", 1169);
    XInvalidateAllObjects();
}

void GPage::DeleteObjectsMissingRequiredObjects(std::vector<int>* kinds)
{
    // A deleted box may be what another box needs: look again.
    for (;;)
    {
        // If A needs B and B lacks something itself, the first pass deletes B and the second finds
        // A. The loop ends with a pass that finds nothing missing.
        std::vector<uint32_t> missing;
        std::vector<uint32_t> going;
        for (GUIObject* object : GetDisplayList())
            if (!object->HasRequiredObjects())
            {
                missing.push_back(object->GetID());
                going.push_back(object->GetID());
                const std::vector<uint32_t> deep = object->GetDeepSubordinateIDs();
                going.insert(going.end(), deep.begin(), deep.end());
            }
        if (missing.empty())
            return;
        // The types must be noted before the deletion, while the objects can still be asked.
        // Removing duplicates keeps an object from being reported twice when it is both missing
        // something and subordinate to another. Types are appended to kinds, which must not be
        // null and is not cleared.
        for (uint32_t id : RemoveDuplicateIDs(going))
            if (GStdObject* object = FindChildByID(id))
                kinds->push_back(object->GetStdType());
        // Passing the missing ones is enough, as DeleteGUIObjects adds their subordinates itself.
        DeleteGUIObjects(missing);
    }
}

void GPage::DeleteSelectedUnlockedObjects() { DeleteGUIObjects(GetSelectedUnlockedIDs()); }

void GPage::ResetToDefaultText()
{
    DeleteGUIObjects(GetObjectIDsOfType(0));
    const uint32_t id = CreateNewUIObject(396, nullptr);
    auto* text = dynamic_cast<GUIText*>(FindChildByID(id));
    if (text == nullptr)
        return;
    text->styledText.SetTextAndFont(GetStringByKey(L"IDSX_DEFAULT_QK_TEXT"), text->GetScaledFontSpec(nullptr));
    text->SetAutoCreated(true);
    SGUITextDlgOptions options;
    options.backgroundTransparent = true;
    text->SetSGUITextDlgOptions(options);
    FitObjectsInsidePage();
    GRealRect b = text->GetXBounds();
    // Width and height are taken before the edges move, since both side margins depend on the full
    // width. A box 10 wide and 8 high loses 2 on each side and 4 at the bottom, leaving 6 by 4.
    const double w = b.GetWidth();
    const double h = b.GetHeight();
    b.left += w / 5.0;
    b.right -= w / 5.0;
    b.bottom -= h / 2.0;
    text->SetXBounds(b);
    SelectAll(false);
}

void GPage::HandleSizeObjectsToNewScreen(const GRealRect& rect)
{
    // A temporary rectangle stands for the old screen, so the union used for scaling covers that
    // screen and not just the objects. Going from a screen 20 wide to a page 10 wide, an object
    // from 4 to 8 lands on 2 to 4.
    const uint32_t id = CreateNewUIObject(398, nullptr);
    auto* frame = dynamic_cast<GUIRect*>(FindChildByID(id));
    OSAssert(id != 0 && frame != nullptr, "GPage", "HandleSizeObjectsToNewScreen", __LINE__);
    if (frame == nullptr)
        return;
    frame->SetXBounds(rect);
    RescaleObjectsIntoRect(fBounds, GetDisplayList());
    // Sent after the whole list has been rescaled, so the children react to final positions.
    MessageToAllChildren(kMsgPageObjectsRescaled, nullptr, true);
    // Selecting nothing but the temporary rectangle makes the deletion below remove it and spare
    // the real objects.
    SelectAll(false);
    if (FindChildByID(id) != nullptr)
        frame->SetSelected(true);
    DeleteSelectedUnlockedObjects();
}

bool GPage::DeleteAutoCreatedText()
{
    // IDs are collected first because deleting changes the child list being walked. The result
    // tells whether any matching text was found.
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->GetStdType() == kStdTypePageText && object->IsAutoCreated())
            ids.push_back(object->GetID());
    DeleteGUIObjects(ids);
    return !ids.empty();
}

bool GPage::DeleteEmptyAutoCreatedObjects()
{
    std::vector<uint32_t> ids;
    for (GUIObject* object : GetDisplayList())
        if (object->IsAutoCreated() && object->IsEmpty())
            ids.push_back(object->GetID());
    DeleteGUIObjects(ids);
    return !ids.empty();
}
