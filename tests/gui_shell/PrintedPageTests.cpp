// File › Print of a page that holds a graph with its linear-fit, curve-fit
// and statistics boxes and a text box, the document opened from its file,
// the print dialog answered through its seam and the sheet written to a PDF
// file: the sheet is the page as the canvas shows it, scaled as one piece.
#include "tests/gui_shell/CurveFitViewSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GFunctionModel.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/PrintingTestSupport.h"

namespace
{
using namespace curve_fit_views;

// The box around the dark pixels of a picture, over the given columns and rows.
struct InkBox
{
    int top = -1;
    int bottom = -1;
    bool Empty() const { return top < 0; }
    int Height() const { return bottom - top + 1; }
};

InkBox InkIn(GdkPixbuf* picture, int left, int top, int right, int bottom)
{
    InkBox box;
    if (picture == nullptr)
        return box;
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* pixels = gdk_pixbuf_get_pixels(picture);
    right = std::min(right, gdk_pixbuf_get_width(picture));
    bottom = std::min(bottom, gdk_pixbuf_get_height(picture));
    for (int y = std::max(top, 0); y < bottom; ++y)
        for (int x = std::max(left, 0); x < right; ++x)
        {
            const guchar* p = pixels + y * stride + x * channels;
            if (int(p[0]) + p[1] + p[2] >= 300)
                continue;
            if (box.Empty())
                box.top = y;
            box.bottom = y;
        }
    return box;
}

// What a box shows on screen, and where on the page.
struct ShownBox
{
    GRealRect bounds;
    std::vector<cppstring> lines;
};

class PrintedPage : public CurveFitGraphTest
{
protected:
    PrintedPage()
    {
        UseMenuManager();
        // A window as large as the screen: the page stands taller on it
        // than on the paper.
        GetMainWindow()->get_size(fWidth, fHeight);
        GetMainWindow()->resize(1240, 960);
        EXPECT_TRUE(RunToolkitUntil([] {
            const Gtk::Allocation a = GetMainWindow()->get_allocation();
            return a.get_width() == 1240 && a.get_height() == 960;
        })) << "the window was not resized";
        UntilRedrawn();
        GPreferences* prefs = GetAppPrefs();
        fAlwaysShowDialog = prefs->AlwaysShowDialog;
        fShowFooter = prefs->ShowFooter;
        prefs->AlwaysShowDialog = false;
        prefs->ShowFooter = false;
        SetChosenPathHook([this](const GShownDialog&) { return fFiles.WidePath() + L"page.pdf"; });
    }
    ~PrintedPage() override
    {
        SetChosenPathHook(nullptr);
        GetAppPrefs()->AlwaysShowDialog = fAlwaysShowDialog;
        GetAppPrefs()->ShowFooter = fShowFooter;
        GetMainWindow()->resize(fWidth, fHeight);
        EXPECT_TRUE(RunToolkitUntil([this] {
            const Gtk::Allocation a = GetMainWindow()->get_allocation();
            return a.get_width() == fWidth && a.get_height() == fHeight;
        })) << "the window was not resized back";
    }
    std::string Output() const { return fFiles.Path() + "page.pdf"; }

    // The graph with the three boxes the Analyze menu puts on it, and a
    // caption beside it, saved and opened again.
    void OpenPageWithBoxes()
    {
        graph->SetSelected(true);
        ChooseFromMenu("ANLZ", "LnFt");
        ChooseFromMenu("ANLZ", "Stat");
        NextCurveFitView([](LXCurveFitView& view) {
            ChooseEquation(view, kModelTypeQuadratic);
            Click(view, GCurveFitDlg::kTryFitID);
            Click(view, GCurveFitDlg::kOKID);
        });
        ChooseFromMenu("ANLZ", "CvFt");
        // Side by side above the graph, none over another.
        const GRealRect page = Page()->GetXBounds();
        graph->SetXBounds(GRealRect(0.2, 0.55 * page.bottom, 0.45 * page.right, page.bottom - 0.2));
        const std::vector<GUIHelper*> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 3u);
        double left = 0.1;
        for (GUIHelper* box : boxes)
        {
            const GRealRect g = graph->GetXBounds();
            box->SetSubordinateOffsetPoint(GRealPoint(left - g.left, 0.2 - g.top));
            left += box->GetXBounds().GetWidth() + 0.1;
        }
        auto* caption = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, Page()));
        ASSERT_NE(caption, nullptr);
        Page()->AppendChild(caption);
        // Room on screen for its line and a little more: on a sheet drawn at
        // a scale of its own the line wraps, and the box would shrink it.
        const double pixel = page.GetHeight() / Canvas()->get_allocation().get_height();
        const GRealPoint at(0.5 * page.right, 0.6 * page.bottom);
        caption->SetXBounds(GRealRect(at.x, at.y, at.x + 480 * pixel, at.y + 70 * pixel));
        GFontSpec font = caption->GetFontSpec();
        font.Size = 24;
        caption->styledText.SetTextAndFont(L"Ball dropped from the bench", font);
        ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "boxes.cmbl"));
        Page()->SelectAll(false);
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    std::vector<GUIHelper*> Boxes() const
    {
        std::vector<GUIHelper*> boxes;
        for (int type : {kStdTypePageHelperDataCurveFit, kStdTypePageHelperDataStatistics})
            for (uint32_t id : Page()->GetDescendantIDsOfType(type))
                if (auto* box = dynamic_cast<GUIHelper*>(FindObjectByID(id)))
                    boxes.push_back(box);
        return boxes;
    }
    GUITextEdit* Caption() const
    {
        const std::vector<uint32_t> ids = Page()->GetObjectIDsOfType(kStdTypePageText);
        return ids.size() == 1 ? dynamic_cast<GUITextEdit*>(FindObjectByID(ids[0])) : nullptr;
    }
    // File › Print or File › Print Graph, the print dialog answered with Print.
    void PrintByMenu(const char* command = "Prin")
    {
        ScriptedDialogs dialogs;
        ChooseFromMenu("FILE", command);
        ASSERT_EQ(dialogs.Shown().size(), 1u) << DescribeDialogsMet();
        ASSERT_EQ(dialogs.Shown()[0].kind, L"GtkPrintUnixDialog");
    }
    // The source rectangle on the sheet, in points: fitted into the
    // printable area and centred.
    static GRealRect PrintedRect(const GRealRect& source)
    {
        Glib::RefPtr<Gtk::PageSetup> setup = GetMainWindow()->GetPageSetup();
        const double left = setup->get_left_margin(Gtk::UNIT_POINTS);
        const double top = setup->get_top_margin(Gtk::UNIT_POINTS);
        const double right = setup->get_paper_width(Gtk::UNIT_POINTS) - setup->get_right_margin(Gtk::UNIT_POINTS);
        const double bottom = setup->get_paper_height(Gtk::UNIT_POINTS) - setup->get_bottom_margin(Gtk::UNIT_POINTS);
        return FitRectIntoRect(GRealRect(left, top, right, bottom), source, GRealRect());
    }
    GRealRect PrintedPageRect() const { return PrintedRect(Page()->GetXBounds()); }
    // What the boxes and the caption show on screen.
    std::vector<ShownBox> ShownBoxes() const
    {
        std::vector<ShownBox> shown;
        for (GUIHelper* box : Boxes())
            shown.push_back({box->GetXBounds(), box->GetDisplayLines()});
        if (GUITextEdit* caption = Caption())
            shown.push_back({caption->GetXBounds(), {caption->styledText.m_text}});
        return shown;
    }
    // The first sheet rendered at four pixels a point.
    GdkPixbuf* RenderSheet() const
    {
        ToolOutput("pdftoppm -png -r 288 -f 1 -l 1 -singlefile '" + Output() + "' '" + fFiles.Path() + "sheet'");
        if (const char* keep = std::getenv("KELMORA_KEEP_SHEETS"))
            std::filesystem::copy_file(fFiles.Path() + "sheet.png",
                                       std::string(keep) + "/" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        return gdk_pixbuf_new_from_file((fFiles.Path() + "sheet.png").c_str(), nullptr);
    }
    // Every word of every line a box shows stands whole inside the box's
    // place on the sheet (the source rectangle printed over the printed
    // one), and is seen there: its letters are dark pixels of the sheet.
    // A page larger on screen than the sheet holds at 8 points for the 12
    // pixels of a box's text prints its text larger against the page: each
    // box, sized to its text, grows by as much from its top left corner.
    void ExpectBoxesPrintedWhole(const std::vector<ShownBox>& boxes, const GRealRect& source,
                                 const GRealRect& printed) const
    {
        const double scale = printed.GetHeight() / source.GetHeight();
        const double pixelsPerUnit = Canvas()->get_allocation().get_height() / Page()->GetXBounds().GetHeight();
        const double grown = std::max(1.0, (8.0 / 12.0) / (scale / pixelsPerUnit));
        std::vector<WordBox> words = PrintedWords(Output(), 1);
        GdkPixbuf* sheet = RenderSheet();
        ASSERT_NE(sheet, nullptr);
        const double dpp = 4.0;
        for (const ShownBox& box : boxes)
        {
            ASSERT_FALSE(box.lines.empty());
            const GRealRect place(printed.left + (box.bounds.left - source.left) * scale,
                                  printed.top + (box.bounds.top - source.top) * scale,
                                  printed.left + (box.bounds.left - source.left + grown * box.bounds.GetWidth()) * scale,
                                  printed.top + (box.bounds.top - source.top + grown * box.bounds.GetHeight()) * scale);
            for (const cppstring& line : box.lines)
            {
                std::string outside, unseen;
                std::istringstream split(ConvertWideToUTF8(line));
                for (std::string word; split >> word;)
                {
                    const auto found = std::find_if(words.begin(), words.end(), [&](const WordBox& w) {
                        const double x = (w.left + w.right) / 2.0, y = (w.top + w.bottom) / 2.0;
                        return w.word == word && x > place.left && x < place.right && y > place.top &&
                               y < place.bottom;
                    });
                    if (found == words.end() || found->right > place.right + 0.5 ||
                        found->bottom > place.bottom + 0.5)
                        outside += " \"" + word + "\"";
                    else if (InkIn(sheet, int(dpp * found->left), int(dpp * found->top), int(dpp * found->right),
                                   int(dpp * found->bottom))
                                 .Empty())
                        unseen += " \"" + word + "\"";
                    if (found != words.end())
                        words.erase(found);
                }
                EXPECT_EQ(outside, "") << "of \"" << ConvertWideToUTF8(line) << "\": not whole inside its box";
                EXPECT_EQ(unseen, "") << "of \"" << ConvertWideToUTF8(line) << "\": in the file but not seen";
            }
        }
        g_object_unref(sheet);
    }

    bool fAlwaysShowDialog = true;
    bool fShowFooter = true;
    int fWidth = 0;
    int fHeight = 0;
};

// One text on the sheet that cairo cannot take as it is (a noncharacter
// in a column's units), or cannot draw at all (the graph's tick labels
// turned by an angle that is no number, in the file): the texts drawn after
// it on the sheet's one output are printed.
class PrintedAfterABadText : public PrintedPage
{
protected:
    // The caption added after the graph is printed, and the words given.
    void ExpectCaptionPrinted(const std::vector<std::string>& alsoPrinted = {})
    {
        auto* caption = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, Page()));
        ASSERT_NE(caption, nullptr);
        Page()->AppendChild(caption);
        caption->SetXBounds(GRealRect(6.5, 1.0, 9.5, 2.0));
        caption->styledText.SetTextAndFont(L"Ball dropped from the bench", caption->GetFontSpec());
        ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "bad-text.cmbl"));
        ASSERT_NO_FATAL_FAILURE(PrintByMenu());
        std::string printed;
        for (const WordBox& word : PrintedWords(Output(), 1))
            printed += word.word + " ";
        std::vector<std::string> words = {"Ball", "dropped", "bench"};
        words.insert(words.end(), alsoPrinted.begin(), alsoPrinted.end());
        for (const std::string& word : words)
            EXPECT_NE(std::string::npos, printed.find(word)) << word << " is not printed: " << printed;
    }
};

TEST_F(PrintedAfterABadText, UnitsHoldingANoncharacter)
{
    position->SetUnits(L"m\uFFFE");
    // The units themselves, with U+FFFD for the noncharacter.
    ExpectCaptionPrinted({"(m\xEF\xBF\xBD)"});
}

TEST_F(PrintedAfterABadText, TickLabelsTurnedByAnAngleThatIsNoNumber)
{
    graph->xAxis.labelRotation = std::nan("");
    ExpectCaptionPrinted();
}

TEST_F(PrintedPage, EveryBoxPrintsEveryLineItShowsAndTextKeepsItsSizeAgainstThePage)
{
    ASSERT_NO_FATAL_FAILURE(OpenPageWithBoxes());
    const std::vector<GUIHelper*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    GUITextEdit* caption = Caption();
    ASSERT_NE(caption, nullptr);

    // The caption's letters on screen, against the page's height there.
    Canvas()->queue_draw();
    DrainEvents();
    UntilRedrawn();
    const GRealRect page = Page()->GetXBounds();
    const Gtk::Allocation allocation = Canvas()->get_allocation();
    const double screenScale = allocation.get_height() / page.GetHeight();
    const GRealRect shown = caption->GetXBounds();
    GdkPixbuf* canvas = gdk_pixbuf_get_from_drawable(nullptr, Canvas()->get_window()->gobj(), nullptr, 0, 0, 0, 0,
                                                     allocation.get_width(), allocation.get_height());
    const InkBox onScreen = InkIn(canvas, int(shown.left * screenScale) + 3, int(shown.top * screenScale) + 3,
                                  int(shown.right * screenScale) - 3, int(shown.bottom * screenScale) - 3);
    if (canvas != nullptr)
        g_object_unref(canvas);
    ASSERT_FALSE(onScreen.Empty());
    const std::vector<ShownBox> shownBoxes = ShownBoxes();
    ASSERT_EQ(shownBoxes.size(), 4u);

    ASSERT_NO_FATAL_FAILURE(PrintByMenu());
    const GRealRect printed = PrintedPageRect();
    const double sheetScale = printed.GetHeight() / page.GetHeight();
    ExpectBoxesPrintedWhole(shownBoxes, page, printed);

    // The caption's letters on the sheet (four pixels a point), against the
    // page's height there.
    const double dpp = 4.0;
    GdkPixbuf* sheet = RenderSheet();
    ASSERT_NE(sheet, nullptr);
    const InkBox onSheet = InkIn(sheet, int(dpp * (printed.left + shown.left * sheetScale)) + 8,
                                 int(dpp * (printed.top + shown.top * sheetScale)) + 8,
                                 int(dpp * (printed.left + shown.right * sheetScale)) - 8,
                                 int(dpp * (printed.top + shown.bottom * sheetScale)) - 8);
    g_object_unref(sheet);
    ASSERT_FALSE(onSheet.Empty());
    const double screenShare = onScreen.Height() / double(allocation.get_height());
    const double sheetShare = onSheet.Height() / (dpp * printed.GetHeight());
    EXPECT_NEAR(sheetShare, screenShare, 0.1 * screenShare)
        << onSheet.Height() / dpp << " of " << printed.GetHeight() << " points against " << onScreen.Height() << " of "
        << allocation.get_height() << " pixels";
}

TEST_F(PrintedPage, PrintGraphPrintsTheGraphWithEveryBoxWholeAndSeen)
{
    ASSERT_NO_FATAL_FAILURE(OpenPageWithBoxes());
    Canvas()->queue_draw();
    DrainEvents();
    UntilRedrawn();
    std::vector<ShownBox> shownBoxes = ShownBoxes();
    // The caption belongs to the page, not to the graph.
    shownBoxes.pop_back();
    ASSERT_EQ(shownBoxes.size(), 3u);
    // The sheet holds the graph (as opened from the file) and what belongs
    // to it, scaled together.
    const std::vector<uint32_t> graphs = Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    auto* opened = dynamic_cast<GUIObject*>(FindObjectByID(graphs[0]));
    ASSERT_NE(opened, nullptr);
    std::vector<GUIObject*> objects = {opened};
    opened->GetDeepSubordinateObjects(&objects);
    const GRealRect source = Page()->GetObjectsUnionRectOfList(objects);

    ASSERT_NO_FATAL_FAILURE(PrintByMenu("PrGr"));
    ExpectBoxesPrintedWhole(shownBoxes, source, PrintedRect(source));
}
}   // namespace
