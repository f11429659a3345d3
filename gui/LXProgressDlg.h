// The progress window of long work on the main thread: a title line, a
// message line, a progress bar and a remaining-time line.  Modal while it is
// shown, so the person cannot start other commands in the middle of the
// work, which runs the pending events at every update.  It has no cancel.
#pragma once

#include <cstdint>

#include "cppstring.h"
#include "LXUtilityWindow.h"

class LXProgressDlg : public LXUtilityWindow
{
public:
    // Control IDs of the three text lines.
    enum
    {
        kMessageControl = 2620,
        kTitleControl = 2621,
        kRemainingTimeControl = 2642
    };

    LXProgressDlg();
    ~LXProgressDlg() override;

    // Sets the text of a line; nothing for another control ID.
    void SetControlText(int32_t controlID, const cppstring& text);
    cppstring GetControlText(int32_t controlID) const;

    void SetMaximum(uint32_t maximum) { fMaximum = maximum; }
    uint32_t GetMaximum() const { return fMaximum; }
    // The bar shows value / maximum, clamped to 0 to 1.
    void SetFractionFromValue(uint32_t value);
    double GetFraction() const { return fFraction; }

    // Nothing: the work goes on and the window stays until its owner
    // removes it.  The window's close button comes here too.
    void Cancel();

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
    uint32_t fMaximum = 100;
    double fFraction = 0.0;

    Gtk::Fixed* fFixed = nullptr;
    Gtk::Label* fTitleLabel = nullptr;
    Gtk::Label* fMessageLabel = nullptr;
    Gtk::Label* fRemainingLabel = nullptr;
    Gtk::ProgressBar* fBar = nullptr;
};
