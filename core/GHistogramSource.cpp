/*
 * Registers the histogram source type and enables broadcasting at construction; its filter and
 * deletion overrides do nothing.
 */
#include "GHistogramSource.h"

#include "GStdTypes.h"

GHistogramSource::GHistogramSource(GStdObject* parent) : GBulkSource(kStdTypeSourceHistogram, parent) { EnableBroadcasting(); }

GHistogramSource::~GHistogramSource() = default;

void GHistogramSource::FilterData(void*) {}

void GHistogramSource::DependentObjectDeleted(uint32_t) {}
