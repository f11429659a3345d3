// USB hot-plug polling: the main window's 250 ms timer asks every USB
// transport for the devices it sees, compares with the previous poll and
// posts messages 316 (gone) and 315 (arrived) to the application object.
#pragma once

// One poll; always true, so the timer keeps running.
bool PollForUSBDevices();
