// Fixtures of the sensor map suites: an application object (strings and
// preferences; it has read the shipped map), and small maps that a test
// writes into a support folder of its own and has read as start-up reads
// them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/sensors/BurnRecordCatalogue.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"
#include "tests/support/KelmoraTestSupport.h"

// The map file around the given Sensor elements.
inline std::string MapText(const std::string& sensors)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SensorMap Version=\"1.0\">\n" + sensors + "</SensorMap>\n";
}

class SensorMapTest : public ::testing::Test
{
protected:
    SensorMapTest()
    {
        namespace fs = std::filesystem;
        fs::create_directories(fFolder.Path() + "Support");
        fs::copy_file(ConvertWideToUTF8(TestTopLevelFolder()) + "Support/UnitConversions.xml",
                      fFolder.Path() + "Support/UnitConversions.xml");
    }

    // Writes the files (no extension file when its text is empty) and reads them
    // through InitMap; the trace lines of the reading land in fTrace.
    bool Read(const std::string& mainText, const std::string& extensionText = std::string())
    {
        fFolder.WriteFile("Support/sensormap.xml", mainText);
        if (!extensionText.empty())
            fFolder.WriteFile("Support/sensormapextensions.xml", extensionText);
        else
            std::filesystem::remove(fFolder.Path() + "Support/sensormapextensions.xml");
        ScopedTopLevelFolder top(fFolder.WidePath());
        TraceCapture capture;
        const bool result = InitMap(&fDamaged);
        fTrace = ConvertWideToUTF8(capture.Text());
        return result;
    }
    bool ReadSensors(const std::string& sensors, const std::string& extensionSensors = std::string())
    {
        return Read(MapText(sensors), extensionSensors.empty() ? std::string() : MapText(extensionSensors));
    }

    // The catalogue entry of that name; a failure when there is none.
    const SensorRecord& Entry(const cppstring& name)
    {
        const int32_t index = SensorCatalogue::Get().FindIndex(name);
        EXPECT_GE(index, 0) << "no entry " << name;
        static const SensorRecord none;
        return index >= 0 ? SensorCatalogue::Get().Entry(size_t(index)) : none;
    }
    std::vector<std::string> EntryNames() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < SensorCatalogue::Get().Size(); ++i)
            names.push_back(ConvertWideToUTF8(SensorCatalogue::Get().Entry(i).IDName));
        return names;
    }
    size_t CountInTrace(const std::string& text) const
    {
        size_t count = 0;
        for (size_t at = fTrace.find(text); at != std::string::npos; at = fTrace.find(text, at + 1))
            ++count;
        return count;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    TempFolder fFolder;
    bool fDamaged = false;
    std::string fTrace;
};

// A "Sensor" element with the attributes and children given.
inline std::string SensorText(const std::string& attributes, const std::string& children = std::string())
{
    return "<Sensor " + attributes + ">\n" + children + "</Sensor>\n";
}
