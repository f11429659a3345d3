// The curve-fit box's text: titles, equation, coefficient, correlation and
// RMSE lines with their number formats, the error line, the line indexes,
// the variable name, the display name and the drawn layout with its hit
// rectangles.
#include "tests/curvefitbox/CurveFitBoxTestSupport.h"

#include <cmath>

namespace
{
// Compares the strings and the layout that a curve-fit box derives from its model, its columns and
// its display flags. The text is kept in the box's lines, so a test that sets members or column
// properties directly calls BuildDisplayLines before it compares them. Expected strings are put
// together from the same string keys as the box's text, which keeps the tests free of the wording
// itself. The layout and drawing tests use an off-screen image and then look at areas, hit
// rectangles or single pixels.
class FitText : public CurveFitBoxTest
{
protected:
    // An automatic straight-line fit with the result a fit would give.
    GUIHelperDataCurveFit* LinearResult()
    {
        GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 1, {2.0, 1.0});
        GFunctionModel* model = box->GetFunctionModel();
        // The results are set by hand instead of run through a fit, so the digits to be rounded
        // are known exactly.
        model->uncertainties = {0.01234, 0.5};
        box->mFitValid = true;
        box->mCorrelation = 0.99876;
        box->mFitError = 0.0123456;
        // Setting the members above does not touch the text, so the lines are built last.
        box->BuildDisplayLines(box->lines);
        return box;
    }
    cppstring Title(const wchar_t* key) const
    {
        // The column's name is read at the time of the call, so a rename has to come before it.
        return ReplaceAll(K(key), K(L"IDSX_HELPER_COLUMN_NAME_SUB"), y->GetSpacedFullName());
    }
    cppstring Coefficient(const cppstring& label, const cppstring& value) const
    {
        // Units are not added here; a caller that expects them appends them to the value.
        return label + K(L"IDSX_COLON") + K(L"IDSX_SPACE") + value;
    }
};

TEST_F(FitText, AnAutomaticLineShowsUnitsUncertaintiesCorrelationAndRMSE)
{
    // A short name of three characters is too long to start the equation, so the general "y ="
    // text is expected below.
    y->SetShortName(L"Pos");
    GUIHelperDataCurveFit* box = LinearResult();
    GFunctionModel* model = box->GetFunctionModel();
    const std::vector<cppstring> labels = model->GetCoefficientLabels();
    ASSERT_EQ(labels.size(), 2u);
    box->mShowUncertainty = true;
    box->BuildDisplayLines(box->lines);
    const cppstring sp = K(L"IDSX_SPACE");
    // The slope's unit is the Y unit over the X unit, the intercept and RMSE take the Y unit, and
    // the correlation has none. Four significant digits turn 0.0123456 into 0.01235 and 0.5 into
    // 0.5000.
    const std::vector<cppstring> expected = {
        Title(L"IDSX_LINEAR_FIT_FOR"),
        K(L"IDSX_Y_EQUALS") + model->GetDisplayEquation(true, true),
        Coefficient(labels[0], L"2.000 +/- 0.01234" + sp + L"m" + K(L"IDSX_FORWARDSLASH") + L"s"),
        Coefficient(labels[1], L"1.000 +/- 0.5000" + sp + L"m"),
        K(L"IDSX_CURVE_FIT_CORRELATION") + L"0.9988",
        K(L"IDSX_CURVE_FIT_RMSE") + L"0.01235" + sp + L"m"};
    EXPECT_EQ(box->lines, expected);
    EXPECT_EQ(box->GetFirstCoefficientIndex(), 2u);
    EXPECT_EQ(box->GetLastCoefficientIndex(), 4u) << "the RMSE line is last; the correlation counts";

    // Decimal places: the same precision counts places.
    box->SetPrecisionDecimal(true);
    // The 4 now means places after the point: 2 becomes 2.0000 and 0.0123456 becomes 0.0123. The
    // correlation reads 0.9988 under both rules.
    box->mShowUncertainty = false;
    box->BuildDisplayLines(box->lines);
    EXPECT_EQ(box->lines[2], Coefficient(labels[0], L"2.0000" + sp + L"m" + K(L"IDSX_FORWARDSLASH") + L"s"));
    EXPECT_EQ(box->lines[4], K(L"IDSX_CURVE_FIT_CORRELATION") + L"0.9988");
    EXPECT_EQ(box->lines[5], K(L"IDSX_CURVE_FIT_RMSE") + L"0.0123" + sp + L"m");
}

TEST_F(FitText, UnitsFollowTheColumnsThatHaveThem)
{
    x->SetUnits(L"");
    GUIHelperDataCurveFit* box = LinearResult();
    const std::vector<cppstring> labels = box->GetCoefficientLabels();
    box->mShowUncertainty = false;
    box->BuildDisplayLines(box->lines);
    EXPECT_EQ(box->lines[2], Coefficient(labels[0], L"2.000")) << "no slope units without X units";
    // The intercept depends on the Y unit alone, so it keeps its metres when X has no unit.
    EXPECT_EQ(box->lines[3], Coefficient(labels[1], L"1.000" + K(L"IDSX_SPACE") + L"m"));
    y->SetUnits(L"");
    box->BuildDisplayLines(box->lines);
    EXPECT_EQ(box->lines[3], Coefficient(labels[1], L"1.000"));
    // Without a unit the RMSE line still ends in the separating space, while the coefficient lines
    // drop theirs.
    EXPECT_EQ(box->lines.back(), K(L"IDSX_CURVE_FIT_RMSE") + L"0.01235" + K(L"IDSX_SPACE"));
}

TEST_F(FitText, AOneCharacterShortNameStartsTheEquation)
{
    y->SetShortName(L"p");
    GUIHelperDataCurveFit* box = LinearResult();
    // Calling rfind with position 0 can match only at the start of the string, so this is a test
    // for a prefix.
    EXPECT_EQ(box->lines[1].rfind(L"p" + K(L"IDSX_SPACE_EQUALS_SPACE"), 0), 0u) << Narrow(box->lines[1]);
    y->SetShortName(L"po");
    box->BuildDisplayLines(box->lines);
    EXPECT_EQ(box->lines[1].rfind(K(L"IDSX_Y_EQUALS"), 0), 0u);
}

TEST_F(FitText, AManualFitShowsNeitherUncertaintiesNorCorrelation)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeQuadratic, 0, {1.0, -2.0, 0.5});
    GFunctionModel* model = box->GetFunctionModel();
    // Uncertainties are present and switched on, so their absence from the lines can only be due
    // to the manual fit type.
    model->uncertainties = {0.1, 0.1, 0.1};
    box->mShowUncertainty = true;
    ASSERT_TRUE(box->mFitValid) << "a manual fit is always valid";
    EXPECT_FALSE(box->mShowRMSE);
    const std::vector<cppstring> labels = model->GetCoefficientLabels();
    ASSERT_EQ(labels.size(), 3u);
    const std::vector<cppstring> expected = {Title(L"IDSX_MANUAL_CURVE_FIT_FOR"),
                                             K(L"IDSX_Y_EQUALS") + model->GetDisplayEquation(true, true),
                                             Coefficient(labels[0], L"1.000"), Coefficient(labels[1], L"-2.000"),
                                             Coefficient(labels[2], L"0.5000")};
    EXPECT_EQ(box->lines, expected);
    EXPECT_EQ(box->GetLastCoefficientIndex(), 4u);
    EXPECT_TRUE(box->IsCoefficientLine(2));
    EXPECT_FALSE(box->IsCoefficientLine(1));
    EXPECT_FALSE(box->IsCoefficientLine(5));

    box->mShowRMSE = true;
    box->BuildDisplayLines(box->lines);
    ASSERT_EQ(box->lines.size(), 6u);
    EXPECT_EQ(box->lines[5].rfind(K(L"IDSX_CURVE_FIT_RMSE"), 0), 0u);
    // The RMSE line is added at index 5, after the coefficients, and does not widen their range.
    EXPECT_EQ(box->GetLastCoefficientIndex(), 4u);
    EXPECT_TRUE(box->IsDataAvailable());
    EXPECT_TRUE(box->IsXInRange(-1000.0)) << "a manual curve is drawn everywhere";
}

TEST_F(FitText, ATimeOffsetAddsItsLineBeforeTheCoefficients)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    GFunctionModel* model = box->GetFunctionModel();
    model->useTimeOffset = true;
    x->SetPrecision(2);
    // This one call moves the range start, updates the model's offset and rebuilds the lines; the
    // test does not build them itself.
    box->SetTraceAndRange(1.5, 4.0, y->GetID());
    EXPECT_EQ(model->timeOffset, 1.5) << "the offset follows the range start";
    ASSERT_GE(box->lines.size(), 3u);
    cppstring line = ReplaceAll(K(L"IDSX_CUREVFIT_TIME_OFFSET"), K(L"IDSX_CURVE_FIT_TIME_OFFSET_VARIABLE"),
                                model->GetVariableName());
    line = ReplaceAll(line, K(L"IDSX_CUREVFIT_TIME_OFFSET_SUB"),
                      ConvertRealToDisplayString(1.5, 3, x->GetPrecisionDecimal()));
    EXPECT_EQ(box->lines[2], line);
    // The offset line takes index 2 and pushes the first coefficient to 3, so code that needs
    // coefficient lines must ask for the index instead of assuming 2.
    EXPECT_EQ(box->GetFirstCoefficientIndex(), 3u);
}

TEST_F(FitText, AFailedFitShowsItsStatusTextAndAMissingModelOnlyTheTitle)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeQuadratic, 1, {1.0, 1.0, 1.0});
    // The status picks the message, and the cleared valid flag makes it replace the equation,
    // coefficients and RMSE.
    box->GetFunctionModel()->fitStatus = kFitStatusTooFewPoints;
    box->mFitValid = false;
    box->BuildDisplayLines(box->lines);
    ASSERT_EQ(box->lines.size(), 2u);
    // An automatic quadratic uses the general automatic title, whereas an automatic straight line
    // has a title of its own.
    EXPECT_EQ(box->lines[0], Title(L"IDSX_AUTO_CURVE_FIT_FOR"));
    EXPECT_EQ(box->lines[1], K(L"IDSX_CURVEFIT_ERROR2"));

    // An ID of 0 finds no model. The title needs only the column, so it stays; the coefficient and
    // RMSE texts are empty, and the precision comes from the preference because there is no model
    // to ask.
    box->mFunctionModelID = 0;
    box->BuildDisplayLines(box->lines);
    EXPECT_EQ(box->lines, std::vector<cppstring>{Title(L"IDSX_AUTO_CURVE_FIT_FOR")});
    EXPECT_TRUE(box->GetCoefficientStrings().empty());
    EXPECT_TRUE(box->GetRMSEText().empty());
    EXPECT_EQ(box->GetPrecision(), 4) << "the preference's default";
    EXPECT_FALSE(box->IsPrecisionDecimal());
}

TEST_F(FitText, TheVariableIsAOneCharacterShortNameOfTheBaseColumn)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    x->SetShortName(L"t");
    EXPECT_EQ(box->GetShortVariableName(), L"t");
    x->SetShortName(L"ti");
    EXPECT_EQ(box->GetShortVariableName(), K(L"IDSX_DEFAULT_EQ_VAR_SUB"));
    // A character the C locale cannot write falls back to the default.
    x->SetShortName(cppstring(1, wchar_t(0x3C4)));
    EXPECT_EQ(box->GetShortVariableName(), K(L"IDSX_DEFAULT_EQ_VAR_SUB"));

    x->SetShortName(L"t");
    // The model holds its own copy of the variable name, and this message makes the box pass the
    // new one on.
    box->Message(kMsgColumnOptionsChanged, x);
    EXPECT_EQ(box->GetFunctionModel()->GetVariableName(), L"t");
}

TEST_F(FitText, TheDisplayNameNamesTheEquationAndTheColumn)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeQuadratic, 1);
    // The text has two placeholders, one for the equation's name and one for the column's. The
    // column goes in with its plain full name, not the spaced one used in titles.
    cppstring expected = ReplaceAll(K(L"IDSX_INTERPCALC_DISPLAY"), K(L"IDSX_INTERPCALC_DISPLAY_NAME_SUB"),
                                    K(L"IDSX_NAME_EQ3"));
    expected = ReplaceAll(expected, K(L"IDSX_INTERPCALC_DISPLAY_COLUMN_SUB"), y->GetFullName());
    EXPECT_EQ(box->GetCurveFitAndColumnDisplayName(), expected);
}

TEST_F(FitText, ASelectedManualFitBuildsAHitRectanglePairPerCoefficientLine)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeQuadratic, 0, {1.0, -2.0, 0.5});
    box->SetXBounds(GRealRect(1.0, 1.0, 4.0, 3.0));
    BoxImage image(400, 300);
    box->ResizeElementAreas(&image.context);
    box->XDrawContent(&image.context);
    EXPECT_TRUE(box->mLabelRects.empty()) << "not selected";

    box->SetSelected(true);
    box->mSelectedCoefficient = 1;
    box->XDrawContent(&image.context);
    ASSERT_EQ(box->mLabelRects.size(), 3u);
    ASSERT_EQ(box->mValueRects.size(), 3u);
    EXPECT_EQ(box->mDrawnSelectedCoefficient, 1);
    const GRealRect content = box->GetContentAreaRect();
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(box->mLabelRects[k].right, content.right - S(0.076), 1e-9);
        EXPECT_GT(box->mValueRects[k].left, box->mLabelRects[k].left) << "the value stands after the name";
        EXPECT_EQ(box->mValueRects[k].top, box->mLabelRects[k].top);
        if (k > 0)
        {
            // The rows stack without a gap: one rectangle's top is the bottom of the one before.
            EXPECT_NEAR(box->mLabelRects[k].top, box->mLabelRects[k - 1].bottom, 1e-9);
        }
    }
    EXPECT_GT(box->mLabelRects[0].top, content.top + S(0.16) + S(0.04))
        << "the title and the equation come first";
    // Without the arrow picture the selected line carries the mark text,
    // and its value rectangle starts after it.
    const double unmarked = box->mValueRects[0].left - box->mLabelRects[0].left;
    const double marked = box->mValueRects[1].left - box->mLabelRects[1].left;
    EXPECT_GT(marked, unmarked - 1e-9);
    EXPECT_EQ(box->Area(kAreaHelperDataCurveFitModel).rect, content);
    EXPECT_EQ(box->Area(kAreaHelperDataCurveFitModel).cursorKind, kCursorAskElement);

    // Minimised: only the title, and no rectangles.
    box->SetMinimized(true);
    // Drawing again clears the rectangles of the previous draw, so a minimised box keeps no hit
    // targets for lines it no longer shows.
    box->XDrawContent(&image.context);
    EXPECT_TRUE(box->mLabelRects.empty());
    box->SetMinimized(false);
    // An automatic fit has none either.
    box->SetFitType(1);
    // The box is restored before this draw, so the empty list is due to the automatic type and not
    // to the minimised state.
    box->XDrawContent(&image.context);
    EXPECT_TRUE(box->mValueRects.empty());
}

TEST_F(FitText, TheCloseAndMinimiseSquaresStillWinOverTheCoefficientArea)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    box->SetXBounds(GRealRect(1.0, 1.0, 4.0, 3.0));
    BoxImage image(400, 300);
    box->ResizeElementAreas(&image.context);
    auto centre = [](const GRealRect& r) { return GRealPoint((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0); };
    EXPECT_EQ(box->GetElementAreaAtPoint(centre(box->Area(kAreaHelperClose).rect)), kAreaHelperClose);
    EXPECT_EQ(box->GetElementAreaAtPoint(centre(box->Area(kAreaHelperMinimize).rect)), kAreaHelperMinimize);
    const GRealRect content = box->GetContentAreaRect();
    // This point lies low in the content and away from both squares, so the coefficient area
    // answers there.
    EXPECT_EQ(box->GetElementAreaAtPoint(GRealPoint(content.left + 1.0, content.bottom - 0.2)),
              kAreaHelperDataCurveFitModel);
}

TEST_F(FitText, TheLeaderLineRunsFromTheCurveAtMidRangeToTheBox)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    box->SetXBounds(GRealRect(5.0, 1.5, 6.0, 2.0));
    box->SetHelperColor(GColor(0xFFFF, 0, 0, 0xFFFF, 0));
    BoxImage image(500, 400);
    box->XDrawSubordinateData(&image.context);
    // Mid-range x = 2, y = 5: the graph-relative pixel of that point is inked.
    const GRealPoint start = graph->DataPointToPixel(GRealPoint(2.0, 5.0), false);
    // The image has 72 pixels to one layout unit, so coordinates are scaled and rounded to the
    // nearest pixel.
    const uint32_t ink = image.Pixel(int(std::lround(start.x * 72.0)), int(std::lround(start.y * 72.0)));
    // Red sits in bits 16 to 23 and blue in the lowest 8. The white background has full red as
    // well, so only the low blue tells the line from bare paper.
    EXPECT_GT((ink >> 16) & 0xFF, 0xA0u) << std::hex << ink;
    EXPECT_LT(ink & 0xFF, 0x80u) << "red, the box's colour";

    // A curve point outside the axes draws nothing.
    BoxImage blank(500, 400);
    // A slope of 100 puts the curve at 201 for x = 2, far above the axes.
    box->GetFunctionModel()->coefficients = {100.0, 1.0};
    box->XDrawSubordinateData(&blank.context);
    bool inked = false;
    for (int py = 0; py < 400 && !inked; py += 2)
        for (int px = 0; px < 500 && !inked; px += 2)
            inked = blank.Pixel(px, py) != 0xFFFFFF;
    EXPECT_FALSE(inked);
}
}  // namespace

namespace
{
TEST_F(FitText, AMirrorColumnFromADocumentTakesTheModelsValuesAtEachBaseRow)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    x->SetCellState(2, kCellStateEmpty);
    // The mirror starts with a single foreign value, so the refresh has to both overwrite it and
    // add rows.
    GColumn* mirror = Column(run, L"Mirror", {99.0});
    box->mFitColumnID = mirror->GetID();
    box->GetFunctionModel()->coefficients = {3.0, 0.0};
    box->RefreshDisplay();
    ASSERT_EQ(mirror->GetCellCount(), 4u) << "one value per valid base row";
    // The remaining base values are 0, 1, 3 and 4, and 3x gives these results. The emptied row is
    // skipped and leaves no gap, so from there on mirror rows no longer line up with base rows.
    const double expected[] = {0.0, 3.0, 9.0, 12.0};
    for (uint32_t row = 0; row < 4; ++row)
    {
        double value = 0.0;
        ASSERT_TRUE(mirror->GetValue(row, &value, true));
        EXPECT_EQ(value, expected[row]) << row;
    }
}
}  // namespace
