// Shared set-up of the benchmarks.
#pragma once

// The application object (number texts and the tag table need it), made once,
// over the build's runnable folder and with preferences in a folder of its own.
void EnsureBenchAppBrain();
