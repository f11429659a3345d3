// The toolkit and one main window for the data-set suites whose operations
// show message boxes and questions.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());
}
