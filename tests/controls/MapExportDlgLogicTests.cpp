// The "Create Google Map" dialog's logic over a headless host holding its
// controls as the view holds them: what it offers, the ten rows beside the
// scroll bar, the selection and the notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GLaunchGoogleMapsDlg.h"
#include "core/foundation/GStringTable.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace map_export_dialog_logic
{
using Kind = HeadlessDialog::Kind;
using Logic = GLaunchGoogleMapsDlg;

// The host owns the logic it feeds, so a simulated user action runs the handler wired here and the
// result can be read back from the host's controls. The handlers capture this and therefore belong
// to the object they were made in.
class MapsHost : public HeadlessDialog
{
public:
    MapsHost()
    {
        for (int id : {Logic::kLatitudeID, Logic::kLongitudeID, Logic::kMarkerID, Logic::kValueColumnID})
            Add(id, Kind::kCombo);
        Add(Logic::kOpenAllID, Kind::kTriState, L"_Open All Annotations by Default");
        Add(Logic::kInfoTextID, Kind::kLabel, L"runtime");
        AddHiddenRadio(1);
        for (int row = 0; row < Logic::kRowCount; ++row)
        {
            AddRadio(Logic::kFirstRowID + row, 1, L"runtime");
            // row is captured by value so that the handler keeps its own index; a reference would
            // point at a loop variable that is gone by the time a row is clicked.
            OnChange(Logic::kFirstRowID + row, [this, row] { logic.OnRowClicked(row); });
        }
        Add(Logic::kScrollBarID, Kind::kScrollbar);
        Add(Logic::kAnnotationID, Kind::kTextView);
        Add(Logic::kOKID, Kind::kButton, L"OK");
        // Latitude and longitude share one handler, since a change of either column goes through
        // ResetControls.
        OnChange(Logic::kLatitudeID, [this] { logic.ResetControls(); });
        OnChange(Logic::kLongitudeID, [this] { logic.ResetControls(); });
        OnChange(Logic::kMarkerID, [this] { logic.OnMarkerOptionChanged(); });
        OnChange(Logic::kAnnotationID, [this] { logic.StoreAnnotation(); });
        OnChange(Logic::kScrollBarID, [this] { logic.OnScrollChanged(); });
    }
    // The shown rows' numbers, negative for the active one.
    std::vector<int> Rows()
    {
        // Call this after Initialize: the rows are built with the text "runtime", on which
        // std::stoi throws. Hidden rows are skipped, so the result can be shorter than kRowCount,
        // and the sign can carry the active state because the numbers start at 1.
        std::vector<int> rows;
        for (int row = 0; row < Logic::kRowCount; ++row)
        {
            const Control& c = Get(Logic::kFirstRowID + row);
            if (c.visible)
                rows.push_back(std::stoi(std::wstring(c.text)) * (c.active ? -1 : 1));
        }
        return rows;
    }
    Logic logic;
};

class MapExportDialogLogic : public testing::Test
{
protected:
    GDataWorld* World() { return GetAppBrain()->GetDataWorld(); }
    GColumn* AddColumn(GDataSet* run, const cppstring& name, const std::vector<double>& values)
    {
        GColumn* column = run->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // Longitude is added before Latitude, which makes it column 0 and Latitude column 1. Both get
    // the same n values, for n = 3 these are 10, 11 and 12.
    void Walk(int n)
    {
        GDataSet* run = World()->NewDataSet(L"Walk");
        std::vector<double> values;
        for (int i = 0; i < n; ++i)
            values.push_back(10.0 + i);
        fFirst = AddColumn(run, L"Longitude", values);
        fSecond = AddColumn(run, L"Latitude", values);
    }
    ScopedAppBrain fBrain;
    GColumn* fFirst = nullptr;
    GColumn* fSecond = nullptr;
};

TEST_F(MapExportDialogLogic, ANullRecordOpensOnTheSecondAndFirstColumns)
{
    Walk(3);
    MapsHost host;
    SLaunchGoogleMapsDlgOptions record;
    host.logic.Initialize(host.GetPlatformWindow(), &record);
    EXPECT_EQ(1, host.Get(Logic::kLatitudeID).activeRow);
    EXPECT_EQ(0, host.Get(Logic::kLongitudeID).activeRow);
    // Initialize has already written its defaults to the record; no OnOK is needed for that.
    EXPECT_EQ(fSecond, record.latitudeColumn);
    EXPECT_EQ(fFirst, record.longitudeColumn);
    EXPECT_EQ(fSecond->GetFullName(), record.valueColumnName);
    EXPECT_EQ(1, host.Get(Logic::kValueColumnID).activeRow);
    EXPECT_FALSE(host.Get(Logic::kValueColumnID).enabled);
    // Three points fill three rows, the first one active, and the rest are hidden. As they all
    // fit, the scroll bar is hidden too.
    EXPECT_EQ((std::vector<int>{-1, 2, 3}), host.Rows());
    EXPECT_FALSE(host.Get(Logic::kScrollBarID).visible);
    EXPECT_EQ(GetStringByKey(L"IDSX_GOOGLE_MAPS_INFO_TEXT_SELECT"), host.Get(Logic::kInfoTextID).text);
    // Row 1 is active, so the text box shows the annotation at index 0.
    EXPECT_EQ(record.annotations[0], host.Get(Logic::kAnnotationID).text);
    EXPECT_TRUE(host.Get(Logic::kOKID).enabled);
}

TEST_F(MapExportDialogLogic, TwentyFiveRowsScrollAndTheSelectionStaysWhereItWas)
{
    Walk(25);
    MapsHost host;
    SLaunchGoogleMapsDlgOptions record;
    host.logic.Initialize(host.GetPlatformWindow(), &record);
    EXPECT_TRUE(host.Get(Logic::kScrollBarID).visible);
    // Starting at -1 keeps an output that was not written from passing for the expected minimum of
    // 0.
    int min = -1, max = -1, page = -1;
    OSGetScrollRange(host.GetPlatformWindow(), Logic::kScrollBarID, &min, &max, &page);
    EXPECT_EQ(0, min);
    // The range is inclusive: 25 rows run from 0 to 24.
    EXPECT_EQ(24, max);
    EXPECT_EQ(10, page);
    host.UserClick(Logic::kFirstRowID + 2);
    host.UserType(Logic::kAnnotationID, L"third");
    // 15 is the last useful top row, 24 - 10 + 1, and brings numbers 16 to 25 into view.
    host.UserScroll(Logic::kScrollBarID, 15);
    EXPECT_EQ(15, host.logic.GetTopRow());
    EXPECT_EQ(25, host.Rows().back());
    for (int row : host.Rows())
        EXPECT_GT(row, 0) << "no row active while the selection is out of view";
    EXPECT_TRUE(host.Get(Logic::kOKID).enabled);
    // The text still belongs to data row 2, the selected one, though that row has scrolled out of
    // view.
    EXPECT_EQ(cppstring(L"third"), host.Get(Logic::kAnnotationID).text);
    host.UserClick(Logic::kFirstRowID + 9);
    // A click selects top row plus clicked row, here 15 + 9 = 24.
    EXPECT_EQ(24, host.logic.GetSelectedRow());
    EXPECT_TRUE(host.logic.OnOK());
    // The typed text stayed with index 2 although the selection has moved on to 24.
    EXPECT_EQ(cppstring(L"third"), record.annotations[2]);
}
}   // namespace map_export_dialog_logic
