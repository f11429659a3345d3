// A sensor's calibration kept in a document file comes back from File › Open
// as it was saved, and again after File › Save As and a second open, also
// when the file names an auto-ID number the sensor's catalogue entry does
// not have (a file made with another catalogue, or changed by hand).
#include "tests/gui_docopen/ProgramFilesTest.h"

#include <fstream>

#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
class StoredCalibration : public ProgramFilesTest
{
protected:
    GMBLBrain* Coordinator() const { return Brain()->GetMBLBrain(); }

    // The document's one force sensor, not on any interface, with a
    // calibration of its own.
    void AddCalibratedForceSensor()
    {
        SensorRecord record;
        ASSERT_TRUE(GetSensorRecordByName(L"DFS", &record));
        auto* sensor = new GMBLSensor(record, 0, 1, record.GetDefaultCalibration(record.BaseID));
        Coordinator()->InsertSensor(sensor);
        CalibrationRecord calibration;
        ASSERT_TRUE(sensor->GetCalibrationRecord(&calibration));
        calibration.IDName = L"___Session___";
        calibration.StorageLocation = kCalibrationUnsaved;
        calibration.UserName = L"Spring balance";
        calibration.Units = L"lbf";
        calibration.PrettyUnits = L"lbf";
        calibration.Coefficients = {-2.75, 1.125};
        sensor->ChangeCalibration(calibration, false, true);
        DeliverAllPendingMessages();
    }
    GMBLSensor* OnlySensor() const
    {
        const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0);
        EXPECT_EQ(sensors.size(), 1u);
        return sensors.size() == 1 ? sensors[0] : nullptr;
    }
    static std::wstring Element(GMBLSensor* sensor)
    {
        std::wostringstream out;
        sensor->WriteToXMBLStream(&out);
        return out.str();
    }

    // The file's text with one element's content replaced.
    static void ReplaceContent(const std::string& path, const std::string& tag, const std::string& content)
    {
        std::string text = ReadFileBytes(path);
        const std::string open = "<" + tag + ">";
        const size_t start = text.find(open);
        ASSERT_NE(start, std::string::npos) << tag;
        const size_t end = text.find("</" + tag + ">", start);
        ASSERT_NE(end, std::string::npos) << tag;
        text.replace(start + open.size(), end - start - open.size(), content);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
};
}   // namespace

TEST_F(StoredCalibration, ADocumentsCalibrationComesBackAsSavedWhateverAutoIDItNames)
{
    struct Case
    {
        const char* name;
        const char* idValue;   // the calibration's and the sensor's auto-ID in the file
    };
    // The force sensor's entry has the auto-ID numbers 3 and 4.
    const Case cases[] = {
        {"one of the entry's numbers", "4"},
        {"a number the entry does not have", "9"},
        {"a number past the 32-bit range", "4294967297"},
        {"no number", ""},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stop();
        Start();
        AddCalibratedForceSensor();
        const std::string path = fFiles.Path() + "force " + std::to_string(n++) + ".cmbl";
        EXPECT_TRUE(SaveAs(path).empty());
        ASSERT_NO_FATAL_FAILURE(ReplaceContent(path, "MBLCalibrationIDValue", c.idValue));
        ASSERT_NO_FATAL_FAILURE(ReplaceContent(path, "MBLChannelSensorAutoID", c.idValue));

        EXPECT_TRUE(Open(path).empty()) << "the document opens without a word";
        GMBLSensor* sensor = OnlySensor();
        ASSERT_NE(sensor, nullptr);
        CalibrationRecord opened;
        if (!sensor->GetCalibrationRecord(&opened))
        {
            ADD_FAILURE() << "the sensor opened without a calibration";
            continue;
        }
        EXPECT_EQ(opened.UserName, cppstring(L"Spring balance"));
        EXPECT_EQ(opened.Units, cppstring(L"lbf"));
        EXPECT_EQ(opened.Coefficients, std::vector<double>({-2.75, 1.125}));
        EXPECT_EQ(opened.StorageLocation, kCalibrationDocument);
        EXPECT_DOUBLE_EQ(sensor->CalibrateValue(2.0), -0.5);
        const std::wstring element = Element(sensor);

        // Saved and opened again: the same calibration, not the default.
        const std::string again = path + ".again.cmbl";
        EXPECT_TRUE(SaveAs(again).empty());
        EXPECT_TRUE(Open(again).empty());
        sensor = OnlySensor();
        ASSERT_NE(sensor, nullptr);
        if (!sensor->GetCalibrationRecord(&opened))
        {
            ADD_FAILURE() << "the sensor opened the second time without a calibration";
            continue;
        }
        EXPECT_EQ(opened.UserName, cppstring(L"Spring balance"));
        EXPECT_EQ(opened.Coefficients, std::vector<double>({-2.75, 1.125}));
        EXPECT_EQ(Element(sensor), element);
    }
}

// A file that says its calibration is the sensor map's, under a name the map
// does not know and an auto-ID number the entry does not have: the sensor
// takes the map's calibration of those units, not none.
TEST_F(StoredCalibration, AMapCalibrationTheMapDoesNotKnowGivesTheMapsOfItsUnits)
{
    AddCalibratedForceSensor();
    GMBLSensor* sensor = OnlySensor();
    ASSERT_NE(sensor, nullptr);
    CalibrationRecord newtons;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"DFS50_N", &newtons));
    sensor->ChangeCalibration(newtons, false, true);
    const std::string path = fFiles.Path() + "force.cmbl";
    EXPECT_TRUE(SaveAs(path).empty());
    ASSERT_NO_FATAL_FAILURE(ReplaceContent(path, "MBLCalibrationIDName", "DFS_RETIRED"));
    ASSERT_NO_FATAL_FAILURE(ReplaceContent(path, "MBLCalibrationIDValue", "9"));
    ASSERT_NO_FATAL_FAILURE(ReplaceContent(path, "MBLChannelSensorAutoID", "9"));

    EXPECT_TRUE(Open(path).empty());
    sensor = OnlySensor();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->GetCalibrationUnits(), cppstring(L"N"));
    EXPECT_EQ(sensor->GetCalibrationIDName(), cppstring(L"DFS10_N")) << "the sensor's default of those units";
}
