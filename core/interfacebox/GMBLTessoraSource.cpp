#include "core/interfacebox/GMBLTessoraSource.h"

#include "core/objects/GStdTypes.h"

GMBLTessoraSource::GMBLTessoraSource(GStdObject* parent) : GMBLSource(kStdTypeSourceMBLTessora, parent) {}

bool GMBLTessoraSource::SupportsFirmwareUpdate() { return true; }
