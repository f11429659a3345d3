// The graph options and axis dialogs' logic on headless hosts laid out as
// their views, over a data world of two runs (their questions and messages
// need the main window).
#pragma once

#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GDoubleYOptionsDlg.h"
#include "core/dialogs/GGraphCartesianAxesPanel.h"
#include "core/dialogs/GGraphCartesianOptsDlg.h"
#include "core/dialogs/GGraphCartesianOptsPanel.h"
#include "core/dialogs/GXOptionsDlg.h"
#include "core/dialogs/GYOptionsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "tests/support/KelmoraTestSupport.h"

// Builds a small data world and gives tests the parts to run the axis dialogs' logic without a
// window. Record describes a graph of the first run, and the Describe methods add a dialog's
// controls to a HeadlessDialog and tie their change events to the logic object. Those handlers
// hold the logic by reference, so the logic has to live as long as the host can still fire them.
// The remaining helpers read back what came of it: the texts of shown boxes and the rows of a
// tree. The data is made in the constructor, so each test starts with the same runs and columns.
class AxisDialogTest : public testing::Test
{
protected:
    using Kind = HeadlessDialog::Kind;

    AxisDialogTest()
    {
        // Times of day are turned into text in the local zone, so the zone is pinned to UTC and
        // the results do not depend on the machine. The last argument replaces a zone that is
        // already set, and tzset makes the C library take it up.
        setenv("TZ", "UTC", 1);
        tzset();
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        fRun1 = world->NewDataSet(L"Run 1");
        fTime1 = AddNamedColumn(fRun1, L"Time", {0, 1, 2, 3});
        fPosition1 = AddNamedColumn(fRun1, L"Position", {1, 2, 3, 4});
        fClock = AddNamedColumn(fRun1, L"Clock", {0, 1, 2, 3});
        // A date and time column and a text column stand beside the plain numbers, so that the
        // logic meets columns of other kinds. Note has no values at all.
        fClock->SetDataType(kColumnDataDateAndTime);
        fNote = AddNamedColumn(fRun1, L"Note", {});
        fNote->SetDataType(kColumnDataText);
        // Runs 1 and 2 share the names Time and Position, which lets a name stand for a column in
        // either run. Run 3 has Distance alone and therefore no column called Time.
        fRun2 = world->NewDataSet(L"Run 2");
        fTime2 = AddNamedColumn(fRun2, L"Time", {0, 1, 2, 3});
        fPosition2 = AddNamedColumn(fRun2, L"Position", {5, 6, 7, 8});
        fRun3 = world->NewDataSet(L"Run 3");
        fDistance3 = AddNamedColumn(fRun3, L"Distance", {1, 2});
    }

    // A record as a graph of Position against Time in Run 1 fills it.
    SGUIGraphCartesianMultiDlgOptions Record() const
    {
        // Starting from the defaults gives the fields not set below a known value. The record is
        // returned by value, so a test can change its own copy freely.
        SGUIGraphCartesianMultiDlgOptions r = GetDefaultSGUIGraphCartesianMultiDlgOptions();
        // The names found across the three runs, with Time and Position listed once although two
        // runs have them.
        r.xAxis.columnChoices = {L"Time", L"Position", L"Clock", L"Note", L"Distance"};
        r.xAxis.columnName = L"Time";
        r.xAxis.autoscale = 2;
        r.xAxis.min = 0;
        r.xAxis.max = 10;
        r.xAxis.stripChartWidth = 10;
        r.yAxis.xColumnName = L"Time";
        // The Y axis names its columns by ID and the X axis by name, so Y means the Position of
        // Run 1 and not the one of Run 2.
        r.yAxis.columnIDs = {fPosition1->GetID()};
        r.yAxis.autoscale = 2;
        r.yAxis.min = -1;
        r.yAxis.max = 5;
        r.yAxis.label = L"Position";
        r.rightYAxis.xColumnName = L"Time";
        // The right axis is switched off but still knows its X column, so a test can turn it on
        // without filling that in.
        r.rightYAxis.axisOn = false;
        return r;
    }
    // Time of day over seconds from 1 Jan 2026 00:00 UTC.
    static void MakeTimeOfDay(SGUIGraphCartesianXAxisOptions& x)
    {
        x.isTimeOfDay = true;
        x.timeOfDayFormat = L"MM/DD/YY hh:mm:ss";
        // With seconds as the unit, an axis value is added to the start as it stands: 2 means two
        // seconds past midnight.
        x.units = L"s";
        x.startTime = kStart;
    }
    // The same settings for a Y axis; the type of the argument picks the overload.
    static void MakeTimeOfDay(SGUIGraphCartesianYAxisOptions& y)
    {
        y.isTimeOfDay = true;
        y.timeOfDayFormat = L"MM/DD/YY hh:mm:ss";
        y.units = L"s";
        y.startTime = kStart;
    }
    // 20454 days of 86400 seconds since the start of 1970, which is midnight UTC on 1 January
    // 2026. It still fits a signed 32-bit number.
    static constexpr int32_t kStart = 1767225600;

    // The X-axis dialog's controls, each handler wired as the view wires it.
    static void DescribeX(HeadlessDialog& host, GXOptionsDlg& logic)
    {
        using Ids = GXOptionsDlg;
        // The column popup gets no handler in this dialog, so changing it calls nothing in the
        // logic by itself; the same popup in the graph options does have one.
        host.Add(Ids::kColumnID, Kind::kCombo);
        host.Add(Ids::kScalingID, Kind::kCombo);
        host.Add(Ids::kLeftCaptionID, Kind::kLabel, L"run time");
        host.Add(Ids::kRightCaptionID, Kind::kLabel, L"run time");
        host.Add(Ids::kLeftID, Kind::kEntry);
        host.Add(Ids::kRightID, Kind::kEntry);
        host.Add(Ids::kRotationID, Kind::kCombo);
        host.Add(Ids::kLogID, Kind::kTriState, L"_Log Axis");
        host.Add(Ids::kAllMajorTicksID, Kind::kTriState, L"_Make All Values Major Ticks");
        // Handlers capture the logic by reference and look nothing up later, so the logic must not
        // be destroyed before the host is done with.
        host.OnChange(Ids::kScalingID, [&logic] { logic.OnScalingChanged(); });
        host.OnChange(Ids::kRotationID, [&logic] { logic.OnRotationChanged(); });
        host.OnChange(Ids::kLogID, [&logic] { logic.OnLogAxisChanged(); });
        host.OnChange(Ids::kAllMajorTicksID, [&logic] { logic.OnAllMajorTicksClicked(); });
        host.OnChange(Ids::kLeftID, [&logic] { logic.OnLeftChanged(); });
        host.OnChange(Ids::kRightID, [&logic] { logic.OnRightChanged(); });
        AddButtons(host);
    }
    // Builds the Y-axis dialog's controls on the host. The column tree is added without a handler,
    // so a test changing its rows triggers no call; the label has one, through which the logic
    // learns that the person typed there.
    static void DescribeY(HeadlessDialog& host, GYOptionsDlg& logic)
    {
        using Ids = GYOptionsDlg;
        host.Add(Ids::kLabelID, Kind::kEntry);
        host.Add(Ids::kTreeID, Kind::kTree);
        host.Add(Ids::kLogID, Kind::kTriState, L"Log _Axis");
        host.Add(Ids::kScalingID, Kind::kCombo);
        host.Add(Ids::kTopID, Kind::kEntry);
        host.Add(Ids::kBottomID, Kind::kEntry);
        host.OnChange(Ids::kScalingID, [&logic] { logic.OnScalingChanged(); });
        host.OnChange(Ids::kLabelID, [&logic] { logic.OnLabelChanged(); });
        host.OnChange(Ids::kLogID, [&logic] { logic.OnLogAxisChanged(); });
        host.OnChange(Ids::kBottomID, [&logic] { logic.OnBottomChanged(); });
        host.OnChange(Ids::kTopID, [&logic] { logic.OnTopChanged(); });
        AddButtons(host);
    }
    // Resembles the Y-axis dialog with two differences in the wiring: the switch that shows the
    // right axis has a handler, and the label entry has none.
    static void DescribeDoubleY(HeadlessDialog& host, GDoubleYOptionsDlg& logic)
    {
        using Ids = GDoubleYOptionsDlg;
        host.Add(Ids::kAxisShownID, Kind::kTriState, L"_Right Y-Axis");
        host.Add(Ids::kLabelID, Kind::kEntry);
        host.Add(Ids::kTreeID, Kind::kTree);
        host.Add(Ids::kLogID, Kind::kTriState, L"Lo_g Axis");
        host.Add(Ids::kScalingID, Kind::kCombo);
        host.Add(Ids::kTopID, Kind::kEntry);
        host.Add(Ids::kBottomID, Kind::kEntry);
        host.OnChange(Ids::kScalingID, [&logic] { logic.OnScalingChanged(); });
        host.OnChange(Ids::kTopID, [&logic] { logic.OnTopChanged(); });
        host.OnChange(Ids::kBottomID, [&logic] { logic.OnBottomChanged(); });
        host.OnChange(Ids::kAxisShownID, [&logic] { logic.OnRightYAxisChanged(); });
        host.OnChange(Ids::kLogID, [&logic] { logic.OnLogAxisChanged(); });
        AddButtons(host);
    }
    // Both tabs of the graph options as the reduced view builds them.
    static void DescribeCartesian(HeadlessDialog& host, GGraphCartesianOptsPanel& look, GGraphCartesianAxesPanel& axes)
    {
        using A = GGraphCartesianOptsPanel;
        // Both panels put their controls on one host, which finds them by id, so the ids of the
        // two panels must not overlap.
        host.Add(A::kTitleID, Kind::kEntry);
        host.Add(A::kInsertSymbolButtonID, Kind::kButton);
        host.Add(A::kTitleColorButtonID, Kind::kColorButton);
        host.Add(A::kTitleColorComboID, Kind::kColorCombo);
        host.Add(A::kShowLegendID, Kind::kTriState, L"_Legend");
        host.Add(A::kShowPointProtectorsID, Kind::kTriState, L"_Point Protectors");
        host.Add(A::kConnectLinesID, Kind::kTriState, L"_Connect Points");
        host.Add(A::kBarGraphID, Kind::kTriState, L"Bar _Graph");
        host.OnChange(A::kTitleColorComboID, [&look] { look.OnTitleColorChanged(); });
        host.OnChange(A::kTitleColorButtonID, [&look] { look.OnTitleColorButtonClicked(); });
        host.OnChange(A::kBarGraphID, [&look] { look.OnBarGraphClicked(); });
        host.OnChange(A::kTitleID, [&look] { look.OnTitleChanged(); });
        host.OnChange(A::kConnectLinesID, [&look] { look.OnConnectLinesClicked(); });
        host.OnChange(A::kShowLegendID, [&look] { look.OnShowLegendClicked(); });
        host.OnChange(A::kShowPointProtectorsID, [&look] { look.OnShowPointProtectorsClicked(); });
        // The menu is asked for at position 0, 0, as there is no window to place it in. The last
        // argument names the title entry as the field the symbol is meant for.
        host.OnChange(A::kInsertSymbolButtonID,
                      [&look] { look.PopupInsertSymbolMenu(A::kInsertSymbolBaseID, 0, 0, A::kTitleID); });
        using X = GGraphCartesianAxesPanel;
        // From here on the controls belong to the axes panel, and their handlers go to axes
        // instead of look.
        host.Add(X::kYLabelID, Kind::kEntry);
        host.Add(X::kYTreeID, Kind::kTree);
        host.Add(X::kYScalingID, Kind::kCombo);
        host.Add(X::kYTopID, Kind::kEntry);
        host.Add(X::kYBottomID, Kind::kEntry);
        host.Add(X::kXColumnID, Kind::kCombo);
        host.Add(X::kXRotationID, Kind::kCombo);
        host.Add(X::kXAllMajorTicksID, Kind::kTriState);
        host.Add(X::kXScalingID, Kind::kCombo);
        host.Add(X::kXLeftCaptionID, Kind::kLabel, L"run-time");
        host.Add(X::kXRightCaptionID, Kind::kLabel, L"run-time");
        host.Add(X::kXLeftID, Kind::kEntry);
        host.Add(X::kXRightID, Kind::kEntry);
        host.OnChange(X::kXScalingID, [&axes] { axes.OnXScalingChanged(); });
        host.OnChange(X::kYScalingID, [&axes] { axes.OnYScalingChanged(); });
        // Here a change of the X column is passed on at once, unlike in the separate X-axis
        // dialog.
        host.OnChange(X::kXColumnID, [&axes] { axes.OnXColumnChanged(); });
        host.OnChange(X::kYLabelID, [&axes] { axes.OnYLabelChanged(); });
        host.OnChange(X::kXAllMajorTicksID, [&axes] { axes.OnAllMajorTicksClicked(); });
        host.OnChange(X::kXLeftID, [&axes] { axes.OnXLeftChanged(); });
        host.OnChange(X::kXRightID, [&axes] { axes.OnXRightChanged(); });
        host.OnChange(X::kYBottomID, [&axes] { axes.OnYBottomChanged(); });
        host.OnChange(X::kYTopID, [&axes] { axes.OnYTopChanged(); });
        // Added once for the whole dialog, since the two tabs share their buttons.
        AddButtons(host);
    }
    // The buttons get no handlers: they exist so that the logic can find them, and a test that
    // wants an OK calls the logic for it.
    static void AddButtons(HeadlessDialog& host)
    {
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            host.Add(id, Kind::kButton);
    }
    // The texts of the message boxes and questions shown.
    static std::vector<cppstring> Texts(const ScriptedDialogs& dialogs)
    {
        std::vector<cppstring> texts;
        for (const GShownDialog& shown : dialogs.Shown())
            texts.push_back(shown.text);
        return texts;
    }
    // The tree's top rows (data sets) in order.
    static std::vector<uint32_t> TopRows(HeadlessDialog& host, int treeID)
    {
        std::vector<uint32_t> ids;
        // Column rows are skipped and the order of the tree is kept, so the result can be compared
        // with an expected list of runs.
        for (const HeadlessDialog::TreeRow& row : host.Get(treeID).rows)
            if (row.dataSet)
                ids.push_back(row.id);
        return ids;
    }
    // Finds the first row with the id, whether it is a data set or a column, and gives null when
    // there is none. The pointer leads into the host's own list, so a test can change the row
    // through it, but must fetch it again once the tree has been refilled.
    static HeadlessDialog::TreeRow* RowOf(HeadlessDialog& host, int treeID, uint32_t id)
    {
        for (HeadlessDialog::TreeRow& row : host.Get(treeID).rows)
            if (row.id == id)
                return &row;
        return nullptr;
    }

    // Declared ahead of the pointers and ready before the constructor body runs, which already
    // needs the data world. The data sets and columns below belong to that world and are not
    // deleted here.
    ScopedAppBrain fBrain;
    GDataSet* fRun1 = nullptr;
    GDataSet* fRun2 = nullptr;
    GDataSet* fRun3 = nullptr;
    GColumn* fTime1 = nullptr;
    GColumn* fPosition1 = nullptr;
    GColumn* fClock = nullptr;
    GColumn* fNote = nullptr;
    GColumn* fTime2 = nullptr;
    GColumn* fPosition2 = nullptr;
    GColumn* fDistance3 = nullptr;
};
