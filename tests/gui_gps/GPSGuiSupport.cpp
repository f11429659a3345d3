// The toolkit and one main window for every test of the suite.
#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gGPSGuiEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());
}
