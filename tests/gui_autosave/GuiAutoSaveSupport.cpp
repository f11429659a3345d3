// The toolkit and one main window for the suites whose recovery question,
// save questions and message boxes need one.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());
}
