// The in-place limit edit of an axis: opening it over the edit area hit,
// and every answer of closing it, with the messages that refuse a limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/graphs/GAxis.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIObject.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/shell/LXMainWindow.h"
#include "core/platform/linux/GXEditWidgets.h"

namespace
{
testing::Environment* const gAxisEditEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));

constexpr double kNoLimit = std::numeric_limits<double>::quiet_NaN();
// Toolkit responses of the question box.
constexpr int kYes = -8;
constexpr int kNo = -9;

class AxisOwner : public GUIObject
{
public:
    AxisOwner() : GUIObject(kStdTypePageRectangle, nullptr) { SetXBounds(GRealRect(1, 1, 6, 4)); }
};

// A horizontal axis 0 to 10 whose edit areas lie over its end labels.
class AxisEditTest : public ::testing::Test
{
protected:
    AxisEditTest()
    {
        fPage = fBrain.Get()->GetActivePage();
        fPage->GetDrawingContext()->SetTransformation(GRealRect(0, 0, 8, 6), GRealRect(0, 0, 576, 432));
        axis.owner = &fOwner;
        axis.isVertical = false;
        InitializeAxisElementAreas(axis, &fAreas, L"X");
        SetLimits(0, 10);
        axis.ResizeElementAreas(GRealRect(0.5, 2, 4.5, 3), nullptr);
        fAreas[L"GXE_AxisEditMinX"].rect = GRealRect(0.5, 2.1, 1.5, 2.3);
        fAreas[L"GXE_AxisEditMaxX"].rect = GRealRect(3.5, 2.1, 4.5, 2.3);
        axis.labelHeight = 0.15;
    }
    ~AxisEditTest() override
    {
        double a = kNoLimit, b = kNoLimit;
        axis.DeactivateLocalEdit(false, a, b);
        DrainEvents();
    }

    void SetLimits(double min, double max)
    {
        axis.min = min;
        axis.max = max;
        ComputeAxisTicks(min, max, axis.ticks, axis.minorTickCount, axis.isLog, 0);
    }
    // Presses on the edit area of the target and opens the field (empty text).
    void Open(int32_t target)
    {
        const GRealRect& area = fAreas[target == kAxisHitEditMin ? L"GXE_AxisEditMinX" : L"GXE_AxisEditMaxX"].rect;
        ASSERT_TRUE(axis.XMouseDown(area.GetCenter()));
        ASSERT_EQ(axis.hitArea, target);
        ASSERT_TRUE(axis.IsPointInActiveEditArea(area.GetCenter()));
        cppstring text;
        ASSERT_TRUE(axis.ActivateLocalEdit(text));
        ASSERT_TRUE(axis.IsEditOpen());
        DrainEvents();
    }
    void Type(const cppstring& text) { axis.edit.GetWidgets()->GetEntry()->set_text(ConvertWideToUTF8(text)); }

    ScopedAppBrain fBrain;
    GPage* fPage = nullptr;
    AxisOwner fOwner;
    GXPageElement::AreaMap fAreas;
    GAxis axis;
};

struct EditCase
{
    int32_t target;
    double min, max;
    bool log;
    const wchar_t* typed;
    std::vector<int> answers;      // to the boxes shown, in order
    bool accepted;
    double newMin, newMax;         // NaN: not produced
    const wchar_t* shownKey;       // the one box shown, or null
};
}

TEST_F(AxisEditTest, OpeningShowsTheCurrentLimitOverTheEditAreaHit)
{
    Open(kAxisHitEditMin);
    EXPECT_EQ(axis.editTarget, kAxisHitEditMin);
    EXPECT_EQ(axis.edit.OSGetText(), L"0");
    EXPECT_EQ(axis.editOriginalText, L"0");
    int32_t start = -9, end = -9;
    axis.edit.OSGetSelection(start, end);   // all of it, ready to be typed over
    EXPECT_EQ(std::min(start, end), 0);
    EXPECT_EQ(std::max(start, end), 1);
    double newMin = kNoLimit, newMax = kNoLimit;
    EXPECT_FALSE(axis.DeactivateLocalEdit(true, newMin, newMax));
    EXPECT_FALSE(axis.IsEditOpen());

    SetLimits(0, 12.3456789);
    Open(kAxisHitEditMax);
    EXPECT_EQ(axis.edit.OSGetText(), L"12.35");   // four significant figures
    // The field sits over the top of the max area, one label high.
    Gtk::Entry* entry = axis.edit.GetWidgets()->GetEntry();
    int width = 0, height = 0;
    entry->get_size_request(width, height);
    EXPECT_EQ(width, 72);
    EXPECT_NEAR(height, 0.15 * 72, 1.0);

    // A typed character that opened the field stays as the text.
    axis.DeactivateLocalEdit(false, newMin, newMax);
    axis.XMouseDown(fAreas[L"GXE_AxisEditMinX"].rect.GetCenter());
    cppstring typed = L"7";
    ASSERT_TRUE(axis.ActivateLocalEdit(typed));
    EXPECT_EQ(axis.edit.OSGetText(), L"7");
    EXPECT_EQ(axis.editOriginalText, L"7");
    // The caret after it, nothing selected: the next key adds to it.
    DrainEvents();
    start = end = -9;
    axis.edit.OSGetSelection(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
}

TEST_F(AxisEditTest, ClosingTheEditAcceptsOrRefusesTheTypedLimit)
{
    const EditCase cases[] = {
        {kAxisHitEditMin, 0, 10, false, L"2", {}, true, 2, kNoLimit, nullptr},
        {kAxisHitEditMax, 0, 10, false, L"25.5", {}, true, kNoLimit, 25.5, nullptr},
        // Equal limits are refused at either end: the axis never gets zero width.
        {kAxisHitEditMin, 0, 10, false, L"10", {}, false, kNoLimit, kNoLimit, L"IDSX_BAD_AXISMINMAX"},
        {kAxisHitEditMax, 0, 10, false, L"0", {}, false, kNoLimit, kNoLimit, L"IDSX_BAD_AXISMINMAX"},
        {kAxisHitEditMax, 10, 0, false, L"10", {}, false, kNoLimit, kNoLimit, L"IDSX_BAD_AXISMINMAX"},
        // Turning the axis over is asked first.
        {kAxisHitEditMin, 0, 10, false, L"12", {kYes}, true, 12, kNoLimit, L"IDSX_WARNING_AXISMINMAX"},
        {kAxisHitEditMin, 0, 10, false, L"12", {kNo}, false, kNoLimit, kNoLimit, L"IDSX_WARNING_AXISMINMAX"},
        {kAxisHitEditMax, 0, 10, false, L"-5", {kYes}, true, kNoLimit, -5, L"IDSX_WARNING_AXISMINMAX"},
        {kAxisHitEditMax, 0, 10, false, L"-5", {kNo}, false, kNoLimit, kNoLimit, L"IDSX_WARNING_AXISMINMAX"},
        // An axis that is already reversed asks nothing.
        {kAxisHitEditMin, 10, 0, false, L"-3", {}, true, -3, kNoLimit, nullptr},
        {kAxisHitEditMax, 10, 0, false, L"20", {}, true, kNoLimit, 20, nullptr},
        // Logarithmic limits must be positive.
        {kAxisHitEditMin, 1, 100, true, L"0", {}, false, kNoLimit, kNoLimit, L"IDSX_BAD_LOGAXISMINMAX"},
        {kAxisHitEditMax, 1, 100, true, L"-1", {}, false, kNoLimit, kNoLimit, L"IDSX_BAD_LOGAXISMINMAX"},
        {kAxisHitEditMin, 1, 100, true, L"0.01", {}, true, 0.01, kNoLimit, nullptr},
        // Text that is not a number is ignored without a word.
        {kAxisHitEditMin, 0, 10, false, L"abc", {}, false, kNoLimit, kNoLimit, nullptr},
        {kAxisHitEditMax, 0, 10, false, L"", {}, false, kNoLimit, kNoLimit, nullptr},
    };
    for (const EditCase& c : cases)
    {
        axis.isLog = c.log;
        SetLimits(c.min, c.max);
        Open(c.target);
        Type(c.typed);
        ScriptedDialogs dialogs(c.answers);
        double newMin = kNoLimit, newMax = kNoLimit;
        const bool accepted = axis.DeactivateLocalEdit(true, newMin, newMax);
        const std::string what = ConvertWideToUTF8(cppstring(c.typed)) + (c.target == kAxisHitEditMin ? " as min" : " as max");
        EXPECT_EQ(accepted, c.accepted) << what;
        EXPECT_FALSE(axis.IsEditOpen()) << what;
        if (std::isnan(c.newMin))
            EXPECT_TRUE(std::isnan(newMin)) << what;
        else
            EXPECT_DOUBLE_EQ(newMin, c.newMin) << what;
        if (std::isnan(c.newMax))
            EXPECT_TRUE(std::isnan(newMax)) << what;
        else
            EXPECT_DOUBLE_EQ(newMax, c.newMax) << what;
        if (c.shownKey == nullptr)
            EXPECT_TRUE(dialogs.Shown().empty()) << what;
        else
        {
            ASSERT_EQ(dialogs.Shown().size(), 1u) << what;
            EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(c.shownKey)) << what;
        }
        // The limits themselves are the owner's to change.
        EXPECT_DOUBLE_EQ(axis.min, c.min);
    }
}

TEST_F(AxisEditTest, EscapeOrAnUnchangedTextChangesNothingAndAClosedFieldAcceptsNothing)
{
    ScriptedDialogs dialogs;
    double newMin = kNoLimit, newMax = kNoLimit;
    EXPECT_FALSE(axis.DeactivateLocalEdit(true, newMin, newMax));

    Open(kAxisHitEditMax);
    Type(L"3");
    EXPECT_FALSE(axis.DeactivateLocalEdit(false, newMin, newMax));
    EXPECT_FALSE(axis.IsEditOpen());

    // Unchanged, even with Return, and even on a logarithmic axis whose
    // shown limit would be refused.
    axis.isLog = true;
    SetLimits(0, 100);
    Open(kAxisHitEditMin);
    EXPECT_FALSE(axis.DeactivateLocalEdit(true, newMin, newMax));
    EXPECT_TRUE(std::isnan(newMin) && std::isnan(newMax));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(AxisEditTest, ATextColumnTakesRowNamesAndRefusesUnknownOnes)
{
    GDataWorld* world = fBrain.Get()->GetDataWorld();
    GDataSet* dataSet = new GDataSet(world);
    world->AppendChild(dataSet);
    GColumn* column = new GColumn(dataSet);
    dataSet->AppendChild(column);
    for (const wchar_t* text : {L"Mon", L"Tue", L"Wed"})
        column->AppendText(text);
    axis.columnIDs = {column->GetID()};
    SetLimits(0, 5);

    Open(kAxisHitEditMax);
    Type(L"Wed");
    {
        ScriptedDialogs dialogs;
        double newMin = kNoLimit, newMax = kNoLimit;
        EXPECT_TRUE(axis.DeactivateLocalEdit(true, newMin, newMax));
        EXPECT_DOUBLE_EQ(newMax, 3.0);   // rows are plotted at their 1-based numbers
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    Open(kAxisHitEditMax);
    Type(L"Sunday");
    {
        ScriptedDialogs dialogs;
        double newMin = kNoLimit, newMax = kNoLimit;
        EXPECT_FALSE(axis.DeactivateLocalEdit(true, newMin, newMax));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_BAD_ROW"));
    }
    // A column that has gone leaves plain numbers.
    const uint32_t dataSetID = dataSet->GetID();
    world->DeleteChildByID(dataSetID);
    Open(kAxisHitEditMax);
    Type(L"4");
    double newMin = kNoLimit, newMax = kNoLimit;
    EXPECT_TRUE(axis.DeactivateLocalEdit(true, newMin, newMax));
    EXPECT_DOUBLE_EQ(newMax, 4.0);
}

TEST_F(AxisEditTest, ATimeOfDayColumnReadsTypedTimesInItsUnits)
{
    GDataWorld* world = fBrain.Get()->GetDataWorld();
    GDataSet* dataSet = new GDataSet(world);
    world->AppendChild(dataSet);
    GColumn* column = new GColumn(dataSet);
    dataSet->AppendChild(column);
    column->AppendValue(0.0);
    column->SetDataType(kColumnDataTime);
    column->timeOfDayFormat = L"hh:mm:ss";
    column->startTime = 0;
    column->SetUnits(L"min");
    axis.columnIDs = {column->GetID()};
    SetLimits(0, 10);

    // A time is no plain number, yet a limit: 2 minutes 30 in minutes.
    Open(kAxisHitEditMax);
    Type(L"00:02:30");
    ScriptedDialogs dialogs;
    double newMin = kNoLimit, newMax = kNoLimit;
    EXPECT_TRUE(axis.DeactivateLocalEdit(true, newMin, newMax));
    EXPECT_DOUBLE_EQ(newMax, 2.5);
    EXPECT_TRUE(dialogs.Shown().empty());
    world->DeleteChildByID(dataSet->GetID());
}

TEST_F(AxisEditTest, WithoutAnEditAreaHitOrAnActivePageNoFieldOpens)
{
    axis.XMouseDown(GRealPoint(2.5, 2.05));   // the scroll strip
    cppstring text;
    EXPECT_FALSE(axis.ActivateLocalEdit(text));
    EXPECT_FALSE(axis.IsEditOpen());

    axis.XMouseDown(fAreas[L"GXE_AxisEditMinX"].rect.GetCenter());
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, nullptr);
    EXPECT_EQ(fBrain.Get()->GetActivePage(), nullptr);
    EXPECT_FALSE(axis.ActivateLocalEdit(text));
    EXPECT_FALSE(axis.IsEditOpen());
}
