/*
 * Fills a GSourceClass record for each device source, with its type, element tag and callbacks,
 * and passes it to RegisterSourceClass. The callbacks bind the concrete class, so whoever holds a
 * record can create a source, attach it to a port or list unused ports without naming that class.
 * A template fills the common record; sources that also list remote data get one more callback
 * before they are registered.
 */
#include "core/devices/DeviceSourceClasses.h"

#include "core/devices/GMBLOhausScoutProSource.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/devices/GMBLTrivoxSource.h"
#include "core/devices/GMBLUSBDirectTempSource.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"

namespace
{
// Source needs a constructor from a GStdObject*, an InitDevice that takes a port and a static
// GetUnusedPorts with three arguments. A class without one of these does not compile here and
// needs its record filled by hand, as quistrel does.
template <class Source> GSourceClass DeviceSourceClassOf(int type, int elementTag)
{
    GSourceClass sourceClass;
    sourceClass.type = type;
    sourceClass.elementTag = elementTag;
    sourceClass.device = true;
    sourceClass.create = [](GStdObject* parent) -> GDataSource* { return new Source(parent); };
    sourceClass.initDevice = [](GDataSource* source, const GPortRef& port) {
        // A null source or one of another class gives a null cast, and the port is then ignored
        // with no error.
        if (auto* device = dynamic_cast<Source*>(source))
            device->InitDevice(port);
    };
    sourceClass.getUnusedPorts = [](bool menuForm, std::vector<cppstring>* names, std::vector<int32_t>* kinds) {
        Source::GetUnusedPorts(menuForm, names, kinds);
    };
    return sourceClass;
}
}

void RegisterDeviceSourceClasses()
{
    // Type and tag are both plain ints, so the compiler does not notice a swapped pair or one that
    // belongs to another class.
    RegisterSourceClass(DeviceSourceClassOf<GMBLWendleSource>(kStdTypeSourceMBLWendle, kTagMBLWendleSource));
    RegisterSourceClass(
        DeviceSourceClassOf<GMBLUSBDirectTempSource>(kStdTypeSourceMBLUSBDirectTemp, kTagMBLUSBDirectTempSource));
    RegisterSourceClass(DeviceSourceClassOf<GMBLPellquinSource>(kStdTypeSourceMBLPellquin, kTagMBLPellquinSource));
    // The DAQ box.
    RegisterSourceClass(DeviceSourceClassOf<GMBLTrivoxSource>(kStdTypeSourceMBLTrivox, kTagMBLTrivoxSource));

    // The wireless system lists its ports, then the sources with logged
    // data.
    GSourceClass quistrel;
    quistrel.type = kStdTypeSourceMBLQuistrel;
    quistrel.elementTag = kTagMBLQuistrelSource;
    quistrel.device = true;
    quistrel.create = [](GStdObject* parent) -> GDataSource* { return new GMBLQuistrelSource(parent); };
    quistrel.initDevice = [](GDataSource* source, const GPortRef& port) {
        if (auto* device = dynamic_cast<GMBLQuistrelSource*>(source))
            device->InitDevice(port);
    };
    // This GetUnusedPorts takes just the two lists, so the flag is dropped and the template does
    // not fit.
    quistrel.getUnusedPorts = [](bool, std::vector<cppstring>* names, std::vector<int32_t>* kinds) {
        GMBLQuistrelSource::GetUnusedPorts(names, kinds);
    };
    quistrel.getRemoteRetrievalNames = [](bool flag, std::vector<cppstring>* names, std::vector<int32_t>* kinds,
                                          std::vector<cppstring>* remoteNames, std::vector<uint32_t>* remoteIDs) {
        GMBLQuistrelSource::GetRemoteRetrievalNames(flag, names, kinds, remoteNames, remoteIDs);
    };
    RegisterSourceClass(quistrel);

    // The interface box.
    RegisterSourceClass(DeviceSourceClassOf<GMBLTessoraSource>(kStdTypeSourceMBLTessora, kTagMBLTessoraSource));

    // The handheld logger.
    GSourceClass handheld = DeviceSourceClassOf<GMBLBrevantaSource>(kStdTypeSourceMBLBrevanta, kTagMBLBrevantaSource);
    // Set before the record is registered, so that RegisterSourceClass receives it complete.
    handheld.getRemoteRetrievalNames = &GMBLBrevantaSource::GetRemoteRetrievalNames;
    RegisterSourceClass(handheld);

    // The balance.
    RegisterSourceClass(
        DeviceSourceClassOf<GMBLOhausScoutProSource>(kStdTypeSourceMBLOhausScoutPro, kTagMBLOhausScoutProSource));

    // The GPS receiver lists its ports, then the receivers with stored data.
    GSourceClass gps = DeviceSourceClassOf<GMBLGPSGarminSource>(kStdTypeSourceMBLGPSGarmin, kTagMBLGPSGarminSource);
    gps.getRemoteRetrievalNames = &GMBLGPSGarminSource::GetRemoteRetrievalNames;
    RegisterSourceClass(gps);
}
