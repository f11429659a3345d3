// The sensor catalogue: its rows' labels and pictures, and its drag kind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/windows/GSensorDrop.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace sensor_catalogue_tests
{
// Fills just the three fields these tests rely on; the rest keep their defaults. The default
// product is why the expected labels below end in P-1.
SensorRecord CatalogueRecord(const cppstring& idName, const cppstring& localName, const cppstring& product = L"P-1")
{
    SensorRecord record;
    record.IDName = idName;
    record.LocalName = localName;
    record.Product = product;
    return record;
}

// The toolkit started before the widgets of the fixture are made.
struct SensorCatalogueToolkit
{
    SensorCatalogueToolkit() { StartToolkitForTests(); }
};

// The helpers read the list back through its own store and its drag source, so the tests see what
// the toolkit holds after a fill, not what was passed in.
class SensorCatalogue : public ::testing::Test
{
protected:

    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (const Gtk::TreeModel::Row& row : fList.GetListStore()->children())
            labels.push_back(Glib::ustring(row[fList.GetColumns().label]).raw());
        return labels;
    }
    // The index must be below the number of rows. The result is an empty pointer when the row has
    // no picture.
    Glib::RefPtr<Gdk::Pixbuf> Picture(int index)
    {
        Gtk::TreeModel::Row row = fList.GetListStore()->children()[guint(index)];
        return row[fList.GetColumns().picture];
    }
    std::vector<std::string> OfferedTargets()
    {
        std::vector<std::string> names;
        // The widget keeps ownership of this list, so it is not released here. It is null when no
        // drag targets are set, and the result is then empty.
        GtkTargetList* list = gtk_drag_source_get_target_list(GTK_WIDGET(fList.GetTreeView().gobj()));
        if (list == nullptr)
            return names;
        gint count = 0;
        // This table is a new allocation. The names are copied into strings before it is freed, as
        // each target pointer dies with it.
        GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &count);
        for (gint i = 0; i < count; ++i)
            names.push_back(entries[i].target);
        gtk_target_table_free(entries, count);
        return names;
    }

    // Members are built in the order they are declared and destroyed in reverse, so fList must
    // stay last: it needs the toolkit running and the top-level folder set.
    SensorCatalogueToolkit fToolkit;
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    LXWidgetSensorList fList;
};

// Exact comparison, with no tolerance. Two empty pictures count as different, so a match also
// proves that both were loaded.
static bool SamePixels(const Glib::RefPtr<Gdk::Pixbuf>& a, const Glib::RefPtr<Gdk::Pixbuf>& b)
{
    if (!a || !b || a->get_width() != b->get_width() || a->get_height() != b->get_height() ||
        a->get_n_channels() != b->get_n_channels())
        return false;
    // Rows are compared without their padding, whose bytes mean nothing. An RGB row 5 pixels wide
    // has 15 bytes of pixels but may have a stride of 16.
    const int rowBytes = a->get_width() * a->get_n_channels();
    for (int y = 0; y < a->get_height(); ++y)
        if (std::memcmp(a->get_pixels() + y * a->get_rowstride(), b->get_pixels() + y * b->get_rowstride(),
                        size_t(rowBytes)) != 0)
            return false;
    return true;
}

TEST_F(SensorCatalogue, LabelsBreakTheNameAsTheTableGives)
{
    struct Case
    {
        const wchar_t* name;
        const char* label;
    };
    // No label has more than three lines. The product shares the last line for the six-word name
    // and for Alpha Electrochemistry, yet has its own line once those two words are swapped, so
    // word order matters. A single word of 16 letters stays whole.
    const std::vector<Case> cases = {
        {L"Short Name", "Short Name\nP-1"},
        {L"Alpha Beta Gamma Delta", "Alpha Beta\nGamma Delta\nP-1"},
        {L"Alpha Beta Gamma Delta Epsilon Zeta", "Alpha Beta\nGamma Delta\nEpsilon Zeta P-1"},
        {L"Alpha Electrochemistry", "Alpha\nElectrochemistry P-1"},
        {L"Electrochemistry Alpha", "Electrochemistry\nAlpha\nP-1"},
        {L"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP\nP-1"},
    };
    std::vector<SensorRecord> records;
    for (const Case& c : cases)
        records.push_back(CatalogueRecord(L"TMP", c.name));
    fList.InitWithSensorList(records, L"Hidden title", true);
    std::vector<std::string> labels = Labels();
    // Stops here on a mismatch, as the loop indexes the labels by case; rows must come in the
    // order of the records.
    ASSERT_EQ(labels.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(labels[i], cases[i].label) << ConvertWideToUTF8(cases[i].name);
    // The row carries the sensor-map name and the sensor's own picture.
    Gtk::TreeModel::Row first = fList.GetListStore()->children()[0];
    EXPECT_EQ(Glib::ustring(first[fList.GetColumns().sensorMapName]).raw(), "TMP");
    // The expected picture is read from the file unscaled, so the row must hold it at its original
    // size.
    EXPECT_TRUE(SamePixels(Picture(0), Gdk::Pixbuf::create_from_file(
                                            ConvertWideToUTF8(OSGetIconsFolder() + L"sensor_TMP.bmp"))));
    EXPECT_EQ(fList.GetTreeView().get_columns().size(), 2u);
    EXPECT_FALSE(fList.GetTreeView().get_headers_visible());
}

TEST_F(SensorCatalogue, ARecordWithoutPictureShowsTheEmptySocketAndSaysSo)
{
    std::wostringstream traced;
    SetTraceDumpStream(&traced);
    fList.InitWithSensorList({CatalogueRecord(L"NO_SUCH_SENSOR", L"Nothing")}, L"", true);
    // The trace must let go of the local stream before the test ends and the stream is destroyed.
    SetTraceDumpStream(nullptr);
    const cppstring expected =
        L"IMPORTANT >>>> Missing bitmap for: " + OSGetIconsFolder() + L"sensor_NO_SUCH_SENSOR.bmp";
    EXPECT_NE(traced.str().find(expected), cppstring::npos) << ConvertWideToUTF8(traced.str());
    EXPECT_NE(traced.str().find(L"LXWidgetSensorList"), cppstring::npos);
    // The label is still built from the record; the missing file changes the picture alone.
    EXPECT_TRUE(SamePixels(Picture(0), Gdk::Pixbuf::create_from_file(
                                            ConvertWideToUTF8(OSGetIconsFolder() + L"empty_sensor.png"))));
    EXPECT_EQ(Labels(), std::vector<std::string>{"Nothing\nP-1"});
}

// Stands outside the fixture because the list must be made after the top-level folder is switched
// to the temporary one.
TEST(SensorCatalogueWithoutPictures, ShowsAnEmptyPictureCellAndTheLabel)
{
    StartToolkitForTests();
    TempFolder top;
    // The icons folder exists but is empty, so both the sensor's picture and the empty socket that
    // would replace it are missing.
    std::filesystem::create_directories(top.Path() + "Linux/Support/icons");
    ScopedTopLevelFolder pointed(ConvertUTF8ToWide(top.Path()));
    LXWidgetSensorList list;
    std::wostringstream traced;
    SetTraceDumpStream(&traced);
    list.InitWithSensorList({CatalogueRecord(L"TMP", L"Temperature")}, L"", true);
    SetTraceDumpStream(nullptr);
    ASSERT_EQ(list.GetListStore()->children().size(), 1u);
    Gtk::TreeModel::Row row = list.GetListStore()->children()[0];
    // With no fallback left the cell holds an empty pointer, and the row is still added.
    EXPECT_FALSE(Glib::RefPtr<Gdk::Pixbuf>(row[list.GetColumns().picture]));
    EXPECT_EQ(Glib::ustring(row[list.GetColumns().label]).raw(), "Temperature\nP-1");
}

TEST_F(SensorCatalogue, ASecondFillWithTheOtherKindReplacesRowsAndTarget)
{
    fList.InitWithSensorList({CatalogueRecord(L"TMP", L"Temperature"), CatalogueRecord(L"V5", L"Voltage")}, L"",
                             true);
    EXPECT_EQ(OfferedTargets(), std::vector<std::string>{kAnalogSensorDragTarget});
    EXPECT_TRUE(fList.IsAnalog());
    fList.InitWithSensorList({CatalogueRecord(L"RM", L"Rotary Motion")}, L"", false);
    // Comparing with a list of one name shows that the analog target is gone, not just joined by
    // the digital one.
    EXPECT_EQ(OfferedTargets(), std::vector<std::string>{kDigitalSensorDragTarget});
    EXPECT_FALSE(fList.IsAnalog());
    EXPECT_EQ(Labels(), std::vector<std::string>{"Rotary Motion\nP-1"});
    // Still two: a further fill must not append its view columns again.
    EXPECT_EQ(fList.GetTreeView().get_columns().size(), 2u);
    // An empty catalogue is valid input: it clears the old rows and leaves the view columns in
    // place.
    fList.InitWithSensorList({}, L"", false);
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(fList.GetTreeView().get_columns().size(), 2u);
}
}  // namespace sensor_catalogue_tests
