// The thermometer: temperature conversions, the second scale, lining up
// with a linked graph, giving the space back, the mercury and the stored
// form.
#include "tests/graphranges/MeterTestSupport.h"

#include <sstream>

#include "core/objects/GFileIO.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/resources/GXColor.h"

namespace
{

// The rows show the codes at work: 1 is Celsius, 2 Fahrenheit, 3 Kelvin, and with 0 on either side
// the value passes unchanged. For example, 273.15 K is 0 degrees Celsius and so 32 Fahrenheit.
TEST(TemperatureConversion, EveryDirectionUsesTheSameKelvinOffset)
{
    struct Case
    {
        int32_t from, to;
        double in, out;
    };
    const Case cases[] = {
        {1, 2, 100.0, 212.0}, {2, 1, 212.0, 100.0}, {3, 1, 373.15, 100.0}, {1, 3, 0.0, 273.15},
        {3, 2, 273.15, 32.0}, {2, 3, 32.0, 273.15}, {1, 1, 5.0, 5.0},      {0, 2, 5.0, 5.0},
        {2, 0, 5.0, 5.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(ConvertTemperature(c.from, c.to, c.in), c.out, 1e-9) << c.from << " to " << c.to;
        // Converts each result back as well, so a row tests both directions of its pair.
        EXPECT_NEAR(ConvertTemperature(c.to, c.from, ConvertTemperature(c.from, c.to, c.in)), c.in, 1e-9)
            << "and back";
    }
}

// Puts a Celsius thermometer, 1.2 wide and 6 high, on the temperature column and listens to its
// axis messages. The base fixture gave that column another unit, so the unit is replaced first.
class ThermometerTest : public MeterTest
{
protected:
    ThermometerTest()
    {
        temp->SetUnits(S(L"IDSX_SENSORMAP_UNITS_CELSIUS"));
        thermometer = AddMeter<GUIThermometer>(GRealRect(0.0, 0.0, 1.2, 6.0));
        thermometer->SetColumnID(temp->GetID());
        thermometer->AddBroadcastTo(listener.GetID());
    }
    ~ThermometerTest() override
    {
        // Tests that delete the thermometer or close its document set the pointer to null, and
        // there is then nothing left to disconnect.
        if (thermometer != nullptr)
            thermometer->RemoveBroadcastTo(listener.GetID());
    }
    AxisMessageListener listener;
    GUIThermometer* thermometer = nullptr;
};

TEST_F(ThermometerTest, TheSecondScaleShowsTheRangeInTheOtherUnitAndConvertsBack)
{
    // The second scale is derived from the main one: 0 to 100 Celsius becomes 32 to 212
    // Fahrenheit.
    thermometer->SetSecondAxis(kTemperatureScaleFahrenheit);
    EXPECT_NEAR(thermometer->m_secondScale.min, 32.0, 1e-9);
    EXPECT_NEAR(thermometer->m_secondScale.max, 212.0, 1e-9);
    // Setting a limit of the second scale works backwards through the main axis: (230 - 32) / 1.8
    // = 110. That main value, not 230, is what listeners are told.
    thermometer->SetSecondAxisMax(230.0);
    EXPECT_NEAR(thermometer->GetAxisMax(), 110.0, 1e-9);
    ASSERT_FALSE(listener.received.empty());
    EXPECT_EQ(listener.received.back().code, 3);
    EXPECT_NEAR(listener.received.back().value, 110.0, 1e-9);
    // The second scale must follow a change of the main one; -40 is the same number in both units.
    thermometer->SetAxisMin(-40.0, true);
    EXPECT_NEAR(thermometer->m_secondScale.min, -40.0, 1e-9);

    // A Kelvin column converts both ways.
    temp->SetUnits(S(L"IDSX_SENSORMAP_UNITS_KELVIN"));
    // The main limits are plain numbers in the column's unit, so the test sets them again for
    // Kelvin before it asks for the Celsius scale.
    thermometer->SetAxisMin(273.15, false);
    thermometer->SetAxisMax(373.15, false);
    thermometer->SetSecondAxis(kTemperatureScaleCelsius);
    EXPECT_NEAR(thermometer->m_secondScale.min, 0.0, 1e-9);
    EXPECT_NEAR(thermometer->m_secondScale.max, 100.0, 1e-9);
    // -10 Celsius is 263.15 K, stored in the main axis in the column's unit.
    thermometer->SetSecondAxisMin(-10.0);
    EXPECT_NEAR(thermometer->GetAxisMin(), 263.15, 1e-9);
}

TEST_F(ThermometerTest, ASecondScaleChosenWithoutAColumnIsComputedAtTheNextDrawing)
{
    auto* other = AddMeter<GUIThermometer>(GRealRect(2.0, 0.0, 3.2, 6.0));
    // Without a column there is no unit to convert from, so the choice is only marked as pending
    // and the second scale keeps its maximum of 100.
    other->SetSecondAxis(kTemperatureScaleFahrenheit);
    EXPECT_TRUE(other->m_secondAxisPending);
    EXPECT_EQ(other->m_secondScale.max, 100.0);
    // Assigning the column supplies the unit; the drawing below then does the conversion and
    // clears the mark.
    other->SetColumnID(temp->GetID());
    GraphImage image(90, 440);
    Draw(other, image);
    EXPECT_FALSE(other->m_secondAxisPending);
    EXPECT_NEAR(other->m_secondScale.max, 212.0, 1e-9);
}

TEST_F(ThermometerTest, TheScaleLinesUpWithALinkedGraphWithinTheLeniency)
{
    GUIGraph2D* graph = NewGraph(GRealRect(1.3, 0.0, 7.3, 6.0));
    Page()->YLinkObjects({graph->GetID(), thermometer->GetID()});
    GraphImage image(600, 500);
    // The graph is laid out first, because the thermometer lines up with the data area that this
    // computes.
    graph->ResizeElementAreas(&image.context);
    // Each object has its own coordinates, so both edges are converted to the page before they are
    // compared.
    const GRealRect data = graph->RectToPage(graph->GetDataAreaRect());
    // The two offsets lie on either side of the leniency. At 0.04 the scale takes over the graph's
    // top edge exactly; at 0.06 it keeps its own.
    for (double offset : {0.04, 0.06})
    {
        thermometer->SetXBounds(GRealRect(0.0, offset, 1.2, 6.0 - offset));
        thermometer->ResizeElementAreas(&image.context);
        const double top = thermometer->RectToPage(thermometer->m_axis.axisRect).top;
        if (offset < 0.05)
            EXPECT_NEAR(top, data.top, 1e-9) << offset;
        else
            EXPECT_GT(std::fabs(top - data.top), 1e-6) << offset;
    }
}

TEST_F(ThermometerTest, LinkingToTheGraphOfItsColumnPlacesItBesideAndDeletingGivesTheSpaceBack)
{
    GUIGraph2D* graph = NewGraph(GRealRect(1.0, 1.0, 7.0, 5.0));
    graph->SetBaseColumnID(time->GetID(), true);
    // The graph now plots the thermometer's column, which is how the thermometer finds it when its
    // options change.
    graph->AddTrace(temp->GetID(), time->GetID());
    thermometer->HandleOptionsChanged();
    const GRealRect placed = thermometer->GetXBounds();
    // The thermometer takes the graph's old left edge and full height and keeps its own width of
    // 1.2, so it spans 1.0 to 2.2.
    EXPECT_NEAR(placed.left, 1.0, 1e-12);
    EXPECT_NEAR(placed.right, 2.2, 1e-12);
    EXPECT_NEAR(placed.top, 1.0, 1e-12);
    EXPECT_NEAR(placed.bottom, 5.0, 1e-12);
    const double left = graph->GetXBounds().left;
    // The graph's left edge moves right by the thermometer's width and a small gap of 0.0082, to
    // 2.2082.
    EXPECT_NEAR(left, 1.0 + 1.2 + 0.41 * 0.02, 1e-12);
    EXPECT_EQ(thermometer->GetAxisMin(), graph->yAxis.min) << "the range of the graph";
    Page()->DeleteChildByID(thermometer->GetID());
    // The object is gone after the deletion; without this the fixture's destructor would use a
    // dangling pointer.
    thermometer = nullptr;
    // The space given back is a fixed 1.25, not the exact shift, so the graph ends at 0.9582
    // rather than at its first edge of 1.0.
    EXPECT_NEAR(graph->GetXBounds().left, left - 1.25, 1e-12);
}

TEST_F(ThermometerTest, TheMercuryRisesToTheValueAndNoFurtherThanTheRoundedTop)
{
    GraphImage image(90, 440);
    thermometer->SetValue(50.0);
    Draw(thermometer, image);
    const GRealRect stem = thermometer->Area(kAreaThermometerStem).rect;
    const int x = int((stem.left + stem.right) / 2.0 * 72.0);
    const double y50 = thermometer->m_axis.ValueToCoordinate(50.0);
    // Y grows downwards, so three pixels more is below the level. The distance keeps the samples
    // clear of the edge itself.
    EXPECT_EQ(image.RGB(x, int(y50 * 72.0) + 3), 0xFF0033u) << "mercury below the level";
    EXPECT_EQ(image.RGB(x, int(y50 * 72.0) - 3), 0xFFFFFFu) << "glass above it";

    thermometer->SetValue(500.0);
    // A value far above the range stops at the first point of the glass outline, not at the axis
    // maximum; one far below stops at the bottom of the stem.
    EXPECT_NEAR(thermometer->GetMercuryTop(), thermometer->m_glassPolygon[0].y, 1e-12);
    thermometer->SetValue(-500.0);
    EXPECT_NEAR(thermometer->GetMercuryTop(), stem.bottom, 1e-12);
    // A fresh image is needed, since the first one still holds the mercury drawn for 50.
    GraphImage empty(90, 440);
    Draw(thermometer, empty);
    EXPECT_EQ(empty.RGB(x, int(y50 * 72.0) + 3), 0xFFFFFFu) << "an empty stem";
    const GRealRect bulb = thermometer->Area(kAreaThermometerBulb).rect;
    EXPECT_EQ(empty.RGB(x, int((bulb.top + bulb.bottom) / 2.0 * 72.0)), 0xFF0033u) << "the bulb is always full";
}

TEST_F(ThermometerTest, ItAcceptsOnlyTemperatureSensorColumns)
{
    // The column's Celsius unit is not enough; it is the sensor's family that makes a column
    // acceptable.
    EXPECT_FALSE(thermometer->AcceptsColumn(temp->GetID()));
    AddSensor(temp, S(L"IDSX_SENSORMAP_FAMILY_TEMPERATURE"));
    AddSensor(force, L"Force");
    EXPECT_TRUE(thermometer->AcceptsColumn(temp->GetID()));
    EXPECT_FALSE(thermometer->AcceptsColumn(force->GetID()));
    // The temperature column must be free first, because a new thermometer passes over a column
    // that another one already shows.
    thermometer->SetColumnID(0);
    auto* created = AddMeter<GUIThermometer>();
    created->Message(kMsgSetUpNewObject, nullptr);
    EXPECT_EQ(created->m_columnID, temp->GetID()) << "the force column is passed over";
    // With the temperature column shown, no column qualifies: the last one.
    auto* another = AddMeter<GUIThermometer>();
    another->Message(kMsgSetUpNewObject, nullptr);
    const std::vector<uint32_t> ids = run->GetColumnIDs(true);
    EXPECT_EQ(another->m_columnID, ids.back());
}

TEST_F(ThermometerTest, TheStoredFormKeepsTheSecondScaleAndResetsTheBackground)
{
    thermometer->SetSecondAxis(kTemperatureScaleFahrenheit);
    thermometer->SetAxisMax(40.0, false);
    std::wostringstream text;
    thermometer->WriteToXMBLStream(&text);
    cppstring written = text.str();
    EXPECT_EQ(written.find(L"MeterAutoscale"), cppstring::npos);
    // The inserted colour stands for one stored in a document. The insertion relies on the
    // MeterAxisMin tag having been written: with no match the position is npos and insert throws.
    written.insert(written.find(L"<MeterAxisMin>"), L"<BackgroundColor>0x0 0x0 0xFFFF</BackgroundColor>\n");
    std::wistringstream input(written);
    GFileIO reader(&input, 0, L"thermometer");
    ASSERT_EQ(reader.GetNextTag(), kTagPageThermometer);
    auto* read = AddMeter<GUIThermometer>();
    // Another colour is set beforehand, so the standard colour 42 expected below can come only
    // from the reading, neither from the object nor from the document.
    read->SetBackgroundColor(GetStandardColor(25));
    read->ReadFromFile(&reader);
    EXPECT_EQ(read->m_secondAxis, kTemperatureScaleFahrenheit);
    EXPECT_EQ(read->GetAxisMax(), 40.0);
    EXPECT_EQ(read->GetBackgroundColor(), GetStandardColor(42));
}

// Opened from its file, the thermometer keeps its scales and shows its
// column's latest value; a later change of the column's cells leaves the
// mercury where it is, while a digital meter on the column follows.
TEST_F(ThermometerTest, AnOpenedThermometerShowsItsColumnButNotItsCellChanges)
{
    thermometer->SetSecondAxis(kTemperatureScaleFahrenheit);
    thermometer->SetAxisMax(40.0, false);
    // The digital meter shares the column and serves as the comparison: it shows that the change
    // was announced.
    AddMeter<GUIDigitalMeter>(GRealRect(3.0, 0.0, 5.5, 1.0))->SetColumnID(temp->GetID());
    TempFolder files;
    ASSERT_TRUE(SaveAndReopen(files.Path() + "thermometer.cmbl"));
    thermometer = nullptr;   // went with the document it was on

    // The reopened objects are new, so they are looked up by type. The lookup gives null unless
    // there is exactly one, hence the assertions before use.
    auto* read = OnlyObjectOfType<GUIThermometer>(kStdTypePageThermometer);
    auto* digital = OnlyObjectOfType<GUIDigitalMeter>(kStdTypePageDigitalMeter);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(digital, nullptr);
    EXPECT_EQ(read->m_secondAxis, kTemperatureScaleFahrenheit);
    EXPECT_EQ(read->GetAxisMax(), 40.0);
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(read->m_columnID));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetName(), L"Temperature");
    // The link from column to thermometer is there again after opening, so a value that stays put
    // later is not explained by a lost connection.
    EXPECT_TRUE(column->IsBroadcastingTo(read->GetID()));
    EXPECT_EQ(read->GetValue(), 22.5);
    EXPECT_EQ(digital->GetValue(), 22.5);

    // A new latest reading, then a change of the cells.
    column->SetCachedValue(33.0);
    // Deleting cells announces a change. The digital meter then reads the cached 33.0 rather than
    // a remaining cell, while the thermometer keeps its 22.5.
    column->DeleteCells(2, 2);
    EXPECT_EQ(digital->GetValue(), 33.0) << "the change reaches the meters";
    EXPECT_EQ(read->GetValue(), 22.5);
}

}  // namespace
