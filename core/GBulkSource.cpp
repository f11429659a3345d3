/*
 * Finds the graph with bins that a bulk source serves by searching the source's listeners; the
 * first FFT or histogram graph in list order wins, and IDs without an object are passed over.
 */
#include "GBulkSource.h"

#include "GStdTypes.h"
#include "GStdObject.h"

GBulkSource::GBulkSource(int type, GStdObject* parent) : GDataFilterSource(type, parent) { EnableBroadcasting(); }

GBulkSource::~GBulkSource() = default;

uint32_t GBulkSource::GetBinGraphID() const
{
    for (uint32_t id : GetBroadcastToList())
    {
        GStdObject* listener = FindObjectByID(id);
        if (listener != nullptr &&
            (listener->GetStdType() == kStdTypePageGraphFFT || listener->GetStdType() == kStdTypePageGraphHistogram))
            return id;
    }
    return 0;
}
