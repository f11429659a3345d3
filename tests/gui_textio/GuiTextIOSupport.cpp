// The toolkit, one main window and the clipboard object for the text import
// and export suites, whose failures are told in message boxes.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));
}
