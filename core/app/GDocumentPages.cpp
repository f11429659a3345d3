// The document's pages: which one is current, adding, deleting and fitting
// them to the window; the modified flag and emptying the document.
#include "core/app/GDocument.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/drawing/GDrawing.h"
#include "core/collection/GMBLBrain.h"
#include "core/app/GMainWindow.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIObject.h"

namespace
{
// The cascade offset of new interface windows in a new document.
constexpr int32_t kInterfaceWindowCascadeStart = 50;

// Null when no object has that ID or the object found is not a GMainWindow, so callers test the
// result before using it.
GMainWindow* MainWindowObject() { return dynamic_cast<GMainWindow*>(FindObjectByID(kStdTypeMainWindow)); }
}

// The page takes its size from gDefaultPageRect, which UseEntireWindow rewrites, so pages made
// after a fit match the fitted ones. The caller still has to insert the page among the document's
// children, as AddNewPage does.
GPage* CreateDocumentPage(GStdObject* owner)
{
    auto* page = new GPage(owner);
    page->SetXBounds(gDefaultPageRect);
    return page;
}

// Returns 0 when there is no current page.
uint32_t GDocument::GetCurrentPageID() const
{
    GPage* page = GetCurrentPage();
    return page != nullptr ? page->GetID() : 0;
}

// Page numbers count from 1. An ID that belongs to no page gives one more than the page count, so
// with three pages an unknown ID yields 4, and callers cannot take the result as proof that the
// page exists.
int32_t GDocument::GetPageNumberOfID(uint32_t pageID) const
{
    const std::vector<GStdObject*> pages = GetChildrenOfType(kStdTypePage);
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->GetID() == pageID)
            return int32_t(i + 1);
    return int32_t(pages.size() + 1);
}

// Returns 0 when no page has the object among its descendants.
uint32_t GDocument::GetPageIDContainingObject(uint32_t objectID) const
{
    for (GStdObject* page : GetChildrenOfType(kStdTypePage))
        if (page->IsDescendantID(objectID))
            return page->GetID();
    return 0;
}

// The IDs come grouped by page, in the order of the document's page children.
std::vector<uint32_t> GDocument::GetObjectIDsOfTypeOnAllPages(int type) const
{
    std::vector<uint32_t> ids;
    for (GStdObject* page : GetChildrenOfType(kStdTypePage))
    {
        const std::vector<uint32_t> onPage = page->GetChildIDsOfType(type);
        ids.insert(ids.end(), onPage.begin(), onPage.end());
    }
    return ids;
}

// An index past the last page is ignored, which covers every index in a document without pages.
// Without notify only the stored index changes: no page is hidden or shown and no message goes
// out.
void GDocument::SetCurrentPageIndex(uint32_t index, bool notify)
{
    if (index >= GetPageCount())
        return;
    if (!notify)
    {
        fCurrentPageIndex = int32_t(index);
        return;
    }
    // Both messages go out while fCurrentPageIndex still holds the old index, so an edit in
    // progress ends before its page is hidden.
    MessageToAppBrain(kMsgPageAboutToChange, nullptr);
    MessageToAppBrain(kMsgLocalEditDone, nullptr);
    GPage* current = GetCurrentPage();
    OSAssert(current != nullptr, "GDocument", "SetCurrentPageIndex", __LINE__);
    current->Hide();
    GPage* next = GetPageAt(index);
    OSAssert(next != nullptr, "GDocument", "SetCurrentPageIndex", __LINE__);
    next->Show();
    fCurrentPageIndex = int32_t(index);
    MessageToAppBrain(kMsgPageMadeCurrent, next);
    MessageToAppBrain(kMsgRefreshMenus, nullptr);
}

// A null pointer or a negative index does nothing; an index that is too large is refused by
// SetCurrentPageIndex.
void GDocument::GoToPage(const int32_t* index)
{
    if (index != nullptr && *index >= 0)
        SetCurrentPageIndex(uint32_t(*index), true);
}

void GDocument::AddNewPage()
{
    GPage* current = GetCurrentPage();
    OSAssert(current != nullptr, "GDocument", "AddNewPage", __LINE__);
    const int32_t currentIndex = fCurrentPageIndex;

    SAddNewPageDlgOptions options;
    options.startingContents = 0;
    // Indexes count from 0 and page numbers from 1. With current index 2, the current page is
    // number 4 - 1 = 3 and the proposed new page is number 4.
    options.newPage.pageNumber = currentIndex + 2;
    options.currentPage = current->GetPageOptions();
    options.currentPage.pageNumber = currentIndex + 1;
    options.insertAfter = true;
    // A cancelled dialog leaves before the undo record is made, so the document and its undo
    // history stay as they were.
    if (!OSAddNewPageDialog(&options))
        return;

    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (IsLogFileOpen())
        Trace(L"Add New Page", "GDocument", "AddNewPage", __LINE__);
    // One undo step for the page and whatever it starts with.
    GetAppBrain()->RecordComboUndo(GetStringByKey(L"IDSX_NEWPAGE"), true, false);

    // The old page is hidden here, while the pointer to it is at hand. If the new page goes in
    // before it, the unchanged fCurrentPageIndex then denotes the new page, and
    // SetCurrentPageIndex would hide that one instead of the old.
    current->Hide();
    GPage* page = CreateDocumentPage(this);
    page->SetPageOptions(options.newPage);
    InsertObject(this, page, current->GetID(), options.insertAfter);
    // From index 2, inserting after makes index 3 current; inserting before keeps index 2, the
    // slot the new page has taken over.
    SetCurrentPageIndex(uint32_t(options.insertAfter ? currentIndex + 1 : currentIndex), true);

    if (options.startingContents == 1)
    {
        uint32_t dataSetID = world->NewDefaultDataSet();
        page->Message(kMsgBuildDefaultPageObjects, &dataSetID);
        // The data set is looked up by ID once the page has built its objects, and the flag is
        // skipped if no such set is found.
        if (GDataSet* dataSet = world->GetDataSetByID(dataSetID))
            dataSet->AutoCreated = false;
    }
    else if (options.startingContents == 2)
    {
        // Every object is copied; neither page is left with a selection the person did not make.
        cppstring markup;
        current->WritePageObjectsForClipboard(current->GetDisplayList(), &markup);
        if (page->PastePageObjectsMarkup(markup, false))
            page->SelectAll(false);
    }
    MessageToAppBrain(kMsgRefreshMenus, nullptr);
}

// The last remaining page is never deleted, so a document that has pages keeps at least one.
void GDocument::DoDeleteCurrentPage()
{
    if (GetPageCount() <= 1)
        return;
    GetAppBrain()->RecordComboUndo(GetStringByKey(L"IDSX_DELETEPAGE"), true, false);
    const uint32_t index = uint32_t(fCurrentPageIndex < 0 ? 0 : fCurrentPageIndex);
    GPage* page = GetPageAt(index);
    OSAssert(page != nullptr, "GDocument", "DoDeleteCurrentPage", __LINE__);
    DeleteChildByID(page->GetID());
    // The page before the deleted one, or the new first page.
    const uint32_t next = index > 0 ? index - 1 : 0;
    // The index is corrected before the switch because the old one may now lie past the end.
    // Deleting index 2 of three pages leaves indexes 0 and 1, and SetCurrentPageIndex asserts that
    // a current page exists. Its hide and show then act on the same page.
    fCurrentPageIndex = int32_t(next);
    SetCurrentPageIndex(next, true);
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
}

void GDocument::UseEntireWindow()
{
    GPage* current = GetCurrentPage();
    GMainWindow* window = MainWindowObject();
    if (current == nullptr || window == nullptr)
        return;
    const GRealRect pageBounds = current->GetXBounds();
    const GRealRect area = window->OSGetPageArea();
    if (pageBounds.IsEmpty() || area.IsEmpty())
        return;

    // The current page's width with the window's aspect ratio.
    const double ratio = pageBounds.GetWidth() / area.GetWidth();
    // A page 600 wide in an area of 1200 by 800 gives a ratio of 0.5 and a fitted size of 600 by
    // 400.
    const GRealRect fitted(0.0, 0.0, area.GetWidth() * ratio, area.GetHeight() * ratio);
    gDefaultPageRect = fitted;

    // Every page gets the fitted size, not just the current one.
    for (GStdObject* child : GetChildren())
    {
        auto* page = dynamic_cast<GPage*>(child);
        OSAssert(page != nullptr, "GDocument", "UseEntireWindow", __LINE__);
        const std::vector<GUIObject*> objects = page->GetDisplayList();
        GRealRect united = page->GetObjectsUnionRectOfList(objects);
        // The old bounds and the union of the objects are read before the resize, since the scale
        // factors compare old size with new.
        const GRealRect bounds = page->GetXBounds();
        page->SetXBounds(fitted);
        // A page of no size has no proportions to keep.
        if (bounds.IsEmpty() || objects.empty())
            continue;
        // A page going from 600 by 300 to 600 by 400 scales by 1 across and 4/3 down. The empty
        // check above keeps both divisors from being zero.
        united.Scale(fitted.GetWidth() / bounds.GetWidth(), fitted.GetHeight() / bounds.GetHeight());
        page->RescaleObjectsIntoRect(united, objects);
    }
    current->XInvalidateAllObjects();
    window->OSUseEntireWindowDone();
}

// Setting the value it already has does nothing. Only a change to unmodified reaches the undo
// records.
void GDocument::SetModified(bool modified)
{
    if (modified == Modified)
        return;
    Modified = modified;
    OSUpdateUserFileNameDisplay();
    if (!modified)
        if (GApplicationBrain* brain = GetAppBrain())
            brain->MarkUndoRecordsModified();
}

// For a document that is not new, the preference for opened files decides alone. For a new one,
// either its own preference is on, or a coordinator exists with at least one of its two flags off;
// with no coordinator the answer is false.
bool GDocument::IsCollectionOptionActive() const
{
    GPreferences* preferences = GetAppPrefs();
    if (!IsNew)
        return preferences->AutomaticOpenedFileEnabled;
    if (preferences->AutomaticNewFileEnabled)
        return true;
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr && (!coordinator->columnsMayBeRearranged || !coordinator->postOpenSettle);
}

void GDocument::ClearCurrentFile()
{
    // Broadcasting stays off until the last line, so an early return added in between would have
    // to turn it back on.
    SetBroadcastingAllowed(false);
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDocument", "ClearCurrentFile", __LINE__);
    GDataWorld* world = brain->GetDataWorld();
    OSAssert(world != nullptr, "GDocument", "ClearCurrentFile", __LINE__);
    GSourceServer* server = brain->GetSourceServer();
    OSAssert(server != nullptr, "GDocument", "ClearCurrentFile", __LINE__);

    MessageToAppBrain(kMsgReplayEnded, nullptr);
    brain->ShowUtilityWindow(kStdTypeReplayWindow, false);
    brain->ClearUndoHistory();

    UserParameters.clear();
    EnsurePiParameter();
    SetModified(false);
    StartedAsNew = false;
    IsNew = false;
    Stationery = false;
    if (GMainWindow* window = MainWindowObject())
        window->SetCascadeOffset(kInterfaceWindowCascadeStart);
    ResetFileSettings();
    CreatorApp = -1;
    CustomCurveFit.clear();
    CustomCurveFitDescription.clear();

    DeleteAllChildren();
    // -1 stands for no current page, now that the pages are deleted.
    fCurrentPageIndex = -1;
    world->DeleteAllChildren();
    MessageToID(kStdTypeMBLBrain, kMsgDocumentCleared, nullptr);
    server->DeleteAllSources();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator != nullptr)
        coordinator->deviceSourceIDChanges.clear();

    MessageToID(kStdTypeMBLBrain, kMsgDocumentClearDone, nullptr);
    MessageToAppBrain(kMsgDataWorldEmptied, nullptr);
    // Messages still pending from the clearing are dropped before broadcasting resumes.
    ClearPendingMessages();
    SetBroadcastingAllowed(true);
}

// Index 2 with the title Decay gives "3: Decay". An untitled page gets the string table's text
// with the number put in, and an index without a page gives an empty string.
cppstring GDocument::GetPageMenuText(uint32_t index) const
{
    GPage* page = GetPageAt(index);
    if (page == nullptr)
        return cppstring();
    const cppstring number = ConvertUnsignedLongToString(index + 1);
    if (!page->GetTitle().empty())
        return number + L": " + page->GetTitle();
    return ReplaceAll(GetStringByKey(L"IDSX_PAGE_NUMBER"), GetStringByKey(L"IDSX_PAGE_NUMBER_SUB"), number);
}

// Each page receives the whole list, so callers need not sort the IDs by page.
void GDocument::DeleteGUIObjects(const std::vector<uint32_t>& ids)
{
    for (GStdObject* child : GetChildren())
    {
        auto* page = dynamic_cast<GPage*>(child);
        OSAssert(page != nullptr, "GDocument", "DeleteGUIObjects", __LINE__, L"DeleteGUIObjects");
        page->DeleteGUIObjects(ids);
    }
}
