// A small window that shows the progress of long work on the main thread.
// Every platform operation runs the pending window-system events, so the
// window is drawn while the caller works.  The work cannot be cancelled
// through it: no caller could stop half-way without losing data.  While a
// monitor lives no command starts (see GWorkUnderWay.h), unless its owner
// lets them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/app/GWorkUnderWay.h"
#include "core/foundation/cppstring.h"

class LXProgressDlg;

class GProgressMonitor
{
public:
    explicit GProgressMonitor(bool flag);
    virtual ~GProgressMonitor();
    GProgressMonitor(const GProgressMonitor&) = delete;
    GProgressMonitor& operator=(const GProgressMonitor&) = delete;

    // Stores the value; the first call also records the start time.
    void SetValue(uint32_t value);
    void Show();
    void Hide();
    // For a monitor that only counts down while the program runs on, with no
    // work of the main thread behind it: commands start again (Stop among
    // them).
    void LetCommandsRun() { fWorkUnderWay.reset(); }

    // Always empty on this platform.
    cppstring GetTimeRemainingText() const;

    // What the window shows at the next OSUpdateMonitor; set by the owner.
    cppstring Title;
    cppstring Message;
    uint32_t Maximum = 100;
    bool ConstructionFlag;
    uint32_t StartTime = 0;   // milliseconds; 0 until the first SetValue
    uint32_t Value = 0;

    // --- Platform half ---
    void OSCreateMonitor();
    void OSDestroyMonitor();
    void OSShowMonitor();
    void OSHideMonitor();

    // What the platform window was last given (read by tests; kept also when
    // no display is open and the window has no toolkit widgets).
    struct ShownState
    {
        bool visible = false;
        bool hasToolkitWindow = false;
        cppstring title;
        cppstring message;
        cppstring remainingTime;
        uint32_t maximum = 0;
        double barFraction = 0.0;
        uint32_t updateCount = 0;   // calls of OSUpdateMonitor
    };
    const ShownState& GetShownState() const;
    bool HasPlatformWindow() const { return fWindow != nullptr; }
    // Null once the monitor is destroyed.
    LXProgressDlg* GetPlatformWindow() const { return fWindow; }

    // The bar's fraction: value / maximum, 0 when not above 0 (or NaN), at most 1.
    static double BarFraction(uint32_t value, uint32_t maximum);

    // Tests see every update of every monitor as it is shown (null: none).
    typedef std::function<void(const GProgressMonitor&)> UpdateObserver;
    static void SetUpdateObserver(UpdateObserver observer);
    static void NotifyUpdateObserver(const GProgressMonitor& monitor);

private:
    friend void OSUpdateMaxValue(GProgressMonitor* monitor);
    friend void OSUpdateMonitor(GProgressMonitor* monitor);
    std::unique_ptr<StWorkUnderWay> fWorkUnderWay = std::make_unique<StWorkUnderWay>();
    LXProgressDlg* fWindow = nullptr;
    ShownState fShown;
};

// Hands the monitor's maximum to its window's bar.
void OSUpdateMaxValue(GProgressMonitor* monitor);
// Writes title and message into the window, empties the remaining-time line
// and sets the bar from the value.
void OSUpdateMonitor(GProgressMonitor* monitor);
