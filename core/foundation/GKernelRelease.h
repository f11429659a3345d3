// The running kernel's release (what "uname -r" prints, without its line
// end), and the seam tests answer it through.
#pragma once

#include <functional>
#include <string>

// Read by the uname call (no process started); asks the hook when one is
// set.  False when the call fails.
bool OSGetKernelRelease(std::string* release);

// A hook answers in place of the kernel: true with the release, or false for
// a failed call.
typedef std::function<bool(std::string* release)> GKernelReleaseHook;
void SetKernelReleaseHook(GKernelReleaseHook hook);
// When a hook is set: asks it and returns true, with its answer in *ok.
bool KernelReleaseByHook(std::string* release, bool* ok);
