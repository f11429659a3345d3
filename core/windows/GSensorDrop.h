// A sensor dropped on a channel of an interface window: the dropped bytes
// are outside input, so only a catalogue name of the right kind is taken.
#pragma once

#include <cstdint>
#include <string>

#include "core/foundation/cppstring.h"

// The drag targets of analog and digital sensors: a catalogue offers, and a
// sensor site accepts, only the one of its kind.
extern const char* const kAnalogSensorDragTarget;
extern const char* const kDigitalSensorDragTarget;

// The name the bytes carry when they are valid UTF-8 without zero bytes and
// name a sensor the catalogue of the source type offers for analog (true)
// or digital channels; false otherwise.
bool GetDroppedSensorName(const std::string& bytes, uint32_t sourceType, bool analog, cppstring* name);

// Puts the dropped sensor on the channel of the source
// (GMBLInterface::DragSensorToChannel) when the bytes pass
// GetDroppedSensorName for the source's type; false, with nothing asked or
// connected, when they do not or the source is gone.
bool DropSensorOnChannel(const std::string& bytes, uint32_t sourceID, int32_t channel, bool analog);
