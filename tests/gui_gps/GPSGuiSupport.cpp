// The toolkit and one shown main window for every test of the suite (the
// menu manager's fixtures draw into it).
#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gGPSGuiEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);
}
