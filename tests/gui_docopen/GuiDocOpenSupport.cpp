// The toolkit and one main window for the suites that open and import
// document files, whose troubles are told in dialogs.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());
}
