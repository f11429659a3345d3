// The handheld with its motion detector and a GPS receiver on the serial
// stand-in, both connected as a person connects them, and the collection
// dialog's own view worked by its controls: each warning of its time-based
// page stands on a line of its own and names its rate in words that agree.
#include "tests/gui_handheld/HandheldConnectionSupport.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <string>

#include "core/dialogs/GDataCollectionTimePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXDialog.h"
#include "platform/Serial/SerialSimulation.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace handheld_beside_gps
{
using TP = GDataCollectionTimePanel;

class HandheldBesideGPS : public handheld_connection::HandheldConnection
{
protected:
    HandheldBesideGPS()
    {
        std::ofstream(fGPSFile, std::ios::trunc) << "port /dev/ttySIM0 garmin\n"
                                                    "circle 47.3769 8.5417 20 60\n"
                                                    "altitude 450\n";
        fSerial = std::make_unique<SerialSimulation>(fGPSFile);
    }
    // The receiver's source goes before its serial stand-in.
    ~HandheldBesideGPS() override
    {
        SetNextDialogViewScript(nullptr);
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }

    GMBLSource* GPS() const
    {
        const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin);
        return ids.size() == 1 ? Coordinator()->GetSourceByID(ids[0], false) : nullptr;
    }
    // The text of the page's warning view after the rate is typed into its
    // entry; the dialog is cancelled.
    std::string WarningsAtRate(const char* rate)
    {
        std::string shown;
        bool opened = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = true;
            EXPECT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
            auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(TP::kRateEditID));
            ASSERT_NE(entry, nullptr);
            entry->set_text(rate);
            DrainEvents();
            auto* warnings = dynamic_cast<Gtk::TextView*>(view.GetControl(TP::kWarningsTextID));
            ASSERT_NE(warnings, nullptr);
            shown = warnings->get_buffer()->get_text();
            if (auto* cancel = dynamic_cast<Gtk::Button*>(view.GetControl(kDialogCancelControl)))
                cancel->clicked();
        });
        Choose("EXPR", "xCfg");
        SetNextDialogViewScript(nullptr);
        EXPECT_TRUE(opened) << "the collection dialog did not open";
        return shown;
    }

    std::string fGPSFile = fFiles.Path() + "gps.txt";
    std::unique_ptr<SerialSimulation> fSerial;
};

TEST_F(HandheldBesideGPS, EachWarningOfTheCollectionDialogStandsOnItsOwnLineAndOneSampleIsSingular)
{
    Rewrite(ShippedDeviceFile());
    Poll();
    GMBLBrevantaSource* handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    ASSERT_FALSE(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsDigital, handheld->GetID()).empty())
        << "the motion detector on DIG1";
    // Experiment › Connect Interface › GPS Receiver › its port.
    fMenus.OnMenuActivate("EXPR");
    Choose("EXPR", "EGPS0");
    DeliverAllPendingMessages();
    GMBLSource* gps = GPS();
    ASSERT_NE(gps, nullptr);
    ASSERT_TRUE(gps->IsConnected());

    const std::string shown = WarningsAtRate("2");
    // The handheld's digital sensors cannot keep time with the receiver's.
    const std::string objection = ConvertWideToUTF8(
        ReplaceAll(ReplaceAll(GetStringByKey(L"IDSX_DIGRT_ERROR_TIME_BASED_BAD_SYNC"),
                              GetStringByKey(L"IDSX_DIGITALRT_SECOND_SOURCE_SUB"), gps->GetSourceDescription(false)),
                   GetStringByKey(L"IDSX_DIGITALRT_SOURCE_SUB"), handheld->GetSourceDescription(false)));
    cppstring tooFast = ReplaceAll(GetStringByKey(L"IDSX_SOURCE_TOO_FAST_ONE"),
                                   GetStringByKey(L"IDSX_SOURCE_TOO_FAST_SOURCE"), gps->GetSourceDescription(false));
    tooFast = ReplaceAll(tooFast, GetStringByKey(L"IDSX_SOURCE_TOO_FAST_RATE"), L"1");
    tooFast = ReplaceAll(tooFast, GetStringByKey(L"IDSX_SOURCE_TOO_FAST_UNITS"), GetTimeUnitName(1, true, false));
    std::string tooFastLine = ConvertWideToUTF8(OSConvertCRLFToLF(tooFast));
    while (!tooFastLine.empty() && tooFastLine.back() == '\n')
        tooFastLine.pop_back();
    EXPECT_NE(shown.find(objection + "\n" + tooFastLine), std::string::npos) << shown;
    EXPECT_EQ(shown.find("1 samples"), std::string::npos) << shown;
    // No sentence runs into the next.
    for (size_t at = shown.find('.'); at != std::string::npos; at = shown.find('.', at + 1))
    {
        EXPECT_FALSE(at + 1 < shown.size() && std::isupper(static_cast<unsigned char>(shown[at + 1])))
            << "run together at " << at << ": " << shown;
    }
}
}   // namespace handheld_beside_gps
