/*
 * Turns a help topic number into the full path of its page. The topic number is the position in a
 * fixed table, so there is no search: the lookup asserts the range, takes the file name at that
 * position, changes its folder separators and puts the help folder in front. The table does not
 * change at run time.
 */
#include "core/resources/GHelpPages.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

// The position is the topic number, so inserting or removing a name in the middle would give every
// later topic the wrong page; a new name belongs at the end, with kHelpPageCount raised by one. A
// count larger than the list still compiles and leaves empty names at the end, while a smaller one
// does not compile. Names may repeat, as at 2, 3 and 4, and a repeated name still needs its own
// place. The strings are built at program start, so constructors of globals in other source files
// may run before they exist.
const cppstring gHelpPages[kHelpPageCount] = {
    // 0-9
    L"HelpIntro.html", L"CartGraphOptionsTab.html", L"XY-OptionsTab.html", L"XY-OptionsTab.html",
    L"XY-OptionsTab.html", L"FFTGraph.html", L"HistoGraphOptsTab.html", L"BinAndCountsOptsTab.html",
    L"ColumnDefinitionTab.html", L"OptionsTab.html",
    // 10-19
    L"DataSetsTab.html", L"TableOptions.html", L"TextOptions.html", L"LineOptions.html", L"OvalOptions.html",
    L"RectangleOptions.html", L"PageOptions.html", L"CurveFit.html", L"OceanOp.html", L"AboutPlotmere.html",
    // 20-29
    L"UserPreferences.html", L"PlotmereTips.html", L"ExamineOptions.html", L"LegendOptions.html",
    L"PhotoDistanceOptions.html", L"IntegralOptions.html", L"InterpolationCalculator.html",
    L"StatisticsOptions.html", L"LinearFitOptions.html", L"CurveFitOptions.html",
    // 30-39
    L"CurveFitting.html", L"InterpolationCalculator.html", L"SelectOneName.html", L"SortDataSet.html",
    L"DataSetOptions.html", L"AddPage.html", L"PrintingOptions.html", L"PrintPreview.html",
    L"CalculatorTransmits.html", L"TessoraSerial.html",
    // 40-49
    L"CustomCurveFit.html", L"CalculatedColumn.html", L"OptsTab.html", L"DataSetTab.html",
    L"SettingsForFile.html", L"DefineFunction.html", L"NewDatasetName.html", L"DefTabColumnOpts.html",
    L"ColumnOptsFFTHist.html", L"OptsTabColumnOpts.html",
    // 50-59
    L"ShowPageInfo.html", L"DataBrowser.html", L"NewCartesianGraph.html", L"NewFFTGraph.html",
    L"NewHistogram.html", L"Group.html", L"Line.html", L"NewOval.html", L"Page.html", L"NewRectangle.html",
    // 60-69
    L"RichEdit.html", L"Table.html", L"Text.html", L"ParameterControl.html", L"HelperObjects.html",
    L"VideoAnalysis.html", L"GraphAxisLabelsHot.html", L"DrawingRegressionLine.html", L"Picture.html",
    L"Movie.html",
    // 70-79
    L"VAScale.html", L"Meter.html", L"TextAnnotation.html", L"PictureOptions.html", L"MovieOptions.html",
    L"SynchToGraphTime.html", L"TextAnnotOptions.html", L"Replay.html", L"VideoCapture.html",
    L"VideoCaptureOptions.html",
    // 80-89
    L"DataCollection.html", L"TimeBasedMode.html", L"EventsWEntryMode.html", L"SelectedEventsMode.html",
    L"DigitalEvents.html", L"TriggeringTab.html", L"MeterOptions.html", L"TroubleNoInterface.html",
    L"EventsWEntryMode.html", L"AnalogOut.html",
    // 90-99
    L"SpecialSensors.html", L"SensorInfo.html", L"Calibrate.html", L"WriteSensor.html",
    L"AddCalToDatabase.html", L"EquationOptions.html", L"LoadDiffCalibFile.html", L"ReplaceSensor.html",
    L"SensorChooser.html", L"RetrieveFromBrevanta.html",
    // 100-109
    L"RetrieveFromBrevanta.html", L"SetUpTessora.html", L"SetUpTessora.html", L"SetUpTessora.html",
    L"ShowSensors.html", L"ZuvLink.html", L"ZuvTemp.html", L"ZuvMotion.html", L"OHausHowTo.html",
    L"OceanOp.html",
    // 110-119
    L"GPS.html", L"Trivox.html", L"SensorBrevanta.html", L"SensorConfirmation.html", L"SpecialSensors.html",
    L"SpecialSensors.html", L"SpecialSensors.html", L"MotionDetector.html", L"MotionDetector.html",
    L"SpecialSensors.html",
    // 120-129
    L"Meter.html", L"MeterOptions.html", L"Meter.html", L"MeterOptions.html", L"TriggeringTab.html",
    L"OSUpdate.html", L"AnimatedDisp.html", L"AnimatedDispOpts.html", L"UserParameters.html",
    L"ParameterControl.html",
    // 130-139
    L"Zero.html", L"OSUpdate.html", L"SelectPalmImportNames.html", L"SelectTraces.html",
    L"ColumnOpts(XY).html", L"ShowDataSet.html", L"HideDataSet.html", L"DeleteDataSetOrColumn.html",
    L"DeleteDataSetOrColumn.html", L"ExperimentMenu.html",
    // 140-149
    L"ShowSensors.html", L"CalcSelectColumn.html", L"OSUpdate.html", L"ChangeSmartSensorCalibration.html",
    L"LoadDiffCalibFile.html", L"DataSetOptions.html", L"1ConnectInterface.html", L"RemoteSetup.html",
    L"RetrieveFromTessora.html", L"Calibrate.html",
    // 150-159
    L"SortDataSet.html", L"Previous-NextPage.html", L"SelectCurveFitTrace.html", L"OceanOp.html",
    L"OceanOp.html", L"GPS.html", L"GoogleMaps.html", L"HNTX.html", L"HNTX.html", L"HNTX.html",
    // 160-164
    L"RetrieveFromTessora.html", L"HNTX.html", L"Electro.html", L"FullSpectrum.html",
    L"BrevantaFileTransport.html",
};

cppstring GetHelpPagePath(uint32_t index)
{
    // Checked before the table is touched, because the last valid position is 164. The index is
    // unsigned, so a negative number converted on the way in arrives as a huge one and fails the
    // same test.
    OSAssert(index < kHelpPageCount, "GHelpPages", "GetHelpPagePath", __LINE__,
             L"Help page index " + ConvertUnsignedLongToString(index) + L" is out of range");
    // No separator is added between the two parts, so the folder text has to end with its own. The
    // replacement covers just the page name; a colon in the folder path stays. Index 17 gives the
    // folder followed by CurveFit.html.
    return OSGetHelpFolder() + ReplaceAll(gHelpPages[index], L":", L"/");
}
