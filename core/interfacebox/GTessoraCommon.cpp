#include "core/interfacebox/GTessoraCommon.h"

#include "core/foundation/GAssert.h"

int32_t ConvertFromOld31ChannelNumToIndex(int32_t channelNumber)
{
    int32_t index = channelNumber;
    if (channelNumber == 0)
        index = 1;
    else if (channelNumber > 10)
        index = channelNumber - 6;
    OSAssert(index >= 1 && index <= 6, "GTessoraCommon", "ConvertFromOld31ChannelNumToIndex", __LINE__);
    return index;
}
