#include "core/interfacebox/GMBLTessoraNRTMultiQuery.h"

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
        if (shortest <= kLargestReply)
            return true;
        Trace(L"Stored columns of " + std::to_wstring(points) + L" points do not fit the " +
                  std::to_wstring(GMBLInputStream::kCapacity) + L"-byte stream buffer.",
              kMultiQueryFile, function, __LINE__);
        return false;
    }
    const auto* stream = static_cast<const GMBLTessoraNRTBinaryInputStream*>(fStream);
    if (count > stream->GetConverterCount())
    {
        Trace(L"Stored columns: " + std::to_wstring(count) + L" asked for, " +
                  std::to_wstring(stream->GetConverterCount()) + L" fields known.",
              kMultiQueryFile, function, __LINE__);
        return false;
    }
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
                                            std::vector<std::vector<double>>* columns)
{
    if (!OSAssert(columns != nullptr && count >= 1 && points >= 0, kMultiQueryFile, "SetupColumns", __LINE__))
        return false;
    if (!CanHoldColumns(count, points))
        return false;
    fLastColumnFirst = lastColumnFirst;
    fColumnCount = count;
    fPointsPerColumn = points;
    fColumns = columns;
    fColumns->resize(count);
    fColumnsDone = 0;
    fStream->PrepareForCollect();
    RequestNextColumn();
    return true;
}

void GMBLTessoraNRTMultiQuery::RequestNextColumn()
{
    if (!OSAssert(fColumns != nullptr && uint32_t(fColumnsDone) < fColumnCount, kMultiQueryFile, "RequestNextColumn",
                  __LINE__))
        return;
    fLastRequestMs = OSGetMilliseconds();
    fQuery->RequestColumn(fColumnsDone, fPointsPerColumn);
}

bool GMBLTessoraNRTMultiQuery::DataReady()
{
    if (fColumns == nullptr)
        return false;
    if (uint32_t(fColumnsDone) >= fColumnCount)
        return true;
    if (!fQuery->IsColumnReady())
    {
        // Asked while the run was still going: nothing came; ask again.
        if (fColumnsDone == 0 && fStream->GetLength() == 0 &&
            uint32_t(OSGetMilliseconds() - fLastRequestMs) >= kRepeatRequestMs)
            RequestNextColumn();
        return false;
    }
    uint32_t target = uint32_t(fColumnsDone);
    if (fLastColumnFirst)
        target = target + 1 < fColumnCount ? target + 1 : 0;
    if (fQuery->GetData(&(*fColumns)[target]))
    {
        ++fColumnsDone;
        if (uint32_t(fColumnsDone) < fColumnCount)
            RequestNextColumn();
    }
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
    return DataReady();
}

bool GMBLTessoraNRTMultiQuery::HasReceivedAnyColumn()
{
    DataReady();
    return fColumnsDone != 0;
}
