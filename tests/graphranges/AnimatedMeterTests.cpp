// The animated meter: its points and vectors, the mapping, origin codes and
// older records, following the data, the options record and the drawing.
#include "tests/graphranges/MeterTestSupport.h"

#include <sstream>

#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/resources/GXColor.h"

namespace
{

// Reads the first element of the text into the object through its reader.
template <class Object> void ReadBack(const cppstring& text, int tag, Object& object)
{
    // The text must stay alive as long as the reader, which works on this stream by pointer.
    // GetNextTag has to take the opening tag first, because ReadFromFile then reads the contents
    // of that element. A wrong tag ends this helper alone: the calling test goes on with the
    // object as it was passed in.
    std::wistringstream input(text);
    GFileIO reader(&input, 0, L"block");
    ASSERT_EQ(reader.GetNextTag(), tag);
    object.ReadFromFile(&reader);
}

// Fixture with one meter of 3 by 3 page units. The drawing tests use images of 216 by 216 pixels,
// which is 3 * 72, so a page coordinate times 72 is a pixel.
class AnimatedTest : public MeterTest
{
protected:
    AnimatedTest() { meter = AddMeter<GUIAnimatedMeter>(GRealRect(0.0, 0.0, 3.0, 3.0)); }
    // Builds an arrow that counts as a real vector. Without vectorDefined the options record
    // treats it as absent, and SetSGUIAnimatedMeterDlgOptions drops it.
    GArrow Vector(double x, double y)
    {
        GArrow vector;
        vector.x = x;
        vector.y = y;
        vector.vectorDefined = true;
        return vector;
    }
    GUIAnimatedMeter* meter = nullptr;
};

TEST_F(AnimatedTest, PointsAndVectorsKeepTheirBlocks)
{
    GPoint point;
    std::wostringstream text;
    point.WriteToXMBLStream(&text);
    GPoint read;
    // The target starts with values that differ from the written defaults, so a field lost on the
    // way would leave false or 9.0 behind and be noticed.
    read.fixedX = false;
    read.x = 9.0;
    ReadBack(text.str(), kTagAnimatedMeterPoint, read);
    EXPECT_TRUE(read.fixedX && read.fixedY);
    EXPECT_EQ(read.x, 0.0);
    EXPECT_EQ(read.name, L"P0");
    EXPECT_EQ(read.xColumnID, 0u);

    // The numbers 1.5, -2.0 and 0.5 are exact in binary as well as in short decimal text, so the
    // round trip can be compared with EXPECT_EQ. One flag is changed and the other left alone,
    // which would show the two being swapped.
    GArrow vector = Vector(1.5, -2.0);
    vector.scaleFactor = 0.5;
    vector.fixedY = false;
    vector.yColumnID = force->GetID();
    std::wostringstream arrowText;
    vector.WriteToXMBLStream(&arrowText);
    GArrow back;
    ReadBack(arrowText.str(), kTagAnimatedMeterArrow, back);
    EXPECT_EQ(back.x, 1.5);
    EXPECT_EQ(back.y, -2.0);
    EXPECT_EQ(back.scaleFactor, 0.5);
    EXPECT_TRUE(back.vectorDefined);
    EXPECT_FALSE(back.fixedY);
    EXPECT_EQ(back.yColumnID, force->GetID());

    // Malformed input: in the pair of flags 1 reads as true but 2 as false, so a flag is not
    // simply any nonzero number. A scale factor that is no number becomes NaN instead of keeping
    // its default, and a record that says nothing of being defined stays undefined.
    GArrow odd;
    ReadBack(L"<AnimatedMeterArrow><AnimatedMeterFixedXandY>1 2</AnimatedMeterFixedXandY>"
             L"<AnimateMeterScaleFactor>abc</AnimateMeterScaleFactor></AnimatedMeterArrow>",
             kTagAnimatedMeterArrow, odd);
    EXPECT_TRUE(odd.fixedX);
    EXPECT_FALSE(odd.fixedY);
    EXPECT_FALSE(odd.vectorDefined);
    EXPECT_TRUE(std::isnan(odd.scaleFactor));
}

TEST_F(AnimatedTest, ThePointCountComesFromTheFirstColumnThatIsNotFixed)
{
    // X is asked before Y. With both fixed there is no column to count and the result is -1.
    // Freeing Y gives the 3 rows of force plus the appended one, 4; freeing X as well gives the 3
    // rows of time, although force is longer.
    GMob mob;
    mob.xColumnID = time->GetID();
    mob.yColumnID = force->GetID();
    EXPECT_EQ(mob.GetPointCount(), -1) << "both fixed";
    mob.fixedY = false;
    force->AppendValue(4.0);
    EXPECT_EQ(mob.GetPointCount(), 4);
    mob.fixedX = false;
    EXPECT_EQ(mob.GetPointCount(), 3);
}

TEST_F(AnimatedTest, ASquareMeterShowsOneHundredUnitsOnBothAxes)
{
    GraphImage image(216, 216);
    // The element areas have to be laid out before the content rectangle is read and the scale
    // computed, since the scale is the content width divided by the horizontal range, here 100
    // units.
    meter->ResizeElementAreas(&image.context);
    const GRealRect c = meter->GetContentAreaRect();
    meter->ComputeScaling();
    EXPECT_NEAR(meter->m_xScale, c.GetWidth() / 100.0, 1e-12);
    EXPECT_NEAR(meter->ValueToPage(-50.0, true), c.left, 1e-12);
    // Page coordinates grow downwards, so the lowest value lies at the bottom edge and larger
    // values are subtracted from it. With symmetric space the horizontal scale serves both axes;
    // the value 50 lies 100 units above the bottom, which is the full height of a square.
    EXPECT_NEAR(meter->ValueToPage(-50.0, false), c.bottom, 1e-12);
    EXPECT_NEAR(meter->ValueToPage(50.0, false), c.bottom - c.GetHeight(), 1e-12);
    // Without symmetric space the vertical axis has its own scale, so 0 to 10 fills the height.
    // Under the shared scale the value 10 would lie just a tenth of the way up. ComputeScaling
    // must run again after the limits change.
    meter->m_symmetricSpace = false;
    meter->m_vMin = 0.0;
    meter->m_vMax = 10.0;
    meter->ComputeScaling();
    EXPECT_NEAR(meter->ValueToPage(10.0, false), c.top, 1e-12);
}

TEST_F(AnimatedTest, TheOriginCodeFollowsTheRanges)
{
    struct Case
    {
        double hMin, hMax, vMin, vMax;
        int32_t code;
    };
    // The codes tell where zero lies: 1 at the left edge, 2 at the top, 3 at the right, 4 at the
    // bottom, 7 in the lower left corner and 8 in the upper right. A centred origin gives 0, and
    // so does 0 to 100 on both axes, although its zero is in the lower left corner.
    const Case cases[] = {{-50, 50, -50, 50, 0}, {0, 100, -50, 50, 1}, {0, 100, 0, 50, 7}, {0, 100, 0, 100, 0},
                          {-50, 50, -20, 0, 2},  {-50, 50, 0, 20, 4},  {-80, 0, -5, 5, 3}, {-30, 0, -9, 0, 8}};
    for (const Case& c : cases)
    {
        meter->m_hMin = c.hMin, meter->m_hMax = c.hMax, meter->m_vMin = c.vMin, meter->m_vMax = c.vMax;
        std::wostringstream text;
        // Writing is what brings m_originCode up to date with the ranges, so it has to come before
        // the check of the member.
        meter->WriteToXMBLStream(&text);
        EXPECT_EQ(meter->m_originCode, c.code) << c.hMin << " " << c.hMax << " " << c.vMin << " " << c.vMax;
        // The closing bracket is part of the search, so that code 1 could not be found at the
        // start of a longer number.
        EXPECT_NE(text.str().find(L"<AnimatedMeterOrigin>" + ConvertLongToString(c.code) + L"<"), cppstring::npos);
    }
}

// A file of an older version: its animated meter gives only an origin code,
// from which the open sets the ranges; a record with a range keeps it.
TEST_F(AnimatedTest, AnOlderRecordGetsItsRangesFromTheOriginCode)
{
    const cppstring older = L"<PageAnimatedMeter>\n<Bounds>0 0 2 4</Bounds>\n"
                            L"<AnimatedMeterOrigin>7</AnimatedMeterOrigin>\n"
                            L"<AnimatedMeterMin>0</AnimatedMeterMin>\n<AnimatedMeterMax>10</AnimatedMeterMax>\n"
                            L"<AnimatedMeterArrow><AnimateMeterScaleFactor>1.5</AnimateMeterScaleFactor>"
                            L"</AnimatedMeterArrow>\n</PageAnimatedMeter>\n";
    // The second record differs by a single horizontal limit. That is enough for the origin code
    // and the old minimum and maximum to be ignored: the limits not given stay at -50 and 50, and
    // the scale factor stays 1.5.
    cppstring withRange = older;
    withRange.insert(withRange.find(L"<AnimatedMeterOrigin>"), L"<AnimatedMeterHMax>33</AnimatedMeterHMax>\n");
    struct Case
    {
        const char* label;
        cppstring record;
        double hMin, hMax, vMin, vMax, scaleFactor;
        bool symmetric;
    };
    // In the older record the sides are 2 and 4, a ratio of 2. Code 7 puts zero in the lower left
    // corner, so the vertical range is 0 to 10, the horizontal one 0 to 10 * 2 = 20, and the scale
    // factor becomes 1.5 * 2 = 3.
    const Case cases[] = {
        {"older", older, 0.0, 20.0, 0.0, 10.0, 3.0, false},
        {"with a range", withRange, -50.0, 33.0, -50.0, 50.0, 1.5, true},
    };
    TempFolder files;
    std::wostringstream saved;
    // A complete saved document serves as the frame, and just its meter element is exchanged. This
    // keeps the rest of the file as the program writes it.
    Brain()->GetDocument()->WriteToXMBLStream(&saved);
    const cppstring text = saved.str();
    const size_t begin = text.find(L"<PageAnimatedMeter>");
    const cppstring endTag = L"</PageAnimatedMeter>";
    const size_t end = text.find(endTag);
    ASSERT_NE(begin, cppstring::npos);
    ASSERT_NE(end, cppstring::npos);
    for (const Case& c : cases)
    {
        // Each case starts from the untouched text, because begin and end are positions in it and
        // would not fit a file whose record was already replaced.
        cppstring file = text;
        file.replace(begin, end + endTag.size() - begin, c.record);
        const std::string path = files.WriteFile(std::string(c.label) + ".cmbl", ConvertWideToUTF8(file));
        ASSERT_TRUE(OpenAsFileMenuDoes(path)) << c.label;
        // The meter is looked up anew after the open; the checks concern the one read from the
        // file, not the fixture's.
        auto* read = OnlyObjectOfType<GUIAnimatedMeter>(kStdTypePageAnimatedMeter);
        ASSERT_NE(read, nullptr) << c.label;
        EXPECT_EQ(read->m_hMin, c.hMin) << c.label;
        EXPECT_EQ(read->m_hMax, c.hMax) << c.label;
        EXPECT_EQ(read->m_vMin, c.vMin) << c.label;
        EXPECT_EQ(read->m_vMax, c.vMax) << c.label;
        EXPECT_EQ(read->m_symmetricSpace, c.symmetric) << c.label;
        ASSERT_EQ(read->m_vectors.size(), 1u) << c.label;
        EXPECT_EQ(read->m_vectors[0].scaleFactor, c.scaleFactor) << c.label << ": vectors double with the taller side";
    }
}

TEST_F(AnimatedTest, ComponentColumnsMoveThePointAndTheVectors)
{
    // The record is taken from the meter, changed and set back, so settings the test does not
    // touch keep their values. Setting it also reads the last row of each chosen column at once:
    // time 2, force 3 and temp 22.5.
    SGUIAnimatedMeterDlgOptions options = meter->GetSGUIAnimatedMeterDlgOptions();
    options.point.fixedX = false;
    options.point.xColumnID = time->GetID();
    options.point.fixedY = false;
    options.point.yColumnID = force->GetID();
    options.vector1 = Vector(0.0, 0.0);
    options.vector1.fixedX = false;
    options.vector1.xColumnID = temp->GetID();
    meter->SetSGUIAnimatedMeterDlgOptions(options);
    EXPECT_EQ(meter->m_point.x, 2.0) << "the columns' last values at once";
    EXPECT_EQ(meter->m_point.y, 3.0);
    EXPECT_EQ(meter->m_vectors[0].x, 22.5);
    // The IDs are listed in the order point X, point Y, then the vectors.
    EXPECT_EQ(meter->m_componentIDs, (std::vector<uint32_t>{time->GetID(), force->GetID(), temp->GetID()}));

    Live(force, 7.0);
    EXPECT_EQ(meter->m_point.y, 7.0);
    Live(force, std::nan(""));
    EXPECT_EQ(meter->m_point.y, 7.0) << "NaN leaves the point where it was";
    Append(time, {3.0, 4.0});
    EXPECT_EQ(meter->m_point.x, 4.0) << "the newest appended value";

    // The message carries a pointer to the ID of the deleted column. Each component that used it
    // becomes fixed with column ID 0, and the ID leaves m_componentIDs, while components on other
    // columns are left alone.
    uint32_t id = force->GetID();
    meter->Message(kMsgObjectDeleted, &id);
    EXPECT_TRUE(meter->m_point.fixedY);
    EXPECT_EQ(meter->m_point.yColumnID, 0u);
    EXPECT_FALSE(meter->m_point.fixedX) << "x keeps its column";
    id = temp->GetID();
    meter->Message(kMsgObjectDeleted, &id);
    EXPECT_TRUE(meter->m_vectors[0].fixedX && meter->m_vectors[0].fixedY);
    EXPECT_EQ(meter->m_componentIDs, std::vector<uint32_t>{time->GetID()});

    // The first number is added to the horizontal limits and the second to the vertical ones: -50
    // + 1 = -49 and 50 + 2 = 52.
    double shift[2] = {1.0, 2.0};
    meter->Message(kMsgAnimatedMeterShift, shift);
    EXPECT_EQ(meter->m_hMin, -49.0);
    EXPECT_EQ(meter->m_vMax, 52.0);
}

TEST_F(AnimatedTest, AnUnchangedRecordKeepsEveryVector)
{
    for (int i = 0; i < 4; ++i)
        meter->m_vectors.push_back(Vector(i, i));
    meter->SetSGUIAnimatedMeterDlgOptions(meter->GetSGUIAnimatedMeterDlgOptions());
    ASSERT_EQ(meter->m_vectors.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(meter->m_vectors[size_t(i)].x, double(i));

    SGUIAnimatedMeterDlgOptions options = meter->GetSGUIAnimatedMeterDlgOptions();
    // Three rules in one record: an undefined vector is removed, so 4 become 3; a fixed component
    // loses its column ID even if one is given; and with applyVMin off the minimum of -5 is
    // ignored while the maximum of 5 is still applied.
    options.vector2.vectorDefined = false;
    options.vector1.fixedX = true;
    options.vector1.xColumnID = force->GetID();
    options.applyVMin = false;
    options.vMin = -5.0;
    options.vMax = 5.0;
    meter->SetSGUIAnimatedMeterDlgOptions(options);
    EXPECT_EQ(meter->m_vectors.size(), 3u) << "an undefined vector 2 is dropped";
    EXPECT_EQ(meter->m_vectors[0].xColumnID, 0u);
    EXPECT_EQ(meter->m_vMin, -50.0);
    EXPECT_EQ(meter->m_vMax, 5.0);

    // A default record resets the meter: it holds no defined vector, so the list ends up empty.
    meter->SetSGUIAnimatedMeterDlgOptions(SGUIAnimatedMeterDlgOptions());
    EXPECT_TRUE(meter->m_vectors.empty());
    EXPECT_EQ(meter->m_hMin, -50.0);
    EXPECT_TRUE(meter->m_symmetricSpace);
    EXPECT_EQ(meter->m_footprintInterval, 10);
    EXPECT_FALSE(meter->IsBackgroundTransparent());

    // ID 0 stands for a fixed component and gives its label instead of a column name. A name that
    // matches no column gives the same 0.
    uint32_t none = 0;
    EXPECT_EQ(GetComponentPopupNames(&none), S(L"IDSX_FIXED_COMPONENT"));
    uint32_t id = force->GetID();
    EXPECT_EQ(GetComponentPopupNames(&id), L"Force");
    EXPECT_EQ(GetColumnIDByName(L"no such column"), 0u);
    EXPECT_EQ(GetColumnIDByName(force->GetFullName()), force->GetID());
}

TEST_F(AnimatedTest, VectorsEndAtTheirComponentsFromThePoint)
{
    EXPECT_EQ(meter->ArrowTip(GRealPoint(0, 0), Vector(3, 4)), GRealPoint(3, 4));
    meter->m_symmetricSpace = false;
    meter->m_vMin = 0.0;
    meter->m_vMax = 10.0;
    // Vector components are measured on the horizontal scale in both directions, so that an arrow
    // keeps its length and angle on the page. Ten units are a tenth of the 100 across, and a tenth
    // of the vertical range of 10 is 1.
    EXPECT_EQ(meter->ArrowTip(GRealPoint(0, 0), Vector(0, 10)), GRealPoint(0, 1));
    EXPECT_EQ(GetXYValuesText(Vector(1.23456, -2.0)), L"(1.235 , -2) ") << "rounded to 3 decimals, 12 digits";
}

TEST_F(AnimatedTest, TheDrawingShowsThePointVectorsComponentsAxesAndTrace)
{
    meter->m_point.color = GetStandardColor(25);
    meter->m_vectors.push_back(Vector(30.0, 0.0));
    meter->m_vectors.back().color = GetStandardColor(2);
    GraphImage image(216, 216);
    Draw(meter, image);
    // Turns a place in meter units into the colour of its pixel. It must be called after Draw,
    // which fills the image; up counts pixels towards the top, as page coordinates grow downwards.
    auto pixel = [&](double x, double y, int up = 0) {
        const GRealPoint p = meter->PointToPage(GRealPoint(x, y));
        return image.RGB(int(p.x * 72.0), int(p.y * 72.0) - up);
    };
    // The vector is drawn over the point: 4 pixels above the shaft (a
    // third of the head's half-width, 2 pixels) is still inside the point
    // (12 pixels across).
    EXPECT_EQ(pixel(0.0, 0.0, 4), 0x0000FFu) << "the point at the origin";
    EXPECT_EQ(pixel(0.0, 0.0), 0xFF0033u) << "the vector drawn after it";
    EXPECT_EQ(pixel(20.0, 0.0), 0xFF0033u) << "the vector's shaft";
    EXPECT_EQ(pixel(0.0, 30.0), 0xFFFFFFu);

    meter->m_showAxes = true;
    meter->m_showComponents = true;
    meter->m_vectors.back().y = 30.0;
    meter->m_point.fixedX = false;
    meter->m_point.xColumnID = force->GetID();
    meter->m_point.fixedY = false;
    meter->m_point.yColumnID = force->GetID();
    // The point is drawn at these coordinates, not at the last row of its column. The components
    // are 30 long, so the samples at -20 + 15 = -5 lie halfway along them.
    meter->m_point.x = meter->m_point.y = -20.0;
    meter->m_trace = true;
    GraphImage second(216, 216);
    Draw(meter, second);
    auto at = [&](double x, double y) {
        const GRealPoint p = meter->PointToPage(GRealPoint(x, y));
        return second.RGB(int(p.x * 72.0), int(p.y * 72.0));
    };
    // Lines one pixel wide may fall between pixels: their hue is tested.
    auto greenish = [](uint32_t rgb) { return ((rgb >> 8) & 0xFF) > ((rgb >> 16) & 0xFF) + 20; };
    // White has three equal channels too, so it is ruled out first; otherwise the bare background
    // would pass as grey.
    auto grey = [](uint32_t rgb) {
        return rgb != 0xFFFFFFu && (rgb >> 16) == ((rgb >> 8) & 0xFF) && (rgb & 0xFF) == ((rgb >> 8) & 0xFF);
    };
    EXPECT_TRUE(greenish(at(-40.0, 0.0))) << "the horizontal axis";
    EXPECT_TRUE(greenish(at(0.0, 40.0))) << "the vertical axis";
    EXPECT_TRUE(grey(at(-20.0 + 15.0, -20.0))) << "the horizontal component";
    EXPECT_TRUE(grey(at(-20.0, -20.0 + 15.0))) << "the vertical component";
    EXPECT_NE(at(2.5, 2.5), 0xFFFFFFu) << "the trace from (2, 2) to (3, 3)";
}

TEST_F(AnimatedTest, FootprintsAtEveryNthRowAndAZeroIntervalMeansEveryRow)
{
    meter->m_point.fixedX = meter->m_point.fixedY = false;
    meter->m_point.xColumnID = meter->m_point.yColumnID = force->GetID();
    // The point itself is put at (40, 40), well away from the rows (1, 1), (2, 2) and (3, 3), so
    // its own mark cannot be taken for a footprint.
    meter->m_point.x = meter->m_point.y = 40.0;
    meter->m_showFootprints = true;
    meter->m_footprintInterval = 0;
    GraphImage image(216, 216);
    Draw(meter, image);
    // Drawing corrects the stored interval of 0 to 1, and the later checks then expect a mark at
    // every row.
    EXPECT_EQ(meter->m_footprintInterval, 1);
    for (double v : {1.0, 2.0, 3.0})
    {
        const GRealPoint p = meter->PointToPage(GRealPoint(v, v));
        EXPECT_EQ(image.RGB(int(p.x * 72.0), int(p.y * 72.0)), 0x000000u) << v;
    }
}

}  // namespace

namespace
{
TEST_F(AnimatedTest, NamesAndValuesAreWrittenBesideTheVector)
{
    meter->m_vectors.push_back(Vector(30.0, 0.0));
    meter->m_vectors.back().name = L"Fw";
    meter->m_vectors.back().color = GetStandardColor(2);
    // The same vector is drawn twice, without and with its labels. Comparing the ink of both
    // images in one box cancels out the shaft and the head, and what is left over comes from the
    // text.
    GraphImage plain(216, 216);
    Draw(meter, plain);
    meter->m_showNames = true;
    meter->m_showXYValues = true;
    GraphImage labelled(216, 216);
    Draw(meter, labelled);
    const GRealPoint s = meter->PointToPage(GRealPoint(0.0, 0.0));
    const GRealPoint t = meter->PointToPage(GRealPoint(30.0, 0.0));
    // A level vector has its name 0.2 above the middle of its shaft.
    const int nx = int((s.x + t.x) / 2.0 * 72.0);
    const int ny = int((s.y - 0.2) * 72.0);
    EXPECT_GT(labelled.Ink(nx, ny, nx + 16, ny + 12), plain.Ink(nx, ny, nx + 16, ny + 12) + 4) << "the name";
    // The values begin a little to the right of the tip and below it, so this box is placed by the
    // end of the vector and not by its middle.
    const int vx = int((t.x + 0.06) * 72.0);
    const int vy = int((t.y + 0.05) * 72.0);
    EXPECT_GT(labelled.Ink(vx, vy, vx + 40, vy + 12), plain.Ink(vx, vy, vx + 40, vy + 12) + 8) << "the values";
}
}  // namespace
