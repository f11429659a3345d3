// The start-up document: the command line's, else the preferences' start-up
// file, else a new one.
#pragma once

#include <functional>

// Posts the message that opens or makes the first document to the
// application object, delivered at the main loop's first idle moment.
void PostStartupDocument(int argc, char* argv[]);

// Work that the first page does not need is put off while deferring is on
// (the program's start turns it on): it runs at the first idle moment after
// the first page is drawn, or a second after deferring began when no page is
// drawn by then, in the order given.  Without deferring it runs at once.
void StartDeferringStartupWork();
bool IsDeferringStartupWork();
void RunAfterFirstPageDrawn(std::function<void()> work);
// A page drawn: the work put off runs at the next idle moment.
void NoteFirstPageDrawn();
