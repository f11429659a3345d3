/*
 * Gives the object tests a Probe that notes every message it receives, in its own list and in a
 * log shared by the probes, before it is handled.
 */
#include "tests/objects/ObjectsTestSupport.h"

std::vector<std::string>& EventLog()
{
    static std::vector<std::string> log;
    return log;
}

Probe::Probe(int type, GStdObject* parent, bool container) : GStdObject(type, parent), container(container)
{
    if (parent != nullptr)
        parent->AppendChild(this);
}

Probe::~Probe() { EventLog().push_back("~" + std::to_string(GetID())); }

int Probe::Message(int message, void* data)
{
    received.push_back(Received{message, data});
    EventLog().push_back(std::to_string(GetID()) + "<-" + std::to_string(message));
    // A nonzero answer returns without touching a member, since the handler may have destroyed
    // this probe; zero goes on to the base class.
    if (handler)
        if (int answer = handler(message, data))
            return answer;
    int answer = GStdObject::Message(message, data);
    if (answer == 0 && container)
        answer = MessageToAllChildren(message, data, false);
    return answer;
}

std::vector<Received> Probe::Got(int message) const
{
    std::vector<Received> found;
    for (const Received& r : received)
        if (r.message == message)
            found.push_back(r);
    return found;
}
