// Standard type codes: the kind of every object of the model, and the
// localized names of the kinds.
#pragma once

#include "core/foundation/cppstring.h"

enum GStdType
{
    kStdTypeNone = 0,

    // Singletons: the ID is the code.
    kStdTypeAppBrain = 2,
    kStdTypeMBLBrain = 4,
    kStdTypeDocument = 5,
    kStdTypeDataWorld = 6,
    kStdTypeMainWindow = 7,
    kStdTypeDataBrowser = 8,
    kStdTypeReplayWindow = 9,
    kStdTypeMathEngine = 12,
    kStdTypeSourceServer = 13,
    kStdTypeTemporaryObjects = 14,
    kStdTypeLastSingleton = 15,

    // Data sources that are not devices.
    kStdTypeSourceTICalculator = 17,
    kStdTypeSourceTICalculatorZ80 = 18,
    kStdTypeSourceTICalculator68K = 19,
    kStdTypeSourceTICalculatorCBL2 = 20,
    kStdTypeSourceTICalculatorCBL = 21,
    kStdTypeSourceTICalculatorCARS = 22,
    kStdTypeSourceTICalculatorTITalk = 23,
    kStdTypeSourceTITessoraImport = 24,
    kStdTypeSourceTextImport = 25,
    kStdTypeSourceCalcColumn = 26,
    kStdTypeSourceHistogram = 27,
    kStdTypeSourceFFT = 28,
    kStdTypeSourceFunction = 29,
    kStdTypeSourceReplay = 30,

    kStdTypeMBLInterfaceWindow = 31,

    // Device sources.
    kStdTypeSourceMBLTessora = 32,
    kStdTypeSourceMBLWendle = 33,
    kStdTypeSourceMBLUSBDirectTemp = 34,
    kStdTypeSourceMBLPellquin = 35,
    kStdTypeSourceMBLOhausScoutPro = 36,
    kStdTypeSourceMBLSpectrometer = 37,
    kStdTypeSourceMBLGPSGarmin = 38,
    kStdTypeSourceMBLPRX = 39,
    kStdTypeSourceMBLQuistrel = 40,
    kStdTypeSourceMBLTrivox = 41,
    kStdTypeSourceMBLBrevanta = 42,

    // Device transports.
    kStdTypeDeviceIOSerial = 43,
    kStdTypeDeviceIOBlackLink = 44,
    kStdTypeDeviceIOUSBGraphLink = 45,
    kStdTypeDeviceIOUSBTessora = 46,
    kStdTypeDeviceIOUSBOhausScoutPro = 47,
    kStdTypeDeviceIOUSBSpectrometer = 48,
    kStdTypeDeviceIOUSBDirectTemp = 49,
    kStdTypeDeviceIOUSBTrivox = 50,
    kStdTypeDeviceIOWendle = 51,
    kStdTypeDeviceIOPellquin = 52,
    kStdTypeDeviceIOUSBTICars = 53,
    kStdTypeDeviceIOTITalk = 54,
    kStdTypeDeviceIOBluetooth = 55,    // no name
    kStdTypeDeviceIOUSBGarmin = 56,
    kStdTypeDeviceIOBrevanta = 57,     // no name

    // Data objects.
    kStdTypeDataSet = 58,
    kStdTypeData = 59,
    kStdTypeFunctionModel = 60,
    kStdTypeDataColumn = 61,

    // The page and its objects.
    kStdTypePage = 62,
    kStdTypePageGraphCartesian = 63,
    kStdTypePageGraphHistogram = 64,
    kStdTypePageGraphFFT = 65,
    kStdTypePageTable = 66,
    kStdTypePageQTMovie = 67,
    kStdTypePageQTPicture = 68,
    kStdTypePageDigitalMeter = 69,
    kStdTypePageThermometer = 70,
    kStdTypePageGauge = 71,
    kStdTypePageAnimatedMeter = 72,
    kStdTypePageText = 73,
    kStdTypePageTextAnnotation = 74,
    kStdTypePageRectangle = 75,
    kStdTypePageOval = 76,
    kStdTypePageHelperPointsTangent = 77,
    kStdTypePageHelperDataIntegral = 78,
    kStdTypePageHelperDataInterpCalc = 79,
    kStdTypePageHelperDataStatistics = 80,
    kStdTypePageHelperDataCurveFit = 81,
    kStdTypePageHelperLegend = 82,
    kStdTypePageHelperPhotoDistance = 83,
    kStdTypePageArrowhead = 84,
    kStdTypePageConstant = 85,
    kStdTypePageDummy = 86,

    // Carried by objects, without a name.
    kStdTypeTimerMessageObj = 87,
    kStdType3_0CalcColumnSource = 88,
    kStdTypeMBLSensor = 89
};

// The localized name of a kind; the empty text (and a trace line) for a code
// without a name.
cppstring GetStdTypeName(int type);
// The code whose localized name is exactly the text; 0 (and a trace line)
// when none is.
int GetStdType(const cppstring& name);
