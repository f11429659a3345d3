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
    // Shows a hidden window; then the data-set list is rebuilt.
    void Show() override;
    // The view of the platform half (GReplayWindow_Linux.cpp).
    bool OSInitialize() override;
    void OSEnable() override;
    void OSDisable() override;
    // At the program's start the view is made at its first use or once the
    // first page is drawn (platform half).
    bool OSMayPutOffWindow();
    void OSMakePendingWindow() override;

    // The controls, by ID, on the window's view.
    enum
    {
        kDataSetListID = 2423,
        kGoStopID = 2424,
        kHideDataID = 2425,
        kPauseResumeID = 2426,
        kRepeatID = 2427,
        kSpeedSliderID = 2428,
        kSpeedEntryID = 2429,
        kHelpPage = 77,
        // The slider's range; its thumb keeps the position at or below 173.
        kSliderThumb = 8
    };
    // The window whose controls the handlers read and set: the view, or a
    // test's host of controls.  Sets the slider's range, the speed controls
    // and the buttons from the present state.
    void AttachControls(void* window);
    void* GetControlWindow() const { return fControlWindow; }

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
    // Repeat on or off; the check box follows.
    void SetRepeat(bool repeat);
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

    // The view's handlers, each for one user action on a control.
    // The list's current name becomes the selected data set (0 for none).
    void OnSelectDataSet();
    // Hides the data set named in the list, as an undoable step.
    void OnHideDataSet();
    // 181 or 182 to the application object, then the buttons follow.
    void OnPauseResume();
    // Repeat takes the check box's state.
    void OnRepeat();
    // The slider's position chooses the speed of the scale; the entry
    // shows it with 5 decimals.
    void OnSpeedScrolled();
    // Each edit of the entry: a number sets the speed (clamped to the
    // scale) and moves the slider, the entry keeping what was typed; a
    // text that is no number as a whole changes nothing.  The entry then shows the
    // present speed again once the text is complete (not on an empty one).
    void OnSpeedText();
    // Slider, entry (3 decimals) and check box from the speed and repeat.
    void UpdateSpeedControls();
    // Enabling and labels of the controls from running and paused.
    void UpdateButtons();
    // The names of the data sets, in that order, with the selected one
    // active; no IDs only clears the list's choice.
    void SetAllowableDataSets(const std::vector<uint32_t>& ids);

private:
    void Pause();
    void Resume();
    // 173: the active page notes the toggle, then the window hides or shows.
    void ToggleShown();
    // The view's controls (null without a view).
    void* OSGetViewControls();
    void EnableControls(bool enable);

    GReplaySource* fReplaySource = nullptr;
    int32_t fReplayDataSetID = 0;
    double fSpeed = 1.0;
    bool fPaused = false;
    uint32_t fPauseStart = 0;
    bool fRepeat = false;
    GMessageTimer fReplayTimer;
    int32_t fSelectedDataSetID = 0;
    std::vector<uint32_t> fReplayableDataSetIDs;
    void* fControlWindow = nullptr;
    // While 553 is handled: the object being destroyed.
    uint32_t fDeletedID = 0;
};
