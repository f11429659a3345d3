// The toolkit, one main window and the clipboard object for the markup
// suites whose operations use the clipboard or show message boxes.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));
}
