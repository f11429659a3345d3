/*
 * Sorts collection modes into event based and timed; digital events count as timed.
 */
#include "GCollectionRecord.h"

bool GCollectionRecord::IsEventsMode() const
{
    return UserCollectMode == kCollectModeEventsWithEntry || UserCollectMode == kCollectModeSelectedEvents;
}
