/*
 * Keeps a process-wide list of hosts, which they join on construction and leave on destruction, so
 * Find can recognise a window pointer by comparison alone.
 */
#include "core/drawing/GXControlHost.h"

#include <algorithm>

namespace
{
std::vector<GXControlHost*>& LiveHosts()
{
    // Built on first use, so a static host can register.
    static std::vector<GXControlHost*> hosts;
    return hosts;
}
}

GXControlHost::GXControlHost() { LiveHosts().push_back(this); }

GXControlHost::~GXControlHost()
{
    std::vector<GXControlHost*>& hosts = LiveHosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

GXControlHost* GXControlHost::Find(void* window)
{
    if (window == nullptr)
        return nullptr;
    for (GXControlHost* host : LiveHosts())
        if (host->GetPlatformWindow() == window)
            return host;
    return nullptr;
}
