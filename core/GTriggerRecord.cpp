/*
 * Defines the defaulted destructor of GTriggerRecord out of line.
 */
#include "GTriggerRecord.h"

GTriggerRecord::~GTriggerRecord() = default;
