// Fixtures of the data-object tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdObject.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"

// Strings from the build's Support folder and an application object.
class DataTest : public ::testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// The same with a data world (object 6) to put data sets into.
class DataWorldTest : public DataTest
{
protected:
    DataWorldTest()
    {
        fWorld = dynamic_cast<GDataWorld*>(FindObjectByID(kStdTypeDataWorld));
        if (fWorld == nullptr)
        {
            fOwnWorld.reset(new GDataWorld(nullptr));
            fWorld = fOwnWorld.get();
        }
    }
    ~DataWorldTest() override
    {
        // A data world the application object owns outlives the test.
        if (!fOwnWorld)
            for (uint32_t id : fAdded)
                fWorld->DeleteChildByID(id);
    }

    // A data set appended to the data world.
    GDataSet* AddDataSet(const cppstring& name)
    {
        GDataSet* dataSet = new GDataSet(fWorld);
        dataSet->SetName(name);
        fWorld->AppendChild(dataSet);
        fAdded.push_back(dataSet->GetID());
        return dataSet;
    }

    // An object of the type appended to the parent's children.
    template <typename T, typename... Args> T* Add(GStdObject* parent, Args... args)
    {
        T* object = new T(args..., parent);
        parent->AppendChild(object);
        return object;
    }

    GDataWorld* fWorld = nullptr;
    std::unique_ptr<GDataWorld> fOwnWorld;
    std::vector<uint32_t> fAdded;
};

