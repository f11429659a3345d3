// What the Experiment menu lists for the device kinds: the connect texts of
// the ports not yet in use.
#include "core/collection/GMBLBrain.h"

#include "core/sources/GSourceServer.h"

std::vector<cppstring> GMBLBrain::GetUnusedPortMenuTexts(int type)
{
    std::vector<cppstring> texts;
    std::vector<int32_t> kinds;
    const GSourceClass* sourceClass = FindSourceClassByType(type);
    if (sourceClass == nullptr || !sourceClass->getUnusedPorts)
        return texts;
    sourceClass->getUnusedPorts(true, &texts, &kinds);
    return texts;
}
