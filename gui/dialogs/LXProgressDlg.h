// The progress window of long work on the main thread: a title line, a
// message line, a time line and a bar, registered as controls 2621, 2620,
// 2642 and 2398.  Modal while it is shown and without the menu shortcuts;
// the work runs the pending events at every update, and no command starts
// while it lives (GWorkUnderWay.h).  It has no cancel.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "gui/dialogs/LXUtilityWindow.h"

class LXProgressDlg : public LXUtilityWindow
{
public:
    // Control IDs.
    enum
    {
        kMessageControl = 2620,
        kTitleControl = 2621,
        kRemainingTimeControl = 2642,
        kBarControl = 2398
    };

    LXProgressDlg();
    ~LXProgressDlg() override;

    // Sets the text of a line through the control functions; nothing for
    // another control ID.
    void SetControlText(int32_t controlID, const cppstring& text);
    cppstring GetControlText(int32_t controlID) const;

    // The value of a full bar; 100 at first.
    void SetTotal(uint32_t total) { fTotal = total; }
    uint32_t GetTotal() const { return fTotal; }
    // The bar shows current / total, clamped to 0 to 1.
    void SetProgress(uint32_t current);
    double GetFraction() const { return fFraction; }
    // The names the monitor's platform half used before.
    void SetMaximum(uint32_t maximum) { SetTotal(maximum); }
    uint32_t GetMaximum() const { return fTotal; }
    void SetFractionFromValue(uint32_t value) { SetProgress(value); }

    // Nothing: the work goes on and the window stays until its owner
    // removes it.  The window's close button comes here too.
    void CancelDialog() override;
    void Cancel() { CancelDialog(); }
    void ShowWindow() override;

    // Null without a display.
    Gtk::ProgressBar* GetProgressBar() const { return fBar; }
    Gtk::Label* GetLabel(int32_t controlID) const { return LabelOf(controlID); }

protected:
    void OnCloseRequest() override;

private:
    Gtk::Label* LabelOf(int32_t controlID) const;

    cppstring fTitle;
    cppstring fMessage;
    cppstring fRemaining;
    uint32_t fTotal = 100;
    double fFraction = 0.0;
    // Each line and the bar once given: the same again changes nothing.
    bool fTitleGiven = false;
    bool fMessageGiven = false;
    bool fRemainingGiven = false;
    bool fFractionGiven = false;

    Gtk::Fixed* fFixed = nullptr;
    Gtk::Label* fTitleLabel = nullptr;
    Gtk::Label* fMessageLabel = nullptr;
    Gtk::Label* fRemainingLabel = nullptr;
    Gtk::ProgressBar* fBar = nullptr;
};
