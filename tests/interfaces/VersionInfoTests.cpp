// The version text of an interface window, by kind of device source.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLTrivoxSource.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"
#include "tests/appbrain/AppBrainTestSupport.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/interfaces/InterfaceWindowTestSupport.h"

namespace version_info
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

using Box = FixtureSource<GMBLTessoraSource>;

// A handheld logger whose battery charge and check the test answers.
class Handheld : public FixtureSource<GMBLBrevantaSource>
{
public:
    explicit Handheld(GStdObject* parent) : FixtureSource<GMBLBrevantaSource>(parent) {}
    // Writes 50 even when it reports failure, so a caller has to go by the return value and not by
    // the number.
    bool GetBatteryChargePercent(double* percent) override
    {
        *percent = 50;
        return batteryKnown;
    }
    bool IsBatteryStatusOK() override { return batteryOK; }
    bool batteryKnown = true;
    bool batteryOK = true;
};

// A status reply of the box with that battery value, n values long.
std::vector<double> StatusReply(double battery, size_t count = GMBLTessoraSource::kStatusValueCount)
{
    // The other values are 0.0. The battery sits at index 2, so a reply of two values or fewer
    // leaves it out instead of writing past the end.
    std::vector<double> values(count, 0.0);
    if (count > 2)
        values[2] = battery;
    return values;
}

class VersionInfo : public CoordinatorTest
{
protected:
    VersionInfo()
    {
        // The simulation is reset before the library is opened, so settings from an earlier test
        // do not carry over; the version set below must come after this reset.
        MERNIOSim_Reset();
        fLibrary = MERNIO_Init();
        SetMERNIOLibraryHandle(fLibrary);
        MERNIOSim_SetDLLVersion(3, 7, MERNIO_SUCCESS);
    }
    ~VersionInfo() override
    {
        // Undoes the constructor in reverse: the shared handle is cleared before the library is
        // closed, so nothing can pick up a closed handle.
        SetMERNIOLibraryHandle(nullptr);
        MERNIO_Uninit(fLibrary);
        MERNIOSim_Reset();
    }

    // A source of the type in the source server, with a port, the version
    // text "1.23", version number 1.0612 (a box 7.0612, above the system it
    // requires) and serial number "SN9".
    GMBLSource* Add(int type)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        GMBLSource* source = nullptr;
        // The kinds whose text depends on more than the version string get their own class; the
        // others share PlainDeviceSource, which is told which type to be.
        if (type == kStdTypeSourceMBLTessora)
            source = new Box(server);
        else if (type == kStdTypeSourceMBLTrivox)
            source = new GMBLTrivoxSource(server);
        else if (type == kStdTypeSourceMBLBrevanta)
            source = new Handheld(server);
        else
            source = new PlainDeviceSource(type, server);
        server->AddSource(source);
        // A port is needed for the long form, which is empty without one. Repeated calls reuse
        // this same port, so the windows below find their source by ID.
        source->SetPortRef(GPortRef(2, L"/dev/version", L"USB /dev/version", 2295, 3));
        source->versionNumber = 1.0612;
        source->versionText = L"1.23";
        source->SetSerialNumber(L"SN9");
        // A box takes its system version from versionNumber and its battery from the last status
        // reply, so both are set here. The digits come from 7.0612 times 100, which is 706.12,
        // less its first two characters: 6.12.
        if (auto* box = dynamic_cast<Box*>(source))
        {
            box->versionNumber = 7.0612;
            box->SetLastStatusValues(StatusReply(0.0));
        }
        return source;
    }
    // The window lives for this one call and looks the source up by ID, so the text reflects the
    // source as it stands at that moment, including changes made after Add.
    cppstring LongForm(GMBLSource* source)
    {
        RecordingInterface window(fBrain.Get()->GetMainWindowObject(), source->GetID());
        return window.GetVersionInfo(true);
    }
    // The short form is the bare version text. It depends on neither the kind nor the port, as the
    // table test below checks for each of its types.
    cppstring ShortForm(GMBLSource* source)
    {
        RecordingInterface window(fBrain.Get()->GetMainWindowObject(), source->GetID());
        return window.GetVersionInfo(false);
    }

    MERNIO_LIBRARY_HANDLE fLibrary = nullptr;
};

TEST_F(VersionInfo, EachKindHasItsTextAndNoPortGivesNone)
{
    struct Case
    {
        int type;
        const wchar_t* longForm;
    };
    // The PRX entry has a port and a version and still expects an empty long form, so an empty
    // text does not by itself mean that the port is missing.
    const Case cases[] = {
        {kStdTypeSourceMBLTessora, L"Interface box, operating system version 6.12. Battery: OK"},
        {kStdTypeSourceMBLWendle, L"Version 1.23\r\nSerial number SN9"},
        {kStdTypeSourceMBLUSBDirectTemp, L"Version 1.23\r\nSerial number SN9"},
        {kStdTypeSourceMBLPellquin, L"Version 1.23"},
        {kStdTypeSourceMBLOhausScoutPro, L"Balance, version 1.23"},
        {kStdTypeSourceMBLSpectrometer, L"Spectrometer, version 1.23"},
        {kStdTypeSourceMBLGPSGarmin, L"GPS receiver, version 1.23"},
        {kStdTypeSourceMBLPRX, L""},
        {kStdTypeSourceMBLQuistrel, L"This is Quistrel (HNT) 0.1"},
        // No driver on this platform: an empty driver version.
        {kStdTypeSourceMBLTrivox, L"DAQ box source version 1.23, box driver version "},
        // No device: the battery is not known.
        {kStdTypeSourceMBLBrevanta, L"Handheld logger, version 1.23. Battery: not known."},
    };
    for (const Case& c : cases)
    {
        GMBLSource* source = Add(c.type);
        EXPECT_EQ(LongForm(source), c.longForm) << c.type;
        EXPECT_EQ(ShortForm(source), L"1.23") << c.type;

        // Works on a copy and sets it back with port type -1, which marks the source as having no
        // port. The long form then goes empty while the short form stays.
        GPortRef none = source->GetPortRef();
        none.portType = -1;
        source->SetPortRef(none);
        EXPECT_EQ(LongForm(source), L"") << c.type;
        EXPECT_EQ(ShortForm(source), L"1.23") << c.type;
    }
}

TEST_F(VersionInfo, TheWirelessSystemsTextIsFixedWhateverTheStrings)
{
    // Replaces the texts for the length of this test. The Pellquin check at the end shows that the
    // replacement took effect, which gives the unchanged Quistrel text its meaning.
    ScopedStrings strings("IDSX_ABOUT_VERSION \"other %V%\"\nIDSX_ABOUT_VERSION_SUB \"%V%\"\n");
    ASSERT_TRUE(strings.IsRead());
    EXPECT_EQ(LongForm(Add(kStdTypeSourceMBLQuistrel)), L"This is Quistrel (HNT) 0.1");
    EXPECT_EQ(LongForm(Add(kStdTypeSourceMBLPellquin)), L"other 1.23");
}

TEST_F(VersionInfo, TheInterfaceBoxNeedsAFullStatusReplyAndAFiniteVersion)
{
    // Each case pairs a status reply with a version, since either one can empty the whole text: a
    // reply that is not exactly 17 values long, or a version that is NaN or infinite. A finite
    // version that is too low, such as 6.0612 against the accepted 6.0626, keeps the text and adds
    // the line on live readings.
    struct Case
    {
        const char* name;
        std::vector<double> status;
        double version;
        const wchar_t* longForm;
    };
    // Below the system the program requires, the box's live readings stay
    // off: the text says so on a line of its own.
    const Case cases[] = {
        {"complete", StatusReply(0.0), 7.0612, L"Interface box, operating system version 6.12. Battery: OK"},
        {"the required system", StatusReply(0.0), 6.0626, L"Interface box, operating system version 6.26. Battery: OK"},
        {"below it", StatusReply(0.0), 6.0612, L"Interface box, operating system version 6.12. Battery: OK\n"
                                                  L"Live readings stay off until its operating system is updated."},
        {"no reply yet", {}, 7.0612, L""},
        {"16 values", StatusReply(0.0, 16), 7.0612, L""},
        {"18 values", StatusReply(0.0, 18), 7.0612, L""},
        {"NaN version", StatusReply(0.0), kNaN, L""},
        {"infinite version", StatusReply(0.0), kInfinity, L""},
        {"version not reported", StatusReply(0.0), -1.0, L"Interface box, operating system version 00. Battery: OK\n"
                                      L"Live readings stay off until its operating system is updated."},
        // Too short to format: no version digits.
        {"version 0", StatusReply(0.0), 0.0, L"Interface box, operating system version . Battery: OK\n"
                                L"Live readings stay off until its operating system is updated."},
    };
    for (const Case& c : cases)
    {
        auto* box = static_cast<Box*>(Add(kStdTypeSourceMBLTessora));
        // Add has already given the box a full reply and version 7.0612; both are overwritten here
        // before the text is read.
        box->SetLastStatusValues(c.status);
        box->versionNumber = c.version;
        EXPECT_EQ(LongForm(box), c.longForm) << c.name;
    }
}

TEST_F(VersionInfo, TheBoxsBatteryTextFollowsTheTruncatedStatusValue)
{
    struct Case
    {
        double value;
        const wchar_t* battery;
    };
    // The value is cut to a whole number, not rounded: 1.7 becomes 1 and reads low, 2.9 becomes 2
    // and reads very low. NaN has no whole number and is expected to read very low, not OK.
    const Case cases[] = {{0.0, L"OK"},       {1.0, L"low"}, {2.0, L"very low"},
                          {2.9, L"very low"}, {1.7, L"low"}, {kNaN, L"very low"}};
    for (const Case& c : cases)
    {
        auto* box = static_cast<Box*>(Add(kStdTypeSourceMBLTessora));
        box->SetLastStatusValues(StatusReply(c.value));
        // The version part stays at 6.12 from Add, so the battery word is the one thing that
        // varies between the cases.
        EXPECT_EQ(LongForm(box), cppstring(L"Interface box, operating system version 6.12. Battery: ") + c.battery)
            << c.value;
    }
}

TEST_F(VersionInfo, TheStatusValuesAreReadOnlyFromAFullReply)
{
    auto* box = static_cast<Box*>(Add(kStdTypeSourceMBLTessora));
    std::vector<double> reply = StatusReply(1.0);
    // Index 16 is the last of the 17 values. A distinct number there shows that the far end of the
    // reply is stored and read back.
    reply[16] = 16.5;
    box->SetLastStatusValues(reply);
    EXPECT_EQ(box->GetLastStatusValueCount(), 17u);
    EXPECT_EQ(box->GetLastStatusValue(2), 1.0);
    EXPECT_EQ(box->GetLastStatusValue(16), 16.5);
    // One past the end is treated as a programming error and ends the program, unlike a short
    // reply, which is an expected state and yields NaN.
    EXPECT_TRUE(EndsTheProgram([&] { box->GetLastStatusValue(17); }));
    box->SetLastStatusValues(StatusReply(1.0, 16));
    // Index 2 was present in the 16 values with 1.0, yet it reads as NaN: a short reply is refused
    // as a whole, and the earlier full reply does not show through.
    EXPECT_TRUE(std::isnan(box->GetLastStatusValue(2)));
}

TEST_F(VersionInfo, TheHandheldsBatteryAndLibraryTexts)
{
    auto* handheld = static_cast<Handheld*>(Add(kStdTypeSourceMBLBrevanta));
    EXPECT_EQ(handheld->GetBatteryStatusText(), L"not known");
    // The battery answers were favourable from the start; attaching a device is what turns the
    // text from not known to OK.
    handheld->SetDevice(new ScriptedDevice(handheld->GetPortRef()));
    EXPECT_EQ(handheld->GetBatteryStatusText(), L"OK");
    handheld->batteryOK = false;
    EXPECT_EQ(LongForm(handheld), L"Handheld logger, version 1.23. Battery: low.");
    // Without a charge the check is not asked.
    handheld->batteryKnown = false;
    // batteryOK is still false here, so not known instead of low shows that the missing charge
    // decides first.
    EXPECT_EQ(handheld->GetBatteryStatusText(), L"not known");
    // The numbers 3 and 7 are still supplied, but the result code is no longer MERNIO_SUCCESS, so
    // the version string is empty and not 3.7.
    MERNIOSim_SetDLLVersion(3, 7, -7);
    EXPECT_EQ(handheld->GetMERNIOLibVersionString(), L"");
}

TEST_F(VersionInfo, DeviceTextsHoldingAPlaceholderAreNotScannedForItAgain)
{
    GMBLSource* wendle = Add(kStdTypeSourceMBLWendle);
    // Both device texts contain the template's own placeholders. If inserted text were scanned
    // again, the version would be expanded inside itself, or the serial number's two markers would
    // be replaced once more.
    wendle->versionText = L"%VERSION%.1";
    wendle->SetSerialNumber(L"%SERIAL%%SERIAL%");
    EXPECT_EQ(LongForm(wendle), L"Version %VERSION%.1\r\nSerial number %SERIAL%%SERIAL%");

    // A template with the placeholder twice has both replaced.
    ScopedStrings strings("IDSX_ABOUT_GPSGARMIN \"%V% and %V%\"\nIDSX_ABOUT_GPSGARMIN_VERSION \"%V%\"\n");
    ASSERT_TRUE(strings.IsRead());
    GMBLSource* gps = Add(kStdTypeSourceMBLGPSGarmin);
    // The hardest case: the inserted text is exactly the placeholder. Each of the two places is
    // filled once, and the result looks like the template itself.
    gps->versionText = L"%V%";
    EXPECT_EQ(LongForm(gps), L"%V% and %V%");
    // A plain value shows that both places really are replaced, which the unchanged looking result
    // above cannot show.
    gps->versionText = L"2";
    EXPECT_EQ(LongForm(gps), L"2 and 2");
}

TEST_F(VersionInfo, TheFirmwareVersionIsTheHundredfoldVersionWithoutItsFirstTwoCharacters)
{
    struct Case
    {
        double version;
        const wchar_t* text;
    };
    // 1.0612 becomes 106.12 and loses "10", leaving 6.12; -1.0 becomes -100 and loses "-1",
    // leaving 00; 12.34 becomes 1234 and leaves 34. Zero has too few characters to lose two, and
    // NaN and the infinities have no digits to show, so these give an empty text.
    const Case cases[] = {{1.0612, L"6.12"}, {-1.0, L"00"}, {12.34, L"34"}, {0.0, L""},
                          {kNaN, L""},       {kInfinity, L""}, {-kInfinity, L""}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatFirmwareVersion(c.version), c.text) << c.version;
}
}
