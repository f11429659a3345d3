/*
 * Writes and reads documents as a stream of named tags, where a tag is a code that indexes one
 * table of names. InitTagTypes must run first, because the writers take names from gTagNames and
 * the reader finds codes through a map built from it. Writers share one nesting level that sets
 * the indentation. A reader alternates between GetNextTag, which leaves the name in
 * fCurrentTagName, and a content call that reads up to the end tag of that name, either whole or
 * line by line. Characters come through Take or a chunk taken ahead, and the first damage sets a
 * lasting error that makes later tag and content calls report an end.
 */
#include "core/objects/GFileIO.h"

#include <sstream>
#include <unordered_map>

#include "core/foundation/GAssert.h"
#include "core/app/GProgressMonitor.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

// Indexed by tag code. The entries are empty strings until InitTagTypes copies the table in, so a
// tag written before that would come out without a name.
cppstring gTagNames[kNumTagTypes];
// Shared by whatever writes tags in the process: a start tag with a line end raises it, its end
// tag lowers it, and constructing a GFileIO puts it back to 0.
int gTagNestingLevel = 0;

namespace
{
// The position in this table is the tag code, so inserting or moving an entry shifts the codes
// after it. The array bound rejects too many entries, but too few would leave null pointers for
// InitTagTypes to copy. The last entry is spelled so that "<" before it and ">" after it give the
// XML declaration; GetNextTag passes over text starting with "<?", so it never returns that code.
const wchar_t* const kTagNameTexts[kNumTagTypes] = {
    L"Stop",   // 0
    L"FileCoherence",   // 1
    L"NULLObject",   // 2
    L"Comment",   // 3
    L"ApplicationBrain",   // 4
    L"Document",   // 5
    L"MBLBrain",   // 6
    L"DataWorld",   // 7
    L"MainWindow",   // 8
    L"MathEngine",   // 9
    L"MBLCollectConfig",   // 10
    L"MBLChannel",   // 11
    L"MBLChannelSpecID",   // 12
    L"MBLChannelNumber",   // 13
    L"MBLChannelIndex",   // 14
    L"MBLChannelType",   // 15
    L"MBLChannelSensorIDName",   // 16
    L"MBLChannelSensorAutoID",   // 17
    L"MBLChannelCalibrationStorage",   // 18
    L"MBLChannelReverse",   // 19
    L"MBLChannelOffset",   // 20
    L"MBLChannelResetOnCollect",   // 21
    L"MBLChannelX4Mode",   // 22
    L"MBLChannelTrigger",   // 23
    L"MBLChannelMatch0",   // 24
    L"MBLChannelMatch1",   // 25
    L"MBLChannelMatch2",   // 26
    L"MBLChannelMatch3",   // 27
    L"MBLChannelMatch4",   // 28
    L"MBLChannelMatch5",   // 29
    L"MBLChannelMatch6",   // 30
    L"MBLChannelMatch7",   // 31
    L"MBLChannelMatch8",   // 32
    L"MBLChannelMatch9",   // 33
    L"MBLChannelZeroDefault",   // 34
    L"MBLSensorSourceID",   // 35
    L"MBLSensorPhotogateUnitsMeters",   // 36
    L"MBLSensorPhotogateUnits",   // 37
    L"MBLSensorConversionIndex",   // 38
    L"MBLSensorOceanOpticsWavelength",   // 39
    L"MBLSensorOceanOpticsWavelengthEnd",   // 40
    L"MBLCalibration",   // 41
    L"MBLCalibrationUnits",   // 42
    L"MBLCalibrationPrettyUnits",   // 43
    L"MBLCalibrationIDName",   // 44
    L"MBLCalibrationUserName",   // 45
    L"MBLCalibrationEquationType",   // 46
    L"MBLCalibrationIDValue",   // 47
    L"MBLCalibrationInterfaceOp",   // 48
    L"MBLCalibrationCoefficients",   // 49
    L"MBLCalibrationYMin",   // 50
    L"MBLCalibrationYMax",   // 51
    L"MBLCalibrationNumPlaces",   // 52
    L"MBLCalibrationDDSIndex",   // 53
    L"MBLCalibrationRangeDesc",   // 54
    L"MBLCalibrationColumnName",   // 55
    L"MBLCalibrationShortColumnName",   // 56
    L"MBLCalibrationExperimentType",   // 57
    L"MBLCalibrationTrace",   // 58
    L"MBLCalcColumnCalibration",   // 59
    L"MBLCalcColumnName",   // 60
    L"MBLCalcColumnShortName",   // 61
    L"MBLCalcColumnUnits",   // 62
    L"MBLCalcColumnEquation",   // 63
    L"MBLCalcColumnYMin",   // 64
    L"MBLCalcColumnYMax",   // 65
    L"MBLCalcColumnTrace",   // 66
    L"MBLCalcColumnDecimalPlaces",   // 67
    L"MBLCollection",   // 68
    L"MBLCollectionUserCollectMode",   // 69
    L"MBLCollectionDropCounterMode",   // 70
    L"MBLCollectionTimeUnit",   // 71
    L"MBLCollectionSampleAtZero",   // 72
    L"MBLCollectionRepeat",   // 73
    L"MBLCollectionEnhancedTiming",   // 74
    L"MBLFastStart",   // 75
    L"MBLCollectionDeltaT",   // 76
    L"MBLCollectionNumSamples",   // 77
    L"MBLCollectionMaxDuration",   // 78
    L"MBLCollectionOversampling",   // 79
    L"MBLCollectionNumEWEColumns",   // 80
    L"MBLCollectionEWEColumnHeaders",   // 81
    L"MBLCollectionSelectedEventTime",   // 82
    L"MBLCollectionSelectedEventName",   // 83
    L"MBLCollectionSelectedEventShortName",   // 84
    L"MBLCollectionSelectedEventUnits",   // 85
    L"MBLCollectionEndDigitalAfterNum",   // 86
    L"MBLCollectionNumDigitalEvents",   // 87
    L"MBLCollectionTriggerEnabled",   // 88
    L"MBLTrigger",   // 89
    L"MBLTriggerType",   // 90
    L"MBLTriggerValue",   // 91
    L"MBLTriggerUseConstant",   // 92
    L"MBLTriggerConstant",   // 93
    L"MBLTriggerPreTriggerData",   // 94
    L"MBLTriggerChannelNumber",   // 95
    L"MBLTriggerChannelIndex",   // 96
    L"MBLTriggerUnits",   // 97
    L"MBLAnalogOutWaveForm",   // 98
    L"MBLAnalogOutFrequency",   // 99
    L"MBLAnalogOutAmplitude",   // 100
    L"MBLAnalogOutCreateConstant",   // 101
    L"MBLOceanOpticsDSF",   // 102
    L"MBLOceanOpticsBoxcar",   // 103
    L"MBLOceanOpticsAverage",   // 104
    L"MBLOceanOpticsWavelengthRangeMin",   // 105
    L"MBLOceanOpticsWavelengthRangeMax",   // 106
    L"MBLGoogleMapsMarkerOptions",   // 107
    L"MBLGoogleMapsValueColumn",   // 108
    L"MBLGoogleMapsOpenAnnotations",   // 109
    L"MBLSerialNumber",   // 110
    L"MBLRadiationInterval",   // 111
    L"MBLRadiationIntervalTimeUnit",   // 112
    L"MBLStoreLatestMax",   // 113
    L"MBLEWEAverageData",   // 114
    L"MBLSEAverageData",   // 115
    L"MBLContinuous",   // 116
    L"MBLPhotogateDistance",   // 117
    L"MBLPhotogateDistanceIndex",   // 118
    L"MBLPhotogateDistanceUnits",   // 119
    L"MBLPRXSource",   // 120
    L"MBLPRXSourceEnabled",   // 121
    L"MBLPRXSourceChannel",   // 122
    L"MBLPRXSourceChannelIndex",   // 123
    L"MBLPRXSourceID",   // 124
    L"MBLPRXSourceAbove",   // 125
    L"MBLPRXSourceValue",   // 126
    L"MBLPRXSourceUseConstant",   // 127
    L"MBLPRXSourceConstantName",   // 128
    L"MBLPRXSourceLineIndex",   // 129
    L"MBLPRXMBLSourceID",   // 130
    L"MBLColumnHeader",   // 131
    L"MBLColumnHeaderName",   // 132
    L"MBLColumnHeaderShortName",   // 133
    L"MBLColumnHeaderUnits",   // 134
    L"MBLTessoraSource",   // 135
    L"MBLWendleSource",   // 136
    L"MBLUSBDirectTempSource",   // 137
    L"MBLPellquinSource",   // 138
    L"MBLOhausScoutProSource",   // 139
    L"MBLOceanOpticsSource",   // 140
    L"MBLGPSGarminSource",   // 141
    L"MBLQuistrelSource",   // 142
    L"MBLTrivoxSource",   // 143
    L"MBLBrevantaSource",   // 144
    L"MBLPortRef",   // 145
    L"MBLTessora_EnhancedTiming",   // 146
    L"DataSet",   // 147
    L"DataColumn",   // 148
    L"FunctionModel",   // 149
    L"DataSourceServer",   // 150
    L"CalcColumnSource2",   // 151
    L"CalcOutColumnID",   // 152
    L"BulkSourceInIDs",   // 153
    L"BulkSourceOutIDs",   // 154
    L"BulkSourceOutDataSetID",   // 155
    L"HistogramSource",   // 156
    L"FFTSource",   // 157
    L"CalcWantNANs",   // 158
    L"CalcEquation",   // 159
    L"MorvaneCalcEquation",   // 160
    L"ZQCalcEquationDependentStores",   // 161
    L"Page",   // 162
    L"Version",   // 163
    L"ApplicationBuildDateTime",   // 164
    L"Copyright",   // 165
    L"FileName",   // 166
    L"FileIDString",   // 167
    L"CreatorOS",   // 168
    L"CreatorApp",   // 169
    L"AbsoluteVersion",   // 170
    L"Radians",   // 171
    L"NumSmoothingPoints",   // 172
    L"NumDerivativePoints",   // 173
    L"ShowZeroOnToolbar",   // 174
    L"ShowGraphMatchOnToolbar",   // 175
    L"GraphMatchUseConstant",   // 176
    L"GraphMatchUseLinear",   // 177
    L"GraphMatchUseQuadratic",   // 178
    L"GraphMatchNumSections",   // 179
    L"Stationery",   // 180
    L"CreationDateTime",   // 181
    L"ModifiedDateTime",   // 182
    L"PageBounds",   // 183
    L"ScreenResolution",   // 184
    L"CurrentPageIndex",   // 185
    L"MathType",   // 186
    L"AllowOptionsDialogs",   // 187
    L"AllowAutoCurveFit",   // 188
    L"SensorConflictEnabled",   // 189
    L"CustomCurveFit",   // 190
    L"CustomCurveFitDescription",   // 191
    L"charset",   // 192
    L"MathConstant",   // 193
    L"MathConstantValue",   // 194
    L"MathConstantNumPlaces",   // 195
    L"MathConstantIncrement",   // 196
    L"MathConstantEditable",   // 197
    L"MathConstantUnits",   // 198
    L"MathConstantName",   // 199
    L"UndoUnitConversion",   // 200
    L"UndoCollectionAndPRXTrigger",   // 201
    L"ReplayWindowPosition",   // 202
    L"ReplayWindowSpeed",   // 203
    L"ReplayWindowRepeat",   // 204
    L"PageTitle",   // 205
    L"PageColor",   // 206
    L"PageDisplayPageInfo",   // 207
    L"PagePageInfo",   // 208
    L"PageGraphPaper",   // 209
    L"PageGraphPaperLineColor",   // 210
    L"PageGraphPaperLineSpacing",   // 211
    L"PageGraphCartesian",   // 212
    L"PageGraphHistogram",   // 213
    L"PageGraphFFT",   // 214
    L"PageOval",   // 215
    L"PageRectangle",   // 216
    L"PagePicture",   // 217
    L"PageMovie",   // 218
    L"PageMeter",   // 219
    L"PageThermometer",   // 220
    L"PageGauge",   // 221
    L"PageText",   // 222
    L"PageTable",   // 223
    L"PageHelperLegend",   // 224
    L"PageHelperPhotoDistance",   // 225
    L"PageHelperDataIntegral",   // 226
    L"PageHelperDataInterpCalc",   // 227
    L"PageHelperPointsTangent",   // 228
    L"PageHelperDataStatistics",   // 229
    L"PageHelperDataCurveFit",   // 230
    L"PageTextAnnotation",   // 231
    L"PageArrowhead",   // 232
    L"PageAnimatedMeter",   // 233
    L"PageConstant",   // 234
    L"PageReplayWindowPosition",   // 235
    L"ID",   // 236
    L"BroadcastTo",   // 237
    L"Visible",   // 238
    L"Bounds",   // 239
    L"SubordinateToID",   // 240
    L"SubordinateOffset",   // 241
    L"BackgroundTransparent",   // 242
    L"BackgroundColor",   // 243
    L"AddNewData",   // 244
    L"Locked",   // 245
    L"AutoCreated",   // 246
    L"PageHelperInterpCalcValue",   // 247
    L"PageHelperInterpCalcCurveFitHelperID",   // 248
    L"PageHelperPhotoDistanceRatio0",   // 249
    L"PageHelperPhotoDistanceRatio1",   // 250
    L"PageHelperPhotoDistancePrecisionDecimal",   // 251
    L"PageHelperPhotoDistancePrecision",   // 252
    L"EdgeThickness",   // 253
    L"EdgeColor",   // 254
    L"ContentColor",   // 255
    L"ContentTransparent",   // 256
    L"QTAbsolutePath",   // 257
    L"QTRelativePath",   // 258
    L"QTDeinterlaceMovie",   // 259
    L"QTCorrectForAspectRatio",   // 260
    L"QTMovieDataSet",   // 261
    L"QTMovieTimeOffset",   // 262
    L"QTMovieControlOffsets",   // 263
    L"QTMovieReplaySpeed",   // 264
    L"QTMovieVAEnabled",   // 265
    L"QTMovieCurrentMovieTime",   // 266
    L"QTMovieControllerVisible",   // 267
    L"QTTopMovieControllerVisible",   // 268
    L"QTTopMovieControllerVisible_3_5",   // 269
    L"VAMovieData",   // 270
    L"VAType",   // 271
    L"VAMovieStartScalePoint",   // 272
    L"VAMovieEndScalePoint",   // 273
    L"VAMovieActualDistance",   // 274
    L"VAMoviePixelDistance",   // 275
    L"VAMovieOrigin",   // 276
    L"VAMovieDataSetID",   // 277
    L"VAMovieBaseColumnID",   // 278
    L"VAMovieIDXYPairs",   // 279
    L"VAMovieDataSetInfo",   // 280
    L"VAMovieGraphID",   // 281
    L"VAMovieMode",   // 282
    L"VAMovieState",   // 283
    L"VAMovieToggleTrails",   // 284
    L"VAMovieShowScale",   // 285
    L"VAMovieShowAxis",   // 286
    L"VAMovieScaleUnits",   // 287
    L"VAMovieSynchWithMovieOffset",   // 288
    L"VAMovieOffsetTime",   // 289
    L"VAMovieMultiplePointsPerFrame",   // 290
    L"VAMovieRotationAngle",   // 291
    L"VAMovieRotationAngleParamterName",   // 292
    L"MeterColumnID",   // 293
    L"MeterDisplayBlackText",   // 294
    L"MeterAlarmEnabled",   // 295
    L"MeterAlarmAbove",   // 296
    L"MeterAlarmValue",   // 297
    L"MeterAlertSound",   // 298
    L"MeterAxisMin",   // 299
    L"MeterAxisMax",   // 300
    L"MeterAutoscale",   // 301
    L"MeterLog",   // 302
    L"MeterHideColumnName",   // 303
    L"MeterSecondAxis",   // 304
    L"MeterDisplayBitmapBackground",   // 305
    L"MeterUseShortName",   // 306
    L"AnimatedMeterTitle",   // 307
    L"AnimatedMeterMin",   // 308
    L"AnimatedMeterMax",   // 309
    L"AnimatedMeterOrigin",   // 310
    L"AnimatedMeterShowNames",   // 311
    L"AnimatedMeterShowComponents",   // 312
    L"AnimatedMeterShowXYValues",   // 313
    L"AnimatedMeterShowFootprints",   // 314
    L"AnimatedMeterPoint",   // 315
    L"AnimatedMeterArrow",   // 316
    L"AnimatedMeterComponents",   // 317
    L"AnimatedMeterColor",   // 318
    L"AnimatedMeterName",   // 319
    L"AnimatedMeterFixedXandY",   // 320
    L"AnimatedMeterXY",   // 321
    L"AnimatedMeterHidden",   // 322
    L"AnimateMeterScaleFactor",   // 323
    L"AnimateMeterLinkIDs",   // 324
    L"AnimatedMeterLinkedMovieID",   // 325
    L"AnimatedMeterFootprintInterval",   // 326
    L"AnimatedMeterTrace",   // 327
    L"AnimatedMeterVMin",   // 328
    L"AnimatedMeterVMax",   // 329
    L"AnimatedMeterHMin",   // 330
    L"AnimatedMeterHMax",   // 331
    L"AnimatedMeterSymmetricSpace",   // 332
    L"AnimatedMeterShowAxes",   // 333
    L"AnimatedMeterVectorDefined",   // 334
    L"AnimatedMeterAngle",   // 335
    L"ArrowAnchorPoint",   // 336
    L"ArrowMoveWithParent",   // 337
    L"ArrowRightYAxis",   // 338
    L"ArrowPointerType",   // 339
    L"TextAnnotShowEdge",   // 340
    L"ConstantConstantName",   // 341
    L"ConstantBackgroundColor",   // 342
    L"ConstantBitmapBackground",   // 343
    L"DataSetName",   // 344
    L"DataSetComments",   // 345
    L"DataSetCreationTime",   // 346
    L"DataSetSourceName",   // 347
    L"DataSetShowInDataBrowser",   // 348
    L"DataSetHistogram",   // 349
    L"DataSetFFT",   // 350
    L"DataSetLatest",   // 351
    L"DataSetAutoCreated",   // 352
    L"DataSetStoredRun",   // 353
    L"DataSetPrediction",   // 354
    L"DataSetVideoAnalysis",   // 355
    L"DataSetGraphMatch",   // 356
    L"DataObjectName",   // 357
    L"DataObjectColor",   // 358
    L"DataObjectDataSource",   // 359
    L"DataObjectShortName",   // 360
    L"DataObjectThickLines",   // 361
    L"ColumnUnits",   // 362
    L"ColumnCollectionTimeUnit",   // 363
    L"StartTime",   // 364
    L"TimeOfDayFormat",   // 365
    L"ColumnProtected",   // 366
    L"ColumnUserEditable",   // 367
    L"ColumnTreatAsText",   // 368
    L"ColumnDataType",   // 369
    L"ColumnType",   // 370
    L"ColumnPPStyle",   // 371
    L"ColumnPPSize",   // 372
    L"ColumnDisplayPPInterval",   // 373
    L"ColumnDisplayPPIntervalAuto",   // 374
    L"ColumnDisplayPPFromColumn",   // 375
    L"ColumnDisplayPPColumnID",   // 376
    L"DataObjectPrecisionDecimal",   // 377
    L"DataObjectPrecision",   // 378
    L"DataObjectAutomaticDecimal",   // 379
    L"ColumnUseErrorCalculations",   // 380
    L"ColumnErrorFixed",   // 381
    L"ColumnErrorConstant",   // 382
    L"ColumnErrorValue",   // 383
    L"ColumnErrorColumnID",   // 384
    L"ColumnCells",   // 385
    L"ColumnUserCreated",   // 386
    L"ColumnAutoIDSensorColumn",   // 387
    L"ColumnSensorColumn",   // 388
    L"ColumnAutoIDSensorInputColumn",   // 389
    L"ColumnSensorInputColumn",   // 390
    L"ColumnAutoIDAllowUserDelete",   // 391
    L"ColumnAllowUserDelete",   // 392
    L"ColumnAutoIDInstanceID",   // 393
    L"ColumnMatchTag",   // 394
    L"ColumnStartCollectTime",   // 395
    L"ColumnGenerateValues",   // 396
    L"ColumnGenerateType",   // 397
    L"ColumnStart",   // 398
    L"ColumnEnd",   // 399
    L"ColumnIncrement",   // 400
    L"ColumnNameStart",   // 401
    L"ColumnNumber",   // 402
    L"ColumnShowLiveReadout",   // 403
    L"ColumnForceScientific",   // 404
    L"ColumnLastDataCollectedMode",   // 405
    L"Font",   // 406
    L"Size",   // 407
    L"Justification",   // 408
    L"VerticalJustification",   // 409
    L"Styles",   // 410
    L"Family",   // 411
    L"Color",   // 412
    L"Name",   // 413
    L"Rotation",   // 414
    L"TextText",   // 415
    L"TextTaggedText",   // 416
    L"TextReadOnly",   // 417
    L"TextMakeAllTextVisible",   // 418
    L"StyleRun",   // 419
    L"Start",   // 420
    L"End",   // 421
    L"TableColumn",   // 422
    L"StartIndex",   // 423
    L"DisplayBlackAndWhite",   // 424
    L"TableEditActive",   // 425
    L"GraphPlotBaseColumnID",   // 426
    L"GraphPlotTraceIDPairs",   // 427
    L"GraphShowTraceErrorBars",   // 428
    L"GraphShowBaseErrorBars",   // 429
    L"GraphShowPointProtectors",   // 430
    L"GraphConnectLines",   // 431
    L"GraphBarGraph",   // 432
    L"GraphShowPoints",   // 433
    L"GraphInterpolate",   // 434
    L"GraphShowTangent",   // 435
    L"GraphShowCursorStatus",   // 436
    L"GraphShowCursorDelta",   // 437
    L"GraphShowLegend",   // 438
    L"GraphTitle",   // 439
    L"GraphTitleColor",   // 440
    L"GraphMajorTickStyle",   // 441
    L"GraphMajorTickColor",   // 442
    L"GraphMinorTickStyle",   // 443
    L"GraphMinorTickColor",   // 444
    L"GraphDegrees",   // 445
    L"SelectedRegion",   // 446
    L"SelectedRegionFrom",   // 447
    L"SelectedRegionTo",   // 448
    L"GraphPlotXLabel",   // 449
    L"GraphPlotYLabel",   // 450
    L"GraphPlotXAutoscale",   // 451
    L"GraphPlotYAutoscale",   // 452
    L"GraphPlotDoubleYAutoscale",   // 453
    L"GraphPlotXAutoscaleOnFirstData",   // 454
    L"GraphPlotYAutoscaleOnFirstData",   // 455
    L"GraphPlotDoubleYAutoscaleOnFirstData",   // 456
    L"GraphPlotXAutoscaleHint",   // 457
    L"GraphPlotYAutoscaleHint",   // 458
    L"GraphPlotDoubleYAutoscaleHint",   // 459
    L"GraphPlotXMin",   // 460
    L"GraphPlotXMax",   // 461
    L"GraphPlotXTicksRotatedAngle",   // 462
    L"ShowAllValuesAsMajorTicks",   // 463
    L"LogXAxis",   // 464
    L"LogYAxis",   // 465
    L"LogRightYAxis",   // 466
    L"GraphPlotYMin",   // 467
    L"GraphPlotYMax",   // 468
    L"GraphPlotDefaultXMin",   // 469
    L"GraphPlotDefaultXMax",   // 470
    L"GraphPlotDefaultYMin",   // 471
    L"GraphPlotDefaultYMax",   // 472
    L"GraphLinkedIDs",   // 473
    L"YLinkedIDs",   // 474
    L"GraphDrawRainbow",   // 475
    L"GraphPlotDoubleTraceIDs",   // 476
    L"GraphPlotDoubleYAxis",   // 477
    L"GraphPlotDoubleYLabel",   // 478
    L"GraphPlotDoubleYMin",   // 479
    L"GraphPlotDoubleYMax",   // 480
    L"BinGraphDataSource",   // 481
    L"BinGraphBinSize",   // 482
    L"BinGraphBinDivide",   // 483
    L"BinGraphStackColumns",   // 484
    L"GraphPlotCartesian",   // 485
    L"GraphPlotHistogram",   // 486
    L"GraphPlotFFT",   // 487
    L"FFTShowPeakFrequency",   // 488
    L"FFTHighPassFilter",   // 489
    L"FFTWindow",   // 490
    L"FFTBaseColumnName",   // 491
    L"GUIHelperRangeMin",   // 492
    L"GUIHelperRangeMax",   // 493
    L"GUIHelperTraceColumnID",   // 494
    L"GUIHelperBaseColumnID",   // 495
    L"GUIHelperPrecision",   // 496
    L"GUIHelperPrecisionDecimal",   // 497
    L"GUIHelperMinimized",   // 498
    L"GUIHelperUseEntireRange",   // 499
    L"CurveFitFunctionID",   // 500
    L"CurveFitColumnID",   // 501
    L"CurveFitError",   // 502
    L"CurveFitMethod",   // 503
    L"CurveFitStdDevSlope",   // 504
    L"CurveFitStdDevYIntercept",   // 505
    L"CurveFitUncertainty",   // 506
    L"ManualCurveFitIncrements",   // 507
    L"ManualCurveFitShowRMSE",   // 508
    L"FunctionModelLinear",   // 509
    L"FunctionModelType",   // 510
    L"FunctionCoefficientArray",   // 511
    L"FunctionCoefficientUncertaintyArray",   // 512
    L"FunctionFixedCoefficientArray",   // 513
    L"FunctionModelPower",   // 514
    L"FunctionModelDegree",   // 515
    L"FunctionModelInvalidDataFlags",   // 516
    L"FunctionModelString",   // 517
    L"FunctionModelParameterNames",   // 518
    L"FunctionModelTimeOffset",   // 519
    L"FunctionModelTimeOffsetValue",   // 520
    L"CalcColumnSource",   // 521
    L"FilterPipeFitterType",   // 522
    L"DataPipe",   // 523
    L"CalcExpression",   // 524
    L"FilterOutputDataSetID",   // 525
    L"PageGroup",   // 526
    L"GraphPlotHistogramBinLabel",   // 527
    L"GraphPlotHistogramCountsLabel",   // 528
    L"GraphPlotHistogramBinSize",   // 529
    L"GraphPlotHistogramBinDivide",   // 530
    L"GraphPlotHistogramStackColumns",   // 531
    L"GraphPlotHistogramBinAxisAutoscale",   // 532
    L"GraphPlotHistogramBinAxisMin",   // 533
    L"GraphPlotHistogramBinAxisMax",   // 534
    L"GraphPlotHistogramCountsAxisAutoscale",   // 535
    L"GraphPlotHistogramCountsAxisMin",   // 536
    L"GraphPlotHistogramCountsAxisMax",   // 537
    L"GraphPlotHistogramGraphDataSource",   // 538
    L"UndoSelectedObjects",   // 539
    L"?xml version=\"1.0\" encoding=\"UTF-8\"?",   // 540
};

// Built with the table; names are unique, so this answers as a search in code
// order would.
std::unordered_map<std::wstring, int>& TagCodes()
{
    // Local to the function so that it is constructed on first use, whatever the order in which
    // the program's other globals are set up. InitTagTypes fills it; until then lookups find
    // nothing.
    static std::unordered_map<std::wstring, int> codes;
    return codes;
}

// Readers with more characters than this show a progress window.
constexpr uint32_t kProgressWindowThreshold = 50000;

// Contents up to this length are copied out of the reader's buffer, which
// keeps its room; longer ones take the buffer with them.
constexpr size_t kKeptContentCapacity = size_t(1) << 16;

// Characters taken from the stream at once while a content is read by lines.
constexpr size_t kChunkLength = 1024;

// Guards the indexing of gTagNames, since special results such as kTagUnknown are not entries of
// the table.
bool IsTableCode(int tag) { return tag >= 0 && tag < kNumTagTypes; }

// Each tag goes to the stream in a single write; line ends
// do not flush, the stream's owner completes it when closing.
void WriteIndented(std::wostream* stream, int level, const wchar_t* open, int tag, bool lineEnd)
{
    // Keeps its room from call to call, so writing many tags does not allocate each time; it must
    // be cleared first because it still holds the previous tag.
    static thread_local std::wstring line;
    line.clear();
    // Two spaces per level: level 3 gives six spaces, while zero or a negative level gives none.
    for (int i = 1; i <= level; ++i)
        line += L"  ";
    line += open;
    line += gTagNames[tag];
    line += L'>';
    if (lineEnd)
        line += L'\n';
    // Unformatted output, so a field width or fill set on the stream cannot pad the tag.
    stream->write(line.data(), std::streamsize(line.size()));
}
}

// Names are copied before the map is built because the map takes its keys from gTagNames. Clearing
// the map first lets a repeated call end in the same state.
void InitTagTypes()
{
    TagCodes().clear();
    for (int i = 0; i < kNumTagTypes; ++i)
        gTagNames[i] = kTagNameTexts[i];
    // An empty name would be written as "<>" and would also make FindTagCode return a real code
    // for a tag without a name.
    for (int i = 0; i < kNumTagTypes; ++i)
        OSAssert(!gTagNames[i].empty(), "GFileIO", "InitTagTypes", __LINE__);
    // Room for twice the number of names is set aside so that the map does not rehash while it is
    // filled.
    TagCodes().reserve(kNumTagTypes * 2);
    // emplace leaves an existing key alone, so if a name were ever repeated the lowest code would
    // be kept.
    for (int i = 0; i < kNumTagTypes; ++i)
        TagCodes().emplace(gTagNames[i], i);
}

// The match is exact: "Page" gives 162, whereas "page", "Page " or a name followed by attributes
// gives kTagUnknown.
int FindTagCode(const cppstring& name)
{
    const auto& codes = TagCodes();
    auto found = codes.find(name);
    return found == codes.end() ? kTagUnknown : found->second;
}

// Gives the bare tag, such as "<Page>" for 162, without indentation or line end and without
// touching the nesting level.
cppstring MakeStartTagText(int tag)
{
    OSAssert(IsTableCode(tag), "GFileIO", "MakeStartTagText", __LINE__);
    return L"<" + gTagNames[tag] + L">";
}

// The counterpart of MakeStartTagText, giving "</Page>" for 162; the nesting level is left alone
// here too.
cppstring MakeEndTagText(int tag)
{
    OSAssert(IsTableCode(tag), "GFileIO", "MakeEndTagText", __LINE__);
    return L"</" + gTagNames[tag] + L">";
}

// With newline set, the tag stands on its own line and what follows is indented one level deeper;
// without it, the content is expected right after the ">". The matching WriteEndTag must get the
// same flag, or the nesting level drifts for the rest of the document.
void WriteStartTag(std::wostream* stream, int tag, bool newline)
{
    OSAssert(stream != nullptr, "GFileIO", "WriteStartTag", __LINE__);
    OSAssert(IsTableCode(tag), "GFileIO", "WriteStartTag", __LINE__);
    WriteIndented(stream, gTagNestingLevel, L"<", tag, newline);
    // Raised only after the tag is written, so that the tag itself stands at the outer level and
    // its children one level further in.
    if (newline)
        ++gTagNestingLevel;
}

// The flag tells how the start tag was written, not whether a line end follows: an end tag always
// finishes its line. Without newline the tag follows its content on the same line, so it gets no
// indentation.
void WriteEndTag(std::wostream* stream, int tag, bool newline)
{
    OSAssert(stream != nullptr, "GFileIO", "WriteEndTag", __LINE__);
    OSAssert(IsTableCode(tag), "GFileIO", "WriteEndTag", __LINE__);
    int level = 0;
    if (newline)
    {
        // Lowered before writing so that the end tag lines up with its start tag. A start tag
        // written at level 1 raises the level to 2; here it returns to 1 and both tags get two
        // spaces.
        --gTagNestingLevel;
        level = gTagNestingLevel;
    }
    WriteIndented(stream, level, L"</", tag, true);
}

// Goes through WriteColor, so the text has the form that colors have when written straight to a
// stream, and ColorFromText reads it back with the matching ReadColor.
cppstring ColorToText(GColor color)
{
    std::wostringstream text;
    WriteColor(text, color);
    return text.str();
}

// Returns whatever ReadColor leaves in a default GColor; the state of the temporary stream is not
// passed on, so a caller that must tell an unreadable text from a color has to check the text
// itself.
GColor ColorFromText(const cppstring& text)
{
    std::wistringstream stream(text);
    GColor color;
    ReadColor(stream, color);
    return color;
}

// --- The reader -------------------------------------------------------------

GFileIO::GFileIO(std::wistream* stream, uint32_t length, const cppstring& fileName) : fStream(stream)
{
    // The writers use this same count, so a reader must not be constructed between a start tag and
    // its end tag while a document is being written.
    gTagNestingLevel = 0;
    // A length of exactly 50000 opens no window, 50001 does. fTotalLength is set only here, which
    // is why UpdateProgress may be called only when there is a monitor.
    if (length > kProgressWindowThreshold)
    {
        fMonitor = new GProgressMonitor(false);
        fTotalLength = length;
        fMonitor->Title =
            ReplaceAll(GetStringByKey(L"IDSX_FILE_OPEN"), GetStringByKey(L"IDSX_FILE_OPEN_SUB"), fileName);
        fMonitor->Show();
        // The scale is in characters, the unit of fCharsRead, which UpdateProgress later sets as
        // the value.
        fMonitor->Maximum = length;
        OSUpdateMaxValue(fMonitor);
        OSUpdateMonitor(fMonitor);
    }
}

GFileIO::~GFileIO()
{
    // Null for short documents, which delete accepts.
    delete fMonitor;
    // The stream passed to the constructor stays with the caller unless fOwnsStream has been set.
    if (fOwnsStream)
        delete fStream;
}

// One character from the stream's buffer; a failed take sets the stream's
// end-of-file and fail states as a get() would.
// A stream in its bad state (damaged compressed data, a read error) is a
// damaged stream, not one that ended.
inline bool GFileIO::Take(wchar_t& c)
{
    // Characters taken ahead come before those still in the stream's buffer, so the chunk must be
    // used up first. The stream's state is not consulted here, because these characters were read
    // before any later failure.
    if (fChunkPos < fChunkEnd)
    {
        c = fChunk[fChunkPos++];
        ++fCharsRead;
        return true;
    }
    // A stream that has ended or failed yields nothing more, as with get(). A bad state set
    // elsewhere, by FillChunk or by the look ahead in GetNextTag, is turned into a read error at
    // this point.
    if (fStream->rdstate() != std::ios_base::goodbit)
    {
        if (fStream->bad())
            NoteStreamFailure();
        return false;
    }
    std::wstreambuf* buffer = fStream->rdbuf();
    if (buffer == nullptr)
    {
        fStream->setstate(std::ios_base::badbit);
        NoteStreamFailure();
        return false;
    }
    std::wstreambuf::int_type ch;
    // An istream turns an exception from its buffer into its bad state. Reading from the buffer
    // directly bypasses that, so it is done by hand here.
    try
    {
        ch = buffer->sbumpc();
    }
    catch (...)
    {
        fStream->setstate(std::ios_base::badbit);
        NoteStreamFailure();
        return false;
    }
    if (std::wstreambuf::traits_type::eq_int_type(ch, std::wstreambuf::traits_type::eof()))
    {
        // Both bits are set because NoteContentEnd and FlushTag ask for eof(), while the state
        // test above then stops further reads.
        fStream->setstate(std::ios_base::eofbit | std::ios_base::failbit);
        // A buffer can report the end while its stream has been marked bad; that counts as damage
        // rather than as a normal end.
        if (fStream->bad())
            NoteStreamFailure();
        return false;
    }
    c = std::wstreambuf::traits_type::to_char_type(ch);
    // Counts a character when it is consumed, not when it is taken ahead into the chunk.
    ++fCharsRead;
    return true;
}

// Records that the stream itself broke, apart from fReadError, which is also set for names,
// contents or lines beyond their limits. ReadToEndOfStream reports only this first kind.
void GFileIO::NoteStreamFailure()
{
    if (fStreamFailed)
        return;
    fStreamFailed = true;
    SetReadError();
}

// The first error wins, so the recorded tag name is where the damage was met and not where a later
// call noticed it. Once set, GetNextTag returns kTagEndOfStream, GetTagContent an empty string and
// GetNextContentLine null, so callers' loops come to their normal end.
void GFileIO::SetReadError()
{
    if (fReadError)
        return;
    fReadError = true;
    fReadErrorTagName = fCurrentTagName;
    // The name is cut to 80 characters since in a damaged stream it may have grown up to
    // fMaxNameLength.
    Trace(L"Damaged document stream: reading ends in tag <" + fCurrentTagName.substr(0, 80) + L">", "GFileIO",
          "SetReadError", __LINE__);
}

// Leaves the text between "<" and ">" in fCurrentTagName, which the content calls need to
// recognise the end tag. "<Page>" gives 162, "</Page>" gives kTagEndTag with the name "/Page", and
// a name outside the table gives kTagUnknown. A stream that ends before a "<" gives
// kTagEndOfStream.
int GFileIO::GetNextTag()
{
    OSAssert(fStream != nullptr, "GFileIO", "GetNextTag", __LINE__);
    if (fReadError)
        return kTagEndOfStream;

    // Pass over everything up to a "<" that does not open a declaration.
    wchar_t c = 0;
    for (;;)
    {
        if (!Take(c))
            return kTagEndOfStream;
        if (c != L'<')
            continue;
        // Looks at the character after "<" without consuming it, since it is the first of the
        // name. It may be in the chunk or still in the stream's buffer, so the chunk is asked
        // first.
        std::wstreambuf* buffer = fStream->rdbuf();
        std::wstreambuf::int_type next = std::wstreambuf::traits_type::eof();
        try
        {
            if (fChunkPos < fChunkEnd)
                next = std::wstreambuf::traits_type::to_int_type(fChunk[fChunkPos]);
            else if (buffer != nullptr)
                next = buffer->sgetc();
        }
        catch (...)
        {
            // Here next is still the end value, so the loop is left; the Take for the name then
            // meets the bad state and records the damage.
            fStream->setstate(std::ios_base::badbit);
        }
        // After "<?" the scan simply goes on, and the rest of the declaration is dropped like any
        // other text between tags.
        if (next != std::wstreambuf::int_type(L'?'))
            break;
    }

    // The state of the line reader belongs to one content. If it were kept, GetNextContentLine
    // would report the new content as ended at once or deliver leftover characters of the previous
    // one.
    fCurrentTagName.clear();
    fContentLinesEnded = false;
    fLiteral.clear();
    fLiteralPos = 0;
    for (;;)
    {
        // A name cut off by a plain end of the stream is an unknown tag, which FlushTag tells
        // apart by eof(); one cut off by damage ends the reading.
        if (!Take(c))
            return fReadError ? kTagEndOfStream : kTagUnknown;
        if (c == L'>')
            break;
        // A name of exactly fMaxNameLength characters is accepted when ">" comes next. One more
        // character is taken as damage, which keeps a missing ">" from pulling the rest of the
        // document into the name.
        if (fCurrentTagName.size() >= fMaxNameLength)
        {
            SetReadError();
            return kTagEndOfStream;
        }
        fCurrentTagName.push_back(c);
    }

    if (!fCurrentTagName.empty() && fCurrentTagName[0] == L'/')
        return kTagEndTag;
    return FindTagCode(fCurrentTagName);
}

// The first call always shows the window's state; later ones do so only after more than a tenth of
// the document has passed. With a length of 60000, that means more than 6000 characters since the
// last update. Callers check fMonitor before calling.
void GFileIO::UpdateProgress()
{
    if (fUpdated && fCharsRead - fCharsAtLastUpdate <= fTotalLength / 10)
        return;
    // Held at the largest 32-bit value, since a plain conversion would wrap a larger count round
    // to a small one.
    fMonitor->SetValue(fCharsRead > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(fCharsRead));
    fMonitor->Message = ReplaceAll(GetStringByKey(L"IDSX_FILE_OPEN_SUBSTRING"),
                                   GetStringByKey(L"IDSX_FILE_OPEN_SUBSTRING_SUB"), fCurrentTagName);
    OSUpdateMonitor(fMonitor);
    fCharsAtLastUpdate = fCharsRead;
    fUpdated = true;
}

// The argument is not used: the content runs up to the end tag named in fCurrentTagName, so
// GetNextTag must come first. Other tags inside are returned as text: for
// "<Page>a<ID>5</ID></Page>" the result is "a<ID>5</ID>". The first end tag of that name closes
// the content, whatever was opened inside. If the stream simply ends, what was collected so far is
// returned; on damage the result is empty.
cppstring GFileIO::GetTagContent(int)
{
    OSAssert(fStream != nullptr, "GFileIO", "GetTagContent", __LINE__);
    if (fReadError)
        return cppstring();

    // Collected in a buffer that keeps its room from tag to tag.
    cppstring& result = fContent;
    result.clear();
    cppstring& endName = fEndName;
    wchar_t c = 0;
    while (Take(c))
    {
        if (c != L'<')
        {
            // The content may reach exactly fMaxContentLength characters; the next one is damage.
            if (result.size() >= fMaxContentLength)
                return DamagedContent();
            result.push_back(c);
        }
        else if (!Take(c))
        {
            // The stream ended right after a "<", which can then belong to no tag and is kept as
            // content.
            result.push_back(L'<');
            break;
        }
        else if (c == L'/')
        {
            endName.clear();
            // The loop also stops when the stream ends. A name not longer than the current one is
            // not held against the limit yet, because it may be the closing tag, which adds
            // nothing to the content.
            while (Take(c) && c != L'>')
            {
                // A name longer than the current one is content, and counts.
                if (endName.size() >= fCurrentTagName.size() &&
                    result.size() + endName.size() + 3 > fMaxContentLength)
                    return DamagedContent();
                endName.push_back(c);
            }
            if (endName == fCurrentTagName)
                break;
            // The 3 stands for "</" and ">", which are put back around the name: 10 characters of
            // content and a name of 4 make 17.
            if (result.size() + endName.size() + 3 > fMaxContentLength)
                return DamagedContent();
            result += L"</";
            result += endName;
            result += L'>';
        }
        else
        {
            // A nested start tag is kept as it stands.
            if (result.size() + 2 > fMaxContentLength)
                return DamagedContent();
            // Only the first character after "<" is added here; the remainder of the tag arrives
            // as plain characters in later rounds.
            result.push_back(L'<');
            result.push_back(c);
        }
        if (fMonitor != nullptr)
            UpdateProgress();
    }

    NoteContentEnd();
    // The loop ends the same way for a closing tag, a finished stream and a failed one, so damage
    // has to be asked for here, before partial content could be returned.
    if (fReadError)
        return DamagedContent();
    // A long content takes the buffer with it rather than being copied.
    cppstring content;
    // Up to 65536 characters are copied and fContent keeps its room for the next tag. From 65537
    // the buffer is handed over, so one huge content does not keep its memory in the reader.
    if (result.size() > kKeptContentCapacity)
        content.swap(result);
    else
        content = result;
    return content;
}

// For contents that must be text without inner elements. A "</" in the result means that another
// tag's end lies inside, as when the proper end tag is missing, so the document is marked damaged
// and nothing is returned. A "<" on its own is accepted.
cppstring GFileIO::GetRawTextContent(int tag)
{
    cppstring content = GetTagContent(tag);
    if (content.find(L"</") == cppstring::npos)
        return content;
    MarkReadError(fCurrentTagName);
    return cppstring();
}

// Counts the contents that were finished by the end of the stream. The first gets no message and
// the second is logged; testing for exactly 2 keeps later ones from repeating the line.
void GFileIO::NoteContentEnd()
{
    if (!fStream->eof())
        return;
    ++fEndOfStreamCount;
    if (fEndOfStreamCount == 2 && IsLogFileOpen())
        WriteToLogFile(L"Unexpected eof in GFileIO::GetTagContent", "GFileIO", "GetTagContent", __LINE__);
}

// Characters are taken as GetTagContent takes them; what it would append to
// the content (a plain character, or a tag-like piece that is content) is
// cut into lines instead.  A piece of more than one character waits in
// fLiteral, whose characters are content whatever they are.
GFileIO::ContentPiece GFileIO::TakeContentPiece(wchar_t& c)
{
    // Further reading would run into the tags after this content, so the end is reported until
    // GetNextTag clears the flag.
    if (fContentLinesEnded)
        return kPieceEnd;
    if (!Take(c))
        return EndOfContent();
    if (c != L'<')
        return kPieceCharacter;
    // The lone "<" is still content, so it is returned as a literal although the end is already
    // noted; the next call then returns kPieceEnd.
    if (!Take(c))
    {
        fLiteral.push_back(L'<');
        EndOfContent();
        return kPieceLiteral;
    }
    if (c != L'/')
    {
        // A nested start tag is content as it stands.
        fLiteral.push_back(L'<');
        fLiteral.push_back(c);
        return kPieceLiteral;
    }
    // The name goes straight into fLiteral, after "</".
    fLiteral.assign(L"</");
    // Tells a name finished by ">" from one cut off by the end of the stream.
    bool closed = false;
    while (Take(c))
    {
        if (c == L'>')
        {
            closed = true;
            break;
        }
        // A name longer than the current one is content, and counts.
        if (fLiteral.size() - 2 >= fCurrentTagName.size() && fLiteral.size() >= fMaxLineLength)
        {
            // The name is already as long as the current one, so with another character it cannot
            // close the content, and with "</" it has filled the length allowed for a line.
            SetReadError();
            return EndOfContent();
        }
        fLiteral.push_back(c);
    }
    // Position 2 skips the "</": in a content of ColumnCells, fLiteral holds "</ColumnCells" here
    // and matches. It is cleared so that the closing tag is not delivered as text.
    if (fLiteral.compare(2, cppstring::npos, fCurrentTagName) == 0)
    {
        fLiteral.clear();
        return EndOfContent();
    }
    // The ">" is added even when the stream ended inside the name, which gives the same text as
    // GetTagContent.
    fLiteral.push_back(L'>');
    if (!closed)
        EndOfContent();
    // An unfinished piece is still delivered after a plain end of the stream, but is dropped after
    // damage.
    return fReadError ? kPieceEnd : kPieceLiteral;
}

// The flag lets this take effect once per content, so NoteContentEnd counts a content a single
// time. The chunk goes back so that the stream stands right after the end tag. Returning kPieceEnd
// lets callers end with one statement.
GFileIO::ContentPiece GFileIO::EndOfContent()
{
    if (!fContentLinesEnded)
    {
        fContentLinesEnded = true;
        ReturnChunk();
        NoteContentEnd();
    }
    return kPieceEnd;
}

// Takes at once the characters the stream's buffer holds ready (never more,
// so that they can be given back), for the lines to be cut from them.
void GFileIO::FillChunk()
{
    // Whatever the chunk still held would be lost here, so it may be called only when the chunk is
    // used up, as GetNextContentLine checks.
    fChunkPos = fChunkEnd = 0;
    std::wstreambuf* buffer = fStream->rdbuf();
    if (fStream->rdstate() != std::ios_base::goodbit || buffer == nullptr)
        return;
    try
    {
        // sgetc consumes nothing but makes an empty buffer refill, so that in_avail afterwards
        // tells how much is ready. At the end the chunk stays empty and the stream's state is left
        // for Take to set.
        if (std::wstreambuf::traits_type::eq_int_type(buffer->sgetc(), std::wstreambuf::traits_type::eof()))
            return;
        const std::streamsize ready = buffer->in_avail();
        if (ready <= 0)
            return;
        if (fChunk.size() < kChunkLength)
            fChunk.resize(kChunkLength);
        // With 300 characters ready, 300 are taken; with 5000 ready, 1024. Asking for more than is
        // ready would make the buffer refill, and the earlier characters could then no longer be
        // put back.
        const std::streamsize wanted = ready < std::streamsize(kChunkLength) ? ready : std::streamsize(kChunkLength);
        fChunkEnd = size_t(buffer->sgetn(&fChunk[0], wanted));
    }
    catch (...)
    {
        fChunkPos = fChunkEnd = 0;
        // Only the state is set; the Take that follows finds it and records the read error.
        fStream->setstate(std::ios_base::badbit);
    }
}

// What was taken ahead goes back into the stream's buffer, where it came
// from; what cannot go back stays for Take.
void GFileIO::ReturnChunk()
{
    std::wstreambuf* buffer = fStream->rdbuf();
    if (buffer == nullptr)
        return;
    // Works from the last character backwards, since putting back undoes the latest read first. If
    // "ef" is unused in a chunk "abcdef", "f" goes back and then "e". fCharsRead needs no
    // correction because unused characters were not counted.
    while (fChunkEnd > fChunkPos)
    {
        const wchar_t c = fChunk[fChunkEnd - 1];
        // What stays in the chunk comes before what was already put back, so Take, which empties
        // the chunk first, still delivers the characters in order.
        if (std::wstreambuf::traits_type::eq_int_type(buffer->sputbackc(c), std::wstreambuf::traits_type::eof()))
            return;
        --fChunkEnd;
    }
    fChunkPos = fChunkEnd = 0;
}

// Cuts the content into lines without holding it whole. The pointer is to fLine and is valid until
// the next call; null means the end or damage. Both "\r" and "\n" end a line and empty lines are
// skipped, so "1\r\n2\n\n3" gives "1", "2" and "3", the last without needing a line end.
const cppstring* GFileIO::GetNextContentLine()
{
    OSAssert(fStream != nullptr, "GFileIO", "GetNextContentLine", __LINE__);
    cppstring& line = fLine;
    // Gives back the memory of an unusually long line; clear() alone would keep it.
    if (line.capacity() > kKeptContentCapacity)
        cppstring().swap(line);
    line.clear();
    while (!fReadError)
    {
        wchar_t c = 0;
        // Characters of a literal are not examined for tags again, but a line end among them still
        // cuts the line.
        if (fLiteralPos < fLiteral.size())
            c = fLiteral[fLiteralPos++];
        else
        {
            // The literal is used up at this point. It must be empty before TakeContentPiece runs,
            // because some of its paths append to it.
            fLiteral.clear();
            fLiteralPos = 0;
            // Plain text up to a line end or a "<", straight from the chunk.
            if (fChunkPos == fChunkEnd && !fContentLinesEnded)
                FillChunk();
            // A "<" is left to TakeContentPiece, as it may open the closing tag. An empty chunk
            // goes there too, so that Take can meet the end or the failure of the stream.
            if (!fContentLinesEnded && fChunkPos < fChunkEnd && fChunk[fChunkPos] != L'<')
            {
                const wchar_t* chunk = fChunk.data();
                size_t end = fChunkPos;
                while (end < fChunkEnd && chunk[end] != L'<' && chunk[end] != L'\n' && chunk[end] != L'\r')
                    ++end;
                const size_t count = end - fChunkPos;
                if (line.size() + count > fMaxLineLength)
                {
                    SetReadError();
                    break;
                }
                line.append(chunk + fChunkPos, count);
                // This path bypasses Take and has to count the characters itself.
                fCharsRead += count;
                fChunkPos = end;
                // The line is not finished: either the chunk ran out and is filled again, or a "<"
                // must be looked at first. The text so far stays in line.
                if (end == fChunkEnd || chunk[end] == L'<')
                    continue;
                // Steps over the line end, which is consumed and counted but is not part of the
                // line.
                ++fChunkPos;
                ++fCharsRead;
                if (line.empty())
                    continue;
                if (fMonitor != nullptr)
                    UpdateProgress();
                return &line;
            }
            const ContentPiece piece = TakeContentPiece(c);
            if (piece == kPieceEnd)
                break;
            // The piece now waits in fLiteral, and the next rounds take it from there character by
            // character.
            if (piece == kPieceLiteral)
                continue;
        }
        if (c == L'\n' || c == L'\r')
        {
            if (line.empty())
                continue;
            if (fMonitor != nullptr)
                UpdateProgress();
            return &line;
        }
        // The same limit as for the plain text above, here for characters that come one at a time:
        // exactly fMaxLineLength is accepted.
        if (line.size() >= fMaxLineLength)
        {
            SetReadError();
            break;
        }
        line.push_back(c);
    }
    // A partial line is not returned after damage, and its memory is released because it may have
    // grown up to the limit.
    if (fReadError)
    {
        cppstring().swap(line);
        cppstring().swap(fLiteral);
        fLiteralPos = 0;
        return nullptr;
    }
    // The content has ended, so text still collected is its last line. The next call finds nothing
    // more and returns null.
    return line.empty() ? nullptr : &line;
}

// Like SetReadError, but records a tag name given by the caller instead of the current one. An
// earlier error is kept here as well.
void GFileIO::MarkReadError(const cppstring& tagName)
{
    if (fReadError)
        return;
    fReadError = true;
    fReadErrorTagName = tagName;
    Trace(L"Damaged document stream: reading ends in tag <" + tagName.substr(0, 80) + L">", "GFileIO",
          "MarkReadError", __LINE__);
}

// Lets GetTagContent record the error, drop the partial content and return in one statement. The
// swap frees the buffer, which may have grown up to fMaxContentLength.
cppstring GFileIO::DamagedContent()
{
    SetReadError();
    cppstring().swap(fContent);
    return cppstring();
}

// Passes over a tag that the caller does not handle. The first unknown name is remembered in
// fUnknownTagName, with "?" standing for an empty name, since an empty fUnknownTagName means that
// none has been met.
void GFileIO::FlushTag(int tag)
{
    // A tag cut off by the end of the stream is a short stream, not a tag
    // of its own.
    if (tag == kTagUnknown && fUnknownTagName.empty() && !fStream->eof() && !fReadError)
        fUnknownTagName = fCurrentTagName.empty() ? cppstring(L"?") : fCurrentTagName;
    // Needed even though only the trace uses the text: reading it moves the stream past the end
    // tag. Otherwise the next GetNextTag would return the tags inside the ignored one.
    const cppstring content = GetTagContent(tag);
    if (tag != kTagEndOfStream)
        Trace(L"Ignoring tag " + ConvertLongToString(tag) + L" <" + fCurrentTagName + L"> contents: " + content,
              "GFileIO", "FlushTag", __LINE__);
}

// Reads what is left so that damage behind the last tag is met as well. The result is false only
// when the stream itself failed, now or earlier; an error from a length limit neither stops this
// loop nor changes the result.
bool GFileIO::ReadToEndOfStream()
{
    OSAssert(fStream != nullptr, "GFileIO", "ReadToEndOfStream", __LINE__);
    wchar_t c = 0;
    while (Take(c))
    {
    }
    return !fStreamFailed;
}

void GFileIO::SetStreamEncodingFromText(const cppstring& text)
{
    // Only a GTLXStream has this setting; for another kind of stream the call does nothing.
    GTLXStream* stream = dynamic_cast<GTLXStream*>(fStream);
    if (stream == nullptr)
        return;
    // The markers are tried in this order, so a text holding both gives 1, and one holding neither
    // goes back to 0.
    if (text.find(GetStringByKey(L"IDSX_UNICODE_FILE_ENCODING")) != cppstring::npos)
        stream->fBuffer.encoding = 1;
    else if (text.find(GetStringByKey(L"IDSX_NARROW_FILE_ENCODING")) != cppstring::npos)
        stream->fBuffer.encoding = 2;
    else
        stream->fBuffer.encoding = 0;
}

// Keeps the tag, its content and the end tag on one line and leaves the nesting level alone: at
// level 1 a Visible tag gives "  <Visible>1</Visible>" and a line end. The content is written as
// it stands, so it must not contain its own end tag, where GetTagContent would stop.
void WriteValueTag(std::wostream* stream, int tag, const cppstring& content)
{
    WriteStartTag(stream, tag, false);
    *stream << content;
    WriteEndTag(stream, tag, false);
}

// Flags are stored as the digits 1 and 0, not as words.
void WriteFlagTag(std::wostream* stream, int tag, bool flag) { WriteValueTag(stream, tag, flag ? L"1" : L"0"); }
