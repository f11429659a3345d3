// Fixtures of the auto-save and recovery suites: an application object in a
// top-level folder of the test's own (so its temporary folder holds only what
// the test and the object put there), a hand-driven clock and timer, and a
// document with data sets whose names and cells a test can compare.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/appbrain/AppBrainTestSupport.h"
#include "tests/docformat/DocFormatTestSupport.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GTemporaryObjects.h"

// Toolkit responses of the scripted dialogs.
constexpr int kAnswerYesResponse = -8;
constexpr int kAnswerNoResponse = -9;
constexpr int kAnswerCancelResponse = -6;
constexpr int kClosedResponse = -4;
// The recovery question's buttons.
constexpr int kRecoveryOpenButton = 0;
constexpr int kRecoveryDeleteButton = 1;

// Data sets by name: column name to cells.
typedef std::map<std::string, std::map<std::string, std::vector<double>>> DataSnapshot;

// Everything the data world holds, by names.
inline DataSnapshot TakeDataSnapshot(GDataWorld* world)
{
    DataSnapshot snapshot;
    for (GStdObject* child : world->GetChildren())
    {
        auto* dataSet = dynamic_cast<GDataSet*>(child);
        if (dataSet == nullptr)
            continue;
        auto& columns = snapshot[ConvertWideToUTF8(dataSet->GetName())];
        for (uint32_t id : dataSet->GetColumnIDs(true))
            if (GColumn* column = world->GetColumn(id))
                columns[ConvertWideToUTF8(column->GetName())] = column->GetValuesWithGaps();
    }
    return snapshot;
}

// Files that a test makes stand for another user's while it lives.
class ScopedOtherUser
{
public:
    ScopedOtherUser() { OSSetOwnUserIDForTesting(int64_t(geteuid()) + 1); }
    ~ScopedOtherUser() { OSSetOwnUserIDForTesting(-1); }
};

inline bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

inline bool PathExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

class AutoSaveTest : public AppBrainTest
{
protected:
    AutoSaveTest() : fClock(kStart) {}
    ~AutoSaveTest() override { ClearPendingMessagesByMatchingID(kMsgCheckRecoveryFile); }

    static constexpr int64_t kStart = 1700000000;

    // The application object; the start-up recovery check it posted is
    // dropped unless the test wants it.
    GApplicationBrain* Start(bool keepRecoveryCheck = false)
    {
        GApplicationBrain* brain = Make();
        if (!keepRecoveryCheck)
            ClearPendingMessagesByMatchingID(kMsgCheckRecoveryFile);
        return brain;
    }
    GDocument* Document() const { return fBrain->GetDocument(); }
    GDataWorld* World() const { return fBrain->GetDataWorld(); }

    std::string RecoveryPath() const { return ConvertWideToUTF8(fBrain->GetAutoSaveFile().GetPath()); }
    std::string CellsPath() const { return RecoveryPath() + ".bin"; }
    std::string TempPath() const { return fTop.TempPath(); }

    // A data set with the columns and their cells; the document is modified.
    GDataSet* AddRun(const cppstring& name, const std::vector<std::pair<cppstring, std::vector<double>>>& columns)
    {
        GDataSet* dataSet = World()->NewDataSet(name);
        for (const auto& c : columns)
            AddNamedColumn(dataSet, c.first, c.second);
        Document()->SetModified(true);
        return dataSet;
    }
    void AddTwoRuns()
    {
        AddRun(L"Run A", {{L"Time", {0, 0.5, 1, 1.5}}, {L"Temperature", {21.5, 22.25, 23, 24.125}}});
        AddRun(L"Run B", {{L"Time", {0, 1, 2}}, {L"Pressure", {101.3, 99.8, 98.75}}});
    }

    // One tick of the auto-save timer at the clock's time plus the seconds.
    void TickAfter(int64_t seconds)
    {
        fNow += seconds;
        fClock.SetSeconds(fNow);
        fBrain->GetAutoSaveTimer().SendTimerMessage();
    }
    // A collection starts and the timer ticks until an auto-save is asked
    // for; the ticks it took (0 when none within twenty).
    int TicksToFirstAutoSave()
    {
        fBrain->StartAutoSaveTimer();
        for (int tick = 1; tick <= 20; ++tick)
        {
            TickAfter(tick == 1 ? 0 : 60);
            if (IsMessagePending(kMsgAutoSaveNow))
                return tick;
        }
        return 0;
    }

    ScopedClock fClock;
    int64_t fNow = kStart;
    TempFolder fFiles;
};
