// Fixtures of the suites that need the toolkit (run under Xvfb).
#pragma once

#include <gtest/gtest.h>

class LXClipboard;
class LXMainWindow;
class ScopedTopLevelFolder;

// Starts the toolkit once for the process; later calls do nothing.
void StartToolkitForTests();
// Lets the toolkit and the X server handle everything pending.
void DrainEvents();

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

// The same with the shipped support files, and the clipboard object when
// asked, for suites whose operations show message boxes:
//   testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment(true));
class GtkSuiteEnvironment : public GtkTestEnvironment
{
public:
    explicit GtkSuiteEnvironment(bool withClipboard = false) : fWithClipboard(withClipboard) {}
    void SetUp() override;
    void TearDown() override;

private:
    bool fWithClipboard;
    ScopedTopLevelFolder* fTop = nullptr;
    LXClipboard* fClipboard = nullptr;
};
