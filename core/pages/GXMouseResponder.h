// Anything that takes mouse events: page elements and the page itself.
#pragma once

struct GXMouseEvent;

class GXMouseResponder
{
public:
    virtual ~GXMouseResponder();
    virtual void XMouseEvent(GXMouseEvent& event);
    // Set while a button went down on the responder and is still held.
    virtual void SetMouseFlag(bool down);
};
