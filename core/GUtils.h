// Small shared free functions: installation folders and other platform
// services, the clock, byte conversions, whole-file reading, build date.
#pragma once

#include <cstdint>
#include <ctime>
#include <exception>

#include "cppstring.h"

// --- Folders and system description (platform half) ------------------------

cppstring OSGetTopLevelFolder();
void OSSetTopLevelFolder(const cppstring& folder);
cppstring OSGetSupportFolder();   // top-level + "Support/"
cppstring OSGetTempFolder();      // top-level + "Linux/tmp/"
cppstring OSGetIconsFolder();     // top-level + "Linux/Support/icons/"
cppstring OSGetHelpFolder();      // top-level + "Linux/Support/help/"
cppstring OSGetOSDescription();
// The same, with the release files looked for in another folder (ends in "/").
cppstring OSGetOSDescriptionFromFolder(const cppstring& etcFolder);
cppstring OSGetUserName();
cppstring OSGetUSBDriverVersionText();

// --- Numbers and their bytes, least significant first -----------------------

bool OSConvertBytesToInt(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, int32_t* out);
bool OSConvertBytesToFloat(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, float* out);
bool OSConvertIntToBytes(int32_t value, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3);
bool OSConvertFloatToBytes(float value, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3);
bool HostToLittleEndian16Bytes(uint16_t value, uint8_t* low, uint8_t* high);
bool StoreTwoBytes(uint8_t first, uint8_t second, uint16_t* out);
uint32_t HostToLittleEndian32(uint32_t value);
int16_t LittleEndianToHost16(uint16_t value);
float FloatToHost(float value);
double DoubleToHost(double value);

// --- Clock, time and sleep --------------------------------------------------

uint32_t OSGetMilliseconds();
double OSGetSeconds();
time_t OSGetTime();
struct tm* OSLocalTime(const time_t* seconds);
void OSSleepMilliseconds(int milliseconds);
void OSGetTimeZoneInfo(bool* daylight, int* offsetSeconds, cppstring* standardName, cppstring* daylightName);
cppstring OSGetTimeOfDayText();
cppstring OSGetDateTimeText();

// --- Hooks that other platforms fill ----------------------------------------

void OSNoteOutOfMemory(const std::exception& failure);
void OSReportFileException(const std::exception& failure);
class GFileRef;
void OSSetDefaultFolder(const GFileRef& folder);
void OSResetFloatingPointState();
bool OSUseAsciiDeltaSymbol();
void OSBoostThreadPriority(int priority);
int OSGetThreadPriority();
void OSYield();
void OSBeep();

// --- Files, build and exception texts ---------------------------------------

bool ReadFileIntoString(const cppstring& path, cppstring& text);
cppstring GetBuildDateTime();
cppstring OSGetMemoryExceptionText(const std::exception& failure);
cppstring OSGetFileExceptionText(const std::exception& failure);
