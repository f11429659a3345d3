// The toolkit and one main window for the command suites whose operations
// show message boxes.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());
}
