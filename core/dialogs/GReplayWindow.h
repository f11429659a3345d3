// The replay window (object 9): the speed, pause and repeat of a replay and
// the start and end of each run.  It owns the replay source of the running
// run and the timer that the source ticks on.  Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/objects/GMessageTimer.h"
#include "core/objects/GStdObject.h"
#include "core/app/GUtilityWindow.h"

class GReplaySource;
struct ReplayRequest;

class GReplayWindow : public GUtilityWindow
{
public:
    // The singleton of type 9; its parent is the main-window object.
    explicit GReplayWindow(GStdObject* mainWindow);
    // Stops a running replay.
    ~GReplayWindow() override;

    // 175 (ReplayRequest*) starts a run, 177 ends it, 178 stops it, 180 goes
    // to the running source, 181 pauses, 182 resumes.  Any other message goes
    // to the object base and then, when a run is on, to its source.
    int Message(int message, void* data) override;
    // Shows a hidden window with its data-set list rebuilt.
    void Show() override;

    // Stops a running replay first.  Nothing starts when the request names
    // no data set or the source refuses it.
    void StartReplay(const ReplayRequest& request);
    // Restores the data of the running replay and deletes its source; a
    // stop by the user also drops a restart still queued.
    void StopReplay(bool byUser);

    // The speed factor (replay seconds per real second); a running replay
    // keeps the replay time it reached and goes on at the new speed.  A value
    // that is not a number is refused.
    void SetSpeed(double speedFactor);
    double GetSpeed() const { return fSpeed; }
    void SetRepeat(bool repeat) { fRepeat = repeat; }
    bool GetRepeat() const { return fRepeat; }
    bool IsPaused() const { return fPaused; }
    uint32_t GetPauseStart() const { return fPauseStart; }
    // The data set of the last run started.
    int32_t GetReplayDataSetID() const { return fReplayDataSetID; }
    // Null when no run is on.
    GReplaySource* GetReplaySource() const { return fReplaySource; }
    bool IsReplaying() const { return fReplaySource != nullptr; }

    // The data set the next run replays; 0 for none.
    int32_t GetSelectedDataSetID() const { return fSelectedDataSetID; }
    void SetChosenDataSetID(int32_t id) { fSelectedDataSetID = id; }
    // The replayable data sets of the data world, in child order; the
    // window listens to each.  A selection that is not among them becomes
    // the first of them, or 0.
    void RebuildDataSetMenu();
    const std::vector<uint32_t>& GetReplayableDataSetIDs() const { return fReplayableDataSetIDs; }
    // Go/Stop: a running replay is stopped (178 to the application object);
    // otherwise the coordinator stops its live readouts (300) and the
    // selected data set is replayed (175 to the application object).
    void OnGoStop();
    void ToggleReplay() { OnGoStop(); }
    GMessageTimer* GetReplayTimer() { return &fReplayTimer; }

private:
    void Pause();
    void Resume();

    GReplaySource* fReplaySource = nullptr;
    int32_t fReplayDataSetID = 0;
    double fSpeed = 1.0;
    bool fPaused = false;
    uint32_t fPauseStart = 0;
    bool fRepeat = false;
    GMessageTimer fReplayTimer;
    int32_t fSelectedDataSetID = 0;
    std::vector<uint32_t> fReplayableDataSetIDs;
};
