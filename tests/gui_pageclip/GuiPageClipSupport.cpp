// The toolkit, one main window and the clipboard object for the page
// clipboard suites: pastes show message boxes, copies use the clipboard.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));
}
