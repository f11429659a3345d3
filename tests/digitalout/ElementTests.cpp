// The unit's settings stay in the document: saved with File › Save and read
// back with File › Open, also from older documents and under new IDs.
#include "tests/digitalout/DigitalOutTestSupport.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GStdObject.h"

namespace digital_out
{
namespace
{
// Binary mode keeps the bytes as they are on disk, so the searches below see exactly what was
// saved. A file that cannot be opened yields an empty string rather than an error, which then
// shows as a failed search in the caller.
std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DigitalOutDocument : public DigitalOut
{
protected:
    // A unit as the dialog makes it, with every setting away from its default.
    GMBLPRXSource* MakeUnit()
    {
        fSource = AddDeviceSource();
        fColumn = AddColumn(L"Temperature");
        // The threshold 0.1 has no exact binary form, so the exact comparison after reopening
        // passes only if the file keeps enough digits.
        GMBLPRXSource* unit = SwitchOn(fSource->GetID(), 5, fColumn, false, 0.1, 4);
        // Unit() gives null unless exactly one output unit exists, so callers check the result
        // before using it.
        if (unit == nullptr)
            return nullptr;
        unit->ChannelIndex = -1;
        unit->UseConstant = true;
        unit->ConstantName = L"a<b & \"c\"";
        // Above 2147483647, the largest signed 32-bit number, so a pass through a signed type on
        // the way to the file would show as a negative number.
        unit->DeviceSourceID = 4000000000u;
        return unit;
    }
    // A copy by value, independent of the unit it came from, so the state before a save can be
    // compared with the unit fetched after reopening. Equality is exact, the threshold included; a
    // NaN threshold would make even two identical copies unequal.
    struct Settings
    {
        bool enabled, above, useConstant;
        int32_t channelIndex, lineIndex;
        uint32_t objectID, deviceSourceID;
        double threshold;
        cppstring constantName;
        bool operator==(const Settings& o) const
        {
            return enabled == o.enabled && above == o.above && useConstant == o.useConstant &&
                   channelIndex == o.channelIndex && lineIndex == o.lineIndex && objectID == o.objectID &&
                   deviceSourceID == o.deviceSourceID && threshold == o.threshold && constantName == o.constantName;
        }
    };
    static Settings Of(const GMBLPRXSource* unit)
    {
        // The values fill Settings by position and must follow its declaration order. Swapping two
        // neighbours of the same type, such as Enabled and Above, would still compile.
        return {unit->Enabled,    unit->Above,    unit->UseConstant, unit->ChannelIndex, unit->LineIndex,
                unit->ObjectID,   unit->DeviceSourceID, unit->Threshold, unit->ConstantName};
    }

    TempFolder fFolder;
    LineRecordingSource* fSource = nullptr;
    GColumn* fColumn = nullptr;
};

TEST_F(DigitalOutDocument, SavedAndOpenedTheUnitComesBackEqual)
{
    GMBLPRXSource* unit = MakeUnit();
    ASSERT_NE(unit, nullptr);
    const Settings before = Of(unit);
    const uint32_t id = unit->GetID();
    const std::string path = fFolder.Path() + "Output.cmbl";
    ASSERT_TRUE(SaveAndReopen(path));

    const std::string text = ReadFileText(path);
    // The index -1 is written as its unsigned 32-bit pattern, 2^32 - 1 = 4294967295, and has to
    // come back as -1.
    EXPECT_NE(text.find("<MBLPRXSourceChannelIndex>4294967295</MBLPRXSourceChannelIndex>"), std::string::npos);
    EXPECT_NE(text.find("<MBLPRXMBLSourceID>4000000000</MBLPRXMBLSourceID>"), std::string::npos);
    EXPECT_EQ(text.find("a<b"), std::string::npos) << "the name is escaped";

    GMBLPRXSource* reopened = Unit();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetID(), id);
    EXPECT_TRUE(Of(reopened) == before);
    EXPECT_EQ(reopened->ConstantName, L"a<b & \"c\"");
    EXPECT_EQ(reopened->ChannelIndex, -1);
    // These three flags are not part of Settings, so they are checked separately: they describe
    // the unit's state right after opening.
    EXPECT_TRUE(reopened->ForceSend);
    EXPECT_FALSE(reopened->LinesOn);
    EXPECT_FALSE(reopened->ConvertThreshold);

    // Saved again, the file says the same.
    const std::string again = fFolder.Path() + "Again.cmbl";
    ASSERT_TRUE(SaveAndReopen(again));
    // Cuts out the unit's element from its opening tag up to, but not including, its closing tag.
    // If either tag is absent the result is empty, so the check for a non-empty element below
    // keeps two missing elements from passing as equal.
    const auto element = [](const std::string& file) {
        const size_t start = file.find("<MBLPRXSource>");
        const size_t end = file.find("</MBLPRXSource>");
        return start == std::string::npos || end == std::string::npos ? std::string() : file.substr(start, end - start);
    };
    EXPECT_FALSE(element(text).empty());
    EXPECT_EQ(element(ReadFileText(again)), element(text));
}

TEST_F(DigitalOutDocument, OlderDocumentsNameTheChannelByItsOldNumber)
{
    GMBLPRXSource* unit = MakeUnit();
    ASSERT_NE(unit, nullptr);
    const std::string path = fFolder.Path() + "Output.cmbl";
    cppstring name;
    GFileRef target(ConvertUTF8ToWide(path), 0);
    ASSERT_TRUE(Document()->DoSaveCurrentFile(0, false, &target, name, true, true));
    const std::string text = ReadFileText(path);
    const std::string current = "<MBLPRXSourceChannelIndex>4294967295</MBLPRXSourceChannelIndex>";
    const size_t at = text.find(current);
    ASSERT_NE(at, std::string::npos);

    // The old numbers do not map by one fixed offset: 11 gives 5 and 12 gives 6, six less each
    // time, yet 7 also gives 6.
    for (const auto& [stored, channel] : std::vector<std::pair<std::string, int32_t>>{{"11", 5}, {"12", 6}, {"7", 6}})
    {
        SCOPED_TRACE(stored);
        std::string older = text;
        // The old tag takes the place of the current one, so the file holds just one of them. Each
        // round edits a fresh copy of the text, which keeps the position found above valid.
        older.replace(at, current.size(), "<MBLPRXSourceChannel>" + stored + "</MBLPRXSourceChannel>");
        const std::string olderPath = fFolder.WriteFile("Older" + stored + ".cmbl", older);
        ASSERT_TRUE(OpenAsFileMenuDoes(olderPath));
        ASSERT_NE(Unit(), nullptr);
        EXPECT_EQ(Unit()->ChannelIndex, channel);
    }
}

TEST_F(DigitalOutDocument, UnreadableIntegersAndFlagsReadAsTheTagsSay)
{
    GMBLPRXSource* unit = MakeUnit();
    ASSERT_NE(unit, nullptr);
    const std::string path = fFolder.Path() + "Output.cmbl";
    cppstring name;
    GFileRef target(ConvertUTF8ToWide(path), 0);
    ASSERT_TRUE(Document()->DoSaveCurrentFile(0, false, &target, name, true, true));
    std::string text = ReadFileText(path);
    // Replaces what stands between a tag's brackets; the 2 counts "<" and ">", so for the 17
    // letters of MBLPRXSourceValue the content begins 19 characters after the start. The edits add
    // up in the shared text. A failed ASSERT leaves only this lambda, and the test carries on with
    // that tag unchanged.
    const auto set = [&](const std::string& tag, const std::string& content) {
        const size_t start = text.find("<" + tag + ">");
        const size_t end = text.find("</" + tag + ">");
        ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << tag;
        text.replace(start + tag.size() + 2, end - start - tag.size() - 2, content);
    };
    set("MBLPRXSourceLineIndex", "4294967296");
    set("MBLPRXSourceUseConstant", "1.0");
    set("MBLPRXSourceAbove", "2");
    set("MBLPRXSourceValue", "warm");
    set("MBLPRXSourceChannelIndex", "-3");
    ASSERT_TRUE(OpenAsFileMenuDoes(fFolder.WriteFile("Edited.cmbl", text)));
    GMBLPRXSource* reopened = Unit();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->LineIndex, 0) << "not a 32-bit number";
    EXPECT_TRUE(reopened->UseConstant) << "1.0 reads as 1";
    EXPECT_FALSE(reopened->Above);
    // NaN differs from itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(reopened->Threshold));
    // A signed number is accepted here as well as the unsigned form the program writes.
    EXPECT_EQ(reopened->ChannelIndex, -3);

    // A huge threshold reads as the largest number whether text follows it
    // or not, and so it reads back as it was saved.
    for (const char* value : {"-1.25e100", "-1.25e100 kelvin"})
    {
        SCOPED_TRACE(value);
        set("MBLPRXSourceValue", value);
        ASSERT_TRUE(OpenAsFileMenuDoes(fFolder.WriteFile("Huge.cmbl", text)));
        ASSERT_NE(Unit(), nullptr);
        EXPECT_EQ(Unit()->Threshold, -kMaxRealMagnitude);
        // Saves the limited value itself, so the second check covers writing and reading the
        // extreme number, not just limiting it.
        ASSERT_TRUE(SaveAndReopen(fFolder.Path() + "HugeAgain.cmbl"));
        ASSERT_NE(Unit(), nullptr);
        EXPECT_EQ(Unit()->Threshold, -kMaxRealMagnitude);
    }
}

TEST_F(DigitalOutDocument, UnderNewIDsTheUnitStillWatchesItsColumn)
{
    GMBLPRXSource* unit = MakeUnit();
    ASSERT_NE(unit, nullptr);
    // Puts back settings that the value collected at the end can trigger: 11 lies above 10, on
    // channel 5.
    unit->ChannelIndex = 5;
    unit->Above = true;
    unit->Threshold = 10.0;
    unit->DeviceSourceID = 0;
    const uint32_t storedColumnID = fColumn->GetID();
    const std::string path = fFolder.Path() + "Output.cmbl";
    cppstring name;
    GFileRef target(ConvertUTF8ToWide(path), 0);
    ASSERT_TRUE(Document()->DoSaveCurrentFile(0, false, &target, name, true, true));
    const std::string text = ReadFileText(path);
    ASSERT_NE(text.find("<MBLPRXSourceID>" + std::to_string(storedColumnID) + "</MBLPRXSourceID>"),
              std::string::npos);

    // Something else holds the column's stored ID while the file opens.
    fCoordinator->ClearLatestDataSet(true);
    // The unit goes too, and pending messages are delivered before the holder claims the column's
    // ID.
    Server()->DeleteChildByID(unit->GetID());
    DeliverAllPendingMessages();
    // Lives until the test ends, so the ID stays taken throughout the opening and the column has
    // to receive another.
    GStdObject holder(0, nullptr);
    holder.SetObjectID(storedColumnID);
    ASSERT_EQ(holder.GetID(), storedColumnID);
    ASSERT_TRUE(OpenAsFileMenuDoes(path));

    GMBLPRXSource* reopened = Unit();
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened->ObjectID, storedColumnID);
    // The cast gives null if the ID leads to anything but a column, so a reference to the plain
    // holder object would fail here.
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(reopened->ObjectID));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetName(), L"Temperature");
    // Its values still switch the lines.
    LineRecordingSource* source = AddDeviceSource();
    Collect(column, 11.0);
    EXPECT_EQ(source->sent, (std::vector<LineCommand>{{5, 5}})) << "line index 4 is configuration 5";
}
}   // namespace
}   // namespace digital_out
