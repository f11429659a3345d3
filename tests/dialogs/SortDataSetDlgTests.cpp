// The sort dialog's logic on a headless host laid out as its view: eight
// rows over a scrolled list of columns, the direction radios and the title.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSortDataSetDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;

// The host holds the view's controls, each handler wired as the view wires it.
class SortDialogHost : public testing::Test
{
protected:
    // fTop is declared before the other members, so the folder is in place before the host and
    // logic are built and is released after them.
    SortDialogHost() : fTop(TestTopLevelFolder())
    {
        fHost.AddHiddenRadio(1);
        fHost.AddRadio(GSortDataSetDlg::kAscendingID, 1, L"Ascending");
        fHost.AddRadio(GSortDataSetDlg::kDescendingID, 1, L"Descending");
        for (int row = 0; row < GSortDataSetDlg::kRowCount; ++row)
        {
            fHost.Add(GSortDataSetDlg::kFirstRowID + row, Kind::kCheck);
            // The row is captured by value because the handler runs long after the loop has ended;
            // by reference, it would point at a dead loop variable.
            fHost.OnChange(GSortDataSetDlg::kFirstRowID + row, [this, row] { fLogic.OnColumnButton(row); });
        }
        fHost.Add(GSortDataSetDlg::kScrollBarID, Kind::kScrollbar);
        fHost.OnChange(GSortDataSetDlg::kScrollBarID, [this] { fLogic.OnColumnScroll(); });
        for (int id : {int(GSortDataSetDlg::kAscendingID), int(GSortDataSetDlg::kDescendingID)})
            fHost.OnChange(id, [this, id] {
                // The direction radios call no method of the logic that stores a choice; the
                // handler only checks the clicked radio within the logic's ID group. OnOK must
                // then find the direction from the radios.
                SetRadioButtonGroup(fHost.GetPlatformWindow(), fLogic.GetDirectionIDs(), id);
            });
        // These buttons get no handler here, so the tests call OnOK and OnHelp on the logic
        // directly.
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
    }

    // Starts the dialog again on the same host and logic, so one test may call it several times.
    // The logic is handed the address of fOptions, which is where the tests read the results after
    // OnOK.
    void Open(const std::vector<cppstring>& columns, bool ascending = true, const cppstring& name = L"Run 1")
    {
        fOptions.ascending = ascending;
        fOptions.columnNames = columns;
        fOptions.dataSetName = name;
        // Cleared so that a column name seen after OnOK must have been written by the logic and
        // not left from an earlier round.
        fOptions.sortColumnName.clear();
        fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions);
    }
    // Names(3) gives C0, C1, C2, so a label tells its column index even after the list has
    // scrolled.
    static std::vector<cppstring> Names(int count)
    {
        std::vector<cppstring> names;
        for (int i = 0; i < count; ++i)
            names.push_back(L"C" + std::to_wstring(i));
        return names;
    }
    HeadlessDialog::Control& Row(int row) { return fHost.Get(GSortDataSetDlg::kFirstRowID + row); }
    // The rows' labels and checks as the person sees them ("C3*" checked).
    std::vector<cppstring> ShownRows()
    {
        std::vector<cppstring> shown;
        // Hidden rows are left out, so the size of the result is the number of visible rows and
        // its indexes match row numbers while the visible rows start at the top without gaps.
        for (int row = 0; row < GSortDataSetDlg::kRowCount; ++row)
            if (Row(row).visible)
                shown.push_back(Row(row).text + (Row(row).active ? L"*" : L""));
        return shown;
    }
    bool Active(int id) { return fHost.Get(id).active; }

    ScopedTopLevelFolder fTop;
    HeadlessDialog fHost;
    GSortDataSetDlg fLogic;
    GSortDataSetOptions fOptions;
};

TEST_F(SortDialogHost, TheFirstColumnAndTheDirectionPassedInComeBackFromAPlainOK)
{
    // Both directions are tried, because a logic that always answered ascending would pass with
    // true alone.
    for (bool ascending : {true, false})
    {
        Open({L"Time", L"Position", L"Velocity"}, ascending);
        EXPECT_EQ((std::vector<cppstring>{L"Time*", L"Position", L"Velocity"}), ShownRows());
        EXPECT_EQ(ascending, Active(GSortDataSetDlg::kAscendingID));
        EXPECT_EQ(!ascending, Active(GSortDataSetDlg::kDescendingID));
        EXPECT_FALSE(fHost.Get(GSortDataSetDlg::kScrollBarID).visible) << "three columns fit";
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(L"Time", fOptions.sortColumnName);
        EXPECT_EQ(ascending, fOptions.ascending);
    }
}

TEST_F(SortDialogHost, ClicksSelectOneColumnAndTheSelectedOneStaysSelected)
{
    Open({L"Time", L"Position", L"Velocity"});
    // Without scrolling, row and column index agree, so row 2 is Velocity. Showing the whole list
    // after each click also proves that the earlier check was removed.
    fHost.UserClick(GSortDataSetDlg::kFirstRowID + 2);
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Position", L"Velocity*"}), ShownRows());
    fHost.UserClick(GSortDataSetDlg::kFirstRowID + 1);
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Position*", L"Velocity"}), ShownRows());
    // The toolkit unchecks a checked row when it is clicked; the logic checks it again.
    fHost.UserClick(GSortDataSetDlg::kFirstRowID + 1);
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Position*", L"Velocity"}), ShownRows());
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(L"Position", fOptions.sortColumnName);
}

TEST_F(SortDialogHost, NineColumnsScrollFromZeroToOneAndASelectionScrolledAwayIsKept)
{
    // Nine is the smallest count that does not fit the eight rows, so exactly two positions exist:
    // 0 shows C0 to C7 and 1 shows C1 to C8.
    Open(Names(9));
    EXPECT_TRUE(fHost.Get(GSortDataSetDlg::kScrollBarID).visible);
    EXPECT_EQ(8u, ShownRows().size());
    // Starting at -1 makes an output that was never filled in fail the checks, 0 included.
    int min = -1, max = -1, page = -1;
    OSGetScrollRange(fHost.GetPlatformWindow(), GSortDataSetDlg::kScrollBarID, &min, &max, &page);
    EXPECT_EQ(0, min);
    // The maximum is the index of the last column, 9 - 1 = 8, not the last scroll position. With a
    // page of 8 the last position is 8 - 8 + 1 = 1.
    EXPECT_EQ(8, max);
    EXPECT_EQ(8, page);

    // Past the end the position is lowered to the last page: columns 1..8.
    fHost.UserScroll(GSortDataSetDlg::kScrollBarID, 6);
    EXPECT_EQ(1, fLogic.GetFirstShown());
    EXPECT_EQ((std::vector<cppstring>{L"C1", L"C2", L"C3", L"C4", L"C5", L"C6", L"C7", L"C8"}), ShownRows());
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(L"C0", fOptions.sortColumnName) << "the column scrolled out of view is still the key";

    // The list still starts at column 1, so row 7 stands for column 1 + 7 = 8. A handler that took
    // the row for the column would select C7.
    fHost.UserClick(GSortDataSetDlg::kFirstRowID + 7);
    fHost.UserScroll(GSortDataSetDlg::kScrollBarID, 0);
    EXPECT_EQ(0, fLogic.GetFirstShown());
    EXPECT_EQ(L"C0", ShownRows()[0]) << "unchecked once another column is chosen";
    // Back at position 1, C8 returns to row 7 with its check, so the selection belongs to the
    // column and is redrawn on every scroll tested here.
    fHost.UserScroll(GSortDataSetDlg::kScrollBarID, 1);
    EXPECT_EQ(L"C8*", ShownRows()[7]);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(L"C8", fOptions.sortColumnName);
}

TEST_F(SortDialogHost, UpToEightColumnsShowThatManyRowsAndNoScrollBar)
{
    // The counts cover no column, a single one and exactly a full page; 8 is the last count that
    // needs no scroll bar.
    for (int count : {0, 1, 8})
    {
        Open(Names(count));
        EXPECT_EQ(size_t(count), ShownRows().size()) << count;
        EXPECT_FALSE(fHost.Get(GSortDataSetDlg::kScrollBarID).visible) << count;
    }
    // No column: OK leaves the record's column as it was.
    Open({});
    // Set after Open, which clears this field. With no column to choose, OnOK must not write here,
    // not even an empty name.
    fOptions.sortColumnName = L"kept";
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(L"kept", fOptions.sortColumnName);
}

TEST_F(SortDialogHost, BothDirectionsComeBack)
{
    Open({L"Time", L"Position"});
    // The dialog is not reopened between the two clicks, so each OnOK has to read the radios as
    // they are at that moment.
    fHost.UserClick(GSortDataSetDlg::kDescendingID);
    EXPECT_FALSE(Active(GSortDataSetDlg::kAscendingID));
    EXPECT_TRUE(Active(GSortDataSetDlg::kDescendingID));
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.ascending);
    fHost.UserClick(GSortDataSetDlg::kAscendingID);
    EXPECT_TRUE(Active(GSortDataSetDlg::kAscendingID));
    EXPECT_FALSE(Active(GSortDataSetDlg::kDescendingID));
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.ascending);
}

TEST_F(SortDialogHost, TheTitleNamesTheDataSetAtEveryMarkerAndNeverScansTheName)
{
    // Marker and title are read from the string table, so the expected text follows the shipped
    // strings when their wording changes.
    const cppstring marker = S(L"IDSX_SORT_SUB");
    const cppstring title = S(L"IDSX_SORT");
    // The search must succeed before the title is cut: with npos, at + marker.size() would wrap
    // round to marker.size() - 1 and give a wrong tail.
    ASSERT_NE(cppstring::npos, title.find(marker)) << "the shipped title holds the marker";
    const size_t at = title.find(marker);
    const cppstring before = title.substr(0, at), after = title.substr(at + marker.size());

    Open({L"Time"}, true, L"Run 1");
    EXPECT_EQ(before + L"Run 1" + after, fHost.GetTitle());
    // A name holding the marker text is shown as it is.
    Open({L"Time"}, true, L"A" + marker + L"B");
    EXPECT_EQ(before + L"A" + marker + L"B" + after, fHost.GetTitle());

    // A title with the marker twice shows the name twice.
    ScopedStrings twice("IDSX_SORT \"" + ConvertWideToUTF8(marker) + " / " + ConvertWideToUTF8(marker) + "\"\n");
    // If the entry was not read, the shipped title would still be in use and the last check would
    // fail for a misleading reason.
    ASSERT_TRUE(twice.IsRead());
    Open({L"Time"}, true, L"Run 2");
    EXPECT_EQ(L"Run 2 / Run 2", fHost.GetTitle());
}

TEST_F(SortDialogHost, HelpOpensTheSortPage)
{
    std::vector<cppstring> opened;
    // The hook records the address instead of opening a page. It holds a reference to the local
    // vector, so it must be gone before the test returns.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    Open({L"Time"});
    fLogic.OnHelp();
    // Removed before the ASSERT, which returns from the test on failure and would leave the hook
    // with a reference to a destroyed vector.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    // Only the page name is looked for, so the test does not depend on the folder or site in front
    // of it.
    EXPECT_NE(cppstring::npos, opened[0].find(L"SortDataSet.html")) << opened[0];
}
}   // namespace
