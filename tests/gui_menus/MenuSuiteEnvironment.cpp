// The toolkit and the shown main window for every test of the suite.
#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gMenuEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);
}
