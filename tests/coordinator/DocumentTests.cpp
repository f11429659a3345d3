// The coordinator's element of a document: saved, opened again with
// File › Open, and read from older files.
#include "tests/coordinator/CoordinatorTestSupport.h"

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Works on the document as text: a test takes what Save would write, cuts out or swaps the
// coordinator's element, and opens the result through the same path as the menu. Saving needs no
// file, while opening goes through one in fFolder.
class CoordinatorDocument : public CoordinatorTest
{
protected:
    // The document as Save writes it.
    cppstring SavedText()
    {
        std::wostringstream out;
        fBrain.Get()->GetDocument()->WriteToXMBLStream(&out);
        return out.str();
    }
    // The coordinator's element of the text.
    static cppstring Element(const cppstring& text)
    {
        // Both searches start at the beginning of the text, so this relies on the document holding
        // one coordinator element. If either tag is missing the result is empty, and a later check
        // on its contents fails.
        const size_t start = text.find(L"<MBLBrain>");
        const size_t end = text.find(L"</MBLBrain>");
        if (start == cppstring::npos || end == cppstring::npos)
            return cppstring();
        // 11 is the length of the closing tag, so the returned text includes it and can be put
        // back as a whole element.
        return text.substr(start, end + 11 - start);
    }
    // The text with the coordinator's element replaced, opened as File › Open does.
    bool OpenWithElement(const cppstring& text, const cppstring& element)
    {
        const size_t start = text.find(L"<MBLBrain>");
        const size_t end = text.find(L"</MBLBrain>");
        // Without the element there is nothing to replace. Returning false makes the caller's
        // ASSERT_TRUE stop the test instead of opening an unchanged document.
        if (start == cppstring::npos || end == cppstring::npos)
            return false;
        // Keeps everything before the opening tag and everything from 11 characters past the start
        // of the closing tag, so the rest of the document stays as Save wrote it.
        const cppstring changed = text.substr(0, start) + element + text.substr(end + 11);
        return OpenAsFileMenuDoes(fFolder.WriteFile("Changed.cmbl", ConvertWideToUTF8(changed)));
    }
    // Moves on by one character after each hit, so overlapping matches count too: "aa" is found
    // twice in "aaa". For whole tags this makes no difference.
    static size_t Count(const cppstring& text, const cppstring& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != cppstring::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // The channels of the sensors in list order (a sensor read from a file
    // takes a fresh ID).
    std::vector<int32_t> SensorChannels() const
    {
        std::vector<int32_t> channels;
        for (const GMBLSensor* sensor : fCoordinator->GetSensorList())
            channels.push_back(sensor->channelIndex);
        return channels;
    }
    TempFolder fFolder;
};

TEST_F(CoordinatorDocument, SavedAndOpenedAgainItKeepsTheSettingsTheSensorsAndTheMapChoices)
{
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    record.UserCollectMode = kCollectModeEventsWithEntry;
    // The angle brackets here, and the ampersand in the map column name below, would break the
    // markup if written raw. The checks after reopening show that they survive the round trip.
    record.SetEWEColumnHeader(0, L"Volume <added>", L"V", L"mL");
    record.SetMaxDuration(30.0);
    fCoordinator->mapMarkerOption = 3;
    fCoordinator->mapValueColumnName = L"Force & <Push>";
    fCoordinator->mapOpenAllAnnotations = true;
    // On one source, so that the sorted order (1, 2, 5) differs from the list's.
    const uint32_t source = AddSource()->GetID();
    AddSensor(source, 2);
    AddSensor(source, 1);
    AddSensor(source, 5);
    // Pins the list order before saving. Were the list already sorted, the same comparison after
    // reopening could not tell a kept order from a sorted one.
    ASSERT_EQ(std::vector<int32_t>({2, 1, 5}), SensorChannels());
    const cppstring element = Element(SavedText());
    EXPECT_EQ(3u, Count(element, L"<MBLChannel>"));
    // The element has a fixed order: collection settings, then the sensors, then the map settings.
    // The first channel tag and the last closing one (rfind) mark the two ends of the sensor
    // block.
    EXPECT_LT(element.find(L"<MBLCollectionUserCollectMode>"), element.find(L"<MBLChannel>"));
    EXPECT_LT(element.rfind(L"</MBLChannel>"), element.find(L"<MBLGoogleMapsMarkerOptions>"));

    ASSERT_TRUE(SaveAndReopen(fFolder.Path() + "Saved.cmbl"));
    // Fetched anew after the reopen, so that the checks read the record the coordinator has now.
    GCollectionRecord& read = fCoordinator->GetCollectionRecord();
    EXPECT_EQ(kCollectModeEventsWithEntry, read.UserCollectMode);
    EXPECT_EQ(cppstring(L"Volume <added>"), read.GetEWEColumnHeader(0).name);
    EXPECT_DOUBLE_EQ(30.0, read.MaxDuration);
    EXPECT_EQ(3, fCoordinator->mapMarkerOption);
    EXPECT_EQ(cppstring(L"Force & <Push>"), fCoordinator->mapValueColumnName);
    EXPECT_TRUE(fCoordinator->mapOpenAllAnnotations);
    EXPECT_EQ(std::vector<int32_t>({2, 1, 5}), SensorChannels()) << "the same sensors, in the same order";
    EXPECT_EQ(fCoordinator, FindObjectByID(kStdTypeMBLBrain));
}

TEST_F(CoordinatorDocument, AnIDInTheFileLeavesTheCoordinatorItsOwn)
{
    const cppstring text = SavedText();
    cppstring element = Element(text);
    // The tag is matched exactly, with the space after the number. If the text were different, the
    // replacement below would change nothing and the test would pass without trying a foreign ID.
    ASSERT_NE(cppstring::npos, element.find(L"<ID>4 </ID>")) << ConvertWideToUTF8(element.substr(0, 200));
    element = ReplaceAll(element, L"<ID>4 </ID>", L"<ID>57 </ID>");
    ASSERT_TRUE(OpenWithElement(text, element));
    // The 57 from the file is ignored: the coordinator keeps ID 4, and a lookup of 4 still finds
    // that same object.
    EXPECT_EQ(4u, fBrain.Get()->GetMBLBrain()->GetID());
    EXPECT_EQ(fBrain.Get()->GetMBLBrain(), FindObjectByID(4));
}

TEST_F(CoordinatorDocument, AnOlderFileReadsItsEnclosedSettingsAndTheDefaults)
{
    // Values other than the defaults, so that the checks at the end prove that opening a file
    // without map tags resets them rather than leaving them in place.
    fCoordinator->mapMarkerOption = 2;
    fCoordinator->mapValueColumnName = L"Left over";
    const cppstring text = SavedText();
    // Here the settings sit inside an enclosing MBLCollectConfig element, the one channel is
    // empty, and there are no map tags.
    const cppstring old = L"<MBLBrain>\n<MBLCollectConfig>\n"
                          L"<MBLCollectionUserCollectMode>3</MBLCollectionUserCollectMode>\n"
                          L"<MBLCollectionMaxDuration>42</MBLCollectionMaxDuration>\n"
                          L"<MBLAnalogOutWaveForm>2</MBLAnalogOutWaveForm>\n"
                          L"<MBLAnalogOutFrequency>0.5</MBLAnalogOutFrequency>\n"
                          L"<MBLAnalogOutAmplitude>4</MBLAnalogOutAmplitude>\n"
                          L"</MBLCollectConfig>\n<MBLChannel>\n</MBLChannel>\n</MBLBrain>";
    ASSERT_TRUE(OpenWithElement(text, old));
    GMBLBrain* coordinator = fBrain.Get()->GetMBLBrain();
    EXPECT_EQ(kCollectModeDigitalEvents, coordinator->GetCollectionRecord().UserCollectMode);
    EXPECT_DOUBLE_EQ(42.0, coordinator->GetCollectionRecord().MaxDuration);
    EXPECT_EQ(2, fBrain.Get()->GetDocument()->CreatorApp);
    // A channel element with nothing in it still makes a sensor.
    EXPECT_EQ(1u, coordinator->GetSensorList().size());
    EXPECT_EQ(2, coordinator->analogOutWaveForm) << "the analog output of the collection settings";
    EXPECT_DOUBLE_EQ(0.5, coordinator->analogOutFrequency);
    EXPECT_DOUBLE_EQ(4.0, coordinator->analogOutAmplitude);
    EXPECT_EQ(0, coordinator->mapMarkerOption) << "the map settings of a file without them";
    EXPECT_EQ(cppstring(), coordinator->mapValueColumnName);
    EXPECT_FALSE(coordinator->mapOpenAllAnnotations);
}

TEST_F(CoordinatorDocument, AFileWithEveryCoordinatorTagOpensWithItsLatestRun)
{
    ASSERT_TRUE(OpenAsFileMenuDoes(TestSourceFolder() + "fuzz/corpus/FuzzDocumentRead/coordinator-every-tag.cmbl"));
    GMBLBrain* coordinator = fBrain.Get()->GetMBLBrain();
    EXPECT_EQ(4u, coordinator->GetID());
    EXPECT_EQ(2, coordinator->mapMarkerOption);
    EXPECT_EQ(cppstring(L"Temperature & <1>"), coordinator->mapValueColumnName);
    EXPECT_TRUE(coordinator->mapOpenAllAnnotations);
    EXPECT_EQ(2u, coordinator->GetSensorList().size());
    EXPECT_EQ(1, coordinator->analogOutWaveForm);
    EXPECT_DOUBLE_EQ(0.25, coordinator->analogOutFrequency);
    EXPECT_DOUBLE_EQ(3.0, coordinator->analogOutAmplitude);
    EXPECT_EQ(kCollectModeEventsWithEntry, coordinator->GetCollectionRecord().UserCollectMode);
    EXPECT_DOUBLE_EQ(30.0, coordinator->GetCollectionRecord().MaxDuration);
    EXPECT_EQ(2, fBrain.Get()->GetDocument()->CreatorApp);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    // Stops the test on null, since the column lookup below goes through this pointer.
    ASSERT_NE(nullptr, latest);
    EXPECT_TRUE(coordinator->LatestDataSetHasData(false));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<double>{21.5, 22.1, 23.4, 24.8, 26.0, 27.3}),
              CellValues(latest->FindColumnByName(L"Temperature")));
}

TEST_F(CoordinatorDocument, ANewDocumentHasNoSensorsAndDefaultSettings)
{
    // A sensor and three changed settings give the new document something to clear; on a fresh
    // coordinator the checks below would prove nothing.
    AddSensor(0, 1);
    fCoordinator->GetCollectionRecord().UserCollectMode = kCollectModeEventsWithEntry;
    fCoordinator->SetCollectionRecordNew(false);
    fCoordinator->analogOutWaveForm = 3;
    ScriptedDialogs dialogs({-9});
    MessageToAppBrain(kMsgFileNew, nullptr);
    // Runs whatever is still queued after the command, so that the checks see the finished new
    // document.
    DeliverAllPendingMessages();
    GMBLBrain* coordinator = fBrain.Get()->GetMBLBrain();
    EXPECT_TRUE(coordinator->GetSensorList().empty());
    EXPECT_EQ(kCollectModeTimeBased, coordinator->GetCollectionRecord().UserCollectMode);
    EXPECT_TRUE(coordinator->IsCollectionRecordNew());
    EXPECT_EQ(0, coordinator->analogOutWaveForm);
}
}   // namespace
