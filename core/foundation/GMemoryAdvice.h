// Hints to the system about large blocks of memory the program is about to
// fill; they change no content, only how fast the first writes go.
#pragma once

#include <cstddef>

// The block from start, of that many bytes, is about to be written from end
// to end for the first time: where the system can, it backs the block with
// large pages, so that filling it takes far fewer page faults.  Blocks too
// small for that are left alone.
void OSAdviseLargeFill(const void* start, size_t bytes);
