/*
 * Runs the fetch of a stored run as a state machine that advances only when polled. SetupColumns
 * records the run and may send the first request; each DataReady then takes in bytes and passes a
 * whole reply, or one that has gone silent, to ColumnDone, which stores it and sends the next
 * request. The caller's list is kept by pointer, so it must outlive the fetch. Times are 32-bit
 * millisecond counts compared by their difference, which stays right when the clock wraps.
 */
#include "core/interfacebox/GMBLTessoraNRTMultiQuery.h"

#include <algorithm>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraNRTQuery.h"
#include "core/interfacebox/GMBLTessoraTextInputStream.h"

namespace
{
const char kMultiQueryFile[] = "GMBLTessoraNRTMultiQuery";
// The bytes of a reply the buffer can hold: one is kept for the zero byte.
constexpr int64_t kLargestReply = GMBLInputStream::kCapacity - 1;
// Between polls of WaitForData.
constexpr int kPollMs = 1;
}

GMBLTessoraNRTMultiQuery::GMBLTessoraNRTMultiQuery(GMBLSource* source, bool binary) : fBinary(binary)
{
    if (binary)
    {
        auto* stream = new GMBLTessoraNRTBinaryInputStream(source);
        std::vector<GMBLSensor*> sensors;
        // Without a coordinator the sensor list stays empty, and the stream is set up with no
        // sensors.
        if (GMBLBrain* coordinator = GetMBLBrain(false))
            sensors = coordinator->GetSensorPtrVector(cppstring(), source != nullptr ? source->GetID() : 0);
        stream->SetupForSensors(sensors);
        fStream = stream;
    }
    else
        fStream = new GMBLTessoraTextInputStream(source);
    fQuery = new GMBLTessoraNRTQuery(fStream);
}

GMBLTessoraNRTMultiQuery::~GMBLTessoraNRTMultiQuery()
{
    // The query holds a pointer to the stream, so it goes first; both are owned here.
    delete fQuery;
    delete fStream;
}

bool GMBLTessoraNRTMultiQuery::CanHoldColumns(uint32_t count, int32_t points) const
{
    const char* function = "SetupColumns";
    if (!fBinary)
    {
        // The shortest text reply: "{", one digit a value, the separators, "}".
        const int64_t shortest = 2 * int64_t(points) + 1;
        // Three points take at least "{1,2,3}", 7 characters or 2 * 3 + 1. This is a lower bound:
        // it refuses only point counts that no text reply could fit.
        if (shortest <= kLargestReply)
            return true;
        Trace(L"Stored columns of " + std::to_wstring(points) + L" points do not fit the " +
                  std::to_wstring(GMBLInputStream::kCapacity) + L"-byte stream buffer.",
              kMultiQueryFile, function, __LINE__);
        return false;
    }
    // The constructor makes this stream type exactly when fBinary is set, which the cast relies
    // on.
    const auto* stream = static_cast<const GMBLTessoraNRTBinaryInputStream*>(fStream);
    if (count > stream->GetConverterCount())
    {
        Trace(L"Stored columns: " + std::to_wstring(count) + L" asked for, " +
                  std::to_wstring(stream->GetConverterCount()) + L" fields known.",
              kMultiQueryFile, function, __LINE__);
        return false;
    }
    // Each column is checked by itself, since its converter decides its field width.
    for (uint32_t column = 0; column < count; ++column)
    {
        const int64_t size = stream->ColumnReplySize(column, uint32_t(points));
        if (size > kLargestReply)
        {
            Trace(L"Stored column " + std::to_wstring(column) + L" of " + std::to_wstring(points) + L" points needs " +
                      std::to_wstring(size) + L" bytes; the stream buffer holds " +
                      std::to_wstring(GMBLInputStream::kCapacity) + L".",
                  kMultiQueryFile, function, __LINE__);
            return false;
        }
    }
    return true;
}

bool GMBLTessoraNRTMultiQuery::SetupColumns(bool lastColumnFirst, uint32_t count, int32_t points,
                                            std::vector<std::vector<double>>* columns, int64_t completeAtMs,
                                            bool lengthFromFirstColumn)
{
    if (!OSAssert(columns != nullptr && count >= 1 && points >= 0, kMultiQueryFile, "SetupColumns", __LINE__))
        return false;
    // Both refusals come before the first assignment, so a fetch already under way keeps its
    // state.
    if (!CanHoldColumns(count, points))
        return false;
    fLastColumnFirst = lastColumnFirst;
    fColumnCount = count;
    fPointsPerColumn = points;
    fColumns = columns;
    fColumns->resize(count);
    fColumnsDone = 0;
    fReceived.assign(count, -1);
    fCompletionKnown = completeAtMs >= 0;
    // For a negative time the cast gives a meaningless number, which is not used because
    // fCompletionKnown is false.
    fCompleteAtMs = uint32_t(completeAtMs);
    fBoxComplete = false;
    fLengthFromFirstColumn = lengthFromFirstColumn;
    fRequested = false;
    fStream->PrepareForCollect();
    // The signed difference survives a clock wrap: with completion at 4294967290 and the clock at
    // 5 it is 11, so the time has passed. It holds while the two are less than 2^31 ms apart,
    // about 24 days.
    if (!fCompletionKnown || int32_t(OSGetMilliseconds() - fCompleteAtMs) >= 0)
        RequestNextColumn();
    return true;
}

void GMBLTessoraNRTMultiQuery::RequestNextColumn()
{
    if (!OSAssert(fColumns != nullptr && uint32_t(fColumnsDone) < fColumnCount, kMultiQueryFile, "RequestNextColumn",
                  __LINE__))
        return;
    fLastRequestMs = OSGetMilliseconds();
    // The silence is counted from the request, so a column of which no byte comes also runs out
    // after kColumnGapMs.
    fLastByteMs = fLastRequestMs;
    fLastLength = 0;
    fRequested = true;
    fBoxComplete = fBoxComplete || (fCompletionKnown && int32_t(fLastRequestMs - fCompleteAtMs) >= 0);
    fQuery->RequestColumn(fColumnsDone, fPointsPerColumn);
}

uint32_t GMBLTessoraNRTMultiQuery::TargetPosition() const
{
    const uint32_t done = uint32_t(fColumnsDone);
    if (!fLastColumnFirst)
        return done;
    // With four columns, done counts 0, 1, 2 and 3 go to positions 1, 2, 3 and 0.
    return done + 1 < fColumnCount ? done + 1 : 0;
}

void GMBLTessoraNRTMultiQuery::ColumnDone(int32_t received)
{
    // If the first column brings 60 of 100 points, the length becomes 60 and the later requests
    // ask for 60. A first column with no points leaves the length alone.
    if (fLengthFromFirstColumn && fColumnsDone == 0 && received > 0 && received < fPointsPerColumn)
    {
        Trace(L"The box holds " + std::to_wstring(received) + L" of the run's " + std::to_wstring(fPointsPerColumn) +
                  L" points; every column is read that long",
              kMultiQueryFile, "DataReady", __LINE__);
        fPointsPerColumn = received;
    }
    std::vector<double>& column = (*fColumns)[TargetPosition()];
    // The resize works both ways: a short column is filled up with NaN, and a longer text reply is
    // cut to the length.
    column.resize(size_t(fPointsPerColumn), std::numeric_limits<double>::quiet_NaN());
    fReceived[TargetPosition()] = std::min(received, fPointsPerColumn);
    if (received < fPointsPerColumn)
        Trace(L"Stored column " + std::to_wstring(fColumnsDone) + L": " + std::to_wstring(received) + L" of " +
                  std::to_wstring(fPointsPerColumn) + L" points came; the others are left empty",
              kMultiQueryFile, "DataReady", __LINE__);
    fBoxComplete = true;
    fRequested = false;
    // TargetPosition depends on this count, so it goes up only after the column and its points are
    // stored, and before the next request reads it.
    ++fColumnsDone;
    if (uint32_t(fColumnsDone) < fColumnCount)
        RequestNextColumn();
}

bool GMBLTessoraNRTMultiQuery::DataReady()
{
    if (fColumns == nullptr)
        return false;
    if (uint32_t(fColumnsDone) >= fColumnCount)
        return true;
    const uint32_t now = OSGetMilliseconds();
    if (!fRequested)
    {
        // The box's run is not complete yet by its length.
        if (fCompletionKnown && int32_t(now - fCompleteAtMs) < 0)
            return false;
        RequestNextColumn();
    }
    if (fQuery->IsColumnReady())
    {
        std::vector<double>& column = (*fColumns)[TargetPosition()];
        // A text reply of another count is kept as it came.
        fQuery->GetData(&column);
        ColumnDone(int32_t(std::min<size_t>(column.size(), INT32_MAX)));
        return uint32_t(fColumnsDone) >= fColumnCount;
    }
    const int32_t length = fStream->GetLength();
    // Any change in the buffered length restarts the silence clock, so a slow reply is not cut off
    // while its bytes keep coming.
    if (length != fLastLength)
    {
        fLastLength = length;
        fLastByteMs = now;
        fBoxComplete = true;
        return false;
    }
    if (!fBoxComplete)
    {
        // Asked while the run was still going: nothing came; ask again.
        if (fColumnsDone == 0 && length == 0 && uint32_t(now - fLastRequestMs) >= kRepeatRequestMs)
            RequestNextColumn();
        return false;
    }
    if (uint32_t(now - fLastByteMs) < kColumnGapMs)
        return false;
    // The box sent no more of this column.
    std::vector<double>& column = (*fColumns)[TargetPosition()];
    int32_t received = 0;
    if (fBinary)
        received = int32_t(static_cast<GMBLTessoraNRTBinaryInputStream*>(fStream)->TakeShortColumn(&column));
    else
    {
        // A partial text reply is dropped whole: received stays 0 and ColumnDone fills the column
        // with NaN.
        column.clear();
        fStream->Reset();
    }
    ColumnDone(received);
    return uint32_t(fColumnsDone) >= fColumnCount;
}

bool GMBLTessoraNRTMultiQuery::WaitForData(double seconds)
{
    const uint32_t start = OSGetMilliseconds();
    const double limitMs = seconds * 1000.0;
    while (!DataReady())
    {
        if (double(uint32_t(OSGetMilliseconds() - start)) > limitMs)
            break;
        OSSleepMilliseconds(kPollMs);
    }
    // This last poll can still take in a reply that came during the final sleep. After a finished
    // run it returns true at once and changes nothing.
    return DataReady();
}

bool GMBLTessoraNRTMultiQuery::HasReceivedAnyColumn()
{
    DataReady();
    // A column given up after silence counts as well, even when none of its points came.
    return fColumnsDone != 0;
}
