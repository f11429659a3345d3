// The collection dialog's logic runs on a headless control host; its
// validation messages need the toolkit and a main window, and the dialog
// reads the shipped strings and settings.
#include <gtest/gtest.h>

#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gCollectionDialogEnvironment =
    testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());
}   // namespace
