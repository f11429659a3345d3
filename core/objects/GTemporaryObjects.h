// The owner of objects that live in the object tree without belonging to the
// document (preview graphs, a curve fit being edited, an export's data set).
// A singleton child of the application object, never written to a document.
#pragma once

#include "core/objects/GStdObject.h"

class GTemporaryObjects : public GStdObject
{
public:
    // Type 14 (so ID 14), parented by the application object.
    GTemporaryObjects();
    ~GTemporaryObjects() override;

    // Every message goes to the children in order, up to the first non-zero
    // answer; the holder handles none itself.
    int Message(int message, void* data) override;
    // The holder is never Tagged nor untagged itself: these visit only the
    // temporary objects, so a message meant for one group does not reach the
    // other through Message.
    void MessageTaggedObjects(int message, void* data) override;
    void MessageUntaggedObjects(int message, void* data) override;
    void CollectWalkedObjects(std::vector<GStdObject*>* objects) override;
};
