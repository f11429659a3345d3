// The interface box's fixed tables and channel numberings.
#pragma once

#include <cstdint>

// The channel index an older document's channel number stands for: 1 for 0,
// the number less 6 above 10, else the number; the result must be 1 to 6
// (asserted).
int32_t ConvertFromOld31ChannelNumToIndex(int32_t channelNumber);
