/*
 * Pins the tag table that maps numeric codes to the names stored in documents. The fixture's
 * application object fills gTagNames before each test body runs, and the tests compare it with a
 * second, hand-kept copy in kExpectedTags. From there they check the lookup in both directions:
 * code to name by index, and name to code through FindTagCode. The last tests cover a repeated
 * InitTagTypes and the bracketed texts built from the names. A new, renamed or moved tag must be
 * entered in both tables, or these tests fail.
 */
#include <set>

#include "tests/docstream/DocStreamTestSupport.h"
#include "core/objects/GFileIO.h"

namespace
{
// One row of the expected table. The copy is written out in full instead of being derived from the
// program's own table, so an accidental edit there shows up as a difference. Rows must stay in
// code order without gaps, since the tests use the row number as the code: row 236 has to be the
// one for ID. A row put in the middle would shift all those after it.
struct ExpectedTag
{
    // Repeats the row's position, which makes the table readable and searchable by number.
    // EveryCodeHasItsName checks that the two agree, so a skipped or doubled row is caught here
    // and not mistaken for a wrong name.
    int code;
    // The exact text between the brackets of a start tag. Spelling, capitals and underscores are
    // all part of the document format: AnimateMeterScaleFactor and AnimatedMeterColor differ in
    // their first word and must keep doing so. Changing one letter would make the reader answer
    // kTagUnknown for documents that carry the old name, and their content would be passed over.
    const wchar_t* name;
};

// Every name of the table by code, as documents carry them.
const ExpectedTag kExpectedTags[] = {
    {0, L"Stop"}, {1, L"FileCoherence"}, {2, L"NULLObject"}, {3, L"Comment"},
    {4, L"ApplicationBrain"}, {5, L"Document"}, {6, L"MBLBrain"}, {7, L"DataWorld"},
    {8, L"MainWindow"}, {9, L"MathEngine"}, {10, L"MBLCollectConfig"}, {11, L"MBLChannel"},
    {12, L"MBLChannelSpecID"}, {13, L"MBLChannelNumber"}, {14, L"MBLChannelIndex"}, {15, L"MBLChannelType"},
    {16, L"MBLChannelSensorIDName"}, {17, L"MBLChannelSensorAutoID"}, {18, L"MBLChannelCalibrationStorage"}, {19, L"MBLChannelReverse"},
    {20, L"MBLChannelOffset"}, {21, L"MBLChannelResetOnCollect"}, {22, L"MBLChannelX4Mode"}, {23, L"MBLChannelTrigger"},
    {24, L"MBLChannelMatch0"}, {25, L"MBLChannelMatch1"}, {26, L"MBLChannelMatch2"}, {27, L"MBLChannelMatch3"},
    {28, L"MBLChannelMatch4"}, {29, L"MBLChannelMatch5"}, {30, L"MBLChannelMatch6"}, {31, L"MBLChannelMatch7"},
    {32, L"MBLChannelMatch8"}, {33, L"MBLChannelMatch9"}, {34, L"MBLChannelZeroDefault"}, {35, L"MBLSensorSourceID"},
    {36, L"MBLSensorPhotogateUnitsMeters"}, {37, L"MBLSensorPhotogateUnits"}, {38, L"MBLSensorConversionIndex"}, {39, L"MBLSensorOceanOpticsWavelength"},
    {40, L"MBLSensorOceanOpticsWavelengthEnd"}, {41, L"MBLCalibration"}, {42, L"MBLCalibrationUnits"}, {43, L"MBLCalibrationPrettyUnits"},
    {44, L"MBLCalibrationIDName"}, {45, L"MBLCalibrationUserName"}, {46, L"MBLCalibrationEquationType"}, {47, L"MBLCalibrationIDValue"},
    {48, L"MBLCalibrationInterfaceOp"}, {49, L"MBLCalibrationCoefficients"}, {50, L"MBLCalibrationYMin"}, {51, L"MBLCalibrationYMax"},
    {52, L"MBLCalibrationNumPlaces"}, {53, L"MBLCalibrationDDSIndex"}, {54, L"MBLCalibrationRangeDesc"}, {55, L"MBLCalibrationColumnName"},
    {56, L"MBLCalibrationShortColumnName"}, {57, L"MBLCalibrationExperimentType"}, {58, L"MBLCalibrationTrace"}, {59, L"MBLCalcColumnCalibration"},
    {60, L"MBLCalcColumnName"}, {61, L"MBLCalcColumnShortName"}, {62, L"MBLCalcColumnUnits"}, {63, L"MBLCalcColumnEquation"},
    {64, L"MBLCalcColumnYMin"}, {65, L"MBLCalcColumnYMax"}, {66, L"MBLCalcColumnTrace"}, {67, L"MBLCalcColumnDecimalPlaces"},
    {68, L"MBLCollection"}, {69, L"MBLCollectionUserCollectMode"}, {70, L"MBLCollectionDropCounterMode"}, {71, L"MBLCollectionTimeUnit"},
    {72, L"MBLCollectionSampleAtZero"}, {73, L"MBLCollectionRepeat"}, {74, L"MBLCollectionEnhancedTiming"}, {75, L"MBLFastStart"},
    {76, L"MBLCollectionDeltaT"}, {77, L"MBLCollectionNumSamples"}, {78, L"MBLCollectionMaxDuration"}, {79, L"MBLCollectionOversampling"},
    {80, L"MBLCollectionNumEWEColumns"}, {81, L"MBLCollectionEWEColumnHeaders"}, {82, L"MBLCollectionSelectedEventTime"}, {83, L"MBLCollectionSelectedEventName"},
    {84, L"MBLCollectionSelectedEventShortName"}, {85, L"MBLCollectionSelectedEventUnits"}, {86, L"MBLCollectionEndDigitalAfterNum"}, {87, L"MBLCollectionNumDigitalEvents"},
    {88, L"MBLCollectionTriggerEnabled"}, {89, L"MBLTrigger"}, {90, L"MBLTriggerType"}, {91, L"MBLTriggerValue"},
    {92, L"MBLTriggerUseConstant"}, {93, L"MBLTriggerConstant"}, {94, L"MBLTriggerPreTriggerData"}, {95, L"MBLTriggerChannelNumber"},
    {96, L"MBLTriggerChannelIndex"}, {97, L"MBLTriggerUnits"}, {98, L"MBLAnalogOutWaveForm"}, {99, L"MBLAnalogOutFrequency"},
    {100, L"MBLAnalogOutAmplitude"}, {101, L"MBLAnalogOutCreateConstant"}, {102, L"MBLOceanOpticsDSF"}, {103, L"MBLOceanOpticsBoxcar"},
    {104, L"MBLOceanOpticsAverage"}, {105, L"MBLOceanOpticsWavelengthRangeMin"}, {106, L"MBLOceanOpticsWavelengthRangeMax"}, {107, L"MBLGoogleMapsMarkerOptions"},
    {108, L"MBLGoogleMapsValueColumn"}, {109, L"MBLGoogleMapsOpenAnnotations"}, {110, L"MBLSerialNumber"}, {111, L"MBLRadiationInterval"},
    {112, L"MBLRadiationIntervalTimeUnit"}, {113, L"MBLStoreLatestMax"}, {114, L"MBLEWEAverageData"}, {115, L"MBLSEAverageData"},
    {116, L"MBLContinuous"}, {117, L"MBLPhotogateDistance"}, {118, L"MBLPhotogateDistanceIndex"}, {119, L"MBLPhotogateDistanceUnits"},
    {120, L"MBLPRXSource"}, {121, L"MBLPRXSourceEnabled"}, {122, L"MBLPRXSourceChannel"}, {123, L"MBLPRXSourceChannelIndex"},
    {124, L"MBLPRXSourceID"}, {125, L"MBLPRXSourceAbove"}, {126, L"MBLPRXSourceValue"}, {127, L"MBLPRXSourceUseConstant"},
    {128, L"MBLPRXSourceConstantName"}, {129, L"MBLPRXSourceLineIndex"}, {130, L"MBLPRXMBLSourceID"}, {131, L"MBLColumnHeader"},
    {132, L"MBLColumnHeaderName"}, {133, L"MBLColumnHeaderShortName"}, {134, L"MBLColumnHeaderUnits"}, {135, L"MBLTessoraSource"},
    {136, L"MBLWendleSource"}, {137, L"MBLUSBDirectTempSource"}, {138, L"MBLPellquinSource"}, {139, L"MBLOhausScoutProSource"},
    {140, L"MBLOceanOpticsSource"}, {141, L"MBLGPSGarminSource"}, {142, L"MBLQuistrelSource"}, {143, L"MBLTrivoxSource"},
    {144, L"MBLBrevantaSource"}, {145, L"MBLPortRef"}, {146, L"MBLTessora_EnhancedTiming"}, {147, L"DataSet"},
    {148, L"DataColumn"}, {149, L"FunctionModel"}, {150, L"DataSourceServer"}, {151, L"CalcColumnSource2"},
    {152, L"CalcOutColumnID"}, {153, L"BulkSourceInIDs"}, {154, L"BulkSourceOutIDs"}, {155, L"BulkSourceOutDataSetID"},
    {156, L"HistogramSource"}, {157, L"FFTSource"}, {158, L"CalcWantNANs"}, {159, L"CalcEquation"},
    {160, L"MorvaneCalcEquation"}, {161, L"ZQCalcEquationDependentStores"}, {162, L"Page"}, {163, L"Version"},
    {164, L"ApplicationBuildDateTime"}, {165, L"Copyright"}, {166, L"FileName"}, {167, L"FileIDString"},
    {168, L"CreatorOS"}, {169, L"CreatorApp"}, {170, L"AbsoluteVersion"}, {171, L"Radians"},
    {172, L"NumSmoothingPoints"}, {173, L"NumDerivativePoints"}, {174, L"ShowZeroOnToolbar"}, {175, L"ShowGraphMatchOnToolbar"},
    {176, L"GraphMatchUseConstant"}, {177, L"GraphMatchUseLinear"}, {178, L"GraphMatchUseQuadratic"}, {179, L"GraphMatchNumSections"},
    {180, L"Stationery"}, {181, L"CreationDateTime"}, {182, L"ModifiedDateTime"}, {183, L"PageBounds"},
    {184, L"ScreenResolution"}, {185, L"CurrentPageIndex"}, {186, L"MathType"}, {187, L"AllowOptionsDialogs"},
    {188, L"AllowAutoCurveFit"}, {189, L"SensorConflictEnabled"}, {190, L"CustomCurveFit"}, {191, L"CustomCurveFitDescription"},
    {192, L"charset"}, {193, L"MathConstant"}, {194, L"MathConstantValue"}, {195, L"MathConstantNumPlaces"},
    {196, L"MathConstantIncrement"}, {197, L"MathConstantEditable"}, {198, L"MathConstantUnits"}, {199, L"MathConstantName"},
    {200, L"UndoUnitConversion"}, {201, L"UndoCollectionAndPRXTrigger"}, {202, L"ReplayWindowPosition"}, {203, L"ReplayWindowSpeed"},
    {204, L"ReplayWindowRepeat"}, {205, L"PageTitle"}, {206, L"PageColor"}, {207, L"PageDisplayPageInfo"},
    {208, L"PagePageInfo"}, {209, L"PageGraphPaper"}, {210, L"PageGraphPaperLineColor"}, {211, L"PageGraphPaperLineSpacing"},
    {212, L"PageGraphCartesian"}, {213, L"PageGraphHistogram"}, {214, L"PageGraphFFT"}, {215, L"PageOval"},
    {216, L"PageRectangle"}, {217, L"PagePicture"}, {218, L"PageMovie"}, {219, L"PageMeter"},
    {220, L"PageThermometer"}, {221, L"PageGauge"}, {222, L"PageText"}, {223, L"PageTable"},
    {224, L"PageHelperLegend"}, {225, L"PageHelperPhotoDistance"}, {226, L"PageHelperDataIntegral"}, {227, L"PageHelperDataInterpCalc"},
    {228, L"PageHelperPointsTangent"}, {229, L"PageHelperDataStatistics"}, {230, L"PageHelperDataCurveFit"}, {231, L"PageTextAnnotation"},
    {232, L"PageArrowhead"}, {233, L"PageAnimatedMeter"}, {234, L"PageConstant"}, {235, L"PageReplayWindowPosition"},
    {236, L"ID"}, {237, L"BroadcastTo"}, {238, L"Visible"}, {239, L"Bounds"},
    {240, L"SubordinateToID"}, {241, L"SubordinateOffset"}, {242, L"BackgroundTransparent"}, {243, L"BackgroundColor"},
    {244, L"AddNewData"}, {245, L"Locked"}, {246, L"AutoCreated"}, {247, L"PageHelperInterpCalcValue"},
    {248, L"PageHelperInterpCalcCurveFitHelperID"}, {249, L"PageHelperPhotoDistanceRatio0"}, {250, L"PageHelperPhotoDistanceRatio1"}, {251, L"PageHelperPhotoDistancePrecisionDecimal"},
    {252, L"PageHelperPhotoDistancePrecision"}, {253, L"EdgeThickness"}, {254, L"EdgeColor"}, {255, L"ContentColor"},
    {256, L"ContentTransparent"}, {257, L"QTAbsolutePath"}, {258, L"QTRelativePath"}, {259, L"QTDeinterlaceMovie"},
    {260, L"QTCorrectForAspectRatio"}, {261, L"QTMovieDataSet"}, {262, L"QTMovieTimeOffset"}, {263, L"QTMovieControlOffsets"},
    {264, L"QTMovieReplaySpeed"}, {265, L"QTMovieVAEnabled"}, {266, L"QTMovieCurrentMovieTime"}, {267, L"QTMovieControllerVisible"},
    {268, L"QTTopMovieControllerVisible"}, {269, L"QTTopMovieControllerVisible_3_5"}, {270, L"VAMovieData"}, {271, L"VAType"},
    {272, L"VAMovieStartScalePoint"}, {273, L"VAMovieEndScalePoint"}, {274, L"VAMovieActualDistance"}, {275, L"VAMoviePixelDistance"},
    {276, L"VAMovieOrigin"}, {277, L"VAMovieDataSetID"}, {278, L"VAMovieBaseColumnID"}, {279, L"VAMovieIDXYPairs"},
    {280, L"VAMovieDataSetInfo"}, {281, L"VAMovieGraphID"}, {282, L"VAMovieMode"}, {283, L"VAMovieState"},
    {284, L"VAMovieToggleTrails"}, {285, L"VAMovieShowScale"}, {286, L"VAMovieShowAxis"}, {287, L"VAMovieScaleUnits"},
    {288, L"VAMovieSynchWithMovieOffset"}, {289, L"VAMovieOffsetTime"}, {290, L"VAMovieMultiplePointsPerFrame"}, {291, L"VAMovieRotationAngle"},
    {292, L"VAMovieRotationAngleParamterName"}, {293, L"MeterColumnID"}, {294, L"MeterDisplayBlackText"}, {295, L"MeterAlarmEnabled"},
    {296, L"MeterAlarmAbove"}, {297, L"MeterAlarmValue"}, {298, L"MeterAlertSound"}, {299, L"MeterAxisMin"},
    {300, L"MeterAxisMax"}, {301, L"MeterAutoscale"}, {302, L"MeterLog"}, {303, L"MeterHideColumnName"},
    {304, L"MeterSecondAxis"}, {305, L"MeterDisplayBitmapBackground"}, {306, L"MeterUseShortName"}, {307, L"AnimatedMeterTitle"},
    {308, L"AnimatedMeterMin"}, {309, L"AnimatedMeterMax"}, {310, L"AnimatedMeterOrigin"}, {311, L"AnimatedMeterShowNames"},
    {312, L"AnimatedMeterShowComponents"}, {313, L"AnimatedMeterShowXYValues"}, {314, L"AnimatedMeterShowFootprints"}, {315, L"AnimatedMeterPoint"},
    {316, L"AnimatedMeterArrow"}, {317, L"AnimatedMeterComponents"}, {318, L"AnimatedMeterColor"}, {319, L"AnimatedMeterName"},
    {320, L"AnimatedMeterFixedXandY"}, {321, L"AnimatedMeterXY"}, {322, L"AnimatedMeterHidden"}, {323, L"AnimateMeterScaleFactor"},
    {324, L"AnimateMeterLinkIDs"}, {325, L"AnimatedMeterLinkedMovieID"}, {326, L"AnimatedMeterFootprintInterval"}, {327, L"AnimatedMeterTrace"},
    {328, L"AnimatedMeterVMin"}, {329, L"AnimatedMeterVMax"}, {330, L"AnimatedMeterHMin"}, {331, L"AnimatedMeterHMax"},
    {332, L"AnimatedMeterSymmetricSpace"}, {333, L"AnimatedMeterShowAxes"}, {334, L"AnimatedMeterVectorDefined"}, {335, L"AnimatedMeterAngle"},
    {336, L"ArrowAnchorPoint"}, {337, L"ArrowMoveWithParent"}, {338, L"ArrowRightYAxis"}, {339, L"ArrowPointerType"},
    {340, L"TextAnnotShowEdge"}, {341, L"ConstantConstantName"}, {342, L"ConstantBackgroundColor"}, {343, L"ConstantBitmapBackground"},
    {344, L"DataSetName"}, {345, L"DataSetComments"}, {346, L"DataSetCreationTime"}, {347, L"DataSetSourceName"},
    {348, L"DataSetShowInDataBrowser"}, {349, L"DataSetHistogram"}, {350, L"DataSetFFT"}, {351, L"DataSetLatest"},
    {352, L"DataSetAutoCreated"}, {353, L"DataSetStoredRun"}, {354, L"DataSetPrediction"}, {355, L"DataSetVideoAnalysis"},
    {356, L"DataSetGraphMatch"}, {357, L"DataObjectName"}, {358, L"DataObjectColor"}, {359, L"DataObjectDataSource"},
    {360, L"DataObjectShortName"}, {361, L"DataObjectThickLines"}, {362, L"ColumnUnits"}, {363, L"ColumnCollectionTimeUnit"},
    {364, L"StartTime"}, {365, L"TimeOfDayFormat"}, {366, L"ColumnProtected"}, {367, L"ColumnUserEditable"},
    {368, L"ColumnTreatAsText"}, {369, L"ColumnDataType"}, {370, L"ColumnType"}, {371, L"ColumnPPStyle"},
    {372, L"ColumnPPSize"}, {373, L"ColumnDisplayPPInterval"}, {374, L"ColumnDisplayPPIntervalAuto"}, {375, L"ColumnDisplayPPFromColumn"},
    {376, L"ColumnDisplayPPColumnID"}, {377, L"DataObjectPrecisionDecimal"}, {378, L"DataObjectPrecision"}, {379, L"DataObjectAutomaticDecimal"},
    {380, L"ColumnUseErrorCalculations"}, {381, L"ColumnErrorFixed"}, {382, L"ColumnErrorConstant"}, {383, L"ColumnErrorValue"},
    {384, L"ColumnErrorColumnID"}, {385, L"ColumnCells"}, {386, L"ColumnUserCreated"}, {387, L"ColumnAutoIDSensorColumn"},
    {388, L"ColumnSensorColumn"}, {389, L"ColumnAutoIDSensorInputColumn"}, {390, L"ColumnSensorInputColumn"}, {391, L"ColumnAutoIDAllowUserDelete"},
    {392, L"ColumnAllowUserDelete"}, {393, L"ColumnAutoIDInstanceID"}, {394, L"ColumnMatchTag"}, {395, L"ColumnStartCollectTime"},
    {396, L"ColumnGenerateValues"}, {397, L"ColumnGenerateType"}, {398, L"ColumnStart"}, {399, L"ColumnEnd"},
    {400, L"ColumnIncrement"}, {401, L"ColumnNameStart"}, {402, L"ColumnNumber"}, {403, L"ColumnShowLiveReadout"},
    {404, L"ColumnForceScientific"}, {405, L"ColumnLastDataCollectedMode"}, {406, L"Font"}, {407, L"Size"},
    {408, L"Justification"}, {409, L"VerticalJustification"}, {410, L"Styles"}, {411, L"Family"},
    {412, L"Color"}, {413, L"Name"}, {414, L"Rotation"}, {415, L"TextText"},
    {416, L"TextTaggedText"}, {417, L"TextReadOnly"}, {418, L"TextMakeAllTextVisible"}, {419, L"StyleRun"},
    {420, L"Start"}, {421, L"End"}, {422, L"TableColumn"}, {423, L"StartIndex"},
    {424, L"DisplayBlackAndWhite"}, {425, L"TableEditActive"}, {426, L"GraphPlotBaseColumnID"}, {427, L"GraphPlotTraceIDPairs"},
    {428, L"GraphShowTraceErrorBars"}, {429, L"GraphShowBaseErrorBars"}, {430, L"GraphShowPointProtectors"}, {431, L"GraphConnectLines"},
    {432, L"GraphBarGraph"}, {433, L"GraphShowPoints"}, {434, L"GraphInterpolate"}, {435, L"GraphShowTangent"},
    {436, L"GraphShowCursorStatus"}, {437, L"GraphShowCursorDelta"}, {438, L"GraphShowLegend"}, {439, L"GraphTitle"},
    {440, L"GraphTitleColor"}, {441, L"GraphMajorTickStyle"}, {442, L"GraphMajorTickColor"}, {443, L"GraphMinorTickStyle"},
    {444, L"GraphMinorTickColor"}, {445, L"GraphDegrees"}, {446, L"SelectedRegion"}, {447, L"SelectedRegionFrom"},
    {448, L"SelectedRegionTo"}, {449, L"GraphPlotXLabel"}, {450, L"GraphPlotYLabel"}, {451, L"GraphPlotXAutoscale"},
    {452, L"GraphPlotYAutoscale"}, {453, L"GraphPlotDoubleYAutoscale"}, {454, L"GraphPlotXAutoscaleOnFirstData"}, {455, L"GraphPlotYAutoscaleOnFirstData"},
    {456, L"GraphPlotDoubleYAutoscaleOnFirstData"}, {457, L"GraphPlotXAutoscaleHint"}, {458, L"GraphPlotYAutoscaleHint"}, {459, L"GraphPlotDoubleYAutoscaleHint"},
    {460, L"GraphPlotXMin"}, {461, L"GraphPlotXMax"}, {462, L"GraphPlotXTicksRotatedAngle"}, {463, L"ShowAllValuesAsMajorTicks"},
    {464, L"LogXAxis"}, {465, L"LogYAxis"}, {466, L"LogRightYAxis"}, {467, L"GraphPlotYMin"},
    {468, L"GraphPlotYMax"}, {469, L"GraphPlotDefaultXMin"}, {470, L"GraphPlotDefaultXMax"}, {471, L"GraphPlotDefaultYMin"},
    {472, L"GraphPlotDefaultYMax"}, {473, L"GraphLinkedIDs"}, {474, L"YLinkedIDs"}, {475, L"GraphDrawRainbow"},
    {476, L"GraphPlotDoubleTraceIDs"}, {477, L"GraphPlotDoubleYAxis"}, {478, L"GraphPlotDoubleYLabel"}, {479, L"GraphPlotDoubleYMin"},
    {480, L"GraphPlotDoubleYMax"}, {481, L"BinGraphDataSource"}, {482, L"BinGraphBinSize"}, {483, L"BinGraphBinDivide"},
    {484, L"BinGraphStackColumns"}, {485, L"GraphPlotCartesian"}, {486, L"GraphPlotHistogram"}, {487, L"GraphPlotFFT"},
    {488, L"FFTShowPeakFrequency"}, {489, L"FFTHighPassFilter"}, {490, L"FFTWindow"}, {491, L"FFTBaseColumnName"},
    {492, L"GUIHelperRangeMin"}, {493, L"GUIHelperRangeMax"}, {494, L"GUIHelperTraceColumnID"}, {495, L"GUIHelperBaseColumnID"},
    {496, L"GUIHelperPrecision"}, {497, L"GUIHelperPrecisionDecimal"}, {498, L"GUIHelperMinimized"}, {499, L"GUIHelperUseEntireRange"},
    {500, L"CurveFitFunctionID"}, {501, L"CurveFitColumnID"}, {502, L"CurveFitError"}, {503, L"CurveFitMethod"},
    {504, L"CurveFitStdDevSlope"}, {505, L"CurveFitStdDevYIntercept"}, {506, L"CurveFitUncertainty"}, {507, L"ManualCurveFitIncrements"},
    {508, L"ManualCurveFitShowRMSE"}, {509, L"FunctionModelLinear"}, {510, L"FunctionModelType"}, {511, L"FunctionCoefficientArray"},
    {512, L"FunctionCoefficientUncertaintyArray"}, {513, L"FunctionFixedCoefficientArray"}, {514, L"FunctionModelPower"}, {515, L"FunctionModelDegree"},
    {516, L"FunctionModelInvalidDataFlags"}, {517, L"FunctionModelString"}, {518, L"FunctionModelParameterNames"}, {519, L"FunctionModelTimeOffset"},
    {520, L"FunctionModelTimeOffsetValue"}, {521, L"CalcColumnSource"}, {522, L"FilterPipeFitterType"}, {523, L"DataPipe"},
    {524, L"CalcExpression"}, {525, L"FilterOutputDataSetID"}, {526, L"PageGroup"}, {527, L"GraphPlotHistogramBinLabel"},
    {528, L"GraphPlotHistogramCountsLabel"}, {529, L"GraphPlotHistogramBinSize"}, {530, L"GraphPlotHistogramBinDivide"}, {531, L"GraphPlotHistogramStackColumns"},
    {532, L"GraphPlotHistogramBinAxisAutoscale"}, {533, L"GraphPlotHistogramBinAxisMin"}, {534, L"GraphPlotHistogramBinAxisMax"}, {535, L"GraphPlotHistogramCountsAxisAutoscale"},
    {536, L"GraphPlotHistogramCountsAxisMin"}, {537, L"GraphPlotHistogramCountsAxisMax"}, {538, L"GraphPlotHistogramGraphDataSource"}, {539, L"UndoSelectedObjects"},
    {540, L"?xml version=\"1.0\" encoding=\"UTF-8\"?"},
};
}

// Compares the program's table with the expected one row by row. The count is checked first, then
// the row number, then the name, so that the first failure points to the actual kind of mistake.
// The other tests that index kExpectedTags rely on the same count.
TEST_F(DocStreamTest, EveryCodeHasItsName)
{
    // Dividing the array size by the size of one row gives the number of rows, 541 for codes 0 to
    // 540. This has to be fatal: the loop below runs to kNumTagTypes and would read past the end
    // of kExpectedTags if that table were shorter. It also catches a tag added to the program
    // without a row here.
    ASSERT_EQ(sizeof(kExpectedTags) / sizeof(kExpectedTags[0]), size_t(kNumTagTypes));
    for (int i = 0; i < kNumTagTypes; ++i)
    {
        // Stops at the first row out of place. If one row were missing, all later names would be
        // off by one, and going on would print hundreds of failures with the same cause.
        ASSERT_EQ(kExpectedTags[i].code, i);
        // Not fatal, so several wrong names are reported in one run, each with its code. Wrapping
        // the literal in cppstring makes this a comparison of text and not of pointers.
        EXPECT_EQ(gTagNames[i], cppstring(kExpectedTags[i].name)) << "code " << i;
    }
}

// Guards the properties the lookup depends on. Two codes with one name could not both be found by
// that name, and a name with a bracket, slash or space in it would clash with the way tags are
// written. Similar names are fine as long as they differ somewhere, as CalcColumnSource2 (151) and
// CalcColumnSource (521) do.
TEST_F(DocStreamTest, NamesAreUniqueAndPlain)
{
    std::set<cppstring> seen;
    for (int i = 0; i < kNumTagTypes; ++i)
    {
        // An empty name would make an empty pair of brackets a known tag, while the reader is
        // expected to answer kTagUnknown for it.
        EXPECT_FALSE(gTagNames[i].empty()) << "code " << i;
        // The second member of the result of insert is false when the set already held the name.
        // The failure is therefore reported at the higher of the two codes, and the other one has
        // to be looked up.
        EXPECT_TRUE(seen.insert(gTagNames[i]).second) << "duplicate name at code " << i;
        // The declaration contains question marks, spaces, quotes and other characters that the
        // plain-name rule forbids. The skip comes after the checks for empty and duplicate names,
        // so those still apply to it.
        if (i == kTagXMLDeclaration)
            continue;
        // Letters are limited to a to z in both cases, written as ranges so that the result does
        // not depend on the locale as iswalpha would. Digits and the underscore are needed for
        // names such as MBLChannelMatch0 and QTTopMovieControllerVisible_3_5.
        for (wchar_t c : gTagNames[i])
            EXPECT_TRUE((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_')
                << "code " << i;
    }
    // The skipped entry is checked here in full, by its literal code. It includes both question
    // marks but not the brackets, which are added when the tag text is built.
    EXPECT_EQ(gTagNames[540], cppstring(L"?xml version=\"1.0\" encoding=\"UTF-8\"?"));
}

// Ties the named constants to the table. The tests above work with plain numbers and would not
// notice a constant that had moved away from its name. The samples are spread over the range, at
// codes 0, 147, 236, 385 and 539, so a constant inserted or removed early on shows up in those
// that follow it.
TEST_F(DocStreamTest, NamedCodesMatchTheTable)
{
    EXPECT_EQ(gTagNames[kTagStop], cppstring(L"Stop"));
    EXPECT_EQ(gTagNames[kTagID], cppstring(L"ID"));
    EXPECT_EQ(gTagNames[kTagDataSet], cppstring(L"DataSet"));
    EXPECT_EQ(gTagNames[kTagColumnCells], cppstring(L"ColumnCells"));
    EXPECT_EQ(gTagNames[kTagUndoSelectedObjects], cppstring(L"UndoSelectedObjects"));
    // Compared by number instead of by name. Its code comes directly before DataSet at 147, where
    // the long run of MBL names ends, so a shift within that run is noticed here. The cast gives
    // both sides the type int.
    EXPECT_EQ(int(kTagMBLTessora_EnhancedTiming), 146);
}

// Looks up each name and expects the code it came from, then tries texts that are close to a name
// but must not match. The reader depends on this strictness: a loose match would take a foreign
// tag for a known one and give its content to the wrong handler.
TEST_F(DocStreamTest, LookupByNameIsExact)
{
    // Covers the declaration as well, so FindTagCode does answer 540 for its text. Skipping the
    // declaration is the reader's task and not the lookup's.
    for (int i = 0; i < kNumTagTypes; ++i)
        ASSERT_EQ(FindTagCode(gTagNames[i]), i);
    // Capitals count: ID is code 236, but id has no entry.
    EXPECT_EQ(FindTagCode(L"id"), kTagUnknown);
    // Nothing is trimmed, which is why the reader also answers the unknown code for an ID tag with
    // a space before its closing bracket.
    EXPECT_EQ(FindTagCode(L"ID "), kTagUnknown);
    EXPECT_EQ(FindTagCode(L""), kTagUnknown);
}

// The fixture's application object has already filled the table, so this call is the second one.
// It must write the same entries again and not append to them or renumber them. The situation is
// ordinary here, since GoogleTest builds a new fixture for each test and the table is filled again
// and again within one process.
TEST_F(DocStreamTest, SecondInitGivesTheSameTable)
{
    InitTagTypes();
    for (int i = 0; i < kNumTagTypes; ++i)
        ASSERT_EQ(gTagNames[i], cppstring(kExpectedTags[i].name));
    // Checks the way back from name to code too, since the names alone could be right while the
    // lookup still gave doubled or outdated codes.
    EXPECT_EQ(FindTagCode(L"Document"), 5);
}

// The texts are the table's name put between brackets, with a slash in front for the end tag. They
// are built from the table, so it has to be filled before these functions are called.
TEST_F(DocStreamTest, TagTexts)
{
    EXPECT_EQ(MakeStartTagText(kTagID), cppstring(L"<ID>"));
    EXPECT_EQ(MakeEndTagText(kTagID), cppstring(L"</ID>"));
    // A plain number works as well as a named constant; 257 is the row of QTAbsolutePath.
    EXPECT_EQ(MakeStartTagText(257), cppstring(L"<QTAbsolutePath>"));
    // Code 0 is an ordinary tag and not a sign for no tag. A check that treated zero as missing
    // would lose Stop, the tag that ends a reading loop.
    EXPECT_EQ(MakeEndTagText(0), cppstring(L"</Stop>"));
}
