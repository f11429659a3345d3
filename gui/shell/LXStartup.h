// The start-up document: the command line's, else the preferences' start-up
// file, else a new one.
#pragma once

// Posts the message that opens or makes the first document to the
// application object, delivered at the main loop's first idle moment.
void PostStartupDocument(int argc, char* argv[]);
