// Feeds bytes in chunks of any size to the interface box's stored-data
// reading: a multi-query (text or binary) set up for any column count and
// points over a source that hands out the chunks and counts the "g\r"
// commands; a stored-data binary stream driven directly with any column
// index and points to read; and the non-real-time handler of the box's
// source over the simulated box, set up for a run of any fast period,
// length, trigger and time unit, the bytes coming from the box's end of the
// pipe in transfers of any length, the handler's passes fetching and
// storing the run's columns.  Nothing may crash, hang or read past the
// unread bytes and their zero byte (the rest of the buffer is poisoned for
// the address sanitizer while decoding); every value is finite or not a
// number; the multi-query never counts more columns than asked for, keeps
// the list at the count and asks for exactly one column more than it has
// (none after the last); a decoded column has the points to read; a stored
// run has a time per point and one more, rising, and as many values in each
// sensor's list, the last not a number.
//
// Input: byte 0 binary (bit 0), extra byte (bit 1), last column first
// (bit 2), large points (bit 3), the direct stream (bit 4), sensor count
// (bits 5-7); byte 1 the column count (low 3 bits, may be 0), the handler's
// run (bit 7, unless the direct stream); bytes 2-3 the points (big-endian,
// modulo 40 or, with large points, 30000); then one byte per sensor
// (operation type, low 4 bits modulo 14); for the multi-query the length of
// the list it is given (modulo 6); then chunks, each a header byte
// and its bytes: header bit 7 set, a reply the harness shapes (length the
// column's, or in text that many numbers, off by bits 0-1 minus 1 when bit 2
// is set) filled from the input; else (header x 3 + 1) raw bytes (cut short
// at the end).
//
// The handler's run: byte 0 sample at zero (bit 0), triggering (bit 1),
// fast start (bit 2), the trigger on CH2 (bit 3), falling (bit 4), the
// period (bits 5-7, one of eight below 0.004 s); byte 1 the time unit
// (bits 0-1); bytes 2-3 the points (big-endian, modulo 1500); byte 4 the
// points before the trigger, byte 5 the samples of the record; then chunks
// as above, except that a raw header with bit 6 set moves the clock by
// (header & 63) x 10 ms in place of bytes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerNRT.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraNRTMultiQuery.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzBoxRig.h"
#include "fuzz/FuzzFedStream.h"
#include "fuzz/FuzzDriver.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "platform/shared/SimulatedSignal.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define KELMORA_FUZZ_POISON 1
#endif
#endif

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A floating comparison, which the coverage instrumentation leaves alone
// (std::isinf compares the bits, a traced comparison for every value of a
// column of thousands).
void CheckValues(const std::vector<double>& values)
{
    bool infinite = false;
    for (double value : values)
        infinite = infinite || std::fabs(value) > std::numeric_limits<double>::max();
    Check(!infinite);
}

// The unread bytes and the zero byte after them stay readable; the rest of
// the stream's buffer is poisoned.
void Poison(const GMBLInputStream& stream, bool on)
{
#ifdef KELMORA_FUZZ_POISON
    char* buffer = const_cast<char*>(stream.GetUnreadText()) - stream.GetStartOffset();
    if (!on)
    {
        ASAN_UNPOISON_MEMORY_REGION(buffer, size_t(GMBLInputStream::kCapacity));
        return;
    }
    char* end = const_cast<char*>(stream.GetUnreadText()) + stream.GetLength() + 1;
    const size_t rest = size_t(buffer + GMBLInputStream::kCapacity - end);
    ASAN_POISON_MEMORY_REGION(end, rest);
#else
    (void)stream;
    (void)on;
#endif
}

// A source whose device is only a type (for the extra byte), handing out
// one chunk per append and counting the commands it is sent.
class FedSource : public GMBLSource
{
public:
    explicit FedSource(bool extraByte) : GMBLSource(kStdTypeSourceMBLTessora, nullptr)
    {
        SetDevice(new GDeviceIO(extraByte ? kStdTypeDeviceIOSerial : kStdTypeDeviceIOUSBTessora, GPortRef()));
    }
    double GetMinimumSamplePeriod() override { return 0.1; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }

    int32_t MBLCommandToInterface(const std::string& command, int32_t) override
    {
        Check(command == "g\r");
        ++commands;
        return 0;
    }
    // The chunk once; then nothing, and the stream's spare bytes poisoned
    // for the decoding that follows.
    int32_t MBLBytesAvailable() override
    {
        if (stream != nullptr)
            Poison(*stream, false);
        if (at < chunk.size())
            return int32_t(chunk.size() - at);
        if (stream != nullptr)
            Poison(*stream, true);
        return 0;
    }
    int32_t MBLRawBytesFromInterface(uint8_t* buffer, int32_t* count, int32_t maxBytes, int32_t) override
    {
        Check(buffer != nullptr && count != nullptr && *count <= maxBytes);
        const size_t moved = std::min(size_t(std::max(0, *count)), chunk.size() - at);
        std::memcpy(buffer, chunk.data() + at, moved);
        at += moved;
        *count = int32_t(moved);
        return 0;
    }
    void Give(std::string bytes)
    {
        chunk = std::move(bytes);
        at = 0;
    }

    const GMBLInputStream* stream = nullptr;
    int commands = 0;
    std::string chunk;
    size_t at = 0;
};

// The stored-data stream with bytes put straight into its buffer, as the
// device path appends them.
using FedStream = fuzz::FedInputStream<GMBLTessoraNRTBinaryInputStream>;

struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Take(size_t count)
    {
        count = std::min(count, size - at);
        std::string bytes(reinterpret_cast<const char*>(data + at), count);
        at += count;
        return bytes;
    }
};

// A text reply of that many numbers made from the input.
std::string TextReply(Input& in, int64_t numbers)
{
    std::string text = "{";
    for (int64_t i = 0; i < numbers; ++i)
    {
        if (i > 0)
            text += ",";
        const uint8_t b = in.Byte();
        text += (b & 1) ? std::to_string(int(b) - 128) : std::to_string(b) + "." + std::to_string(b % 7) + "E" +
                                                           std::to_string(int(b % 9) - 4);
    }
    return text + "}\r\n";
}

const char kStoredNode[] = "/dev/tlxusbstoredfuzz";
// The largest transfer the box sends.
constexpr size_t kTransferBytes = 64;

// The box's source over the simulated box, with a temperature probe on CH1,
// a voltage probe on CH2 and a motion detector on DIG1 set up by the
// coordinator; the clock moves only by the sleeps.
using StoredRig = fuzz::BoxRig;

std::atomic<int64_t> gStoredNow{1700000000000000};

StoredRig& Rig()
{
    static StoredRig* rig =
        fuzz::MakeBoxRig("FuzzTessoraStoredData", kStoredNode, &gStoredNow, {{1, 10, 1.6}, {2, 2, 1.0}, {5, 2, 1.2}}, true);
    return *rig;
}

// The box's end sends the bytes in transfers of at most 64 bytes, and the
// device's listener takes them in, one transfer after another (the program
// runs again only once it has taken the last).
void SendFromBox(StoredRig& rig, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size(); at += kTransferBytes)
    {
        const size_t count = std::min(kTransferBytes, bytes.size() - at);
        rig.driver.SendTransfer(kStoredNode, std::vector<uint8_t>(bytes.begin() + long(at),
                                                                  bytes.begin() + long(at + count)));
    }
    fuzz::WaitForListener(rig.driver, kStoredNode);
}

// A stored run: one time per point and the closing one, rising; each sensor
// list as long, finite or not a number, its last value not a number.
void CheckStoredRun(GMBLCollectHandlerNRT& handler)
{
    StLockSharedData lock(handler, 0);
    Check(lock.locked);
    const std::vector<SharedDataElement>& shared = handler.SharedData();
    Check(!shared.empty());
    const size_t rows = handler.GetNumPoints();
    for (size_t k = 0; k < shared.size(); ++k)
    {
        const std::vector<double>& values = shared[k].Values;
        Check(values.size() == rows + 1);
        CheckValues(values);
        if (k == 0)
        {
            for (size_t i = 1; i < values.size(); ++i)
                Check(values[i] > values[i - 1]);
        }
        else
            Check(std::isnan(values.back()));
    }
}

void RunHandler(Input& in, uint8_t flags, uint8_t unit, uint32_t rawPoints)
{
    static const double kPeriods[8] = {0.001, 0.0005, 0.0002, 0.0001, 0.002, 0.00005, 0.003, 0.00002};
    StoredRig& rig = Rig();
    GMBLTessoraSource& source = *rig.source;
    GMBLBrain* coordinator = GetMBLBrain(false);
    Check(coordinator != nullptr);
    GCollectionRecord& record = coordinator->GetCollectionRecord();
    const GCollectionRecord kept = record;
    const double dt = kPeriods[flags >> 5];
    const uint32_t points = rawPoints % 1500;
    record.UserCollectMode = kCollectModeTimeBased;
    record.TimeUnit = unit & 3;
    record.DeltaT = dt;
    record.MaxDuration = double(points) * dt;
    record.SampleAtZero = (flags & 1) != 0;
    record.TriggerEnabled = (flags & 2) != 0;
    record.FastStart = (flags & 4) != 0;
    record.Trigger.TriggerType = (flags & 16) != 0 ? 1 : 0;
    record.Trigger.TriggerValue = 1.0;
    record.Trigger.PreTriggerPoints = in.Byte();
    record.NumSamples = in.Byte();
    uint32_t triggerSource = 0;
    int32_t triggerChannel = -1;
    coordinator->GetTriggerSensorSourceAndChannel(&triggerSource, &triggerChannel);
    coordinator->SetTriggerSensor((flags & 8) != 0 ? source.GetID() : 0, 2);

    rig.box->ClearScriptedReplies();
    source.GetDevice()->ClearIO();
    source.MBLCreateCollectHandler();
    auto* handler = dynamic_cast<GMBLCollectHandlerNRT*>(source.GetCollectHandler());
    // The run's handler, as a repeat run gets it: its query set up anew
    // and the box told to sample again, the passes on this thread.
    if (handler != nullptr && handler->CheckConfigForCollect(record).empty() && handler->PrepareForStart() >= 0)
    {
        handler->StopCollection();
        handler->DoThreadRestart();
        Check(handler->GetStoredDataQuery() != nullptr);
        fuzz::WaitForListener(rig.driver, kStoredNode);
        source.GetDevice()->ClearIO();
        // The first pass sends the start command and asks for the first
        // column before the box sends anything.
        Check(handler->DoRetrieveData() == 0);
        bool stored = false;
        bool lost = false;
        int32_t doneBefore = 0;
        while (in.More())
        {
            GMBLTessoraNRTMultiQuery* query = handler->GetStoredDataQuery();
            Check(query != nullptr);
            const auto* stream = static_cast<const GMBLTessoraNRTBinaryInputStream*>(query->GetStream());
            const uint8_t header = in.Byte();
            if ((header & 0x80) != 0)
            {
                const int64_t delta = (header & 4) != 0 ? int64_t(header & 3) - 1 : 0;
                SendFromBox(rig, in.Take(size_t(std::max<int64_t>(0, stream->GetRecordSize() + delta))));
            }
            else if ((header & 0x40) != 0)
                gStoredNow += int64_t(header & 63) * 10000;
            else
                SendFromBox(rig, in.Take(size_t(header & 63) * 3 + 1));
            Check(handler->DoRetrieveData() == 0);
            const int32_t done = query->GetColumnsDone();
            Check(done >= doneBefore && uint32_t(done) <= query->GetColumnCount());
            doneBefore = done;
            // Stored at the pass that completed the run; later passes store
            // nothing more.  A run of which not one point came stores
            // nothing: the box is taken as lost.
            if (!stored && !lost && query->GetColumnCount() > 0 && uint32_t(done) == query->GetColumnCount())
            {
                const std::vector<int32_t>& received = query->GetPointsReceived();
                lost = handler->GetNumPoints() > 0 &&
                       std::all_of(received.begin(), received.end(), [](int32_t points) { return points <= 0; });
                if (lost)
                {
                    Check(handler->GetRetrievedColumns().empty());
                    StLockSharedData lock(*handler, 0);
                    Check(lock.locked);
                    for (const SharedDataElement& element : handler->SharedData())
                        Check(element.Values.empty());
                }
                else
                    stored = true;
            }
            if (stored)
            {
                Check(handler->GetRetrievedColumns().empty());
                CheckStoredRun(*handler);
            }
        }
        handler->StopCollection();
    }
    fuzz::WaitForListener(rig.driver, kStoredNode);
    rig.driver.TakeWritten(kStoredNode);
    source.GetDevice()->ClearIO();
    coordinator->SetTriggerSensor(triggerSource, triggerChannel);
    record = kept;
    DeleteAllPendingMessages();
    // The box's command log goes with the input that made it: an input
    // frees what it allocated, so no leak check runs for it.
    rig.box->ClearLog();
}

void RunMultiQuery(Input& in, bool binary, bool extraByte, bool lastFirst, uint32_t count, int32_t points,
                   const std::vector<GMBLSensor*>& sensors)
{
    FedSource source(extraByte);
    GMBLTessoraNRTMultiQuery query(&source, binary);
    source.stream = query.GetStream();
    if (binary)
        static_cast<GMBLTessoraNRTBinaryInputStream*>(query.GetStream())->SetupForSensors(sensors);
    std::vector<std::vector<double>> columns(size_t(in.Byte() % 6), std::vector<double>{1.0});
    const std::vector<std::vector<double>> before = columns;
    if (count == 0)
        return;   // a programming error the query asserts
    const bool accepted = query.SetupColumns(lastFirst, count, points, &columns);
    if (!accepted)
    {
        Check(source.commands == 0 && columns == before && !query.DataReady());
        return;
    }
    Check(source.commands == 1 && columns.size() == count);
    const auto* stream = dynamic_cast<const GMBLTessoraNRTBinaryInputStream*>(query.GetStream());
    while (in.More())
    {
        const uint8_t header = in.Byte();
        if ((header & 0x80) != 0)
        {
            const int64_t delta = (header & 4) != 0 ? int64_t(header & 3) - 1 : 0;
            if (binary)
                source.Give(in.Take(size_t(std::max<int64_t>(0, stream->GetRecordSize() + delta))));
            else
                source.Give(TextReply(in, std::max<int64_t>(0, points + delta)));
        }
        else
            source.Give(in.Take(size_t(header) * 3 + 1));
        const int32_t doneBefore = query.GetColumnsDone();
        const bool ready = query.DataReady();
        Poison(*query.GetStream(), false);
        const int32_t done = query.GetColumnsDone();
        Check(done >= doneBefore && done <= int32_t(count) && ready == (done == int32_t(count)));
        Check(source.commands == std::min(done + 1, int32_t(count)));
        Check(columns.size() == count);
        for (const std::vector<double>& column : columns)
            CheckValues(column);
        if (binary && done < int32_t(count))
            Check(stream->GetColumnIndex() == done);
    }
    // Nothing more comes: the wait ends on the test clock (asking again for
    // the first column while none of it came), with what the buffer held.
    const int32_t doneBefore = query.GetColumnsDone();
    const bool waited = query.WaitForData(0.25);
    Poison(*query.GetStream(), false);
    const int32_t done = query.GetColumnsDone();
    Check(done >= doneBefore && done <= int32_t(count) && waited == (done == int32_t(count)));
    Check(query.HasReceivedAnyColumn() == (query.GetColumnsDone() != 0));
    Poison(*query.GetStream(), false);
    Check(columns.size() == count);
    for (const std::vector<double>& column : columns)
        CheckValues(column);
    if (query.GetColumnsDone() == int32_t(count))
        for (const std::vector<double>& column : columns)
            Check(column.size() == size_t(points));
}

void RunDirectStream(Input& in, bool extraByte, const std::vector<GMBLSensor*>& sensors)
{
    FedSource source(extraByte);
    FedStream stream(&source);
    stream.SetupForSensors(sensors);
    std::vector<double> values;
    while (in.More())
    {
        const uint8_t header = in.Byte();
        if ((header & 0x80) != 0)
        {
            // A new column: index (possibly past the fields) and points.
            stream.SetColumnIndex(int32_t(header & 7) - 1);
            stream.SetPointsToRead(uint32_t(in.Byte()) * ((header & 8) != 0 ? 97u : 1u));
            continue;
        }
        const std::string chunk = in.Take(size_t(header) * 3 + 1);
        stream.Feed(reinterpret_cast<const uint8_t*>(chunk.data()), int32_t(chunk.size()));
        Poison(stream, true);
        while (stream.GetBlockCount() > 0)
        {
            const int32_t length = stream.GetLength();
            const int32_t got = stream.ProcessNextRecord(&values);
            Check(got == int32_t(values.size()) && values.size() == stream.GetPointsToRead());
            CheckValues(values);
            Check(stream.GetLength() < length);
        }
        Check(!stream.ReadOneBinaryBlock(&values) || stream.GetLength() >= stream.GetRecordSize());
        Poison(stream, false);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The sensors read their catalogue texts from the support folder.
    // Made first for every input, so that each input meets the same world
    // (the coordinator, the clock seam).
    Rig();
    if (size < 4)
        return 0;
    fuzz::TraceCapture traces;
    Input in{data, size, 0};
    const uint8_t flags = in.Byte();
    const bool binary = (flags & 1) != 0;
    const bool extraByte = (flags & 2) != 0;
    const bool lastFirst = (flags & 4) != 0;
    const bool large = (flags & 8) != 0;
    const bool direct = (flags & 16) != 0;
    const size_t sensorCount = flags >> 5;
    const uint8_t second = in.Byte();
    const uint32_t count = second & 7;
    uint32_t rawPoints = uint32_t(in.Byte()) << 8;
    rawPoints |= in.Byte();
    if (!direct && (second & 0x80) != 0)
    {
        RunHandler(in, flags, second, rawPoints);
        return 0;
    }
    const int32_t points = int32_t(rawPoints % (large ? 30000u : 40u));

    std::vector<std::unique_ptr<GMBLSensor>> owned;
    std::vector<GMBLSensor*> sensors;
    for (size_t i = 0; i < sensorCount && in.More(); ++i)
    {
        auto sensor = std::make_unique<GMBLSensor>();
        sensor->sensorRecord.SensorType = (in.Byte() & 15) % 14;
        sensor->channelIndex = int32_t(i) + 1;
        sensors.push_back(sensor.get());
        owned.push_back(std::move(sensor));
    }
    if (direct)
        RunDirectStream(in, extraByte, sensors);
    else
        RunMultiQuery(in, binary, extraByte, lastFirst, count, points, sensors);
    return 0;
}
