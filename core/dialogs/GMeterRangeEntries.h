// The two number entries of a meter's scale, its low and high ends: each
// kind of scale (linear or logarithmic) brings back the range last used
// with it, and an entry the person did not edit keeps the stored number
// exactly.
#pragma once

class GMeterRangeEntries
{
public:
    // The string keys of the refusals.
    struct Messages
    {
        const wchar_t* invalidLow;
        const wchar_t* badLogLow;
        const wchar_t* invalidHigh;
        const wchar_t* badLogHigh;
        const wchar_t* equalEnds;
    };

    GMeterRangeEntries(int lowID, int highID, const Messages& messages)
        : fLowID(lowID), fHighID(highID), fMessages(messages)
    {
    }

    // Keeps the stored range as the one of its kind (the other kind starts
    // at its default range) and writes the ends that apply.
    void Load(void* window, bool log, double low, double high, bool showLow, bool showHigh);
    // The scale became logarithmic (or linear): the shown range is kept for
    // the kind left and the entries show the range of the kind chosen.
    void SwitchScale(void* window, bool log);
    void OnLowEdited() { fLowEdited = true; }
    void OnHighEdited() { fHighEdited = true; }
    // Reads each applied end the person edited into its value and checks
    // the range; a refusal shows its message and puts the focus on the
    // entry.
    bool Read(void* window, bool logScale, bool applyLow, double* low, bool applyHigh, double* high) const;

private:
    int fLowID, fHighID;
    Messages fMessages;
    double fLinearLow = 0.0, fLinearHigh = 100.0;
    double fLogLow = 1.0, fLogHigh = 1000000.0;
    bool fLowEdited = false, fHighEdited = false;
};
