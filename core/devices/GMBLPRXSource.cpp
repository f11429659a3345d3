#include "core/devices/GMBLPRXSource.h"

#include "core/objects/GStdTypes.h"

GMBLPRXSource::GMBLPRXSource(GStdObject* parent) : GDataSource(kStdTypeSourceMBLPRX, parent) {}

GMBLPRXSource::~GMBLPRXSource() = default;

void GMBLPRXSource::WriteToXMBLStream(std::wostream*) {}
