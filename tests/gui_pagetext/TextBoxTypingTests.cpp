// Typing into a text box of an opened document the way a person does: the
// pointer and the keys go through the X server (its test extension), the
// file comes in by File > Open, Quit and Undo come from the menus.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/pages/GPage.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PrintingTestSupport.h"
#include "tests/support/XServerInput.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace text_box_typing
{
class TextBoxTyping : public ::testing::Test
{
protected:
    TextBoxTyping() { DrainEvents(); }
    ~TextBoxTyping() override
    {
        SetChosenPathHook(nullptr);
        if (GUITextEdit* box = Box())
            box->StopLocalEdit(false);
        EXPECT_TRUE(RunToolkitUntil([this] { return !ClickPending(); })) << "a click was left pending";
        DeleteAllPendingMessages();
        DrainEvents();
    }

    // A document whose page holds one text box reading "Caption" (and a
    // graph and a thermometer when asked), saved and opened again by File >
    // Open.
    void OpenSavedDocument(bool withGraph = false, const GRealRect& graphBounds = GRealRect(4.0, 0.5, 8.0, 4.0),
                           const GRealRect& boxBounds = GRealRect(0.5, 0.5, 3.5, 2.0),
                           const GRealRect& thermometerBounds = GRealRect())
    {
        GDocument* document = fBrain.Get()->GetDocument();
        GPage* page = document->GetCurrentPage();
        page->DeleteAllChildren();
        if (!thermometerBounds.IsEmpty())
        {
            auto* thermometer = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageThermometer, page));
            page->AppendChild(thermometer);
            thermometer->SetXBounds(thermometerBounds);
        }
        if (withGraph)
        {
            auto* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
            page->AppendChild(graph);
            graph->SetXBounds(graphBounds);
        }
        auto* box = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, page));
        page->AppendChild(box);
        box->SetXBounds(boxBounds);
        GFontSpec font = box->GetFontSpec();
        font.Size = 14;
        box->styledText.SetTextAndFont(L"Caption", font);
        std::wostringstream saved;
        document->WriteToXMBLStream(&saved);
        const std::string path = fFiles.WriteFile("caption.cmbl", ConvertWideToUTF8(saved.str()));
        ASSERT_NO_FATAL_FAILURE(OpenByMenu(path));
        ASSERT_NE(Box(), nullptr);
        ASSERT_EQ(Box()->styledText.m_text, L"Caption");
        ASSERT_FALSE(fBrain.Get()->GetDocument()->IsModified());
    }
    // The file opened by File > Open, the current document left unmodified.
    void OpenByMenu(const std::string& path)
    {
        fBrain.Get()->GetDocument()->GetCurrentPage()->DeleteAllChildren();
        fBrain.Get()->GetDocument()->SetModified(false);
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        {
            ScriptedDialogs dialogs;
            fMenus.ActivateHandler("FOpN");
        }
        SetChosenPathHook(nullptr);
        fBrain.Get()->GetActivePage()->Show();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    }
    // The only object of the type on the current page.
    template <class T>
    T* Only(int type) const
    {
        GPage* page = fBrain.Get()->GetDocument()->GetCurrentPage();
        const std::vector<uint32_t> ids = page != nullptr ? page->GetObjectIDsOfType(type) : std::vector<uint32_t>();
        return ids.size() == 1 ? dynamic_cast<T*>(FindObjectByID(ids[0])) : nullptr;
    }
    void ClickAt(const GRealPoint& point)
    {
        int x = 0, y = 0;
        ToScreen(point, &x, &y);
        fInput.Click(x, y);
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    }
    // The only text box of the current page.
    GUITextEdit* Box() const { return Only<GUITextEdit>(kStdTypePageText); }
    // The screen point of a page point.
    void ToScreen(const GRealPoint& point, int* x, int* y) const
    {
        GPage* page = fBrain.Get()->GetActivePage();
        LXPage* canvas = page->GetCanvas();
        const Gtk::Allocation allocation = canvas->get_allocation();
        GXDrawingContext context;
        context.SetTransformation(page->GetXBounds(), GRealRect(0, 0, allocation.get_width(), allocation.get_height()));
        const GXDevicePoint device = context.LogicalToDevice(point);
        int cx = 0, cy = 0;
        canvas->get_window()->get_origin(cx, cy);
        *x = cx + int(std::lround(device.x));
        *y = cy + int(std::lround(device.y));
    }
    void ClickInBox()
    {
        int x = 0, y = 0;
        GUITextEdit* box = Box();
        ToScreen(box->PointToPage(box->GetTextDisplayRect().GetCenter()), &x, &y);
        fInput.Click(x, y);
    }
    void ClickOnEmptyPage() { ClickAt(GRealPoint(6.0, 5.0)); }
    // A press waits out its double-click window on the page.
    bool ClickPending() const { return IsClickPending(fBrain.Get()->GetActivePage()); }
    // The toolkit runs until the click's window has ended and the click,
    // with the keys held back meanwhile, is delivered.
    void UntilClickDelivered()
    {
        ASSERT_TRUE(RunToolkitUntil([this] { return !ClickPending(); })) << "the click was never delivered";
    }

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    TempFolder fFiles;
    XServerInput fInput;
};

TEST_F(TextBoxTyping, KeysTypedRightAfterTheClickReachTheEditorInOrder)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenSavedDocument());
    ClickInBox();
    // No pause: the first keys come while the click waits out its
    // double-click window, the next while the editor's window appears.
    const std::string typed = "the quick brown fox jumps over the lazy dog ";
    fInput.Type(typed);
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    GUITextEdit* box = Box();
    ASSERT_TRUE(box->IsLocalEditActive());
    EXPECT_EQ(box->GetEdit().OSGetText(), ConvertUTF8ToWide(typed) + L"Caption");
}

TEST_F(TextBoxTyping, WhatIsTypedIntoANewBoxReplacesItsPromptAndAnEditedBoxKeepsItsText)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenSavedDocument());
    GPage* page = fBrain.Get()->GetDocument()->GetCurrentPage();
    const std::vector<uint32_t> before = page->GetObjectIDsOfType(kStdTypePageText);
    // A click on the paper, then Insert > Text opens the new box's editor on
    // the prompt.
    ClickOnEmptyPage();
    fMenus.ActivateHandler("Text");
    DeliverAllPendingMessages();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    GUITextEdit* added = nullptr;
    for (uint32_t id : page->GetObjectIDsOfType(kStdTypePageText))
        if (std::find(before.begin(), before.end(), id) == before.end())
            added = dynamic_cast<GUITextEdit*>(FindObjectByID(id));
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->IsLocalEditActive());
    EXPECT_EQ(added->GetEdit().OSGetText(), GetStringByKey(L"IDSX_DEFAULT_TEXT"));
    fInput.Type("pendulum");
    DrainEvents();
    ClickOnEmptyPage();
    ASSERT_FALSE(added->IsLocalEditActive());
    EXPECT_EQ(added->styledText.m_text, L"pendulum") << "the prompt was replaced";

    // The box that holds a caption of its own keeps it.
    GUITextEdit* caption = dynamic_cast<GUITextEdit*>(FindObjectByID(before.at(0)));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->styledText.m_text, L"Caption");
}

// Insert > Text on a page whose graph stands where a new box would go, with
// room beside it: the box comes up beside the graph, takes what is typed,
// and a click on the graph (which brings the graph to the front) leaves it
// in sight.
TEST_F(TextBoxTyping, ANewBoxTypedIntoStaysInSightWhenTheGraphIsClicked)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenSavedDocument(true, GRealRect(0.5, 0.5, 4.5, 3.5), GRealRect(0.5, 4.0, 3.5, 5.0)));
    GPage* page = fBrain.Get()->GetDocument()->GetCurrentPage();
    auto* graph = Only<GUIObject>(kStdTypePageGraphCartesian);
    ASSERT_NE(graph, nullptr);
    const std::vector<uint32_t> before = page->GetObjectIDsOfType(kStdTypePageText);
    ClickOnEmptyPage();
    fMenus.ActivateHandler("Text");
    DeliverAllPendingMessages();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    GUITextEdit* added = nullptr;
    for (uint32_t id : page->GetObjectIDsOfType(kStdTypePageText))
        if (std::find(before.begin(), before.end(), id) == before.end())
            added = dynamic_cast<GUITextEdit*>(FindObjectByID(id));
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->IsLocalEditActive());
    // The field opens over the box where it was put.
    int fieldX = 0, fieldY = 0, boxX = 0, boxY = 0;
    added->GetEdit().GetWidgets()->dialog->get_window()->get_origin(fieldX, fieldY);
    const GRealRect area = added->GetTextDisplayRect();
    ToScreen(added->PointToPage(GRealPoint(area.left, area.top)), &boxX, &boxY);
    EXPECT_NEAR(fieldX, boxX, 8.0);
    EXPECT_NEAR(fieldY, boxY, 8.0);
    for (GUIObject* other : page->GetDisplayList())
    {
        if (other != added)
        {
            EXPECT_FALSE(GRealRect::Intersects(other->GetXBounds(), added->GetXBounds()))
                << "the new box is put over a " << other->GetStdType();
        }
    }
    fInput.Type("cooling curve");
    DrainEvents();
    ClickOnEmptyPage();
    ASSERT_FALSE(added->IsLocalEditActive());
    ASSERT_EQ(added->styledText.m_text, L"cooling curve") << "what was typed reached the new box";
    page->XInvalidateAllObjects();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    const std::vector<guchar> shown = CanvasPixelsOver(page, added->GetXBounds());
    ASSERT_FALSE(shown.empty());

    // The graph's lower right, clear of where a new box would go.
    ClickAt(GRealPoint(3.75, 2.75));
    ASSERT_TRUE(graph->IsSelected()) << "the click reached the graph";
    page->XInvalidateAllObjects();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    EXPECT_EQ(DifferingPixels(shown, CanvasPixelsOver(page, added->GetXBounds())), 0u)
        << "the graph covers the new box";
}

// Insert > Text on a first page laid out with a thermometer beside its
// graph and the starting box low in the left column: the new box goes in
// the room above that box, clear of every object, and leaves the
// thermometer's frame as it was drawn.
TEST_F(TextBoxTyping, ANewBoxBesideTheThermometerCoversNoneOfIt)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenSavedDocument(true, GRealRect(3.34, 0.01, 8.88, 6.29),
                                              GRealRect(0.12, 3.0, 1.6, 5.0), GRealRect(2.13, 0.01, 3.33, 6.29)));
    GPage* page = fBrain.Get()->GetDocument()->GetCurrentPage();
    auto* thermometer = Only<GUIObject>(kStdTypePageThermometer);
    ASSERT_NE(thermometer, nullptr);
    ClickAt(GRealPoint(0.8, 5.6));
    page->XInvalidateAllObjects();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    const std::vector<guchar> drawn = CanvasPixelsOver(page, thermometer->GetXBounds());
    ASSERT_FALSE(drawn.empty());

    const std::vector<uint32_t> before = page->GetObjectIDsOfType(kStdTypePageText);
    fMenus.ActivateHandler("Text");
    DeliverAllPendingMessages();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    GUITextEdit* added = nullptr;
    for (uint32_t id : page->GetObjectIDsOfType(kStdTypePageText))
        if (std::find(before.begin(), before.end(), id) == before.end())
            added = dynamic_cast<GUITextEdit*>(FindObjectByID(id));
    ASSERT_NE(added, nullptr);
    for (GUIObject* other : page->GetDisplayList())
    {
        if (other != added)
        {
            EXPECT_FALSE(GRealRect::Intersects(other->GetXBounds(), added->GetXBounds()))
                << "the new box is put over a " << other->GetStdType();
        }
    }
    ClickAt(GRealPoint(0.8, 5.6));
    page->XInvalidateAllObjects();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    EXPECT_EQ(DifferingPixels(drawn, CanvasPixelsOver(page, thermometer->GetXBounds())), 0u)
        << "the new box covers the thermometer";
}

// Insert > Text on the first page of the USB interface as it opens, full
// of its table, thermometer and graph: the graph makes room at its right,
// the box covers nothing (the thermometer's labels stay drawn), takes what
// is typed, stays in sight after a click on the graph, and comes back so
// from its file; Edit > Undo takes the box back and gives the graph its
// width again.
TEST_F(TextBoxTyping, ANewBoxOnAFullPageIsGivenRoomAndStaysInSight)
{
    ASSERT_TRUE(fInput.Ready());
    const GRealRect graphBounds(3.41, 0.01, 8.88, 6.25);
    {
        GDocument* document = fBrain.Get()->GetDocument();
        GPage* page = document->GetCurrentPage();
        page->DeleteAllChildren();
        const struct
        {
            int type;
            GRealRect bounds;
        } objects[] = {{kStdTypePageTable, GRealRect(0.01, 0.01, 2.19, 6.25)},
                       {kStdTypePageGraphCartesian, graphBounds},
                       {kStdTypePageThermometer, GRealRect(2.2, 0.01, 3.4, 6.25)}};
        for (const auto& o : objects)
        {
            auto* object = dynamic_cast<GUIObject*>(CreateUIObjectByType(o.type, page));
            page->AppendChild(object);
            object->SetXBounds(o.bounds);
        }
        std::wostringstream saved;
        document->WriteToXMBLStream(&saved);
        ASSERT_NO_FATAL_FAILURE(OpenByMenu(fFiles.WriteFile("cooling.cmbl", ConvertWideToUTF8(saved.str()))));
    }
    GPage* page = fBrain.Get()->GetDocument()->GetCurrentPage();
    auto* thermometer = Only<GUIObject>(kStdTypePageThermometer);
    auto* graph = Only<GUIObject>(kStdTypePageGraphCartesian);
    ASSERT_NE(thermometer, nullptr);
    ASSERT_NE(graph, nullptr);
    page->XInvalidateAllObjects();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    const std::vector<guchar> drawn = CanvasPixelsOver(page, thermometer->GetXBounds());
    ASSERT_FALSE(drawn.empty());
    fBrain.Get()->ClearUndoHistory();

    // The person works in the window: a click on the graph first.
    ClickAt(GRealPoint(5.0, 3.0));
    fMenus.ActivateHandler("Text");
    DeliverAllPendingMessages();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    GUITextEdit* added = Box();
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->IsLocalEditActive());
    auto expectClear = [&](const char* when) {
        GPage* shown = fBrain.Get()->GetDocument()->GetCurrentPage();
        GUITextEdit* box = Box();
        ASSERT_NE(box, nullptr) << when;
        EXPECT_TRUE(GRealRect::IsInside(box->GetXBounds(), shown->GetXBounds())) << when;
        for (GUIObject* other : shown->GetDisplayList())
        {
            if (other != box)
            {
                EXPECT_FALSE(GRealRect::Intersects(other->GetXBounds(), box->GetXBounds()))
                    << "the new box is over a " << other->GetStdType() << " " << when;
            }
        }
    };
    expectClear("when made");
    fInput.Type("cooling of the water");
    DrainEvents();
    // A click on the graph, away from the box, ends the typing and brings
    // the graph to the front.
    ClickAt(GRealPoint(5.0, 3.0));
    ASSERT_FALSE(added->IsLocalEditActive());
    ASSERT_TRUE(graph->IsSelected()) << "the click reached the graph";
    ASSERT_EQ(added->styledText.m_text, L"cooling of the water");
    page->XInvalidateAllObjects();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    EXPECT_EQ(DifferingPixels(drawn, CanvasPixelsOver(page, thermometer->GetXBounds())), 0u)
        << "the new box covers the thermometer";
    // Without the selection's frames, as the file opens.
    page->SelectAll(false);
    page->XInvalidateAllObjects();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    const std::vector<guchar> box = CanvasPixelsOver(page, added->GetXBounds());

    const std::string path = fFiles.Path() + "cooling-text.cmbl";
    SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
    {
        ScriptedDialogs dialogs;
        fMenus.ActivateHandler("FSas");
    }
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(path));
    expectClear("after File > Open");
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->styledText.m_text, L"cooling of the water");
    EXPECT_EQ(DifferingPixels(box, CanvasPixelsOver(fBrain.Get()->GetActivePage(), Box()->GetXBounds())), 0u)
        << "the box is drawn otherwise after File > Open";

    // Undone, the page is as it opened.
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(fFiles.Path() + "cooling.cmbl"));
    fBrain.Get()->ClearUndoHistory();
    fMenus.ActivateHandler("Text");
    DeliverAllPendingMessages();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    ASSERT_NE(Box(), nullptr);
    Box()->StopLocalEdit(false);
    fMenus.ActivateHandler("Undo");
    DeliverAllPendingMessages();
    EXPECT_EQ(Box(), nullptr);
    graph = Only<GUIObject>(kStdTypePageGraphCartesian);
    ASSERT_NE(graph, nullptr);
    EXPECT_NEAR(graph->GetXBounds().right, graphBounds.right, 1e-4) << "the graph has its width back";
}

TEST_F(TextBoxTyping, UndoWhileTheEditorIsOpenTakesBackTheTypingAndRedoBringsItBack)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenSavedDocument());
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    ClickInBox();
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    ASSERT_TRUE(Box()->IsLocalEditActive());
    fInput.Type("new ");
    DrainEvents();
    // Edit > Undo with the editor still open.
    fMenus.ActivateHandler("Undo");
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Box()->IsLocalEditActive());
    EXPECT_EQ(Box()->styledText.m_text, L"Caption");
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore);
    EXPECT_FALSE(fBrain.Get()->GetDocument()->IsModified());
    fMenus.ActivateHandler("Redo");
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->styledText.m_text, L"new Caption") << "the typing comes back";
}

TEST_F(TextBoxTyping, ACommitThatChangesTheTextIsOneUndoStepAndMarksTheDocumentModified)
{
    ASSERT_TRUE(fInput.Ready());
    struct Case
    {
        const char* typed;
        bool changes;
    };
    for (const Case& c : {Case{"", false}, Case{"new ", true}})
    {
        ASSERT_NO_FATAL_FAILURE(OpenSavedDocument());
        const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
        ClickInBox();
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
        ASSERT_TRUE(Box()->IsLocalEditActive()) << c.typed;
        fInput.Type(c.typed);
        ClickOnEmptyPage();
        ASSERT_FALSE(Box()->IsLocalEditActive()) << c.typed;
        EXPECT_EQ(Box()->styledText.m_text, c.changes ? L"new Caption" : L"Caption");
        EXPECT_EQ(fBrain.Get()->GetDocument()->IsModified(), c.changes) << c.typed;
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + (c.changes ? 1 : 0)) << c.typed;
        if (!c.changes)
            continue;

        // Quit asks whether to save the change; Cancel keeps the program.
        {
            ScriptedDialogs cancel({-6});
            fMenus.ActivateHandler("Quit");
            ASSERT_EQ(cancel.Shown().size(), 1u);
        }
        ASSERT_NE(Box(), nullptr);
        // Undo brings the old text back, and with it the unmodified state.
        fMenus.ActivateHandler("Undo");
        DrainEvents();
        ASSERT_NE(Box(), nullptr);
        EXPECT_EQ(Box()->styledText.m_text, L"Caption");
        EXPECT_FALSE(fBrain.Get()->GetDocument()->IsModified());
    }
}
TEST_F(TextBoxTyping, TheTextTypedIntoANewAnnotationIsItsOwnUndoStep)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenSavedDocument(true));
    GUIObject* graph = Only<GUIObject>(kStdTypePageGraphCartesian);
    ASSERT_NE(graph, nullptr);
    // The graph is selected by a click in it, then Insert > Annotation.
    ClickAt(graph->GetXBounds().GetCenter());
    ASSERT_TRUE(graph->IsSelected());
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    fMenus.ActivateHandler("Anno");
    DeliverAllPendingMessages();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    auto* annotation = Only<GUITextAnnotation>(kStdTypePageTextAnnotation);
    ASSERT_NE(annotation, nullptr);
    ASSERT_TRUE(annotation->IsLocalEditActive());
    const cppstring first = annotation->styledText.m_text;
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);

    fInput.Type("max");
    // Quit commits the edit, then asks about the changes; Cancel stays.
    {
        ScriptedDialogs cancel({-6});
        fMenus.ActivateHandler("Quit");
        ASSERT_EQ(cancel.Shown().size(), 1u);
    }
    annotation = Only<GUITextAnnotation>(kStdTypePageTextAnnotation);
    ASSERT_NE(annotation, nullptr);
    ASSERT_FALSE(annotation->IsLocalEditActive());
    ASSERT_NE(annotation->styledText.m_text, first);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 2);

    // Undo takes back the typing, then the insertion.
    fMenus.ActivateHandler("Undo");
    DrainEvents();
    annotation = Only<GUITextAnnotation>(kStdTypePageTextAnnotation);
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->styledText.m_text, first);
    fMenus.ActivateHandler("Undo");
    DrainEvents();
    EXPECT_EQ(Only<GUITextAnnotation>(kStdTypePageTextAnnotation), nullptr);
}
TEST_F(TextBoxTyping, LineEndsOfTheStoredTextStayAsStoredSoTheRunsKeepTheirCharacters)
{
    GDocument* document = fBrain.Get()->GetDocument();
    GPage* page = document->GetCurrentPage();
    page->DeleteAllChildren();
    auto* box = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, page));
    page->AppendChild(box);
    box->SetXBounds(GRealRect(0.5, 0.5, 3.5, 2.0));
    const cppstring text = L"One\r\nTwo\rThree";
    GFontSpec plain = box->GetFontSpec();
    GFontSpec bold = plain;
    bold.Styles[kFontStyleBold] = true;
    box->styledText.m_text = text;
    box->styledText.m_runs = {GStyleRun(0, 5, plain), GStyleRun(5, 8, bold), GStyleRun(8, 14, plain)};
    std::wostringstream saved;
    document->WriteToXMBLStream(&saved);
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(fFiles.WriteFile("lines.cmbl", ConvertWideToUTF8(saved.str()))));

    GUITextEdit* opened = Box();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->styledText.m_text, text);
    const GStyledText& runs = opened->styledText;
    // "Two" alone is bold, as stored.
    for (uint32_t offset = 0; offset < text.size(); ++offset)
        EXPECT_EQ(runs.m_runs[runs.GetRunIndexAtOffset(offset)].m_font.IsBold(), offset >= 5 && offset < 8) << offset;
}
// The dark pixels of the canvas inside a page rectangle.
int DarkPixelsIn(GPage* page, const GRealRect& rect)
{
    LXPage* canvas = page->GetCanvas();
    int width = 0, height = 0;
    canvas->get_window()->get_size(width, height);
    GdkPixbuf* pixbuf =
        gdk_pixbuf_get_from_drawable(nullptr, canvas->get_window()->gobj(), nullptr, 0, 0, 0, 0, width, height);
    if (pixbuf == nullptr)
        return -1;
    const GXDevicePoint topLeft = PagePointToCanvasPixel(page, GRealPoint(rect.left, rect.top));
    const GXDevicePoint bottomRight = PagePointToCanvasPixel(page, GRealPoint(rect.right, rect.bottom));
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int count = 0;
    for (int y = std::max(0, int(topLeft.y)); y < std::min(height, int(bottomRight.y)); ++y)
        for (int x = std::max(0, int(topLeft.x)); x < std::min(width, int(bottomRight.x)); ++x)
        {
            const guchar* p = pixels + y * stride + x * channels;
            if (int(p[0]) + int(p[1]) + int(p[2]) < 3 * 128)
                ++count;
        }
    g_object_unref(pixbuf);
    return count;
}

// A text box whose stored text holds an encoded surrogate in place of one
// character: the box draws its text with U+FFFD for each ill-formed byte,
// two clicks open the editor on the whole text, and a letter typed there
// keeps the other characters.
TEST_F(TextBoxTyping, ATextWithAnEncodedSurrogateIsDrawnAndEditedWhole)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(TestSourceFolder() + "tests/gui_docopen/data/text-surrogate.cmbl"));
    const cppstring read = L"Page 1: a pendulum, \u00e9t\u00e9 \uFFFD\uFFFD\uFFFD <&> \"q\"\nsecond line\ttab";
    GUITextEdit* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->styledText.m_text, read);
    const GRealRect shown = box->GetTextDisplayRect();
    const GRealPoint topLeft = box->PointToPage(GRealPoint(shown.left, shown.top));
    const GRealPoint bottomRight = box->PointToPage(GRealPoint(shown.right, shown.bottom));
    const GRealRect onPage(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    box->XInvalidate();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the box was not redrawn";
    EXPECT_GT(DarkPixelsIn(fBrain.Get()->GetActivePage(), onPage), 200) << "the box is drawn empty";

    ClickInBox();
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    if (!Box()->IsLocalEditActive())
    {
        ClickInBox();
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    }
    ASSERT_TRUE(Box()->IsLocalEditActive());
    EXPECT_EQ(Box()->GetEdit().OSGetText(), read) << "the editor opens on the whole text";
    fInput.Press(GDK_z, GDK_SHIFT_MASK, 30);
    DrainEvents();
    ClickOnEmptyPage();
    ASSERT_FALSE(Box()->IsLocalEditActive());
    cppstring kept = Box()->styledText.m_text;
    const size_t typed = kept.find(L'Z');
    ASSERT_NE(typed, cppstring::npos) << ConvertWideToUTF8(kept);
    kept.erase(typed, 1);
    EXPECT_EQ(kept, read) << "the other characters are kept";
}

// A box whose whole text the person made bold (one run, in a font other
// than the box's own) opens as it was saved, save after save: the text
// stays bold and the box's own font stays as it was.
TEST_F(TextBoxTyping, AWholeTextMadeBoldOpensAsSavedSaveAfterSave)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenSavedDocument());
    ClickInBox();
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    ClickInBox();
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    ASSERT_TRUE(Box()->IsLocalEditActive());
    fInput.Press(GDK_a, GDK_CONTROL_MASK);
    fInput.Press(GDK_b, GDK_CONTROL_MASK);
    DrainEvents();
    ClickOnEmptyPage();
    ASSERT_FALSE(Box()->IsLocalEditActive());
    ASSERT_EQ(Box()->styledText.m_runs.size(), 1u);
    ASSERT_TRUE(Box()->styledText.m_runs[0].m_font.IsBold()) << "Select All and Bold reached the editor";
    const bool boxBold = Box()->GetFontSpec().IsBold();
    ASSERT_FALSE(boxBold);

    // File > Save As, File > Open, three times over: each file's box as the
    // one before it, the text bold, the box's font as it was.
    const auto savedBox = [](const std::string& path) {
        const std::string text = ReadFileBytes(path);
        const size_t start = text.find("<PageText>");
        const size_t end = text.find("</PageText>");
        return start != std::string::npos && end != std::string::npos ? text.substr(start, end - start)
                                                                      : std::string();
    };
    std::string before;
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        const std::string path = fFiles.Path() + "bold " + std::to_string(n) + ".cmbl";
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        {
            ScriptedDialogs dialogs;
            fMenus.ActivateHandler("FSas");
            DeliverAllPendingMessages();
        }
        const std::string saved = savedBox(path);
        ASSERT_FALSE(saved.empty());
        if (n > 0)
        {
            EXPECT_EQ(saved, before);
        }
        before = saved;
        ASSERT_NO_FATAL_FAILURE(OpenByMenu(path));
        ASSERT_NE(Box(), nullptr);
        EXPECT_EQ(Box()->styledText.m_text, L"Caption");
        ASSERT_EQ(Box()->styledText.m_runs.size(), 1u);
        EXPECT_TRUE(Box()->styledText.m_runs[0].m_font.IsBold());
        EXPECT_EQ(Box()->GetFontSpec().IsBold(), boxBold);
    }
}

// The page of a new document, by File > New, with its starting box: made
// by the program.
class StartingTextBox : public TextBoxTyping
{
protected:
    void NewDocument()
    {
        {
            ScriptedDialogs dialogs;
            fMenus.ActivateHandler("FNew");
        }
        DeliverAllPendingMessages();
        fBrain.Get()->GetActivePage()->Show();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
        ASSERT_NE(Box(), nullptr);
        ASSERT_TRUE(Box()->IsAutoCreated());
    }
    // Two clicks open the box's editor, and the keys type "Hello class".
    void TypeIntoTheBox()
    {
        ClickInBox();
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
        ClickInBox();
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
        ASSERT_TRUE(Box()->IsLocalEditActive());
        fInput.Press(GDK_h, GDK_SHIFT_MASK, 30);
        fInput.Type("ello class");
        DrainEvents();
    }
    // File > Save asks for the name; File > Open reads the file back.
    void SaveAndOpen(const std::string& path)
    {
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        {
            ScriptedDialogs dialogs;
            fMenus.ActivateHandler("FSav");
            DeliverAllPendingMessages();
        }
        ASSERT_FALSE(fBrain.Get()->GetDocument()->IsModified());
        {
            ScriptedDialogs dialogs;
            fMenus.ActivateHandler("FOpN");
            DeliverAllPendingMessages();
        }
        SetChosenPathHook(nullptr);
        fBrain.Get()->GetActivePage()->Show();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
        DeliverAllPendingMessages();
        ASSERT_NE(Box(), nullptr);
    }
};

TEST_F(StartingTextBox, TextTypedIntoItComesBackFromItsFile)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(NewDocument());
    const cppstring prompt = Box()->styledText.m_text;
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheBox());
    ClickOnEmptyPage();
    ASSERT_FALSE(Box()->IsLocalEditActive());
    const cppstring typed = Box()->styledText.m_text;
    ASSERT_NE(typed.find(L"Hello class"), cppstring::npos) << typed;
    ASSERT_TRUE(fBrain.Get()->GetDocument()->IsModified());

    const std::string path = fFiles.Path() + "greeting.cmbl";
    ASSERT_NO_FATAL_FAILURE(SaveAndOpen(path));
    EXPECT_NE(ReadFileBytes(path).find("<TextText>" + ConvertWideToUTF8(typed) + "</TextText>"), std::string::npos);
    EXPECT_EQ(Box()->styledText.m_text, typed);
    EXPECT_FALSE(Box()->IsAutoCreated()) << "the text is the person's own";

    // An untouched starting box still takes the program's text.
    ASSERT_NO_FATAL_FAILURE(NewDocument());
    EXPECT_EQ(Box()->styledText.m_text, prompt);
}

// The starting text is a placeholder: the click that opens its editor
// selects it whole, so what is typed replaces it; once the person's own
// text is there, a click puts the caret where it falls.
TEST_F(StartingTextBox, WhatIsTypedIntoThePlaceholderReplacesIt)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(NewDocument());
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheBox());
    EXPECT_EQ(Box()->GetEdit().OSGetText(), L"Hello class");
    ClickOnEmptyPage();
    ASSERT_FALSE(Box()->IsLocalEditActive());
    EXPECT_EQ(Box()->styledText.m_text, L"Hello class");

    // The person's own text is kept: typing adds to it.
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheBox());
    const cppstring edited = Box()->GetEdit().OSGetText();
    EXPECT_NE(edited, L"Hello class") << "typed over the person's own text";
    EXPECT_NE(edited.find(L"Hello class"), cppstring::npos) << ConvertWideToUTF8(edited);
}

// File > Print with the caret still in the box: the sheet carries what was
// typed, and the box keeps it.
TEST_F(StartingTextBox, PrintingWhileTypingPrintsWhatWasTypedAndKeepsIt)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(NewDocument());
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheBox());
    ASSERT_TRUE(Box()->IsLocalEditActive());
    const std::string sheet = fFiles.Path() + "sheet.pdf";
    GetAppPrefs()->AlwaysShowDialog = false;
    SetChosenPathHook([sheet](const GShownDialog&) { return ConvertUTF8ToWide(sheet); });
    {
        ScriptedDialogs dialogs;
        fMenus.ActivateHandler("Prin");
        DeliverAllPendingMessages();
        DrainEvents();
    }
    SetChosenPathHook(nullptr);
    const std::string printed = ToolOutput("pdftotext '" + sheet + "' - 2>/dev/null");
    EXPECT_NE(printed.find("Hello class"), std::string::npos) << printed;
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->styledText.m_text, L"Hello class");
    EXPECT_TRUE(fBrain.Get()->GetDocument()->IsModified());
}

TEST_F(StartingTextBox, AStepTakenWhileTypingKeepsTheTypedTextThePersonsOwn)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(NewDocument());
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheBox());
    const cppstring typed = Box()->GetEdit().OSGetText();
    // The last letter selected and cut by Edit > Cut, then Edit > Undo: the
    // cut's step holds the editor's text as it was.
    fInput.Press(GDK_Left, GDK_SHIFT_MASK, 0);
    DrainEvents();
    fMenus.ActivateHandler("ECut");
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_EQ(Box()->GetEdit().OSGetText(), typed.substr(0, typed.size() - 1));
    fMenus.ActivateHandler("Undo");
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_NE(Box(), nullptr);
    ASSERT_EQ(Box()->styledText.m_text, typed);
    EXPECT_FALSE(Box()->IsAutoCreated());

    ASSERT_NO_FATAL_FAILURE(SaveAndOpen(fFiles.Path() + "cut.cmbl"));
    EXPECT_EQ(Box()->styledText.m_text, typed);
}
}   // namespace text_box_typing
