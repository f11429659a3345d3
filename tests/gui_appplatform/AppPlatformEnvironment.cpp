#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
// The toolkit, the shipped support files and one main window for the suite.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment);
}
