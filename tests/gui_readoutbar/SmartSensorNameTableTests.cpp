// A smart sensor whose memory names it, and its units, with a noncharacter:
// File › New's scan connects it, Experiment › Collect runs it, and the
// page's table draws every row of the run with the sensor's column.
#include "tests/gui_interfaces/WendleInterfaceWindowSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/pages/GPage.h"
#include "core/sensors/DDSRecord.h"
#include "core/table/GUITable.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/support/CollectionRunSupport.h"

namespace smart_sensor_name_table
{
const char kPath[] = "/dev/usb/named-interface";
// An auto-ID that no entry of the sensor map claims: a smart sensor of its own.
const int32_t kSmartAutoID = 87;

class SmartSensorNameTable : public WendleWindowTest
{
protected:
    // The fixture's interface goes; this one carries the smart sensor.
    SmartSensorNameTable() { DravioSim_UnplugAll(); }
    GUITable* Table() const
    {
        GPage* page = Brain()->GetDocument()->GetCurrentPage();
        if (page == nullptr)
            return nullptr;
        for (uint32_t id : page->GetDescendantIDsOfType(kStdTypePageTable))
            if (auto* table = dynamic_cast<GUITable*>(FindObjectByID(id)))
                return table;
        return nullptr;
    }
    // The pixels of the cell (a pixel in from its lines) that are not white.
    static int InkIn(GUITable* table, uint32_t row, uint32_t columnID)
    {
        GPage* page = GetAppBrain()->GetActivePage();
        const GRealRect cell = table->GetCellRect(row, columnID);
        const GXDevicePoint a = PagePointToCanvasPixel(page, table->PointToPage(GRealPoint(cell.left, cell.top)));
        const GXDevicePoint b = PagePointToCanvasPixel(page, table->PointToPage(GRealPoint(cell.right, cell.bottom)));
        const int left = int(a.x) + 2, top = int(a.y) + 2;
        const int width = int(b.x) - left - 2, height = int(b.y) - top - 2;
        if (width <= 0 || height <= 0)
            return -1;
        const std::vector<guchar> pixels = CanvasPixels(page, left, top, width, height);
        int ink = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            if (pixels[i] < 200 || pixels[i + 1] < 200 || pixels[i + 2] < 200)
                ++ink;
        return ink;
    }
};

// The sensor's memory in device form with its checksum.
DDSRecord NamedMemory(const char* longName, const char* units)
{
    DDSRecord host;
    host.SensorNumber = uint8_t(kSmartAutoID);
    host.LotCode[0] = 0x21;
    host.LotCode[1] = 0x14;
    std::snprintf(host.SensorLongName, sizeof host.SensorLongName, "%s", longName);
    std::snprintf(host.SensorShortName, sizeof host.SensorShortName, "%s", "L");
    host.TypSamplePeriod = 0.05f;
    host.MinSamplePeriod = 0.01f;
    // A long run: it goes on while the table is looked at.
    host.TypNumberofSamples = 60000;
    host.CalibrationPages[0].CalibrationCoefficientB = 1.0f;
    std::memcpy(host.CalibrationPages[0].Units, units, std::min(std::strlen(units), sizeof host.CalibrationPages[0].Units));
    DDSRecord device;
    ConvertDDSRecordToDevice(&device, &host, false);
    return device;
}

TEST_F(SmartSensorNameTable, ARunOfASensorNamedWithANoncharacterIsDrawnInTheTable)
{
    ASSERT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, kWendleWindowProduct, kPath), 0);
    ASSERT_EQ(DravioSim_SetSensor(kWendleWindowVendor, kWendleWindowProduct, kPath, kSmartAutoID), 0);
    const DDSRecord memory = NamedMemory("Light \xEF\xBF\xBE", "(\xEF\xBF\xBEV)");
    ASSERT_EQ(DravioSim_SetDDSRecord(kWendleWindowVendor, kWendleWindowProduct, kPath, memory.Bytes()), 0);
    const double signal[] = {2.1, 0.05};
    ASSERT_EQ(DravioSim_SetSignal(kWendleWindowVendor, kWendleWindowProduct, kPath, DRAVIO_SIM_SIGNAL_RAMP, signal, 2),
              0);
    StartUp();
    GMBLSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    ASSERT_FALSE(sensor->columns.empty());
    GUITable* table = Table();
    ASSERT_NE(table, nullptr);

    // The run's pace follows the collection's worker, so on a loaded machine
    // it may end before the main thread looks: the rows are checked either way.
    Choose("EXPR", "Coll");
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    GColumn* column = latest->GetColumn(sensor->columns.front().columnID);
    ASSERT_NE(column, nullptr);
    EXPECT_NE(cppstring::npos, column->GetName().find(L'\uFFFE')) << "the name is kept as the sensor gives it";
    ASSERT_TRUE(TickCollectionUntil(Coordinator(), [&] {
        GColumn* time = LatestTimeColumn();
        return time != nullptr && time->GetCells().size() >= 4 && column->GetCells().size() >= 4;
    }));
    // What the run has, drawn while it goes on: the run keeps the page
    // changing, so the toolkit runs until the rows' cells are drawn.
    GColumn* time = LatestTimeColumn();
    ASSERT_NE(time, nullptr);
    auto drawn = [&] {
        for (GColumn* shown : {time, column})
            for (uint32_t row = 0; row < 3; ++row)
                if (InkIn(table, row, shown->GetID()) <= 5)
                    return false;
        return true;
    };
    table->XInvalidate();
    RunToolkitUntil(drawn);
    for (GColumn* shown : {time, column})
        for (uint32_t row = 0; row < 3; ++row)
            EXPECT_GT(InkIn(table, row, shown->GetID()), 5)
                << ConvertWideToUTF8(shown->GetName()) << ": row " << row + 1 << " is not drawn";
}
}   // namespace smart_sensor_name_table
