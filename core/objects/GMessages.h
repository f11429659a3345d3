// Message numbers shared between objects.
#pragma once

enum
{
    // Commands to a graph: examine, analyses, fits and zoom.
    kMsgGraphExamineOn = 212,
    kMsgGraphExamineOff = 213,
    kMsgGraphTangentOn = 215,
    kMsgGraphTangentOff = 216,
    kMsgGraphNewIntegral = 218,
    kMsgGraphNewInterpCalc = 219,
    kMsgGraphNewStatistics = 220,
    kMsgGraphLinearFit = 224,
    kMsgGraphCurveFit = 225,
    kMsgGraphModel = 226,
    kMsgGraphInterpolateOn = 234,
    kMsgGraphZoomIn = 237,
    kMsgGraphZoomOut = 238,
    kMsgGraphLinkedSelection = 243,   // to a graph: a linked graph's selection changed
    kMsgGraphExamineFromLinked = 246, // to a graph: a linked graph's examine moved
    kMsgExaminePointChanged = 561,    // the examined point of a graph moved
    kMsgObjectsPasted = 149,          // page objects were pasted
    kMsgTableAutoArranged = 101,      // a table's columns were arranged

    // Sources created, connected and destroyed; the USB scan.
    kMsgHotPlugAccepted = 314,        // to the coordinator (4): plug-in and unplug messages are handled again
    kMsgAfterWakeup = 623,            // to the coordinator (4), posted after a wake-up
    kMsgOpenZQTerminal = 625,         // routed to the connected handheld source: its terminal; menu "ZQTe"

    // Sensors on channels and the automatic set-up.
    kMsgSensorRangeChanged = 282,     // broadcast by a column: data GMBLBrain::SensorRangeChangeRecord*
    kMsgSetUpLiveInterfaces = 301,    // to the coordinator (4): set up every live interface; menu "EADS"

    // Logged data
    kMsgUseRemoteData = 285,          // to the coordinator: the retrieved runs become data sets
    kMsgOpenDocumentForRemoteData = 286, // to the coordinator: a chosen document takes the retrieved runs
    kMsgOpenRemoteDocument = 287,     // to the coordinator, data: an owned GFileRef of the delivered document

    // Collection control and the run extension.
    kMsgStartCollection = 268,        // to the coordinator (4): start a collection
    kMsgExtendCollection = 319,       // to the coordinator (4): the Extend Collection command
    kMsgCollectionGraphCleanUp = 53,  // to a graph: drop dangling links, autoscale, redraw
    kMsgCollectionExamineOff = 213,   // to graphs and tables: examine off before a collection

    // Live readouts and the sensor change.
    kMsgTurnOnLiveReadouts = 274,     // to the coordinator (4): live readouts are wanted
    kMsgToggleLiveReadouts = 276,     // the Read command: live readouts on or off
    kMsgCollectionLength = 359,       // data: GCollectionLengthRecord*, the run length changed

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
    kMsgRemoveDanglingLinks = 52,     // drop references to dead objects; data: a bool, set after a read
    kMsgDebugDump = 57,               // every object traces a description of its state
    kMsgGetDecimalSeparator = 59,     // data: wchar_t* that receives the decimal separator

    // Data objects.
    kMsgRebuildDisplays = 34,         // graphs and data tables rebuild their displays
    kMsgRecompute = 54,               // a filter source recomputes its outputs
    kMsgSortDataSet = 70,             // data: uint32_t* data-set ID; the sort command
    kMsgGetDataSetName = 73,          // data: cppstring* that receives the data set's name
    kMsgGetDataSetName2 = 74,         // the same
    kMsgAddSimilarDataObjects = 77,   // data: std::vector<uint32_t>* IDs, replaced by the new objects' IDs
    kMsgDataObjectSetName = 76,       // data: cppstring*, the new name; -1 without data
    kMsgDataObjectGetInfoText = 80,   // data: cppstring*, receives the information text; -1 without data
    kMsgColumnOptionsChanged = 84,    // broadcast, data: the column
    kMsgNewDataObjects = 85,          // data: std::vector<uint32_t>* IDs of new data objects
    kMsgDataObjectNameChanged = 91,   // broadcast, data: the object
    kMsgColumnDataProcessed = 96,     // a column's collected data were processed
    kMsgLiveValue = 104,              // broadcast, data: LiveValueRecord*, a new live value of a column
    kMsgEventValuesProposed = 105,    // to the application object, data: std::vector<std::pair<double, int32_t>>*
                                      // (value, column ID): the values offered for the next kept point
    kMsgEventsCollectionStopped = 106, // to the application object: a collection in an events mode stopped
    kMsgLatestDataSetGrew = 582,      // to the application object, data: int32_t[2] {data set ID, rows of
                                      // its longest column}: the latest run grew
    kMsgUndoRestored = 150,           // the document was restored from an undo snapshot
    kMsgUserParameterInUse = 228,     // data: GUserParameterUse*; set used when the parameter is in use
    kMsgUserParametersReindexed = 230, // data: std::vector<int32_t>*, entry i: old index of the parameter now at i
    kMsgPurgeUserParameters = 231,    // to the coordinator: the document drops the unused user parameters
    kMsgRefreshDefaultPageText = 515, // to the coordinator: the default page text is brought up to date
    kMsgBinGraphSourceChanged = 260,  // to a graph with bins: its source was rebuilt
    kMsgAddHistogramColumns = 499,    // data: std::vector<uint32_t>* column IDs
    kMsgDataSetShownChanged = 102,    // data: uint32_t* ID of a data set that was shown or hidden
    kMsgGetOutputDataSetID = 512,     // data: uint32_t* that receives a bulk source's output data set ID
    kMsgRedrawGraph = 573,            // to a graph: redraw (the number of kMsgUnitsSwitched)
    kMsgStartIdentifyPause = 607,     // to the coordinator (4), data: uint32_t* a device source's ID
    kMsgIdentifyPauseOver = 608,      // to a device source: its identify pause ends
    kMsgTroubleCommunicating = 266,   // to the coordinator (4), data: uint32_t* (owned) a source's ID to remove
    kMsgSensorChangedDuringRun = 267, // to the coordinator (4), data: GSensorChangeRecord* (owned): a channel
                                      // holds another sensor during a run
    kMsgFirmwareUpdateDone = 311,     // to a device source: its firmware thread has finished
    kMsgFirmwareStatusTick = 312,     // to the coordinator (4): the firmware-update timer's tick
    kMsgUpdateDeviceOS = 313,         // to the coordinator (4), data: uint32_t* the source whose device's OS is updated
    kMsgShowStatusError = 19,         // to an interface box's source: its status error is shown
    kMsgUserParametersChanged = 613,  // data: std::vector<GUserParameter>*, the parameters before the change
    kMsgRunStored = 92,               // broadcast by each column of a data set just stored as a run
    kMsgCellsChanged = 94,            // broadcast, data: the column
    kMsgRowsAppended = 95,            // broadcast, data: AppendedRowsRecord*
    kMsgErrorUseChanged = 97,         // broadcast, data: the column
    kMsgErrorValuesChanged = 98,      // broadcast, data: the column
    kMsgFindIDByName = 100,           // data: GNamedIDRecord*; a data set fills in the ID of the name
    kMsgSetDataSetName = 116,         // data: cppstring*, the data set's new name; -1 without data
    kMsgStoreBrowserSelection = 117,  // data: GDataBrowserSelection*, filled with the selection
    kMsgRestoreBrowserSelection = 118, // data: GDataBrowserSelection*, selected again
    kMsgCopyDataObjects = 112,        // data: std::vector<uint32_t>* IDs; markup and text to the clipboard
    kMsgPasteDataObjects = 113,       // the data objects of the clipboard's markup are pasted
    kMsgDataBrowserRebuild = 120,     // the data browser rebuilds its list
    kMsgDataSetNamesChanged = 563,    // after renames, data-set options and deletions
    // Data-world commands and what they announce.
    kMsgDeleteAndRefreshBrowser = 40, // data: std::vector<uint32_t>* IDs; the delete command, then 174 to the browser
    kMsgNewDataSetCommand = 62,       // data: GDataSet** that receives the new data set, or null
    kMsgNewManualColumnCommand = 63,  // data: std::vector<uint32_t>* data-set IDs, or null
    kMsgNewCalculatedColumn = 64,
    kMsgEditColumn = 65,              // data: uint32_t* column ID
    kMsgEditColumns = 66,             // data: std::vector<uint32_t>* column IDs
    kMsgColumnAboutToBeDeleted = 67,  // data: uint32_t* ID of a column the user deletes
    kMsgEditDataSetCommand = 71,      // data: uint32_t* data-set ID
    kMsgClearAllData = 72,
    kMsgNewDataSetQuiet = 108,        // the new-data-set command without its result
    kMsgDeleteDataObjects = 109,      // data: std::vector<uint32_t>* IDs; the delete command
    kMsgHideDataSet = 194,            // data: cppstring* data-set name, or null
    kMsgShowDataSet = 195,            // data: cppstring* data-set name, or null
    kMsgDropEmptyAutoCreated = 438,   // data: std::vector<uint32_t>* to which pages that dropped objects add their ID
    kMsgAddCurveFitModel = 550,       // data: cppstring* function-model name, or null
    kMsgDataSetDeletedOrCleared = 615, // data: uint32_t* ID of a deleted data set, or of the cleared latest one
    kMsgDocumentSettingsApplied = 141, // filter sources recompute
    kMsgRefreshWindows = 174,         // menus and windows refresh
    kMsgSensorUnitsAboutToSwitch = 327, // a sensor is about to switch its displayed units
    kMsgGenerateData = 488,           // a data source generates (a filter source recomputes)
    kMsgUserGenerateData = 489,       // configure with the user's help, then generate
    kMsgStopGeneratingData = 490,
    kMsgConfigure = 491,              // data: the source's configuration record
    kMsgUserConfigure = 492,
    kMsgRecomputeAfterRead = 503,     // posted by a column to its source after its cells were read
    kMsgGetInputIDs = 504,            // data: std::vector<uint32_t>*, replaced by the input IDs; -1 without
    kMsgGetOutputIDs = 505,           // data: std::vector<uint32_t>*, replaced by the output IDs; -1 without
    // Columns.
    kMsgGetColumnName = 75,           // data: cppstring* that receives the column's name (73 too)
    kMsgClearColumnCells = 78,        // the column deletes its cells and broadcasts 94
    kMsgGetColumnUnits = 79,          // data: cppstring* that receives the units
    kMsgMarkCellCount = 81,           // the column remembers its cell count
    kMsgClearMarkedCellCount = 82,    // the remembered cell count becomes 0
    kMsgColumnDataReplaced = 83,      // relayed by a column to its listeners
    kMsgVisibilityChanged = 103,      // broadcast, data: uint32_t* ID of the object
    kMsgDocumentOpened = 147,         // a document was opened
    kMsgDocumentImported = 148,       // a document was imported
    kMsgSuspendDerivedSources = 192,  // data: std::vector<uint32_t>* column IDs
    kMsgResumeDerivedSources = 193,   // data: std::vector<uint32_t>* column IDs
    kMsgMDLiveReadoutPrefChanged = 196, // the motion-detector live-readout preference changed
    kMsgStoreCollectionMode = 307,    // columns of the latest data set take the collection mode
    kMsgUnitsConverted = 326,         // data: GUnitsChangeRecord* of a column whose values change units
    kMsgSaveCellsOn = 601,            // columns write their cells to the document
    kMsgSaveCellsOff = 602,           // columns write no cells
    kMsgWriteYourself = 551,          // data: std::wostream*, the object writes its element
    kMsgUndoSnapshot = 564,           // the Undo command (application object); not passed down to data sets
    kMsgUndoRestore = 566,            // the Redo command (application object); not passed down to data sets
    kMsgUndoRecorded = 568,           // an undo step was recorded
    kMsgUndoDataRestoreBegins = 571,  // to the coordinator (4): an undo restore deletes the data sets
    kMsgUndoDataRestored = 572,       // to the coordinator (4): the restore put the data back
    kMsgUnitsSwitched = 573,          // a sensor switched its displayed units; windows refresh
    kMsgReplayStarting = 175,         // the readout value is forgotten
    kMsgRefreshMenus = 186,           // posted: refresh the menus and the toolbar
    // Replays (175, the start, is kMsgReplayStarting: data ReplayRequest*).
    kMsgDocumentAboutToSave = 132,    // a replay puts every row back first
    kMsgReplayEnded = 177,            // the replay source reached the end of its data set
    kMsgStopReplay = 178,
    kMsgReplayAllRows = 179,          // the replay source puts every remaining row back
    kMsgSetReplayOffset = 180,        // data: double* x; the replay clock becomes -x seconds
    kMsgPauseReplay = 181,
    kMsgResumeReplay = 182,
    kMsgReplayTime = 479,             // data: double*, the replay time reached, in seconds
    kMsgStartLiveReadouts = 299,      // to the coordinator (4)
    kMsgStopLiveReadouts = 300,       // to the coordinator (4)
    kMsgCollectionPointsCleared = 288, // the readout value is forgotten

    // Text import and export.
    kMsgDocumentModified = 11,        // the document becomes modified
    kMsgGetDisplayFileName = 145,     // data: cppstring* that receives the document's display file name
    kMsgExportText = 155,             // data: std::wostream*, or none to ask for the file (application object)
    kMsgExportGIS = 156,              // the same, GIS layout
    kMsgExportCSV = 158,              // the same, comma-separated values
    kMsgImportTextFile = 494,         // data: TextImportRequest*, or none to ask for the file
    kMsgImportCSVFile = 495,          // the same, a comma-separated file

    kMsgGetTemporaryObjects = 540,    // data: GTemporaryObjects** that receives the holder
    kMsgObjectAnnounced = 552,        // broadcast, data: the object (read in, or announced by 556)
    kMsgObjectDeleted = 553,          // broadcast, data: uint32_t* ID of the object being destroyed
    kMsgAboutToDelete = 555,          // to a child about to be destroyed
    kMsgAnnounceIfTagged = 556,       // a Tagged object enables and announces itself (552)
    kMsgRemapID = 557,                // data: GObjectIDPair*, replace the old ID by the new one
    kMsgRemapDuplicateListener = 558, // data: GObjectIDPair*, listen to the new ID as well
    kMsgAfterIDRemap = 559,           // after an ID remap: graphs and tables re-register
    kMsgBroadcastingEnabled = 560,    // broadcast, data: the object whose broadcasting was enabled
    // Edit and text-style commands of an open in-place edit field.
    kMsgEditCut = 13,
    kMsgEditCopy = 14,
    kMsgEditPaste = 15,
    kMsgEditDelete = 21,              // deletes the selection
    kMsgEditSelectAll = 24,
    kMsgTextBold = 28,                // toggles bold
    kMsgTextItalic = 29,              // toggles italic
    kMsgTextUnderline = 30,           // toggles underline
    kMsgTextColor = 31,               // data: GColor*
    kMsgTextSize = 32,                // data: the size in points, in the pointer itself
    kMsgInsertSymbol = 33,            // data: cppstring*, one character to insert
    kMsgHasSpectrometer = 350,        // to the coordinator, data: bool*, set true when a spectrometer is present
    kMsgLocalEditDone = 581,          // the open in-place edit ends, keeping its text
    kMsgLiveReadoutsUpdated = 614,    // the coordinator refreshed the live readouts

    // The document and its pages.
    kMsgDataWorldEmptied = 121,       // the document was emptied; windows forget their data
    kMsgShowUtilityWindow = 164,      // to a utility window: show it
    kMsgHideUtilityWindow = 165,      // to a utility window: hide it
    kMsgDocumentCleared = 265,        // to the coordinator (4): pages and data sets are gone
    kMsgDocumentClearDone = 309,      // to the coordinator (4): the document is empty
    kMsgPostOpenSettled = 302,        // to the coordinator (4): the post-open time is over
    kMsgMayCloseDocument = 273,       // to the coordinator (4), data: bool*, set when closing must be refused
    kMsgPageAboutToChange = 373,      // the current page is about to change
    kMsgPageMadeCurrent = 374,        // data: GPage*, the new current page
    kMsgBuildDefaultPageObjects = 409, // to a page, data: uint32_t* data-set ID

    // The application object's own commands and requests.
    kMsgQuit = 1,                     // leave the program
    kMsgMisdirected = 2,              // never to be sent to the application object
    kMsgReallocateMemoryReserve = 6,
    kMsgFreeMemoryReserve = 7,
    kMsgIgnored = 8,                  // answered 0, nothing done (261 too)
    kMsgShowHelpers = 9,              // records an undo step, then routed
    kMsgShowMessageBox = 60,          // data: cppstring*, shown in a message box
    kMsgGetDataWorld = 61,            // data: GDataWorld** that receives the data world; -1 without
    kMsgGetDocument = 125,            // data: GDocument** that receives the document; -1 without
    kMsgFileNew = 126,
    kMsgAutoSaveNow = 133,
    kMsgUserPreferences = 139,
    kMsgNewDefaultDataSet = 142,      // a new default data set starts a new document
    kMsgLaunchMaps = 157,
    kMsgReplayCommand = 176,          // the replay window starts or stops the replay
    kMsgCountMotionDetectors = 187,   // the main-window object recounts the motion detectors
    kMsgGetDataBrowser = 189,         // data: GDataBrowser** that receives the browser; -1 without
    kMsgGetReplayWindow = 190,        // data: GReplayWindow** that receives the window; -1 without
    kMsgGraphDisplayFlag = 239,       // data: int32_t*, 1 autoscale from zero, 0 not
    kMsgAutoscale = 241,
    kMsgAutoscaleFromZero = 242,
    kMsgIgnored2 = 261,
    kMsgAutoIDFileTimer = 304,        // the coordinator's auto-ID file timer ticked
    kMsgOpenOrImportBegins = 305,     // to the coordinator (4): a document open or import begins
    kMsgUpdateAllWindows = 308,       // to the document, replay window, main-window object and source server
    kMsgMainWindowNotice = 335,       // to the main-window object (7)
    kMsgAutoSaveTimer = 368,          // the auto-save timer ticked
    kMsgCheckRecoveryFile = 369,      // the start-up recovery check
    kMsgRetryDeleteAutoSave = 370,
    kMsgAutoSaveDone = 134,           // routed, data: std::vector<cppstring>* extra temporary files to add
    kMsgHideInterfaceWindows = 549,   // routed: the interface windows are hidden (File New)
    kMsgPreferencesChanged = 196,     // the preferences were edited and saved
    kMsgLargeToolbarsChanged = 187,   // the preferences dialog changed LargeToolbars
    kMsgGetSourceServer = 487,        // data: GSourceServer** that receives the server; -1 without
    kMsgGetMainWindowObject = 539,    // data: GMainWindow** that receives it; -1 without
    kMsgToSelectedObjectFirst = 596,  // 596 to 599 go to the active page's first selected object
    kMsgToSelectedObjectLast = 599,
    kMsgInvalidateActivePage = 622,   // the active page is drawn again, then routed

    // Saving the document and its element of the stream.
    kMsgTableBeforeSave = 88,         // to each data table of the current page, data: int32_t* 1
    kMsgTableAfterSave = 90,          // to each data table of the current page, after the save
    kMsgDocumentSaved = 135,          // to the coordinator (4): the document was written
    kMsgReadCoordinatorElement = 318, // to the coordinator (4), data: GFileIO*; it reads its element, answers 1
    kMsgUSBDeviceArrived = 315,       // to the application object, data: an owned GPortRef of port type 2
    kMsgUSBDeviceGone = 316,          // to the application object, data: an owned GPortRef of port type 2
    kMsgBluetoothDeviceLost = 317,    // to the application object, data: an owned GPortRef of port type 3

    // Opening and importing documents, and the document's commands.
    kMsgIsDocumentModified = 10,      // the document answers -1 when it has unsaved changes, else 0
    kMsgDocumentUnmodified = 12,      // the document has no unsaved changes
    kMsgSaveAsStationery = 17,
    kMsgOpenFile = 127,               // data: GFileRef* (owned when posted), or null to choose; -1 when not opened
    kMsgOpenStartupFile = 128,        // data: GFileRef*, the start-up document of File New
    kMsgSaveFile = 130,
    kMsgSaveFileAs = 131,
    kMsgPrintDocument = 136,
    kMsgPrintDocumentAgain = 137,
    kMsgFileSettings = 140,
    kMsgRenameDocument = 143,         // data: cppstring*, or null for the blank name
    kMsgGetDocumentPath = 144,        // data: cppstring* that receives the path of the document's file
    kMsgGetDocumentFileRef = 146,     // data: GFileRef** that receives the document's file reference
    kMsgPrintOptions = 160,
    kMsgPrintTableData = 162,
    kMsgPrintGraphs = 163,
    kMsgStopCollection = 269,         // to the coordinator (4)
    kMsgIsCollecting = 272,           // to the coordinator (4), data: bool*, set while a collection runs
    kMsgTurnOffLiveReadouts = 275,    // to the coordinator (4): live readouts stop and stay off
    kMsgAreLiveReadoutsRunning = 278, // to the coordinator (4), data: bool*, receives whether live readouts run
    kMsgLatestRunRange = 323,         // to the coordinator (4), data: GRunRangeRecord*, filled from the latest run
    kMsgHasSourceWithPort = 320,      // to the coordinator (4), data: bool*, set when a device source has a port
    kMsgHasHeatPulser = 347,          // to the coordinator (4), data: bool*, set when an "HP" sensor has a port
    kMsgSpectrometerReady = 349,      // to the coordinator (4), data: bool*, set when a spectrometer is idle
    kMsgAnythingToZero = 351,         // to the coordinator (4), data: bool*, a zeroable sensor has a port, idle
    kMsgMayKeepValue = 345,           // to the coordinator (4), data: bool*, an events collection can keep a value
    kMsgGraphMatchShown = 363,        // the graph-match command (also sent when its tools are switched on)
    kMsgToggleGraphMatchToolbar = 364,
    kMsgReadingBegins = 365,          // to the coordinator (4): a document is about to be read
    kMsgOpenEnded = 366,              // to the coordinator (4): an open ended (sent on failure, posted at the end)
    kMsgGetCurrentPage = 372,         // data: GPage** that receives the current page (required)
    kMsgPreviousPage = 412,
    kMsgNextPage = 413,
    kMsgGoToPage = 414,               // data: int32_t* page index
    kMsgAddPage = 415,
    kMsgDeletePage = 416,
    kMsgSetPageBounds = 458,          // to every page after an open, data: GRealRect* the file's page bounds
    kMsgNewColumnOrder = 604,         // data: the latest run's column IDs in their new order; tables follow
    kMsgZeroButtonOn = 605,           // the zero button is switched on, remembered as automatic
    kMsgEditUserParameters = 612,     // the user-parameter dialog

    // The main-window object and the tool windows.
    kMsgToggleUtilityWindow = 166,    // to a utility window: hide it when visible, else show it
    kMsgMinimizeUtilityWindow = 167,
    kMsgRestoreUtilityWindow = 168,
    kMsgToggleUtilityMinimized = 171, // minimized when normal, else restored
    kMsgUpdateUtilityControls = 336,  // posted to a utility window: its controls are refreshed
    kMsgShowWindow = 575,             // to a utility window: show it (as 164)
    kMsgHideWindow = 576,             // to a utility window: hide it (as 165)
    kMsgShowPlatformHook = 184,
    kMsgHidePlatformHook = 185,
    kMsgLiveValuesChanged = 279,      // live values arrived or the live readouts were switched off; interface windows refresh
    kMsgToggleInterfaceVisibility = 334, // to an interface window: hidden when visible, else shown
    kMsgDeleteInterfaceWindow = 541,  // data: int32_t* source ID; its interface window is deleted
    kMsgCreateInterfaceWindow = 542,  // data: int32_t* source ID; its interface window is made
    kMsgCreateReadoutButton = 543,    // data: int32_t* source ID, or null
    kMsgRemoveReadoutButton = 544,    // data: int32_t* source ID, or null
    kMsgToggleInterfaceWindow = 545,  // data: int32_t* source ID
    kMsgShowInterfaceWindow = 546,    // data: int32_t* source ID
    kMsgHideInterfaceWindow = 547,    // data: int32_t* source ID
    kMsgArrangeInterfaceWindows = 548,
    kMsgRefreshAllPages = 577,
    kMsgChangePageBounds = 452,       // to the application object: the page takes the window's area

    // Pages and page objects.
    kMsgClearAutoCreated = 18,        // selected page objects drop their AutoCreated flag
    kMsgDeleteTheObject = 23,         // data: uint32_t* ID of a page object to delete
    kMsgEditDeleteNoRule = 22,        // the page deletes its selected unlocked objects
    kMsgSelectNone = 25,
    kMsgStrikeSelected = 26,          // data: passed on to the selected objects
    kMsgRestoreSelected = 27,
    kMsgTooltipTimer = 56,            // the page's tooltip timer fired
    kMsgNewTableIfNone = 86,
    kMsgTableSelectRows = 123,        // data: rows to select in tables
    kMsgHelperRecompute = 209,        // an analysis box recomputes its result
    kMsgObjectClosed = 251,           // data: uint32_t* ID of a page object closed by the user
    kMsgObjectBoundsChanged = 263,    // broadcast, data: uint32_t* ID of the object moved or resized
    kMsgSetUpNewObject = 257,         // data: the insert command's data; -1 refuses the new object
    kMsgSetUpNewMovie = 258,
    kMsgCollectionToggle = 270,       // the Collect/Stop command
    kMsgEndCollectionWait = 271,      // to the application object while the coordinator waits
    kMsgResetToDefaultText = 409,     // a page's objects become one default text (kMsgBuildDefaultPageObjects)
    kMsgSelectNext = 410,
    kMsgSelectPrevious = 411,
    kMsgPageOptions = 417,
    kMsgXLink = 418,
    kMsgYLink = 419,
    kMsgUnlink = 420,
    kMsgAlignTop = 421,
    kMsgAlignLeft = 422,
    kMsgAlignRight = 423,
    kMsgAlignBottom = 424,
    kMsgAlignCenterH = 425,
    kMsgAlignCenterV = 426,
    kMsgDistributeAcross = 427,
    kMsgDistributeDown = 428,
    kMsgSameWidth = 429,
    kMsgSameHeight = 430,
    kMsgMoveToFront = 431,
    kMsgMoveForward = 432,
    kMsgMoveBackward = 433,
    kMsgMoveToBack = 434,
    kMsgLock = 435,
    kMsgUnlock = 436,
    kMsgForceRelayout = 437,
    kMsgDropAutoCreatedText = 439,    // data: std::vector<uint32_t>* to which pages that dropped texts add their ID
    kMsgGraphsWithBaseColumn = 440,   // data: GColumnGraphsRecord*
    kMsgSetTableActive = 449,
    kMsgPrintablePageBounds = 451,
    kMsgSelectYourself = 453,
    kMsgDeselectAll = 454,
    kMsgOffsetDuplicates = 456,
    kMsgCollectDataObjectIDs = 470,   // data: GDataObjectIDsRecord*
    kMsgConstrainToPage = 471,
    kMsgSetPredictionMode = 472,
    kMsgClearPredictionMode = 473,
    kMsgGetPredictionMode = 474,      // data: uint8_t* that receives the flag
    kMsgFocusTaken = 469,             // data: the page object that took the focus
    kMsgSelectDeepSubordinates = 562, // data: bool*
    kMsgStartLocalEdit = 580,         // the object opens its in-place edit
    kMsgForgetMousePoint = 585,
    kMsgPageKey = 595,                // data: int32_t* page key code
    kMsgStartLocalEditOfArea = 603,   // data: cppstring* element-area name
    kMsgPageObjectsRescaled = 616,
    kMsgPlotAreaChanged = 252,        // broadcast by a graph: its bounds or plot area changed
    kMsgAxisLimitChanged = 253,       // broadcast by a graph: an axis limit changed
    kMsgConvertUnitsOfSubordinates = 328, // a graph's units conversion, data: the conversion model
    kMsgSetAutoCreatedText = 514,     // data: cppstring*, the new text of auto-created text boxes
    kMsgDeselectAndEndEdit = 579,     // the object is deselected and its edit ends, keeping its text
    kMsgFlushInvalidations = 621,     // the page's redraw timer ticked
    // The coordinator's own (4).
    kMsgClearLatestRun = 93,           // answers 0 when cleared, -1 when there was nothing
    kMsgResetGraphCaches = 107,        // to the application object before a long or triggered run
    kMsgTriggeredRunStarted = 170,     // posted to the application object, data: uint32_t* start time
    kMsgStoreLatestRun = 280,          // the Store Latest Run command
    kMsgLiveDataTick = 293,
    kMsgCollectionUITick = 294,
    kMsgBatteryCheck = 295,
    kMsgKeepValueCountdownTick = 297,
    kMsgIsObjectInLatestRun = 356,     // data: uint32_t* object ID; answers 1 or 0
    kMsgRunColumnsCopied = 357,        // data: std::vector<GObjectIDPair>* (latest, stored) column pairs
    kMsgRunStoredDataSets = 358,       // data: GObjectIDPair* {latest ID, stored run ID}
    kMsgLatestBaseColumnCleared = 583, // data: uint32_t* the latest data set's base column ID
    kMsgStartPostOpenTimer = 303,      // posted to the coordinator after a document was opened or made
    // Temperature units and zeroing.
    kMsgZeroSensors = 362,             // to the coordinator (4), data: GMBLBrain::ChannelPair* or null (all, through the list)
    kMsgSwitchTemperatureUnits = 406,  // to the coordinator (4): the Experiment menu's temperature switch
    // The collection set-up and keep commands.
    kMsgKeepValue = 281,               // menu "Keep": keep a value in an events collection
    kMsgSetUpCollection = 324,         // menu "xCfg": the collection set-up dialog; answers its result
    // Sensor outputs and calibration commands (data of 329 to 331: GMBLBrain::ChannelPair*).
    kMsgCalibrateSensor = 329,         // the channel menu's Calibrate; a drop counter counts drops
    kMsgCalibrateSensorFirst = 330,    // the calibration dialog on its information page
    kMsgCalibrateSensorOnePoint = 331, // the calibration dialog on its storage page
    // The coordinator's remaining messages (to the coordinator, 4).
    kMsgGetLiveReadoutsSwitch = 277,  // data: bool*, receives the live-readouts switch
    kMsgRemoteSetup = 283,            // data: uint32_t* source ID; the remote (logging) set-up
    kMsgReservedFirst = 289,          // 289 to 292: no effect, not passed on
    kMsgReservedLast = 292,
    kMsgGetLatestDataSet = 298,       // data: GDataSet**, receives the latest data set or null
    kMsgSensorSetupChanged = 321,
    kMsgGetStoredPortText = 322,      // data: cppstring*, receives the stored port's text; -1 without data
    kMsgChangeSensorUnits = 325,      // data: GMBLBrain::SensorUnitsRequest*
    kMsgCalibrationStored = 333,      // data: any non-null; the document is modified
    kMsgLatestRunHasData = 343,       // data: bool*, receives whether the latest run holds data
    kMsgIsEventsMode = 346,           // data: bool*, receives whether the mode is an events mode
    kMsgHasHeatPulserToo = 348,       // as 347
    kMsgHeat = 360,                   // the Heat command: every device source heats
    kMsgSpectrometerToolbar = 361,    // the OOTb command: nothing
    kMsgPlugInRetryTick = 1315,       // the coordinator's plug-in retry timer ticked
};

// Page key codes of message 595.  A printable key without a code of its own
// carries its Unicode character (32 and above); 0 is any other key.
enum
{
    kPageKeyOther = 0,
    kPageKeyLeft = 1,
    kPageKeyRight = 2,
    kPageKeyUp = 3,
    kPageKeyDown = 4,
    kPageKeyDelete = 5,
    kPageKeyEscape = 6,
    kPageKeyReturn = 7,
    kPageKeyTab = 8,
    kPageKeyPageUp = 9,
    kPageKeyPageDown = 10,
    kPageKeyHome = 11,
    kPageKeyEnd = 12,
    kPageKeySpace = 13,
    kPageKeyBackTab = 14
};
