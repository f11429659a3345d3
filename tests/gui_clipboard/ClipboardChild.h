// A second program on the display, for the clipboard tests: this test
// program started again with a task in its environment.
#pragma once

#include <string>

struct ClipboardChildResult
{
    bool finished = false;   // the child ended (or was ready, for serving)
    std::string output;      // what it printed
};

// Asks another client of the display for the CLIPBOARD's contents under the
// target; output "OK:" and the bytes, or "NONE".
ClipboardChildResult ReadClipboardInAnotherProgram(const std::string& target);
// Another client takes the CLIPBOARD with the text and keeps serving it until
// it loses the CLIPBOARD (or this program ends); returns once it is ready.
ClipboardChildResult ServeClipboardTextInAnotherProgram(const std::string& text);
// Another client takes the CLIPBOARD and ends at once: nobody owns it afterwards.
ClipboardChildResult TakeClipboardInAnotherProgram();
// Waits (running the toolkit) until the serving child has ended.
bool WaitForServingChild();
