// Fixtures of the option-editing tests: an application object with its
// document, data world and current page, page objects made by type code and
// a probe that hears what the application object sends to page objects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GOptionDialogs.h"
#include "core/pages/GOptionEditing.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIObject.h"
#include "tests/support/KelmoraTestSupport.h"

// A page object that records the messages it receives.
class MessageProbe : public GUIObject
{
public:
    // Broadcasting is switched on at construction, so a probe listens from the moment a test adds
    // it.
    explicit MessageProbe(GStdObject* page) : GUIObject(kStdTypePageHelperLegend, page) { EnableBroadcasting(); }
    // The number is recorded before the base class handles the message, and the base's answer is
    // returned, so the probe still acts as an ordinary page object.
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        return GUIObject::Message(message, data);
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }
    std::vector<int> messages;
};

// Pending messages are cleared on both sides of a test, so none left by one test reaches the next.
// The destructor body runs before the members are destroyed, so the application object still
// exists while it clears.
class OptionsTest : public ::testing::Test
{
protected:
    OptionsTest() { ClearPendingMessages(); }
    ~OptionsTest() override { ClearPendingMessages(); }

    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GDataWorld* World() const { return GetRequiredAccessToDataWorld(); }

    // Kind must be the class that the type code creates, or a base of it. The object joins the
    // current page first and gets its bounds afterwards.
    template <class Kind = GUIObject> Kind* AddObject(int type, const GRealRect& bounds = GRealRect(1, 1, 4, 3))
    {
        GStdObject* made = CreateUIObjectByType(type, Page());
        auto* object = dynamic_cast<Kind*>(made);
        EXPECT_NE(object, nullptr) << type;
        Page()->AppendChild(dynamic_cast<GUIObject*>(made));
        object->SetXBounds(bounds);
        return object;
    }
    MessageProbe* AddProbe()
    {
        auto* probe = new MessageProbe(Page());
        Page()->AppendChild(probe);
        return probe;
    }
    GDataSet* AddDataSet(const cppstring& name) { return World()->NewDataSet(name); }
    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {})
    {
        GColumn* column = dataSet->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // Looks for the text of the key anywhere in the undo menu text, so the wording around it does
    // not matter.
    bool LastUndoIs(const wchar_t* key) const
    {
        return Brain()->GetUndoMenuText().find(GetStringByKey(key)) != cppstring::npos;
    }

    // Declared before fBrain on purpose: members are built in this order and destroyed in reverse,
    // so the folder is in place for the application object's whole life.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};
