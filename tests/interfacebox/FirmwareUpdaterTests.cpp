// The interface box's firmware updater over a simulated box: the image file
// in the support folder, the dialogue that streams both images line by line,
// and the handheld's updater.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GFirmwareProgress.h"
#include "core/interfacebox/GFirmwareUpdaterBrevanta.h"
#include "core/interfacebox/GFirmwareUpdaterTessora.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/support/FirmwareImageFile.h"
#include "tests/support/FirmwareUpdateSupport.h"

namespace
{
using Box = SimulatedInterfaceBox;
typedef GFirmwareUpdaterTessora Updater;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Takes the wording from the string table, where the second string is the part of the first that
// the number replaces, so the expected text follows the table.
cppstring Remaining(int64_t bytes)
{
    return ReplaceAll(GetStringByKey(L"IDSX_FIRMWAREUPDATER_BYTES_REMAINING"),
                      GetStringByKey(L"IDSX_FIRMWAREUPDATER_BYTES_REMAINING_BYTES"), std::to_wstring(bytes));
}

// A row write and how many lines of the image under way the box had then.
struct Seen
{
    GFirmwareRowWrite write;
    size_t boxLines = 0;
};

// An image of both parts: 30 calculator-program lines, 40 system lines.
TestFirmwareImage BothParts(size_t pennaroLines = 30, size_t systemLines = 40)
{
    TestFirmwareImage image;
    image.pennaro.lines = MakeHexDataLines(pennaroLines, 16, 7);
    image.system.lines = MakeHexDataLines(systemLines, 16, 9);
    return image;
}

// The empty version reads as 0, which marks the part as absent, and written = false leaves its
// header and lines out of the file. Both are needed: the reader expects the system's header right
// after the size line when the calculator program is absent.
TestFirmwareImage SystemOnly(size_t lines)
{
    TestFirmwareImage image = BothParts(0, lines);
    image.pennaroVersion = "";
    image.pennaro.written = false;
    return image;
}

// Gives the simulated box a temporary support folder and records the row writes of an update
// through an observer. Most tests install an image file, call Run, and compare three records: the
// row writes, the lines the box received and the commands it was sent. Which firmware file was
// found is remembered outside the fixture's objects, hence the forgetting at both ends of a test
// and at a change of file.
class FirmwareUpdaterTest : public BoxSourceTest
{
protected:
    FirmwareUpdaterTest()
    {
        std::filesystem::create_directories(fFolder.Path() + "Support");
        GMBLTessoraSource::ForgetFirmwareFileForTesting();
        // The observer runs on whichever thread writes the row, the source's worker in some tests,
        // so fSeen is guarded by the mutex.
        GFirmwareProgress::SetObserverForTesting([this](const GFirmwareRowWrite& write) {
            std::lock_guard<std::mutex> lock(fSeenMutex);
            // Counts calculator-program lines until the box holds a first system line, and system
            // lines from then on. The count thus drops back to 1 when the second image starts.
            const Box::FirmwareImage kind = fBox->FirmwareLines(Box::FirmwareImage::kBase).empty()
                                                ? Box::FirmwareImage::kUser
                                                : Box::FirmwareImage::kBase;
            fSeen.push_back({write, fBox->FirmwareLines(kind).size()});
            if (fStopAtLines > 0 && write.field == GFirmwareRowWrite::kStep && fSeen.back().boxLines >= fStopAtLines)
                fSource->SetUpdatingFirmware(false);
        });
        // Older than the 6.0627 of the test image, so a completed system update shows in the box's
        // version.
        fBox->SetStatusValue(0, 6.05);
    }
    ~FirmwareUpdaterTest() override
    {
        // The observer captures this fixture, so it has to go before the members it uses.
        GFirmwareProgress::SetObserverForTesting(nullptr);
        fSource->SetUpdatingFirmware(false);
        GMBLTessoraSource::ForgetFirmwareFileForTesting();
    }

    // The default name fits the pattern base-qv*.hex that the search goes by. Calling this again
    // with the same name replaces the file, and the forgetting makes the next update look for it
    // anew.
    void Install(const TestFirmwareImage& image, const std::string& name = "base-qv606270.hex")
    {
        GMBLTessoraSource::ForgetFirmwareFileForTesting();
        image.Write(fFolder.Path() + "Support/" + name);
    }
    // Hands out a copy made under the lock, so callers can walk it while a worker goes on writing.
    std::vector<Seen> SeenWrites()
    {
        std::lock_guard<std::mutex> lock(fSeenMutex);
        return fSeen;
    }
    // Locks through SeenWrites. The mutex is not recursive, so a caller must not hold fSeenMutex
    // here.
    std::vector<Seen> SeenOf(GFirmwareRowWrite::Field field)
    {
        std::vector<Seen> found;
        for (const Seen& seen : SeenWrites())
            if (seen.write.field == field)
                found.push_back(seen);
        return found;
    }
    // The lines of an image as the box received them, joined.
    std::string Received(Box::FirmwareImage kind)
    {
        std::string joined;
        for (const std::string& line : fBox->FirmwareLines(kind))
            joined += line;
        return joined;
    }
    bool Sent(const std::string& text)
    {
        for (const std::string& command : TakeCommands())
            if (command == text)
                return true;
        return false;
    }
    // Runs the dialogue on the test's own thread, without the worker or its messages. The updating
    // flag has to be on, since a cleared flag stops a transfer. The result is 0 for success, 1
    // when the system part failed and 2 when just the calculator program did. A test passes its
    // own updater when it wants to read the updater's fields afterwards.
    int32_t Run(Updater* updater = nullptr)
    {
        Updater own(fSource);
        fSource->SetUpdatingFirmware(true);
        const int32_t result = (updater != nullptr ? updater : &own)->DoFirmwareUpdate();
        fSource->SetUpdatingFirmware(false);
        return result;
    }

    // Declared ahead of fTop, so that the top-level folder is put back before the temporary folder
    // is removed.
    TempFolder fFolder;
    ScopedTopLevelFolder fTop{fFolder.WidePath()};
    std::mutex fSeenMutex;
    std::vector<Seen> fSeen;
    // 0 means that no stop is wanted.
    size_t fStopAtLines = 0;
};

// --- The image file -------------------------------------------------------------

TEST(FirmwareImageFile, TheCalculatorDateBecomesYearMonthDay)
{
    struct Case
    {
        const char* text;
        double version;
    };
    // Month, day and year are put in the order of their weight, so a later date is a larger
    // number: 06.15.07 gives 7 + 0.06 + 0.0015 = 7.0615, and 01.15.08 gives 8.0115. Text after the
    // year is ignored, a carriage return included, while a date with fewer than three numbers
    // gives 0.
    for (const Case& c : {Case{"06.15.07", 7.0615}, Case{"01.15.08", 8.0115}, Case{"1.1", 0.0},
                          Case{"06.15.07xyz", 7.0615}, Case{"", 0.0}, Case{"06.15.07\r", 7.0615}})
    {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Updater::ParseDateVersion(c.text), c.version);
    }
}

TEST(FirmwareImageFile, TheHeaderTestLooksAtTheMarksAndTheKind)
{
    struct Case
    {
        size_t offset;
        uint8_t value;
        bool flash;
    };
    // One byte of an accepted header is changed at a time. At offset 49 both 0x23 and 0x29 pass
    // and 0x24 does not; the changes at 3, 10, 11 and 48 get the header refused; a 0 at offset 20
    // makes no difference.
    for (const Case& c : {Case{49, 0x24, false}, Case{49, 0x23, true}, Case{49, 0x29, true}, Case{48, 0x43, false},
                          Case{10, 0x00, false}, Case{11, 0x89, false}, Case{3, 'X', false}, Case{20, 0x00, true}})
    {
        SCOPED_TRACE(c.offset);
        TestFlashHeader bytes = MakeTestFlashHeader(100);
        bytes[c.offset] = c.value;
        Updater::FlashHeader header;
        std::copy(bytes.begin(), bytes.end(), header.begin());
        EXPECT_EQ(Updater::IsFlashImage(header), c.flash);
    }
}

TEST(FirmwareImageFile, OnlySoundHexRecordsEndingWithTheEndRecordPass)
{
    // The bytes of this record, count and address included, add up to 0x1E, so its checksum is
    // 0xE2, the value that brings the sum to 0 modulo 256.
    const std::string good = MakeHexRecord(0, 0x10, {1, 2, 3, 4});
    std::string badSum = good;
    // Changes the last checksum digit, and picks 1 where it already was 0 so that the record
    // surely differs.
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    std::string badCount = good;
    // Index 2 is the low digit of the byte count, behind the colon and the high digit: the record
    // now claims 5 data bytes and carries 4.
    badCount[2] = '5';
    struct Case
    {
        std::string image;
        bool sound;
    };
    // Besides the sum and the count, these cases fix the rules for the whole text: lines end with
    // a line feed, with or without a carriage return before it, the end record comes last and has
    // its own line feed, and an end record alone is enough. Empty text is refused.
    for (const Case& c :
         {Case{good + "\n:00000001FF\n", true}, Case{good + "\r\n:00000001FF\r\n", true}, Case{":00000001FF\n", true},
          Case{badSum + "\n:00000001FF\n", false}, Case{badCount + "\n:00000001FF\n", false},
          Case{good + "\n", false}, Case{good + "\n:00000001FF", false}, Case{good + "x\n:00000001FF\n", false},
          Case{":00000001FF\n" + good + "\n", false}, Case{"", false}, Case{"ZZ\n:00000001FF\n", false}})
    {
        SCOPED_TRACE(c.image);
        EXPECT_EQ(Updater::AreHexRecordsSound(Bytes(c.image)), c.sound);
    }
}

TEST_F(FirmwareUpdaterTest, BothPartsAreReadIntoTheirHeadersAndImages)
{
    // The same file has to give the same bytes whether it is stored plain or compressed.
    for (bool gzip : {false, true})
    {
        SCOPED_TRACE(gzip);
        TestFirmwareImage image = BothParts();
        image.gzip = gzip;
        // Differs from the calculator program's header, so an exchange of the two parts would be
        // noticed.
        image.system.header = MakeTestFlashHeader(640, 0x29);
        Install(image);
        Updater updater(fSource);
        Updater::FlashHeader pennaroHeader, systemHeader;
        std::vector<uint8_t> pennaro, system;
        ASSERT_TRUE(updater.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system));
        EXPECT_EQ(pennaro, Bytes(image.PartBytes(image.pennaro)));
        EXPECT_EQ(system, Bytes(image.PartBytes(image.system)));
        EXPECT_TRUE(std::equal(pennaroHeader.begin(), pennaroHeader.end(),
                               MakeTestFlashHeader(image.pennaro.DataBytes()).begin()));
        EXPECT_TRUE(std::equal(systemHeader.begin(), systemHeader.end(), image.system.header.begin()));
        EXPECT_DOUBLE_EQ(updater.systemVersion, 6.0627);
        EXPECT_DOUBLE_EQ(updater.pennaroVersion, 7.0615);
        // The size lines count the text of a part and not the data bytes its records carry. For
        // the system that is 40 lines of 44 bytes and the end record of 12, together 1772, against
        // 640 data bytes.
        EXPECT_EQ(updater.systemSize, int32_t(system.size()));
        EXPECT_EQ(updater.pennaroSize, int32_t(pennaro.size()));
    }
}

TEST_F(FirmwareUpdaterTest, AbsentPartsAreNotRead)
{
    // Both versions 0: what follows the value lines is never looked at.
    TestFirmwareImage none = BothParts();
    // A version of 0 and an empty one both mean that the part is absent, even though this file
    // does contain both parts.
    none.systemVersion = "0";
    none.pennaroVersion = "";
    Install(none);
    Updater updater(fSource);
    Updater::FlashHeader pennaroHeader, systemHeader;
    std::vector<uint8_t> pennaro, system;
    EXPECT_TRUE(updater.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system));
    EXPECT_TRUE(pennaro.empty());
    EXPECT_TRUE(system.empty());
    EXPECT_EQ(pennaroHeader, Updater::FlashHeader{});

    // An empty file: every value 0, nothing read, true.
    fFolder.WriteFile("Support/base-qv606270.hex", "");
    GMBLTessoraSource::ForgetFirmwareFileForTesting();
    Updater empty(fSource);
    EXPECT_TRUE(empty.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system));
    EXPECT_EQ(empty.systemVersion, 0.0);
    EXPECT_EQ(empty.pennaroVersion, 0.0);
    EXPECT_EQ(empty.systemSize, 0);
    EXPECT_EQ(empty.pennaroSize, 0);

    // No calculator program: the system header follows the size line.
    TestFirmwareImage system0 = SystemOnly(12);
    Install(system0);
    Updater only(fSource);
    ASSERT_TRUE(only.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system));
    EXPECT_TRUE(pennaro.empty());
    EXPECT_EQ(system, Bytes(system0.PartBytes(system0.system)));
    EXPECT_TRUE(Updater::IsFlashImage(systemHeader));
}

TEST_F(FirmwareUpdaterTest, ValueLinesAndCarriageReturns)
{
    struct Case
    {
        bool carriageReturns;
        std::string versionLine;
        std::string sizeLine;
        double version;
        int32_t size;
    };
    // The size is read with its prefix deciding the base: 0x1F is 31 and 017 is octal, 15. A label
    // that stands twice in the version line is passed over, and text that is no number gives 0.
    for (const Case& c : {Case{true, "6.26", "0x1F", 6.26, 31}, Case{false, "FirmwareVersion: FirmwareVersion: 6.1", "017", 6.1, 15},
                          Case{false, "abc", "x", 0.0, 0}})
    {
        SCOPED_TRACE(c.versionLine);
        TestFirmwareImage image = SystemOnly(3);
        image.carriageReturns = c.carriageReturns;
        image.systemVersion = c.versionLine;
        image.systemSize = c.sizeLine;
        Install(image);
        Updater updater(fSource);
        Updater::FlashHeader pennaroHeader, systemHeader;
        std::vector<uint8_t> pennaro, system;
        EXPECT_TRUE(updater.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system));
        EXPECT_DOUBLE_EQ(updater.systemVersion, c.version);
        EXPECT_EQ(updater.systemSize, c.size);
        if (c.version != 0.0)
        {
            EXPECT_EQ(system, Bytes(image.PartBytes(image.system)));
            // Carriage returns stay in the image as it is read, so its bytes match the part in the
            // file exactly.
            EXPECT_EQ(c.carriageReturns, std::string(system.begin(), system.end()).find("\r\n") != std::string::npos);
        }
        else
            EXPECT_TRUE(system.empty());   // not a number: the part is absent
    }
}

TEST_F(FirmwareUpdaterTest, ReadingReportsEveryHundredLinesOfEachPart)
{
    TestFirmwareImage image = BothParts(250, 250);
    Install(image);
    Updater updater(fSource);
    Updater::FlashHeader pennaroHeader, systemHeader;
    std::vector<uint8_t> pennaro, system;
    ASSERT_TRUE(updater.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system));
    const uint32_t fileSize = uint32_t(image.FileBytes().size());
    const std::vector<Seen> ranges = SeenOf(GFirmwareRowWrite::kRange);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].write.value, int32_t(fileSize));
    // Data lines are alike: 44 bytes each with its line feed.
    const size_t line = image.pennaro.lines[0].size() + 1;
    // With 44 bytes a line the first part reports 4400 and 8800. The part is 250 * 44 + 12 = 11012
    // bytes long, so the second reports 15412 and 19812. Value lines and headers are not counted,
    // although the range is the size of the whole file.
    const std::vector<int32_t> consumed = {int32_t(100 * line), int32_t(200 * line),
                                           int32_t(pennaro.size() + 100 * line), int32_t(pennaro.size() + 200 * line)};
    std::vector<int32_t> steps;
    for (const Seen& seen : SeenOf(GFirmwareRowWrite::kStep))
        if (seen.write.value != 0)
            steps.push_back(seen.write.value);
    EXPECT_EQ(steps, consumed);
    std::vector<cppstring> texts;
    for (const Seen& seen : SeenOf(GFirmwareRowWrite::kStatusText))
        texts.push_back(seen.write.text);
    std::vector<cppstring> expected;
    for (int32_t step : consumed)
        expected.push_back(Remaining(int64_t(fileSize) - step));
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(SeenOf(GFirmwareRowWrite::kHeadline).at(0).write.text,
              GetStringByKey(L"IDSX_FIRMWAREUPDATER_UPDATE_READING_FILE"));
}

TEST_F(FirmwareUpdaterTest, DamagedFilesFailTheRead)
{
    const TestFirmwareImage good = SystemOnly(5);
    const std::string text = good.FileBytes();
    const size_t partStart = text.find("PennaroSizeBytes:");
    ASSERT_NE(partStart, std::string::npos);
    // The end record takes the last 12 bytes, so cutting 20 also removes 8 from the data line
    // before it, its line feed among them.
    const std::string cutInLine = text.substr(0, text.size() - 20);
    TestFirmwareImage longLine = SystemOnly(1);
    // A record of 250 data bytes has 1 + 2 + 4 + 2 + 500 + 2 = 511 characters; the added digit and
    // the line feed make 513. The read has to fail on the length of the line.
    longLine.system.lines[0] = MakeHexRecord(0, 0, std::vector<uint8_t>(250, 0xAB)) + "0";   // 513 bytes with LF
    ASSERT_EQ(longLine.system.lines[0].size() + 1, 513u);
    std::string badUTF8 = text;
    // 0xC3 announces a two-byte character and 0x28 cannot be its second byte. Thirty bytes from
    // the end lies inside the last data line, so sound lines come before the damage.
    badUTF8.insert(badUTF8.size() - 30, "\xC3\x28");
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"cut in a line", cutInLine}, Case{"cut in the header", text.substr(0, partStart + 40)},
                          Case{"end record without line feed", text.substr(0, text.size() - 1)},
                          Case{"a line of 513 bytes", longLine.FileBytes()}, Case{"invalid UTF-8", badUTF8}})
    {
        SCOPED_TRACE(c.name);
        fFolder.WriteFile("Support/base-qv606270.hex", c.bytes);
        GMBLTessoraSource::ForgetFirmwareFileForTesting();
        Updater updater(fSource);
        Updater::FlashHeader pennaroHeader, systemHeader;
        std::vector<uint8_t> pennaro, system;
        EXPECT_FALSE(updater.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system));
        // A failed read may leave part of an image behind, so the return value decides whether the
        // vectors can be used.
        EXPECT_LE(system.size(), c.bytes.size());
        if (std::string(c.name) == "cut in a line")
        {
            const std::string kept(system.begin(), system.end());
            EXPECT_EQ(kept, good.PartBytes(good.system).substr(0, kept.size()));
            EXPECT_NE(kept.back(), '\n');   // the partial line is kept
        }
        if (std::string(c.name) == "invalid UTF-8")
        {
            // What was read before the damage is a plain beginning of the good part; the invalid
            // bytes did not get into it.
            EXPECT_EQ(std::string(system.begin(), system.end()),
                      good.PartBytes(good.system).substr(0, system.size()));
        }
    }
}

TEST_F(FirmwareUpdaterTest, AMissingFileIsToldOnTheMainThreadAndFailsTheUpdate)
{
    DeleteAllPendingMessages();
    TakeCommands();
    Updater updater(fSource);
    // The support folder exists but is empty, and the missing file counts as a failed system
    // update, result 1.
    EXPECT_EQ(Run(&updater), 1);
    // Nothing was sent to the box.
    EXPECT_TRUE(TakeCommands().empty());
    const std::vector<GMessenger> pending = CopyPendingMessages();
    // The updater shows no dialog itself, as it may run on a worker thread. It posts the text to
    // the app brain, whose message box opens when the message is delivered.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].Message, kMsgShowMessageBox);
    EXPECT_EQ(pending[0].TargetID, GetAppBrain()->GetID());
    const cppstring shown = *static_cast<const cppstring*>(pending[0].Data);
    // The text names the pattern that was searched for, put in the place of the %FIRMWAREFILE%
    // mark.
    EXPECT_NE(shown.find(L"base-qv*.hex"), cppstring::npos);
    EXPECT_EQ(shown.find(L"%FIRMWAREFILE%"), cppstring::npos);
    DeleteAllPendingMessages();

    // A file of that name that is a link to elsewhere is not read.
    TempFolder elsewhere;
    const std::string outside = BothParts().Write(elsewhere.Path() + "image.hex");
    // The name fits the pattern and the target is a good image, so the link alone is the reason
    // for the refusal. The outcome is the same as with no file at all.
    std::filesystem::create_symlink(outside, fFolder.Path() + "Support/base-qv606270.hex");
    GMBLTessoraSource::ForgetFirmwareFileForTesting();
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(IsMessagePending(kMsgShowMessageBox));
    DeleteAllPendingMessages();
}

// --- The dialogue ------------------------------------------------------------------

TEST_F(FirmwareUpdaterTest, AWholeUpdateRunsOnTheSourcesThreadAndTheBoxTakesTheNewSystem)
{
    const TestFirmwareImage image = BothParts();
    Install(image);
    DeleteAllPendingMessages();
    TakeCommands();
    fSource->StartFirmwareUpdate();
    // A real-time limit, so that a stuck worker fails the test instead of hanging it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!IsMessagePending(kMsgFirmwareUpdateDone) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(IsMessagePending(kMsgFirmwareUpdateDone));
    // The worker only posts its end. The updating flag is cleared and the new version read on this
    // thread, when the message is delivered.
    DeliverAllPendingMessages();
    EXPECT_FALSE(fSource->IsUpdatingFirmware());
    EXPECT_FALSE(IsMessagePending(kMsgTroubleCommunicating));

    EXPECT_EQ(Received(Box::FirmwareImage::kUser), image.PartBytes(image.pennaro));
    EXPECT_EQ(Received(Box::FirmwareImage::kBase), image.PartBytes(image.system));
    // In order: the date, the memory, the calculator program, the reset, the system.
    std::vector<std::string> dialogue;
    // Keeps the updater's own dialogue, which starts with a semicolon, a line feed or s{201, and
    // drops the other commands the source sends.
    for (const std::string& command : TakeCommands())
        if (command[0] == ';' || command[0] == '\n' || command.rfind("s{201", 0) == 0)
            dialogue.push_back(command);
    const std::vector<std::string> expected = {
        Updater::kPennaroDateQuery, Updater::kFreeMemoryQuery,
        Updater::MakeUserImageAnnouncement(image.PartBytes(image.pennaro).size()), Updater::kResetAllText,
        Updater::kPokeText, Updater::MakeBaseCodeAnnouncement(6.0627)};
    EXPECT_EQ(dialogue, expected);
    EXPECT_DOUBLE_EQ(fBox->GetStatusValue(0), 6.0627);
    EXPECT_DOUBLE_EQ(fSource->versionNumber, 6.0627) << "the new version read once the update is done";
    // The transfer has to leave the device's time-out at the 100 ms it had before.
    EXPECT_EQ(fSource->GetDevice()->GetTimeOut(), 100u);
    // The bar ends full: the last step is the range.
    EXPECT_EQ(SeenOf(GFirmwareRowWrite::kRange).back().write.value,
              int32_t(4 * image.PartBytes(image.pennaro).size() + image.PartBytes(image.system).size()));
}

TEST_F(FirmwareUpdaterTest, ARequiredUpdateThroughTheCoordinatorLeavesTheBoxOnTheFilesVersion)
{
    const TestFirmwareImage image = BothParts();
    Install(image);
    fSource->versionNumber = 6.05;
    DeleteAllPendingMessages();
    TakeCommands();
    GMBLBrain* coordinator = fBrain.Get()->GetMBLBrain();
    // The choice answered with every entry left chosen.
    SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) {
        chosen->clear();
        for (int32_t i = 0; i < 16; ++i)
            chosen->push_back(i);
    });
    {
        ScriptedDialogs dialogs;
        coordinator->UpdateFirmware(0, true);
        bool offered = false;
        for (const GShownDialog& dialog : dialogs.Shown())
            offered |= dialog.kind == L"GSelectNamesDlg";
        EXPECT_TRUE(offered);
    }
    // The editor is set for the whole process and would otherwise answer the choices of later
    // tests.
    SetSelectNamesDialogEditor(nullptr);
    ASSERT_TRUE(fSource->IsUpdatingFirmware());
    EXPECT_FALSE(gMessageDeliveryEnabled.load()) << "delivery is off while the update runs";
    WaitForFirmwareThread(fSource);
    EXPECT_TRUE(gMessageDeliveryEnabled.load()) << "the thread's end switches delivery on again";

    // The worker has written the row before its end message is delivered, so the row can be read
    // here while the source still counts as updating.
    ASSERT_EQ(coordinator->GetFirmwareUpdateRowCount(), 1u);
    const GFirmwareUpdateRow* row = coordinator->GetFirmwareUpdateRowAt(0);
    EXPECT_EQ(row->source, fSource->GetID());
    EXPECT_EQ(row->result, 1);
    EXPECT_EQ(row->headline, GetStringByKeyReplacing(L"IDSX_FIRMWAREUPDATER_SUCCESS", L"IDSX_FIRMWAREUPDATER_SUCCESS_SUB",
                                                     fSource->GetSourceDescription(false)));
    // The thread's end reaches the source before anything else; no trouble is told.
    const std::vector<GMessenger> pending = CopyPendingMessages();
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front().Message, kMsgFirmwareUpdateDone);
    EXPECT_EQ(pending.front().TargetID, fSource->GetID());
    for (const GMessenger& record : pending)
        EXPECT_NE(record.Message, kMsgTroubleCommunicating);

    EXPECT_EQ(Received(Box::FirmwareImage::kUser), image.PartBytes(image.pennaro));
    EXPECT_EQ(Received(Box::FirmwareImage::kBase), image.PartBytes(image.system));
    std::vector<std::string> dialogue;
    // Without s{201 in this filter the date and memory queries drop out, which is why the expected
    // list is two entries shorter than in the test before.
    for (const std::string& command : TakeCommands())
        if (command[0] == ';' || command[0] == '\n')
            dialogue.push_back(command);
    const std::vector<std::string> expected = {
        Updater::MakeUserImageAnnouncement(image.PartBytes(image.pennaro).size()), Updater::kResetAllText,
        Updater::kPokeText, Updater::MakeBaseCodeAnnouncement(6.0627)};
    EXPECT_EQ(dialogue, expected);

    DeliverAllPendingMessages();
    EXPECT_FALSE(fSource->IsUpdatingFirmware());
    EXPECT_DOUBLE_EQ(fBox->GetStatusValue(0), 6.0627);
    EXPECT_DOUBLE_EQ(fSource->versionNumber, 6.0627);
    coordinator->UpdateFirmwareStatusRows();
}

TEST_F(FirmwareUpdaterTest, TheCalculatorProgramIsSentOnlyWhenNewerAndWhenItFits)
{
    const TestFirmwareImage image = BothParts();
    const int32_t pennaroBytes = int32_t(image.PartBytes(image.pennaro).size());
    const int32_t systemBytes = int32_t(image.PartBytes(image.system).size());
    // The limit is half the program's data bytes and has to be exceeded: with 30 lines of 16
    // bytes, 240 free bytes are too few and 241 are enough.
    const double half = double(image.pennaro.DataBytes() / 2);
    struct Case
    {
        const char* name;
        std::string boxDate;
        double freeMemory;
        bool damagedHeader;
        int32_t result;
        bool pennaroSent;
        int32_t range;
    };
    // The program is wanted only when the file's date, 7.0615, is above the box's: 06.14.07 gives
    // 7.0614 and is older, an equal date is not. The range is settled by that comparison alone. A
    // program that is wanted but then refused still counts in it, 7100 against 1772, and gives
    // result 2.
    for (const Case& c : {Case{"equal date", "06.15.07", 1e6, false, 0, false, systemBytes},
                          Case{"newer in the box", "01.01.08", 1e6, false, 0, false, systemBytes},
                          Case{"older in the box", "06.14.07", 1e6, false, 0, true, 4 * pennaroBytes + systemBytes},
                          Case{"memory exactly half", "01.01.01", half, false, 2, false, 4 * pennaroBytes + systemBytes},
                          Case{"memory above half", "01.01.01", half + 1, false, 0, true, 4 * pennaroBytes + systemBytes},
                          Case{"header refused", "01.01.01", 1e6, true, 2, false, 4 * pennaroBytes + systemBytes}})
    {
        SCOPED_TRACE(c.name);
        TestFirmwareImage file = image;
        // 0x24 is the value the header test above sees refused.
        if (c.damagedHeader)
            file.pennaro.header = MakeTestFlashHeader(file.pennaro.DataBytes(), 0x24);
        Install(file);
        fBox->SetPennaroDate(c.boxDate);
        fBox->SetFreeMemory(c.freeMemory);
        // The case before left the box at 6.0627. Without going back to 6.05, the version check
        // below would pass even if no system were sent.
        fBox->SetStatusValue(0, 6.05);
        { std::lock_guard<std::mutex> lock(fSeenMutex); fSeen.clear(); }
        // The box's count runs on through the cases, so the difference is what tells about this
        // one.
        const int before = fBox->CompletedImages(Box::FirmwareImage::kUser);
        Updater updater(fSource);
        EXPECT_EQ(Run(&updater), c.result);
        EXPECT_EQ(fBox->CompletedImages(Box::FirmwareImage::kUser) - before, c.pennaroSent ? 1 : 0);
        // The system is sent either way.
        EXPECT_DOUBLE_EQ(fBox->GetStatusValue(0), 6.0627);
        const std::vector<Seen> ranges = SeenOf(GFirmwareRowWrite::kRange);
        EXPECT_EQ(ranges.back().write.value, c.range);
        // A refused calculator program keeps the bar short of full.
        EXPECT_EQ(int32_t(updater.progressDone) < c.range, c.result == 2);
        EXPECT_LE(int32_t(updater.progressDone), c.range);
    }
}

TEST_F(FirmwareUpdaterTest, AnUnansweredLineFailsUnlessItIsTheLast)
{
    const TestFirmwareImage image = BothParts(20, 20);
    Install(image);
    struct Case
    {
        const char* name;
        Box::FirmwareImage image;
        int64_t line;
        Box::LineFault fault;
        int32_t result;
    };
    for (const Case& c : {Case{"system's last line silent", Box::FirmwareImage::kBase, 21, Box::LineFault::kSilent, 0},
                          Case{"calculator's last line silent", Box::FirmwareImage::kUser, 21, Box::LineFault::kSilent, 0},
                          Case{"system line 5 without line feed", Box::FirmwareImage::kBase, 5,
                               Box::LineFault::kNoLineFeed, 1},
                          Case{"calculator line 5 silent", Box::FirmwareImage::kUser, 5, Box::LineFault::kSilent, 2},
                          Case{"system line 1 silent", Box::FirmwareImage::kBase, 1, Box::LineFault::kSilent, 1}})
    {
        SCOPED_TRACE(c.name);
        fBox->SetFirmwareLineFault(c.line, c.fault, c.image);
        { std::lock_guard<std::mutex> lock(fSeenMutex); fSeen.clear(); }
        // fNow is the simulated clock in microseconds, so the long waits cost no real time.
        const int64_t start = fNow->load();
        EXPECT_EQ(Run(), c.result);
        const bool failed = c.result != 0;
        // The box did receive the faulty line, and nothing after it. The updater waits again for
        // the reply but does not send the line a second time, since the count would then be
        // higher.
        EXPECT_EQ(fBox->FirmwareLines(c.image).size(), failed ? size_t(c.line) : 21u);
        const std::vector<Seen> texts = SeenOf(GFirmwareRowWrite::kStatusText);
        bool told = false;
        for (const Seen& seen : texts)
            told = told || seen.write.text == GetStringByKey(L"IDSX_FIRMWAREUPDATER_STATUS_ERROR_WRITING");
        EXPECT_EQ(told, failed);
        // Every one of a silent line's tries waited the device's time-out.
        if (failed && c.fault == Box::LineFault::kSilent)
        {
            // 297 tries of 100 ms each are 29.7 simulated seconds, the number GetReplyLineTries
            // gives for 30.
            EXPECT_GE(fNow->load() - start, int64_t(297) * 100 * 1000);
        }
    }
    fBox->SetFirmwareLineFault(0, Box::LineFault::kNone);
}

TEST_F(FirmwareUpdaterTest, ProgressIsReportedBeforeTheRepliesToLinesOneHundredOneAndTwoHundredOne)
{
    const TestFirmwareImage image = SystemOnly(249);   // 250 lines with the end record
    Install(image);
    EXPECT_EQ(Run(), 0);
    const size_t line = image.system.lines[0].size() + 1;
    const size_t size = image.PartBytes(image.system).size();
    std::vector<size_t> linesAtStep;
    std::vector<int32_t> steps;
    // Steps written while the file was being read come before the box has a line, and are left out
    // here.
    for (const Seen& seen : SeenOf(GFirmwareRowWrite::kStep))
        if (seen.boxLines > 0)
        {
            linesAtStep.push_back(seen.boxLines);
            steps.push_back(seen.write.value);
        }
    // Only system bytes: weight 1.
    EXPECT_EQ(linesAtStep, (std::vector<size_t>{1, 101, 201}));
    EXPECT_EQ(steps, (std::vector<int32_t>{int32_t(line), int32_t(101 * line), int32_t(201 * line)}));
    std::vector<cppstring> texts;
    for (const Seen& seen : SeenOf(GFirmwareRowWrite::kStatusText))
        if (seen.boxLines > 0)
            texts.push_back(seen.write.text);
    EXPECT_EQ(texts, (std::vector<cppstring>{Remaining(int64_t(size - line)), Remaining(int64_t(size - 101 * line)),
                                              Remaining(int64_t(size - 201 * line))}));
}

TEST_F(FirmwareUpdaterTest, ClearingTheUpdatingFlagStopsTheTransferAtTheNextLine)
{
    const TestFirmwareImage image = SystemOnly(249);
    Install(image);
    fStopAtLines = 101;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(fBox->FirmwareLines(Box::FirmwareImage::kBase).size(), 101u);
    EXPECT_EQ(fBox->CompletedImages(Box::FirmwareImage::kBase), 0);
}

TEST_F(FirmwareUpdaterTest, OnlyAUSBBoxGoesWithoutConnectionTests)
{
    const TestFirmwareImage image = SystemOnly(10);
    Install(image);
    TakeCommands();
    EXPECT_EQ(Run(), 0);
    size_t statusQueries = 0;
    // s{7} is the query that serves as the connection test; a USB box is not asked it during an
    // update.
    for (const std::string& command : TakeCommands())
        statusQueries += command == "s{7}\r" ? 1 : 0;
    EXPECT_EQ(statusQueries, 0u);
    // The calculator program is not asked about without one in the file.
    EXPECT_FALSE(Sent(Updater::kPennaroDateQuery));

    // The same box taken for one on a serial port that stays silent.
    GPortRef serial = Port();
    // Changing just the port type shows that it decides about the connection test, as box and
    // device stay the same.
    serial.portType = 0;
    fSource->SetPortRef(serial);
    fBox->SetSilentCommand(7);
    TakeCommands();
    const int64_t start = fNow->load();
    EXPECT_EQ(Run(), 1);
    fSource->SetPortRef(Port());
    fBox->SetSilentCommand(-1);
    statusQueries = 0;
    for (const std::string& command : TakeCommands())
        statusQueries += command == "s{7}\r" ? 1 : 0;
    // The updater gives up after at least 30 queries and 30 simulated seconds, and the update
    // fails with result 1 while the headline shows the serial message.
    EXPECT_GE(statusQueries, 30u);   // a status read may ask twice
    EXPECT_GE(fNow->load() - start, int64_t(30) * 1000 * 1000);
    EXPECT_EQ(SeenOf(GFirmwareRowWrite::kHeadline).back().write.text,
              GetStringByKey(L"IDSX_FIRMWAREUPDATER_SERIAL_MSG"));
}

TEST_F(FirmwareUpdaterTest, AnImageWithABadRecordIsRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char* name;
        bool inPennaro;
        int32_t result;
    };
    for (const Case& c : {Case{"system", false, 1}, Case{"calculator program", true, 2}})
    {
        SCOPED_TRACE(c.name);
        TestFirmwareImage image = BothParts(10, 10);
        std::string& line = (c.inPennaro ? image.pennaro : image.system).lines[4];
        // One wrong checksum digit in the fifth record is enough to have the whole image refused.
        line.back() = line.back() == '0' ? '1' : '0';
        Install(image);
        { std::lock_guard<std::mutex> lock(fSeenMutex); fSeen.clear(); }
        const int userBefore = fBox->CompletedImages(Box::FirmwareImage::kUser);
        TakeCommands();
        EXPECT_EQ(Run(), c.result);
        // The commands are taken once into a list, because taking them empties the box's record
        // and several questions follow.
        const std::vector<std::string> commands = TakeCommands();
        const auto sent = [&](const std::string& text) {
            return std::find(commands.begin(), commands.end(), text) != commands.end();
        };
        if (c.inPennaro)
        {
            // The records are checked before the box is asked for its memory, so a damaged
            // calculator program ends its own part there and the system still follows.
            EXPECT_FALSE(sent(Updater::kFreeMemoryQuery));
            EXPECT_EQ(fBox->CompletedImages(Box::FirmwareImage::kUser), userBefore);
            EXPECT_TRUE(sent(Updater::kResetAllText));   // the system still goes
        }
        else
        {
            // A damaged system must not get as far as the reset, which comes ahead of the system's
            // announcement.
            EXPECT_FALSE(sent(Updater::kResetAllText));
            EXPECT_FALSE(sent(Updater::MakeBaseCodeAnnouncement(6.0627)));
        }
        bool told = false;
        for (const Seen& seen : SeenOf(GFirmwareRowWrite::kStatusText))
            told = told || seen.write.text == GetStringByKey(L"IDSX_FIRMWAREUPDATER_IMAGE_DAMAGED");
        EXPECT_TRUE(told);
    }
}

TEST_F(FirmwareUpdaterTest, TheTriesFollowTheTimeOutAndThePollTime)
{
    Updater updater(fSource);
    // Both counts grow with the argument. The reply tries times the 100 ms time-out come to 29.7
    // and 69.3 seconds, just under the 30 and 70 asked for; a command gets fewer tries for the
    // same argument.
    EXPECT_EQ(updater.GetCommandTries(30), 176);
    EXPECT_EQ(updater.GetCommandTries(70), 411);
    EXPECT_EQ(updater.GetReplyLineTries(30), 297);
    EXPECT_EQ(updater.GetReplyLineTries(70), 693);

    // A silent box: the reset-all pokes before each of its 176 tries.
    fBox->SetSilent(true);
    TakeCommands();
    EXPECT_FALSE(updater.ResetAll());
    size_t pokes = 0;
    for (const std::string& command : TakeCommands())
        pokes += command == Updater::kPokeText ? 1 : 0;
    EXPECT_EQ(pokes, 176u);
    // The announcement of an image unanswered: the image fails unsent.
    fBox->SetSilent(false);
    fBox->SetFirmwareSilence(Box::FirmwareSilence::kFromAnnouncement);
    // SendImage is called without Run here, so the test sets the flag itself; with it cleared the
    // transfer would stop for that reason instead.
    fSource->SetUpdatingFirmware(true);
    EXPECT_FALSE(updater.SendImage(true, Bytes(":00000001FF\n")));
    EXPECT_TRUE(fBox->FirmwareLines(Box::FirmwareImage::kBase).empty());
    // Answered, then silent: the first line of two fails.
    fBox->SetFirmwareSilence(Box::FirmwareSilence::kAfterAnnouncement);
    // Two lines are needed: the reply to a last line may be missing, so an image of one line could
    // not show this failure.
    const std::string two = MakeHexRecord(0, 0, {1}) + "\n:00000001FF\n";
    EXPECT_FALSE(updater.SendImage(true, Bytes(two)));
    EXPECT_EQ(fBox->FirmwareLines(Box::FirmwareImage::kBase).size(), 1u);
    fBox->SetFirmwareSilence(Box::FirmwareSilence::kNone);
    EXPECT_TRUE(updater.SendImage(true, Bytes(two)));
    // The time-out is back at 100 after the two failed transfers as well as the good one.
    EXPECT_EQ(fSource->GetDevice()->GetTimeOut(), 100u);
}

TEST_F(FirmwareUpdaterTest, TheQueriesReadTheBoxsAnswers)
{
    Updater updater(fSource);
    fBox->SetFreeMemory(1234.56);
    // The fraction is cut off and not rounded: 1234.56 gives 1234.
    EXPECT_EQ(updater.QueryFreeMemory(), 1234);
    fBox->SetPennaroDate("03.04.09");
    // 03.04.09 is 9 + 0.03 + 0.0004.
    EXPECT_DOUBLE_EQ(updater.QueryPennaroVersion(), 9.0304);
    fBox->SetSilent(true);
    // A box that does not answer reads as 0 in both queries, so the caller cannot tell it from a
    // real 0.
    EXPECT_EQ(updater.QueryFreeMemory(), 0);
    EXPECT_EQ(updater.QueryPennaroVersion(), 0.0);
}

// --- The handheld's updater ------------------------------------------------------------

TEST_F(FirmwareUpdaterTest, TheHandheldsUpdaterCountsDownWithPseudoRandomPauses)
{
    // Pauses and increments alternate: 500, 0 (the display repeats), 40, 990, ...
    std::vector<int32_t> numbers = {500, 0, 40, 990, 7, 399, 123, 650, 1, 99, 2, 99};
    size_t next = 0;
    // The numbers are dealt out in turn and start over after the twelfth, which makes the pauses
    // and steps repeatable.
    SetRandomHook([&] { return numbers[next++ % numbers.size()]; });
    std::vector<int> sleeps;
    SetSleepHook([&](int milliseconds) { sleeps.push_back(milliseconds); });
    GFirmwareUpdaterBrevanta updater(fSource);
    EXPECT_EQ(updater.DoFirmwareUpdate(), 0);
    // The hook refers to this test's locals, so it has to be gone before they are.
    SetRandomHook(nullptr);
    SettleBeforeEachSleep();

    std::vector<int32_t> steps;
    for (const Seen& seen : SeenOf(GFirmwareRowWrite::kStep))
        steps.push_back(seen.write.value);
    // Increments: 0, 90 (990), 99 (399), 50 (650), 99, 99, ... until 1000.
    std::vector<int32_t> expected;
    // Numbers at odd places, modulo 100, are the increments, and the value is noted before the
    // next one is added. One round of the list adds 0 + 90 + 99 + 50 + 99 + 99 = 437, so the third
    // round shows 874, 874 and 964, and the next sum, 1063, ends the loop.
    uint32_t done = 0;
    for (size_t i = 0; done < 1000; ++i)
    {
        expected.push_back(int32_t(done));
        done += uint32_t(numbers[(2 * i + 1) % numbers.size()] % 100);
    }
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(steps[0], 0);
    EXPECT_EQ(steps[1], 0);   // an increment of 0 repeats the display
    // The end value is not displayed: the last step is 964, with 36 bytes remaining.
    EXPECT_LT(steps.back(), 1000);
    const std::vector<Seen> texts = SeenOf(GFirmwareRowWrite::kStatusText);
    EXPECT_EQ(texts.back().write.text, Remaining(1000 - steps.back()));
    EXPECT_EQ(SeenOf(GFirmwareRowWrite::kRange).at(0).write.value, 1000);
    ASSERT_FALSE(sleeps.empty());
    // Numbers at even places are the pauses, used as milliseconds just as they are drawn.
    EXPECT_EQ(sleeps[0], 500);
    EXPECT_EQ(sleeps[1], 40);
}
}   // namespace
