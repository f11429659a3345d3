// File > Print..., Print Graph..., Print Data Table... and Print Options...
// through the menu actions: the print options dialog that comes first, and
// the sheets the toolkit's print operation writes to a PDF file, read back
// with the poppler tools.
#include "tests/gui_menus/MenuTestSupport.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/analysis/GUIHelperLegend.h"
#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GPrintOptionsDlg.h"
#include "core/drawing/GDrawing.h"
#include "core/dialogs/GDialogs.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIRect.h"
#include "core/pageobjects/GUIText.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/table/GUITable.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/PrintedTexts.h"
#include "tests/support/PrintingTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The box around the pixels darker than near-white of an image.
struct InkBox
{
    int left = -1, top = -1, right = -1, bottom = -1;
    bool Empty() const { return left < 0; }
};

struct Sheet
{
    std::shared_ptr<cairo_surface_t> surface;
    int Width() const { return cairo_image_surface_get_width(surface.get()); }
    int Height() const { return cairo_image_surface_get_height(surface.get()); }
    // Red, green and blue of a pixel.
    void Pixel(int x, int y, int* r, int* g, int* b) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        *r = int((p >> 16) & 0xFF);
        *g = int((p >> 8) & 0xFF);
        *b = int(p & 0xFF);
    }
    // The box of pixels that pass the test, over the rows [top, bottom).
    template <class Test> InkBox Box(Test test, int top = 0, int bottom = -1, int left = 0, int right = -1) const
    {
        InkBox box;
        if (bottom < 0)
            bottom = Height();
        if (right < 0)
            right = Width();
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                int r = 0, g = 0, b = 0;
                Pixel(x, y, &r, &g, &b);
                if (!test(r, g, b))
                    continue;
                if (box.Empty())
                    box = {x, y, x, y};
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        return box;
    }
};

// The least size of a printed text and the largest of the footer, in points,
// less what the file's numbers round away.
constexpr double kLeastPrintedPoints = 8.0 - 0.005;
constexpr double kLargestFooterPoints = 12.0 + 0.005;

// How often a script looks whether the toolkit's dialog is ready to be worked.
constexpr guint kDialogLookMs = 5;

bool IsInk(int r, int g, int b) { return r + g + b < 600; }
bool IsBlue(int r, int g, int b) { return b > 180 && r < 80 && g < 80; }

class PrintCommands : public MenuManagerTest
{
protected:
    PrintCommands()
    {
        SetChosenPathHook([this](const GShownDialog&) { return fFolder.WidePath() + L"run.pdf"; });
        Prefs()->AlwaysShowDialog = false;
        Prefs()->ShowFooter = true;
        Prefs()->FooterName = L"Ann";
        Prefs()->FooterComment = L"Lab 3";
        Prefs()->ShowFooterDate = false;
        Prefs()->ShowFooterFileName = false;
        Prefs()->ShowFooterPageTitle = true;
        Prefs()->ShowFooterPageNumber = true;
    }
    ~PrintCommands() override
    {
        SetChosenPathHook(nullptr);
        // The window lives on to the next test: the sheets as the program
        // made them, at the window's size.
        GetMainWindow()->GetPageSetup()->set_orientation(fOrientation);
        if (GtkPrintSettings* kept = *GetMainWindow()->GetPrintSettingsHolder())
            gtk_print_settings_set_orientation(kept, GtkPageOrientation(fOrientation));
        if (fWindowWidth > 0)
        {
            GetMainWindow()->resize(fWindowWidth, fWindowHeight);
            EXPECT_TRUE(WaitUntilSized(*GetMainWindow(), fWindowWidth, fWindowHeight)) << "the window kept its size";
        }
    }
    // The window at that size, as a person makes it; the page follows it.
    void ResizeWindow(int width, int height)
    {
        if (fWindowWidth == 0)
            GetMainWindow()->get_size(fWindowWidth, fWindowHeight);
        GetMainWindow()->resize(width, height);
        ASSERT_TRUE(WaitUntilSized(*GetMainWindow(), width, height)) << "the window kept its size";
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    }
    // The window drawn anew as the screen shows it (its exposures handled
    // by the drain), the page's own invalidations flushed.
    void DrawAsOnScreen()
    {
        GetMainWindow()->queue_draw();
        DrainEvents();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
    }
    int fWindowWidth = 0;
    int fWindowHeight = 0;
    const Gtk::PageOrientation fOrientation = GetMainWindow()->GetPageSetup()->get_orientation();

    GPreferences* Prefs() const { return GetAppPrefs(); }
    GPage* Page(uint32_t index = 0) const { return Document()->GetPageAt(index); }
    static void SetTitle(GPage* page, const cppstring& title)
    {
        SPageOptions options = page->GetPageOptions();
        options.title = title;
        page->SetPageOptions(options);
    }
    template <class T> T* Make(GPage* page, int type, const GRealRect& bounds)
    {
        auto* object = dynamic_cast<T*>(CreateUIObjectByType(type, page));
        EXPECT_NE(object, nullptr);
        page->AppendChild(object);
        object->SetXBounds(bounds);
        return object;
    }
    GUIRect* FilledRect(GPage* page, const GRealRect& bounds, const GColor& colour)
    {
        auto* rect = Make<GUIRect>(page, kStdTypePageRectangle, bounds);
        rect->contentColour = colour;
        rect->contentTransparent = false;
        rect->edgeColour = colour;
        return rect;
    }
    GUIGraph2D* Graph(GPage* page, const GRealRect& bounds, bool selected)
    {
        auto* graph = Make<GUIGraph2D>(page, kStdTypePageGraphCartesian, bounds);
        graph->SetSelected(selected);
        return graph;
    }
    GColumn* Values(const cppstring& name, int count)
    {
        GDataSet* run = World()->NewDataSet(L"Run");
        GColumn* column = run->NewColumn(name);
        for (int i = 0; i < count; ++i)
            column->AppendValue(1000 + i);
        return column;
    }

    // Chooses the command; the print dialog answers Print, which writes the
    // job as a PDF file.
    void Choose(const char* command, std::vector<int> answers = {})
    {
        std::filesystem::remove(Output());
        ScriptedDialogs dialogs(answers);
        fMenus.GetAction(command)->activate();
        DrainEvents();
        fShown = dialogs.Shown();
        if (const char* keep = std::getenv("KELMORA_KEEP_SHEETS"))
            if (std::filesystem::exists(Output()))
                std::filesystem::copy_file(Output(), std::string(keep) + "/run.pdf",
                                           std::filesystem::copy_options::overwrite_existing);
    }
    bool PrintDialogShown() const
    {
        return std::any_of(fShown.begin(), fShown.end(),
                           [](const GShownDialog& d) { return d.kind == L"GtkPrintUnixDialog"; });
    }
    std::string Output() const { return fFolder.Path() + "run.pdf"; }
    int Pages() const
    {
        const std::string info = ToolOutput("pdfinfo '" + Output() + "' 2>/dev/null");
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
    }
    std::string Text(int page) const
    {
        const std::string n = std::to_string(page);
        // Runs of blanks as one: the tool lays words out by their places.
        const std::string text =
            ToolOutput("pdftotext -layout -f " + n + " -l " + n + " '" + Output() + "' - 2>/dev/null");
        std::string collapsed;
        for (char c : text)
            if (c != ' ' || collapsed.empty() || collapsed.back() != ' ')
                collapsed += c;
        return collapsed;
    }
    Sheet Render(int page, int dpi = 72) const
    {
        const std::string n = std::to_string(page);
        const std::string base = fFolder.Path() + "sheet" + n;
        ToolOutput("pdftoppm -png -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " -singlefile '" + Output() +
                   "' '" + base + "'");
        if (const char* keep = std::getenv("KELMORA_KEEP_SHEETS"))
            std::filesystem::copy_file(base + ".png", std::string(keep) + "/sheet" + n + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        Sheet sheet;
        sheet.surface.reset(cairo_image_surface_create_from_png((base + ".png").c_str()), cairo_surface_destroy);
        return sheet;
    }

    // The sheet's margins in points (one pixel a point at 72 dpi).
    static double Margin(Gtk::PositionType side)
    {
        Glib::RefPtr<Gtk::PageSetup> setup = GetMainWindow()->GetPageSetup();
        switch (side)
        {
        case Gtk::POS_TOP:
            return setup->get_top_margin(Gtk::UNIT_POINTS);
        case Gtk::POS_BOTTOM:
            return setup->get_bottom_margin(Gtk::UNIT_POINTS);
        case Gtk::POS_LEFT:
            return setup->get_left_margin(Gtk::UNIT_POINTS);
        default:
            return setup->get_right_margin(Gtk::UNIT_POINTS);
        }
    }

    TempFolder fFolder;
    std::vector<GShownDialog> fShown;
};

TEST_F(PrintCommands, FourPagesGiveFourSheetsEachWithItsOwnTitleAndNumber)
{
    MakePages(4);
    const cppstring titles[] = {L"Motion", L"Forces", L"Energy", L"Waves"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        SetTitle(Page(i), titles[i]);
        FilledRect(Page(i), GRealRect(1.0, 1.0, 3.0, 2.0), GColor(0, 0, 0xFFFF));
    }
    Choose("Prin");
    ASSERT_TRUE(PrintDialogShown());
    ASSERT_EQ(4, Pages());
    for (int n = 1; n <= 4; ++n)
    {
        const std::string text = Text(n);
        EXPECT_NE(std::string::npos, text.find("Ann Lab 3 " + ConvertWideToUTF8(titles[n - 1]) + " (" +
                                               std::to_string(n) + ")"))
            << n << ": " << text;
        EXPECT_FALSE(Render(n).Box(IsBlue).Empty()) << n;
    }
    EXPECT_FALSE(OS_XIsPrinting());
    EXPECT_EQ(0.0, GetMainWindow()->GetPrintPageHeight());
}

TEST_F(PrintCommands, PrintGraphPutsEachSelectedGraphOnANumberedSheetWithTheCurrentPagesTitle)
{
    SetTitle(Page(), L"Motion");
    const GRealRect bounds(0.5, 0.5, 3.0, 2.5);
    Graph(Page(), bounds, true);
    Graph(Page(), bounds, false);
    Graph(Page(), bounds, true);
    Graph(Page(), bounds, true);
    Choose("PrGr");
    ASSERT_EQ(3, Pages());
    for (int n = 1; n <= 3; ++n)
        EXPECT_NE(std::string::npos, Text(n).find("Ann Lab 3 Motion (" + std::to_string(n) + ")")) << n;

    // No selection: every graph of the page.
    for (GUIObject* object : Page()->GetDisplayList())
        object->SetSelected(false);
    Choose("PrGr");
    EXPECT_EQ(4, Pages());
}

TEST_F(PrintCommands, AGraphPrintsWithItsVisibleBoxesScaledTogether)
{
    Prefs()->ShowFooter = false;
    GDataSet* run = World()->NewDataSet(L"Run");
    GColumn* x = run->NewColumn(L"X");
    GColumn* y = run->NewColumn(L"Y");
    for (int i = 0; i < 5; ++i)
    {
        x->AppendValue(i);
        y->AppendValue(2 * i + 1);
    }
    // Small enough for any page the window gives.
    GUIGraph2D* graph = Graph(Page(), GRealRect(0.5, 0.5, 2.5, 2.0), true);
    graph->SetBaseColumnID(x->GetID(), true);
    ASSERT_TRUE(graph->AddTrace(y->GetID(), 0));
    auto* legend = dynamic_cast<GUIHelperLegend*>(CreateUIObjectByType(kStdTypePageHelperLegend, Page()));
    ASSERT_NE(nullptr, legend);
    graph->AddSubordinateObject(legend);
    legend->SetInitialBounds();
    graph->showLegend = true;
    SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) { *chosen = {0}; });
    {
        ScriptedDialogs answers({-5});
        ASSERT_TRUE(graph->DoAnalysisCommand(224));
    }
    SetSelectNamesDialogEditor(nullptr);
    DeliverAllPendingMessages();
    const std::vector<GUIObject*> fits = graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(1u, fits.size());
    // The page as the screen shows it, the boxes sized to their text.
    ASSERT_NO_FATAL_FAILURE(DrawAsOnScreen());
    // The fit's box put beside the graph, as a person drags it there.
    const GRealRect g = graph->GetXBounds();
    const GRealRect b = fits[0]->GetXBounds();
    fits[0]->SetXBounds(GRealRect(g.right + 0.1, g.top, g.right + 0.1 + b.GetWidth(), g.top + b.GetHeight()));
    fits[0]->SetSubordinateOffsetPoint(GRealPoint(g.GetWidth() + 0.1, 0.0));
    ASSERT_NO_FATAL_FAILURE(DrawAsOnScreen());
    // The height of the graph's axis title on the sheet.
    const auto titleHeight = [this]() {
        for (const WordBox& word : PrintedWords(Output(), 1))
            if (word.word == "X")
                return word.bottom - word.top;
        return 0.0;
    };

    Choose("PrGr");
    ASSERT_EQ(1, Pages());
    const std::string text = Text(1);
    EXPECT_NE(std::string::npos, text.find("Y")) << text;
    const InkBox both = Render(1).Box(IsInk);
    ASSERT_FALSE(both.Empty());
    const double titleWithBoxes = titleHeight();
    ASSERT_GT(titleWithBoxes, 0.0);
    const auto aspect = [](const InkBox& box) {
        return double(box.right - box.left + 1) / double(box.bottom - box.top + 1);
    };

    // Hidden, the box is neither drawn nor counted: the graph alone fills
    // the sheet at its own proportions.
    fits[0]->SetVisible(false);
    Choose("PrGr");
    ASSERT_EQ(1, Pages());
    const InkBox alone = Render(1).Box(IsInk);
    ASSERT_FALSE(alone.Empty());
    // The legend stays.
    const std::string aloneText = Text(1);
    EXPECT_NE(std::string::npos, aloneText.find("Y")) << aloneText;
    const GRealRect graphBounds = graph->GetXBounds();
    EXPECT_NEAR(graphBounds.GetWidth() / graphBounds.GetHeight(), aspect(alone), 0.08 * aspect(alone));
    // With the boxes beside it, the three share the sheet: the graph is
    // drawn smaller.
    EXPECT_GT(titleHeight(), 1.2 * titleWithBoxes);
}

TEST_F(PrintCommands, ATableOverSeveralSheetsPrintsEveryRowOnceWithNumberedFooters)
{
    Prefs()->ShowFooterPageTitle = false;
    auto* table = Make<GUITable>(Page(), kStdTypePageTable, GRealRect(0.5, 0.5, 3.0, 4.0));
    // Five blocks of rows side by side fill a sheet.
    const int rows = 800;
    table->SetShownColumns({Values(L"Height", rows)->GetID()}, false);
    // A short footer and one that wraps onto a second line.
    for (const cppstring& comment : std::vector<cppstring>{L"Lab 3", cppstring(L"Lab 3 ") + cppstring(120, L'w')})
    {
        Prefs()->FooterComment = comment;
        // Yes to printing that many sheets, then Print.
        Choose("PrDt", {int(Gtk::RESPONSE_YES), int(Gtk::RESPONSE_OK)});
        ASSERT_FALSE(fShown.empty());
        EXPECT_EQ(L"YesNo", fShown[0].kind);
        ASSERT_TRUE(PrintDialogShown());
        const int pages = Pages();
        ASSERT_GE(pages, 3) << comment.size();
        std::string all;
        for (int n = 1; n <= pages; ++n)
        {
            const std::string text = Text(n);
            EXPECT_NE(std::string::npos, text.find("(" + std::to_string(n) + ")")) << n;
            all += text;
        }
        for (int i = 0; i < rows; ++i)
            EXPECT_EQ(1u, CountOf(all, std::to_string(1000 + i))) << i << " with comment of " << comment.size();
    }
}

TEST_F(PrintCommands, AWideSourceFillsTheLandscapeSheetsWidthCentredVertically)
{
    Prefs()->ShowFooter = false;
    Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 4.0));
    FilledRect(Page(), GRealRect(0.0, 0.0, 8.0, 4.0), GColor(0, 0, 0xFFFF));
    Choose("Prin");
    ASSERT_EQ(1, Pages());
    const Sheet sheet = Render(1);
    const InkBox blue = sheet.Box(IsBlue);
    ASSERT_FALSE(blue.Empty());
    const int w = sheet.Width();
    const int h = sheet.Height();
    ASSERT_GT(w, h);
    // The margins at left and right are equal and small; the blue band is
    // half as high as wide, with equal room above and below.
    // The band fills the printable width, half as high, with equal room
    // above and below inside the printable area.
    EXPECT_NEAR(Margin(Gtk::POS_LEFT), blue.left, 2);
    EXPECT_NEAR(Margin(Gtk::POS_RIGHT), w - 1 - blue.right, 2);
    const int bw = blue.right - blue.left + 1;
    const int bh = blue.bottom - blue.top + 1;
    EXPECT_NEAR(bw, 2 * bh, 3);
    EXPECT_NEAR(blue.top - Margin(Gtk::POS_TOP), h - 1 - blue.bottom - Margin(Gtk::POS_BOTTOM), 2);
}

TEST_F(PrintCommands, PrintedTextScalesWithTheSheetAgainstTheScreen)
{
    Prefs()->ShowFooter = false;
    Page()->SetXBounds(GRealRect(0.0, 0.0, 4.0, 8.0));
    auto* text = Make<GUIText>(Page(), kStdTypePageText, GRealRect(0.0, 0.0, 4.0, 2.0));
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = 20;
    text->SetBackgroundTransparent(true);
    text->SetMakeAllTextVisible(false);
    text->styledText.SetTextAndFont(L"HHHH", font);
    // The page as the screen shows it.
    ASSERT_NO_FATAL_FAILURE(DrawAsOnScreen());
    const double screen = GetMainWindow()->GetScreenPageHeight();
    ASSERT_GT(screen, 0.0);
    Choose("Prin");
    ASSERT_EQ(1, Pages());
    const Sheet sheet = Render(1);
    // The printable height of the sheet, which the tall page fills.
    const double printed = sheet.Height() - Margin(Gtk::POS_TOP) - Margin(Gtk::POS_BOTTOM);
    const InkBox ink = sheet.Box(IsInk);
    ASSERT_FALSE(ink.Empty());
    // The letters take the same share of the page's height as on screen,
    // where capitals of 20 points (laid out at 96 dpi) stand about 0.73 of
    // their size.
    const double onScreen = 0.73 * 20.0 * 96.0 / 72.0 / screen;
    const double onSheet = (ink.bottom - ink.top + 1) / printed;
    EXPECT_NEAR(onScreen, onSheet, 0.12 * onScreen) << printed << " / " << screen;
}

TEST_F(PrintCommands, WhileObjectsDrawThePrintPageHeightIsTheFittedHeight)
{
    Prefs()->ShowFooter = false;
    Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 4.0));
    struct Seen
    {
        bool printing;
        double height;
    };
    static std::vector<Seen> seen;
    seen.clear();
    class Probe : public GUIRect
    {
    public:
        explicit Probe(GStdObject* page) : GUIRect(page) {}
        void XDrawSelf(GXDrawingContext* context) override
        {
            if (OS_XIsPrinting())
                seen.push_back({true, GetMainWindow()->GetPrintPageHeight()});
            GUIRect::XDrawSelf(context);
        }
    };
    auto* probe = new Probe(Page());
    Page()->AppendChild(probe);
    probe->SetXBounds(GRealRect(1.0, 1.0, 2.0, 2.0));
    Choose("Prin");
    ASSERT_EQ(1, Pages());
    ASSERT_EQ(1u, seen.size());
    // A 2:1 page on the sheet's printable width.
    const Sheet sheet = Render(1);
    const double printableWidth = sheet.Width() - Margin(Gtk::POS_LEFT) - Margin(Gtk::POS_RIGHT);
    EXPECT_NEAR(printableWidth / 2.0, seen[0].height, 1.0);
    EXPECT_FALSE(OS_XIsPrinting());
    EXPECT_EQ(0.0, GetMainWindow()->GetPrintPageHeight());
}

// Asks for a screen redraw when it first draws onto a sheet, and notes
// every draw: printing or not, and onto which surface.
class RedrawingRect : public GUIRect
{
public:
    struct Seen
    {
        bool printing;
        bool onScreen;
        bool jobRunning;
    };
    explicit RedrawingRect(GStdObject* page) : GUIRect(page) {}
    void XDrawSelf(GXDrawingContext* context) override
    {
        const bool printing = OS_XIsPrinting();
        seen.push_back({printing, context->OnScreen, GetMainWindow()->IsPrintJobRunning()});
        if (printing && !fAsked)
        {
            fAsked = true;
            GetMainWindow()->queue_draw();
        }
        GUIRect::XDrawSelf(context);
    }
    std::vector<Seen> seen;

private:
    bool fAsked = false;
};

// The toolkit runs the event loop between sheets: a screen redraw there is
// not printing, so nothing on screen takes the sheet's scale.
TEST_F(PrintCommands, AScreenRedrawBetweenSheetsIsNotPrinting)
{
    MakePages(3);
    auto* redrawing = new RedrawingRect(Page());
    Page()->AppendChild(redrawing);
    redrawing->SetXBounds(GRealRect(1.0, 1.0, 2.0, 2.0));
    for (uint32_t i = 1; i < 3; ++i)
        FilledRect(Page(i), GRealRect(1.0, 1.0, 3.0, 2.0), GColor(0, 0, 0xFFFF));
    Choose("Prin");
    ASSERT_EQ(3, Pages());
    bool printedOnce = false;
    bool redrawnDuringJob = false;
    for (const RedrawingRect::Seen& seen : redrawing->seen)
    {
        EXPECT_FALSE(seen.printing && seen.onScreen);
        printedOnce = printedOnce || (seen.printing && !seen.onScreen);
        redrawnDuringJob = redrawnDuringJob || (seen.jobRunning && seen.onScreen);
    }
    EXPECT_TRUE(printedOnce);
    EXPECT_TRUE(redrawnDuringJob);
    EXPECT_FALSE(GetMainWindow()->IsPrintJobRunning());
}

// The print options dialog before printing, as the preferences ask.
class PrintOptionsFirst : public PrintCommands
{
protected:
    PrintOptionsFirst()
    {
        Prefs()->AlwaysShowDialog = true;
        FilledRect(Page(), GRealRect(1.0, 1.0, 3.0, 2.0), GColor(0, 0, 0xFFFF));
        Graph(Page(), GRealRect(0.5, 2.5, 3.0, 4.0), false);
        auto* table = Make<GUITable>(Page(), kStdTypePageTable, GRealRect(3.5, 0.5, 5.0, 4.0));
        table->SetShownColumns({Values(L"Height", 3)->GetID()}, false);
    }
    // Chooses the command with the script working the options dialog, if
    // it opens.
    void ChooseWithOptions(const char* command, std::function<void(LXDialog&)> script)
    {
        fOptionsOpened = 0;
        SetNextDialogViewScript([this, script](LXDialog& view) {
            if (view.get_title() == "Printing Options")
                ++fOptionsOpened;
            script(view);
        });
        Choose(command);
        SetNextDialogViewScript(nullptr);
    }
    static void ClickControl(LXDialog& view, int id)
    {
        if (auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(id)))
            button->clicked();
    }
    int fOptionsOpened = 0;
};

TEST_F(PrintOptionsFirst, CancelInTheOptionsDialogPrintsNothing)
{
    for (const char* command : {"Prin", "PrGr", "PrDt"})
    {
        ChooseWithOptions(command, [](LXDialog& view) { ClickControl(view, kDialogCancelControl); });
        EXPECT_EQ(1, fOptionsOpened) << command;
        EXPECT_FALSE(PrintDialogShown()) << command;
        EXPECT_FALSE(std::filesystem::exists(Output())) << command;
    }
}

TEST_F(PrintOptionsFirst, OKPrintsWithTheFooterJustChosen)
{
    for (const char* command : {"Prin", "PrGr", "PrDt"})
    {
        ChooseWithOptions(command, [](LXDialog& view) {
            auto* comment = dynamic_cast<Gtk::Entry*>(view.GetControl(GPrintOptionsDlg::kFooterCommentEditID));
            comment->set_text("Pendulum");
            ClickControl(view, kDialogOKControl);
        });
        EXPECT_EQ(1, fOptionsOpened) << command;
        ASSERT_TRUE(PrintDialogShown()) << command;
        ASSERT_EQ(1, Pages()) << command;
        EXPECT_NE(std::string::npos, Text(1).find("Ann Pendulum ")) << command;
    }
}

TEST_F(PrintOptionsFirst, UntickingAlwaysShowPrintsAtOnceAndNeverAsksAgainYetPrintOptionsStillOpens)
{
    std::vector<int> sent;
    ChooseWithOptions("Prin", [](LXDialog& view) {
        ClickControl(view, GPrintOptionsDlg::kAlwaysShowDialogCheckID);
        ClickControl(view, kDialogOKControl);
    });
    EXPECT_EQ(1, fOptionsOpened);
    EXPECT_TRUE(PrintDialogShown());
    EXPECT_EQ(1, Pages());
    EXPECT_FALSE(Prefs()->AlwaysShowDialog);

    for (const char* command : {"Prin", "PrGr", "PrDt"})
    {
        ChooseWithOptions(command, [](LXDialog& view) { ClickControl(view, kDialogCancelControl); });
        EXPECT_EQ(0, fOptionsOpened) << command;
        EXPECT_TRUE(PrintDialogShown()) << command;
        EXPECT_EQ(1, Pages()) << command;
    }

    ChooseWithOptions("PrOp", [](LXDialog& view) { ClickControl(view, kDialogCancelControl); });
    EXPECT_EQ(1, fOptionsOpened);
    EXPECT_FALSE(PrintDialogShown());
}

TEST_F(PrintCommands, CancellingThePrintDialogKeepsNoSettingsAndConfirmingKeepsThem)
{
    FilledRect(Page(), GRealRect(1.0, 1.0, 3.0, 2.0), GColor(0, 0, 0xFFFF));
    GtkPrintSettings** holder = GetMainWindow()->GetPrintSettingsHolder();
    if (*holder != nullptr)
    {
        g_object_unref(*holder);
        *holder = nullptr;
    }
    {
        ScriptedDialogs dialogs({int(Gtk::RESPONSE_CANCEL)});
        fMenus.GetAction("Prin")->activate();
        DrainEvents();
    }
    EXPECT_EQ(nullptr, *holder);
    EXPECT_FALSE(std::filesystem::exists(Output()));
    Choose("Prin");
    EXPECT_NE(nullptr, *holder);
}
}   // namespace

namespace
{
// The first radio button under the widget whose label reads the text.
GtkWidget* FindRadioLabelled(GtkWidget* widget, const char* text)
{
    if (GTK_IS_LABEL(widget) && std::string(gtk_label_get_text(GTK_LABEL(widget))) == text)
    {
        for (GtkWidget* up = widget; up != nullptr; up = gtk_widget_get_parent(up))
            if (GTK_IS_RADIO_BUTTON(up))
                return up;
        return nullptr;
    }
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
        found = FindRadioLabelled(GTK_WIDGET(child->data), text);
    g_list_free(children);
    return found;
}

// Works the toolkit's page-setup dialog as a person: Portrait, then Apply.
gboolean ChoosePortrait(gpointer done)
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window != nullptr; window = window->next)
    {
        GtkWidget* dialog = GTK_WIDGET(window->data);
        if (!GTK_IS_DIALOG(dialog) || !gtk_widget_get_visible(dialog))
            continue;
        if (GtkWidget* portrait = FindRadioLabelled(dialog, "Portrait"))
        {
            gtk_button_clicked(GTK_BUTTON(portrait));
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
            *static_cast<bool*>(done) = true;
        }
    }
    g_list_free(windows);
    return *static_cast<bool*>(done) ? FALSE : TRUE;
}

TEST_F(PrintCommands, TheOrientationChosenInPageSetupAppliesToThePrint)
{
    Prefs()->ShowFooter = false;
    Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 4.0));
    FilledRect(Page(), GRealRect(0.0, 0.0, 8.0, 4.0), GColor(0, 0, 0xFFFF));
    bool done = false;
    ScopedRealDialogRuns real;
    const guint source = g_timeout_add(kDialogLookMs, ChoosePortrait, &done);
    fMenus.GetAction("PgSe")->activate();
    EXPECT_TRUE(RunToolkitUntil([&done] { return done; })) << "the page setup dialog was not worked";
    if (!done)
        g_source_remove(source);
    ASSERT_TRUE(done);
    EXPECT_EQ(Gtk::PAGE_ORIENTATION_PORTRAIT, GetMainWindow()->GetPageSetup()->get_orientation());
    Choose("Prin");
    ASSERT_EQ(1, Pages());
    // An upright sheet: the wide page fills its printable width, half as
    // high as it is wide.
    const Sheet sheet = Render(1);
    ASSERT_LT(sheet.Width(), sheet.Height());
    const InkBox blue = sheet.Box(IsBlue);
    ASSERT_FALSE(blue.Empty());
    const int bw = blue.right - blue.left + 1;
    const int bh = blue.bottom - blue.top + 1;
    EXPECT_NEAR(bw, 2 * bh, 4);
    EXPECT_NEAR(Margin(Gtk::POS_LEFT), blue.left, 2);
    EXPECT_NEAR(Margin(Gtk::POS_RIGHT), sheet.Width() - 1 - blue.right, 2);
}

// The new document's page, of a window as large as the screen and of one
// larger still: the sheet is landscape, the page fills the printable area
// in one direction and is centred in the other, and the table, the fit's
// box and the text box print at eight points or more.
TEST_F(PrintCommands, AStandardPagePrintsLandscapeFilledCentredAndReadable)
{
    Prefs()->ShowFooter = false;
    struct
    {
        int width, height;
    } windows[] = {{1280, 1000}, {1900, 1000}};
    for (const auto& window : windows)
    {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        ResizeWindow(window.width, window.height);
        {
            ScriptedDialogs dialogs({int(Gtk::RESPONSE_NO)});
            fMenus.GetAction("FNew")->activate();
            DeliverAllPendingMessages();
            ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the new page was not drawn";
        }
        const GRealRect page = Page()->GetXBounds();
        ASSERT_GT(page.GetWidth(), page.GetHeight());
        // The page's own place, behind what a person puts on it.
        ASSERT_FALSE(Page()->GetChildren().empty()) << "the new page's text box";
        const uint32_t first = Page()->GetChildren()[0]->GetID();
        GUIRect* back = FilledRect(Page(), page, GColor(0, 0, 0xFFFF));
        Page()->RemoveChildByID(back->GetID());
        InsertObject(Page(), back, first, false);
        auto* table = Make<GUITable>(Page(), kStdTypePageTable,
                                     GRealRect(0.2, 0.2, 0.3 * page.right, page.bottom - 0.2));
        GDataSet* run = World()->NewDataSet(L"Run");
        GColumn* x = run->NewColumn(L"Height");
        GColumn* y = run->NewColumn(L"Speed");
        for (int i = 0; i < 5; ++i)
        {
            x->AppendValue(1000 + i);
            y->AppendValue(2 * i + 1);
        }
        table->SetShownColumns({x->GetID(), y->GetID()}, false);
        GUIGraph2D* graph =
            Graph(Page(), GRealRect(0.35 * page.right, 0.2, page.right - 0.2, page.bottom - 0.2), true);
        graph->SetBaseColumnID(x->GetID(), true);
        ASSERT_TRUE(graph->AddTrace(y->GetID(), 0));
        SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) { *chosen = {0}; });
        {
            ScriptedDialogs answers({-5});
            ASSERT_TRUE(graph->DoAnalysisCommand(224));
        }
        SetSelectNamesDialogEditor(nullptr);
        DeliverAllPendingMessages();
        ASSERT_NO_FATAL_FAILURE(DrawAsOnScreen());

        Choose("Prin");
        ASSERT_EQ(1, Pages());
        const std::string info = ToolOutput("pdfinfo '" + Output() + "' 2>/dev/null");
        double paperWidth = 0.0, paperHeight = 0.0;
        const size_t at = info.find("Page size:");
        ASSERT_NE(at, std::string::npos) << info;
        ASSERT_EQ(2, std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &paperWidth, &paperHeight)) << info;
        EXPECT_GT(paperWidth, paperHeight) << "a landscape sheet";

        const Sheet sheet = Render(1);
        const InkBox blue = sheet.Box(IsBlue);
        ASSERT_FALSE(blue.Empty());
        const double left = blue.left - Margin(Gtk::POS_LEFT);
        const double right = sheet.Width() - 1 - blue.right - Margin(Gtk::POS_RIGHT);
        const double top = blue.top - Margin(Gtk::POS_TOP);
        const double bottom = sheet.Height() - 1 - blue.bottom - Margin(Gtk::POS_BOTTOM);
        EXPECT_NEAR(left, right, 2.0);
        EXPECT_NEAR(top, bottom, 2.0);
        EXPECT_LT(std::min(left + right, top + bottom), 4.0) << "the page fills the sheet one way";

        // The sizes the table, the box and the text box print at, in points.
        std::string problem;
        const std::vector<PrintedText> texts = ReadPrintedTexts(Output(), 1, &problem);
        ASSERT_FALSE(texts.empty()) << problem;
        for (const char* word : {"Height", "1003", "Linear Fit", "Type"})
        {
            const auto found = std::find_if(texts.begin(), texts.end(), [&](const PrintedText& t) {
                return t.text.find(word) != std::string::npos;
            });
            ASSERT_NE(found, texts.end()) << word << " in: " << Text(1);
            EXPECT_GE(found->size, kLeastPrintedPoints) << word;
        }
    }
}

// A standard page of a lesson (its text box, a table, a graph with a fit and
// a statistics box) printed whole, its graph alone and its table alone, with
// the footer: every text of each sheet prints at 8 points or more, the
// footer at 12 at most.
TEST_F(PrintCommands, EveryPrintedTextIsEightPointsOrMoreAndTheFooterTwelveAtMost)
{
    ResizeWindow(1280, 1000);
    {
        ScriptedDialogs dialogs({int(Gtk::RESPONSE_NO)});
        fMenus.GetAction("FNew")->activate();
        DeliverAllPendingMessages();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the new page was not drawn";
    }
    const GRealRect page = Page()->GetXBounds();
    auto* table =
        Make<GUITable>(Page(), kStdTypePageTable, GRealRect(0.2, 0.2, 0.3 * page.right, page.bottom - 0.2));
    GDataSet* run = World()->NewDataSet(L"Run");
    GColumn* x = run->NewColumn(L"Time");
    GColumn* y = run->NewColumn(L"Temperature");
    for (int i = 0; i < 8; ++i)
    {
        x->AppendValue(10 * i);
        y->AppendValue(80.0 - 3.0 * i + 0.25 * i * i);
    }
    table->SetShownColumns({x->GetID(), y->GetID()}, false);
    GUIGraph2D* graph = Graph(Page(), GRealRect(0.35 * page.right, 0.2, page.right - 0.2, page.bottom - 0.2), true);
    graph->SetBaseColumnID(x->GetID(), true);
    ASSERT_TRUE(graph->AddTrace(y->GetID(), 0));
    // Analyze › Linear Fit and Analyze › Statistics on the selected graph.
    ChooseMenuItem(fMenus, "ANLZ", "LnFt");
    ChooseMenuItem(fMenus, "ANLZ", "Stat");
    ASSERT_FALSE(graph->GetSubordinateObjects(kStdTypePageHelperDataStatistics).empty()) << "the statistics box";
    ASSERT_NO_FATAL_FAILURE(DrawAsOnScreen());

    struct Case
    {
        const char* command;
        std::vector<const char*> shown;   // texts the sheet must hold
    };
    const Case cases[] = {
        {"Prin", {"Type", "Temperature", "77.25", "Linear Fit", "Statistics for", "mean"}},
        {"PrGr", {"Temperature", "Linear Fit", "Statistics for", "mean"}},
        {"PrDt", {"Temperature", "77.25"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        table->SetSelected(std::string(c.command) == "PrDt");
        graph->SetSelected(std::string(c.command) != "PrDt");
        Choose(c.command);
        ASSERT_EQ(1, Pages());
        std::string problem;
        const std::vector<PrintedText> texts = ReadPrintedTexts(Output(), 1, &problem);
        ASSERT_FALSE(texts.empty()) << problem;
        // The footer is the sheet's lowest line.
        double lowest = 0.0;
        for (const PrintedText& t : texts)
            lowest = std::max(lowest, t.y);
        std::string footer;
        for (const PrintedText& t : texts)
        {
            const bool inFooter = t.y > lowest - 0.5;
            if (inFooter)
                footer += t.text;
            EXPECT_GE(t.size, kLeastPrintedPoints) << t.text;
            if (inFooter)
            {
                EXPECT_LE(t.size, kLargestFooterPoints) << "footer: " << t.text;
            }
        }
        EXPECT_NE(footer.find("Lab 3"), std::string::npos) << footer;
        for (const char* text : c.shown)
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const PrintedText& t) { return t.text.find(text) != std::string::npos; }))
                << text << " in: " << Text(1);
    }
}

// Draws once while printing, and then chooses File > Print again.
class PrintingAgain : public GUIRect
{
public:
    PrintingAgain(GStdObject* page, LXMenuManager& menus) : GUIRect(page), fMenus(menus) {}
    void XDrawSelf(GXDrawingContext* context) override
    {
        if (OS_XIsPrinting() && !fTried)
        {
            fTried = true;
            // The action is busy with the first choice: its handler, as
            // a second menu item or the toolbar would reach it.
            fMenus.ActivateHandler("Prin");
        }
        GUIRect::XDrawSelf(context);
    }
    bool fTried = false;

private:
    LXMenuManager& fMenus;
};

TEST_F(PrintCommands, APrintCommandWhileAJobRunsIsRefusedAndTraced)
{
    auto* again = new PrintingAgain(Page(), fMenus);
    Page()->AppendChild(again);
    again->SetXBounds(GRealRect(1.0, 1.0, 2.0, 2.0));
    std::wostringstream trace;
    SetTraceDumpStream(&trace);
    Choose("Prin");
    SetTraceDumpStream(nullptr);
    EXPECT_TRUE(again->fTried);
    EXPECT_EQ(1, std::count_if(fShown.begin(), fShown.end(),
                               [](const GShownDialog& d) { return d.kind == L"GtkPrintUnixDialog"; }));
    EXPECT_EQ(1, Pages());
    EXPECT_NE(cppstring::npos, trace.str().find(L"print job is running")) << ConvertWideToUTF8(trace.str());
    EXPECT_FALSE(OS_XIsPrinting());
}

TEST_F(PrintCommands, AFooterTallerThanTheSheetPrintsAlone)
{
    FilledRect(Page(), GRealRect(1.0, 1.0, 3.0, 2.0), GColor(0, 0, 0xFFFF));
    cppstring comment;
    for (int i = 0; i < 2500; ++i)
        comment += L"word" + std::to_wstring(i) + L" ";
    Prefs()->FooterComment = comment;
    Choose("Prin");
    ASSERT_EQ(1, Pages());
    EXPECT_TRUE(Render(1).Box(IsBlue).Empty());
    EXPECT_NE(std::string::npos, Text(1).find("word2499"));
}
}   // namespace

namespace
{
bool IsRed(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }

TEST_F(PrintCommands, ASavedTwoPageDocumentOpenedAgainPrintsBothSheets)
{
    // Page 1: a graph of a stored run and a table of it; page 2: a text box.
    GDataSet* run = World()->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    GColumn* height = run->NewColumn(L"Height");
    for (int i = 0; i < 20; ++i)
    {
        time->AppendValue(0.5 * i);
        height->AppendValue(100 + 3 * i);
    }
    height->SetColor(GColor(0xFFFF, 0, 0));
    SetTitle(Page(), L"Motion");
    GUIGraph2D* graph = Graph(Page(), GRealRect(0.5, 0.5, 5.0, 4.0), false);
    graph->SetBaseColumnID(time->GetID(), true);
    ASSERT_TRUE(graph->AddTrace(height->GetID(), 0));
    graph->SetXAutoscaleMode(2);
    graph->yAutoscaleMode = 2;
    graph->SetXMin(0.0, true);
    graph->SetXMax(10.0, true);
    graph->SetYMin(90.0, true, true);
    graph->SetYMax(160.0, true, true);
    auto* table = Make<GUITable>(Page(), kStdTypePageTable, GRealRect(5.5, 0.5, 8.0, 4.0));
    table->SetShownColumns({time->GetID(), height->GetID()}, false);
    MakePages(2);
    SetTitle(Page(1), L"Notes");
    auto* text = Make<GUIText>(Page(1), kStdTypePageText, GRealRect(1.0, 1.0, 5.0, 2.0));
    text->styledText.SetTextAndFont(L"Pendulum notes", GetDefaultFontSpec(false));
    DeliverAllPendingMessages();
    const std::string file = fFolder.Path() + "Two pages.cmbl";
    ASSERT_TRUE(SaveAndReopen(file));
    if (const char* keep = std::getenv("KELMORA_KEEP_SHEETS"))
        std::filesystem::copy_file(file, std::string(keep) + "/Two pages.cmbl",
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(2u, Document()->GetPageCount());

    Choose("Prin");
    ASSERT_EQ(2, Pages());
    const std::string first = Text(1);
    EXPECT_NE(std::string::npos, first.find("Ann Lab 3 Motion (1)")) << first;
    for (int value : {100, 121, 130})
        EXPECT_NE(std::string::npos, first.find(std::to_string(value))) << value;
    // The trace rises across the graph's left half of the sheet, beside
    // its axis title.
    const Sheet sheet = Render(1);
    const InkBox trace = sheet.Box(IsRed, 0, -1, sheet.Width() / 6, sheet.Width() / 2);
    ASSERT_FALSE(trace.Empty());
    EXPECT_GT(trace.right - trace.left, sheet.Width() / 5);
    EXPECT_GT(trace.bottom - trace.top, sheet.Width() / 8);
    const std::string second = Text(2);
    EXPECT_NE(std::string::npos, second.find("Pendulum notes")) << second;
    EXPECT_NE(std::string::npos, second.find("Ann Lab 3 Notes (2)")) << second;
}
}   // namespace

namespace
{
// The widget a label of the text names by its mnemonic, under the widget.
GtkWidget* FindByLabel(GtkWidget* widget, const char* text)
{
    if (GTK_IS_LABEL(widget) && std::string(gtk_label_get_text(GTK_LABEL(widget))) == text)
        return gtk_label_get_mnemonic_widget(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
        found = FindByLabel(GTK_WIDGET(child->data), text);
    g_list_free(children);
    return found;
}

GtkTreeView* FindTreeView(GtkWidget* widget)
{
    if (GTK_IS_TREE_VIEW(widget))
        return GTK_TREE_VIEW(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkTreeView* found = nullptr;
    for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
        found = FindTreeView(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

GtkWidget* ShownPrintDialog()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window != nullptr; window = window->next)
        if (std::string(G_OBJECT_TYPE_NAME(window->data)) == "GtkPrintUnixDialog" &&
            gtk_widget_get_visible(GTK_WIDGET(window->data)))
            found = GTK_WIDGET(window->data);
    g_list_free(windows);
    return found;
}

// What the person does in the toolkit's print dialog, and what it showed.
struct PrintDialogWork
{
    std::string file;       // print to this file with two copies; else Cancel
    int copiesShown = -1;
    bool done = false;
};

// Selects the row of the printer list that names "Print to File".
bool SelectPrintToFile(GtkTreeView* view)
{
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    GtkTreeIter iter;
    for (bool more = model != nullptr && gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter))
    {
        for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column)
        {
            if (gtk_tree_model_get_column_type(model, column) != G_TYPE_STRING)
                continue;
            gchar* text = nullptr;
            gtk_tree_model_get(model, &iter, column, &text, -1);
            const bool match = text != nullptr && std::string(text) == "Print to File";
            g_free(text);
            if (match)
            {
                gtk_tree_selection_select_iter(gtk_tree_view_get_selection(view), &iter);
                return true;
            }
        }
    }
    return false;
}

gboolean WorkPrintDialog(gpointer data)
{
    auto* work = static_cast<PrintDialogWork*>(data);
    GtkWidget* dialog = ShownPrintDialog();
    if (dialog == nullptr)
        return TRUE;
    GtkTreeView* printers = FindTreeView(dialog);
    if (printers == nullptr || !SelectPrintToFile(printers))
        return TRUE;   // the printer list fills in after the dialog shows
    auto* copies = FindByLabel(dialog, "Copies:");
    if (copies != nullptr && GTK_IS_SPIN_BUTTON(copies))
        work->copiesShown = int(gtk_spin_button_get_value(GTK_SPIN_BUTTON(copies)));
    if (work->file.empty())
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    else
    {
        if (copies != nullptr && GTK_IS_SPIN_BUTTON(copies))
            gtk_spin_button_set_value(GTK_SPIN_BUTTON(copies), 2.0);
        if (GtkWidget* name = FindByLabel(dialog, "Name:"))
            gtk_entry_set_text(GTK_ENTRY(name), work->file.c_str());
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    work->done = true;
    return FALSE;
}

TEST_F(PrintCommands, TwoCopiesConfirmedInThePrintDialogOpenItNextWithTwoCopies)
{
    FilledRect(Page(), GRealRect(1.0, 1.0, 3.0, 2.0), GColor(0, 0, 0xFFFF));
    GtkPrintSettings** holder = GetMainWindow()->GetPrintSettingsHolder();
    if (*holder != nullptr)
    {
        g_object_unref(*holder);
        *holder = nullptr;
    }
    // The file backend writes into the folder the dialog offers: the
    // documents folder, never the working folder.
    TempFolder documents;
    ScopedVariable documentsFolder("XDG_DOCUMENTS_DIR", documents.Path().c_str());
    const std::string name = "kelmora-two-copies.pdf";
    const std::string file = documents.Path() + name;
    std::filesystem::remove(name);
    ScopedRealDialogRuns real;
    PrintDialogWork first;
    first.file = name;
    guint source = g_timeout_add(kDialogLookMs, WorkPrintDialog, &first);
    fMenus.GetAction("Prin")->activate();
    EXPECT_TRUE(RunToolkitUntil([&first] { return first.done; })) << "the print dialog was not worked";
    if (!first.done)
        g_source_remove(source);
    ASSERT_TRUE(first.done);
    EXPECT_EQ(1, first.copiesShown);
    ASSERT_NE(nullptr, *holder);
    EXPECT_EQ(2, gtk_print_settings_get_n_copies(*holder));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(name));
    std::filesystem::remove(file);

    PrintDialogWork second;
    source = g_timeout_add(kDialogLookMs, WorkPrintDialog, &second);
    fMenus.GetAction("Prin")->activate();
    EXPECT_TRUE(RunToolkitUntil([&second] { return second.done; })) << "the print dialog was not worked";
    if (!second.done)
        g_source_remove(source);
    ASSERT_TRUE(second.done);
    EXPECT_EQ(2, second.copiesShown);
}

// The folder a file chooser would start in is gone (the document's own,
// saved there, or the one File › Open last went to, before File › New):
// Print to File writes its file into the documents folder.
TEST_F(PrintCommands, AFolderGoneSinceItWasChosenLeavesPrintToFileInTheDocumentsFolder)
{
    for (const bool newDocument : {false, true})
    {
        SCOPED_TRACE(newDocument ? "the last chosen folder" : "the document's folder");
        GtkPrintSettings** holder = GetMainWindow()->GetPrintSettingsHolder();
        if (*holder != nullptr)
        {
            g_object_unref(*holder);
            *holder = nullptr;
        }
        TempFolder place;
        const std::string gone = place.Path() + "gone/";
        std::filesystem::create_directory(gone);
        {
            ScriptedDialogs dialogs;
            SetChosenPathHook([gone](const GShownDialog&) { return ConvertUTF8ToWide(gone + "Lab.cmbl"); });
            ChooseMenuItem(fMenus, "FILE", "FSas");
            if (newDocument)
            {
                ChooseMenuItem(fMenus, "FILE", "FOpN");
                ChooseMenuItem(fMenus, "FILE", "FNew");
            }
            SetChosenPathHook(nullptr);
        }
        ASSERT_TRUE(std::filesystem::exists(gone + "Lab.cmbl"));
        std::filesystem::remove_all(gone);
        FilledRect(Page(), GRealRect(1.0, 1.0, 3.0, 2.0), GColor(0, 0, 0xFFFF));

        TempFolder documents;
        ScopedVariable documentsFolder("XDG_DOCUMENTS_DIR", documents.Path().c_str());
        const std::string name = "kelmora-gone-folder.pdf";
        ScopedRealDialogRuns real;
        PrintDialogWork work;
        work.file = name;
        const guint source = g_timeout_add(kDialogLookMs, WorkPrintDialog, &work);
        fMenus.GetAction("Prin")->activate();
        EXPECT_TRUE(RunToolkitUntil([&work] { return work.done; })) << "the print dialog was not worked";
        if (!work.done)
            g_source_remove(source);
        ASSERT_TRUE(work.done);
        EXPECT_TRUE(std::filesystem::exists(documents.Path() + name)) << "not in the documents folder";
        EXPECT_FALSE(std::filesystem::exists(gone)) << "the folder was made again";
    }
}
}   // namespace

namespace
{
// Two copies printed through the toolkit's dialog, collated or not, in
// order or in reverse: the toolkit draws a sheet again or out of order.
TEST_F(PrintCommands, EveryCopyOfATablePrintHoldsAllItsCellsInWhateverOrderTheSheetsCome)
{
    Prefs()->ShowFooterPageTitle = false;
    auto* table = Make<GUITable>(Page(), kStdTypePageTable, GRealRect(0.5, 0.5, 3.0, 4.0));
    // Two columns whose long names make each as wide as half the sheet:
    // the table goes over two sheets, one column on each.
    GColumn* first = Values(L"First " + cppstring(90, L'a'), 12);
    GColumn* second = Values(L"Second " + cppstring(90, L'b'), 0);
    for (int i = 0; i < 12; ++i)
        second->AppendValue(2000 + i);
    table->SetShownColumns({first->GetID(), second->GetID()}, false);
    struct Order
    {
        const char* name;
        bool collate;
        bool reverse;
    };
    for (const Order& order : {Order{"collated", true, false}, Order{"uncollated", false, false},
                               Order{"collated in reverse", true, true}})
    {
        SCOPED_TRACE(order.name);
        GtkPrintSettings** holder = GetMainWindow()->GetPrintSettingsHolder();
        if (*holder != nullptr)
            g_object_unref(*holder);
        *holder = gtk_print_settings_new();
        gtk_print_settings_set_collate(*holder, order.collate);
        gtk_print_settings_set_reverse(*holder, order.reverse);
        std::filesystem::remove(Output());
        PrintDialogWork work;
        work.file = Output();
        ScopedRealDialogRuns real;
        guint source = g_timeout_add(kDialogLookMs, WorkPrintDialog, &work);
        fMenus.GetAction("PrDt")->activate();
        EXPECT_TRUE(RunToolkitUntil([&work] { return work.done; })) << "the print dialog was not worked";
        if (!work.done)
            g_source_remove(source);
        ASSERT_TRUE(work.done);
        ASSERT_EQ(4, Pages());
        std::string all;
        for (int n = 1; n <= 4; ++n)
        {
            const std::string text = Text(n);
            EXPECT_TRUE(text.find("1005") != std::string::npos || text.find("2005") != std::string::npos)
                << "sheet " << n << " holds no cells: " << text;
            all += text;
        }
        for (int i = 0; i < 12; ++i)
        {
            EXPECT_EQ(2u, CountOf(all, std::to_string(1000 + i))) << i;
            EXPECT_EQ(2u, CountOf(all, std::to_string(2000 + i))) << i;
        }
    }
}
}   // namespace

namespace
{
TEST_F(PrintCommands, APrintedTablesColumnsAreWideEnoughForTheirBoldNamesAndCells)
{
    Prefs()->ShowFooter = false;
    // Names wider than their values, and a value wider than its name.
    GColumn* time = Values(L"Time", 5);
    GColumn* letters = Values(L"MWMW", 0);
    GColumn* wide = Values(L"w", 0);
    for (int i = 0; i < 5; ++i)
    {
        letters->AppendValue(3000 + i);
        wide->AppendValue(88888888.0 + i);
    }
    auto* table = Make<GUITable>(Page(), kStdTypePageTable, GRealRect(0.5, 0.5, 3.0, 4.0));
    table->SetShownColumns({time->GetID(), letters->GetID(), wide->GetID()}, false);
    Choose("PrDt");
    ASSERT_EQ(1, Pages());
    const std::vector<WordBox> words = PrintedWords(Output(), 1);
    const auto find = [&](const std::string& word) { return FindPrintedWord(words, word); };
    const WordBox time1 = find("Time"), letters1 = find("MWMW"), wide1 = find("w");
    // The bold names stand apart, with room on either side.
    EXPECT_GT(letters1.left - time1.right, 4.0);
    EXPECT_GT(wide1.left - letters1.right, 4.0);
    // A cell ends before the next column's name begins, and a wide cell
    // begins after the previous column's name ends.
    EXPECT_LT(find("1004").right, letters1.left);
    EXPECT_LT(find("3004").right, wide1.left);
    EXPECT_GT(find("88888892").left, letters1.right);
}
}   // namespace

namespace
{
// A column's texts print from the column's left, its numbers end at its
// right, as the table on the screen draws them: "1,5" typed under a decimal
// point is a text and does not print like the number it looks like.
TEST_F(PrintCommands, APrintedTablesTextCellsStartAtTheColumnsLeftAndNumbersEndAtItsRight)
{
    Prefs()->ShowFooter = false;
    ASSERT_EQ(Prefs()->DecimalSeparator, L'.');
    GDataSet* run = World()->NewDataSet(L"Run");
    GColumn* mixed = run->NewColumn(L"Heights");
    const std::vector<cppstring> typed = {L"1500", L"1,5", L"15", L"abc"};
    for (uint32_t row = 0; row < typed.size(); ++row)
        mixed->SetCellFromText(row, typed[row]);
    ASSERT_TRUE(mixed->IsValidTextCell(1));
    ASSERT_TRUE(mixed->IsValidTextCell(3));
    // A column of texts, beside.
    GColumn* notes = run->NewColumn(L"Notes");
    notes->SetDataType(kColumnDataText);
    for (uint32_t row = 0; row < 2; ++row)
        notes->SetCellFromText(row, row == 0 ? L"x" : L"22");
    auto* table = Make<GUITable>(Page(), kStdTypePageTable, GRealRect(0.5, 0.5, 3.0, 4.0));
    table->SetShownColumns({mixed->GetID(), notes->GetID()}, false);
    Choose("PrDt");
    ASSERT_EQ(1, Pages());
    const std::vector<WordBox> words = PrintedWords(Output(), 1);
    const auto find = [&](const std::string& word) { return FindPrintedWord(words, word); };
    const WordBox thousand = find("1500"), fifteen = find("15"), comma = find("1,5"), abc = find("abc");
    const WordBox heights = find("Heights"), notesName = find("Notes"), x = find("x"), two = find("22");
    // The numbers end together at the right, the texts start together at
    // the left, a few points inside the column (its name centred in it).
    EXPECT_NEAR(thousand.right, fifteen.right, 0.5);
    EXPECT_NEAR(comma.left, abc.left, 0.5);
    EXPECT_LT(comma.left, heights.left);
    EXPECT_LT(comma.right, thousand.left) << "a text ends well before the numbers' right";
    EXPECT_LT(x.left, notesName.left);
    EXPECT_NEAR(x.left, two.left, 0.5) << "a text column's cells, \"22\" among them, are texts";
    EXPECT_GT(x.left, heights.right);
    EXPECT_LT(x.left - fifteen.right, 12.0) << "the texts start near the column's left edge";
}
}   // namespace
