// The toolkit, one main window and the clipboard object for the page
// clipboard suites: pastes show message boxes, copies use the clipboard.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

// Full stacks let the leak suppressions see through GLib.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=12"; }

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));
}
