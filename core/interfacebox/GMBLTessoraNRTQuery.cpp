/*
 * Pairs one request with one reply on a stream it is lent. The command carries no column number,
 * so the column given only selects the binary converter, and the caller must ask in the box's own
 * order.
 */
#include "core/interfacebox/GMBLTessoraNRTQuery.h"

#include <algorithm>

#include "core/foundation/GAssert.h"
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"

namespace
{
const char kNRTQueryFile[] = "GMBLTessoraNRTQuery";
const char kNextColumnCommand[] = "g\r";
}

GMBLTessoraNRTQuery::GMBLTessoraNRTQuery(GMBLInputStream* stream) : fStream(stream) {}

GMBLTessoraNRTQuery::~GMBLTessoraNRTQuery() = default;

void GMBLTessoraNRTQuery::RequestColumn(int32_t column, int32_t points)
{
    fColumn = column;
    fExpectedPoints = points;
    if (!OSAssert(fStream != nullptr, kNRTQueryFile, "RequestColumn", __LINE__))
        return;
    if (auto* binary = dynamic_cast<GMBLTessoraNRTBinaryInputStream*>(fStream))
    {
        // The index must be set before the points, because SetPointsToRead works out the reply's
        // size from the converter at that index.
        binary->SetColumnIndex(column);
        binary->ResetFilter();
        binary->SetPointsToRead(uint32_t(std::max(0, points)));
    }
    fStream->SendCommandToInterface(kNextColumnCommand);
}

bool GMBLTessoraNRTQuery::IsColumnReady()
{
    if (fStream == nullptr)
        return false;
    fStream->AppendAvailableBytes();
    return fStream->GetBlockCount() != 0;
}

bool GMBLTessoraNRTQuery::GetData(std::vector<double>* values)
{
    if (!OSAssert(values != nullptr, kNRTQueryFile, "GetData", __LINE__) || !IsColumnReady())
        return false;
    // A reply with another number of values also returns false, but its values are then already in
    // the list and consumed.
    return fStream->ProcessNextRecord(values) == fExpectedPoints;
}
