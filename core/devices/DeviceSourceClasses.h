// The device source kinds the program knows, registered with the source
// server once when the program starts (before the first document).
#pragma once

// Registers every device source kind built so far; calling it again
// registers them anew.
void RegisterDeviceSourceClasses();
