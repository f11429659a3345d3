// The live-view helpers of the dialog suites, with their toolkit and main
// window, serve the remote-data prompts too.
#include "tests/gui_dialogs/DialogGuiSupport.cpp"
