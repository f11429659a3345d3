/*
 * Registers the FFT source type and enables broadcasting at construction; its two overrides do
 * nothing.
 */
#include "GFFTSource.h"

#include "GStdTypes.h"

GFFTSource::GFFTSource(GStdObject* parent) : GBulkSource(kStdTypeSourceFFT, parent) { EnableBroadcasting(); }

GFFTSource::~GFFTSource() = default;

void GFFTSource::FilterData(void*) {}

void GFFTSource::DependentObjectDeleted(uint32_t) {}
