// The curve-fit box's stored form: every tag written and read, older
// documents' tags, and a round trip through a saved document.
#include "tests/curvefitbox/CurveFitBoxTestSupport.h"

#include <cmath>

namespace
{
using Persistence = CurveFitBoxTest;

// Checks the stored form in three ways: a box is written to text, tag text is read into a new box,
// and a whole document is saved and opened again. The tag tests set the public members directly,
// so the values written are chosen ones and not results of a fit. The document tests go through a
// file, so they can also check what the box refers to by ID: its model, its trace column and the
// graph that owns it.
TEST_F(Persistence, TheElementCarriesEveryTagInOrder)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    box->mFitColumnID = 77;
    box->mFitError = 0.25;
    box->mShowUncertainty = false;
    // A NaN increment is stored as the word NAN. The list is written as its count and then its
    // values, each followed by a space, so these two give "2 0.5 NAN ".
    box->mIncrements = {0.5, std::nan("")};
    box->mShowRMSE = true;
    const cppstring text = Written(box);
    const std::vector<cppstring> expected = {
        L"<PageHelperDataCurveFit>",
        L"<GUIHelperRangeMin>",
        L"<CurveFitFunctionID>" + ConvertUnsignedLongToString(box->mFunctionModelID) + L"</CurveFitFunctionID>",
        L"<CurveFitColumnID>77</CurveFitColumnID>",
        L"<CurveFitError>0.25</CurveFitError>",
        L"<CurveFitMethod>0</CurveFitMethod>",
        L"<CurveFitUncertainty>0</CurveFitUncertainty>",
        L"<ManualCurveFitIncrements>2 0.5 NAN </ManualCurveFitIncrements>",
        L"<ManualCurveFitShowRMSE>1</ManualCurveFitShowRMSE>",
        L"</PageHelperDataCurveFit>"};
    size_t at = 0;
    for (const cppstring& part : expected)
    {
        // Each search starts where the last match ended, so a tag that is present but out of order
        // is not found. Text between the parts is allowed, which leaves the contents of the range
        // element open.
        const size_t found = text.find(part, at);
        ASSERT_NE(found, cppstring::npos) << Narrow(part) << " in " << Narrow(text);
        at = found + part.size();
    }
    // The older tag is still understood on reading but is no longer written.
    EXPECT_EQ(text.find(L"CurveFitStdDevSlope"), cppstring::npos);

    // With WriteOn off the result is no text at all, not even an empty element.
    box->WriteOn = false;
    EXPECT_TRUE(Written(box).empty());
}

TEST_F(Persistence, ReadingRestoresTheMembersAndTheLastShowRMSETagDecides)
{
    GUIHelperDataCurveFit* source = NewFit(kModelTypeQuadratic, 0, {1.0, 2.0, 3.0});
    source->mFitColumnID = 5;
    source->mFitError = 1.5;
    source->mIncrements = {0.125, std::nan(""), 1234567.0};
    source->mShowRMSE = true;   // turned on after the fit type made it false
    source->mShowUncertainty = false;
    const cppstring text = Written(source);

    auto* read = new GUIHelperDataCurveFit(Page());
    ReadTags(read, text);
    EXPECT_EQ(read->mFunctionModelID, source->mFunctionModelID);
    EXPECT_EQ(read->mFitColumnID, 5u);
    EXPECT_EQ(read->mFitError, 1.5);
    EXPECT_EQ(read->mFitType, 0);
    // Reading the method sets this flag from the fit type, and manual turns it off. The RMSE tag
    // is written after the method tag, so its 1 is applied last and the flag survives; in the
    // opposite order it would be lost.
    EXPECT_TRUE(read->mShowRMSE);
    EXPECT_FALSE(read->mShowUncertainty);
    ASSERT_EQ(read->mIncrements.size(), 3u);
    EXPECT_EQ(read->mIncrements[0], 0.125);
    EXPECT_TRUE(std::isnan(read->mIncrements[1]));
    // 1234567 is written as 1.23457e6, so the exact value to expect is the rounded one. 0.125
    // needs only three digits and comes back unchanged.
    EXPECT_EQ(read->mIncrements[2], 1234570.0) << "six significant digits";
    // This test never sets a range on the new box, so the end at 4 can only have come through the
    // nested range element.
    EXPECT_EQ(read->rangeEnd, 4.0);
    delete read;
}

TEST_F(Persistence, OlderTagsOnlyTurnTheUncertaintyOnAndBadTextsReadAsZeroOrNaN)
{
    // An older tag with 1 turns the uncertainty on, but with 0 it leaves the flag as it was, so
    // the fourth row stays true. Only the current tag can turn it off, as the last row shows.
    struct Case
    {
        const wchar_t* text;
        bool before;
        bool after;
    } cases[] = {
        {L"<CurveFitStdDevSlope>1</CurveFitStdDevSlope>", false, true},
        {L"<CurveFitStdDevYIntercept>1</CurveFitStdDevYIntercept>", false, true},
        {L"<CurveFitStdDevSlope>0</CurveFitStdDevSlope>", false, false},
        {L"<CurveFitStdDevSlope>0</CurveFitStdDevSlope>", true, true},
        {L"<CurveFitUncertainty>0</CurveFitUncertainty>", true, false},
    };
    for (const Case& c : cases)
    {
        GUIHelperDataCurveFit box(Page());
        box.mShowUncertainty = c.before;
        ReadTags(&box, c.text);
        EXPECT_EQ(box.mShowUncertainty, c.after) << Narrow(c.text);
    }

    GUIHelperDataCurveFit box(Page());
    // Text that is no number reads as NaN for the error but as 0 for the model ID. A count of 0
    // gives an empty list.
    ReadTags(&box, L"<CurveFitError>abc</CurveFitError><CurveFitFunctionID>x</CurveFitFunctionID>"
                   L"<ManualCurveFitIncrements>0 </ManualCurveFitIncrements><CurveFitMethod>1</CurveFitMethod>");
    EXPECT_TRUE(std::isnan(box.mFitError));
    EXPECT_EQ(box.mFunctionModelID, 0u);
    EXPECT_TRUE(box.mIncrements.empty());
    EXPECT_TRUE(box.mShowRMSE) << "an automatic fit shows the RMSE";
    box.mIncrements.clear();
    // An empty list is still written with its count, in the same text that was read as empty
    // above.
    EXPECT_NE(Written(&box).find(L"<ManualCurveFitIncrements>0 </ManualCurveFitIncrements>"), cppstring::npos);
}

TEST_F(Persistence, ASavedDocumentBringsTheBoxAndItsModelBack)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    box->mIncrements = {0.5, 0.25};
    box->mShowRMSE = true;
    box->SetPrecision(3);
    box->SetPrecisionDecimal(true);
    // The model is plotted before the save so that the trace check on the reopened graph has
    // something to find.
    graph->AddTrace(box->mFunctionModelID, x->GetID());
    TempFolder files;
    ASSERT_TRUE(SaveAndReopen(files.Path() + "CurveFitBox.cmbl"));

    GUIHelperDataCurveFit* read = OnlyFitBox();
    ASSERT_NE(read, nullptr);
    GFunctionModel* model = read->GetFunctionModel();
    ASSERT_NE(model, nullptr) << "the box names its model in the curve-fit data set";
    EXPECT_EQ(model->coefficients, (std::vector<double>{2.0, 1.0}));
    EXPECT_EQ(read->mFitType, 0);
    EXPECT_TRUE(read->mShowRMSE);
    EXPECT_EQ(read->mIncrements, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(read->GetPrecision(), 3) << "the precision is the model's";
    EXPECT_TRUE(read->IsPrecisionDecimal());
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(read->traceColumnID));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetName(), L"Position");
    // The model's trace is plotted on the graph the box belongs to.
    auto* owner = read->GetOwnerGraph();
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(owner->IsYPlotted(read->mFunctionModelID));
    // The recalculation after reading scores the manual fit: the line fits.
    EXPECT_TRUE(read->mFitValid);
    EXPECT_NEAR(read->mFitError, 0.0, 1e-12);
}

// The equation names the base column's variable, not the model's stored
// "x", once the document is opened from its file.
TEST_F(Persistence, TheEquationOfAnOpenedBoxNamesTheBaseColumn)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    graph->AddTrace(box->mFunctionModelID, x->GetID());
    const cppstring variable = box->GetShortVariableName();
    ASSERT_FALSE(variable.empty());
    // If the base column's variable were also "x", a name left as stored could not be told from
    // one that was updated.
    ASSERT_NE(variable, L"x");
    TempFolder files;
    ASSERT_TRUE(SaveAndReopen(files.Path() + "Named.cmbl"));

    GUIHelperDataCurveFit* read = OnlyFitBox();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetFunctionModel(), nullptr);
    EXPECT_EQ(read->GetFunctionModel()->GetVariableName(), variable);
    const std::vector<cppstring> lines = read->GetEquationLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(L"m" + variable + L"+b"), cppstring::npos) << ConvertWideToUTF8(lines[0]);
}
}  // namespace
