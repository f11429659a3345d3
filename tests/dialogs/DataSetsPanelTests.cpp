// The new manual column's "Data Sets" page over a headless host laid out as
// its view: the tree of offered data sets, the new-data-set choice and the
// checks that keep the dialog open.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnDisplayOptions.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataSetsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "tests/dialogs/ColumnPageHosts.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace data_sets_page_tests
{
using Kind = HeadlessDialog::Kind;
using P = GDataSetsPanel;
using column_page_hosts::DataSetsPage;

// A data set row starts ticked while its column row starts unticked, so the tick of a parent does
// not carry over to its children. The two clicks at the end switch the name entry on and off again
// through the wired handler.
TEST_F(DataSetsPage, EveryOfferedDataSetStartsTickedWithItsColumnsAndTheInstructionsReplaceThePlaceholder)
{
    Open();
    const std::vector<HeadlessDialog::TreeRow>& rows = fHost.Get(P::kTreeID).rows;
    ASSERT_EQ(9u, rows.size()) << "three data sets with two columns each";
    for (uint32_t id : fOffered)
    {
        ASSERT_NE(nullptr, Row(id));
        EXPECT_TRUE(Row(id)->checked);
        EXPECT_FALSE(Row(id)->expanded);
    }
    EXPECT_FALSE(Row(fColumns[0])->checked);
    EXPECT_EQ(GetStringByKey(L"IDSX_DATASET_INSTRUCTIONS"), fHost.Get(P::kInstructionsID).text);
    EXPECT_FALSE(fHost.Get(P::kNewDataSetID).active);
    EXPECT_FALSE(fHost.Get(P::kNewNameID).enabled);
    fHost.UserClick(P::kNewDataSetID);
    EXPECT_TRUE(fHost.Get(P::kNewNameID).enabled);
    EXPECT_TRUE(fHost.Get(P::kNewNameLabelID).enabled);
    fHost.UserClick(P::kNewDataSetID);
    EXPECT_FALSE(fHost.Get(P::kNewNameID).enabled);
}

TEST_F(DataSetsPage, OnlyTickedDataSetRowsAreChosenAndTwoOfThemDropTheChosenColourAndStyle)
{
    Open();
    Tick(fOffered[1], false);
    // A ticked column row must not put its ID into the list. Data sets 0 and 2 remain, and because
    // that is more than one, both display choices are dropped.
    Tick(fColumns[1], true);
    fDisplay.applyColor = true;
    fDisplay.applyPPStyle = true;
    fPanel.GetControls();
    EXPECT_EQ((std::vector<uint32_t>{fOffered[0], fOffered[2]}), fRecord.dataSetIDs);
    EXPECT_FALSE(fDisplay.applyColor);
    EXPECT_FALSE(fDisplay.applyPPStyle);
    EXPECT_EQ(0, fPanel.Validate());

    // One data set keeps what the options page chose.
    Tick(fOffered[2], false);
    // The previous GetControls cleared both flags. They are set again so that finding them true
    // afterwards shows they were kept.
    fDisplay.applyColor = true;
    fDisplay.applyPPStyle = true;
    fPanel.GetControls();
    EXPECT_EQ((std::vector<uint32_t>{fOffered[0]}), fRecord.dataSetIDs);
    EXPECT_TRUE(fDisplay.applyColor);
    EXPECT_TRUE(fDisplay.applyPPStyle);
}

// The data set is hidden before Open because the rows are made on opening. Its ID is still in
// fRecord at that point, and GetControls then cuts the list from three IDs to two.
TEST_F(DataSetsPage, AHiddenDataSetGetsNoRowAndLeavesTheList)
{
    GDataSet* hidden = GetAppBrain()->GetDataWorld()->GetDataSetByID(fOffered[2]);
    ASSERT_NE(nullptr, hidden);
    hidden->SetVisible(false);
    Open();
    EXPECT_EQ(nullptr, Row(fOffered[2]));
    fPanel.GetControls();
    EXPECT_EQ((std::vector<uint32_t>{fOffered[0], fOffered[1]}), fRecord.dataSetIDs);
}

TEST_F(DataSetsPage, HelpOpensTheDataSetsPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    Open();
    fPanel.OnHelp();
    // The hook refers to the local list, so it is removed before that list goes away, and ahead of
    // the assertion, which would leave the test early on failure.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"DataSetsTab.html")) << opened[0];
}
}
