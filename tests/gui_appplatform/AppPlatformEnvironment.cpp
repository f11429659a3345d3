#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

// Full stacks let the leak suppressions see through GLib.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=12"; }

namespace
{
// The toolkit, the shipped support files and one main window for the suite.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment);
}
