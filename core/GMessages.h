// Message numbers shared between objects.
#pragma once

enum
{
    // Housekeeping messages that every object handles.
    kMsgDeleteTaggedChildren = 35,    // deletes the Tagged descendants
    kMsgSetTagged = 36,               // data: bool*, the new Tagged flag
    kMsgSetWriteOn = 37,              // data: bool*, the new WriteOn flag
    kMsgDeleteChildByID = 38,         // data: uint32_t* ID; 1 deleted, 0 none, -1 no data
    kMsgDeleteSelf = 39,              // the object asks its parent to delete it
    kMsgCollectUntagged = 41,         // data: std::vector<GStdObject*>*, untagged objects append themselves
    kMsgCollectTagged = 42,           // data: std::vector<GStdObject*>*, Tagged objects append themselves
    kMsgSetVisible = 44,              // data: bool*
    kMsgAddBroadcastTo = 45,          // data: uint32_t* listener ID
    kMsgRemoveBroadcastTo = 46,       // data: uint32_t* listener ID
    kMsgPurgeBroadcastTo = 47,        // drop listeners that no longer exist
    kMsgIncBroadcastEnable = 48,
    kMsgDecBroadcastEnable = 49,
    kMsgSetBroadcastEnable = 50,      // broadcast-enable count := 1
    kMsgRemoveDanglingLinks = 52,     // after an ID remap: drop references to dead objects
    kMsgDebugDump = 57,               // every object traces a description of its state
    kMsgGetDecimalSeparator = 59,     // data: wchar_t* that receives the decimal separator

    // Data objects.
    kMsgDataObjectSetName = 76,       // data: cppstring*, the new name; -1 without data
    kMsgDataObjectGetInfoText = 80,   // data: cppstring*, receives the information text; -1 without data
    kMsgDataObjectNameChanged = 91,   // broadcast, data: the object
    kMsgReplayStarting = 175,         // the readout value is forgotten
    kMsgRefreshMenus = 186,           // posted: refresh the menus and the toolbar
    kMsgCollectionPointsCleared = 288, // the readout value is forgotten

    kMsgGetTemporaryObjects = 540,    // data: GTemporaryObjects** that receives the holder
    kMsgObjectAnnounced = 552,        // broadcast, data: the object (read in, or announced by 556)
    kMsgObjectDeleted = 553,          // broadcast, data: uint32_t* ID of the object being destroyed
    kMsgAboutToDelete = 555,          // to a child about to be destroyed
    kMsgAnnounceIfTagged = 556,       // a Tagged object enables and announces itself (552)
    kMsgRemapID = 557,                // data: GObjectIDPair*, replace the old ID by the new one
    kMsgRemapDuplicateListener = 558, // data: GObjectIDPair*, listen to the new ID as well
    kMsgAfterIDRemap = 559,           // after an ID remap: graphs and tables re-register
    kMsgBroadcastingEnabled = 560,    // broadcast, data: the object whose broadcasting was enabled
    kMsgLiveReadoutsUpdated = 614     // the coordinator refreshed the live readouts
};
