// The "Set Sensor Calibration" logic on a headless host holding the view's
// controls: which of "Add Page" and "Replace" is offered and active, the
// page lists with the new units in parentheses, the previous-default
// sentence, OK's choice and Help.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/dialogs/GBurnSmartSensorDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "tests/support/BurnSmartSensorHost.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace burn_smart_sensor_logic
{
using Kind = HeadlessDialog::Kind;
using B = GBurnSmartSensorDlg;

// The tests here are plain TESTs without a fixture, so the folder is set up once for the whole
// run. It is created in SetUp() and released in TearDown(), not during static initialisation and
// destruction.
class BurnStringsEnvironment : public testing::Environment
{
public:
    void SetUp() override { fTop.reset(new ScopedTopLevelFolder(TestTopLevelFolder())); }
    void TearDown() override { fTop.reset(); }

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};
// Initialising this variable registers the environment before the tests run. GoogleTest takes
// ownership of the object, so nothing here may delete it.
testing::Environment* const gBurnStringsEnvironment = testing::AddGlobalTestEnvironment(new BurnStringsEnvironment);

using BurnHost = BurnSmartSensorHost;

cppstring Page(int i, const cppstring& units) { return B::PageName(i, units); }

// Describes a sensor with the given number of pages, counted from 0, and new units of mL. A target
// equal to the page count means adding a page, as in Choice(2, 2); a smaller one means replacing
// that page, as in Choice(2, 1). At most three pages are possible, because the units array has
// three entries.
SensorPageChoice Choice(int pages, int target, int previous = 0)
{
    SensorPageChoice c;
    c.units = L"mL";
    c.pageCount = pages;
    c.targetPage = target;
    c.newDefaultPage = target;
    c.previousDefaultPage = previous;
    const cppstring units[] = {L"(kPa)", L"(psi)", L"(atm)"};
    for (int i = 0; i < pages; ++i)
        c.pageUnits.push_back(units[i]);
    return c;
}

TEST(BurnSmartSensorLogic, OnePageOffersOnlyANewPageOne)
{
    BurnHost host;
    SensorPageChoice choice = Choice(1, 1);
    host.Open(&choice);
    EXPECT_EQ(host.Get(B::kWarningLabelID).text, GetStringByKey(L"IDSX_SENSOR_BURN_WARNING"));
    EXPECT_TRUE(host.Get(B::kAddPageRadioID).active);
    EXPECT_TRUE(host.Get(B::kAddPageRadioID).enabled);
    EXPECT_FALSE(host.Get(B::kReplaceRadioID).enabled);
    // Page 0 is taken, so the page to be added has number 1.
    EXPECT_EQ(host.Get(B::kAddPageRadioID).text,
              ReplaceAll(GetStringByKey(L"IDSX_ADD_PAGE"), GetStringByKey(L"IDSX_ADD_PAGE_SUB"), L"1"));
    EXPECT_TRUE(host.Get(B::kReplacedPageComboID).items.empty());
    // This list shows the pages as they will be after OK, so the new page is already there with
    // its mL units.
    EXPECT_EQ(host.Get(B::kDefaultPageComboID).items,
              (std::vector<cppstring>{Page(0, L"(kPa)"), Page(1, L"(mL)")}));
    EXPECT_EQ(host.Get(B::kDefaultPageComboID).activeRow, 1);

    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ(choice.targetPage, 1);
    EXPECT_EQ(choice.pageCount, 2);
    EXPECT_EQ(choice.newDefaultPage, 1);
}

TEST(BurnSmartSensorLogic, TwoPagesAddByDefaultAndReplaceProposesPageOne)
{
    BurnHost host;
    SensorPageChoice choice = Choice(2, 2);
    host.Open(&choice);
    EXPECT_TRUE(host.Get(B::kAddPageRadioID).enabled);
    EXPECT_TRUE(host.Get(B::kReplaceRadioID).enabled);
    EXPECT_TRUE(host.Get(B::kAddPageRadioID).active);
    EXPECT_FALSE(host.Get(B::kReplacedPageComboID).enabled);
    // Page 0 is never offered for replacement, so row r of this list is page r + 1.
    EXPECT_EQ(host.Get(B::kReplacedPageComboID).items, std::vector<cppstring>{Page(1, L"(psi)")});
    EXPECT_EQ(host.Get(B::kReplacedPageComboID).activeRow, 0);

    host.UserClick(B::kReplaceRadioID);
    EXPECT_TRUE(host.Get(B::kReplacedPageComboID).enabled);
    // Replacing adds nothing: page 1 changes from psi to mL, and the list has two rows instead of
    // three.
    EXPECT_EQ(host.Get(B::kDefaultPageComboID).items,
              (std::vector<cppstring>{Page(0, L"(kPa)"), Page(1, L"(mL)")}));
    EXPECT_EQ(host.Get(B::kDefaultPageComboID).activeRow, 1);

    // Another default, then "Add Page" again: the new page is proposed.
    host.UserSelectRow(B::kDefaultPageComboID, 0);
    EXPECT_EQ(host.Get(B::kDefaultPageComboID).activeRow, 0);
    host.UserClick(B::kAddPageRadioID);
    EXPECT_FALSE(host.Get(B::kReplacedPageComboID).enabled);
    EXPECT_EQ(host.Get(B::kDefaultPageComboID).items,
              (std::vector<cppstring>{Page(0, L"(kPa)"), Page(1, L"(psi)"), Page(2, L"(mL)")}));
    // Switching the mode rebuilds the list and selects the new page, dropping the row 0 picked
    // before.
    EXPECT_EQ(host.Get(B::kDefaultPageComboID).activeRow, 2);

    host.UserClick(B::kReplaceRadioID);
    host.UserSelectRow(B::kDefaultPageComboID, 0);
    EXPECT_TRUE(host.logic.OnOK());
    // The target moved from 2, the added page, to 1, the replaced one, so the page count stays 2.
    // The default is the existing page 0, which shows that it need not be the page being written.
    EXPECT_EQ(choice.targetPage, 1);
    EXPECT_EQ(choice.pageCount, 2);
    EXPECT_EQ(choice.newDefaultPage, 0);
}

TEST(BurnSmartSensorLogic, ThreePagesOnlyReplaceAndNeverPageZero)
{
    for (int target : {1, 2})
    {
        SCOPED_TRACE(target);
        BurnHost host;
        SensorPageChoice choice = Choice(3, target, 2);
        host.Open(&choice);
        EXPECT_FALSE(host.Get(B::kAddPageRadioID).enabled);
        EXPECT_TRUE(host.Get(B::kReplaceRadioID).active);
        EXPECT_TRUE(host.Get(B::kReplacedPageComboID).enabled);
        EXPECT_EQ(host.Get(B::kReplacedPageComboID).items,
                  (std::vector<cppstring>{Page(1, L"(psi)"), Page(2, L"(atm)")}));
        // The list starts at page 1, so target 2 is at row 1.
        EXPECT_EQ(host.Get(B::kReplacedPageComboID).activeRow, target - 1);
        std::vector<cppstring> defaults{Page(0, L"(kPa)"), Page(1, L"(psi)"), Page(2, L"(atm)")};
        // Only the page to be replaced shows the new units; the others keep theirs.
        defaults[size_t(target)] = Page(target, L"(mL)");
        EXPECT_EQ(host.Get(B::kDefaultPageComboID).items, defaults);
        EXPECT_EQ(host.Get(B::kDefaultPageComboID).activeRow, target);

        // Row 0 is page 1. For target 2 this moves both the target and the proposed default from
        // page 2 to page 1; for target 1 it picks the same page again.
        host.UserSelectRow(B::kReplacedPageComboID, 0);
        EXPECT_EQ(host.Get(B::kDefaultPageComboID).activeRow, 1);
        EXPECT_TRUE(host.logic.OnOK());
        EXPECT_EQ(choice.targetPage, 1);
        EXPECT_EQ(choice.pageCount, 3);
        EXPECT_EQ(choice.newDefaultPage, 1);
    }
}

TEST(BurnSmartSensorLogic, ThePreviousDefaultIsNamedOnlyForAValidPage)
{
    const cppstring first = GetStringByKey(L"IDSX_PREVIOUS_DEFAULT");
    // The sentence names the page with its old units, psi, even though the sensor is about to get
    // mL.
    const cppstring more = ReplaceAll(GetStringByKey(L"IDSX_PREVIOUS_DEFAULT_MORE"),
                                      GetStringByKey(L"IDSX_PREVIOUS_DEFAULT_MORE_SUB"), Page(1, L"(psi)"));
    struct Case
    {
        int previous;
        cppstring text;
    };
    // With two pages only 0 and 1 are valid. The value 2 is just past the end and -1 is below the
    // start, and both leave the second part of the sentence out.
    for (const Case& c : {Case{1, first + more}, Case{2, first}, Case{-1, first}})
    {
        BurnHost host;
        SensorPageChoice choice = Choice(2, 2, c.previous);
        host.Open(&choice);
        EXPECT_EQ(host.Get(B::kPreviousDefaultLabelID).text, c.text) << c.previous;
    }
}

TEST(BurnSmartSensorLogic, ADefaultRowBeyondTheListFallsBackToThePreviousDefault)
{
    BurnHost host;
    SensorPageChoice choice = Choice(2, 1, 0);
    // Target 1 of two pages means replacing, so the default list has rows 0 and 1 only. Row 7 is
    // not among them, and the previous default, page 0, is selected instead.
    choice.newDefaultPage = 7;
    host.Open(&choice);
    EXPECT_TRUE(host.Get(B::kReplaceRadioID).active);
    EXPECT_EQ(host.Get(B::kDefaultPageComboID).activeRow, 0);
}

TEST(BurnSmartSensorLogic, HelpOpensPage93)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    BurnHost host;
    SensorPageChoice choice = Choice(1, 1);
    host.Open(&choice);
    host.logic.OnHelp();
    // The hook refers to the local vector, and a failing ASSERT_EQ leaves the test at once, so the
    // hook is removed before the check.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    const cppstring path = GetHelpPagePath(93);
    // Only the file name after the last slash is looked for, so the test does not depend on how
    // the rest of the path is written in the URL.
    EXPECT_NE(opened[0].find(path.substr(path.rfind(L'/') + 1)), cppstring::npos);
}
}   // namespace burn_smart_sensor_logic
