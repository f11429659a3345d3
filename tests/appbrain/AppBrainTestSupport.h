// Fixtures of the application-object suites: a top-level folder of the
// test's own (the shipped Support files, an empty temporary folder), a
// preferences home of its own, and objects that note what they are sent.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

// Who received which message, as "ID<-message", in order.
inline std::vector<std::string>& DeliveryLog()
{
    static std::vector<std::string> log;
    return log;
}

inline void NoteDelivery(const GStdObject* object, int message)
{
    DeliveryLog().push_back(std::to_string(object->GetID()) + "<-" + std::to_string(message));
}

// The IDs that received the message, in order.
inline std::vector<uint32_t> ReceiversOf(int message)
{
    std::vector<uint32_t> ids;
    const std::string suffix = "<-" + std::to_string(message);
    for (const std::string& entry : DeliveryLog())
        if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            ids.push_back(uint32_t(std::stoul(entry.substr(0, entry.size() - suffix.size()))));
    return ids;
}

// An object standing in for an owned singleton: notes every message and
// answers `answer`.
class Stand : public GStdObject
{
public:
    explicit Stand(int type, GStdObject* parent = nullptr) : GStdObject(type, parent) {}
    int Message(int message, void* data) override
    {
        NoteDelivery(this, message);
        lastData = data;
        return answer;
    }
    int answer = 0;
    void* lastData = nullptr;
};

// A document that notes its messages instead of handling them.
class NotingDocument : public GDocument
{
public:
    explicit NotingDocument(GStdObject* parent) : GDocument(parent, false) {}
    int Message(int message, void* data) override
    {
        NoteDelivery(this, message);
        if (peek)
            peek(message, data);
        return answer;
    }
    int answer = 0;
    // Sees each message with its data while it is delivered.
    std::function<void(int, void*)> peek;
};

// A page that notes its messages.
class NotingPage : public GPage
{
public:
    explicit NotingPage(GStdObject* owner) : GPage(owner) {}
    int Message(int message, void*) override
    {
        NoteDelivery(this, message);
        return answer;
    }
    int answer = 0;
};

// The shipped strings under a top-level folder of the test's own, whose
// temporary folder the application object may empty.
class OwnTopFolder
{
public:
    OwnTopFolder()
    {
        std::filesystem::create_directories(TempPath());
        std::filesystem::create_symlink(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", fFolder.Path() + "Support");
        fTop.reset(new ScopedTopLevelFolder(fFolder.WidePath()));
    }
    std::string TempPath() const { return fCache.TempPath(); }

private:
    TempFolder fFolder;
    ScopedCacheHome fCache{fFolder.Path() + "cache"};
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

// Whether the call fails an assertion (the program would end there).
inline bool EndsTheProgram(const std::function<void()>& call)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    try
    {
        call();
    }
    catch (const ProcessExit&)
    {
        return true;
    }
    return false;
}

// An application object made and destroyed by the test.
class AppBrainTest : public ::testing::Test
{
protected:
    AppBrainTest() { OSSetPreferencesHomeFolder(fHome.WidePath()); }
    ~AppBrainTest() override
    {
        delete fBrain;
        SetAppBrainStepHook(nullptr);
        OSSetPreferencesHomeFolder(cppstring());
        DeliveryLog().clear();
    }
    GApplicationBrain* Make()
    {
        fBrain = new GApplicationBrain();
        return fBrain;
    }
    void Destroy()
    {
        delete fBrain;
        fBrain = nullptr;
    }

    OwnTopFolder fTop;
    TempFolder fHome;
    GApplicationBrain* fBrain = nullptr;
};
