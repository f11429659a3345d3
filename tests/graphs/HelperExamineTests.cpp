// The examine and tangent box: its lines for columns and models, following
// the examine line of its own and of X-linked graphs, the examined values
// each column announces, its first place, its deletion and its drawing.
#include "tests/graphs/HelperTestSupport.h"

#include "core/sources/GFunctionModel.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperPointsTangent.h"

namespace
{
// Records the values of the 248 messages a column broadcasts.
class ValueListener : public GStdObject
{
public:
    // The listener belongs to no parent. Tests hand its ID to a column's AddBroadcastTo, so it
    // must outlive the messages it is meant to record.
    ValueListener() : GStdObject(kStdTypePageDummy, nullptr) {}
    int Message(int message, void* data) override
    {
        // The payload of 248 is read as a double, so a null one is skipped. Recorded or not, the
        // message still goes on to the base class.
        if (message == 248 && data != nullptr)
            values.push_back(*static_cast<const double*>(data));
        return GStdObject::Message(message, data);
    }
    // Values stay in order of arrival, so a test can check both what was heard and how often.
    std::vector<double> values;
};

// Gives the tests one graph with two traces over the same Time column. Position carries units and
// Force has none, so both forms of a line can be checked. Position rises by 2 per second, which
// makes interpolated values and slopes easy to work out.
class ExamineBoxTest : public HelperTest
{
protected:
    void SetUp() override
    {
        run = AddDataSet(L"Run 1");
        x = Column(run, L"Time", {0.0, 1.0, 2.0, 3.0}, L"s");
        a = Column(run, L"Position", {0.0, 2.0, 4.0, 6.0}, L"m");
        b = Column(run, L"Force", {5.0, 5.0, 5.0, 5.0});
        graph = GraphOf(x, a);
        // The second trace reuses the X column of the first, which is why the box shows one X line
        // for both.
        graph->traces.emplace_back(x->GetID(), b->GetID());
        // The flag is set directly, without the Analyze command, so no second box is made beside
        // the one created here.
        graph->showPoints = true;
        box = dynamic_cast<GUIHelperPointsTangent*>(CreateUIObjectByType(kStdTypePageHelperPointsTangent, Page()));
        graph->AddSubordinateObject(box);
    }
    void ExamineAt(double at)
    {
        // The Y of the point is passed as zero; the tests using this vary the X alone.
        graph->SetExaminePoint(GRealPoint(at, 0.0));
    }
    GDataSet* run = nullptr;
    GColumn* x = nullptr;
    GColumn* a = nullptr;
    GColumn* b = nullptr;
    GUIGraph2D* graph = nullptr;
    GUIHelperPointsTangent* box = nullptr;
};

TEST_F(ExamineBoxTest, WithoutAnExaminedXTheValuesReadAsDashes)
{
    // NaN stands for no examined X. The names and units still appear, with dashes in place of the
    // numbers.
    box->RebuildPointTangentStrings(std::nan(""));
    const cppstring space = K(L"IDSX_SPACE");
    ASSERT_EQ(box->lines.size(), 3u);
    EXPECT_EQ(box->lines[0], L"Time: --" + space + L"s");
    EXPECT_EQ(box->lines[1], L"Position: --" + space + L"m" + space);
    EXPECT_EQ(box->lines[2], L"Force: --");
    // Colours are matched to lines by index, so the two lists must have equal length.
    EXPECT_EQ(box->lineColors.size(), box->lines.size());
}

TEST_F(ExamineBoxTest, TracesOnOneBaseAtOneRowShareTheXLine)
{
    a->SetPrecision(3);
    a->SetPrecisionDecimal(false);
    x->SetPrecisionDecimal(true);
    x->SetPrecision(1);
    // Without interpolation the values come from a row: 1.1 is shown as row 1, with time 1.0 and
    // position 2.0. One decimal place gives "1.0" and three significant figures give "2.00".
    ExamineAt(1.1);   // the graph's 561 rebuilds the box
    ASSERT_EQ(box->lines.size(), 3u);
    const cppstring space = K(L"IDSX_SPACE");
    EXPECT_EQ(box->lines[0], L"Time: 1.0" + space + L"s");
    EXPECT_EQ(box->lines[1], L"Position: 2.00" + space + L"m" + space);
    EXPECT_EQ(box->lineColors[1].red, a->GetColor().red);

    // A hidden column adds no line.
    b->SetVisible(false);
    // The rebuild is called directly because hiding the column is not relied on to refresh the
    // lines.
    box->RebuildPointTangentStrings(1.1);
    EXPECT_EQ(box->lines.size(), 2u);
}

TEST_F(ExamineBoxTest, InterpolationAddsADigitAndSlopesCarryBothUnits)
{
    graph->interpolate = true;
    graph->showTangent = true;
    x->SetPrecisionDecimal(true);
    x->SetPrecision(1);
    a->SetPrecisionDecimal(true);
    a->SetPrecision(1);
    // 1.25 lies a quarter of the way from row 1 to row 2, so position is 2 + 0.25 * 2 = 2.5. With
    // a precision of one decimal the values show two, "1.25" and "2.50", while the slope keeps
    // one, "2.0".
    box->RebuildPointTangentStrings(1.25);
    const cppstring space = K(L"IDSX_SPACE");
    ASSERT_EQ(box->lines.size(), 3u);
    EXPECT_EQ(box->lines[0], L"Time: 1.25" + space + L"s");
    EXPECT_EQ(box->lines[1], L"Position: 2.50" + space + L"m" + space + L"  " + K(L"IDSX_SLOPE") + L"2.0" + space + L"m" +
                                 K(L"IDSX_FORWARDSLASH") + L"s");
    // No units on the force: its slope has none.
    EXPECT_EQ(box->lines[2].find(K(L"IDSX_FORWARDSLASH")), cppstring::npos);

}

// Three traces are plotted here, two columns and one model, yet two lines are expected: the X line
// and the model's. With interpolation on and a model plotted, the plain columns add no line.
TEST_F(ExamineBoxTest, WithInterpolationThePlottedModelsAreListed)
{
    GDataSet* fits = AddDataSet(L"Fits");
    GFunctionModel* model = fits->AddNewFunctionModel(L"Fit");
    model->SetModelByType(kModelTypeLinear, 1.0, L"x");
    model->coefficients = {2.0, 1.0};
    auto* fit = new GUIHelperDataCurveFit(Page());
    graph->AddSubordinateObject(fit);
    // The fit ties the model to the column it was fitted to. That link lets the model's line carry
    // the name Position and not the model's own name, Fit.
    fit->traceColumnID = a->GetID();
    fit->mFunctionModelID = model->GetID();
    graph->traces.emplace_back(x->GetID(), model->GetID());
    graph->interpolate = true;
    box->RebuildPointTangentStrings(2.0);
    ASSERT_EQ(box->lines.size(), 2u);
    EXPECT_EQ(box->lines[0].substr(0, 6), L"Time: ");
    // The 9 is the eight letters of Position plus one for the space, so this comparison relies on
    // the space string being one character long.
    EXPECT_EQ(box->lines[1].substr(0, 9 + K(L"IDSX_COLON").size()), L"Position" + K(L"IDSX_COLON") + K(L"IDSX_SPACE"));
    EXPECT_EQ(box->lineColors[1].index, kStandardColorBlack);
    ASSERT_EQ(box->examinedValues.size(), 1u);
    // The expected number comes from the model itself, so the check does not depend on the order
    // of the coefficients.
    EXPECT_DOUBLE_EQ(box->examinedValues[0].second, model->CalculateValue(2.0));
}

TEST_F(ExamineBoxTest, LongNamesAreLimited)
{
    // The limit is 30 characters, and 31 is the shortest name that exceeds it. A short name that
    // fits is used instead; when that is too long as well, the full name is cut to 30.
    const cppstring longName(31, L'n');
    a->SetName(longName, false);
    a->SetShortName(L"Short");
    EXPECT_EQ(GetLimitedColumnName(a), L"Short");
    a->SetShortName(cppstring(31, L's'));
    EXPECT_EQ(GetLimitedColumnName(a), cppstring(30, L'n'));
}

TEST_F(ExamineBoxTest, ALinkedGraphsExamineMovesTheBoxAndEachColumnHearsItsOwnValue)
{
    // A column plotted twice: by position the force would hear a position.
    GColumn* other = Column(run, L"Time 2", {0.0, 1.0, 2.0, 3.0});
    // Time is the X of two traces and Position the Y of two. Force is third in the list, so its
    // value has to be found by column: at X 2.0 it must hear 5.0, not Position's 4.0.
    graph->traces = {{x->GetID(), a->GetID()}, {other->GetID(), a->GetID()}, {x->GetID(), b->GetID()}};
    GUIGraph2D* partner = GraphOf(x, a, GRealRect(1.0, 6.0, 7.0, 10.0));
    // The link makes the partner's examine message count for this graph; the box ignores senders
    // outside the link group.
    graph->SetXLinkIDs({partner->GetID()});
    ValueListener forceMeter, timeMeter;
    b->AddBroadcastTo(forceMeter.GetID());
    x->AddBroadcastTo(timeMeter.GetID());

    GExamineInfo info;
    partner->BuildExamineInfo(GRealPoint(2.0, 0.0), &info);
    graph->SetExaminePoint(GRealPoint(2.0, 0.0));
    // The listeners were attached before the graph's own examine point was set, so the counts
    // below cover both calls: one value for each listener in total.
    box->Message(246, &info);
    EXPECT_EQ(forceMeter.values, std::vector<double>{5.0});
    ASSERT_EQ(timeMeter.values.size(), 1u);
    EXPECT_EQ(timeMeter.values[0], 2.0);

    // Another X column name, or a graph outside the link group: nothing.
    const std::vector<cppstring> before = box->lines;
    // A copy with just the X column name changed shows that the name alone is enough to reject the
    // message.
    GExamineInfo renamed = info;
    renamed.xColumnName = L"Elsewhere";
    box->Message(246, &renamed);
    // The stranger plots the same X column, so its name matches and the missing link is the sole
    // reason to ignore it. Its X of 3.0 would also have changed the lines.
    GUIGraph2D* stranger = GraphOf(x, a, GRealRect(8.0, 1.0, 14.0, 5.0));
    GExamineInfo unlinked;
    stranger->BuildExamineInfo(GRealPoint(3.0, 0.0), &unlinked);
    box->Message(246, &unlinked);
    box->Message(246, nullptr);
    EXPECT_EQ(forceMeter.values.size(), 1u);
    EXPECT_EQ(box->lines, before);
}

// Analyze › Examine puts its box below the graph's title; deleting the box
// ends the examine and the tangent but leaves the interpolation.
TEST_F(ExamineBoxTest, ANewBoxSitsBelowTheTitleAndDeletingItEndsTheExamine)
{
    // The fixture's own box goes first, and with it the examine.
    Page()->DeleteChildByID(box->GetID());
    box = nullptr;
    // The examine flag is checked after the queue is emptied, so that messages sent by the
    // deletion have reached the graph.
    DeliverAllPendingMessages();
    ASSERT_FALSE(graph->showPoints);
    const GRealRect g = graph->GetXBounds();
    struct Case
    {
        const wchar_t* title;
        GRealRect bounds;
    };
    // Both boxes are 1.0 wide and 0.25 high and start 1.5 from the graph's left edge. A title
    // moves the top down by 0.15, from 0.25 to 0.4.
    const Case cases[] = {
        {L"", GRealRect(g.left + 1.5, g.top + 0.25, g.left + 2.5, g.top + 0.5)},
        {L"Motion", GRealRect(g.left + 1.5, g.top + 0.4, g.left + 2.5, g.top + 0.65)},
    };
    // Both passes use the same graph, so a pass must end with examine, tangent and interpolation
    // off again.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.title));
        graph->graphTitle = c.title;
        Analyze(L"ExTg");
        ASSERT_TRUE(graph->showPoints);
        auto* made = OnlyBox<GUIHelperPointsTangent>(graph, kStdTypePageHelperPointsTangent);
        ASSERT_NE(made, nullptr);
        const GRealRect bounds = made->GetXBounds();
        EXPECT_NEAR(bounds.left, c.bounds.left, 1e-12);
        EXPECT_NEAR(bounds.top, c.bounds.top, 1e-12);
        EXPECT_NEAR(bounds.right, c.bounds.right, 1e-12);
        EXPECT_NEAR(bounds.bottom, c.bounds.bottom, 1e-12);

        Analyze(L"TgTg");
        Analyze(L"InTg");
        ASSERT_TRUE(graph->showTangent);
        ASSERT_TRUE(graph->interpolate);
        Page()->DeleteChildByID(made->GetID());
        DeliverAllPendingMessages();
        EXPECT_FALSE(graph->showPoints);
        EXPECT_FALSE(graph->showTangent);
        EXPECT_TRUE(graph->interpolate);
        EXPECT_TRUE(graph->GetSubordinateObjects(kStdTypePageHelperPointsTangent).empty());
        // Interpolation outlives the box, and the command is a toggle. Without this the second
        // pass would switch it off where it expects to switch it on.
        Analyze(L"InTg");
        ASSERT_FALSE(graph->interpolate);
    }
}

TEST_F(ExamineBoxTest, TheLinesAreDrawnInTheirColoursAndSizeTheBox)
{
    a->SetColor(GColor(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed));
    ExamineAt(2.0);
    GraphImage image;
    box->SetXBounds(GRealRect(0.0, 0.0, 3.0, 1.0));
    box->ResizeElementAreas(&image.context);
    // The pen takes the box's own font, so the sizes measured here can be compared with those the
    // box works out.
    GXStTextPen pen(&image.context, box->GetFontSpec());
    double height = 0.0, widest = 0.0;
    for (const cppstring& line : box->lines)
    {
        height += pen.OSGetStringExtent(line).y;
        // The width follows the widest line, taking the larger of its extent and its drawn width,
        // since ink can reach past the extent.
        widest = std::max({widest, pen.OSGetStringExtent(line).x, pen.OSGetStringDrawnWidth(line)});
    }
    EXPECT_NEAR(box->GetXSize(&image.context).y, height, 1e-9);
    EXPECT_NEAR(box->GetXSize(&image.context).x, widest + S(0.076), 1e-9);
    box->XDrawContent(&image.context);
    // Some ink of the second line is red.
    const GRealRect c = box->GetContentAreaRect();
    // The second line, Position's, starts below the content area's top by the inset and the height
    // of the first line.
    const double top = c.top + S(0.2) + pen.OSGetStringExtent(box->lines[0]).y;
    int red = 0;
    for (double py = top; py < top + pen.OSGetStringExtent(box->lines[1]).y; py += 1.0 / 72.0)
        for (double px = c.left; px < c.left + 1.0; px += 1.0 / 72.0)
        {
            const uint32_t rgb = image.PixelAt(GRealPoint(px, py));
            // Red must be high and blue low. White paper fails on blue and black text fails on
            // red, so neither is counted.
            red += ((rgb >> 16) & 0xFF) > 0xC0 && (rgb & 0xFF) < 0x60 ? 1 : 0;
        }
    EXPECT_GT(red, 5);
    EXPECT_EQ(box->GetHelperColor().blue, b->GetColor().blue);   // the last line's colour stays
}
}  // namespace
