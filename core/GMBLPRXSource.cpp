/*
 * Supplies one fixed type code; writing it to a stream produces nothing.
 */
#include "GMBLPRXSource.h"

#include "GStdTypes.h"

GMBLPRXSource::GMBLPRXSource(GStdObject* parent) : GDataSource(kStdTypeSourceMBLPRX, parent) {}

GMBLPRXSource::~GMBLPRXSource() = default;

void GMBLPRXSource::WriteToXMBLStream(std::wostream*) {}
