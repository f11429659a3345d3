#include "tests/support/PrintingTestSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <filesystem>
#include <string>

#include "core/drawing/GDrawing.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// What a page object saw each time it drew.
struct DrawRecord
{
    uint32_t id;
    bool printing;
    bool largeText;
};

std::vector<DrawRecord>& Draws()
{
    static std::vector<DrawRecord> draws;
    return draws;
}

void NoteDraw(const GStdObject* object)
{
    // Both flags are sampled at the moment of drawing, because the run puts them back before the
    // command returns and a later look would miss them.
    Draws().push_back({object->GetID(), OS_XIsPrinting(), GetAppPrefs()->LargeText});
}

class RecordingObject : public GUIObject
{
public:
    explicit RecordingObject(GStdObject* page) : GUIObject(kStdTypePageRectangle, page)
    {
        SetXBounds(GRealRect(1.0, 1.0, 3.0, 2.0));
    }
    void XDrawSelf(GXDrawingContext*) override { NoteDraw(this); }
};

class RecordingGraph : public GUIGraph2D
{
public:
    explicit RecordingGraph(GStdObject* page) : GUIGraph2D(kStdTypePageGraphCartesian, page)
    {
        SetXBounds(GRealRect(1.0, 1.0, 4.0, 3.0));
    }
    void XDrawSelf(GXDrawingContext*) override { NoteDraw(this); }
};

// A table whose data needs two sheets.
class RecordingTable : public GUITable
{
public:
    explicit RecordingTable(GStdObject* page) : GUITable(page) { ShowSomeTableData(this); }
    // Claims two sheets whatever the area, so the print run has to come back for sheets 1 and 2.
    // The area is kept to compare with the one each sheet is drawn over.
    int32_t XPrGetNumberOfPages(GXDrawingContext*, const GRealRect& area) override
    {
        countedOver.push_back(area);
        return 2;
    }
    void XPrDrawPage(int32_t sheet, GXDrawingContext*, const GRealRect& area) override
    {
        sheets.push_back(sheet);
        printing.push_back(OS_XIsPrinting());
        drawnOver.push_back(area);
    }
    std::vector<int32_t> sheets;
    std::vector<bool> printing;
    std::vector<GRealRect> countedOver;
    std::vector<GRealRect> drawnOver;
};

// Print runs through the toolkit's print operation: the print dialog is
// answered by the dialog-answer hook and the job written to a PDF file of
// the test's folder.
class PrintRuns : public PrintingTest
{
protected:
    PrintRuns()
    {
        // Without a job hook the job goes on to the print operation; the tests that read fJobs
        // leave the base fixture's hook alone.
        SetPrintJobHook(nullptr);
        SetChosenPathHook([this](const GShownDialog&) { return fFolder.WidePath() + L"run.pdf"; });
        Draws().clear();
        // Reaches only the pages that exist now. A page added later gets the same 8 by 10 bounds
        // from AddDrawnPage().
        for (uint32_t i = 0; i < Document()->GetPageCount(); ++i)
            Document()->GetPageAt(i)->SetXBounds(GRealRect(0.0, 0.0, 8.0, 10.0));
    }
    ~PrintRuns() override
    {
        // The hook captures this, so it has to be gone before the fixture is.
        SetChosenPathHook(nullptr);
        Draws().clear();
    }
    GPage* AddDrawnPage()
    {
        GPage* page = AddPage(L"");
        page->SetXBounds(GRealRect(0.0, 0.0, 8.0, 10.0));
        return page;
    }
    std::string Output() const { return fFolder.Path() + "run.pdf"; }

    TempFolder fFolder;
};

TEST_F(PrintRuns, TheDocumentPrintsOnePageASheetWhilePrintingAndWithoutLargeText)
{
    RecordingObject* first = Add<RecordingObject>(FirstPage(), false);
    RecordingObject* second = Add<RecordingObject>(AddDrawnPage(), false);
    RecordingObject* third = Add<RecordingObject>(AddDrawnPage(), false);
    // Switched on first, so that the false noted by each draw proves the run turned it off, and
    // the true found afterwards proves it was put back.
    Prefs()->LargeText = true;
    GXDrawingContext* screen = FirstPage()->GetDrawingContext();
    const int32_t resolution = screen->Resolution;
    const bool onScreen = screen->OnScreen;
    cairo_t* const cairo = screen->GetCairo();
    ScriptedDialogs dialogs;
    EXPECT_EQ(Brain()->Message(kMsgPrintDocument, nullptr), 0);

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GtkPrintUnixDialog");
    ASSERT_EQ(Draws().size(), 3u);
    // One object on each page: the order of the draws is therefore the order of the pages.
    const uint32_t order[] = {first->GetID(), second->GetID(), third->GetID()};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Draws()[i].id, order[i]);
        EXPECT_TRUE(Draws()[i].printing);
        EXPECT_FALSE(Draws()[i].largeText);
    }
    EXPECT_FALSE(OS_XIsPrinting());
    EXPECT_TRUE(Prefs()->LargeText);
    EXPECT_GT(std::filesystem::file_size(Output()), 0u);
    // The page draws on the screen as before.
    EXPECT_EQ(screen->Resolution, resolution);
    EXPECT_EQ(screen->OnScreen, onScreen);
    EXPECT_EQ(screen->GetCairo(), cairo);
    EXPECT_TRUE(screen->SaveStack.empty());
    // The settings of the run are kept for the next.
    EXPECT_NE(*GetMainWindow()->GetPrintSettingsHolder(), nullptr);
}

TEST_F(PrintRuns, CancellingThePrintDialogDrawsNothing)
{
    Add<RecordingObject>(FirstPage(), false);
    ScriptedDialogs dialogs({int(Gtk::RESPONSE_CANCEL)});
    Document()->OnFilePrint(1);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(Draws().empty());
    EXPECT_FALSE(std::filesystem::exists(Output()));
    EXPECT_FALSE(OS_XIsPrinting());
}

TEST_F(PrintRuns, PrintGraphsPutsEachSelectedGraphOnASheetOfItsOwn)
{
    GPage* page = FirstPage();
    auto* left = new RecordingGraph(page);
    page->AppendChild(left);
    auto* right = new RecordingGraph(page);
    page->AppendChild(right);
    Add<RecordingObject>(page, false);
    ScriptedDialogs dialogs;
    // The test has selected nothing yet: both graphs print, in child order, and the plain
    // rectangle on the same page is left out.
    EXPECT_EQ(Brain()->Message(kMsgPrintGraphs, nullptr), 0);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].id, left->GetID());
    EXPECT_EQ(Draws()[1].id, right->GetID());
    EXPECT_TRUE(Draws()[0].printing);

    // Emptied so that the next count covers the second command alone: with one graph selected, two
    // draws become one.
    Draws().clear();
    right->SetSelected(true);
    EXPECT_EQ(Brain()->Message(kMsgPrintGraphs, nullptr), 0);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].id, right->GetID());
}

bool SameRect(const GRealRect& a, const GRealRect& b)
{
    // Compares exactly, without a tolerance, since both rectangles should carry the very same
    // numbers.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(PrintRuns, ATablePrintsEverySheetItsDataNeedsOverTheAreaItWasCountedFor)
{
    double bottomWithoutFooter = 0.0;
    // The pass without a footer has to come first: it supplies the bottom that the second pass is
    // measured against.
    for (bool footer : {false, true})
    {
        Prefs()->ShowFooter = footer;
        RecordingTable* table = Add<RecordingTable>(FirstPage(), true);
        ScriptedDialogs dialogs;
        EXPECT_EQ(Brain()->Message(kMsgPrintTableData, nullptr), 0);
        // Each pass adds another table to the same page, so this one is deselected to leave the
        // next pass's table as the only selected one.
        table->SetSelected(false);
        // Sheets are numbered from 1: a count of 2 gives 1 and 2, not 0 and 1.
        EXPECT_EQ(table->sheets, (std::vector<int32_t>{1, 2})) << footer;
        EXPECT_EQ(table->printing, (std::vector<bool>{true, true})) << footer;
        // Only the print dialog: the printer has a printable area.
        ASSERT_EQ(dialogs.Shown().size(), 1u) << footer;
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GtkPrintUnixDialog");
        // Rows counted for a sheet are the rows that fit it: the footer's
        // room is left out of both.
        ASSERT_EQ(table->countedOver.size(), 1u) << footer;
        ASSERT_EQ(table->drawnOver.size(), 2u) << footer;
        for (const GRealRect& drawn : table->drawnOver)
            EXPECT_TRUE(SameRect(drawn, table->countedOver[0])) << footer;
        // The bottom edge grows downwards, so a smaller value means a shorter area, with the
        // footer's room taken off.
        if (!footer)
            bottomWithoutFooter = table->countedOver[0].bottom;
        else
            EXPECT_LT(table->countedOver[0].bottom, bottomWithoutFooter);
    }
}

// The recorded jobs of the fixture, with the message box of a missing printer.
using PrintWithoutPrinter = PrintingTest;

TEST_F(PrintWithoutPrinter, TheTablePrintSaysSoAndPrintsAllTheSame)
{
    GUITable* table = Add<GUITable>(FirstPage(), false);
    ShowSomeTableData(table);
    const double savedResolution = gPrinterPixelsPerInch;
    // A resolution so small that the printable area has no pixel, and none at
    // all, whose area is not a number.
    for (double resolution : {1e-101, 0.0})
    {
        ScriptedDialogs dialogs;
        fJobs.clear();
        gPrinterPixelsPerInch = resolution;
        Document()->OnFilePrintTableData();
        // The resolution is a global. It goes back before the first ASSERT, as a failed one leaves
        // the test at once and would hand the tiny or zero value to later tests.
        gPrinterPixelsPerInch = savedResolution;
        UpdatePrinterConversion();
        ASSERT_EQ(dialogs.Shown().size(), 1u) << resolution;
        EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
        EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_NO_PRINTER"));
        ASSERT_EQ(fJobs.size(), 1u) << resolution;
        // The message box is only a notice: the job is still made, once, and names the table.
        EXPECT_EQ(fJobs[0].job.objectIDs, std::vector<uint32_t>{table->GetID()});
    }
}
}   // namespace
