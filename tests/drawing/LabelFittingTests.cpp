/*
 * Tests how labels are made to fit a given space, by shorter wording or by a scaled font. The
 * first group works on plain strings with given widths. The multi-column group builds real data
 * sets, columns and models in the data world, measures texts with the same pen calls as the
 * routine, and uses those sums as the available width, so the expectations hold for whatever font
 * is installed. The last group draws two strings on an image canvas and compares the resulting
 * font size, layout and ink with values worked out from the 12-point extents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXStTextPen.h"
#include "tests/support/KelmoraTestSupport.h"

// --- Choosing long or short forms ------------------------------------------

TEST(IdealStringVector, ShortensFromTheFirstStringOnUntilTheTotalFits)
{
    const std::vector<cppstring> longs = {L"Alpha", L"Beta", L"Gamma"};
    const std::vector<double> longWidths = {5, 4, 5};
    const std::vector<cppstring> shorts = {L"A", L"B", L"G"};
    const std::vector<double> shortWidths = {1, 1, 1};
    struct Case
    {
        double available;
        std::vector<cppstring> expected;
        double total;
    };
    // Separator 1 between items: long total 5 + 4 + 5 + 2 = 16.
    const Case cases[] = {
        {16, {L"Alpha", L"Beta", L"Gamma"}, 16},
        {15.9, {L"A", L"Beta", L"Gamma"}, 12},   // shortening the third alone would have done as well
        {12, {L"A", L"Beta", L"Gamma"}, 12},
        {11, {L"A", L"B", L"Gamma"}, 9},
        {8, {L"A", L"B", L"G"}, 5},
        {2, {L"A", L"B", L"G"}, 5},              // even the short forms do not fit
    };
    // Long forms give way from the front, one at a time, until the total fits. With 11 available,
    // 16 is too wide, "A" brings it to 12, and "B" to 9, which fits. With 2 available all three
    // are short and the total of 5 is returned although it is too wide.
    for (const Case& c : cases)
    {
        // No case expects -1, so a total that was never written would show.
        double total = -1;
        EXPECT_EQ(XFindIdealStringVector(longs, longWidths, shorts, shortWidths, 1.0, c.available, &total),
                  c.expected)
            << c.available;
        EXPECT_DOUBLE_EQ(total, c.total) << c.available;
        // The total is optional.
        EXPECT_EQ(XFindIdealStringVector(longs, longWidths, shorts, shortWidths, 1.0, c.available), c.expected);
    }
}

TEST(IdealStringVector, EmptyListsGiveAnEmptyResultAndLeaveTheTotal)
{
    // The starting value is arbitrary; finding it again shows that the total is not written for
    // empty lists, not even with 0.
    double total = 42;
    EXPECT_TRUE(XFindIdealStringVector({}, {}, {}, {}, 1.0, 10.0, &total).empty());
    EXPECT_EQ(total, 42);
}

TEST(IdealStringVector, ListsOfDifferentLengthsEndTheProgram)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStderr();
    // Only the short strings have two entries; the other three lists have one.
    EXPECT_THROW(XFindIdealStringVector({L"a"}, {1.0}, {L"b", L"c"}, {1.0}, 0, 10), ProcessExit);
    ResetAssertStateForTesting();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown()[0].text.find(L"XFindIdealStringVector"), cppstring::npos);
}

TEST(SumStringExtents, AddsWidthsAndTakesTheGreatestHeight)
{
    EXPECT_EQ(SumStringExtents({}), GRealPoint(0, 0));
    // The tallest piece is in the middle, so taking the height of the first or last one would
    // fail. The widths add up to 1.5 + 0.25 + 2 = 3.75.
    std::vector<GXDisplayString> pieces(3);
    pieces[0].width = 1.5;
    pieces[0].height = 0.2;
    pieces[1].width = 0.25;
    pieces[1].height = 0.5;
    pieces[2].width = 2;
    pieces[2].height = 0.1;
    EXPECT_EQ(SumStringExtents(pieces), GRealPoint(3.75, 0.5));
}

// --- Multi-column labels ----------------------------------------------------

namespace
{
// Supplies a data world with two data sets, a canvas to measure on and a 12-point font. Tests add
// columns and models, hand their IDs to Generate and compare the texts that come back.
class MultiColumnLabels : public testing::Test
{
protected:
    MultiColumnLabels()
    {
        fWorld = GetAppBrain()->GetDataWorld();
        fFirst = AddDataSet(L"Run 1");
        fSecond = AddDataSet(L"Run 2");
        fFont = GetDefaultFontSpec(false);
        fFont.Size = 12;
    }
    // Members are destroyed after this body, so fBrain is still there while the data sets are
    // removed from the world.
    ~MultiColumnLabels() override
    {
        for (uint32_t id : fDataSets)
            fWorld->DeleteChildByID(id);
    }

    GDataSet* AddDataSet(const cppstring& name)
    {
        GDataSet* dataSet = new GDataSet(fWorld);
        dataSet->SetName(name);
        fWorld->AppendChild(dataSet);
        // The ID is kept for the destructor, which deletes by ID; the pointer returned is for the
        // test's use and must not be deleted by it.
        fDataSets.push_back(dataSet->GetID());
        return dataSet;
    }

    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const cppstring& shortName, const cppstring& units,
                       const GColor& color)
    {
        GColumn* column = new GColumn(dataSet);
        dataSet->AppendChild(column);
        column->SetName(name, false);
        column->SetShortName(shortName);
        column->SetUnits(units);
        column->SetColor(color);
        return column;
    }

    // Takes no units, unlike AddColumn: a model's label is its name alone, at every level of
    // abbreviation.
    GFunctionModel* AddModel(GDataSet* dataSet, const cppstring& name, const cppstring& shortName,
                             const GColor& color)
    {
        GFunctionModel* model = new GFunctionModel(dataSet);
        dataSet->AppendChild(model);
        model->SetName(name, false);
        model->SetShortName(shortName);
        model->SetColor(color);
        return model;
    }

    // Summed measured widths of the texts, as the routine measures them.
    double Width(const std::vector<cppstring>& texts)
    {
        // Each text counts with the larger of its two measures, so that trailing blanks, which
        // leave no ink, still take up room. The texts are measured one by one, as separate pieces,
        // and not as one joined string.
        GXStTextPen pen(fCanvas.DC(), fFont);
        double sum = 0;
        for (const cppstring& text : texts)
            sum += std::max(pen.OSGetStringExtent(text).x, pen.OSGetStringDrawnWidth(text));
        return sum;
    }

    static std::vector<cppstring> Texts(const std::vector<GXDisplayString>& pieces)
    {
        std::vector<cppstring> texts;
        for (const GXDisplayString& piece : pieces)
            texts.push_back(piece.text);
        return texts;
    }

    std::vector<GXDisplayString> Generate(const std::vector<uint32_t>& ids, double available)
    {
        return XGenerateMultiColumnDisplayStrings(fCanvas.DC(), ids, available, fFont);
    }

    // The order of these members matters: they are built from top to bottom, and fBrain must exist
    // before the constructor body asks GetAppBrain for the world.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    ImageCanvas fCanvas{400, 100};
    GDataWorld* fWorld = nullptr;
    GDataSet* fFirst = nullptr;
    GDataSet* fSecond = nullptr;
    GFontSpec fFont;
    std::vector<uint32_t> fDataSets;
};

const GColor kGreen = MakeColor(0, 0x8000, 0);
}

TEST_F(MultiColumnLabels, AbbreviatesLevelByLevelUntilTheLineFits)
{
    GColumn* time = AddColumn(fFirst, L"Time", L"tm", L"s", kRed);
    GColumn* position = AddColumn(fFirst, L"Position", L"pos", L"m", kBlue);
    GFunctionModel* fit = AddModel(fFirst, L"Fit", L"Fn", kGreen);
    const std::vector<uint32_t> ids = {time->GetID(), position->GetID(), fit->GetID()};
    // From wide to narrow: names with units, short names with units, names alone, short names
    // alone, first letters with a blank, first letters without. The number of separating blanks
    // changes with the level, and the last piece never has any. The model shows its short name
    // from the fourth row on.
    const std::vector<std::vector<cppstring>> levels = {
        {L"Time (s)   ", L"Position (m)   ", L"Fit"},
        {L"tm (s) ", L"pos (m) ", L"Fit"},
        {L"Time  ", L"Position  ", L"Fit"},
        {L"tm ", L"pos ", L"Fn"},
        {L"t ", L"p ", L"F"},
        {L"t", L"p", L"F"},
    };
    // The blanks of a separator count: level 5, which has none, is narrower
    // than level 4.
    std::vector<double> widths;
    for (const std::vector<cppstring>& texts : levels)
        widths.push_back(Width(texts));
    // The search for the expected level below relies on widths that never grow from one level to
    // the next.
    for (size_t level = 1; level < levels.size(); ++level)
        ASSERT_LE(widths[level], widths[level - 1]);
    EXPECT_LT(widths[4], widths[3]);
    EXPECT_LT(widths[5], widths[4]);
    for (size_t level = 0; level < levels.size(); ++level)
    {
        // The routine takes the first level that fits, so if two levels happen to be equally wide,
        // the earlier one is expected. The loop stops at the tested level at the latest, where the
        // widths are equal.
        size_t expected = 0;
        while (widths[expected] > widths[level])
            ++expected;
        const std::vector<GXDisplayString> pieces = Generate(ids, widths[level]);
        EXPECT_EQ(Texts(pieces), levels[expected]) << "level " << level;
        ASSERT_EQ(pieces.size(), 3u);
        // Holds for an earlier level too, because that one is chosen only when its width is the
        // same.
        EXPECT_NEAR(SumStringExtents(pieces).x, widths[level], 1e-9);
        EXPECT_TRUE(ColorsEqual(pieces[0].color, kRed));
        EXPECT_TRUE(ColorsEqual(pieces[1].color, kBlue));
        EXPECT_TRUE(ColorsEqual(pieces[2].color, kGreen));
        EXPECT_GT(pieces[0].height, 0.0);
    }
    // A generous width keeps level 0.
    EXPECT_EQ(Texts(Generate(ids, 100.0)), levels[0]);
}

TEST_F(MultiColumnLabels, CutsWithAnEllipsisFromTheEndThenGivesUp)
{
    GColumn* time = AddColumn(fFirst, L"Time", L"t", L"s", kRed);
    GColumn* position = AddColumn(fFirst, L"Position", L"p", L"m", kBlue);
    GColumn* wide = AddColumn(fFirst, L"Wide", L"WWW", L"", kGreen);
    const std::vector<uint32_t> ids = {time->GetID(), position->GetID(), wide->GetID()};
    // The ellipsis, which has no blanks, is measured by its ink.
    GXStTextPen pen(fCanvas.DC(), fFont);
    const double e = pen.OSGetStringExtent(L"...").x;
    ASSERT_LT(e, Width({L"W"}));   // the ellipsis is narrower than the last piece
    struct Case
    {
        double available;
        std::vector<cppstring> expected;
    };
    // Each width fits exactly one step of the cutting. Room for "t", "p" and the ellipsis is too
    // little for "t", "p" and "W", so the last piece is replaced. With less room the ellipsis
    // moves one place forward and the pieces behind it become empty. When not even the ellipsis
    // fits, the result has no pieces at all.
    const Case cases[] = {
        {Width({L"t", L"p"}) + e, {L"t", L"p", L"..."}},
        {Width({L"t"}) + e, {L"t", L"...", L""}},
        {e, {L"...", L"", L""}},
        {e * 0.99, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<GXDisplayString> pieces = Generate(ids, c.available);
        EXPECT_EQ(Texts(pieces), c.expected) << c.available;
        for (const GXDisplayString& piece : pieces)
        {
            // Emptied pieces stay in the list, so the count still matches the IDs, and they must
            // add nothing to the total width.
            if (piece.text.empty())
            {
                EXPECT_EQ(piece.width, 0.0);
            }
        }
    }
}

TEST_F(MultiColumnLabels, DuplicatesMergeIntoOneBlackPieceAtTheLastMember)
{
    GColumn* time1 = AddColumn(fFirst, L"Time", L"t", L"s", kRed);
    GColumn* position = AddColumn(fFirst, L"Position", L"x", L"m", kBlue);
    GColumn* time2 = AddColumn(fSecond, L"Time", L"t", L"s", kGreen);
    // A width of 100 units is far more than these labels need, so the texts stay at their longest
    // form and only the merging shows. The first "Time" disappears, and "Position" moves to the
    // front with its own colour.
    std::vector<GXDisplayString> pieces = Generate({time1->GetID(), position->GetID(), time2->GetID()}, 100.0);
    ASSERT_EQ(Texts(pieces), (std::vector<cppstring>{L"Position (m)   ", L"Time (s)"}));
    EXPECT_TRUE(ColorsEqual(pieces[0].color, kBlue));
    EXPECT_TRUE(ColorsEqual(pieces[1].color, GetStandardColor(kStandardColorBlack)));

    // Other units: no duplicates.
    time2->SetUnits(L"min");
    // The names and units are read again on each call, so the same IDs now give three pieces, each
    // in its own colour.
    pieces = Generate({time1->GetID(), position->GetID(), time2->GetID()}, 100.0);
    ASSERT_EQ(Texts(pieces), (std::vector<cppstring>{L"Time (s)   ", L"Position (m)   ", L"Time (min)"}));
    EXPECT_TRUE(ColorsEqual(pieces[0].color, kRed));
    EXPECT_TRUE(ColorsEqual(pieces[2].color, kGreen));

    // A short name that differs in case only: no duplicates.
    time2->SetUnits(L"s");
    time2->SetShortName(L"T");
    EXPECT_EQ(Generate({time1->GetID(), time2->GetID()}, 100.0).size(), 2u);

    // A function model with the column's names needs no units to match.
    GFunctionModel* model = AddModel(fSecond, L"Time", L"t", kGreen);
    // The column has units and the model has none, yet they merge; the remaining text is "Time",
    // without the "(s)".
    pieces = Generate({time1->GetID(), model->GetID()}, 100.0);
    ASSERT_EQ(Texts(pieces), (std::vector<cppstring>{L"Time"}));
    EXPECT_TRUE(ColorsEqual(pieces[0].color, GetStandardColor(kStandardColorBlack)));
}

TEST_F(MultiColumnLabels, IDsThatNameNoDataObjectAreDropped)
{
    GColumn* time = AddColumn(fFirst, L"Time", L"t", L"s", kRed);
    // One ID belongs to no object, and two belong to the world and a data set, which are no
    // columns or models. "Time (s)" has no trailing blanks because, after the dropping, it is the
    // last piece.
    const std::vector<GXDisplayString> pieces =
        Generate({999999u, time->GetID(), fWorld->GetID(), fFirst->GetID()}, 100.0);
    EXPECT_EQ(Texts(pieces), (std::vector<cppstring>{L"Time (s)"}));
    EXPECT_TRUE(Generate({}, 100.0).empty());
}

TEST_F(MultiColumnLabels, AColumnTypeThatIsNoColumnEndsTheProgram)
{
    // Carries the type of a column without being a GColumn, so it is accepted by type and then
    // fails the check on its class. The routine treats this as a program error and does not drop
    // the ID as it does with unknown ones.
    GTLXData impostor(kStdTypeDataColumn, nullptr);
    impostor.SetName(L"Fake", false);
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStderr();
    EXPECT_THROW(Generate({impostor.GetID()}, 100.0), ProcessExit);
    ResetAssertStateForTesting();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown()[0].text.find(L"XGenerateMultiColumnDisplayStrings"), cppstring::npos);
}

// --- Two strings scaled to fit ----------------------------------------------

namespace
{
// Sizes of two strings, each alone and both joined by one blank; the joined size is what counts
// for the one-line layout.
struct Extents
{
    GRealPoint first, second, combined;
};

Extents Measure(ImageCanvas& canvas, const GFontSpec& font, const cppstring& a, const cppstring& b)
{
    GXStTextPen pen(canvas.DC(), font);
    return Extents{pen.OSGetStringExtent(a), pen.OSGetStringExtent(b), pen.OSGetStringExtent(a + L" " + b)};
}

// A known starting size: the scaled size can then be predicted as 12 times the factor.
GFontSpec TwelvePoint()
{
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = 12;
    return font;
}
}

// The return value tells the layout: true for one line, false for one string above the other. Mode
// 0 always stacks, mode 2 goes by the shape, and the other modes tried give one line. In mode 2,
// 80 by 280 pixels stacks and 380 by 40 does not.
TEST(TwoStringsScaledToFit, TheModeAndTheRectanglesShapeChooseTheLayout)
{
    struct Case
    {
        int32_t mode;
        GRealRect rect;
        bool oneLine;
    };
    const Case cases[] = {
        {2, PxRect(10, 10, 90, 290), false},   // tall and narrow
        {2, PxRect(10, 10, 390, 50), true},    // wide and flat
        {0, PxRect(10, 10, 390, 50), false},
        {1, PxRect(10, 10, 90, 290), true},
        {7, PxRect(10, 10, 90, 290), true},    // any other mode is one line
    };
    for (const Case& c : cases)
    {
        // Canvas and font are new for each case, because the call draws on the one and changes the
        // size and justification of the other.
        ImageCanvas canvas(400, 300);
        GFontSpec font = TwelvePoint();
        EXPECT_EQ(XDrawTwoStringsScaledToFit(canvas.DC(), c.rect, L"12.5", L"m/s", font, c.mode), c.oneLine)
            << c.mode;
    }
}

TEST(TwoStringsScaledToFit, ScalesTheFontSizeAndCentresIt)
{
    const GRealRect rects[] = {PxRect(10, 10, 90, 290), PxRect(10, 10, 390, 50)};
    for (int32_t mode : {0, 1})
        for (const GRealRect& r : rects)
        {
            ImageCanvas canvas(400, 300);
            const Extents e = Measure(canvas, TwelvePoint(), L"12.5", L"m/s");
            const double w = r.GetWidth(), h = r.GetHeight();
            // On one line the joined text must fit the whole rectangle. When stacked, each string
            // has half the height and the full width, and the tightest of the four ratios sets one
            // common factor for both strings.
            const double f = mode == 1 ? std::min(w / e.combined.x, h / e.combined.y)
                                       : std::min({h / 2 / e.first.y, h / 2 / e.second.y, w / e.first.x,
                                                   w / e.second.x});
            GFontSpec font = TwelvePoint();
            // Set to something other than centred, so that the checks below prove the call
            // overwrites both settings in the caller's font.
            font.Justification = kJustifyRight;
            font.VerticalJustification = 2;
            XDrawTwoStringsScaledToFit(canvas.DC(), r, L"12.5", L"m/s", font, mode);
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << InkOf(canvas));
            // The size is cut to a whole number, not rounded: a factor of 2.99 gives 35.88 and so
            // 35. The text therefore never grows past the computed fit.
            EXPECT_EQ(font.Size, int32_t(12 * f));
            EXPECT_EQ(font.Justification, kJustifyCenter);
            EXPECT_EQ(font.VerticalJustification, 1);

            // Drawn inside the rectangle, centred across it.
            const InkBox box = InkOf(canvas);
            EXPECT_GE(box.left, int(r.left * 72));
            EXPECT_LE(box.right, int(r.right * 72));
            EXPECT_GE(box.top, int(r.top * 72));
            EXPECT_LE(box.bottom, int(r.bottom * 72));
            const double centre = (r.left + r.right) / 2 * 72;
            // The tolerance is a tenth of the width, 8 pixels for the narrow rectangle and 38 for
            // the wide one, as glyph shapes and the cut-off size shift the ink a little.
            EXPECT_NEAR((box.left + box.right) / 2.0, centre, 0.1 * w * 72);
            if (mode == 0)
            {
                // One string in each half.
                const int half = int((r.top + h / 2) * 72);
                // The bottom limit is exclusive, so row half counts for the lower string only. The
                // columns run over the whole canvas, 0 to 400.
                EXPECT_GT(canvas.CountInk(0, int(r.top * 72), 400, half), 0);
                EXPECT_GT(canvas.CountInk(0, half, 400, int(r.bottom * 72)), 0);
            }
        }
}

TEST(TwoStringsScaledToFit, AStringWithoutInkDoesNotLimitTheSize)
{
    ImageCanvas canvas(400, 300);
    const GRealRect r = PxRect(10, 10, 390, 290);
    const Extents e = Measure(canvas, TwelvePoint(), L"88", L"");
    // The case depends on this: the empty string has no height, so a height ratio for it would
    // divide by zero.
    ASSERT_EQ(e.second.y, 0.0);
    GFontSpec font = TwelvePoint();
    EXPECT_FALSE(XDrawTwoStringsScaledToFit(canvas.DC(), r, L"88", L"", font, 0));
    // The height ratio of the second string is left out. Its width ratio can stay, since a zero
    // width gives infinity in floating point and the minimum passes over it.
    const double f = std::min({r.GetHeight() / 2 / e.first.y, r.GetWidth() / e.first.x, r.GetWidth() / e.second.x});
    EXPECT_EQ(font.Size, int32_t(12 * f));
    // Shows that the font really grew, and was not held at its starting size by the empty string.
    EXPECT_GT(font.Size, 12);
}
