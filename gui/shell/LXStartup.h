// The start-up document: the command line's, else the preferences' start-up
// file, else a new one.
#pragma once

#include <functional>

class GPage;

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

// Seconds since the program's own start (its code's first moment, after the
// system loaded it): a start through a script that builds first does not
// count the build.
double SecondsSinceProgramStart();
// A page drawn, at that many seconds since the start.  Once, when nothing
// more is due to change the page shown (every visible object of it drawn,
// the work put off done, no message waiting, nothing waiting to be drawn, no
// event from the display), the trace says "Page final" with the seconds of
// the last drawing that changed the page, of that moment and of the end of
// the work put off, the page's objects, the drawings that changed it and
// its place in its window.
void NotePageDrawnAtStartup(GPage* page, double seconds);
