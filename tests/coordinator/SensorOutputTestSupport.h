// Fixtures of the output suites: an interface whose channel 4 carries the
// analog output, the output dialogs answered as the person fills them, and
// interfaces without a port holding analog outputs.
#pragma once

#include "tests/coordinator/SensorConnectTestSupport.h"

#include "core/dialogs/GDialogs.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pages/GPage.h"

namespace sensor_outputs
{
using sensor_connect::kNo;
using sensor_connect::kYes;
using sensor_connect::OutputSource;

constexpr int kOK = -5;
constexpr int kCancel = -6;

// Dialogs of other kinds may be recorded in the same list, so only those whose kind matches are
// counted.
inline size_t CountShown(const ScriptedDialogs& dialogs, const cppstring& kind)
{
    size_t count = 0;
    for (const GShownDialog& shown : dialogs.Shown())
        if (shown.kind == kind)
            ++count;
    return count;
}

class SensorOutputs : public sensor_connect::SensorConnect
{
protected:
    // The output channel is set before a test body runs, and Orphan gives its sources the same
    // channel number.
    SensorOutputs() { fSource->analogOutputChannel = 4; }
    // The editors are set through free functions and do not belong to the fixture. Some capture a
    // test's locals by reference, so one left in place would be called with dead references by a
    // later test.
    ~SensorOutputs() override
    {
        SetAnalogOutDialogEditor(nullptr);
        SetDigitalOutDialogEditor(nullptr);
    }
    // The person sets the dialog's fields.
    static void Answer(const AnalogOutSettings& wanted)
    {
        // The settings are captured by value because callers pass a temporary that is gone before
        // the dialog runs. The editor replaces the whole structure, fields not named in Output
        // included.
        SetAnalogOutDialogEditor([wanted](AnalogOutSettings* settings) { *settings = wanted; });
    }
    static AnalogOutSettings Output(int32_t waveForm, double frequency, double amplitude, bool parameters)
    {
        AnalogOutSettings settings;
        settings.waveForm = waveForm;
        settings.frequency = frequency;
        settings.amplitude = amplitude;
        settings.createConstant = parameters;
        return settings;
    }
    // Looks at the children of the current page only and does not check that a page exists, so a
    // caller has to make sure of one first.
    size_t ControlsOf(const cppstring& name) const
    {
        size_t count = 0;
        GPage* page = fDocument->GetCurrentPage();
        for (GStdObject* child : page->GetChildren())
            if (auto* control = dynamic_cast<GUIConstant*>(child))
                if (control->m_constantName == name)
                    ++count;
        return count;
    }
    // Both channel and interface have to match, because two interfaces can each have a unit on the
    // same channel number. Returns nullptr when no unit fits.
    GMBLPRXSource* UnitOn(uint32_t sourceID, int32_t channel) const
    {
        for (GStdObject* child : fBrain.Get()->GetSourceServer()->GetChildrenOfType(kStdTypeSourceMBLPRX))
        {
            auto* unit = dynamic_cast<GMBLPRXSource*>(child);
            if (unit != nullptr && unit->ChannelIndex == channel && unit->DeviceSourceID == sourceID)
                return unit;
        }
        return nullptr;
    }
    // Counts the units of all interfaces, so together with UnitOn it shows a surplus unit that
    // UnitOn alone would miss.
    size_t UnitCount() const
    {
        return fBrain.Get()->GetSourceServer()->GetChildrenOfType(kStdTypeSourceMBLPRX).size();
    }
};

class AnalogOutputTransfer : public SensorOutputs
{
protected:
    // The source gets no device here, which makes it one without a port. The server holds it
    // afterwards, and the returned pointer is for setting up and reading.
    OutputSource* Orphan(int32_t waveForm, double amplitude)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new OutputSource(server);
        server->AddSource(source);
        source->analogOutputChannel = 4;
        source->SetAnalogOutSettings(Output(waveForm, 1.0, amplitude, false));
        return source;
    }
};

}   // namespace sensor_outputs
