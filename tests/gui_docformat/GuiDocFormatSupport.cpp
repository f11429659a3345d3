// The toolkit and one main window for the save suites, whose failures are
// told in message boxes and lead to the save chooser.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(false));
}
