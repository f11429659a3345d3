// The collection dialog's mode pages run headless: their controls in a
// control host under the IDs the views register, the coordinator with
// scripted device sources and shipped-map sensors.
#pragma once

#include <gtest/gtest.h>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/collection/HarnessSupport.h"
#include "tests/support/DialogTestSupport.h"

// A collect handler whose objection to every mode the test sets.
class ObjectingCollectHandler : public ScriptedCollectHandler
{
public:
    ObjectingCollectHandler(GMBLSource* source, const cppstring& text) : ScriptedCollectHandler(source), objection(text)
    {
    }
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override
    {
        modesAsked.push_back(record.UserCollectMode);
        return objection;
    }
    cppstring objection;
    std::vector<int32_t> modesAsked;
};

class CollectionPanelTest : public CollectionHarness
{
protected:
    using Kind = HeadlessDialog::Kind;

    CollectionPanelTest() { fHost.Add(kDialogOKControl, Kind::kButton, L"OK"); }

    // A connected source whose handler objects with that text.
    ObjectingCollectHandler* ObjectingSource(const cppstring& text)
    {
        ScriptedSource* source = AddSource();
        auto* handler = new ObjectingCollectHandler(source, text);
        source->SetCollectHandler(handler);
        return handler;
    }
    // A sensor on a digital channel (a photogate) of the source, with its
    // column of the latest run.
    void PlugPhotogate(ScriptedSource* source, int32_t channel) { AddSensor(source, L"KRT", channel, Constant(0.0)); }
    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }
    // A real run: a temperature sensor on the source, then a long timed
    // run started by Collect on its worker thread.
    void Collecting(ScriptedSource* source)
    {
        AddSensor(source, L"TMP", 1, Constant(2.0));
        TimeBased(0.1, 1000.0);
        ASSERT_TRUE(StartRun());
        ASSERT_TRUE(source->IsCollecting());
    }

    HeadlessDialog fHost;
    GCollectionRecord fRecord;
};
