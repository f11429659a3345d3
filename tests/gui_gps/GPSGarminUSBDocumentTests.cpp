// A document whose GPS receiver was on a Garmin USB port (port type 2):
// File › Open brings the source back offline (no port type outlives a
// reload) with its port's place and name and its sensors, and File › Save As
// writes them again.  The document is one the program saved with its
// receiver on the serial port, the port reference then changed.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"

namespace gps_garmin_usb_document
{
class GPSGarminUSBDocument : public GPSConnectMenu
{
protected:
    static constexpr const char* kUSBPort =
        "PortType=\"2\" Location=\"usb-garmin-1\" DisplayName=\"GPS receiver (USB)\"";
    ~GPSGarminUSBDocument() override { SetChosenPathHook(nullptr); }
    // The item of the File menu with the chooser answering the path.
    void ChooseFile(const std::string& item, const std::string& path)
    {
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", item));
        DrainEvents();
        DeliverAllPendingMessages();
        for (const GShownDialog& shown : dialogs.Shown())
            EXPECT_EQ(shown.kind, L"FileChooser") << shown.text;
    }
    // The saved document's text (the document stream reads it compressed or not).
    static std::string Stored(const std::string& path)
    {
        cppstring text;
        ReadFileIntoString(ConvertUTF8ToWide(path), text);
        return ConvertWideToUTF8(text);
    }
};

TEST_F(GPSGarminUSBDocument, OpensOfflineAndSavesAgainWithItsPort)
{
    ASSERT_NE(Connect(), nullptr);
    const std::string serial = fFiles.Path() + "serial.cmbl";
    ASSERT_NO_FATAL_FAILURE(ChooseFile("FSas", serial));
    const std::string text = Stored(serial);
    const size_t at = text.find("PortRef");
    ASSERT_NE(at, std::string::npos);
    const std::string serialPort = "PortType=\"0\" Location=\"/dev/ttySIM0\" DisplayName=\"/dev/ttySIM0\"";
    const size_t port = text.find(serialPort);
    ASSERT_NE(port, std::string::npos) << text.substr(at, 200);
    std::string usbText = text;
    usbText.replace(port, serialPort.size(), kUSBPort);
    const std::string usb = fFiles.WriteFile("usb.cmbl", usbText);

    ASSERT_NO_FATAL_FAILURE(ChooseFile("FOpN", usb));
    GMBLGPSGarminSource* source = Source();
    ASSERT_NE(source, nullptr);
    // Offline, as every source read from a document, its port's place and
    // name kept.
    const uint32_t sourceID = source->GetID();
    EXPECT_FALSE(source->IsConnected());
    EXPECT_EQ(source->GetPortRef().portType, -1);
    EXPECT_EQ(source->GetPortRef().location, L"usb-garmin-1");
    EXPECT_EQ(source->GetPortRef().displayName, L"GPS receiver (USB)");
    EXPECT_EQ(source->GetDevice(), nullptr);
    for (int32_t channel = 1; channel <= 3; ++channel)
        EXPECT_NE(Brain()->GetMBLBrain()->GetSensorForChannelIndex(sourceID, channel), nullptr) << channel;

    const std::string again = fFiles.Path() + "again.cmbl";
    ASSERT_NO_FATAL_FAILURE(ChooseFile("FSas", again));
    const std::string saved = Stored(again);
    EXPECT_NE(saved.find("<MBLGPSGarminSource>"), std::string::npos);
    EXPECT_NE(saved.find("<MBLPortRef>&#60;PortRef PortType=\"-1\" Location=\"usb-garmin-1\" "
                         "DisplayName=\"GPS receiver (USB)\" /&#62;</MBLPortRef>"),
              std::string::npos);

    // The program goes on: the serial receiver is offered and connects in
    // place of the offline source.
    GMBLGPSGarminSource* connected = Connect();
    ASSERT_NE(connected, nullptr);
    EXPECT_TRUE(connected->IsConnected());
    EXPECT_EQ(connected->GetPortRef().location, Wide(kPort));
}
}
