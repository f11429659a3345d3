// Fixtures of the suites that need the toolkit (run under Xvfb).
#pragma once

#include <gtest/gtest.h>

class LXMainWindow;

// Starts the toolkit once for the process; later calls do nothing.
void StartToolkitForTests();

// The toolkit and one main window for the whole run of a suite:
//   testing::Environment* const gEnvironment =
//       testing::AddGlobalTestEnvironment(new GtkTestEnvironment);
class GtkTestEnvironment : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    LXMainWindow* fWindow = nullptr;
};
