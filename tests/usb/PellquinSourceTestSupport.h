// The fixture of the motion detector's source tests: a simulated detector
// on the test clock, connected through the coordinator, its command log and
// scripted replies.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GPellquinDevice.h"
#include "core/objects/GMessages.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/WendleTestSupport.h"

namespace pellquin_source
{
// Tests that build a GPortRef by hand repeat these two numbers as the literals 2295 and 4, so a
// change here must be made there too.
const uint32_t kVendor = 2295;
const uint32_t kDetector = 4;
const char kDetectorPath[] = "/dev/usb/pellquin-a";
const char kSecondDetectorPath[] = "/dev/usb/pellquin-b";

using Bytes = std::vector<uint8_t>;

// Metres as the detector's raw micrometres (the program adds the adjustment).
inline int32_t RawOf(double metres) { return int32_t(std::lround((metres - 0.027) * 1e6)); }

// A measurement-status reply: flags, the count, the signature.
inline Bytes StatusReply(uint8_t flags, uint32_t count, uint8_t signature = 7)
{
    // The count goes low byte first into bytes 2 and 3: 600 becomes 88, 2. Bits above the
    // sixteenth are dropped.
    return Bytes{flags, 0, uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF), signature, 0};
}

// A measurements reply: the signature, then the raw values little-endian.
inline Bytes MeasurementsReply(uint8_t signature, const std::vector<int32_t>& raws)
{
    Bytes reply{signature};
    // The cast to unsigned keeps the shifts well defined for negative values: -100000 goes out as
    // 60 79 FE FF. Four values with the signature make 17 bytes.
    for (int32_t raw : raws)
        for (int shift = 0; shift < 32; shift += 8)
            reply.push_back(uint8_t((uint32_t(raw) >> shift) & 0xFF));
    return reply;
}

// A test usually calls Connected(), scripts replies with Script(), drives the source and compares
// Commands() with the expected list. The simulator is addressed by vendor, product and path, so
// helpers without a path argument reach the first detector only.
class PellquinSources : public CoordinatorTest
{
protected:
    PellquinSources()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        // Messages posted while the fixture was built are dropped, so that StartUp() does not
        // deliver them.
        DeleteAllPendingMessages();
    }
    ~PellquinSources() override
    {
        // The clean-up runs in the destructor's body because the simulator, the clock and the
        // source classes are members, destroyed only after it. Readouts stop before the sources
        // they read are deleted.
        fCoordinator->hotPlugAccepted = false;
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }

    static void PlugDetector(const char* path = kDetectorPath)
    {
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_EQ(DravioSim_PlugDevice(kVendor, kDetector, path), 0);
    }
    // A new document as File › New makes it: the USB scan and the set-up it
    // posts; live readouts are then stopped.
    void StartUp()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
    }
    // The detector plugged in and connected at start-up.
    GMBLPellquinSource* Connected()
    {
        PlugDetector();
        StartUp();
        GMBLPellquinSource* source = Only();
        // Start-up's own commands are cleared, so Commands() begins with what the test causes.
        if (source != nullptr)
            EXPECT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
        return source;
    }
    // With no detector source this returns null, with several the last one found. Either way the
    // failure is not fatal, so callers check the pointer themselves.
    GMBLPellquinSource* Only()
    {
        GMBLPellquinSource* found = nullptr;
        int count = 0;
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(0))
            if (auto* source = dynamic_cast<GMBLPellquinSource*>(fCoordinator->GetSourceByID(id, false)))
            {
                found = source;
                ++count;
            }
        EXPECT_EQ(count, 1);
        return found;
    }
    std::vector<std::string> Sensors() const
    {
        std::vector<std::string> lines;
        for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
            lines.push_back(std::to_string(sensor->channelIndex) + "=" +
                            ConvertWideToUTF8(sensor->sensorRecord.IDName));
        return lines;
    }
    // The detector's logged commands as "command:parameters", in order.
    static std::vector<std::string> Commands(const char* path = kDetectorPath)
    {
        std::vector<DravioSimLogEntry> entries(70000);
        const int32_t count = DravioSim_GetLog(kVendor, kDetector, path, entries.data(), uint32_t(entries.size()));
        std::vector<std::string> lines;
        // The count may exceed the buffer, so both limits apply; a negative count gives an empty
        // list.
        for (int32_t i = 0; i < count && i < int32_t(entries.size()); ++i)
        {
            const DravioSimLogEntry& entry = entries[size_t(i)];
            if (entry.call == DRAVIO_SIM_CALL_SET_PERIOD)
            {
                // The period is logged in seconds; 0.05 reads "period 50ms", with rounding
                // absorbing floating-point error.
                lines.push_back("period " + std::to_string(int(std::lround(entry.period * 1000.0))) + "ms");
                continue;
            }
            if (entry.call != DRAVIO_SIM_CALL_COMMAND)
                continue;
            std::string line = std::to_string(entry.command);
            // Command 24 with six parameters reads "24:0,10,0,0,0,0"; one without parameters is
            // the bare number, such as "25".
            for (uint8_t p = 0; p < entry.parameterCount && p < 16; ++p)
                line += (p == 0 ? ":" : ",") + std::to_string(entry.parameters[p]);
            lines.push_back(line);
        }
        return lines;
    }
    static void Script(uint8_t command, const Bytes& reply, int32_t result = 0)
    {
        ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kDetector, kDetectorPath, command, reply.data(),
                                            uint32_t(reply.size()), result),
                  0);
    }
    static Bytes LED(const char* path = kDetectorPath)
    {
        // The 0xEE filling shows up any byte the call leaves unwritten.
        Bytes led(2, 0xEE);
        EXPECT_EQ(DravioSim_GetLED(kVendor, kDetector, path, led.data()), 0);
        return led;
    }
    // This is a reference: assignments through it change the coordinator's own record, so a test
    // wanting a private one copies it.
    GCollectionRecord& Record() { return fCoordinator->GetCollectionRecord(); }

    FreshDravio fDravio;
    DravioTestClock fClock;
    ScopedDeviceSourceClasses fClasses;
    HeadlessSourceWindow* fWindow;
};

}
