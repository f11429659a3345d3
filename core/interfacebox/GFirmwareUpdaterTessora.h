// The interface box's firmware updater: reads the box's firmware image file
// (a calculator program and an operating system, each a 78-byte flash header
// and Intel HEX text lines) and streams the two images to the box line by
// line, each line acknowledged by the box.  Runs on the update's worker
// thread, which holds the device's input/output lock.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/interfacebox/GFirmwareUpdater.h"

class GMBLSource;

class GFirmwareUpdaterTessora : public GFirmwareUpdater
{
public:
    static constexpr size_t kFlashHeaderSize = 78;
    typedef std::array<uint8_t, kFlashHeaderSize> FlashHeader;
    // A header line holds at most this many characters less one; a data
    // line at most this many bytes, its line feed included.
    static constexpr size_t kLineBufferSize = 512;
    // Bytes reserved for the images before reading.
    static constexpr size_t kPennaroReserve = 750000;
    static constexpr size_t kSystemReserve = 650000;
    // Weights of an image byte in the progress count.
    static constexpr uint32_t kPennaroWeight = 4;
    static constexpr uint32_t kSystemWeight = 1;
    // The waits of the dialogue (ms).
    static constexpr int kSettleBeforeCommand = 100;
    static constexpr int kSettleAfterCommand = 70;
    static constexpr int kPennaroStoreWait = 6000;
    static constexpr int kConnectionTestWait = 1000;
    static constexpr int kConnectionTests = 30;
    // The acknowledgement of a line, "; OK\r\n", bounds the bytes taken.
    static constexpr int32_t kAcknowledgementLength = 6;

    static const char kResetAllText[];
    static const char kPokeText[];
    static const char kFreeMemoryQuery[];
    static const char kPennaroDateQuery[];
    static const char kEndOfFileRecord[];
    // The announcement lines: the base code's carries the file's version,
    // the user image's its byte count at its end.
    static std::string MakeBaseCodeAnnouncement(double version);
    static std::string MakeUserImageAnnouncement(size_t bytes);

    explicit GFirmwareUpdaterTessora(GMBLSource* source);
    ~GFirmwareUpdaterTessora() override;

    // --- The image file ------------------------------------------------------
    // The newest "base-qv*.hex" of the support folder into the two headers
    // and images (appended to); sets the versions and sizes.  True when
    // every present part was read through its end record.  A missing file
    // posts the missing-file message to the main thread and answers false.
    bool ReadHexFile(FlashHeader* pennaroHeader, std::vector<uint8_t>* pennaroImage, FlashHeader* systemHeader,
                     std::vector<uint8_t>* systemImage);
    // The comment lines, the three ignored lines and the four value lines.
    // Always true.
    bool ReadHexFileHeader(std::istream& stream);
    // "mm.dd.yy" gives yy.mmdd; a text shorter than 8 characters gives 0,
    // characters after the eighth are ignored.
    static double ParseDateVersion(const std::string& text);
    static bool IsFlashImage(const FlashHeader& header);
    // The header's 32-bit little-endian data length (offset 74).
    static int32_t GetFlashDataLength(const FlashHeader& header);
    // Every line of the image is an Intel HEX record whose byte count
    // matches its length and whose checksum is right (a CR before the line
    // feed allowed), the last one the end-of-file record.
    static bool AreHexRecordsSound(const std::vector<uint8_t>& image);

    // --- The dialogue --------------------------------------------------------
    // 0 success, 1 the file or the operating system failed, 2 the
    // calculator program failed.
    int32_t DoFirmwareUpdate() override;
    // Writes the text, then collects the reply: with anyReply until the
    // first bytes, else until count (in: expected, out: received) bytes came.
    // poke writes ";\n" before each try.  timeout gives the try count.
    bool SendCommand(const std::string& text, bool anyReply, std::string* reply, int32_t* count, int32_t timeout,
                     bool poke);
    // True when an acknowledgement line arrived within the tries.
    bool WaitForReplyLine(int32_t timeout, std::string* reply);
    bool SendImage(bool baseCode, const std::vector<uint8_t>& image);
    bool ResetAll();
    int32_t QueryFreeMemory();
    double QueryPennaroVersion();
    bool UpdatePennaro(const FlashHeader& header, const std::vector<uint8_t>& image);
    bool UpdateOperatingSystem(const FlashHeader& header, const std::vector<uint8_t>& image);
    // 4 x calculator-program size + operating-system size.
    int32_t GetProgressRange() const;

    // The tries SendCommand and WaitForReplyLine make for a timeout.
    int32_t GetCommandTries(int32_t timeout) const;
    int32_t GetReplyLineTries(int32_t timeout) const;

    int32_t pollTime = 100;
    uint32_t progressDone = 0;
    int32_t systemSize = 0;
    int32_t pennaroSize = 0;
    double systemVersion = 0.0;
    double pennaroVersion = 0.0;

private:
    // Reads one part (78-byte header, lines through the end record).
    bool ReadPart(const std::string& data, size_t* at, uint32_t fileSize, uint32_t* consumed, FlashHeader* header,
                  std::vector<uint8_t>* image);
    void RefuseDamagedImage();
    uint32_t SourceID() const;
};
