// An analog output that follows the document's parameters, changed by the
// person while a collection runs: the collection thread sends the output's
// command to the device between its reads, a real-time handler stopping its
// sampling around it and starting it again at the run's period.
#include "tests/collection/HarnessSupport.h"

#include <string>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"

namespace
{
class AnalogOutputRun : public CollectionHarness
{
protected:
    AnalogOutputRun()
    {
        fSource = AddSource();
        fSource->analogOutputChannel = 4;
        AddSensor(fSource, L"V10", 1, Ramp(0.0, 1.0));
        TimeBased(0.05, 100.0);
        // The parameters the output follows, as a saved document holds them.
        cppstring frequency = GetStringByKey(L"IDSX_FREQUENCY_CONSTANT");
        cppstring amplitude = GetStringByKey(L"IDSX_AMPLITUDE_CONSTANT");
        fDocument->AddUserParameter(frequency, 10.0, 0.5, cppstring());
        fDocument->AddUserParameter(amplitude, 2.0, 1.0, cppstring());
        // The output dialog: a square wave following the parameters.
        SetAnalogOutDialogEditor([](AnalogOutSettings* settings) {
            settings->waveForm = 2;
            settings->frequency = 10.0;
            settings->amplitude = 2.0;
            settings->createConstant = true;
        });
        ScriptedDialogs dialogs;
        Coordinator()->UserAnalogOut(fSource->GetID());
        SetAnalogOutDialogEditor(nullptr);
    }
    ~AnalogOutputRun() override { SetEditMathConstantsDialogEditor(nullptr); }

    // Data › User Parameters..., the amplitude changed, OK.
    void SetAmplitude(double volts)
    {
        const cppstring name = GetStringByKey(L"IDSX_AMPLITUDE_CONSTANT");
        SetEditMathConstantsDialogEditor([name, volts](std::vector<GUserParameter>* parameters) {
            for (GUserParameter& parameter : *parameters)
                if (parameter.Name == name)
                    parameter.Value = volts;
        });
        ScriptedDialogs dialogs;
        ASSERT_TRUE(DispatchMenuCommand(L"EMaC", false));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
    }

    ScriptedSource* fSource = nullptr;
};
}

TEST_F(AnalogOutputRun, AnAmplitudeChangedDuringARunReachesTheDeviceBetweenItsReads)
{
    struct Case
    {
        bool realTime;
        std::string sent;
    };
    // 1 V is 416 steps of 0.0024 V; 10 Hz a period of 100 ms.
    const Case cases[] = {
        {false, "s{401,2,416,0,100}\r"},
        {true, "s{6,0}\rs{401,2,416,0,100}\rs{3,0.05,-1,0}\r"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.realTime ? "real time" : "plain");
        HandlerOf(fSource)->restartsAroundCommands = c.realTime;
        ASSERT_TRUE(StartRun());
        ASSERT_TRUE(fSource->IsCollecting());
        const size_t before = fSource->Device()->written.size();
        SetAmplitude(1.0);
        EXPECT_EQ(fSource->GetAnalogOutSettings().amplitude, 1.0);
        Tick();
        Tick();
        EXPECT_EQ(fSource->Device()->WrittenText().substr(before), c.sent);
        EXPECT_EQ(HandlerOf(fSource)->DeferredCommandCount(), 0u);
        EXPECT_TRUE(fSource->IsCollecting()) << "the run goes on";
        StopRun();
        // Back to 2 V for the next case, while idle.
        SetAmplitude(2.0);
    }
}
