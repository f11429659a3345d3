/*
 * Passes messages and tree walks on to the temporary objects it holds, adding nothing of its own.
 * Message stops at the first child that answers, while the tagged, untagged and collecting walks
 * visit each child that is not null.
 */
#include "core/objects/GTemporaryObjects.h"

#include "core/app/GApplicationBrain.h"

GTemporaryObjects::GTemporaryObjects() : GStdObject(kStdTypeTemporaryObjects, GetAppBrain()) {}

GTemporaryObjects::~GTemporaryObjects() = default;

int GTemporaryObjects::Message(int message, void* data) { return MessageToAllChildren(message, data, false); }

void GTemporaryObjects::MessageTaggedObjects(int message, void* data)
{
    // The size is read again at each step, as a call may change the list.
    for (size_t i = 0; i < GetChildren().size(); ++i)
        if (GStdObject* child = GetChildren()[i])
            child->MessageTaggedObjects(message, data);
}

void GTemporaryObjects::CollectWalkedObjects(std::vector<GStdObject*>* objects)
{
    for (size_t i = 0; i < GetChildren().size(); ++i)
        if (GStdObject* child = GetChildren()[i])
            child->CollectWalkedObjects(objects);
}

void GTemporaryObjects::MessageUntaggedObjects(int message, void* data)
{
    for (size_t i = 0; i < GetChildren().size(); ++i)
        if (GStdObject* child = GetChildren()[i])
            child->MessageUntaggedObjects(message, data);
}
