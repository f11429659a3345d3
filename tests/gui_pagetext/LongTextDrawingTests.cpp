// A text box holding a very long run without a break, opened by File > Open
// and shown in the window: it is drawn after a bounded number of layouts,
// and a repaint of the unchanged page lays nothing out.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/drawing/GXStTextPen.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/pages/GPage.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
class LongTextDrawing : public ::testing::Test
{
protected:
    LongTextDrawing() { DrainEvents(); }
    ~LongTextDrawing() override
    {
        SetChosenPathHook(nullptr);
        DrainEvents();
        DeleteAllPendingMessages();
        DrainEvents();
    }

    // A document whose page holds one text box of the text at the size,
    // fitted to its box, saved and opened again by File > Open.
    void OpenDocumentWithText(const cppstring& text, int32_t size)
    {
        GDocument* document = fBrain.Get()->GetDocument();
        GPage* page = document->GetCurrentPage();
        page->DeleteAllChildren();
        auto* box = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, page));
        page->AppendChild(box);
        box->SetXBounds(GRealRect(0.5, 0.5, 4.5, 3.5));
        box->SetMakeAllTextVisible(true);
        GFontSpec font = box->GetFontSpec();
        font.Size = size;
        box->styledText.SetTextAndFont(text, font);
        std::wostringstream saved;
        document->WriteToXMBLStream(&saved);
        const std::string path = fFiles.WriteFile("long.cmbl", ConvertWideToUTF8(saved.str()));

        page->DeleteAllChildren();
        document->SetModified(false);
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        {
            ScriptedDialogs dialogs;
            fMenus.ActivateHandler("FOpN");
        }
        SetChosenPathHook(nullptr);
    }
    GUITextEdit* Box() const
    {
        GPage* page = fBrain.Get()->GetDocument()->GetCurrentPage();
        const std::vector<uint32_t> ids = page->GetObjectIDsOfType(kStdTypePageText);
        return ids.size() == 1 ? dynamic_cast<GUITextEdit*>(FindObjectByID(ids[0])) : nullptr;
    }
    // The canvas as the window system asks for it again, uncovered.
    void ExposeCanvas()
    {
        LXPage* canvas = fBrain.Get()->GetActivePage()->GetCanvas();
        Glib::RefPtr<Gdk::Window> window = canvas->get_window();
        ASSERT_TRUE(bool(window));
        canvas->ResetExposedAreas();
        window->invalidate(false);
        ASSERT_TRUE(RunToolkitUntil([canvas] { return !canvas->GetExposedAreas().empty(); }))
            << "the canvas was not exposed";
    }

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    TempFolder fFiles;
};

TEST_F(LongTextDrawing, AHundredThousandUnbrokenCharactersOpenAndDrawWithFewLayouts)
{
    const cppstring run(100000, L'x');
    ASSERT_NO_FATAL_FAILURE(OpenDocumentWithText(run, 24));
    GUITextEdit* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->styledText.m_text.size(), run.size());

    const uint64_t before = GXStTextPen::GetStyledLayoutCount();
    fBrain.Get()->GetActivePage()->Show();
    ASSERT_TRUE(RunToolkitUntil([box] { return box->GetRenderCount() > 0; })) << "the box was not drawn";
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    EXPECT_GT(box->GetRenderCount(), 0u) << "the box was drawn";
    // The fit halves the sizes from 24: a handful of layouts, one per size tried.
    const uint64_t firstDraw = GXStTextPen::GetStyledLayoutCount() - before;
    EXPECT_GE(firstDraw, 1u);
    EXPECT_LE(firstDraw, 12u) << firstDraw;

    // Uncovered again, or redrawn with nothing changed, it lays nothing out.
    const uint64_t settled = GXStTextPen::GetStyledLayoutCount();
    ASSERT_NO_FATAL_FAILURE(ExposeCanvas());
    box->XInvalidate();
    ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    EXPECT_EQ(GXStTextPen::GetStyledLayoutCount(), settled);
    EXPECT_EQ(box->styledText.m_runs.at(0).m_font.Size, 24) << "the stored size stays";
}
}   // namespace
