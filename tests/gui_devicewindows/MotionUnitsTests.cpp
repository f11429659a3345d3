// A motion run shown in the distance unit a person picks: the USB motion
// detector's run collected by Experiment › Collect, a linear fit dragged over
// a stretch of its velocity and a tangent on its position made through the
// canvas and the Analyze menu; then other units chosen in the detector's
// window (its sensor button's menu) and in Experiment › Change Units.  Each
// box shows the numbers of the units it names, the graphs of position,
// velocity and acceleration keep showing their runs (before a run, the same
// stretch of each quantity), and the offset dialog speaks the chosen unit.
#include "tests/gui_devicewindows/DeviceWindowSupport.h"
#include "tests/gui_devicewindows/SensorSiteMenuSupport.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperPointsTangent.h"
#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSetOffsetDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pages/GPage.h"
#include "core/resources/GUnitConversions.h"
#include "core/sources/GFunctionModel.h"
#include "core/windows/GMBLPellquinInterface.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/windows/LXMBLPellquinInterfaceWindowDlg.h"
#include "gui/windows/LXSingleChannelInterfaceWindow.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolWindowTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace motion_units
{
typedef LXSingleChannelInterfaceWindow Dlg;

// A cart swinging about 1.2 m by 0.4 m every 10 s.
const DeviceWindowCase kUnitsDetector = {
    "MotionDetector", 4, kStdTypeSourceMBLPellquin, "/dev/usb/units-motion",
    &typeid(GMBLPellquinInterface), &typeid(LXMBLPellquinInterfaceWindowDlg), 262, 172, {}, "ZuvMotion.html",
    {1.2, 0.4, 10.0}};

constexpr double kMetresPerFoot = 0.3048;

guint32 Now() { return guint32(g_get_monotonic_time() / 1000); }

// The number after the prefix at the start of the line, and the text after it.
bool NumberAfter(const cppstring& line, const cppstring& prefix, double* value, cppstring* rest)
{
    const size_t at = line.find(prefix);
    if (at == cppstring::npos)
        return false;
    const wchar_t* start = line.c_str() + at + prefix.size();
    wchar_t* end = nullptr;
    *value = std::wcstod(start, &end);
    if (end == start)
        return false;
    *rest = cppstring(end);
    return true;
}

// What a box or graph shows at one moment.
struct Shown
{
    double slope = NAN;        // the fit's slope as its box writes it
    cppstring slopeUnits;      // the text after it
    double intercept = NAN;
    cppstring interceptUnits;
    double tangent = NAN;      // the position's slope in the tangent box
    cppstring tangentUnits;
};

class MotionUnits : public DeviceWindowTest
{
protected:
    ~MotionUnits() override
    {
        SetNextDialogViewScript(nullptr);
        SetDataCollectionDialogEditor(nullptr);
    }

    // File › New connects the detector; Experiment › Data Collection Setup
    // makes a run of 5 s at 20 samples a second; Experiment › Collect runs
    // it to its end on the held clock.
    void CollectARun()
    {
        StartUp();
        ASSERT_NE(Sensor(), nullptr);
        ASSERT_NO_FATAL_FAILURE(RunToItsEnd());
    }
    // Experiment › Data Collection Setup and Collect, the run to its end.
    void RunToItsEnd()
    {
        SetDataCollectionDialogEditor([](GCollectionRecord* record) { SetTimedRun(*record, 0.05, 5.0); });
        {
            ScriptedDialogs dialogs({-5});
            Choose("EXPR", "xCfg");
        }
        SetDataCollectionDialogEditor(nullptr);
        Coordinator()->StopAllLiveReadouts();
        fClock->HoldWorkers();
        // The clock moved by every sleep so far, more of them on a busy
        // machine; the run starts a whole swing after the plug, so that the
        // cart is where the fit and tangent below expect it.
        const int64_t swingMs = int64_t(GetParam().sine[2] * 1000.0);
        const int64_t sincePlug = WorkerPacedClock::NowMs() - kDeviceWindowPlugMs;
        DravioSim_AdvanceClock(uint32_t(swingMs - sincePlug % swingMs));
        const int64_t start = WorkerPacedClock::NowMs();
        ASSERT_EQ((start - kDeviceWindowPlugMs) % swingMs, 0);
        Choose("EXPR", "Coll");
        ASSERT_TRUE(Coordinator()->GetCollectingFlag());
        ASSERT_TRUE(fClock->RunWorkersUntil(start + 5500));
        for (int tick = 0; tick < 10 && Coordinator()->GetCollectingFlag(); ++tick)
        {
            Coordinator()->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
        }
        fClock->Finish();
        ASSERT_FALSE(Coordinator()->GetCollectingFlag()) << "the run ends by itself";
        fClock->Restart();
        DeliverAllPendingMessages();
        // The readouts off, so that the document holds still.
        if (Coordinator()->GetLiveReadoutsEnabled())
            Choose("EXPR", "Read");
        ASSERT_FALSE(Coordinator()->GetLiveReadoutsEnabled());
        ASSERT_GE(Column(L"Position")->GetCellCount(), 90u);

        fPage = Brain()->GetActivePage();
        fPage->Show();
        ASSERT_TRUE(Until([] { return GetPendingInvalidationCount() == 0; })) << "the page was not drawn";
    }
    // The toolkit runs, the test clock moving on (the page's redraw and the
    // double-click window follow it), until the look holds.
    static bool Until(const std::function<bool()>& done)
    {
        return RunToolkitUntil([&done] {
            OSSleepMilliseconds(10);
            return done();
        });
    }
    bool Redrawn() const { return Until([] { return GetPendingInvalidationCount() == 0; }); }
    static GColumn* Column(const wchar_t* name)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? latest->FindColumnByName(name) : nullptr;
    }
    // The page's graph that plots the latest run's column of that name.
    GUIGraph2D* GraphOf(const wchar_t* name) const
    {
        GColumn* column = Column(name);
        for (uint32_t id : fPage->GetDescendantIDsOfType(kStdTypePageGraphCartesian))
            if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
                if (column != nullptr && graph->IsYPlotted(column->GetID()))
                    return graph;
        return nullptr;
    }
    GXDevicePoint At(GUIGraph2D* graph, double x) const
    {
        const double y = (graph->yAxis.min + graph->yAxis.max) / 2.0;
        return PagePointToCanvasPixel(fPage, graph->PointToPage(graph->DataPointToPixel(GRealPoint(x, y), false)));
    }
    LXPage* Canvas() const { return fPage->GetCanvas(); }
    void Press(const GXDevicePoint& at)
    {
        SendButton(*Canvas(), GDK_BUTTON_PRESS, at.x, at.y, 1, 0, Now());
        ASSERT_TRUE(Until([this] { return !IsClickPending(fPage); })) << "the press was not delivered";
    }
    void Release(const GXDevicePoint& at)
    {
        SendButton(*Canvas(), GDK_BUTTON_RELEASE, at.x, at.y, 1, GDK_BUTTON1_MASK, Now());
        DrainEvents();
    }
    // A drag over the graph from one time to another.
    void DragOver(GUIGraph2D* graph, double from, double to)
    {
        Press(At(graph, from));
        SendMotion(*Canvas(), At(graph, (from + to) / 2).x, At(graph, from).y, GDK_BUTTON1_MASK, Now());
        SendMotion(*Canvas(), At(graph, to).x, At(graph, to).y, GDK_BUTTON1_MASK, Now());
        Release(At(graph, to));
    }
    // Linear Fit on 3.0 to 4.5 s of velocity, and the tangent of the position
    // examined at 2 s, as the person makes them.
    void FitAndTangent()
    {
        GUIGraph2D* velocity = GraphOf(L"Velocity");
        ASSERT_NE(velocity, nullptr);
        DragOver(velocity, 3.0, 4.5);
        ASSERT_TRUE(velocity->hasSelection);
        ChooseMenuItem(fMenus, "ANLZ", "LnFt");
        ASSERT_EQ(velocity->GetSubordinateObjects(kStdTypePageHelperDataCurveFit).size(), 1u);

        GUIGraph2D* position = GraphOf(L"Position");
        ASSERT_NE(position, nullptr);
        Press(At(position, 2.0));
        Release(At(position, 2.0));
        ASSERT_TRUE(position->IsSelected());
        ChooseMenuItem(fMenus, "ANLZ", "TgTg");
        ASSERT_TRUE(position->showTangent);
        SendMotion(*Canvas(), At(position, 2.0).x, At(position, 2.0).y, 0, Now());
        DrainEvents();
        DeliverAllPendingMessages();
        ASSERT_TRUE(Redrawn());
    }
    // The texts of the boxes and the ranges of the graphs now.
    Shown Look()
    {
        DeliverAllPendingMessages();
        DrainEvents();
        DeliverAllPendingMessages();
        Shown shown;
        GUIGraph2D* velocity = GraphOf(L"Velocity");
        GUIGraph2D* position = GraphOf(L"Position");
        if (velocity == nullptr || position == nullptr)
        {
            ADD_FAILURE() << "a graph of the run went";
            return shown;
        }
        const std::vector<GUIObject*> fits = velocity->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
        const std::vector<GUIObject*> tangents = position->GetSubordinateObjects(kStdTypePageHelperPointsTangent);
        if (fits.size() != 1 || tangents.size() != 1)
        {
            ADD_FAILURE() << "a box went";
            return shown;
        }
        for (const cppstring& line : dynamic_cast<GUIHelper*>(fits[0])->GetDisplayLines())
        {
            NumberAfter(line, S(L"IDSX_LINEAR_TAG_NAME1") + L": ", &shown.slope, &shown.slopeUnits);
            NumberAfter(line, S(L"IDSX_LINEAR_TAG_NAME2") + L": ", &shown.intercept, &shown.interceptUnits);
        }
        for (const cppstring& line : dynamic_cast<GUIHelper*>(tangents[0])->GetDisplayLines())
            if (line.find(Column(L"Position")->GetName()) == 0)
                NumberAfter(line, S(L"IDSX_SLOPE"), &shown.tangent, &shown.tangentUnits);
        return shown;
    }
    // The fit's slope as its model holds it now.
    double ModelSlope() const
    {
        GUIGraph2D* velocity = GraphOf(L"Velocity");
        const std::vector<GUIObject*> fits = velocity->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
        auto* fit = fits.size() == 1 ? dynamic_cast<GUIHelperDataCurveFit*>(fits[0]) : nullptr;
        GFunctionModel* model = fit != nullptr ? fit->GetFunctionModel() : nullptr;
        return model != nullptr && !model->coefficients.empty() ? model->coefficients[0] : NAN;
    }
    // The detector's window › its sensor button › the unit's item.
    void ChooseInWindow(const cppstring& units)
    {
        ShowAll();
        ASSERT_TRUE(WaitUntilDrawn(*Toolkit())) << "the window was not shown";
        const cppstring item = GetDisplayedNameFromRealName(Sensor()->sensorRecord.UnitConversionFamily, units);
        ASSERT_TRUE(ChooseSensorSiteMenuText(dynamic_cast<LXWidgetSensorSiteButton*>(Control(Dlg::kSensorSiteID)),
                                             fMenus, item, [](LXDialog&) { FAIL() << "no dialog is asked for"; }))
            << ConvertWideToUTF8(item);
        ASSERT_EQ(Sensor()->GetUnits(), units);
    }
    // Experiment › Change Units › the detector › the unit.
    void ChooseInMenu(const cppstring& units)
    {
        const std::vector<cppstring> choices = Sensor()->GetDisplayUnitChoices();
        const auto found = std::find(choices.begin(), choices.end(), units);
        ASSERT_NE(found, choices.end());
        ChooseMenuItem(fMenus, "EXPR", "CUni0_" + std::to_string(found - choices.begin()));
        DrainEvents();
        ASSERT_EQ(Sensor()->GetUnits(), units);
    }
    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }
    // Number and unit of each box, and each graph's range, as the units of
    // the moment give them: the values of the first look times the factor.
    void ExpectShownIn(const Shown& metres, double factor, const cppstring& units, const char* when)
    {
        SCOPED_TRACE(when);
        const Shown now = Look();
        const cppstring perSecond = units + L"/s";
        EXPECT_EQ(Column(L"Velocity")->GetUnits(), perSecond);
        EXPECT_EQ(Column(L"Acceleration")->GetUnits(), units + L"/s²");
        // The box's number is its model's at this moment, in the units it names.
        EXPECT_NEAR(now.slope, ModelSlope(), std::fabs(ModelSlope()) * 2e-3);
        EXPECT_NEAR(now.slope, metres.slope * factor, std::fabs(metres.slope * factor) * 2e-3);
        EXPECT_EQ(now.slopeUnits, L" " + perSecond + L"/s");
        EXPECT_NEAR(now.intercept, metres.intercept * factor, std::fabs(metres.intercept * factor) * 2e-3);
        EXPECT_EQ(now.interceptUnits, L" " + perSecond);
        EXPECT_NEAR(now.tangent, metres.tangent * factor, std::fabs(metres.tangent * factor) * 2e-2);
        EXPECT_EQ(now.tangentUnits, L" " + perSecond);
        // Each graph shows its run: inside its range, and not lying flat.
        for (const wchar_t* name : {L"Position", L"Velocity", L"Acceleration"})
            ExpectGraphShowsTheRun(name);
    }
    void ExpectGraphShowsTheRun(const wchar_t* name) const
    {
        SCOPED_TRACE(ConvertWideToUTF8(name));
        GUIGraph2D* graph = GraphOf(name);
        ASSERT_NE(graph, nullptr);
        double low = INFINITY, high = -INFINITY;
        for (const GCell& cell : Column(name)->GetCells())
            if (std::isfinite(cell.value))
            {
                low = std::min(low, cell.value);
                high = std::max(high, cell.value);
            }
        ASSERT_LT(low, high);
        EXPECT_LE(graph->yAxis.min, low);
        EXPECT_GE(graph->yAxis.max, high);
        EXPECT_GE(high - low, 0.2 * (graph->yAxis.max - graph->yAxis.min))
            << graph->yAxis.min << " to " << graph->yAxis.max;
    }
    // The graph's value axis now, against the one given times the factor.
    void ExpectRange(const wchar_t* name, double low, double high, double factor) const
    {
        GUIGraph2D* graph = GraphOf(name);
        ASSERT_NE(graph, nullptr) << ConvertWideToUTF8(name);
        EXPECT_NEAR(graph->yAxis.min, low * factor, 1e-9 * std::fabs(high * factor)) << ConvertWideToUTF8(name);
        EXPECT_NEAR(graph->yAxis.max, high * factor, 1e-9 * std::fabs(high * factor)) << ConvertWideToUTF8(name);
    }

    GPage* fPage = nullptr;
};

TEST_P(MotionUnits, TheFitTangentAndGraphsFollowEachUnitChosenInTheWindowAndTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(CollectARun());
    ASSERT_NO_FATAL_FAILURE(FitAndTangent());
    const cppstring metres = S(L"IDSX_SENSORMAP_UNITS_METERS");
    const Shown inMetres = Look();
    ASSERT_TRUE(std::isfinite(inMetres.slope) && std::fabs(inMetres.slope) > 0.01) << inMetres.slope;
    ASSERT_TRUE(std::isfinite(inMetres.tangent) && std::fabs(inMetres.tangent) > 0.01) << inMetres.tangent;
    EXPECT_EQ(inMetres.slopeUnits, L" m/s/s");
    EXPECT_EQ(inMetres.tangentUnits, L" m/s");

    ASSERT_NO_FATAL_FAILURE(ChooseInWindow(L"mm"));
    ExpectShownIn(inMetres, 1000.0, L"mm", "millimetres from the window");
    ASSERT_NO_FATAL_FAILURE(ChooseInMenu(S(L"IDSX_SENSORMAP_UNITS_FEET")));
    ExpectShownIn(inMetres, 1.0 / kMetresPerFoot, S(L"IDSX_SENSORMAP_UNITS_FEET"), "feet from the menu");
    ASSERT_NO_FATAL_FAILURE(ChooseInMenu(metres));
    ExpectShownIn(inMetres, 1.0, metres, "metres again from the menu");
}

// A stored run beside the latest: each unit change, out of millimetres too,
// gives the graphs of velocity and acceleration the latest run's stretch.
TEST_P(MotionUnits, WithAStoredRunTheGraphsFollowEachUnitChange)
{
    ASSERT_NO_FATAL_FAILURE(CollectARun());
    Choose("EXPR", "SvRn");
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd());
    ASSERT_EQ(Brain()->GetDataWorld()->GetVisibleDataSetIDs().size(), 2u) << "a stored run and the latest";
    const auto expectShown = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const wchar_t* name : {L"Position", L"Velocity", L"Acceleration"})
            ExpectGraphShowsTheRun(name);
    };
    expectShown("metres");
    ASSERT_NO_FATAL_FAILURE(ChooseInMenu(L"mm"));
    expectShown("millimetres");
    ASSERT_NO_FATAL_FAILURE(ChooseInMenu(S(L"IDSX_SENSORMAP_UNITS_METERS")));
    expectShown("metres from millimetres");
    ASSERT_NO_FATAL_FAILURE(ChooseInWindow(L"cm"));
    ASSERT_NO_FATAL_FAILURE(ChooseInWindow(S(L"IDSX_SENSORMAP_UNITS_FEET")));
    expectShown("feet from centimetres");
}

// Before any run the graphs show the detector's ranges; each unit shows the
// same stretch of each quantity.
TEST_P(MotionUnits, BeforeARunTheGraphsKeepShowingTheSameStretchInEachUnit)
{
    StartUp();
    ASSERT_NE(Sensor(), nullptr);
    Choose("EXPR", "Read");
    fPage = Brain()->GetActivePage();
    fPage->Show();
    ASSERT_TRUE(Redrawn());
    struct Range
    {
        const wchar_t* name;
        double low, high;
    };
    std::vector<Range> ranges;
    for (const wchar_t* name : {L"Position", L"Velocity", L"Acceleration"})
    {
        GUIGraph2D* graph = GraphOf(name);
        ASSERT_NE(graph, nullptr) << ConvertWideToUTF8(name);
        ranges.push_back({name, graph->yAxis.min, graph->yAxis.max});
    }
    const auto expectAll = [&](double factor, const char* when) {
        SCOPED_TRACE(when);
        for (const Range& range : ranges)
            ExpectRange(range.name, range.low, range.high, factor);
    };
    ASSERT_NO_FATAL_FAILURE(ChooseInWindow(L"mm"));
    expectAll(1000.0, "millimetres");
    ASSERT_NO_FATAL_FAILURE(ChooseInMenu(S(L"IDSX_SENSORMAP_UNITS_FEET")));
    expectAll(1.0 / kMetresPerFoot, "feet");
    ASSERT_NO_FATAL_FAILURE(ChooseInMenu(S(L"IDSX_SENSORMAP_UNITS_METERS")));
    expectAll(1.0, "metres");
}

TEST_P(MotionUnits, TheOffsetDialogShowsAndTakesTheOffsetInTheChosenUnit)
{
    ASSERT_NO_FATAL_FAILURE(CollectARun());
    ASSERT_NO_FATAL_FAILURE(ChooseInWindow(L"mm"));
    auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(Control(Dlg::kSensorSiteID));
    std::string shown, units;
    auto offsetTo = [&](const char* typed) {
        return [&shown, &units, typed](LXDialog& view) {
            auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(GSetOffsetDlg::kOffsetEditID));
            ASSERT_NE(entry, nullptr);
            shown = entry->get_text();
            units = dynamic_cast<Gtk::Label*>(view.GetControl(GSetOffsetDlg::kUnitsLabelID))->get_text();
            entry->set_text(typed);
            dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl))->clicked();
        };
    };
    ASSERT_TRUE(ChooseSensorSiteMenuItem(site, fMenus, L"IDSX_SENSOR_MENU_MD_SET_OFFSET", offsetTo("250")));
    EXPECT_EQ(shown, "0");
    EXPECT_EQ(units, "mm");
    EXPECT_NEAR(Sensor()->channelOffset, 0.25, 1e-12) << "the sensor keeps its offset in metres";

    ASSERT_TRUE(ChooseSensorSiteMenuItem(site, fMenus, L"IDSX_SENSOR_MENU_MD_SET_OFFSET", offsetTo("250")));
    EXPECT_EQ(shown, "250") << "the offset kept, in millimetres";

    // Feet and metres as before.
    ASSERT_NO_FATAL_FAILURE(ChooseInWindow(S(L"IDSX_SENSORMAP_UNITS_FEET")));
    ASSERT_TRUE(ChooseSensorSiteMenuItem(site, fMenus, L"IDSX_SENSOR_MENU_MD_SET_OFFSET", offsetTo("1")));
    EXPECT_EQ(ConvertUTF8ToWide(units), S(L"IDSX_SENSORMAP_UNITS_FEET"));
    EXPECT_NEAR(std::stod(shown), 0.25 / kMetresPerFoot, 1e-3);
    EXPECT_NEAR(Sensor()->channelOffset, kMetresPerFoot, 1e-12);
    ASSERT_NO_FATAL_FAILURE(ChooseInWindow(S(L"IDSX_SENSORMAP_UNITS_METERS")));
    ASSERT_TRUE(ChooseSensorSiteMenuItem(site, fMenus, L"IDSX_SENSOR_MENU_MD_SET_OFFSET", offsetTo("0.5")));
    EXPECT_EQ(ConvertUTF8ToWide(units), S(L"IDSX_SENSORMAP_UNITS_METERS"));
    EXPECT_NEAR(std::stod(shown), kMetresPerFoot, 1e-9);
    EXPECT_NEAR(Sensor()->channelOffset, 0.5, 1e-12);
}

std::string UnitsCaseName(const ::testing::TestParamInfo<DeviceWindowCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Devices, MotionUnits, ::testing::Values(kUnitsDetector), UnitsCaseName);
}   // namespace motion_units
