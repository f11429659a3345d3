// The check, once per start-up, that the interface box's kernel driver
// module is installed for the running kernel, and the offer to install it.
#pragma once

#include <string>

// Runs the check; asks the user at most one question.  Never ends the program.
void CheckUSBKernelDriver();

// Tests: the folder that holds one folder of modules per kernel release
// ("/lib/modules/" unless set; ends in "/"; empty restores it).
void SetKernelModulesRootForTests(const std::string& folder);
