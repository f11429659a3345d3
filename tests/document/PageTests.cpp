#include "tests/document/DocumentTestSupport.h"

#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
using PageTest = DocumentTest;

const GRealRect kBounds(1.0, 1.0, 3.0, 2.0);

TEST_F(PageTest, ANewDocumentHasOneShownPageOfTheDefaultSize)
{
    ASSERT_EQ(1u, fDocument->GetPageCount());
    GPage* page = fDocument->GetCurrentPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(0, fDocument->GetCurrentPageIndex());
    EXPECT_TRUE(page->IsVisible());
    EXPECT_EQ(gDefaultPageRect, page->GetXBounds());
    EXPECT_EQ(page->GetID(), fDocument->GetCurrentPageID());
}

TEST_F(PageTest, PageAtAnIndexPastTheLastIsTheFirstPageAndNoneWithoutPages)
{
    MakePages(3);
    const std::vector<uint32_t> ids = PageIDs();
    EXPECT_EQ(ids[2], fDocument->GetPageAt(2)->GetID());
    EXPECT_EQ(ids[0], fDocument->GetPageAt(3)->GetID());
    EXPECT_EQ(ids[0], fDocument->GetPageAt(100)->GetID());

    GDocument empty(nullptr, false);
    EXPECT_EQ(nullptr, empty.GetPageAt(0));
    EXPECT_EQ(nullptr, empty.GetCurrentPage());
    EXPECT_EQ(0u, empty.GetCurrentPageID());
}

TEST_F(PageTest, PagesAnswerForTheirObjects)
{
    MakePages(3);
    GPage* first = fDocument->GetPageAt(0);
    GPage* third = fDocument->GetPageAt(2);
    TestPageObject* a = AddObject(first, kBounds);
    TestPageObject* b = AddObject(third, kBounds, kStdTypePageOval);
    TestPageObject* c = AddObject(third, kBounds);

    EXPECT_EQ(1, fDocument->GetPageNumberOfID(first->GetID()));
    EXPECT_EQ(3, fDocument->GetPageNumberOfID(third->GetID()));
    EXPECT_EQ(4, fDocument->GetPageNumberOfID(a->GetID()));   // not a page
    EXPECT_EQ(third->GetID(), fDocument->GetPageIDContainingObject(b->GetID()));
    EXPECT_EQ(0u, fDocument->GetPageIDContainingObject(fDocument->GetID()));
    EXPECT_EQ((std::vector<uint32_t>{a->GetID(), c->GetID()}),
              fDocument->GetObjectIDsOfTypeOnAllPages(kStdTypePageRectangle));
}

TEST_F(PageTest, ChangingThePageHidesTheOldOneAndAnnouncesTheNew)
{
    MakePages(3);
    GPage* first = fDocument->GetPageAt(0);
    GPage* second = fDocument->GetPageAt(1);
    fCoordinator->messages.clear();
    fMainWindow->messages.clear();

    fDocument->SetCurrentPageIndex(1, true);

    EXPECT_EQ(1, fDocument->GetCurrentPageIndex());
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ((std::vector<int>{kMsgPageAboutToChange, kMsgLocalEditDone, kMsgPageMadeCurrent}),
              fCoordinator->Among({kMsgPageAboutToChange, kMsgLocalEditDone, kMsgPageMadeCurrent}));
    EXPECT_EQ(1u, fMainWindow->Count(kMsgRefreshMenus));
}

TEST_F(PageTest, AnIndexOutsideThePagesChangesNothing)
{
    MakePages(3);
    fCoordinator->messages.clear();
    fMainWindow->messages.clear();
    for (uint32_t index : {3u, 5u, uint32_t(-1)})
        fDocument->SetCurrentPageIndex(index, true);
    const int32_t back = -1;
    fDocument->GoToPage(&back);
    fDocument->GoToPage(nullptr);

    EXPECT_EQ(0, fDocument->GetCurrentPageIndex());
    EXPECT_TRUE(fDocument->GetPageAt(0)->IsVisible());
    EXPECT_TRUE(fCoordinator->messages.empty());
    EXPECT_TRUE(fMainWindow->messages.empty());
}

TEST_F(PageTest, WithoutNotifyOnlyTheIndexChanges)
{
    MakePages(2);
    fCoordinator->messages.clear();
    fDocument->SetCurrentPageIndex(1, false);
    EXPECT_EQ(1, fDocument->GetCurrentPageIndex());
    EXPECT_TRUE(fDocument->GetPageAt(0)->IsVisible());
    EXPECT_FALSE(fDocument->GetPageAt(1)->IsVisible());
    EXPECT_TRUE(fCoordinator->messages.empty());
}

TEST_F(PageTest, GoToPageTakesTheIndexFromTheData)
{
    MakePages(3);
    const int32_t index = 2;
    fDocument->GoToPage(&index);
    EXPECT_EQ(2, fDocument->GetCurrentPageIndex());
    EXPECT_TRUE(fDocument->GetPageAt(2)->IsVisible());
}

struct DeleteCase
{
    uint32_t current;
    // Positions, among the three pages before, of the pages left and of the
    // new current page.
    std::vector<size_t> left;
    size_t newCurrent;
};

TEST_F(PageTest, DeletingThePageMakesThePageBeforeItCurrent)
{
    const DeleteCase cases[] = {
        {0, {1, 2}, 1},
        {1, {0, 2}, 0},
        {2, {0, 1}, 1},
    };
    for (const DeleteCase& c : cases)
    {
        SCOPED_TRACE(c.current);
        while (fDocument->GetPageCount() > 1)
            fDocument->DeleteChildByID(fDocument->GetPageAt(1)->GetID());
        MakePages(3);
        fDocument->SetCurrentPageIndex(c.current, true);
        const std::vector<uint32_t> before = PageIDs();
        const uint32_t undoSteps = fBrain.Get()->GetUndoCount();
        fMainWindow->messages.clear();

        fDocument->DoDeleteCurrentPage();

        std::vector<uint32_t> expected;
        for (size_t position : c.left)
            expected.push_back(before[position]);
        EXPECT_EQ(expected, PageIDs());
        EXPECT_EQ(nullptr, FindObjectByID(before[c.current]));
        EXPECT_EQ(before[c.newCurrent], fDocument->GetCurrentPageID());
        EXPECT_TRUE(fDocument->GetCurrentPage()->IsVisible());
        EXPECT_EQ(std::min(undoSteps + 1, 4u), fBrain.Get()->GetUndoCount());
        EXPECT_LE(1u, fMainWindow->Count(kMsgRefreshMenus));
    }
}

TEST_F(PageTest, TheLastPageCannotBeDeleted)
{
    const uint32_t page = fDocument->GetCurrentPageID();
    const uint32_t undoSteps = fBrain.Get()->GetUndoCount();
    fDocument->DoDeleteCurrentPage();
    EXPECT_EQ(1u, fDocument->GetPageCount());
    EXPECT_EQ(page, fDocument->GetCurrentPageID());
    EXPECT_EQ(undoSteps, fBrain.Get()->GetUndoCount());
}

TEST_F(PageTest, DeletingAPageDeletesItsObjects)
{
    MakePages(2);
    GPage* second = fDocument->GetPageAt(1);
    const uint32_t secondID = second->GetID();
    const uint32_t objectID = AddObject(second, kBounds)->GetID();
    fDocument->SetCurrentPageIndex(1, true);
    fDocument->DoDeleteCurrentPage();
    EXPECT_EQ(nullptr, FindObjectByID(objectID));
    EXPECT_EQ(nullptr, FindObjectByID(secondID));
}

// --- Adding a page ------------------------------------------------------------------

class AddPageTest : public DocumentTest
{
protected:
    AddPageTest()
    {
        MakePages(2);
        fDocument->SetCurrentPageIndex(1, true);
    }
    // The dialog answers OK after the editor filled the record.
    void AnswerAddPage(std::function<void(SAddNewPageDlgOptions*)> edit)
    {
        SetAddNewPageDialogEditor([this, edit](SAddNewPageDlgOptions* options) {
            fOffered = *options;
            edit(options);
        });
    }
    SAddNewPageDlgOptions fOffered;
};

TEST_F(AddPageTest, TheDialogIsOfferedTheCurrentAndTheNextPageNumber)
{
    GPage* current = fDocument->GetCurrentPage();
    SPageOptions options = current->GetPageOptions();
    options.title = L"Forces";
    current->SetPageOptions(options);
    ScriptedDialogs dialogs({-6});
    AnswerAddPage([](SAddNewPageDlgOptions*) {});

    fDocument->AddNewPage();

    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"GAddNewPageDlg", dialogs.Shown()[0].kind);
    EXPECT_EQ(0, fOffered.startingContents);
    EXPECT_TRUE(fOffered.insertAfter);
    EXPECT_EQ(2, fOffered.currentPage.pageNumber);
    EXPECT_EQ(L"Forces", fOffered.currentPage.title);
    EXPECT_EQ(3, fOffered.newPage.pageNumber);
    EXPECT_EQ(GetStringByKey(L"IDSX_BLANK"), fOffered.newPage.title);
}

TEST_F(AddPageTest, ACancelledDialogChangesNothing)
{
    const std::vector<uint32_t> before = PageIDs();
    const uint32_t undoSteps = fBrain.Get()->GetUndoCount();
    ScriptedDialogs dialogs({-6});
    AnswerAddPage([](SAddNewPageDlgOptions* options) { options->newPage.title = L"Never"; });
    fDocument->AddNewPage();
    EXPECT_EQ(before, PageIDs());
    EXPECT_EQ(1, fDocument->GetCurrentPageIndex());
    EXPECT_EQ(undoSteps, fBrain.Get()->GetUndoCount());
}

TEST_F(AddPageTest, TheNewPageGoesAfterOrBeforeTheCurrentOneAndBecomesCurrent)
{
    for (bool after : {true, false})
    {
        SCOPED_TRACE(after);
        const std::vector<uint32_t> before = PageIDs();
        const uint32_t current = fDocument->GetCurrentPageID();
        const int32_t index = fDocument->GetCurrentPageIndex();
        const uint32_t undoSteps = fBrain.Get()->GetUndoCount();
        ScriptedDialogs dialogs({-5});
        AnswerAddPage([after](SAddNewPageDlgOptions* options) {
            options->insertAfter = after;
            options->newPage.title = L"Added";
        });

        fDocument->AddNewPage();

        ASSERT_EQ(before.size() + 1, fDocument->GetPageCount());
        const int32_t expectedIndex = after ? index + 1 : index;
        EXPECT_EQ(expectedIndex, fDocument->GetCurrentPageIndex());
        GPage* added = fDocument->GetCurrentPage();
        EXPECT_EQ(L"Added", added->GetTitle());
        EXPECT_EQ(gDefaultPageRect, added->GetXBounds());
        EXPECT_TRUE(added->IsVisible());
        EXPECT_FALSE(static_cast<GPage*>(FindObjectByID(current))->IsVisible());
        const uint32_t neighbour = fDocument->GetPageAt(uint32_t(after ? expectedIndex - 1 : expectedIndex + 1))->GetID();
        EXPECT_EQ(current, neighbour);
        EXPECT_EQ(std::min(undoSteps + 1, 4u), fBrain.Get()->GetUndoCount());
        EXPECT_EQ(ReplaceAll(GetStringByKey(L"IDSX_UNDO"), GetStringByKey(L"IDSX_UNDO_REDO_SUB"),
                             GetStringByKey(L"IDSX_NEWPAGE")),
                  fBrain.Get()->GetUndoMenuText());
    }
}

TEST_F(AddPageTest, ACopyOfTheObjectsIsOneUndoStep)
{
    GPage* current = fDocument->GetCurrentPage();
    TestPageObject* a = AddObject(current, kBounds);
    TestPageObject* b = AddObject(current, GRealRect(0.5, 0.5, 1.0, 1.0));
    fBrain.Get()->ClearUndoHistory();
    ScriptedDialogs dialogs({-5});
    AnswerAddPage([](SAddNewPageDlgOptions* options) { options->startingContents = 2; });

    fDocument->AddNewPage();

    EXPECT_EQ(3u, fDocument->GetPageCount());
    EXPECT_EQ(1u, fBrain.Get()->GetUndoCount());
    EXPECT_EQ(ReplaceAll(GetStringByKey(L"IDSX_UNDO"), GetStringByKey(L"IDSX_UNDO_REDO_SUB"),
                         GetStringByKey(L"IDSX_NEWPAGE")),
              fBrain.Get()->GetUndoMenuText());
    // The old page's objects were written for the copy, after the one undo
    // snapshot had written them too; their selection stays as it was.
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(2u, std::count(a->messages.begin(), a->messages.end(), kMsgWriteYourself));
    EXPECT_EQ(2u, std::count(b->messages.begin(), b->messages.end(), kMsgWriteYourself));
}

TEST_F(AddPageTest, ANewDataSetIsNotLeftMarkedAutomatic)
{
    GDataWorld* world = fBrain.Get()->GetDataWorld();
    const size_t dataSets = world->GetChildCount();
    ScriptedDialogs dialogs({-5});
    AnswerAddPage([](SAddNewPageDlgOptions* options) { options->startingContents = 1; });

    fDocument->AddNewPage();

    ASSERT_EQ(dataSets + 1, world->GetChildCount());
    auto* dataSet = dynamic_cast<GDataSet*>(world->GetChildren().back());
    ASSERT_NE(nullptr, dataSet);
    EXPECT_FALSE(dataSet->AutoCreated);
}

// --- Fitting the pages to the window, the menu texts, deleting objects -----------------

TEST_F(PageTest, WithoutAWindowAreaThePagesStayAsTheyAre)
{
    MakePages(2);
    const GRealRect bounds = fDocument->GetPageAt(1)->GetXBounds();
    TestPageObject* object = AddObject(fDocument->GetPageAt(1), kBounds);
    const GRealRect defaultRect = gDefaultPageRect;
    fDocument->UseEntireWindow();
    EXPECT_EQ(bounds, fDocument->GetPageAt(1)->GetXBounds());
    EXPECT_EQ(kBounds, object->GetXBounds());
    EXPECT_EQ(defaultRect, gDefaultPageRect);
}

TEST_F(PageTest, MenuTextsNumberThePagesFromOne)
{
    MakePages(3);
    GPage* third = fDocument->GetPageAt(2);
    const cppstring untitled = ReplaceAll(GetStringByKey(L"IDSX_PAGE_NUMBER"),
                                          GetStringByKey(L"IDSX_PAGE_NUMBER_SUB"), L"3");
    EXPECT_EQ(untitled, fDocument->GetPageMenuText(2));
    EXPECT_NE(cppstring::npos, untitled.find(L"3"));

    SPageOptions options = third->GetPageOptions();
    options.title = L"Motion";
    third->SetPageOptions(options);
    EXPECT_EQ(L"3: Motion", fDocument->GetPageMenuText(2));

    options.title = L"Start";
    fDocument->GetPageAt(0)->SetPageOptions(options);
    // Past the last page: the first page's title with the number asked for.
    EXPECT_EQ(L"6: Start", fDocument->GetPageMenuText(5));
    EXPECT_EQ(cppstring(), GDocument(nullptr, false).GetPageMenuText(0));
}

TEST_F(PageTest, ListedObjectsAreDeletedOnEveryPage)
{
    MakePages(2);
    TestPageObject* a = AddObject(fDocument->GetPageAt(0), kBounds);
    TestPageObject* b = AddObject(fDocument->GetPageAt(1), kBounds);
    TestPageObject* kept = AddObject(fDocument->GetPageAt(1), kBounds);
    const uint32_t aID = a->GetID();
    const uint32_t bID = b->GetID();

    fDocument->DeleteGUIObjects({aID, bID, fDocument->GetID()});

    EXPECT_EQ(nullptr, FindObjectByID(aID));
    EXPECT_EQ(nullptr, FindObjectByID(bID));
    EXPECT_EQ(kept, FindObjectByID(kept->GetID()));
    EXPECT_EQ(2u, fDocument->GetPageCount());
}

// --- The modified flag and emptying the document ------------------------------------------

TEST_F(PageTest, EmptyingTheDocumentLeavesNoPageNoDataAndDefaultSettings)
{
    MakePages(3);
    fDocument->SetCurrentPageIndex(2, true);
    GDataWorld* world = fBrain.Get()->GetDataWorld();
    world->NewDataSet(L"Run 1");
    fDocument->UserParameters.clear();
    cppstring name = L"k";
    fDocument->AddUserParameter(name, 2.0, 0.1, L"N/m");
    fDocument->SetModified(true);
    fDocument->StartedAsNew = fDocument->IsNew = fDocument->Stationery = true;
    fDocument->CreatorApp = 2;
    fDocument->CustomCurveFit = {L"A*x"};
    fDocument->CustomCurveFitDescription = {L"line"};
    fDocument->SetNumDerivativePoints(21);
    fDocument->GraphMatchNumSections = 5;
    SetUseRadians(false);
    fMainWindow->SetCascadeOffset(200);
    fCoordinator->deviceSourceIDChanges.push_back({100, 200});
    fBrain.Get()->RecordComboUndo(L"step", true, false);
    PostAsyncMessageToID(fDocument->GetID(), kMsgRefreshMenus, __FILE__, __func__, __LINE__);
    fCoordinator->messages.clear();
    fMainWindow->messages.clear();

    fDocument->ClearCurrentFile();

    EXPECT_EQ(0u, fDocument->GetPageCount());
    EXPECT_EQ(nullptr, fDocument->GetCurrentPage());
    EXPECT_EQ(0u, world->GetChildCount());
    EXPECT_EQ(0u, fBrain.Get()->GetSourceServer()->GetChildCount());
    ASSERT_EQ(1u, fDocument->UserParameters.size());
    EXPECT_EQ(GetStringByKey(L"IDSX_PI"), fDocument->UserParameters[0].Name);
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_FALSE(fDocument->StartedAsNew);
    EXPECT_FALSE(fDocument->IsNew);
    EXPECT_FALSE(fDocument->Stationery);
    EXPECT_EQ(-1, fDocument->CreatorApp);
    EXPECT_TRUE(fDocument->CustomCurveFit.empty());
    EXPECT_TRUE(fDocument->CustomCurveFitDescription.empty());
    EXPECT_EQ(7, fDocument->NumDerivativePoints);
    EXPECT_EQ(3, fDocument->GraphMatchNumSections);
    EXPECT_TRUE(GetUseRadians());
    EXPECT_EQ(50, fMainWindow->GetCascadeOffset());
    EXPECT_TRUE(fCoordinator->deviceSourceIDChanges.empty());
    EXPECT_EQ(0u, fBrain.Get()->GetUndoCount());
    EXPECT_TRUE(IsBroadcastingAllowed());
    EXPECT_EQ((std::vector<int>{kMsgDocumentCleared, kMsgDocumentClearDone}),
              fCoordinator->Among({kMsgDocumentCleared, kMsgDocumentClearDone}));
    EXPECT_EQ(1u, fMainWindow->Count(kMsgDataWorldEmptied));
    // The queued message was dropped, not delivered.
    fCoordinator->messages.clear();
    DeliverAllPendingMessages();
    EXPECT_EQ(0u, fMainWindow->Count(kMsgRefreshMenus));

    fDocument->CreateFirstPage();
    EXPECT_EQ(1u, fDocument->GetPageCount());
    EXPECT_EQ(0, fDocument->GetCurrentPageIndex());
}

struct CollectionOptionCase
{
    bool isNew;
    bool automaticNew;
    bool automaticOpened;
    bool columnsMayBeRearranged;
    bool postOpenSettle;
    bool expected;
};

TEST_F(PageTest, CollectionOptionFollowsThePreferencesAndTheCoordinator)
{
    const CollectionOptionCase cases[] = {
        {false, true, false, true, true, false},
        {false, false, true, false, false, true},
        {true, true, false, true, true, true},
        {true, false, true, true, true, false},
        {true, false, false, false, true, true},
        {true, false, false, true, false, true},
    };
    GPreferences* preferences = GetAppPrefs();
    for (const CollectionOptionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.isNew << c.automaticNew << c.automaticOpened
                                        << c.columnsMayBeRearranged << c.postOpenSettle);
        fDocument->IsNew = c.isNew;
        preferences->AutomaticNewFileEnabled = c.automaticNew;
        preferences->AutomaticOpenedFileEnabled = c.automaticOpened;
        fCoordinator->columnsMayBeRearranged = c.columnsMayBeRearranged;
        fCoordinator->postOpenSettle = c.postOpenSettle;
        EXPECT_EQ(c.expected, fDocument->IsCollectionOptionActive());
    }
}

// Opening a file keeps the columns in place until the open has settled.
TEST_F(PageTest, TheCoordinatorsPostOpenFlagsFollowTheOpenAndItsMessages)
{
    MakePages(1);
    fDocument->SetCurrentPageIndex(0, false);
    TempFolder files;
    ASSERT_TRUE(SaveAndReopen(files.Path() + "opened.cmbl"));
    fDocument = nullptr;
    EXPECT_FALSE(fCoordinator->columnsMayBeRearranged);
    EXPECT_TRUE(fCoordinator->postOpenSettle);
    MessageToID(kStdTypeMBLBrain, kMsgDocumentImported, nullptr);
    EXPECT_FALSE(fCoordinator->postOpenSettle);
    MessageToID(kStdTypeMBLBrain, kMsgPostOpenSettled, nullptr);
    EXPECT_TRUE(fCoordinator->columnsMayBeRearranged);
    EXPECT_TRUE(fCoordinator->postOpenSettle);
}
}

namespace
{
class ClosingTest : public DocumentTest
{
protected:
    ShutDownWatch fSources{fBrain.Get()};
};

TEST_F(ClosingTest, AnUnchangedDocumentClosesAndItsPageKeepsTheReplayWindowsPlace)
{
    GReplayWindow* replay = fBrain.Get()->GetReplayWindow();
    ASSERT_NE(nullptr, replay);
    const GIntRect frame(40, 30, 240, 130);
    replay->SetWindowPosition(frame);
    ScriptedDialogs dialogs;

    EXPECT_TRUE(fDocument->CanCloseDocument());

    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(replay->GetWindowPosition(), fDocument->GetCurrentPage()->replayWindowRect);
    EXPECT_FALSE(fDocument->GetCurrentPage()->replayWindowRect.IsEmpty());
    EXPECT_EQ(1, fSources.ShutDowns());
    EXPECT_FALSE(fSources.LiveReadoutsRunning());
}
}

namespace
{
using PageObjectsTest = DocumentTest;

TEST_F(PageObjectsTest, RescalingMapsTheObjectsUnionOntoTheTarget)
{
    GPage* page = fDocument->GetCurrentPage();
    TestPageObject* a = AddObject(page, GRealRect(1, 1, 2, 2));
    TestPageObject* b = AddObject(page, GRealRect(3, 2, 5, 3));
    TestPageObject* arrow = AddObject(page, GRealRect(0, 0, 1, 1), kStdTypePageArrowhead);
    TestPageObject* hidden = AddObject(page, GRealRect(9, 9, 10, 10));
    hidden->SetVisible(false);
    const std::vector<GUIObject*> objects = page->GetDisplayList();
    EXPECT_EQ(GRealRect(1, 1, 5, 3), page->GetObjectsUnionRectOfList(objects));

    page->RescaleObjectsIntoRect(GRealRect(0, 0, 8, 4), objects);

    EXPECT_EQ(GRealRect(0, 0, 2, 2), a->GetXBounds());
    EXPECT_EQ(GRealRect(4, 2, 8, 4), b->GetXBounds());
    // Objects left out of the union are rescaled all the same.
    EXPECT_EQ(GRealRect(-2, -2, 0, 0), arrow->GetXBounds());
    EXPECT_EQ(GRealRect(16, 16, 18, 18), hidden->GetXBounds());
    EXPECT_EQ(GRealRect(), page->GetObjectsUnionRectOfList({}));
}

TEST_F(PageObjectsTest, OnlyMarkupIsPastedAndThePasteIsOneUndoStep)
{
    GPage* page = fDocument->GetCurrentPage();
    fBrain.Get()->ClearUndoHistory();
    cppstring empty;
    EXPECT_FALSE(page->AcceptClipData(7, &empty));
    EXPECT_FALSE(page->AcceptClipData(7, nullptr));
    cppstring markup;
    page->WritePageObjectsForClipboard({}, &markup);
    EXPECT_FALSE(page->AcceptClipData(2, &markup));
    EXPECT_EQ(0u, fBrain.Get()->GetUndoCount());

    EXPECT_EQ(0u, markup.find(L"<FileIDString>" + fDocument->FileIDString + L"</FileIDString>"));
    EXPECT_TRUE(page->AcceptClipData(7, &markup));
    EXPECT_EQ(1u, fBrain.Get()->GetUndoCount());
    EXPECT_EQ(ReplaceAll(GetStringByKey(L"IDSX_UNDO"), GetStringByKey(L"IDSX_UNDO_REDO_SUB"),
                         GetStringByKey(L"IDSX_ACCEPTCLIPDATA")),
              fBrain.Get()->GetUndoMenuText());
    EXPECT_EQ(gDefaultPageRect, page->GetXBounds());
}
}
