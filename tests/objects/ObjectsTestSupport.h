// Fixtures of the object-model tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/objects/GStdObject.h"
#include "tests/support/KelmoraTestSupport.h"

// Strings from the build's Support folder, an application object (broadcasts
// need one) and the ID counter at its start.
class ObjectsTest : public ::testing::Test
{
protected:
    ObjectsTest()
    {
        // A document without pages, so that the test's objects are the only
        // ones counted from the start.
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, new GDocument(fBrain.Get(), false));
        ResetNextObjectIDForTesting();
    }
    ~ObjectsTest() override { ResetNextObjectIDForTesting(); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// One message as an object received it.
struct Received
{
    int message;
    void* data;
};

// Events of the objects of one test, in order ("~ID" when one is destroyed,
// "ID<-message" when one receives a message).
std::vector<std::string>& EventLog();

// An object that records what it receives and can answer through a handler.
// Made with a parent, it is appended to the parent's children.  A container
// passes a message that neither its handler nor the base answers on to its
// children, as the model's containers do.
class Probe : public GStdObject
{
public:
    explicit Probe(int type, GStdObject* parent = nullptr, bool container = false);
    ~Probe() override;

    int Message(int message, void* data) override;
    bool BroadcastToDuplicateObjects(uint32_t) override { return duplicates; }

    // The messages received with this number.
    std::vector<Received> Got(int message) const;

    std::vector<Received> received;
    std::function<int(int, void*)> handler;
    bool container;
    bool duplicates = false;
};
