// The tagged document stream: the table of tag names, the writer of start and
// end tags, and the reader that hands tags one by one to the stored objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"

class GProgressMonitor;

// Number of names in the tag table (codes 0 to 540).
constexpr int kNumTagTypes = 541;

// Codes the reader answers besides the table codes.
enum
{
    kTagEndTag = -1,        // an end tag, whatever its name
    kTagUnknown = -2,       // a start tag not in the table, or cut off by the end
    kTagEndOfStream = -3    // no further tag (also after a damaged stream)
};

// The table codes, named after their tags.
enum GTagCode
{
    kTagStop = 0,
    kTagFileCoherence = 1,
    kTagNULLObject = 2,
    kTagComment = 3,
    kTagApplicationBrain = 4,
    kTagDocument = 5,
    kTagMBLBrain = 6,
    kTagDataWorld = 7,
    kTagMainWindow = 8,
    kTagMathEngine = 9,
    kTagMBLCollectConfig = 10,
    kTagMBLChannel = 11,
    kTagMBLChannelSpecID = 12,
    kTagMBLChannelNumber = 13,
    kTagMBLChannelIndex = 14,
    kTagMBLChannelType = 15,
    kTagMBLChannelSensorIDName = 16,
    kTagMBLChannelSensorAutoID = 17,
    kTagMBLChannelCalibrationStorage = 18,
    kTagMBLChannelReverse = 19,
    kTagMBLChannelOffset = 20,
    kTagMBLChannelResetOnCollect = 21,
    kTagMBLChannelX4Mode = 22,
    kTagMBLChannelTrigger = 23,
    kTagMBLChannelMatch0 = 24,
    kTagMBLChannelMatch1 = 25,
    kTagMBLChannelMatch2 = 26,
    kTagMBLChannelMatch3 = 27,
    kTagMBLChannelMatch4 = 28,
    kTagMBLChannelMatch5 = 29,
    kTagMBLChannelMatch6 = 30,
    kTagMBLChannelMatch7 = 31,
    kTagMBLChannelMatch8 = 32,
    kTagMBLChannelMatch9 = 33,
    kTagMBLChannelZeroDefault = 34,
    kTagMBLSensorSourceID = 35,
    kTagMBLSensorPhotogateUnitsMeters = 36,
    kTagMBLSensorPhotogateUnits = 37,
    kTagMBLSensorConversionIndex = 38,
    kTagMBLSensorOceanOpticsWavelength = 39,
    kTagMBLSensorOceanOpticsWavelengthEnd = 40,
    kTagMBLCalibration = 41,
    kTagMBLCalibrationUnits = 42,
    kTagMBLCalibrationPrettyUnits = 43,
    kTagMBLCalibrationIDName = 44,
    kTagMBLCalibrationUserName = 45,
    kTagMBLCalibrationEquationType = 46,
    kTagMBLCalibrationIDValue = 47,
    kTagMBLCalibrationInterfaceOp = 48,
    kTagMBLCalibrationCoefficients = 49,
    kTagMBLCalibrationYMin = 50,
    kTagMBLCalibrationYMax = 51,
    kTagMBLCalibrationNumPlaces = 52,
    kTagMBLCalibrationDDSIndex = 53,
    kTagMBLCalibrationRangeDesc = 54,
    kTagMBLCalibrationColumnName = 55,
    kTagMBLCalibrationShortColumnName = 56,
    kTagMBLCalibrationExperimentType = 57,
    kTagMBLCalibrationTrace = 58,
    kTagMBLCalcColumnCalibration = 59,
    kTagMBLCalcColumnName = 60,
    kTagMBLCalcColumnShortName = 61,
    kTagMBLCalcColumnUnits = 62,
    kTagMBLCalcColumnEquation = 63,
    kTagMBLCalcColumnYMin = 64,
    kTagMBLCalcColumnYMax = 65,
    kTagMBLCalcColumnTrace = 66,
    kTagMBLCalcColumnDecimalPlaces = 67,
    kTagMBLCollection = 68,
    kTagMBLCollectionUserCollectMode = 69,
    kTagMBLCollectionDropCounterMode = 70,
    kTagMBLCollectionTimeUnit = 71,
    kTagMBLCollectionSampleAtZero = 72,
    kTagMBLCollectionRepeat = 73,
    kTagMBLCollectionEnhancedTiming = 74,
    kTagMBLFastStart = 75,
    kTagMBLCollectionDeltaT = 76,
    kTagMBLCollectionNumSamples = 77,
    kTagMBLCollectionMaxDuration = 78,
    kTagMBLCollectionOversampling = 79,
    kTagMBLCollectionNumEWEColumns = 80,
    kTagMBLCollectionEWEColumnHeaders = 81,
    kTagMBLCollectionSelectedEventTime = 82,
    kTagMBLCollectionSelectedEventName = 83,
    kTagMBLCollectionSelectedEventShortName = 84,
    kTagMBLCollectionSelectedEventUnits = 85,
    kTagMBLCollectionEndDigitalAfterNum = 86,
    kTagMBLCollectionNumDigitalEvents = 87,
    kTagMBLCollectionTriggerEnabled = 88,
    kTagMBLTrigger = 89,
    kTagMBLTriggerType = 90,
    kTagMBLTriggerValue = 91,
    kTagMBLTriggerUseConstant = 92,
    kTagMBLTriggerConstant = 93,
    kTagMBLTriggerPreTriggerData = 94,
    kTagMBLTriggerChannelNumber = 95,
    kTagMBLTriggerChannelIndex = 96,
    kTagMBLTriggerUnits = 97,
    kTagMBLAnalogOutWaveForm = 98,
    kTagMBLAnalogOutFrequency = 99,
    kTagMBLAnalogOutAmplitude = 100,
    kTagMBLAnalogOutCreateConstant = 101,
    kTagMBLOceanOpticsDSF = 102,
    kTagMBLOceanOpticsBoxcar = 103,
    kTagMBLOceanOpticsAverage = 104,
    kTagMBLOceanOpticsWavelengthRangeMin = 105,
    kTagMBLOceanOpticsWavelengthRangeMax = 106,
    kTagMBLGoogleMapsMarkerOptions = 107,
    kTagMBLGoogleMapsValueColumn = 108,
    kTagMBLGoogleMapsOpenAnnotations = 109,
    kTagMBLSerialNumber = 110,
    kTagMBLRadiationInterval = 111,
    kTagMBLRadiationIntervalTimeUnit = 112,
    kTagMBLStoreLatestMax = 113,
    kTagMBLEWEAverageData = 114,
    kTagMBLSEAverageData = 115,
    kTagMBLContinuous = 116,
    kTagMBLPhotogateDistance = 117,
    kTagMBLPhotogateDistanceIndex = 118,
    kTagMBLPhotogateDistanceUnits = 119,
    kTagMBLPRXSource = 120,
    kTagMBLPRXSourceEnabled = 121,
    kTagMBLPRXSourceChannel = 122,
    kTagMBLPRXSourceChannelIndex = 123,
    kTagMBLPRXSourceID = 124,
    kTagMBLPRXSourceAbove = 125,
    kTagMBLPRXSourceValue = 126,
    kTagMBLPRXSourceUseConstant = 127,
    kTagMBLPRXSourceConstantName = 128,
    kTagMBLPRXSourceLineIndex = 129,
    kTagMBLPRXMBLSourceID = 130,
    kTagMBLColumnHeader = 131,
    kTagMBLColumnHeaderName = 132,
    kTagMBLColumnHeaderShortName = 133,
    kTagMBLColumnHeaderUnits = 134,
    kTagMBLTessoraSource = 135,
    kTagMBLWendleSource = 136,
    kTagMBLUSBDirectTempSource = 137,
    kTagMBLPellquinSource = 138,
    kTagMBLOhausScoutProSource = 139,
    kTagMBLOceanOpticsSource = 140,
    kTagMBLGPSGarminSource = 141,
    kTagMBLQuistrelSource = 142,
    kTagMBLTrivoxSource = 143,
    kTagMBLBrevantaSource = 144,
    kTagMBLPortRef = 145,
    kTagMBLTessora_EnhancedTiming = 146,
    kTagDataSet = 147,
    kTagDataColumn = 148,
    kTagFunctionModel = 149,
    kTagDataSourceServer = 150,
    kTagCalcColumnSource2 = 151,
    kTagCalcOutColumnID = 152,
    kTagBulkSourceInIDs = 153,
    kTagBulkSourceOutIDs = 154,
    kTagBulkSourceOutDataSetID = 155,
    kTagHistogramSource = 156,
    kTagFFTSource = 157,
    kTagCalcWantNANs = 158,
    kTagCalcEquation = 159,
    kTagMorvaneCalcEquation = 160,
    kTagZQCalcEquationDependentStores = 161,
    kTagPage = 162,
    kTagVersion = 163,
    kTagApplicationBuildDateTime = 164,
    kTagCopyright = 165,
    kTagFileName = 166,
    kTagFileIDString = 167,
    kTagCreatorOS = 168,
    kTagCreatorApp = 169,
    kTagAbsoluteVersion = 170,
    kTagRadians = 171,
    kTagNumSmoothingPoints = 172,
    kTagNumDerivativePoints = 173,
    kTagShowZeroOnToolbar = 174,
    kTagShowGraphMatchOnToolbar = 175,
    kTagGraphMatchUseConstant = 176,
    kTagGraphMatchUseLinear = 177,
    kTagGraphMatchUseQuadratic = 178,
    kTagGraphMatchNumSections = 179,
    kTagStationery = 180,
    kTagCreationDateTime = 181,
    kTagModifiedDateTime = 182,
    kTagPageBounds = 183,
    kTagScreenResolution = 184,
    kTagCurrentPageIndex = 185,
    kTagMathType = 186,
    kTagAllowOptionsDialogs = 187,
    kTagAllowAutoCurveFit = 188,
    kTagSensorConflictEnabled = 189,
    kTagCustomCurveFit = 190,
    kTagCustomCurveFitDescription = 191,
    kTagcharset = 192,
    kTagMathConstant = 193,
    kTagMathConstantValue = 194,
    kTagMathConstantNumPlaces = 195,
    kTagMathConstantIncrement = 196,
    kTagMathConstantEditable = 197,
    kTagMathConstantUnits = 198,
    kTagMathConstantName = 199,
    kTagUndoUnitConversion = 200,
    kTagUndoCollectionAndPRXTrigger = 201,
    kTagReplayWindowPosition = 202,
    kTagReplayWindowSpeed = 203,
    kTagReplayWindowRepeat = 204,
    kTagPageTitle = 205,
    kTagPageColor = 206,
    kTagPageDisplayPageInfo = 207,
    kTagPagePageInfo = 208,
    kTagPageGraphPaper = 209,
    kTagPageGraphPaperLineColor = 210,
    kTagPageGraphPaperLineSpacing = 211,
    kTagPageGraphCartesian = 212,
    kTagPageGraphHistogram = 213,
    kTagPageGraphFFT = 214,
    kTagPageOval = 215,
    kTagPageRectangle = 216,
    kTagPagePicture = 217,
    kTagPageMovie = 218,
    kTagPageMeter = 219,
    kTagPageThermometer = 220,
    kTagPageGauge = 221,
    kTagPageText = 222,
    kTagPageTable = 223,
    kTagPageHelperLegend = 224,
    kTagPageHelperPhotoDistance = 225,
    kTagPageHelperDataIntegral = 226,
    kTagPageHelperDataInterpCalc = 227,
    kTagPageHelperPointsTangent = 228,
    kTagPageHelperDataStatistics = 229,
    kTagPageHelperDataCurveFit = 230,
    kTagPageTextAnnotation = 231,
    kTagPageArrowhead = 232,
    kTagPageAnimatedMeter = 233,
    kTagPageConstant = 234,
    kTagPageReplayWindowPosition = 235,
    kTagID = 236,
    kTagBroadcastTo = 237,
    kTagVisible = 238,
    kTagBounds = 239,
    kTagSubordinateToID = 240,
    kTagSubordinateOffset = 241,
    kTagBackgroundTransparent = 242,
    kTagBackgroundColor = 243,
    kTagAddNewData = 244,
    kTagLocked = 245,
    kTagAutoCreated = 246,
    kTagPageHelperInterpCalcValue = 247,
    kTagPageHelperInterpCalcCurveFitHelperID = 248,
    kTagPageHelperPhotoDistanceRatio0 = 249,
    kTagPageHelperPhotoDistanceRatio1 = 250,
    kTagPageHelperPhotoDistancePrecisionDecimal = 251,
    kTagPageHelperPhotoDistancePrecision = 252,
    kTagEdgeThickness = 253,
    kTagEdgeColor = 254,
    kTagContentColor = 255,
    kTagContentTransparent = 256,
    kTagQTAbsolutePath = 257,
    kTagQTRelativePath = 258,
    kTagQTDeinterlaceMovie = 259,
    kTagQTCorrectForAspectRatio = 260,
    kTagQTMovieDataSet = 261,
    kTagQTMovieTimeOffset = 262,
    kTagQTMovieControlOffsets = 263,
    kTagQTMovieReplaySpeed = 264,
    kTagQTMovieVAEnabled = 265,
    kTagQTMovieCurrentMovieTime = 266,
    kTagQTMovieControllerVisible = 267,
    kTagQTTopMovieControllerVisible = 268,
    kTagQTTopMovieControllerVisible_3_5 = 269,
    kTagVAMovieData = 270,
    kTagVAType = 271,
    kTagVAMovieStartScalePoint = 272,
    kTagVAMovieEndScalePoint = 273,
    kTagVAMovieActualDistance = 274,
    kTagVAMoviePixelDistance = 275,
    kTagVAMovieOrigin = 276,
    kTagVAMovieDataSetID = 277,
    kTagVAMovieBaseColumnID = 278,
    kTagVAMovieIDXYPairs = 279,
    kTagVAMovieDataSetInfo = 280,
    kTagVAMovieGraphID = 281,
    kTagVAMovieMode = 282,
    kTagVAMovieState = 283,
    kTagVAMovieToggleTrails = 284,
    kTagVAMovieShowScale = 285,
    kTagVAMovieShowAxis = 286,
    kTagVAMovieScaleUnits = 287,
    kTagVAMovieSynchWithMovieOffset = 288,
    kTagVAMovieOffsetTime = 289,
    kTagVAMovieMultiplePointsPerFrame = 290,
    kTagVAMovieRotationAngle = 291,
    kTagVAMovieRotationAngleParamterName = 292,
    kTagMeterColumnID = 293,
    kTagMeterDisplayBlackText = 294,
    kTagMeterAlarmEnabled = 295,
    kTagMeterAlarmAbove = 296,
    kTagMeterAlarmValue = 297,
    kTagMeterAlertSound = 298,
    kTagMeterAxisMin = 299,
    kTagMeterAxisMax = 300,
    kTagMeterAutoscale = 301,
    kTagMeterLog = 302,
    kTagMeterHideColumnName = 303,
    kTagMeterSecondAxis = 304,
    kTagMeterDisplayBitmapBackground = 305,
    kTagMeterUseShortName = 306,
    kTagAnimatedMeterTitle = 307,
    kTagAnimatedMeterMin = 308,
    kTagAnimatedMeterMax = 309,
    kTagAnimatedMeterOrigin = 310,
    kTagAnimatedMeterShowNames = 311,
    kTagAnimatedMeterShowComponents = 312,
    kTagAnimatedMeterShowXYValues = 313,
    kTagAnimatedMeterShowFootprints = 314,
    kTagAnimatedMeterPoint = 315,
    kTagAnimatedMeterArrow = 316,
    kTagAnimatedMeterComponents = 317,
    kTagAnimatedMeterColor = 318,
    kTagAnimatedMeterName = 319,
    kTagAnimatedMeterFixedXandY = 320,
    kTagAnimatedMeterXY = 321,
    kTagAnimatedMeterHidden = 322,
    kTagAnimateMeterScaleFactor = 323,
    kTagAnimateMeterLinkIDs = 324,
    kTagAnimatedMeterLinkedMovieID = 325,
    kTagAnimatedMeterFootprintInterval = 326,
    kTagAnimatedMeterTrace = 327,
    kTagAnimatedMeterVMin = 328,
    kTagAnimatedMeterVMax = 329,
    kTagAnimatedMeterHMin = 330,
    kTagAnimatedMeterHMax = 331,
    kTagAnimatedMeterSymmetricSpace = 332,
    kTagAnimatedMeterShowAxes = 333,
    kTagAnimatedMeterVectorDefined = 334,
    kTagAnimatedMeterAngle = 335,
    kTagArrowAnchorPoint = 336,
    kTagArrowMoveWithParent = 337,
    kTagArrowRightYAxis = 338,
    kTagArrowPointerType = 339,
    kTagTextAnnotShowEdge = 340,
    kTagConstantConstantName = 341,
    kTagConstantBackgroundColor = 342,
    kTagConstantBitmapBackground = 343,
    kTagDataSetName = 344,
    kTagDataSetComments = 345,
    kTagDataSetCreationTime = 346,
    kTagDataSetSourceName = 347,
    kTagDataSetShowInDataBrowser = 348,
    kTagDataSetHistogram = 349,
    kTagDataSetFFT = 350,
    kTagDataSetLatest = 351,
    kTagDataSetAutoCreated = 352,
    kTagDataSetStoredRun = 353,
    kTagDataSetPrediction = 354,
    kTagDataSetVideoAnalysis = 355,
    kTagDataSetGraphMatch = 356,
    kTagDataObjectName = 357,
    kTagDataObjectColor = 358,
    kTagDataObjectDataSource = 359,
    kTagDataObjectShortName = 360,
    kTagDataObjectThickLines = 361,
    kTagColumnUnits = 362,
    kTagColumnCollectionTimeUnit = 363,
    kTagStartTime = 364,
    kTagTimeOfDayFormat = 365,
    kTagColumnProtected = 366,
    kTagColumnUserEditable = 367,
    kTagColumnTreatAsText = 368,
    kTagColumnDataType = 369,
    kTagColumnType = 370,
    kTagColumnPPStyle = 371,
    kTagColumnPPSize = 372,
    kTagColumnDisplayPPInterval = 373,
    kTagColumnDisplayPPIntervalAuto = 374,
    kTagColumnDisplayPPFromColumn = 375,
    kTagColumnDisplayPPColumnID = 376,
    kTagDataObjectPrecisionDecimal = 377,
    kTagDataObjectPrecision = 378,
    kTagDataObjectAutomaticDecimal = 379,
    kTagColumnUseErrorCalculations = 380,
    kTagColumnErrorFixed = 381,
    kTagColumnErrorConstant = 382,
    kTagColumnErrorValue = 383,
    kTagColumnErrorColumnID = 384,
    kTagColumnCells = 385,
    kTagColumnUserCreated = 386,
    kTagColumnAutoIDSensorColumn = 387,
    kTagColumnSensorColumn = 388,
    kTagColumnAutoIDSensorInputColumn = 389,
    kTagColumnSensorInputColumn = 390,
    kTagColumnAutoIDAllowUserDelete = 391,
    kTagColumnAllowUserDelete = 392,
    kTagColumnAutoIDInstanceID = 393,
    kTagColumnMatchTag = 394,
    kTagColumnStartCollectTime = 395,
    kTagColumnGenerateValues = 396,
    kTagColumnGenerateType = 397,
    kTagColumnStart = 398,
    kTagColumnEnd = 399,
    kTagColumnIncrement = 400,
    kTagColumnNameStart = 401,
    kTagColumnNumber = 402,
    kTagColumnShowLiveReadout = 403,
    kTagColumnForceScientific = 404,
    kTagColumnLastDataCollectedMode = 405,
    kTagFont = 406,
    kTagSize = 407,
    kTagJustification = 408,
    kTagVerticalJustification = 409,
    kTagStyles = 410,
    kTagFamily = 411,
    kTagColor = 412,
    kTagName = 413,
    kTagRotation = 414,
    kTagTextText = 415,
    kTagTextTaggedText = 416,
    kTagTextReadOnly = 417,
    kTagTextMakeAllTextVisible = 418,
    kTagStyleRun = 419,
    kTagStart = 420,
    kTagEnd = 421,
    kTagTableColumn = 422,
    kTagStartIndex = 423,
    kTagDisplayBlackAndWhite = 424,
    kTagTableEditActive = 425,
    kTagGraphPlotBaseColumnID = 426,
    kTagGraphPlotTraceIDPairs = 427,
    kTagGraphShowTraceErrorBars = 428,
    kTagGraphShowBaseErrorBars = 429,
    kTagGraphShowPointProtectors = 430,
    kTagGraphConnectLines = 431,
    kTagGraphBarGraph = 432,
    kTagGraphShowPoints = 433,
    kTagGraphInterpolate = 434,
    kTagGraphShowTangent = 435,
    kTagGraphShowCursorStatus = 436,
    kTagGraphShowCursorDelta = 437,
    kTagGraphShowLegend = 438,
    kTagGraphTitle = 439,
    kTagGraphTitleColor = 440,
    kTagGraphMajorTickStyle = 441,
    kTagGraphMajorTickColor = 442,
    kTagGraphMinorTickStyle = 443,
    kTagGraphMinorTickColor = 444,
    kTagGraphDegrees = 445,
    kTagSelectedRegion = 446,
    kTagSelectedRegionFrom = 447,
    kTagSelectedRegionTo = 448,
    kTagGraphPlotXLabel = 449,
    kTagGraphPlotYLabel = 450,
    kTagGraphPlotXAutoscale = 451,
    kTagGraphPlotYAutoscale = 452,
    kTagGraphPlotDoubleYAutoscale = 453,
    kTagGraphPlotXAutoscaleOnFirstData = 454,
    kTagGraphPlotYAutoscaleOnFirstData = 455,
    kTagGraphPlotDoubleYAutoscaleOnFirstData = 456,
    kTagGraphPlotXAutoscaleHint = 457,
    kTagGraphPlotYAutoscaleHint = 458,
    kTagGraphPlotDoubleYAutoscaleHint = 459,
    kTagGraphPlotXMin = 460,
    kTagGraphPlotXMax = 461,
    kTagGraphPlotXTicksRotatedAngle = 462,
    kTagShowAllValuesAsMajorTicks = 463,
    kTagLogXAxis = 464,
    kTagLogYAxis = 465,
    kTagLogRightYAxis = 466,
    kTagGraphPlotYMin = 467,
    kTagGraphPlotYMax = 468,
    kTagGraphPlotDefaultXMin = 469,
    kTagGraphPlotDefaultXMax = 470,
    kTagGraphPlotDefaultYMin = 471,
    kTagGraphPlotDefaultYMax = 472,
    kTagGraphLinkedIDs = 473,
    kTagYLinkedIDs = 474,
    kTagGraphDrawRainbow = 475,
    kTagGraphPlotDoubleTraceIDs = 476,
    kTagGraphPlotDoubleYAxis = 477,
    kTagGraphPlotDoubleYLabel = 478,
    kTagGraphPlotDoubleYMin = 479,
    kTagGraphPlotDoubleYMax = 480,
    kTagBinGraphDataSource = 481,
    kTagBinGraphBinSize = 482,
    kTagBinGraphBinDivide = 483,
    kTagBinGraphStackColumns = 484,
    kTagGraphPlotCartesian = 485,
    kTagGraphPlotHistogram = 486,
    kTagGraphPlotFFT = 487,
    kTagFFTShowPeakFrequency = 488,
    kTagFFTHighPassFilter = 489,
    kTagFFTWindow = 490,
    kTagFFTBaseColumnName = 491,
    kTagGUIHelperRangeMin = 492,
    kTagGUIHelperRangeMax = 493,
    kTagGUIHelperTraceColumnID = 494,
    kTagGUIHelperBaseColumnID = 495,
    kTagGUIHelperPrecision = 496,
    kTagGUIHelperPrecisionDecimal = 497,
    kTagGUIHelperMinimized = 498,
    kTagGUIHelperUseEntireRange = 499,
    kTagCurveFitFunctionID = 500,
    kTagCurveFitColumnID = 501,
    kTagCurveFitError = 502,
    kTagCurveFitMethod = 503,
    kTagCurveFitStdDevSlope = 504,
    kTagCurveFitStdDevYIntercept = 505,
    kTagCurveFitUncertainty = 506,
    kTagManualCurveFitIncrements = 507,
    kTagManualCurveFitShowRMSE = 508,
    kTagFunctionModelLinear = 509,
    kTagFunctionModelType = 510,
    kTagFunctionCoefficientArray = 511,
    kTagFunctionCoefficientUncertaintyArray = 512,
    kTagFunctionFixedCoefficientArray = 513,
    kTagFunctionModelPower = 514,
    kTagFunctionModelDegree = 515,
    kTagFunctionModelInvalidDataFlags = 516,
    kTagFunctionModelString = 517,
    kTagFunctionModelParameterNames = 518,
    kTagFunctionModelTimeOffset = 519,
    kTagFunctionModelTimeOffsetValue = 520,
    kTagCalcColumnSource = 521,
    kTagFilterPipeFitterType = 522,
    kTagDataPipe = 523,
    kTagCalcExpression = 524,
    kTagFilterOutputDataSetID = 525,
    kTagPageGroup = 526,
    kTagGraphPlotHistogramBinLabel = 527,
    kTagGraphPlotHistogramCountsLabel = 528,
    kTagGraphPlotHistogramBinSize = 529,
    kTagGraphPlotHistogramBinDivide = 530,
    kTagGraphPlotHistogramStackColumns = 531,
    kTagGraphPlotHistogramBinAxisAutoscale = 532,
    kTagGraphPlotHistogramBinAxisMin = 533,
    kTagGraphPlotHistogramBinAxisMax = 534,
    kTagGraphPlotHistogramCountsAxisAutoscale = 535,
    kTagGraphPlotHistogramCountsAxisMin = 536,
    kTagGraphPlotHistogramCountsAxisMax = 537,
    kTagGraphPlotHistogramGraphDataSource = 538,
    kTagUndoSelectedObjects = 539,
    kTagXMLDeclaration = 540,
};

// The tag names by code; empty until InitTagTypes has run.
extern cppstring gTagNames[kNumTagTypes];
// Indentation level of the writer (main thread only); every reader resets it.
extern int gTagNestingLevel;

// Fills the tag table and checks that every entry is set.
void InitTagTypes();
// The code of a tag name (exact comparison), or kTagUnknown.
int FindTagCode(const cppstring& name);

// The writer.  With newline set, WriteStartTag ends the line and opens a
// level (an object element) and WriteEndTag closes one first; without, the
// value goes between the two on one line.  Table codes only.
void WriteStartTag(std::wostream* stream, int tag, bool newline);
void WriteEndTag(std::wostream* stream, int tag, bool newline);
// One element on its line: start tag, content, end tag.
void WriteValueTag(std::wostream* stream, int tag, const cppstring& content);
// The same with "1" or "0".
void WriteFlagTag(std::wostream* stream, int tag, bool flag);
cppstring MakeStartTagText(int tag);
cppstring MakeEndTagText(int tag);

// A colour as the text of a colour tag, and back.
cppstring ColorToText(GColor color);
GColor ColorFromText(const cppstring& text);

// Limits of what the reader takes from one tag; a stream that exceeds them
// is damaged and its reading ends.  A content read line by line has no limit
// of its own, only each of its lines.
constexpr size_t kMaxTagContentLength = size_t(64) * 1024 * 1024;
constexpr size_t kMaxTagLineLength = size_t(64) * 1024 * 1024;
constexpr size_t kMaxTagNameLength = 4096;

// The reader of one reading pass.
class GFileIO
{
public:
    // length: the caller's estimate of the characters to come (0 unknown);
    // above 50000 a progress window titled with the file name is shown.
    GFileIO(std::wistream* stream, uint32_t length, const cppstring& fileName);
    ~GFileIO();
    GFileIO(const GFileIO&) = delete;
    GFileIO& operator=(const GFileIO&) = delete;

    // Reads up to and including the next tag; its table code, or one of the
    // reader's codes above.
    int GetNextTag();
    // The content of the current tag up to its end tag, which is consumed.
    // The argument is not used.
    cppstring GetTagContent(int tag);
    // The content of a tag that older documents hold as it stands (the
    // writer escapes what needs it): one holding "</" cannot be told from
    // the end tag, so it is damage (the read ends, naming the tag) and the
    // empty text comes back.
    cppstring GetRawTextContent(int tag);
    // The content of the current tag one line at a time, for contents of any
    // length: the next line that is not empty, without its line end ("\n" or
    // "\r"), or null once the content has ended (its end tag is consumed, or
    // the stream ended, or it was damaged).  The end tag is found as
    // GetTagContent finds it.  The line lives in the reader until the next
    // call; call until null before reading the next tag.
    const cppstring* GetNextContentLine();
    // Passes over the content of a tag nobody handled, and traces it.
    void FlushTag(int tag);
    // Takes the rest of the stream, so that damage after the last tag (a
    // compressed file without its end) is found; false when the stream is
    // damaged.
    bool ReadToEndOfStream();

    // Sets the encoding of a file stream from the document's charset text.
    void SetStreamEncodingFromText(const cppstring& text);

    // The text between "<" and ">" of the last tag read.
    const cppstring& GetCurrentTagName() const { return fCurrentTagName; }
    std::wistream* GetStream() const { return fStream; }
    // When set, the reader deletes the stream with itself.
    void SetOwnsStream(bool owns) { fOwnsStream = owns; }
    GProgressMonitor* GetProgressMonitor() const { return fMonitor; }
    uint64_t GetCharactersRead() const { return fCharsRead; }

    // Lowers the limits above for this reader (tests and fuzzing).
    void SetLimits(size_t maxContentLength, size_t maxNameLength)
    {
        fMaxContentLength = maxContentLength;
        fMaxNameLength = maxNameLength;
    }
    void SetLineLimit(size_t maxLineLength) { fMaxLineLength = maxLineLength; }

    // A damaged stream (a limit exceeded) ends the read: every later
    // GetNextTag answers kTagEndOfStream and GetTagContent the empty text.
    bool HasReadError() const { return fReadError; }
    // The name of the tag being read when the damage was found.
    const cppstring& GetReadErrorTagName() const { return fReadErrorTagName; }
    // An object found its tag's content damaged: the read ends as for a
    // damaged stream, naming the tag.
    void MarkReadError(const cppstring& tagName);
    // The stream itself failed (its bad state: damaged compressed data, a
    // read error) rather than ending; a read error too.
    bool HasStreamFailed() const { return fStreamFailed; }
    // The first whole tag that is not in the table and that nobody handled
    // (it was passed over); empty when there was none.
    const cppstring& GetUnknownTagName() const { return fUnknownTagName; }
    // Number cells whose text reads as no number (they are read empty).
    void CountUnreadableNumber() { ++fUnreadableNumbers; }
    uint64_t GetUnreadableNumberCount() const { return fUnreadableNumbers; }

private:
    bool Take(wchar_t& c);
    void NoteStreamFailure();
    void SetReadError();
    cppstring DamagedContent();
    void UpdateProgress();
    void NoteContentEnd();
    enum ContentPiece
    {
        kPieceEnd,         // the content has ended (or is damaged)
        kPieceCharacter,   // one character of content
        kPieceLiteral      // a piece of content waits in fLiteral
    };
    ContentPiece TakeContentPiece(wchar_t& c);
    ContentPiece EndOfContent();
    void FillChunk();
    void ReturnChunk();

    std::wistream* fStream;
    cppstring fCurrentTagName;
    cppstring fContent;
    cppstring fEndName;
    bool fOwnsStream = false;
    GProgressMonitor* fMonitor = nullptr;
    uint64_t fCharsRead = 0;
    uint32_t fTotalLength = 0;
    uint64_t fCharsAtLastUpdate = 0;
    bool fUpdated = false;
    uint32_t fEndOfStreamCount = 0;
    size_t fMaxContentLength = kMaxTagContentLength;
    size_t fMaxLineLength = kMaxTagLineLength;
    size_t fMaxNameLength = kMaxTagNameLength;
    // Reading a content line by line: the line handed out, the text of a
    // tag-like piece that turned out to be content, and whether the content
    // has ended.
    cppstring fLine;
    cppstring fLiteral;
    size_t fLiteralPos = 0;
    bool fContentLinesEnded = false;
    // Characters taken from the stream ahead of the reader; Take serves
    // them first.
    cppstring fChunk;
    size_t fChunkPos = 0;
    size_t fChunkEnd = 0;
    bool fReadError = false;
    bool fStreamFailed = false;
    uint64_t fUnreadableNumbers = 0;
    cppstring fReadErrorTagName;
    cppstring fUnknownTagName;
};
