// The page and meter dialog views as the person sees them: every caption,
// of a label, a check, a radio or a frame, is shown whole in its place.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXAddNewPageLiteDlg.h"
#include "gui/dialogs/LXAnimatedMeterOptionsDlg.h"
#include "gui/dialogs/LXAnimatedPointDlg.h"
#include "gui/dialogs/LXAnimatedVectorDlg.h"
#include "gui/dialogs/LXDigitalMeterOptionsLiteDlg.h"
#include "gui/dialogs/LXGaugeOptionsDlg.h"
#include "gui/dialogs/LXPageOptionsLiteDlg.h"
#include "gui/dialogs/LXPageShowInfoDlg.h"
#include "gui/dialogs/LXThermometerOptionsDlg.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Each view is built from filled-in options, shown, measured and hidden before the next is made.
// CutCaptions hands back strings, and the test wants none, so a failure prints the offending
// captions and not just a count.
TEST(PageAndMeterCaptions, EveryViewShowsItsCaptionsWhole)
{
    ScopedAppBrain brain;
    SGUIDigitalMeterDlgOptions meter;
    // The gauge and the thermometer copy this list below, so the three meter views are measured
    // with the same column name.
    meter.columnNames = {L"Run 1|Temperature"};
    meter.columnName = L"Run 1|Temperature";
    SGUIGaugeDlgOptions gauge;
    gauge.columnNames = meter.columnNames;
    SGUIThermometerDlgOptions thermometer;
    thermometer.columnNames = meter.columnNames;
    thermometer.units = L"°C";
    SGUIAnimatedMeterDlgOptions animated;
    animated.componentNames = {L"Run 1|Time", L"Run 1|Position"};
    SAddNewPageDlgOptions addPage;
    addPage.currentPage.title = L"Lab";
    addPage.currentPage.pageNumber = 3;
    addPage.newPage.pageNumber = 4;
    SPageOptions page;
    page.title = L"Lab";
    page.pageNumber = 2;

    // Pairs a name for the failure trace with a factory. The factory returns the base pointer, so
    // dialogs of different classes fit in one table and none exists until its turn in the loop.
    struct Case
    {
        const char* view;
        std::function<std::unique_ptr<LXDialog>()> make;
    };
    // The lambdas capture the option structs by reference and the dialogs take their addresses.
    // The structs are declared before the table and the loop, so they outlive both.
    const Case cases[] = {
        {"digital meter", [&] { return std::make_unique<LXDigitalMeterOptionsLiteDlg>(&meter); }},
        {"gauge", [&] { return std::make_unique<LXGaugeOptionsDlg>(&gauge); }},
        {"thermometer", [&] { return std::make_unique<LXThermometerOptionsDlg>(&thermometer); }},
        {"animated display", [&] { return std::make_unique<LXAnimatedMeterOptionsDlg>(&animated); }},
        {"animate the point", [&] { return std::make_unique<LXAnimatedPointDlg>(&animated); }},
        {"define a vector", [&] { return std::make_unique<LXAnimatedVectorDlg>(&animated, 1); }},
        {"add page", [&] { return std::make_unique<LXAddNewPageLiteDlg>(&addPage); }},
        {"page options", [&] { return std::make_unique<LXPageOptionsLiteDlg>(&page); }},
        {"page information", [] { return std::make_unique<LXPageShowInfoDlg>(L"Read the thermometer."); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.view);
        // The pointer belongs to one pass of the loop, so a view is destroyed before the next is
        // built.
        std::unique_ptr<LXDialog> view = c.make();
        view->show();
        // Showing a GTK window leaves part of its work to the main loop, so the queued events run
        // before the captions are measured.
        DrainEvents();
        EXPECT_EQ(std::vector<std::string>{}, CutCaptions(*view));
        view->hide();
    }
}

// The symbol buttons beside the page title show their face.
TEST(PageAndMeterCaptions, TheTitleSymbolButtonsShowTheirFace)
{
    ScopedAppBrain brain;
    SAddNewPageDlgOptions addPage;
    addPage.currentPage.title = L"Lab";
    SPageOptions page;
    page.title = L"Lab";
    LXAddNewPageLiteDlg add(&addPage);
    LXPageOptionsLiteDlg options(&page);
    // The casts give both elements one pointer type; without them the braced list could not be
    // deduced from two different classes.
    for (LXDialog* view : {static_cast<LXDialog*>(&add), static_cast<LXDialog*>(&options)})
    {
        view->show();
        DrainEvents();
        // Both views use the same control id for the button. The expected face comes from the
        // string table as wide text and is converted, because ReadText is compared as UTF-8. The
        // window title in the message tells which view failed.
        EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_SYMBOL_BUTTON_LABEL")), ReadText(*view, 2082)) << view->get_title();
        EXPECT_EQ(std::vector<std::string>{}, CutCaptions(*view));
        view->hide();
    }
}
}   // namespace
