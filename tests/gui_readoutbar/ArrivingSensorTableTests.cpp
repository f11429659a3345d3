// A device plugged in while the program runs: its sensor's column joins the
// page's table beside the others, and the table keeps its view, time first.
#include "tests/gui_interfaces/WendleInterfaceWindowSupport.h"

#include <algorithm>
#include <vector>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"
#include "gui/shell/LXUSBPolling.h"
#include "platform/Dravio/DravioSimulation.h"

namespace arriving_sensor_table
{
const uint32_t kProbe = 2;
const char kProbePath[] = "/dev/usb/table-probe";

class ArrivingSensorTable : public WendleWindowTest
{
protected:
    // Two devices run at once in this test, and on the test clock each worker's sleep would move
    // the one shared clock past the other's deadlines.
    ArrivingSensorTable() { UseRealClock(); }
    // Looks only at the page's direct children and returns the first table; null when there is no
    // page or no table on it.
    GUITable* Table() const
    {
        GPage* page = Brain()->GetDocument()->GetCurrentPage();
        if (page == nullptr)
            return nullptr;
        for (GStdObject* child : page->GetChildren())
            if (auto* table = dynamic_cast<GUITable*>(child))
                return table;
        return nullptr;
    }
    // The IDs of the columns the table shows whole, left to right.
    static std::vector<uint32_t> InView(GUITable* table)
    {
        // The range counts positions among the visible columns and includes both ends: 0 and 1
        // with three columns give the first two IDs. The size check in the loop keeps an empty
        // table from being indexed.
        uint32_t first = 0;
        uint32_t last = 0;
        table->GetVisibleIndexRange(&first, &last);
        const std::vector<uint32_t> visible = table->GetVisibleShownColumns();
        std::vector<uint32_t> ids;
        for (uint32_t i = first; i <= last && i < visible.size(); ++i)
            ids.push_back(visible[i]);
        return ids;
    }
};

TEST_F(ArrivingSensorTable, ASecondSensorJoinsTheTableWithoutScrollingTimeOutOfView)
{
    StartUp();
    GUITable* table = Table();
    ASSERT_NE(table, nullptr);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    const uint32_t time = latest->GetTimeColumnID();
    ASSERT_NE(time, 0u);
    DrainEvents();
    ASSERT_EQ(InView(table).front(), time);
    const size_t before = table->GetVisibleShownColumns().size();

    // Plugging changes only the simulated library; the poll finds the device, and the messages
    // must be delivered before the table is read.
    ASSERT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, kProbe, kProbePath), 0);
    PollForUSBDevices();
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_EQ(Coordinator()->GetConnectedMBLSourceIDs(0).size(), 2u) << "the probe was connected";
    const std::vector<uint32_t> shown = table->GetVisibleShownColumns();
    ASSERT_EQ(shown.size(), before + 1) << "the probe's column joined the table";
    // Position 0 alone would also hold if the new column had been put before time, so the ID in
    // front is checked too.
    EXPECT_EQ(table->GetFirstVisibleColumn(), 0u);
    const std::vector<uint32_t> inView = InView(table);
    ASSERT_FALSE(inView.empty());
    EXPECT_EQ(inView.front(), time) << "time stays in view";
}
}
