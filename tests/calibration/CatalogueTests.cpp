// The catalogue containers: copies handed out, burn records in order.
#include "core/sensors/BurnRecordCatalogue.h"
#include "core/sensors/SensorCatalogue.h"
#include "tests/calibration/CalibrationTestSupport.h"

namespace
{
// Fills the two catalogues with small hand-made records and checks lookup order, insertion and the
// independence of copies. The containers are reached through a static Get() and shared between
// tests, so the fixture empties them before and after each one; the exact sizes and indexes
// asserted depend on that.
class CatalogueTest : public CalibrationTest
{
protected:
    // The application object has read the shipped map; these tests fill
    // the containers themselves.
    CatalogueTest()
    {
        SensorCatalogue::Get().Clear();
        BurnRecordCatalogue::Get().Clear();
    }
    ~CatalogueTest() override
    {
        SensorCatalogue::Get().Clear();
        BurnRecordCatalogue::Get().Clear();
    }
    static SensorRecord Kind(const cppstring& idName, double k1)
    {
        SensorRecord record;
        record.IDName = idName;
        // The coefficient k1 marks the record, so entries that share an IDName can still be told
        // apart.
        record.Calibrations.push_back(EquationRecord(1, {0, k1}, idName + L"_cal"));
        return record;
    }
};

TEST_F(CatalogueTest, CopiesChangedLeaveTheCatalogueAsItWas)
{
    SensorCatalogue& catalogue = SensorCatalogue::Get();
    catalogue.Append(Kind(L"TMP", 1));
    catalogue.Append(Kind(L"PRS", 2));
    catalogue.Insert(1, Kind(L"TMP", 3));   // a second of the same name
    // Position 9 is past the end of three entries, so the record lands last, at index 3. The
    // earlier insert at 1 has already moved PRS from 1 to 2.
    catalogue.Insert(9, Kind(L"LAST", 4));
    ASSERT_EQ(4u, catalogue.Size());
    EXPECT_EQ(0, catalogue.FindIndex(L"TMP"));
    EXPECT_EQ(2, catalogue.FindIndex(L"PRS"));
    EXPECT_EQ(3, catalogue.FindIndex(L"LAST"));
    EXPECT_EQ(-1, catalogue.FindIndex(L"NONE"));

    SensorRecord copy = catalogue.CopyEntry(0);
    copy.UnitConversionIndex = 2;
    // Changes the nested vectors too: a copy that shared its calibrations with the entry would
    // show {5, 6} there.
    copy.Calibrations[0].Coefficients = {5, 6};
    copy.Calibrations.push_back(CalibrationRecord());
    const SensorRecord& entry = catalogue.Entry(0);
    EXPECT_EQ(-1, entry.UnitConversionIndex);
    ASSERT_EQ(1u, entry.Calibrations.size());
    EXPECT_EQ((std::vector<double>{0, 1}), entry.Calibrations[0].Coefficients);
}

TEST_F(CatalogueTest, BurnRecordsKeepTheirPairsInOrder)
{
    BurnRecordCatalogue& burns = BurnRecordCatalogue::Get();
    SensorBurnRecord first, second;
    first.bytes[1] = 1;
    second.bytes[1] = 2;
    // Two pairs named B with different contents show that Append neither merges nor replaces, and
    // that Find stops at the earlier one.
    burns.Append(L"B", {second});
    burns.Append(L"A", {first, second});
    burns.Append(L"B", {first});
    ASSERT_EQ(3u, burns.Size());
    EXPECT_EQ(L"B", burns.At(0).first);
    EXPECT_EQ(L"A", burns.At(1).first);
    const std::vector<SensorBurnRecord>* found = burns.Find(L"B");
    ASSERT_NE(nullptr, found);
    ASSERT_EQ(1u, found->size());
    EXPECT_EQ(2, (*found)[0].bytes[1]) << "the first pair of that name";
    EXPECT_EQ(nullptr, burns.Find(L"C"));
}
}   // namespace
