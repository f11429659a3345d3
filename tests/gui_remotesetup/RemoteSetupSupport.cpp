// The live-view helpers of the dialog suites, with their toolkit and main
// window, serve the remote setup dialogs too.
#include "tests/gui_dialogs/DialogGuiSupport.cpp"
