#include "core/collection/GTriggerRecord.h"

GTriggerRecord::~GTriggerRecord() = default;
