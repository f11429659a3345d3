// The gauge options dialog's logic on a headless host laid out as its view:
// the column, the checks and the two ends of the dial.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGaugeOptionsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIGauge.h"
#include "gui/dialogs/LXGaugeOptionsDlg.h"
#include "core/pages/GOptionDialogs.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using GaugeIds = GGaugeOptionsDlg;

class GaugeDialog : public testing::Test
{
protected:
    GaugeDialog()
    {
        fHost.Add(GaugeIds::kColumnID, Kind::kCombo);
        fHost.Add(GaugeIds::kHideColumnNameID, Kind::kTriState, L"Hide Column _Name");
        fHost.Add(GaugeIds::kAutoscaleID, Kind::kTriState, L"_Autoscale");
        fHost.Add(GaugeIds::kLeftID, Kind::kEntry);
        fHost.Add(GaugeIds::kRightID, Kind::kEntry);
        fHost.Add(GaugeIds::kLogAxisID, Kind::kTriState, L"_Log Axis");
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        fHost.OnChange(GaugeIds::kHideColumnNameID, [this] { fLogic.OnHideColumnNameClicked(); });
        fHost.OnChange(GaugeIds::kAutoscaleID, [this] { fLogic.OnAutoscaleClicked(); });
        fHost.OnChange(GaugeIds::kLogAxisID, [this] { fLogic.OnLogAxisChanged(); });
        fHost.OnChange(GaugeIds::kLeftID, [this] { fLogic.OnLeftChanged(); });
        fHost.OnChange(GaugeIds::kRightID, [this] { fLogic.OnRightChanged(); });
        fOptions.columnNames = {L"Temperature", L"Pressure"};
        fOptions.columnName = L"Pressure";
    }
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    cppstring Text(int id) { return fHost.Get(id).text; }

    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    GGaugeOptionsDlg fLogic;
    SGUIGaugeDlgOptions fOptions;
};

TEST_F(GaugeDialog, InitializeShowsTheRecordAndHidesTheLogCheck)
{
    fOptions.hideColumnName = true;
    fOptions.min = -5;
    fOptions.max = 2.5;
    Open();
    EXPECT_EQ((std::vector<cppstring>{L"Temperature", L"Pressure"}), fHost.Get(GaugeIds::kColumnID).items);
    EXPECT_EQ(1, fHost.Get(GaugeIds::kColumnID).activeRow);
    EXPECT_TRUE(fHost.Get(GaugeIds::kHideColumnNameID).active);
    EXPECT_FALSE(fHost.Get(GaugeIds::kAutoscaleID).active);
    EXPECT_FALSE(fHost.Get(GaugeIds::kLogAxisID).visible);
    EXPECT_EQ(L"-5", Text(GaugeIds::kLeftID));
    EXPECT_EQ(L"2.5", Text(GaugeIds::kRightID));
    ScriptedDialogs dialogs;
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(L"Pressure", fOptions.columnName);
    EXPECT_TRUE(fOptions.applyColumn);
}

TEST_F(GaugeDialog, TheEndsAreCheckedOnOK)
{
    struct Case
    {
        const wchar_t* left;
        const wchar_t* right;
        bool log, applyLog;
        const wchar_t* refusal;   // null: accepted
        int focus;
    };
    const Case cases[] = {
        {L"50", L"50", false, true, L"IDSX_WARNING_BADLEFTRIGHT", GaugeIds::kLeftID},
        {L"50", L"50.0000000000001", false, true, L"IDSX_WARNING_BADLEFTRIGHT", GaugeIds::kLeftID},
        {L"0", L"0", false, true, L"IDSX_WARNING_BADLEFTRIGHT", GaugeIds::kLeftID},
        {L"0", L"0.000000001", false, true, L"IDSX_WARNING_BADLEFTRIGHT", GaugeIds::kLeftID},
        {L"0", L"0.0001", false, true, nullptr, 0},
        {L"100", L"0", false, true, nullptr, 0},
        {L"5x", L"10", false, true, L"IDSX_WARNING_INVALIDMIN", GaugeIds::kLeftID},
        {L"", L"10", false, true, L"IDSX_WARNING_INVALIDMIN", GaugeIds::kLeftID},
        {L"1", L"", false, true, L"IDSX_WARNING_INVALIDMAX", GaugeIds::kRightID},
        {L"1", L"inf", false, true, L"IDSX_WARNING_INVALIDMAX", GaugeIds::kRightID},
        {L"0.5", L"10", true, true, L"IDSX_WARNING_BAD_LOG_VALUE_LEFT", GaugeIds::kLeftID},
        {L"1", L"10", true, true, nullptr, 0},
        {L"2", L"0.9", true, true, L"IDSX_WARNING_BAD_LOG_VALUE_RIGHT", GaugeIds::kRightID},
        {L"0.5", L"10", true, false, nullptr, 0},   // the log setting mixed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(cppstring(c.left) + L" / " + c.right + (c.log ? L" log" : L"")));
        HeadlessDialog::Control& left = fHost.Get(GaugeIds::kLeftID);
        left.text.clear();
        fOptions.log = c.log;
        fOptions.applyLog = c.applyLog;
        fOptions.applyMin = fOptions.applyMax = true;
        Open();
        fHost.focused = 0;
        fHost.UserType(GaugeIds::kLeftID, c.left);
        fHost.UserType(GaugeIds::kRightID, c.right);
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.refusal == nullptr, fLogic.OnOK());
        if (c.refusal == nullptr)
        {
            EXPECT_TRUE(dialogs.Shown().empty());
            EXPECT_EQ(ConvertStringToReal(c.left), fOptions.min);
            EXPECT_EQ(ConvertStringToReal(c.right), fOptions.max);
        }
        else
        {
            ASSERT_EQ(1u, dialogs.Shown().size());
            EXPECT_EQ(S(c.refusal), dialogs.Shown()[0].text);
            EXPECT_EQ(c.focus, fHost.focused);
        }
    }
}

// A number shown with 12 digits is not read back unless the person edits it.
TEST_F(GaugeDialog, AnUntouchedEntryKeepsTheStoredNumberExactly)
{
    struct Case
    {
        int edited;            // 0: none
        const wchar_t* typed;
        double left, right;    // expected
    };
    const double third = 1.0 / 3.0;
    const Case cases[] = {
        {0, nullptr, third, 2 * third},
        {GaugeIds::kLeftID, L"0.25", 0.25, 2 * third},
        {GaugeIds::kRightID, L"0.25", third, 0.25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edited);
        fOptions.min = third;
        fOptions.max = 2 * third;
        Open();
        EXPECT_EQ(L"0.333333333333", Text(GaugeIds::kLeftID));
        if (c.edited != 0)
            fHost.UserType(c.edited, c.typed);
        ScriptedDialogs dialogs;
        ASSERT_TRUE(fLogic.OnOK());
        EXPECT_EQ(c.left, fOptions.min);
        EXPECT_EQ(c.right, fOptions.max);
    }
}

TEST_F(GaugeDialog, MixedValuesStayMixedUntilThePersonSetsThem)
{
    fOptions.applyColumn = false;
    fOptions.applyMin = false;
    fOptions.applyMax = false;
    fOptions.applyAutoscale = false;
    fOptions.applyHideColumnName = false;
    fOptions.min = 7;
    Open();
    EXPECT_EQ(-1, fHost.Get(GaugeIds::kColumnID).activeRow);
    EXPECT_EQ(L"", Text(GaugeIds::kLeftID));
    EXPECT_FALSE(fHost.Get(GaugeIds::kAutoscaleID).determinate);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK()) << "empty mixed entries are not read";
    EXPECT_FALSE(fOptions.applyColumn);
    EXPECT_FALSE(fOptions.applyMin);
    EXPECT_FALSE(fOptions.applyMax);
    EXPECT_FALSE(fOptions.applyAutoscale);
    EXPECT_EQ(7, fOptions.min);

    // Typing and clicking decide them for every gauge.
    fHost.UserType(GaugeIds::kRightID, L"5");
    fHost.UserClick(GaugeIds::kAutoscaleID);
    fHost.UserSelectRow(GaugeIds::kColumnID, 0);
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyMax);
    EXPECT_EQ(5, fOptions.max);
    EXPECT_FALSE(fOptions.applyMin);
    EXPECT_TRUE(fOptions.applyAutoscale);
    EXPECT_TRUE(fOptions.applyColumn);
    EXPECT_EQ(L"Temperature", fOptions.columnName);
}

TEST_F(GaugeDialog, ARefusedOKKeepsWhatItReadAndTheLogDialBringsBackItsRange)
{
    Open();
    fHost.UserClick(GaugeIds::kHideColumnNameID);
    fHost.UserType(GaugeIds::kLeftID, L"3");
    fHost.UserType(GaugeIds::kRightID, L"3");
    ScriptedDialogs dialogs;
    EXPECT_FALSE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.hideColumnName);
    EXPECT_EQ(3, fOptions.min);

    // The log dial starts from 1 to 1000000; back on linear the typed range returns.
    fHost.Get(GaugeIds::kLogAxisID).visible = true;
    fHost.UserType(GaugeIds::kRightID, L"9");
    fHost.UserClick(GaugeIds::kLogAxisID);
    EXPECT_EQ(L"1", Text(GaugeIds::kLeftID));
    EXPECT_EQ(L"1000000", Text(GaugeIds::kRightID));
    fHost.UserClick(GaugeIds::kLogAxisID);
    EXPECT_EQ(L"3", Text(GaugeIds::kLeftID));
    EXPECT_EQ(L"9", Text(GaugeIds::kRightID));
}
}   // namespace

// --- The views of the meter dialogs ---------------------------------------------------------------------------
namespace
{
// Help, Cancel and OK from left to right, OK the default.
void ExpectStandardButtons(LXDialog& view)
{
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_EQ(FindControl(view, kDialogOKControl)->gobj(), gtk_window_get_default_widget(GTK_WINDOW(view.gobj())));
}

TEST_F(GaugeDialog, TheViewPlacesItsControlsAsItsTableSays)
{
    LXGaugeOptionsDlg view(&fOptions);
    view.show();
    DrainEvents();
    EXPECT_EQ("Gauge Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(340, width);
    EXPECT_EQ(192, height);
    const PlacedControl placed[] = {{GaugeIds::kColumnID, 88, 16, 238, 28},
                                    {GaugeIds::kHideColumnNameID, 26, 54, 200, 20},
                                    {GaugeIds::kAutoscaleID, 30, 106, 134, 20},
                                    {GaugeIds::kLeftID, 76, 136, 80, 28},
                                    {GaugeIds::kRightID, 226, 136, 80, 28},
                                    {GaugeIds::kLogAxisID, 174, 106, 94, 20}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    {
        // The caption is drawn whole beside its box, not cut at the right edge.
        auto* hide = dynamic_cast<Gtk::CheckButton*>(FindControl(view, GaugeIds::kHideColumnNameID));
        ASSERT_NE(nullptr, hide);
        const Gtk::Requisition caption = hide->get_child()->size_request();
        EXPECT_LE(caption.width + 20, hide->get_allocation().get_width());
    }
    ExpectStandardButtons(view);
    EXPECT_FALSE(FindControl(view, GaugeIds::kLogAxisID)->get_visible());
    EXPECT_EQ("0", ReadText(view, GaugeIds::kLeftID));
    EXPECT_EQ("100", ReadText(view, GaugeIds::kRightID));
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

TEST_F(GaugeDialog, TheRunEndsOnlyForAnAcceptedRange)
{
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> script;
        bool result;
        double left, right;
        size_t boxes;
    };
    const Case cases[] = {
        {"0 to 5, OK",
         [](LXDialog& v) {
             Type(v, GaugeIds::kLeftID, "0");
             Type(v, GaugeIds::kRightID, "5");
             EndWithOK(v);
         },
         true, 0, 5, 0},
        {"equal ends refused, then Cancel",
         [](LXDialog& v) {
             Type(v, GaugeIds::kRightID, "0");
             EndWithOK(v);
             EXPECT_TRUE(v.get_visible());
             EXPECT_TRUE(FindControl(v, GaugeIds::kLeftID)->is_focus());
             EndWithCancel(v);
         },
         false, 0, 0, 1},
        {"Enter in the right entry",
         [](LXDialog& v) {
             Type(v, GaugeIds::kRightID, "7");
             PressReturnIn(*FindControl(v, GaugeIds::kRightID));
         },
         true, 0, 7, 0},
        {"closed by the window manager", [](LXDialog& v) { CloseByWindowManager(v); }, false, 0, 100, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SGUIGaugeDlgOptions options = fOptions;
        ScriptedDialogs dialogs;
        SetNextDialogViewScript(c.script);
        EXPECT_EQ(c.result, OSGaugeOptionsDialog(&options));
        EXPECT_EQ(c.boxes, dialogs.Shown().size());
        if (c.result)
        {
            EXPECT_EQ(c.left, options.min);
            EXPECT_EQ(c.right, options.max);
        }
    }
}
}   // namespace
