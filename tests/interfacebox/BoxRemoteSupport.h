// A fixture of the box source for logging on its own: the coordinator's
// collection settings, sensors on the box's channels, and every message box
// and question answered and kept.
#pragma once

#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

class BoxRemoteTest : public BoxSourceTest
{
protected:
    BoxRemoteTest()
    {
        SetDialogAnswerHook([this](const GShownDialog& shown) {
            fShown.push_back(shown);
            if (shown.kind == L"YesNo")
                return fYes ? -8 : -9;
            return fAnswer;
        });
        fBox->SetStatusValue(2, 0.0);
    }
    ~BoxRemoteTest() override
    {
        SetDialogAnswerHook(nullptr);
        Coordinator()->DeleteAllSensors();
        DeliverAllPendingMessages();
        fBrain.Get()->GetDataWorld()->DeleteAllChildren();
    }

    GMBLBrain* Coordinator() { return GetMBLBrain(false); }
    GCollectionRecord& Settings() { return Coordinator()->GetCollectionRecord(); }
    // A time-based run of that length and period.
    void TimeBased(double length, double period)
    {
        GCollectionRecord& record = Settings();
        record.UserCollectMode = kCollectModeTimeBased;
        record.MaxDuration = length;
        record.DeltaT = period;
        record.TriggerEnabled = false;
        record.NumSamples = uint32_t(length / period) + 1;
    }
    // A sensor of the map's entry on the channel, also on the box's channel
    // with the signal.
    GMBLSensor* Attach(const cppstring& idName, int32_t channel, double volts = 1.0)
    {
        SimulatedSignal signal;
        signal.values = {volts};
        fBox->SetChannel(channel, 1, signal);
        GMBLSensor* sensor = AttachSensor(Coordinator(), idName, fSource->GetID(), channel);
        GColumn* column = AddNamedColumn(LatestRun(), sensor->sensorRecord.LocalName + std::to_wstring(channel));
        column->userCreated = false;
        column->sensorColumn = true;
        sensor->AddColumnEntry({column->GetID(), cppstring()});
        return sensor;
    }
    // The latest data set with its "Time" column, as a collection makes it.
    GDataSet* LatestRun()
    {
        GDataSet* latest = Coordinator()->FindOrCreateLatestDataSet();
        if (latest->FindColumnByName(L"Time") == nullptr)
        {
            GColumn* time = AddNamedColumn(latest, L"Time");
            time->userCreated = false;
            time->matchTag = L"Time";
        }
        return latest;
    }
    std::vector<cppstring> Texts() const
    {
        std::vector<cppstring> texts;
        for (const GShownDialog& shown : fShown)
            texts.push_back(shown.text);
        return texts;
    }
    static bool Has(const cppstring& text, const cppstring& part) { return text.find(part) != cppstring::npos; }
    static cppstring Text(const wchar_t* key) { return GetStringByKey(key); }
    // The index of the first command with that text, or -1.
    static int IndexOf(const std::vector<std::string>& commands, const std::string& text)
    {
        for (size_t i = 0; i < commands.size(); ++i)
            if (commands[i] == text)
                return int(i);
        return -1;
    }

    std::vector<GShownDialog> fShown;
    bool fYes = true;
    int fAnswer = -5;
};
