// The toolkit, one main window and the clipboard object for the suite that
// opens and pastes documents whose boxes name objects that are not there.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));
}
