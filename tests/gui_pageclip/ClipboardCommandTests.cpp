// The Cut, Copy and Paste commands on page objects: the markup stays in the
// program's clipboard object, text and pictures go onto the X clipboard.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/menus/GCommandDispatch.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/pageobjects/GUIText.h"
#include "core/drawing/GXDrawingContext.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXClipboard.h"
#include "tests/support/PlainGraphSupport.h"

namespace
{
// Drives the Cut, Copy and Paste commands through menu codes and page messages, then checks the
// page, the kept markup and what the system clipboard offers. A test builds its objects with
// RunGraph() or Text(), selects them or names them in a list, and copies them. The clipboard
// object is shared through GetClipboard(), so Restart() empties its markup unless a test carries
// it into the next document. Draw() comes before a copy whose picture is checked.
class ClipboardCommandTest : public ::testing::Test
{
protected:
    ClipboardCommandTest()
    {
        // Messages still queued from an earlier test could refer to objects that are gone, so the
        // queue is emptied before a new state is built.
        ClearPendingMessages();
        Restart(L"first");
    }
    ~ClipboardCommandTest() override
    {
        // Cleared while the objects still exist, and again after the brain is destroyed, since the
        // teardown may post messages of its own.
        ClearPendingMessages();
        fBrain.reset();
        ClearPendingMessages();
    }
    // A new program state with a document of that file ID; the clipboard
    // object is the program's and outlives documents.
    void Restart(const cppstring& fileID, bool keepClipboard = false)
    {
        // The constructor's call finds no brain yet, and Page() and World() dereference it.
        if (fBrain)
        {
            // The graphs go before the columns they show, so no graph is left naming deleted data.
            Page()->DeleteAllChildren();
            World()->DeleteAllChildren();
            ClearPendingMessages();
        }
        // Destroys the old brain before the new one is built; assigning alone would construct the
        // second while the first was still alive.
        fBrain.reset();
        fBrain = std::make_unique<ScopedAppBrain>();
        // Tests count data sets exactly, so the world starts empty whatever a new document holds.
        World()->DeleteAllChildren();
        Brain()->GetDocument()->FileIDString = fileID;
        Page()->SetXBounds(GRealRect(0, 0, 10, 7.5));
        // Undo counts are compared with exact numbers, so the setup steps must not be among them.
        Brain()->ClearUndoHistory();
        if (!keepClipboard)
            GetClipboard()->SetPageObjects(cppstring());
    }
    // These three look up the current state at each call, so they stay right after Restart(); a
    // pointer kept from them does not.
    GApplicationBrain* Brain() const { return fBrain->Get(); }
    GDataWorld* World() const { return Brain()->GetDataWorld(); }
    GPage* Page() const { return Brain()->GetActivePage(); }

    // Builds a run with Time 0, 1, 2 and Position 0, 1, 4 and a graph with Position over Time. The
    // bounds (1, 1, 5, 4) are the start for the offsets checked after a paste.
    GUIGraph2D* RunGraph()
    {
        GDataSet* run = World()->NewDataSet(L"Run 1");
        GColumn* time = run->NewColumn(L"Time");
        GColumn* position = run->NewColumn(L"Position");
        for (double v : {0.0, 1.0, 2.0})
        {
            time->AppendValue(v);
            position->AppendValue(v * v);
        }
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        // An ASSERT macro returns without a value, so a helper that returns a pointer has to use
        // EXPECT.
        EXPECT_NE(graph, nullptr);
        UsePlainGraphSettings(graph);
        graph->SetXBounds(GRealRect(1, 1, 5, 4));
        Page()->AppendChild(graph);
        graph->SetBaseColumnID(time->GetID(), true);
        graph->SetTraceIDPairs({{time->GetID(), position->GetID()}}, true);
        return graph;
    }
    // Starts at x = 6, right of the graph that ends at 5, so both fit on the page side by side.
    GUIText* Text(const cppstring& words)
    {
        auto* text = dynamic_cast<GUIText*>(CreateUIObjectByType(kStdTypePageText, Page()));
        EXPECT_NE(text, nullptr);
        text->SetXBounds(GRealRect(6, 1, 8, 2));
        Page()->AppendChild(text);
        text->styledText.m_text = words;
        return text;
    }
    // Draws the page once, as its window does, so that every object has its picture.
    void Draw()
    {
        // 720 by 540 pixels for a page of 10 by 7.5 gives 72 pixels per unit on both axes.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 540);
        cairo_t* cairo = cairo_create(surface);
        GXDrawingContext context;
        context.SetCairo(cairo);
        context.SetTransformation(GRealRect(0, 0, 10, 7.5), GRealRect(0, 0, 720, 540));
        Page()->DrawPageAndObjects(&context);
        // The context lives until the end of the function, so it lets go of the cairo_t before
        // that is destroyed.
        context.SetCairo(nullptr);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    // Comes in display order: after one paste, [0] is the original and [1] the copy.
    std::vector<GUIObject*> Objects() const { return Page()->GetDisplayList(); }
    static cppstring SystemText()
    {
        cppstring text;
        GetClipboard()->GetText(text);
        return text;
    }

    // Declared before fBrain, so the folder is set up first and released last.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    std::unique_ptr<ScopedAppBrain> fBrain;
};
}   // namespace

TEST_F(ClipboardCommandTest, CopyingAGraphOffersItsPictureAndPasteMakesASecondGraph)
{
    GUIGraph2D* graph = RunGraph();
    Draw();
    graph->SetSelected(true);
    // Restart() emptied the markup, so Paste starts out disabled and only the copy below can
    // enable it.
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgEditPaste));
    ASSERT_TRUE(DispatchMenuCommand(L"ECpy", false));
    EXPECT_TRUE(GetClipboard()->HasPageObjects());
    EXPECT_TRUE(Page()->IsEnabledForMessage(kMsgEditPaste));
    ASSERT_TRUE(GetClipboard()->IsImageAvailable());
    EXPECT_FALSE(GetClipboard()->IsTextAvailable());

    // The picture is the graph's own image, pixel for pixel.
    const Glib::RefPtr<Gdk::Pixbuf>& picture = GetClipboard()->GetKeptImage();
    cairo_surface_t* image = graph->OSGetOffscreenSurface();
    ASSERT_TRUE(picture && image != nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(image), picture->get_width());
    ASSERT_EQ(cairo_image_surface_get_height(image), picture->get_height());
    // Cairo may hold back drawing; the flush is needed before the pixel memory is read directly.
    cairo_surface_flush(image);
    const unsigned char* source = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Samples a point near the corner and the centre; a picture of 200 by 100 would be read at (2,
    // 2) and (100, 50).
    for (const auto& at : {std::make_pair(2, 2), std::make_pair(picture->get_width() / 2, picture->get_height() / 2)})
    {
        // Cairo packs a pixel into one 32-bit word, while the pixbuf stores separate bytes in the
        // order red, green, blue. A word 0xFF112233 must therefore match the bytes 0x11, 0x22,
        // 0x33.
        const uint32_t argb = *reinterpret_cast<const uint32_t*>(source + at.second * stride + at.first * 4);
        const guint8* p = picture->get_pixels() + at.second * picture->get_rowstride() + at.first * 4;
        EXPECT_EQ((argb >> 16) & 0xFF, p[0]);
        EXPECT_EQ((argb >> 8) & 0xFF, p[1]);
        EXPECT_EQ(argb & 0xFF, p[2]);
    }

    ASSERT_TRUE(DispatchMenuCommand(L"EPst", false));
    ASSERT_EQ(2u, Objects().size());
    EXPECT_EQ(GRealRect(1.25, 1.25, 5.25, 4.25), Objects()[1]->GetXBounds());
    EXPECT_EQ(graph->GetTraceIDPairs(), dynamic_cast<GUIGraph2D*>(Objects()[1])->GetTraceIDPairs());
    // Pasting into the same document reuses the run instead of adding a second one.
    EXPECT_EQ(1u, World()->GetChildCount());
}

TEST_F(ClipboardCommandTest, ATextGoesOntoTheSystemClipboardAsTextBesideItsMarkup)
{
    GUIText* text = Text(L"Falling ball");
    text->SetSelected(true);
    Page()->Message(kMsgEditCopy, nullptr);
    EXPECT_TRUE(GetClipboard()->HasPageObjects());
    EXPECT_EQ(L"Falling ball", SystemText());
    EXPECT_FALSE(GetClipboard()->IsImageAvailable());

    // An annotation with its graph: the markup and the picture of the first, no text.
    GUIGraph2D* graph = RunGraph();
    auto* note = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageTextAnnotation, Page()));
    ASSERT_NE(note, nullptr);
    Page()->AppendChild(note);
    graph->AddSubordinateObject(note);
    Draw();
    // The objects are named outright, so the text selected earlier plays no part. Its words are
    // still on the clipboard from the first copy, and this copy has to remove them.
    Page()->CopyObjectsToClipboard({graph, note});
    EXPECT_TRUE(GetClipboard()->IsImageAvailable());
    EXPECT_FALSE(GetClipboard()->IsTextAvailable());
    // The -1 matches no real width, so a graph without a picture fails here.
    EXPECT_EQ(graph->OSGetOffscreenSurface() != nullptr ? cairo_image_surface_get_width(graph->OSGetOffscreenSurface()) : -1,
              GetClipboard()->GetKeptImage()->get_width());
    EXPECT_NE(cppstring::npos, GetClipboard()->GetPageObjects().find(L"<PageTextAnnotation>"));
    EXPECT_NE(cppstring::npos, GetClipboard()->GetPageObjects().find(L"<PageGraphCartesian>"));
}

TEST_F(ClipboardCommandTest, ACurveFitWithoutItsGraphWritesNoMarkup)
{
    GUIGraph2D* graph = RunGraph();
    auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
    ASSERT_NE(fit, nullptr);
    Page()->AppendChild(fit);
    graph->AddSubordinateObject(fit);
    // The fit is on the page and tied to the graph, but the graph is not in the list.
    Page()->CopyObjectsToClipboard({fit});
    EXPECT_FALSE(GetClipboard()->HasPageObjects());
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgEditPaste));
}

TEST_F(ClipboardCommandTest, CutAndPasteIntoAnotherDocumentOfTheProgram)
{
    GUIGraph2D* graph = RunGraph();
    graph->SetSelected(true);
    EXPECT_TRUE(Page()->IsEnabledForMessage(kMsgEditCut));
    ASSERT_TRUE(DispatchMenuCommand(L"ECut", false));
    EXPECT_TRUE(Objects().empty());
    EXPECT_TRUE(GetClipboard()->HasPageObjects());

    // The old page and run are gone; all that the paste brings must come from the kept markup.
    Restart(L"second", true);
    ASSERT_TRUE(DispatchMenuCommand(L"EPst", false));
    ASSERT_EQ(1u, Objects().size());
    auto* pasted = dynamic_cast<GUIGraph2D*>(Objects()[0]);
    ASSERT_NE(pasted, nullptr);
    EXPECT_TRUE(pasted->IsSelected());
    ASSERT_EQ(1u, World()->GetChildCount());
    auto* run = dynamic_cast<GDataSet*>(World()->GetChildren()[0]);
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Position"}), run->GetColumnNames(false, false));
    // RunGraph() pairs Time with Position, so second must name the Position column of the pasted
    // run.
    const GTracePair trace = pasted->GetTraceIDPairs().at(0);
    EXPECT_EQ(run->FindColumnByName(L"Position")->GetID(), trace.second);
    // Objects and data together make one undo step.
    EXPECT_EQ(1u, Brain()->GetUndoCount());
}

namespace
{
std::string ReadRegressionInput(const std::string& name)
{
    // Binary mode keeps the line breaks the test searches for. A file that can't be opened gives
    // an empty string, which the first check in the test stops at.
    std::ifstream in(TestSourceFolder() + "fuzz/regression/FuzzPageMarkup/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}   // namespace

// Markup of another document whose shown data set holds a written-as-is
// text with an end tag in it (a data set's source name, a column's match
// tag): its copy could not be read again, so Edit > Paste refuses it with
// the damaged-markup message and adds nothing. The same markup with a plain
// text pastes, and its copy pastes again.
TEST_F(ClipboardCommandTest, MarkupWhoseCopyCouldNotBeReadAgainIsRefusedAtThePaste)
{
    LXMenuManager menus;
    for (const char* name : {"data-set-source-name-holding-an-end-tag.txt", "column-match-tag-holding-an-end-tag.txt"})
    {
        const cppstring markup = ConvertUTF8ToWide(ReadRegressionInput(name));
        ASSERT_NE(markup.find(L"\n</DataSet>\n</"), cppstring::npos) << name;
        // A new recorder for each input: the refused paste makes the count 1, and it must stay 1
        // through the good pastes.
        ScriptedDialogs dialogs;
        GetClipboard()->SetPageObjects(markup);
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "EDIT", "EPst"));
        EXPECT_TRUE(Objects().empty()) << name;
        EXPECT_EQ(0u, World()->GetChildCount()) << name;
        EXPECT_EQ(0u, Brain()->GetUndoCount()) << name;
        ASSERT_EQ(1u, dialogs.Shown().size()) << name;
        EXPECT_EQ(GetStringByKey(L"IDSX_PAGE_OBJECTS_DAMAGED"), dialogs.Shown()[0].text) << name;

        // Takes the line breaks and the inner end tag out of the text but keeps the "</" that
        // opens the real closing tag.
        GetClipboard()->SetPageObjects(ReplaceAll(markup, L"\n</DataSet>\n</", L"FFT</"));
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "EDIT", "EPst"));
        ASSERT_EQ(1u, Objects().size()) << name;
        ASSERT_EQ(1u, dialogs.Shown().size()) << name;
        Objects()[0]->SetSelected(true);
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "EDIT", "ECpy"));
        ASSERT_NE(GetClipboard()->GetPageObjects().find(L"FFT</"), cppstring::npos) << name;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(menus, "EDIT", "EPst"));
        EXPECT_EQ(2u, Objects().size()) << name;
        EXPECT_EQ(1u, dialogs.Shown().size()) << name;
        // Gives the next input an empty page and an empty clipboard object.
        Restart(L"first");
    }
}
